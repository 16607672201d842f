// Shared helpers of the network layer tests: a recorder of dispatched messages, a fake clock and a
// bounded pump.
#pragma once

#include "CNetMsg.h"
#include "Network.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

struct Dispatched
{
    uint16_t type;
    std::vector<uint8_t> body;
};

inline std::vector<Dispatched>& DispatchedLog()
{
    static std::vector<Dispatched> log;
    return log;
}

inline void RecordDispatch(const CNetMsg& msg)
{
    DispatchedLog().push_back({ msg.GetType(),
                                std::vector<uint8_t>(msg.GetBody(), msg.GetBuffer() + msg.GetLength()) });
}

inline uint32_t& FakeNow()
{
    static uint32_t now = 0;
    return now;
}

inline uint32_t FakeClock()
{
    return FakeNow();
}

// Runs network passes (each waits up to 10 ms for data) and main-thread dispatches until done()
// holds or the time is up.
inline bool PumpUntil(Network& net, const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        net.RunPass();
        net.DispatchMessages();
        if (done()) {
            return true;
        }
    }
    return false;
}

inline std::vector<uint8_t> Body(size_t size, uint8_t seed)
{
    std::vector<uint8_t> b(size);
    for (size_t i = 0; i < size; ++i) {
        b[i] = static_cast<uint8_t>(seed + i * 13);
    }
    return b;
}
