// The hero: the character queries from "hero.xml", the 25 attribute pairs from the star, class,
// equipment, rune and talent data, the fight power, the star lookups, and copies that carry the
// hero's state but not its reference count.
#include <cmath>

#include "CharacterData.h"
#include "EquipConfig.h"
#include "GoodsConfig.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "../playerdata/PlayerDataFixture.h"
#include "RuneConfig.h"
#include "RuneData.h"
#include "TalentConfig.h"
#include "TalentData.h"

namespace {

HeroRecord Record(uint64_t dbId, unsigned int cfgId, unsigned int level, unsigned int heroClass, unsigned int star)
{
    HeroRecord record;
    record.dbId = dbId;
    record.cfgId = cfgId;
    record.secondId = dbId + 1000;
    record.level = level;
    record.heroClass = heroClass;
    record.star = star;
    record.exp = 9;
    record.combat = 77;
    return record;
}

class HeroTest : public datatest::PlayerDataFixture
{
protected:
    // Hero 101 (type 1) and 102 (type 4), 103 (type 2): one growth each, so each pair names its sources.
    void FeedHeroes(const std::string& extra = "")
    {
        // Hero 101 has the figures that the attribute test multiplies out; 102 and 103 carry a
        // type alone, so their growths are 0 and what their pairs show comes from other data.
        Feed<HeroConfig>("hero.xml",
                         "<root><h hero_id=\"101\" name=\"Ash\" avatar=\"ash.png\" view_id=\"12\" gender=\"2\" stand=\"3\""
                         " type=\"1\" initial_power=\"10\" initial_agility=\"20\" initial_wit=\"30\" life_growup=\"2\""
                         " initial_physics_attack=\"5\" physics_attack_growup=\"0.5\" magic_offence_growup=\"0.25\""
                         " initial_physics_armor=\"7\" physics_armor_growup=\"2\" initial_attack_speed=\"100\""
                         " attack_speed_growup=\"3\" initial_move_speed=\"400\"/>"
                         "<h hero_id=\"102\" type=\"4\"/><h hero_id=\"103\" type=\"2\"/>" +
                             extra + "</root>");
        // Id 999 has a star row but no hero row, which sets up the test of a hero without its row.
        // Hero 101 ends at star 2, the limit the star test relies on.
        Feed<HeroConfig>("hero_star.xml",
                         "<root><s hero_id=\"101\" star=\"1\" grow_pow=\"1.5\" grow_agi=\"2.5\" grow_wit=\"4\"/>"
                         "<s hero_id=\"101\" star=\"2\" grow_pow=\"2\" grow_agi=\"3\" grow_wit=\"5\"/>"
                         "<s hero_id=\"102\" star=\"1\"/><s hero_id=\"103\" star=\"1\"/>"
                         "<s hero_id=\"999\" star=\"1\" grow_pow=\"6\" grow_agi=\"7\" grow_wit=\"8\"/></root>");
    }

    // The ASSERT inside needs a void function and leaves only this helper when it fails, so the
    // calling test goes on. The index in the messages tells which pair of a loop was wrong.
    static void ExpectPair(const Hero& hero, unsigned int index, float base, float bonus)
    {
        const Hero::AttributePair* pair = hero.GetAttribute(index);
        ASSERT_NE(nullptr, pair) << index;
        EXPECT_FLOAT_EQ(base, pair->first) << "base of " << index;
        EXPECT_FLOAT_EQ(bonus, pair->second) << "bonus of " << index;
    }
};

} // namespace

TEST_F(HeroTest, PairsAreNullBeforeTheFirstComputationAndTwentyFiveAfter)
{
    FeedHeroes();
    Hero hero(Record(1, 101, 3, 0, 1));
    EXPECT_EQ(0u, hero.GetAttributeCount());
    // Before the computation even the valid indexes give null, so a caller has to handle it; 25 is
    // one past the last pair and stays null afterwards.
    for (unsigned int i : { 0u, 3u, 24u, 25u }) {
        EXPECT_EQ(nullptr, hero.GetAttribute(i)) << i;
    }
    hero.CalculateAttributes();
    EXPECT_EQ(25u, hero.GetAttributeCount());
    EXPECT_EQ(nullptr, hero.GetAttribute(25));
    ExpectPair(hero, 23, 0, 0);
    ExpectPair(hero, 24, 0, 0);
    // The table of the hero's own figures: level 3, star 1, type 1 (main pair 3), nothing else.
    struct Case { unsigned int index; float base; float bonus; };
    // A main figure is the initial value plus level times star growth: 10 + 3 * 1.5 = 14.5, 20 + 3
    // * 2.5 = 27.5 and 30 + 3 * 4 = 42.
    const float p3 = 10 + 3 * 1.5f, p4 = 20 + 3 * 2.5f, p5 = 30 + 3 * 4.0f;
    // Pairs 0 to 2 are the star growths themselves. Later ones build on the main figures: pair 6
    // is 14.5 * 2 = 29, pair 7 is 5 + 14.5 * 0.5 = 12.25, pair 8 is 42 * 0.25 = 10.5, pair 9 is 7
    // + 27.5 * 2 = 62 and pair 17 is 100 + 27.5 * 3 = 182.5.
    const Case cases[] = {
        { 0, 1.5f, 0 }, { 1, 2.5f, 0 }, { 2, 4.0f, 0 }, { 3, p3, 0 }, { 4, p4, 0 }, { 5, p5, 0 },
        { 6, p3 * 2, 0 }, { 7, 5 + p3 * 0.5f, 0 }, { 8, p5 * 0.25f, 0 }, { 9, 7 + p4 * 2, 0 },
        { 12, 0, 0 }, { 17, 100 + p4 * 3, 0 }, { 18, 400, 0 }, { 22, 0, 0 },
    };
    for (const Case& c : cases) {
        ExpectPair(hero, c.index, c.base, c.bonus);
    }
    // Computing again gives the same 25 pairs.
    hero.CalculateAttributes();
    EXPECT_EQ(25u, hero.GetAttributeCount());
    // Values added on top of the first run would give 29 here instead of 14.5.
    ExpectPair(hero, 3, p3, 0);
}

TEST_F(HeroTest, AHeroWithoutItsRowKeepsOnlyTheStarPairs)
{
    FeedHeroes();
    Hero hero(Record(1, 999, 5, 0, 1));
    hero.CalculateAttributes();
    ExpectPair(hero, 0, 6, 0);
    ExpectPair(hero, 1, 7, 0);
    ExpectPair(hero, 2, 8, 0);
    // Pair 3 stays 0, although level 5 times the growth of 6 would make 30: without the hero row
    // nothing past the star pairs is filled.
    for (unsigned int i = 3; i < 25; ++i) {
        ExpectPair(hero, i, 0, 0);
    }
    EXPECT_STREQ("", hero.GetName());
    EXPECT_STREQ("", hero.GetAvatar());
    EXPECT_EQ(0u, hero.GetViewId());
    EXPECT_EQ(0u, hero.GetGender());
    EXPECT_EQ(0, hero.GetStand());
    EXPECT_EQ(0, hero.GetType());
    EXPECT_EQ(nullptr, hero.GetHeroConfig());
}

TEST_F(HeroTest, TheCharacterQueriesComeFromTheRecordAndTheHeroRow)
{
    FeedHeroes();
    Hero hero(Record(0x1122334455667788ull, 101, 4, 2, 1));
    Character* character = &hero;
    EXPECT_STREQ("Ash", character->GetName());
    EXPECT_EQ(0x1122334455667788ull, character->GetDbId());
    EXPECT_EQ(101u, character->GetCfgId());
    EXPECT_EQ(12u, character->GetViewId());
    EXPECT_EQ(2u, character->GetGender());
    EXPECT_EQ(nullptr, character->GetView()) << "a hero has no view";
    EXPECT_STREQ("ash.png", hero.GetAvatar());
    EXPECT_EQ(77u, hero.GetOrderValue());
    EXPECT_EQ(1u, hero.GetStar());
    EXPECT_EQ(4u, hero.GetLevel());
    EXPECT_EQ(2u, hero.GetClass());
    EXPECT_EQ(3, hero.GetStand());
    EXPECT_EQ(1, hero.GetType());
    EXPECT_EQ(9u, hero.GetExp());
    EXPECT_EQ("", hero.GetDisplayName()) << "not in the character data's list";
}

TEST_F(HeroTest, TheClassPartSumsTheClassesBelowTheCurrentOneFromTheLowest)
{
    FeedHeroes();
    // Equipment 501 raises attribute 3 by 4, 502 attribute 3 by 10 and attribute 12 by 1.
    Feed<EquipConfig>("equipment_property.xml",
                      "<root><e equip_attr_id=\"501\" data_1=\"3\" value_1=\"4\"/>"
                      "<e equip_attr_id=\"502\" data_1=\"3\" value_1=\"10\" data_2=\"12\" value_2=\"1\"/></root>");
    // Class 1 gives attribute 3 the 4 of item 501 and the 10 of item 502, and attribute 12 the 1
    // of item 502 plus the price of 0.5. Class 2 adds 4 and a price of 2 to attribute 3; its
    // pieces sit in slots 3 and 6, so the empty slots must be passed over. The class 3 row would
    // add 10 more if the current class counted.
    Feed<HeroConfig>("hero_class.xml",
                     "<root><c hero_id=\"101\" class=\"1\" item_1=\"501\" item_2=\"502\" class_price_type=\"12\""
                     " class_price_data=\"0.5\"/>"
                     "<c hero_id=\"101\" class=\"2\" item_6=\"501\" item_3=\"404\" class_price_type=\"3\""
                     " class_price_data=\"2\"/>"
                     "<c hero_id=\"101\" class=\"3\" item_1=\"502\"/></root>");
    struct Case { unsigned int heroClass; float part3; float part12; };
    const Case cases[] = {
        { 1, 0, 0 },                 // at the lowest class: nothing
        { 2, 14, 1.5f },             // class 1: both pieces and the price
        { 3, 14 + 4 + 2, 1.5f },     // classes 1 and 2; item 404 has no record
    };
    // The hero's own figure at level 2 is 10 + 2 * 1.5 = 13; at class 3 the pair is then 13 + 20 =
    // 33, all of it in the base.
    const float own3 = 10 + 2 * 1.5f;
    for (const Case& c : cases) {
        Hero hero(Record(1, 101, 2, c.heroClass, 1));
        hero.CalculateAttributes();
        ExpectPair(hero, 3, own3 + c.part3, 0);
        ExpectPair(hero, 12, c.part12, 0);
    }
}

TEST_F(HeroTest, RunesAddToTheirAttributeAndToSevenByTheHeroType)
{
    FeedHeroes();
    // Rune 1: attribute 4 by 6 times the level; rune 2: attribute 7 by 3; rune 3 has no record.
    Feed<RuneConfig>("rune_property.xml", "<root><r id=\"1\" class=\"1\" data_1=\"4\" value_1=\"6\" hero_lv_1=\"1\"/>"
                                          "<r id=\"2\" class=\"1\" data_2=\"7\" value_2=\"3\"/></root>");
    struct Case { unsigned int cfgId; float bonus4; float bonus7; };
    // Rune 1 is scaled by the hero's level, 6 * 2 = 12, while rune 2 has no hero_lv attribute and
    // adds a flat 3. For type 4, pair 7 therefore gets 12 + 3 = 15.
    const Case cases[] = {
        { 102, 12, 12 + 3 }, // type 4: the attribute-4 triple adds to 7 as well
        { 103, 12, 3 },      // type 2: it does not
    };
    for (const Case& c : cases) {
        RuneData* runes = Data<RuneData>();
        // Both cases read the same rune data, so the runes of the first have to go before the
        // second is filled.
        runes->ClearAll();
        unsigned int position = 1;
        for (unsigned int id : { 1u, 2u, 3u, 0u }) {
            RuneRecord record;
            record.heroId = 5;
            record.position = position++;
            record.runeId = id;
            runes->UpdateRune(record);
        }
        Hero hero(Record(5, c.cfgId, 2, 0, 1));
        hero.CalculateAttributes();
        const Hero::AttributePair* four = hero.GetAttribute(4);
        const Hero::AttributePair* seven = hero.GetAttribute(7);
        ASSERT_TRUE(four && seven);
        EXPECT_FLOAT_EQ(c.bonus4, four->second) << c.cfgId;
        EXPECT_FLOAT_EQ(c.bonus7, seven->second) << c.cfgId;
        // Type 2's main pair is 4, whose bonus reaches 7 only through a growth of 0.
    }
}

TEST_F(HeroTest, TalentsAddAbsoluteOrHundredthsValues)
{
    FeedHeroes();
    Feed<TalentConfig>("talent.xml",
                       "<root><t talent_id=\"1\" type=\"1\" property_type=\"10\" data_type=\"2\" base_value=\"250\"/>"
                       "<t talent_id=\"2\" type=\"1\" property_type=\"11\" data_type=\"1\" base_value=\"250\"/>"
                       "<t talent_id=\"3\" type=\"1\" property_type=\"13\" data_type=\"1\" base_value=\"2\""
                       " add_value=\"3\" bind_hero_lv=\"1\"/>"
                       "<t talent_id=\"4\" type=\"1\" property_type=\"14\" data_type=\"1\" base_value=\"9\"/>"
                       "<t talent_id=\"5\" type=\"1\" property_type=\"0\" data_type=\"1\" base_value=\"9\"/></root>");
    TalentData* talents = Data<TalentData>();
    struct Learned { uint64_t id; unsigned int talent; unsigned int level; };
    for (const Learned& l : { Learned{ 1, 1, 1 }, Learned{ 2, 2, 1 }, Learned{ 3, 3, 3 }, Learned{ 4, 4, 0 },
                              Learned{ 5, 5, 1 } }) {
        TalentEntry entry;
        entry.id = l.id;
        entry.talentId = l.talent;
        entry.level = l.level;
        talents->AddTalent(entry);
    }
    Hero hero(Record(1, 101, 2, 0, 1));
    hero.CalculateAttributes();
    // Data type 2 is read as hundredths, 250 / 100 = 2.5, while data type 1 takes the 250 as it
    // stands.
    ExpectPair(hero, 10, 0, 2.5f);
    ExpectPair(hero, 11, 0, 250);
    // Each talent level past the first adds 3: 2 + 2 * 3 = 8, and the bind to the hero's level
    // doubles it to 16.
    ExpectPair(hero, 13, 0, (2 + 2 * 3) * 2); // level 3, times the hero's level 2
    ExpectPair(hero, 14, 0, 0);               // level 0 counts nothing
    ExpectPair(hero, 0, 1.5f, 0);             // property type 0 raises nothing
    // The attack speed pair follows pair 4 and has no talent of its own here.
    ExpectPair(hero, 17, 100 + (20 + 2 * 2.5f) * 3, 0);
}

TEST_F(HeroTest, PowerCountsLevelClassStarEquipmentAndSkills)
{
    FeedHeroes();
    Feed<GoodsConfig>("obj.xml", "<root><o obj_id=\"601\" color=\"3\"/></root>");
    struct Case { unsigned int level, heroClass, star; bool gear; unsigned int power; };
    // A level counts 5. Class 1 and star 1 add nothing over 0, so the first two cases both give 5;
    // class 2 and star 2 together add 150. The gear brings 20 * 3 = 60, 10 * 3 = 30 and 5 * 4 =
    // 20, which makes 275.
    const Case cases[] = {
        { 1, 0, 0, false, 5 },
        { 1, 1, 1, false, 5 },
        { 3, 2, 2, false, 15 + 50 + 100 },
        // Enchant 1 + 2, colours 3 + 0 (no record), one skill at level 4.
        { 3, 2, 2, true, 15 + 50 + 100 + 20 * 3 + 10 * 3 + 5 * 4 },
    };
    uint64_t id = 10;
    for (const Case& c : cases) {
        // A new id for each case keeps equipment and skills stored for one hero out of the power
        // of another.
        ++id;
        if (c.gear) {
            CharacterData* characters = Data<CharacterData>();
            unsigned int position = 0;
            for (unsigned int goods : { 601u, 602u }) {
                HeroEquipEntry equip;
                equip.equipId = 100 + position;
                equip.secondId = 1;
                equip.heroId = id;
                equip.position = position;
                equip.goodsId = goods;
                // The increment has to come last: the ids 100 and 101 and the positions 0 and 1
                // use the old value, the enchant stars 1 and 2 the new one.
                equip.enchantStar = ++position;
                characters->UpdateHeroEquip(equip);
            }
            HeroSkillEntry skill;
            skill.skillDbId = 7;
            skill.secondId = 1;
            skill.heroId = id;
            skill.skillId = 3001;
            skill.level = 4;
            characters->UpdateHeroSkill(skill);
        }
        Hero hero(Record(id, 101, c.level, c.heroClass, c.star));
        // The power is 0 until CalculatePower runs, which returns the value and also stores it for
        // GetPower.
        EXPECT_EQ(0u, hero.GetPower());
        EXPECT_EQ(c.power, hero.CalculatePower()) << c.level << " " << c.heroClass << " " << c.star;
        EXPECT_EQ(c.power, hero.GetPower());
    }
}

TEST_F(HeroTest, TheNextStarStopsAtTheHighest)
{
    FeedHeroes();
    struct Case { unsigned int star; unsigned int next; };
    // Above star 2 there is no row, and the answer is then the hero's own row, not null; a caller
    // has to compare the stars to know that the top is reached.
    for (const Case& c : { Case{ 1, 2 }, Case{ 2, 2 } }) {
        Hero hero(Record(1, 101, 1, 0, c.star));
        const HeroStarRow* next = hero.GetNextStarConfig();
        ASSERT_NE(nullptr, next) << c.star;
        EXPECT_EQ(c.next, next->star);
    }
    Hero hero(Record(1, 101, 1, 0, 2));
    EXPECT_EQ(2u, hero.GetMaxStar());
    EXPECT_EQ(2u, hero.GetStarConfig()->star);
}

TEST_F(HeroTest, ACopyCarriesTheHerosStateAndStartsItsOwnCount)
{
    FeedHeroes();
    Hero hero(Record(1, 101, 3, 0, 1));
    hero.CalculateAttributes();
    hero.CalculatePower();
    // Raises the source's count to 2, so a count copied along would show as 2 instead of 1.
    hero.retain();
    Hero copy(hero);
    EXPECT_EQ(1u, copy.retainCount());
    EXPECT_EQ(2u, hero.retainCount());
    EXPECT_NE(hero.getObjectId(), copy.getObjectId());
    EXPECT_EQ(hero.GetPower(), copy.GetPower());
    EXPECT_EQ(25u, copy.GetAttributeCount());
    EXPECT_FLOAT_EQ(hero.GetAttribute(3)->first, copy.GetAttribute(3)->first);
    EXPECT_EQ(1u, copy.GetDbId());

    // Starts from another id and row, so an id left out of the assignment would still read 2
    // below.
    Hero assigned(Record(2, 102, 1, 0, 1));
    assigned = hero;
    EXPECT_EQ(1u, assigned.retainCount());
    EXPECT_EQ(1u, assigned.GetDbId());
    EXPECT_EQ(hero.GetPower(), assigned.GetPower());
    // Balances the retain above and takes the count from 2 back to 1.
    hero.release();
}
