// The connection state machine of the login road and the network thread that runs it: which server
// the thread connects to next (0 idle, 1 centre, 2 login, 3 character, 4 game, 5 connected), the
// retry count and the re-login flag. The game shell owns one by value and sets its states.
//
// Threads: Start, SetState, Update and the re-login flag are the main thread's; GetState may be
// called from either. The state and what the main thread hands over with it (the address to
// connect to, the player data that learns the kind connected, the network layer) sit under the
// state lock; the connection-status records under their own lock; the two are never held together.
// The thread touches no singleton of its own accord: it uses only what was handed over, and drops
// it when it parks in state 0.
#pragma once

#include <cstdint>
#include <memory>

class NetworkProcesser
{
public:
    // A failed connect is tried again after this long (the network layer's clock).
    static constexpr uint32_t kRetryWaitMs = 3000;
    // The connected state's pause between two passes.
    static constexpr int kPassPauseMs = 10;
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateConnected = 5;

    NetworkProcesser();
    virtual ~NetworkProcesser();
    NetworkProcesser(const NetworkProcesser&) = delete;
    NetworkProcesser& operator=(const NetworkProcesser&) = delete;

    // Starts the network thread once; true when it runs.
    bool Start();
    bool IsStarted() const { return m_started; }
    // Stores a new state; false when nothing was stored (not started, or the state is unchanged).
    // A state 1 to 4 takes its server's address along; state 0 returns once the thread is parked,
    // so that the caller may then destroy the network layer and the player data.
    bool SetState(int32_t state);
    int32_t GetState() const;
    // Main thread, once per frame: the reconnect notice and at most one connection-status record.
    void Update();
    // Set before reconnecting the login server after a loss; the first request after that connect
    // consumes it.
    void SetReLogin(bool reLogin) { m_reLogin = reLogin; }
    bool IsReLogin() const { return m_reLogin; }

private:
    struct Shared;

    void OnConnected(int32_t kind);

    // The thread's argument: everything the two threads share; freed after the thread is joined.
    std::unique_ptr<Shared> m_shared;
    bool m_started = false;
    bool m_reLogin = false;
};
