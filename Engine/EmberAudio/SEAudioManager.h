// The process-wide owner of the audio session and of everything that plays: the sound engine for
// effects and two long sources (channel 0 the background music). It picks the session category
// from its mode and restores the session and the engine's context after an interruption.
// Main thread; the class lock serialises creation with the optional background initialisation.
#pragma once

#include <string>

#include "EMObject.h"
#include "SEAudioInterruptTargetGroup.h"
#include "SEAudioSession.h"
#include "SELongAudioSource.h"

NS_EM_BEGIN

class EMArray;
class SESoundEngine;

typedef void (EMObject::*SEL_AudioSourceCallback)(EMObject* source);

class SEAudioManager : public EMObject,
                       public SEAudioInterruptTarget,
                       public SEAudioSessionDelegate,
                       public SELongAudioSourceDelegate
{
public:
    static SEAudioManager* sharedManager();
    // The instance when it exists; never creates one.
    static SEAudioManager* existingManager();
    static void configure(int32_t mode);
    static void initAsynchronously(int32_t mode);
    static int32_t sharedManagerState();
    static void end();
    // The streaming step of the long sources; the frame driver runs it once per tick.
    static void pump();

    ~SEAudioManager() override;

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void rewindBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    SELongAudioSource* backgroundMusic() const { return backgroundMusic_; }
    SELongAudioSource* audioSourceForChannel(int32_t channel) const;
    SELongAudioSource* audioSourceLoad(const std::string& path, int32_t channel);

    void setMode(int32_t mode);
    int32_t mode() const { return _mode; }
    void setMute(bool mute) override;
    bool mute() const { return _mute; }
    void setEnabled(bool enabled) override;
    bool enabled() const { return enabled_; }
    void setBackgroundMusicCompletionListener(EMObject* listener, SEL_AudioSourceCallback selector);
    void seAudioSourceDidFinishPlaying(SELongAudioSource* source) override;
    void setResignBehavior(int32_t behavior, bool autoHandle);
    int32_t resignBehavior() const { return _resignBehavior; }

    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(const std::string& category);
    bool isOtherAudioPlaying() const;
    bool isDeviceMuted() const;
    SESoundEngine* soundEngine() const { return soundEngine_; }
    bool willPlayBackgroundMusic() const { return willPlayBackgroundMusic_; }
    const std::string& audioSessionCategory() const { return _audioSessionCategory; }
    bool interrupted() const { return _interrupted; }
    bool audioSessionActive() const { return _audioSessionActive; }

    // Session delegate: interruption begin and end.
    void beginInterruption() override;
    void endInterruption() override;
    void audioSessionInterrupted();
    void audioSessionResumed();
    void badAlContextHandler();

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    static const char* const kInitialisedNotification;

private:
    SEAudioManager() = default;
    bool init(int32_t mode);

    SESoundEngine* soundEngine_ = nullptr;
    SELongAudioSource* backgroundMusic_ = nullptr;
    EMArray* audioSourceChannels = nullptr;
    std::string _audioSessionCategory;
    int32_t _mode = 2;
    EMObject* backgroundMusicCompletionListener = nullptr;
    SEL_AudioSourceCallback backgroundMusicCompletionSelector = nullptr;
    bool willPlayBackgroundMusic_ = false;
    bool _mute = false;
    bool enabled_ = true;
    bool _resigned = false;
    bool _interrupted = false;
    bool _audioSessionActive = false;
    bool _isObservingAppEvents = false;
    int32_t _resignBehavior = 0;
};

NS_EM_END
