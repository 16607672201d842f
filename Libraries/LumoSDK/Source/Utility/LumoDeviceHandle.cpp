/*
 * Answers questions about the device from three sources: the platform layer's device object for
 * model and system version, the settings' SIM network code for the carrier tests, and the system's
 * interface list for the network type. The phone-only switch is the one piece of state held here.
 */
#include "LumoDeviceHandle.h"

#include "LumoSettings.h"
#include "UIWindow.h"

#include <atomic>
#include <ifaddrs.h>
#include <net/if.h>

namespace {

std::atomic<bool> s_onlyPhone{ false };

std::string SimCode()
{
    // Without settings the code is empty, which isSIMCard() answers as no SIM and chinaCNC() as no
    // carrier.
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
    // The switch wins over the model: an "iPad" model still answers 1 while it is set.
    if (s_onlyPhone)
        return 1;
    return deviceModel().compare(0, 4, "iPad") == 0 ? 2 : 1;
}

std::string LumoDeviceHandle::deviceModel()
{
    return ember::UIDevice::currentDevice()->model();
}

std::string LumoDeviceHandle::systemVersion()
{
    return ember::UIDevice::currentDevice()->systemVersion();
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
    // The walk stops at the first match, and the list is freed on both outcomes.
    for (struct ifaddrs* i = list; i && !up; i = i->ifa_next)
        up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
    ::freeifaddrs(list);
    return up ? "wifi" : "0";
}
