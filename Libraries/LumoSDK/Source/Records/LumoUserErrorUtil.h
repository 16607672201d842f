// The texts of the account logic's error codes. Stateless.
#pragma once

#include <string>

class LumoUserErrorUtil
{
public:
    static std::string getCodeStr(int code);
};
