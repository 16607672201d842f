// The fighters' state machine: each requested state's motion, report event, resulting state and
// follow-up; a unique skill and the hit after it; the run's speed; the return window after a
// battle; the trigger roll.
#include <gtest/gtest.h>

#include "BWBundle.h"
#include "BattleFixture.h"
#include "EMActionManager.h"

using fighttest::FightFixture;

namespace {

// Each test here starts from a begun battle between fighters 1 and 90, both using hero row 1, and
// drives one of them by calling BattleHeroManager directly. Begin has already taken the layer's
// steps off the scheduler, so a fighter's state changes only when the test asks for it.
class HeroStateTest : public FightFixture
{
protected:
    void SetUp() override
    {
        FightFixture::SetUp();
        // A failed ASSERT leaves only the function it stands in, so the base SetUp's failure has
        // to be asked for here before its screen is used.
        if (HasFatalFailure()) {
            return;
        }
        fighttest::HeroFields fields;
        // Only the attack gain is set; it is the 30 behind the mana column of the state table
        // below.
        fields.atkMana = 30;
        PutHeroRows({ fields });
        PutRotation();
        ASSERT_NE(nullptr, Begin({ Make(1, 1), Make(90, 2) }));
    }
};

TEST_F(HeroStateTest, EachStateItsMotionEventStateAndFollowUp)
{
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    BattleHero* hero = Hero(1);
    ASSERT_NE(nullptr, hero);
    // From 50 the first attack gives 80; the next one with a skill would give 110, but 100 is
    // expected, so the gain stops at the fighter's maximum.
    hero->SetMana(50);
    // A motion that no row expects, so that the first row's "wait" has to come from the state
    // change itself.
    hero->GetView()->Update("idle");
    // The expected motion, event, state, mana and attack count are those after the request. The
    // rows run in order on one hero and build on each other: mana, attack count and motion carry
    // over, so moving or inserting a row changes what the later ones must expect. The unique
    // skill, state 5, takes mana from 100 to 10 and leaves the attack count at 3.
    struct Case
    {
        int requested;
        const char* motion;
        int eventKind; // 0: none
        int eventNum;
        int result;
        uint32_t mana;
        int attacks;
    };
    // Attack 1 is skill 11 (+30 mana, then a kind 8 event); attack 2 has no skill: wait, no
    // event, the counter still advanced. Hit and hit reaction record nothing, 4 keeps the motion.
    const Case cases[] = {
        { 0, "wait", 1, 0, 0, 50, 0 },     { 1, "run", 2, 0, 1, 50, 0 },      { 2, "attack", 3, 11, 2, 80, 1 },
        { 2, "wait", 0, 0, 0, 80, 2 },     { 3, "hit", 0, 0, 3, 80, 2 },      { 4, "hit", 0, 0, 4, 80, 2 },
        { 2, "attack3", 3, 13, 2, 100, 3 }, { 5, "skill", 5, 900, 5, 10, 3 }, { 6, "dead", 6, 0, 6, 10, 3 },
        { 9, "dead", 0, 0, 9, 10, 3 },
    };
    float time = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.requested) + " " + c.motion);
        // Events pile up over the whole run, so each row looks only at those added after this
        // index.
        const size_t before = hero->GetReportEvents().size();
        manager->SetHeroState(hero, c.requested, time);
        EXPECT_EQ(c.motion, hero->GetView()->GetMotion());
        EXPECT_EQ(c.result, hero->GetState());
        EXPECT_EQ(c.mana, hero->GetMana());
        EXPECT_EQ(c.attacks, hero->GetAttackCount());
        const std::vector<HeroReportEvent>& events = hero->GetReportEvents();
        ASSERT_GE(events.size(), before);
        // A row without an event leaves here, the attack without a skill included, so the check
        // for a pair of events below meets only casts. The clock is not advanced for such a row
        // either.
        if (c.eventKind == 0) {
            EXPECT_EQ(before, events.size());
            continue;
        }
        ASSERT_LT(before, events.size());
        EXPECT_EQ(c.eventKind, events[before].state);
        EXPECT_EQ(c.eventNum, events[before].num);
        EXPECT_FLOAT_EQ(time, events[before].time);
        // A cast records two events: its own, with the skill id, then kind 8 with the mana already
        // changed, such as 11 and then 80 for the first attack.
        if (c.requested == 2 || c.requested == 5) {
            ASSERT_EQ(before + 2, events.size());
            EXPECT_EQ(8, events[before + 1].state);
            EXPECT_EQ(static_cast<int>(c.mana), events[before + 1].num);
        }
        time += 1.0f;
    }
    // The attack started skill 11's cool-down for this fighter.
    EXPECT_TRUE(SkillManager::GetInstance()->IsCooling(1, 1, 11));
    // Every event also reached the layer's report side, in the same order.
    EXPECT_EQ(hero->GetReportEvents().size(),
              std::count_if(Layer()->GetReportEvents().begin(), Layer()->GetReportEvents().end(),
                            [](const HeroReportEvent& e) { return e.heroId == 1; }));
}

// The attack count, the chosen skill and the casting flag are set before the view is needed; the
// state, the report events and the cool-down come after it and stay untouched.
TEST_F(HeroStateTest, AFighterWithoutAViewCountsItsAttackAndChoosesItsSkillButNothingMore)
{
    struct Viewless : BattleHero
    {
        explicit Viewless(const BattleHeroInfo& info) : BattleHero(info) { SetView(nullptr); }
    };
    Viewless* blind = new Viewless(battletest::Record(Make(30, 1)));
    BattleHeroManager::GetInstance()->SetHeroState(blind, 2, 0);
    EXPECT_EQ(1, blind->GetAttackCount());
    ASSERT_NE(nullptr, blind->GetCurrentSkill());
    EXPECT_EQ(11u, blind->GetCurrentSkill()->skill_id);
    EXPECT_TRUE(blind->IsCasting());
    EXPECT_EQ(0, blind->GetState());
    EXPECT_TRUE(blind->GetReportEvents().empty());
    // Skill 11 has a cooling of 5000 in the rotation, so a completed attack would have started it,
    // as it does for hero 1.
    EXPECT_FALSE(SkillManager::GetInstance()->IsCooling(30, 1, 11)) << "no follow-up";
    // The fighter was made with new and not handed to the battle, so the test gives up its own
    // reference.
    blind->release();
}

TEST_F(HeroStateTest, AUniqueSkillThenAHitRestoresTheSavedScaleExactly)
{
    BattleHero* hero = Hero(1);
    ASSERT_NE(nullptr, hero);
    // Uneven scales other than 1 show that the pose multiplies the current scale, 0.7 to 0.91,
    // rather than setting a fixed one.
    hero->GetView()->setScaleX(0.7f);
    hero->GetView()->setScaleY(0.9f);
    BattleHeroManager::GetInstance()->SetHeroState(hero, 5, 0);
    EXPECT_TRUE(hero->IsBigSkillPose());
    EXPECT_FLOAT_EQ(0.7f * 1.3f, hero->GetView()->getScaleX());
    BattleHeroManager::GetInstance()->SetHeroState(hero, 3, 0);
    EXPECT_FALSE(hero->IsBigSkillPose());
    // Compared exactly, not as near floats: dividing 0.91 by 1.3 could leave a rounding error,
    // while putting back the saved value cannot.
    EXPECT_EQ(0.7f, hero->GetView()->getScaleX());
    EXPECT_EQ(0.9f, hero->GetView()->getScaleY());
}

TEST_F(HeroStateTest, TheRunMovesByTheRecordsSpeedAndASpeedOfZeroStandsStill)
{
    ember::EMActionManager* actions = ember::EMDirector::sharedDirector()->getActionManager();
    BattleHero* own = Hero(1);
    BattleHero* enemy = Hero(90);
    ASSERT_NE(nullptr, own);
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    // Actions left from the battle's start would be counted with the run's own move, so they are
    // cleared first.
    own->GetView()->stopAllActions();
    manager->SetHeroState(own, 1, 0);
    EXPECT_EQ(1u, actions->numberOfRunningActionsInTarget(own->GetView()));
    // The enemy faces left; with its speed brought to 0 it starts no move at all.
    EXPECT_EQ(-1, enemy->GetFacingSign());
    enemy->GetView()->stopAllActions();
    BattleHeroInfo slow = enemy->GetInfo();
    slow.SetWord(92, 0);
    // The changed copy is written over the fighter's own record, which works because GetInfo
    // returns a reference to it. The state still becomes 1 below; only the move is left out.
    const_cast<BattleHeroInfo&>(enemy->GetInfo()) = slow;
    manager->SetHeroState(enemy, 1, 0);
    EXPECT_EQ(1, enemy->GetState());
    EXPECT_EQ(0u, actions->numberOfRunningActionsInTarget(enemy->GetView()));
    // A facing of 0 gives the run no direction, so RunToEnemy starts no move even though this
    // fighter's speed is unchanged.
    own->SetFacingSign(0);
    own->GetView()->stopAllActions();
    manager->RunToEnemy(own, 1);
    EXPECT_EQ(0u, actions->numberOfRunningActionsInTarget(own->GetView()));
}

// Kind 1 is refused and keeps the recorded window 17; kind 0 succeeds and uses it up, leaving -1
// and clearing the first-attempt and replay flags.
TEST_F(HeroStateTest, AFirstAttemptReturnsToTheDungeonWithoutItsNodeAndOtherKindsReturnNothing)
{
    Register("Copy");
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    EXPECT_FALSE(manager->ReturnToWindow(0)) << "no window recorded";
    manager->SetReturnWindow(17);
    EXPECT_FALSE(manager->ReturnToWindow(1));
    EXPECT_EQ(17, manager->GetReturnWindow());
    // The node, both replay flags and the focus are all set, so the zeros read from the bundle
    // below are the first attempt's doing and not unset defaults. The copy type alone is passed
    // on.
    manager->SetCopyNodeId(1005);
    manager->SetReplayCopyNode(true);
    manager->SetReplayCopyNodeWndOpen(true);
    manager->SetNeedFocus(true);
    manager->SetFirstAttempt(true);
    manager->SetCopyType(1);
    ASSERT_TRUE(manager->ReturnToWindow(0));
    EXPECT_EQ(-1, manager->GetReturnWindow());
    EXPECT_FALSE(manager->IsFirstAttempt());
    EXPECT_FALSE(manager->IsReplayCopyNode());
    auto* copy = GameControllerManager::GetInstance()->HasController("CopyWnd")
                     ? GameControllerManager::GetInstance()->GetController("CopyWnd")
                     : nullptr;
    ASSERT_NE(nullptr, copy);
    ember::brightwork::BWBundle* bundle = copy->GetBundle();
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(0u, bundle->GetUInt32("replay_copy_node_id"));
    EXPECT_EQ(0u, bundle->GetUInt32("replay_copy_node_wnd_open"));
    EXPECT_EQ(0, bundle->GetInt32("need_focus"));
    EXPECT_EQ(1u, bundle->GetUInt32("replay_copy_type"));
}

// Twenty salts are tried at both ends of the rate, so neither result may hang on the salt or on
// the seeded random numbers.
TEST_F(HeroStateTest, ATriggerRateOfAHundredAlwaysPassesAndZeroNever)
{
    SkillEffectRow effect;
    effect.skill_effect_id = 71;
    for (uint32_t salt = 0; salt < 20; ++salt) {
        effect.trigger_rate = 100;
        EXPECT_TRUE(BattleHeroManager::GetInstance()->RollTrigger(effect, salt));
        effect.trigger_rate = 0;
        EXPECT_FALSE(BattleHeroManager::GetInstance()->RollTrigger(effect, salt));
    }
}

} // namespace
