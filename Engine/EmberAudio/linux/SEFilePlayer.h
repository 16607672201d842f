// The file player behind a long audio source on Linux: one streaming OpenAL source fed by
// libsndfile, about 1 s queued in 0.25 s buffers. All players share one context of their own on
// the sound engine's device, so the engine's listener gain and its source names never touch them.
// Streaming advances only in `pumpAll`, which the frame driver calls once per tick before the
// director's main loop (the scheduler would stop with the director's pause). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class SEFilePlayer;

class SEFilePlayerDelegate
{
public:
    virtual ~SEFilePlayerDelegate() {}
    virtual void audioPlayerDidFinishPlaying(SEFilePlayer* player, bool successfully) {}
    virtual void audioPlayerBeginInterruption(SEFilePlayer* player) {}
    virtual void audioPlayerEndInterruption(SEFilePlayer* player) {}
};

class SEFilePlayer
{
public:
    // Null when the file cannot be opened, has no frames' format libsndfile knows, has more than
    // two channels, or no players' context can be made.
    static SEFilePlayer* createWithPath(const std::string& path);
    ~SEFilePlayer();

    bool prepareToPlay();
    bool play();
    void pause();
    // Stops playing but keeps the position: the next `play` goes on from there.
    void stop();
    bool isPlaying() const { return m_playing; }
    double currentTime();
    void setCurrentTime(double seconds);
    double duration() const;
    void setVolume(float volume);
    float volume() const { return m_volume; }
    // -1 loops for ever; n plays the file n + 1 times.
    void setNumberOfLoops(int32_t loops);
    int32_t numberOfLoops() const { return m_numberOfLoops; }
    void setDelegate(SEFilePlayerDelegate* delegate) { m_delegate = delegate; }
    const std::string& path() const { return m_path; }

    // The device whose second context the players use, and the attributes that context is made
    // with (null: the device's own); set by the audio manager once the sound engine has opened it.
    static void setDevice(ALCdevice* device, const ALCint* attributes = nullptr);
    // Drops every player's OpenAL objects and destroys the players' context; must run before the
    // device closes. Players live on silent.
    static void shutdown();
    static ALCcontext* playersContext();
    // One streaming step for every player: refills played-out buffers, replays a source starved by
    // a stall, reports players whose queue has played out.
    static void pumpAll();
    static void interruptAll();
    static void endInterruptionAll();

private:
    SEFilePlayer() = default;
    bool open(const std::string& path);
    bool ensureSource();
    void releaseAL();
    // Decodes up to one buffer's frames into `buffer`; false at the end of the last pass.
    bool fillBuffer(ALuint buffer);
    void fillQueue();
    void clearQueue();
    void seekFrames(sf_count_t frame);
    // Returns true when the queue has played out.
    bool pump();

    std::string m_path;
    SNDFILE* m_file = nullptr;
    SF_INFO m_info = {};
    ALenum m_format = 0;
    ALuint m_source = 0;
    std::vector<ALuint> m_buffers;
    std::vector<ALuint> m_freeBuffers;
    std::vector<sf_count_t> m_queuedFrames;
    std::vector<short> m_scratch;
    sf_count_t m_bufferFrames = 0;
    // Frame of the file where the oldest queued buffer starts, and the frame the decoder reads next.
    sf_count_t m_playFrame = 0;
    bool m_decoderDone = false;
    int32_t m_loopsLeft = 0;
    int32_t m_numberOfLoops = 0;
    float m_volume = 1.0f;
    bool m_playing = false;
    bool m_interrupted = false;
    SEFilePlayerDelegate* m_delegate = nullptr;
};

NS_EM_END
