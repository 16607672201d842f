// Holds the one armature that shows a character now and swaps it when the character's view id,
// facing or motion asks for another export; tells its delegate (the character view) of a new or
// changed armature and passes on the frame and movement events of the current armature only.
// Main thread only.
#pragma once

#include <cstdint>

#include "CharacterMotionCallback.h"
#include "DirectionUtil.h"
#include "EMObject.h"

class TargetedTouchArmature;

class CharacterModelDelegate
{
public:
    virtual ~CharacterModelDelegate() = default;
    virtual void OnArmatureAdded(ember::extension::EMArmature* armature) {}
    virtual void OnArmatureChanged(ember::extension::EMArmature* armature) {}
    virtual void OnFrameEvent(ember::extension::EMBone* bone, const char* event, int originFrame, int currentFrame) {}
    virtual void OnMovementEvent(ember::extension::EMArmature* armature, ember::extension::MovementEventType type,
                                 const char* movementId) {}
};

class CharacterModel : public ember::EMObject, public CharacterMotionDelegate
{
public:
    CharacterModel();
    ~CharacterModel() override;

    void SetDelegate(CharacterModelDelegate* delegate) { m_delegate = delegate; }
    TargetedTouchArmature* GetArmature() const { return m_armature; }
    // The texture rectangle of the current armature's bone of that name, or the zero rectangle.
    ember::EMBounds GetArmatureBox(const char* name) const;
    void SetOwnerId(uint32_t id) { m_ownerId = id; }
    uint32_t GetOwnerId() const { return m_ownerId; }

    // A null or empty motion is "stand". Keeps the armature when it already shows that export, and
    // when no armature can be made for it.
    void ChangeMotion(uint32_t viewId, const DirectionInfo& facing, const char* motion);

    void OnFrameEvent(ember::extension::EMBone* bone, const char* event, int originFrame, int currentFrame) override;
    void OnMovementEvent(ember::extension::EMArmature* armature, ember::extension::MovementEventType type,
                         const char* movementId) override;

private:
    void ReleaseArmature();

    TargetedTouchArmature* m_armature = nullptr; // retained
    CharacterModelDelegate* m_delegate = nullptr; // not retained
    // The target the armature's player calls; owned here.
    CharacterMotionCallback* m_motionCallback = nullptr;
    uint32_t m_ownerId = 0;
};
