// The system texts that must outlive their message: the broadcast lines waiting for the broadcast
// screen, and the server's notice of why the connection will end with its reason, which the
// shell's loss handling shows. Main thread only.
#pragma once

#include <deque>
#include <string>

#include "IData.h"

class SystemData : public IData
{
public:
    static constexpr unsigned int kDefaultNoticeText = 20000126;
    // 1: the connection may be re-established; 2 to 4: it may not.
    static constexpr int kReasonReconnect = 1;

    // An empty text is dropped; otherwise queued and the broadcast screen is asked to show.
    void AddBroadcast(const char* text);
    bool HasBroadcast() const { return !m_broadcasts.empty(); }
    // The oldest line, removed; "" when none.
    std::string PopBroadcast();

    // An empty text is dropped; otherwise it replaces the kept notice.
    void SetConnectionNotice(const char* text);
    // The kept notice, removed; language text 20000126 without one.
    std::string GetConnectionNotice();
    void SetConnectionNoticeReason(int reason) { m_reason = reason; }
    int GetConnectionNoticeReason() const { return m_reason; }

    // Empties the notice and the queue; the reason stays.
    void _Clear() override;

private:
    // At most one entry, the latest notice.
    std::deque<std::string> m_connectionNotice;
    std::deque<std::string> m_broadcasts;
    int m_reason = kReasonReconnect;
};
