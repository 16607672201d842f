/*
 * Turns an account error code into player text, "none" for others.
 */
#include "LumoUserErrorUtil.h"

std::string LumoUserErrorUtil::getCodeStr(int code)
{
    switch (code) {
    case -1:
    case 404:
        return "网络异常";
    case 501:
        return "获取用户列表失败";
    default:
        return "none";
    }
}
