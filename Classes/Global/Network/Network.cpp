/*
 * Moves messages between the game and one TCP connection through two queues. SendMessageEx and
 * PostMessage fill the outgoing queue; RunPass, on the network thread, reads the socket, cuts the
 * bytes into frames and writes what is queued. DispatchMessages then takes the received list and
 * processes it on its caller's thread. A broken stream sets m_outOfStep, which stops reading and
 * holds the status at -1 until the link is closed or made again.
 */
#include "Network.h"

#include "BWLog.h"
#include "BWMutex.h"
#include "BWTcpClientSocket.h"
#include "NetMessageCreator.h"

#include <sys/time.h>

#include <atomic>
#include <cstring>

using ember::brightwork::BWMutex;
using ember::brightwork::BWTcpClientSocket;

namespace {

// The three process-wide locks, set up by this unit's static initialiser before any thread runs.
struct NetworkLocks
{
    // Guards m_outgoing; receivedList guards m_received together with m_receivedBytes, and status
    // guards m_status. No method here holds two of them at once, so they need no locking order.
    BWMutex sendQueue;
    BWMutex receivedList;
    BWMutex status;
    NetworkLocks()
    {
        sendQueue.Init();
        receivedList.Init();
        status.Init();
    }
    ~NetworkLocks()
    {
        sendQueue.Destroy();
        receivedList.Destroy();
        status.Destroy();
    }
};
NetworkLocks s_locks;

class Locked
{
public:
    explicit Locked(BWMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~Locked() { m_mutex.Unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    BWMutex& m_mutex;
};

uint8_t s_byteBufferStorage[0xFFFF];

// Seconds x 1000 + microseconds / 1000 in unsigned 32-bit arithmetic: it wraps, never overflows.
uint32_t SystemMs()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<uint32_t>(tv.tv_sec) * 1000u + static_cast<uint32_t>(tv.tv_usec) / 1000u;
}

// Installed from the main thread; the clock is also read on the network thread.
std::atomic<Network::Clock> s_clock{ &SystemMs };
std::atomic<INetworkStatusListener*> s_statusListener{ nullptr };
std::atomic<Network::DispatchObserver> s_dispatchObserver{ nullptr };
std::atomic<bool> s_dispatchProcessing{ true };

} // namespace

Network::Network()
    : m_byteBuffer(s_byteBufferStorage, static_cast<int32_t>(sizeof(s_byteBufferStorage))),
      m_socket(std::make_unique<BWTcpClientSocket>(true)),
      m_receiveBuffer(std::make_unique<uint8_t[]>(kReceiveArea)),
      m_readArea(std::make_unique<uint8_t[]>(kReceiveArea))
{
}

Network::~Network()
{
    // _Destroy closes the link through m_socket, so it has to run before the socket is released.
    _Destroy();
    m_socket.reset();
    ClearQueues();
}

void Network::SetStatusListener(INetworkStatusListener* listener)
{
    s_statusListener = listener;
}

void Network::SetDispatchObserver(DispatchObserver observer)
{
    s_dispatchObserver = observer;
}

void Network::SetDispatchProcessing(bool on)
{
    s_dispatchProcessing = on;
}

void Network::SetClock(Clock clock)
{
    // Null puts the system clock back, so NowMs can call the pointer unchecked.
    s_clock = clock ? clock : &SystemMs;
}

uint32_t Network::NowMs()
{
    return s_clock.load()();
}

bool Network::SendMessageEx(uint16_t type, const void* data, int32_t size)
{
    if (data && size > static_cast<int32_t>(CNetMsg::kMaxBodySize)) {
        BW_LOG_ERROR("DataSize (%d) > FreeSize(%d), MsgType : %u.", size,
                     static_cast<int32_t>(CNetMsg::kMaxBodySize), static_cast<unsigned>(type));
        return false;
    }
    // Null data gives a bare header whatever the size says: the heartbeat passes nullptr and -1
    // and gets an 8-byte frame.
    const uint32_t body = data && size > 0 ? static_cast<uint32_t>(size) : 0;
    std::unique_ptr<CNetMsg> msg(new (CNetMsg::FrameStorage{ NetMsgHeader::kSize + body }) CNetMsg);
    msg->Init(type, 1);
    if (data) {
        msg->AppendAt(data, size, 0);
    }
    return PostMessage(msg.release());
}

bool Network::PostMessage(CNetMsg* msg)
{
    if (!msg) {
        return false;
    }
    // Owned from here on, so the message is freed even if queueing it throws.
    std::unique_ptr<CNetMsg> owned(msg);
    Locked lock(s_locks.sendQueue);
    m_outgoing.push_back(std::move(owned));
    return true;
}

void Network::DispatchMessages()
{
    std::vector<std::unique_ptr<CNetMsg>> taken;
    // Two vectors take turns: the spare's empty storage becomes the new received list, and the old
    // list is worked through here. This saves allocating a list for each dispatch.
    taken.swap(m_dispatchSpare);
    {
        // The received list goes on with the spare's capacity.
        Locked lock(s_locks.receivedList);
        taken.swap(m_received);
        // Reset under the same lock as the swap, so the byte count keeps matching the list.
        m_receivedBytes = 0;
    }
    // Processing runs without the lock: a processer may post, and the network thread keeps cutting.
    const DispatchObserver observer = s_dispatchObserver.load();
    // Observer and switch are read once per batch; a change made while a message is processed
    // counts from the next dispatch.
    const bool processing = s_dispatchProcessing.load();
    for (auto& msg : taken) {
        if (observer) {
            observer(*msg);
        }
        if (processing) {
            msg->Process();
        }
        msg.reset();
    }
    // clear keeps the capacity, which goes back to the spare for the next call.
    taken.clear();
    if (m_dispatchSpare.empty()) {
        taken.swap(m_dispatchSpare);
    }
    CNetMsg::FlushFrees();
}

void Network::CheckStatus()
{
    int32_t status;
    {
        Locked lock(s_locks.status);
        // Copied out so that the listener runs without the lock and may ask for the status itself.
        status = m_status;
    }
    INetworkStatusListener* listener = s_statusListener.load();
    if (!listener) {
        return;
    }
    if (status < 0) {
        listener->OnConnectionLost();
    } else {
        listener->OnConnectionAlive();
    }
}

bool Network::Connect(const char* host, uint16_t port)
{
    _Destroy();
    m_sentCount = 0;
    // A null host keeps the last one, so only the port changes.
    if (host) {
        m_host = host;
    }
    m_port = port;
    return _Create();
}

void Network::SetConnectCancel(int fd)
{
    if (m_socket) {
        m_socket->SetCancelDescriptor(fd);
    }
}

bool Network::_Create()
{
    if (m_host.empty() || !m_socket) {
        return false;
    }
    _Destroy();
    m_socket->SetAddress(m_host.c_str(), m_port, true);
    if (!m_socket->connect()) {
        return false;
    }
    // m_link only borrows the socket; m_socket owns it. A null m_link means there is no open link.
    m_link = m_socket.get();
    m_connected = true;
    // Counting starts at the connect, so the first heartbeat is not due at once.
    m_heartbeatClock = NowMs();
    m_heartbeatArmed = true;
    // A piece of a frame left from the old link would put the new stream out of step from its
    // first byte.
    ResetReceiveBuffer();
    BW_LOG_DEBUG("connect to server %s %u", m_host.c_str(), static_cast<unsigned>(m_port));
    return true;
}

void Network::_Destroy()
{
    // Repeated calls do nothing, which lets Connect and _Create both call this.
    if (!m_connected) {
        return;
    }
    if (m_sentCount != 0) {
        BW_LOG_WARN("connect is closing, there is %u message not respond by server", m_sentCount);
        m_sentCount = 0;
    }
    m_socket->Close();
    m_link = nullptr;
    m_connected = false;
    ResetReceiveBuffer();
}

void Network::ResetReceiveBuffer()
{
    m_readPos = 0;
    m_writePos = 0;
    m_outOfStep = false;
}

void Network::StoreStatus(int32_t status)
{
    Locked lock(s_locks.status);
    // Once the stream is out of step, a write that succeeds must not make the link look alive
    // again.
    m_status = m_outOfStep ? -1 : status;
}

int32_t Network::GetStatus() const
{
    Locked lock(s_locks.status);
    return m_status;
}

size_t Network::GetQueuedCount() const
{
    Locked lock(s_locks.sendQueue);
    return m_outgoing.size();
}

size_t Network::GetReceivedCount() const
{
    Locked lock(s_locks.receivedList);
    return m_received.size();
}

size_t Network::GetReceivedBytes() const
{
    Locked lock(s_locks.receivedList);
    return m_receivedBytes;
}

void Network::ReceiveMessage()
{
    if (!m_connected || !m_link || m_outOfStep) {
        StoreStatus(-1);
        return;
    }
    uint8_t* area = m_readArea.get();
    uint32_t count = 0;
    const int32_t result = m_link->ReadData(area, kReceiveArea, count, kReadWaitMs);
    StoreStatus(result);
    // The count decides, not the result: bytes that arrived are still cut when the read also
    // reports an error.
    if (count == 0) {
        return;
    }
    BW_LOG_DEBUG("Receive Data : %d.", static_cast<int>(count));
    AppendReceived(area, count);
}

// Returns how many bytes were used up by whole frames. With 30 bytes holding frames of 12 and 10
// and the first 8 bytes of a 20-byte frame, it returns 22 and the caller keeps the last 8.
uint32_t Network::CutFrames(const uint8_t* data, uint32_t size)
{
    uint32_t at = 0;
    while (at < size) {
        const uint8_t* frame = data + at;
        const uint32_t buffered = size - at;
        if (buffered < 4) {
            break; // the length field itself is not complete yet
        }
        uint16_t length;
        std::memcpy(&length, frame + 2, 2);
        // Such a length can't lead to the next frame, and 0 would loop here for ever. Frames cut
        // before this one stay in m_cut and are still delivered.
        if (length < NetMsgHeader::kSize) {
            BW_LOG_ERROR("Receive Frame Length (%u) < Header Size (%u), Stream Out Of Step.",
                         static_cast<unsigned>(length), NetMsgHeader::kSize);
            m_outOfStep = true;
            StoreStatus(-1);
            break;
        }
        if (buffered < length) {
            break;
        }
        std::unique_ptr<CNetMsg> msg(NetMessageCreator::CreateNetMessage(frame, length));
        // Advances even when no message came out, so an unknown type is skipped and the stream
        // stays in step.
        at += length;
        if (msg && msg->GetType() != kHeartbeatType) {
            m_cut.push_back(std::move(msg));
        }
    }
    return at;
}

void Network::AppendReceived(const uint8_t* bytes, uint32_t count)
{
    if (!bytes || count == 0 || m_outOfStep) {
        return;
    }
    m_cut.clear();
    uint32_t taken = 0;
    if (m_readPos == m_writePos) {
        // Nothing waits in the buffer: whole frames are cut straight from the read, and only
        // the piece of a frame at its end is kept.
        m_readPos = 0;
        m_writePos = 0;
        taken = CutFrames(bytes, count);
    }
    if (taken < count && !m_outOfStep) {
        bytes += taken;
        count -= taken;
        const uint32_t unread = m_writePos - m_readPos;
        // With a capacity of 100, reading at 60 and writing at 90, 50 new bytes don't fit in the
        // last 10; moving the 30 unread ones to the front leaves 70. For 200 new bytes the
        // capacity doubles to 400, since 200 - 30 is still too little.
        if (m_receiveCapacity - m_writePos < count) {
            // Compact first; grow only when the unread bytes and the new ones still do not fit.
            if (unread > 0 && m_readPos > 0) {
                std::memmove(m_receiveBuffer.get(), m_receiveBuffer.get() + m_readPos, unread);
            }
            m_readPos = 0;
            m_writePos = unread;
            if (m_receiveCapacity - m_writePos < count) {
                uint32_t capacity = m_receiveCapacity;
                while (capacity - unread < count) {
                    capacity *= 2;
                }
                auto grown = std::make_unique<uint8_t[]>(capacity);
                std::memcpy(grown.get(), m_receiveBuffer.get(), unread);
                m_receiveBuffer = std::move(grown);
                m_receiveCapacity = capacity;
            }
        }
        std::memcpy(m_receiveBuffer.get() + m_writePos, bytes, count);
        m_writePos += count;
        // If the direct cut took something, the rest is known to be an incomplete frame and needs
        // no second look. Otherwise the new bytes may have completed a frame that was waiting in
        // the buffer.
        if (taken == 0) {
            m_readPos += CutFrames(m_receiveBuffer.get() + m_readPos, m_writePos - m_readPos);
        }
        if (m_readPos == m_writePos) {
            m_readPos = 0;
            m_writePos = 0;
        }
    }

    std::vector<std::unique_ptr<CNetMsg>>& cut = m_cut;
    if (!cut.empty()) {
        bool overflow = false;
        {
            Locked lock(s_locks.receivedList);
            for (auto& msg : cut) {
                const size_t length = msg->GetLength();
                // The frame that would pass the limit and those behind it are dropped, while the
                // earlier ones stay for dispatch. Since frames are then missing, the link is
                // marked broken below.
                if (m_receivedBytes + length > kMaxPendingBytes) {
                    overflow = true;
                    break;
                }
                m_receivedBytes += length;
                m_received.push_back(std::move(msg));
            }
        }
        cut.clear();
        if (overflow) {
            BW_LOG_ERROR("Received Frames Waiting For Dispatch Exceed %u Bytes, Link Broken.",
                         static_cast<unsigned>(kMaxPendingBytes));
            m_outOfStep = true;
            StoreStatus(-1);
        }
    }
}

void Network::SendQueued()
{
    {
        // Looked at first so that an idle pass does not open a connection.
        Locked lock(s_locks.sendQueue);
        if (m_outgoing.empty()) {
            return;
        }
    }
    // The queue is taken only after this succeeds, so a failed connect leaves the messages waiting
    // for a later pass.
    if (!m_connected && !_Create()) {
        return;
    }
    std::deque<std::unique_ptr<CNetMsg>> taken;
    TakeQueued(taken);
    std::deque<std::unique_ptr<CNetMsg>> left;
    for (auto& msg : taken) {
        if (!m_link) {
            left.push_back(std::move(msg));
            continue;
        }
        const uint32_t length = msg->GetLength();
        const int32_t written = m_link->WriteData(msg->GetBuffer(), length, -1);
        // Anything short of the whole frame leaves the stream out of step: a broken link.
        StoreStatus(written == static_cast<int32_t>(length) ? written : -1);
        // Heartbeats are left out of the count that _Destroy reports when the link closes.
        if (msg->GetType() != kHeartbeatType) {
            ++m_sentCount;
        }
        msg.reset();
    }
    if (!left.empty()) {
        Locked lock(s_locks.sendQueue);
        for (auto& msg : left) {
            m_outgoing.push_back(std::move(msg));
        }
    }
}

void Network::TakeQueued(std::deque<std::unique_ptr<CNetMsg>>& out)
{
    std::deque<std::unique_ptr<CNetMsg>> taken;
    {
        Locked lock(s_locks.sendQueue);
        taken.swap(m_outgoing);
    }
    // Moved out after the lock is released: the main thread is never held up by the copy.
    for (auto& msg : taken) {
        out.push_back(std::move(msg));
    }
}

void Network::Heartbeat()
{
    const uint32_t now = NowMs();
    // Unsigned subtraction stays right when the clock wraps: from 4294967000 to 500 gives 796.
    if (m_heartbeatArmed && static_cast<uint32_t>(now - m_heartbeatClock) > kHeartbeatMs) {
        SendMessageEx(kHeartbeatType, nullptr, -1);
        m_heartbeatClock = now;
    }
}

void Network::RunPass()
{
    // The read waits up to kReadWaitMs, which paces an idle loop while connected. A heartbeat
    // queued at the end of a pass is written in the next one.
    ReceiveMessage();
    SendQueued();
    Heartbeat();
}

void Network::ClearQueues()
{
    // Swapped out under the lock and freed after it, so freeing many messages doesn't hold up the
    // other thread.
    std::deque<std::unique_ptr<CNetMsg>> outgoing;
    {
        Locked lock(s_locks.sendQueue);
        outgoing.swap(m_outgoing);
    }
    outgoing.clear();
    std::vector<std::unique_ptr<CNetMsg>> received;
    {
        Locked lock(s_locks.receivedList);
        received.swap(m_received);
        m_receivedBytes = 0;
    }
    received.clear();
}

bool SendMessageEx(uint16_t type, const void* data, int32_t size)
{
    return Network::GetInstance()->SendMessageEx(type, data, size);
}
