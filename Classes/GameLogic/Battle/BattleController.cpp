// The battle screen's fight half: widgets, bindings, the clock, the hero cells and their refresh,
// full mana, big skills, auto fight, waves, pause and sound.
#include "BattleController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "BWBundle.h"
#include "BWLog.h"
#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUISystem.h"
#include "BWUIToggleButton.h"
#include "BattleHero.h"
#include "BattleHeroManager.h"
#include "BattleInfoData.h"
#include "BattleLayer.h"
#include "BattleManager.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "ClientDebugConfig.h"
#include "CommonWidgetLookup.h"
#include "CopyInfoData.h"
#include "DynamicData.h"
#include "EMDirector.h"
#include "EMMoveBy.h"
#include "EMParticleSystemQuad.h"
#include "EMRepeat.h"
#include "EMScheduler.h"
#include "EMSequence.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameMapManager.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MapConfig.h"
#include "MapScene.h"
#include "NewbieGuideManager.h"
#include "ProfileData.h"
#include "ProgressAuto.h"
#include "ReportBattleInfoData.h"

using ember::EMCoord;
using ember::EMExtent;
using ember::EMObject;
using ember::EMParticleSystemQuad;
using namespace ember::brightwork;

namespace {

constexpr uint32_t kSoundOnText = 20400040;
constexpr uint32_t kSoundOffText = 20400041;
// Upper limit for the star search in FillStars, whatever maximum the hero table gives.
constexpr int kMaxStarWidgets = 16;

// Every name here has a branch in OnNotification; the constructor observes them all, so they can
// also arrive while the window is closed.
const char* const kObserved[] = { "on_battle_win", "on_battle_lose", "on_battle_timeout", "on_battle_go_next",
                                  "on_enter_map", "on_cut_scene_fight_ended" };

std::string Path(const char* tail)
{
    return std::string("BattleWnd/BattleFrame/") + tail;
}

template <class T>
T* Find(const char* tail)
{
    return FindWidgetAs<T>(Path(tail).c_str());
}

// Checks HasInstance before GetInstance and gives null when there is no manager, so callers test
// one pointer. Actor and Data follow the same pattern.
NewbieGuideManager* Guide()
{
    return NewbieGuideManager::HasInstance() ? NewbieGuideManager::GetInstance() : nullptr;
}

// Holds only for an active guide with id 0. A null guide gives false, so handlers can pass Guide()
// straight in, and a true result also proves the pointer is not null.
bool GuideAt(NewbieGuideManager* guide, int step)
{
    return guide && guide->IsGuideActive() && guide->GetGuideId() == 0 && guide->GetStepId() == step;
}

LeadingActor* Actor()
{
    return CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
}

template <class T>
T* Data()
{
    return DynamicData::HasInstance() ? DynamicData::GetInstance()->GetData<T>() : nullptr;
}

// The leading actor's settings record, or null.
ProfileRecord* Profile()
{
    // Each link may be missing: no actor, no profile store or no current account all give null,
    // and callers then leave the saved settings alone.
    LeadingActor* actor = Actor();
    ProfileData* store = Data<ProfileData>();
    AccountRecord* account = actor && store ? store->GetCurrentAccount() : nullptr;
    return account ? account->GetProfile(actor->GetProfileId()) : nullptr;
}

// Battles of these types read the autoActFight switch in _OnOpenBegin instead of autoFight, which
// belongs to type 1.
bool IsActivityType(unsigned int type)
{
    return type == 101 || type == 102 || (type >= 201 && type <= 203);
}

void SetText(BWUIRichLabel* label, const std::string& text)
{
    if (label) {
        label->SetText(text.c_str());
    }
}

std::string Format(const char* format, long long a)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, a);
    return text;
}

void Show(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

std::string LanguageText(uint32_t id)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    return language ? language->GetFormatString(id) : std::string();
}

// Clamps to 0 to 100, so a caller may pass a raw quotient, such as the clock's when more than 90
// seconds remain.
void SetPercent(BWUIProgressView* bar, float percent)
{
    if (bar) {
        bar->SetPercentage(std::min(100.0f, std::max(0.0f, percent)), true);
    }
}

// Gives back the reference Keep took for each entry, then empties the list, so a second call does
// nothing.
template <class T>
void ReleaseAll(std::vector<T*>& list)
{
    for (T* item : list) {
        item->release();
    }
    list.clear();
}

// The list holds a reference of its own, so its pointers stay valid even if the grid lets a cell
// go. Every entry must leave through ReleaseAll.
template <class T>
void Keep(std::vector<T*>& list, T* item)
{
    item->retain();
    list.push_back(item);
}

} // namespace

// Gives the battle window's controller, or null when none is registered or it has another type.
BattleController* BattleController::GetOpen()
{
    if (!GameControllerManager::HasInstance() || !GameControllerManager::GetInstance()->HasController("BattleWnd")) {
        return nullptr;
    }
    return dynamic_cast<BattleController*>(GameControllerManager::GetInstance()->GetController("BattleWnd"));
}

BattleController::BattleController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    for (const char* name : kObserved) {
        AddObserver(name);
    }
}

BattleController::~BattleController()
{
    // The scheduler holds this controller while a timer runs, so it may end after its window: only
    // the timers go here, no widget is touched.
    UnscheduleTimers();
    // The cell lists are already empty after _OnDestroy; this matters only when the controller
    // ends without it.
    ClearCellLists();
    ClearResultLists();
    DropPlayerExpAnimator();
}

BattleLayer* BattleController::RunningBattleLayer()
{
    if (!GameMapManager::HasInstance() || !GameMapManager::GetInstance()->HasMapScene()) {
        return nullptr;
    }
    // The cast gives null when that layer is absent or is not a battle layer, so callers need only
    // test the pointer.
    return dynamic_cast<BattleLayer*>(GameMapManager::GetInstance()->GetMapScene()->GetLayer(4));
}

// A widget the layout lacks leaves its pointer null; Show, SetText and SetPercent accept that, and
// direct uses must test it first.
void BattleController::_FindWidgets()
{
    m_infoWnd = Find<BWUIPanel>("BattleInfoWnd");
    m_heroGrid = Find<BWUIGridView>("BattleInfoWnd/HeroBkg/HeroGrid");
    m_btnAutoFight = Find<BWUIToggleButton>("BattleInfoWnd/BtnAutoFight");
    m_autoFightLock = Find<BWUIImageView>("BattleInfoWnd/BtnAutoFightLock");
    m_timeLeft = Find<BWUIPanel>("BattleInfoWnd/TimeLeft");
    m_time = Find<BWUIRichLabel>("BattleInfoWnd/TimeLeft/Time");
    m_timeBar = Find<BWUIProgressView>("BattleInfoWnd/TimeLeft/TimeLeftProgress");
    m_round = Find<BWUIRichLabel>("BattleInfoWnd/Round");
    m_silverInfo = Find<BWUIPanel>("BattleInfoWnd/SilverInfo");
    m_silver = Find<BWUIRichLabel>("BattleInfoWnd/SilverInfo/Silver");
    m_awardInfo = Find<BWUIPanel>("BattleInfoWnd/AwardInfo");
    m_award = Find<BWUIRichLabel>("BattleInfoWnd/AwardInfo/Award");
    m_awardIcon = Find<BWUIImageView>("BattleInfoWnd/AwardrIcon");
    m_btnNext = Find<BWUIButton>("BattleInfoWnd/BtnNext");
    m_btnPause = Find<BWUIButton>("BattleInfoWnd/BtnPause");
    m_btnWriteReport = Find<BWUIButton>("BattleInfoWnd/BtnWriteReport");
    m_btnPassBattle = Find<BWUIButton>("BattleInfoWnd/BtnPassBattle");
    m_pauseWnd = Find<BWUIPanel>("PauseWnd");
    m_btnSound = Find<BWUIToggleButton>("PauseWnd/BtnSound");
    m_wordSound = Find<BWUIRichLabel>("PauseWnd/WordSound");
    m_winWnd = Find<BWUIPanel>("WinWnd");
    m_loseWnd = Find<BWUIPanel>("LoseWnd");
    m_stars3[0] = Find<BWUIImageView>("WinWnd/Star_1");
    m_stars3[1] = Find<BWUIImageView>("WinWnd/Star_2");
    m_stars3[2] = Find<BWUIImageView>("WinWnd/Star_3");
    m_winLight = Find<BWUIImageView>("WinWnd/WinLight_1");
    m_expNum = Find<BWUIRichLabel>("WinWnd/BigYellowBar/ExpPanel/EXPNum");
    m_expText = Find<BWUIRichLabel>("WinWnd/BigYellowBar/ExpPanel/EXP");
    m_winSilver = Find<BWUIRichLabel>("WinWnd/BigYellowBar/Silver");
    m_expProgress = Find<BWUIProgressView>("WinWnd/BigYellowBar/ExpPanel/EXPProgress");
    m_yellowBar = Find<BWUIWidget>("WinWnd/BigYellowBar");
    m_expPanel = Find<BWUIWidget>("WinWnd/BigYellowBar/ExpPanel");
    m_silverIcon = Find<BWUIWidget>("WinWnd/BigYellowBar/SilverIcon");
    m_btnReplay = Find<BWUIButton>("WinWnd/BtnReplay");
    m_btnNextStage = Find<BWUIButton>("WinWnd/BtnNextStage");
    m_resultGrid = Find<BWUIGridView>("WinWnd/HeroBkg/ResultHeroGrid");
    m_awardGrid = Find<BWUIGridView>("WinWnd/AwardBkg/AwardGrid");
    m_awardBkg = Find<BWUIWidget>("WinWnd/AwardBkg");
    m_loseWord = Find<BWUIImageView>("LoseWnd/LoseWord");
}

// Uses the lose window for a refused result, with an error text in place of the lose picture, and
// stops the cell refresh since the fight is over.
void BattleController::OnResultRefused(uint32_t code)
{
    if (!IsOpened()) {
        return;
    }
    Show(m_winWnd, false);
    Show(m_infoWnd, false);
    Show(m_loseWnd, true);
    Show(m_loseWord, false);
    // Made the first time a result is refused, so the lose window of every other fight is as laid out.
    if (!m_loseText && m_loseWnd) {
        m_loseText = BWUIRichLabel::create();
        m_loseText->SetName("LoseText");
        m_loseText->SetTextAlign(2, 2);
        m_loseText->SetFontSize(24);
        m_loseText->SetFontColor(ember::emRgba8{ 255, 255, 255, 255 });
        m_loseText->SetDimensions(ember::EMExtent(640, 0), ember::EMExtent(640, 0));
        m_loseText->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
        m_loseText->setPosition(ember::EMCoord(480, 400));
        m_loseText->SetAcceptEvent(false);
        m_loseWnd->AddWidget(m_loseText);
    }
    // The code selects the message by offset: code 12 shows text 20000012.
    SetText(m_loseText, LanguageText(20000000u + code));
    Show(m_loseText, true);
    ember::EMDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(BattleController::RefreshHeroCells), this);
    m_refreshScheduled = false;
}

void BattleController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    struct Binding
    {
        const char* path;
        int type;
        void (BattleController::*handler)(BWUIEvent*);
    };
    // The two toggles send Selected and Unselected. For the sound button pressed means muted, so
    // Selected leads to OnSoundOff; for auto fight pressed means on.
    const Binding bindings[] = {
        { "BattleInfoWnd/BtnAutoFight", BWUIEventType::Selected, &BattleController::OnAutoFightOn },
        { "BattleInfoWnd/BtnAutoFight", BWUIEventType::Unselected, &BattleController::OnAutoFightOff },
        { "BattleInfoWnd/BtnNext", BWUIEventType::Click, &BattleController::OnNextClicked },
        { "BattleInfoWnd/BtnShowSkillName", BWUIEventType::Click, &BattleController::OnShowSkillName },
        { "BattleInfoWnd/BtnWriteReport", BWUIEventType::Click, &BattleController::OnWriteReport },
        { "BattleInfoWnd/BtnPassBattle", BWUIEventType::Click, &BattleController::OnPassBattle },
        { "PauseWnd/BtnSound", BWUIEventType::Selected, &BattleController::OnSoundOff },
        { "PauseWnd/BtnSound", BWUIEventType::Unselected, &BattleController::OnSoundOn },
        { "BattleInfoWnd/BtnPause", BWUIEventType::Click, &BattleController::OnPauseClicked },
        { "PauseWnd/BtnBack2Map", BWUIEventType::Click, &BattleController::OnPauseBackToMap },
        { "PauseWnd/BtnResume", BWUIEventType::Click, &BattleController::OnPauseResume },
        { "LoseWnd/BtnBack2Map", BWUIEventType::Click, &BattleController::OnLoseBackToMap },
        { "WinWnd/BtnReplay", BWUIEventType::Click, &BattleController::OnReplay },
        { "WinWnd/BtnNextStage", BWUIEventType::Click, &BattleController::OnNextStage },
    };
    for (const Binding& b : bindings) {
        if (BWUIWidget* widget = Find<BWUIWidget>(b.path)) {
            m_wedge.AddEventHandler(widget, b.type, b.handler);
        }
    }
}

void BattleController::_OnInit()
{
    // The three grids share this data source; GetCellCount and GetCell tell them apart by pointer.
    for (BWUIGridView* grid : { m_heroGrid, m_resultGrid, m_awardGrid }) {
        if (grid) {
            grid->SetDataSource(this);
        }
    }
}

void BattleController::_OnOpenBegin()
{
    GameController::_OnOpenBegin();
    Show(m_infoWnd, true);
    for (BWUIWidget* hidden : std::initializer_list<BWUIWidget*>{ m_pauseWnd, m_winWnd, m_loseWnd, m_btnNext }) {
        Show(hidden, false);
    }
    SetText(m_silver, "0");
    SetText(m_award, "0");
    const unsigned int type = GetBattleType();
    Show(m_btnReplay, type == 1);
    if (const ProfileRecord* profile = Profile()) {
        // The toggles take their state without running their handlers.
        Show(m_autoFightLock, false);
        if (m_btnAutoFight) {
            // The lock is lifted first since an earlier type 4 fight may have left it on. Type 4
            // then forces auto fight on and locks it, type 1 and the activity types follow their
            // saved switches, and any other type starts with it off.
            m_btnAutoFight->SetPressLock(false);
            m_btnAutoFight->SetPressedSilent(false, true);
            if (type == 4) {
                m_btnAutoFight->SetPressedSilent(true, true);
                m_btnAutoFight->SetPressLock(true);
                Show(m_autoFightLock, true);
            } else if ((type == 1 && profile->autoFight) || (IsActivityType(type) && profile->autoActFight)) {
                m_btnAutoFight->SetPressedSilent(true, true);
            }
        }
        if (m_btnSound) {
            // Inverted: the button is pressed while the music is off.
            m_btnSound->SetPressedSilent(!profile->musicOn, true);
        }
    }
    ClientDebugConfig* debug = GameConfig::GetInstance()->GetConfig<ClientDebugConfig>();
    Show(m_btnWriteReport, debug && debug->IsShowBattleWriteReportBtn());
    Show(m_btnPassBattle, debug && debug->IsShowBattlePassBtn());
    if (m_btnPassBattle) {
        m_btnPassBattle->SetTitleText("Pass");
    }
}

void BattleController::_OnOpened()
{
    GameController::_OnOpened();
    if (m_heroGrid) {
        m_heroGrid->ReloadData(false);
    }
    PostNotification("on_battle_controller_opened", nullptr);
    for (BWUIWidget* shown : std::initializer_list<BWUIWidget*>{ m_timeLeft, m_silverInfo, m_awardInfo, m_round }) {
        Show(shown, true);
    }
    NewbieGuideManager* guide = Guide();
    // The guide's fight at step 17 runs without the auto fight and pause buttons; returning here
    // also skips the step 205 lesson below.
    if (guide && guide->IsGuideActive() && guide->GetStepId() == 17) {
        Show(m_btnAutoFight, false);
        Show(m_btnPause, false);
        return;
    }
    Show(m_btnAutoFight, true);
    Show(m_btnPause, true);
    CopyInfoData* copies = Data<CopyInfoData>();
    const ProfileRecord* profile = Profile();
    // Teaches auto fight when a player whose latest node is 10001 enters 10002 with the switch
    // off. OnAutoFightOn looks for step 205 and lifts the pause set here.
    if (guide && copies && profile && copies->GetLatestNodeProgress().nodeId == 10001 && GetCopyNodeId() == 10002 &&
        !profile->autoFight) {
        guide->ShowDialog(52, 0, 2.0f);
        guide->SetGuideId(0);
        guide->SetGuideActive(1);
        guide->SetStepId(205);
        guide->ShowCurrentStep();
        SetBattlePaused(true);
    }
}

void BattleController::_OnClosed()
{
    GameController::_OnClosed();
    UnscheduleAll();
}

void BattleController::_OnDestroy()
{
    UnscheduleAll();
    m_wedge.RemoveAllEventHandlers();
    ClearCellLists();
    ClearResultLists();
    DropPlayerExpAnimator();
}

// Ends what could still call back after the window goes: the timers, the star pops and the result
// bars' animators. _OnClosed and _OnDestroy both call it, so it must bear being run twice.
void BattleController::UnscheduleAll()
{
    UnscheduleTimers();
    // The pops call back into this controller when they end.
    for (BWUIImageView* star : m_stars3) {
        if (star) {
            star->stopAllActions();
        }
    }
    for (ProgressAuto* animator : m_resultAnimators) {
        animator->Stop();
    }
}

void BattleController::UnscheduleTimers()
{
    // The director is tested for null here because the destructor also comes this way, possibly
    // when no director is left.
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    if (director) {
        director->getScheduler()->unscheduleSelector(schedule_selector(BattleController::RefreshHeroCells), this);
    }
    // The flag guards the pointer: once _OnDestroy has run it is false, so the later call from the
    // destructor does not touch the widget.
    if (m_winLight && m_winLightScheduled) {
        m_winLight->stopAllActions();
    }
    m_refreshScheduled = false;
    m_winLightScheduled = false;
}

void BattleController::OnNotification(const char* name, EMObject* data)
{
    const std::string n = name ? name : "";
    if (n == "on_battle_win") {
        OnBattleWin();
    } else if (n == "on_battle_lose" || n == "on_battle_timeout") {
        OnBattleLose(n == "on_battle_timeout");
    } else if (n == "on_battle_go_next") {
        if (!IsOpened()) {
            return;
        }
        // The button is shown first and hidden again at once under auto fight, which moves on by
        // itself. The cell refresh stops because the wave is over.
        Show(m_btnNext, true);
        ember::EMDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            schedule_selector(BattleController::RefreshHeroCells), this);
        m_refreshScheduled = false;
        if (IsAutoFight()) {
            // Clearing the running flag first makes OnNextClicked and OnAutoFightOn return early,
            // so the same wave is not left twice.
            BattleHeroManager::GetInstance()->SetBattleRunning(false);
            Show(m_btnNext, false);
            GoNextWave();
        }
    } else if (n == "on_cut_scene_fight_ended") {
        // The guide's dialogues post it too: only a replay whose wave has stopped is settled.
        BattleLayer* layer = RunningBattleLayer();
        if (IsOpened() && layer && BattleHeroManager::GetInstance()->IsReplay()) {
            layer->FinishReplay();
        }
    } else if (n == "on_enter_map") {
        if (!IsOpened()) {
            return;
        }
        // Only the first map entry builds the hero cells and sets wave 0; later entries just have
        // the layer start fighting, on the cells already there.
        if (m_notYetStarted) {
            BeginBattle();
            GameControllerManager::GetInstance()->CloseController("MainWnd");
            m_notYetStarted = false;
        } else if (BattleLayer* layer = RunningBattleLayer()) {
            layer->StartBattle();
        }
    }
}

void BattleController::Update(float)
{
    BattleLayer* layer = RunningBattleLayer();
    if (!layer) {
        return;
    }
    const unsigned int s = layer->GetRemainingSeconds();
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
    SetText(m_time, text);
    // The bar is full at 90 seconds. With 75 left the text is 01:15 and the bar stands at about
    // 83.3.
    SetPercent(m_timeBar, static_cast<float>(s) / 90.0f * 100.0f);
}

unsigned int BattleController::GetBattleType() const
{
    return BattleHeroManager::GetInstance()->GetBattleType();
}

unsigned int BattleController::GetCopyNodeId() const
{
    return BattleHeroManager::GetInstance()->GetCopyNodeId();
}

bool BattleController::IsAutoFight() const
{
    return m_btnAutoFight && m_btnAutoFight->IsPressed();
}

void BattleController::SetRound(int index, int lastIndex)
{
    // Both arguments count from 0: index 0 with lastIndex 2 shows 1/3.
    char text[32];
    std::snprintf(text, sizeof(text), "%d/%d", index + 1, lastIndex + 1);
    SetText(m_round, text);
}

void BattleController::AddSilver(int n)
{
    m_silverTotal += n;
    SetText(m_silver, Format("%lld", m_silverTotal));
}

void BattleController::AddAwardCount(int n)
{
    m_awardTotal += n;
    SetText(m_award, Format("%lld", m_awardTotal));
}

EMCoord BattleController::GetAwardIconPosition() const
{
    return m_awardIcon ? m_awardIcon->getPosition() : EMCoord(0, 0);
}

void BattleController::ClearCellLists()
{
    // A reload fills the cells again: their old particles go with the lists.
    for (EMParticleSystemQuad* particle : m_particles) {
        // Detaching drops the avatar's reference; the list's own keeps the particle alive until
        // ReleaseAll below.
        particle->removeFromParentAndCleanup(true);
    }
    ReleaseAll(m_lifeBars);
    ReleaseAll(m_manaBars);
    ReleaseAll(m_fullMpBoxes);
    ReleaseAll(m_avatars);
    ReleaseAll(m_particles);
}

// ---- hero cells ----

int BattleController::GetCellCount(BWUIGridView* grid, int)
{
    if (grid && grid == m_heroGrid) {
        return static_cast<int>(m_heroes.size());
    }
    if (grid && grid == m_resultGrid) {
        return static_cast<int>(m_resultHeroes.size());
    }
    if (grid && grid == m_awardGrid) {
        return static_cast<int>(m_awards.size());
    }
    return 0;
}

// Fetches a cell from the grid and fills it according to which grid asks; a null grid or cell
// gives null and leaves the lists as they were.
BWUIWidget* BattleController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                      int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (!cell) {
        return nullptr;
    }
    if (grid == m_heroGrid) {
        FillHeroCell(cell, index);
    } else if (grid == m_resultGrid) {
        FillResultCell(cell, index);
    } else if (grid == m_awardGrid) {
        FillAwardCell(cell, index);
    }
    return cell;
}

// Fills one hero cell and tags its bars, skill button, box and avatar with the fighter id, by
// which RefreshHeroCells, ShowFullMp and OnPlayBigSkill find them again. It appends to the kept
// lists, so ClearCellLists must run before a reload that fills the same cells again.
void BattleController::FillHeroCell(BWUIWidget* cell, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_heroes.size()) {
        return;
    }
    const BattleHeroInfo& record = m_heroes[static_cast<size_t>(index)];
    const int64_t id = static_cast<int64_t>(record.GetFighterId());
    BWUIProgressView* life = FindChildAs<BWUIProgressView>(cell, "HpCell");
    BWUIProgressView* mana = FindChildAs<BWUIProgressView>(cell, "MpCell");
    BWUIButton* bigSkill = FindChildAs<BWUIButton>(cell, "BtnPlayBigSkill");
    BWUIPanel* fullMp = FindChildAs<BWUIPanel>(cell, "FullMpBox");
    BWUIImageView* avatar = FindChildAs<BWUIImageView>(cell, "HeroAvatar");
    // All five are required before anything is kept, so an incomplete cell never adds to some
    // lists and not others.
    if (!life || !mana || !bigSkill || !fullMp || !avatar) {
        return;
    }
    life->SetUserInt64A(id);
    Keep(m_lifeBars, life);
    mana->SetUserInt64A(id);
    Keep(m_manaBars, mana);
    bigSkill->SetUserInt64A(id);
    m_wedge.AddEventHandler(bigSkill, BWUIEventType::Click, &BattleController::OnPlayBigSkill);
    fullMp->SetUserInt64A(id);
    // User int B holds the full-mana state ShowFullMp compares with: 0 for not full, 1 for full.
    // ShowFullMp makes the state visible through the particles, not through this box.
    fullMp->SetUserIntB(0);
    fullMp->SetVisible(false);
    Keep(m_fullMpBoxes, fullMp);

    FillHeroLook(cell, avatar, record);
    avatar->SetUserInt64A(id);
    Keep(m_avatars, avatar);
    AddBlinkParticles(avatar, index);
}

void BattleController::FillHeroLook(BWUIWidget* cell, BWUIImageView* avatar, const BattleHeroInfo& record)
{
    // A replay's fighters are the report's, not the player's heroes: their look comes from the hero
    // table; a fought battle's from the owned hero.
    uint32_t cfgId = record.GetHeroCfgId();
    // The record's own values are the fallback: they stand in a replay and when the player's hero
    // is not found. Offsets 40 and 44 are the ones RebuildDisplayedHeroes writes for star and
    // class.
    uint32_t star = record.Word(40);
    uint32_t grade = record.Word(44);
    std::string picture;
    if (BattleHeroManager::GetInstance()->IsReplay()) {
        HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
        const HeroRow* row = heroes ? heroes->GetHero(cfgId) : nullptr;
        picture = row ? row->avatar : std::string();
    } else {
        CharacterData* characters = Data<CharacterData>();
        if (Hero* hero = characters ? characters->GetHero(record.GetFighterId()) : nullptr) {
            picture = hero->GetAvatar();
            cfgId = hero->GetCfgId();
            star = hero->GetStar();
            const HeroClassRow* classRow = hero->GetClassConfig();
            grade = classRow ? classRow->grade : 0;
        }
    }
    // Without a picture the avatar keeps what it already shows.
    if (!picture.empty()) {
        avatar->SetSingleSpriteImage(picture.c_str());
    }
    FillStars(cell, cfgId, star);
    if (BWUIWidget* frame = FindChildAs<BWUIWidget>(cell, "ClassLevelPanel")) {
        frame->SetSingleSpriteImage(CharacterData::GetHeroFrameFile(grade).c_str());
    }
    if (BWUIWidget* background = FindChildAs<BWUIWidget>(cell, "AvatarPanel")) {
        background->SetSingleSpriteImage(CharacterData::GetHeroBackgroundFile(grade).c_str());
    }
}

// Shows as many star widgets as the hero has stars and centres them as a group in their parent.
// All found stars are hidden first, so a cell that showed more stars before does not keep the
// extra ones.
void BattleController::FillStars(BWUIWidget* cell, uint32_t heroCfgId, uint32_t star)
{
    if (BWUIWidget* background = FindChildAs<BWUIWidget>(cell, "HeroStarBkg")) {
        background->SetVisible(false);
    }
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    const int top = std::min(heroes ? static_cast<int>(heroes->GetMaxStar(heroCfgId)) : 0, kMaxStarWidgets);
    std::vector<BWUIWidget*> stars;
    for (int k = 0; k <= top; ++k) {
        char name[16];
        std::snprintf(name, sizeof(name), "Star%d", k);
        BWUIWidget* widget = FindChildAs<BWUIWidget>(cell, name);
        // The names must run on from Star0 without a gap; the first missing one ends the search.
        if (!widget) {
            break;
        }
        widget->SetVisible(false);
        stars.push_back(widget);
    }
    const size_t n = std::min(static_cast<size_t>(star), stars.size());
    for (size_t k = 0; k < n; ++k) {
        BWUIWidget* widget = stars[k];
        BWUIWidget* parent = widget->GetParentWidget();
        const float w = widget->GetSize().width;
        const float p = parent ? parent->GetSize().width : 0.0f;
        // Half the free width is the left margin, and the anchor term moves from a star's left
        // edge to its anchor. For a parent 100 wide and three stars 20 wide with anchor 0.5, the
        // margin is 20 and the stars sit at 30, 50 and 70.
        const float x = w * widget->getAnchorPoint().x + (p - w * static_cast<float>(n)) / 2 + w * static_cast<float>(k);
        widget->setPosition(EMCoord(x, widget->getPosition().y));
        widget->SetVisible(true);
    }
}

void BattleController::AddBlinkParticles(BWUIImageView* avatar, int index)
{
    const EMExtent size = avatar->GetSize();
    const float w = size.width;
    const float h = size.height;
    // Two closed laps round the avatar in the same direction from opposite corners, so the two
    // lights stay diagonal to each other. Each ends where it began, so the endless repeat has no
    // jump; four sides of 0.5 seconds make a lap of 2 seconds.
    const EMCoord paths[2][5] = {
        { EMCoord(0, h), EMCoord(w, h), EMCoord(w, 0), EMCoord(0, 0), EMCoord(0, h) },
        { EMCoord(w, 0), EMCoord(0, 0), EMCoord(0, h), EMCoord(w, h), EMCoord(w, 0) },
    };
    for (const auto& path : paths) {
        EMParticleSystemQuad* particle = EMParticleSystemQuad::create("box_blink_particle.plist");
        if (!particle) {
            BW_LOG_WARN("Particle %s Not Loaded.", "box_blink_particle.plist");
            continue;
        }
        particle->setPosition(path[0]);
        // The cell index goes in as the tag by which ShowFullMp finds the particles of a cell.
        avatar->AddNode(particle, 10, index);
        // Created dark: the particle keeps moving along its path but stays stopped and hidden
        // until ShowFullMp resets it.
        particle->stopSystem();
        particle->setVisible(false);
        ember::EMFiniteTimeAction* loop = ember::EMSequence::create(
            ember::EMMoveTo::create(0.5f, path[1]), ember::EMMoveTo::create(0.5f, path[2]),
            ember::EMMoveTo::create(0.5f, path[3]), ember::EMMoveTo::create(0.5f, path[4]), nullptr);
        particle->runAction(ember::EMRepeatForever::create(static_cast<ember::EMActionInterval*>(loop)));
        Keep(m_particles, particle);
    }
}

// Replaces the list of own fighters that the hero grid counts and fills from. A replay takes them
// from the report, converted to the record layout of a fought battle, so the cell code handles
// both alike. If the data is missing the list stays empty.
void BattleController::RebuildDisplayedHeroes()
{
    m_heroes.clear();
    if (BattleHeroManager::GetInstance()->IsReplay()) {
        ReportBattleInfoData* report = Data<ReportBattleInfoData>();
        if (!report) {
            return;
        }
        for (const BattleReportHero& hero : report->GetHeroes()) {
            if (hero.camp != 1) {
                continue;
            }
            BattleHeroInfo info;
            // Pairs of byte offset and value. The 64-bit id is split into its low half at 0 and
            // its high half at 4: id 4294967298 is written as 2 and 1.
            const uint32_t words[][2] = {
                { 0, static_cast<uint32_t>(hero.dbId) }, { 4, static_cast<uint32_t>(hero.dbId >> 32) },
                { 12, hero.cfgId }, { 16, 1 }, { 24, hero.curHP }, { 28, hero.maxHP }, { 32, hero.curMP },
                { 36, hero.maxMP }, { 40, hero.star }, { 44, hero.heroClass }, { 92, hero.moveSpeed },
                { 96, hero.atkSpeed },
            };
            for (const auto& word : words) {
                std::memcpy(info.record + word[0], &word[1], 4);
            }
            m_heroes.push_back(info);
        }
        return;
    }
    if (BattleInfoData* battle = Data<BattleInfoData>()) {
        m_heroes = StartedOwnHeroes(*battle);
    }
}

std::vector<BattleHeroInfo> BattleController::StartedOwnHeroes(const BattleInfoData& battle)
{
    std::vector<BattleHeroInfo> own;
    for (const BattleHeroInfo& hero : battle.GetHeroes()) {
        if (hero.GetCamp() == 1) {
            own.push_back(hero);
        }
    }
    return own;
}

// Copies life and mana from the layer's heroes to the cells, matched by id; heroes with no cell
// change nothing. A dt of exactly 0 asks for the hero list to be rebuilt first, as BeginBattle
// does before it reloads the grid.
void BattleController::RefreshHeroCells(float dt)
{
    m_playerCamp = 1;
    if (dt == 0.0f) {
        RebuildDisplayedHeroes();
    }
    BattleLayer* layer = RunningBattleLayer();
    if (!layer) {
        return;
    }
    for (BattleHero* hero : layer->GetHeroes()) {
        const int64_t id = static_cast<int64_t>(hero->GetDbId());
        for (BWUIProgressView* bar : m_lifeBars) {
            if (bar->GetUserInt64A() == id) {
                // Converted to float before dividing, so 30 of 120 gives 25 and not 0; a maximum
                // of 0 gives an empty bar instead of a division by zero.
                SetPercent(bar, hero->GetMaxLife() ? float(hero->GetLife()) / float(hero->GetMaxLife()) * 100.0f : 0.0f);
            }
        }
        for (BWUIProgressView* bar : m_manaBars) {
            if (bar->GetUserInt64A() == id) {
                SetPercent(bar, hero->GetMaxMana() ? float(hero->GetMana()) / float(hero->GetMaxMana()) * 100.0f : 0.0f);
            }
        }
        for (BWUIImageView* avatar : m_avatars) {
            if (avatar->GetUserInt64A() == id) {
                if (hero->GetLife() == 0) {
                    avatar->ApplyGrayShader();
                } else {
                    // Set back on every pass too, so an avatar loses its grey once the hero has
                    // life again.
                    avatar->ApplyNormalShader();
                }
            }
        }
    }
}

void BattleController::RefreshHeroCellsNow()
{
    // Passes the timer's interval in place of 0, so the bars are brought up to date without
    // rebuilding the hero list.
    RefreshHeroCells(kRefreshSeconds);
}

void BattleController::StartCellRefresh()
{
    ember::EMScheduler* scheduler = ember::EMDirector::sharedDirector()->getScheduler();
    // Removed first so that a repeated start leaves one timer.
    scheduler->unscheduleSelector(schedule_selector(BattleController::RefreshHeroCells), this);
    scheduler->scheduleSelector(schedule_selector(BattleController::RefreshHeroCells), this, kRefreshSeconds, false);
    m_refreshScheduled = true;
}

// Sets up the fight from wave 0. The hero list comes first because the grid's width and cell count
// depend on it, the cells come next, and the layer starts last, when the cells are in place.
void BattleController::BeginBattle()
{
    RefreshHeroCells(0.0f);
    StartCellRefresh();
    if (m_heroGrid) {
        const EMExtent size = m_heroGrid->GetSize();
        // The grid's laid-out width is shared by kHeroCellsLaidOut cells, then narrowed to the
        // heroes present: were that 5, a width of 500 with 3 heroes would give cells of 100 and a
        // grid of 300. The division uses the current width, so a second run on the same grid would
        // start from 300.
        const float cellWidth = size.width / kHeroCellsLaidOut;
        EMExtent cell = m_heroGrid->GetHorizontalGridSize();
        cell.width = cellWidth;
        m_heroGrid->SetHorizontalGridSize(cell);
        EMExtent vertical = m_heroGrid->GetVerticalGridSize();
        vertical.width = cellWidth;
        m_heroGrid->SetVerticalGridSize(vertical);
        m_heroGrid->SetSize(EMExtent(cellWidth * static_cast<float>(m_heroes.size()), size.height));
        // Cleared right before the reload, so that list position, cell index and particle tag
        // agree; ShowFullMp relies on this.
        ClearCellLists();
        m_heroGrid->ReloadData(false);
    }
    BattleLayer* layer = RunningBattleLayer();
    if (!layer) {
        return;
    }
    layer->SetWave(0);
    if (BattleHeroManager::GetInstance()->IsReplay()) {
        layer->StartReplay();
    } else {
        layer->StartBattle();
    }
}

void BattleController::SetBattlePaused(bool paused)
{
    if (BattleLayer* layer = RunningBattleLayer()) {
        layer->SetPaused(paused);
    }
}

void BattleController::GoNextWave()
{
    if (BattleLayer* layer = RunningBattleLayer()) {
        // Only has the layer collect its drops; the wave number is not changed here.
        layer->CollectDrops();
    }
}

// Records a hero's full-mana state and switches the blinking of its cell. The first hero to fill
// up is remembered, and at guide step 17 the fight is paused there to point the player at that
// cell; OnPlayBigSkill lifts the pause.
void BattleController::ShowFullMp(uint64_t heroId, int full)
{
    bool remembered = false;
    if (full == 1 && !m_hasFirstFullMp) {
        m_hasFirstFullMp = true;
        m_firstFullMpHero = heroId;
        remembered = true;
    }
    for (size_t i = 0; i < m_fullMpBoxes.size(); ++i) {
        BWUIPanel* box = m_fullMpBoxes[i];
        if (box->GetUserInt64A() != static_cast<int64_t>(heroId)) {
            continue;
        }
        const int before = box->GetUserIntB();
        box->SetUserIntB(full);
        if (remembered) {
            m_firstFullMpCell = static_cast<int>(i);
        }
        // Only a change acts: repeated calls with full 1 find before already 1 and do not restart
        // the particles. i works as the particle tag because the boxes were kept in cell order.
        if (before == 0 && full == 1) {
            for (EMParticleSystemQuad* particle : m_particles) {
                if (particle->getTag() == static_cast<int>(i)) {
                    particle->setVisible(true);
                    particle->resetSystem();
                }
            }
        } else if (before == 1 && full == 0) {
            for (EMParticleSystemQuad* particle : m_particles) {
                if (particle->getTag() == static_cast<int>(i)) {
                    particle->stopSystem();
                    particle->setVisible(false);
                }
            }
        }
    }
    NewbieGuideManager* guide = Guide();
    if (remembered && GuideAt(guide, 17)) {
        SetBattlePaused(true);
        guide->ShowDialog(7, 0, 2.0f);
        guide->SetStepControlIndex(0, 17, m_firstFullMpCell);
        guide->ShowCurrentStep();
    }
}

// Only the horizontal distance counts, with the edge included: with a range of 120, an enemy at x
// 320 is in reach of a hero at 200. Own camp, the dead, state 6 and fighters without a view are
// passed over.
bool BattleController::IsEnemyInRange(BattleLayer* layer, BattleHero* hero) const
{
    CharacterView* own = hero->GetView();
    if (!own) {
        return false;
    }
    for (BattleHero* other : layer->GetHeroes()) {
        if (other->GetCamp() == hero->GetCamp() || other->GetLife() == 0 || other->GetState() == 6 || !other->GetView()) {
            continue;
        }
        if (std::fabs(other->GetView()->getPosition().x - own->getPosition().x) <= float(hero->GetAttackRange())) {
            return true;
        }
    }
    return false;
}

// Ignored under auto fight. The guide part at the end runs whether or not the skill was cast, so a
// tap that passes the first check lifts the guide's pause at steps 17 and 99.
void BattleController::OnPlayBigSkill(BWUIEvent* event)
{
    if (IsAutoFight() || !event || !event->GetSender()) {
        return;
    }
    const uint64_t id = static_cast<uint64_t>(event->GetSender()->GetUserInt64A());
    BattleLayer* layer = RunningBattleLayer();
    // A replay's report casts its big skills itself: a cast of the tap's own would play the skill
    // twice over (the scripted first fight), so there the tap only moves the guide on.
    if (layer && !BattleHeroManager::GetInstance()->IsReplay()) {
        // Walks a copy, so a cast that changed the layer's hero list could not upset the loop.
        for (BattleHero* hero : std::vector<BattleHero*>(layer->GetHeroes())) {
            if (hero->GetDbId() != id) {
                continue;
            }
            // All must hold: mana exactly full, no big skill pose, the fight not stopped, no
            // action block and an enemy in range. Otherwise the tap leaves the mana and the
            // blinking as they are.
            if (hero->GetMana() == hero->GetMaxMana() && !hero->IsBigSkillPose() && !layer->IsStopped() &&
                hero->GetActionBlocked() == 0 && IsEnemyInRange(layer, hero)) {
                layer->CastBigSkill(id);
                ShowFullMp(id, 0);
            }
            break;
        }
    }
    NewbieGuideManager* guide = Guide();
    if (GuideAt(guide, 17)) {
        SetBattlePaused(false);
        guide->HideDialog();
        if (guide->HasNextStep()) {
            guide->HideMapGuideLayer();
        } else {
            guide->ClearGuideLayer();
        }
    } else if (GuideAt(guide, 99)) {
        SetBattlePaused(false);
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->HideMapGuideLayer();
        } else {
            guide->ClearGuideLayer();
        }
        PostNotification("on_msg_close_ng_dlg", nullptr);
    }
}

void BattleController::OnAutoFightOn(BWUIEvent*)
{
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    if (!manager->IsBattleRunning()) {
        return;
    }
    NewbieGuideManager* guide = Guide();
    // Answers the lesson started in _OnOpened: closes its dialog and lifts its pause.
    if (GuideAt(guide, 205)) {
        guide->HideDialog();
        guide->ClearGuideLayer();
        SetBattlePaused(false);
        guide->SetStepId(1000);
    }
    BattleLayer* layer = RunningBattleLayer();
    // Switched on while the stopped wave waits for the next button: go on as OnNextClicked would.
    if (layer && layer->IsStopped() && layer->GetMaxWave() >= layer->GetWave()) {
        manager->SetBattleRunning(false);
        Show(m_btnNext, false);
        GoNextWave();
    }
}

// Nothing to update: IsAutoFight reads the button itself each time.
void BattleController::OnAutoFightOff(BWUIEvent*) {}

void BattleController::OnNextClicked(BWUIEvent*)
{
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    if (!manager->IsBattleRunning()) {
        return;
    }
    // Cleared before moving on, so a second tap returns at the check above.
    manager->SetBattleRunning(false);
    Show(m_btnNext, false);
    NewbieGuideManager* guide = Guide();
    if (GuideAt(guide, 17) || GuideAt(guide, 200)) {
        guide->HideDialog();
        guide->ClearGuideLayer();
        guide->SetStepId(17);
    }
    GoNextWave();
}

void BattleController::OnShowSkillName(BWUIEvent*)
{
    if (BattleLayer* layer = RunningBattleLayer()) {
        layer->SetShowSkillName(!layer->IsShowSkillName());
    }
}

void BattleController::OnWriteReport(BWUIEvent*)
{
    if (ReportBattleInfoData* report = Data<ReportBattleInfoData>()) {
        report->WriteReportXml();
    }
}

void BattleController::OnPassBattle(BWUIEvent*)
{
    if (BattleLayer* layer = RunningBattleLayer()) {
        layer->ForceWin();
    }
}

void BattleController::OnPauseClicked(BWUIEvent*)
{
    if (!BattleHeroManager::GetInstance()->IsBattleRunning()) {
        return;
    }
    Show(m_pauseWnd, true);
    // The word is set on every opening of the pause window, since the toggle got its state
    // silently in _OnOpenBegin and no handler wrote it.
    SetText(m_wordSound, LanguageText(m_btnSound && m_btnSound->IsPressed() ? kSoundOffText : kSoundOnText));
    SetBattlePaused(true);
}

void BattleController::OnPauseResume(BWUIEvent*)
{
    Show(m_pauseWnd, false);
    SetBattlePaused(false);
}

void BattleController::OnSoundOff(BWUIEvent*)
{
    SetText(m_wordSound, LanguageText(kSoundOffText));
    SetSoundOn(false);
}

void BattleController::OnSoundOn(BWUIEvent*)
{
    SetText(m_wordSound, LanguageText(kSoundOnText));
    SetSoundOn(true);
}

// Applies one switch to music, effects and click sounds and saves it. Without a profile the sound
// still changes, but the choice is not recorded.
void BattleController::SetSoundOn(bool on)
{
    if (ProfileRecord* profile = Profile()) {
        profile->musicOn = on;
        profile->effectOn = on;
    }
    BWUISystem::GetInstance()->SetClickSoundEnabled(on);
    if (ProfileData* store = Data<ProfileData>()) {
        // Saved after the flags are set and before the early return of the muted case.
        store->Save();
    }
    if (!on) {
        StopBackgroundMusic();
        return;
    }
    MapConfig* maps = GameConfig::GetInstance()->GetConfig<MapConfig>();
    // Without a map scene the id is 0; a missing row or an empty music file name simply starts
    // nothing.
    const int mapId = GameMapManager::HasInstance() && GameMapManager::GetInstance()->HasMapScene()
                          ? GameMapManager::GetInstance()->GetMapScene()->GetMapId()
                          : 0;
    const MapRow* row = maps ? maps->GetMap(static_cast<uint32_t>(mapId)) : nullptr;
    if (row && !row->music_file.empty()) {
        PlayBackgroundMusic(row->music_file.c_str(), true, true);
    }
}
