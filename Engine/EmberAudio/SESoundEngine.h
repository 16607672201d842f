// The effects player: whole files decoded into OpenAL buffers addressed by small buffer ids, up
// to 32 OpenAL sources arranged in source groups, the listener gain as master gain. Main thread,
// except the asynchronous buffer loader's thread: every access to the buffer table holds the
// buffer-load lock, and the load progress is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "EMObject.h"
#include "SEAudioInterruptTargetGroup.h"

NS_EM_BEGIN

class EMArray;
class SESoundSource;

const uint32_t kSESoundResultNotPlayable = 0xFEEDBAB;
const uint32_t kSESoundResultNoSource = 0xFEEDFAC;
const int32_t kSEMaxSources = 32;
const int32_t kSEInitialBuffers = 64;
const int32_t kSEBufferGrowth = 16;
const float kSEDefaultMixerRate = 44100.0f;

enum SEBufferState
{
    kSEBufferEmpty = 0,
    kSEBufferLoaded = 1,
    kSEBufferFailed = 2,
};

struct _bufferInfo
{
    ALuint bufferId = 0;
    int32_t bufferState = kSEBufferEmpty;
    int32_t format = 0;
    int32_t sizeInBytes = 0;
    int32_t frequencyInHertz = 0;
};

struct _sourceInfo
{
    bool usable = false;
    ALuint sourceId = 0;
    ALuint attachedBufferId = 0;
};

struct _sourceGroup
{
    int32_t startIndex = 0;
    int32_t currentIndex = 0;
    int32_t totalSources = 0;
    bool enabled = false;          // the disabled flag (set by setSourceGroupEnabled: true)
    bool nonInterruptible = false;
    std::vector<int32_t> sourceStatuses;  // (source index x 2) + lock bit
};

// One file to load into one buffer id.
class SEBufferLoadRequest : public EMObject
{
public:
    static SEBufferLoadRequest* create(int32_t soundId, const std::string& filePath);
    int32_t soundId = 0;
    std::string filePath;
};

// Where the engine gets its device and context attributes; the benchmark swaps in a loopback
// device that mixes on demand.
struct SEAudioDeviceSeam
{
    ALCdevice* (*openDevice)() = nullptr;
    const ALCint* contextAttributes = nullptr;
};

class SESoundEngine : public EMObject, public SEAudioInterruptTarget
{
public:
    static void setMixerSampleRate(float rate);
    static void setDeviceSeam(const SEAudioDeviceSeam& seam);

    // A new engine owned by the caller (init already run; check `functioning`).
    static SESoundEngine* create();
    ~SESoundEngine() override;

    bool functioning() const { return functioning_; }
    int32_t sourceTotal() const { return sourceTotal_; }
    bool getGainWorks() const { return getGainWorks_; }
    int32_t lastErrorCode() const { return lastErrorCode_.load(); }
    ALCcontext* openALContext() const { return context; }
    ALCdevice* openALDevice() const { return device_; }
    // What every context on the device is made with (a loopback device needs its format each time).
    const ALCint* contextAttributes() const { return contextAttributes_; }
    float asynchLoadProgress() const { return asynchLoadProgress_.load(); }
    void setAsynchLoadProgress(float progress) { asynchLoadProgress_.store(progress); }
    int32_t bufferTotal();

    // Groups.
    void defineSourceGroups(const int32_t* sizes, int32_t total);
    void defineSourceGroups(EMArray* sizes);
    uint32_t sourceGroupTotal() const { return uint32_t(_sourceGroups.size()); }
    void stopSourceGroup(int32_t groupId);
    void setSourceGroupNonInterruptible(int32_t groupId, bool isNonInterruptible);
    void setSourceGroupEnabled(int32_t groupId, bool enabled);
    bool sourceGroupEnabled(int32_t groupId) const;

    // Buffers.
    bool loadBuffer(int32_t soundId, const std::string& filePath);
    bool loadBufferFromData(int32_t soundId, void* soundData, int32_t format, int32_t size, int32_t freq);
    void loadBuffersAsynchronously(EMArray* loadRequests);
    // Waits for an asynchronous load to end.
    void waitForAsynchronousLoad();
    bool unloadBuffer(int32_t soundId);
    bool validateBufferId(int32_t soundId);
    float bufferDurationInSeconds(int32_t soundId);
    int32_t bufferSizeInBytes(int32_t soundId);
    int32_t bufferFrequencyInHertz(int32_t soundId);
    // The OpenAL name of a loaded buffer, 0 otherwise.
    ALuint bufferName(int32_t soundId);

    // Playing.
    uint32_t playSound(int32_t soundId, int32_t sourceGroupId, float pitch, float pan, float gain, bool loop);
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    SESoundSource* soundSourceForSound(int32_t soundId, int32_t sourceGroupId);

    // Volume.
    float masterGain();
    void setMasterGain(float gain);
    bool mute() const { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) override;

    // The source record's OpenAL name (tests and sound sources); 0 outside the made sources.
    ALuint sourceName(int32_t sourceIndex) const;
    // Used by SESoundSource: its buffer attachment and the lock bit of its status word.
    void _sourceAttached(int32_t sourceIndex, ALuint bufferName);
    void _unlockSource(int32_t sourceIndex);
    void _sourceHeld(SESoundSource* source);
    void _sourceReleased(SESoundSource* source);

    static const char* const kBadAlContextNotification;
    static const char* const kAsynchLoadCompleteNotification;

private:
    SESoundEngine() = default;
    bool init();
    bool initOpenAL();
    void makeSources();
    bool makeBuffers(int32_t first, int32_t last);
    void freeSourceGroups();
    int32_t _getSourceIndexForSourceGroup(int32_t groupId);
    bool isSourcePlaying(ALuint sourceId);
    bool unloadBufferLocked(int32_t soundId);
    void joinLoader();

    std::vector<_bufferInfo> _buffers;
    _sourceInfo _sources[kSEMaxSources];
    int32_t sourceTotal_ = 0;
    std::vector<_sourceGroup> _sourceGroups;
    // Sound sources do not retain the engine; the engine tells those still held that it is gone.
    std::vector<SESoundSource*> _heldSources;
    ALCcontext* context = nullptr;
    ALCdevice* device_ = nullptr;
    const ALCint* contextAttributes_ = nullptr;
    float _preMuteGain = 1.0f;
    // Recursive: a load into a used record unloads it under the same hold.
    std::recursive_mutex _mutexBufferLoad;
    std::mutex _loaderLock;
    std::thread _loader;
    bool mute_ = false;
    bool enabled_ = true;
    bool functioning_ = false;
    std::atomic<int32_t> lastErrorCode_{0};
    std::atomic<float> asynchLoadProgress_{0.0f};
    bool getGainWorks_ = false;
};

NS_EM_END
