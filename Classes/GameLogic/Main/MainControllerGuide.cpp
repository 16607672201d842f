// The main screen's guide starts: once per controller, with the guide data present, the opening
// guide of a new character, the later stages of the opening guide or one of the triggered guides,
// else the daily sign-in window when it was asked for.
#include "HeroDetailController.h"
#include "MainController.h"

#include "CharacterData.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "LeadingActor.h"
#include "LeadingActorCalls.h"
#include "MainScreenData.h"
#include "NewbieGuideManager.h"
#include "TaskData.h"

namespace {

// The same number must be used to show and to hide the waiting window, or it would stay up once
// the guide data has come.
constexpr int kCommunicateGuideData = 23;
constexpr unsigned int kFirstFightLine = 21;

struct GuideContext
{
    NewbieGuideManager* guide;
    CharacterData* character;
    LeadingActor* actor;
};

// Sets the guide's position and switches it on, but displays nothing by itself; the caller follows
// with a dialogue, a step or a walk. Start(guide, 0, 25) means guide 0 at step 25.
void Start(NewbieGuideManager* guide, unsigned int g, unsigned int s)
{
    guide->SetGuideId(g);
    guide->SetStepId(s);
    guide->SetGuideActive(1);
}

// The number is looked up through the character's current map, so the same number may lead to a
// different figure on another map.
void WalkTo(const GuideContext& c, unsigned int npc)
{
    LeadingActorCalls::GoToNpc(c.actor, c.character->GetCurrentMapNpc(npc));
}

// The rows' plain form: a dialogue that holds for 2 s, then the step itself.
void DialogueThenStep(NewbieGuideManager* guide, unsigned int dialogue)
{
    guide->ShowDialog(dialogue, 0, 2.0f);
    guide->ShowCurrentStep();
}

// True when CopyWnd is not open and the player is not on a battle map. HasController comes first,
// so GetController is only asked for a window that exists.
bool DungeonScreenIdle(NewbieGuideManager* guide)
{
    GameControllerManager* manager = GameControllerManager::GetInstance();
    const bool copyOpen = manager->HasController("CopyWnd") && manager->GetController("CopyWnd")->IsOpened();
    return !copyOpen && !guide->IsInBattleMap();
}

// Both ends count: InBand(15, 10, 15) and InBand(15, 15, 20) are both true, so at a shared level
// the order of the rows decides.
bool InBand(uint32_t level, uint32_t low, uint32_t high)
{
    return level >= low && level <= high;
}

} // namespace

// Chooses what greets the player, in falling priority: the opening guide of a fresh character, a
// row of StartGuideRow, then the daily sign-in window. It may be called repeatedly, since it
// returns at once until the screen is open and again after an evaluation has gone through.
void MainController::CheckGuide()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (!IsOpened() || m_guideEvaluated || !guide) {
        return;
    }
    if (!guide->IsGuideDataReady()) {
        // m_guideEvaluated stays false on this path, so a later call can still do the evaluation
        // when the data is there.
        ShowCommunicateWindow(kCommunicateGuideData, kRequestTimeOut);
        return;
    }
    HideCommunicateWindow(kCommunicateGuideData);
    // The flags are set up before the first GetGuideFlag below, as both the opening cases and the
    // rows depend on them.
    guide->InitTriggerFlags();
    guide->InitGuideFlags();
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    LeadingActor* actor = CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
    if (!character || !actor) {
        return;
    }
    // Set only once data, character and actor are all present; an earlier return leaves the check
    // open for another call. It is set even if no guide starts afterwards.
    m_guideEvaluated = true;
    const GuideContext c{ guide, character, actor };
    if (actor->GetLevel() == 1 && actor->GetExp() == 0) {
        const size_t heroes = character->GetHeroCount();
        // Two heroes take this branch whatever flag 0 says, one hero only with flag 0 set. One
        // hero without it goes to the dialogue 12 case below.
        if ((heroes == 1 && guide->GetGuideFlag(0)) || heroes == 2) {
            MainScreenData::SetDaySignAutoOpen(0);
            Start(guide, 0, 0);
            guide->ShowDialog(15, 1, 1.0f);
            guide->ResetGuideLayer();
            WalkTo(c, 1);
            LeadingActorCalls::ShowAutoPath(actor, true);
            return;
        }
        // Unlike the branch above, this case and the one for three heroes don't return.
        // StartGuideRow is still asked and may replace the guide just started; the cleared sign-in
        // flag keeps that window from opening on top.
        if (heroes == 1) {
            Start(guide, 0, 0);
            guide->ShowDialog(12, 0, 1.0f);
            MainScreenData::SetDaySignAutoOpen(0);
        } else if (heroes == 3 && !guide->GetGuideFlag(2)) {
            MainScreenData::SetDaySignAutoOpen(0);
            Start(guide, 0, 10);
            // The first hole on the map comes with its line, so the player knows why the screen waits.
            guide->ShowDialog(kFirstFightLine, 0, 1.0f);
            guide->ShowCurrentStep();
        }
    }
    // A started row ends the check, even the one that leaves the sign-in flag set.
    if (StartGuideRow()) {
        return;
    }
    if (MainScreenData::GetDaySignAutoOpen() != 0) {
        // Cleared before the window opens, so one request opens it once.
        MainScreenData::SetDaySignAutoOpen(0);
        GameControllerManager::GetInstance()->OpenControllerWithEffect("DaySignWnd", ember::brightwork::kBWEffectScale,
                                                                       nullptr);
    }
}

// Tries the rows from top to bottom and starts the first that fits, so their order is their
// priority. Returns true if one started. Character and actor are used without a null test;
// CheckGuide has made sure of them before calling.
bool MainController::StartGuideRow()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!guide->IsGuideDataReady() || !DungeonScreenIdle(guide)) {
        return false;
    }
    const GuideContext c{ guide, character, actor };
    TaskData* tasks = DynamicData::GetInstance()->GetData<TaskData>();
    auto done = [guide](unsigned int stage) { return guide->GetGuideFlag(stage); };
    const uint32_t level = actor->GetLevel();
    auto clearDaySign = [] { MainScreenData::SetDaySignAutoOpen(0); };

    // 1 or 2: the dungeon task is not under way.
    const int copyTask = tasks ? tasks->GetCopyNodeTaskState(10001) : 0;
    // Without task data copyTask is 0 and the row is passed over. State 1 with flag 3 unset leads
    // to the chest at step 21; state 1 with flag 3 set, or state 2, goes straight to step 25.
    if (done(2) && (copyTask == 1 || copyTask == 2) && !done(4)) {
        clearDaySign();
        if (copyTask == 1 && !done(3)) {
            // Left between the first fight and the den's chest: its award still waits, so the dungeon
            // button first; the map points at the chest and, once closed, at the heroes (step 25).
            Start(guide, 0, kChestLeadStep);
            DialogueThenStep(guide, kChestLeadLine);
            return true;
        }
        Start(guide, 0, 25);
        DialogueThenStep(guide, 27);
        return true;
    }
    // Owning hero 40003 already is enough to skip this row, even while flag 7 is unset.
    if (done(6) && !character->OwnsHero(40003) && !done(7)) {
        clearDaySign();
        Start(guide, 0, 48);
        DialogueThenStep(guide, 39);
        return true;
    }
    // A walking row: it clears the guide layer and sends the actor off instead of showing the
    // current step.
    if (done(7) && !done(8)) {
        clearDaySign();
        Start(guide, 0, 52);
        guide->ResetGuideLayer();
        WalkTo(c, 5);
        guide->ShowDialog(40, 0, 2.0f);
        guide->ShowAutoPath(true);
        return true;
    }
    if (done(7) && done(8) && !done(9)) {
        // This row leaves the day-sign flag as it is.
        guide->SetGuideActive(1);
        guide->SetStepId(65);
        guide->SetGuideId(0);
        DialogueThenStep(guide, 42);
        return true;
    }
    if (done(13) && !character->OwnsHero(40026) && !done(14)) {
        clearDaySign();
        Start(guide, 0, 109);
        DialogueThenStep(guide, 59);
        return true;
    }
    // The node must be exactly 10016, so a player who is already past it no longer gets this row.
    // The test of tasks guards the GetTaskState call after it.
    if (MainScreenData::GetLatestNormalNode() == 10016 && !done(15) && tasks && tasks->GetTaskState(157) == 1) {
        clearDaySign();
        Start(guide, 0, 116);
        DialogueThenStep(guide, 62);
        return true;
    }
    // AnySkillToRaise is asked last, only when flag, level and the count of upgraded heroes
    // already fit.
    if (!done(16) && level >= 5 && character->CountHeroesWithSkillUpgraded() == 0 &&
        HeroDetailController::AnySkillToRaise()) {
        clearDaySign();
        Start(guide, 6, 1);
        DialogueThenStep(guide, 66);
        return true;
    }
    // Exactly one hero has to be ready; with none or with two the row doesn't start.
    if (!done(17) && character->CountHeroesReadyForStarUp() == 1) {
        clearDaySign();
        Start(guide, 4, 0);
        DialogueThenStep(guide, 73);
        return true;
    }
    if (!done(18) && character->CountHeroesAboveTwoStars() == 1 && LeadingActorCalls::HasInitialView(actor)) {
        clearDaySign();
        Start(guide, 5, 0);
        DialogueThenStep(guide, 76);
        return true;
    }
    // From here on the rows go by level. At level 15 guide 7 starts while flag 19 is unset, and
    // guide 8 once it is set and flag 20 is not.
    if (!done(19) && InBand(level, 10, 15)) {
        clearDaySign();
        Start(guide, 7, 0);
        guide->ResetGuideLayer();
        guide->ShowDialog(80, 0, 2.0f);
        guide->ShowAutoPath(true);
        WalkTo(c, 2);
        return true;
    }
    if (!done(20) && InBand(level, 15, 20)) {
        clearDaySign();
        Start(guide, 8, 0);
        guide->ResetGuideLayer();
        guide->ShowDialog(84, 0, 2.0f);
        WalkTo(c, 3);
        return true;
    }
    if (!done(21) && InBand(level, 20, 25)) {
        clearDaySign();
        Start(guide, 9, 0);
        DialogueThenStep(guide, 87);
        return true;
    }
    if (!done(22) && InBand(level, 25, 30)) {
        clearDaySign();
        Start(guide, 10, 0);
        DialogueThenStep(guide, 90);
        return true;
    }
    // The last band ends at 35; from level 36 none of the level rows can start.
    if (!done(23) && InBand(level, 30, 35)) {
        clearDaySign();
        Start(guide, 11, 0);
        guide->ShowDialog(92, 0, 2.0f);
        guide->ResetGuideLayer();
        guide->ShowAutoPath(true);
        WalkTo(c, 4);
        return true;
    }
    // No row fitted, which lets CheckGuide go on to the daily sign-in window.
    return false;
}
