// The frame clock shared by the armature player and the bone tweens: frames of 1/60 s whatever the
// display rate, and the phase of the played movement (transition, loop, one pass, single frame).
#pragma once

#include "EMObject.h"

NS_EM_BEGIN
namespace extension {

enum AnimationLoopType
{
    SINGLE_FRAME = -4,
    ANIMATION_NO_LOOP = -3,
    ANIMATION_TO_LOOP_FRONT = -2,
    ANIMATION_LOOP_FRONT = 0,
    ANIMATION_LOOP_BACK = 2,
};

class EMProcessBase : public EMObject
{
public:
    void update(float dt) override;
    // The tween duration and the loop flag are the derived classes' to use.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual int getCurrentFrameIndex();
    virtual void gotoFrame(int frameIndex);
    virtual void updateHandler() {}

    virtual float getProcessScale() { return m_processScale; }
    virtual void setProcessScale(float scale) { m_processScale = scale; }
    virtual bool isPaused() { return m_paused; }
    virtual void setPaused(bool paused) { m_paused = paused; }
    virtual bool isComplete() { return m_complete; }
    virtual void setComplete(bool complete) { m_complete = complete; }
    virtual bool isPlaying() { return m_playing; }
    virtual void setPlaying(bool playing) { m_playing = playing; }
    virtual float getCurrentPercent() { return m_currentPercent; }
    virtual void setCurrentPercent(float percent) { m_currentPercent = percent; }
    virtual int getRawDuration() { return m_rawDuration; }
    virtual void setRawDuration(int duration) { m_rawDuration = duration; }
    virtual int getLoopType() { return m_loopType; }
    virtual void setLoopType(int loopType) { m_loopType = loopType; }
    virtual int getTweenEasing() { return m_tweenEasing; }
    virtual void setTweenEasing(int easing) { m_tweenEasing = easing; }

    float getCurrentFrame() const { return m_currentFrame; }
    int getNextFrameIndex() const { return m_nextFrameIndex; }
    int getTweenDuration() const { return m_tweenDuration; }

protected:
    float m_processScale = 1.0f;
    bool m_paused = true;
    bool m_complete = true;
    bool m_playing = false;
    float m_currentPercent = 0.0f;
    int m_rawDuration = 0;
    int m_loopType = 1;
    int m_tweenEasing = 0;
    int m_tweenDuration = 0;
    float m_currentFrame = 0.0f;
    int m_currentFrameIndex = 0;
    int m_nextFrameIndex = 0;
    float m_frameInterval = 1.0f / 60.0f;
};

} // namespace extension
NS_EM_END
