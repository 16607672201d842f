/*
 * Drives one property of an audio object along a curve. `create` builds a modifier through
 * `createModifier` and `init`, which accepts only a target of the subclass's type; the caller then
 * passes progress to `modify`. The base class works out the value, and the subclass hooks write it
 * to a volume, gain, pan or pitch and stop the target if asked. The target is retained, so it
 * outlives the modifier's use of it.
 */
#include "SEPropertyModifier.h"

#include "SEFloatInterpolator.h"
#include "SELongAudioSource.h"
#include "SESoundEngine.h"
#include "SESoundSource.h"

NS_EM_BEGIN

namespace {

template <class T>
T* createModifier(EMObject* target, int32_t type, float startVal, float endVal)
{
    T* modifier = new T();
    // A new object holds one reference. A refused target gives it up at once and returns null;
    // otherwise the autorelease pool takes it over, so a caller that keeps the modifier must
    // retain it.
    if (!modifier->init(target, type, startVal, endVal)) {
        modifier->release();
        return nullptr;
    }
    modifier->autorelease();
    return modifier;
}

} // namespace

SEPropertyModifier::~SEPropertyModifier()
{
    EM_SAFE_RELEASE(target_);
    EM_SAFE_RELEASE(interpolator_);
}

bool SEPropertyModifier::init(EMObject* target, int32_t interpolationType, float startVal, float endVal)
{
    // Checked before anything changes, so a refused target leaves the modifier as it was. The
    // hooks rely on this check when they cast `target_` without testing it. Null is refused too,
    // since `dynamic_cast` of null gives null.
    if (!_allowableType(target)) {
        return false;
    }
    // Retained before the old target is released, so passing the same object again cannot destroy
    // it in between.
    EM_SAFE_RETAIN(target);
    EM_SAFE_RELEASE(target_);
    target_ = target;
    startValue_ = startVal;
    endValue_ = endVal;
    // Not autoreleased: the creation reference is the modifier's own, given up in the destructor
    // or by the next `init`.
    SEFloatInterpolator* interpolator = new SEFloatInterpolator();
    interpolator->init(interpolationType, startVal, endVal);
    EM_SAFE_RELEASE(interpolator_);
    interpolator_ = interpolator;
    // A repeated `init` also clears this flag, so it has to be set afterwards.
    stopTargetWhenComplete_ = false;
    return true;
}

void SEPropertyModifier::modify(float t)
{
    if (t < 1.0f) {
        _setTargetProperty(interpolator_->interpolate(t));
        return;
    }
    // The end value is written directly, so the target lands on it exactly even if progress jumps
    // past 1 or the interpolation type is unknown. The stop comes after, and is repeated if
    // `modify` is called again with t at 1 or above.
    _setTargetProperty(endValue_);
    if (stopTargetWhenComplete_) {
        _stopTarget();
    }
}

void SEPropertyModifier::setStartValue(float value)
{
    // Both copies must change together: the interpolator shapes the curve, while this class keeps
    // its own value. The interpolator exists only after a successful `init`.
    startValue_ = value;
    interpolator_->setStart(value);
}

void SEPropertyModifier::setEndValue(float value)
{
    endValue_ = value;
    interpolator_->setEnd(value);
}

int32_t SEPropertyModifier::interpolationType() const
{
    return interpolator_->interpolationType();
}

void SEPropertyModifier::setInterpolationType(int32_t type)
{
    interpolator_->setInterpolationType(type);
}

// ---- long source fader ----

SELongAudioSourceFader* SELongAudioSourceFader::create(EMObject* target, int32_t type, float startVal, float endVal)
{
    return createModifier<SELongAudioSourceFader>(target, type, startVal, endVal);
}

void SELongAudioSourceFader::_setTargetProperty(float value)
{
    static_cast<SELongAudioSource*>(target_)->setVolume(value);
}

float SELongAudioSourceFader::_getTargetProperty()
{
    return static_cast<SELongAudioSource*>(target_)->volume();
}

void SELongAudioSourceFader::_stopTarget()
{
    // A long source is paused at the end of a fade, while the sound source modifiers below call
    // `stop`.
    static_cast<SELongAudioSource*>(target_)->pause();
}

bool SELongAudioSourceFader::_allowableType(EMObject* target)
{
    return dynamic_cast<SELongAudioSource*>(target) != nullptr;
}

// ---- sound source fader, panner, pitch bender ----

SESoundSourceFader* SESoundSourceFader::create(EMObject* target, int32_t type, float startVal, float endVal)
{
    return createModifier<SESoundSourceFader>(target, type, startVal, endVal);
}

void SESoundSourceFader::_setTargetProperty(float value)
{
    static_cast<SESoundSource*>(target_)->setGain(value);
}

float SESoundSourceFader::_getTargetProperty()
{
    return static_cast<SESoundSource*>(target_)->gain();
}

void SESoundSourceFader::_stopTarget()
{
    static_cast<SESoundSource*>(target_)->stop();
}

bool SESoundSourceFader::_allowableType(EMObject* target)
{
    return dynamic_cast<SESoundSource*>(target) != nullptr;
}

SESoundSourcePanner* SESoundSourcePanner::create(EMObject* target, int32_t type, float startVal, float endVal)
{
    return createModifier<SESoundSourcePanner>(target, type, startVal, endVal);
}

void SESoundSourcePanner::_setTargetProperty(float value)
{
    static_cast<SESoundSource*>(target_)->setPan(value);
}

float SESoundSourcePanner::_getTargetProperty()
{
    return static_cast<SESoundSource*>(target_)->pan();
}

void SESoundSourcePanner::_stopTarget()
{
    // The stop flag works for pans and pitch bends as well as fades: reaching the end value then
    // stops the source itself.
    static_cast<SESoundSource*>(target_)->stop();
}

bool SESoundSourcePanner::_allowableType(EMObject* target)
{
    return dynamic_cast<SESoundSource*>(target) != nullptr;
}

SESoundSourcePitchBender* SESoundSourcePitchBender::create(EMObject* target, int32_t type, float startVal,
                                                           float endVal)
{
    return createModifier<SESoundSourcePitchBender>(target, type, startVal, endVal);
}

void SESoundSourcePitchBender::_setTargetProperty(float value)
{
    static_cast<SESoundSource*>(target_)->setPitch(value);
}

float SESoundSourcePitchBender::_getTargetProperty()
{
    return static_cast<SESoundSource*>(target_)->pitch();
}

void SESoundSourcePitchBender::_stopTarget()
{
    static_cast<SESoundSource*>(target_)->stop();
}

bool SESoundSourcePitchBender::_allowableType(EMObject* target)
{
    return dynamic_cast<SESoundSource*>(target) != nullptr;
}

// ---- engine fader ----

SESoundEngineFader* SESoundEngineFader::create(EMObject* target, int32_t type, float startVal, float endVal)
{
    return createModifier<SESoundEngineFader>(target, type, startVal, endVal);
}

void SESoundEngineFader::_setTargetProperty(float value)
{
    static_cast<SESoundEngine*>(target_)->setMasterGain(value);
}

float SESoundEngineFader::_getTargetProperty()
{
    return static_cast<SESoundEngine*>(target_)->masterGain();
}

void SESoundEngineFader::_stopTarget()
{
    // The target is the whole engine, so completing this fade with the stop flag set ends all its
    // sounds, not a single source.
    static_cast<SESoundEngine*>(target_)->stopAllSounds();
}

bool SESoundEngineFader::_allowableType(EMObject* target)
{
    return dynamic_cast<SESoundEngine*>(target) != nullptr;
}

NS_EM_END
