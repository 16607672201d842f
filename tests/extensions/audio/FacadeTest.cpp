// The facade and the platform audio layer: volume clamping, the effect buffer cache, the type id,
// path resolution, and what the back end actually wrote for effects and their gain.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "AudioEngine.h"
#include "AudioTestSupport.h"
#include "EmberAudio.h"
#include "SEAudioManager.h"
#include "SEBufferManager.h"
#include "SENotificationCenter.h"
#include "SESoundEngine.h"
#include "SEUtilities.h"

using namespace audiotest;
using ember::kSESoundResultNoSource;
using ember::kSESoundResultNotPlayable;

namespace {

// Exercises sound effects from the facade down to OpenAL, and in the last tests measures the sound
// that was written. Each fixture has a temporary folder that serves as bundle folder and as target
// of the wave back end, with a 0.3 second tone in it. The back end is a member, so its settings
// are in place before SetUp first reaches for the engine. Tests that measure the output end the
// engine first, because the wave file's sizes are written when the device closes.
class FacadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tone = backEnd.path("tone.wav");
        writeToneWav(tone, 0.3, 22050, 1, 16);
        facade = EmberAudio::AudioEngine::sharedEngine();
    }
    // Runs before the members are destroyed, so the engine is gone before its folder is deleted.
    // For tests that measure the output this is the second call to end().
    void TearDown() override { ember::AudioEngine::end(); }

    WaveBackEnd backEnd;
    std::string tone;
    EmberAudio::AudioEngine* facade = nullptr;
};

TEST_F(FacadeTest, VolumesAreClampedToTheUnitRange)
{
    struct Case
    {
        float in;
        float out;
    };
    // Not-a-number fails every ordered comparison, so what a clamp makes of it depends on how it
    // is written; here it must give 1.
    const Case cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {NAN, 1.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        facade->setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(c.out, facade->getBackgroundMusicVolume()) << c.in;
        facade->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(c.out, facade->getEffectsVolume()) << c.in;
    }
}

TEST_F(FacadeTest, MuteThenUnmuteRestoresTheEffectsVolume)
{
    facade->setEffectsVolume(0.5f);
    ember::AudioEngine* engine = ember::AudioEngine::sharedEngine();
    engine->setMute(true);
    // Starts at 1 so that the check for 0 passes only if OpenAL really filled it in.
    ALfloat listener = 1.0f;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(0.0f, listener);
    EXPECT_TRUE(engine->audioManager()->mute());
    engine->setMute(false);
    // Muting must not overwrite the stored volume: both the facade's value and the listener's gain
    // have to return to 0.5.
    EXPECT_FLOAT_EQ(0.5f, facade->getEffectsVolume());
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(0.5f, listener);
}

TEST_F(FacadeTest, ClassTypeInfoHashesTheTypeName)
{
    // Multiplies by the 32-bit FNV prime and then xors in the upper-cased character, starting from
    // 0 instead of FNV's usual offset. The string is the Itanium ABI's mangled form of
    // EmberAudio::AudioEngine, with each part preceded by its length.
    uint32_t h = 0;
    for (const char* p = "N10EmberAudio11AudioEngineE"; *p; ++p) {
        h = (h * 16777619u) ^ uint32_t(std::toupper(static_cast<unsigned char>(*p)));
    }
    EXPECT_EQ(h, facade->getClassTypeInfo());
    // Asking again must give the same value, not a hash continued from the first result.
    EXPECT_EQ(h, facade->getClassTypeInfo());
}

TEST_F(FacadeTest, AFilePlayedTwiceDecodesOnceWithTwoSoundIds)
{
    unsigned a = facade->playEffect(tone.c_str());
    unsigned b = facade->playEffect(tone.c_str());
    EXPECT_NE(a, b);
    EXPECT_NE(kSESoundResultNotPlayable, a);
    EXPECT_NE(kSESoundResultNoSource, b);
    ember::SEBufferManager* bm = ember::AudioEngine::sharedEngine()->bufferManager();
    // Ids are handed out from 0, so a next id of 1 means that only one buffer was made for the two
    // plays.
    EXPECT_EQ(1, bm->nextBufferId());
    EXPECT_EQ(0, bm->bufferForFile(tone, false));
}

TEST_F(FacadeTest, FreedBufferIdsComeBackLastInFirstOut)
{
    std::string other = backEnd.path("other.wav");
    std::string third = backEnd.path("third.wav");
    writeToneWav(other, 0.1, 22050, 1, 16);
    writeToneWav(third, 0.1, 22050, 1, 16);
    ember::SEBufferManager* bm = ember::AudioEngine::sharedEngine()->bufferManager();
    facade->unloadEffect(tone.c_str());  // never loaded: nothing happens
    EXPECT_EQ(0, bm->nextBufferId());
    // tone gets id 0 and other gets id 1. Unloading them in that order leaves 1 on top of the free
    // list, so third takes 1 and the reloaded tone takes 0, while the next new id stays 2.
    facade->preloadEffect(tone.c_str());
    facade->preloadEffect(other.c_str());
    EXPECT_EQ(1, bm->bufferForFile(other, false));
    facade->unloadEffect(tone.c_str());
    facade->unloadEffect(other.c_str());
    EXPECT_EQ(-1, bm->bufferForFile(tone, false));
    EXPECT_EQ(1, bm->bufferForFile(third, true));
    EXPECT_EQ(0, bm->bufferForFile(tone, true));
    EXPECT_EQ(2, bm->nextBufferId());
}

TEST_F(FacadeTest, UnloadingAPlayingLoopStopsIt)
{
    // A loop does not end by itself, so the stopped state below can only come from the unloading.
    // The returned sound id is the OpenAL source, which is why it can be queried directly.
    unsigned id = facade->playEffect(tone.c_str(), true);
    ALint state = 0;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    ASSERT_EQ(AL_PLAYING, state);
    // OpenAL refuses to delete a buffer that is still attached to a source, so the source has to
    // be stopped and detached first.
    facade->unloadEffect(tone.c_str());
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    EXPECT_EQ(AL_STOPPED, state);
}

TEST_F(FacadeTest, UnreadableFilesGiveNotPlayableAndNoCacheEntry)
{
    std::string missing = backEnd.path("missing.wav");
    EXPECT_EQ(kSESoundResultNotPlayable, facade->playEffect(missing.c_str()));
    EXPECT_EQ(kSESoundResultNotPlayable, facade->playEffect("no/such/sound.wav"));
    ember::SEBufferManager* bm = ember::AudioEngine::sharedEngine()->bufferManager();
    EXPECT_EQ(-1, bm->bufferForFile(missing, false));
    // The next call tries again, and the id went back to the free list.
    writeToneWav(missing, 0.1, 22050, 1, 16);
    EXPECT_NE(kSESoundResultNotPlayable, facade->playEffect(missing.c_str()));
    // Two failed loads and one good one used only id 0; a failure that kept its id would have
    // pushed this number up.
    EXPECT_EQ(1, bm->nextBufferId());
}

TEST_F(FacadeTest, DisabledEngineRefusesEffects)
{
    ember::AudioEngine* engine = ember::AudioEngine::sharedEngine();
    engine->setEnabled(false);
    EXPECT_FALSE(engine->audioManager()->enabled());
    EXPECT_EQ(kSESoundResultNotPlayable, facade->playEffect(tone.c_str()));
    engine->setEnabled(true);
    // The same file plays once the engine is enabled again, so the refusal came from the flag and
    // not from the file.
    EXPECT_NE(kSESoundResultNotPlayable, facade->playEffect(tone.c_str()));
}

TEST_F(FacadeTest, RelativePathsResolveAgainstTheBundle)
{
    std::string dir = backEnd.dir + "/Resource/sfx";
    ASSERT_EQ(0, std::system(("mkdir -p " + dir).c_str()));
    writeToneWav(dir + "/hit.wav", 0.1, 22050, 1, 16);
    struct Case
    {
        std::string in;
        std::string out;
    };
    // Only a relative path that exists under the bundle's Resource folder is rewritten; the others
    // come back unchanged.
    const Case cases[] = {
        {"sfx/hit.wav", backEnd.dir + "/Resource/sfx/hit.wav"},
        {"sfx/none.wav", "sfx/none.wav"},
        {"/abs/hit.wav", "/abs/hit.wav"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.out, ember::SEUtilities::fullPathFromRelativePath(c.in)) << c.in;
    }
    ember::SESoundEngine* se = ember::AudioEngine::sharedEngine()->soundEngine();
    // Loading resolves the path as well: the relative name is passed straight in, with a buffer id
    // chosen by the test.
    EXPECT_TRUE(se->loadBuffer(9, "sfx/hit.wav"));
}

// Uses no fixture, because SetUp would already fetch the engine before the observer could be
// registered.
TEST(FacadeNotifications, ManagerCreationIsAnnounced)
{
    WaveBackEnd backEnd;
    int seen = 0;
    // The counter's address doubles as the observer's identity, and removeObserver is given the
    // same address.
    ember::SENotificationCenter::defaultCenter()->addObserver(&seen, "kSEN_AudioManagerInitialised",
                                                              [&seen] { ++seen; });
    EmberAudio::AudioEngine::sharedEngine()->getEffectsVolume();
    EmberAudio::AudioEngine::sharedEngine()->getEffectsVolume();
    EXPECT_EQ(1, seen);
    EXPECT_EQ(2, ember::SEAudioManager::sharedManagerState());
    // The callback holds a reference to a local variable, so it must be removed before the test
    // returns.
    ember::SENotificationCenter::defaultCenter()->removeObserver(&seen);
    ember::AudioEngine::end();
    EXPECT_EQ(nullptr, ember::SEAudioManager::existingManager());
}

// ---- what the back end wrote ----

TEST_F(FacadeTest, AnEffectLastsItsLength)
{
    facade->playEffect(tone.c_str());
    // Longer than the 0.3 second tone, so that all of it is mixed before the device closes.
    wait(0.7);
    ember::AudioEngine::end();
    Measure m = measure(backEnd.wav);
    EXPECT_NEAR(0.3, m.length, 0.03);
    EXPECT_GT(m.peak, 0.1);
}

TEST_F(FacadeTest, GainHalfHalvesThePeak)
{
    ember::AudioEngine* engine = ember::AudioEngine::sharedEngine();
    engine->playEffect(tone, false, 1.0f, 0.0f, 1.0f);
    wait(0.5);
    engine->playEffect(tone, false, 1.0f, 0.0f, 0.5f);
    wait(0.5);
    ember::AudioEngine::end();
    // Leading silence is cut, so time 0 is the start of the first tone. That tone ends at about
    // 0.3 and the second starts at about 0.5, so a cut at 0.4 falls into the gap between them.
    Measure full = measure(backEnd.wav, "trim 0 0.4");
    Measure half = measure(backEnd.wav, "trim 0.4");
    ASSERT_GT(full.peak, 0.1);
    EXPECT_NEAR(0.5, half.peak / full.peak, 0.05);
}

TEST_F(FacadeTest, AThirtyThirdEffectCutsOffTheFirst)
{
    // 32 quiet loops, then one more: the first loop's source is taken over.
    ember::AudioEngine* engine = ember::AudioEngine::sharedEngine();
    unsigned first = engine->playEffect(tone, true, 1.0f, 0.0f, 0.01f);
    for (int i = 1; i < 32; ++i) {
        engine->playEffect(tone, true, 1.0f, 0.0f, 0.01f);
    }
    unsigned cut = engine->playEffect(tone, false, 1.0f, 0.0f, 0.01f);
    // The same id means the same source: with all 32 in use, the oldest one is reused.
    EXPECT_EQ(first, cut);
    // Starts as true so that the check needs a real read. A source taken over from a loop must
    // lose its looping flag.
    ALint looping = 1;
    alGetSourcei(cut, AL_LOOPING, &looping);
    EXPECT_EQ(AL_FALSE, looping);
}

} // namespace
