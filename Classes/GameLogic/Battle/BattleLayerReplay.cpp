// The battle layer's report side: every fighter of a wave and every event written into the battle
// report, and the replay that plays a report back at its time stamps instead of simulating (the
// scripted first fight, with its guide triggers). Main thread only.
#include "BattleLayer.h"

#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BattleController.h"
#include "BattleEnd.h"
#include "BattleHero.h"
#include "BattleHeroManager.h"
#include "BattleReport.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "CopyConfig.h"
#include "DynamicData.h"
#include "EMArmature.h"
#include "EMDirector.h"
#include "GameConfig.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "MapScene.h"
#include "NewbieGuideManager.h"
#include "ReplayEvents.h"
#include "ReportBattleInfoData.h"

namespace {

// Gives null when no DynamicData instance exists, so callers test the result before they use it.
ReportBattleInfoData* Report()
{
    return DynamicData::HasInstance() ? DynamicData::GetInstance()->GetData<ReportBattleInfoData>() : nullptr;
}

BattleInfoData* Battle()
{
    return DynamicData::HasInstance() ? DynamicData::GetInstance()->GetData<BattleInfoData>() : nullptr;
}

template <typename T>
T* Config()
{
    return GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<T>() : nullptr;
}

} // namespace

// Every event goes into the layer's own list, but into the stored report only while a real fight
// runs. During a replay that report is the source being played, and appending to it would add each
// replayed event a second time.
void BattleLayer::RecordReportEvent(const HeroReportEvent& event)
{
    m_reportEvents.push_back(event);
    ReportBattleInfoData* report = Report();
    if (!report || BattleHeroManager::GetInstance()->IsReplay()) {
        return;
    }
    BattleReportEvent entry;
    entry.time = event.time;
    entry.state = static_cast<unsigned int>(event.state);
    entry.num = event.num;
    entry.fileName = event.fileName;
    entry.targetId = event.targetId;
    entry.targetIds = event.targets;
    report->AppendEvent(event.heroId, entry);
}

void BattleLayer::AddReportHero(const BattleHeroInfo& record)
{
    if (ReportBattleInfoData* report = Report()) {
        report->AddHero(BattleReport::ReportHeroFromRecord(record));
    }
}

void BattleLayer::SetBigSkillFreeze(bool on)
{
    ReplayEvents::SetBigSkillFreeze(*this, on);
}

// Rebuilds the layer's battle state from the stored report, then schedules ReplayTick where a
// simulated fight would use Tick. Nothing is touched until the scene, the data and the hero table
// are all present, so an early return leaves the previous state as it was.
void BattleLayer::StartReplay()
{
    ReportBattleInfoData* report = Report();
    if (!BattleMapScene() || !Battle() || !report || !GameConfig::HasInstance() || !Config<HeroConfig>()) {
        return;
    }
    // Played and finished marks live in the report itself, so they are cleared for the report to
    // run again from its start. ReplayTick counts a fighter without life until its finished mark
    // is set; a mark left over from an earlier run would drop it from the count the moment its
    // life reached 0.
    report->ResetPlayedFlags();
    for (const BattleReportHero& hero : report->GetHeroes()) {
        report->SetHeroFinished(hero.dbId, false);
    }
    m_remainingSeconds = 90;
    m_heroes.clear();
    m_flyingNodes.clear();
    m_lifeBoxes.clear();
    m_awardChests.clear();
    m_effectArmatures.clear();
    m_healDrops.clear();
    m_aliveCount[0] = m_aliveCount[1] = 0;
    m_stopped = false;
    m_frozen = false;
    for (int camp = 0; camp < 2; ++camp) {
        for (int stand = 0; stand < 3; ++stand) {
            m_standCount[camp][stand] = 0;
            m_placedCount[camp][stand] = 0;
        }
    }
    // With both indexes at 0 the replay is a single wave, so beating the other side takes the
    // "fight ended" branch in ReplayTick and not the "go next" one.
    m_waveIndex = 0;
    m_maxWaveIndex = 0;
    m_ownHeroesAtStart = 0;
    m_replaySettled = false;
    // Works on a copy of the list, so the loop does not depend on the report staying unchanged
    // while fighters are created and added.
    const std::vector<BattleReportHero> fighters = report->GetHeroes();
    for (const BattleReportHero& fighter : fighters) {
        // A report entry without a usable row, or one for which no fighter can be created, is
        // skipped and the rest still play. Skipped entries are not counted in m_ownHeroesAtStart.
        if (!FighterRow("report fighter", fighter.dbId, fighter.cfgId)) {
            continue;
        }
        BattleHero* hero = CreateFighter(BattleReport::RecordFromReportHero(fighter));
        if (!hero) {
            continue;
        }
        AddFighter(hero);
        hero->GetView()->setPosition(ember::EMCoord(fighter.posX, fighter.posY));
        if (fighter.camp == 1) {
            m_ownHeroesAtStart += 1;
        }
    }
    m_clockTotal = 0.0f;
    m_barUpdaterRunning = false;
    m_battleTime = 0.0f;
    if (BattleController* screen = Screen()) {
        screen->SetRound(static_cast<int>(m_waveIndex), static_cast<int>(m_maxWaveIndex));
    }
    // Both steps run once by hand before they are scheduled. The clock call takes the 90 seconds
    // to 89 at once, so 0 is reached after 89 further one-second steps. The replay call with 0
    // handles what is due at time 0 without moving the time.
    TickClock(0.0f);
    ReplayTick(0.0f);
    schedule(schedule_selector(BattleLayer::ReplayTick), 0.01f);
    schedule(schedule_selector(BattleLayer::TickClock), 1.0f);
    StepScheduler();
    setVisible(true);
    BattleHeroManager::GetInstance()->SetBattleRunning(true);
}

// Turns a stopped replay into a win or a loss. It needs StopWave to have run, and the settled flag
// lets it pass only once, even after FinishBattle has set m_pendingResult back to 0.
void BattleLayer::FinishReplay()
{
    if (!m_stopped || m_replaySettled || m_pendingResult != 0 || !BattleHeroManager::GetInstance()->IsReplay()) {
        return;
    }
    BattleController* screen = Screen();
    if (!screen) {
        return;
    }
    // Any player camp other than 2 is taken as camp 1. One fighter of that camp with life left is
    // enough for a win; an empty field is a loss.
    const uint32_t own = screen->GetPlayerCamp() == 2 ? 2 : 1;
    bool standing = false;
    for (BattleHero* hero : m_heroes) {
        standing = standing || (hero->GetCamp() == own && hero->GetLife() > 0);
    }
    m_replaySettled = true;
    m_pendingResult = standing ? BattleEnd::kResultWin : BattleEnd::kResultLose;
    // The timer starts from 0 here, so FinishBattle delivers the result two seconds later, as
    // after a simulated fight.
    m_finishTimer = 0.0f;
    schedule(schedule_selector(BattleLayer::FinishBattle), 0.01f);
}

void BattleLayer::ReplayTick(float dt)
{
    m_battleTime += dt;
    ReportBattleInfoData* report = Report();
    if (!Battle() || !report) {
        return;
    }
    // A due trigger is marked as played even if no guide is active, so it is used up and cannot
    // fire later. With an active guide the battle is paused before the dialog opens, and a data
    // value of -1 leaves the guide at its current step.
    if (BattleReportTimeEvent* trigger = report->FindTimeEvent(m_battleTime)) {
        if (NewbieGuideManager::HasInstance() && NewbieGuideManager::GetInstance()->IsGuideActive()) {
            NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
            SetPaused(true);
            guide->ShowDialog(static_cast<unsigned int>(trigger->dlgIndex), 0, 2.0f);
            if (trigger->data != -1) {
                guide->SetStepControlIndex(guide->GetGuideId(), guide->GetStepId(), trigger->data);
                guide->ShowCurrentStep();
            }
        }
        trigger->played = true;
    }
    // A fighter dies in the replay only once its last event has played.
    uint32_t counts[2] = { 0, 0 };
    for (BattleHero* hero : m_heroes) {
        const uint32_t camp = hero->GetCamp();
        if ((camp == 1 || camp == 2) && (hero->GetLife() > 0 || !report->IsHeroFinished(hero->GetDbId()))) {
            counts[camp - 1] += 1;
        }
    }
    BattleController* screen = Screen();
    if (!screen) {
        return;
    }
    const int own = screen->GetPlayerCamp() == 2 ? 2 : 1;
    ember::brightwork::BWNotificationCenter* notices = ember::brightwork::BWNotificationCenter::GetInstance();
    // The own side is tested first, so if both sides are empty the fight simply ends. The index 2
    // - own picks the other camp: own 1 gives counts[1], own 2 gives counts[0].
    if (counts[own - 1] == 0 || m_remainingSeconds == 0) {
        notices->PostNotification("on_cut_scene_fight_ended");
        StopWave();
        return;
    }
    if (counts[2 - own] == 0) {
        // The wave indexes have to be compared before StopWave, which raises m_waveIndex by one.
        notices->PostNotification(m_waveIndex == m_maxWaveIndex ? "on_cut_scene_fight_ended" : "on_battle_go_next");
        StopWave();
        return;
    }
    if (!BattleMapScene() || !GameConfig::HasInstance() || !Config<CopyConfig>() || !Config<GoodsConfig>()) {
        return;
    }
    const float height = ember::EMDirector::sharedDirector()->getVisibleSize().height;
    for (size_t i = 0; i < m_heroes.size(); ++i) {
        BattleHero* hero = m_heroes[i];
        if (hero->GetRemoved()) {
            // The pointer leaves the list before the character is removed. The next fighter slides
            // into place i, and --i cancels the loop's ++i so that it is handled in this same
            // tick. At i = 0 the unsigned index wraps round and ++i brings it back to 0.
            m_heroes.erase(m_heroes.begin() + static_cast<std::ptrdiff_t>(i));
            CharacterManager::GetInstance()->RemoveCharacter(CharacterKindBattleHero, hero);
            --i;
            continue;
        }
        CharacterView* view = hero->GetView();
        if (view) {
            if (ember::EMNode* box = view->getChildByTag(0)) {
                if (!m_barUpdaterRunning) {
                    box->setVisible(false);
                } else if (hero->IsTrailingBar() && m_showNumbers) {
                    box->setVisible(true);
                }
            }
            for (ember::extension::EMArmature* armature : m_effectArmatures) {
                auto* bundle = dynamic_cast<ember::brightwork::BWBundle*>(armature->getUserObject());
                if (bundle && bundle->GetUInt64("HeroDBId") == hero->GetDbId()) {
                    const uint32_t type = bundle->GetUInt32("EffectPosType");
                    // The offset lifts an effect above its fighter's position: at y 200, type 1 is
                    // placed at 280, type 4 at 300 and other types at 200.
                    const float offset = type == 1 ? 80.0f : type == 4 ? 100.0f : 0.0f;
                    armature->setPosition(ember::EMCoord(view->getPositionX(), view->getPositionY() + offset));
                }
            }
            // Fighters lower on the screen are drawn in front: with a visible height of 640, y 200
            // gives order 440 and y 300 gives 340.
            view->setZOrder(static_cast<int>(height - view->getPositionY()));
        }
        screen->ShowFullMp(hero->GetDbId(), hero->GetMana() == hero->GetMaxMana() && hero->GetLife() > 0 ? 1 : 0);
        // A false result ends the whole tick, so the fighters after this one wait for the next
        // tick.
        if (!ReplayEvents::GetInstance()->PlayDue(hero)) {
            return;
        }
    }
}
