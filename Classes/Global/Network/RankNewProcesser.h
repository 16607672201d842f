// The ranking replies that arrive under the character messages (4024 the ranking types, 4026 one
// type's ranking), stored in RankNewData, and the ranking requests (4023, 4025) under type 899.
// Posts "receive_rank_list" and "receive_rank_data". Stateless. Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;

class RankNewProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 899;
    static constexpr uint32_t kResultSuccess = 10000;
    static constexpr int kListWaitMode = 25;
    static constexpr int kDataWaitMode = 26;

    // Each shows its waiting window for 30 s first.
    bool RequestRankList();
    bool RequestRankData(uint32_t type);

    // The bodies behind the code.
    void OnRankList(CBufferResolve& body);
    void OnRankData(CBufferResolve& body);
};
