// The skill rotation and its cool-downs: the four-skill order with its replacement, a cooling skill
// giving way until its time has run out in frames, whole milliseconds only, one list per fighter
// (the whole 64-bit id), and the cool-downs running on the director while the battle is paused.
#include <gtest/gtest.h>

#include "BattleFixture.h"

using fighttest::FightFixture;

namespace {

class SkillRotationTest : public FightFixture
{
protected:
    void SetUp() override
    {
        FightFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutRotation();
    }

    static uint32_t Skill(uint64_t hero, int attack)
    {
        const SkillRow* row = SkillManager::GetInstance()->GetNormalSkill(hero, 1, 1, attack);
        return row ? row->skill_id : 0;
    }
};

TEST_F(SkillRotationTest, TheOrderRepeatsAndAttackZeroOrAMissingRowTakesTheReplacement)
{
    struct Case
    {
        int attack;
        uint32_t skill;
    };
    // Attack 2 names no skill (0): nothing, as for an unknown id.
    const Case cases[] = { { 1, 11 }, { 2, 0 }, { 3, 13 }, { 4, 14 }, { 5, 11 }, { 8, 14 }, { 0, 15 }, { -1, 15 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attack);
        EXPECT_EQ(c.skill, Skill(42, c.attack));
    }
    SkillManager* skills = SkillManager::GetInstance();
    EXPECT_EQ(nullptr, skills->GetNormalSkill(42, 1, 2, 1)) << "no row for two skills";
    EXPECT_EQ(nullptr, skills->GetNormalSkill(42, 0, 1, 1));
    EXPECT_EQ(900u, skills->GetUniqueSkillId(1, 1));
    EXPECT_EQ(0u, skills->GetUniqueSkillId(1, 3));
}

TEST_F(SkillRotationTest, ACoolingSkillGivesWayUntilItsTimeHasRunOutInWholeMilliseconds)
{
    SkillManager* skills = SkillManager::GetInstance();
    skills->RecordSkillUse(42, 1, 11);
    skills->RecordSkillUse(42, 1, 13); // no cool-down: never listed
    ASSERT_EQ(1u, skills->GetCoolDowns().size());
    EXPECT_EQ(15u, Skill(42, 5));
    // 0.4 ms frames subtract nothing.
    for (int i = 0; i < 1000; ++i) {
        skills->UpdateCoolDowns(0.0004f);
    }
    EXPECT_FLOAT_EQ(5000.0f, skills->GetCoolDowns()[0].remaining);
    for (int i = 0; i < 49; ++i) {
        skills->UpdateCoolDowns(0.1f);
    }
    EXPECT_EQ(15u, Skill(42, 5)) << "100 ms left";
    // A use while cooling starts the full time again.
    skills->RecordSkillUse(42, 1, 11);
    EXPECT_FLOAT_EQ(5000.0f, skills->GetCoolDowns()[0].remaining);
    for (int i = 0; i < 50; ++i) {
        skills->UpdateCoolDowns(0.1f);
    }
    EXPECT_TRUE(skills->GetCoolDowns().empty());
    EXPECT_EQ(11u, Skill(42, 5));
}

TEST_F(SkillRotationTest, EveryFighterCoolsDownApartEvenWhenOnlyTheUpperHalvesOfTheIdsDiffer)
{
    SkillManager* skills = SkillManager::GetInstance();
    const uint64_t low = 42, high = (uint64_t(1) << 32) | 42;
    skills->RecordSkillUse(low, 1, 11);
    EXPECT_EQ(15u, Skill(low, 1));
    EXPECT_EQ(11u, Skill(high, 1));
    EXPECT_EQ(11u, Skill(43, 1));
}

TEST_F(SkillRotationTest, TheCoolDownsRunOnTheDirectorWhileTheBattleIsPaused)
{
    PutHeroRows({ fighttest::HeroFields() });
    ASSERT_NE(nullptr, Begin({ Make(1, 1), Make(90, 2) }));
    Layer()->SetPaused(true);
    SkillManager::GetInstance()->RecordSkillUse(1, 1, 11);
    for (int i = 0; i < 60; ++i) {
        Frame(0.1f);
    }
    EXPECT_TRUE(SkillManager::GetInstance()->GetCoolDowns().empty());
    EXPECT_FALSE(Layer()->IsStopped());
}

} // namespace
