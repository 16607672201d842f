// Sound modifiers: the interpolation curves and the faders that apply them to their targets.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "SEFloatInterpolator.h"
#include "SELongAudioSource.h"
#include "SEPropertyModifier.h"
#include "SESoundEngine.h"

// Checks the interpolation curves from a table, then the faders built on them. A fader sends its
// progress through its interpolator and writes the result to the target's volume or master gain;
// at progress 1 it also pauses or stops the target if the stop flag is set. A pool around each
// fader test releases the autoreleased objects at the end of the scope.
USING_NS_EM;
using namespace audiotest;

namespace {

TEST(SEFloatInterpolator, Curves)
{
    struct Case
    {
        int32_t type;
        float start;
        float end;
        float t;
        float expect;
        float tolerance;
    };
    // Type 0 is linear. Type 1 matches 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. Type
    // 2 is exponential and not symmetric: at 0.5 the falling curve gives 2^-5 = 0.03125, the
    // rising one 0.001 less.
    const Case cases[] = {
        {0, 1.0f, 0.0f, 0.5f, 0.5f, 0.0f},
        {0, 0.0f, 2.0f, -0.5f, -1.0f, 0.0f},  // below 0 is not clamped
        {0, 0.0f, 2.0f, 1.5f, 2.0f, 0.0f},
        {0, 0.0f, 2.0f, NAN, 2.0f, 0.0f},     // not-a-number gives the end
        {1, 0.0f, 1.0f, 0.25f, 0.15625f, 1e-7f},
        {1, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f},
        {2, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},    // exactly the start
        {2, 0.0f, 1.0f, 0.5f, 0.03025f, 1e-5f},
        {2, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f},
        {2, 1.0f, 0.0f, 0.5f, 0.03125f, 1e-5f},
        {2, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {3, 1.0f, 5.0f, 0.5f, 0.0f, 0.0f},    // unknown type
        {-1, 1.0f, 5.0f, 0.5f, 0.0f, 0.0f},
        {3, 1.0f, 5.0f, 1.0f, 5.0f, 0.0f},    // the end wins before the type
    };
    for (const Case& c : cases) {
        SEFloatInterpolator i;
        i.init(c.type, c.start, c.end);
        float v = i.interpolate(c.t);
        // Cases without a tolerance are compared exactly, so the ends must hit the start or end
        // value with no rounding error.
        if (c.tolerance == 0.0f) {
            EXPECT_EQ(c.expect, v) << c.type << " " << c.t;
        } else {
            EXPECT_NEAR(c.expect, v, c.tolerance) << c.type << " " << c.t;
        }
    }
}

TEST(SEPropertyModifier, LongSourceFaderSetsVolumeAndPausesAtTheEnd)
{
    Pool pool;
    SELongAudioSource* source = SELongAudioSource::create();
    SELongAudioSourceFader* fader = SELongAudioSourceFader::create(source, 0, 1.0f, 0.0f);
    ASSERT_NE(nullptr, fader);
    EXPECT_EQ(source, fader->target());
    // The fader retains its target, which adds one to the reference from create().
    EXPECT_EQ(2u, source->retainCount());
    fader->setStopTargetWhenComplete(true);
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(0.5f, source->volume());
    EXPECT_FALSE(source->paused());
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(0.0f, source->volume());
    EXPECT_TRUE(source->paused());
}

TEST(SEPropertyModifier, AccessorsReachTheInterpolator)
{
    Pool pool;
    SELongAudioSource* source = SELongAudioSource::create();
    SELongAudioSourceFader* fader = SELongAudioSourceFader::create(source, 1, 0.0f, 1.0f);
    fader->setEndValue(0.25f);
    EXPECT_FLOAT_EQ(0.25f, fader->endValue());
    EXPECT_FLOAT_EQ(0.25f, fader->interpolator()->end());
    fader->setStartValue(0.125f);
    EXPECT_FLOAT_EQ(0.125f, fader->interpolator()->start());
    fader->setInterpolationType(2);
    EXPECT_EQ(2, fader->interpolationType());
    // Without the stop flag the end only sets the value.
    fader->modify(3.0f);
    // Progress 3 counts as the end, and the value is the end set afterwards, 0.25, not the 1 given
    // at creation.
    EXPECT_FLOAT_EQ(0.25f, source->volume());
    EXPECT_FALSE(source->paused());
}

TEST(SEPropertyModifier, WrongTargetClassIsRefused)
{
    Pool pool;
    SELongAudioSource* source = SELongAudioSource::create();
    EXPECT_EQ(nullptr, SESoundSourceFader::create(source, 0, 1.0f, 0.0f));
    EXPECT_EQ(nullptr, SESoundEngineFader::create(source, 0, 1.0f, 0.0f));
    // A refused fader must not leave a reference on the target.
    EXPECT_EQ(1u, source->retainCount());
}

TEST(SEPropertyModifier, EngineFaderDrivesTheMasterGainAndStopsEverything)
{
    WaveBackEnd backEnd;
    std::string tone = backEnd.path("t.wav");
    writeToneWav(tone, 0.3, 22050, 1, 16);
    Pool pool;
    SESoundEngine* engine = SESoundEngine::create();
    ASSERT_TRUE(engine->loadBuffer(0, tone));
    // Looped, so that only the fader can bring it to a stop.
    ALuint s = engine->playSound(0, 0, 1, 0, 1, true);
    SESoundEngineFader* fader = SESoundEngineFader::create(engine, 2, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    fader->modify(0.5f);
    // Halfway down the falling type 2 curve, 2^-5 = 0.03125.
    EXPECT_NEAR(0.03125f, engine->masterGain(), 1e-5f);
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(0.0f, engine->masterGain());
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    EXPECT_EQ(AL_STOPPED, state);
    // This engine is released by hand, unlike the pooled sources in the tests above.
    engine->release();
}

} // namespace
