// The statistics reports (start, registration, login, logout, make deal) to the statistics server:
// the common device entries plus the report's own, as the canonical parameter text, DES under the
// statistics key, one GET whose reply is ignored. Stateless: any thread (login reports are sent
// from the account logic's background queue).
#pragma once

#include <map>
#include <optional>
#include <string>

class LumoStatisticalReport
{
public:
    static void initReport(const std::string& result);
    static void registerReport(const std::string& result, const std::string& uid);
    static void userloginReport(const std::string& result, const std::string& uid);
    static void userlogoutReport(const std::string& result, const std::string& uid);
    static void makedealReport(const std::string& uid, const std::string& orderId, const std::string& subject,
                               const std::string& fee, const std::string& amount, const std::string& payType,
                               const std::string& result);

    // The common entries with the own ones laid over them.
    static std::map<std::string, std::string> entries(const std::map<std::string, std::string>& own);
    // The escaped encrypted text of the entries; nothing without settings.
    static std::optional<std::string> makeTJSDKData(const std::map<std::string, std::string>& own);
    static void request(const std::string& escapedCrypt);
};
