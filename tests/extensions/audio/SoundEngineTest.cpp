// The effects engine: source rotation and groups, the refusal order of playing, the buffer table
// and its growth, unloading, mute, and the decoders behind loading.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "EMArray.h"
#include "EMAutoreleasePool.h"
#include "EMInteger.h"
#include "EMString.h"
#include "SESoundEngine.h"
#include "SESoundSource.h"

// Drives SESoundEngine directly and judges it by return values and by what OpenAL reports about
// its sources, not by the recorded sound. Each test gets a fresh engine and a 0.3 s mono tone, so
// the buffer table and the source rotation start from known positions. Typically a test loads the
// tone under a buffer id, plays it on a source group and compares the source name it gets back
// with the engine's own numbering. The decoder tests reuse the same fixture with files made by sox
// and lame, which must be installed.
USING_NS_EM;
using namespace audiotest;

namespace {

class SoundEngineTest : public ::testing::Test
{
protected:
    // The back end is a member and so already exists when the engine is created. A failed
    // assertion here makes gtest skip the test body, so the tests can rely on a working engine.
    void SetUp() override
    {
        engine = SESoundEngine::create();
        ASSERT_TRUE(engine->functioning());
        tone = backEnd.path("tone.wav");
        writeToneWav(tone, 0.3, 22050, 1, 16);
    }
    // The macro also clears the pointer, so a test may release the engine early and this second
    // release does nothing.
    void TearDown() override { EM_SAFE_RELEASE_NULL(engine); }

    // 0 is not a source state in OpenAL, so a query that fails cannot be mistaken for playing,
    // paused or stopped.
    ALint state(ALuint source)
    {
        ALint s = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &s);
        return s;
    }
    // The name of the buffer on the source, or 0 when there is none. This tells which sound a
    // source holds, which its state alone does not.
    ALint attached(ALuint source)
    {
        ALint b = 0;
        alGetSourcei(source, AL_BUFFER, &b);
        return b;
    }

    WaveBackEnd backEnd;
    SESoundEngine* engine = nullptr;
    std::string tone;
};

// The tests below build on these defaults: 32 sources, all in group 0, and buffer ids 0 to 63.
TEST_F(SoundEngineTest, FreshEngineHasAllSourcesInOneGroupAndGainReadsBack)
{
    EXPECT_EQ(32, engine->sourceTotal());
    EXPECT_EQ(1u, engine->sourceGroupTotal());
    EXPECT_EQ(64, engine->bufferTotal());
    EXPECT_TRUE(engine->getGainWorks());
}

TEST_F(SoundEngineTest, SourcesRotateAndAThirtyThirdEffectCutsOffSourceZero)
{
    ASSERT_TRUE(engine->loadBuffer(0, tone));
    ASSERT_TRUE(engine->loadBuffer(1, tone));
    for (int32_t i = 0; i < 32; ++i) {
        // Looping keeps every source busy. The 0.3 s tone could otherwise end during the loop and
        // leave a free source, and then nothing would have to be cut off.
        EXPECT_EQ(engine->sourceName(i), engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true)) << i;
    }
    ALuint first = engine->sourceName(0);
    EXPECT_EQ(AL_PLAYING, state(first));
    EXPECT_EQ(first, engine->playSound(1, 0, 1.0f, 0.0f, 1.0f, false));
    // Source 0 was playing buffer 0, so finding buffer 1 on it proves that the old sound was
    // replaced. The next play takes source 1: the rotation moves on and does not stay at the
    // source it just cut.
    EXPECT_EQ(ALint(engine->bufferName(1)), attached(first));
    EXPECT_EQ(engine->sourceName(1), engine->playSound(1, 0, 1.0f, 0.0f, 1.0f, false));
}

// With 32 looping sounds in a group that may not be interrupted, the next play has nowhere to go.
// The loop over the states shows that the refusal left all 32 running.
TEST_F(SoundEngineTest, FullNonInterruptibleGroupRefusesAndCutsNothing)
{
    ASSERT_TRUE(engine->loadBuffer(0, tone));
    engine->setSourceGroupNonInterruptible(0, true);
    for (int32_t i = 0; i < 32; ++i) {
        ASSERT_EQ(engine->sourceName(i), engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true));
    }
    EXPECT_EQ(kSESoundResultNoSource, engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false));
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(AL_PLAYING, state(engine->sourceName(i)));
    }
    // A stopped source is free again.
    engine->stopSound(engine->sourceName(5));
    // Source 5 is the only free one, so it is found wherever the rotation happens to stand.
    EXPECT_EQ(engine->sourceName(5), engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false));
}

// Tells the two refusals apart. A bad buffer, a disabled group or a disabled engine gives
// NotPlayable; a group that does not exist gives NoSource.
TEST_F(SoundEngineTest, PlayRefusesInItsOrder)
{
    ASSERT_TRUE(engine->loadBuffer(0, tone));
    EXPECT_EQ(kSESoundResultNotPlayable, engine->playSound(1, 0, 1, 0, 1, false));     // not loaded
    EXPECT_EQ(kSESoundResultNotPlayable, engine->playSound(-1, 0, 1, 0, 1, false));    // outside the table
    EXPECT_EQ(kSESoundResultNotPlayable, engine->playSound(500, 7, 1, 0, 1, false));   // buffer checked first
    EXPECT_EQ(kSESoundResultNoSource, engine->playSound(0, 1, 1, 0, 1, false));        // no such group
    EXPECT_EQ(kSESoundResultNoSource, engine->playSound(0, -1, 1, 0, 1, false));
    engine->setSourceGroupEnabled(0, true);  // raises the disabled flag
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
    EXPECT_EQ(kSESoundResultNotPlayable, engine->playSound(0, 0, 1, 0, 1, false));
    engine->setSourceGroupEnabled(0, false);
    EXPECT_NE(kSESoundResultNotPlayable, engine->playSound(0, 0, 1, 0, 1, false));
    // For the engine as a whole false does mean disabled, the opposite sense to the group call
    // above.
    engine->setEnabled(false);
    EXPECT_EQ(kSESoundResultNotPlayable, engine->playSound(0, 0, 1, 0, 1, false));
}

TEST_F(SoundEngineTest, DisablingAGroupStopsIt)
{
    ASSERT_TRUE(engine->loadBuffer(0, tone));
    // Looping, so the source cannot have stopped by reaching its end before the check.
    ALuint s = engine->playSound(0, 0, 1, 0, 1, true);
    ASSERT_EQ(AL_PLAYING, state(s));
    engine->setSourceGroupEnabled(0, true);
    EXPECT_EQ(AL_STOPPED, state(s));
}

// Groups take consecutive sources in the order of their sizes, and each size is first brought into
// range. With {30, 10} the first group takes 0 to 29, and the second gets the 2 that remain of 32
// instead of 10.
TEST_F(SoundEngineTest, GroupSizesAreSanitised)
{
    ASSERT_TRUE(engine->loadBuffer(0, tone));
    struct Case
    {
        std::vector<int32_t> sizes;
        int32_t group;
        uint32_t expectFirst;  // 0 = the source at `firstIndex`
        int32_t firstIndex;
    };
    const Case cases[] = {
        {{4, 0, 28}, 1, kSESoundResultNoSource, 0},  // an empty group has no source
        {{-3, 2}, 0, kSESoundResultNoSource, 0},     // negative counts as 0
        {{-3, 2}, 1, 0, 0},                          // and the next group starts at source 0
        {{30, 10}, 1, 0, 30},                        // cut to the two sources left
    };
    for (const Case& c : cases) {
        engine->defineSourceGroups(c.sizes.data(), int32_t(c.sizes.size()));
        uint32_t r = engine->playSound(0, c.group, 1, 0, 1, false);
        if (c.expectFirst) {
            EXPECT_EQ(c.expectFirst, r);
        } else {
            EXPECT_EQ(engine->sourceName(c.firstIndex), r);
        }
    }
    // Cut: the group of 2 wraps after its two sources.
    engine->defineSourceGroups(cases[3].sizes.data(), 2);
    EXPECT_EQ(engine->sourceName(30), engine->playSound(0, 1, 1, 0, 1, false));
    EXPECT_EQ(engine->sourceName(31), engine->playSound(0, 1, 1, 0, 1, false));
    EXPECT_EQ(engine->sourceName(30), engine->playSound(0, 1, 1, 0, 1, false));

    // Entries that are not numbers count as 0.
    Pool pool;
    // The array form follows the same rules: "x" becomes 0 and 3 stays 3, so group 0 is empty but
    // still counted, and group 1 begins at source 0.
    EMArray* sizes = EMArray::create();
    sizes->addObject(EMString::create("x"));
    sizes->addObject(EMInteger::create(3));
    engine->defineSourceGroups(sizes);
    EXPECT_EQ(2u, engine->sourceGroupTotal());
    EXPECT_EQ(kSESoundResultNoSource, engine->playSound(0, 0, 1, 0, 1, false));
    EXPECT_EQ(engine->sourceName(0), engine->playSound(0, 1, 1, 0, 1, false));
}

TEST_F(SoundEngineTest, PlayingOnAPausedSourceReplacesItsSound)
{
    ASSERT_TRUE(engine->loadBuffer(0, tone));
    ASSERT_TRUE(engine->loadBuffer(1, tone));
    // A group of one source forces the second play onto the paused one; in a larger group the
    // rotation would pass on to a neighbour.
    int32_t one = 1;
    engine->defineSourceGroups(&one, 1);
    ALuint s = engine->playSound(0, 0, 1, 0, 1, true);
    engine->pauseSound(s);
    ASSERT_EQ(AL_PAUSED, state(s));
    EXPECT_EQ(s, engine->playSound(1, 0, 1, 0, 1, false));
    EXPECT_EQ(ALint(engine->bufferName(1)), attached(s));
    EXPECT_EQ(AL_PLAYING, state(s));
}

// The table grows by 16 when an id does not fit: id 64 is one past the end of 64 and gives 80,
// then id 80 is one past the end of 80 and gives 96. Both cases share one engine, so the second
// also loads id 64 over an existing buffer.
TEST_F(SoundEngineTest, BufferTableGrowsInSteps)
{
    std::vector<short> pcm(100, 0);
    struct Case
    {
        std::vector<int32_t> ids;
        int32_t total;
    };
    const Case cases[] = {{{64}, 80}, {{64, 80}, 96}};
    for (const Case& c : cases) {
        SESoundEngine* e = engine;
        for (int32_t id : c.ids) {
            // 100 samples of 16 bits make the 200 bytes.
            ASSERT_TRUE(e->loadBufferFromData(id, pcm.data(), AL_FORMAT_MONO16, 200, 22050));
        }
        EXPECT_EQ(c.total, e->bufferTotal());
        EXPECT_TRUE(e->validateBufferId(c.ids.back()));
        // The last slot, 79 or 95, was made by growing but never loaded, so it must not count as
        // valid.
        EXPECT_FALSE(e->validateBufferId(c.total - 1) && c.total - 1 != c.ids.back());
    }
}

// Going from 64, one step of 16 gives 80, which still has no slot 80, so the growth has to go on
// to 96 within a single load.
TEST_F(SoundEngineTest, LoadingIntoEightyOnAFreshEngineGrowsStraightToNinetySix)
{
    std::vector<short> pcm(100, 0);
    ASSERT_TRUE(engine->loadBufferFromData(80, pcm.data(), AL_FORMAT_MONO16, 200, 22050));
    EXPECT_EQ(96, engine->bufferTotal());
    EXPECT_FALSE(engine->loadBufferFromData(-1, pcm.data(), AL_FORMAT_MONO16, 200, 22050));
    // Missing data is refused even though the id is in range, and the id stays invalid.
    EXPECT_FALSE(engine->loadBufferFromData(3, nullptr, AL_FORMAT_MONO16, 200, 22050));
    EXPECT_FALSE(engine->validateBufferId(3));
    // A failed record is reused by the next load into its id.
    EXPECT_TRUE(engine->loadBufferFromData(3, pcm.data(), AL_FORMAT_MONO16, 200, 22050));
    EXPECT_EQ(200, engine->bufferSizeInBytes(3));
    EXPECT_EQ(22050, engine->bufferFrequencyInHertz(3));
    // Id 4 lies inside the table but was never loaded; -1 sets that apart from a real size.
    EXPECT_EQ(-1, engine->bufferSizeInBytes(4));
}

// OpenAL will not delete a buffer that is still attached to a source, so unloading has to stop the
// source and detach the buffer first. The sound loops, so it would not have ended by itself.
TEST_F(SoundEngineTest, UnloadingStopsALoopingSourceAndDetachesIt)
{
    ASSERT_TRUE(engine->loadBuffer(0, tone));
    ALuint s = engine->playSound(0, 0, 1, 0, 1, true);
    ASSERT_EQ(AL_PLAYING, state(s));
    EXPECT_TRUE(engine->unloadBuffer(0));
    EXPECT_EQ(AL_STOPPED, state(s));
    EXPECT_EQ(0, attached(s));
    EXPECT_FALSE(engine->validateBufferId(0));
    // One past the last id of a table of 64.
    EXPECT_FALSE(engine->unloadBuffer(64));
    EXPECT_FLOAT_EQ(-1.0f, engine->bufferDurationInSeconds(0));
}

TEST_F(SoundEngineTest, MuteKeepsTheMasterGainToRestore)
{
    engine->setMasterGain(0.5f);
    engine->setMute(true);
    // Starts at 1 so that a query that fails cannot pass for a muted listener.
    ALfloat listener = 1.0f;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(0.0f, listener);
    EXPECT_FLOAT_EQ(0.5f, engine->masterGain());
    engine->setMasterGain(0.25f);  // only stored while muted
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(0.0f, listener);
    // Unmuting brings back the gain set during the mute, 0.25, and not the 0.5 from before it.
    engine->setMute(false);
    EXPECT_FLOAT_EQ(0.25f, engine->masterGain());
}

TEST_F(SoundEngineTest, HeldSoundSourceLocksItsSourceUntilReleased)
{
    ASSERT_TRUE(engine->loadBuffer(0, tone));
    int32_t two = 2;
    // Two sources are enough to show the lock: with one of them held, each play has to land on the
    // other.
    engine->defineSourceGroups(&two, 1);
    SESoundSource* held = nullptr;
    {
        Pool pool;
        held = engine->soundSourceForSound(0, 0);
        ASSERT_NE(nullptr, held);
        held->retain();
    }
    EXPECT_EQ(engine->sourceName(0), held->sourceId());
    EXPECT_NEAR(0.3f, held->durationInSeconds(), 0.001f);
    held->setPan(0.25f);
    EXPECT_FLOAT_EQ(0.25f, held->pan());
    held->setMute(true);
    // A gain set during the mute is remembered and not applied. Reading AL_GAIN after the unmute
    // shows that the 0.4 then reaches the source itself.
    held->setGain(0.4f);
    EXPECT_FLOAT_EQ(0.4f, held->gain());
    held->setMute(false);
    ALfloat g = 0;
    alGetSourcef(held->sourceId(), AL_GAIN, &g);
    EXPECT_FLOAT_EQ(0.4f, g);
    // Source 0 is locked: both plays go to source 1.
    EXPECT_EQ(engine->sourceName(1), engine->playSound(0, 0, 1, 0, 1, false));
    EXPECT_EQ(engine->sourceName(1), engine->playSound(0, 0, 1, 0, 1, false));
    held->release();
    // The last release gave source 0 back, and the rotation comes round to it after source 1.
    EXPECT_EQ(engine->sourceName(0), engine->playSound(0, 0, 1, 0, 1, false));
}

TEST_F(SoundEngineTest, AHeldSourceOutlivingItsEngineLetsGoSafely)
{
    ASSERT_TRUE(engine->loadBuffer(0, tone));
    SESoundSource* held = nullptr;
    {
        Pool pool;
        held = engine->soundSourceForSound(0, 0);
        ASSERT_NE(nullptr, held);
        held->retain();
    }
    // The engine goes first, on purpose. From here the held object has to answer with failure
    // values and survive its own release without reaching for the engine.
    EM_SAFE_RELEASE_NULL(engine);
    EXPECT_FLOAT_EQ(-1.0f, held->durationInSeconds());
    EXPECT_FALSE(held->setSoundId(0));
    held->release();
}

struct DecodeCase
{
    const char* name;
    const char* make;  // sox/lame command with %s for the output; empty = written here
    bool loads;
    int32_t format;
    int32_t frequency;
};

// Takes the engine, back end and tone from SoundEngineTest and adds the table row as a parameter,
// so each file is decoded by a fresh engine.
class DecoderTest : public SoundEngineTest, public ::testing::WithParamInterface<DecodeCase>
{
};

TEST_P(DecoderTest, ReaderByExtensionAndFormat)
{
    const DecodeCase& c = GetParam();
    std::string out = backEnd.path(c.name);
    char command[1024];
    // The path is passed three times because the MP3 command uses it three times; the commands
    // with one %s ignore the extra arguments.
    std::snprintf(command, sizeof command, c.make, out.c_str(), out.c_str(), out.c_str());
    ASSERT_EQ(0, std::system(command)) << command;
    EXPECT_EQ(c.loads, engine->loadBuffer(2, out));
    if (c.loads) {
        EXPECT_EQ(c.frequency, engine->bufferFrequencyInHertz(2));
        // MP3 adds its encoder delay and padding.
        EXPECT_NEAR(0.3f, engine->bufferDurationInSeconds(2), 0.1f);
    } else {
        EXPECT_FALSE(engine->validateBufferId(2));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DecoderTest,
    ::testing::Values(
        // 8-bit stays 8-bit only through the linear-PCM reader: ".WAV" goes there.
        DecodeCase{"u8.WAV", "sox -n -r 11025 -c 1 -b 8 -e unsigned %s synth 0.3 sine 440 2>/dev/null", true,
                   AL_FORMAT_MONO8, 11025},
        DecodeCase{"s16", "sox -n -r 22050 -c 2 -b 16 -t wav %s synth 0.3 sine 440 2>/dev/null", true,
                   AL_FORMAT_STEREO16, 22050},
        DecodeCase{"s24.wav", "sox -n -r 22050 -c 1 -b 24 %s synth 0.3 sine 440 2>/dev/null", false, 0, 0},
        DecodeCase{"rifx.wav", "sox -n -r 22050 -c 1 -b 16 -B %s synth 0.3 sine 440 2>/dev/null", false, 0, 0},
        DecodeCase{"aiffnoext", "sox -n -r 22050 -c 1 -b 16 -t aiff %s synth 0.3 sine 440 2>/dev/null", false, 0, 0},
        DecodeCase{"three.wav", "sox -n -r 22050 -c 3 -b 16 %s synth 0.3 sine 440 2>/dev/null", false, 0, 0},
        DecodeCase{"mono.caf", "sox -n -r 16000 -c 1 -b 16 %s synth 0.3 sine 440 2>/dev/null", true,
                   AL_FORMAT_MONO16, 16000},
        DecodeCase{"mono.mp3",
                   "sox -n -r 22050 -c 1 -b 16 %s.src.wav synth 0.3 sine 440 2>/dev/null && "
                   "lame --quiet %s.src.wav %s",
                   true, AL_FORMAT_MONO16, 22050},
        DecodeCase{"garbage.ogg", "echo nonsense > %s", false, 0, 0}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) {
        // gtest accepts only letters, digits and underscores in a test name, so "u8.WAV" becomes
        // "u8_WAV". The names must still differ after the change, as "mono_caf" and "mono_mp3" do.
        std::string n = info.param.name;
        for (char& ch : n) {
            // isalnum() is undefined for negative values, which a plain char can hold, hence the
            // cast.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return n;
    });

TEST_F(SoundEngineTest, FormatsAndDurations)
{
    std::string mp3src = backEnd.path("m.wav");
    std::string mp3 = backEnd.path("m.mp3");
    ASSERT_TRUE(sox("-n -r 22050 -c 1 -b 16 " + mp3src + " synth 0.5 sine 440"));
    ASSERT_EQ(0, std::system(("lame --quiet " + mp3src + " " + mp3).c_str()));
    ASSERT_TRUE(engine->loadBuffer(5, mp3));
    // The decoder yields fewer frames than the header promises; the zeroed rest stays.
    EXPECT_EQ(12732 * 2, engine->bufferSizeInBytes(5));
    EXPECT_EQ(22050, engine->bufferFrequencyInHertz(5));

    std::string stereo = backEnd.path("one.wav");
    writeToneWav(stereo, 1.0, 44100, 2, 16);
    ASSERT_TRUE(engine->loadBuffer(6, stereo));
    // 44100 frames of 4 bytes are 176400 bytes, which is exactly one second. A duration that left
    // out the second channel would come to 2.
    EXPECT_FLOAT_EQ(1.0f, engine->bufferDurationInSeconds(6));
}

} // namespace
