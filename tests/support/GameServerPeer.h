// A loopback game server for tests: listens on 127.0.0.1 on a free port, speaks the client's
// framing (8-byte little-endian header: flag, length, type, reserved), records every frame it
// receives, plays scripted replies (bytes, pauses, split writes, dropping the link), answers
// heartbeats and stops by itself after its lifetime. Its own thread does all socket work; every
// public call is safe from any thread and every wait is bounded.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class GameServerPeer
{
public:
    struct Frame
    {
        uint16_t flag = 0;
        uint16_t length = 0;
        uint16_t type = 0;
        uint16_t reserved = 0;
        std::vector<uint8_t> body;
    };

    static constexpr uint16_t kHeartbeatType = 202;

    // lifetimeMs bounds the peer: after it, the thread closes every socket and ends.
    explicit GameServerPeer(int lifetimeMs = 30000);
    ~GameServerPeer();
    GameServerPeer(const GameServerPeer&) = delete;
    GameServerPeer& operator=(const GameServerPeer&) = delete;

    bool IsListening() const { return m_listenFd >= 0; }
    uint16_t GetPort() const { return m_port; }

    // Accepted connections so far (a new one replaces the current one).
    int GetConnectionCount() const;
    bool WaitForConnections(int count, int timeoutMs);
    // At least count frames recorded (heartbeats included) within the time.
    bool WaitForFrames(size_t count, int timeoutMs);
    std::vector<Frame> GetFrames() const;
    std::vector<Frame> GetFramesOfType(uint16_t type) const;
    // Bytes received on all connections, in order, as they came.
    std::vector<uint8_t> GetReceivedBytes() const;

    // Script steps, played in order on the current connection by the peer's thread.
    void Send(const std::vector<uint8_t>& bytes);
    void SendFrame(uint16_t type, const std::vector<uint8_t>& body = {});
    void Pause(int ms);
    // The bytes in pieces cut at the given offsets, with pauseMs between pieces (keep it above the
    // client's 10 ms read gap so each piece arrives in its own read).
    void SendSplit(const std::vector<uint8_t>& bytes, const std::vector<size_t>& cuts, int pauseMs = 40);
    // Closes the current connection.
    void Drop();
    // The script has been played out.
    bool WaitScriptDone(int timeoutMs);

    // Heartbeats (type 202) are answered with a header-only 202 unless switched off.
    void SetAnswerHeartbeats(bool answer);
    // Stops (false) or resumes reading the connection, so the client's writes back up.
    void SetReading(bool reading);
    // Every frame of the given type received from now on is answered with these bytes.
    void ReplyTo(uint16_t type, const std::vector<uint8_t>& bytes);

    static std::vector<uint8_t> MakeFrame(uint16_t type, const std::vector<uint8_t>& body = {},
                                          uint16_t flag = 1, uint16_t reserved = 0);

private:
    struct Step
    {
        enum Kind { kSend, kPause, kDrop } kind = kSend;
        std::vector<uint8_t> bytes;
        int ms = 0;
    };

    void Run();
    void Wake();
    void Accept();
    void ReadClient();
    void CutFrames(std::vector<Frame>& out);
    void PlayScript();
    void SendNow(const std::vector<uint8_t>& bytes);
    void CloseClient();

    int m_listenFd = -1;
    int m_wakeFd = -1;
    int m_clientFd = -1; // peer thread only
    uint16_t m_port = 0;
    int m_lifetimeMs = 30000;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Frame> m_frames;
    std::vector<uint8_t> m_receivedBytes;
    std::vector<uint8_t> m_pending; // received bytes not yet cut (peer thread only)
    std::deque<Step> m_script;
    std::map<uint16_t, std::vector<uint8_t>> m_replies;
    int64_t m_resumeAtMs = 0; // a pause step holds the script until then
    bool m_scriptBusy = false;
    int m_connections = 0;
    bool m_answerHeartbeats = true;
    std::atomic<bool> m_reading{ true };
    std::atomic<bool> m_quit{ false };
    std::thread m_thread;
};
