// The channel's settings: the keys it shares with its servers, the IV, the server bases and the
// few device stand-ins, read from lumo_sdk.plist in the user's config folder. The file counts only
// when, opened without following a link, it is a regular file of the user's with no group or other
// permission bits, and every key is well formed; otherwise one log line names the file and the SDK
// has no settings: it starts no network call and makes nothing up. Never logs a value. Any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct LumoSettingsValues
{
    // The SDK data key shared with the user server (8 characters).
    std::string dataKey;
    // The start and run-time report key and the statistics report key (9 characters each).
    std::string reportKey;
    std::string statisticsKey;
    // The payment signing key (20 letters and digits) and the body-key suffix (3 characters).
    std::string signKey;
    std::string bodyKeySuffix;
    // The one IV of every DES operation (8 bytes, from 16 hexadecimal digits).
    std::string iv;
    // Server bases, each ending in "/".
    std::string userServer;
    std::string payServer;
    std::string sdkServer;
    std::string messageServer;
    std::string passportReportServer;
    std::string statisticsServer;
    std::string supportNumber;
    std::vector<std::string> linkHosts;
    // Optional: the SIM's mobile network code ("" no SIM), the interface whose address is the MAC
    // text, and the SMS composer stand-in's switch.
    std::string simNetworkCode;
    std::string macInterface;
    bool smsComposer = false;
};

class LumoSettings
{
public:
    // The settings, or null when the file is missing or fails its checks (read once; logged once).
    // Shared, so a reload never pulls them from under a request in flight.
    static std::shared_ptr<const LumoSettingsValues> current();
    // Reads the file again at the next current() (tests; a changed file).
    static void reload();
    // The settings file's path.
    static std::string path();
    // Checks and reads the text of a settings file; false with `why` for the first fault.
    static bool parse(const std::string& text, LumoSettingsValues* values, std::string* why);
};
