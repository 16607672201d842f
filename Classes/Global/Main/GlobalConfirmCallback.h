// The targets of the confirm boxes that belong to no screen: leave the game, log out, open the mail
// or recharge screen, see the exchange of gold for silver. Each member acts on the confirm button
// (index 0) only. One long-lived instance serves every box, so a box never outlives its target.
// Main thread only.
#pragma once

#include "EMObject.h"

class GlobalConfirmCallback : public ember::EMObject
{
public:
    // The shared instance, made on first use and kept for the life of the process.
    static GlobalConfirmCallback* GetShared();

    // Each: (box type, pressed button, typed text, user object).
    void OnConfirmExitGame(int boxType, int button, const char* typed, ember::EMObject* user);
    void OnConfirmLogout(int boxType, int button, const char* typed, ember::EMObject* user);
    // Restarts the link after a loss; a battle cut by the loss ends.
    void OnConfirmReconnect(int boxType, int button, const char* typed, ember::EMObject* user);
    void OnConfirmOpenMail(int boxType, int button, const char* typed, ember::EMObject* user);
    void OnConfirmMidasInfo(int boxType, int button, const char* typed, ember::EMObject* user);
    void OnConfirmOpenRecharge(int boxType, int button, const char* typed, ember::EMObject* user);

    // The button that confirms.
    static constexpr int kConfirmButton = 0;
};
