/*
 * Plays the movements of an armature by name, by index or as a list, and reports their progress
 * through callbacks. Starting a movement settles its timing, gathers the tweens of the bones that
 * have frames in it, and updates the armature at once. Each update then advances this object's own
 * process and those tweens, and hands over the events queued meanwhile. The end of a pass moves
 * the loop state on, and the end of a movement starts the next one of a list. The tween list has a
 * small copy beside it for the per-frame path, which must be refreshed after each change of the
 * list.
 */
#include "EMArmatureAnimation.h"

#include "EMPrefetch.h"
#include "emArrayStorage.h"

#include "EMArmature.h"
#include "EMBone.h"
#include "EMCommon.h"
#include "EMDisplayManager.h"
#include "EMInteger.h"
#include "EMString.h"
#include "EMTween.h"

#include <cmath>

NS_EM_BEGIN
namespace extension {

// The result is autoreleased, so a caller that keeps it must retain it.
EMArmatureAnimation* EMArmatureAnimation::create(EMArmature* armature)
{
    EMArmatureAnimation* animation = new EMArmatureAnimation();
    if (animation->init(armature)) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

EMArmatureAnimation::~EMArmatureAnimation()
{
    EM_SAFE_RELEASE_NULL(m_tweenList);
    EM_SAFE_RELEASE_NULL(m_animationData);
    EM_SAFE_RELEASE_NULL(m_userObject);
}

// The armature is kept as a plain pointer without a retain. Playing reads its bones through that
// pointer, so it must be valid by then. On a repeated init the copied tweens are refreshed too,
// since they would still point into the released list.
bool EMArmatureAnimation::init(EMArmature* armature)
{
    m_armature = armature;
    EM_SAFE_RELEASE_NULL(m_tweenList);
    m_tweenList = new EMArray();
    m_tweenList->init();
    keepTweens();
    return true;
}

void EMArmatureAnimation::pause()
{
    for (uint32_t i = 0; i < m_tweenList->count(); ++i)
        static_cast<EMTween*>(m_tweenList->objectAtIndex(i))->pause();
    EMProcessBase::pause();
}

void EMArmatureAnimation::resume()
{
    for (uint32_t i = 0; i < m_tweenList->count(); ++i)
        static_cast<EMTween*>(m_tweenList->objectAtIndex(i))->resume();
    EMProcessBase::resume();
}

void EMArmatureAnimation::stop()
{
    // The tweens are stopped before the list is emptied, because the list is how they are reached.
    // After a stop, resume and gotoAndPlay find no tweens until play fills the list again.
    for (uint32_t i = 0; i < m_tweenList->count(); ++i)
        static_cast<EMTween*>(m_tweenList->objectAtIndex(i))->stop();
    m_tweenList->removeAllObjects();
    keepTweens();
    EMProcessBase::stop();
}

void EMArmatureAnimation::setSpeedScale(float speedScale)
{
    if (speedScale == m_speedScale)
        return;
    m_speedScale = speedScale;
    // A speed of 2 on a movement whose own scale is 0.5 gives a process scale of 1. Without a
    // movement the speed stands alone, and play multiplies the movement's scale in later.
    m_processScale = m_movementData ? m_speedScale * m_movementData->scale : m_speedScale;
    EMDictionary* bones = m_armature->getBoneDictionary();
    for (EMDictElement* e = bones->getFirstElement(); e; e = e->getNextElement()) {
        EMBone* bone = static_cast<EMBone*>(e->getObject());
        bone->getTween()->setProcessScale(m_processScale);
        if (EMArmature* child = bone->getChildArmature())
            child->getAnimation()->setProcessScale(m_processScale);
    }
}

void EMArmatureAnimation::play(const char* animationName, int durationTo, int durationTween, int loop,
                               int tweenEasing)
{
    // An unknown name, a null name or absent animation data is logged and changes nothing, so the
    // movement already playing goes on.
    EMMovementData* movement = m_animationData && animationName ? m_animationData->getMovement(animationName) : nullptr;
    if (!movement) {
        EMLog("EMArmatureAnimation: no movement %s in %s", animationName ? animationName : "(null)",
              m_animationData ? m_animationData->name.c_str() : "(no animation data)");
        return;
    }
    m_movementData = movement;
    m_rawDuration = movement->duration;
    m_currentMovementId = animationName;
    m_processScale = m_speedScale * movement->scale;

    // -1 asks for the movement's own value. The order of the two durationTween tests matters: -1
    // may first become a tweenDuration of 0, which then becomes the full duration. With
    // tweenDuration 0 and duration 30, both -1 and 0 end as 30.
    if (durationTo == -1)
        durationTo = movement->transitionFrames;
    if (durationTween == -1)
        durationTween = movement->tweenDuration;
    if (durationTween == 0)
        durationTween = movement->duration;
    // 10000 is the marker for the movement's own easing, and a negative loop takes the movement's
    // own loop flag.
    if (tweenEasing == 10000)
        tweenEasing = movement->tweenEasing;
    if (loop < 0)
        loop = movement->loop ? 1 : 0;

    // A movement played directly ends a running list. When the list itself makes the call,
    // updateMovementList sets the flag again afterwards.
    m_onMovementList = false;
    EMProcessBase::play(durationTo, durationTween, loop, tweenEasing);

    // A movement of duration 0 goes straight to SINGLE_FRAME, which completes at its first full
    // pass without a START event. The other two types stand for the transition into the movement,
    // and updateHandler replaces them once it is over.
    if (m_rawDuration == 0) {
        m_loopType = SINGLE_FRAME;
    } else {
        m_loopType = loop ? ANIMATION_TO_LOOP_FRONT : ANIMATION_NO_LOOP;
        m_tweenDuration = durationTween;
    }

    // The list is rebuilt from nothing, so tweens of the previous movement that have no part in
    // this one are no longer updated.
    m_tweenList->removeAllObjects();
    keepTweens();
    EMDictionary* bones = m_armature->getBoneDictionary();
    for (EMDictElement* e = bones->getFirstElement(); e; e = e->getNextElement()) {
        EMBone* bone = static_cast<EMBone*>(e->getObject());
        EMMovementBoneData* boneMovement = movement->getMovementBoneData(bone->getName());
        EMTween* tween = bone->getTween();
        if (boneMovement && boneMovement->frames && boneMovement->frames->count() > 0) {
            m_tweenList->addObject(tween);
            // Refreshed at each addition, so count and copies match the list before the tween is
            // started.
            keepTweens();
            // Written into the shared movement data before the tween receives it, so that the
            // bone's track spans the whole movement.
            boneMovement->duration = static_cast<float>(movement->duration);
            tween->play(boneMovement, durationTo, durationTween, loop, tweenEasing);
            tween->setProcessScale(m_processScale);
            if (EMArmature* child = bone->getChildArmature())
                child->getAnimation()->setProcessScale(m_processScale);
        } else if (!bone->getIgnoreMovementBoneData()) {
            bone->getDisplayManager()->changeDisplayByIndex(-1, false);
            tween->stop();
        }
    }
    // A step of zero time applies the new state now instead of at the next frame. It can also
    // deliver queued events, so callbacks may run before play returns.
    m_armature->update(0.0f);
}

void EMArmatureAnimation::playByIndex(int animationIndex, int durationTo, int durationTween, int loop, int tweenEasing)
{
    if (!m_animationData || animationIndex < 0 || animationIndex >= m_animationData->getMovementCount()) {
        EMLog("EMArmatureAnimation: no movement at index %d", animationIndex);
        return;
    }
    const std::string name = m_animationData->movementOrder[static_cast<size_t>(animationIndex)];
    play(name.c_str(), durationTo, durationTween, loop, tweenEasing);
}

// The loop comes last here, after a parameter that is not read, unlike in playByIndex.
void EMArmatureAnimation::playByIndexDefaultEasing(int animationIndex, int durationTo, int durationTween, int unused,
                                                   int loop)
{
    playByIndex(animationIndex, durationTo, durationTween, loop, 10000);
}

void EMArmatureAnimation::playWithNames(const std::vector<std::string>& movementNames, int durationTo, bool loop)
{
    m_movementList = movementNames;
    m_movementListLoop = loop;
    m_movementListTransitionFrames = durationTo;
    // Must be set before the call below, which returns at once without it. Here loop repeats the
    // whole list, not a single movement, and an empty list starts nothing.
    m_onMovementList = true;
    m_movementIndex = 0;
    updateMovementList();
}

void EMArmatureAnimation::playWithIndexes(const std::vector<int>& movementIndexes, int durationTo, bool loop)
{
    std::vector<std::string> names;
    // Without animation data the count is 0, so each index is logged and dropped. Valid ones keep
    // their order.
    const int count = m_animationData ? m_animationData->getMovementCount() : 0;
    for (int index : movementIndexes) {
        if (index >= 0 && index < count)
            names.push_back(m_animationData->movementOrder[static_cast<size_t>(index)]);
        else
            EMLog("EMArmatureAnimation: no movement at index %d", index);
    }
    playWithNames(names, durationTo, loop);
}

// A null array counts as an empty list, and elements that are not EMString are left out without a
// message.
void EMArmatureAnimation::playWithNameArray(EMArray* movementNames, int durationTo, bool loop)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; movementNames && i < movementNames->count(); ++i) {
        if (EMString* name = dynamic_cast<EMString*>(movementNames->objectAtIndex(i)))
            names.push_back(name->getCString());
    }
    playWithNames(names, durationTo, loop);
}

void EMArmatureAnimation::playWithIndexArray(EMArray* movementIndexes, int durationTo, bool loop)
{
    std::vector<int> indexes;
    for (uint32_t i = 0; movementIndexes && i < movementIndexes->count(); ++i) {
        if (EMInteger* index = dynamic_cast<EMInteger*>(movementIndexes->objectAtIndex(i)))
            indexes.push_back(index->getValue());
    }
    playWithIndexes(indexes, durationTo, loop);
}

void EMArmatureAnimation::gotoAndPlay(int frameIndex)
{
    // Accepts frames from 0 to duration - 1, and needs a movement to have been played.
    if (!m_movementData || frameIndex < 0 || frameIndex >= m_movementData->duration)
        return;
    // Saved rather than simply cleared at the end: a jump made inside a frame callback, where the
    // flag is already true, must leave it true.
    const bool ignoreFrameEvent = m_ignoreFrameEvent;
    m_ignoreFrameEvent = true;
    m_playing = true;
    m_paused = false;
    m_complete = false;
    EMProcessBase::gotoFrame(frameIndex);
    // A one-frame movement has no span to divide by: it sits at its start.
    m_currentPercent = m_movementData->duration > 1
                           ? static_cast<float>(frameIndex) / (m_movementData->duration - 1)
                           : 0.0f;
    m_currentFrame = m_nextFrameIndex * m_currentPercent;
    for (uint32_t i = 0; i < m_tweenList->count(); ++i)
        static_cast<EMTween*>(m_tweenList->objectAtIndex(i))->gotoAndPlay(frameIndex);
    m_armature->update(0.0f);
    m_ignoreFrameEvent = ignoreFrameEvent;
}

void EMArmatureAnimation::gotoAndPause(int frameIndex)
{
    // The pause has to come second, since gotoAndPlay clears the paused state. A frame out of
    // range moves nothing, but the pause still takes effect.
    gotoAndPlay(frameIndex);
    pause();
}

void EMArmatureAnimation::setUserObject(EMObject* userObject)
{
    // Retained before the release, so setting the same object again cannot free it in between.
    EM_SAFE_RETAIN(userObject);
    EM_SAFE_RELEASE(m_userObject);
    m_userObject = userObject;
}

void EMArmatureAnimation::setAnimationData(EMAnimationData* data)
{
    if (data == m_animationData)
        return;
    EM_SAFE_RETAIN(data);
    EM_SAFE_RELEASE(m_animationData);
    m_animationData = data;
}

// The target is not retained, so it must be unset here before it is destroyed. Events still queued
// when the callback is unset are dropped by update.
void EMArmatureAnimation::setMovementEventCallback(EMObject* target, MovementEventCallback callback)
{
    m_movementEventTarget = target;
    m_movementEventCallback = callback;
}

void EMArmatureAnimation::setFrameEventCallback(EMObject* target, FrameEventCallback callback)
{
    m_frameEventTarget = target;
    m_frameEventCallback = callback;
}

// Events are queued instead of sent, so a callback does not run in the middle of the tween
// updates. The id is copied because m_currentMovementId may change before delivery.
void EMArmatureAnimation::movementEvent(EMArmature* armature, MovementEventType type, const char* movementId)
{
    if (m_movementEventTarget && m_movementEventCallback) {
        m_movementEventQueue.push_back(MovementEvent{ armature, type, movementId ? movementId : "" });
        m_eventsQueued = true;
    }
}

void EMArmatureAnimation::frameEvent(EMBone* bone, const char* eventName, int originFrameIndex,
                                     int currentFrameIndex)
{
    if (m_frameEventTarget && m_frameEventCallback) {
        m_frameEventQueue.push_back(FrameEvent{ bone, eventName ? eventName : "", originFrameIndex, currentFrameIndex });
        m_eventsQueued = true;
    }
}

void EMArmatureAnimation::updateMovementList()
{
    if (!m_onMovementList)
        return;
    if (m_movementListLoop) {
        if (m_movementList.empty())
            return;
        if (m_movementIndex >= m_movementList.size())
            m_movementIndex = 0;
        const std::string name = m_movementList[m_movementIndex];
        // Played with loop 0, because the list moves on only when a movement completes, which a
        // looping one does not do.
        play(name.c_str(), m_movementListTransitionFrames, -1, 0, 10000);
        m_movementIndex = m_movementIndex + 1 >= m_movementList.size() ? 0 : m_movementIndex + 1;
    } else {
        if (m_movementIndex < m_movementList.size()) {
            const std::string name = m_movementList[m_movementIndex];
            play(name.c_str(), m_movementListTransitionFrames, -1, 0, 10000);
            ++m_movementIndex;
        }
    }
    // Restores what play has just cleared. Otherwise the list would end after its first movement.
    m_onMovementList = true;
}

void EMArmatureAnimation::updateHandler()
{
    if (m_currentPercent < 1.0f)
        return;
    switch (m_loopType) {
    case ANIMATION_NO_LOOP:
        m_loopType = ANIMATION_LOOP_BACK;
        // The overshoot of the transition is carried into the movement. With 8 transition frames
        // and a percent of 1.25, 0.25 * 8 gives frame 2, and over a tween duration of 20 that is a
        // percent of 0.1.
        m_currentFrame = (m_currentPercent - 1.0f) * m_nextFrameIndex;
        m_currentPercent = m_currentFrame / m_tweenDuration;
        // A transition overshot by a whole pass completes at a later update, without a start event.
        if (m_currentPercent >= 1.0f)
            break;
        m_nextFrameIndex = m_tweenDuration;
        movementEvent(m_armature, START, m_currentMovementId.c_str());
        break;
    case ANIMATION_TO_LOOP_FRONT:
        m_loopType = ANIMATION_LOOP_FRONT;
        m_currentPercent = std::fmod(m_currentPercent, 1.0f);
        m_currentFrame = m_nextFrameIndex != 0 ? std::fmod(m_currentFrame, static_cast<float>(m_nextFrameIndex)) : 0.0f;
        // The pass length changes from the transition's to the movement's, and is at least 1 so
        // that later divisions and remainders have a valid divisor.
        m_nextFrameIndex = m_tweenDuration > 0 ? m_tweenDuration : 1;
        movementEvent(m_armature, START, m_currentMovementId.c_str());
        break;
    case ANIMATION_LOOP_BACK:
    case SINGLE_FRAME:
        m_currentPercent = 1.0f;
        // The finished state is set and COMPLETE queued before the list moves on: the next play
        // starts the process again and replaces the current id, so neither may come after it.
        m_complete = true;
        m_playing = false;
        movementEvent(m_armature, COMPLETE, m_currentMovementId.c_str());
        updateMovementList();
        break;
    default:
        // A looping pass carries its excess over: frame 23 of 20 becomes 3.
        m_currentFrame = std::fmod(m_currentFrame, static_cast<float>(m_nextFrameIndex));
        movementEvent(m_armature, LOOP_COMPLETE, m_currentMovementId.c_str());
        break;
    }
}

// The copies hold no reference of their own and are valid only as long as the list holds the
// tweens. Slots beyond the count are set to null.
void EMArmatureAnimation::keepTweens()
{
    m_tweenCount = m_tweenList ? m_tweenList->count() : 0;
    for (uint32_t i = 0; i < kKeptTweens; ++i)
        m_keptTweens[i] = i < m_tweenCount ? static_cast<EMTween*>(m_tweenList->objectAtIndex(i)) : nullptr;
}

EMTween* EMArmatureAnimation::tween(uint32_t index) const
{
    // The copies serve only when all the tweens fit in them; a longer list is read directly for
    // every index. The index must be below m_tweenCount.
    return m_tweenCount <= kKeptTweens ? m_keptTweens[index] : static_cast<EMTween*>(m_tweenList->objectAtIndex(index));
}

void EMArmatureAnimation::prefetchTweens() const
{
    for (uint32_t i = 0; i < m_tweenCount && i < kKeptTweens; ++i)
        m_keptTweens[i]->prefetchHot();
}

void EMArmatureAnimation::update(float dt)
{
    // The tweens were asked for by the armature's prefetch stages; the frames they write are their
    // bones' own.
    EMProcessBase::update(dt);
    // Count and tweens read anew each step: a tween's update may play again (the copy follows).
    for (uint32_t i = 0; i < m_tweenCount; ++i)
        tween(i)->update(dt);

    if (!m_eventsQueued)
        return;
    // Cleared first: an event a callback queues sets it again (and is drained below all the same).
    m_eventsQueued = false;
    // A callback may play again, which updates at once and drains these same queues: each record is
    // taken off before its call.
    while (!m_frameEventQueue.empty()) {
        FrameEvent event = std::move(m_frameEventQueue.front());
        m_frameEventQueue.pop_front();
        // Tested for each event, since an earlier callback may have unset the target. The
        // remaining events are then discarded.
        if (!m_frameEventTarget || !m_frameEventCallback)
            continue;
        m_ignoreFrameEvent = true;
        (m_frameEventTarget->*m_frameEventCallback)(event.bone, event.frameEventName.c_str(), event.originFrameIndex,
                                                    event.currentFrameIndex);
        m_ignoreFrameEvent = false;
    }
    while (!m_movementEventQueue.empty()) {
        MovementEvent event = std::move(m_movementEventQueue.front());
        m_movementEventQueue.pop_front();
        if (!m_movementEventTarget || !m_movementEventCallback)
            continue;
        (m_movementEventTarget->*m_movementEventCallback)(event.armature, event.movementType, event.movementID.c_str());
    }
}

} // namespace extension
NS_EM_END
