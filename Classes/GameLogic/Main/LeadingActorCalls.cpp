/*
 * Forwards the main screen's guide requests to the leading actor after a null test, so callers
 * need not check the actor themselves.
 */
#include "LeadingActorCalls.h"

#include "LeadingActor.h"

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
    if (actor) {
        actor->ShowAutoPath(on);
    }
}

bool HasInitialView(LeadingActor* actor)
{
    return actor && actor->HasInitialView();
}

} // namespace LeadingActorCalls
