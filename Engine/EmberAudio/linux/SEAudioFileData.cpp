#include "SEAudioFileData.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include <AL/al.h>
#include <sndfile.h>

#include "EMCommon.h"

NS_EM_BEGIN

namespace {

// The extension of the last path component, without the dot; empty when there is none.
std::string extensionOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::string();
    }
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext;
}

// The record keeps its size in an int: larger PCM fails before anything is allocated.
bool pcmSizeFits(sf_count_t frames, int channels, int bytesPerSample, int32_t* size)
{
    if (frames < 0) {
        return false;
    }
    uint64_t bytes = uint64_t(frames) * uint64_t(channels) * uint64_t(bytesPerSample);
    if (bytes > uint64_t(INT32_MAX)) {
        return false;
    }
    *size = int32_t(bytes);
    return true;
}

SNDFILE* openSoundFile(const std::string& path, SF_INFO* info)
{
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, info);
    if (!file) {
        EMLog("SESoundEngine: cannot open %s: %s", path.c_str(), sf_strerror(nullptr));
    }
    return file;
}

// The samples of a checked file into a new record of `size` bytes; `read` fills them. The file is
// closed either way; `what` names the step in the failure log.
template <class Read>
SEAudioFileData readSamples(SNDFILE* file, const std::string& path, int32_t size, int format, int frequency,
                            const char* what, Read read)
{
    SEAudioFileData out;
    // Zeroed: a decoder that yields fewer frames than the header promised leaves silence behind.
    void* data = std::calloc(size > 0 ? size_t(size) : 1, 1);
    if (!data) {
        sf_close(file);
        return out;
    }
    sf_count_t got = read(data);
    if (got < 0 || sf_error(file) != SF_ERR_NO_ERROR) {
        EMLog("SESoundEngine: %s %s failed", what, path.c_str());
        std::free(data);
        sf_close(file);
        return out;
    }
    out.data = data;
    out.size = size;
    out.format = format;
    out.frequency = frequency;
    sf_close(file);
    return out;
}

} // namespace

SEAudioFileData seLoadAudioFileData(const std::string& path)
{
    std::string ext = extensionOf(path);
    if (ext.empty() || ext == "wav") {
        return seLoadLinearPcmFile(path);
    }
    return seLoadConvertedAudioFile(path);
}

SEAudioFileData seLoadLinearPcmFile(const std::string& path)
{
    SEAudioFileData out;
    SF_INFO info = {};
    SNDFILE* file = openSoundFile(path, &info);
    if (!file) {
        return out;
    }
    int subtype = info.format & SF_FORMAT_SUBMASK;
    int endian = info.format & SF_FORMAT_ENDMASK;
    // The endian bits show RIFX; AIFF and big-endian CAF say so only through the swap query.
    bool swapped = sf_command(file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
    int bytesPerSample = subtype == SF_FORMAT_PCM_16 ? 2 : 1;
    int32_t size = 0;
    if (info.channels < 1 || info.channels > 2 || (subtype != SF_FORMAT_PCM_U8 && subtype != SF_FORMAT_PCM_16) ||
        endian == SF_ENDIAN_BIG || swapped || info.samplerate <= 0 ||
        !pcmSizeFits(info.frames, info.channels, bytesPerSample, &size)) {
        EMLog("SESoundEngine: %s is not little-endian 8/16-bit PCM of 1 or 2 channels", path.c_str());
        sf_close(file);
        return out;
    }
    int format = AL_FORMAT_MONO8 + (info.channels == 2 ? 2 : 0) + (bytesPerSample == 2 ? 1 : 0);
    return readSamples(file, path, size, format, info.samplerate, "reading",
                       [&](void* data) { return size > 0 ? sf_read_raw(file, data, size) : 0; });
}

SEAudioFileData seLoadConvertedAudioFile(const std::string& path)
{
    SEAudioFileData out;
    SF_INFO info = {};
    SNDFILE* file = openSoundFile(path, &info);
    if (!file) {
        return out;
    }
    int32_t size = 0;
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 ||
        !pcmSizeFits(info.frames, info.channels, 2, &size)) {
        EMLog("SESoundEngine: %s has %d channels, %lld frames", path.c_str(), info.channels,
              static_cast<long long>(info.frames));
        sf_close(file);
        return out;
    }
    int format = info.channels < 2 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    return readSamples(file, path, size, format, info.samplerate, "decoding", [&](void* data) {
        return info.frames > 0 ? sf_readf_short(file, static_cast<short*>(data), info.frames) : sf_count_t(0);
    });
}

NS_EM_END
