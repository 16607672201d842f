/*
 * Two threads log at once into captured standard output, and the result is then parsed line by
 * line. Entry lines and blank lines must alternate, and the totals must match what was written, so
 * a torn, mixed or lost entry fails the case.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BWLog.h"

using namespace ember::brightwork;

// The network thread logs beside the main thread: every entry and its empty line arrive whole.
TEST(BWLogThreads, EntriesFromTwoThreadsNeverInterleave)
{
    const int kEntries = 300;
    testing::internal::CaptureStdout();
    auto writer = [&](char who) {
        for (int i = 0; i < kEntries; ++i) {
            // The long run of one letter makes an entry easy to tear and lets the reader recognise
            // its writer.
            LogMessage(i % 2 ? LogLevelWarn : LogLevelError, "net.cpp", "Run", i, "Brightwork", i % 3 == 0,
                       "%c%04d %s", who, i, std::string(200, who).c_str());
        }
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();
    std::string out = testing::internal::GetCapturedStdout();

    std::istringstream lines(out);
    std::string line;
    int counts[2] = {0, 0};
    bool expectBlank = false;
    while (std::getline(lines, line)) {
        if (expectBlank) {
            ASSERT_EQ(line, "");
            expectBlank = false;
            continue;
        }
        ASSERT_TRUE(line.rfind("[WARN]  ", 0) == 0 || line.rfind("[ERROR] ", 0) == 0) << line;
        size_t body = line.find(" -- ");
        ASSERT_NE(body, std::string::npos);
        // The separator is 4 characters long, so this is the writer's letter; the check below
        // keeps the counts index at 0 or 1.
        char who = line[body + 4];
        ASSERT_TRUE(who == 'a' || who == 'b') << line;
        ASSERT_NE(line.find(std::string(200, who)), std::string::npos) << line;
        ++counts[who - 'a'];
        expectBlank = true;
    }
    EXPECT_EQ(counts[0], kEntries);
    EXPECT_EQ(counts[1], kEntries);
}
