/*
 * Turns a touch on a character's armature into an order for the leading actor. The handler drops
 * armatures that no longer belong to a view with an owner, then splits on the body box: inside it
 * an NPC is looked up by the view's owner id, outside it the touch location becomes a map cell to
 * walk to.
 */
#include "CharacterEvent.h"

#include "CharacterManager.h"
#include "CharacterView.h"
#include "EMTouch.h"
#include "GameMapManager.h"
#include "LeadingActor.h"
#include "MapScene.h"
#include "Npc.h"

void CharacterEvent::OnArmatureTouchEvent(int kind, ember::EMTouch* touch, const ember::EMCoord* point,
                                          TargetedTouchArmature* armature)
{
    CharacterView* view = armature ? dynamic_cast<CharacterView*>(armature->getParent()) : nullptr;
    if (!view || view->GetArmature() != armature || view->GetOwnerId() == 0 || !point) {
        return;
    }
    // The body: the armature's box placed by the view's anchor.
    const ember::EMBounds box = view->GetArmatureBox();
    const ember::EMCoord& anchor = view->getAnchorPoint();
    // A 100 by 200 box with anchor (0.5, 0) gives x from -50 to 50 and y from 0 to 200.
    const ember::EMBounds body(-box.size.width * anchor.x, -box.size.height * anchor.y, box.size.width,
                               box.size.height);
    CharacterManager* characters = CharacterManager::GetInstance();
    LeadingActor* actor = characters->GetLeadingActor();
    if (body.containsPoint(*point)) {
        if (kind != 2 || !actor) {
            return;
        }
        if (Npc* npc = dynamic_cast<Npc*>(characters->FindCharacter(view->GetOwnerId()))) {
            actor->GoToNpc(npc->GetRecord().map_npc_id);
        }
        return;
    }
    if (!touch || !actor || !GameMapManager::HasInstance()) {
        return;
    }
    GameMapManager* maps = GameMapManager::GetInstance();
    MapScene* scene = maps->GetMapScene();
    MapInteractiveLayer* layer = scene ? dynamic_cast<MapInteractiveLayer*>(scene->GetLayer(3)) : nullptr;
    if (!layer) {
        return;
    }
    MapCell cell = maps->PointToCell(layer->convertToNodeSpace(touch->getLocation()));
    maps->FindFreeCell(cell, 0);
    // A touch that resolves to the cell the actor already stands on shows no click effect and
    // starts no move.
    if (cell == actor->GetCell()) {
        return;
    }
    const ember::EMCoord target = maps->CellToPoint(cell);
    scene->ShowClickEffect(target);
    actor->MoveTo(target, nullptr);
}
