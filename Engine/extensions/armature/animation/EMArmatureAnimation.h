// The player of an armature's movements: the movement clock, the tweens of the bones that take part,
// transitions, loops and play lists, and the frame and movement events it queues during an update and
// delivers at its end (frame events first) to one member callback each.
#pragma once

#include "EMDatas.h"
#include "EMPrefetch.h"
#include "EMProcessBase.h"

#include <deque>
#include <string>
#include <vector>

NS_EM_BEGIN
namespace extension {

class EMArmature;
class EMBone;
class EMTween;

enum MovementEventType
{
    START = 0,
    COMPLETE = 1,
    LOOP_COMPLETE = 2,
};

typedef void (EMObject::*MovementEventCallback)(EMArmature* armature, MovementEventType type, const char* movementId);
typedef void (EMObject::*FrameEventCallback)(EMBone* bone, const char* eventName, int originFrameIndex,
                                            int currentFrameIndex);
#define movementEvent_selector(_SELECTOR) static_cast<ember::extension::MovementEventCallback>(&_SELECTOR)
#define frameEvent_selector(_SELECTOR) static_cast<ember::extension::FrameEventCallback>(&_SELECTOR)

struct MovementEvent
{
    EMArmature* armature;
    MovementEventType movementType;
    std::string movementID;
};

struct FrameEvent
{
    EMBone* bone;
    std::string frameEventName;
    int originFrameIndex;
    int currentFrameIndex;
};

class EMArmatureAnimation : public EMProcessBase
{
public:
    static EMArmatureAnimation* create(EMArmature* armature);
    ~EMArmatureAnimation() override;

    void update(float dt) override;
    void pause() override;
    void resume() override;
    void stop() override;
    void updateHandler() override;

    virtual bool init(EMArmature* armature);
    virtual void setAnimationScale(float animationScale) { setSpeedScale(animationScale); }
    virtual float getAnimationScale() { return getSpeedScale(); }
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() { return m_speedScale; }
    // The frame interval is fixed at 1/60 s.
    virtual void setFrameInterval(float frameInterval) {}
    virtual void play(const char* animationName, int durationTo = -1, int durationTween = -1, int loop = -1,
                      int tweenEasing = 10000);
    using EMProcessBase::play;
    virtual void playByIndexDefaultEasing(int animationIndex, int durationTo, int durationTween, int unused, int loop);
    virtual void playByIndex(int animationIndex, int durationTo = -1, int durationTween = -1, int loop = -1,
                             int tweenEasing = 10000);
    virtual void playWithNames(const std::vector<std::string>& movementNames, int durationTo = -1, bool loop = true);
    virtual void playWithIndexes(const std::vector<int>& movementIndexes, int durationTo = -1, bool loop = true);
    virtual void playWithNameArray(EMArray* movementNames, int durationTo = -1, bool loop = true);
    virtual void playWithIndexArray(EMArray* movementIndexes, int durationTo = -1, bool loop = true);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    virtual EMObject* getUserObject() { return m_userObject; }
    virtual void setUserObject(EMObject* userObject);
    virtual EMAnimationData* getAnimationData() { return m_animationData; }
    virtual void setAnimationData(EMAnimationData* data);

    void setMovementEventCallback(EMObject* target, MovementEventCallback callback);
    void setFrameEventCallback(EMObject* target, FrameEventCallback callback);
    void movementEvent(EMArmature* armature, MovementEventType type, const char* movementId);
    void frameEvent(EMBone* bone, const char* eventName, int originFrameIndex, int currentFrameIndex);
    bool isIgnoreFrameEvent() const { return m_ignoreFrameEvent; }
    void updateMovementList();

    const std::string& getCurrentMovementID() const { return m_currentMovementId; }
    EMMovementData* getMovementData() const { return m_movementData; }
    // The player's own to change (play, stop): its update walks a copy.
    EMArray* getTweenList() const { return m_tweenList; }

    // Asks memory for the lines an update reads before its tweens (the clock, the tween list's
    // copy, the queued flag), not the whole player.
    void prefetchClock() const { emPrefetchSpan(this, &m_keptTweens[kKeptTweens]); }
    // Asks for the kept tweens' hot lines, once the clock's line is in.
    void prefetchTweens() const;

protected:
    // Copies the tween list's count and first tweens beside it; called after every change to it.
    void keepTweens();
    EMTween* tween(uint32_t index) const;

    static constexpr uint32_t kKeptTweens = 4;

    // First, beside the clock: the fields every frame reads. A crowd's players are walked each
    // frame, and the rest of the player (the queues' bookkeeping, names, play lists) stays out of
    // the cache unless something happens.
    EMArray* m_tweenList = nullptr;
    // Set when an event is queued; the queues are looked at only then.
    bool m_eventsQueued = false;
    // The list's count and, while it holds no more than kKeptTweens, its tweens: the update reads
    // them in this line instead of the list's own, one more miss a player in a crowd.
    uint32_t m_tweenCount = 0;
    EMTween* m_keptTweens[kKeptTweens] = {};
    EMAnimationData* m_animationData = nullptr;
    float m_speedScale = 1.0f;
    EMMovementData* m_movementData = nullptr;
    EMArmature* m_armature = nullptr;
    std::string m_currentMovementId;
    bool m_ignoreFrameEvent = false;
    std::deque<FrameEvent> m_frameEventQueue;
    std::deque<MovementEvent> m_movementEventQueue;
    std::vector<std::string> m_movementList;
    bool m_onMovementList = false;
    bool m_movementListLoop = false;
    unsigned int m_movementIndex = 0;
    int m_movementListTransitionFrames = -1;
    EMObject* m_userObject = nullptr;
    EMObject* m_movementEventTarget = nullptr;
    MovementEventCallback m_movementEventCallback = nullptr;
    EMObject* m_frameEventTarget = nullptr;
    FrameEventCallback m_frameEventCallback = nullptr;
};

} // namespace extension
NS_EM_END
