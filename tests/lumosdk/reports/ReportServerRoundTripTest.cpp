// The reports against the embedded server's own report servers (Debian's python3 running
// tools/server on loopback ports): what it stores for each report is exactly the text the SDK built.
#include "../LumoFixture.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>

#include "LumoCountTXZlog.h"
#include "LumoRequestHandler.h"
#include "LumoStatisticalReport.h"

using lumotest::LumoFixture;

class ReportServerRoundTripTest : public LumoFixture
{
protected:
    void TearDown() override
    {
        LumoRequestHandler::shutdown();
        if (m_server > 0) {
            ::kill(m_server, SIGTERM);
            ::waitpid(m_server, nullptr, 0);
        }
        LumoFixture::TearDown();
    }

    // Starts the server with the test's settings file; its HTTP port, or 0.
    int StartServer()
    {
        // The source tree: the test environment's, else the one the build knows (its resources' parent).
        std::string source = std::getenv("EM_SOURCE_DIR") ? std::getenv("EM_SOURCE_DIR") : "";
        if (source.empty())
            source = std::filesystem::path(EM_RESOURCE_DIR).parent_path().string();
        if (::access("/usr/bin/python3", X_OK) != 0)
            return 0;
        int out[2];
        if (::pipe(out) != 0)
            return 0;
        const std::string dir = source + "/tools/server";
        const std::string settings = m_dir + "config/heroclient/lumo_sdk.plist";
        const std::string data = m_dir + "server";
        const std::string parent = std::to_string(::getpid());
        m_server = ::fork();
        if (m_server == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            if (::chdir(dir.c_str()) != 0)
                ::_exit(2);
            ::execl("/usr/bin/python3", "python3", "-B", "-m", "heroserver", "--centre-port", "0", "--login-port", "0",
                    "--character-port", "0", "--game-port", "0", "--http-port", "0", "--data-dir", data.c_str(),
                    "--lumo-settings", settings.c_str(), "--parent-pid", parent.c_str(), "--log-level", "ERROR",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c;
        while (line.size() < 4096 && ::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        m_line = line;
        size_t at = line.find("\"http\": ");
        return line.rfind("ready ", 0) == 0 && at != std::string::npos ? std::atoi(line.c_str() + at + 8) : 0;
    }

    std::vector<std::string> StoredLines(size_t count)
    {
        const std::string path = m_dir + "server/reports.jsonl";
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> lines;
        while (std::chrono::steady_clock::now() < until) {
            lines.clear();
            std::string text = Read(path), line;
            for (char ch : text) {
                if (ch == '\n') {
                    lines.push_back(line);
                    line.clear();
                } else {
                    line += ch;
                }
            }
            if (lines.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return lines;
    }

    pid_t m_server = -1;
    std::string m_line;
};

TEST_F(ReportServerRoundTripTest, TheServerStoresExactlyTheReportText)
{
    int port = StartServer();
    ASSERT_GT(port, 0) << "the embedded server did not start: " << m_line;
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    WriteSettings(lumotest::SettingsText({ { "PassportReportServer", base + "passport/" },
                                           { "StatisticsServer", base + "statistics/" } }));
    LumoCountTXZlog::countTXZLog();
    auto lines = StoredLines(1);
    LumoStatisticalReport::userloginReport("0", "uid+1/2=3 x");
    lines = StoredLines(2);
    ASSERT_EQ(2u, lines.size());
    // The server writes each field as "key": "value" in the order it received them.
    std::string expected = "\"report\": {";
    bool first = true;
    for (const std::string& field : { *LumoCountTXZlog::startReportText() }) {
        size_t start = 0;
        while (start <= field.size()) {
            size_t amp = field.find('&', start);
            std::string kv = field.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
            size_t eq = kv.find('=');
            expected += (first ? "" : ", ") + ("\"" + kv.substr(0, eq) + "\": \"" + kv.substr(eq + 1) + "\"");
            first = false;
            if (amp == std::string::npos)
                break;
            start = amp + 1;
        }
    }
    expected += "}";
    EXPECT_NE(std::string::npos, lines[0].find("\"server\": \"passport\"")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find(expected)) << lines[0] << "\n" << expected;
    EXPECT_NE(std::string::npos, lines[1].find("\"server\": \"statistics\"")) << lines[1];
    EXPECT_NE(std::string::npos, lines[1].find("\"uid\": \"uid+1/2=3 x\"")) << lines[1];
    EXPECT_NE(std::string::npos, lines[1].find("\"report\": \"login\"")) << lines[1];
}
