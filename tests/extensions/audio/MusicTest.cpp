// Background music and the audio manager: streaming long sources, loops, restart without reopening,
// pause and resume, mute, other audio at the first call, interruptions and the session retries.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "AudioEngine.h"
#include "AudioTestSupport.h"
#include "EMDirectorCaller.h"
#include "EmberAudio.h"
#include "EMInteger.h"
#include "SEAudioManager.h"
#include "SEAudioSession.h"
#include "SEFilePlayer.h"
#include "SELongAudioSource.h"
#include "SENotificationCenter.h"
#include "SESoundEngine.h"
#include "SESoundSource.h"

using namespace audiotest;
using ember::AudioEngine;
using ember::SEAudioManager;
using ember::SEAudioSession;
using ember::SEFilePlayer;

namespace {

// Handed to runFor as the work to do while time passes, and called directly where a test decides
// the exact moment at which the manager gets its turn.
void pump()
{
    SEAudioManager::pump();
}

// Half-second waits asked for by the session's activation retries. It lives outside the fixture
// because the sleeper is a plain function with no object to count in; SetUp puts it back to 0.
int s_sleeps = 0;
// Takes the place of a real sleep, so ten retries cost no time instead of 10 x 0.5 = 5 seconds. It
// also checks that each wait asked for is half a second.
void countSleep(double seconds)
{
    EXPECT_DOUBLE_EQ(0.5, seconds);
    ++s_sleeps;
}

// Counts completion callbacks. It derives from EMObject so that its method can be cast to the
// callback type. The tests keep it on the stack, so they end the engine in their own body; waiting
// for TearDown would leave the manager pointing at a dead listener.
class Listener : public ember::EMObject
{
public:
    void finished(ember::EMObject* source) { ++calls; }
    int calls = 0;
};

class MusicTest : public ::testing::Test
{
protected:
    // Both files last 0.2 s, and the expected lengths in the tests are worked out from that. The
    // sleeper is installed here, before a test body first asks for the engine.
    void SetUp() override
    {
        music = backEnd.path("music.wav");
        writeToneWav(music, 0.2, 22050, 2, 16, 0.5, 330.0);
        effect = backEnd.path("effect.wav");
        writeToneWav(effect, 0.2, 22050, 1, 16, 0.5, 880.0);
        s_sleeps = 0;
        SEAudioSession::setRetrySleeper(countSleep);
    }
    // Several tests have already ended the engine in order to measure its output, so end() must
    // bear a second call. The counting sleeper stays installed until the engine is gone, then is
    // taken out so that it does not reach tests outside this fixture.
    void TearDown() override
    {
        AudioEngine::end();
        SEAudioSession::setRetrySleeper(nullptr);
    }
    SEAudioManager* manager() { return AudioEngine::sharedEngine()->audioManager(); }

    // A member of the fixture, so it is built before SetUp and destroyed after TearDown: the
    // engine starts and ends while the back end still exists.
    WaveBackEnd backEnd;
    std::string music;
    std::string effect;
};

// One pass of the file gives 0.2 s of sound, so more than 0.9 s out of a one-second run can come
// only from looping.
TEST_F(MusicTest, LoopingMusicFillsTheWindow)
{
    EmberAudio::AudioEngine::sharedEngine()->playBackgroundMusic(music.c_str(), true);
    // Playing goes through the EmberAudio facade while the state is read from the ember manager,
    // which shows that both reach the same music.
    EXPECT_TRUE(EmberAudio::AudioEngine::sharedEngine() && manager()->isBackgroundMusicPlaying());
    runFor(1.0, pump);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    // The output must be closed before it is measured, so the engine is ended here and not left to
    // TearDown.
    AudioEngine::end();
    Measure m = measure(backEnd.wav);
    EXPECT_GT(m.length, 0.9);
}

// The loop count is the number of repeats after the first pass: 2 gives 3 passes, 3 x 0.2 = 0.6 s.
// The listener hears of the end once, not once per pass.
TEST_F(MusicTest, LoopCountNPlaysNPlusOneTimesThenReportsTheEnd)
{
    Listener listener;
    manager()->setBackgroundMusicCompletionListener(
        &listener, static_cast<ember::SEL_AudioSourceCallback>(&Listener::finished));
    // Loading by hand leaves room to set a loop count before play(); playBackgroundMusic takes
    // just a looping flag.
    ember::SELongAudioSource* source = manager()->audioSourceLoad(music, 0);
    source->setNumberOfLoops(2);
    source->play();
    runFor(1.0, pump);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_EQ(1, listener.calls);
    AudioEngine::end();
    Measure m = measure(backEnd.wav);
    // The tolerance is far below one pass of 0.2 s, so two passes (0.4) or four (0.8) would fail.
    EXPECT_NEAR(0.6, m.length, 0.03);
}

TEST_F(MusicTest, FrameDriverTicksStreamTheMusicWithoutADirector)
{
    // Nothing pumps here but the frame driver's ticks: the audio manager installed its hook, and a
    // tick runs it even with no director to run the main loop.
    Listener listener;
    manager()->setBackgroundMusicCompletionListener(
        &listener, static_cast<ember::SEL_AudioSourceCallback>(&Listener::finished));
    ember::SELongAudioSource* source = manager()->audioSourceLoad(music, 0);
    source->setNumberOfLoops(2);
    source->play();
    // doCaller() stands in for pump(), so the refills, the repeats and the end report all have to
    // come out of the tick.
    runFor(1.0, [] { ember::EMDirectorCaller::sharedDirectorCaller()->doCaller(); });
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_EQ(1, listener.calls);
    AudioEngine::end();
    Measure m = measure(backEnd.wav);
    EXPECT_NEAR(0.6, m.length, 0.03);
    // TearDown does not touch the director caller, so the test that ticks it destroys it, after
    // the audio manager has ended.
    ember::EMDirectorCaller::destroy();
}

// The effect is played at volume 0 and the music once at its own volume. A peak above 0.1 shows
// that the zero did not reach the music, and a length of 0.2 s shows that stopAllEffects() did not
// cut it short.
TEST_F(MusicTest, EffectsVolumeZeroLeavesMusicAudible)
{
    EmberAudio::AudioEngine* facade = EmberAudio::AudioEngine::sharedEngine();
    facade->setEffectsVolume(0.0f);
    facade->playEffect(effect.c_str());
    facade->playBackgroundMusic(music.c_str(), false);
    // Stopping all effects leaves the music's own context alone.
    facade->stopAllEffects();
    runFor(0.5, pump);
    AudioEngine::end();
    Measure m = measure(backEnd.wav);
    EXPECT_NEAR(0.2, m.length, 0.03);
    EXPECT_GT(m.peak, 0.1);
}

namespace {

// The opens of some files as the kernel reports them (inotify), counted per file.
class OpenWatch
{
public:
    // The files must exist already, since a watch is placed on the file itself and not on its
    // name. Opens made before this point are not counted.
    explicit OpenWatch(const std::vector<std::string>& paths)
    {
        // Non-blocking, so that read() in opens() returns at once when no event is waiting;
        // otherwise draining the queue would hang the test.
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        for (const std::string& p : paths) {
            // The kernel names a file in its events by watch descriptor, so the map leads back
            // from there to the path. A failed watch returns -1 and lands under that key, which is
            // how ok() finds it.
            m_files[inotify_add_watch(m_fd, p.c_str(), IN_OPEN)] = p;
        }
    }
    ~OpenWatch() { close(m_fd); }
    bool ok() const { return m_fd >= 0 && m_files.count(-1) == 0; }
    // Opens of the file since the watch began.
    int opens(const std::string& path)
    {
        // The bytes are read back as inotify_event, so the buffer needs that type's alignment.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof(buffer));
            // An empty queue gives -1 here because of IN_NONBLOCK, so this is the normal way out
            // of the loop and not just the error path.
            if (n <= 0) {
                break;
            }
            for (ssize_t at = 0; at < n;) {
                const inotify_event* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->mask & IN_OPEN) {
                    ++m_opens[m_files[e->wd]];
                }
                // Events vary in size: a fixed header followed by len bytes of name. Stepping by
                // the header alone would go wrong as soon as an event carried a name.
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return m_opens[path];
    }

private:
    int m_fd = -1;
    std::map<int, std::string> m_files;
    std::map<std::string, int> m_opens;
};

} // namespace

// The 1.5 s file is still playing after 0.4 s, so the second play meets a running player. The test
// shows a restart in place by three signs: no new open, the same player object, and a position
// back near the start.
TEST_F(MusicTest, TheSameFileRestartsWithoutReopening)
{
    EmberAudio::AudioEngine* facade = EmberAudio::AudioEngine::sharedEngine();
    std::string longer = backEnd.path("longer.wav");
    writeToneWav(longer, 1.5, 22050, 1, 16);
    // Placed after both files are written, so that writing them does not count as an open.
    OpenWatch watch({ longer, music });
    ASSERT_TRUE(watch.ok());
    facade->playBackgroundMusic(longer.c_str(), false);
    // Loading may open the file more than once, so the count after the first play is taken as the
    // baseline instead of assuming 1.
    const int opens = watch.opens(longer);
    EXPECT_GE(opens, 1);
    runFor(0.4, pump);
    SEFilePlayer* player = manager()->backgroundMusic()->audioSourcePlayer();
    // The position has to be well past 0.1 here, or the check after the restart would pass without
    // any rewind.
    EXPECT_GT(player->currentTime(), 0.2);
    facade->playBackgroundMusic(longer.c_str(), false);
    EXPECT_EQ(opens, watch.opens(longer));
    EXPECT_EQ(player, manager()->backgroundMusic()->audioSourcePlayer());
    EXPECT_LT(player->currentTime(), 0.1);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    // Another file replaces the player.
    EXPECT_EQ(0, watch.opens(music));
    facade->playBackgroundMusic(music.c_str(), false);
    EXPECT_GE(watch.opens(music), 1);
    EXPECT_EQ(opens, watch.opens(longer));
}

TEST_F(MusicTest, ResumeAfterStopDoesNothingAfterPauseResumes)
{
    AudioEngine* engine = AudioEngine::sharedEngine();
    engine->playBackgroundMusic(music, true);
    engine->stopBackgroundMusic();
    engine->resumeBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    // A fresh play leaves the stopped state behind, so the pause that follows acts on running
    // music and the resume has something to continue.
    engine->playBackgroundMusic(music, true);
    engine->pauseBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->resumeBackgroundMusic();
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
}

TEST_F(MusicTest, MuteSilencesThePlayerAndKeepsTheVolume)
{
    AudioEngine* engine = AudioEngine::sharedEngine();
    engine->setBackgroundMusicVolume(0.6f);  // before any file: stored, applied by the load
    engine->playBackgroundMusic(music, true);
    SEFilePlayer* player = manager()->backgroundMusic()->audioSourcePlayer();
    EXPECT_FLOAT_EQ(0.6f, player->volume());
    engine->setMute(true);
    EXPECT_FLOAT_EQ(0.0f, player->volume());
    EXPECT_FLOAT_EQ(0.6f, engine->backgroundMusicVolume());
    std::string other = backEnd.path("other.wav");
    writeToneWav(other, 0.2, 22050, 1, 16);
    engine->preloadBackgroundMusic(other);
    // Another file means another player, so the pointer has to be fetched again; the earlier one
    // must not be used after the preload.
    player = manager()->backgroundMusic()->audioSourcePlayer();
    EXPECT_FLOAT_EQ(0.0f, player->volume());
    engine->setMute(false);
    EXPECT_FLOAT_EQ(0.6f, player->volume());
}

// A load that fails still leaves a source object behind, so callers have to check the player and
// not the source. The same source pointer serves both failures, the absent file and the
// unsupported channel count.
TEST_F(MusicTest, AMissingFileLeavesTheSourceLoadedWithoutAPlayer)
{
    AudioEngine* engine = AudioEngine::sharedEngine();
    engine->playBackgroundMusic(backEnd.path("none.ogg"), true);
    ember::SELongAudioSource* source = manager()->backgroundMusic();
    EXPECT_EQ(1, source->state());
    EXPECT_EQ(nullptr, source->audioSourcePlayer());
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    // With no player behind the source, these three calls must pass without a crash and without
    // starting anything.
    engine->pauseBackgroundMusic();
    engine->resumeBackgroundMusic();
    engine->rewindBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    // Three channels are more than the player takes.
    std::string three = backEnd.path("three.wav");
    ASSERT_TRUE(sox("-n -r 22050 -c 3 -b 16 " + three + " synth 0.2 sine 440"));
    engine->playBackgroundMusic(three, true);
    EXPECT_EQ(nullptr, source->audioSourcePlayer());
}

TEST_F(MusicTest, OtherAudioAtTheFirstCallKeepsMusicSilentButEffectsPlay)
{
    // Has to come before the engine is first asked for, because the manager looks at other audio
    // when it starts.
    SEAudioSession::sharedSession()->setOtherAudioPlaying(true);
    EmberAudio::AudioEngine* facade = EmberAudio::AudioEngine::sharedEngine();
    facade->playBackgroundMusic(music.c_str(), true);
    EXPECT_FALSE(manager()->willPlayBackgroundMusic());
    EXPECT_EQ(SEAudioSession::kCategoryAmbient, SEAudioSession::sharedSession()->category());
    // The file is loaded all the same; it is the start of playing that is held back.
    EXPECT_NE(nullptr, manager()->backgroundMusic()->audioSourcePlayer());
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    // The mode is decided once: the other audio stopping changes nothing.
    SEAudioSession::sharedSession()->setOtherAudioPlaying(false);
    facade->playBackgroundMusic(music.c_str(), true);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    facade->playEffect(effect.c_str());
    runFor(0.5, pump);
    AudioEngine::end();
    Measure m = measure(backEnd.wav);
    // 0.2 s is the effect alone. Looping music would have filled the half second.
    EXPECT_NEAR(0.2, m.length, 0.03);
}

// Beginning an interruption deactivates the session, clears the current context and pauses the
// music; the end has to undo all three. The context is noted first, to show that the same one
// comes back and not a new one.
TEST_F(MusicTest, InterruptionPausesAndTheEndRestoresContextSessionAndMusic)
{
    AudioEngine* engine = AudioEngine::sharedEngine();
    engine->playBackgroundMusic(music, true);
    SEAudioManager* am = manager();
    ALCcontext* context = am->soundEngine()->openALContext();
    ASSERT_TRUE(am->audioSessionSetActive(true));
    SEAudioSession* session = SEAudioSession::sharedSession();
    session->simulateInterruptionBegin();
    session->simulateInterruptionBegin();  // handled once
    EXPECT_TRUE(am->interrupted());
    EXPECT_FALSE(session->isActive());
    EXPECT_EQ(nullptr, alcGetCurrentContext());
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    // Pumping the players spares the process-wide context.
    pump();
    EXPECT_EQ(nullptr, alcGetCurrentContext());

    // Three activations fail and the fourth succeeds, with one wait after each failure: three
    // sleeps.
    session->setActivationFailures(3);
    session->simulateInterruptionEnd();
    EXPECT_FALSE(am->interrupted());
    EXPECT_EQ(3, s_sleeps);
    EXPECT_TRUE(session->isActive());
    EXPECT_EQ(context, alcGetCurrentContext());
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    // An end without a begin does nothing.
    session->simulateInterruptionEnd();
    EXPECT_EQ(3, s_sleeps);
}

// More failures are queued than the manager is willing to meet. It makes one attempt and ten
// retries, 11 attempts with 10 waits between them, then gives up on the session but still makes
// the context current again.
TEST_F(MusicTest, TenFailedActivationsThenAudioGoesOn)
{
    // Asking for the manager brings it into being, so that there is someone to handle the
    // interruption below.
    SEAudioManager* am = manager();
    SEAudioSession* session = SEAudioSession::sharedSession();
    session->simulateInterruptionBegin();
    session->setActivationFailures(50);
    int before = session->activationAttempts();
    session->simulateInterruptionEnd();
    EXPECT_EQ(10, s_sleeps);
    EXPECT_EQ(11, session->activationAttempts() - before);
    EXPECT_EQ(am->soundEngine()->openALContext(), alcGetCurrentContext());
    // 11 of the 50 failures were used up; the other 39 would otherwise hit later activations.
    session->setActivationFailures(0);
}

// The first play is refused for lack of a context, but it posts the notification and ends the
// interruption on the way, so the same call succeeds the second time.
TEST_F(MusicTest, APlayWithoutContextDuringAnInterruptionRestoresIt)
{
    EmberAudio::AudioEngine* facade = EmberAudio::AudioEngine::sharedEngine();
    // Loaded while the context is still there, so that the refusal below comes from the context
    // and not from a missing buffer.
    facade->preloadEffect(effect.c_str());
    int bad = 0;
    ember::SENotificationCenter::defaultCenter()->addObserver(&bad, "kSEN_BadAlContext", [&bad] { ++bad; });
    SEAudioSession::sharedSession()->simulateInterruptionBegin();
    EXPECT_EQ(ember::kSESoundResultNoSource, facade->playEffect(effect.c_str()));
    EXPECT_EQ(1, bad);
    EXPECT_FALSE(manager()->interrupted());
    EXPECT_NE(nullptr, alcGetCurrentContext());
    EXPECT_NE(ember::kSESoundResultNoSource, facade->playEffect(effect.c_str()));
    // The observer holds a reference to a local variable, so it must be removed before the test
    // returns.
    ember::SENotificationCenter::defaultCenter()->removeObserver(&bad);
}

TEST_F(MusicTest, EndingDuringAnInterruptionClosesTheDevice)
{
    // No context is current: the engine still destroys its own, after the players' one.
    EmberAudio::AudioEngine::sharedEngine()->playBackgroundMusic(music.c_str(), true);
    runFor(0.3, pump);
    SEAudioSession::sharedSession()->simulateInterruptionBegin();
    ASSERT_EQ(nullptr, alcGetCurrentContext());
    AudioEngine::end();
    EXPECT_EQ(nullptr, SEFilePlayer::playersContext());
    // The back end wrote its sizes at the close: the file reads as the music so far.
    Measure m = measure(backEnd.wav);
    EXPECT_GT(m.length, 0.2);
}

TEST_F(MusicTest, AStarvedSourceIsReplayed)
{
    AudioEngine* engine = AudioEngine::sharedEngine();
    engine->playBackgroundMusic(music, true);
    // Fills the queue once, so that there is something to run out of.
    pump();
    // A stall longer than the queue: the source runs dry and stops on its own.
    wait(1.3);
    // This one pump has to notice that the source stopped by itself and start it again. The run
    // after it shows that the music keeps going and did not just play out one refill.
    pump();
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    runFor(0.3, pump);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
}

// Mode 2 is the one that depends on other audio, so it appears with both values: with other audio
// it gives way, without it the music plays. Mode 1 plays even over other audio, and mode 7 ends up
// like mode 0.
TEST_F(MusicTest, ModesPickTheCategory)
{
    SEAudioManager* am = manager();
    struct Case
    {
        int32_t mode;
        bool other;
        const char* category;
        bool music;
    };
    const Case cases[] = {
        {0, false, SEAudioSession::kCategoryAmbient, false},
        {1, true, SEAudioSession::kCategorySoloAmbient, true},
        {2, true, SEAudioSession::kCategoryAmbient, false},
        {2, false, SEAudioSession::kCategorySoloAmbient, true},
        {3, false, SEAudioSession::kCategoryPlayback, true},
        {4, false, SEAudioSession::kCategoryPlayAndRecord, true},
        {7, true, SEAudioSession::kCategoryAmbient, false},
    };
    for (const Case& c : cases) {
        // Set before the mode, since setMode() settles the category and the music flag from what
        // it finds at that moment.
        SEAudioSession::sharedSession()->setOtherAudioPlaying(c.other);
        am->setMode(c.mode);
        EXPECT_EQ(c.category, am->audioSessionCategory()) << c.mode;
        EXPECT_EQ(c.music, am->willPlayBackgroundMusic()) << c.mode;
    }
    SEAudioSession::sharedSession()->setOtherAudioPlaying(false);
    EXPECT_FALSE(am->isDeviceMuted());
    SEAudioSession::sharedSession()->setRoute("");
    EXPECT_TRUE(am->isDeviceMuted());
}

// Behaviour 1 pauses on resigning and resumes on return; behaviour 2 stops, and the return does
// not bring the music back. While resigned under behaviour 1 the session is switched to ambient
// but the manager keeps its own category, which is what it sets again afterwards.
TEST_F(MusicTest, ResignBehavioursStopAndResumeTheLongSources)
{
    AudioEngine* engine = AudioEngine::sharedEngine();
    SEAudioManager* am = manager();
    ember::SENotificationCenter* center = ember::SENotificationCenter::defaultCenter();
    engine->playBackgroundMusic(music, true);
    // Without auto-handling nothing observes the application.
    center->postNotification("UIApplicationWillResignActiveNotification");
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());

    // The second argument switches on the automatic handling that was absent above.
    am->setResignBehavior(1, true);
    center->postNotification("UIApplicationWillResignActiveNotification");
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    EXPECT_TRUE(am->backgroundMusic()->systemPaused());
    EXPECT_EQ(SEAudioSession::kCategoryAmbient, SEAudioSession::sharedSession()->category());
    EXPECT_EQ(SEAudioSession::kCategorySoloAmbient, am->audioSessionCategory());
    center->postNotification("UIApplicationDidBecomeActiveNotification");
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    EXPECT_FALSE(am->backgroundMusic()->systemPaused());
    EXPECT_EQ(SEAudioSession::kCategorySoloAmbient, SEAudioSession::sharedSession()->category());

    am->setResignBehavior(2, true);
    center->postNotification("UIApplicationWillResignActiveNotification");
    center->postNotification("UIApplicationDidBecomeActiveNotification");
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    // Behaviour 2 left the music stopped, so it is started again to give the terminate
    // notification something to stop.
    engine->playBackgroundMusic(music, true);
    center->postNotification("UIApplicationWillTerminateNotification");
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
}

TEST_F(MusicTest, InterruptTargetGroupMutesAndDisablesItsMembers)
{
    Pool pool;
    SEAudioManager* am = manager();
    ember::SESoundEngine* se = am->soundEngine();
    ember::SEAudioInterruptTargetGroup* group = ember::SEAudioInterruptTargetGroup::create();
    // Set before anything joins, so that the engine's mute below can come only from joining the
    // group.
    group->setMute(true);
    ASSERT_TRUE(group->addAudioInterruptTarget(se));  // takes the group's values
    EXPECT_TRUE(se->mute());
    // An object that is not an interrupt target is refused, and the count of 2 further down
    // confirms that it was not kept.
    EXPECT_FALSE(group->addAudioInterruptTarget(ember::EMInteger::create(3)));
    ASSERT_TRUE(group->addAudioInterruptTarget(am->backgroundMusic()));
    EXPECT_TRUE(am->backgroundMusic()->mute());
    group->setMute(false);
    EXPECT_FALSE(se->mute());
    EXPECT_FALSE(am->backgroundMusic()->mute());
    group->setEnabled(false);
    EXPECT_FALSE(se->enabled());
    EXPECT_FALSE(am->backgroundMusic()->enabled());
    EXPECT_EQ(2u, group->count());
    // A member that leaves keeps the last value it was given: the engine stays disabled while the
    // music, still in the group, is enabled again.
    group->removeAudioInterruptTarget(se);
    group->setEnabled(true);
    EXPECT_FALSE(se->enabled());
    EXPECT_TRUE(am->backgroundMusic()->enabled());
}

// Stands outside the fixture, so it brings its own back end and ends the manager itself.
TEST(AudioManagerStart, BackgroundInitialisationUsesTheConfiguredMode)
{
    WaveBackEnd backEnd;
    SEAudioManager::initAsynchronously(3);
    // The state has left 0 by the time the call returns, whether or not the background work is
    // done. That is what makes the second request, with mode 1, have no effect.
    EXPECT_NE(0, SEAudioManager::sharedManagerState());
    SEAudioManager::initAsynchronously(1);  // only from state 0
    // Once this returns the manager is complete: the state is 2 and the mode is the 3 of the first
    // request.
    SEAudioManager* am = SEAudioManager::sharedManager();
    EXPECT_EQ(2, SEAudioManager::sharedManagerState());
    EXPECT_EQ(3, am->mode());
    EXPECT_TRUE(am->soundEngine()->functioning());
    SEAudioManager::end();
    EXPECT_EQ(nullptr, SEAudioManager::existingManager());
}

} // namespace
