/*
 * A thin facade over the platform audio engine: calls pass straight through after their arguments
 * are put in order. Paths are resolved to full paths and volumes are clamped on the way in, while
 * sound ids and volumes come back unchanged. The facade keeps no playback state, so the platform
 * engine alone knows what is playing.
 */
#include "EmberAudio.h"

#include <string>
#include <typeinfo>

#include "AudioEngine.h"
#include "EMFileUtils.h"

namespace EmberAudio {

namespace {

AudioEngine* s_sharedFacade = nullptr;

ember::AudioEngine* platform()
{
    // The qualifier matters: inside this namespace a plain AudioEngine is the facade, not the
    // platform class.
    return ember::AudioEngine::sharedEngine();
}

std::string fullPath(const char* path)
{
    // A null path is looked up as an empty name, since std::string must not be built from null.
    return ember::EMFileUtils::sharedFileUtils()->fullPathForFilename(path ? path : "");
}

float clampVolume(float volume)
{
    // Not-a-number fails the comparison and becomes 1; testing for above 1 instead would let it
    // through. 1.7 gives 1, and -0.5 passes here and becomes 0 below.
    float v = volume < 1.0f ? volume : 1.0f;
    return v < 0.0f ? 0.0f : v;
}

} // namespace

AudioEngine* AudioEngine::sharedEngine()
{
    if (!s_sharedFacade) {
        s_sharedFacade = new AudioEngine();
    }
    return s_sharedFacade;
}

uint32_t AudioEngine::getClassTypeInfo()
{
    return ember::emHashTypeName(typeid(AudioEngine).name());
}

void AudioEngine::preloadBackgroundMusic(const char* path)
{
    ember::AudioEngine* engine = platform();
    engine->preloadBackgroundMusic(fullPath(path));
}

void AudioEngine::playBackgroundMusic(const char* path, bool loop)
{
    ember::AudioEngine* engine = platform();
    engine->playBackgroundMusic(fullPath(path), loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData)
{
    platform()->stopBackgroundMusic();
}

float AudioEngine::getBackgroundMusicVolume()
{
    return platform()->backgroundMusicVolume();
}

void AudioEngine::setBackgroundMusicVolume(float volume)
{
    ember::AudioEngine* engine = platform();
    engine->setBackgroundMusicVolume(clampVolume(volume));
}

float AudioEngine::getEffectsVolume()
{
    return platform()->effectsVolume();
}

void AudioEngine::setEffectsVolume(float volume)
{
    ember::AudioEngine* engine = platform();
    engine->setEffectsVolume(clampVolume(volume));
}

unsigned int AudioEngine::playEffect(const char* path, bool loop)
{
    ember::AudioEngine* engine = platform();
    return engine->playEffect(fullPath(path), loop);
}

void AudioEngine::stopEffect(unsigned int soundId)
{
    platform()->stopEffect(soundId);
}

void AudioEngine::preloadEffect(const char* path)
{
    ember::AudioEngine* engine = platform();
    engine->preloadEffect(fullPath(path));
}

void AudioEngine::unloadEffect(const char* path)
{
    ember::AudioEngine* engine = platform();
    engine->unloadEffect(fullPath(path));
}

void AudioEngine::stopAllEffects()
{
    platform()->stopAllEffects();
}

} // namespace EmberAudio
