// The four hero files: every attribute in its field with its default, which row of a repeated key
// stays, star and class ranges and star-up totals, a refusal emptying all four files, and the
// leading actors' start values.
#include <gtest/gtest.h>

#include "HeroConfig.h"
#include "TableTest.h"

namespace {

using HeroTable = cfgtest::TableTest<HeroConfig>;

using cfgtest::Field;
using cfgtest::Record;

} // namespace

// One list drives both the XML and the checks: Record turns the fields into attributes of a
// record, and each field's reader takes the value back out of the row. A new numeric attribute
// needs one line in the list.
TEST_F(HeroTable, EveryHeroAttributeLandsInItsField)
{
    // From initial_power to skill_4 the values run from 2 to 28 without a repeat, so two swapped
    // fields among them can't pass. The fractions are exact in binary, so it makes no difference
    // whether a field is float or double; -1.5 and -3 show that the sign survives.
    const std::vector<Field<HeroRow>> fields = {
        {"initial_power", "2", [](const HeroRow& r) { return r.initial_power; }, 2},
        {"initial_wit", "3", [](const HeroRow& r) { return r.initial_wit; }, 3},
        {"initial_agility", "4", [](const HeroRow& r) { return r.initial_agility; }, 4},
        {"initial_life", "5", [](const HeroRow& r) { return r.initial_life; }, 5},
        {"initial_physics_armor", "6", [](const HeroRow& r) { return r.initial_physics_armor; }, 6},
        {"initial_magic_defence", "7", [](const HeroRow& r) { return r.initial_magic_defence; }, 7},
        {"initial_physics_attack", "8", [](const HeroRow& r) { return r.initial_physics_attack; }, 8},
        {"initial_attack_speed", "9", [](const HeroRow& r) { return r.initial_attack_speed; }, 9},
        {"initial_move_speed", "10", [](const HeroRow& r) { return r.initial_move_speed; }, 10},
        {"life_growup", "11", [](const HeroRow& r) { return r.life_growup; }, 11},
        {"attack_speed_growup", "12", [](const HeroRow& r) { return r.attack_speed_growup; }, 12},
        {"view_id", "13", [](const HeroRow& r) { return r.view_id; }, 13},
        {"view", "14", [](const HeroRow& r) { return r.view; }, 14},
        {"scale", "15", [](const HeroRow& r) { return r.scale; }, 15},
        {"act_speed", "16", [](const HeroRow& r) { return r.act_speed; }, 16},
        {"walk_speed", "17", [](const HeroRow& r) { return r.walk_speed; }, 17},
        {"atk_mana", "18", [](const HeroRow& r) { return r.atk_mana; }, 18},
        {"blow_mana", "19", [](const HeroRow& r) { return r.blow_mana; }, 19},
        {"evaluate_phy_atk", "20", [](const HeroRow& r) { return r.evaluate_phy_atk; }, 20},
        {"evaluate_phy_def", "21", [](const HeroRow& r) { return r.evaluate_phy_def; }, 21},
        {"evaluate_magic_atk", "22", [](const HeroRow& r) { return r.evaluate_magic_atk; }, 22},
        {"evaluate_magic_def", "23", [](const HeroRow& r) { return r.evaluate_magic_def; }, 23},
        {"skill_0", "24", [](const HeroRow& r) { return r.skill_0; }, 24},
        {"skill_1", "25", [](const HeroRow& r) { return r.skill_1; }, 25},
        {"skill_2", "26", [](const HeroRow& r) { return r.skill_2; }, 26},
        {"skill_3", "27", [](const HeroRow& r) { return r.skill_3; }, 27},
        {"skill_4", "28", [](const HeroRow& r) { return r.skill_4; }, 28},
        {"physics_attack_growup", "2.5", [](const HeroRow& r) { return r.physics_attack_growup; }, 2.5},
        {"magic_offence_growup", "3.25", [](const HeroRow& r) { return r.magic_offence_growup; }, 3.25},
        {"physics_armor_growup", "0.5", [](const HeroRow& r) { return r.physics_armor_growup; }, 0.5},
        {"magic_defence_growup", "-1.5", [](const HeroRow& r) { return r.magic_defence_growup; }, -1.5},
        {"gender", "2", [](const HeroRow& r) { return r.gender; }, 2},
        {"stand", "-3", [](const HeroRow& r) { return r.stand; }, -3},
        {"type", "3", [](const HeroRow& r) { return r.type; }, 3},
        {"allow_recruit", "4", [](const HeroRow& r) { return r.allow_recruit; }, 4},
    };
    // Hero 1 has every attribute and hero 2 only its id, so one shows the reading and the other
    // the defaults. The texts are added by hand because the field list compares numbers.
    std::string xml = "<heroes>" +
                      Record("h", fields, "hero_id=\"1\" name=\"Ash\" avatar=\"a.png\" illustrate=\"i.png\" dscp=\"d\" "
                                          "hero_say=\"say\" hero_se=\"se.mp3\"") +
                      "<h hero_id=\"2\"/></heroes>";
    ASSERT_TRUE(Parse("hero.xml", xml));
    const HeroRow* full = table->GetHero(1);
    const HeroRow* bare = table->GetHero(2);
    ASSERT_NE(nullptr, full);
    ASSERT_NE(nullptr, bare);
    for (const auto& f : fields) {
        SCOPED_TRACE(f.attribute);
        EXPECT_DOUBLE_EQ(f.expected, f.read(*full));
        // Missing: 0, but walk_speed 400.
        EXPECT_DOUBLE_EQ(std::string(f.attribute) == "walk_speed" ? 400.0 : 0.0, f.read(*bare));
    }
    EXPECT_EQ(1u, full->hero_id);
    EXPECT_EQ("Ash", full->name);
    EXPECT_EQ("a.png", full->avatar);
    EXPECT_EQ("i.png", full->illustrate);
    EXPECT_EQ("d", full->dscp);
    EXPECT_EQ("say", full->hero_say);
    EXPECT_EQ("se.mp3", full->hero_se);
    EXPECT_EQ("", bare->name);
}

// Star and class rows are keyed by a pair, hero and star or hero and class. The second record of
// each file has just its pair, for the defaults.
TEST_F(HeroTable, EveryStarAndClassAttributeLandsInItsField)
{
    const std::vector<Field<HeroStarRow>> stars = {
        {"grow_pow", "1.5", [](const HeroStarRow& r) { return r.grow_pow; }, 1.5},
        {"grow_wit", "2.5", [](const HeroStarRow& r) { return r.grow_wit; }, 2.5},
        {"grow_agi", "3.5", [](const HeroStarRow& r) { return r.grow_agi; }, 3.5},
        {"next_star_req_item_id", "4001", [](const HeroStarRow& r) { return r.next_star_req_item_id; }, 4001},
        {"next_star_req_item_amount", "20", [](const HeroStarRow& r) { return r.next_star_req_item_amount; }, 20},
        {"next_star_req_silver", "900", [](const HeroStarRow& r) { return r.next_star_req_silver; }, 900},
    };
    ASSERT_TRUE(Parse("hero_star.xml", "<r>" + Record("s", stars, "hero_id=\"7\" star=\"1\"") +
                                           "<s hero_id=\"7\" star=\"2\"/></r>"));
    const std::vector<Field<HeroClassRow>> classes = {
        {"skill_id", "31", [](const HeroClassRow& r) { return r.skill_id; }, 31},
        {"grade", "2", [](const HeroClassRow& r) { return r.grade; }, 2},
        {"item_1", "41", [](const HeroClassRow& r) { return r.item_1; }, 41},
        {"item_2", "42", [](const HeroClassRow& r) { return r.item_2; }, 42},
        {"item_3", "43", [](const HeroClassRow& r) { return r.item_3; }, 43},
        {"item_4", "44", [](const HeroClassRow& r) { return r.item_4; }, 44},
        {"item_5", "45", [](const HeroClassRow& r) { return r.item_5; }, 45},
        {"item_6", "46", [](const HeroClassRow& r) { return r.item_6; }, 46},
        {"class_price_data", "12.5", [](const HeroClassRow& r) { return r.class_price_data; }, 12.5},
        {"class_price_type", "3", [](const HeroClassRow& r) { return r.class_price_type; }, 3},
        {"colour", "4", [](const HeroClassRow& r) { return r.colour; }, 4},
    };
    ASSERT_TRUE(Parse("hero_class.xml", "<r>" + Record("c", classes, "hero_id=\"7\" class=\"1\" border_texture=\"b.png\"") +
                                            "<c hero_id=\"7\" class=\"2\"/></r>"));
    const HeroStarRow* star = table->GetHeroStar(7, 1);
    const HeroStarRow* bareStar = table->GetHeroStar(7, 2);
    // The loop reads through both pointers, so a missing row has to end the test here.
    ASSERT_TRUE(star && bareStar);
    for (const auto& f : stars) {
        SCOPED_TRACE(f.attribute);
        EXPECT_DOUBLE_EQ(f.expected, f.read(*star));
        EXPECT_DOUBLE_EQ(0.0, f.read(*bareStar));
    }
    const HeroClassRow* heroClass = table->GetHeroClass(7, 1);
    const HeroClassRow* bareClass = table->GetHeroClass(7, 2);
    ASSERT_TRUE(heroClass && bareClass);
    for (const auto& f : classes) {
        SCOPED_TRACE(f.attribute);
        EXPECT_DOUBLE_EQ(f.expected, f.read(*heroClass));
        // class_price_type is -1 when missing, the other numbers 0. std::string is needed on one
        // side, since == on two char pointers compares addresses and not text.
        EXPECT_DOUBLE_EQ(f.attribute == std::string("class_price_type") ? -1.0 : 0.0, f.read(*bareClass));
    }
    EXPECT_EQ("b.png", heroClass->border_texture);
    EXPECT_EQ(1u, heroClass->hero_class);
    EXPECT_EQ(7u, star->hero_id);
    EXPECT_EQ(2u, bareStar->star);
}

// Each file gives the same key twice with a different value, and the value read back tells which
// record stayed.
TEST_F(HeroTable, RepeatedKeysKeepTheFirstHeroAndTheLastOfTheOthers)
{
    ASSERT_TRUE(Parse("hero.xml", "<r><h hero_id=\"5\" name=\"first\"/><h hero_id=\"5\" name=\"second\"/></r>"));
    ASSERT_TRUE(Parse("hero_star.xml", "<r><s hero_id=\"5\" star=\"1\" next_star_req_silver=\"1\"/>"
                                       "<s hero_id=\"5\" star=\"1\" next_star_req_silver=\"2\"/></r>"));
    ASSERT_TRUE(Parse("hero_class.xml", "<r><c hero_id=\"5\" class=\"1\" colour=\"1\"/><c hero_id=\"5\" class=\"1\" "
                                        "colour=\"2\"/></r>"));
    // A start-value record without an id is accepted, unlike a hero or star without hero_id. Its
    // data0 of 3 doesn't reach the leading actors checked below, whose view id comes from row 7.
    ASSERT_TRUE(Parse("hero_init_attr.xml", "<r><a id=\"7\" data0=\"1\" data8=\"x\"/><a id=\"7\" data0=\"2\"/>"
                                            "<a data0=\"3\"/></r>"));
    EXPECT_EQ("first", table->GetHero(5)->name);
    EXPECT_EQ(2u, table->GetHeroStar(5, 1)->next_star_req_silver);
    EXPECT_EQ(2, table->GetHeroClass(5, 1)->colour);
    EXPECT_EQ(2u, table->GetLeaderViewId(1));
    EXPECT_EQ(1u, table->GetHeroMap().size());
    EXPECT_EQ(1u, table->GetHeroClasses(5)->size());
    // A second file of the same kind adds to the first; the hero's first row still stays.
    ASSERT_TRUE(Parse("hero.xml", "<r><h hero_id=\"5\" name=\"third\"/><h hero_id=\"6\"/></r>"));
    EXPECT_EQ("first", table->GetHero(5)->name);
    EXPECT_EQ(2u, table->GetHeroMap().size());
}

TEST_F(HeroTable, StarRangesAndStarUpTotals)
{
    // Both heroes have a gap and their stars are out of order: hero 1 has 2, 3 and 5, hero 2 has
    // 1, 2 and 4. Each amount is the star's own number times a fixed factor, so a total shows
    // which stars went into it.
    ASSERT_TRUE(Parse("hero_star.xml",
                      "<r><s hero_id=\"1\" star=\"5\" next_star_req_item_amount=\"50\" next_star_req_silver=\"500\"/>"
                      "<s hero_id=\"1\" star=\"2\" next_star_req_item_amount=\"20\" next_star_req_silver=\"200\"/>"
                      "<s hero_id=\"1\" star=\"3\" next_star_req_item_amount=\"30\" next_star_req_silver=\"300\"/>"
                      "<s hero_id=\"2\" star=\"4\" next_star_req_item_amount=\"4\" next_star_req_silver=\"40\"/>"
                      "<s hero_id=\"2\" star=\"1\" next_star_req_item_amount=\"1\" next_star_req_silver=\"10\"/>"
                      "<s hero_id=\"2\" star=\"2\" next_star_req_item_amount=\"2\" next_star_req_silver=\"20\"/></r>"));
    struct Case
    {
        unsigned hero, n, items, silver;
    };
    // A total adds up the stars from 1 to n, n included, and stops at the first one missing. For
    // hero 2 up to 4 that is 1 + 2 = 3 items and 10 + 20 = 30 silver; star 4 isn't counted,
    // because 3 is missing. Up to 1 it is star 1 alone, and up to 0 nothing.
    const Case cases[] = {
        {1, 5, 0, 0}, // star 1 is missing: the sum stops at once
        {2, 4, 3, 30}, // stars 1 and 2; 3 is missing
        {2, 1, 1, 10}, {2, 0, 0, 0}, {0, 4, 0, 0}, {9, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hero) + " to " + std::to_string(c.n));
        EXPECT_EQ(c.items, table->GetStarItemTotal(c.hero, c.n));
        EXPECT_EQ(c.silver, table->GetStarSilverTotal(c.hero, c.n));
    }
    // The range takes the lowest and highest star whatever the file order, here 5, 2, 3. It says
    // nothing about the stars between: hero 1 has no row for 4, as the last check shows.
    EXPECT_EQ(2u, table->GetMinStar(1));
    EXPECT_EQ(5u, table->GetMaxStar(1));
    EXPECT_EQ(1u, table->GetMinStar(2));
    EXPECT_EQ(4u, table->GetMaxStar(2));
    EXPECT_EQ(0u, table->GetMinStar(0));
    EXPECT_EQ(0u, table->GetMaxStar(9));
    EXPECT_EQ(nullptr, table->GetHeroStar(1, 0));
    EXPECT_EQ(nullptr, table->GetHeroStar(0, 5));
    EXPECT_EQ(nullptr, table->GetHeroStar(1, 4));
}

TEST_F(HeroTable, ClassZeroIsStoredButUnreachableAndCountsForTheRange)
{
    struct Case
    {
        const char* xml;
        unsigned minClass, maxClass;
    };
    // In the first case 0 lowers the minimum and nothing follows to replace it. 3, 1, 5 gives 3,
    // then 1, which 5 leaves alone, while the maximum ends at 5. A record without a class counts
    // as class 0 and isn't refused, unlike a star of 0.
    const Case cases[] = {
        {"<r><c hero_id=\"1\" class=\"2\"/><c hero_id=\"1\" class=\"0\"/></r>", 0, 2},
        // A stored minimum of 0 counts as none: the class after it replaces it.
        {"<r><c hero_id=\"1\" class=\"0\"/><c hero_id=\"1\" class=\"2\"/></r>", 2, 2},
        {"<r><c hero_id=\"1\" class=\"3\"/><c hero_id=\"1\" class=\"1\"/><c hero_id=\"1\" class=\"5\"/></r>", 1, 5},
        {"<r><c hero_id=\"1\"/></r>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Class rows of earlier cases would stay and widen the range, since a file adds to what is
        // loaded.
        table->Clear();
        ASSERT_TRUE(Parse("hero_class.xml", c.xml));
        EXPECT_EQ(c.minClass, table->GetMinClass(1));
        EXPECT_EQ(c.maxClass, table->GetMaxClass(1));
        // Null in each case, even in the three that store class 0; that row is reached through
        // GetHeroClasses instead.
        EXPECT_EQ(nullptr, table->GetHeroClass(1, 0));
        ASSERT_NE(nullptr, table->GetHeroClasses(1));
        EXPECT_EQ(0u, table->GetMinClass(0));
    }
    // These checks look at what the last case left, a single row for hero 1 under class 0. A new
    // case at the end of the list would change what they see.
    EXPECT_EQ(1u, table->GetHeroClasses(1)->count(0));
    EXPECT_EQ(1u, table->GetHeroClassMap().size());
    EXPECT_EQ(nullptr, table->GetHeroClasses(0));
    EXPECT_EQ(nullptr, table->GetHeroClasses(2));
}

TEST_F(HeroTable, ARefusedRecordEmptiesAllFourFiles)
{
    // One record per file, under keys the refused texts don't use, so each lookup of them below
    // turns from found to missing through the refusal alone.
    const char* hero = "<r><h hero_id=\"100101\" avatar=\"m.png\" view_id=\"3\"/></r>";
    const char* star = "<r><s hero_id=\"100101\" star=\"1\"/></r>";
    const char* heroClass = "<r><c hero_id=\"100101\" class=\"1\"/></r>";
    const char* init = "<r><a id=\"7\" data0=\"70\"/></r>";
    struct Case
    {
        const char* file;
        const char* xml;
    };
    // The bad record stands last, alone or in the middle, and good ones next to it don't save the
    // file; star 0 is refused although class 0 is not. The two files without records have the same
    // effect.
    const Case cases[] = {
        {"hero_star.xml", "<r><s hero_id=\"3\" star=\"1\"/><s hero_id=\"3\" star=\"2\"/><s hero_id=\"3\" star=\"0\"/></r>"},
        {"hero_star.xml", "<r><s star=\"1\"/></r>"},
        {"hero.xml", "<r><h hero_id=\"4\"/><h name=\"no id\"/><h hero_id=\"5\"/></r>"},
        {"hero_class.xml", "<r><c hero_id=\"0\" class=\"1\"/></r>"},
        {"hero_init_attr.xml", "<r/>"},
        {"hero.xml", "<r></r>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.xml);
        // All four are loaded afresh for each case, because the case before emptied them; the
        // check on the hero makes sure there is something to lose.
        ASSERT_TRUE(Parse("hero.xml", hero) && Parse("hero_star.xml", star) && Parse("hero_class.xml", heroClass) &&
                    Parse("hero_init_attr.xml", init));
        ASSERT_NE(nullptr, table->GetHero(100101));
        EXPECT_FALSE(Parse(c.file, c.xml));
        EXPECT_EQ(nullptr, table->GetHero(100101));
        // Hero 4 and the first star of hero 3 were read before the bad record in their files, and
        // they have to go with the rest.
        EXPECT_EQ(nullptr, table->GetHero(4));
        EXPECT_EQ(nullptr, table->GetHeroStar(100101, 1));
        EXPECT_EQ(nullptr, table->GetHeroStar(3, 1));
        EXPECT_EQ(nullptr, table->GetHeroClass(100101, 1));
        // Values derived from the rows go back to 0 as well: the view id was 70, the highest star
        // 1 and the lowest class 1.
        EXPECT_EQ(0u, table->GetLeaderViewId(1));
        EXPECT_EQ(0u, table->GetMaxStar(100101));
        EXPECT_EQ(0u, table->GetMinClass(100101));
        EXPECT_TRUE(table->GetHeroMap().empty());
        EXPECT_TRUE(table->GetHeroClassMap().empty());
    }
}

TEST_F(HeroTable, LookupsByViewIdAndForTheLeadingActors)
{
    // Three heroes share view id 9, and 30 comes first in the file. Hero 8 has no view_id and so
    // holds 0.
    ASSERT_TRUE(Parse("hero.xml", "<r><h hero_id=\"30\" view_id=\"9\"/><h hero_id=\"100101\" view_id=\"9\" "
                                  "avatar=\"male.png\"/><h hero_id=\"12\" view_id=\"9\"/><h hero_id=\"100001\" "
                                  "view_id=\"4\" avatar=\"female.png\"/><h hero_id=\"8\"/></r>"));
    ASSERT_TRUE(Parse("hero_init_attr.xml", "<r><a id=\"7\" data0=\"1007\"/><a id=\"8\" data0=\"1008\" data8=\"t\"/></r>"));
    ASSERT_NE(nullptr, table->FindHeroByViewId(9));
    // The lowest id of the three is found, not the first in the file: 12 over 30 and 100101.
    EXPECT_EQ(12u, table->FindHeroByViewId(9)->hero_id);
    EXPECT_EQ(100001u, table->FindHeroByViewId(4)->hero_id);
    EXPECT_EQ(nullptr, table->FindHeroByViewId(0)); // hero 8 has view id 0
    EXPECT_EQ(nullptr, table->FindHeroByViewId(5));
    EXPECT_EQ(nullptr, table->GetHero(0));

    struct Case
    {
        int gender;
        unsigned viewId;
        const char* avatar;
    };
    // Gender 2 takes start row 8 and the avatar of hero 100001; 1, 0 and -2 all take row 7 and
    // hero 100101, so an odd value still gives a leading actor.
    const Case cases[] = {{2, 1008, "female.png"}, {1, 1007, "male.png"}, {0, 1007, "male.png"}, {-2, 1007, "male.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gender);
        EXPECT_EQ(c.viewId, table->GetLeaderViewId(c.gender));
        EXPECT_EQ(c.avatar, table->GetLeaderAvatar(c.gender));
    }
    // With the rows gone the view id falls to 0 and no hero is found by view id, so neither lookup
    // keeps an answer from before.
    table->Clear();
    EXPECT_EQ(0u, table->GetLeaderViewId(2));
    EXPECT_EQ("", table->GetLeaderAvatar(2));
    EXPECT_EQ(nullptr, table->FindHeroByViewId(9));
}
