// The system texts that must outlive their message: the notice the server sent about why the
// connection will end, with its reason, which the loss handling shows when the link drops. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IData.h"

class SystemData : public IData
{
public:
    // 1: the connection may be re-established; 2 to 4: it may not.
    static constexpr int32_t kReasonReconnect = 1;

    // An absent or empty text is ignored; otherwise it replaces the kept notice.
    void SetConnectionNotice(const char* text);
    // The kept notice, removed; without one the language's connection-lost text.
    std::string GetConnectionNotice();
    void SetConnectionNoticeReason(int32_t reason) { m_connectionNoticeReason = reason; }
    int32_t GetConnectionNoticeReason() const { return m_connectionNoticeReason; }

    // Empties the notice; the reason keeps its value.
    void _Clear() override;

private:
    // At most one entry: the latest notice.
    std::vector<std::string> m_connectionNotice;
    int32_t m_connectionNoticeReason = kReasonReconnect;
};
