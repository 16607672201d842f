// The road script's lines: every step with its values, blank and comment lines skipped but
// counted, and each malformed line refused with "LINE: reason" and no steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "RoadScript.h"

namespace {

// The checks below go by position in the list of steps, so a script line added or removed in the
// middle shifts each later index and line number.
TEST(RoadScript, EveryStepWithItsValues)
{
    const std::string text =
        "# the first half of the road\n"
        "\n"
        "wait EntranceWnd\n"
        "  wait MessageBoxWnd 90  \n"
        "tap 480 320.5\n"
        "swipe 10 20 -30 40.25 12\n"
        "type  Alice  Smith \n"
        "shot entrance-1.update_done\n"
        "\t# indented comment\r\n"
        "\v\f\n"
        "tap 1 2\r\n"
        "idle 30\n"
        "players 1 2400\n"
        "players 0\n"
        "gone LumoAlertView 900\n"
        "gone MessageBoxWnd\n"
        "shows RechargeWnd/Frame/Progress  900  6 / 100 \n";
    std::vector<RoadStep> steps;
    std::string error;
    // A failed parse ends the test here and prints its reason, since the checks below index into
    // the steps.
    ASSERT_TRUE(RoadScript::Parse(text, &steps, &error)) << error;
    // 17 lines less the 4 skipped ones leave 13, which also guards the reads up to steps[12].
    ASSERT_EQ(steps.size(), 13u);
    EXPECT_EQ(steps[0].kind, RoadStep::kWait);
    EXPECT_EQ(steps[0].text, "EntranceWnd");
    // The line names no frame count, so the default of 600 applies, as it does for "players 0" and
    // the second "gone".
    EXPECT_EQ(steps[0].frames, 600);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[1].frames, 90);
    EXPECT_EQ(steps[1].text, "MessageBoxWnd");
    EXPECT_EQ(steps[2].kind, RoadStep::kTap);
    EXPECT_FLOAT_EQ(steps[2].x1, 480);
    EXPECT_FLOAT_EQ(steps[2].y1, 320.5f);
    EXPECT_EQ(steps[3].kind, RoadStep::kSwipe);
    // Coordinates may be negative and fractional, whereas the frame count at the end of a swipe
    // must be whole.
    EXPECT_FLOAT_EQ(steps[3].x2, -30);
    EXPECT_FLOAT_EQ(steps[3].y2, 40.25f);
    EXPECT_EQ(steps[3].frames, 12);
    EXPECT_EQ(steps[4].kind, RoadStep::kType);
    // The rest of the line, inner spaces as written.
    EXPECT_EQ(steps[4].text, "Alice  Smith");
    EXPECT_EQ(steps[5].kind, RoadStep::kShot);
    EXPECT_EQ(steps[5].text, "entrance-1.update_done");
    EXPECT_EQ(steps[6].line, 11);
    EXPECT_EQ(steps[7].kind, RoadStep::kIdle);
    EXPECT_EQ(steps[7].frames, 30);
    EXPECT_EQ(steps[8].kind, RoadStep::kPlayers);
    EXPECT_EQ(steps[8].count, 1);
    EXPECT_EQ(steps[8].frames, 2400);
    // Zero is a valid count for players, unlike a frame count, which starts at 1.
    EXPECT_EQ(steps[9].count, 0);
    EXPECT_EQ(steps[9].frames, 600);
    EXPECT_EQ(steps[10].kind, RoadStep::kGone);
    EXPECT_EQ(steps[10].text, "LumoAlertView");
    EXPECT_EQ(steps[10].frames, 900);
    EXPECT_EQ(steps[11].kind, RoadStep::kGone);
    EXPECT_EQ(steps[11].frames, 600);
    EXPECT_EQ(steps[12].kind, RoadStep::kShows);
    EXPECT_EQ(steps[12].text, "RechargeWnd/Frame/Progress");
    EXPECT_EQ(steps[12].frames, 900);
    // The expected text is all that follows the frame count, with its inner spaces kept and the
    // blanks around it dropped.
    EXPECT_EQ(steps[12].expected, "6 / 100");
}

TEST(RoadScript, MalformedLinesAreRefusedWithTheirLine)
{
    struct Case { const char* text; const char* error; };
    // The ranges are probed just outside their ends: 0 and 100001 for frames, -1 and 1001 for
    // players. "shows MainWnd 600 160" has all three values but is refused because its first has
    // no slash. "typewriter" shows that a step's name must match as a whole word.
    const Case cases[] = {
        { "jump 1 2", "1: unknown step 'jump'" },
        { "# ok\n\nwait", "3: wait wants WINDOW [FRAMES]" },
        { "wait A 1 2", "1: wait wants WINDOW [FRAMES]" },
        { "wait A 0", "1: wait: '0' is not a frame count from 1 to 100000" },
        { "wait A -5", "1: wait: '-5' is not a frame count from 1 to 100000" },
        { "wait A 100001", "1: wait: '100001' is not a frame count from 1 to 100000" },
        { "wait A 5x", "1: wait: '5x' is not a frame count from 1 to 100000" },
        { "gone", "1: gone wants WINDOW [FRAMES]" },
        { "gone A 1 2", "1: gone wants WINDOW [FRAMES]" },
        { "gone A 0", "1: gone: '0' is not a frame count from 1 to 100000" },
        { "shows", "1: shows wants WINDOW/PART FRAMES TEXT" },
        { "shows A/B 600", "1: shows wants WINDOW/PART FRAMES TEXT" },
        { "shows MainWnd 600 160", "1: shows wants WINDOW/PART FRAMES TEXT" },
        { "shows A/B 0 160", "1: shows: '0' is not a frame count from 1 to 100000" },
        { "shows A/B gold 160", "1: shows: 'gold' is not a frame count from 1 to 100000" },
        { "idle", "1: idle wants FRAMES from 1 to 100000" },
        { "idle 0", "1: idle wants FRAMES from 1 to 100000" },
        { "idle 5 6", "1: idle wants FRAMES from 1 to 100000" },
        { "idle 100001", "1: idle wants FRAMES from 1 to 100000" },
        { "tap 1", "1: tap wants X Y" },
        { "tap 1 2 3", "1: tap wants X Y" },
        { "tap x 2", "1: tap wants X Y" },
        { "tap nan 2", "1: tap wants X Y" },
        { "tap 1e9 2", "1: tap wants X Y" },
        { "swipe 1 2 3 4", "1: swipe wants X1 Y1 X2 Y2 FRAMES" },
        { "swipe 1 2 3 4 0", "1: swipe wants X1 Y1 X2 Y2 FRAMES" },
        { "swipe 1 2 3 4 2.5", "1: swipe wants X1 Y1 X2 Y2 FRAMES" },
        { "type", "1: type wants TEXT" },
        { "type   ", "1: type wants TEXT" },
        { "typewriter x", "1: unknown step 'typewriter'" },
        { "shot", "1: shot wants a NAME of letters, digits, '_', '-' and '.'" },
        // A shot's name stays a file in the shots folder.
        { "shot ../up", "1: shot wants a NAME of letters, digits, '_', '-' and '.'" },
        { "shot a/b", "1: shot wants a NAME of letters, digits, '_', '-' and '.'" },
        { "shot .hidden", "1: shot wants a NAME of letters, digits, '_', '-' and '.'" },
        { "shot a b", "1: shot wants a NAME of letters, digits, '_', '-' and '.'" },
        { "tap 1 2\nwait\n", "2: wait wants WINDOW [FRAMES]" },
        { "players", "1: players wants N [FRAMES]" },
        { "players 1 2 3", "1: players wants N [FRAMES]" },
        { "players -1", "1: players: '-1' is not a count from 0 to 1000" },
        { "players 1.5", "1: players: '1.5' is not a count from 0 to 1000" },
        { "players 1001", "1: players: '1001' is not a count from 0 to 1000" },
        { "players 1 0", "1: players: '0' is not a frame count from 1 to 100000" },
    };
    for (const Case& c : cases) {
        // One element is put in beforehand so that an untouched vector can be told from a cleared
        // or extended one. In "tap 1 2\nwait\n" the first line is valid, yet the size must stay 1,
        // so steps may be handed over only once the whole script has parsed.
        std::vector<RoadStep> steps(1);
        std::string error;
        EXPECT_FALSE(RoadScript::Parse(c.text, &steps, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(steps.size(), 1u) << "steps are kept as they were";
    }
    std::string longLine(5000, 'a');
    std::string error;
    // The long line is also an unknown step, so the length has to be checked before the name. The
    // null steps pointer must not be written through when a script is refused.
    EXPECT_FALSE(RoadScript::Parse("tap 1 2\n" + longLine, nullptr, &error));
    EXPECT_EQ(error, "2: line longer than 4096 bytes");
    // The explicit length of 10 keeps the NUL and the two characters after it. Built from the
    // literal alone, the string would end after 7 characters as a valid "tap 1 2".
    EXPECT_FALSE(RoadScript::Parse(std::string("tap 1 2\0 3", 10), nullptr, &error));
    EXPECT_EQ(error, "1: a NUL byte");
}

TEST(RoadScript, AnEmptyScriptHasNoStepsAndAMissingFileFails)
{
    // Two elements are there at the start, so the empty result shows that a successful parse
    // replaces the old steps instead of adding to them.
    std::vector<RoadStep> steps(2);
    std::string error;
    EXPECT_TRUE(RoadScript::Parse("# nothing\n\n", &steps, &error));
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(RoadScript::Load("/nonexistent/road.txt", &steps, &error));
    EXPECT_EQ(error, "0: cannot read the script /nonexistent/road.txt");
    const std::string path = testing::TempDir() + "road_script_test.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(path) << "wait EntranceWnd 5\nshot one\n";
    EXPECT_TRUE(RoadScript::Load(path, &steps, &error));
    // A failed EXPECT lets the test go on, so the temporary file is still removed.
    EXPECT_EQ(steps.size(), 2u);
    std::remove(path.c_str());
}

} // namespace
