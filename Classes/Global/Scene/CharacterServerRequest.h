// The scenes' request for the character server's address (message 304): after the entrance's
// "enter_game" and, after a reconnection, on "login_success". Until the account processer's
// request is part of the build this records the ask and logs it; tests read the count. Main
// thread only.
#pragma once

bool RequestCharacterServerAddress();
int GetCharacterServerRequestCount();
