// The four server addresses of the connection road (centre from configuration, login, character and
// game from the road's replies) and the kind connected last. Written on the main thread; the network
// thread reads a copy handed over with the state that uses it. Survives the logout clearing.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "IData.h"

// The index of a server address.
enum ConnectionKind
{
    kConnectionCenter = 0,
    kConnectionLogin = 1,
    kConnectionCharacter = 2,
    kConnectionGame = 3,
    kConnectionKindCount = 4,
};

struct NetworkAddress
{
    std::string host;
    uint32_t port = 0; // 0 = unset
};

class NetworkData : public IData
{
public:
    NetworkData();

    // False for no or an empty host, port 0, a kind outside 0..3, or a mapped host and port equal to
    // the stored ones; otherwise stores them and returns true.
    bool SetAddress(int kind, const char* host, uint32_t port);
    // The kind's entry, or null outside 0..3.
    const NetworkAddress* GetAddress(int kind) const;
    // The network thread sets it after a connect; the main thread reads it after a loss.
    void SetCurrentKind(int32_t kind) { m_currentKind = kind; }
    int32_t GetCurrentKind() const { return m_currentKind; }

    // The addresses outlive the player data's clearing at logout.
    void _Clear() override {}

private:
    NetworkAddress m_addresses[kConnectionKindCount];
    std::atomic<int32_t> m_currentKind{ -1 };
};
