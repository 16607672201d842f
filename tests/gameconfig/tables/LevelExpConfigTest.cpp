// "level_exp.xml": lookups clamped to the top levels, which survive a clear and are found again by
// each parse, the last row of a level, and files that never fail.
#include <gtest/gtest.h>

#include "LevelExpConfig.h"
#include "TableTest.h"

namespace {

// Levels first..last: exp 100 per level, hero_exp 10 per level, strength 60 + level, cap = level.
std::string Levels(unsigned first, unsigned last, bool withExp = true)
{
    // Without experience, exp is written as "0" and hero_exp as an empty text, and both read as 0.
    // The strength limits stay, so such a table has rows to look up but nothing that could set a
    // top level.
    std::string xml = "<levels>\n";
    for (unsigned lv = first; lv <= last; ++lv) {
        std::string n = std::to_string(lv);
        xml += "  <l lv=\"" + n + "\" exp=\"" + (withExp ? std::to_string(lv * 100) : "0") + "\" hero_exp=\"" +
               (withExp ? std::to_string(lv * 10) : "") + "\" award_id=\"" + std::to_string(900 + lv) +
               "\" award_num=\"" + std::to_string(lv % 3) + "\" strength_limit=\"" + std::to_string(60 + lv) +
               "\" hero_lv_limit=\"" + n + "\"/>\n";
    }
    return xml + "</levels>\n";
}

using LevelTable = cfgtest::TableTest<LevelExpConfig>;

} // namespace

TEST_F(LevelTable, LevelsAboveTheTopReadTheTopLevel)
{
    ASSERT_TRUE(Parse("level_exp.xml", Levels(1, 60)));
    EXPECT_EQ(60u, table->GetMaxLevel());
    struct Case
    {
        unsigned level, exp, heroExp, strength, heroCap;
    };
    // Level 75 lies above the top level 60, so it reads row 60: 60 * 100 = 6000, 60 * 10 = 600 and
    // 60 + 60 = 120. Level 0 has no row and is not clamped upwards, so it gives 0 throughout. The
    // largest unsigned value checks the clamp at the end of the range.
    const Case cases[] = {
        {0, 0, 0, 0, 0}, {1, 100, 10, 61, 1}, {30, 3000, 300, 90, 30}, {60, 6000, 600, 120, 60},
        {75, 6000, 600, 120, 60}, {0xFFFFFFFFu, 6000, 600, 120, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(c.exp, table->GetPlayerExp(c.level));
        EXPECT_EQ(c.heroExp, table->GetHeroExp(c.level));
        EXPECT_EQ(c.strength, table->GetStrengthLimit(c.level));
        EXPECT_EQ(c.heroCap, table->GetHeroLevelLimit(c.level));
    }
}

// There are two top levels, one for player experience and one for hero experience. The strength
// limit is clamped by the first, while GetMaxLevel reports the second.
TEST_F(LevelTable, TopLevelsFollowTheLargestExperienceOfEachKind)
{
    struct Case
    {
        const char* name;
        const char* xml;
        unsigned level;
        unsigned exp, heroExp, strength;
        unsigned maxLevel;
    };
    // In "last exp 0" the largest exp is at level 2 and the largest hero_exp at level 3, so level
    // 3 reads exp 200 and strength 62 but hero experience 7, and the maximum level is 3. In "ties"
    // level 2 is clamped to level 1, which has no strength_limit, hence 0 and not 2. In
    // "unreadable" the text "-5" wraps to 4294967296 - 5 = 4294967291.
    const Case cases[] = {
        // A last level without a next one clamps to the level before it; hero experience apart.
        {"last exp 0", "<r><l lv=\"1\" exp=\"100\" hero_exp=\"5\" strength_limit=\"61\"/>"
                       "<l lv=\"2\" exp=\"200\" hero_exp=\"6\" strength_limit=\"62\"/>"
                       "<l lv=\"3\" exp=\"0\" hero_exp=\"7\" strength_limit=\"63\"/></r>",
         3, 200, 7, 62, 3},
        {"missing inside", "<r><l lv=\"1\" exp=\"100\"/><l lv=\"2\" exp=\"200\"/><l lv=\"4\" exp=\"400\"/></r>", 3, 0, 0, 0,
         0},
        {"repeated level", "<r><l lv=\"1\" exp=\"100\" strength_limit=\"1\"/><l lv=\"2\" exp=\"200\" strength_limit=\"2\"/>"
                           "<l lv=\"2\" exp=\"250\" strength_limit=\"9\"/></r>",
         2, 250, 0, 9, 0},
        // Ties keep the first level with the largest value.
        {"ties", "<r><l lv=\"1\" exp=\"300\" hero_exp=\"8\"/><l lv=\"2\" exp=\"300\" hero_exp=\"8\" strength_limit=\"2\"/>"
                 "<l lv=\"3\" exp=\"100\"/></r>",
         2, 300, 8, 0, 1},
        // Unreadable numbers are 0; a missing attribute too.
        {"unreadable", "<r><l lv=\"1\" exp=\"12ab\" hero_exp=\"x\"/><l lv=\"2\" exp=\"-5\"/></r>", 2, 4294967291u, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new table, because a file without hero experience leaves the old top
        // level standing: "missing inside" expects a maximum of 0 but would still see the 3 of the
        // case before it.
        LevelExpConfig* fresh = new LevelExpConfig();
        cfgtest::Bytes bytes(c.xml);
        ASSERT_TRUE(fresh->_ParseConfigFile("level_exp.xml", bytes.get(), bytes.size()));
        EXPECT_EQ(c.exp, fresh->GetPlayerExp(c.level));
        EXPECT_EQ(c.heroExp, fresh->GetHeroExp(c.level));
        EXPECT_EQ(c.strength, fresh->GetStrengthLimit(c.level));
        EXPECT_EQ(c.maxLevel, fresh->GetMaxLevel());
        fresh->release();
    }
}

TEST_F(LevelTable, TopLevelsOutliveAClearAndEachParseFindsThemAgain)
{
    ASSERT_TRUE(Parse("level_exp.xml", Levels(1, 60)));
    // Only the rows go: level 10 is below the kept top level, yet has no row left and reads 0,
    // while the maximum stays 60.
    table->Clear();
    EXPECT_EQ(0u, table->GetPlayerExp(10));
    EXPECT_EQ(60u, table->GetMaxLevel());

    // A shorter table clamps at its own top level.
    ASSERT_TRUE(Parse("level_exp.xml", Levels(1, 50)));
    // Level 55 is clamped to 50, not to the 60 of the earlier parse: 50 * 100 = 5000 and 50 * 10 =
    // 500.
    EXPECT_EQ(5000u, table->GetPlayerExp(55));
    EXPECT_EQ(500u, table->GetHeroExp(55));
    EXPECT_EQ(50u, table->GetMaxLevel());

    // A table without experience raises nothing: the old top level stays.
    ASSERT_TRUE(Parse("level_exp.xml", Levels(1, 50)));
    table->Clear();
    ASSERT_TRUE(Parse("level_exp.xml", Levels(1, 70, false)));
    EXPECT_EQ(50u, table->GetMaxLevel());
    // Level 65 has a row of its own with 60 + 65 = 125, but the kept top level 50 still clamps it,
    // so the new row 50 answers with 60 + 50 = 110.
    EXPECT_EQ(110u, table->GetStrengthLimit(65));

    // The same steps with a top level of 60 show that the kept value comes from the latest parse
    // that had experience: level 65 now reads 60 + 60 = 120.
    table->Clear();
    ASSERT_TRUE(Parse("level_exp.xml", Levels(1, 60)));
    table->Clear();
    ASSERT_TRUE(Parse("level_exp.xml", Levels(1, 70, false)));
    EXPECT_EQ(120u, table->GetStrengthLimit(65));
    EXPECT_EQ(60u, table->GetMaxLevel());
}

TEST_F(LevelTable, ABrokenFileAddsNothingAndFailsNothing)
{
    ASSERT_TRUE(Parse("level_exp.xml", Levels(1, 5)));
    // The rows of levels 1 to 5 stay through the whole loop, so level 9 is clamped to 5 and reads
    // 500. Had the unclosed row for level 6 been taken in, it would read 600.
    for (const char* broken : {"<r><l lv=\"6\" exp=\"600\"></r>", "", "<r/>", "plain text"}) {
        EXPECT_TRUE(Parse("level_exp.xml", broken)) << broken;
        EXPECT_EQ(500u, table->GetPlayerExp(9)) << broken;
    }
    // The file name has to match in full, and another name is the one case here that returns
    // false. Reading these nine levels would have given 900 for level 9.
    EXPECT_FALSE(Parse("level_exp.xml.bak", Levels(1, 9)));
    EXPECT_EQ(500u, table->GetPlayerExp(9));

    table->Clear();
    EXPECT_EQ(0u, table->GetPlayerExp(3));
}
