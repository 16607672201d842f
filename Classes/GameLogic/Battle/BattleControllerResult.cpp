// The battle screen's result half: the win panel with stars, experience and awards, the lose
// panel, and the buttons that leave the battle map naming the screen to return to.
#include "BattleController.h"

#include <cstdio>
#include <string>

#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BattleHeroManager.h"
#include "BattleInfoData.h"
#include "BattleLayer.h"
#include "BattleManager.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMActionInterval.h"
#include "EMCallFunc.h"
#include "EMDirector.h"
#include "EMRepeat.h"
#include "EMRotateTo.h"
#include "EMScaleTo.h"
#include "EMScheduler.h"
#include "EMSequence.h"
#include "EMShow.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "LeadingActor.h"
#include "LevelExpConfig.h"
#include "NewbieGuideManager.h"
#include "ProfileData.h"
#include "ProgressAuto.h"

using ember::EMObject;
using namespace ember::brightwork;

namespace {

// Null until DynamicData exists, and asking doesn't create it, so each caller has to handle null.
template <class T>
T* Data()
{
    return DynamicData::HasInstance() ? DynamicData::GetInstance()->GetData<T>() : nullptr;
}

LeadingActor* Actor()
{
    return CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
}

NewbieGuideManager* Guide()
{
    return NewbieGuideManager::HasInstance() ? NewbieGuideManager::GetInstance() : nullptr;
}

// Matches only guide 0 while it is active; a null guide gives false, so callers can pass Guide()
// straight in and use the pointer once this returns true.
bool GuideAt(NewbieGuideManager* guide, int step)
{
    return guide && guide->IsGuideActive() && guide->GetGuideId() == 0 && guide->GetStepId() == step;
}

void Show(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

// The format must hold exactly one %lld, since value is passed as a long long. A null label is
// skipped, so a layout without that label still works.
void SetText(BWUIRichLabel* label, const char* format, long long value)
{
    if (!label) {
        return;
    }
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    label->SetText(text);
}

// Scale to 0 at once, wait, then pop in: 3.0 at once, 0.8, 1.2, 1.0.
ember::EMFiniteTimeAction* PopAction(float delay, bool becomeVisible, ember::EMFiniteTimeAction* then)
{
    ember::EMArray* steps = ember::EMArray::create();
    steps->addObject(ember::EMScaleTo::create(0.0f, 0.0f));
    steps->addObject(ember::EMDelayTime::create(delay));
    // Cells start hidden and need the show step. Stars are already visible and stay at scale 0
    // through the delay, so they pass false.
    if (becomeVisible) {
        steps->addObject(ember::EMShow::create());
    }
    steps->addObject(ember::EMScaleTo::create(0.0f, 3.0f));
    steps->addObject(ember::EMScaleTo::create(0.2f, 0.8f));
    steps->addObject(ember::EMScaleTo::create(0.1f, 1.2f));
    steps->addObject(ember::EMScaleTo::create(0.1f, 1.0f));
    // Added last, so it runs when the pop has settled: the delay plus 0.2 + 0.1 + 0.1 seconds
    // after the start.
    if (then) {
        steps->addObject(then);
    }
    return ember::EMSequence::createFromArray(steps);
}

// The kinds whose auto-fight choice ExitBattle keeps apart from the dungeon's. ReturnByBattleType
// splits the same numbers between two screens, so a new kind has to be added in both places.
bool IsActivityType(unsigned int type)
{
    return type == 101 || type == 102 || (type >= 201 && type <= 203);
}

} // namespace

// Appends without merging: two calls with the same goodsId make two cells, shown in call order.
// The list has to be filled before OnLastResultCellShown, which decides from it whether the award
// panel appears.
void BattleController::AddAwardEntry(uint32_t itemIdLow, uint32_t itemIdHigh, uint32_t goodsId, uint32_t value1,
                                     uint32_t value2, int32_t gainedCount)
{
    AwardEntry entry;
    entry.itemIdLow = itemIdLow;
    entry.itemIdHigh = itemIdHigh;
    entry.goodsId = goodsId;
    entry.value1 = value1;
    entry.value2 = value2;
    entry.gainedCount = gainedCount;
    m_awards.push_back(entry);
}

void BattleController::FillLevelTables()
{
    LevelExpConfig* levels = GameConfig::GetInstance()->GetConfig<LevelExpConfig>();
    // Cleared before the null check, so without a level config both tables end up empty instead of
    // keeping old values. StartExpAnimations then counts a missing level as 0.
    m_heroLevels.clear();
    m_playerLevels.clear();
    if (!levels) {
        return;
    }
    for (unsigned int level = 1; level <= levels->GetMaxLevel(); ++level) {
        m_heroLevels[static_cast<int>(level)] = static_cast<int>(levels->GetHeroExp(level));
        m_playerLevels[static_cast<int>(level)] = static_cast<int>(levels->GetPlayerExp(level));
    }
}

// Gives back the references FillResultCell took. It has to run before the result grid is reloaded,
// because filling appends: old entries would stay in front and the last cell would start their
// animations again. Each animator is stopped before its bar is released.
void BattleController::ClearResultLists()
{
    for (ProgressAuto* animator : m_resultAnimators) {
        animator->Stop();
        animator->release();
    }
    m_resultAnimators.clear();
    for (BWUIProgressView* bar : m_expBars) {
        bar->release();
    }
    m_expBars.clear();
    for (BWUIRichLabel* label : m_expLabels) {
        label->release();
    }
    m_expLabels.clear();
}

// Stops the animator before giving up the reference, and clears the pointer so that a second call
// does nothing.
void BattleController::DropPlayerExpAnimator()
{
    if (m_playerExpAnimator) {
        m_playerExpAnimator->Stop();
        m_playerExpAnimator->release();
        m_playerExpAnimator = nullptr;
    }
}

// Starts a chain in which each stage's last pop calls the next: stars, then OnLastStarShown for
// the hero cells, then OnLastResultCellShown for the awards, then OnLastAwardCellShown. m_stars
// must be set before this runs, as it decides which star carries the callback. Nothing happens if
// the screen is closed or the leading actor or battle data is absent.
void BattleController::OnBattleWin()
{
    BattleInfoData* battle = Data<BattleInfoData>();
    if (!IsOpened() || !Actor() || !battle) {
        return;
    }
    FillLevelTables();
    // The result reply paid the heroes the start listed: their cells show what each gained, by
    // the same rule whether the fight was fought or a replay of a report.
    m_resultHeroes = StartedOwnHeroes(*battle);
    // The award panel shows with its cells, after the heroes' ones: a win that paid no goods
    // shows none.
    Show(m_awardBkg, false);
    Show(m_winWnd, true);
    Show(m_infoWnd, false);
    PlayEffect("SUCCESS.mp3", false);
    // The flag keeps a second win on the same screen from adding another endless rotation, which
    // would turn the light twice as fast.
    if (!m_winLightScheduled && m_winLight) {
        // Every 0.1 s the light turns 10 degrees on; an action, like the other turning lights, so it
        // stops with the widget and a shot knows the light is moving.
        m_winLight->runAction(ember::EMRepeatForever::create(ember::EMSequence::createPair(
            ember::EMDelayTime::create(0.1f), ember::EMRotateBy::create(0.0f, 10.0f))));
        m_winLightScheduled = true;
    }
    const int32_t gained = battle->GetPlayerExpGained();
    // A negative number prints its own minus, so only the other case adds a plus sign.
    SetText(m_expNum, gained < 0 ? "%lld" : "+%lld", gained);
    if (m_expText) {
        m_expText->SetText("EXP");
    }
    SetText(m_winSilver, "%lld", battle->GetSilverGained());
    // A result that paid no experience or no silver (the arena's and the expedition's pay goods or
    // nothing at the fight) shows no row for it rather than a "+0" that reads as a lost reward.
    const bool paidExp = gained != 0;
    const bool paidSilver = battle->GetSilverGained() != 0;
    Show(m_expPanel, paidExp);
    Show(m_winSilver, paidSilver);
    Show(m_silverIcon, paidSilver);
    Show(m_yellowBar, paidExp || paidSilver);
    if (m_expProgress) {
        // The old animator goes before the pointer is overwritten; otherwise it would keep its
        // reference and could go on driving the same bar.
        DropPlayerExpAnimator();
        m_playerExpAnimator = ProgressAuto::create(m_expProgress);
        m_playerExpAnimator->retain();
        // Counts from the level and experience before the fight, using the table FillLevelTables
        // built above.
        m_playerExpAnimator->SetProgress(battle->GetPlayerLevelBefore(), static_cast<int>(battle->GetPlayerExpBefore()),
                                         gained, m_playerLevels, 1.0f);
        m_playerExpAnimator->Start();
    }
    for (int i = 0; i < 3; ++i) {
        BWUIImageView* star = m_stars3[i];
        if (!star) {
            continue;
        }
        // A pop left from an earlier showing could still fire OnLastStarShown, so it is stopped
        // first.
        star->stopAllActions();
        // With m_stars at 2, stars 0 and 1 are full and star 2 is empty; star 1 then carries the
        // callback.
        const bool full = i < m_stars;
        star->SetSingleSpriteImage(full ? "battle_full_star.png" : "battle_empty_star.png");
        if (!full) {
            continue;
        }
        ember::EMFiniteTimeAction* then = nullptr;
        if (i == m_stars - 1) {
            then = ember::EMCallFunc::create(this, static_cast<ember::CallFuncSelector>(&BattleController::OnLastStarShown));
        }
        // The delays are 0.5, 0.7 and 0.9 seconds, so each star starts while the one before is
        // still settling. With three stars the callback comes at about 0.9 + 0.4 = 1.3 seconds.
        star->runAction(PopAction(static_cast<float>(i) * 0.2f + 0.5f, false, then));
    }
    if (CharacterData* characters = Data<CharacterData>()) {
        characters->ShowPendingClassUp();
    }
    NewbieGuideManager* guide = Guide();
    // The dialog is shown before the guide moves on; a guide with no further step has its layer
    // cleared instead.
    if (GuideAt(guide, 17)) {
        if (guide->HasNextStep()) {
            guide->ShowDialog(51, 0, 2.0f);
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
        }
    }
}

void BattleController::OnLastStarShown()
{
    if (m_resultHeroes.empty()) {
        // No hero cell to pop: the awards come at once.
        OnLastResultCellShown();
        return;
    }
    // Set before the reload, because FillResultCell reads it to decide whether a cell pops in.
    m_animateResultCells = true;
    if (m_resultGrid) {
        ClearResultLists();
        m_resultGrid->ReloadData(false);
    }
}

// The time-out and the defeat differ only in the word picture. Unlike the win, this needs neither
// the battle data nor the leading actor.
void BattleController::OnBattleLose(bool timeout)
{
    if (!IsOpened()) {
        return;
    }
    Show(m_loseWnd, true);
    Show(m_infoWnd, false);
    if (m_loseWord) {
        m_loseWord->SetSingleSpriteImage(timeout ? "battle_timeout_word.png" : "battle_fail_word.png");
        m_loseWord->SetVisible(true);
    }
    if (m_loseText) {
        m_loseText->SetVisible(false);
    }
    PlayEffect("WAR_LOST.mp3", false);
    // The periodic refresh of the hero cells ends with the battle; the flag below is cleared with
    // it so that the two agree.
    ember::EMDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(BattleController::RefreshHeroCells), this);
    m_refreshScheduled = false;
}

// Shows a hidden cell panel after a delay that grows with its index: index 3 waits 3 * 0.2 + 0.5 =
// 1.1 seconds. Only the last cell gets a callback, so the next stage starts once. The panel must
// not be null; both callers check it.
void BattleController::PopCell(BWUIWidget* panel, int index, bool last, bool award)
{
    ember::EMFiniteTimeAction* then = nullptr;
    if (last) {
        then = ember::EMCallFunc::create(this, award ? static_cast<ember::CallFuncSelector>(&BattleController::OnLastAwardCellShown)
                                                     : static_cast<ember::CallFuncSelector>(&BattleController::OnLastResultCellShown));
    }
    // Removes an earlier pop along with any callback it carried.
    panel->stopAllActions();
    panel->runAction(PopAction(static_cast<float>(index) * 0.2f + 0.5f, true, then));
}

// Reached from the last hero cell's pop, or directly from OnLastStarShown when there are no
// heroes. The award flag is set before the reload because FillAwardCell reads it.
void BattleController::OnLastResultCellShown()
{
    Show(m_awardBkg, !m_awards.empty());
    m_animateAwardCells = true;
    if (m_awardGrid) {
        m_awardGrid->ReloadData(false);
    }
    m_animateResultCells = false;
}

void BattleController::OnLastAwardCellShown()
{
    m_animateAwardCells = false;
}

// Fills one hero's cell and collects its bar, label and animator for StartExpAnimations. The bar
// and label carry the fighter id as their user value, which is how they are matched to the hero
// later.
void BattleController::FillResultCell(BWUIWidget* cell, int index)
{
    BattleInfoData* battle = Data<BattleInfoData>();
    if (!battle || index < 0 || static_cast<size_t>(index) >= m_resultHeroes.size()) {
        return;
    }
    const BattleHeroInfo& record = m_resultHeroes[static_cast<size_t>(index)];
    const int64_t id = static_cast<int64_t>(record.GetFighterId());
    BWUIWidget* panel = FindChildAs<BWUIWidget>(cell, "CellPanel");
    if (panel) {
        panel->SetVisible(false);
    }
    if (BWUIProgressView* bar = FindChildAs<BWUIProgressView>(cell, "ExpCell")) {
        bar->SetUserInt64A(id);
        bar->SetPercentage(50.0f, true);
        // The lists hold their own references, released in ClearResultLists, so the pointers stay
        // valid whatever becomes of the cell.
        bar->retain();
        m_expBars.push_back(bar);
        // Pushed in the same step as the bar, so entry i of both lists belongs to the same hero;
        // StartExpAnimations relies on this.
        ProgressAuto* animator = ProgressAuto::create(bar);
        animator->retain();
        m_resultAnimators.push_back(animator);
    }
    if (BWUIRichLabel* label = FindChildAs<BWUIRichLabel>(cell, "Exp")) {
        label->SetUserInt64A(id);
        label->retain();
        m_expLabels.push_back(label);
    }
    if (BWUIImageView* avatar = FindChildAs<BWUIImageView>(cell, "HeroAvatar")) {
        FillHeroLook(cell, avatar, record);
    }
    const bool last = static_cast<size_t>(index) + 1 == m_resultHeroes.size();
    if (m_animateResultCells && panel) {
        PopCell(panel, index, last, false);
    }
    // Filling the last index starts the bars, so the cells before it must already have been
    // filled.
    if (last) {
        StartExpAnimations();
    }
}

// Works out where each hero's bar starts and runs it by the experience gained. It gives up if the
// bars and animators don't pair up, since it walks both with one index.
void BattleController::StartExpAnimations()
{
    BattleInfoData* battle = Data<BattleInfoData>();
    CharacterData* characters = Data<CharacterData>();
    if (!battle || m_resultAnimators.size() != m_expBars.size() || m_expBars.empty()) {
        return;
    }
    for (size_t i = 0; i < m_expBars.size(); ++i) {
        const uint64_t id = static_cast<uint64_t>(m_expBars[i]->GetUserInt64A());
        const auto levelBefore = battle->GetHeroLevelBefore().find(id);
        // Level 0 stands for a hero the result lists no earlier level for.
        unsigned int level = levelBefore == battle->GetHeroLevelBefore().end() ? 0 : levelBefore->second;
        const auto gainedEntry = battle->GetHeroExpGained().find(id);
        int start = 0;
        int gained = 0;
        if (gainedEntry == battle->GetHeroExpGained().end()) {
            // A result that paid the hero nothing (the arena, the expedition, the activity
            // dungeons): its bar stands at the level and experience the hero has.
            const Hero* hero = characters ? characters->GetHero(id) : nullptr;
            if (hero && levelBefore == battle->GetHeroLevelBefore().end()) {
                level = hero->GetLevel();
                start = static_cast<int>(hero->GetExp());
            }
        } else {
            Hero* hero = characters ? characters->GetHero(id) : nullptr;
            if (!hero) {
                continue;
            }
            gained = gainedEntry->second;
            const int current = static_cast<int>(hero->GetExp());
            // The hero already holds the new experience, so the start is worked back from it. For
            // one level gained, with a table value of 100 for the old level, 30 now and 50 gained,
            // the start is 100 + 30 - 50 = 80. With the level unchanged, the gain is simply
            // subtracted.
            if (level < hero->GetLevel()) {
                const auto below = m_heroLevels.find(static_cast<int>(level));
                start = (below == m_heroLevels.end() ? 0 : below->second) + current - gained;
            } else if (level == hero->GetLevel()) {
                start = current - gained;
            }
        }
        m_resultAnimators[i]->SetProgress(level, start, gained, m_heroLevels, 1.0f);
        m_resultAnimators[i]->Start();
        // A hero the result paid nothing shows no experience line: "EXP+0" would read as a loss.
        const bool paid = gainedEntry != battle->GetHeroExpGained().end();
        m_expBars[i]->SetVisible(paid);
        // Labels are looked up by id rather than by position, because a cell without a label or a
        // bar would shift one list against the other.
        for (BWUIRichLabel* label : m_expLabels) {
            if (label->GetUserInt64A() == static_cast<int64_t>(id)) {
                SetText(label, gained < 0 ? "EXP%lld" : "EXP+%lld", gained);
                label->SetVisible(paid);
            }
        }
    }
}

void BattleController::FillAwardCell(BWUIWidget* cell, int index)
{
    AwardEntry entry;
    // An index outside the list leaves a default entry, and the goods lookup below decides whether
    // the cell is filled at all.
    if (index >= 0 && static_cast<size_t>(index) < m_awards.size()) {
        entry = m_awards[static_cast<size_t>(index)];
    }
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    const GoodsRow* row = goods ? goods->GetGoods(entry.goodsId) : nullptr;
    if (!row) {
        return;
    }
    BWUIWidget* panel = FindChildAs<BWUIWidget>(cell, "CellPanel");
    if (panel) {
        panel->SetVisible(false);
    }
    if (BWUIWidget* icon = FindChildAs<BWUIWidget>(cell, "Obj_Img")) {
        icon->SetSingleSpriteImage(row->tex.c_str());
    }
    BWUIWidget* background = FindChildAs<BWUIWidget>(cell, "PackageCell_Bkg");
    // The background and frame are hidden first and shown again further down only for some goods
    // types, so a refilled cell doesn't keep them from its previous goods.
    Show(background, false);
    SetText(FindChildAs<BWUIRichLabel>(cell, "Num"), "%lld", entry.gainedCount);
    if (BWUIRichLabel* name = FindChildAs<BWUIRichLabel>(cell, "Name")) {
        name->SetText(row->name.c_str());
    }
    BWUIWidget* frame = FindChildAs<BWUIWidget>(cell, "Cell_Frame");
    if (frame) {
        frame->SetVisible(false);
        const unsigned int quality = row->color;
        // Qualities 1 to 4 give pictures 0 to 3, and anything else gives 3: quality 2 uses
        // comm_frame_obj_1.png, while 0 and 7 use comm_frame_obj_3.png.
        const unsigned int look = quality >= 1 && quality - 1 <= 3 ? quality - 1 : 3;
        char picture[32];
        std::snprintf(picture, sizeof(picture), "comm_frame_obj_%u.png", look);
        frame->SetNineSprite(picture, ember::EMBounds(30, 30, 2, 2));
    }
    if (row->type != 3 && row->type != 5) {
        Show(background, true);
        Show(frame, true);
    }
    if (m_animateAwardCells && panel) {
        PopCell(panel, index, static_cast<size_t>(index) + 1 == m_awards.size(), true);
    }
}

// Only records the destination; the battle is left in ExitBattle, so callers do this first.
void BattleController::ReturnTo(int code, bool replayNode, bool reopenNode)
{
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    manager->SetReturnWindow(code);
    manager->SetReplayCopyNode(replayNode);
    manager->SetReplayCopyNodeWndOpen(reopenNode);
}

// Where leaving goes by the battle's kind: a dungeon node back to its node (reopened or not), the
// arena, the activity dungeons, the hero trials and the expedition to their screens.
void BattleController::ReturnByBattleType(bool reopenNode)
{
    // A type that matches no branch leaves the return window and both flags as they were last set.
    const unsigned int type = GetBattleType();
    if (type == 1) {
        ReturnTo(17, true, reopenNode);
    } else if (type == 4) {
        ReturnTo(32, false, false);
    } else if (type == 101 || type == 102) {
        ReturnTo(54, false, false);
    } else if (type >= 201 && type <= 203) {
        ReturnTo(55, false, false);
    } else if (type == 3) {
        ReturnTo(69, false, false);
    }
}

void BattleController::OnPauseBackToMap(BWUIEvent*)
{
    ReturnByBattleType(true);
    ExitBattle();
}

void BattleController::OnLoseBackToMap(BWUIEvent* event)
{
    // The activity dungeons and hero trials return where the pause button sends them, rather than
    // to whatever screen a previous battle left named.
    OnPauseBackToMap(event);
}

// Names the dungeon node with both flags on, without looking at the battle type.
void BattleController::OnReplay(BWUIEvent*)
{
    m_animateAwardCells = false;
    ReturnTo(17, true, true);
    ExitBattle();
}

// Differs from the pause button in not reopening the node. After ExitBattle it works only with the
// guide and touches no member of this screen.
void BattleController::OnNextStage(BWUIEvent*)
{
    m_animateAwardCells = false;
    ReturnByBattleType(false);
    ExitBattle();
    NewbieGuideManager* guide = Guide();
    if (GuideAt(guide, 18)) {
        guide->HideDialog();
        if (guide->HasNextStep()) {
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
        }
    }
}

// Resets and hides the layer, saves the auto-fight choice, then leaves the copy. The battle type
// and auto-fight state are read before LeaveCopy, while the battle is still the current one.
void BattleController::ExitBattle()
{
    if (BattleLayer* layer = RunningBattleLayer()) {
        layer->Reset();
        layer->setVisible(false);
    }
    const unsigned int type = GetBattleType();
    LeadingActor* actor = Actor();
    ProfileData* store = Data<ProfileData>();
    // Each lookup depends on the one before, so a missing actor, store or account ends in a null
    // profile and only the saving is skipped.
    AccountRecord* account = actor && store ? store->GetCurrentAccount() : nullptr;
    ProfileRecord* profile = account ? account->GetProfile(actor->GetProfileId()) : nullptr;
    if (profile) {
        // Dungeon and activity battles keep separate choices; other types change neither, though
        // the store is still saved.
        if (type == 1) {
            profile->autoFight = IsAutoFight();
        } else if (IsActivityType(type)) {
            profile->autoActFight = IsAutoFight();
        }
        store->Save();
    }
    BattleManager::GetInstance()->LeaveCopy();
}
