#include "LeadingActorCalls.h"

#include "GameControllerManager.h"
#include "LeadingActor.h"
#include "MainController.h"

namespace LeadingActorCalls {

void GoToNpc(LeadingActor* actor, uint32_t mapNpcId)
{
    if (!actor || mapNpcId == 0) {
        return;
    }
    actor->GoToNpc(mapNpcId);
}

void ShowAutoPath(LeadingActor* actor, bool on)
{
    if (!actor || !GameControllerManager::HasInstance()) {
        return;
    }
    GameControllerManager* manager = GameControllerManager::GetInstance();
    if (!manager->HasController("MainWnd")) {
        return;
    }
    if (auto* main = dynamic_cast<MainController*>(manager->GetController("MainWnd"))) {
        main->SetAutoPathVisible(on);
    }
}

bool HasInitialView(LeadingActor* actor)
{
    if (!actor) {
        return false;
    }
    const uint32_t gender = actor->GetGender();
    const uint32_t view = actor->GetViewId();
    return (gender == 2 && view == 100001) || (gender == 1 && view == 100101);
}

} // namespace LeadingActorCalls
