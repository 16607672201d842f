/*
 * Owns the game's audio as a whole: the sound engine, two long-source channels (channel 0 is the
 * background music) and the platform audio session. A single instance is built on first use or on
 * a background thread, and both ways meet at one class lock. The mode picks a session category and
 * decides whether music may play, which the music methods check before starting. Interruptions
 * take the AL context down and bring it back, while the application events stop the channels and
 * may resume them later.
 */
#include "SEAudioManager.h"

#include <mutex>
#include <thread>

#include <AL/al.h>
#include <AL/alc.h>

#include "EMArray.h"
#include "EMDirectorCaller.h"
#include "SEFilePlayer.h"
#include "SENotificationCenter.h"
#include "SESoundEngine.h"

NS_EM_BEGIN

const char* const SEAudioManager::kInitialisedNotification = "kSEN_AudioManagerInitialised";

namespace {

// Recursive, because the initialised notification is posted with the lock held, and an observer on
// the same thread may ask for the manager again.
std::recursive_mutex s_classLock;
SEAudioManager* s_sharedManager = nullptr;
int32_t s_configuredMode = 2;
bool s_configured = false;
// 0: no manager; 1: background initialisation started; 2: manager ready.
int32_t s_state = 0;
std::thread s_initialiser;

// The background initialisation's one operation.
struct SEAsynchInitialiser
{
    void main() { SEAudioManager::sharedManager(); }
};

const int32_t kActivationRetries = 10;
const double kActivationRetryPause = 0.5;

} // namespace

SEAudioManager* SEAudioManager::sharedManager()
{
    std::lock_guard<std::recursive_mutex> guard(s_classLock);
    if (!s_sharedManager) {
        int32_t mode = s_configured ? s_configuredMode : 2;
        SEAudioManager* manager = new SEAudioManager();
        // Stored before init, so a nested request during init gets this instance instead of
        // building a second one.
        s_sharedManager = manager;
        manager->init(mode);
        s_state = 2;
        SENotificationCenter::defaultCenter()->postNotification(kInitialisedNotification);
    }
    return s_sharedManager;
}

// Gives null before the first creation and takes no lock, so it neither builds the manager nor
// waits for a background initialisation.
SEAudioManager* SEAudioManager::existingManager()
{
    return s_sharedManager;
}

// Read only when the manager is built; an existing one changes through setMode. The choice
// outlives end(), so a manager created afterwards uses it too.
void SEAudioManager::configure(int32_t mode)
{
    s_configuredMode = mode;
    s_configured = true;
}

// Only the first request from state 0 has an effect. The new thread builds the manager through
// sharedManager and so waits for the class lock until this method has returned.
void SEAudioManager::initAsynchronously(int32_t mode)
{
    std::lock_guard<std::recursive_mutex> guard(s_classLock);
    if (s_state != 0) {
        return;
    }
    s_state = 1;
    configure(mode);
    // Assigning to a std::thread that is still joinable terminates the program.
    if (s_initialiser.joinable()) {
        s_initialiser.join();
    }
    s_initialiser = std::thread([]() { SEAsynchInitialiser().main(); });
}

int32_t SEAudioManager::sharedManagerState()
{
    return s_state;
}

void SEAudioManager::end()
{
    // A background initialisation still running finishes before the instance can go.
    if (s_initialiser.joinable()) {
        s_initialiser.join();
    }
    // Taken only after the join: the initialiser needs this lock, so joining while holding it
    // would wait for ever.
    std::lock_guard<std::recursive_mutex> guard(s_classLock);
    EM_SAFE_RELEASE_NULL(s_sharedManager);
    s_state = 0;
}

void SEAudioManager::pump()
{
    SEFilePlayer::pumpAll();
}

bool SEAudioManager::init(int32_t mode)
{
    SEAudioSession::sharedSession()->setDelegate(this);
    _mode = mode;
    backgroundMusicCompletionListener = nullptr;
    backgroundMusicCompletionSelector = nullptr;
    _isObservingAppEvents = false;
    _mute = false;
    _resigned = false;
    _interrupted = false;
    enabled_ = true;
    _audioSessionActive = false;
    setMode(mode);
    soundEngine_ = SESoundEngine::create();
    // The long sources' players mix through their own context on the engine's device.
    SEFilePlayer::setDevice(soundEngine_->openALDevice(), soundEngine_->contextAttributes());
    // Streaming advances on every frame-driver tick, paused director or not.
    EMDirectorCaller::setTickHook(&SEAudioManager::pump);
    // Nothing here goes through the autorelease pool: the background initialisation runs this on
    // its own thread, and the pools belong to the main thread.
    audioSourceChannels = new EMArray();
    audioSourceChannels->initWithCapacity(2);
    for (int32_t channel = 0; channel < 2; ++channel) {
        SELongAudioSource* source = new SELongAudioSource();
        source->setBackgroundMusic(channel == 0);
        audioSourceChannels->addObject(source);
        // Drops the creating reference and leaves the array as the owner; backgroundMusic_ below
        // is a borrowed pointer into it.
        source->release();
    }
    backgroundMusic_ = static_cast<SELongAudioSource*>(audioSourceChannels->objectAtIndex(0));
    // Only channel 0 reports here, so the completion listener hears of the background music and
    // not of channel 1.
    backgroundMusic_->setDelegate(this);
    SENotificationCenter::defaultCenter()->addObserver(this, SESoundEngine::kBadAlContextNotification,
                                                       [this]() { badAlContextHandler(); });
    return true;
}

SEAudioManager::~SEAudioManager()
{
    // Unhooked first, so that no later tick pumps players that are being taken down.
    EMDirectorCaller::setTickHook(nullptr);
    stopBackgroundMusic();
    // The players' context lives on the engine's device: it goes before the engine closes it.
    SEFilePlayer::shutdown();
    EM_SAFE_RELEASE_NULL(soundEngine_);
    SENotificationCenter* center = SENotificationCenter::defaultCenter();
    center->removeObserver(this);
    audioSessionSetActive(false);
    // Another delegate may have taken over the session since; it is left in place.
    if (SEAudioSession::sharedSession()->delegate() == this) {
        SEAudioSession::sharedSession()->setDelegate(nullptr);
    }
    backgroundMusic_ = nullptr;
    EM_SAFE_RELEASE_NULL(audioSourceChannels);
}

// Sets the category and the permission to play music together. It does not stop or start music
// itself: willPlayBackgroundMusic_ is read at the next play or resume.
void SEAudioManager::setMode(int32_t mode)
{
    _mode = mode;
    switch (mode) {
    case 0:
        _audioSessionCategory = SEAudioSession::kCategoryAmbient;
        willPlayBackgroundMusic_ = false;
        break;
    case 1:
        _audioSessionCategory = SEAudioSession::kCategorySoloAmbient;
        willPlayBackgroundMusic_ = true;
        break;
    case 3:
        _audioSessionCategory = SEAudioSession::kCategoryPlayback;
        willPlayBackgroundMusic_ = true;
        break;
    case 4:
        _audioSessionCategory = SEAudioSession::kCategoryPlayAndRecord;
        willPlayBackgroundMusic_ = true;
        break;
    // The answer is taken at the time of the call. With other audio playing, mode 2 becomes
    // ambient without music; calling setMode(2) again after that audio has ended allows music
    // again.
    default:
        // 2 and anything above 4: yield to another application's audio.
        if (isOtherAudioPlaying()) {
            _audioSessionCategory = SEAudioSession::kCategoryAmbient;
            willPlayBackgroundMusic_ = false;
        } else {
            _audioSessionCategory = SEAudioSession::kCategorySoloAmbient;
            willPlayBackgroundMusic_ = true;
        }
        break;
    }
    audioSessionSetCategory(_audioSessionCategory);
}

// ---- music ----

void SEAudioManager::preloadBackgroundMusic(const std::string& path)
{
    backgroundMusic_->load(path);
}

// The track and its loop count are set even when music is not permitted or the manager is muted;
// only the start is skipped.
void SEAudioManager::playBackgroundMusic(const std::string& path, bool loop)
{
    backgroundMusic_->load(path);
    backgroundMusic_->setNumberOfLoops(loop ? -1 : 0);
    if (willPlayBackgroundMusic_ && !_mute) {
        backgroundMusic_->play();
    }
}

void SEAudioManager::stopBackgroundMusic()
{
    if (backgroundMusic_) {
        backgroundMusic_->stop();
    }
}

void SEAudioManager::pauseBackgroundMusic()
{
    backgroundMusic_->pause();
}

void SEAudioManager::rewindBackgroundMusic()
{
    backgroundMusic_->rewind();
}

void SEAudioManager::resumeBackgroundMusic()
{
    if (willPlayBackgroundMusic_ && !_mute && backgroundMusic_->paused()) {
        backgroundMusic_->resume();
    }
}

bool SEAudioManager::isBackgroundMusicPlaying() const
{
    return backgroundMusic_->isPlaying();
}

SELongAudioSource* SEAudioManager::audioSourceForChannel(int32_t channel) const
{
    // The negative test comes before the cast to unsigned. Channels 0 and 1 exist; for others the
    // result is null, which audioSourceLoad hands back without loading.
    if (channel < 0 || uint32_t(channel) >= audioSourceChannels->count()) {
        return nullptr;
    }
    return static_cast<SELongAudioSource*>(audioSourceChannels->objectAtIndex(uint32_t(channel)));
}

SELongAudioSource* SEAudioManager::audioSourceLoad(const std::string& path, int32_t channel)
{
    SELongAudioSource* source = audioSourceForChannel(channel);
    if (source) {
        source->load(path);
    }
    return source;
}

// The flag is also kept here, because playBackgroundMusic and resumeBackgroundMusic refuse to
// start while it is set.
void SEAudioManager::setMute(bool mute)
{
    if (mute == _mute) {
        return;
    }
    _mute = mute;
    soundEngine_->setMute(mute);
    for (uint32_t i = 0; i < audioSourceChannels->count(); ++i) {
        static_cast<SELongAudioSource*>(audioSourceChannels->objectAtIndex(i))->setMute(mute);
    }
}

void SEAudioManager::setEnabled(bool enabled)
{
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    soundEngine_->setEnabled(enabled);
    for (uint32_t i = 0; i < audioSourceChannels->count(); ++i) {
        static_cast<SELongAudioSource*>(audioSourceChannels->objectAtIndex(i))->setEnabled(enabled);
    }
}

// The listener is stored without a reference, so its owner must clear it with null before the
// object goes.
void SEAudioManager::setBackgroundMusicCompletionListener(EMObject* listener, SEL_AudioSourceCallback selector)
{
    backgroundMusicCompletionListener = listener;
    backgroundMusicCompletionSelector = selector;
}

void SEAudioManager::seAudioSourceDidFinishPlaying(SELongAudioSource* source)
{
    if (backgroundMusicCompletionListener && backgroundMusicCompletionSelector) {
        (backgroundMusicCompletionListener->*backgroundMusicCompletionSelector)(source);
    }
}

// ---- session ----

bool SEAudioManager::audioSessionSetActive(bool active)
{
    // The flag follows the session only when the session accepts the change; a refused request
    // leaves the last known state.
    if (SEAudioSession::sharedSession()->setActive(active)) {
        _audioSessionActive = active;
        return true;
    }
    return false;
}

bool SEAudioManager::audioSessionSetCategory(const std::string& category)
{
    return SEAudioSession::sharedSession()->setCategory(category);
}

bool SEAudioManager::isOtherAudioPlaying() const
{
    return SEAudioSession::sharedSession()->isOtherAudioPlaying();
}

bool SEAudioManager::isDeviceMuted() const
{
    return SEAudioSession::sharedSession()->currentRoute().empty();
}

void SEAudioManager::beginInterruption()
{
    audioSessionInterrupted();
}

void SEAudioManager::endInterruption()
{
    audioSessionResumed();
}

// Repeated interruptions are ignored until the resume. With no context current, AL calls have
// nothing to act on until audioSessionResumed restores it.
void SEAudioManager::audioSessionInterrupted()
{
    if (_interrupted) {
        return;
    }
    _interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext()) {
        alcMakeContextCurrent(nullptr);
        alGetError();
    }
}

void SEAudioManager::audioSessionResumed()
{
    if (!_interrupted) {
        return;
    }
    _interrupted = false;
    // One attempt at once, then up to ten more with a pause of 0.5 before each, so eleven in all.
    // The context below is restored even if all of them fail.
    if (!audioSessionSetActive(true)) {
        for (int32_t i = 0; i < kActivationRetries; ++i) {
            SEAudioSession::retrySleep(kActivationRetryPause);
            if (audioSessionSetActive(true)) {
                break;
            }
        }
    }
    // A context that is already current is not replaced, and without an open engine context
    // nothing is done.
    if (!alcGetCurrentContext() && soundEngine_ && soundEngine_->openALContext()) {
        alcMakeContextCurrent(soundEngine_->openALContext());
        alGetError();
    }
}

// Covers an interruption whose end was not reported: the engine's complaint about its context
// triggers the resume. Outside an interruption the complaint is ignored.
void SEAudioManager::badAlContextHandler()
{
    if (_interrupted && !alcGetCurrentContext()) {
        audioSessionResumed();
    }
}

// ---- application events ----

void SEAudioManager::setResignBehavior(int32_t behavior, bool autoHandle)
{
    // The flag keeps the observers from being added twice. A later call with autoHandle false
    // changes only the behaviour and leaves them registered.
    if (autoHandle && !_isObservingAppEvents) {
        SENotificationCenter* center = SENotificationCenter::defaultCenter();
        center->addObserver(this, "UIApplicationWillResignActiveNotification",
                            [this]() { applicationWillResignActive(); });
        center->addObserver(this, "UIApplicationDidBecomeActiveNotification",
                            [this]() { applicationDidBecomeActive(); });
        center->addObserver(this, "UIApplicationWillTerminateNotification",
                            [this]() { applicationWillTerminate(); });
        _isObservingAppEvents = true;
    }
    _resignBehavior = behavior;
}

// Behaviour 2 stops the channels for good, 1 stops them but marks those that were playing for
// resumption, and other values leave them alone.
void SEAudioManager::applicationWillResignActive()
{
    _resigned = true;
    audioSessionSetCategory(SEAudioSession::kCategoryAmbient);
    for (uint32_t i = 0; i < audioSourceChannels->count(); ++i) {
        SELongAudioSource* source = static_cast<SELongAudioSource*>(audioSourceChannels->objectAtIndex(i));
        if (_resignBehavior == 2) {
            source->stop();
        } else if (_resignBehavior == 1) {
            if (source->isPlaying()) {
                source->setSystemPaused(true);
                // The position has to be read before the stop that follows.
                source->setSystemPauseLocation(source->audioSourcePlayer()->currentTime());
            } else {
                // Clears a mark left from an earlier round, so a source that is silent now is not
                // started on return.
                source->setSystemPaused(false);
            }
            source->stop();
        }
    }
}

void SEAudioManager::applicationDidBecomeActive()
{
    // Becoming active without a preceding resign, as at launch, has nothing to restore.
    if (!_resigned) {
        return;
    }
    _resigned = false;
    // Replaces the ambient category set on resigning and, in mode 2, asks afresh whether other
    // audio plays. It must come before the check below, which uses its answer.
    setMode(_mode);
    if (_resignBehavior == 1 && willPlayBackgroundMusic_) {
        for (uint32_t i = 0; i < audioSourceChannels->count(); ++i) {
            SELongAudioSource* source = static_cast<SELongAudioSource*>(audioSourceChannels->objectAtIndex(i));
            if (source->systemPaused()) {
                source->resume();
                source->setSystemPaused(false);
            }
        }
    }
}

void SEAudioManager::applicationWillTerminate()
{
    stopBackgroundMusic();
}

NS_EM_END
