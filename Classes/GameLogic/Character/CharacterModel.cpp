/*
 * Keeps one retained armature on show and replaces it when ChangeMotion resolves to an export of
 * another name. A new armature enters the tree in the old one's parent or, without one, through
 * the delegate's OnArmatureAdded; OnArmatureChanged follows, and only then are the callbacks set
 * and the animation started. Events return through m_motionCallback and reach the delegate only if
 * they come from the armature held now.
 */
#include "CharacterModel.h"

#include <cstring>

#include "ArmatureHelper.h"
#include "TargetedTouchArmature.h"

CharacterModel::CharacterModel()
{
    m_motionCallback = new CharacterMotionCallback();
    m_motionCallback->SetDelegate(this);
}

CharacterModel::~CharacterModel()
{
    ReleaseArmature();
    // Another holder may keep the callback object alive, so it must forget this model before the
    // reference is dropped.
    m_motionCallback->SetDelegate(nullptr);
    m_motionCallback->release();
}

ember::EMBounds CharacterModel::GetArmatureBox(const char* name) const
{
    if (!m_armature) {
        return ember::EMBoundsZero;
    }
    return m_armature->GetBoneTextureRect(name);
}

void CharacterModel::ReleaseArmature()
{
    if (!m_armature) {
        return;
    }
    // Touches go first: the dispatcher holds the armature while it is registered.
    m_armature->SetTouchEnabled(false, 0, true);
    if (ember::extension::EMArmatureAnimation* animation = m_armature->getAnimation()) {
        animation->stop();
        animation->setFrameEventCallback(nullptr, nullptr);
        animation->setMovementEventCallback(nullptr, nullptr);
    }
    m_armature->removeFromParentAndCleanup(true);
    m_armature->release();
    m_armature = nullptr;
}

void CharacterModel::ChangeMotion(uint32_t viewId, const DirectionInfo& facing, const char* motion)
{
    if (!motion || !motion[0]) {
        motion = "stand";
    }
    ArmatureHelper* helper = ArmatureHelper::GetInstance();
    if (m_armature) {
        const char* name = helper->GetArmatureFileName(viewId, facing.direction, motion);
        // A match returns before anything is played, so asking again for the motion on show does
        // not restart it. An empty name is no match.
        if (name[0] && m_armature->getName() == name) {
            return;
        }
    }
    TargetedTouchArmature* armature = helper->CreateArmature(viewId, facing.direction, motion);
    if (!armature) {
        return;
    }
    if (m_armature && m_armature->getParent()) {
        // The new armature takes the old one's place in its parent, with its own z order and tag.
        m_armature->getParent()->addChild(armature, armature->getZOrder(), armature->getTag());
        // Must follow addChild: releasing the old armature takes it out of the parent that the new
        // one is placed in.
        ReleaseArmature();
        m_armature = armature;
        m_armature->retain();
    } else {
        // Without a parent, as for the first armature, the delegate is the one to place the new
        // armature.
        ReleaseArmature();
        m_armature = armature;
        m_armature->retain();
        if (m_delegate) {
            m_delegate->OnArmatureAdded(armature);
        }
    }
    if (m_delegate) {
        m_delegate->OnArmatureChanged(armature);
    }
    ember::extension::EMArmatureAnimation* animation = armature->getAnimation();
    if (animation) {
        animation->setFrameEventCallback(m_motionCallback, frameEvent_selector(CharacterMotionCallback::OnFrameEvent));
        animation->setMovementEventCallback(m_motionCallback,
                                            movementEvent_selector(CharacterMotionCallback::OnMovementEvent));
    }
    armature->setScaleX(facing.flip ? -1.0f : 1.0f);
    if (animation) {
        animation->stop();
        animation->playByIndex(0, -1, -1, -1, 10000);
    }
}

void CharacterModel::OnFrameEvent(ember::extension::EMBone* bone, const char* event, int originFrame, int currentFrame)
{
    if (bone && m_armature && bone->getArmature() == m_armature && m_delegate) {
        m_delegate->OnFrameEvent(bone, event, originFrame, currentFrame);
    }
}

void CharacterModel::OnMovementEvent(ember::extension::EMArmature* armature, ember::extension::MovementEventType type,
                                     const char* movementId)
{
    // An armature that was replaced can still report an event; comparing pointers keeps it from
    // the delegate.
    if (armature && armature == m_armature && m_delegate) {
        m_delegate->OnMovementEvent(armature, type, movementId);
    }
}
