/*
 * Drives one OpenAL source by name: each call sets or reads a source property or changes its
 * state, and the OpenAL error that follows is kept in lastError_. init registers the object with
 * the engine and the destructor hands the source back, so init must come before any other call.
 * The engine pointer can turn null in between; sound changes and durations then fail, while plain
 * source calls still reach OpenAL.
 */
#include "SESoundSource.h"

#include <AL/alc.h>

#include "SENotificationCenter.h"
#include "SESoundEngine.h"

NS_EM_BEGIN

bool SESoundSource::init(ALuint sourceId, int32_t sourceIndex, SESoundEngine* soundEngine)
{
    _sourceId = sourceId;
    _sourceIndex = sourceIndex;
    _engine = soundEngine;
    if (_engine) {
        _engine->_sourceHeld(this);
    }
    return true;
}

// Clears the lock bit and drops the engine's pointer to this object; both are skipped once
// _engineGone has nulled _engine.
SESoundSource::~SESoundSource()
{
    if (_engine) {
        _engine->_unlockSource(_sourceIndex);
        _engine->_sourceReleased(this);
    }
}

// alGetError also clears the error it returns, so the result can stem from an earlier call unless
// the caller cleared it first, as play and setSoundId do.
bool SESoundSource::checkError()
{
    lastError_ = int32_t(alGetError());
    return lastError_ == AL_NO_ERROR;
}

void SESoundSource::setPitch(float pitch)
{
    alSourcef(_sourceId, AL_PITCH, pitch);
    checkError();
}

float SESoundSource::pitch()
{
    ALfloat v = 1.0f;
    alGetSourcef(_sourceId, AL_PITCH, &v);
    checkError();
    return v;
}

void SESoundSource::setGain(float gain)
{
    // While muted the new gain is only stored, so the source stays silent until setMute(false)
    // applies it.
    if (mute_) {
        _preMuteGain = gain;
        return;
    }
    alSourcef(_sourceId, AL_GAIN, gain);
    checkError();
}

float SESoundSource::gain()
{
    if (mute_) {
        return _preMuteGain;
    }
    ALfloat v = 1.0f;
    alGetSourcef(_sourceId, AL_GAIN, &v);
    checkError();
    return v;
}

void SESoundSource::setPan(float pan)
{
    alSource3f(_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    checkError();
}

float SESoundSource::pan()
{
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(_sourceId, AL_POSITION, &x, &y, &z);
    checkError();
    return x;
}

void SESoundSource::setLooping(bool looping)
{
    alSourcei(_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    checkError();
}

bool SESoundSource::looping()
{
    ALint v = 0;
    alGetSourcei(_sourceId, AL_LOOPING, &v);
    checkError();
    return v == AL_TRUE;
}

bool SESoundSource::isPlaying()
{
    ALint state = 0;
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    checkError();
    return state == AL_PLAYING;
}

bool SESoundSource::play()
{
    if (!enabled_) {
        return false;
    }
    // Drops any stale error so that checkError judges alSourcePlay alone.
    alGetError();
    alSourcePlay(_sourceId);
    if (checkError()) {
        return true;
    }
    if (!alcGetCurrentContext()) {
        SENotificationCenter::defaultCenter()->postNotification(SESoundEngine::kBadAlContextNotification);
    }
    return false;
}

bool SESoundSource::stop()
{
    alSourceStop(_sourceId);
    return checkError();
}

bool SESoundSource::pause()
{
    alSourcePause(_sourceId);
    return checkError();
}

bool SESoundSource::rewind()
{
    alSourceRewind(_sourceId);
    return checkError();
}

bool SESoundSource::setSoundId(int32_t soundId)
{
    if (!_engine) {
        return false;
    }
    // An id without a loaded buffer gives 0, and setting AL_BUFFER to 0 detaches the current
    // buffer.
    ALuint buffer = _engine->bufferName(soundId);
    alGetError();
    ALint state = 0;
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    // OpenAL refuses a buffer change on a playing or paused source.
    if (state == AL_PLAYING || state == AL_PAUSED) {
        alSourceStop(_sourceId);
    }
    alSourcei(_sourceId, AL_BUFFER, ALint(buffer));
    if (!checkError()) {
        return false;
    }
    _soundId = soundId;
    _engine->_sourceAttached(_sourceIndex, buffer);
    return true;
}

float SESoundSource::durationInSeconds()
{
    return _engine ? _engine->bufferDurationInSeconds(_soundId) : -1.0f;
}

void SESoundSource::setMute(bool mute)
{
    if (mute == mute_) {
        return;
    }
    if (mute) {
        // Read before mute_ is set, because gain() returns _preMuteGain once muted. With gain 0.8,
        // muting writes 0 to the source and gain() still gives 0.8; setGain(0.5) followed by
        // unmuting writes 0.5.
        _preMuteGain = gain();
        alSourcef(_sourceId, AL_GAIN, 0.0f);
        checkError();
        mute_ = true;
    } else {
        mute_ = false;
        alSourcef(_sourceId, AL_GAIN, _preMuteGain);
        checkError();
    }
}

void SESoundSource::setEnabled(bool enabled)
{
    if (enabled == enabled_) {
        return;
    }
    // Enabling again only lets play() work; it does not restart the sound stopped here.
    enabled_ = enabled;
    if (!enabled) {
        stop();
    }
}

NS_EM_END
