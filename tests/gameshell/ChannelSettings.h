// The channel SDK's settings file (0600, test keys) under the config folder of a test's home: with
// it the channel SDK starts; the payment server is the one address a test may give.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LumoSettings.h"

namespace shelltest {

inline void WriteChannelSettings(const std::string& dir, const std::string& payServer = "http://127.0.0.1:9/pay/")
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
           "<key>PayServer</key><string>" + payServer + "</string>\n"
           "<key>SDKServer</key><string>http://127.0.0.1:9/</string>\n"
           "<key>MessageServer</key><string>http://127.0.0.1:9/</string>\n"
           "<key>PassportReportServer</key><string>http://127.0.0.1:9/passport/</string>\n"
           "<key>StatisticsServer</key><string>http://127.0.0.1:9/statistics/</string>\n"
           "<key>SupportNumber</key><string>400-000-0000</string>\n"
           "<key>LinkHosts</key><array><string>127.0.0.1</string></array>\n</dict></plist>\n";
    ::chmod(path.c_str(), 0600);
    LumoSettings::reload();
}

} // namespace shelltest
