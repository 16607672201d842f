/*
 * Streams sound files through OpenAL: a player decodes with libsndfile into a few buffers that its
 * source plays in order. `createWithPath` opens the file and `play` fills the queue; from then on
 * `pumpAll` must keep running, since it takes back played buffers, refills them and notices the
 * end. The source and buffer names belong to the shared players' context, so work on them is
 * wrapped in a `PlayersContextScope`. `s_players` lists the living players, which lets delegate
 * calls skip one deleted meanwhile. `setDevice` has to come before the first player.
 */
#include "SEFilePlayer.h"

#include <algorithm>

#include "EMCommon.h"

NS_EM_BEGIN

namespace {

// With the quarter-second buffers sized in `open`, a full queue bridges about a second between two
// pumps before the source starves.
const int32_t kQueueBuffers = 4;

ALCdevice* s_device = nullptr;
const ALCint* s_attributes = nullptr;
ALCcontext* s_context = nullptr;
std::vector<SEFilePlayer*> s_players;
// Only the outermost scope sets and clears the thread's context, so an inner scope ending cannot
// take it away from the code around it.
int32_t s_scopeDepth = 0;

typedef ALCboolean(ALC_APIENTRY* SetThreadContextFn)(ALCcontext* context);

SetThreadContextFn setThreadContextFn()
{
    // `alcSetThreadContext` comes from an OpenAL extension, so it is looked up at run time, once.
    // Where it is null no scope is entered, and `play` returns false.
    static SetThreadContextFn fn =
        reinterpret_cast<SetThreadContextFn>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    return fn;
}

// Makes the players' context this thread's own for the calls inside, and leaves the process-wide
// current context (the sound engine's, or none during an interruption) as it was.
class PlayersContextScope
{
public:
    PlayersContextScope()
    {
        SetThreadContextFn fn = setThreadContextFn();
        if (!s_context || !fn) {
            return;
        }
        if (s_scopeDepth == 0 && !fn(s_context)) {
            return;
        }
        ++s_scopeDepth;
        m_entered = true;
    }
    ~PlayersContextScope()
    {
        if (m_entered && --s_scopeDepth == 0) {
            setThreadContextFn()(nullptr);
        }
    }
    bool ok() const { return m_entered; }

private:
    bool m_entered = false;
};

// Compares addresses without following them, so it may be asked about a player that has already
// been deleted.
bool isLive(const SEFilePlayer* player)
{
    return std::find(s_players.begin(), s_players.end(), player) != s_players.end();
}

} // namespace

SEFilePlayer* SEFilePlayer::createWithPath(const std::string& path)
{
    // The first player creates the context and later ones share it. After `shutdown` a device must
    // be set again before another can be made.
    if (!s_context && s_device) {
        s_context = alcCreateContext(s_device, s_attributes);
    }
    if (!s_context) {
        EMLog("SEFilePlayer: no audio context for %s", path.c_str());
        return nullptr;
    }
    SEFilePlayer* player = new SEFilePlayer();
    if (!player->open(path)) {
        delete player;
        return nullptr;
    }
    return player;
}

bool SEFilePlayer::open(const std::string& path)
{
    m_path = path;
    // Listed before the file is opened: when a check below fails, `createWithPath` deletes the
    // player, and the destructor unlists it and closes the file if it was opened.
    s_players.push_back(this);
    m_file = sf_open(path.c_str(), SFM_READ, &m_info);
    if (!m_file) {
        EMLog("SEFilePlayer: cannot open %s: %s", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    if (m_info.channels < 1 || m_info.channels > 2 || m_info.samplerate <= 0) {
        EMLog("SEFilePlayer: %s has %d channels at %d Hz", path.c_str(), m_info.channels, m_info.samplerate);
        return false;
    }
    m_format = m_info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // A quarter second per buffer: 44100 Hz gives 11025 frames, and stereo then needs 22050 shorts
    // of scratch. The minimum of 1 covers rates below 4 Hz, where the division gives 0.
    m_bufferFrames = std::max<sf_count_t>(1, m_info.samplerate / 4);
    m_scratch.resize(size_t(m_bufferFrames) * size_t(m_info.channels));
    return true;
}

SEFilePlayer::~SEFilePlayer()
{
    s_players.erase(std::remove(s_players.begin(), s_players.end(), this), s_players.end());
    {
        PlayersContextScope scope;
        if (scope.ok()) {
            releaseAL();
        }
    }
    if (m_file) {
        sf_close(m_file);
    }
}

// Makes the source and its buffers on first need, with the players' context current. If either
// step fails, `m_source` is 0 again, so a later call starts afresh.
bool SEFilePlayer::ensureSource()
{
    if (m_source) {
        return true;
    }
    // Clears an error left by earlier calls, so that the checks below report only the calls made
    // here.
    alGetError();
    alGenSources(1, &m_source);
    if (alGetError() != AL_NO_ERROR) {
        m_source = 0;
        return false;
    }
    m_buffers.assign(kQueueBuffers, 0);
    alGenBuffers(kQueueBuffers, m_buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &m_source);
        m_source = 0;
        m_buffers.clear();
        return false;
    }
    m_freeBuffers = m_buffers;
    m_queuedFrames.clear();
    // A volume set before the source existed was only stored; it is applied here.
    alSourcef(m_source, AL_GAIN, m_volume);
    return true;
}

void SEFilePlayer::releaseAL()
{
    if (!m_source) {
        return;
    }
    // OpenAL will not delete a buffer that is still attached to a source, so the source is
    // stopped, emptied and deleted first.
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    alDeleteSources(1, &m_source);
    alDeleteBuffers(ALsizei(m_buffers.size()), m_buffers.data());
    alGetError();
    m_source = 0;
    m_buffers.clear();
    m_freeBuffers.clear();
    m_queuedFrames.clear();
}

bool SEFilePlayer::prepareToPlay()
{
    PlayersContextScope scope;
    return scope.ok() && ensureSource();
}

// Passes are joined inside one buffer, so a loop leaves no gap. With 11025-frame buffers, a
// 5000-frame file and one loop left, it reads 5000 frames, wraps, reads 5000 more and queues
// 10000; with endless loops it would fill all 11025.
bool SEFilePlayer::fillBuffer(ALuint buffer)
{
    const int channels = m_info.channels;
    sf_count_t got = 0;
    bool readSinceSeek = true;
    while (got < m_bufferFrames && !m_decoderDone) {
        sf_count_t n = sf_readf_short(m_file, m_scratch.data() + got * channels, m_bufferFrames - got);
        if (n > 0) {
            got += n;
            readSinceSeek = true;
            continue;
        }
        // The end of a pass: the next one starts at the top while loops remain; a file that gives
        // nothing after a seek ends here instead of spinning.
        if (m_loopsLeft != 0 && readSinceSeek && sf_seek(m_file, 0, SEEK_SET) == 0) {
            if (m_loopsLeft > 0) {
                --m_loopsLeft;
            }
            readSinceSeek = false;
            continue;
        }
        m_decoderDone = true;
    }
    if (got == 0) {
        return false;
    }
    alBufferData(buffer, m_format, m_scratch.data(), ALsizei(got * channels * sizeof(short)), m_info.samplerate);
    alSourceQueueBuffers(m_source, 1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        return false;
    }
    // The last buffer may be short, so its real length is kept for `pump` to advance the position
    // by.
    m_queuedFrames.push_back(got);
    return true;
}

void SEFilePlayer::fillQueue()
{
    while (!m_freeBuffers.empty()) {
        // The buffer leaves the free list only once it is queued; when `fillBuffer` returns false
        // it stays available.
        ALuint buffer = m_freeBuffers.back();
        if (!fillBuffer(buffer)) {
            break;
        }
        m_freeBuffers.pop_back();
    }
}

void SEFilePlayer::clearQueue()
{
    if (!m_source) {
        return;
    }
    // OpenAL refuses to detach buffers from a playing source. Once it is stopped, setting buffer 0
    // drops the whole queue at once, and all the buffers are free again.
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    alGetError();
    m_freeBuffers = m_buffers;
    m_queuedFrames.clear();
}

void SEFilePlayer::seekFrames(sf_count_t frame)
{
    clearQueue();
    if (m_file) {
        sf_seek(m_file, frame, SEEK_SET);
    }
    m_playFrame = frame;
    m_decoderDone = false;
    // Only a seek to the top restores the full loop count; a seek elsewhere keeps the loops still
    // left.
    if (frame == 0) {
        m_loopsLeft = m_numberOfLoops;
    }
}

bool SEFilePlayer::play()
{
    PlayersContextScope scope;
    if (!scope.ok() || !m_file || !ensureSource()) {
        return false;
    }
    // After a pause the queue is still loaded and playback resumes within it. It is empty on the
    // first play or after a seek; if it stays empty after filling, there is nothing to play.
    if (m_queuedFrames.empty()) {
        fillQueue();
    }
    if (m_queuedFrames.empty()) {
        return false;
    }
    alSourcePlay(m_source);
    if (alGetError() != AL_NO_ERROR) {
        return false;
    }
    m_playing = true;
    return true;
}

void SEFilePlayer::pause()
{
    PlayersContextScope scope;
    if (scope.ok() && m_source) {
        alSourcePause(m_source);
        alGetError();
    }
    m_playing = false;
}

void SEFilePlayer::stop()
{
    pause();
}

double SEFilePlayer::duration() const
{
    return m_info.samplerate > 0 ? double(m_info.frames) / double(m_info.samplerate) : 0.0;
}

double SEFilePlayer::currentTime()
{
    if (m_info.samplerate <= 0) {
        return 0.0;
    }
    sf_count_t frame = m_playFrame;
    PlayersContextScope scope;
    if (scope.ok() && m_source && !m_queuedFrames.empty()) {
        ALint offset = 0;
        // The offset counts from the start of the queue, including played buffers not yet taken
        // back. `m_playFrame` moves only when `pump` removes those buffers, so the sum is right
        // between pumps too.
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
        alGetError();
        frame += offset;
    }
    if (m_info.frames > 0) {
        // The queue may run past a loop point: in a 441000-frame file, start 435000 plus offset
        // 11000 gives 446000, which wraps to frame 5000.
        frame %= m_info.frames;
    }
    return double(frame) / double(m_info.samplerate);
}

void SEFilePlayer::setCurrentTime(double seconds)
{
    if (!m_file) {
        return;
    }
    // At 44100 Hz, 1.5 s becomes frame 66150. Negative times go to the top, and times past the end
    // stop at the frame count.
    sf_count_t frame = seconds > 0.0 ? sf_count_t(seconds * double(m_info.samplerate)) : 0;
    frame = std::min(frame, sf_count_t(m_info.frames));
    PlayersContextScope scope;
    seekFrames(frame);
    // A player that is not playing is left with an empty queue, which `play` later fills from the
    // new position.
    if (m_playing && scope.ok() && ensureSource()) {
        fillQueue();
        alSourcePlay(m_source);
        alGetError();
    }
}

void SEFilePlayer::setVolume(float volume)
{
    m_volume = volume;
    PlayersContextScope scope;
    if (scope.ok() && m_source) {
        alSourcef(m_source, AL_GAIN, volume);
        alGetError();
    }
}

void SEFilePlayer::setNumberOfLoops(int32_t loops)
{
    m_numberOfLoops = loops;
    m_loopsLeft = loops;
    // A short file may already be decoded to its end; the decoder must wrap for the new count.
    if (loops != 0) {
        m_decoderDone = false;
    }
}

bool SEFilePlayer::pump()
{
    if (!m_playing || !m_source) {
        return false;
    }
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    // Buffers come back in the order they were queued, so the front frame count belongs to the one
    // just returned.
    while (processed-- > 0 && !m_queuedFrames.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        m_playFrame += m_queuedFrames.front();
        if (m_info.frames > 0) {
            m_playFrame %= m_info.frames;
        }
        m_queuedFrames.erase(m_queuedFrames.begin());
        m_freeBuffers.push_back(buffer);
    }
    fillQueue();
    if (m_queuedFrames.empty()) {
        // Played out: the next `play` starts from the top with the full loop count again.
        m_playing = false;
        seekFrames(0);
        return true;
    }
    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        // Starved during a stall: the buffers refilled above play on.
        alSourcePlay(m_source);
    }
    alGetError();
    return false;
}

void SEFilePlayer::setDevice(ALCdevice* device, const ALCint* attributes)
{
    s_device = device;
    // Only the pointer is kept, and it is read when the first player creates the context, so the
    // array must live until then.
    s_attributes = attributes;
}

ALCcontext* SEFilePlayer::playersContext()
{
    return s_context;
}

void SEFilePlayer::shutdown()
{
    if (s_context) {
        {
            // The scope closes before `alcDestroyContext`, so the context is no longer current on
            // this thread when it is destroyed.
            PlayersContextScope scope;
            for (SEFilePlayer* player : s_players) {
                if (scope.ok()) {
                    player->releaseAL();
                }
                player->m_playing = false;
            }
        }
        alcDestroyContext(s_context);
        s_context = nullptr;
    }
    s_device = nullptr;
    s_attributes = nullptr;
}

void SEFilePlayer::pumpAll()
{
    std::vector<SEFilePlayer*> finished;
    {
        PlayersContextScope scope;
        if (!scope.ok()) {
            return;
        }
        for (SEFilePlayer* player : s_players) {
            if (player->pump()) {
                finished.push_back(player);
            }
        }
    }
    // Delegates run after the context is handed back: they may start or replace players.
    for (SEFilePlayer* player : finished) {
        if (isLive(player) && player->m_delegate) {
            player->m_delegate->audioPlayerDidFinishPlaying(player, true);
        }
    }
}

void SEFilePlayer::interruptAll()
{
    // Works on a copy, because a delegate may create or delete players and so change `s_players`
    // during the loop.
    std::vector<SEFilePlayer*> players = s_players;
    for (SEFilePlayer* player : players) {
        if (!isLive(player) || !player->m_playing) {
            continue;
        }
        player->pause();
        // Marks only players that were playing, so `endInterruptionAll` skips those already
        // paused. Nothing here resumes them; that is left to the delegate.
        player->m_interrupted = true;
        if (player->m_delegate) {
            player->m_delegate->audioPlayerBeginInterruption(player);
        }
    }
}

void SEFilePlayer::endInterruptionAll()
{
    std::vector<SEFilePlayer*> players = s_players;
    for (SEFilePlayer* player : players) {
        if (!isLive(player) || !player->m_interrupted) {
            continue;
        }
        player->m_interrupted = false;
        if (player->m_delegate) {
            player->m_delegate->audioPlayerEndInterruption(player);
        }
    }
}

NS_EM_END
