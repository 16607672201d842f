/*
 * Forwards music calls to the audio manager and effect calls to its sound engine, after the buffer
 * manager has turned an effect's path into a buffer id. The shared instance is built on first use
 * and torn down by end under the same lock, after which the next sharedEngine call builds a new
 * one. The forwarding methods use their pointers unchecked, so an instance kept from before end
 * must not be used.
 */
#include "AudioEngine.h"

#include <mutex>

#include "SEAudioManager.h"
#include "SEBufferManager.h"
#include "SELongAudioSource.h"
#include "SESoundEngine.h"
#include "SESoundSource.h"

NS_EM_BEGIN

namespace {
std::mutex s_classLock;
AudioEngine* s_sharedEngine = nullptr;
}

AudioEngine* AudioEngine::sharedEngine()
{
    std::lock_guard<std::mutex> guard(s_classLock);
    if (!s_sharedEngine) {
        s_sharedEngine = new AudioEngine();
        s_sharedEngine->init();
    }
    return s_sharedEngine;
}

void AudioEngine::init()
{
    am_ = SEAudioManager::sharedManager();
    // The engine is borrowed from the manager and never released here, unlike bm_, which this
    // class creates and releases. It must be set before bm_, which is built on it.
    se_ = am_->soundEngine();
    bm_ = SEBufferManager::createWithEngine(se_);
    mute_ = false;
    enabled_ = true;
}

void AudioEngine::end()
{
    // The mutex is not recursive and stays held through the whole teardown, so nothing reached
    // from here may call sharedEngine or end on this thread.
    std::lock_guard<std::mutex> guard(s_classLock);
    if (s_sharedEngine) {
        s_sharedEngine->am_ = nullptr;
    }
    SEAudioManager::end();
    if (s_sharedEngine) {
        EM_SAFE_RELEASE_NULL(s_sharedEngine->bm_);
        s_sharedEngine->se_ = nullptr;
        EM_SAFE_RELEASE_NULL(s_sharedEngine);
    }
}

AudioEngine::~AudioEngine()
{
    am_ = nullptr;
    se_ = nullptr;
    EM_SAFE_RELEASE_NULL(bm_);
}

void AudioEngine::preloadBackgroundMusic(const std::string& path)
{
    am_->preloadBackgroundMusic(path);
}

void AudioEngine::playBackgroundMusic(const std::string& path)
{
    am_->playBackgroundMusic(path, true);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    am_->playBackgroundMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic()
{
    am_->stopBackgroundMusic();
}

void AudioEngine::pauseBackgroundMusic()
{
    am_->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic()
{
    am_->resumeBackgroundMusic();
}

void AudioEngine::rewindBackgroundMusic()
{
    am_->rewindBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying()
{
    return am_->isBackgroundMusicPlaying();
}

bool AudioEngine::willPlayBackgroundMusic()
{
    return am_->willPlayBackgroundMusic();
}

float AudioEngine::backgroundMusicVolume()
{
    return am_->backgroundMusic()->volume();
}

void AudioEngine::setBackgroundMusicVolume(float volume)
{
    am_->backgroundMusic()->setVolume(volume);
}

float AudioEngine::effectsVolume()
{
    return se_->masterGain();
}

void AudioEngine::setEffectsVolume(float volume)
{
    se_->setMasterGain(volume);
}

uint32_t AudioEngine::playEffect(const std::string& path, bool loop)
{
    // Neutral values: unchanged pitch, centred pan and full gain.
    return playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

// On success the result is the id that stopEffect, pauseEffect and resumeEffect hand to the engine
// as an OpenAL source name, so it identifies a source and not the file.
uint32_t AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    int32_t buffer = bm_->bufferForFile(path, true);
    if (buffer == -1) {
        return kSESoundResultNotPlayable;
    }
    return se_->playSound(buffer, 0, pitch, pan, gain, loop);
}

void AudioEngine::stopEffect(uint32_t soundId)
{
    se_->stopSound(soundId);
}

void AudioEngine::pauseEffect(uint32_t soundId)
{
    se_->pauseSound(soundId);
}

void AudioEngine::resumeEffect(uint32_t soundId)
{
    se_->resumeSound(soundId);
}

void AudioEngine::stopAllEffects()
{
    se_->stopAllSounds();
}

void AudioEngine::pauseAllEffects()
{
    se_->pauseAllSounds();
}

void AudioEngine::resumeAllEffects()
{
    se_->resumeAllSounds();
}

void AudioEngine::preloadEffect(const std::string& path)
{
    // Makes the same lookup as playEffect and drops the id; a failure goes unreported.
    bm_->bufferForFile(path, true);
}

void AudioEngine::unloadEffect(const std::string& path)
{
    bm_->releaseBufferForFile(path);
}

// Returns null when the path yields no buffer, so callers must check before using the source.
SESoundSource* AudioEngine::soundSourceForFile(const std::string& path)
{
    int32_t buffer = bm_->bufferForFile(path, true);
    if (buffer == -1) {
        return nullptr;
    }
    return se_->soundSourceForSound(buffer, 0);
}

void AudioEngine::setMute(bool mute)
{
    // Only a change is passed on, compared with this object's own flag; a mute set directly on the
    // manager is not noticed here.
    if (mute != mute_) {
        mute_ = mute;
        am_->setMute(mute);
    }
}

void AudioEngine::setEnabled(bool enabled)
{
    if (enabled != enabled_) {
        enabled_ = enabled;
        am_->setEnabled(enabled);
    }
}

NS_EM_END
