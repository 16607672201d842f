// The engine-object target that an armature's player calls with its frame and movement events,
// passing each on unchanged to a CharacterMotionDelegate (the character model). Main thread only.
#pragma once

#include "EMArmature.h"
#include "EMObject.h"

class CharacterMotionDelegate
{
public:
    virtual ~CharacterMotionDelegate() = default;
    virtual void OnFrameEvent(ember::extension::EMBone* bone, const char* event, int originFrame, int currentFrame) {}
    virtual void OnMovementEvent(ember::extension::EMArmature* armature, ember::extension::MovementEventType type,
                                 const char* movementId) {}
};

class CharacterMotionCallback : public ember::EMObject
{
public:
    void SetDelegate(CharacterMotionDelegate* delegate) { m_delegate = delegate; }

    void OnFrameEvent(ember::extension::EMBone* bone, const char* event, int originFrame, int currentFrame)
    {
        if (m_delegate) {
            m_delegate->OnFrameEvent(bone, event, originFrame, currentFrame);
        }
    }
    void OnMovementEvent(ember::extension::EMArmature* armature, ember::extension::MovementEventType type,
                         const char* movementId)
    {
        if (m_delegate) {
            m_delegate->OnMovementEvent(armature, type, movementId);
        }
    }

private:
    CharacterMotionDelegate* m_delegate = nullptr; // not owned
};
