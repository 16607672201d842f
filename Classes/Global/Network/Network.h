// The game's one TCP client: the socket, the outgoing queue, the receive buffer that cuts the byte
// stream into frames, the list of received messages waiting for the main thread, the heartbeat and
// the link status.
//
// Threads: the main thread posts (SendMessageEx, PostMessage), dispatches and checks the status;
// the network thread connects, receives, sends and beats. The outgoing queue, the received list and
// the status each sit under their own lock; everything else belongs to the network thread.
#pragma once

#include "BWSingletonClass.h"
#include "ByteBuffer.h"
#include "CBufferResolve.h"
#include "CNetMsg.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace ember { namespace brightwork { class BWTcpClientSocket; class BWNetworkConnection; } }

// What Network::CheckStatus reports to, once per frame: the game shell installs itself here.
class INetworkStatusListener
{
public:
    virtual ~INetworkStatusListener() = default;
    virtual void OnConnectionLost() = 0;
    virtual void OnConnectionAlive() = 0;
};

class Network : public ember::brightwork::BWSingletonClass<Network>
{
public:
    // Milliseconds, wrapping at 2^32; differences are taken as uint32_t.
    using Clock = uint32_t (*)();

    static constexpr uint32_t kReceiveArea = 0xFFFF;
    static constexpr int32_t kReadWaitMs = 10;
    static constexpr uint32_t kHeartbeatMs = 5000;
    static constexpr uint16_t kHeartbeatType = 202;
    // Frame bytes received and not yet dispatched past which the link counts as broken: a server
    // that sends faster than the main thread dispatches could otherwise fill the client's memory.
    static constexpr size_t kMaxPendingBytes = 16u << 20;

    Network();
    ~Network() override;
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // ---- main thread ----
    // Frames the body (none: size -1) and queues it; false, logged, when it does not fit.
    bool SendMessageEx(uint16_t type, const void* data, int32_t size);
    // Takes ownership in every case; false only for no message.
    bool PostMessage(CNetMsg* msg);
    // Lets every message received since the last call process itself, in arrival order.
    void DispatchMessages();
    // A negative status reports a loss, any other a live link, to the installed listener.
    void CheckStatus();
    ByteBuffer& GetByteBuffer() { return m_byteBuffer; }
    const CBufferResolve& GetBufferResolve() const { return m_bufferResolve; }

    // The game shell's hook for CheckStatus (none: nobody is told).
    static void SetStatusListener(INetworkStatusListener* listener);
    // Sees each message right before it processes itself (main thread): tests and diagnostics.
    using DispatchObserver = void (*)(const CNetMsg& msg);
    static void SetDispatchObserver(DispatchObserver observer);
    // Off: dispatched messages are observed and dropped without processing themselves (the cutter's
    // own checks, which need none of the game's handlers behind it). On by default.
    static void SetDispatchProcessing(bool on);
    // The millisecond clock behind the heartbeat; nullptr restores the system clock.
    static void SetClock(Clock clock);
    static uint32_t NowMs();

    // ---- network thread ----
    bool Connect(const char* host, uint16_t port);
    // A descriptor whose readability cuts a connect short (-1: none): the network thread's wake-up,
    // so that idling or quitting does not wait for a server that never answers.
    void SetConnectCancel(int fd);
    void ReceiveMessage();
    void SendQueued();
    void Heartbeat();
    void ClearQueues();
    // Moves every queued message, in posting order, to the back of out (the send step's swap).
    void TakeQueued(std::deque<std::unique_ptr<CNetMsg>>& out);
    // One pass of the connected state: receive, send, beat. The network thread runs it; tests pump it.
    void RunPass();
    // The cutter: appends bytes read from the link to the receive buffer and cuts every whole frame.
    void AppendReceived(const uint8_t* bytes, uint32_t count);
    const std::string& GetHost() const { return m_host; }
    uint16_t GetPort() const { return m_port; }

    // ---- observation (tests, any thread) ----
    int32_t GetStatus() const;
    size_t GetQueuedCount() const;
    size_t GetReceivedCount() const;
    // Frame bytes of the received messages not yet dispatched.
    size_t GetReceivedBytes() const;
    bool IsConnected() const { return m_connected; }
    uint32_t GetReceiveCapacity() const { return m_receiveCapacity; }

private:
    bool _Create();
    void _Destroy();
    void StoreStatus(int32_t status);
    void ResetReceiveBuffer();
    // Cuts every whole frame at the start of the bytes into m_cut; the bytes taken.
    uint32_t CutFrames(const uint8_t* data, uint32_t size);

    std::vector<std::unique_ptr<CNetMsg>> m_received;
    size_t m_receivedBytes = 0; // under the received list's lock, as m_received
    std::deque<std::unique_ptr<CNetMsg>> m_outgoing;
    std::string m_host = "127.0.0.1";
    ByteBuffer m_byteBuffer;
    CBufferResolve m_bufferResolve;
    std::unique_ptr<ember::brightwork::BWTcpClientSocket> m_socket;
    ember::brightwork::BWNetworkConnection* m_link = nullptr;
    // Unread bytes lie between m_readPos and m_writePos (offsets into m_receiveBuffer).
    std::unique_ptr<uint8_t[]> m_receiveBuffer;
    uint32_t m_readPos = 0;
    uint32_t m_writePos = 0;
    uint16_t m_port = 0;
    uint32_t m_receiveCapacity = kReceiveArea;
    uint32_t m_sentCount = 0;
    uint32_t m_heartbeatClock = 0;
    int32_t m_status = 0;
    bool m_connected = false;
    // Set with the clock at connect: a clock reading of 0 is a valid time under a wrapping clock.
    bool m_heartbeatArmed = false;
    // A length field below 8 leaves the stream out of step, and too many frames waiting for dispatch
    // break the link: nothing more is cut and the status stays negative until the next connect
    // empties the buffer.
    bool m_outOfStep = false;
    // Where one pass's read lands before it joins the receive buffer.
    std::unique_ptr<uint8_t[]> m_readArea;
    // The frames one read cuts (network thread) and the list a dispatch works through (main
    // thread), kept with their capacity: regrowing them on every read would cost more than the
    // small frames they carry.
    std::vector<std::unique_ptr<CNetMsg>> m_cut;
    std::vector<std::unique_ptr<CNetMsg>> m_dispatchSpare;
};

// Every screen and processer sends through here (main thread).
bool SendMessageEx(uint16_t type, const void* data, int32_t size);
