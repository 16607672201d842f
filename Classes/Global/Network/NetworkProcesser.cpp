#include "NetworkProcesser.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "BWBundle.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "CharacterMessageProcesser.h"
#include "DynamicData.h"
#include "EntranceMessageProcesser.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "MessageProcesserManager.h"
#include "Network.h"
#include "NetworkConnectionController.h"
#include "NetworkData.h"

namespace {

constexpr uint16_t kCenterGreetingType = 100;

} // namespace

// Fields of the shared state, whose type has linkage of its own: not in the unnamed namespace.
namespace network_processer_detail {

// One connect attempt, as the main thread learns of it.
struct NetStatusRecord
{
    bool ok = false;
    uint32_t retries = 0; // 0 after a success
    int32_t kind = -1;    // -1: the attempt had no kind
};

// What a state 1 to 4 carries to the thread: the address as it was when the state was set, the
// player data that learns the kind connected, and the network layer. The main thread may replace
// an address or destroy either object while the thread is parked, never while it uses them.
struct Handover
{
    NetworkAddress address;
    NetworkData* data = nullptr;
    Network* network = nullptr;
};

} // namespace network_processer_detail

using network_processer_detail::Handover;
using network_processer_detail::NetStatusRecord;

struct NetworkProcesser::Shared
{
    ~Shared()
    {
        if (wakeFd >= 0) {
            ::close(wakeFd);
        }
    }

    // Written by the main thread on state 0 and on quit; it cuts the retry wait, the pause between
    // passes and a connect in progress. The thread empties it when it parks.
    int wakeFd = -1;
    std::atomic<bool> quit{ false };

    mutable std::mutex stateLock;
    std::condition_variable wake;   // a non-zero state for a parked thread
    std::condition_variable parked; // the thread has parked (SetState(0) waits for it)
    int32_t state = 0;
    bool isParked = false;
    Handover handover;

    mutable std::mutex statusLock;
    std::deque<NetStatusRecord> records;
    uint32_t retryCount = 0;

    std::thread thread;

    void Signal()
    {
        const uint64_t one = 1;
        while (::write(wakeFd, &one, sizeof(one)) < 0 && errno == EINTR) {
        }
    }

    void Drain()
    {
        uint64_t count = 0;
        while (::read(wakeFd, &count, sizeof(count)) < 0 && errno == EINTR) {
        }
    }

    // State 0 or quit: what cuts every wait of the thread.
    bool Cut() const
    {
        if (quit) {
            return true;
        }
        std::lock_guard<std::mutex> lock(stateLock);
        return state == kStateIdle;
    }

    // Up to ms of real time, or less when cut.
    void Pause(int ms)
    {
        pollfd fd = { wakeFd, POLLIN, 0 };
        ::poll(&fd, 1, ms);
    }

    void Run();
    void Park(int32_t seen);
    void ConnectStep(int32_t state, const Handover& handover);
    void Queue(const NetStatusRecord& record);
};

void NetworkProcesser::Shared::Run()
{
    while (!quit) {
        int32_t current;
        Handover taken;
        {
            std::lock_guard<std::mutex> lock(stateLock);
            current = state;
            taken = handover;
        }
        if (current >= 1 && current <= 4) {
            ConnectStep(current, taken);
        } else if (current == kStateConnected && taken.network) {
            taken.network->RunPass();
            Pause(kPassPauseMs);
        } else {
            Park(current);
        }
    }
    std::lock_guard<std::mutex> lock(stateLock);
    handover = Handover();
    isParked = true;
    parked.notify_all();
}

void NetworkProcesser::Shared::Park(int32_t seen)
{
    if (seen == kStateIdle) {
        std::lock_guard<std::mutex> lock(statusLock);
        retryCount = 0;
    }
    std::unique_lock<std::mutex> lock(stateLock);
    // A state set since the loop read it came with its handover, which must not be dropped: the
    // loop reads both again.
    if (state != seen) {
        return;
    }
    // Dropped here: the main thread may destroy the network layer and the player data once parked.
    handover = Handover();
    // Emptied under the lock: the wake-up that announced this state 0 was written under it too, and
    // no later one is written before the state changes again.
    Drain();
    isParked = true;
    parked.notify_all();
    // Another value than 1 to 5 waits like 0, without resetting the count.
    while (!quit && !(state >= 1 && state <= kStateConnected)) {
        wake.wait(lock);
    }
    // A state 0 set while the thread was parked already left its wake-up behind; it must not cut
    // the connect of the state that ends the park.
    Drain();
    isParked = false;
}

void NetworkProcesser::Shared::ConnectStep(int32_t current, const Handover& taken)
{
    NetStatusRecord record;
    record.kind = current - 1;
    bool cut = false;
    Network* network = taken.network;
    const NetworkAddress& address = taken.address;
    // A port beyond 16 bits would name another server once narrowed: no address.
    if (network && !address.host.empty() && address.port != 0 && address.port <= 0xFFFF) {
        const std::string previousHost = network->GetHost();
        const uint16_t previousPort = network->GetPort();
        network->SetConnectCancel(wakeFd);
        if (network->Connect(address.host.c_str(), static_cast<uint16_t>(address.port))) {
            if (taken.data) {
                taken.data->SetCurrentKind(record.kind);
            }
            record.ok = true;
        } else if (!(cut = Cut())) {
            // Back to the server the client had; the attempt still counts as failed.
            network->Connect(previousHost.c_str(), previousPort);
            cut = Cut();
        }
    }
    // An attempt cut by state 0 or quit is no attempt: nothing is reported.
    if (cut) {
        return;
    }
    if (record.ok) {
        // Emptied before the record is queued: the main thread answers the record with the new
        // server's first request, which a later clear would drop.
        network->ClearQueues();
    }
    const uint32_t finishedAt = Network::NowMs();
    Queue(record);
    if (record.ok) {
        std::lock_guard<std::mutex> lock(stateLock);
        // Only over the state that was connected: a state the main thread set meanwhile stands.
        if (state == current) {
            state = kStateConnected;
        }
        return;
    }
    // The wait counts from the attempt's end, so a clock that moves once the record is seen is
    // never read as the wait's start.
    while (!Cut() && static_cast<uint32_t>(Network::NowMs() - finishedAt) < kRetryWaitMs) {
        Pause(kPassPauseMs);
    }
}

void NetworkProcesser::Shared::Queue(const NetStatusRecord& record)
{
    std::lock_guard<std::mutex> lock(statusLock);
    NetStatusRecord queued = record;
    if (!queued.ok) {
        queued.retries = retryCount + 1;
    }
    retryCount = queued.retries;
    records.push_back(queued);
}

NetworkProcesser::NetworkProcesser() = default;

NetworkProcesser::~NetworkProcesser()
{
    if (!m_shared) {
        return;
    }
    if (m_started) {
        m_shared->quit = true;
        {
            std::lock_guard<std::mutex> lock(m_shared->stateLock);
            m_shared->Signal();
            m_shared->wake.notify_all();
        }
        if (m_shared->thread.joinable()) {
            m_shared->thread.join();
        }
    }
    // The thread has left its loop: its cell can go.
    m_shared.reset();
}

bool NetworkProcesser::Start()
{
    if (m_started) {
        return true;
    }
    auto shared = std::make_unique<Shared>();
    shared->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (shared->wakeFd < 0) {
        BW_LOG_ERROR("NetworkProcesser: no wake-up descriptor, the network thread is not started");
        return false;
    }
    Shared* cell = shared.get();
    try {
        shared->thread = std::thread([cell] { cell->Run(); });
    } catch (const std::system_error& error) {
        BW_LOG_ERROR("NetworkProcesser: the network thread cannot be created: %s", error.what());
        return false;
    }
    m_shared = std::move(shared);
    m_started = true;
    return true;
}

bool NetworkProcesser::SetState(int32_t state)
{
    if (!m_started) {
        return false;
    }
    Handover handover;
    if (state == kStateConnected) {
        handover.network = Network::GetInstance();
    } else if (state >= 1 && state <= 4) {
        // Obtained here: the player data belongs to the main thread, and "Server.xml" may have been
        // reloaded since the thread started.
        handover.data = DynamicData::GetInstance()->GetData<NetworkData>();
        handover.network = Network::GetInstance();
        if (handover.data) {
            if (const NetworkAddress* address = handover.data->GetAddress(state - 1)) {
                handover.address = *address;
            }
        }
    }
    std::unique_lock<std::mutex> lock(m_shared->stateLock);
    if (state == m_shared->state) {
        // A retry picks up an address replaced since the state was set, as the thread would find
        // it in the player data.
        if (state >= 1 && state <= 4) {
            m_shared->handover = handover;
        }
        return false;
    }
    m_shared->state = state;
    if (state == kStateIdle) {
        m_shared->Signal();
        m_shared->parked.wait(lock, [this] { return m_shared->isParked; });
        return true;
    }
    m_shared->handover = handover;
    m_shared->wake.notify_all();
    return true;
}

int32_t NetworkProcesser::GetState() const
{
    if (!m_shared) {
        return kStateIdle;
    }
    std::lock_guard<std::mutex> lock(m_shared->stateLock);
    return m_shared->state;
}

void NetworkProcesser::Update()
{
    if (!m_started) {
        return;
    }
    const int32_t state = GetState();
    if (auto* notice = dynamic_cast<NetworkConnectionController*>(
            GameControllerManager::GetInstance()->GetController("NetworkConnectionWnd"))) {
        if (state >= 1 && state <= 4) {
            notice->ShowNotice();
        } else if (state == kStateIdle || state == kStateConnected) {
            notice->HideNotice();
        }
    }
    NetStatusRecord record;
    {
        std::lock_guard<std::mutex> lock(m_shared->statusLock);
        if (m_shared->records.empty()) {
            return;
        }
        record = m_shared->records.front();
        m_shared->records.pop_front();
    }
    if (record.ok) {
        OnConnected(record.kind);
        return;
    }
    ember::brightwork::BWBundle* bundle = ember::brightwork::BWBundle::CreateRetained();
    bundle->PutUInt32("network_connection_retry_times", record.retries);
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_network_connection_status_changed",
                                                                             bundle);
}

void NetworkProcesser::OnConnected(int32_t kind)
{
    MessageProcesserManager* processers = MessageProcesserManager::GetInstance();
    switch (kind) {
    case kConnectionCenter:
        ShowCommunicateWindow(kCommunicateConnect, kRequestTimeOut);
        SendMessageEx(kCenterGreetingType, nullptr, -1);
        break;
    case kConnectionLogin: {
        const bool reLogin = m_reLogin;
        m_reLogin = false;
        if (reLogin) {
            if (Channel* channel = ChannelManager::GetInstance()->GetChannel()) {
                channel->ReLogin();
            } else {
                BW_LOG_ERROR("Get Channel Fail!");
            }
        } else if (EntranceMessageProcesser* entrance = processers->GetProcesser<EntranceMessageProcesser>()) {
            entrance->RequestServerList();
        }
        break;
    }
    case kConnectionCharacter:
        if (CharacterMessageProcesser* character = processers->GetProcesser<CharacterMessageProcesser>()) {
            character->RequestCharacterList();
        }
        break;
    case kConnectionGame:
        if (CharacterMessageProcesser* character = processers->GetProcesser<CharacterMessageProcesser>()) {
            character->RequestEnterGameServer();
        }
        break;
    default: break;
    }
}
