// A streamed player for one long file (channel 0 of the audio manager is the background music).
// It keeps the volume, mute and loop count across files and applies them to each new player.
// Main thread only.
#pragma once

#include <string>

#include "EMObject.h"
#include "SEAudioInterruptTargetGroup.h"
#include "SEFilePlayer.h"

NS_EM_BEGIN

class SELongAudioSource;

// Both callbacks have empty bodies, so a listener overrides just the ones it needs. The source
// keeps its delegate as a bare pointer, so the delegate must outlive the source or be cleared with
// setDelegate(nullptr).
class SELongAudioSourceDelegate
{
public:
    virtual ~SELongAudioSourceDelegate() {}
    // Comes from load() once the new player exists but before the stored volume and loop count
    // reach it. Loading the same path again does not trigger it.
    virtual void seAudioSourceFileDidChange(SELongAudioSource* source) {}
    virtual void seAudioSourceDidFinishPlaying(SELongAudioSource* source) {}
};

class SEAudioManager;

class SELongAudioSource : public EMObject, public SEAudioInterruptTarget, public SEFilePlayerDelegate
{
public:
    // Autoreleased: a caller that wants to keep the source retains it.
    static SELongAudioSource* create();
    ~SELongAudioSource() override;

    void load(const std::string& path);
    void play();
    void stop();
    void pause();
    // Clears `paused_` but, unlike play(), leaves `systemPaused_` as it was.
    void resume();
    void rewind();
    bool isPlaying() const;
    void setVolume(float volume);
    float volume() const { return volume_; }
    void setMute(bool mute) override;
    bool mute() const { return mute_; }
    void setEnabled(bool enabled) override;
    bool enabled() const { return enabled_; }
    void setNumberOfLoops(int32_t loops);
    int32_t numberOfLoops() const { return numberOfLoops_; }
    void setBackgroundMusic(bool backgroundMusic) { backgroundMusic_ = backgroundMusic; }
    bool backgroundMusic() const { return backgroundMusic_; }
    bool paused() const { return paused_; }
    SELongAudioSourceDelegate* delegate() const { return delegate_; }
    void setDelegate(SELongAudioSourceDelegate* delegate) { delegate_ = delegate; }
    SEFilePlayer* audioSourcePlayer() const { return audioSourcePlayer_; }
    const std::string& audioSourceFilePath() const { return audioSourceFilePath_; }
    int32_t state() const { return state_; }
    bool systemPaused() const { return systemPaused_; }
    // Only records the flag; pausing the player is a separate call. play() clears it.
    void setSystemPaused(bool paused) { systemPaused_ = paused; }
    double systemPauseLocation() const { return systemPauseLocation_; }
    void setSystemPauseLocation(double seconds) { systemPauseLocation_ = seconds; }

    // Player callbacks.
    void audioPlayerDidFinishPlaying(SEFilePlayer* player, bool successfully) override;
    void audioPlayerBeginInterruption(SEFilePlayer* player) override;
    void audioPlayerEndInterruption(SEFilePlayer* player) override;

private:
    friend class SEAudioManager;
    SELongAudioSource() = default;

    // Owned: load() replaces it and the destructor deletes it. Null until a load has produced a
    // player, so the methods test it before use.
    SEFilePlayer* audioSourcePlayer_ = nullptr;
    std::string audioSourceFilePath_;
    int32_t numberOfLoops_ = 0;
    // The wanted volume, also while muted, when the player itself is at 0.
    float volume_ = 1.0f;
    SELongAudioSourceDelegate* delegate_ = nullptr;
    bool mute_ = false;
    bool enabled_ = true;
    bool backgroundMusic_ = false;
    bool paused_ = false;
    bool systemPaused_ = false;
    double systemPauseLocation_ = 0.0;
    // 0 until the first load() and 1 from then on; no method of this class sets it back.
    int32_t state_ = 0;
};

NS_EM_END
