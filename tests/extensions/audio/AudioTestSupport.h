// Helpers for the audio tests: a wave-writing OpenAL back end per test process, fixtures written
// as WAV bytes or made with sox and lame, and sox measurements of what the back end wrote.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "EMAutoreleasePool.h"

namespace audiotest {

inline std::string makeTempDir()
{
    char pattern[] = "/tmp/emaudio.XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? std::string(dir) : std::string("/tmp");
}

// OpenAL writes what plays to `wav` (configured in `conf`), when set before the process's first
// audio call. The file's sizes are written when the device closes.
inline void writeToWaveFile(const std::string& conf, const std::string& wav)
{
    FILE* f = std::fopen(conf.c_str(), "w");
    std::fprintf(f, "drivers=wave\nsample-type=int16\nfrequency=44100\nchannels=stereo\n[wave]\nfile=%s\n",
                 wav.c_str());
    std::fclose(f);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
}

// A wave-file back end in a folder of its own, which is also the bundle folder.
struct WaveBackEnd
{
    std::string dir;
    std::string wav;

    WaveBackEnd()
    {
        dir = makeTempDir();
        wav = dir + "/out.wav";
        writeToWaveFile(dir + "/alsoft.conf", wav);
        setenv("EM_BUNDLE_PATH", dir.c_str(), 1);
    }
    ~WaveBackEnd()
    {
        if (dir.rfind("/tmp/emaudio.", 0) == 0) {
            std::system(("rm -rf '" + dir + "'").c_str());
        }
    }
    std::string path(const char* name) const { return dir + "/" + name; }
};

// A pool of its own for the scope: what is autoreleased inside is released at its end.
struct Pool
{
    Pool() { ember::EMAutoreleasePoolStack::sharedPoolManager()->push(); }
    ~Pool() { ember::EMAutoreleasePoolStack::sharedPoolManager()->pop(); }
};

inline void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A sine tone as a canonical little-endian PCM WAV (8 or 16 bits).
inline void writeToneWav(const std::string& path, double seconds, int rate, int channels, int bits,
                         double amplitude = 0.5, double hz = 440.0)
{
    int frames = int(seconds * rate);
    int bytesPerSample = bits / 8;
    std::vector<uint8_t> data;
    for (int i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2.0 * M_PI * hz * double(i) / double(rate));
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                data.push_back(uint8_t(int(128.0 + v * 127.0)));
            } else {
                put16(data, uint16_t(int16_t(v * 32767.0)));
            }
        }
    }
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    put32(out, uint32_t(36 + data.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);
    put16(out, uint32_t(channels));
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * channels * bytesPerSample));
    put16(out, uint32_t(channels * bytesPerSample));
    put16(out, uint32_t(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

inline std::string run(const std::string& command)
{
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) {
        return out;
    }
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
        out.append(buf, n);
    }
    pclose(p);
    return out;
}

inline bool sox(const std::string& args)
{
    return std::system(("sox " + args + " >/dev/null 2>&1").c_str()) == 0;
}

struct Measure
{
    double length = -1.0;
    double peak = -1.0;
};

inline double field(const std::string& text, const char* name)
{
    size_t at = text.find(name);
    if (at == std::string::npos) {
        return -1.0;
    }
    at = text.find(':', at);
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + 1);
}

// Length and peak of what sounds, silence cut at both ends; `extra` goes after the trimming
// (for instance "trim 0 0.4" for a window).
inline Measure measure(const std::string& wav, const std::string& extra = "")
{
    std::string text = run("sox '" + wav + "' -n silence 1 0.001 -50d reverse silence 1 0.001 -50d reverse " +
                           extra + " stat");
    Measure m;
    m.length = field(text, "Length (seconds)");
    m.peak = field(text, "Maximum amplitude");
    return m;
}

// Real time passes for the back end, which mixes as a device would; the long sources are
// pumped meanwhile as the frame driver would pump them.
template <class Pump>
inline void runFor(double seconds, Pump pump)
{
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        pump();
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        double elapsed = double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) * 1e-9;
        if (elapsed >= seconds) {
            break;
        }
        usleep(10000);
    }
}

inline void wait(double seconds)
{
    runFor(seconds, [] {});
}

} // namespace audiotest
