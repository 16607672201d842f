// "Report_NGFight_1.xml": fighters with their actions and the timed events, read into the table and
// handed to the report holder whatever the parse gave.
#include "BattleReportConfig.h"
#include "DynamicData.h"
#include "TableTest.h"

namespace {

// A fight is parsed into the table, and the same lists are then read back through holder(), which
// fetches the report data from the DynamicData instance. ParseLogged returns the parse result and
// leaves the printed text in log for the refusal checks. This fight is the full sample: it goes
// through the field checks once, and later serves as the earlier content that a second parse must
// replace or leave alone.
const char* kFight =
    "<REPORTS>"
    "<HERO dbId=\"4294967301\" cfgId=\"100101\" camp=\"1\" curHP=\"900\" maxHP=\"1000\" curMP=\"10\" maxMP=\"50\""
    " star=\"3\" class=\"2\" moveSpeed=\"400\" atkSpeed=\"1200\" stand=\"2\" skillId_1=\"11\" skillId_3=\"13\""
    " posX=\"120.5\" posY=\"-8\" phyAtk=\"77\">"
    "<REPORT index=\"1\" time=\"0.5\" state=\"3\" num=\"-40\" targetId=\"9\" target_1=\"9\" target_2=\"10\""
    " fileName=\"hit.ExportJson\"/><REPORT index=\"2\" time=\"1.25\"/>"
    "</HERO>"
    "<HERO dbId=\"9\" camp=\"2\"/>"
    "<TIMEEVENT><EVENT time=\"0.25\" dlgIndex=\"4\" name=\"talk\"/><EVENT time=\"3\" data=\"2\" name=\"point\"/>"
    "</TIMEEVENT>"
    "</REPORTS>";

struct Reports : public cfgtest::TableTest<BattleReportConfig>
{
    // The holder lives in a shared instance outside the table. Without destroying it here, a fight
    // read by one test would still be held when the next one starts.
    void TearDown() override
    {
        cfgtest::TableTest<BattleReportConfig>::TearDown();
        DynamicData::DestroyInstance();
    }
    ReportBattleInfoData* holder() { return DynamicData::GetInstance()->GetData<ReportBattleInfoData>(); }
};

} // namespace

TEST_F(Reports, ReadsFightersActionsAndTimedEventsIntoTheHolder)
{
    ASSERT_TRUE(ParseLogged("Report_NGFight_1.xml", kFight)) << log;
    ASSERT_EQ(2u, table->GetHeroes().size());
    const BattleReportHero& hero = table->GetHeroes()[0];
    // 4294967301 is 2^32 + 5, so an id cut to 32 bits would come back as 5.
    EXPECT_EQ(4294967301ull, hero.dbId);
    // The two arrays are paired by position only, so a field added here needs its value at the
    // same place in expected.
    const unsigned int figures[] = {hero.cfgId, hero.camp,      hero.curHP,    hero.maxHP, hero.curMP, hero.maxMP,
                                    hero.star,  hero.heroClass, hero.moveSpeed, hero.atkSpeed, hero.stand};
    const unsigned int expected[] = {100101, 1, 900, 1000, 10, 50, 3, 2, 400, 1200, 2};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i) {
        EXPECT_EQ(expected[i], figures[i]) << "field " << i;
    }
    // The number in the attribute name picks the slot: skillId_3 lands at index 2, and the absent
    // 2, 4 and 5 stay 0 instead of closing the gap.
    EXPECT_EQ((std::vector<unsigned int>{11, 0, 13, 0, 0}), hero.skillIds);
    EXPECT_FLOAT_EQ(120.5f, hero.posX);
    EXPECT_FLOAT_EQ(-8.0f, hero.posY);
    // The figures the writer adds are not read back.
    EXPECT_EQ(0u, hero.phyAtk);
    EXPECT_FALSE(hero.finished);
    ASSERT_EQ(2u, hero.events.size());
    const BattleReportEvent& hit = hero.events[0];
    EXPECT_EQ(1u, hit.index);
    EXPECT_FLOAT_EQ(0.5f, hit.time);
    EXPECT_EQ(3u, hit.state);
    EXPECT_EQ(-40, hit.num);
    EXPECT_EQ(9u, hit.targetId);
    EXPECT_EQ((std::vector<uint64_t>{9, 10, 0, 0, 0}), hit.targetIds);
    EXPECT_EQ("hit.ExportJson", hit.fileName);
    // A fighter's action comes out of the parse with played already true, while the timed event
    // checked below starts with false.
    EXPECT_TRUE(hit.played);
    EXPECT_EQ((std::vector<uint64_t>{0, 0, 0, 0, 0}), hero.events[1].targetIds);
    EXPECT_EQ("", hero.events[1].fileName);
    // The second fighter has no skill attributes at all and still gets the five slots, so code may
    // index them without checking the size.
    EXPECT_EQ(5u, table->GetHeroes()[1].skillIds.size());
    EXPECT_TRUE(table->GetHeroes()[1].events.empty());

    ASSERT_EQ(2u, table->GetTimeEvents().size());
    const BattleReportTimeEvent& talk = table->GetTimeEvents()[0];
    EXPECT_FLOAT_EQ(0.25f, talk.time);
    EXPECT_EQ(4, talk.dlgIndex);
    // The two missing numbers differ: an absent data reads as -1, an absent dlgIndex as 0.
    EXPECT_EQ(-1, talk.data);
    EXPECT_EQ("talk", talk.name);
    EXPECT_FALSE(talk.played);
    EXPECT_EQ(0, table->GetTimeEvents()[1].dlgIndex);
    EXPECT_EQ(2, table->GetTimeEvents()[1].data);

    // The holder was created by the parse and holds the same fight.
    ASSERT_EQ(2u, holder()->GetHeroes().size());
    // The holder counts actions by the fighter's dbId, so the full 64-bit id has to survive the
    // hand-over too.
    EXPECT_EQ(2u, holder()->GetEventCount(4294967301ull));
    EXPECT_EQ(2u, holder()->GetTimeEvents().size());
}

TEST_F(Reports, TimedEventsDecideTheResultOverTheFighters)
{
    const std::string good = "<HERO dbId=\"1\"><REPORT index=\"1\"/></HERO>";
    const std::string zero = "<HERO dbId=\"0\" cfgId=\"5\"/>";
    const std::string timed = "<TIMEEVENT><EVENT time=\"1\" name=\"a\"/></TIMEEVENT>";
    struct Case
    {
        std::string body;
        bool parsed;
        size_t heroes;
        size_t timeEvents;
    };
    // A fighter with dbId 0 ends the reading of fighters: in good + zero + good only the first
    // could remain. Without a TIMEEVENT group that refusal fails the parse and drops the first one
    // as well; with a group the parse succeeds and keeps it. An empty group is enough for success.
    // In good + good both fighters have dbId 1 and both stay, so ids are not made unique.
    const Case cases[] = {
        {good + zero + good, false, 0, 0},
        {good + zero + good + timed, true, 1, 1},
        {timed + zero, true, 0, 1},
        {"", false, 0, 0},
        {"<OTHER dbId=\"1\"/>", false, 0, 0},
        {timed, true, 0, 1},
        {"<TIMEEVENT/>", true, 0, 0},
        {good + good, true, 2, 0},
        // An unnamed event ends its own group only.
        {"<TIMEEVENT><EVENT time=\"1\" name=\"a\"/><EVENT time=\"2\"/><EVENT time=\"3\" name=\"c\"/>"
         "</TIMEEVENT>" + timed,
         true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The full fight goes in first, leaving two fighters and two timed events in both places.
        // Counts of 0 or 1 afterwards show that the second parse replaced them, in the holder even
        // when the parse returned false.
        ASSERT_TRUE(ParseLogged("Report_NGFight_1.xml", kFight));
        EXPECT_EQ(c.parsed, ParseLogged("Report_NGFight_1.xml", "<REPORTS>" + c.body + "</REPORTS>"));
        EXPECT_EQ(c.heroes, table->GetHeroes().size());
        EXPECT_EQ(c.timeEvents, table->GetTimeEvents().size());
        EXPECT_EQ(c.heroes, holder()->GetHeroes().size());
        EXPECT_EQ(c.timeEvents, holder()->GetTimeEvents().size());
    }
    // The record number counts from 1 over the children of the root, not over fighters alone: in
    // the second text below, the TIMEEVENT group is record 1 and the first HERO is record 2.
    ASSERT_TRUE(ParseLogged("Report_NGFight_1.xml", "<REPORTS>" + good + zero + timed + "</REPORTS>"));
    EXPECT_NE(std::string::npos, log.find("Config File Report_NGFight_1.xml Record 2 Refused: dbId=\"0\"")) << log;
    ASSERT_TRUE(ParseLogged("Report_NGFight_1.xml", "<REPORTS>" + timed + "<HERO/></REPORTS>"));
    EXPECT_NE(std::string::npos, log.find("Config File Report_NGFight_1.xml Record 2 Refused: dbId=(missing)")) << log;
}

TEST_F(Reports, BadBytesLeaveTheHolderWithTheGoodFight)
{
    ASSERT_TRUE(ParseLogged("Report_NGFight_1.xml", kFight));
    // Through the load path, which empties the table after a failed parse.
    cfgtest::Bytes bad("<REPORTS><HERO dbId=\"1\"></REPORTS>");
    testing::internal::CaptureStdout();
    // HERO is never closed, so the text is not well-formed XML and the parse stops before the
    // hand-over. That differs from a readable file whose fighters are refused, which does empty
    // the holder.
    table->OnFileDataLoaded("Report_NGFight_1.xml", bad.get(), bad.size());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Config File Report_NGFight_1.xml Parse Fail!")) << out;
    EXPECT_TRUE(table->GetHeroes().empty());
    EXPECT_TRUE(table->GetTimeEvents().empty());
    EXPECT_EQ(2u, holder()->GetHeroes().size());
    EXPECT_EQ(2u, holder()->GetTimeEvents().size());
    // Logout and restart keep the report.
    DynamicData::GetInstance()->ClearAllData();
    EXPECT_EQ(2u, holder()->GetHeroes().size());

    // Another name is refused before anything is read or handed over.
    EXPECT_FALSE(ParseLogged("Report_NGFight_2.xml", "<REPORTS><TIMEEVENT/></REPORTS>"));
    // An empty TIMEEVENT parses successfully under the accepted name and would have left zero
    // fighters, so the 2 shows that the name is checked first.
    EXPECT_EQ(2u, holder()->GetHeroes().size());
}

TEST_F(Reports, AnActionWithoutTargetsIsWrittenBackWithFiveZeros)
{
    ASSERT_TRUE(
        ParseLogged("Report_NGFight_1.xml", "<REPORTS><HERO dbId=\"3\"><REPORT index=\"1\" time=\"2\"/></HERO></REPORTS>"));
    // The text is built from the holder, not from the table. Absent state, num and targetId come
    // out as 0, and the time 2 is written with six decimals.
    std::string text = holder()->ReportXmlText();
    EXPECT_NE(std::string::npos,
              text.find("<REPORT index=\"1\" time=\"2.000000\" state=\"0\" num=\"0\" fileName=\"\" targetId=\"0\""
                        " target_1=\"0\" target_2=\"0\" target_3=\"0\" target_4=\"0\" target_5=\"0\"/>"))
        << text;
}
