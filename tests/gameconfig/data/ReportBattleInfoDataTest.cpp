// The battle report holder: the replay's look-ups by fighter, index and time, the played and
// finished flags, and the XML it writes below the writable root.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../ConfigFixture.h"
#include "ReportBattleInfoData.h"

namespace {

// Sets the two values the look-ups compare and leaves the other fields at their defaults. Since
// the action starts out played, a test has to call ResetPlayedFlags before FindEvent can return
// it.
BattleReportEvent Action(unsigned int index, float time)
{
    BattleReportEvent event;
    event.index = index;
    event.time = time;
    // As read from a file: played until a replay resets the flags.
    event.played = true;
    return event;
}

BattleReportHero Fighter(uint64_t id, std::vector<BattleReportEvent> events)
{
    BattleReportHero hero;
    hero.dbId = id;
    hero.events = std::move(events);
    return hero;
}

struct Holder : public ::testing::Test
{
    void SetUp() override
    {
        // Two fighters share id 7, so the tests can tell which one answers; 8 has no actions, and
        // 9 serves below as the unknown id. Index 2 occurs twice, at 2.0 and 3.0.
        report.SetHeroes({Fighter(7, {Action(1, 1.0f), Action(2, 2.0f), Action(2, 3.0f)}), Fighter(8, {}),
                          Fighter(7, {Action(1, 0.0f)})});
        BattleReportTimeEvent first;
        first.time = 1.5f;
        first.name = "talk";
        BattleReportTimeEvent second = first;
        second.time = 0.5f;
        second.name = "early";
        // The later event is stored first, so list order and time order give different answers.
        report.SetTimeEvents({first, second});
    }
    ReportBattleInfoData report;
};

} // namespace

TEST_F(Holder, ActionsAreFoundOnlyAfterTheReplayResetsTheirFlags)
{
    // As read: every action counts as played.
    EXPECT_EQ(nullptr, report.FindEvent(7, 1, 10.0f));
    report.ResetPlayedFlags();
    struct Case
    {
        uint64_t hero;
        unsigned int index;
        float time;
        float found; // the found action's time; -1 none
    };
    // At 0.5 nothing is due under index 1, although the second fighter 7 has such an action at
    // 0.0: the search ends at the first fighter with the id. At 2.5 index 2 gives the action of
    // 2.0, because the one of 3.0 is still ahead; at 1.9 neither is due.
    const Case cases[] = {
        {7, 1, 0.5f, -1}, {7, 1, 1.0f, 1.0f}, {7, 2, 1.9f, -1}, {7, 2, 2.5f, 2.0f},
        {7, 3, 9.0f, -1}, {8, 1, 9.0f, -1},   {9, 1, 9.0f, -1},
    };
    for (const Case& c : cases) {
        BattleReportEvent* event = report.FindEvent(c.hero, c.index, c.time);
        if (c.found < 0) {
            EXPECT_EQ(nullptr, event) << c.hero << "/" << c.index << " at " << c.time;
        } else {
            ASSERT_NE(nullptr, event) << c.hero << "/" << c.index << " at " << c.time;
            EXPECT_FLOAT_EQ(c.found, event->time);
        }
    }
    // A played action is skipped for the next match.
    report.FindEvent(7, 2, 5.0f)->played = true;
    ASSERT_NE(nullptr, report.FindEvent(7, 2, 5.0f));
    EXPECT_FLOAT_EQ(3.0f, report.FindEvent(7, 2, 5.0f)->time);
    report.FindEvent(7, 2, 5.0f)->played = true;
    EXPECT_EQ(nullptr, report.FindEvent(7, 2, 5.0f));
}

TEST(ReportReplay, AHundredThousandActionsReplayInOneWalk)
{
    constexpr unsigned int kActions = 100000;
    struct Case
    {
        const char* what;
        bool recorded; // appended one by one, as a recorded battle; else read as a file
    };
    for (const Case& c : { Case{ "read", false }, Case{ "recorded", true } }) {
        ReportBattleInfoData report;
        std::vector<BattleReportEvent> events;
        for (unsigned int i = 0; !c.recorded && i < kActions; ++i) {
            events.push_back(Action(i, 0.001f * static_cast<float>(i)));
        }
        // In the recorded case the list is still empty here, and this call supplies the fighter 7
        // that AppendEvent adds to.
        report.SetHeroes({ Fighter(7, events) });
        for (unsigned int i = 0; c.recorded && i < kActions; ++i) {
            // Every action is passed with index 0, yet the walk below expects the indexes 0 to
            // 99999, so AppendEvent has to number them by their position.
            ASSERT_TRUE(report.AppendEvent(7, Action(0, 0.001f * static_cast<float>(i))));
        }
        report.ResetPlayedFlags();
        // The replay's own loop: the next index by the fighter's cursor, each found one played.
        const auto start = std::chrono::steady_clock::now();
        unsigned int cursor = 0;
        // The last action lies near 100 seconds, far below 1e9, so time holds nothing back. The
        // walk ends at the first index without an unplayed action, which is 100000 when none was
        // missed.
        while (BattleReportEvent* due = report.FindEvent(7, cursor, 1e9f)) {
            due->played = true;
            ++cursor;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(kActions, cursor) << c.what;
        // A scan from the list's start per index takes minutes here.
        EXPECT_LT(seconds, 5.0) << c.what;
    }
}

TEST_F(Holder, TimedEventsFlagsAndCountsByFighter)
{
    EXPECT_EQ(nullptr, report.FindTimeEvent(0.4f));
    ASSERT_NE(nullptr, report.FindTimeEvent(2.0f));
    // Both events are due at 2.0, and "talk" comes first by its place in the list, although
    // "early" has the lower time.
    EXPECT_EQ("talk", report.FindTimeEvent(2.0f)->name);
    report.FindTimeEvent(2.0f)->played = true;
    EXPECT_EQ("early", report.FindTimeEvent(2.0f)->name);
    report.FindTimeEvent(2.0f)->played = true;
    EXPECT_EQ(nullptr, report.FindTimeEvent(2.0f));
    // The replay's reset is for actions only.
    report.ResetPlayedFlags();
    EXPECT_EQ(nullptr, report.FindTimeEvent(2.0f));

    // The first fighter with an id answers.
    EXPECT_EQ(3u, report.GetEventCount(7));
    EXPECT_EQ(0u, report.GetEventCount(8));
    EXPECT_EQ(0u, report.GetEventCount(9));
    EXPECT_FALSE(report.IsHeroFinished(7));
    report.SetHeroFinished(7, true);
    // No fighter has id 9: the call adds none, as the false below and the count of three fighters
    // further down show.
    report.SetHeroFinished(9, true);
    EXPECT_TRUE(report.IsHeroFinished(7));
    // The flag went to the first fighter 7 alone; the third entry shares the id and stays
    // unfinished.
    EXPECT_FALSE(report.GetHeroes()[2].finished);
    EXPECT_FALSE(report.IsHeroFinished(9));

    // Logout keeps the report, silently; the battle's Reset empties it.
    testing::internal::CaptureStdout();
    report._Clear();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(3u, report.GetHeroes().size());
    report.Reset();
    EXPECT_TRUE(report.GetHeroes().empty());
    EXPECT_TRUE(report.GetTimeEvents().empty());
}

namespace {

struct Writer : public cfgtest::ConfigFixture
{
    // Reads the bytes without newline translation, so the comparison covers the exact line ends. A
    // file that can't be opened gives an empty string, which fails the comparison.
    std::string Written()
    {
        std::ifstream in(m_root + ReportBattleInfoData::kReportPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    ReportBattleInfoData report;
};

} // namespace

TEST_F(Writer, AnEmptyReportIsTheInstructionAndAnEmptyRoot)
{
    ASSERT_TRUE(report.WriteReportXml());
    EXPECT_EQ("<?xml version='1.0' encoding='utf-8'?>\n<REPORTS/>\n", Written());
}

TEST_F(Writer, FightersAndActionsInTheirAttributeOrder)
{
    BattleReportHero hero;
    // The largest 64-bit unsigned value: a signed or narrower conversion on the way to the text
    // would change the digits.
    hero.dbId = 18446744073709551615ull;
    hero.cfgId = 100101;
    hero.camp = 1;
    hero.curHP = 900;
    hero.maxHP = 1000;
    hero.curMP = 5;
    hero.maxMP = 50;
    hero.star = 4;
    hero.heroClass = 4;
    hero.moveSpeed = 400;
    hero.atkSpeed = 1100;
    hero.stand = 2;
    // Six ids against the five skillId attributes in the expected text: the sixth, 16, is dropped.
    hero.skillIds = {11, 12, 13, 14, 15, 16};
    hero.posX = 1.5f;
    hero.phyAtk = 70;
    hero.phyDef = -3;
    hero.phyIgnore = 2;
    hero.magAtk = 60;
    hero.magDef = -4;
    hero.magIgnore = 1;
    BattleReportEvent event;
    event.index = 1;
    event.time = 0.25f;
    event.state = 3;
    event.num = -120;
    event.targetId = 9;
    // Two targets for five attributes: target_3 to target_5 are filled with 0.
    event.targetIds = {9, 10};
    event.fileName = "a<b>&\"c\".ExportJson";
    hero.events = {event};
    BattleReportHero bare;
    // A fighter with nothing but its id still gets the full set of attributes, as zeros, and its
    // element closes at once because it has no actions.
    bare.dbId = 2;
    report.SetHeroes({hero, bare});
    BattleReportTimeEvent timed;
    timed.name = "not written";
    report.SetTimeEvents({timed});
    ASSERT_TRUE(report.WriteReportXml());
    EXPECT_EQ("<?xml version='1.0' encoding='utf-8'?>\n"
              "<REPORTS>\n"
              "    <HERO dbId=\"18446744073709551615\" cfgId=\"100101\" camp=\"1\" curHP=\"900\" maxHP=\"1000\""
              " curMP=\"5\" maxMP=\"50\" star=\"4\" class=\"4\" moveSpeed=\"400\" atkSpeed=\"1100\" stand=\"2\""
              " skillId_1=\"11\" skillId_2=\"12\" skillId_3=\"13\" skillId_4=\"14\" skillId_5=\"15\""
              " posX=\"1.500000\" posY=\"0.000000\" phyAtk=\"70\" phyDef=\"-3\" phyIgnore=\"2\" magAtk=\"60\""
              " magDef=\"-4\" magIgnore=\"1\">\n"
              "        <REPORT index=\"1\" time=\"0.250000\" state=\"3\" num=\"-120\""
              " fileName=\"a&lt;b&gt;&amp;&quot;c&quot;.ExportJson\" targetId=\"9\" target_1=\"9\" target_2=\"10\""
              " target_3=\"0\" target_4=\"0\" target_5=\"0\"/>\n"
              "    </HERO>\n"
              "    <HERO dbId=\"2\" cfgId=\"0\" camp=\"0\" curHP=\"0\" maxHP=\"0\" curMP=\"0\" maxMP=\"0\" star=\"0\""
              " class=\"0\" moveSpeed=\"0\" atkSpeed=\"0\" stand=\"0\" skillId_1=\"0\" skillId_2=\"0\" skillId_3=\"0\""
              " skillId_4=\"0\" skillId_5=\"0\" posX=\"0.000000\" posY=\"0.000000\" phyAtk=\"0\" phyDef=\"0\""
              " phyIgnore=\"0\" magAtk=\"0\" magDef=\"0\" magIgnore=\"0\"/>\n"
              "</REPORTS>\n",
              Written());
    // A second write truncates the first.
    report.Reset();
    // The empty report is much shorter than the one before, so bytes left from the first write
    // would show up after the root.
    ASSERT_TRUE(report.WriteReportXml());
    EXPECT_EQ("<?xml version='1.0' encoding='utf-8'?>\n<REPORTS/>\n", Written());
}

TEST_F(Writer, AFolderThatCannotBeMadeFailsTheWrite)
{
    // A plain file where the first folder should be.
    std::ofstream(m_root + "Assets") << "x";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(report.WriteReportXml());
    // Taking the text ends the capture, so it is stored once for the two searches below.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Battle Report")) << out;
    EXPECT_NE(std::string::npos, out.find("Write Fail!")) << out;
}
