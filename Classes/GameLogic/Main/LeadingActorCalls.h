// What the main screen's guide asks of the leading actor, null-safe: the walk to a map NPC, the
// auto-path sign and the default-look test. Main thread only.
#pragma once

#include <cstdint>

class LeadingActor;

namespace LeadingActorCalls {

// Nothing for no actor or map NPC 0.
void GoToNpc(LeadingActor* actor, uint32_t mapNpcId);
// LeadingActor::ShowAutoPath; nothing without an actor.
void ShowAutoPath(LeadingActor* actor, bool on);
// Gender 2 with view 100001 or gender 1 with view 100101.
bool HasInitialView(LeadingActor* actor);

} // namespace LeadingActorCalls
