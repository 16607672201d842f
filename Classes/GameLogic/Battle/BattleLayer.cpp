/*
 * Sets up each wave of a battle, hands its survivors to the next one, and pauses or clears the
 * fight. StartBattle builds fighters from the carried records and the wave's own records,
 * AddFighter counts them by camp and stand, and PrepareHeroes uses the finished counts to choose
 * slots before the timed steps are scheduled. When a wave is over, WaitHeroesLeave copies the
 * living fighters' records into m_carriedHeroes and asks for the next wave, whose StartBattle
 * reads them if the wave index is not 0. The lists of fighters and nodes hold plain pointers, so
 * whatever destroys the objects must also empty the lists.
 */
#include "BattleLayer.h"

#include <algorithm>

#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BattleController.h"
#include "BattleHero.h"
#include "BattleHeroManager.h"
#include "BattleManager.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "ClientDebugConfig.h"
#include "DynamicData.h"
#include "EMActionManager.h"
#include "EMArmature.h"
#include "EMDirector.h"
#include "EMFixedStep.h"
#include "EMParticleSystemQuad.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameMapManager.h"
#include "HeroConfig.h"
#include "MapScene.h"
#include "ReportBattleInfoData.h"
#include "SkillConfig.h"
#include "SkillManager.h"
#include "TouchSprite.h"

using ember::EMCoord;

namespace {

// Null until DynamicData exists; the check comes first so that asking for battle data never
// creates the singleton. ReportData and Config follow the same pattern, and callers must handle
// null.
BattleInfoData* BattleData()
{
    return DynamicData::HasInstance() ? DynamicData::GetInstance()->GetData<BattleInfoData>() : nullptr;
}

ReportBattleInfoData* ReportData()
{
    return DynamicData::HasInstance() ? DynamicData::GetInstance()->GetData<ReportBattleInfoData>() : nullptr;
}

template <typename T>
T* Config()
{
    return GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<T>() : nullptr;
}

const HeroRow* HeroRowOf(uint32_t cfgId)
{
    HeroConfig* heroes = Config<HeroConfig>();
    return heroes ? heroes->GetHero(cfgId) : nullptr;
}

// Detaches every node with cleanup, which stops its actions and scheduled calls, then empties the
// list so that no pointer to a possibly freed node stays behind.
void RemoveNodes(std::vector<ember::EMNode*>& nodes)
{
    for (ember::EMNode* node : nodes) {
        node->removeFromParentAndCleanup(true);
    }
    nodes.clear();
}

} // namespace

const HeroRow* BattleLayer::FighterRow(const char* what, uint64_t fighterId, uint32_t cfgId)
{
    const HeroRow* row = HeroRowOf(cfgId);
    if (!row) {
        BW_LOG_ERROR("%s %llu has no hero row %u", what, static_cast<unsigned long long>(fighterId), cfgId);
    }
    return row;
}

MapScene* BattleMapScene()
{
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    if (MapScene* running = director ? dynamic_cast<MapScene*>(director->getRunningScene()) : nullptr) {
        return running;
    }
    if (GameMapManager::HasInstance() && GameMapManager::GetInstance()->HasMapScene()) {
        return GameMapManager::GetInstance()->GetMapScene();
    }
    return nullptr;
}

BattleLayer* BattleLayer::create()
{
    BattleLayer* layer = new BattleLayer();
    if (!layer->init()) {
        // Drops the reference that new gave, which destroys the half-built layer. On success
        // autorelease takes over that reference instead, so the caller has to retain the layer or
        // add it to a parent.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Besides building an empty transparent layer, this registers it as the hero manager's battle view
// and as the current stage. The destructor takes both registrations back.
bool BattleLayer::init()
{
    if (!ember::EMLayerColor::initWithColor(ember::emc4(0, 0, 0, 0), 0, 0)) {
        return false;
    }
    BattleHeroManager::GetInstance()->SetBattleView(this);
    BattleStage::SetCurrent(this);
    ClientDebugConfig* debug = Config<ClientDebugConfig>();
    // Without a debug config, skill names stay off and the numbers stay on.
    m_showSkillName = debug && debug->IsShowBattleSkillName();
    m_showNumbers = debug ? debug->IsShowBattleBloodEffect() : true;
    PreloadEffect("DwarfMaleMainWoundC 44100 1.mp3");
    PreloadEffect("HumanFeamleMainWoundC 44100 1.mp3");
    return true;
}

BattleLayer::~BattleLayer()
{
    // A newer layer may have registered itself before this one is destroyed. Comparing with this
    // keeps the newer registration, and the scheduler step that goes with it, untouched.
    if (BattleHeroManager::HasInstance() && BattleHeroManager::GetInstance()->GetBattleView() == this) {
        BattleHeroManager::GetInstance()->SetBattleView(nullptr);
        ember::emSetFixedSchedulerStep(0.0f);
    }
    if (BattleStage::Current() == this) {
        BattleStage::SetCurrent(nullptr);
    }
    // Effects, drops, chests and particles may hang under other parents than this layer, so each
    // is detached through its own list and not left to the removal of the layer's children.
    RemoveNodes(m_flyingNodes);
    RemoveNodes(m_awardChests);
    for (ember::extension::EMArmature* armature : m_effectArmatures) {
        armature->removeFromParentAndCleanup(true);
    }
    m_effectArmatures.clear();
    for (ember::EMSprite* drop : m_healDrops) {
        drop->removeFromParentAndCleanup(true);
    }
    m_healDrops.clear();
    for (ember::EMParticleSystem* particle : m_particles) {
        particle->stopSystem();
        particle->removeFromParentAndCleanup(true);
    }
    m_particles.clear();
}

BattleController* BattleLayer::Screen() const
{
    return BattleController::GetOpen();
}

// Takes the view as centred on the map: half the scaled map width less half the screen, divided by
// the scale to get back to map units. With a map 2000 wide, scale 0.5 and a screen 800 wide this
// gives (500 - 400) / 0.5 = 200, and GetRightEdge gives 1800. A missing scene or a scale of 0
// gives 0, which also avoids dividing by zero.
float BattleLayer::GetLeftEdge() const
{
    MapScene* scene = BattleMapScene();
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    if (!scene || !director || scene->GetMapScale() == 0.0f) {
        return 0.0f;
    }
    const float s = scene->GetMapScale();
    return (s * static_cast<float>(scene->GetMapWidth()) / 2 - director->getVisibleSize().width / 2) / s;
}

float BattleLayer::GetRightEdge() const
{
    MapScene* scene = BattleMapScene();
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    if (!scene || !director || scene->GetMapScale() == 0.0f) {
        return 0.0f;
    }
    const float s = scene->GetMapScale();
    return (s * static_cast<float>(scene->GetMapWidth()) / 2 + director->getVisibleSize().width / 2) / s;
}

// Camp and stand count from 1 here while the array counts from 0; values outside camps 1 to 2 or
// stands 1 to 3 give 0.
uint32_t BattleLayer::GetStandCount(uint32_t camp, uint32_t stand) const
{
    if (camp < 1 || camp > 2 || stand < 1 || stand > 3) {
        return 0;
    }
    return m_standCount[camp - 1][stand - 1];
}

// Returns either a fighter with a view or null. One that was made without a view is taken out of
// CharacterManager again, so a null result leaves no stray character behind.
BattleHero* BattleLayer::CreateFighter(const BattleHeroInfo& record)
{
    BattleHero* hero = CharacterManager::GetInstance()->CreateBattleHero(record);
    if (!hero || !hero->GetView()) {
        if (hero) {
            CharacterManager::GetInstance()->RemoveCharacter(CharacterKindBattleHero, hero);
        }
        return nullptr;
    }
    return hero;
}

// The hero must already have a view. Its life box becomes a child of that view, so m_lifeBoxes
// only points at boxes that go when the view goes.
void BattleLayer::AddFighter(BattleHero* hero)
{
    m_heroes.push_back(hero);
    addChild(hero->GetView());
    PlaceAtCreation(hero);
    ember::EMSprite* box = CreateLifeBox(hero->GetCamp(), hero->GetLife(), hero->GetMaxLife());
    if (box) {
        hero->GetView()->addChild(box, 0, 0);
        m_lifeBoxes.push_back(box);
    }
}

// Gives a provisional place at the camp's edge of the screen and does the counting that
// PlaceOnSlot depends on. Fighters line up in pairs, each pair 100 units further outward: on a map
// 600 high, camp 1's first three stand at (left, 300), (left, 200) and (left - 100, 300).
void BattleLayer::PlaceAtCreation(BattleHero* hero)
{
    MapScene* scene = BattleMapScene();
    const float h = scene ? static_cast<float>(scene->GetMapHeight()) : 0.0f;
    const uint32_t camp = hero->GetCamp();
    CharacterView* view = hero->GetView();
    // Only camps 1 and 2 are counted; a fighter of another camp still fights, at the left edge.
    const uint32_t n = camp >= 1 && camp <= 2 ? m_aliveCount[camp - 1] : 0;
    const float dx = 100.0f * static_cast<float>(n / 2);
    const float y = h / 2 - 100.0f * static_cast<float>(n % 2);
    // Camp 2 comes in from the right, so its view is mirrored and its facing sign becomes -1;
    // other camps keep the facing they were made with.
    if (camp == 2) {
        view->setPosition(EMCoord(GetRightEdge() + dx, y));
        DirectionInfo facing = view->GetFacing();
        facing.flip = true;
        view->SetFacing(facing);
        hero->SetFacingSign(-1);
    } else {
        view->setPosition(EMCoord(GetLeftEdge() - dx, y));
    }
    if (camp < 1 || camp > 2) {
        return;
    }
    // Raised only after the position has been worked out, because n must be the number of fighters
    // that came before this one.
    m_aliveCount[camp - 1] += 1;
    const HeroRow* row = hero->GetHeroConfig();
    const int stand = row ? row->stand : 0;
    if (stand >= 1 && stand <= 3) {
        m_standCount[camp - 1][stand - 1] += 1;
    }
}

// Moves a fighter from its provisional place to a formation slot. All fighters of the wave must
// have been added first, since the slot depends on the final count for each stand. A fighter with
// an unknown camp or stand, or one of four or more sharing a stand, stays where PlaceAtCreation
// put it.
void BattleLayer::PlaceOnSlot(BattleHero* hero)
{
    const uint32_t camp = hero->GetCamp();
    const HeroRow* row = hero->GetHeroConfig();
    const int stand = row ? row->stand : 0;
    if (camp < 1 || camp > 2 || stand < 1 || stand > 3) {
        return;
    }
    const uint32_t* counts = m_standCount[camp - 1];
    int column = 0;
    // Only lower stands that have fighters take up a column, so empty ones leave no gap. With
    // fighters on stands 1 and 3 and none on 2, stand 3 gets column 1.
    for (int lower = 1; lower < stand; ++lower) {
        if (counts[lower - 1] > 0) {
            ++column;
        }
    }
    const uint32_t b = counts[stand - 1];
    uint32_t& c = m_placedCount[camp - 1][stand - 1];
    int rowIndex = -1;
    // Spreads the fighters of one stand over five rows: one takes row 2, two take rows 1 and 3,
    // three take rows 0, 2 and 4.
    if (b == 1 && c == 0) {
        rowIndex = 2;
    } else if (b == 2 && c < 2) {
        rowIndex = c == 0 ? 1 : 3;
    } else if (b == 3 && c < 3) {
        rowIndex = static_cast<int>(c) * 2;
    }
    if (rowIndex < 0) {
        return;
    }
    const std::vector<EMCoord>& slots = camp == 1 ? m_leftSlots : m_rightSlots;
    // Slots are stored column by column, five to a column, so column 1 and row 2 give slot 7.
    const size_t slot = static_cast<size_t>(5 * column + rowIndex);
    if (slot < slots.size()) {
        hero->GetView()->setPosition(slots[slot]);
        // Counted only once the fighter is really placed, so the next one of the same stand gets
        // the following row.
        c += 1;
    }
}

// Gives up before changing anything if the map scene, battle data, report data or battle screen is
// missing. The wave index must be set beforehand, as it decides which records join and whether
// carried heroes come back.
void BattleLayer::StartBattle()
{
    MapScene* scene = BattleMapScene();
    BattleInfoData* data = BattleData();
    BattleController* screen = Screen();
    if (!scene || !data || !ReportData() || !screen) {
        return;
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
    m_maxWaveIndex = 0;
    m_frozen = false;
    m_reportEvents.clear();
    // A report holds one wave.
    ReportData()->Reset();
    // Both counters start from zero in each wave. Carried heroes are counted anew through
    // AddFighter, so old counts would shift columns and rows.
    for (int camp = 0; camp < 2; ++camp) {
        for (int stand = 0; stand < 3; ++stand) {
            m_standCount[camp][stand] = 0;
            m_placedCount[camp][stand] = 0;
        }
    }
    m_leftSlots.clear();
    m_rightSlots.clear();
    const float w = static_cast<float>(scene->GetMapWidth());
    const float h = static_cast<float>(scene->GetMapHeight());
    const float s = scene->GetMapScale() == 0.0f ? 1.0f : scene->GetMapScale();
    const float v = ember::EMDirector::sharedDirector()->getVisibleSize().width;
    // Fills 15 slots per camp, three columns of five rows. Rows run from h/2 + 30 down to h/2 - 90
    // in steps of 30, and columns move 150 outward from the screen edge. With map 2000 by 600,
    // scale 0.5 and screen width 800, i = 7 is column 1, row 2: left (50, 270), right (1950, 270).
    for (int i = 0; i < 15; ++i) {
        const float y = h / 2 - 30.0f * static_cast<float>(i % 5) + 30.0f;
        const float column = 150.0f * static_cast<float>(i / 5);
        m_leftSlots.push_back(EMCoord((s * w / 2 - v / 2) / s - column, y));
        m_rightSlots.push_back(EMCoord((s * w / 2 + v / 2) / s + column, y));
    }

    // Survivors are added before the wave's own records, so they come first in m_heroes and take
    // the first row of their stand. In wave 0 nobody is carried, and the totals for the whole
    // battle start afresh.
    if (m_waveIndex != 0) {
        for (const BattleHeroInfo& record : m_carriedHeroes) {
            if (!FighterRow("carried hero", record.GetFighterId(), record.GetHeroCfgId())) {
                continue;
            }
            if (BattleHero* hero = CreateFighter(record)) {
                AddFighter(hero);
            }
        }
        screen->StartCellRefresh();
    } else {
        m_ownHeroesAtStart = 0;
        m_ownStates.clear();
        m_enemyStates.clear();
    }

    const bool expedition = BattleHeroManager::GetInstance()->GetBattleType() == 3;
    for (const BattleHeroInfo& record : data->GetHeroes()) {
        // Taken from every record before the wave filter, since the highest index has to be known
        // even while an earlier wave is being built.
        m_maxWaveIndex = std::max(m_maxWaveIndex, record.GetWave());
        if (record.GetWave() != m_waveIndex) {
            continue;
        }
        // Stopping here would hide the later waves and turn the battle into an early win; a fighter
        // left out does not count among the heroes the stars are rated by either.
        if (!FighterRow("fighter", record.GetFighterId(), record.GetHeroCfgId())) {
            continue;
        }
        if (m_waveIndex == 0 && record.GetCamp() == 1) {
            m_ownHeroesAtStart += 1;
        }
        BattleHero* hero = CreateFighter(record);
        if (!hero) {
            continue;
        }
        AddReportHero(record);
        // Expedition results cover the fighters both camps began with, so entries are made in wave
        // 0 only. Life and mana ratios stay at 0 here.
        if (expedition && m_waveIndex == 0 && (record.GetCamp() == 1 || record.GetCamp() == 2)) {
            ExpeditionState state;
            state.heroId = hero->GetDbId();
            (record.GetCamp() == 1 ? m_ownStates : m_enemyStates).push_back(state);
        }
        AddFighter(hero);
    }

    m_clockTotal = 0.0f;
    m_battleTime = 0.0f;
    m_barUpdaterRunning = false;
    screen->SetRound(static_cast<int>(m_waveIndex), static_cast<int>(m_maxWaveIndex));

    if (!PrepareHeroes()) {
        return;
    }
    // Clock and tick each run once with zero elapsed time, before they are scheduled and before
    // the layer is shown.
    TickClock(0.0f);
    Tick(0.0f);
    ScheduleSteps();
    setVisible(true);
    BattleHeroManager::GetInstance()->SetBattleRunning(true);
}

// Checks everything it needs before touching a fighter, so false means nothing was placed or
// queued, and StartBattle then schedules nothing.
bool BattleLayer::PrepareHeroes()
{
    SkillConfig* skills = Config<SkillConfig>();
    if (!GameConfig::HasInstance() || !Config<HeroConfig>() || !skills || !ReportData() || !BattleMapScene()) {
        return false;
    }
    ReportBattleInfoData* report = ReportData();
    // Every fighter is placed before any skill looks for targets, because SelectTargets is handed
    // the whole list and must not see provisional positions. The report gets the final place,
    // whether that is a slot or the provisional one.
    for (BattleHero* hero : m_heroes) {
        PlaceOnSlot(hero);
        report->SetHeroPosition(hero->GetDbId(), hero->GetView()->getPositionX(), hero->GetView()->getPositionY());
    }
    for (BattleHero* hero : m_heroes) {
        for (const BattleSkillEntry& entry : hero->GetInfo().skills) {
            const SkillRow* skill = skills->GetSkill(entry.skillId);
            // Only skills with trigger_type 1 are applied at the start of a wave. Each of their
            // effects is queued on each target under the caster's id; an effect id of 0 means the
            // place is unused.
            if (!skill || skill->trigger_type != 1) {
                continue;
            }
            const std::vector<BattleHero*> targets =
                BattleHeroManager::GetInstance()->SelectTargets(hero, m_heroes, 3, skill->target, skill->view);
            for (BattleHero* target : targets) {
                for (uint32_t id : { skill->effect_1, skill->effect_2, skill->effect_3, skill->effect_4 }) {
                    const SkillEffectRow* effect = id ? skills->GetSkillEffect(id) : nullptr;
                    if (effect) {
                        target->AddPendingEffect(hero->GetDbId(), *effect);
                    }
                }
            }
        }
    }
    return true;
}

// Battle time is the sum of 0.01 s steps: with the scheduler stepped so while a fight runs, the
// tick, the motions and their "fire" events fall on the same steps at any frame rate, and the same
// fight ends alike.
void BattleLayer::StepScheduler()
{
    if (ember::emGetFixedSchedulerStep() != kStepSeconds) {
        ember::emSetFixedSchedulerStep(kStepSeconds);
    }
}

void BattleLayer::ScheduleSteps()
{
    StepScheduler();
    schedule(schedule_selector(BattleLayer::Tick), 0.01f);
    schedule(schedule_selector(BattleLayer::TickClock), 1.0f);
    schedule(schedule_selector(BattleLayer::BigSkillStep), 0.01f);
}

// Also stops ReplayTick, which ScheduleSteps never starts, so one call serves both a fought and a
// replayed battle. FinishBattle is not among these steps; Reset unschedules it separately.
void BattleLayer::UnscheduleSteps()
{
    unschedule(schedule_selector(BattleLayer::Tick));
    unschedule(schedule_selector(BattleLayer::ReplayTick));
    unschedule(schedule_selector(BattleLayer::TickClock));
    unschedule(schedule_selector(BattleLayer::BigSkillStep));
}

// Brings the layer back to wave 0 with no fighters. The steps are stopped before anything is
// removed, so none can run on a half-cleared battle. m_carriedHeroes keeps its records, but
// StartBattle ignores them while the wave index is 0.
void BattleLayer::Reset()
{
    StopAllEffects();
    m_stopped = true;
    m_remainingSeconds = 90;
    m_waveIndex = 0;
    UnscheduleSteps();
    unschedule(schedule_selector(BattleLayer::FinishBattle));
    SkillManager::GetInstance()->ClearCoolDowns();
    // The layer's children go first, so the fighters' views leave the layer before their owners go.
    RemoveNodes(m_flyingNodes);
    RemoveNodes(m_awardChests);
    for (ember::extension::EMArmature* armature : m_effectArmatures) {
        armature->removeFromParentAndCleanup(true);
    }
    m_effectArmatures.clear();
    for (ember::EMSprite* drop : m_healDrops) {
        drop->removeFromParentAndCleanup(true);
    }
    m_healDrops.clear();
    for (ember::EMParticleSystem* particle : m_particles) {
        particle->stopSystem();
        particle->removeFromParentAndCleanup(true);
    }
    m_particles.clear();
    // The boxes are children of the fighters' views, so the list is only emptied and the boxes go
    // with the views.
    m_lifeBoxes.clear();
    m_floatingTexts.Clear();
    unschedule(schedule_selector(BattleLayer::ArrangeFloatingTexts));
    removeAllChildrenWithCleanup(true);
    CharacterManager::GetInstance()->ClearKind(CharacterKindBattleHero);
    m_heroes.clear();
    CharacterManager::GetInstance()->ReleaseArmaturesExceptLeadingActor();
}

// The armature's animation is paused separately from the view's scheduler and actions; pausing
// only one would leave a fighter animating on the spot or moving while frozen.
void BattleLayer::SetFighterPaused(BattleHero* hero, bool paused)
{
    CharacterView* view = hero->GetView();
    if (!view) {
        return;
    }
    if (TargetedTouchArmature* armature = view->GetArmature()) {
        if (paused) {
            armature->getAnimation()->pause();
        } else {
            armature->getAnimation()->resume();
        }
    }
    if (paused) {
        view->pauseSchedulerAndActions();
    } else {
        view->resumeSchedulerAndActions();
    }
}

void BattleLayer::SetPaused(bool paused)
{
    ember::EMActionManager* actions = ember::EMDirector::sharedDirector()->getActionManager();
    if (paused) {
        BW_LOG_DEBUG("Set Fight Pause");
        UnscheduleSteps();
        for (BattleHero* hero : m_heroes) {
            SetFighterPaused(hero, true);
        }
        // Nodes in m_flyingNodes are held through the action manager, so their motion stops here
        // and goes on from the same point on resume.
        for (ember::EMNode* node : m_flyingNodes) {
            actions->pauseTarget(node);
        }
        return;
    }
    BW_LOG_DEBUG("Set Fight Resume");
    // A stopped battle gets no steps back, though its fighters and flying nodes do resume. A
    // replay is driven by ReplayTick in place of Tick and BigSkillStep, while the clock runs in
    // both.
    if (!m_stopped) {
        if (BattleHeroManager::GetInstance()->IsReplay()) {
            schedule(schedule_selector(BattleLayer::ReplayTick), 0.01f);
        } else {
            schedule(schedule_selector(BattleLayer::Tick), 0.01f);
            schedule(schedule_selector(BattleLayer::BigSkillStep), 0.01f);
        }
        StepScheduler();
        schedule(schedule_selector(BattleLayer::TickClock), 1.0f);
    }
    for (BattleHero* hero : m_heroes) {
        SetFighterPaused(hero, false);
    }
    for (ember::EMNode* node : m_flyingNodes) {
        actions->resumeTarget(node);
    }
}

void BattleLayer::CastBigSkill(uint64_t dbId)
{
    // Loops over a copy, so a state change that alters m_heroes cannot upset the loop.
    // WaitHeroesLeave does the same.
    for (BattleHero* hero : std::vector<BattleHero*>(m_heroes)) {
        if (hero->GetDbId() == dbId) {
            BattleHeroManager::GetInstance()->SetHeroState(hero, 5, m_battleTime);
        }
    }
}

// Called repeatedly while the survivors run off to the right, and unschedules itself once all are
// out of sight or the connection is lost. Without a map scene or battle screen it does nothing and
// tries again at the next call.
void BattleLayer::WaitHeroesLeave(float)
{
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    if (manager->IsConnectionLost()) {
        unschedule(schedule_selector(BattleLayer::WaitHeroesLeave));
        Reset();
        return;
    }
    BattleController* screen = Screen();
    if (!BattleMapScene() || !screen) {
        return;
    }
    const float right = GetRightEdge();
    bool allGone = true;
    for (BattleHero* hero : std::vector<BattleHero*>(m_heroes)) {
        CharacterView* view = hero->GetView();
        // The dead, those without a view and those in state 6 never hold up the hand-over.
        if (hero->GetLife() == 0 || !view || hero->GetState() == 6) {
            continue;
        }
        // A fighter must be a full view width past the edge: with the edge at 1800 and a view 120
        // wide, it counts as gone from x = 1920.
        const bool gone = view->getPositionX() >= right + view->getContentSize().width;
        // State 0 marks a survivor who has not been sent off yet. Moving it to state 1 keeps the
        // life and mana recovery from being given again at later calls.
        if (hero->GetState() == 0) {
            manager->SetHeroState(hero, 1, m_battleTime);
            manager->ShowNumber(hero, 1, static_cast<int32_t>(hero->GetInfo().GetWaveLifeRecovery()));
            manager->ShowManaNumber(hero, static_cast<int32_t>(hero->GetInfo().GetWaveManaRecovery()));
            screen->RefreshHeroCellsNow();
        }
        if (!gone) {
            allGone = false;
        }
    }
    if (!allGone) {
        return;
    }
    m_carriedHeroes.clear();
    // Whole records are copied, not pointers, because the fighters themselves will not outlive the
    // change of wave. The copy has to be finished before m_heroes is cleared and NextWave is
    // called.
    for (BattleHero* hero : m_heroes) {
        if (hero->GetLife() != 0) {
            m_carriedHeroes.push_back(hero->GetInfo());
        }
    }
    // The next wave's map releases these fighters when it loads, and the wave's start builds its
    // own from the carried records: until then a tap on a hero cell must find no fighter here.
    m_heroes.clear();
    RemoveNodes(m_awardChests);
    for (ember::EMSprite* drop : m_healDrops) {
        drop->removeFromParentAndCleanup(true);
    }
    m_healDrops.clear();
    BattleManager::GetInstance()->NextWave();
    m_remainingSeconds = 90;
    unschedule(schedule_selector(BattleLayer::WaitHeroesLeave));
}

// Gathers the motion, effect and sound names the current wave needs. A replay takes them from the
// report, without a wave filter as a report holds a single wave; a fought battle uses the records
// of m_waveIndex.
void BattleLayer::CollectWaveResources(NameList& motions, NameList& effects, NameList& sounds)
{
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    if (manager->IsReplay()) {
        ReportBattleInfoData* report = ReportData();
        if (!report) {
            return;
        }
        for (const BattleReportHero& fighter : report->GetHeroes()) {
            const HeroRow* row = FighterRow("report fighter", fighter.dbId, fighter.cfgId);
            if (!row) {
                continue;
            }
            // The collectors read a battle record: the report's hero and skill ids make one.
            BattleHeroInfo record;
            record.SetWord(offsetof(BattleHeroLayout, heroCfgId), fighter.cfgId);
            for (unsigned int skillId : fighter.skillIds) {
                // Skills from the report go in with a fixed 1 as their second value, since only
                // the ids are taken from the report.
                record.skills.push_back({ skillId, 1 });
            }
            manager->CollectMotionFiles(row, record, motions, 1);
            manager->CollectEffectFiles(record, effects, 1);
            manager->CollectSkillSounds(record, sounds, 1);
        }
        return;
    }
    BattleInfoData* data = BattleData();
    if (!data) {
        return;
    }
    for (const BattleHeroInfo& record : data->GetHeroes()) {
        if (record.GetWave() != m_waveIndex) {
            continue;
        }
        const HeroRow* row = FighterRow("fighter", record.GetFighterId(), record.GetHeroCfgId());
        if (!row) {
            continue;
        }
        manager->CollectMotionFiles(row, record, motions, 1);
        manager->CollectEffectFiles(record, effects, 1);
        manager->CollectSkillSounds(record, sounds, 1);
    }
}

// Compares neighbouring waves by hero config id, so that resources still in use are neither
// released nor loaded again. If wave 0 has heroes 10 and 11, wave 1 has 11 and 12, and 10
// survived, only 12 is loaded and nobody's motions are released; had 10 fallen, its files would be
// released. Wave 0 has no predecessor and returns at once, which also keeps m_waveIndex - 1 from
// wrapping around.
void BattleLayer::CollectWaveChangeResources(NameList& loadMotions, NameList& loadEffects, NameList& loadSounds,
                                             NameList& releaseMotions, NameList& releaseEffects,
                                             NameList& releaseSounds)
{
    BattleInfoData* data = BattleData();
    if (m_waveIndex == 0 || !data) {
        return;
    }
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    auto carried = [this](uint32_t cfgId) {
        return std::any_of(m_carriedHeroes.begin(), m_carriedHeroes.end(),
                           [cfgId](const BattleHeroInfo& r) { return r.GetHeroCfgId() == cfgId; });
    };
    auto inWave = [data](uint32_t wave, uint32_t cfgId) {
        return std::any_of(data->GetHeroes().begin(), data->GetHeroes().end(), [wave, cfgId](const BattleHeroInfo& r) {
            return r.GetWave() == wave && r.GetHeroCfgId() == cfgId;
        });
    };
    for (const BattleHeroInfo& record : data->GetHeroes()) {
        const uint32_t cfgId = record.GetHeroCfgId();
        // Looks the row up without logging, unlike CollectWaveResources; a record with no row is
        // passed over silently.
        const HeroRow* row = HeroRowOf(cfgId);
        if (!row) {
            continue;
        }
        if (record.GetWave() + 1 == m_waveIndex && !inWave(m_waveIndex, cfgId) && !carried(cfgId)) {
            manager->CollectMotionFiles(row, record, releaseMotions, 1);
            manager->CollectEffectFiles(record, releaseEffects, 1);
            manager->CollectSkillSounds(record, releaseSounds, 1);
        }
    }
    for (const BattleHeroInfo& record : data->GetHeroes()) {
        const uint32_t cfgId = record.GetHeroCfgId();
        const HeroRow* row = HeroRowOf(cfgId);
        if (!row) {
            continue;
        }
        if (record.GetWave() == m_waveIndex && !inWave(m_waveIndex - 1, cfgId) && !carried(cfgId)) {
            manager->CollectMotionFiles(row, record, loadMotions, 1);
            manager->CollectEffectFiles(record, loadEffects, 1);
            manager->CollectSkillSounds(record, loadSounds, 1);
            // Newcomers' effects and sounds also pass through the release lists, with a last
            // argument of 0 where the leaving heroes use 1. This comes after the leavers were
            // collected, and the carried heroes get the same treatment below.
            manager->CollectEffectFiles(record, releaseEffects, 0);
            manager->CollectSkillSounds(record, releaseSounds, 0);
        }
    }
    for (const BattleHeroInfo& record : m_carriedHeroes) {
        if (HeroRowOf(record.GetHeroCfgId())) {
            manager->CollectEffectFiles(record, releaseEffects, 0);
            manager->CollectSkillSounds(record, releaseSounds, 0);
        }
    }
}

// The wave's end, the results, the hero events and the report: BattleLayerSkills.cpp and BattleLayerReplay.cpp.
