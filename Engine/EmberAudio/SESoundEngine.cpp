/*
 * Plays short effects through OpenAL from a table of buffers, indexed by sound id, and a fixed
 * pool of sources divided into groups. Loading decodes a file and copies its samples into the
 * table's buffer; playing picks a source from the requested group, attaches the buffer and starts
 * it. A source can also be lent out as a SESoundSource, and its status word then carries a lock
 * that keeps playSound away from it. `_mutexBufferLoad` guards the buffer table and the record of
 * which source holds which buffer, since a loader thread fills the table while the game plays.
 * Most entry points do nothing unless `functioning_` was set by a successful init.
 */
#include "SESoundEngine.h"

#include <algorithm>
#include <cstdlib>

#include "EMArray.h"
#include "EMCommon.h"
#include "EMDouble.h"
#include "EMFloat.h"
#include "EMInteger.h"
#include "SEAsynchBufferLoader.h"
#include "SEAudioFileData.h"
#include "SENotificationCenter.h"
#include "SESoundSource.h"
#include "SEUtilities.h"

NS_EM_BEGIN

const char* const SESoundEngine::kBadAlContextNotification = "kSEN_BadAlContext";
const char* const SESoundEngine::kAsynchLoadCompleteNotification = "kSEN_AsynchLoadComplete";

namespace {

// Shared by all engines and read when one is initialised, so the rate can be chosen before any
// engine exists.
float s_mixerRate = 0.0f;
bool s_mixerRateSet = false;
SEAudioDeviceSeam s_seam;

ALCdevice* openDefaultDevice()
{
    return alcOpenDevice(nullptr);
}

typedef ALCvoid(ALC_APIENTRY* MixerOutputRateFn)(const ALdouble value);

// Looked up once; the Linux OpenAL has no such extension, so the rate is only stored.
MixerOutputRateFn mixerOutputRateFn()
{
    static MixerOutputRateFn fn =
        reinterpret_cast<MixerOutputRateFn>(alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
    return fn;
}

} // namespace

// Autoreleased: it lives on only if the caller or a container retains it.
SEBufferLoadRequest* SEBufferLoadRequest::create(int32_t soundId, const std::string& filePath)
{
    SEBufferLoadRequest* request = new SEBufferLoadRequest();
    request->soundId = soundId;
    request->filePath = filePath;
    request->autorelease();
    return request;
}

// Only stores the rate. initOpenAL() hands it to the mixer, so a call made after the engine was
// created does not change the running one.
void SESoundEngine::setMixerSampleRate(float rate)
{
    s_mixerRate = rate;
    s_mixerRateSet = true;
}

// Replaces the way the device is opened. It has to be set before create(), because initOpenAL()
// reads it while opening the device.
void SESoundEngine::setDeviceSeam(const SEAudioDeviceSeam& seam)
{
    s_seam = seam;
}

// Returns an engine even when init() fails. Such an engine has `functioning_` false and refuses to
// load or play. The caller owns the reference.
SESoundEngine* SESoundEngine::create()
{
    SESoundEngine* engine = new SESoundEngine();
    engine->init();
    return engine;
}

bool SESoundEngine::init()
{
    asynchLoadProgress_ = 0.0f;
    // The table is filled first because initOpenAL() has makeBuffers() write a buffer name into
    // each of these slots.
    _buffers.assign(kSEInitialBuffers, _bufferInfo());
    if (!initOpenAL()) {
        functioning_ = false;
        EMLog("SESoundEngine: OpenAL could not be initialised");
        return false;
    }
    // Until the caller defines other groups, group 0 holds every source that could be made.
    int32_t all = sourceTotal_;
    defineSourceGroups(&all, 1);
    functioning_ = true;
    _preMuteGain = masterGain();
    mute_ = false;
    enabled_ = true;
    if (sourceTotal_ > 0) {
        ALuint s = _sources[0].sourceId;
        // Checks whether this OpenAL reports a source's gain correctly: the value moves from 0 to
        // 0.7 and must read back as the same float. The 0.7 left behind does no harm, as
        // playSound() sets the gain on each play.
        alSourcef(s, AL_GAIN, 0.0f);
        alSourcef(s, AL_GAIN, 0.7f);
        ALfloat back = 0.0f;
        alGetSourcef(s, AL_GAIN, &back);
        getGainWorks_ = back == 0.7f;
        alGetError();
    }
    return true;
}

bool SESoundEngine::initOpenAL()
{
    context = nullptr;
    if (!s_mixerRateSet) {
        s_mixerRate = kSEDefaultMixerRate;
        s_mixerRateSet = true;
    }
    if (MixerOutputRateFn fn = mixerOutputRateFn()) {
        fn(ALdouble(s_mixerRate));
    }
    device_ = s_seam.openDevice ? s_seam.openDevice() : openDefaultDevice();
    if (!device_) {
        return false;
    }
    // The seam's attributes count only together with its own device opener; with the default
    // device the context gets none.
    contextAttributes_ = s_seam.openDevice ? s_seam.contextAttributes : nullptr;
    context = alcCreateContext(device_, contextAttributes_);
    // The device is closed and cleared here so the destructor does not close it a second time.
    if (!context) {
        alcCloseDevice(device_);
        device_ = nullptr;
        return false;
    }
    // Buffer and source calls act on the current context, so this must come before makeBuffers()
    // and makeSources().
    alcMakeContextCurrent(context);
    makeBuffers(0, kSEInitialBuffers - 1);
    makeSources();
    alGetError();
    return true;
}

// Gives each slot from `first` to `last` a fresh buffer name; the table must already be large
// enough. A slot whose name could not be made is marked failed with name 0, and the loop carries
// on with the rest.
bool SESoundEngine::makeBuffers(int32_t first, int32_t last)
{
    bool ok = true;
    for (int32_t i = first; i <= last; ++i) {
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        _bufferInfo& info = _buffers[size_t(i)];
        info = _bufferInfo();
        if (alGetError() != AL_NO_ERROR) {
            info.bufferState = kSEBufferFailed;
            ok = false;
        } else {
            info.bufferId = name;
        }
    }
    return ok;
}

// Makes sources until the limit or the first refusal, since an implementation may offer fewer than
// asked for. `sourceTotal_` is the number really made, and the made ones fill the array from index
// 0 without gaps, which the loops over sources rely on.
void SESoundEngine::makeSources()
{
    sourceTotal_ = 0;
    int32_t i = 0;
    for (; i < kSEMaxSources; ++i) {
        alGetError();
        ALuint name = 0;
        alGenSources(1, &name);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        // Attaching the empty buffer tests that the new source accepts a buffer call at all; one
        // that does not is deleted and ends the search.
        alSourcei(name, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &name);
            break;
        }
        _sources[i].usable = true;
        _sources[i].sourceId = name;
        _sources[i].attachedBufferId = 0;
        ++sourceTotal_;
    }
    for (; i < kSEMaxSources; ++i) {
        _sources[i] = _sourceInfo();
    }
}

SESoundEngine::~SESoundEngine()
{
    // The loader uses the table and the context: it ends before either goes.
    joinLoader();
    // Lent-out sources hold a pointer to this engine, so they are told before anything they refer
    // to is destroyed.
    for (SESoundSource* source : _heldSources) {
        source->_engineGone();
    }
    _heldSources.clear();
    if (context) {
        // Made current even when an interruption left none, so its sources and buffers can go.
        alcMakeContextCurrent(context);
        stopAllSounds();
        freeSourceGroups();
        for (int32_t i = 0; i < sourceTotal_; ++i) {
            // Sources give up their buffers and go first, because OpenAL refuses to delete a
            // buffer that is still attached to a source.
            alSourcei(_sources[i].sourceId, AL_BUFFER, 0);
            alDeleteSources(1, &_sources[i].sourceId);
        }
        for (_bufferInfo& info : _buffers) {
            if (info.bufferId) {
                alDeleteBuffers(1, &info.bufferId);
            }
        }
        alGetError();
        // A context must not be current when it is destroyed, and the device can be closed only
        // after its context is gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device_) {
        alcCloseDevice(device_);
        device_ = nullptr;
    }
}

// Locked because a load on the loader thread may be growing the table.
int32_t SESoundEngine::bufferTotal()
{
    std::lock_guard<std::recursive_mutex> guard(_mutexBufferLoad);
    return int32_t(_buffers.size());
}

// ---- groups ----

void SESoundEngine::freeSourceGroups()
{
    _sourceGroups.clear();
}

// Replaces all groups, handing out consecutive source indices in order. With 10 sources, the sizes
// 4, -1 and 100 give group 0 sources 0 to 3, group 1 none and group 2 sources 4 to 9. A null or
// empty list leaves no groups at all, and every play is then refused.
void SESoundEngine::defineSourceGroups(const int32_t* sizes, int32_t total)
{
    if (!_sourceGroups.empty()) {
        stopAllSounds();
        freeSourceGroups();
    }
    if (!sizes || total <= 0) {
        return;
    }
    int32_t first = 0;
    for (int32_t g = 0; g < total; ++g) {
        // Negative sizes count as 0; sizes past the made sources are cut so no status word names a
        // source that does not exist.
        int32_t size = sizes[g] > 0 ? sizes[g] : 0;
        if (size > sourceTotal_ - first) {
            size = sourceTotal_ - first;
        }
        _sourceGroup group;
        group.totalSources = size;
        group.sourceStatuses.resize(size_t(size));
        for (int32_t j = 0; j < size; ++j) {
            // A status word is the source index times two, with bit 0 as the lock: source 3 is 6
            // when free and 7 when lent out.
            group.sourceStatuses[size_t(j)] = (first + j) * 2;
        }
        first += size;
        _sourceGroups.push_back(std::move(group));
    }
}

// Null changes nothing, while an empty array removes all groups. Fractions are cut, so 3.9 becomes
// 3. An entry that is not a number becomes 0 instead of being skipped, which keeps the ids of the
// groups after it.
void SESoundEngine::defineSourceGroups(EMArray* sizes)
{
    if (!sizes) {
        return;
    }
    std::vector<int32_t> values;
    for (uint32_t i = 0; i < sizes->count(); ++i) {
        EMObject* o = sizes->objectAtIndex(i);
        int32_t v = 0;
        if (EMInteger* n = dynamic_cast<EMInteger*>(o)) {
            v = n->getValue();
        } else if (EMFloat* f = dynamic_cast<EMFloat*>(o)) {
            v = int32_t(f->getValue());
        } else if (EMDouble* d = dynamic_cast<EMDouble*>(o)) {
            v = int32_t(d->getValue());
        }
        values.push_back(v);
    }
    defineSourceGroups(values.data(), int32_t(values.size()));
}

void SESoundEngine::stopSourceGroup(int32_t groupId)
{
    if (!functioning_ || groupId < 0 || groupId >= int32_t(_sourceGroups.size())) {
        return;
    }
    // Shifting the lock bit away gives the index, so lent-out sources in the group are stopped
    // too.
    for (int32_t word : _sourceGroups[size_t(groupId)].sourceStatuses) {
        alSourceStop(_sources[word >> 1].sourceId);
    }
    alGetError();
}

void SESoundEngine::setSourceGroupNonInterruptible(int32_t groupId, bool isNonInterruptible)
{
    if (groupId < 0 || groupId >= int32_t(_sourceGroups.size())) {
        return;
    }
    _sourceGroups[size_t(groupId)].nonInterruptible = isNonInterruptible;
}

void SESoundEngine::setSourceGroupEnabled(int32_t groupId, bool enabled)
{
    if (groupId < 0 || groupId >= int32_t(_sourceGroups.size())) {
        return;
    }
    // As the interface stands: true raises the disabled flag and silences the group.
    _sourceGroups[size_t(groupId)].enabled = enabled;
    if (enabled) {
        stopSourceGroup(groupId);
    }
}

// Returns the raw flag, so true means the group is silenced and playSound() refuses it. An unknown
// group gives false.
bool SESoundEngine::sourceGroupEnabled(int32_t groupId) const
{
    if (groupId < 0 || groupId >= int32_t(_sourceGroups.size())) {
        return false;
    }
    return _sourceGroups[size_t(groupId)].enabled;
}

bool SESoundEngine::isSourcePlaying(ALuint sourceId)
{
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Picks the group's next usable source in turn, beginning after the one handed out last, so the
// oldest sound is normally the first to be cut off. Locked sources are skipped; playing ones are
// skipped only in a non-interruptible group. With three sources, a start at 2 and source 2 locked,
// the search wraps to 0, returns it and leaves the start at 1. The result is an index into
// `_sources`, or -1 after a full round without a match.
int32_t SESoundEngine::_getSourceIndexForSourceGroup(int32_t groupId)
{
    if (groupId < 0 || groupId >= int32_t(_sourceGroups.size())) {
        return -1;
    }
    _sourceGroup& group = _sourceGroups[size_t(groupId)];
    // An empty group has no status word to read.
    if (group.totalSources <= 0) {
        return -1;
    }
    if (group.startIndex < 0 || group.startIndex >= group.totalSources) {
        group.startIndex = 0;
    }
    group.currentIndex = group.startIndex;
    for (;;) {
        int32_t word = group.sourceStatuses[size_t(group.currentIndex)];
        if ((word & 1) == 0) {
            int32_t index = word >> 1;
            if (!group.nonInterruptible || !isSourcePlaying(_sources[index].sourceId)) {
                // The start moves only when a source is found, so a failed search leaves the turn
                // where it was.
                int32_t next = group.currentIndex + 1;
                group.startIndex = next >= group.totalSources ? 0 : next;
                return index;
            }
        }
        ++group.currentIndex;
        if (group.currentIndex >= group.totalSources) {
            group.currentIndex = 0;
        }
        if (group.currentIndex == group.startIndex) {
            return -1;
        }
    }
}

// ---- buffers ----

bool SESoundEngine::loadBuffer(int32_t soundId, const std::string& filePath)
{
    std::string full = SEUtilities::fullPathFromRelativePath(filePath);
    if (full.empty()) {
        return false;
    }
    // Reading and decoding happen before the lock is taken, so playing is not held up by file
    // work.
    SEAudioFileData pcm = seLoadAudioFileData(full);
    bool ok = loadBufferFromData(soundId, pcm.data, pcm.format, pcm.size, pcm.frequency);
    // alBufferData copies the samples, so they can be freed at once. free() accepts null, which
    // covers a file that gave no data.
    std::free(pcm.data);
    return ok;
}

// Fills the slot `soundId`, growing the table when the id lies past its end and emptying the slot
// when it was used before. The data stays the caller's. Negative ids and null data are refused,
// the latter marking the slot failed.
bool SESoundEngine::loadBufferFromData(int32_t soundId, void* soundData, int32_t format, int32_t size, int32_t freq)
{
    std::lock_guard<std::recursive_mutex> guard(_mutexBufferLoad);
    if (!functioning_ || soundId < 0) {
        return false;
    }
    if (soundId >= int32_t(_buffers.size())) {
        int32_t old = int32_t(_buffers.size());
        int32_t grown = old;
        while (grown <= soundId) {
            grown += kSEBufferGrowth;
        }
        // Resizing may move the table, so no reference to a slot may be held across it; `info` is
        // taken only afterwards.
        _buffers.resize(size_t(grown));
        makeBuffers(old, grown - 1);
    }
    _bufferInfo& info = _buffers[size_t(soundId)];
    if (!soundData) {
        info.bufferState = kSEBufferFailed;
        return false;
    }
    // A failed slot passes through here as well. If it has no buffer name, deleting name 0 is a
    // legal no-op and a new name is generated, so a later load can revive it.
    if (info.bufferState != kSEBufferEmpty && !unloadBufferLocked(soundId)) {
        return false;
    }
    alGetError();
    alBufferData(_buffers[size_t(soundId)].bufferId, format, soundData, size, freq);
    ALenum error = alGetError();
    _bufferInfo& after = _buffers[size_t(soundId)];
    if (error != AL_NO_ERROR) {
        lastErrorCode_ = int32_t(error);
        after.bufferState = kSEBufferFailed;
        return false;
    }
    after.format = format;
    after.sizeInBytes = size;
    after.frequencyInHertz = freq;
    after.bufferState = kSEBufferLoaded;
    return true;
}

bool SESoundEngine::unloadBuffer(int32_t soundId)
{
    std::lock_guard<std::recursive_mutex> guard(_mutexBufferLoad);
    return unloadBufferLocked(soundId);
}

// The caller must hold `_mutexBufferLoad`. The slot is emptied by deleting its buffer and
// generating a new one, so it ends with a name ready for the next load.
bool SESoundEngine::unloadBufferLocked(int32_t soundId)
{
    if (soundId < 0 || soundId >= int32_t(_buffers.size())) {
        return false;
    }
    _bufferInfo& info = _buffers[size_t(soundId)];
    for (int32_t i = 0; i < sourceTotal_; ++i) {
        // Sources without a buffer record 0, so a slot whose name is 0 must not be matched against
        // them.
        if (info.bufferId != 0 && _sources[i].attachedBufferId == info.bufferId) {
            // OpenAL does not let the buffer of a playing or paused source be changed, so the
            // source is stopped before it is detached. The record is cleared only if detaching
            // worked.
            alSourceStop(_sources[i].sourceId);
            alGetError();
            alSourcei(_sources[i].sourceId, AL_BUFFER, 0);
            if (alGetError() == AL_NO_ERROR) {
                _sources[i].attachedBufferId = 0;
            }
        }
    }
    alGetError();
    alDeleteBuffers(1, &info.bufferId);
    if (alGetError() != AL_NO_ERROR) {
        info.bufferState = kSEBufferFailed;
        return false;
    }
    // Cleared first, so that if no new name can be made the slot holds 0 and not the name just
    // deleted.
    info.bufferId = 0;
    alGenBuffers(1, &info.bufferId);
    if (alGetError() != AL_NO_ERROR) {
        info.bufferState = kSEBufferFailed;
        return false;
    }
    info.bufferState = kSEBufferEmpty;
    info.format = 0;
    info.sizeInBytes = 0;
    info.frequencyInHertz = 0;
    return true;
}

// Takes the lock again when called from the size and duration queries that already hold it, which
// is why the mutex is recursive.
bool SESoundEngine::validateBufferId(int32_t soundId)
{
    std::lock_guard<std::recursive_mutex> guard(_mutexBufferLoad);
    return soundId >= 0 && soundId < int32_t(_buffers.size()) &&
           _buffers[size_t(soundId)].bufferState == kSEBufferLoaded;
}

// The factor is sample frames per byte. For 16-bit stereo a frame is 4 bytes, so 176400 bytes at
// 44100 Hz give 0.25 * 176400 / 44100 = 1 second. A sound that is not loaded gives -1; an unknown
// format or a frequency of 0 gives 0.
float SESoundEngine::bufferDurationInSeconds(int32_t soundId)
{
    std::lock_guard<std::recursive_mutex> guard(_mutexBufferLoad);
    if (!validateBufferId(soundId)) {
        return -1.0f;
    }
    const _bufferInfo& info = _buffers[size_t(soundId)];
    float factor = 0.0f;
    switch (info.format) {
    case AL_FORMAT_MONO8: factor = 1.0f; break;
    case AL_FORMAT_MONO16: factor = 0.5f; break;
    case AL_FORMAT_STEREO8: factor = 0.5f; break;
    case AL_FORMAT_STEREO16: factor = 0.25f; break;
    default: factor = 0.0f; break;
    }
    if (info.frequencyInHertz <= 0) {
        return 0.0f;
    }
    return factor * float(info.sizeInBytes) / float(info.frequencyInHertz);
}

int32_t SESoundEngine::bufferSizeInBytes(int32_t soundId)
{
    std::lock_guard<std::recursive_mutex> guard(_mutexBufferLoad);
    return validateBufferId(soundId) ? _buffers[size_t(soundId)].sizeInBytes : -1;
}

int32_t SESoundEngine::bufferFrequencyInHertz(int32_t soundId)
{
    std::lock_guard<std::recursive_mutex> guard(_mutexBufferLoad);
    return validateBufferId(soundId) ? _buffers[size_t(soundId)].frequencyInHertz : -1;
}

ALuint SESoundEngine::bufferName(int32_t soundId)
{
    std::lock_guard<std::recursive_mutex> guard(_mutexBufferLoad);
    return validateBufferId(soundId) ? _buffers[size_t(soundId)].bufferId : 0;
}

// Starts one background batch and returns without waiting for it. Array entries that are not load
// requests are left out, and a null array starts an empty batch.
void SESoundEngine::loadBuffersAsynchronously(EMArray* loadRequests)
{
    std::lock_guard<std::mutex> guard(_loaderLock);
    asynchLoadProgress_ = 0.0f;
    // The loader thread touches no reference count: it gets plain copies of the requests, and the
    // engine joins it before it goes instead of being retained by it.
    SEAsynchBufferLoader::Requests requests;
    if (loadRequests) {
        for (uint32_t i = 0; i < loadRequests->count(); ++i) {
            if (SEBufferLoadRequest* r = dynamic_cast<SEBufferLoadRequest*>(loadRequests->objectAtIndex(i))) {
                requests.emplace_back(r->soundId, r->filePath);
            }
        }
    }
    // An earlier batch is waited for, so batches never overlap and this call may block. Assigning
    // to a thread that is still joinable would end the process.
    if (_loader.joinable()) {
        _loader.join();
    }
    SEAsynchBufferLoader loader(std::move(requests), this);
    _loader = std::thread([loader]() mutable { loader.main(); });
}

void SESoundEngine::waitForAsynchronousLoad()
{
    joinLoader();
}

// Does nothing when no thread was started or it was already joined, so it can be called
// repeatedly.
void SESoundEngine::joinLoader()
{
    std::lock_guard<std::mutex> guard(_loaderLock);
    if (_loader.joinable()) {
        _loader.join();
    }
}

// ---- playing ----

ALuint SESoundEngine::sourceName(int32_t sourceIndex) const
{
    if (sourceIndex < 0 || sourceIndex >= sourceTotal_) {
        return 0;
    }
    return _sources[sourceIndex].sourceId;
}

// Returns the OpenAL source name, which stopSound(), pauseSound() and resumeSound() take, or a
// result code when nothing was started. A sound that is not loaded and a silenced group give "not
// playable"; an unknown group or one with no source to spare gives "no source".
uint32_t SESoundEngine::playSound(int32_t soundId, int32_t sourceGroupId, float pitch, float pan, float gain, bool loop)
{
    if (!enabled_ || !functioning_) {
        return kSESoundResultNotPlayable;
    }
    // Held to the end: the loader may reload this buffer, and its unload reads the attachments.
    std::lock_guard<std::recursive_mutex> guard(_mutexBufferLoad);
    if (soundId < 0 || soundId >= int32_t(_buffers.size()) ||
        _buffers[size_t(soundId)].bufferState != kSEBufferLoaded) {
        return kSESoundResultNotPlayable;
    }
    ALuint buffer = _buffers[size_t(soundId)].bufferId;
    if (sourceGroupId < 0 || sourceGroupId >= int32_t(_sourceGroups.size())) {
        return kSESoundResultNoSource;
    }
    // A set flag means the group is disabled, see setSourceGroupEnabled().
    if (_sourceGroups[size_t(sourceGroupId)].enabled) {
        return kSESoundResultNotPlayable;
    }
    int32_t index = _getSourceIndexForSourceGroup(sourceGroupId);
    if (index < 0) {
        return kSESoundResultNoSource;
    }
    ALuint source = _sources[index].sourceId;
    alGetError();
    // A paused source refuses a new buffer, and the old sound would resume as if this one played.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        alSourceStop(source);
    }
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    // Pan is the source's x position. OpenAL places only mono buffers in space, so a stereo sound
    // ignores it.
    alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
    // Drops errors from the settings above, so the outcome below rests on alSourcePlay alone.
    alGetError();
    alSourcePlay(source);
    ALenum error = alGetError();
    lastErrorCode_ = int32_t(error);
    if (error == AL_NO_ERROR) {
        _sources[index].attachedBufferId = buffer;
        return source;
    }
    // A failed play without a current context means the context was lost, so listeners are told
    // and can restore it.
    if (!alcGetCurrentContext()) {
        SENotificationCenter::defaultCenter()->postNotification(kBadAlContextNotification);
    }
    return kSESoundResultNoSource;
}

void SESoundEngine::stopSound(ALuint sourceId)
{
    if (!functioning_) {
        return;
    }
    alSourceStop(sourceId);
    alGetError();
}

void SESoundEngine::pauseSound(ALuint sourceId)
{
    if (!functioning_) {
        return;
    }
    alSourcePause(sourceId);
    alGetError();
}

void SESoundEngine::resumeSound(ALuint sourceId)
{
    if (!functioning_) {
        return;
    }
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // alSourcePlay would restart a playing source and start a stopped one from the beginning, so
    // only a paused source is played.
    if (state == AL_PAUSED) {
        alSourcePlay(sourceId);
    }
    alGetError();
}

// Covers the whole pool, including sources lent out as SESoundSource objects.
void SESoundEngine::stopAllSounds()
{
    for (int32_t i = 0; i < sourceTotal_; ++i) {
        stopSound(_sources[i].sourceId);
    }
}

void SESoundEngine::pauseAllSounds()
{
    for (int32_t i = 0; i < sourceTotal_; ++i) {
        pauseSound(_sources[i].sourceId);
    }
}

// Resumes every paused source, also one that was paused singly through pauseSound().
void SESoundEngine::resumeAllSounds()
{
    for (int32_t i = 0; i < sourceTotal_; ++i) {
        resumeSound(_sources[i].sourceId);
    }
}

// Lends a source to the caller for repeated use and locks it, so the group search passes it over
// until _unlockSource(). Null means no free source or a sound that could not be set. The object is
// autoreleased, so the caller retains it to keep it.
SESoundSource* SESoundEngine::soundSourceForSound(int32_t soundId, int32_t sourceGroupId)
{
    if (!functioning_) {
        return nullptr;
    }
    int32_t index = _getSourceIndexForSourceGroup(sourceGroupId);
    if (index < 0) {
        return nullptr;
    }
    SESoundSource* source = new SESoundSource();
    source->init(_sources[index].sourceId, index, this);
    for (_sourceGroup& group : _sourceGroups) {
        bool found = false;
        for (int32_t& word : group.sourceStatuses) {
            // Groups hold separate index ranges, so a source has exactly one status word and the
            // search can end at the first match. Setting bit 0 turns word 6 into 7, which still
            // shifts down to index 3.
            if ((word >> 1) == index) {
                word |= 1;
                found = true;
                break;
            }
        }
        if (found) {
            break;
        }
    }
    if (!source->setSoundId(soundId)) {
        source->release();
        return nullptr;
    }
    source->setPitch(1.0f);
    source->setPan(0.0f);
    source->setGain(1.0f);
    source->setLooping(false);
    source->autorelease();
    return source;
}

// Records the buffer a lent-out source now holds, so that unloadBufferLocked() can find and detach
// it before deleting that buffer.
void SESoundEngine::_sourceAttached(int32_t sourceIndex, ALuint bufferName)
{
    std::lock_guard<std::recursive_mutex> guard(_mutexBufferLoad);
    if (sourceIndex >= 0 && sourceIndex < sourceTotal_) {
        _sources[sourceIndex].attachedBufferId = bufferName;
    }
}

// The list holds bare pointers without retaining them. An object must be taken off through
// _sourceReleased() before it dies, as the destructor calls into every entry.
void SESoundEngine::_sourceHeld(SESoundSource* source)
{
    _heldSources.push_back(source);
}

void SESoundEngine::_sourceReleased(SESoundSource* source)
{
    _heldSources.erase(std::remove(_heldSources.begin(), _heldSources.end(), source), _heldSources.end());
}

// Clears the lock bit so the source rejoins its group's rotation. An index that is not locked, or
// is in no group, changes nothing.
void SESoundEngine::_unlockSource(int32_t sourceIndex)
{
    for (_sourceGroup& group : _sourceGroups) {
        for (int32_t& word : group.sourceStatuses) {
            if ((word >> 1) == sourceIndex && (word & 1)) {
                word &= ~1;
                return;
            }
        }
    }
}

// ---- volume ----

float SESoundEngine::masterGain()
{
    if (mute_) {
        return _preMuteGain;
    }
    ALfloat gain = 1.0f;
    alGetListenerf(AL_GAIN, &gain);
    alGetError();
    return gain;
}

// While muted the new gain is only remembered. Muting at 0.8, setting 0.5 and unmuting brings the
// listener back at 0.5.
void SESoundEngine::setMasterGain(float gain)
{
    if (mute_) {
        _preMuteGain = gain;
        return;
    }
    alListenerf(AL_GAIN, gain);
    alGetError();
}

void SESoundEngine::setMute(bool mute)
{
    // A second mute must not get through: it would read the listener's 0 and overwrite the gain to
    // be restored.
    if (mute == mute_) {
        return;
    }
    if (mute) {
        ALfloat gain = 1.0f;
        alGetListenerf(AL_GAIN, &gain);
        _preMuteGain = gain;
        mute_ = true;
        alListenerf(AL_GAIN, 0.0f);
    } else {
        mute_ = false;
        alListenerf(AL_GAIN, _preMuteGain);
    }
    alGetError();
}

// Disabling stops all sounds and makes playSound() refuse new ones. Enabling only lifts the
// refusal; stopped sounds do not come back.
void SESoundEngine::setEnabled(bool enabled)
{
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        stopAllSounds();
    }
}

NS_EM_END
