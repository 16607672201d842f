// A name and token pair: a remembered passport, or (from the game's list) a game account and its
// password. Plain value.
#pragma once

#include <string>

struct LumoUserListEnt
{
    std::string userName;
    std::string token;

    bool operator==(const LumoUserListEnt& o) const { return userName == o.userName && token == o.token; }
};
