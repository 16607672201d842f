/*
 * Runs a loopback TCP server that holds one client at a time, with a single thread polling the
 * listener, the client and an eventfd. Public calls queue script steps or change settings, and
 * most of them wake the thread, which plays the steps on the current connection. Incoming bytes
 * are recorded, cut into frames and answered on the same thread. State shared with callers is
 * guarded by m_mutex or atomic, and m_changed signals progress to the bounded waits.
 */
#include "GameServerPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// Uses the steady clock, so a change of the system time cannot shorten or stretch the lifetime or
// a pause.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Low byte first: the bytes CA 00 read as 202.
uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

GameServerPeer::GameServerPeer(int lifetimeMs)
    : m_lifetimeMs(lifetimeMs)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        return;
    }
    int one = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0; // the system picks a free port
    socklen_t len = sizeof(addr);
    // getsockname overwrites addr with the port the system chose, which is why m_port is read from
    // it only afterwards. On failure the descriptor goes back to -1, so IsListening() is false and
    // no thread starts.
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0
        || ::listen(m_listenFd, 8) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return;
    }
    m_port = ntohs(addr.sin_port);
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_thread = std::thread([this] { Run(); });
}

GameServerPeer::~GameServerPeer()
{
    // The flag is set before the wake so that the woken loop sees it. The descriptors are closed
    // only after the join, because the thread polls them until it ends.
    m_quit = true;
    Wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
    }
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
    }
}

void GameServerPeer::Wake()
{
    if (m_wakeFd >= 0) {
        // An eventfd adds up what is written to it, so several wakes before the thread runs are
        // cleared by one read.
        uint64_t one = 1;
        ssize_t w = ::write(m_wakeFd, &one, sizeof(one));
        (void)w;
    }
}

std::vector<uint8_t> GameServerPeer::MakeFrame(uint16_t type, const std::vector<uint8_t>& body,
                                               uint16_t flag, uint16_t reserved)
{
    // The length field counts the header too, so an empty heartbeat is 01 00 08 00 CA 00 00 00.
    // The field has 16 bits, which limits the body to 65527 bytes.
    const size_t length = 8 + body.size();
    std::vector<uint8_t> f(length, 0);
    const uint16_t fields[4] = { flag, static_cast<uint16_t>(length), type, reserved };
    for (int i = 0; i < 4; ++i) {
        f[2 * i] = static_cast<uint8_t>(fields[i] & 0xFF);
        f[2 * i + 1] = static_cast<uint8_t>(fields[i] >> 8);
    }
    if (!body.empty()) {
        std::memcpy(f.data() + 8, body.data(), body.size());
    }
    return f;
}

int GameServerPeer::GetConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

bool GameServerPeer::WaitForConnections(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested before any waiting, so connections made earlier count. The total
    // never goes down when a client leaves; false means the time ran out.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_connections >= count; });
}

bool GameServerPeer::WaitForFrames(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_frames.size() >= count; });
}

std::vector<GameServerPeer::Frame> GameServerPeer::GetFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

std::vector<GameServerPeer::Frame> GameServerPeer::GetFramesOfType(uint16_t type) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Frame> out;
    for (const Frame& f : m_frames) {
        if (f.type == type) {
            out.push_back(f);
        }
    }
    return out;
}

std::vector<uint8_t> GameServerPeer::GetReceivedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_receivedBytes;
}

// Only queues a copy of the bytes; without a client the step stays in the script until one
// connects. The lock is released before the wake so the thread does not run straight into it.
void GameServerPeer::Send(const std::vector<uint8_t>& bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Step s;
        s.kind = Step::kSend;
        s.bytes = bytes;
        m_script.push_back(std::move(s));
    }
    Wake();
}

void GameServerPeer::SendFrame(uint16_t type, const std::vector<uint8_t>& body)
{
    Send(MakeFrame(type, body));
}

void GameServerPeer::Pause(int ms)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Step s;
        s.kind = Step::kPause;
        s.ms = ms;
        m_script.push_back(std::move(s));
    }
    Wake();
}

void GameServerPeer::SendSplit(const std::vector<uint8_t>& bytes, const std::vector<size_t>& cuts, int pauseMs)
{
    size_t from = 0;
    for (size_t cut : cuts) {
        // Skips cuts that would give an empty piece or go backwards. With 10 bytes and cuts 3, 3,
        // 12, 7 the pieces are 0-3, 3-7 and 7-10.
        if (cut <= from || cut >= bytes.size()) {
            continue;
        }
        Send(std::vector<uint8_t>(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(cut)));
        Pause(pauseMs);
        from = cut;
    }
    Send(std::vector<uint8_t>(bytes.begin() + static_cast<long>(from), bytes.end()));
}

// Takes its turn behind the steps already queued. Steps queued after it wait for the next
// connection, since the script does not advance without a client.
void GameServerPeer::Drop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Step s;
        s.kind = Step::kDrop;
        m_script.push_back(std::move(s));
    }
    Wake();
}

bool GameServerPeer::WaitScriptDone(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The busy flag covers a step that has left the queue but is still being carried out. A pause
    // at the end counts as played once its deadline is set, not when it has elapsed.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_script.empty() && !m_scriptBusy; });
}

void GameServerPeer::SetAnswerHeartbeats(bool answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerHeartbeats = answer;
}

// While off, the client's socket is left out of the poll and its bytes stay in the kernel's
// buffers; the wake makes the loop rebuild its poll set at once.
void GameServerPeer::SetReading(bool reading)
{
    m_reading = reading;
    Wake();
}

// A second call for the same type replaces the first. The bytes go out as given, so the caller
// supplies the header, for example through MakeFrame.
void GameServerPeer::ReplyTo(uint16_t type, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies[type] = bytes;
}

void GameServerPeer::Run()
{
    const int64_t endAt = NowMs() + m_lifetimeMs;
    while (!m_quit && NowMs() < endAt) {
        pollfd fds[3];
        int n = 0;
        fds[n++] = { m_wakeFd, POLLIN, 0 };
        fds[n++] = { m_listenFd, POLLIN, 0 };
        // The first two slots are fixed, while the client's slot exists only when there is a
        // client and reading is on.
        if (m_clientFd >= 0 && m_reading) {
            fds[n++] = { m_clientFd, POLLIN, 0 };
        }
        int waitMs = 20;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_script.empty() && m_clientFd >= 0) {
                const int64_t left = m_resumeAtMs - NowMs();
                // Sleeps no longer than the rest of a pause, capped at the 20 ms tick: 7 ms left
                // waits 7, 500 ms left waits 20, and a step that is due waits 0.
                waitMs = left > 0 ? static_cast<int>(left < 20 ? left : 20) : 0;
            }
        }
        const int r = ::poll(fds, static_cast<nfds_t>(n), waitMs);
        if (r < 0 && errno != EINTR) {
            break;
        }
        if (r > 0) {
            if (fds[0].revents & POLLIN) {
                uint64_t v;
                ssize_t rd = ::read(m_wakeFd, &v, sizeof(v));
                (void)rd;
            }
            if (fds[1].revents & POLLIN) {
                Accept();
            }
            if (n > 2 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
                ReadClient();
            }
        }
        PlayScript();
    }
    CloseClient();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Steps that can no longer be played are discarded so that a caller in WaitScriptDone is
    // released instead of waiting out its timeout.
    m_script.clear();
    m_scriptBusy = false;
    m_changed.notify_all();
}

void GameServerPeer::Accept()
{
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // The old client is closed only once a new one has really been accepted.
    CloseClient();
    int one = 1;
    // Without this, small writes could be held back and merged, which would undo the pieces made
    // by SendSplit.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    m_clientFd = fd;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_connections;
    // Half a frame left by the previous client must not be joined to the first bytes of this one.
    // The recorded bytes and frames are kept across connections.
    m_pending.clear();
    m_changed.notify_all();
}

void GameServerPeer::CloseClient()
{
    if (m_clientFd >= 0) {
        ::shutdown(m_clientFd, SHUT_RDWR);
        ::close(m_clientFd);
        m_clientFd = -1;
    }
}

void GameServerPeer::ReadClient()
{
    uint8_t chunk[65536];
    const ssize_t got = ::recv(m_clientFd, chunk, sizeof(chunk), 0);
    // Zero means the client closed its side; errors other than an interrupted call end the
    // connection as well.
    if (got <= 0) {
        if (got < 0 && errno == EINTR) {
            return;
        }
        CloseClient();
        return;
    }
    std::vector<Frame> cut;
    bool answer;
    std::map<uint16_t, std::vector<uint8_t>> replies;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_receivedBytes.insert(m_receivedBytes.end(), chunk, chunk + got);
        m_pending.insert(m_pending.end(), chunk, chunk + got);
        CutFrames(cut);
        answer = m_answerHeartbeats;
        // The settings are copied under the lock so that the answers below are sent without it; a
        // send can block, and callers must still get at the mutex meanwhile.
        replies = m_replies;
        for (Frame& f : cut) {
            m_frames.push_back(f);
        }
        m_changed.notify_all();
    }
    // Answers go out directly, not through the script, so a pause does not delay them. A heartbeat
    // with its own ReplyTo entry gets both the standard answer and that reply.
    for (const Frame& f : cut) {
        if (f.type == kHeartbeatType && answer) {
            SendNow(MakeFrame(kHeartbeatType));
        }
        auto it = replies.find(f.type);
        if (it != replies.end()) {
            SendNow(it->second);
        }
    }
}

// Called with m_mutex held.
void GameServerPeer::CutFrames(std::vector<Frame>& out)
{
    size_t at = 0;
    while (m_pending.size() - at >= 8) {
        const uint8_t* p = m_pending.data() + at;
        const uint16_t length = ReadU16(p + 2);
        // A length of 0 would never move the position forward, so the loop could not end.
        if (length < 8) {
            // A client that sends this is out of step; the recorded bytes still show it.
            m_pending.clear();
            return;
        }
        // An incomplete frame stays for the next read. With 20 bytes pending and a first length of
        // 12, one frame is cut; if the next header says 10, its 8 bytes are kept.
        if (m_pending.size() - at < length) {
            break;
        }
        Frame f;
        f.flag = ReadU16(p);
        f.length = length;
        f.type = ReadU16(p + 4);
        f.reserved = ReadU16(p + 6);
        f.body.assign(p + 8, p + length);
        out.push_back(std::move(f));
        at += length;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(at));
}

void GameServerPeer::PlayScript()
{
    for (;;) {
        Step step;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_script.empty() || m_clientFd < 0 || NowMs() < m_resumeAtMs) {
                return;
            }
            step = std::move(m_script.front());
            m_script.pop_front();
            // Set under the same lock as the pop, so no waiter can see an empty script while its
            // last step is still running.
            m_scriptBusy = true;
        }
        switch (step.kind) {
        case Step::kSend:
            SendNow(step.bytes);
            break;
        case Step::kPause: {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Only records a deadline; the next pass of the loop sees it and returns, so the
            // thread goes on reading and accepting during the pause.
            m_resumeAtMs = NowMs() + step.ms;
            break;
        }
        case Step::kDrop:
            CloseClient();
            break;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_scriptBusy = false;
        m_changed.notify_all();
    }
}

void GameServerPeer::SendNow(const std::vector<uint8_t>& bytes)
{
    size_t sent = 0;
    // One send may take only part of the bytes, so it repeats from where it stopped. With no
    // client it does nothing, and after a failure the rest is dropped along with the connection.
    while (m_clientFd >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL: a client that has gone must not end the test process with SIGPIPE.
        const ssize_t n = ::send(m_clientFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            CloseClient();
            return;
        }
        sent += static_cast<size_t>(n);
    }
}
