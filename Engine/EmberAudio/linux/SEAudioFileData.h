// Whole-file decoding into PCM for the sound engine's buffers, through libsndfile: linear-PCM
// files (".wav" in any case, or no extension) are read raw, anything else is converted to 16-bit
// native-endian samples. Threads: any (the asynchronous buffer loader decodes on its own thread).
#pragma once

#include <cstdint>
#include <string>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

struct SEAudioFileData
{
    // malloc'ed; the caller frees it. Null on failure.
    void* data = nullptr;
    int32_t size = 0;
    int32_t format = 0;
    int32_t frequency = 0;
};

// Picks the reader by the path's extension.
SEAudioFileData seLoadAudioFileData(const std::string& path);
// PCM_U8 or PCM_16, at most 2 channels, stored little-endian.
SEAudioFileData seLoadLinearPcmFile(const std::string& path);
SEAudioFileData seLoadConvertedAudioFile(const std::string& path);

NS_EM_END
