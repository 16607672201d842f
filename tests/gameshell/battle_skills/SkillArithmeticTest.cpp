// The arithmetic of skills and their effects: the damage formulas in their precisions, the skill's
// growth by level, life stolen, buff entries from effect rows, the attribute effects in both forms,
// the knock-back's landing place, the star rating and a fighter's report entry.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "../battle_screen/BattleScreenFixture.h"
#include "BattleReport.h"
#include "SkillConfig.h"
#include "SkillDamage.h"
#include "SkillEffects.h"

using battletest::BattleScreenFixture;

namespace {

// The formulas are run over tables of cases whose expected figures are worked out by hand. PutWord
// and Fighter build bare records for the functions that need no battle, while AttributeEffectTest
// creates real heroes through CharacterManager, since its effects change a live fighter. Record
// fields are raw 32-bit words at byte offsets, and whether a word counts as signed depends on the
// field, which many rows are there to pin down. PutWord checks no bounds, so offset + 4 must lie
// inside the record.
void PutWord(BattleHeroInfo& info, uint32_t offset, uint32_t value)
{
    std::memcpy(info.record + offset, &value, 4);
}

// One fighter's figures in the order the tables use: { 10, 1000, 0, 5 } is level 10, attack 1000,
// defence 0, ignored defence 5. Only the defence is signed here, as some rows need it below 0.
struct Side
{
    uint32_t level = 1;
    uint32_t atk = 0;
    int32_t def = 0;
    uint32_t ignore = 0;
    uint32_t healBonus = 0;
};

BattleHeroInfo Fighter(const Side& s, int32_t damageType, uint32_t skillId, uint32_t skillLevel)
{
    BattleHeroInfo info;
    PutWord(info, SkillDamage::kLevelOffset, s.level);
    // Every type but 1 uses the magic words, so a heal (type 3) draws on the magic attack.
    const bool magic = damageType != 1;
    PutWord(info, magic ? SkillDamage::kMagAtkOffset : SkillDamage::kPhyAtkOffset, s.atk);
    PutWord(info, magic ? SkillDamage::kMagDefOffset : SkillDamage::kPhyDefOffset, static_cast<uint32_t>(s.def));
    PutWord(info, magic ? SkillDamage::kMagIgnoreOffset : SkillDamage::kPhyIgnoreOffset, s.ignore);
    PutWord(info, SkillDamage::kHealBonusOffset, s.healBonus);
    // Id 0 leaves the fighter without skills, which gives a growth of 0.
    if (skillId) {
        info.skills.push_back({ skillId, skillLevel });
    }
    return info;
}

TEST(SkillDamageTest, EachDamageTypeInItsPrecision)
{
    struct Case
    {
        const char* what;
        int32_t damageType;
        Side caster, target;
        uint32_t skillLevel;
        uint32_t damage, growup, atkRatio, defRatio, lvRatio;
        int32_t expected;
    };
    // The first row traced: 1000 × 15000 / 10000 = 1500; times 0.99 ^ (25 − 5) is 1226.86, cut to
    // 1226; plus the growth of 120 is 1346; times 1 + 500 × (10 − 8) / 10000 = 1.1 is 1480.6, cut
    // to 1480. Without the cut before the growth is added it would end at 1481. The heal rows work
    // out with 27 % of the attack: (270 + 120) × 1.5 = 585, returned as a negative number.
    const Case cases[] = {
        // growth 100 + 10 × 2; 0.99f ^ 20 in double; level factor 1.1f.
        { "physical", 1, { 10, 1000, 0, 5 }, { 8, 0, 25, 0 }, 3, 100, 10, 15000, 100, 500, 1480 },
        { "target above the caster", 1, { 8, 1000, 0, 5 }, { 10, 0, 25, 0 }, 3, 100, 10, 15000, 100, 500, 1211 },
        { "magic, the same words", 2, { 10, 1000, 0, 5 }, { 8, 0, 25, 0 }, 3, 100, 10, 15000, 100, 500, 1480 },
        // 300000 × 20000 wraps a 32-bit word (170503); in 64 bits it is 600000.
        { "a product beyond 32 bits", 1, { 1, 300000 }, { 1 }, 1, 0, 0, 20000, 0, 0, 600000 },
        { "a negative exponent raises it", 1, { 5, 500 }, { 5, 0, -10 }, 1, 50, 0, 10000, 300, 0, 728 },
        // 1 + 5000 × (1 − 5) / 10000 = −1: the blow would heal; it deals nothing.
        { "a level factor below 0", 1, { 1, 800 }, { 5 }, 1, 0, 0, 10000, 0, 5000, 0 },
        { "heal with a bonus", 3, { 1, 1000, 0, 0, 50 }, { 1 }, 3, 100, 10, 0, 0, 0, -585 },
        { "heal without growth", 3, { 1, 333 }, { 1 }, 0, 0, 0, 0, 0, 0, -89 },
        { "another type", 4, { 9, 1000 }, { 1 }, 1, 100, 0, 10000, 0, 0, 0 },
        // Hostile words from the server: each figure is held at int32's bounds.
        { "an attack of 0xFFFFFFF6", 1, { 1, 0xFFFFFFF6u }, { 1 }, 1, 0, 0, 20000, 0, 0, INT32_MAX },
        { "a defence of INT32_MIN", 2, { 1, 1000, 0, 5 }, { 1, 0, INT32_MIN }, 1, 0, 0, 10000, 100, 0, INT32_MAX },
        { "a defence of INT32_MAX", 1, { 1, 1000, 0, 0 }, { 1, 0, INT32_MAX }, 1, 0, 0, 10000, 100, 0, 0 },
        { "a huge heal bonus", 3, { 1, 1000, 0, 0, 0xFFFFFFFFu }, { 1 }, 1, 100, 0, 0, 0, 0, INT32_MIN },
        { "levels far apart", 1, { 0x7FFFFFFFu, 1000 }, { 0x80000000u }, 1, 0, 0, 10000, 0, 10000, INT32_MAX },
    };
    // In the rows with hostile words the widths matter. The attack counts as unsigned, as −10
    // could not reach the upper bound. The levels count as signed and are subtracted in more than
    // 32 bits: 0x7FFFFFFF − 0x80000000 wrapped to 32 bits would be −1, giving a factor of 0
    // instead of a huge one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkillRow skill;
        skill.skill_id = 7;
        skill.damage_type = c.damageType;
        skill.damage = c.damage;
        skill.damage_growup = c.growup;
        skill.atk_ratio = c.atkRatio;
        skill.def_ratio = c.defRatio;
        skill.lv_ratio = c.lvRatio;
        // A skill level of 0 in the table means that the caster lacks the skill, not that it has
        // it at level 0.
        const BattleHeroInfo caster = Fighter(c.caster, c.damageType, c.skillLevel ? 7 : 0, c.skillLevel);
        const BattleHeroInfo target = Fighter(c.target, c.damageType, 0, 0);
        EXPECT_EQ(c.expected, SkillDamage::SkillValue(caster, target, skill));
    }
}

TEST(SkillDamageTest, GrowthByLevelAndLifeStolen)
{
    SkillRow skill;
    skill.skill_id = 7;
    skill.damage = 100;
    skill.damage_growup = 30;
    struct Case
    {
        uint32_t skillId, level, growth;
    };
    // Level 1 is the damage itself; level 0 takes one step off (never below 0); another skill: 0.
    const Case cases[] = { { 7, 1, 100 }, { 7, 4, 190 }, { 7, 0, 70 }, { 8, 3, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        BattleHeroInfo caster;
        caster.skills.push_back({ c.skillId, c.level });
        EXPECT_EQ(c.growth, SkillDamage::SkillGrowth(caster, skill));
    }
    // 20 − 30 is below 0; in unsigned arithmetic it would wrap to a huge growth.
    skill.damage = 20;
    BattleHeroInfo low;
    low.skills.push_back({ 7, 0 });
    EXPECT_EQ(0u, SkillDamage::SkillGrowth(low, skill));
    // The ratio is in ten-thousandths and the sign of the damage is dropped: 80 × 1000 / 10000 =
    // 8, while 9 gives 0.9, cut to 0.
    EXPECT_EQ(8, SkillDamage::LifeStolen(-80, 1000));
    EXPECT_EQ(8, SkillDamage::LifeStolen(80, 1000));
    EXPECT_EQ(0, SkillDamage::LifeStolen(-9, 1000));
    EXPECT_EQ(INT32_MAX, SkillDamage::LifeStolen(INT32_MIN, INT32_MAX));
}

TEST(SkillDamageTest, TheTargetsChangeAndTheShieldsRestStayInRange)
{
    struct Case
    {
        int32_t value, negated;
    };
    // INT32_MIN has no positive counterpart in 32 bits, so plain negation would overflow; it lands
    // one short, on INT32_MAX.
    for (const Case& c : { Case{ INT32_MIN, INT32_MAX }, Case{ INT32_MAX, -INT32_MAX }, Case{ -7, 7 }, Case{ 0, 0 } }) {
        EXPECT_EQ(c.negated, SkillDamage::Negated(c.value)) << c.value;
    }
    EXPECT_EQ(INT32_MIN, SkillDamage::SaturatedSum(INT32_MIN, -1));
    EXPECT_EQ(INT32_MAX, SkillDamage::SaturatedSum(INT32_MAX, 1));
    EXPECT_EQ(-3, SkillDamage::SaturatedSum(5, -8));
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so both need an
    // answer before the cast.
    EXPECT_EQ(0, SkillDamage::Saturated(std::nan("")));
    EXPECT_EQ(INT32_MIN, SkillDamage::Saturated(-1e300));
}

TEST(SkillEffectsTest, BuffEntryFromTheRowAndTheLevel)
{
    SkillEffectRow row;
    row.effect_type = 11;
    row.base_time = 3000;
    row.growup_time = 500;
    row.base_data = 10.5f;
    row.growup_data = -4.3f;
    row.data_type = 2;
    row.scope = 300;
    row.texture_position = 4;
    row.buff_size = 150;
    row.texture_id = "buff_fire";
    // Time and value grow by the full level, 3000 + 2 × 500 = 4000, unlike SkillGrowth, where
    // level 1 is still the base figure.
    const BuffEntry two = SkillEffects::MakeBuffEntry(row, 2, 77);
    EXPECT_FLOAT_EQ(4000.0f, two.duration);
    EXPECT_EQ(1, two.value); // 10.5 − 8.6 = 1.9, truncated
    EXPECT_EQ(11, two.effectType);
    EXPECT_EQ(77u, two.casterId);
    EXPECT_EQ(2, two.dataType);
    EXPECT_EQ(300, two.scope);
    EXPECT_EQ(4, two.texturePosition);
    EXPECT_EQ(150, two.buffSize);
    EXPECT_EQ("buff_fire", two.textureId);
    EXPECT_FALSE(two.expired);
    EXPECT_EQ(0.0f, two.elapsed);
    const BuffEntry five = SkillEffects::MakeBuffEntry(row, 5, 77);
    EXPECT_EQ(-11, five.value); // 10.5 − 21.5 = −11.0 (toward zero)
    // A caster gone from the field counts as level 0.
    const BuffEntry none = SkillEffects::MakeBuffEntry(row, 0, 77);
    EXPECT_FLOAT_EQ(3000.0f, none.duration);
    EXPECT_EQ(10, none.value);
}

TEST(SkillEffectsTest, KnockBackAndLifeRatio)
{
    struct Case
    {
        uint32_t camp;
        float x, c;
        int32_t d;
        float expected;
    };
    // A pull longer than the gap is measured from the caster, on the side of the fighter's camp.
    // Camp 1 lands left of it, at 160 − 60 / 2 = 130, and at 90 − 10 / 2 = 85 even though that
    // fighter began on the right. Camp 2 mirrors this: 110 + 5 = 115. A camp other than 1 and 2
    // stays where it is.
    const Case cases[] = {
        { 1, 100, 160, -100, 130 }, // a pull beyond the gap takes half of it
        { 2, 200, 140, -100, 170 },
        { 1, 100, 160, 50, 50 },   // a push sends camp 1 left
        { 2, 200, 140, 50, 250 },  // and camp 2 right
        { 1, 100, 160, -20, 120 }, // a short pull
        { 1, 100, 90, -100, 85 },  // never beyond the caster
        { 2, 100, 110, -100, 115 },
        { 3, 100, 160, 50, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camp << " " << c.x << " " << c.d);
        EXPECT_FLOAT_EQ(c.expected, SkillEffects::KnockBackX(c.camp, c.x, c.c, c.d));
    }
    EXPECT_FLOAT_EQ(0.5f, SkillEffects::LifeRatio(500, 1000));
    // A maximum of 0 gives the ratio 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(0.0f, SkillEffects::LifeRatio(500, 0));
}

TEST(BattleReportTest, StarsAndTheReportEntryOfARecord)
{
    // One star goes for each one missing from the full count, but the rating stops at 1, even with
    // 0 of 3.
    EXPECT_EQ(3u, BattleReport::Stars(3, 3));
    EXPECT_EQ(2u, BattleReport::Stars(2, 3));
    EXPECT_EQ(1u, BattleReport::Stars(1, 3));
    EXPECT_EQ(1u, BattleReport::Stars(0, 3));
    BattleHeroInfo record;
    // Pairs of byte offset and value. Words 0 and 4 are the low and high halves of the id, which
    // gives 0x200000011. The value at 76 is −7 stored as unsigned, to show that the defence comes
    // back signed.
    const uint32_t words[][2] = { { 0, 0x11 }, { 4, 0x2 },  { 12, 5 },  { 16, 2 },   { 24, 700 },  { 28, 900 },
                                  { 32, 40 },  { 36, 100 }, { 40, 4 },  { 68, 120 }, { 72, 130 },  { 76, uint32_t(-7) },
                                  { 80, 9 },   { 92, 210 }, { 96, 800 }, { 108, 3 }, { 112, 6 },   { 132, 2 } };
    for (const auto& w : words) {
        PutWord(record, w[0], w[1]);
    }
    record.skills = { { 301, 2 }, { 302, 1 } };
    const BattleReportHero hero = BattleReport::ReportHeroFromRecord(record);
    EXPECT_EQ(0x200000011ull, hero.dbId);
    EXPECT_EQ(5u, hero.cfgId);
    EXPECT_EQ(2u, hero.camp);
    EXPECT_EQ(700u, hero.curHP);
    EXPECT_EQ(900u, hero.maxHP);
    EXPECT_EQ(4u, hero.star);
    // Word 40 is the only one holding 4, so the star and the class are both filled from it.
    EXPECT_EQ(4u, hero.heroClass);
    EXPECT_EQ(210u, hero.moveSpeed);
    EXPECT_EQ(800u, hero.atkSpeed);
    EXPECT_EQ(2u, hero.stand);
    // Only the skill ids are kept; the levels 2 and 1 are dropped.
    EXPECT_EQ((std::vector<unsigned>{ 301, 302 }), hero.skillIds);
    EXPECT_EQ(-7, hero.phyDef);
    EXPECT_EQ(6u, hero.magIgnore);
    const BattleHeroInfo back = BattleReport::RecordFromReportHero(hero);
    // The way back restores these words but not the whole record: the skills stay empty and the
    // attack at 68, which was 120, reads 0.
    for (uint32_t offset : { 0u, 4u, 12u, 16u, 24u, 28u, 32u, 36u, 40u, 92u, 96u, 132u }) {
        EXPECT_EQ(record.Word(offset), back.Word(offset)) << offset;
    }
    EXPECT_TRUE(back.skills.empty());
    EXPECT_EQ(0u, back.Word(68));

    // Recorded actions take their place in the fighter's list as index; an unknown id keeps none.
    ReportBattleInfoData report;
    // The fighter has to be added first, because AppendEvent refuses an id without a list.
    report.AddHero(hero);
    BattleReportEvent event;
    // A value that must not survive: the two appended events are numbered 0 and 1 by their place.
    event.index = 40;
    event.played = true;
    event.state = 7;
    event.time = 1.5f;
    EXPECT_TRUE(report.AppendEvent(hero.dbId, event));
    EXPECT_TRUE(report.AppendEvent(hero.dbId, event));
    EXPECT_FALSE(report.AppendEvent(99, event));
    EXPECT_EQ(2u, report.GetEventCount(hero.dbId));
    // The second event is found under index 1 at its own time, 1.5, but not at 1.4, before it.
    ASSERT_NE(nullptr, report.FindEvent(hero.dbId, 1, 1.5f));
    EXPECT_EQ(nullptr, report.FindEvent(hero.dbId, 1, 1.4f));
}

// Adds nothing to the fixture; it gives these tests their own suite name along with the battle
// tables and managers.
class AttributeEffectTest : public BattleScreenFixture
{
};

TEST_F(AttributeEffectTest, ApplyingAndTakingBackEachKind)
{
    PutHeroes({ { 1, 0, 150, 100, 100, 1 } });
    struct Case
    {
        const char* what;
        int32_t code;
        uint32_t offset;
        uint32_t before;
        int32_t value, dataType;
        uint32_t applied, removed; // removed: taken back from the applied word
    };
    // Taking back does not always restore the start. 101 + 20 % is 121.2, stored as 121, and 121 /
    // 1.2 is 100.8, cut to 100. An attack of 30 − 50 is floored at 0, so taking −50 back gives 50,
    // whereas the signed defence goes to −20 and returns to 30. An unknown data type leaves the
    // word alone, yet the call still returns true because the code is known.
    const Case cases[] = {
        { "+20 % attack", 11, 68, 101, 20, 2, 121, 100 },
        { "absolute −50 attack", 11, 68, 30, -50, 1, 0, 50 },
        { "absolute −50 defence is signed", 12, 76, 30, -50, 1, uint32_t(-20), 30 },
        { "+50 % magic defence", 22, 80, 40, 50, 2, 60, 40 },
        { "life steal is signed, no floor", 43, 104, 30, -50, 1, uint32_t(-20), 30 },
        { "−200 % move speed", 54, 92, 200, -200, 2, 0, 0 },
        { "+100 attack interval", 53, 96, 800, 100, 1, 900, 800 },
        { "penetration", 13, 108, 5, 10, 1, 15, 5 },
        { "data type 3 changes nothing", 21, 72, 70, 50, 3, 70, 70 },
    };
    uint64_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        battletest::Fighter f;
        // A new id for each case, so that no hero carries over a word changed by an earlier one.
        f.id = ++id;
        BattleHero* hero = CharacterManager::GetInstance()->CreateBattleHero(battletest::Record(f));
        ASSERT_NE(nullptr, hero);
        hero->SetRecordWord(c.offset, c.before);
        EXPECT_TRUE(SkillEffects::ApplyAttributeEffect(*hero, c.code, c.value, true, c.dataType));
        EXPECT_EQ(c.applied, hero->GetInfo().Word(c.offset));
        EXPECT_TRUE(SkillEffects::ApplyAttributeEffect(*hero, c.code, c.value, false, c.dataType));
        EXPECT_EQ(c.removed, hero->GetInfo().Word(c.offset));
    }
    battletest::Fighter f;
    f.id = ++id;
    BattleHero* hero = CharacterManager::GetInstance()->CreateBattleHero(battletest::Record(f));
    ASSERT_NE(nullptr, hero);
    // A code that is no attribute effect is reported by false, which sets it apart from a known
    // code that changes nothing.
    EXPECT_FALSE(SkillEffects::ApplyAttributeEffect(*hero, 99, 10, true, 1));
    // Shields and immunities.
    EXPECT_TRUE(SkillEffects::ApplyAttributeEffect(*hero, 14, 100, true, 1));
    EXPECT_TRUE(SkillEffects::ApplyAttributeEffect(*hero, 24, 60, true, 1));
    // The immunity does not depend on the value: 0 still switches it on.
    EXPECT_TRUE(SkillEffects::ApplyAttributeEffect(*hero, 26, 0, true, 1));
    EXPECT_EQ(100, hero->GetPhysicalShield());
    EXPECT_EQ(60, hero->GetMagicShield());
    EXPECT_EQ(1, hero->GetMagicImmune());
    EXPECT_TRUE(SkillEffects::ApplyAttributeEffect(*hero, 14, 100, false, 1));
    EXPECT_TRUE(SkillEffects::ApplyAttributeEffect(*hero, 26, 0, false, 1));
    EXPECT_EQ(0, hero->GetPhysicalShield());
    EXPECT_EQ(0, hero->GetMagicImmune());
}

TEST_F(AttributeEffectTest, MaximumLifeKeepsTheRatioAndNeverWraps)
{
    PutHeroes({ { 1, 0, 150, 100, 100, 1 } });
    struct Case
    {
        const char* what;
        uint32_t life, maxLife;
        int32_t value, dataType;
        bool apply;
        uint32_t newLife, newMax;
    };
    // The ratio is kept only when a percentage is applied: 500 of 1000 becomes 750 of 1500. An
    // absolute value is added to both, 800 of 1300, each floored at 0. Taking back lowers the
    // maximum and only caps the life to it: 900 of 1000 less 300 is 700 of 700, not 630. Taking
    // back −100 % would divide by 1 − 1 = 0, and gives 0 instead.
    const Case cases[] = {
        { "+50 %", 500, 1000, 50, 2, true, 750, 1500 },
        { "+300 absolute", 500, 1000, 300, 1, true, 800, 1300 },
        { "−600 absolute floors the life", 500, 1000, -600, 1, true, 0, 400 },
        { "−1200 absolute floors both", 500, 1000, -1200, 1, true, 0, 0 },
        { "a maximum of 0 keeps the ratio 0", 0, 0, 50, 2, true, 0, 0 },
        { "taking back the whole maximum", 500, 1000, 1000, 1, false, 0, 0 },
        { "taking back more than the maximum", 500, 1000, 1500, 1, false, 0, 0 },
        { "taking back 300", 900, 1000, 300, 1, false, 700, 700 },
        { "taking back +50 %", 1500, 1500, 50, 2, false, 1000, 1000 },
        { "taking back −100 %", 500, 1000, -100, 2, false, 0, 0 },
    };
    uint64_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        battletest::Fighter f;
        f.id = ++id;
        // Life and maximum go in through the record, so the hero starts with both and the effect
        // finds a consistent ratio.
        f.life = c.life;
        f.maxLife = c.maxLife;
        BattleHero* hero = CharacterManager::GetInstance()->CreateBattleHero(battletest::Record(f));
        ASSERT_NE(nullptr, hero);
        EXPECT_TRUE(SkillEffects::ApplyAttributeEffect(*hero, 31, c.value, c.apply, c.dataType));
        EXPECT_EQ(c.newLife, hero->GetLife());
        EXPECT_EQ(c.newMax, hero->GetMaxLife());
    }
}

} // namespace
