/*
 * Passes a touch on a drop to the running battle layer, with 0 for opening and 1 for collecting;
 * when no such layer is running, the touch is ignored.
 */
#include "BattleEvent.h"

#include "BattleLayer.h"
#include "GameMapManager.h"
#include "MapScene.h"

namespace {

// The running map scene's battle layer (layer 4), or null; asking never makes the scene.
BattleLayer* RunningBattleLayer()
{
    if (!GameMapManager::HasInstance() || !GameMapManager::GetInstance()->HasMapScene()) {
        return nullptr;
    }
    // The cast also gives null when layer 4 is another kind of layer.
    return dynamic_cast<BattleLayer*>(GameMapManager::GetInstance()->GetMapScene()->GetLayer(4));
}

} // namespace

void BattleEvent::OnOpenDrop(CTargetedTouchSprite* sprite, const ember::EMCoord&)
{
    if (BattleLayer* layer = RunningBattleLayer()) {
        layer->OnDropTouched(sprite, 0);
    }
}

void BattleEvent::OnCollectDrop(CTargetedTouchSprite* sprite, const ember::EMCoord&)
{
    if (BattleLayer* layer = RunningBattleLayer()) {
        layer->OnDropTouched(sprite, 1);
    }
}
