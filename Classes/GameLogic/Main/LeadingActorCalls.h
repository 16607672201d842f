// What the main screen and the guide ask of the leading actor's walk and auto-path sign, in one
// place: the walk to a map NPC goes to the actor, the auto-path sign reaches the main screen, and
// the default-look test reads the actor's gender and view id. Main thread only.
#pragma once

#include <cstdint>

class LeadingActor;

namespace LeadingActorCalls {

// Nothing for no actor or map NPC 0.
void GoToNpc(LeadingActor* actor, uint32_t mapNpcId);
// MainController::SetAutoPathVisible of an open-or-not "MainWnd"; nothing without the screen.
void ShowAutoPath(LeadingActor* actor, bool on);
// Gender 2 with view 100001 or gender 1 with view 100101.
bool HasInitialView(LeadingActor* actor);

} // namespace LeadingActorCalls
