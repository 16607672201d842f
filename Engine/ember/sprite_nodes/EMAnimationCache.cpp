/*
 * Keeps animations in a dictionary by name and hands out single frames of them by index.
 * EMSprite::setDisplayFrameFromAnimation looks up the animation first and then asks it for the
 * frame, and either step may give null. The shared cache is built on first request.
 */
#include "EMAnimationCache.h"

#include "EMDictionary.h"
#include "EMSpriteFrame.h"

NS_EM_BEGIN

namespace {
EMAnimationCache* s_sharedAnimationCache = nullptr;
}

EMAnimation::EMAnimation() : m_frames(new EMArray())
{
    m_frames->init();
}

EMAnimation::~EMAnimation()
{
    EM_SAFE_RELEASE(m_frames);
}

EMAnimation* EMAnimation::create()
{
    EMAnimation* animation = new EMAnimation();
    animation->autorelease();
    return animation;
}

void EMAnimation::addSpriteFrame(EMSpriteFrame* frame)
{
    if (frame) {
        m_frames->addObject(frame);
    }
}

EMSpriteFrame* EMAnimation::getSpriteFrameAtIndex(int index) const
{
    // The sign is tested before the cast, because -1 as unsigned would become a huge index.
    if (index < 0 || static_cast<uint32_t>(index) >= m_frames->count()) {
        return nullptr;
    }
    return static_cast<EMSpriteFrame*>(m_frames->objectAtIndex(static_cast<uint32_t>(index)));
}

EMAnimationCache::EMAnimationCache() : m_animations(new EMDictionary()) {}

EMAnimationCache::~EMAnimationCache()
{
    EM_SAFE_RELEASE(m_animations);
}

EMAnimationCache* EMAnimationCache::sharedAnimationCache()
{
    if (!s_sharedAnimationCache) {
        s_sharedAnimationCache = new EMAnimationCache();
    }
    return s_sharedAnimationCache;
}

void EMAnimationCache::purgeSharedAnimationCache()
{
    // Clears the pointer as well, so the next sharedAnimationCache call builds a new, empty cache.
    EM_SAFE_RELEASE_NULL(s_sharedAnimationCache);
}

void EMAnimationCache::addAnimation(EMAnimation* animation, const char* name)
{
    if (animation && name) {
        m_animations->setObject(animation, name);
    }
}

void EMAnimationCache::removeAnimationByName(const char* name)
{
    if (name) {
        m_animations->removeObjectForKey(name);
    }
}

EMAnimation* EMAnimationCache::animationByName(const char* name)
{
    // Tests the name first, since building a string_view from a null pointer is undefined.
    return name ? static_cast<EMAnimation*>(m_animations->objectForKey(std::string_view(name))) : nullptr;
}

NS_EM_END
