/*
 * Plays one bone's key frames in two phases: a transition from the current pose, then the pass or
 * loop itself. The base clock calls updateHandler, which moves between phases on reaching 1, lets
 * updateFrameData find the key frames around the played time, and has tweenNodeTo write the pose.
 * setBetween prepares each pair as a start (m_from) and a difference (m_between), mirrored in
 * m_span, and reports the arrival at the key frame. init must come before play, since it creates
 * both frames and takes the bone's tween frame.
 */
#include "EMTween.h"

#include "EMPrefetch.h"

#include "EMArmature.h"
#include "EMArmatureAnimation.h"
#include "EMFrameMath.h"
#include "EMBone.h"
#include "EMDisplayManager.h"
#include "EMEasingCurve.h"

#include <cmath>

NS_EM_BEGIN
namespace extension {

namespace {
// As a key frame's easing this leaves the fraction uneased and makes updateHandler skip writing
// the pose.
constexpr int kNoTween = 10000;
}

EMTween* EMTween::create(EMBone* bone)
{
    EMTween* tween = new EMTween();
    if (tween->init(bone)) {
        tween->autorelease();
        return tween;
    }
    delete tween;
    return nullptr;
}

EMTween::~EMTween()
{
    EM_SAFE_RELEASE_NULL(m_from);
    EM_SAFE_RELEASE_NULL(m_between);
}

bool EMTween::init(EMBone* bone)
{
    EM_SAFE_RELEASE_NULL(m_from);
    EM_SAFE_RELEASE_NULL(m_between);
    m_from = new EMFrameData();
    m_between = new EMFrameData();
    keepSpan();
    m_bone = bone;
    m_tweenData = bone->getTweenData();
    // No display is chosen until play copies the first key frame's index.
    m_tweenData->displayIndex = -1;
    m_animation = bone->getArmature() ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

// With start and length both zero, no played time falls inside the current span, so the next
// updateFrameData searches again from key frame 0.
void EMTween::resetCounters()
{
    m_totalDuration = 0;
    m_betweenDuration = 0;
    m_fromIndex = 0;
    m_toIndex = 0;
}

// The fraction is pinned to 1 so the handler still writes the final pose; the complete flag then
// makes later updates return early.
void EMTween::finish()
{
    m_currentPercent = 1.0f;
    m_complete = true;
    m_playing = false;
}

void EMTween::play(EMMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                   int tweenEasing)
{
    // Nothing has been changed at this point, so a movement without frames for this bone leaves
    // the tween as it was.
    if (!movementBoneData || !movementBoneData->frames || movementBoneData->frames->count() == 0)
        return;
    EMProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    // Any nonzero loop value counts as looping, -1 included. Both types are negative, which marks
    // the transition phase for updateHandler.
    m_loopType = loop ? ANIMATION_TO_LOOP_FRONT : ANIMATION_NO_LOOP;
    resetCounters();

    // Compared before the member is overwritten; the choice of the starting pose below depends on
    // it.
    const bool differentMovement = movementBoneData != m_movementBoneData;
    m_movementBoneData = movementBoneData;
    m_rawDuration = EMFrameMath::toFrames(movementBoneData->duration);

    EMFrameData* first = movementBoneData->getFrameData(0);
    m_tweenData->displayIndex = first->displayIndex;
    // The tween frame stays relative to the bind values (the bone composes them into a local), so
    // nothing is taken back out of it here.

    const uint32_t frameCount = movementBoneData->frames->count();
    if (m_rawDuration == 0 || frameCount == 1) {
        m_loopType = SINGLE_FRAME;
        // With a transition the blend starts from the pose the bone has now; without one it sits
        // on the frame at once.
        setBetween(durationTo != 0 ? m_tweenData : first, first, true);
        m_frameTweenEasing = 0;
    } else {
        // The scale comes from the export and may be huge or infinite.
        m_tweenDuration = EMFrameMath::toFrames(static_cast<double>(durationTween) * movementBoneData->scale);
        if (loop && movementBoneData->delay != 0.0f) {
            // The bone starts its loop late: blend towards the pose at (1 - delay) of a pass.
            const float p = updateFrameData(1.0f - movementBoneData->delay);
            // A delay of 0.25 asks for the pose at 0.75 of the pass. m_between first holds that
            // pose and is then turned into the difference to it, which works in place because
            // subtract reads each field before writing it.
            tweenNodeTo(p, m_between);
            setBetween(m_tweenData, m_between, true);
        } else if (differentMovement && durationTo != 0) {
            setBetween(m_tweenData, first, true);
        } else {
            setBetween(first, first, true);
        }
    }
    // Applies the starting pose immediately instead of waiting for the next update.
    tweenNodeTo(0.0f);
}

void EMTween::gotoAndPlay(int frameIndex)
{
    EMProcessBase::gotoFrame(frameIndex);
    // The search restarts at the first key frame, so a later update walks forward from there to
    // the new position.
    resetCounters();
    m_playing = true;
    m_paused = false;
    m_complete = false;
    // A one-frame movement has no span to divide by: it sits at its start.
    m_currentPercent = m_rawDuration > 1 ? static_cast<float>(m_currentFrameIndex) / (m_rawDuration - 1) : 0.0f;
    // Frame 15 of a 31-frame movement is 0.5, and with a span of 60 the clock resumes at frame 30.
    m_currentFrame = m_nextFrameIndex * m_currentPercent;
}

void EMTween::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    // gotoAndPlay clears the paused flag, so the pause has to follow it.
    pause();
}

// easingParams is borrowed from m_from, and copying into m_from frees the old array. Leaving this
// call out after such a write would leave the span with a dangling pointer as well as an old pose.
void EMTween::keepSpan()
{
    m_span.x = m_from->x;
    m_span.y = m_from->y;
    m_span.scaleX = m_from->scaleX;
    m_span.scaleY = m_from->scaleY;
    m_span.skewX = m_from->skewX;
    m_span.skewY = m_from->skewY;
    m_span.tweenFrame = m_from->tweenFrame;
    m_span.easingParamCount = m_from->easingParamCount;
    m_span.easingParams = m_from->easingParams;
    m_span.dx = m_between->x;
    m_span.dy = m_between->y;
    m_span.dScaleX = m_between->scaleX;
    m_span.dScaleY = m_between->scaleY;
    m_span.dSkewX = m_between->skewX;
    m_span.dSkewY = m_between->skewY;
    m_span.usesColor = m_between->usesColor;
}

void EMTween::updateHandler()
{
    if (m_currentPercent >= 1.0f) {
        switch (m_loopType) {
        case SINGLE_FRAME:
        case ANIMATION_LOOP_BACK:
            finish();
            break;
        case ANIMATION_NO_LOOP:
            m_loopType = ANIMATION_LOOP_BACK;
            if (m_tweenDuration < 1) {
                finish();
                break;
            }
            // Carries the transition's overshoot into the pass. With a 10-frame transition at 1.2
            // and a 20-frame pass, 10 * 0.2 / 20 gives 0.1, and the clock continues at frame 2.
            m_currentPercent = m_nextFrameIndex * (m_currentPercent - 1.0f) / m_tweenDuration;
            if (m_currentPercent >= 1.0f) {
                finish();
            } else {
                m_nextFrameIndex = m_tweenDuration;
                m_currentFrame = m_tweenDuration * m_currentPercent;
                resetCounters();
            }
            break;
        case ANIMATION_TO_LOOP_FRONT:
            m_loopType = ANIMATION_LOOP_FRONT;
            // At least 1, because the clock divides by this value.
            m_nextFrameIndex = m_tweenDuration > 0 ? m_tweenDuration : 1;
            if (m_movementBoneData->delay != 0.0f) {
                // Starts at the pose the transition blended towards: a delay of 0.25 in a 40-frame
                // loop starts at frame 30, a fraction of 0.75.
                m_currentFrame = (1.0f - m_movementBoneData->delay) * m_nextFrameIndex;
                m_currentPercent = m_currentFrame / m_nextFrameIndex;
            } else {
                m_currentPercent = 0.0f;
                m_currentFrame = 0.0f;
            }
            resetCounters();
            break;
        default:
            m_currentFrame = std::fmod(m_currentFrame, static_cast<float>(m_nextFrameIndex));
            resetCounters();
            break;
        }
    }

    float percent = m_currentPercent;
    // Transitions and single frames blend over the pair set by play and do not search the key
    // frames.
    if (m_loopType < 0) {
        if (percent < 1.0f) {
            // The blend into a movement eases out.
            percent = static_cast<float>(std::sin(percent * 1.5707963267948966));
            // Storing the eased value does not build up, since the next update works the fraction
            // out again from m_currentFrame.
            m_currentPercent = percent;
        }
    } else {
        percent = updateFrameData(percent);
    }
    if (m_frameTweenEasing != kNoTween)
        tweenNodeTo(percent);
}

float EMTween::updateFrameData(float currentPercent)
{
    // For a delayed bone 1.25 becomes 0.25 of the next lap.
    if (currentPercent > 1.0f && m_movementBoneData->delay != 0.0f)
        currentPercent = std::fmod(currentPercent, 1.0f);
    const float playedTime = static_cast<float>(m_rawDuration - 1) * currentPercent;

    // Within the current pair the search is skipped. Between key frames 10 and 20, times from 10
    // up to but not including 20 reuse it.
    if (playedTime < m_totalDuration ||
        playedTime >= static_cast<float>(m_totalDuration) + static_cast<float>(m_betweenDuration)) {
        EMArray* frames = m_movementBoneData->frames;
        const int length = static_cast<int>(frames->count());
        EMFrameData* firstFrame = static_cast<EMFrameData*>(frames->objectAtIndex(0));
        EMFrameData* lastFrame = static_cast<EMFrameData*>(frames->objectAtIndex(length - 1));

        if (playedTime < firstFrame->frameIndex) {
            setBetween(firstFrame, firstFrame, true);
            return m_currentPercent;
        }
        if (playedTime >= lastFrame->frameIndex) {
            // The first arrival at the last key frame goes through the search below, so its event
            // is raised; later updates hold the frame and return here without raising it again.
            if (m_passLastFrame) {
                setBetween(lastFrame, lastFrame, true);
                return m_currentPercent;
            }
            m_passLastFrame = true;
        } else {
            m_passLastFrame = false;
        }

        EMFrameData* from = nullptr;
        EMFrameData* to = nullptr;
        // Every key frame passed on the way raises its event; the bound only stops a list whose frames
        // are out of order from spinning for ever.
        for (int guard = 0; guard <= 2 * length; ++guard) {
            // Continues from the pair found last time, so frames already passed do not raise their
            // events twice. After a reset, key frames 0, 10 and 20 with time 12 visit 0, then stop
            // at the pair 10 and 20.
            m_fromIndex = m_toIndex;
            from = static_cast<EMFrameData*>(frames->objectAtIndex(m_fromIndex));
            m_totalDuration = from->frameIndex;
            m_toIndex = m_fromIndex + 1;
            if (m_toIndex >= length)
                m_toIndex = 0;
            to = static_cast<EMFrameData*>(frames->objectAtIndex(m_toIndex));

            if (!from->eventName.empty() && m_animation && !m_animation->isIgnoreFrameEvent())
                m_animation->frameEvent(m_bone, from->eventName.c_str(), from->frameIndex,
                                        EMFrameMath::toFrames(playedTime));

            // The last key frame is followed by the first, whose lower index would fail the range
            // test below, so it needs its own way out.
            if (playedTime == from->frameIndex || (m_passLastFrame && m_fromIndex == length - 1))
                break;
            if (playedTime >= from->frameIndex && playedTime < to->frameIndex)
                break;
        }

        m_betweenDuration = EMFrameMath::subtract(to->frameIndex, from->frameIndex);
        m_frameTweenEasing = from->tweenEasing;
        setBetween(from, to, false);
    }

    // Two key frames on the same index leave no length to divide by, and the start is used.
    float fraction = m_betweenDuration != 0 ? (playedTime - m_totalDuration) / m_betweenDuration : 0.0f;
    // The key frame's easing wins; 0 means it has none and the movement's applies.
    const int easing = m_frameTweenEasing != 0 ? m_frameTweenEasing : m_tweenEasing;
    if (easing != 0 && easing != kNoTween && !m_passLastFrame)
        fraction = EMEasingCurve::evaluate(fraction, easing, m_span.easingParams, m_span.easingParamCount);
    return fraction;
}

void EMTween::setBetween(EMFrameData* from, EMFrameData* to, bool limit)
{
    // A frame without display holds the pose of its shown neighbour instead of moving towards it.
    if (from->displayIndex < 0 && to->displayIndex >= 0) {
        m_from->copy(to);
        // Subtracting a frame from itself leaves no step apart from any extra turns in
        // tweenRotation. The arrival below still uses the hidden frame, so the display changes at
        // its time.
        m_between->subtract(to, to, limit);
    } else if (to->displayIndex < 0 && from->displayIndex >= 0) {
        m_from->copy(from);
        m_between->subtract(to, to, limit);
    } else {
        m_from->copy(from);
        m_between->subtract(from, to, limit);
    }
    keepSpan();

    if (!from->tweenFrame) {
        // Copying the frame onto itself would free its easing array before reading it.
        if (from != m_tweenData)
            m_tweenData->copy(from);
        // A later transition copies this frame into m_from, and a false flag there would freeze
        // the blend at its start.
        m_tweenData->tweenFrame = true;
    }
    arriveKeyFrame(from);
}

void EMTween::arriveKeyFrame(EMFrameData* keyFrameData)
{
    if (!keyFrameData)
        return;
    EMDisplayManager* displayManager = m_bone->getDisplayManager();
    // A forced display stays as it is, whatever the key frame asks for.
    if (!displayManager->getForceChangeDisplay())
        displayManager->changeDisplayByIndex(keyFrameData->displayIndex, false);

    m_tweenData->zOrder = keyFrameData->zOrder;
    m_bone->updateZOrder();
    m_bone->setBlendFunc(keyFrameData->blend);

    EMArmature* childArmature = m_bone->getChildArmature();
    // Blends pass the bone's tween frame here too; EMFrameData::copy leaves the movement name out,
    // so it does not pick one up from a key frame.
    if (childArmature && !keyFrameData->movementName.empty())
        childArmature->getAnimation()->play(keyFrameData->movementName.c_str(), -1, -1, -1, kNoTween);
}

EMFrameData* EMTween::tweenNodeTo(float percent, EMFrameData* node)
{
    if (!node)
        node = m_tweenData;
    // A key frame that does not tween holds its values until the next one.
    const Span& span = m_span;
    // An x of 10 with a step of 20 at 0.25 gives 15; a holding frame stays at 10.
    const float f = span.tweenFrame ? percent : 0.0f;
    node->x = span.x + f * span.dx;
    node->y = span.y + f * span.dy;
    node->scaleX = span.scaleX + f * span.dScaleX;
    node->scaleY = span.scaleY + f * span.dScaleY;
    node->skewX = span.skewX + f * span.dSkewX;
    node->skewY = span.skewY + f * span.dSkewY;
    m_bone->setTransformDirty(true);
    // Written into one of the tween's own frames (a delayed loop's start pose goes into m_between).
    if (node == m_from || node == m_between)
        keepSpan();
    if (span.usesColor)
        tweenColorTo(f, node);
    return node;
}

void EMTween::tweenColorTo(float percent, EMFrameData* node)
{
    // An easing that overshoots would carry a component past 0-255.
    node->a = EMBaseData::clampColor(m_from->a + m_between->a * percent);
    node->r = EMBaseData::clampColor(m_from->r + m_between->r * percent);
    node->g = EMBaseData::clampColor(m_from->g + m_between->g * percent);
    node->b = EMBaseData::clampColor(m_from->b + m_between->b * percent);
    m_bone->updateColor();
}

} // namespace extension
NS_EM_END
