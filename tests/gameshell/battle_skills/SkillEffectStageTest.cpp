// Skill effects among fighters: the actions of the effect codes (drain, splashes, life numbers,
// knock-back, stun, the chain arrow), a dead target's splash, timed effects through the buff step
// with their effect armatures and report events, and the caster's skill level.
#include <gtest/gtest.h>

#include "BuffTimers.h"
#include "SkillEffectActions.h"
#include "StageFixture.h"

using stagetest::StageFixture;

namespace {

class SkillEffectStageTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutArmature("buff_a");
        PutSkills("<s skill_id=\"301\" damage_type=\"1\" effect_1=\"501\" effect_2=\"502\" effect_3=\"503\"/>"
                  "<s skill_id=\"302\" damage_type=\"1\" effect_1=\"504\" effect_2=\"505\" effect_3=\"506\"/>",
                  // 501: +20 % attack, 3 s (+1 s a level), armature over the head at 150 %.
                  "<e skill_effect_id=\"501\" effect_type=\"11\" base_time=\"1000\" growup_time=\"1000\" "
                  "base_data=\"20\" data_type=\"2\" texture_id=\"buff_a\" texture_position=\"4\" buff_size=\"150\"/>"
                  "<e skill_effect_id=\"502\" effect_type=\"47\" base_time=\"2000\" base_data=\"30\" data_type=\"1\" "
                  "texture_id=\"0\"/>"
                  "<e skill_effect_id=\"503\" effect_type=\"46\" base_data=\"40\" scope=\"100\" data_type=\"1\" "
                  "texture_id=\"0\"/>"
                  "<e skill_effect_id=\"504\" effect_type=\"61\" base_time=\"1000\" base_data=\"50\" scope=\"100\" "
                  "data_type=\"1\" texture_id=\"buff_a\"/>"
                  "<e skill_effect_id=\"505\" effect_type=\"11\" base_time=\"1000\" base_data=\"5\" data_type=\"1\" "
                  "texture_id=\"0\"/>"
                  "<e skill_effect_id=\"506\" effect_type=\"11\" base_time=\"1000\" base_data=\"5\" data_type=\"1\" "
                  "texture_id=\"missing\"/>");
    }
};

TEST_F(SkillEffectStageTest, EffectCodesAmongTheFighters)
{
    BattleHero* caster = Add(1, 1, 140);
    BattleHero* hero = Add(2, 2, 200);
    BattleHero* mate = Add(3, 2, 280);
    BattleHero* far = Add(4, 2, 400);
    ASSERT_TRUE(caster && hero && mate && far);

    // A pull of −100 on a fighter 60 away: half the gap, towards the caster.
    SkillEffects::ApplySkillEffect(hero, 63, -100, 1, 1, 1, 0, "0");
    EXPECT_FLOAT_EQ(170.0f, hero->GetView()->getPositionX());
    // A push sends camp 2 right.
    SkillEffects::ApplySkillEffect(hero, 63, 30, 1, 1, 1, 0, "0");
    EXPECT_FLOAT_EQ(200.0f, hero->GetView()->getPositionX());

    // Drain by percentage: the caster gets half the hero's 80; the hero's mana goes, an event says 0.
    SkillEffects::ApplySkillEffect(hero, 45, 50, 1, 1, 2, 0, "0");
    ASSERT_EQ(1u, stage->NumbersOf(1).size());
    EXPECT_EQ(40, stage->NumbersOf(1)[0].value);
    EXPECT_EQ(0u, hero->GetMana());
    ASSERT_EQ(1u, stage->EventsOf(8));
    EXPECT_EQ(0, stage->events.back().num);
    // Without the caster on the field the mana still goes.
    mate->SetMana(70);
    SkillEffects::ApplySkillEffect(mate, 45, 30, 1, 99, 1, 0, "0");
    EXPECT_EQ(0u, mate->GetMana());
    EXPECT_EQ(1u, stage->NumbersOf(1).size());

    // 46 reaches the hero's camp within the scope, the hero included.
    SkillEffects::ApplySkillEffect(hero, 46, 40, 1, 1, 1, 100, "0");
    EXPECT_EQ(1u, stage->NumbersOf(2).size());
    EXPECT_EQ(1u, stage->NumbersOf(3).size());
    EXPECT_TRUE(stage->NumbersOf(4).empty());
    // 47: the caster's id as attacker; only when applied.
    SkillEffects::ApplySkillEffect(far, 47, 25, 1, 1, 1, 0, "0");
    SkillEffects::ApplySkillEffect(far, 47, 25, 0, 1, 1, 0, "0");
    ASSERT_EQ(1u, stage->NumbersOf(4).size());
    EXPECT_EQ(-25, stage->NumbersOf(4)[0].value);
    EXPECT_EQ(1u, stage->NumbersOf(4)[0].attackerId);
    // 51: at or below the ratio, the hero's life falls to 0.
    far->SetLife(400);
    SkillEffects::ApplySkillEffect(far, 51, 30, 1, 1, 1, 0, "0");
    EXPECT_EQ(400u, far->GetLife());
    SkillEffects::ApplySkillEffect(far, 51, 40, 1, 1, 1, 0, "0");
    EXPECT_EQ(0u, far->GetLife());
    // A dead fighter takes no effect.
    SkillEffects::ApplySkillEffect(far, 79, 50, 1, 1, 1, 0, "0");
    EXPECT_EQ(2u, stage->NumbersOf(4).size());

    // Stun: the fighter waits.
    SkillEffects::ApplySkillEffect(mate, 71, 0, 1, 1, 1, 0, "0");
    EXPECT_EQ(1, mate->GetStunned());
    ASSERT_FALSE(stage->states.empty());
    EXPECT_EQ(0, stage->states.back().value);
    SkillEffects::ApplySkillEffect(mate, 71, 0, 0, 1, 1, 0, "0");
    EXPECT_EQ(0, mate->GetStunned());
}

TEST_F(SkillEffectStageTest, SplashAndTheChainArrow)
{
    BattleHero* caster = Add(1, 1, 100);
    BattleHero* hero = Add(2, 2, 200);
    BattleHero* mate = Add(3, 2, 260);
    BattleHero* far = Add(4, 2, 500);
    ASSERT_TRUE(caster && hero && mate && far);
    caster->SetCurrentSkill(Skill(302));
    hero->StorePendingDamage(1, 1, -200);
    // 61 applies only with an armature name: X = 50 × −200 ÷ 100 on the hero, carried to the mates.
    SkillEffects::ApplySkillEffect(hero, 61, 50, 1, 1, 1, 100, "0");
    EXPECT_TRUE(stage->numbers.empty());
    SkillEffects::ApplySkillEffect(hero, 61, 50, 1, 1, 1, 100, "buff_a");
    ASSERT_EQ(1u, stage->NumbersOf(2).size());
    EXPECT_EQ(-100, stage->NumbersOf(2)[0].value);
    EXPECT_EQ(-100, mate->GetPendingDamage(1, 1));
    EXPECT_EQ(0, far->GetPendingDamage(1, 1));
    ASSERT_EQ(1u, stage->flying.size());
    // Life steal of 55 on the stored damage.
    SkillEffects::ApplySkillEffect(hero, 55, 10, 1, 1, 1, 0, "0");
    ASSERT_EQ(1u, stage->NumbersOf(1).size());
    EXPECT_EQ(20, stage->NumbersOf(1)[0].value);
}

TEST_F(SkillEffectStageTest, ADeadTargetSplashesItsCampMatesNotItself)
{
    BattleHero* caster = Add(1, 1, 100);
    BattleHero* dead = Add(2, 2, 200, 0);
    BattleHero* mate = Add(3, 2, 250);
    ASSERT_TRUE(caster && dead && mate);
    dead->AddPendingEffect(1, *Effect(503));
    dead->AddPendingEffect(1, *Effect(501));
    SkillEffects::ApplyNextSkillEffect(dead);
    SkillEffects::ApplyNextSkillEffect(dead);
    EXPECT_TRUE(stage->NumbersOf(2).empty());
    ASSERT_EQ(1u, stage->NumbersOf(3).size());
    EXPECT_EQ(-40, stage->NumbersOf(3)[0].value);
    // The timed effect on the dead fighter was dropped.
    EXPECT_TRUE(dead->GetActiveEffects().empty());
    EXPECT_EQ(2, dead->GetAppliedEffects());
    SkillEffects::ApplyNextSkillEffect(dead);
    EXPECT_EQ(2, dead->GetAppliedEffects());
}

TEST_F(SkillEffectStageTest, ATimedEffectWithItsArmatureOverClockSteps)
{
    BattleHero* caster = Add(1, 1, 100);
    BattleHero* hero = Add(2, 1, 200);
    ASSERT_TRUE(caster && hero);
    hero->SetRecordWord(68, 101);
    hero->AddPendingEffect(1, *Effect(501));
    SkillEffects::ApplyNextSkillEffect(hero);
    // The caster's skill 301 at level 2: 1000 + 2 × 1000 ms.
    ASSERT_EQ(1u, hero->GetActiveEffects().size());
    EXPECT_FLOAT_EQ(3000.0f, hero->GetActiveEffects()[0].duration);
    EXPECT_EQ(121u, hero->GetInfo().Word(68));
    ASSERT_EQ(1u, Armatures("buff_a").size());
    ember::extension::EMArmature* armature = Armatures("buff_a")[0];
    EXPECT_FLOAT_EQ(400.0f, armature->getPositionY());
    EXPECT_FLOAT_EQ(1.5f, armature->getScaleX());
    ASSERT_EQ(1u, stage->EventsOf(10));
    EXPECT_EQ(40150, stage->events.back().num);
    EXPECT_EQ("buff_a", stage->events.back().fileName);
    for (int step = 1; step <= 3; ++step) {
        SkillEffects::UpdateBuffs(1.0f, 0, 0);
        EXPECT_EQ(121u, hero->GetInfo().Word(68)) << step;
    }
    SkillEffects::UpdateBuffs(1.0f, 0, 0);
    EXPECT_EQ(100u, hero->GetInfo().Word(68));
    EXPECT_TRUE(Armatures("buff_a").empty());
    EXPECT_TRUE(stage->effects.empty());
    EXPECT_EQ(1u, stage->EventsOf(11));

    // The same effect again from the same caster: replaced, from 0.
    hero->AddPendingEffect(1, *Effect(501));
    SkillEffects::ApplyNextSkillEffect(hero);
    SkillEffects::UpdateBuffs(1.0f, 0, 0);
    hero->AddPendingEffect(1, *Effect(501));
    SkillEffects::ApplyNextSkillEffect(hero);
    ASSERT_EQ(1u, hero->GetActiveEffects().size());
    EXPECT_EQ(0.0f, hero->GetActiveEffects()[0].elapsed);
    EXPECT_EQ(120u, hero->GetInfo().Word(68));
    // A wave's end takes the running change back in its own data type.
    SkillEffects::TakeBackBuffs();
    EXPECT_EQ(100u, hero->GetInfo().Word(68));
    SkillEffects::RemoveAllEffectArmatures(*stage);
    EXPECT_TRUE(Armatures("buff_a").empty());
}

TEST_F(SkillEffectStageTest, PeriodicAndArmaturelessEffects)
{
    BattleHero* caster = Add(1, 1, 100);
    BattleHero* hero = Add(2, 2, 200);
    ASSERT_TRUE(caster && hero);
    // 47 for 2000 ms: twice at the start, then once a step while it runs.
    hero->AddPendingEffect(1, *Effect(502));
    SkillEffects::ApplyNextSkillEffect(hero);
    EXPECT_EQ(2u, stage->NumbersOf(2).size());
    for (int i = 0; i < 4; ++i) {
        SkillEffects::UpdateBuffs(1.0f, 0, 0);
    }
    EXPECT_EQ(4u, stage->NumbersOf(2).size());
    // "0", effect 61 and a name without data: no armature, no state 10.
    caster->SetCurrentSkill(Skill(302));
    for (unsigned id : { 504u, 505u, 506u }) {
        hero->AddPendingEffect(1, *Effect(id));
        SkillEffects::ApplyNextSkillEffect(hero);
    }
    EXPECT_EQ(0u, stage->EventsOf(10));
    EXPECT_TRUE(stage->effects.empty());
    // 505 and 506 share (effect type, caster): one entry.
    EXPECT_EQ(3u, hero->GetActiveEffects().size());
}

} // namespace
