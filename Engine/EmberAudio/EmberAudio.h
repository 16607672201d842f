// The one audio interface game code calls: background music (one stream at a time) and sound
// effects played from memory. Every file name becomes a full path through the file utilities
// before it reaches the platform audio layer. Main thread only.
#pragma once

#include <cstdint>

#include "TypeInfo.h"

namespace EmberAudio {

using ember::TypeInfo;

class AudioEngine : public TypeInfo
{
public:
    static AudioEngine* sharedEngine();

    // Hashed from the type name on every call.
    uint32_t getClassTypeInfo() override;

    void preloadBackgroundMusic(const char* path);
    void playBackgroundMusic(const char* path, bool loop = false);
    // The flag is accepted and ignored: the music is only stopped.
    void stopBackgroundMusic(bool releaseData = false);
    float getBackgroundMusicVolume();
    // Below 1 kept, anything else (not-a-number too) 1; then below 0 becomes 0.
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);
    unsigned int playEffect(const char* path, bool loop = false);
    void stopEffect(unsigned int soundId);
    void preloadEffect(const char* path);
    void unloadEffect(const char* path);
    void stopAllEffects();

private:
    AudioEngine() = default;
};

} // namespace EmberAudio
