// The device kind that picks phone or tablet layouts, the SIM and carrier tests and the data network
// type. On Linux: no SIM unless the settings give a SIM network code, "wifi" while an interface other
// than loopback is up; model and system version are the platform layer's device's. Any thread (the
// device's texts are set only before the SDK starts).
#pragma once

#include <string>

class LumoDeviceHandle
{
public:
    static void setOnlySupportIPhone(bool only);
    // 1 phone layout, 2 tablet layout.
    static int deviceType();
    // The device model text ("iPad..." lays out as a tablet).
    static std::string deviceModel();
    static std::string systemVersion();
    // True when no SIM is inserted (the name reads the other way round; its caller relies on it).
    static bool isSIMCard();
    static bool isChinaUnion();
    static std::string chinaCNC();
    static std::string newtworkType();
};
