// The ranking replies that arrive under the character messages (4024 list, 4026 one rank type's
// data). A replaceable body until the ranking messages land: it counts what it was handed and the
// body's size. Main thread only.
#pragma once

#include <cstdint>

#include "CBufferResolve.h"
#include "IMessageProcesser.h"

class RankNewProcesser : public IMessageProcesser
{
public:
    void OnRankList(CBufferResolve& body) { ++m_lists; m_lastSize = body.GetRemaining(); }
    void OnRankData(CBufferResolve& body) { ++m_data; m_lastSize = body.GetRemaining(); }
    int GetListCount() const { return m_lists; }
    int GetDataCount() const { return m_data; }
    uint32_t GetLastSize() const { return m_lastSize; }

private:
    int m_lists = 0;
    int m_data = 0;
    uint32_t m_lastSize = 0;
};
