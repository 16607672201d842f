// The local checks before an account and password go to the login server and before the player
// enters the chosen game server; a refusal is explained with a toast in the player's language.
// The values they check and remember live in LoginState. Main thread only.
#pragma once

#include <cstdint>

struct ServerRecord;

// Check codes (no check answers 3).
enum AccountCheckCode
{
    kAccountValid = 0,
    kAccountNameEmpty = 1,
    kPasswordEmpty = 2,
    kAccountNameBadCharacter = 4,
    kPasswordBadCharacter = 5,
    kAccountNameBadLength = 6,
    kPasswordBadLength = 7,
};

int CheckAccountName(const char* text);
int CheckPassword(const char* text);
// The account name's code when it is not 0, else the password's.
int CheckAccountInput(const char* account, const char* password);
// The toast of the code; nothing for 0 or an unknown code.
void ShowAccountInputError(int code);
// True when the server can be entered now (by the engine clock); otherwise the reason is toasted.
bool CheckServerEnterable(const ServerRecord& record);
