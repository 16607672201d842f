// The walker behind every format from data: well-formed formats print exactly as snprintf prints
// them, cut the same way; stray conversions never read an argument that was not passed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "BWFormat.h"

using ember::brightwork::BWFormat;
using ember::brightwork::BWFormatWalk;

namespace {

// Formats with both and compares text, length and cut; a clean format reports no fault.
#define EXPECT_AS_SNPRINTF(capacity, format, ...)                                                  \
    do {                                                                                           \
        char want[capacity];                                                                       \
        char got[capacity];                                                                        \
        std::snprintf(want, sizeof(want), format, __VA_ARGS__);                                    \
        EXPECT_EQ(0, BWFormat(got, sizeof(got), format, __VA_ARGS__)) << format;                   \
        EXPECT_STREQ(want, got) << format;                                                         \
    } while (0)

} // namespace

TEST(Format, WellFormedFormatsPrintAsSnprintf)
{
    EXPECT_AS_SNPRINTF(256, "plain %s and %d", "text", -42);
    EXPECT_AS_SNPRINTF(256, "%u %x %X %o %#x %#o", 4000000000u, 255u, 255u, 8u, 255u, 8u);
    EXPECT_AS_SNPRINTF(256, "[%5d] [%-5d] [%05d] [%+d] [% d] [%.3d]", 42, 42, 42, 42, 42, 7);
    EXPECT_AS_SNPRINTF(256, "[%10s] [%-10s] [%.2s] [%c] [%3c]", "abc", "abc", "abc", 'z', 'y');
    EXPECT_AS_SNPRINTF(256, "%f %.2f %10.3f %e %E %g %G %a", 3.14159, 2.5, -1.0, 12345.678, 0.00012, 1e20, 1e-5, 1.5);
    EXPECT_AS_SNPRINTF(256, "%ld %lu %lld %llu %zu %jd", -5L, 5UL, -9000000000LL, 18000000000000000000ULL,
                       size_t(77), intmax_t(-3));
    EXPECT_AS_SNPRINTF(256, "%hd %hu %hhd %hhu", -2, 65537, 300, 300);
    EXPECT_AS_SNPRINTF(256, "%Lf %.1Lf", 2.5L, 1.25L);
    EXPECT_AS_SNPRINTF(256, "100%% and %d%%", 5);
    EXPECT_AS_SNPRINTF(256, "%s", "");
    EXPECT_AS_SNPRINTF(256, "extra arguments are ignored: %d", 1, 2, "three");
    // Cut at capacity - 1, mid-conversion too.
    EXPECT_AS_SNPRINTF(8, "abc%sdef", "XYZW");
    EXPECT_AS_SNPRINTF(8, "%d", 123456789);
    EXPECT_AS_SNPRINTF(8, "%10s!", "a");
    EXPECT_AS_SNPRINTF(1, "%s", "anything");
    EXPECT_AS_SNPRINTF(2048, "%2100d|%s", 5, "after");
}

TEST(Format, ArgumentKindsMeetTheirConversions)
{
    // Any integer meets any integer conversion, cast to the written length.
    char out[64];
    EXPECT_EQ(0, BWFormat(out, sizeof(out), "%d %u %x %c", uint64_t(5), int8_t(-1), true, 65LL));
    EXPECT_STREQ("5 4294967295 1 A", out);
    enum Colour { Red = 3 };
    EXPECT_EQ(0, BWFormat(out, sizeof(out), "%d %.1f %.1f", Red, 2.25f, 0.5));
    EXPECT_STREQ("3 2.2 0.5", out);
    std::string name = "Ash";
    EXPECT_EQ(0, BWFormat(out, sizeof(out), "%s/%s", name, static_cast<const char*>(nullptr)));
    EXPECT_STREQ("Ash/(null)", out);
}

TEST(Format, StrayConversionsAreCopiedAsWritten)
{
    struct Case
    {
        const char* format;
        const char* expected;
        int faults;
    };
    char out[128];
    // Without arguments.
    const Case bare[] = {
        {"50% off", "50% off", 1},
        {"%s %s %s", "%s %s %s", 3},
        {"%n", "%n", 1},
        {"ends in %", "ends in %", 1},
        {"%5.2f%%", "%5.2f%", 1},
        {"%y%m", "%y%m", 2},
        {"no conversions", "no conversions", 0},
    };
    for (const Case& c : bare) {
        EXPECT_EQ(c.faults, BWFormat(out, sizeof(out), c.format)) << c.format;
        EXPECT_STREQ(c.expected, out) << c.format;
    }
    // With a text and a number, in that order.
    const Case mixed[] = {
        {"%s %s %s", "Ash %s %s", 2},
        {"%d %d", "%d 7", 1},
        {"%s%n", "Ash%n", 1},
        {"%*d %d", "%*d 7", 1},
        {"%.*s|%s", "%.*s|%s", 2},
        {"%2$s %1$d", "%2$s %1$d", 2},
        {"%p %d", "%p 7", 1},
        {"%ls %d", "%ls 7", 1},
        {"%f %f", "%f %f", 2},
        {"%hs %lld", "%hs 7", 1},
        {"%s %hhu", "Ash 7", 0},
    };
    for (const Case& c : mixed) {
        EXPECT_EQ(c.faults, BWFormat(out, sizeof(out), c.format, "Ash", 7)) << c.format;
        EXPECT_STREQ(c.expected, out) << c.format;
    }
    // A copied conversion is cut like everything else.
    char small[6];
    EXPECT_EQ(1, BWFormat(small, sizeof(small), "ab%10.3s", 1));
    EXPECT_STREQ("ab%10", small);
}

TEST(Format, AWidthOrPrecisionFarPastTheBufferShowsWhatSnprintfShowsAtOnce)
{
    // snprintf pads and writes digits in full before the cut: each of these took seconds.
    struct Case
    {
        const char* format;
        char argument; // 'd' 5, 'f' 5.0, 's' "Kite", 'c' 'K'
        const char* expected;
        int faults;
    };
    const Case cases[] = {
        { "%1999999999d", 'd', "               ", 0 },  { "%-1999999999d|", 'd', "5              ", 0 },
        { "%01999999999d", 'd', "000000000000000", 0 }, { "%.1999999999d", 'd', "000000000000000", 0 },
        { "%.1999999999f", 'f', "5.0000000000000", 0 }, { "%1999999999.3f", 'f', "               ", 0 },
        { "%1999999999s", 's', "               ", 0 },  { "%-1999999999.2s|", 's', "Ki             ", 0 },
        { "%.1999999999s|", 's', "Kite|", 0 },          { "ab%-1999999999c", 'c', "abK            ", 0 },
        // Past int snprintf refuses the pattern: copied as written.
        { "%2147483648d", 'd', "%2147483648d", 1 },     { "%.2147483648s", 's', "%.2147483648s", 1 },
    };
    const auto start = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        char out[16];
        const int faults = c.argument == 'd'   ? BWFormat(out, sizeof(out), c.format, 5)
                           : c.argument == 'f' ? BWFormat(out, sizeof(out), c.format, 5.0)
                           : c.argument == 's' ? BWFormat(out, sizeof(out), c.format, "Kite")
                                               : BWFormat(out, sizeof(out), c.format, 'K');
        EXPECT_EQ(c.faults, faults) << c.format;
        EXPECT_STREQ(c.expected, out) << c.format;
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    // Held numbers show the same bytes as the written ones, where snprintf is quick enough to ask.
    EXPECT_AS_SNPRINTF(16, "%30000d|", -5);
    EXPECT_AS_SNPRINTF(16, "%-30000d|", -5);
    EXPECT_AS_SNPRINTF(16, "%+030000d", 5);
    EXPECT_AS_SNPRINTF(16, "%#.30000x", 255u);
    EXPECT_AS_SNPRINTF(16, "%.30000f", 1.0 / 3.0);
    EXPECT_AS_SNPRINTF(16, "%-40000.30000e|", 2.0 / 3.0);
    EXPECT_AS_SNPRINTF(16, "%.30000Lf", 1.0L / 3.0L);
    EXPECT_AS_SNPRINTF(16, "%30000.2s|", "Kite");
    EXPECT_AS_SNPRINTF(16, "%-30000s|", "Kite");
}

TEST(Format, TheWalkerTakesAnyBufferSize)
{
    size_t length = 99;
    EXPECT_EQ(0, BWFormatWalk(nullptr, 10, "x", nullptr, 0, &length));
    EXPECT_EQ(0u, length);
    char one[1] = {'q'};
    EXPECT_EQ(0, BWFormatWalk(one, 1, "abc", nullptr, 0, &length));
    EXPECT_EQ('\0', one[0]);
    char buffer[500];
    std::string address(600, 'h');
    EXPECT_EQ(0, BWFormat(buffer, sizeof(buffer), "https://%s/pay?order=%s&fee=%.2f", address, "A1", 6.0));
    EXPECT_EQ(499u, std::string(buffer).size());
    EXPECT_EQ(0, BWFormatWalk(buffer, sizeof(buffer), nullptr, nullptr, 0, &length));
    EXPECT_STREQ("", buffer);
}

TEST(Format, AnyTextIsSafeWithAnyArguments)
{
    // Texts from a downloaded file can hold anything: random formats over the characters that
    // matter never read past the arguments (ASan/UBSan would say so) and always stay in bounds.
    const char alphabet[] = "%%%%sdinpxXcfgeEaAL*$.0123456789-+ #'lhjztqCSm!";
    unsigned seed = 7;
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) & 0xFFFF; };
    char format[24];
    char out[72];
    for (int round = 0; round < 20000; ++round) {
        size_t n = next() % (sizeof(format) - 1);
        for (size_t i = 0; i < n; ++i) {
            format[i] = alphabet[next() % (sizeof(alphabet) - 1)];
        }
        format[n] = '\0';
        size_t capacity = 1 + next() % 64;
        out[capacity] = 'G';
        size_t length = 0;
        const ember::brightwork::BWFormatArg args[] = {
            ember::brightwork::BWMakeFormatArg("Ash"), ember::brightwork::BWMakeFormatArg(-7),
            ember::brightwork::BWMakeFormatArg(2.5), ember::brightwork::BWMakeFormatArg(uint64_t(1) << 40)};
        BWFormatWalk(out, capacity, format, args, next() % 5, &length);
        ASSERT_LT(length, capacity) << format;
        ASSERT_EQ('\0', out[length]) << format;
        ASSERT_EQ('G', out[capacity]) << format;
    }
}
