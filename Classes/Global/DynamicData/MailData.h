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
    // content already read); the list reads sorted by send time, larger first, unsigned, equal
    // times in the order they came. A list reply of many mails is sorted once, when the list is
    // next read, not after every mail.
    void AddMail(const MailEntry& mail);
    // The same, taking the entry's attachments along rather than copying them.
    void AddMail(MailEntry&& mail);
    // Room for `more` mails beside those held: a list reply of that many moves no entry while it fills.
    void Reserve(size_t more);
    MailEntry* FindMail(uint64_t mailId);
    void RemoveMail(uint64_t mailId);
    // The index-th mail of the sorted list, or null past its end.
    const MailEntry* GetMail(size_t index) const;
    size_t GetCount() const;
    uint32_t CountUnread() const;

    void _Clear() override;

private:
    void SortIfNeeded() const;
    // The index slot holding the id's arrival number + 1; a free slot (0) for an unknown id.
    uint32_t& IndexSlot(uint64_t mailId) const;
    void Rehash(size_t slots) const;
    // Keeps the index at most half full with one more id in it.
    void RoomForOneMoreId() const;

    // The entries stay where they arrived (their arrival number): a sort reorders the small
    // arrays below and never moves a 440-byte entry, so a long list is not walked at random.
    std::vector<MailEntry> m_mails;
    // Per arrival number: the mail id and send time (the index probes and the sort read these
    // alone), and the entry's place in the sorted list.
    std::vector<uint64_t> m_ids;
    std::vector<uint32_t> m_times;
    mutable std::vector<uint32_t> m_places;
    // Per place: the arrival number; sorted on the first read after a change left it out of order.
    mutable std::vector<uint32_t> m_order;
    // The id index: open addressing over a power-of-two table kept at most half full, each slot an
    // arrival number + 1 (0: free). Four bytes a slot and no allocation per mail keep a list of
    // thousands of mails in cache.
    mutable std::vector<uint32_t> m_index;
    mutable bool m_unsorted = false;
};
