// The result record every account operation delivers to its caller: a code ("1" success, "0"
// failure, "-1" no stored user), a text for the player, and what is to be shown next. Plain value.
#pragma once

#include <string>
#include <vector>

#include "LumoValue.h"

struct LumoUserMsg
{
    std::string code;
    std::string msg;
    bool isShowMessage = false;
    LumoValue messageData;
    bool isShowSubView = false;
    std::vector<std::string> arrayData;
    bool isShowGamePwdView = false;
    std::string gamename;
    bool isGameNO = false;
    bool isBind4182NO = false;
    bool isShowRegistAlert = false;
    std::string usertel;
    std::string forceRegisteWarn;
    LumoValue otherData;
};
