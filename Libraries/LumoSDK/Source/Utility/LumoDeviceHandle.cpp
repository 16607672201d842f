#include "LumoDeviceHandle.h"

#include "LumoFiles.h"
#include "LumoSettings.h"

#include <atomic>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <sys/utsname.h>

namespace {

std::atomic<bool> s_onlyPhone{ false };
std::mutex s_modelLock;
std::string s_model;

std::string SimCode()
{
    auto settings = LumoSettings::current();
    return settings ? settings->simNetworkCode : std::string();
}

} // namespace

void LumoDeviceHandle::setOnlySupportIPhone(bool only)
{
    s_onlyPhone = only;
}

int LumoDeviceHandle::deviceType()
{
    if (s_onlyPhone)
        return 1;
    return deviceModel().compare(0, 4, "iPad") == 0 ? 2 : 1;
}

std::string LumoDeviceHandle::deviceModel()
{
    std::lock_guard<std::mutex> hold(s_modelLock);
    return s_model.empty() ? std::string("Linux") : s_model;
}

void LumoDeviceHandle::setDeviceModel(const std::string& model)
{
    std::lock_guard<std::mutex> hold(s_modelLock);
    s_model = model;
}

std::string LumoDeviceHandle::systemVersion()
{
    std::string text;
    if (LumoFiles::readFile("/etc/debian_version", &text)) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        if (!text.empty())
            return text;
    }
    struct utsname name;
    return ::uname(&name) == 0 ? std::string(name.release) : std::string();
}

bool LumoDeviceHandle::isSIMCard()
{
    return SimCode().empty();
}

bool LumoDeviceHandle::isChinaUnion()
{
    std::string code = SimCode();
    return code == "01" || code == "06";
}

std::string LumoDeviceHandle::chinaCNC()
{
    std::string code = SimCode();
    if (code == "01" || code == "06")
        return "CU";
    if (code == "00" || code == "02" || code == "07")
        return "CMCC";
    if (code == "03" || code == "05")
        return "CT";
    if (code == "20")
        return "CTT";
    return std::string();
}

std::string LumoDeviceHandle::newtworkType()
{
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return "0";
    bool up = false;
    for (struct ifaddrs* i = list; i && !up; i = i->ifa_next)
        up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
    ::freeifaddrs(list);
    return up ? "wifi" : "0";
}
