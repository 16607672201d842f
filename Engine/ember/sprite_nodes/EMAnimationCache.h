// Named animations that a sprite can take a frame from, and the animation type itself: an ordered
// list of sprite frames. Nothing in the engine fills the cache; callers add animations by name.
// Main thread only.
#pragma once

#include "EMArray.h"
#include "EMObject.h"

NS_EM_BEGIN

class EMDictionary;
class EMSpriteFrame;

class EMAnimation : public EMObject
{
public:
    EMAnimation();
    ~EMAnimation() override;

    static EMAnimation* create();
    void addSpriteFrame(EMSpriteFrame* frame);
    uint32_t getFrameCount() const { return m_frames->count(); }
    // Null for an index outside the list.
    EMSpriteFrame* getSpriteFrameAtIndex(int index) const;

private:
    EMArray* m_frames = nullptr;
};

class EMAnimationCache : public EMObject
{
public:
    EMAnimationCache();
    ~EMAnimationCache() override;

    static EMAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    void addAnimation(EMAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    // Null for a name without an animation.
    EMAnimation* animationByName(const char* name);

private:
    EMDictionary* m_animations = nullptr;
};

NS_EM_END
