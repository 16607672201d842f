// Buff entries over clock steps: the start when stored, the end on the step that reaches the
// duration, effect 47 at every step, and stacking: two casters add up, a refreshed entry replaces
// its own change, an expired entry never starts again, removal keeps the entry's data type.
#include <gtest/gtest.h>

#include "../battle_screen/BattleScreenFixture.h"
#include "BuffTimers.h"
#include "SkillEffects.h"

using battletest::BattleScreenFixture;

namespace {

class RecordingHooks : public BuffTimers::Hooks
{
public:
    void ApplyEffect(BattleHero& hero, const BuffEntry& entry, bool apply, int32_t dataType, int32_t,
                     const std::string&) override
    {
        calls.push_back(std::string(apply ? "apply " : "remove ") + std::to_string(entry.casterId));
        SkillEffects::ApplyAttributeEffect(hero, entry.effectType, entry.value, apply, dataType);
    }
    void StartArmature(BattleHero&, const BuffEntry& entry) override
    {
        calls.push_back("start " + std::to_string(entry.casterId));
    }
    void EndArmatures(BattleHero&, const BuffEntry& entry) override
    {
        calls.push_back("end " + std::to_string(entry.casterId));
    }
    size_t Count(const std::string& call) const
    {
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }
    std::vector<std::string> calls;
};

class BuffTimersTest : public BattleScreenFixture
{
protected:
    BattleHero* Make(uint64_t id)
    {
        PutHeroes({ { 1, 0, 150, 100, 100, 1 } });
        battletest::Fighter f;
        f.id = id;
        f.life = 500;
        f.maxLife = 500;
        return CharacterManager::GetInstance()->CreateBattleHero(battletest::Record(f));
    }
    static BuffEntry Entry(int32_t type, int32_t value, float ms, uint64_t caster, int32_t dataType = 1)
    {
        BuffEntry e;
        e.effectType = type;
        e.value = value;
        e.duration = ms;
        e.casterId = caster;
        e.dataType = dataType;
        return e;
    }
    // As the battle hero manager stores an entry and starts it.
    static void Store(BattleHero& hero, const BuffEntry& e, RecordingHooks& hooks)
    {
        BuffTimers::TakeBackReplaced(hero, e, hooks);
        hero.AddActiveEffect(e);
        BuffTimers::Step(hero, 0.0f, e.effectType, e.casterId, hooks);
    }
    static void Clock(BattleHero& hero, RecordingHooks& hooks, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            BuffTimers::Step(hero, 1.0f, 0, 0, hooks);
        }
    }
};

TEST_F(BuffTimersTest, AnEntryEndsOnTheStepThatReachesItsDuration)
{
    BattleHero* hero = Make(1);
    ASSERT_NE(nullptr, hero);
    RecordingHooks hooks;
    hero->SetRecordWord(68, 100);
    Store(*hero, Entry(11, 20, 3000, 9), hooks);
    EXPECT_EQ(120u, hero->GetInfo().Word(68));
    Clock(*hero, hooks, 3);
    EXPECT_FLOAT_EQ(3.0f, hero->GetActiveEffects()[0].elapsed);
    EXPECT_EQ(120u, hero->GetInfo().Word(68));
    Clock(*hero, hooks, 1);
    EXPECT_EQ(100u, hero->GetInfo().Word(68));
    EXPECT_TRUE(hero->GetActiveEffects()[0].expired);
    EXPECT_EQ(0, hero->GetActiveEffects()[0].value);
    Clock(*hero, hooks, 3);
    EXPECT_EQ((std::vector<std::string>{ "apply 9", "start 9", "remove 9", "end 9" }), hooks.calls);
}

TEST_F(BuffTimersTest, EffectFortySevenTwiceAtTheStartThenOnceAStep)
{
    BattleHero* hero = Make(1);
    ASSERT_NE(nullptr, hero);
    RecordingHooks hooks;
    Store(*hero, Entry(47, 30, 2000, 9), hooks);
    EXPECT_EQ(2u, hooks.Count("apply 9"));
    Clock(*hero, hooks, 5);
    EXPECT_EQ(4u, hooks.Count("apply 9"));
    EXPECT_EQ(1u, hooks.Count("remove 9"));
}

TEST_F(BuffTimersTest, PercentageRemovedAsAPercentage)
{
    BattleHero* hero = Make(1);
    ASSERT_NE(nullptr, hero);
    RecordingHooks hooks;
    hero->SetRecordWord(68, 500);
    Store(*hero, Entry(11, 20, 1000, 9, 2), hooks);
    EXPECT_EQ(600u, hero->GetInfo().Word(68));
    Clock(*hero, hooks, 2);
    // Taken back as an absolute 20 it would read 580.
    EXPECT_EQ(500u, hero->GetInfo().Word(68));
}

TEST_F(BuffTimersTest, Stacking)
{
    struct Case
    {
        const char* what;
        bool refreshFirst; // the first caster's entry again after one step, instead of a second caster
        uint32_t stored, ended;
    };
    const Case cases[] = { { "two casters add up", false, 140, 100 }, { "a refresh replaces itself", true, 120, 100 } };
    uint64_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BattleHero* hero = Make(++id);
        ASSERT_NE(nullptr, hero);
        RecordingHooks hooks;
        hero->SetRecordWord(68, 100);
        Store(*hero, Entry(11, 20, 3000, 7), hooks);
        Clock(*hero, hooks, 1);
        Store(*hero, Entry(11, 20, 3000, c.refreshFirst ? 7 : 8), hooks);
        EXPECT_EQ(c.stored, hero->GetInfo().Word(68));
        // The second start applies only the stored entry.
        EXPECT_EQ(c.refreshFirst ? 2u : 1u, hooks.Count("apply 7"));
        Clock(*hero, hooks, 5);
        EXPECT_EQ(c.ended, hero->GetInfo().Word(68));
    }
}

TEST_F(BuffTimersTest, AnExpiredEntryStartsNothingWhenAnotherOfItsTypeIsStored)
{
    BattleHero* hero = Make(1);
    ASSERT_NE(nullptr, hero);
    RecordingHooks hooks;
    Store(*hero, Entry(14, 100, 5000, 7), hooks);
    Store(*hero, Entry(14, 60, 1000, 8), hooks);
    Clock(*hero, hooks, 2);
    ASSERT_TRUE(hero->GetActiveEffects()[1].expired);
    // The expired shield emptied the shield; the first caster's refresh sets it again.
    Store(*hero, Entry(14, 100, 5000, 7), hooks);
    EXPECT_EQ(100, hero->GetPhysicalShield());
    EXPECT_EQ(1u, hooks.Count("start 8"));
    EXPECT_EQ(1u, hooks.Count("apply 8"));
    EXPECT_TRUE(hero->GetActiveEffects()[1].expired);
}

} // namespace
