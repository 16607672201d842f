/*
 * Checks the exact bytes the logger writes to standard output: a level head, the local time, the
 * message and, for some calls, the source location. Debug and info print nothing. Each call runs
 * inside a capture helper that also pins the time zone, so the expected time can be computed
 * without the local-time functions. The long inputs fix where the message and the whole line are
 * cut.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "BWLog.h"

using namespace ember::brightwork;

namespace {

// The logger is expected to write these two bytes before and after the location; they are compared
// raw.
const std::string kMarker = "\xA1\xEF";

// Runs one log call with standard output captured, in a pinned time zone (5 hours east of UTC).
template <typename F>
std::string Capture(F call, time_t* before = nullptr, time_t* after = nullptr)
{
    // The sign in a POSIX TZ value counts westwards, so -5 means five hours ahead of UTC. tzset
    // makes the C library take up the change.
    setenv("TZ", "XYZ-5", 1);
    tzset();
    testing::internal::CaptureStdout();
    if (before) *before = time(nullptr);
    call();
    if (after) *after = time(nullptr);
    return testing::internal::GetCapturedStdout();
}

std::string TimeText(time_t t)
{
    // Adding 18000 seconds and formatting as UTC gives the pinned local time independently of the
    // logger's own conversion.
    t += 5 * 3600;
    struct tm u;
    gmtime_r(&t, &u);
    char buf[64];
    snprintf(buf, sizeof(buf), "%d-%02d-%02d %02d:%02d:%02d", u.tm_year + 1900, u.tm_mon + 1, u.tm_mday, u.tm_hour,
             u.tm_min, u.tm_sec);
    return buf;
}

} // namespace

TEST(BWLog, DebugAndInfoPrintNothing)
{
    for (LogLevel level : {LogLevelDebug, LogLevelInfo}) {
        for (bool flag : {false, true}) {
            std::string out = Capture([&] { LogMessage(level, "a.cpp", "f", 3, "Brightwork", flag, "hidden %d", 1); });
            EXPECT_EQ(out, "") << level << flag;
        }
    }
}

TEST(BWLog, ExactBytesPerLevelAndFlag)
{
    struct Case {
        LogLevel level;
        bool flag;
        std::string head;
        // Errors carry the location whatever the flag says; warnings carry it when the flag is
        // set.
        bool located;
    } cases[] = {
        {LogLevelWarn, false, "[WARN]  ", false},
        {LogLevelWarn, true, "[WARN]  ", true},
        {LogLevelError, false, "[ERROR] ", true},
        {LogLevelError, true, "[ERROR] ", true},
    };
    for (const Case& c : cases) {
        time_t before = 0, after = 0;
        std::string out = Capture(
            [&] { LogMessage(c.level, "/src/Foo.cpp", "Fn", 42, "Brightwork", c.flag, "value %d of %s", 7, "x"); },
            &before, &after);
        std::string body = "value 7 of x";
        if (c.located) {
            body += " " + kMarker + "in 42 line of /src/Foo.cpp" + kMarker;
        }
        // The clock may tick during the call, so the line may show the second before it or the
        // second after it.
        std::string a = c.head + TimeText(before) + " -- " + body + "\n\n";
        std::string b = c.head + TimeText(after) + " -- " + body + "\n\n";
        EXPECT_TRUE(out == a || out == b) << out;
        EXPECT_EQ(out.find("Fn"), std::string::npos);
        EXPECT_EQ(out.find("Brightwork"), std::string::npos);
    }
}

TEST(BWLog, LongMessageIsCutBeforeTheSuffix)
{
    std::string longText(2000, 'm');
    std::string out = Capture([&] { LogMessage(LogLevelError, "f.cpp", "F", 1, "Brightwork", true, "%s", longText.c_str()); });
    // At most 1023 characters of the message are kept. The location is added after the cut and so
    // survives whole.
    std::string expectTail = std::string(1023, 'm') + " " + kMarker + "in 1 line of f.cpp" + kMarker + "\n\n";
    ASSERT_GT(out.size(), expectTail.size());
    EXPECT_EQ(out.substr(out.size() - expectTail.size()), expectTail);
    EXPECT_EQ(out.find(std::string(1024, 'm')), std::string::npos);
}

TEST(BWLog, LongSourcePathIsCutAt2047)
{
    std::string path(3000, 'p');
    std::string out = Capture([&] { LogMessage(LogLevelWarn, path.c_str(), "F", 1, "Brightwork", true, "msg"); });
    // The two line ends are part of the 2048 bytes, which leaves 2046 for the head, time, message
    // and shortened path.
    ASSERT_EQ(out.size(), 2048u);
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
    EXPECT_EQ(out.rfind("[WARN]  ", 0), 0u);
}

TEST(BWLog, MacrosCarryTheLocationForErrorsAndWarnings)
{
    std::string out = Capture([] { BW_LOG_WARN("w%d", 1); });
    // The line number is left out of the check, as it would change with each edit above the call.
    EXPECT_NE(out.find("w1 " + kMarker + "in "), std::string::npos);
    EXPECT_NE(out.find("BWLogTest.cpp" + kMarker + "\n\n"), std::string::npos);
    EXPECT_EQ(Capture([] { BW_LOG_DEBUG("d"); BW_LOG_INFO("i"); }), "");
}
