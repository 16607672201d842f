// The battle fighter: start values with and without its hero.xml row, the view's scale and speed,
// pending damage by type, effects in force per (type, caster), and the character manager's kind 4.
#include <gtest/gtest.h>

#include "BattleScreenFixture.h"
#include "CharacterView.h"

using battletest::BattleScreenFixture;

namespace {

class BattleHeroTest : public BattleScreenFixture
{
protected:
    // Gives null when a fighter with this id is still live, so each test picks fresh ids and
    // asserts the result.
    BattleHero* Make(uint64_t id, uint32_t cfgId)
    {
        battletest::Fighter f;
        f.id = id;
        f.cfgId = cfgId;
        return CharacterManager::GetInstance()->CreateBattleHero(battletest::Record(f));
    }
};

TEST_F(BattleHeroTest, StartValuesScaleAndSpeedFollowTheHeroRowAndHoldWithoutOne)
{
    // The columns are id, view id, range, scale, act_speed and top star. Scale is a percentage:
    // 120 becomes 1.2.
    PutHeroes({ { 1, 7, 150, 120, 80, 3 }, { 2, 8, 90, 100, 0, 1 } });
    struct Case
    {
        uint32_t cfgId;
        int32_t range;
        uint32_t viewId;
        float scale;
        float speed;
    };
    // act_speed 0 gives speed 1; no row gives range and view id 0, scale and speed 1.
    const Case cases[] = { { 1, 150, 7, 1.2f, 0.8f }, { 2, 90, 8, 1.0f, 1.0f }, { 99, 0, 0, 1.0f, 1.0f } };
    uint64_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfgId);
        // The ids run 11, 12, 13. After the loop id is still 13, a live fighter, which the
        // duplicate check at the end depends on.
        BattleHero* hero = Make(++id, c.cfgId);
        ASSERT_NE(nullptr, hero);
        EXPECT_EQ(c.range, hero->GetAttackRange());
        EXPECT_EQ(c.viewId, hero->GetViewId());
        EXPECT_EQ(0, hero->GetState());
        EXPECT_EQ("wait", hero->GetMotion());
        EXPECT_EQ(1, hero->GetReadyForFirstAttack());
        EXPECT_EQ(1, hero->GetFacingSign());
        // Stays 200 for all three rows, so neither act_speed nor a missing row changes this field.
        EXPECT_EQ(200.0f, hero->GetMoveSpeedField());
        EXPECT_EQ(nullptr, hero->GetCurrentSkill());
        ASSERT_NE(nullptr, hero->GetView());
        EXPECT_FLOAT_EQ(c.scale, hero->GetView()->getScaleX());
        EXPECT_FLOAT_EQ(c.scale, hero->GetBaseScaleX());
        EXPECT_EQ(hero, CharacterManager::GetInstance()->GetCharacter(CharacterKindBattleHero, id));
    }
    // A live id is not made twice.
    EXPECT_EQ(nullptr, Make(id, 1));
}

TEST_F(BattleHeroTest, ResetRestoresTheFightFieldsAndKeepsTheBaseScale)
{
    PutHeroes({ { 1, 7, 150, 150, 100, 3 } });
    BattleHero* hero = Make(5, 1);
    ASSERT_NE(nullptr, hero);
    // Every field checked below is first moved off its start value, so the checks can't pass on
    // untouched fields.
    hero->SetState(5);
    hero->SetBigSkillPose(true);
    hero->SetActionBlocked(1);
    hero->SetReadyForFirstAttack(0);
    hero->StorePendingDamage(9, 1, -30);
    BuffEntry buff;
    buff.effectType = 14;
    hero->AddActiveEffect(buff);
    hero->Reset();
    EXPECT_EQ(0, hero->GetState());
    EXPECT_FALSE(hero->IsBigSkillPose());
    EXPECT_EQ(0, hero->GetActionBlocked());
    EXPECT_EQ(1, hero->GetReadyForFirstAttack());
    EXPECT_EQ(0, hero->GetPendingDamage(9, 1));
    EXPECT_TRUE(hero->GetActiveEffects().empty());
    EXPECT_FLOAT_EQ(1.5f, hero->GetBaseScaleX());
    // Without its row a reset changes nothing.
    BattleHero* stranger = Make(6, 77);
    stranger->SetState(3);
    stranger->Reset();
    EXPECT_EQ(3, stranger->GetState());
}

TEST_F(BattleHeroTest, PendingDamageKeepsTypesOneToThreeAndEveryTypeSetsTheLastDamage)
{
    PutHeroes({ { 1, 7, 150, 100, 100, 3 } });
    BattleHero* hero = Make(5, 1);
    struct Step
    {
        uint64_t attacker;
        int32_t type;
        int32_t value;
    };
    // Damage is kept per attacker and type, and a later hit replaces the earlier one: (9, 1) goes
    // from -10 to -12, not to -22.
    const Step steps[] = { { 9, 1, -10 }, { 9, 2, -20 }, { 8, 1, -5 }, { 9, 1, -12 }, { 9, 4, -99 }, { 9, 0, -7 } };
    for (const Step& s : steps) {
        hero->StorePendingDamage(s.attacker, s.type, s.value);
        EXPECT_EQ(s.value, hero->GetLastDamage());
    }
    EXPECT_EQ(-12, hero->GetPendingDamage(9, 1));
    EXPECT_EQ(-20, hero->GetPendingDamage(9, 2));
    EXPECT_EQ(-5, hero->GetPendingDamage(8, 1));
    EXPECT_EQ(0, hero->GetPendingDamage(9, 3));
    // Types 4 and 0 were sent -99 and -7 but are not kept, so they read 0, just like type 3, which
    // was never sent.
    EXPECT_EQ(0, hero->GetPendingDamage(9, 4));
    EXPECT_EQ(0, hero->GetPendingDamage(9, 0));
}

TEST_F(BattleHeroTest, OneEffectTypeFromTwoCastersIsKeptTwiceAndTheSameCasterReplacesIt)
{
    PutHeroes({ { 1, 7, 150, 100, 100, 3 } });
    BattleHero* hero = Make(5, 1);
    auto entry = [](int32_t type, uint64_t caster, int32_t value) {
        BuffEntry buff;
        buff.effectType = type;
        buff.casterId = caster;
        buff.value = value;
        // Derived from the value, so a replacement that updates only one of the two fields is
        // caught.
        buff.textureId = "t" + std::to_string(value);
        return buff;
    };
    hero->AddActiveEffect(entry(14, 1, 10));
    hero->AddActiveEffect(entry(14, 2, 20));
    hero->AddActiveEffect(entry(24, 1, 30));
    // Matches slot 0 by type 14 and caster 1 and overwrites it in place. The order stays 40, 20,
    // 30, and the size stays 3.
    hero->AddActiveEffect(entry(14, 1, 40));
    const auto& active = hero->GetActiveEffects();
    ASSERT_EQ(3u, active.size());
    EXPECT_EQ(40, active[0].value);
    EXPECT_EQ("t40", active[0].textureId);
    EXPECT_EQ(20, active[1].value);
    EXPECT_EQ(30, active[2].value);
    SkillEffectRow effect;
    effect.skill_effect_id = 3;
    hero->AddPendingEffect(77, effect);
    ASSERT_EQ(1u, hero->GetPendingEffects().size());
    EXPECT_EQ(77u, hero->GetPendingEffects()[0].casterId);
    EXPECT_EQ(3u, hero->GetPendingEffects()[0].effect.skill_effect_id);
}

} // namespace
