/*
 * Moves the fighters of a battle from state to state and links them with the battle view, the
 * map's battle layer and the battle screen. A state change picks the motion and skill, plays it on
 * the fighter's view, records the report event and then applies what the state brings, such as
 * mana, scale, a run, a damage number or silver. Numbers and view events end at the registered
 * battle view; until one is set, events are dropped and numbers return 0. Damage must be stored on
 * the fighter before state 3 or 4 is asked for, since the number is read from there. Apart from
 * that, the code chooses skill targets, reopens the window a battle was started from and lists the
 * resource files a fighter needs.
 */
#include "BattleHeroManager.h"

#include <algorithm>

#include "BWBundle.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BattleController.h"
#include "BattleHero.h"
#include "BattleLayer.h"
#include "BloodEffect.h"
#include "EMClock.h"
#include "EMDirector.h"
#include "EMMoveBy.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameRandom.h"
#include "HeroConfig.h"
#include "HitEffects.h"
#include "MapScene.h"
#include "NewbieGuideManager.h"
#include "SkillConfig.h"
#include "SkillEffectActions.h"
#include "SkillManager.h"

namespace {

// Null while GameConfig has no instance, so callers check the result before looking up a row.
SkillConfig* Skills()
{
    return GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<SkillConfig>() : nullptr;
}

// Names are held once and without a count: if two fighters add the same file, one removal takes it
// out for both. Values of add other than 0 and 1 leave the list alone.
void ChangeName(BattleHeroManager::NameList& names, const std::string& name, int add)
{
    if (add == 1) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    } else if (add == 0) {
        auto it = std::find(names.begin(), names.end(), name);
        if (it != names.end()) {
            names.erase(it);
        }
    }
}

// Whole seconds, used for seeding: calls within the same second get the same number.
uint32_t NowSeconds()
{
    ember::emTimeval now;
    ember::EMClock::gettimeofday(&now, nullptr);
    return static_cast<uint32_t>(now.tv_sec);
}

// Reads the view without a check, so the fighter must have one; SelectTargets makes sure of that
// before any distance is taken.
float ViewX(BattleHero* hero)
{
    return hero->GetView()->getPositionX();
}

float Distance(BattleHero* a, BattleHero* b)
{
    const float d = ViewX(a) - ViewX(b);
    return d < 0 ? -d : d;
}

// Life over maximum; a maximum of 0 reads 0 rather than dividing by it.
float LifeRatio(BattleHero* hero)
{
    const uint32_t maximum = hero->GetMaxLife();
    return maximum == 0 ? 0.0f : static_cast<float>(hero->GetLife()) / static_cast<float>(maximum);
}

} // namespace

BattleHeroManager::BattleHeroManager()
{
    AddObserver("on_enter_map");
}

// Takes the manager out of the centre's lists so that no notification reaches a destroyed
// observer. The centre is asked for only if it exists.
BattleHeroManager::~BattleHeroManager()
{
    if (ember::brightwork::BWNotificationCenter::HasInstance()) {
        ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(this);
    }
}

// The battle view is a plain pointer that is not owned here and is tested for null only. Whoever
// destroys the view has to clear it with SetBattleView first, or the next armature event goes to a
// dead object.
void BattleHeroManager::OnFrameEvent(CharacterView* view, ember::extension::EMBone* bone, const char* event,
                                     int originFrame, int currentFrame)
{
    if (m_battleView) {
        m_battleView->OnHeroFrameEvent(view, bone, event, originFrame, currentFrame);
    }
}

void BattleHeroManager::OnMovementEvent(CharacterView* view, ember::extension::EMArmature* armature,
                                        ember::extension::MovementEventType type, const char* movementId)
{
    if (m_battleView) {
        m_battleView->OnHeroMovementEvent(view, armature, type, movementId);
    }
}

int BattleHeroManager::ShowHpNumber(BattleHero* hero, BloodEffect* label, ember::EMCoord position, int32_t change,
                                    uint64_t attackerId)
{
    return m_battleView ? m_battleView->ShowHpNumber(hero, label, position, change, attackerId) : 0;
}

int BattleHeroManager::ShowMpNumber(BattleHero* hero, BloodEffect* label, ember::EMCoord position, int32_t change,
                                    uint64_t attackerId)
{
    return m_battleView ? m_battleView->ShowMpNumber(hero, label, position, change, attackerId) : 0;
}

void BattleHeroManager::OnBigSkill()
{
    if (m_battleView) {
        m_battleView->OnBigSkillCast(0);
    }
}

void BattleHeroManager::AddObserver(const char* name)
{
    ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(this, name);
}

// Returns true only if a window was opened. Each opening sets the return window back to -1, so a
// later map change does not open it again; with another map kind or an unlisted value the stored
// window stays as it is.
bool BattleHeroManager::ReturnToWindow(int mapKind)
{
    if (mapKind != 0 || !GameControllerManager::HasInstance()) {
        return false;
    }
    GameControllerManager* controllers = GameControllerManager::GetInstance();
    using ember::brightwork::BWBundle;
    switch (m_returnWindow) {
    case 17: {
        BWBundle* bundle = BWBundle::Create();
        // On a first attempt the node, the open flag and the focus are all sent as 0, whatever the
        // flags say. With node 1203 and the replay flag set, a repeat sends 1203 and a first
        // attempt sends 0.
        const bool again = !m_firstAttempt;
        bundle->PutUInt32("replay_copy_node_id", m_replayCopyNode && again ? m_copyNodeId : 0);
        bundle->PutUInt32("replay_copy_node_wnd_open", m_replayCopyNodeWndOpen && again ? 1 : 0);
        bundle->PutInt32("need_focus", m_needFocus && again ? 1 : 0);
        bundle->PutUInt32("replay_copy_type", m_copyType);
        controllers->OpenControllerWithEffect("CopyWnd", 0, bundle);
        // These flags count for one return only. They are cleared after the bundle has been
        // filled, because the values above are read from them.
        m_replayCopyNode = false;
        m_replayCopyNodeWndOpen = false;
        m_firstAttempt = false;
        m_needFocus = false;
        m_returnWindow = -1;
        return true;
    }
    // Unlike the case above, this one leaves the replay, first attempt and focus flags set. The
    // formation window is given 17 as the controller to open, the same number that stands for
    // CopyWnd here.
    case 19: {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt32("formation_type", 1);
        bundle->PutUInt32("copy_node_id", m_copyNodeId);
        bundle->PutInt32("open_controller_id", 17);
        bundle->PutInt32("copy_type", m_copyType);
        controllers->OpenControllerWithEffect("FormationWnd", 0, bundle);
        m_returnWindow = -1;
        return true;
    }
    case 32:
    case 54:
    case 55:
    case 69: {
        const char* name = m_returnWindow == 32   ? "ArenaWnd"
                           : m_returnWindow == 54 ? "CavernsOfTimeWnd"
                           : m_returnWindow == 55 ? "HeroTrialWnd"
                                                  : "ExpeditionCopyWnd";
        controllers->OpenController(name, nullptr);
        m_returnWindow = -1;
        return true;
    }
    default:
        return false;
    }
}

void BattleHeroManager::AttachView(CharacterView* view)
{
    if (view) {
        view->SetDelegate(this);
    }
}

// The fighter's own list is filled first and does not depend on the scene: with no battle map or
// no battle layer the event is still kept on the fighter.
void BattleHeroManager::RecordEvent(BattleHero* hero, const HeroReportEvent& event)
{
    if (!hero || event.state == 0) {
        return;
    }
    hero->AddReportEvent(event);
    if (MapScene* scene = BattleMapScene()) {
        if (BattleLayer* layer = dynamic_cast<BattleLayer*>(scene->GetLayer(4))) {
            layer->RecordReportEvent(event);
        }
    }
}

// Works in a fixed order: look up what is needed, choose motion and skill, play, record, store the
// state, then apply its consequences. The state stored can differ from the one asked for, so the
// second switch goes by result and not by state.
void BattleHeroManager::SetHeroState(BattleHero* hero, int state, float time, uint64_t attackerId, int damageType)
{
    // In a replay this method changes nothing.
    if (m_replay || !hero) {
        return;
    }
    MapScene* scene = BattleMapScene();
    BattleLayer* layer = scene ? dynamic_cast<BattleLayer*>(scene->GetLayer(4)) : nullptr;
    BattleController* screen = BattleController::GetOpen();
    const HeroRow* row = hero->GetHeroConfig();
    // Checked before the first change, so a fighter is not left half switched when the layer, the
    // screen or its hero.xml row is absent.
    if (!layer || !screen || !row) {
        return;
    }
    // Any new state ends the cast in progress; the flag is set again below only if a skill is
    // found.
    hero->SetCasting(false);
    HeroReportEvent event;
    event.heroId = hero->GetDbId();
    event.time = time;
    CharacterView* view = hero->GetView();
    // Stops the long move begun by RunToEnemy, which would otherwise carry the fighter on while it
    // attacks, waits or dies.
    if (state != 1 && view) {
        view->stopAllActions();
    }

    std::string motion;
    // Stays equal to state unless an attack finds no skill, which turns it into 0.
    int result = state;
    switch (state) {
    case 0: motion = "wait"; event.state = 1; break;
    case 1: motion = "run"; event.state = 2; break;
    case 2:
    case 5: {
        const SkillRow* skill = nullptr;
        if (state == 2) {
            // Raised before the lookup, so from the initial count of 0 the first attack asks for
            // its skill with 1, the second with 2.
            hero->SetAttackCount(hero->GetAttackCount() + 1);
            skill = SkillManager::GetInstance()->GetNormalSkill(hero->GetDbId(), hero->GetCfgId(),
                                                                hero->GetInfo().GetSkillCount(), hero->GetAttackCount());
        } else {
            SkillConfig* skills = Skills();
            const uint32_t id = SkillManager::GetInstance()->GetUniqueSkillId(hero->GetCfgId(),
                                                                             hero->GetInfo().GetSkillCount());
            skill = skills && id ? skills->GetSkill(id) : nullptr;
        }
        hero->SetCurrentSkill(skill);
        if (skill) {
            hero->SetCasting(true);
            // Both an empty name and "0" mean that the skill has no start sound.
            if (!skill->start_audio.empty() && skill->start_audio != "0") {
                PlayEffect(skill->start_audio.c_str(), false);
            }
            motion = skill->start_motion;
            // The recorded number is not the state itself: states 0, 1 and 2 are recorded as 1, 2
            // and 3, while 5 and 6 keep their value. The skill id goes along in num.
            event.state = state == 2 ? 3 : 5;
            event.num = static_cast<int32_t>(skill->skill_id);
        } else {
            // Without a skill row the fighter waits instead of standing in an attack state whose
            // motion would never play. The event number is not set on this path.
            motion = "wait";
            result = 0;
        }
        break;
    }
    case 6: motion = "dead"; event.state = 6; break;
    default: break; // 3 plays "hit" below; 4 and others keep the motion
    }
    if (state == 3) {
        motion = "hit";
    }
    // A fighter without a view stops here: its state stays the old one and no event is recorded,
    // though the casting flag, and for an attack the count and current skill, have already
    // changed.
    if (!view) {
        return;
    }
    if (!motion.empty()) {
        view->Update(motion.c_str());
    }
    // A cast plays its start motion from the beginning: a unique skill asked for as the last blow's
    // motion of the same name ends (or while it plays) would otherwise wait for an end that never
    // comes, and hold every fighter in its freeze.
    if ((result == 2 || result == 5) && hero->GetCurrentSkill()) {
        view->RestartMotion();
    }
    // Recorded before the consequences below, so in the fighter's list the state event comes ahead
    // of the mana event that belongs to it.
    RecordEvent(hero, event);
    hero->SetState(result);
    hero->SetStateTime(0.0f);

    switch (result) {
    case 1:
        // The run is twice as fast while the layer reports that it is stopped.
        RunToEnemy(hero, layer->IsStopped() ? 2 : 1);
        break;
    case 2: {
        hero->SetReadyForFirstAttack(0);
        // The gain from a normal attack is cut at the maximum: 950 mana plus 100 with a maximum of
        // 1000 gives 1000.
        const uint32_t mana = std::min(hero->GetMana() + row->atk_mana, hero->GetMaxMana());
        hero->SetMana(mana);
        HeroReportEvent manaEvent;
        manaEvent.heroId = hero->GetDbId();
        manaEvent.time = time;
        // Event state 8 carries the new mana total in num, not the change.
        manaEvent.state = 8;
        manaEvent.num = static_cast<int32_t>(mana);
        RecordEvent(hero, manaEvent);
        if (const SkillRow* skill = hero->GetCurrentSkill()) {
            SkillManager::GetInstance()->RecordSkillUse(hero->GetDbId(), hero->GetCfgId(), skill->skill_id);
        }
        break;
    }
    case 3:
        // The value passed is unused for kind 0; the number comes from the damage stored for this
        // attacker and type. If none is stored, nothing appears.
        ShowNumber(hero, 0, 0, attackerId, damageType);
        // A hit ends the enlarged pose of the unique skill and restores the scale saved when that
        // pose began.
        if (hero->IsBigSkillPose()) {
            hero->SetBigSkillPose(false);
            view->setScaleX(hero->GetBaseScaleX());
            view->setScaleY(hero->GetBaseScaleY());
        }
        break;
    case 4:
        ShowNumber(hero, 0, 0, attackerId, damageType);
        break;
    case 5: {
        hero->SetReadyForFirstAttack(0);
        hero->SetBigSkillPose(true);
        // The scale has to be saved before the next two lines enlarge it, since state 3 restores
        // it from there. Multiplying keeps the sign, so a mirrored view stays mirrored: -0.5
        // becomes -0.65.
        hero->SetBaseScale(view->getScaleX(), view->getScaleY());
        view->setScaleX(view->getScaleX() * 1.3f);
        view->setScaleY(view->getScaleY() * 1.3f);
        OnBigSkill();
        // A unique skill sets mana to the value in the fighter's record; it does not subtract a
        // cost from the present mana.
        const int32_t mana = hero->GetManaAfterBigSkill();
        hero->SetMana(static_cast<uint32_t>(mana));
        HeroReportEvent manaEvent;
        manaEvent.heroId = hero->GetDbId();
        manaEvent.time = time;
        manaEvent.state = 8;
        manaEvent.num = mana;
        RecordEvent(hero, manaEvent);
        screen->ShowFullMp(hero->GetDbId(), 0);
        break;
    }
    case 6: {
        const int32_t silver = hero->GetSilver();
        // Silver is paid out only when the guide manager exists and reports no guide battle. The
        // particle starts where the fighter's view stands.
        if (NewbieGuideManager::HasInstance() && silver != 0 && !NewbieGuideManager::GetInstance()->IsGuideBattle()) {
            screen->AddSilver(silver);
            BW_LOG_DEBUG("Now The Hero : %llu Get Silver Is : %d", static_cast<unsigned long long>(hero->GetDbId()),
                         silver);
            layer->SpawnSilverParticle(view->getPosition());
        }
        break;
    }
    default:
        break;
    }
}

// Starts a move of two map widths, longer than the map itself, so the fighter keeps running until
// another state stops it. The duration is distance over speed: a map 1000 wide, speed 100 and
// factor 2 give 2000 / 200 = 10.
void BattleHeroManager::RunToEnemy(BattleHero* hero, uint32_t speedFactor)
{
    MapScene* scene = BattleMapScene();
    CharacterView* view = hero ? hero->GetView() : nullptr;
    if (!view || !scene) {
        return;
    }
    const float distance = 2.0f * static_cast<float>(scene->GetMapWidth());
    const int32_t speed = hero->GetRecordMoveSpeed();
    // A negative speed counts as 0 before the cast; as an unsigned number it would become huge.
    const uint32_t product = speedFactor * static_cast<uint32_t>(speed < 0 ? 0 : speed);
    // A speed brought down to 0 would give an endless move; the fighter stands instead.
    if (product == 0) {
        return;
    }
    const float duration = distance / static_cast<float>(product);
    const int32_t facing = hero->GetFacingSign();
    if (facing == 0) {
        return;
    }
    // The sign of the facing gives the direction, positive towards greater x. A facing of 0 has
    // already returned without a move.
    const float dx = facing >= 1 ? distance : -distance;
    view->runAction(ember::EMMoveBy::create(duration, ember::EMCoord(dx, 0)));
}

// Returns what the battle view answers, or 0 if there was nothing to show. Kind 0 ignores value,
// and kind 1 ignores damageType.
int BattleHeroManager::ShowNumber(BattleHero* hero, int kind, int32_t value, uint64_t attackerId, int damageType)
{
    CharacterView* view = hero ? hero->GetView() : nullptr;
    if (!view) {
        return 0;
    }
    int32_t shown = 0;
    if (kind == 0) {
        shown = hero->GetPendingDamage(attackerId, damageType);
    } else if (kind == 1) {
        shown = value;
    } else {
        return 0;
    }
    if (shown == 0) {
        return 0;
    }
    BloodEffect* label = BloodEffect::create();
    if (!label) {
        return 0;
    }
    // The label is placed 65 above the fighter, and the position handed on lies 175 above: for a
    // fighter at y 200 these are 265 and 375.
    const ember::EMCoord p = view->getPosition();
    label->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
    label->setScale(0.5f);
    label->setPosition(ember::EMCoord(p.x, p.y + 65));
    return ShowHpNumber(hero, label, ember::EMCoord(p.x, p.y + 175), shown, attackerId);
}

// The same steps as for a life number, but 20 lower at both points, so the two do not cover each
// other when they appear together. Mana has no attacker, hence the 0.
void BattleHeroManager::ShowManaNumber(BattleHero* hero, int32_t value)
{
    CharacterView* view = hero ? hero->GetView() : nullptr;
    if (!view || value == 0) {
        return;
    }
    BloodEffect* label = BloodEffect::create();
    if (!label) {
        return;
    }
    const ember::EMCoord p = view->getPosition();
    label->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
    label->setScale(0.5f);
    label->setPosition(ember::EMCoord(p.x, p.y + 45));
    ShowMpNumber(hero, label, ember::EMCoord(p.x, p.y + 155), value, 0);
}

// Draws a number from 1 to 100 and passes if it is not above the rate: a rate of 30 passes for 1
// to 30, 100 passes every time and 0 never. The seed is the sum of second, salt and effect id, so
// the same fighter config and effect tested again within one second start from the same seed.
bool BattleHeroManager::RollTrigger(const SkillEffectRow& effect, uint32_t salt)
{
    GameRandom::Seed(NowSeconds() + salt + effect.skill_effect_id);
    const uint32_t r = GameRandom::Next() % 100 + 1;
    return r <= effect.trigger_rate;
}

bool BattleHeroManager::ApplyNextSkillEffect(BattleHero* hero)
{
    if (!hero) {
        return false;
    }
    // The count of applied effects is also the index of the next one. With three waiting and a
    // count of 2, the last is handed on; with a count of 3 the answer is false. The count is not
    // raised here.
    const int32_t next = hero->GetAppliedEffects();
    if (next < 0 || static_cast<size_t>(next) >= hero->GetPendingEffects().size()) {
        return false;
    }
    SkillEffects::ApplyNextSkillEffect(hero);
    return true;
}

void BattleHeroManager::ApplySkillEffect(BattleHero* hero, int32_t code, int32_t value, int32_t apply, uint64_t casterId,
                                         int32_t dataType, uint32_t scope, const std::string& textureName)
{
    SkillEffects::ApplySkillEffect(hero, code, value, apply, casterId, dataType, scope, textureName);
}

void BattleHeroManager::ApplyDeathSplash(BattleHero* hero, int32_t code, int32_t value, uint32_t scope)
{
    SkillEffects::ApplyDeathSplash(hero, code, value, scope);
}

// A pure pass-through to the hit effects, as are the two methods above to the skill effects;
// nothing is stored on the manager.
void BattleHeroManager::PlayHitEffect(const char* name, BattleHero* hero, float time,
                                      const std::vector<BattleHero*>& targets, const std::vector<int32_t>& damages,
                                      int32_t type, uint64_t attackerId, uint32_t attackTimes, int32_t damage,
                                      int32_t damageType, uint32_t size)
{
    HitEffects::GetInstance()->PlayHitEffect(name, hero, time, targets, damages, type, attackerId, attackTimes, damage,
                                             damageType, size);
}

std::vector<BattleHero*> BattleHeroManager::SelectTargets(BattleHero* actor, const std::vector<BattleHero*>& candidates,
                                                          int sourceKind, int targetType, uint32_t reach)
{
    std::vector<BattleHero*> none;
    if (!actor || !actor->GetView()) {
        return none;
    }
    // One null candidate or one without a view empties the whole selection, because the distance
    // test reads every view's position unchecked.
    for (BattleHero* candidate : candidates) {
        if (!candidate || !candidate->GetView()) {
            return none;
        }
    }
    // For kinds 0 and 1 the skill row supplies both target type and reach, and the arguments of
    // those names are ignored. A kind other than 0, 1 and 3 selects nobody.
    if (sourceKind == 0) {
        const SkillRow* skill = actor->GetCurrentSkill();
        if (!skill) {
            return none;
        }
        return SelectByType(actor, candidates, skill->target, skill->view);
    }
    if (sourceKind == 1) {
        SkillConfig* skills = Skills();
        const uint32_t id = SkillManager::GetInstance()->GetUniqueSkillId(actor->GetCfgId(),
                                                                         actor->GetInfo().GetSkillCount());
        const SkillRow* skill = skills && id ? skills->GetSkill(id) : nullptr;
        if (!skill) {
            return none;
        }
        return SelectByType(actor, candidates, skill->target, skill->view);
    }
    if (sourceKind == 3) {
        return SelectByType(actor, candidates, targetType, reach);
    }
    return none;
}

// The hundreds of the target type choose the side, 1 for the other camp and 2 for the actor's own,
// and the rest chooses how many and whom. So 102 looks for one near enemy and 204 takes every own
// fighter in reach. Type 205 is the actor alone, if alive, with no regard to reach or the
// candidate list.
std::vector<BattleHero*> BattleHeroManager::SelectByType(BattleHero* actor, const std::vector<BattleHero*>& candidates,
                                                         int targetType, uint32_t reach)
{
    std::vector<BattleHero*> result;
    if (targetType == 205) {
        if (actor->GetLife() != 0) {
            result.push_back(actor);
        }
        return result;
    }
    bool enemies = false;
    if (targetType >= 101 && targetType <= 104) {
        enemies = true;
    } else if (!(targetType >= 201 && targetType <= 204)) {
        return result;
    }
    const float range = static_cast<float>(reach);
    std::vector<BattleHero*> qualifying;
    for (BattleHero* candidate : candidates) {
        const bool enemy = candidate->GetCamp() != actor->GetCamp();
        // Dead fighters drop out, and a distance equal to the reach still counts. For the own camp
        // the actor itself qualifies too if it is among the candidates, at distance 0.
        if (enemy != enemies || candidate->GetLife() == 0 || Distance(candidate, actor) > range) {
            continue;
        }
        qualifying.push_back(candidate);
    }
    switch (targetType % 100) {
    // The lowest share of life wins, not the lowest life: 300 of 1000 goes before 200 of 400. On a
    // tie the later candidate is taken.
    case 1: {
        BattleHero* choice = nullptr;
        for (BattleHero* candidate : qualifying) {
            if (!choice || LifeRatio(candidate) <= LifeRatio(choice)) {
                choice = candidate;
            }
        }
        if (choice) {
            result.push_back(choice);
        }
        break;
    }
    case 2: {
        ember::EMDirector* director = ember::EMDirector::existingDirector();
        // The search starts from the visible width, so a candidate farther away than that is not
        // chosen even if the reach allows it. Without a director the limit is 0.
        int best = director ? static_cast<int>(director->getVisibleSize().width) : 0;
        BattleHero* choice = nullptr;
        for (BattleHero* candidate : qualifying) {
            const float d = Distance(candidate, actor);
            // Each choice lowers the limit to its own distance, with the fraction cut off. Of two
            // fighters at exactly 120 the later one is taken.
            if (d <= static_cast<float>(best)) {
                choice = candidate;
                best = static_cast<int>(d);
            }
        }
        if (choice) {
            result.push_back(choice);
        }
        break;
    }
    case 3:
        // A single candidate is taken without a draw, which also keeps the modulo below away from
        // an empty list.
        if (qualifying.size() == 1) {
            result.push_back(qualifying[0]);
        } else if (qualifying.size() > 1) {
            // Only type 103 seeds the generator anew; 203 draws on from whatever state it is in.
            if (targetType == 103) {
                GameRandom::Seed(NowSeconds());
            }
            result.push_back(qualifying[GameRandom::Next() % qualifying.size()]);
        }
        break;
    case 4:
        result = qualifying;
        break;
    default:
        break;
    }
    return result;
}

// A null hero row leaves the list untouched. If the skill table is absent, the four basic motions
// are still handled, as they need only the view id.
void BattleHeroManager::CollectMotionFiles(const HeroRow* heroConfig, const BattleHeroInfo& record, NameList& names,
                                           int add)
{
    if (!heroConfig) {
        return;
    }
    SkillConfig* skills = Skills();
    char name[256];
    for (const BattleSkillEntry& entry : record.skills) {
        const SkillRow* skill = skills ? skills->GetSkill(entry.skillId) : nullptr;
        if (skill && skill->start_motion != "0") {
            // View id 12 with the motion "run" gives "12_0_run.ExportJson".
            snprintf(name, sizeof(name), "%d_0_%s.ExportJson", static_cast<int>(heroConfig->view_id),
                     skill->start_motion.c_str());
            ChangeName(names, name, add);
        }
    }
    for (const char* motion : { "run", "wait", "hit", "dead" }) {
        snprintf(name, sizeof(name), "%d_0_%s.ExportJson", static_cast<int>(heroConfig->view_id), motion);
        ChangeName(names, name, add);
    }
}

void BattleHeroManager::CollectEffectFiles(const BattleHeroInfo& record, NameList& names, int add)
{
    SkillConfig* skills = Skills();
    if (!skills) {
        return;
    }
    for (const BattleSkillEntry& entry : record.skills) {
        const SkillRow* skill = skills->GetSkill(entry.skillId);
        if (!skill) {
            continue;
        }
        for (const std::string* file : { &skill->track_effect, &skill->hit_motion }) {
            // A name of "0" stands for no file; otherwise the extension is added, so "fire"
            // becomes "fire.ExportJson".
            if (*file != "0") {
                ChangeName(names, *file + ".ExportJson", add);
            }
        }
        for (uint32_t id : { skill->effect_1, skill->effect_2, skill->effect_3, skill->effect_4 }) {
            // An effect id of 0 is an unused slot and is not looked up.
            const SkillEffectRow* effect = id ? skills->GetSkillEffect(id) : nullptr;
            if (effect && effect->texture_id != "0") {
                ChangeName(names, effect->texture_id + ".ExportJson", add);
            }
        }
    }
}

// Sound names go into the list exactly as the skill row has them, without an added extension.
void BattleHeroManager::CollectSkillSounds(const BattleHeroInfo& record, NameList& names, int add)
{
    SkillConfig* skills = Skills();
    if (!skills) {
        return;
    }
    for (const BattleSkillEntry& entry : record.skills) {
        const SkillRow* skill = skills->GetSkill(entry.skillId);
        if (skill && skill->start_audio != "0") {
            ChangeName(names, skill->start_audio, add);
        }
    }
}
