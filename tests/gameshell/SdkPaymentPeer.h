// The channel SDK's payment server played by a loopback HTTP peer: a settings file that sends the
// SDK's payment requests to it, and the orders its pay-init requests carried, decrypted and their
// sign checked with the order key as the payment server checks them.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "DESUtils.h"
#include "HttpPeer.h"
#include "LumoPaymentHandle.h"
#include "LumoRequestHandler.h"
#include "LumoSettings.h"

namespace shelltest {

class SdkPaymentPeer
{
public:
    using Params = std::map<std::string, std::string>;

    // The SDK's requests end before the peer does.
    ~SdkPaymentPeer() { LumoRequestHandler::shutdown(); }

    // Writes the SDK's settings (0600) under the config folder of the test's home `dir`.
    void Install(const std::string& dir)
    {
        const std::string folder = dir + "config/heroclient/";
        std::filesystem::create_directories(folder);
        const std::string path = folder + "lumo_sdk.plist";
        std::ofstream(path, std::ios::trunc)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
               "<key>DataKey</key><string>dk8Chars</string>\n<key>ReportKey</key><string>rpt9Chars</string>\n"
               "<key>StatisticsKey</key><string>sts9Chars</string>\n"
               "<key>SignKey</key><string>Sign20LettersDigits0</string>\n<key>BodyKeySuffix</key><string>b3x</string>\n"
               "<key>IV</key><string>0102030405060708</string>\n"
               "<key>UserServer</key><string>http://127.0.0.1:9/user/</string>\n"
               "<key>PayServer</key><string>" + http.url("/pay/") + "</string>\n"
               "<key>SDKServer</key><string>http://127.0.0.1:9/</string>\n"
               "<key>MessageServer</key><string>http://127.0.0.1:9/</string>\n"
               "<key>PassportReportServer</key><string>http://127.0.0.1:9/passport/</string>\n"
               "<key>StatisticsServer</key><string>http://127.0.0.1:9/statistics/</string>\n"
               "<key>SupportNumber</key><string>400-000-0000</string>\n"
               "<key>LinkHosts</key><array><string>127.0.0.1</string></array>\n</dict></plist>\n";
        ::chmod(path.c_str(), 0600);
        LumoSettings::reload();
    }

    // Each pay-init request's parameters in arrival order; one whose sign does not check with
    // `orderKey` or whose body does not decrypt is an empty set.
    std::vector<Params> Orders(const std::string& orderKey) const
    {
        std::vector<Params> orders;
        for (const HttpPeer::Request& r : http.requests()) {
            if (r.path.rfind("/pay/lumopay/sdkps?", 0) != 0)
                continue;
            orders.push_back(Decrypted(r, orderKey));
        }
        return orders;
    }

    HttpPeer http;

private:
    static Params Decrypted(const HttpPeer::Request& r, const std::string& orderKey)
    {
        const size_t at = r.path.find("sign=");
        if (at == std::string::npos)
            return {};
        const std::string sign = r.path.substr(at + 5, r.path.find('&', at) - at - 5);
        const auto plain = DESUtils::decryptUseDES(r.body, LumoPaymentHandle::bodyKey(sign));
        if (!plain)
            return {};
        Params all;
        size_t from = 0;
        while (from <= plain->size()) {
            const size_t end = std::min(plain->find('&', from), plain->size());
            const std::string pair = plain->substr(from, end - from);
            const size_t eq = pair.find('=');
            if (eq != std::string::npos)
                all[pair.substr(0, eq)] = pair.substr(eq + 1);
            from = end + 1;
        }
        Params signedSet = all;
        for (const char* key : { "chid", "devid", "appid" })
            signedSet.erase(key);
        if (LumoPaymentHandle::sign(DESUtils::getMD5Str(signedSet), orderKey) != sign)
            return {};
        return all;
    }
};

} // namespace shelltest
