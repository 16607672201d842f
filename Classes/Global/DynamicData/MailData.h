// The player's mailbox: one MailEntry per mail, newest first by send time. Filled by
// MailMessageProcesser; read by the mail screen and the main screen's badge. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "IData.h"

#pragma pack(push, 1)
// The first 392 bytes are the full mail record as it travels, so a record is stored by copying them.
struct MailRecord
{
    uint64_t mailId = 0;
    unsigned char unread[8] = {};
    uint32_t mailWord1 = 0;
    uint32_t mailWord2 = 0;
    char senderName[32] = {};
    char title[64] = {};
    char content[256] = {};
    uint32_t sendTime = 0;
    uint32_t mailWord3 = 0;
    uint32_t readTime = 0;
    uint32_t mailWord4 = 0;
};
#pragma pack(pop)
static_assert(sizeof(MailRecord) == 392, "MailRecord is the 392-byte full mail record");

struct MailEntry : MailRecord
{
    // Goods id to amount; never a zero id or a zero amount.
    std::map<uint32_t, uint32_t> attachments;
};

class MailData : public IData
{
public:
    // A known id takes the new record and attachments (a list record without content clears a
    // content already read); then the list is sorted by send time, larger first, unsigned.
    void AddMail(const MailEntry& mail);
    MailEntry* FindMail(uint64_t mailId);
    void RemoveMail(uint64_t mailId);
    const MailEntry* GetMail(size_t index) const;
    const std::vector<MailEntry>& GetMails() const { return m_mails; }
    uint32_t CountUnread() const;

    void _Clear() override { m_mails.clear(); }

private:
    std::vector<MailEntry> m_mails;
};
