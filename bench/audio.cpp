// Effects under load: 600 frames, each starting 4 effects over 8 cached 0.5 s files on 32 voices
// (every start cuts one off), then mixing one 1/60 s frame (735 samples at 44,100 Hz). The device
// is a loopback device that mixes on demand, so the figures measure the engine and the mixer,
// not the sound card. The baseline runs the same schedule in raw OpenAL in the same process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <unistd.h>

#include "AudioEngine.h"
#include "EmberAudio.h"
#include "SESoundEngine.h"

namespace {

const int kFrames = 600;
// With 32 voices a voice comes round again after 8 frames, about 0.13 s. That is shorter than a
// 0.5 s file, so once all voices are in use each start meets one still playing.
const int kPlaysPerFrame = 4;
const int kFiles = 8;
// Equals kRate / 60; the two have to change together.
const int kSamplesPerFrame = 735;
const int kRate = 44100;

// Both pointers stay null until loadExtensions fills them.
LPALCLOOPBACKOPENDEVICESOFT s_loopbackOpen = nullptr;
LPALCRENDERSAMPLESSOFT s_render = nullptr;
// Key and value pairs closed by a zero. Stereo 16-bit output is what the buffers of two shorts per
// sample frame rely on, and both benchmarks pass this same list.
const ALCint kAttributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                              ALC_FREQUENCY, kRate, 0};

// Returns false if either entry point is missing; both benchmarks check this before opening a
// device.
bool loadExtensions()
{
    s_loopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    s_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return s_loopbackOpen && s_render;
}

ALCdevice* openLoopback()
{
    return s_loopbackOpen(nullptr);
}

// Half a second is 22,050 samples. The pitch rises with the index, from 220 Hz for file 0 to 605
// Hz for file 7.
std::vector<short> tonePcm(int index)
{
    int frames = kRate / 2;
    std::vector<short> pcm(size_t(frames), 0);
    double hz = 220.0 * (1.0 + index * 0.25);
    for (int i = 0; i < frames; ++i) {
        pcm[size_t(i)] = short(8000.0 * std::sin(2.0 * M_PI * hz * i / kRate));
    }
    return pcm;
}

// Writes a 44-byte header for 16-bit mono, then the samples. Numbers go out in the machine's own
// byte order, which matches WAV only on a little-endian machine.
void writeWav(const std::string& path, const std::vector<short>& pcm)
{
    auto put32 = [](FILE* f, uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto put16 = [](FILE* f, uint16_t v) { std::fwrite(&v, 2, 1, f); };
    FILE* f = std::fopen(path.c_str(), "wb");
    uint32_t bytes = uint32_t(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out the first 8 bytes of the file: 44,100 bytes of samples give 44,136.
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    std::fclose(f);
}

// Holds each tone twice, as a file for the engine and as samples for raw OpenAL, so both sides
// play the same sound.
struct Fixture
{
    std::vector<std::string> paths;
    std::vector<std::vector<short>> pcm;
    std::string dir;

    Fixture()
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array, not a pointer
        // to a literal.
        char pattern[] = "/tmp/emaudiobench.XXXXXX";
        dir = mkdtemp(pattern);
        for (int i = 0; i < kFiles; ++i) {
            pcm.push_back(tonePcm(i));
            paths.push_back(dir + "/fx" + std::to_string(i) + ".wav");
            writeWav(paths.back(), pcm.back());
        }
    }
    ~Fixture() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

// Created on first use and shared by the benchmarks; the directory is removed when the static is
// destroyed at normal exit.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_EngineEffects(benchmark::State& state)
{
    if (!loadExtensions()) {
        state.SkipWithError("no loopback device");
        return;
    }
    Fixture& fx = fixture();
    ember::SEAudioDeviceSeam seam;
    seam.openDevice = openLoopback;
    seam.contextAttributes = kAttributes;
    // Set before the engine is first asked for, so that it opens the loopback device with these
    // attributes.
    ember::SESoundEngine::setDeviceSeam(seam);
    EmberAudio::AudioEngine* audio = EmberAudio::AudioEngine::sharedEngine();
    for (const std::string& p : fx.paths) {
        // Loading ahead keeps file reading out of the timed loop.
        audio->preloadEffect(p.c_str());
    }
    // Rendering must go to the device the engine itself opened, as its voices live there.
    ALCdevice* device = ember::AudioEngine::sharedEngine()->soundEngine()->openALDevice();
    std::vector<short> out(size_t(kSamplesPerFrame) * 2);
    int next = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int p = 0; p < kPlaysPerFrame; ++p) {
                benchmark::DoNotOptimize(audio->playEffect(fx.paths[size_t(next)].c_str()));
                next = (next + 1) % kFiles;
            }
            // Playback on a loopback device advances only when samples are rendered, so this call
            // is what moves the voices on by one frame.
            s_render(device, out.data(), kSamplesPerFrame);
        }
    }
    // An item is one frame, not one effect, on both sides.
    state.SetItemsProcessed(state.iterations() * kFrames);
    ember::AudioEngine::end();
    // Follows the engine's end and puts the default seam back, so a later start does not inherit
    // the loopback.
    ember::SESoundEngine::setDeviceSeam(ember::SEAudioDeviceSeam());
}

void BM_RawOpenALEffects(benchmark::State& state)
{
    if (!loadExtensions()) {
        state.SkipWithError("no loopback device");
        return;
    }
    Fixture& fx = fixture();
    ALCdevice* device = openLoopback();
    ALCcontext* context = alcCreateContext(device, kAttributes);
    alcMakeContextCurrent(context);
    ALuint sources[32];
    alGenSources(32, sources);
    ALuint buffers[kFiles];
    alGenBuffers(kFiles, buffers);
    for (int i = 0; i < kFiles; ++i) {
        alBufferData(buffers[i], AL_FORMAT_MONO16, fx.pcm[size_t(i)].data(),
                     ALsizei(fx.pcm[size_t(i)].size() * 2), kRate);
    }
    std::vector<short> out(size_t(kSamplesPerFrame) * 2);
    int next = 0;
    int voice = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int p = 0; p < kPlaysPerFrame; ++p) {
                ALuint s = sources[voice];
                // Going round in order means the voice taken is the one started longest ago.
                voice = (voice + 1) % 32;
                ALint st = 0;
                alGetSourcei(s, AL_SOURCE_STATE, &st);
                if (st == AL_PLAYING || st == AL_PAUSED) {
                    // OpenAL refuses a new buffer on a source that is playing or paused, so it has
                    // to be stopped first.
                    alSourceStop(s);
                }
                alSourcei(s, AL_BUFFER, ALint(buffers[next]));
                alSourcef(s, AL_PITCH, 1.0f);
                alSourcei(s, AL_LOOPING, AL_FALSE);
                alSourcef(s, AL_GAIN, 1.0f);
                alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
                alSourcePlay(s);
                benchmark::DoNotOptimize(alGetError());
                next = (next + 1) % kFiles;
            }
            s_render(device, out.data(), kSamplesPerFrame);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    // Sources go before buffers, since a buffer still attached to a source cannot be deleted.
    // Likewise the context is made non-current before it is destroyed, and the device closes last.
    alDeleteSources(32, sources);
    alDeleteBuffers(kFiles, buffers);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

} // namespace

// Registered both before and after the engine run, so the gap between the two raw figures shows
// how far the machine drifted meanwhile.
BENCHMARK(BM_RawOpenALEffects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineEffects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOpenALEffects)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
