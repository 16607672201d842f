#include "NetworkProcesser.h"

// Until the network thread lands the processer only keeps its state.
NetworkProcesser::NetworkProcesser() = default;

NetworkProcesser::~NetworkProcesser() = default;

bool NetworkProcesser::Start()
{
    m_started = true;
    return true;
}

bool NetworkProcesser::SetState(int32_t state)
{
    if (state == m_state) {
        return false;
    }
    m_state = state;
    return true;
}

void NetworkProcesser::Update() {}
