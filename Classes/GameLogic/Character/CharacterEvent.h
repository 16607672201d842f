// The touch target every character embeds for its armature's touch callbacks: a release inside an
// NPC's body sends the leading actor to that NPC; a touch on the armature's touch area outside the
// body walks the leading actor there like a tap on the map. Main thread only.
#pragma once

#include "TargetedTouchArmature.h"

class CharacterEvent : public ITargetedArmatureTouchSelector
{
public:
    // kind 0 a press began inside, 1 a move inside while not pressed, 2 a release after a press; the
    // point is in the view's space.
    virtual void OnArmatureTouchEvent(int kind, ember::EMTouch* touch, const ember::EMCoord* point,
                                      TargetedTouchArmature* armature);
};
