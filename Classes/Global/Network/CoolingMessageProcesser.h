// The player's cool-down timers pushed under type 10002: the full list at login (10004) and the
// changed timers (10005), which tell the strength and store screens. Stateless. Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;

class CoolingMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint32_t kOpCoolingList = 10004;
    static constexpr uint32_t kOpCoolingChanged = 10005;

    void OnCoolingMessage(CBufferResolve& body);
    void OnCoolingList(CBufferResolve& body);
    void OnCoolingChanged(CBufferResolve& body);
};
