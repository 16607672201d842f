/*
 * Sends usage events to the statistics server. The report methods supply only their own fields;
 * Report passes them to makeTJSDKData, which merges them with the common entries, makes one text
 * of the map, encrypts and escapes it, and the result goes to request. The settings are looked up
 * twice, once for the key and once for the server address, and without them the report is dropped
 * silently.
 */
#include "LumoStatisticalReport.h"

#include "DESUtils.h"
#include "LumoCountTXZlog.h"
#include "LumoDeviceHandle.h"
#include "LumoRequestHandler.h"
#include "LumoSettings.h"

namespace {

void Report(const std::map<std::string, std::string>& own)
{
    if (auto crypt = LumoStatisticalReport::makeTJSDKData(own))
        LumoStatisticalReport::request(*crypt);
}

} // namespace

std::map<std::string, std::string> LumoStatisticalReport::entries(const std::map<std::string, std::string>& own)
{
    std::map<std::string, std::string> all = {
        { "programme", "4182sdk" },
        { "appid", DESUtils::getAppid() },
        { "channel", DESUtils::getChannel() },
        // The application's version here, not the SDK's.
        { "clientVer", DESUtils::getAppVersion() },
        { "udid", DESUtils::getDeviceFileUdid() },
        { "devmac", DESUtils::macaddress() },
        { "idfa", DESUtils::getDeviceIDFA() },
        // The model, not the phone-only layout flag.
        { "devicetype", LumoDeviceHandle::deviceModel().compare(0, 4, "iPad") == 0 ? "ipad" : "iphone" },
        { "osVer", LumoDeviceHandle::systemVersion() },
        { "telcom", LumoCountTXZlog::carrierText() },
        { "devBrand", "apple" },
        { "screenR", LumoCountTXZlog::screenText() },
    };
    // Assignment, not insert, so a report's own value wins over a common one of the same name.
    for (const auto& e : own)
        all[e.first] = e.second;
    return all;
}

std::optional<std::string> LumoStatisticalReport::makeTJSDKData(const std::map<std::string, std::string>& own)
{
    auto settings = LumoSettings::current();
    if (!settings)
        return std::nullopt;
    // The order is fixed: text from the merged map, then DES, then escaping, because request
    // appends the result to the URL unchanged.
    auto cipher = DESUtils::encryptUseDES(DESUtils::getMD5Str(entries(own)), settings->statisticsKey);
    if (!cipher)
        return std::nullopt;
    return DESUtils::encodeToPercentEscapeStringUser(*cipher);
}

// Expects text that is already escaped, as makeTJSDKData returns it.
void LumoStatisticalReport::request(const std::string& escapedCrypt)
{
    auto settings = LumoSettings::current();
    if (!settings)
        return;
    LumoRequestHandler::requestWithUrl(settings->statisticsServer + "report.php?crypt=" + escapedCrypt,
                                       [](const std::optional<std::string>&, const std::optional<LumoHttpError>&) {});
}

void LumoStatisticalReport::initReport(const std::string& result)
{
    // The start report carries no uid, unlike the others.
    Report({ { "report", "start" }, { "result", result } });
}

void LumoStatisticalReport::registerReport(const std::string& result, const std::string& uid)
{
    Report({ { "report", "registe" }, { "result", result }, { "uid", uid } });
}

void LumoStatisticalReport::userloginReport(const std::string& result, const std::string& uid)
{
    Report({ { "report", "login" }, { "result", result }, { "uid", uid } });
}

void LumoStatisticalReport::userlogoutReport(const std::string& result, const std::string& uid)
{
    Report({ { "report", "logout" }, { "result", result }, { "uid", uid } });
}

void LumoStatisticalReport::makedealReport(const std::string& uid, const std::string& orderId,
                                           const std::string& subject, const std::string& fee,
                                           const std::string& amount, const std::string& payType,
                                           const std::string& result)
{
    // The order of this list has no effect, since the map sorts by key: of these fields amount
    // comes first and uid last.
    Report({ { "uid", uid },
             { "orderid", orderId },
             { "subject", subject },
             { "fee", fee },
             { "amount", amount },
             { "paytype", payType },
             { "result", result },
             { "report", "makedeal" } });
}
