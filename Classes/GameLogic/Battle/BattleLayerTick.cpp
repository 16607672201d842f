// The wave's steps: the 0.01 s tick with its result tests and fighter decisions, the 1 s clock and
// the unique-skill freeze.
#include "BattleLayer.h"

#include "BWLog.h"
#include "BattleController.h"
#include "BattleHero.h"
#include "BattleHeroManager.h"
#include "BWBundle.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "CopyConfig.h"
#include "DynamicData.h"
#include "EMActionManager.h"
#include "EMArmature.h"
#include "EMDirector.h"
#include "GameConfig.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "MapScene.h"
#include "SkillConfig.h"
#include "SkillManager.h"

using ember::EMCoord;

namespace {

// Gives null while there is no GameConfig, so callers can test the returned table alone.
template <typename T>
T* Config()
{
    return GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<T>() : nullptr;
}

// Distance along x only; height on the field plays no part in any reach test here. Both fighters
// must have a view.
float Dx(BattleHero* a, BattleHero* b)
{
    const float d = a->GetView()->getPositionX() - b->GetView()->getPositionX();
    return d < 0 ? -d : d;
}

// Ten-thousandths of value over maximum; a maximum of 0 reads 0.
uint32_t Ratio(uint32_t value, uint32_t maximum)
{
    // The division is done in float and the fraction is cut off: 1 of 3 gives 3333, and a full bar
    // gives 10000.
    return maximum == 0 ? 0 : static_cast<uint32_t>(static_cast<float>(value) / static_cast<float>(maximum) * 10000.0f);
}

// Nodes that carry no colour of their own are passed over silently.
void Tint(ember::EMNode* node, const ember::emRgb8& colour)
{
    if (auto* rgba = dynamic_cast<ember::EMRGBAProtocol*>(node)) {
        rgba->setColor(colour);
    }
}

// Colours the node first and then goes down through its children, so one call reaches a whole map
// layer.
void TintTree(ember::EMNode* node, const ember::emRgb8& colour)
{
    Tint(node, colour);
    if (ember::EMArray* children = node->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            if (auto* child = dynamic_cast<ember::EMNode*>(children->objectAtIndex(i))) {
                TintTree(child, colour);
            }
        }
    }
}

} // namespace

// Writes the current life and mana of the fighters on the field into the stored state with the
// same id, using the list of their camp. A fighter already gone from m_heroes keeps the ratios
// last written for it, and one without a stored state is ignored.
void BattleLayer::RefreshExpeditionStates()
{
    for (BattleHero* hero : m_heroes) {
        std::vector<ExpeditionState>& states = hero->GetCamp() == 1 ? m_ownStates : m_enemyStates;
        if (hero->GetCamp() != 1 && hero->GetCamp() != 2) {
            continue;
        }
        for (ExpeditionState& state : states) {
            if (state.heroId == hero->GetDbId()) {
                state.lifeRatio = Ratio(hero->GetLife(), hero->GetMaxLife());
                state.manaRatio = Ratio(hero->GetMana(), hero->GetMaxMana());
                break;
            }
        }
    }
}

// Tests the result first and lets fighters act only if the wave goes on. A stopped wave ends the
// step at once. During a unique-skill freeze m_battleTime still advances, but results, deaths and
// decisions all wait.
void BattleLayer::Tick(float dt)
{
    if (m_stopped) {
        return;
    }
    m_battleTime += dt;
    if (m_frozen) {
        return;
    }
    BattleInfoData* data = DynamicData::HasInstance() ? DynamicData::GetInstance()->GetData<BattleInfoData>() : nullptr;
    if (!data) {
        return;
    }
    // Counts by life and not by state, so a fighter whose life has just reached 0 is already
    // missing here, before the walk below puts it into state 6.
    uint32_t living[2] = { 0, 0 };
    for (BattleHero* hero : m_heroes) {
        if (hero->GetLife() != 0 && (hero->GetCamp() == 1 || hero->GetCamp() == 2)) {
            living[hero->GetCamp() - 1] += 1;
        }
    }
    const bool expedition = BattleHeroManager::GetInstance()->GetBattleType() == 3;
    if (expedition) {
        RefreshExpeditionStates();
    }
    BattleController* screen = Screen();
    if (!screen) {
        return;
    }
    const int playerCamp = screen->GetPlayerCamp();
    // A player camp other than 1 or 2 gives 0 on both sides, which the next test treats as a
    // defeat.
    const uint32_t own = playerCamp == 1 || playerCamp == 2 ? living[playerCamp - 1] : 0;
    const uint32_t other = playerCamp == 1 ? living[1] : playerCamp == 2 ? living[0] : 0;
    // The order of the three tests settles ties: if both sides fall in the same tick it is a
    // defeat, and beating the last enemy as the clock reaches 0 is still a win.
    if (own == 0) {
        m_pendingResult = 1;
        m_finishTimer = 0.0f;
        schedule(schedule_selector(BattleLayer::FinishBattle), 0.01f);
        StopWave();
        return;
    }
    if (other == 0) {
        // OnEnemiesBeaten has to see m_waveIndex before StopWave raises it. Between waves it sets
        // no result, so the chests are left for the end of the last wave.
        OnEnemiesBeaten();
        StopWave();
        if (m_pendingResult == 2) {
            CollectChestsOfWin();
        }
        return;
    }
    if (m_remainingSeconds == 0) {
        m_pendingResult = 3;
        m_finishTimer = 0.0f;
        schedule(schedule_selector(BattleLayer::FinishBattle), 0.01f);
        StopWave();
        return;
    }
    if (!BattleMapScene() || !GameConfig::HasInstance() || !Config<CopyConfig>() || !Config<GoodsConfig>()) {
        return;
    }
    const BattleInfoData::EnemyDropMap& drops = data->GetEnemyDrops();
    // Index walk: a removed fighter's place is taken by the next, which waits for the next tick.
    for (size_t i = 0; i < m_heroes.size(); ++i) {
        BattleHero* hero = m_heroes[i];
        hero->SetAttackTimer(hero->GetAttackTimer() + dt);
        // The state test lets each death through once. Without it a fighter lying in state 6 would
        // lower the alive count and drop its goods again in every tick until it is removed.
        if (hero->GetLife() == 0 && hero->GetState() != 6) {
            for (auto it = m_effectArmatures.begin(); it != m_effectArmatures.end();) {
                auto* bundle = dynamic_cast<ember::brightwork::BWBundle*>((*it)->getUserObject());
                if (bundle && bundle->GetUInt64("HeroDBId") == hero->GetDbId()) {
                    (*it)->removeFromParentAndCleanup(true);
                    // erase returns the element after the removed one, so the iterator advances
                    // only in the other branch.
                    it = m_effectArmatures.erase(it);
                } else {
                    ++it;
                }
            }
            BattleHeroManager::GetInstance()->SetHeroState(hero, 6, m_battleTime);
            if (hero->GetCamp() == 2) {
                if (m_aliveCount[1] > 0) {
                    m_aliveCount[1] -= 1;
                    // Drops are looked up by the fighter's own id; an enemy without an entry
                    // leaves nothing behind.
                    auto found = drops.find(hero->GetDbId());
                    if (found != drops.end()) {
                        SpawnDrops(hero, found->second);
                    }
                }
            } else if (hero->GetCamp() == 1 && m_aliveCount[0] > 0) {
                m_aliveCount[0] -= 1;
            }
            continue;
        }
        // Set by OnHeroFaded. Example with five fighters and the one at index 2 removed: the
        // fighter from index 3 moves to 2, the loop goes on to 3 and handles the former index 4,
        // and the moved fighter has its turn next tick.
        if (hero->GetRemoved()) {
            m_heroes.erase(m_heroes.begin() + static_cast<std::ptrdiff_t>(i));
            CharacterManager::GetInstance()->RemoveCharacter(CharacterKindBattleHero, hero);
            if (i < m_heroes.size()) {
                // The fighter that moved into this place is examined in the next tick.
                continue;
            }
            break;
        }
        ExamineFighter(hero, screen);
    }
}

// Updates what the fighter shows, then makes at most one decision for it. A unique skill comes
// before the normal choice between running, attacking and waiting. Tick calls it only for fighters
// that are neither newly fallen nor marked as removed.
void BattleLayer::ExamineFighter(BattleHero* hero, BattleController* screen)
{
    CharacterView* view = hero->GetView();
    if (view) {
        ember::EMNode* box = view->getChildByTag(0);
        if (box) {
            if (m_barUpdaterRunning) {
                // With the bar updater running, the box is only ever switched on here; a fighter
                // that fails this test keeps the visibility it has.
                if (hero->IsTrailingBar() && m_showNumbers) {
                    box->setVisible(true);
                }
            } else {
                box->setVisible(false);
            }
        }
    }
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    manager->ApplyNextSkillEffect(hero);
    if (view) {
        // Effects are separate armatures tied to a fighter by the HeroDBId in their bundle, so
        // they have to be moved after it in each tick.
        for (ember::extension::EMArmature* armature : m_effectArmatures) {
            auto* bundle = dynamic_cast<ember::brightwork::BWBundle*>(armature->getUserObject());
            if (!bundle || bundle->GetUInt64("HeroDBId") != hero->GetDbId()) {
                continue;
            }
            const int type = bundle->GetInt32("EffectPosType");
            const float offset = type == 1 ? 80.0f : type == 4 ? 100.0f : 0.0f;
            armature->setPosition(EMCoord(view->getPositionX(), view->getPositionY() + offset));
        }
    }
    // A frozen fighter still had its bar, pending skill effect and attached effects handled above,
    // but it gets no new drawing order and no decision.
    if (hero->GetFrozen()) {
        return;
    }
    if (view) {
        const float height = ember::EMDirector::sharedDirector()->getVisibleSize().height;
        view->setZOrder(static_cast<int>(height - view->getPositionY()));
    }
    // Full mana is not enough: a target must be within the unique skill's reach, actions must not
    // be blocked, and an enemy must be within the fighter's normal reach. If one of these fails,
    // the full-mana sign is switched off.
    if (hero->GetMana() == hero->GetMaxMana() && hero->GetLife() != 0 && CanUseBigSkill(hero) &&
        !hero->GetActionBlocked() && IsEnemyInRange(hero)) {
        if (hero->IsBigSkillPose()) {
            return;
        }
        screen->ShowFullMp(hero->GetDbId(), 1);
        const uint32_t type = manager->GetBattleType();
        const bool campaign = type == 1 || type == 101 || type == 102 || type == 201 || type == 202 || type == 203 ||
                              type == 3;
        if (campaign) {
            // On auto fight, or for the side the player does not control, the skill starts by
            // itself. The player's own fighter otherwise keeps the sign lit and goes on to the
            // normal decisions below, so it still runs and attacks while it waits.
            if (screen->IsAutoFight() || static_cast<int>(hero->GetCamp()) != screen->GetPlayerCamp()) {
                manager->SetHeroState(hero, 5, m_battleTime);
                return;
            }
        } else if (type == 4) {
            manager->SetHeroState(hero, 5, m_battleTime);
            return;
        }
    } else {
        screen->ShowFullMp(hero->GetDbId(), 0);
    }
    // The interval is in milliseconds and the timer in seconds: 1500 is ready once the timer
    // reaches 1.5. The first-attack flag skips this wait.
    const bool ready = hero->GetAttackTimer() >= static_cast<float>(hero->GetAttackInterval()) / 1000.0f ||
                       hero->GetReadyForFirstAttack() != 0;
    const int state = hero->GetState();
    // From state 0 or 4, having no target starts the run in state 1 unless the fighter is stunned.
    // With a target it attacks in state 2 when ready, and the timer restarts; until then it stays
    // as it is.
    if (state == 0 || state == 4) {
        if (FindTargetInRange(hero) == 0) {
            if (!hero->GetStunned()) {
                manager->SetHeroState(hero, 1, m_battleTime);
            }
        } else if (!hero->IsCasting() && !hero->GetActionBlocked() && ready) {
            manager->SetHeroState(hero, 2, m_battleTime);
            hero->SetAttackTimer(0.0f);
        }
    } else if (state == 1) {
        // A runner without a target keeps running unless a stun stops it. Once a target is in
        // reach it attacks if ready and otherwise stands in state 0, from where the branch above
        // takes over. A fighter that is casting keeps its state.
        if (FindTargetInRange(hero) == 0) {
            if (hero->GetStunned()) {
                manager->SetHeroState(hero, 0, m_battleTime);
            }
        } else if (hero->IsCasting()) {
        } else if (hero->GetActionBlocked()) {
            manager->SetHeroState(hero, 0, m_battleTime);
        } else if (ready) {
            manager->SetHeroState(hero, 2, m_battleTime);
            hero->SetAttackTimer(0.0f);
        } else {
            manager->SetHeroState(hero, 0, m_battleTime);
        }
    }
}

// True when at least one of the skill's candidate targets is closer than the skill's view. A skill
// id of 0, a missing skill row or a fighter without a view gives false.
bool BattleLayer::CanUseBigSkill(BattleHero* hero)
{
    SkillConfig* skills = Config<SkillConfig>();
    const uint32_t id = SkillManager::GetInstance()->GetUniqueSkillId(hero->GetCfgId(), hero->GetInfo().GetSkillCount());
    const SkillRow* skill = skills && id ? skills->GetSkill(id) : nullptr;
    if (!skill || !hero->GetView()) {
        return false;
    }
    const std::vector<BattleHero*> candidates = BattleHeroManager::GetInstance()->SelectTargets(hero, m_heroes, 1, 0, 960);
    for (BattleHero* candidate : candidates) {
        // This limit is exclusive, unlike the fighter's own reach in IsEnemyInRange: with a view
        // of 300, a target at exactly 300 does not count.
        if (Dx(candidate, hero) < static_cast<float>(skill->view)) {
            return true;
        }
    }
    return false;
}

// Uses the view from the fighter's own row, not that of a skill, and the limit is inclusive.
bool BattleLayer::IsEnemyInRange(BattleHero* hero)
{
    const HeroRow* row = hero->GetHeroConfig();
    if (!hero->GetView() || !row) {
        return false;
    }
    for (BattleHero* other : m_heroes) {
        if (other->GetView() && other->GetCamp() != hero->GetCamp() && Dx(other, hero) <= static_cast<float>(row->view)) {
            return true;
        }
    }
    return false;
}

// Returns the place in m_heroes plus one, so that 0 can mean no target: the fighter at index 0
// gives 1. The first match in list order wins, not the nearest one.
uint32_t BattleLayer::FindTargetInRange(BattleHero* hero)
{
    if (!hero->GetView()) {
        return 0;
    }
    int targetType = 0;
    float range = 0.0f;
    // In the big-skill pose the current skill's target type and view replace the fighter's own
    // reach.
    const bool enlarged = hero->IsBigSkillPose();
    if (enlarged) {
        const SkillRow* skill = hero->GetCurrentSkill();
        if (!skill) {
            return 0;
        }
        targetType = skill->target;
        range = static_cast<float>(skill->view);
    } else {
        const HeroRow* row = hero->GetHeroConfig();
        range = row ? static_cast<float>(row->view) : 0.0f;
    }
    for (size_t i = 0; i < m_heroes.size(); ++i) {
        BattleHero* other = m_heroes[i];
        if (!other->GetView()) {
            continue;
        }
        bool match = false;
        if (enlarged) {
            // Types 101 to 104 accept any fighter within reach, whatever its camp, and 201 to 205
            // accept only the caster. Other types match nobody, so the result is 0.
            if (targetType >= 101 && targetType <= 104) {
                match = Dx(other, hero) <= range;
            } else if (targetType >= 201 && targetType <= 205) {
                match = other == hero;
            }
        } else {
            match = other != hero && other->GetCamp() != hero->GetCamp() && other->GetLife() != 0 &&
                    other->GetState() != 6 && Dx(other, hero) <= range;
        }
        if (match) {
            return static_cast<uint32_t>(i + 1);
        }
    }
    return 0;
}

// The countdown stops at 0, where Tick ends the wave as a timeout and ReplayTick ends the replay.
// Buffs are advanced on this same step.
void BattleLayer::TickClock(float dt)
{
    m_clockTotal += dt;
    if (m_remainingSeconds > 0) {
        m_remainingSeconds -= 1;
    }
    BW_LOG_DEBUG("now time is '%.1f'", m_clockTotal);
    UpdateBuffs(dt, 0, 0);
}

// Looks through all fighters first and applies the outcome afterwards, so a single fighter in the
// pose is enough to freeze the field wherever it stands in the list. m_frozen is what Tick reads
// to hold back its decisions.
void BattleLayer::BigSkillStep(float)
{
    bool frozen = false;
    for (BattleHero* hero : m_heroes) {
        if (hero->IsBigSkillPose()) {
            frozen = true;
        }
    }
    m_frozen = frozen;
    const ember::emRgb8 colour = frozen ? ember::emRgb8{ 60, 60, 60 } : ember::emRgb8{ 255, 255, 255 };
    for (BattleHero* hero : m_heroes) {
        CharacterView* view = hero->GetView();
        TargetedTouchArmature* armature = view ? view->GetArmature() : nullptr;
        // The casting fighter must keep moving, so it is neither dimmed nor paused. A fighter
        // frozen on its own account is passed over too; otherwise the resume below would set it
        // moving while its own freeze still holds.
        if (hero->IsBigSkillPose() || hero->GetFrozen() || !armature) {
            continue;
        }
        armature->setColor(colour);
        if (frozen) {
            armature->getAnimation()->pause();
            view->pauseSchedulerAndActions();
        } else {
            armature->getAnimation()->resume();
            view->resumeSchedulerAndActions();
        }
    }
    ember::EMActionManager* actions = ember::EMDirector::sharedDirector()->getActionManager();
    for (ember::EMNode* node : m_flyingNodes) {
        // Flying nodes with tag 1 are exempt and keep both their colour and their motion through
        // the freeze.
        if (node->getTag() == 1) {
            continue;
        }
        Tint(node, colour);
        if (frozen) {
            actions->pauseTarget(node);
        } else {
            actions->resumeTarget(node);
        }
    }
    if (MapScene* scene = BattleMapScene()) {
        // Map layers 0 to 2 are dimmed with everything in them, and turn white again in the first
        // step that finds no fighter in the pose.
        for (int index = 0; index <= 2; ++index) {
            if (auto* layer = dynamic_cast<ember::EMNode*>(scene->GetLayer(index))) {
                TintTree(layer, colour);
            }
        }
    }
}
