// A skill taking effect: its own effects before its damage, each target's change stored or carried,
// the deliveries (at once, by projectiles, by hit effects), shields and immunities with life steal,
// hit effects' numbers, repeats and mirroring, projectiles' timing and chains, and the ends of
// motions with the "default_motion" rule.
#include <gtest/gtest.h>

#include "HitEffects.h"
#include "Projectiles.h"
#include "SkillLaunch.h"
#include "StageFixture.h"

using ember::EMCoord;
using stagetest::StageFixture;

namespace {

// Plays skill launches, hit effects and projectiles against the recording stage of the base
// fixture. A test sets the stage's answers (targets, slot, battle time), starts a cast or an
// effect, moves it on by hand with Complete or Frame, and then compares what the stage wrote down.
class SkillLaunchTest : public StageFixture
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for before anything here uses what it prepares.
        StageFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutArmature("hit_a");
        PutArmature("arrow_a");
        PutArmature("default_motion");
        // The first argument is the skill rows, joined from adjacent literals into one string, and
        // the second the effect rows. Row 310 names effect 520, so the two ids have to stay in
        // step.
        PutSkills(
            // 310: physical, its own −50 defence first, delivered at once.
            "<s skill_id=\"310\" damage_type=\"1\" atk_ratio=\"10000\" def_ratio=\"100\" effect_1=\"520\" "
            "track_time=\"0\" track_effect=\"0\" damage_times=\"1\" hit_motion=\"0\"/>"
            // 311: three hit passes on each target, each its own change.
            "<s skill_id=\"311\" damage_type=\"1\" atk_ratio=\"10000\" track_time=\"0\" track_effect=\"0\" "
            "damage_times=\"3\" hit_motion=\"hit_a\"/>"
            // 312: three arrows.
            "<s skill_id=\"312\" damage_type=\"1\" atk_ratio=\"10000\" track_time=\"0\" track_effect=\"arrow_a\" "
            "damage_times=\"3\" track_size=\"50\" hit_motion=\"0\"/>"
            // 313: one hit effect at the caster for all targets.
            "<s skill_id=\"313\" damage_type=\"2\" atk_ratio=\"10000\" track_time=\"1\" track_effect=\"hit_a\" "
            "hit_motion=\"0\" shake=\"1\"/>",
            "<e skill_effect_id=\"520\" effect_type=\"12\" base_data=\"-50\" data_type=\"1\" trigger_rate=\"100\" "
            "texture_id=\"0\"/>");
    }
    // The caster has id 1, camp 1 and x 100, and several tests look up damage and numbers under
    // that id. Words 68 and 72 get the same value, and the tests count on a blow of exactly that
    // size, as with 1000 giving -1000.
    BattleHero* Caster(uint32_t skill, uint32_t atk = 1000)
    {
        BattleHero* caster = Add(1, 1, 100);
        caster->SetRecordWord(68, atk);
        caster->SetRecordWord(72, atk);
        caster->SetCurrentSkill(Skill(skill));
        return caster;
    }
    // Every hit-effect armature of the name completes one pass.
    void Complete(const std::string& name)
    {
        // Armatures returns a vector of its own, so a handler that takes its armature off the
        // stage on the last pass does not disturb this loop.
        for (auto* armature : Armatures(name)) {
            HitEffects::GetInstance()->OnHitEffectMovement(armature, ember::extension::COMPLETE, "m");
        }
    }
    // The values come in the order they were shown. Hit, life and mana numbers share one list on
    // the stage, so a stolen life amount would appear here beside the hits.
    std::vector<int32_t> Values(uint64_t id)
    {
        std::vector<int32_t> out;
        for (const auto& n : stage->NumbersOf(id)) {
            out.push_back(n.value);
        }
        return out;
    }
};

TEST_F(SkillLaunchTest, ASkillsOwnDebuffCountsInItsBlow)
{
    BattleHero* caster = Caster(310);
    BattleHero* target = Add(2, 2, 200);
    ASSERT_TRUE(caster && target);
    // Effect 520 takes 50 off this word, which leaves the 0 checked below. If the damage were
    // worked out first, the defence of 50 would still count and the hit would be smaller.
    target->SetRecordWord(76, 50);
    stage->targets = { target };
    SkillLaunch::GetInstance()->LaunchSkill(caster->GetView());
    // 0.99 ^ (50 − 50) = 1: the whole 1000 (with the defence of 50 it would be 605).
    EXPECT_EQ(0u, target->GetInfo().Word(76));
    ASSERT_EQ(1u, stage->hits.size());
    EXPECT_EQ(-1000, stage->hits[0].value);
    // The stage was asked for targets once, with kind 0.
    EXPECT_EQ((std::vector<int32_t>{ 0 }), stage->kinds);
}

TEST_F(SkillLaunchTest, NoTargetInRangeOrNoLifeEndsTheCast)
{
    BattleHero* caster = Caster(310);
    ASSERT_NE(nullptr, caster);
    // Pose, casting flag and scale are all moved away from their resting values first, so that the
    // checks below prove a reset and not just an untouched hero.
    caster->SetBigSkillPose(true);
    caster->SetCasting(true);
    caster->GetView()->setScale(2.0f);
    // Slot 0 is the stage's answer for nobody in range.
    stage->slot = 0;
    SkillLaunch::GetInstance()->LaunchSkill(caster->GetView());
    EXPECT_FALSE(caster->IsCasting());
    EXPECT_FALSE(caster->IsBigSkillPose());
    EXPECT_FLOAT_EQ(caster->GetBaseScaleX(), caster->GetView()->getScaleX());
    ASSERT_EQ(1u, stage->states.size());
    EXPECT_EQ(0, stage->states[0].value);
    // No kind was recorded, so the cast ended before targets were even selected.
    EXPECT_TRUE(stage->kinds.empty());
}

TEST_F(SkillLaunchTest, CarriedChangesEachTheirOwnAndNoneForTheImmune)
{
    BattleHero* caster = Caster(311, 100);
    BattleHero* weak = Add(2, 2, 200);
    BattleHero* strong = Add(3, 2, 220);
    BattleHero* immune = Add(4, 2, 240);
    ASSERT_TRUE(caster && weak && strong && immune);
    strong->SetRecordWord(8, 2); // a higher level: the same formula, another value
    immune->SetPhysicalImmune(1);
    stage->targets = { weak, strong, immune };
    // With a level ratio the levels tell the values apart.
    const_cast<SkillRow*>(Skill(311))->lv_ratio = 1000;
    SkillLaunch::GetInstance()->LaunchSkill(caster->GetView());
    ASSERT_EQ(3u, Armatures("hit_a").size());
    // One pass more than the three damage_times: the fourth must not add a number, and by then the
    // armatures must be gone.
    for (int pass = 0; pass < 4; ++pass) {
        Complete("hit_a");
    }
    EXPECT_TRUE(Armatures("hit_a").empty());
    EXPECT_EQ((std::vector<int32_t>{ -100, -100, -100 }), Values(2));
    // The level 2 target takes 80 where the other takes 100. With equal values, a change handed to
    // the wrong target would go unnoticed.
    EXPECT_EQ((std::vector<int32_t>{ -80, -80, -80 }), Values(3));
    EXPECT_TRUE(Values(4).empty());
    // The repeats are reported under the armature's name.
    EXPECT_EQ(9u, stage->EventsOf(9));
    EXPECT_EQ("hit_a", stage->events.back().fileName);
}

TEST_F(SkillLaunchTest, ShieldsImmunitiesAndLifeSteal)
{
    // One row is a stored change and what ApplyHit must make of it. The hit flag says whether the
    // target's state is set, and stolen is the life number shown on the attacker, 0 when there is
    // none.
    struct Case
    {
        const char* what;
        int32_t damageType;
        int32_t shield;
        bool immune;
        int32_t pending;
        int32_t shieldAfter, pendingAfter;
        bool hit;
        int32_t stolen;
    };
    // Stealing follows the change still stored after the hit, at a tenth with word 104 at 1000. In
    // the first row 150 less the shield's 100 leaves 50, which gives 5. In the second the shield
    // swallows all 80 and drops to 20, yet 80 stays stored and gives 8. The immune row steals 8
    // too, and the positive change of a heal steals nothing.
    const Case cases[] = {
        { "shield 100, hit 150", 1, 100, false, -150, 100, -50, true, 5 },
        { "shield 100, hit 80", 1, 100, false, -80, 20, -80, false, 8 },
        { "no shield", 2, 0, false, -80, 0, -80, true, 8 },
        { "immune", 2, 0, true, -80, 0, -80, false, 8 },
        { "a heal", 3, 0, false, 120, 0, 120, true, 0 },
    };
    uint64_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The checks below look at the number of states and at the first number, so records of the
        // previous row must not remain.
        stage->heroes.clear();
        stage->states.clear();
        stage->numbers.clear();
        BattleHero* attacker = Add(++id, 1, 100);
        BattleHero* target = Add(++id, 2, 200);
        ASSERT_TRUE(attacker && target);
        attacker->SetRecordWord(104, 1000);
        // ApplyHit is not told a damage type, so the skill row is changed to the type under which
        // the change is stored below. The loaded row itself is edited, hence the cast.
        const_cast<SkillRow*>(Skill(313))->damage_type = c.damageType;
        attacker->SetCurrentSkill(Skill(313));
        if (c.damageType == 1) {
            target->SetPhysicalShield(c.shield);
            target->SetPhysicalImmune(c.immune);
        } else {
            target->SetMagicShield(c.shield);
            target->SetMagicImmune(c.immune);
        }
        target->StorePendingDamage(attacker->GetDbId(), c.damageType, c.pending);
        // This is the skill code's own ApplyHit, not the method of the same name on the stage,
        // which only records.
        SkillLaunch::GetInstance()->ApplyHit(attacker->GetDbId(), target);
        EXPECT_EQ(c.shieldAfter, c.damageType == 1 ? target->GetPhysicalShield() : target->GetMagicShield());
        EXPECT_EQ(c.pendingAfter, target->GetPendingDamage(attacker->GetDbId(), c.damageType));
        EXPECT_EQ(c.hit ? 1u : 0u, stage->states.size());
        const auto steals = stage->NumbersOf(attacker->GetDbId());
        EXPECT_EQ(c.stolen, steals.empty() ? 0 : steals[0].value);
    }
}

TEST_F(SkillLaunchTest, ThreeArrowsATenthApartThreeEqualHits)
{
    BattleHero* caster = Caster(312);
    BattleHero* target = Add(2, 2, 400);
    ASSERT_TRUE(caster && target);
    stage->targets = { target };
    SkillLaunch::GetInstance()->LaunchSkill(caster->GetView());
    // All three arrows are in the flying list right after the launch, although they leave one
    // after another, and each has already reported its event.
    EXPECT_EQ(3u, stage->flying.size());
    EXPECT_EQ(3u, stage->EventsOf(12));
    EXPECT_EQ(2u, stage->events.back().targetId);
    // Each arrives 0.2 s after it leaves, the three leaving 0.1 s apart (an action starts a frame late).
    std::vector<int> arrivals;
    for (int frame = 1; frame <= 60; ++frame) {
        // At most one entry is made per frame, so two arrows landing together would leave fewer
        // than three arrivals and fail the count below.
        const size_t before = stage->hits.size();
        Frame(0.01f);
        if (stage->hits.size() > before) {
            arrivals.push_back(frame);
        }
    }
    ASSERT_EQ(3u, arrivals.size());
    EXPECT_NEAR(20, arrivals[0], 1);
    EXPECT_NEAR(10, arrivals[1] - arrivals[0], 1);
    EXPECT_NEAR(10, arrivals[2] - arrivals[1], 1);
    ASSERT_EQ(3u, stage->hits.size());
    for (const auto& hit : stage->hits) {
        // Each arrow carries the full 1000; the damage is not divided by the number of arrows.
        EXPECT_EQ(-1000, hit.value);
    }
    EXPECT_TRUE(stage->flying.empty());
    EXPECT_TRUE(Armatures("arrow_a").empty());
}

TEST_F(SkillLaunchTest, AChainStaysAtTheFirstWhenTheSecondDied)
{
    BattleHero* caster = Caster(312);
    BattleHero* first = Add(2, 2, 300);
    // The second link starts with no life, which is what halts the chain.
    BattleHero* second = Add(3, 2, 360, 0);
    BattleHero* third = Add(4, 2, 420);
    ASSERT_TRUE(caster && first && second && third);
    Projectiles::GetInstance()->LaunchChainArrow(caster, caster->GetView()->getPosition(), { 2, 3, 4 }, -70, "arrow_a", 1);
    // The last target's change is stored at launch, before the arrow has reached anybody.
    EXPECT_EQ(-70, third->GetPendingDamage(1, 1));
    for (int i = 0; i < 60; ++i) {
        Frame(0.01f);
    }
    ASSERT_EQ(1u, stage->hits.size());
    EXPECT_EQ(2u, stage->hits[0].heroId);
    ASSERT_EQ(1u, stage->flying.size());
    // The halted arrow is still listed as flying, at y 340, which is 40 above the heroes' 300.
    EXPECT_FLOAT_EQ(340.0f, stage->flying[0]->getPositionY());
    // With the second alive the arrow goes the whole way and then goes.
    second->SetLife(500);
    Projectiles::GetInstance()->LaunchChainArrow(caster, caster->GetView()->getPosition(), { 2, 3, 4 }, -70, "arrow_a", 1);
    for (int i = 0; i < 80; ++i) {
        Frame(0.01f);
    }
    // One hit from the halted arrow and three from the new one. The single flying node left is the
    // halted arrow, since the new one removed itself at the end of its way.
    EXPECT_EQ(4u, stage->hits.size());
    EXPECT_EQ(1u, stage->flying.size());
}

TEST_F(SkillLaunchTest, HitEffectsRepeatMirrorAndHandOut)
{
    BattleHero* own = Add(1, 1, 100);
    BattleHero* enemy = Add(2, 2, 300);
    BattleHero* enemy2 = Add(3, 2, 340);
    ASSERT_TRUE(own && enemy && enemy2);
    HitEffects* hits = HitEffects::GetInstance();
    // Type 0 from a camp 2 attacker: mirrored; 3 attack times, three numbers.
    hits->PlayHitEffect("hit_a", own, 0.0f, {}, {}, 0, 2, 3, -40, 0, 150);
    ASSERT_EQ(1u, Armatures("hit_a").size());
    // The last argument is the size in percent: 150 gives 1.5, and mirroring turns the sign of the
    // x scale.
    EXPECT_FLOAT_EQ(-1.5f, Armatures("hit_a")[0]->getScaleX());
    EXPECT_EQ(0, Armatures("hit_a")[0]->getTag());
    for (int i = 0; i < 3; ++i) {
        Complete("hit_a");
    }
    EXPECT_TRUE(Armatures("hit_a").empty());
    EXPECT_EQ((std::vector<int32_t>{ -40, -40, -40 }), Values(1));
    // 1 attack time: none, gone after one pass.
    hits->PlayHitEffect("hit_a", enemy, 0.0f, {}, {}, 0, 1, 1, -40, 0, 100);
    EXPECT_FLOAT_EQ(1.0f, Armatures("hit_a")[0]->getScaleX());
    Complete("hit_a");
    EXPECT_TRUE(Armatures("hit_a").empty());
    EXPECT_TRUE(Values(2).empty());
    // Type 1 at a camp 2 caster, without a current skill: mirrored, each target its number.
    hits->PlayHitEffect("hit_a", enemy, 0.0f, { own, enemy2 }, { -30, 25 }, 1, 0, 0, 0, 1, 100);
    // The camp argument is 0 here, so the mirroring comes from the camp of the hero the effect
    // plays on.
    EXPECT_FLOAT_EQ(-1.0f, Armatures("hit_a")[0]->getScaleX());
    // The reported state depends on the type: 13 for type 1, and 14 for type 2 further down.
    EXPECT_EQ(13, stage->events.back().state);
    Complete("hit_a");
    // The list adds up over the whole test: three numbers from the first effect, then the -30 of
    // this one.
    EXPECT_EQ((std::vector<int32_t>{ -40, -40, -40, -30 }), Values(1));
    EXPECT_EQ((std::vector<int32_t>{ 25 }), Values(3));
    // Lists of different lengths: no per-target hits. A stopped stage: no numbers.
    hits->PlayHitEffect("hit_a", own, 0.0f, { enemy }, {}, 2, 0, 0, 0, 1, 100);
    EXPECT_EQ(14, stage->events.back().state);
    Complete("hit_a");
    hits->PlayHitEffect("hit_a", own, 0.0f, {}, {}, 0, 2, 3, -40, 0, 100);
    // Stopped only after the effect has begun. The next pass then removes the armature at once,
    // although passes are left, and shows no number, so the count for hero 1 stays at 4.
    stage->stopped = true;
    Complete("hit_a");
    EXPECT_TRUE(Armatures("hit_a").empty());
    EXPECT_TRUE(Values(2).empty());
    EXPECT_EQ(4u, Values(1).size());
    // "0" and an armature without data play nothing.
    hits->PlayHitEffect("0", own, 0.0f, {}, {}, 0, 2, 3, -40, 0, 100);
    hits->PlayHitEffect("missing", own, 0.0f, {}, {}, 0, 2, 3, -40, 0, 100);
    EXPECT_TRUE(Armatures("hit_a").empty());
    EXPECT_TRUE(Armatures("missing").empty());
}

TEST_F(SkillLaunchTest, RotationAndTheDefaultMotionRule)
{
    // The angle is 360 less the usual counterclockwise one: up is 90 and gives 270, right is 0 and
    // gives 360, left is 180 and gives 180.
    EXPECT_DOUBLE_EQ(270.0, Projectiles::RotationTowards(EMCoord(0, 0), EMCoord(0, 100)));
    EXPECT_NEAR(360.0, Projectiles::RotationTowards(EMCoord(0, 0), EMCoord(100, 0)), 1e-5);
    EXPECT_NEAR(180.0, Projectiles::RotationTowards(EMCoord(100, 0), EMCoord(0, 0)), 1e-5);

    BattleHero* caster = Caster(310);
    BattleHero* target = Add(2, 2, 200);
    ASSERT_TRUE(caster && target);
    stage->targets = { target };
    caster->SetState(2);
    auto* fallback = ember::extension::EMArmature::create("default_motion");
    ASSERT_NE(nullptr, fallback);
    SkillLaunch* launch = SkillLaunch::GetInstance();
    // The first loop of the default motion only notes the battle time, here 1.0. At 2.9 the 1.9 s
    // passed are too few, and at 3.0 the full 2 s launch the skill and put state and state time
    // back to 0.
    stage->battleTime = 1.0f;
    launch->OnHeroMovementEvent(caster->GetView(), fallback, ember::extension::LOOP_COMPLETE);
    EXPECT_FLOAT_EQ(1.0f, caster->GetStateTime());
    stage->battleTime = 2.9f;
    launch->OnHeroMovementEvent(caster->GetView(), fallback, ember::extension::LOOP_COMPLETE);
    EXPECT_TRUE(stage->hits.empty());
    stage->battleTime = 3.0f;
    launch->OnHeroMovementEvent(caster->GetView(), fallback, ember::extension::LOOP_COMPLETE);
    EXPECT_EQ(1u, stage->hits.size());
    EXPECT_EQ(0, caster->GetState());
    EXPECT_EQ(0.0f, caster->GetStateTime());
    // A completed real motion of a dead fighter fades it out, then it is handed back.
    auto* real = ember::extension::EMArmature::create("hit_a");
    // State 6 is the dead state for this rule.
    target->SetState(6);
    launch->OnHeroMovementEvent(target->GetView(), real, ember::extension::COMPLETE);
    launch->OnHeroMovementEvent(target->GetView(), fallback, ember::extension::COMPLETE);
    // The fade is an action on the view, which was not on the stage until now; it needs a running
    // parent to advance.
    stage->addChild(target->GetView());
    for (int i = 0; i < 110; ++i) {
        Frame(0.01f);
    }
    // Two completed motions were reported, the real one and the default one, but the fighter is
    // handed back once.
    EXPECT_EQ((std::vector<uint64_t>{ 2 }), stage->faded);
}

} // namespace
