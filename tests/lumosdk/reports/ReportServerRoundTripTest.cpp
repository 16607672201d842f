// The reports against the embedded server's own report servers (Debian's python3 running
// tools/server on loopback ports): what it stores for each report is exactly the text the SDK built.
#include "../LumoFixture.h"
#include "../../support/EmbeddedServer.h"

#include <chrono>
#include <thread>

#include "LumoCountTXZlog.h"
#include "LumoRequestHandler.h"
#include "LumoStatisticalReport.h"

using lumotest::LumoFixture;

class ReportServerRoundTripTest : public LumoFixture
{
protected:
    // The request handler is shut down while the server is still up, so no report is under way
    // when the server stops.
    void TearDown() override
    {
        LumoRequestHandler::shutdown();
        m_server.stop();
        LumoFixture::TearDown();
    }


    // Polls the file every 20 ms for up to 10 seconds. Only lines ended by a line break count, so
    // a half-written last line is left out. On a timeout it returns what it has, and the caller
    // must check the size.
    std::vector<std::string> StoredLines(size_t count)
    {
        const std::string path = m_dir + "server/reports.jsonl";
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> lines;
        while (std::chrono::steady_clock::now() < until) {
            // The whole file is read again on each round, so lines from the round before must go
            // or they would count twice.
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

    servertest::EmbeddedServer m_server;
};

TEST_F(ReportServerRoundTripTest, TheServerStoresExactlyTheReportText)
{
    // The port is known only once the server runs, so the settings with its addresses are written
    // after this and before the first report.
    int port = m_server.start(m_dir + "server", m_dir + "config/heroclient/lumo_sdk.plist");
    ASSERT_GT(port, 0) << "the embedded server did not start: " << m_server.readyLine();
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    WriteSettings(lumotest::SettingsText({ { "PassportReportServer", base + "passport/" },
                                           { "StatisticsServer", base + "statistics/" } }));
    LumoCountTXZlog::countTXZLog();
    // Waiting for the first line before sending the second report fixes their order in the file.
    auto lines = StoredLines(1);
    LumoStatisticalReport::userloginReport("0", "uid+1/2=3 x");
    lines = StoredLines(2);
    ASSERT_EQ(2u, lines.size());
    // The server writes each field as "key": "value" in the order it received them.
    std::string expected = "\"report\": {";
    bool first = true;
    // Rebuilds the stored form from the report text: "a=1&b=2" becomes "a": "1", "b": "2", each
    // field being split at its first "=".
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
    // The plus, slash, equals sign and space must survive encryption and escaping unchanged.
    EXPECT_NE(std::string::npos, lines[1].find("\"uid\": \"uid+1/2=3 x\"")) << lines[1];
    EXPECT_NE(std::string::npos, lines[1].find("\"report\": \"login\"")) << lines[1];
}
