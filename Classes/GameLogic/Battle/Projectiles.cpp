/*
 * Flies effect armatures from a caster to its targets and has the stage apply the hit when they
 * land. The two launch methods create the armature, enter it in the stage's flying nodes and give
 * it a bundle of ids; FlyTo then runs a move that ends in OnProjectileArrived. There the hit goes
 * to the target just reached, and the node is either sent on along its chain or taken down.
 * Parent, flying list entry and bundle belong together and have to be given up together.
 */
#include "Projectiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ArmatureHelper.h"
#include "BWBundle.h"
#include "BattleHero.h"
#include "BattleStage.h"
#include "CharacterView.h"
#include "EMActionInterval.h"
#include "EMArmature.h"
#include "EMCallFunc.h"
#include "EMMoveBy.h"
#include "EMSequence.h"
#include "HitEffects.h"
#include "SkillConfig.h"

using ember::EMCoord;
using ember::EMNode;
using ember::brightwork::BWBundle;
using ember::extension::EMArmature;

namespace {

// Each hop takes this long whatever the distance. ReplayEvents repeats the 0.2 for recorded
// flights, so the two must change together.
constexpr float kFlightSeconds = 0.2f;

std::string TargetKey(uint32_t i)
{
    char key[32];
    std::snprintf(key, sizeof(key), "TargetId_%u", i);
    return key;
}

// The caster must have a view, since its z-order is read here; both callers check that first.
EMArmature* MakeTrack(const std::string& name, BattleHero* caster)
{
    if (!ArmatureHelper::IsArmatureExist(name.c_str())) {
        return nullptr;
    }
    EMArmature* armature = EMArmature::create(name.c_str());
    if (!armature) {
        return nullptr;
    }
    armature->getAnimation()->playByIndex(0, -1, -1, -1, 10000);
    armature->setZOrder(caster->GetView()->getZOrder() + 1);
    armature->setAnchorPoint(EMCoord(0.5f, 0.5f));
    armature->setCascadeColorEnabled(true);
    return armature;
}

// The list holds plain pointers. An entry left behind after its node is gone would be touched by
// the next big skill freeze or by RemoveAll.
void Forget(BattleStage& stage, EMNode* node)
{
    auto& nodes = stage.GetFlyingNodes();
    nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
}

} // namespace

Projectiles* Projectiles::GetInstance()
{
    static Projectiles* instance = new Projectiles();
    return instance;
}

// The result is not wrapped to 360: a point at larger y gives 270, one at larger x 360, one at
// smaller y 450 and one at smaller x 180.
double Projectiles::RotationTowards(const EMCoord& from, const EMCoord& point)
{
    // x first: the angle is measured from the y axis, then turned to the art's heading.
    return std::atan2(static_cast<double>(point.x - from.x), static_cast<double>(point.y - from.y)) * 180.0 / 3.1415926 +
           270.0;
}

void Projectiles::FlyTo(EMNode* node, const EMCoord& point, float delay)
{
    // The flight ends 40 above the point. The arrival call stands last in the sequence, so it runs
    // with the node already in place.
    auto* move = ember::EMMoveTo::create(kFlightSeconds, EMCoord(point.x, point.y + 40));
    auto* arrive = ember::EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&Projectiles::OnProjectileArrived));
    if (delay > 0.0f) {
        node->runAction(ember::EMSequence::create(ember::EMDelayTime::create(delay), move, arrive, nullptr));
    } else {
        node->runAction(ember::EMSequence::create(move, arrive, nullptr));
    }
}

void Projectiles::LaunchProjectile(BattleHero* caster, const EMCoord& targetPosition, uint32_t targetSlot,
                                   BattleHero* target, uint32_t index, int32_t value, bool isUnique)
{
    BattleStage* stage = BattleStage::Current();
    if (!stage || !caster || !target || !caster->GetCurrentSkill()) {
        return;
    }
    const SkillRow* skill = caster->GetCurrentSkill();
    if (skill->track_effect != "0") {
        // Kind 12 carries the track's size and the target's id, from which ReplayEvents rebuilds
        // the flight.
        stage->RecordHeroEvent(caster->GetDbId(), stage->GetBattleTime(), 12, static_cast<int32_t>(skill->track_size),
                               skill->track_effect, target->GetDbId());
        EMArmature* armature = caster->GetView() ? MakeTrack(skill->track_effect, caster) : nullptr;
        if (!armature) {
            return;
        }
        const EMCoord from = caster->GetView()->getPosition();
        if (caster->GetCamp() == 1 || caster->GetCamp() == 2) {
            armature->setRotation(static_cast<float>(RotationTowards(from, targetPosition)));
        }
        armature->setPosition(EMCoord(from.x, from.y + 50));
        armature->setScale(static_cast<float>(skill->track_size) / 100.0f);
        stage->GetStageNode()->addChild(armature);
        stage->GetFlyingNodes().push_back(armature);
        // SetBigSkillFreeze passes over flying nodes with tag 1, so a unique skill's projectile
        // keeps moving while the rest stands still.
        armature->setTag(isUnique ? 1 : 0);
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt64("DBId", caster->GetDbId());
        bundle->PutUInt64("TargetId", target->GetDbId());
        bundle->PutUInt32("ArrowType", 0);
        armature->setUserObject(bundle);
        // index staggers a volley: 3 waits 0.3 seconds and lands 0.5 seconds after the launch.
        FlyTo(armature, targetPosition, static_cast<float>(index) * 0.1f);
        return;
    }
    // Without a track the hit effect plays on the target at once, with index as its attackTimes.
    // An index of 3 asks for three passes with a number each; an index of 1 shows none there and
    // goes through ApplyHit below.
    HitEffects::GetInstance()->PlayHitEffect(skill->hit_motion.c_str(), target, stage->GetBattleTime(), {}, {}, 0,
                                             caster->GetDbId(), index, value, 0, skill->hit_size);
    if (index == 1) {
        stage->ApplyHit(caster->GetDbId(), target);
    }
    (void)targetSlot;
}

void Projectiles::LaunchChainArrow(BattleHero* caster, const EMCoord& startPosition,
                                   const std::vector<uint64_t>& targetIds, int32_t value, const std::string& effectName,
                                   int32_t damageType)
{
    BattleStage* stage = BattleStage::Current();
    if (!stage || !caster || !caster->GetCurrentSkill() || targetIds.empty()) {
        return;
    }
    if (effectName == "0") {
        // With nothing to fly there is no arrival to wait for, so the targets still on the stage
        // are hit right away.
        for (uint64_t id : targetIds) {
            if (BattleHero* hero = stage->FindHero(id)) {
                stage->ApplyHit(caster->GetDbId(), hero);
            }
        }
        return;
    }
    EMCoord first;
    bool haveFirst = false;
    for (uint64_t id : targetIds) {
        BattleHero* hero = stage->FindHero(id);
        if (!hero) {
            continue;
        }
        // The damage waits on the target itself; the bundle carries ids only, and ApplyHit is
        // called as the arrow reaches each one.
        hero->StorePendingDamage(caster->GetDbId(), damageType, value);
        if (!haveFirst && hero->GetView() && id == targetIds.front()) {
            first = hero->GetView()->getPosition();
            haveFirst = true;
        }
    }
    EMArmature* armature = caster->GetView() ? MakeTrack(effectName, caster) : nullptr;
    if (!armature) {
        return;
    }
    armature->setRotation(static_cast<float>(RotationTowards(caster->GetView()->getPosition(), first)));
    armature->setPosition(EMCoord(startPosition.x, startPosition.y + 50));
    stage->GetStageNode()->addChild(armature);
    stage->GetFlyingNodes().push_back(armature);
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt64("DBId", caster->GetDbId());
    bundle->PutUInt64("TargetId", targetIds.front());
    bundle->PutUInt32("ArrowType", 1);
    bundle->PutUInt32("ArrowIndex", 0);
    // An empty list was turned away above, so the subtraction cannot wrap. Three targets give 2
    // here and the keys TargetId_0 to TargetId_2.
    bundle->PutUInt32("ArrowMaxIndex", static_cast<uint32_t>(targetIds.size() - 1));
    for (uint32_t i = 0; i < targetIds.size(); ++i) {
        bundle->PutUInt64(TargetKey(i).c_str(), targetIds[i]);
    }
    armature->setUserObject(bundle);
    FlyTo(armature, first, 0.0f);
}

void Projectiles::OnProjectileArrived(EMNode* node)
{
    BattleStage* stage = BattleStage::Current();
    BWBundle* bundle = node ? dynamic_cast<BWBundle*>(node->getUserObject()) : nullptr;
    if (!stage || !bundle) {
        return;
    }
    // Copied out before anything changes: the chain step overwrites TargetId with the next target
    // while the hit below belongs to the one just reached, and clearing the user object gives up
    // the bundle.
    const uint64_t casterId = bundle->GetUInt64("DBId");
    const uint64_t targetId = bundle->GetUInt64("TargetId");
    const uint32_t type = bundle->GetUInt32("ArrowType");
    // With three targets n is 2: the arrivals at i 0 and 1 send the arrow on, provided the next
    // target is alive and has a view, and the arrival at i 2 takes it down.
    const uint32_t i = bundle->GetUInt32("ArrowIndex");
    const uint32_t n = bundle->GetUInt32("ArrowMaxIndex");
    // Unsigned: a chain of one (n 0) looks for a second target too, and finds none.
    if (type == 1 && n - 1 >= i) {
        const uint64_t nextId = bundle->GetUInt64(TargetKey(i + 1).c_str());
        for (BattleHero* hero : stage->GetHeroes()) {
            if (hero->GetDbId() == nextId && hero->GetLife() > 0 && hero->GetView()) {
                bundle->PutUInt32("ArrowIndex", i + 1);
                bundle->PutUInt64("TargetId", nextId);
                const EMCoord at = hero->GetView()->getPosition();
                node->setRotation(static_cast<float>(RotationTowards(node->getPosition(), at)));
                FlyTo(node, at, 0.0f);
                break;
            }
        }
    }
    if (type == 0 || (type == 1 && i == n)) {
        node->setUserObject(nullptr);
        Forget(*stage, node);
        // Removed from inside its own action: it lives to the end of the frame.
        node->retain();
        node->autorelease();
        node->removeFromParentAndCleanup(true);
    }
    // Either fighter may have left during the flight; the hit is then dropped.
    BattleHero* caster = stage->FindHero(casterId);
    BattleHero* target = stage->FindHero(targetId);
    if (!caster || !target) {
        return;
    }
    stage->ApplyHit(casterId, target);
    // A chain arrow plays no hit effect. For a plain one the skill is the caster's current one on
    // arrival, which need not be the one it was launched with.
    if (type != 1 && caster->GetCurrentSkill()) {
        const SkillRow* skill = caster->GetCurrentSkill();
        HitEffects::GetInstance()->PlayHitEffect(skill->hit_motion.c_str(), target, stage->GetBattleTime(), {}, {}, 0,
                                                 casterId, 0, 0, 0, skill->hit_size);
    }
}

void Projectiles::RemoveAll(BattleStage& stage)
{
    std::vector<EMNode*> nodes;
    // Swapping first empties the stage's list before the first node is removed, so it holds no
    // pointer to a removed node.
    nodes.swap(stage.GetFlyingNodes());
    for (EMNode* node : nodes) {
        node->setUserObject(nullptr);
        node->removeFromParentAndCleanup(true);
    }
}
