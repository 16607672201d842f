// One of the sound engine's sources held by a caller that wants to change a sound while it plays.
// While it lives, its source's status word carries the lock bit, so the engine hands the source
// to nobody else. Main thread only.
#pragma once

#include <AL/al.h>

#include "EMObject.h"
#include "SEAudioInterruptTargetGroup.h"

NS_EM_BEGIN

class SESoundEngine;

class SESoundSource : public EMObject, public SEAudioInterruptTarget
{
public:
    SESoundSource() = default;
    ~SESoundSource() override;
    bool init(ALuint sourceId, int32_t sourceIndex, SESoundEngine* soundEngine);

    void setPitch(float pitch);
    float pitch();
    void setGain(float gain);
    float gain();
    void setPan(float pan);
    float pan();
    void setLooping(bool looping);
    bool looping();
    bool isPlaying();
    // Each returns true when OpenAL reported no error.
    bool play();
    bool stop();
    bool pause();
    bool rewind();
    // Attaches the buffer of that id (stopping the source first if it plays).
    bool setSoundId(int32_t soundId);
    int32_t soundId() const { return _soundId; }
    float durationInSeconds();
    void setMute(bool mute) override;
    bool mute() const { return mute_; }
    void setEnabled(bool enabled) override;
    bool enabled() const { return enabled_; }
    int32_t lastError() const { return lastError_; }
    ALuint sourceId() const { return _sourceId; }
    // The engine went first: nothing of it is touched afterwards.
    void _engineGone() { _engine = nullptr; }

private:
    bool checkError();

    ALuint _sourceId = 0;
    int32_t _sourceIndex = -1;
    SESoundEngine* _engine = nullptr;
    int32_t _soundId = -1;
    float _preMuteGain = 1.0f;
    bool enabled_ = true;
    bool mute_ = false;
    int32_t lastError_ = 0;
};

NS_EM_END
