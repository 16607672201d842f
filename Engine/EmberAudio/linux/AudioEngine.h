// The platform audio layer behind the facade: owns the audio manager, its sound engine and the
// effect buffer cache, and plays every effect in source group 0. Main thread only; creation is
// guarded by the class lock.
#pragma once

#include <string>

#include "EMObject.h"

NS_EM_BEGIN

class SEAudioManager;
class SEBufferManager;
class SESoundEngine;
class SESoundSource;

class AudioEngine : public EMObject
{
public:
    static AudioEngine* sharedEngine();
    // Ends the audio manager (closing the device) and drops the shared instance.
    static void end();
    ~AudioEngine() override;

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();
    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);

    uint32_t playEffect(const std::string& path, bool loop);
    uint32_t playEffect(const std::string& path, bool loop, float pitch, float pan, float gain);
    void stopEffect(uint32_t soundId);
    void pauseEffect(uint32_t soundId);
    void resumeEffect(uint32_t soundId);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    SESoundSource* soundSourceForFile(const std::string& path);

    void setMute(bool mute);
    bool mute() const { return mute_; }
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }

    SEAudioManager* audioManager() const { return am_; }
    SESoundEngine* soundEngine() const { return se_; }
    SEBufferManager* bufferManager() const { return bm_; }

private:
    AudioEngine() = default;
    void init();

    bool mute_ = false;
    bool enabled_ = true;
    SEAudioManager* am_ = nullptr;
    SESoundEngine* se_ = nullptr;
    SEBufferManager* bm_ = nullptr;
};

NS_EM_END
