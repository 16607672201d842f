// The device kind that picks phone or tablet layouts, the SIM and carrier tests and the data network
// type. On Linux: no SIM unless the settings give a SIM network code, "wifi" while an interface other
// than loopback is up, the system version from /etc/debian_version. The phone-only flag and the
// model text are atomics (any thread reads them).
#pragma once

#include <string>

class LumoDeviceHandle
{
public:
    static void setOnlySupportIPhone(bool only);
    // 1 phone layout, 2 tablet layout.
    static int deviceType();
    // The device model text ("iPad..." lays out as a tablet); this platform's is "Linux".
    static std::string deviceModel();
    // Layout tests stand in a model; "" restores the platform's.
    static void setDeviceModel(const std::string& model);
    static std::string systemVersion();
    // True when no SIM is inserted (the name reads the other way round; its caller relies on it).
    static bool isSIMCard();
    static bool isChinaUnion();
    static std::string chinaCNC();
    static std::string newtworkType();
};
