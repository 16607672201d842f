// A bone's walk through its key frames in the played movement: interpolates between the two key frames
// around the played time with the frame's easing, writes the pose into the bone's tween frame, switches
// display, z order, blend pair and nested movement on arriving at a key frame, and raises the key
// frames' events through the player.
#pragma once

#include "EMDatas.h"
#include "EMPrefetch.h"
#include "EMProcessBase.h"

NS_EM_BEGIN
namespace extension {

class EMArmatureAnimation;
class EMBone;

class EMTween : public EMProcessBase
{
public:
    static EMTween* create(EMBone* bone);
    ~EMTween() override;

    void updateHandler() override;

    virtual bool init(EMBone* bone);
    virtual void play(EMMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                      int tweenEasing);
    using EMProcessBase::play;
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    // The eased fraction between the key frames around percent of the pass.
    virtual float updateFrameData(float currentPercent);
    virtual void setBetween(EMFrameData* from, EMFrameData* to, bool limit);
    // Writes the pose at percent into node (the bone's tween frame when null).
    virtual EMFrameData* tweenNodeTo(float percent, EMFrameData* node = nullptr);
    virtual void tweenColorTo(float percent, EMFrameData* node);
    virtual void arriveKeyFrame(EMFrameData* keyFrameData);
    virtual EMMovementBoneData* getMovementBoneData() { return m_movementBoneData; }
    virtual void setMovementBoneData(EMMovementBoneData* data) { m_movementBoneData = data; }

    void setAnimation(EMArmatureAnimation* animation) { m_animation = animation; }
    EMArmatureAnimation* getAnimation() const { return m_animation; }
    int getFrameTweenEasing() const { return m_frameTweenEasing; }
    // Asks memory for the tween's own lines an update reads: all of it but the last few fields.
    void prefetchHot() const { emPrefetchSpan(this, &m_passLastFrame + 1); }

protected:
    void resetCounters();
    void finish();
    // Copies the pose part of m_from and m_between into m_span; called after every write to them.
    void keepSpan();

    // The pose half of m_from and m_between (and m_from's easing), kept inside the tween: every
    // frame's tweenNodeTo reads these, and in a crowd the two frames' own lines would be two or
    // three more cache misses a bone.
    struct Span
    {
        float x = 0.0f, y = 0.0f, scaleX = 1.0f, scaleY = 1.0f, skewX = 0.0f, skewY = 0.0f;
        float dx = 0.0f, dy = 0.0f, dScaleX = 0.0f, dScaleY = 0.0f, dSkewX = 0.0f, dSkewY = 0.0f;
        bool tweenFrame = true;
        bool usesColor = false;
        int easingParamCount = 0;
        const float* easingParams = nullptr; // m_from's own
    };

    // Up to m_passLastFrame: what every frame reads, beside the clock.
    Span m_span;
    EMMovementBoneData* m_movementBoneData = nullptr;
    EMFrameData* m_tweenData = nullptr;
    EMBone* m_bone = nullptr;
    int m_frameTweenEasing = 0;
    int m_betweenDuration = 0;
    int m_totalDuration = 0;
    int m_fromIndex = 0;
    int m_toIndex = 0;
    bool m_passLastFrame = false;
    EMFrameData* m_from = nullptr;
    EMFrameData* m_between = nullptr;
    EMArmatureAnimation* m_animation = nullptr;
};

} // namespace extension
NS_EM_END
