// The connection state machine of the login road: which server the network thread connects to next
// (0 idle, 1 centre, 2 login, 3 character, 4 game, 5 connected), the retry count and the re-login
// flag. The game shell owns one by value and sets its states; the network thread runs it.
#pragma once

#include <cstdint>

class NetworkProcesser
{
public:
    NetworkProcesser();
    virtual ~NetworkProcesser();
    NetworkProcesser(const NetworkProcesser&) = delete;
    NetworkProcesser& operator=(const NetworkProcesser&) = delete;

    // Starts the network thread once; true when it runs.
    bool Start();
    bool IsStarted() const { return m_started; }
    // Stores a new state; false when nothing was stored (the state is unchanged).
    bool SetState(int32_t state);
    int32_t GetState() const { return m_state; }
    // Main thread, once per frame: the connection screen and one connection-status record.
    void Update();
    // Set before reconnecting the login server after a loss; the first request after that connect
    // consumes it.
    void SetReLogin(bool reLogin) { m_reLogin = reLogin; }
    bool IsReLogin() const { return m_reLogin; }

private:
    int32_t m_state = 0;
    bool m_reLogin = false;
    bool m_started = false;
};
