// Feeds arbitrary bytes to the sound engine's file decoding, as a sound file from a downloaded
// package arrives: the first byte picks the name's extension (".wav" read raw, ".ogg" converted, none
// read raw), the rest is written to one file in a private temporary folder and decoded. A decoded
// record holds exactly the bytes it claims and a format OpenAL takes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <AL/al.h>

#include "SEAudioFileData.h"

namespace {

std::string Folder()
{
    static std::string folder;
    if (folder.empty()) {
        char name[] = "/tmp/fuzz_audio_XXXXXX";
        if (mkdtemp(name)) {
            folder = name;
            std::atexit([] { rmdir(folder.c_str()); });
        }
    }
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = Folder();
    if (size < 1 || folder.empty()) {
        return 0;
    }
    static const char* const kNames[] = { "/sound.wav", "/sound.ogg", "/sound" };
    const std::string path = folder + kNames[data[0] % 3];
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return 0;
    }
    const bool written = std::fwrite(data + 1, 1, size - 1, file) == size - 1;
    std::fclose(file);
    if (written) {
        ember::SEAudioFileData decoded = ember::seLoadAudioFileData(path);
        if (decoded.data) {
            if (decoded.size < 0 || decoded.frequency <= 0 ||
                (decoded.format != AL_FORMAT_MONO8 && decoded.format != AL_FORMAT_MONO16 &&
                 decoded.format != AL_FORMAT_STEREO8 && decoded.format != AL_FORMAT_STEREO16)) {
                std::abort();
            }
            // Every byte the record claims is there to be read.
            volatile unsigned char sink = 0;
            const unsigned char* bytes = static_cast<const unsigned char*>(decoded.data);
            for (int32_t i = 0; i < decoded.size; i += 97) {
                sink = sink ^ bytes[i];
            }
            if (decoded.size > 0) {
                sink = sink ^ bytes[decoded.size - 1];
            }
            std::free(decoded.data);
        }
    }
    std::remove(path.c_str());
    return 0;
}
