// The dungeon screens' guide hooks as tables on the real guide manager: the guide and step a case
// sets, then the step, the last dialogue line and the pending mark read back after the screen's
// moment (opening, closing).
#include "CopyFixture.h"

#include "ActivityDungeonController.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "HeroRecords.h"
#include "LeadingActor.h"
#include "NewbieGuideManager.h"
#include "SkillConfig.h"

using maintest::ActorFields;

namespace {

// Each case puts the real guide manager into a chosen state, lets a screen open or close, and
// reads the state back. The guide manager is a singleton, so table rows start from Reset to keep
// one row's dialogue lines out of the next.
class CopyGuideTest : public copytest::CopyFixture
{
protected:
    unsigned LastLine() const
    {
        // 0 stands for no line shown, which is how the tables below write a step without dialogue.
        const auto& shown = NewbieGuideManager::GetInstance()->GetShownDialogs();
        return shown.empty() ? 0u : shown.back().id;
    }
    void Reset()
    {
        // Pointers from an earlier GetInstance are dead after this and must be fetched again.
        NewbieGuideManager::DestroyInstance();
    }
};

TEST_F(CopyGuideTest, TheMapsOpeningHooks)
{
    struct Case
    {
        int guideId;
        int step;
        bool pending;
        int flag3;
        int stepAfter;
        unsigned line;
        bool pendingAfter;
    };
    // Most rows keep their step and show a line. Step 72 clears the pending mark without a line,
    // and step 31 with flag 3 set is the one that moves on, to 1000.
    const Case cases[] = {
        { 0, 11, true, 0, 11, 22, false },  { 0, 19, true, 0, 19, 24, false }, { 0, 40, false, 0, 40, 34, false },
        { 0, 45, false, 0, 45, 36, false }, { 0, 72, true, 0, 72, 0, false },  { 0, 31, false, 1, 1000, 33, false },
        { 0, 104, false, 0, 104, 55, false }, { 0, 106, false, 0, 106, 57, false }, { 0, 119, false, 0, 119, 64, false },
    };
    MakeActor({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Reset();
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        guide->SetGuideActive(1);
        guide->SetGuideId(c.guideId);
        guide->SetStepId(c.step);
        guide->SetStepPending(c.pending ? 1 : 0);
        guide->SetGuideFlag(3, c.flag3);
        // The flag is set on purpose, so the check after opening proves that the map's opening
        // clears it.
        guide->SetInBattleMap(true);
        ASSERT_NE(OpenCopy(), nullptr);
        EXPECT_FALSE(guide->IsInBattleMap());
        EXPECT_EQ(guide->GetStepId(), c.stepAfter);
        EXPECT_EQ(LastLine(), c.line);
        EXPECT_EQ(guide->IsStepPending(), c.pendingAfter);
        GameControllerManager::GetInstance()->CloseController("CopyWnd");
        Calm();
        // The closed map is dropped, so the next row starts with a newly made screen instead of
        // the used one.
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(CopyGuideTest, TheMapsClosingHooks)
{
    struct Case
    {
        int guideId;
        int step;
        int stepAfter;
    };
    // The last guide step moves to 1000; the skill guide stays off below level 5.
    const Case cases[] = { { 0, 119, 1000 }, { 0, 1000, 1000 }, { 0, 7, 7 } };
    MakeActor({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Reset();
        ASSERT_NE(OpenCopy(), nullptr);
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        guide->SetGuideActive(1);
        guide->SetGuideId(c.guideId);
        guide->SetStepId(c.step);
        // The closing goes through the button, as the player's would, and not through
        // CloseController.
        TapWidget(C<ember::brightwork::BWUIWidget>("CopyMapWnd/BtnClose"));
        Frame(0);
        EXPECT_EQ(guide->GetStepId(), c.stepAfter);
        EXPECT_EQ(guide->GetGuideId(), c.guideId);
        Calm();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(CopyGuideTest, TheSkillGuideStartsOnClosingFromLevelFiveWhenASkillCanBeRaised)
{
    for (const char* table : { "skill.xml", "hero_fight_order.xml", "skill_effect.xml", "skill_lv.xml" }) {
        Put(table, commontest::ReadResource(std::string("config/") + table));
    }
    // The shared fixture does not load the skill tables, and deciding whether a skill can be
    // raised needs them.
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<SkillConfig>()->LoadSync());
    ActorFields fields;
    // 5 is the lowest level at which the skill guide may start, so the first half of the case
    // fails on the missing skill and not on the level.
    fields.level = 5;
    fields.silver = 100;
    MakeActor(fields);
    // Nothing learned yet: no raise can be made, so the guide that leads to one stays off.
    ASSERT_NE(OpenCopy(), nullptr);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // The guide is switched off first, so that finding it active after the second closing shows
    // that closing started it.
    guide->SetGuideActive(0);
    TapWidget(C<ember::brightwork::BWUIWidget>("CopyMapWnd/BtnClose"));
    Frame(0);
    EXPECT_FALSE(guide->IsGuideActive());
    Calm();
    GameControllerManager::GetInstance()->RemoveUnusedController();

    // The archer (level 3) knows its shot at level 1, and a skill point and the silver are there.
    HeroRecord archer{};
    archer.dbId = 901;
    archer.secondId = 1;
    archer.cfgId = 100201;
    archer.star = 1;
    archer.heroClass = 1;
    archer.level = 3;
    DynamicData::GetInstance()->GetData<CharacterData>()->UpdateHero(archer, 1, 0);
    HeroSkillEntry shot;
    shot.skillDbId = 9001;
    shot.secondId = 1;
    // The skill is tied to the hero by the record id 901, not by the config id 100201.
    shot.heroId = archer.dbId;
    shot.skillId = 1003;
    shot.level = 1;
    DynamicData::GetInstance()->GetData<CharacterData>()->UpdateHeroSkill(shot);
    CharacterManager::GetInstance()->GetLeadingActor()->SetSkillPoint(1);
    // There has been no Reset since the first half, so the guide pointer taken there is still
    // valid below.
    ASSERT_NE(OpenCopy(), nullptr);
    TapWidget(C<ember::brightwork::BWUIWidget>("CopyMapWnd/BtnClose"));
    Frame(0);
    EXPECT_TRUE(guide->IsGuideActive());
    EXPECT_EQ(guide->GetGuideId(), 6);
    EXPECT_EQ(guide->GetStepId(), 1);
    EXPECT_EQ(LastLine(), 66u);
    // Starting the guide also marks trigger 6 as done.
    EXPECT_EQ(guide->IsTriggerDone(6), 1);
}

TEST_F(CopyGuideTest, TheHeroTrialsOpeningHookAndTheCavernsNone)
{
    MakeActor({});
    const struct {
        const char* window;
        int stepAfter;
        unsigned line;
    } cases[] = { { "HeroTrialWnd", 1000, 86 }, { "CavernsOfTimeWnd", 0, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        Reset();
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        guide->SetGuideActive(1);
        guide->SetGuideId(8);
        guide->SetStepId(0);
        auto* screen = dynamic_cast<ActivityDungeonController*>(GameControllerManager::GetInstance()->GetController(c.window));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(GameControllerManager::GetInstance()->OpenController(c.window, nullptr));
        ASSERT_TRUE(PumpOpen(screen));
        EXPECT_EQ(guide->GetStepId(), c.stepAfter);
        EXPECT_EQ(LastLine(), c.line);
        // Without a line the dialogue list is empty, and calling back() on it would be undefined.
        if (c.line) {
            EXPECT_EQ(guide->GetShownDialogs().back().mode, 1);
            EXPECT_FLOAT_EQ(guide->GetShownDialogs().back().seconds, 8.5f);
        }
        GameControllerManager::GetInstance()->CloseController(c.window);
        Calm();
    }
}

} // namespace
