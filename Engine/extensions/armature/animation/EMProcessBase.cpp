/*
 * Turns elapsed time into a frame position and a fraction of the current span, then hands over to
 * the virtual updateHandler, where derived classes act on them. A clock starts out complete and
 * paused, so play must run, and a positive raw duration be set, before update does anything.
 */
#include "EMProcessBase.h"

#include "EMFrameMath.h"

#include <cmath>

NS_EM_BEGIN
namespace extension {

void EMProcessBase::update(float dt)
{
    if (m_complete || m_paused)
        return;
    // A stall of more than a second (a load, a breakpoint) is dropped rather than played through.
    if (m_rawDuration <= 0 || dt > 1.0f)
        return;
    if (m_nextFrameIndex <= 0) {
        m_currentPercent = 1.0f;
        m_currentFrame = 0.0f;
    } else {
        m_currentFrame += m_processScale * (dt / m_frameInterval);
        // Taken before the wrap so the handler can see the overshoot: frame 11 of 10 gives 1.1
        // while m_currentFrame becomes 1.
        m_currentPercent = m_currentFrame / m_nextFrameIndex;
        m_currentFrame = std::fmod(m_currentFrame, static_cast<float>(m_nextFrameIndex));
    }
    updateHandler();
}

void EMProcessBase::play(int durationTo, int durationTween, int loop, int tweenEasing)
{
    m_complete = false;
    m_paused = false;
    m_playing = true;
    m_currentFrame = 0.0f;
    m_nextFrameIndex = durationTo;
    m_tweenEasing = tweenEasing;
}

void EMProcessBase::pause()
{
    m_paused = true;
    m_playing = false;
}

void EMProcessBase::resume()
{
    m_paused = false;
    m_playing = true;
}

void EMProcessBase::stop()
{
    m_complete = true;
    m_playing = false;
}

int EMProcessBase::getCurrentFrameIndex()
{
    // The last frame index is one below the duration: 0.5 of 31 frames is index 15.
    m_currentFrameIndex = EMFrameMath::toFrames(static_cast<double>(m_currentPercent) * (m_rawDuration - 1.0));
    return m_currentFrameIndex;
}

void EMProcessBase::gotoFrame(int frameIndex)
{
    // A jump ends any transition.
    if (m_loopType == ANIMATION_TO_LOOP_FRONT)
        m_loopType = ANIMATION_LOOP_FRONT;
    else if (m_loopType == ANIMATION_NO_LOOP)
        m_loopType = ANIMATION_LOOP_BACK;
    m_currentFrameIndex = frameIndex;
    m_nextFrameIndex = m_tweenDuration;
}

} // namespace extension
NS_EM_END
