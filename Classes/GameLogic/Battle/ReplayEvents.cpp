/*
 * Replays a recorded battle by turning each fighter's stored events back into motions, numbers and
 * effects. PlayDue takes one hero's due events in order, moves its replay position on and passes a
 * copy of each to Play, which sets motion and state first and then does what is special to the
 * event kind. Hits are not worked out again: life changes and mana arrive as events of their own,
 * so effects and projectiles here are only for show. SetBigSkillFreeze dims and halts the stage
 * when a unique skill starts, and a later motion event lifts it.
 */
#include "ReplayEvents.h"

#include <string>

#include "ArmatureHelper.h"
#include "BWBundle.h"
#include "BattleHero.h"
#include "BattleLayer.h"
#include "BattleStage.h"
#include "CharacterView.h"
#include "DynamicData.h"
#include "EMActionManager.h"
#include "EMArmature.h"
#include "EMCallFunc.h"
#include "EMDirector.h"
#include "EMMoveBy.h"
#include "EMSequence.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "HeroConfig.h"
#include "MapScene.h"
#include "Projectiles.h"
#include "ReportBattleInfoData.h"
#include "SkillConfig.h"
#include "SkillEffectActions.h"
#include "SkillLaunch.h"
#include "TargetedTouchArmature.h"

using ember::EMCoord;
using ember::EMNode;
using ember::brightwork::BWBundle;
using ember::extension::EMArmature;

namespace {

// Null without a configuration or for an id of 0 or less; Play turns an attack without a row into
// a wait.
const SkillRow* SkillRowOf(int32_t id)
{
    SkillConfig* skills = GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<SkillConfig>() : nullptr;
    return skills && id > 0 ? skills->GetSkill(static_cast<unsigned>(id)) : nullptr;
}

// Colours the node and its descendants. A node that takes no colour itself is still walked
// through, so coloured children below it are reached.
void ColourTree(EMNode* node, const ember::emRgb8& colour)
{
    if (auto* rgba = dynamic_cast<ember::EMRGBAProtocol*>(node)) {
        rgba->setColor(colour);
    }
    if (ember::EMArray* children = node->getChildren()) {
        for (uint32_t i = 0; i < children->count(); ++i) {
            if (auto* child = dynamic_cast<EMNode*>(children->objectAtIndex(i))) {
                ColourTree(child, colour);
            }
        }
    }
}

} // namespace

ReplayEvents* ReplayEvents::GetInstance()
{
    static ReplayEvents* instance = new ReplayEvents();
    return instance;
}

void ReplayEvents::SetBigSkillFreeze(BattleStage& stage, bool on)
{
    // The freeze is a switch, not a counter: a single call with off releases what several calls
    // with on have stopped.
    const ember::emRgb8 colour = on ? ember::emRgb8{ 60, 60, 60 } : ember::emRgb8{ 255, 255, 255 };
    for (BattleHero* hero : stage.GetHeroes()) {
        CharacterView* view = hero->GetView();
        TargetedTouchArmature* armature = view ? view->GetArmature() : nullptr;
        // These heroes are passed over in both directions, so lifting the freeze does not wake a
        // fighter that is frozen for its own reasons.
        if (hero->IsBigSkillPose() || hero->GetFrozen() || !armature) {
            continue;
        }
        armature->setColor(colour);
        if (on) {
            armature->getAnimation()->pause();
            view->pauseSchedulerAndActions();
        } else {
            armature->getAnimation()->resume();
            view->resumeSchedulerAndActions();
        }
    }
    ember::EMActionManager* actions = ember::EMDirector::sharedDirector()->getActionManager();
    for (EMNode* node : stage.GetFlyingNodes()) {
        // LaunchProjectile gives tag 1 to a unique skill's projectile, which therefore flies on
        // undimmed.
        if (node->getTag() == 1) {
            continue;
        }
        if (auto* rgba = dynamic_cast<ember::EMRGBAProtocol*>(node)) {
            rgba->setColor(colour);
        }
        if (on) {
            actions->pauseTarget(node);
        } else {
            actions->resumeTarget(node);
        }
    }
    MapScene* scene = BattleMapScene();
    // The map layers are only dimmed, not paused. Without a scene the loop does not run.
    for (int i = 0; scene && i < 3; ++i) {
        if (EMNode* layer = dynamic_cast<EMNode*>(scene->GetLayer(i))) {
            ColourTree(layer, colour);
        }
    }
}

bool ReplayEvents::PlayDue(BattleHero* hero)
{
    ReportBattleInfoData* report = DynamicData::GetInstance()->GetData<ReportBattleInfoData>();
    BattleStage* stage = BattleStage::Current();
    if (!report || !stage || !hero) {
        return true;
    }
    const uint64_t id = hero->GetDbId();
    while (BattleReportEvent* due =
               report->FindEvent(id, static_cast<unsigned>(hero->GetReplayPosition()), stage->GetBattleTime())) {
        // The position moves before the event plays, so one that Play refuses is not tried again.
        // With three events due and the second refused, the position stands at 2, this call
        // returns false and the third is left for the next call.
        hero->SetReplayPosition(hero->GetReplayPosition() + 1);
        due->played = true;
        if (static_cast<unsigned>(hero->GetReplayPosition()) == report->GetEventCount(id)) {
            report->SetHeroFinished(id, true);
        }
        // Play works on a copy and so does not depend on the report keeping its record in place.
        const BattleReportEvent event = *due;
        if (!Play(hero, event)) {
            return false;
        }
    }
    return true;
}

bool ReplayEvents::Play(BattleHero* hero, const BattleReportEvent& event)
{
    BattleStage* stage = BattleStage::Current();
    CharacterView* view = hero->GetView();
    if (!stage || !view) {
        return false;
    }
    // Both switches go by this local value, not by event.state. Since a missing row changes it to
    // 1, skill cannot be null in the cases 3 and 5.
    int32_t type = static_cast<int32_t>(event.state);
    const SkillRow* skill = (type == 3 || type == 5) ? SkillRowOf(event.num) : nullptr;
    // An attack whose skill has no row plays as a wait.
    if ((type == 3 || type == 5) && !skill) {
        type = 1;
    }
    // These kinds begin a new motion and so break off the old one. The cast is ended before the
    // thaw, because SetBigSkillFreeze skips a hero that is in the big skill pose at that moment. A
    // hit, kind 4, ends the pose in its own case below.
    if (type == 1 || type == 2 || type == 3 || type == 5 || type == 6) {
        view->stopAllActions();
        hero->SetCasting(false);
        if (hero->IsBigSkillPose()) {
            SkillLaunch::EndCast(hero);
        }
        SetBigSkillFreeze(*stage, false);
    }
    const char* motion = nullptr;
    // Event kinds and hero states are numbered differently: 1, 2, 3 and 4 become 0, 1, 2 and 3,
    // while 5 and 6 stay the same.
    int32_t state = 0;
    switch (type) {
    case 1: motion = "wait"; state = 0; break;
    case 2: motion = "run"; state = 1; break;
    case 3:
    case 5:
        hero->SetCurrentSkill(skill);
        hero->SetCasting(true);
        motion = skill->start_motion.c_str();
        if (!skill->start_audio.empty() && skill->start_audio != "0") {
            PlayEffect(skill->start_audio.c_str(), false);
        }
        state = type == 3 ? 2 : 5;
        if (type == 5) {
            SetBigSkillFreeze(*stage, true);
        }
        break;
    case 4: motion = "hit"; state = 3; break;
    case 6: motion = "dead"; state = 6; break;
    default: break;
    }
    // Life, mana and effect events set no motion, so the one now playing goes on.
    if (motion) {
        view->Update(motion);
    }
    hero->SetState(state);
    hero->SetStateTime(0.0f);

    const EMCoord at = view->getPosition();
    switch (type) {
    case 2:
        stage->RunToEnemy(hero, stage->IsStopped() ? 2 : 1);
        break;
    case 3:
        hero->SetReadyForFirstAttack(0);
        break;
    case 4: {
        const HeroRow* row = hero->GetHeroConfig();
        if (row && (row->gender == 1 || row->gender == 2)) {
            PlayEffect("shouji.mp3", false);
        }
        if (hero->IsBigSkillPose()) {
            SkillLaunch::EndCast(hero);
        }
        break;
    }
    case 5:
        hero->SetReadyForFirstAttack(0);
        hero->SetBigSkillPose(true);
        // The base scale must be stored before the enlargement, or the enlarged size would become
        // the base. Multiplying keeps the sign, so a mirrored -0.8 becomes -1.04 and still faces
        // the same way.
        hero->SetBaseScale(view->getScaleX(), view->getScaleY());
        view->setScaleX(view->getScaleX() * 1.3f);
        view->setScaleY(view->getScaleY() * 1.3f);
        break;
    case 7:
        stage->ShowLifeNumber(hero, event.num, 0);
        break;
    case 8:
        hero->SetMana(static_cast<uint32_t>(event.num));
        break;
    case 9:
    case 13:
    case 14: {
        // Missing art skips only the picture; Play still returns true and PlayDue goes on to the
        // next event.
        if (!ArmatureHelper::IsArmatureExist(event.fileName.c_str())) {
            break;
        }
        EMArmature* armature = EMArmature::create(event.fileName.c_str());
        if (!armature) {
            break;
        }
        EMCoord place = at;
        MapScene* scene = BattleMapScene();
        if (type == 14 && scene) {
            place = EMCoord(static_cast<float>(scene->GetMapWidth()) / 2.0f, static_cast<float>(scene->GetMapHeight()) / 2.0f);
        }
        const float scale = static_cast<float>(event.num) / 100.0f;
        armature->setPosition(place);
        armature->setScale(scale);
        // PlayHitEffect records no attacker, so for kind 9 the camp of the fighter that was hit
        // decides: camp 1 is taken as struck from the other side. For 13 and 14 the hero is the
        // caster and its own camp counts.
        if ((type == 9 && hero->GetCamp() == 1) || (type != 9 && hero->GetCamp() == 2)) {
            armature->setScaleX(-scale);
        }
        armature->getAnimation()->playByIndex(0, -1, -1, -1, 10000);
        armature->getAnimation()->setMovementEventCallback(
            this, static_cast<ember::extension::MovementEventCallback>(&ReplayEvents::OnArmatureMovement));
        stage->GetStageNode()->addChild(armature, view->getZOrder() + 1);
        break;
    }
    case 10: {
        if (!ArmatureHelper::IsArmatureExist(event.fileName.c_str())) {
            break;
        }
        EMArmature* armature = EMArmature::create(event.fileName.c_str());
        if (!armature) {
            break;
        }
        // num packs two values, the position type times 10000 plus the size in percent: 20150 is
        // position type 2 at scale 1.5.
        const uint32_t positionType = static_cast<uint32_t>(event.num / 10000);
        armature->setPosition(EMCoord(at.x, at.y + SkillEffects::EffectOffset(positionType)));
        armature->setScale(static_cast<float>(event.num % 10000) / 100.0f);
        armature->getAnimation()->playByIndex(0, -1, -1, -1, 10000);
        stage->GetStageNode()->addChild(armature, view->getZOrder() + 100);
        // No completion callback is set for this armature, so it stays after its first pass. Hero
        // id and file name are what event 11 hands over to have it removed.
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt32("EffectPosType", positionType);
        bundle->PutUInt64("HeroDBId", hero->GetDbId());
        bundle->PutString("EffectFileName", event.fileName.c_str());
        armature->setUserObject(bundle);
        stage->GetEffectArmatures().push_back(armature);
        break;
    }
    case 11:
        SkillEffects::RemoveEffectArmatures(*stage, hero->GetDbId(), event.fileName.c_str());
        break;
    case 12: {
        // Unlike the other effects, a track that cannot be made returns false, which ends
        // PlayDue's round for this hero.
        if (!ArmatureHelper::IsArmatureExist(event.fileName.c_str())) {
            return false;
        }
        EMArmature* armature = EMArmature::create(event.fileName.c_str());
        if (!armature) {
            return false;
        }
        armature->getAnimation()->playByIndex(0, -1, -1, -1, 10000);
        armature->setZOrder(view->getZOrder() + 1);
        armature->setAnchorPoint(EMCoord(0.5f, 0.5f));
        armature->setCascadeColorEnabled(true);
        BattleHero* target = stage->FindHero(event.targetId);
        // If the target is gone, the projectile only moves on the spot above the caster.
        const EMCoord to = target && target->GetView() ? target->GetView()->getPosition() : at;
        if (hero->GetCamp() == 1 || hero->GetCamp() == 2) {
            armature->setRotation(static_cast<float>(Projectiles::RotationTowards(at, to)));
        }
        armature->setPosition(EMCoord(at.x, at.y + 50));
        armature->setScale(static_cast<float>(event.num) / 100.0f);
        stage->GetStageNode()->addChild(armature);
        // The time and the height of 40 match Projectiles::FlyTo. Arrival removes the node and
        // applies no hit.
        armature->runAction(ember::EMSequence::create(
            ember::EMMoveTo::create(0.2f, EMCoord(to.x, to.y + 40)),
            ember::EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&ReplayEvents::RemoveNode)), nullptr));
        break;
    }
    default:
        break;
    }
    return true;
}

// One pass is enough, because HitEffects records each repeat as a further event 9: an effect that
// runs its full 3 passes comes back as three events with an armature each.
void ReplayEvents::OnArmatureMovement(EMArmature* armature, ember::extension::MovementEventType type, const char*)
{
    if (armature && (type == ember::extension::COMPLETE || type == ember::extension::LOOP_COMPLETE)) {
        armature->getAnimation()->setMovementEventCallback(nullptr, nullptr);
        RemoveNode(armature);
    }
}

// Serves both the movement callback and the end of a track's action sequence.
void ReplayEvents::RemoveNode(EMNode* node)
{
    // Removed from inside its own callback: it lives to the end of the frame.
    node->retain();
    node->autorelease();
    node->removeFromParentAndCleanup(true);
}
