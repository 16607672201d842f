// Moves one audio property of a retained target along an interpolator as the caller advances t,
// and can stop the target when the curve ends; the subclasses bind it to music volume, a sound
// source's gain, pan or pitch, and the effects master gain. Main thread only.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class SEFloatInterpolator;

class SEPropertyModifier : public EMObject
{
public:
    ~SEPropertyModifier() override;

    // False (and no target kept) when the target is not of the class the modifier drives.
    bool init(EMObject* target, int32_t interpolationType, float startVal, float endVal);
    void modify(float t);

    float startValue() const { return startValue_; }
    void setStartValue(float value);
    float endValue() const { return endValue_; }
    void setEndValue(float value);
    int32_t interpolationType() const;
    void setInterpolationType(int32_t type);
    bool stopTargetWhenComplete() const { return stopTargetWhenComplete_; }
    void setStopTargetWhenComplete(bool stop) { stopTargetWhenComplete_ = stop; }
    EMObject* target() const { return target_; }
    SEFloatInterpolator* interpolator() const { return interpolator_; }

protected:
    virtual void _setTargetProperty(float value) {}
    virtual float _getTargetProperty() { return 0.0f; }
    virtual void _stopTarget() {}
    virtual bool _allowableType(EMObject* target) { return true; }

    SEFloatInterpolator* interpolator_ = nullptr;
    float startValue_ = 0.0f;
    float endValue_ = 0.0f;
    EMObject* target_ = nullptr;
    bool stopTargetWhenComplete_ = false;
};

// Music or any long source: its volume; pauses it when complete.
class SELongAudioSourceFader : public SEPropertyModifier
{
public:
    static SELongAudioSourceFader* create(EMObject* target, int32_t type, float startVal, float endVal);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    bool _allowableType(EMObject* target) override;
};

// A held sound source: its gain; stops it when complete.
class SESoundSourceFader : public SEPropertyModifier
{
public:
    static SESoundSourceFader* create(EMObject* target, int32_t type, float startVal, float endVal);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    bool _allowableType(EMObject* target) override;
};

// A held sound source: its pan; stops it when complete.
class SESoundSourcePanner : public SEPropertyModifier
{
public:
    static SESoundSourcePanner* create(EMObject* target, int32_t type, float startVal, float endVal);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    bool _allowableType(EMObject* target) override;
};

// A held sound source: its pitch; stops it when complete.
class SESoundSourcePitchBender : public SEPropertyModifier
{
public:
    static SESoundSourcePitchBender* create(EMObject* target, int32_t type, float startVal, float endVal);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    bool _allowableType(EMObject* target) override;
};

// The sound engine: its master gain; stops every sound when complete.
class SESoundEngineFader : public SEPropertyModifier
{
public:
    static SESoundEngineFader* create(EMObject* target, int32_t type, float startVal, float endVal);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    bool _allowableType(EMObject* target) override;
};

NS_EM_END
