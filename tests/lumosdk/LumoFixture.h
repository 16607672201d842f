// A private home for each channel SDK test: documents, the key folder, the config folder and the
// bundle in a fresh temporary folder, a settings file (0600) with test keys, and a stepped engine
// clock. Each test runs in its own process, so the SDK's caches start empty.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "EMClock.h"
#include "LumoSettings.h"

namespace lumotest {

// The values the test settings carry (never the product's).
inline const char* const kDataKey = "dk8Chars";
inline const char* const kReportKey = "rpt9Chars";
inline const char* const kStatisticsKey = "sts9Chars";
inline const char* const kSignKey = "Sign20LettersDigits0";
inline const char* const kIvHex = "0102030405060708";

inline long& FakeSeconds()
{
    static long seconds = 1700000000;
    return seconds;
}

inline void FakeTime(ember::emTimeval* tp)
{
    tp->tv_sec = FakeSeconds();
    tp->tv_usec = 0;
}

inline std::string SettingsText(const std::map<std::string, std::string>& overrides = {})
{
    std::map<std::string, std::string> v = {
        { "DataKey", kDataKey },
        { "ReportKey", kReportKey },
        { "StatisticsKey", kStatisticsKey },
        { "SignKey", kSignKey },
        { "BodyKeySuffix", "b3x" },
        { "IV", kIvHex },
        { "UserServer", "http://127.0.0.1:9/user/" },
        { "PayServer", "http://127.0.0.1:9/pay/" },
        { "SDKServer", "http://127.0.0.1:9/" },
        { "MessageServer", "http://127.0.0.1:9/" },
        { "PassportReportServer", "http://127.0.0.1:9/passport/" },
        { "StatisticsServer", "http://127.0.0.1:9/statistics/" },
        { "SupportNumber", "400-000-0000" },
    };
    for (const auto& o : overrides) {
        if (o.second.empty())
            v.erase(o.first);
        else
            v[o.first] = o.second;
    }
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const auto& e : v)
        text += "<key>" + e.first + "</key><string>" + e.second + "</string>\n";
    text += "<key>LinkHosts</key><array><string>127.0.0.1</string></array>\n</dict></plist>\n";
    return text;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    // Fixtures write under their own temporary folder. A relative path means that folder was never
    // made (a full disk fails mkdtemp): written from the test's working folder it would land in the
    // build's shared bundle, which the roads play.
    if (!std::filesystem::path(path).is_absolute()) {
        ADD_FAILURE() << "a fixture file outside the test's own folder: " << path;
        return;
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class LumoFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lumosdk-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(&tmpl[0]));
        m_dir = tmpl + "/";
        // The install's folder only: the player's documents and data folders are not there on a
        // first start, and the SDK makes what it writes into; the settings come below.
        std::filesystem::create_directories(m_dir + "bundle");
        ::setenv("EM_DOCUMENTS_PATH", (m_dir + "docs").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_dir + "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_dir + "config").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (m_dir + "bundle").c_str(), 1);
        ::setenv("EM_CACHES_PATH", (m_dir + "caches").c_str(), 1);
        FakeSeconds() = 1700000000;
        ember::EMClock::setTimeSource(FakeTime);
        WriteSettings(SettingsText());
    }

    void TearDown() override
    {
        ember::EMClock::setTimeSource(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    void WriteSettings(const std::string& text, mode_t mode = 0600)
    {
        // The settings' folder with them, as the server's settings writer makes it.
        std::filesystem::create_directories(m_dir + "config/heroclient");
        std::string path = m_dir + "config/heroclient/lumo_sdk.plist";
        std::filesystem::remove(path);
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
        LumoSettings::reload();
    }

    std::string Docs() const { return m_dir + "docs/"; }
    std::string KeyFolder() const { return m_dir + "data/heroclient/"; }

    static std::string Read(const std::string& path) { return ReadFile(path); }
    static void Write(const std::string& path, const std::string& text) { WriteFile(path, text); }

    std::string m_dir;
};

} // namespace lumotest
