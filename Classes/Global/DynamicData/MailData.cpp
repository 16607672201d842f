#include "MailData.h"

#include <algorithm>
#include <utility>

void MailData::AddMail(const MailEntry& mail)
{
    // One entry per mail id, 0 included: a second record of an id replaces the first.
    auto known = m_positions.find(mail.mailId);
    if (known != m_positions.end()) {
        MailEntry& entry = m_mails[known->second];
        const size_t at = known->second;
        const bool moved = entry.sendTime != mail.sendTime;
        entry = mail;
        // Out of order only when the new time no longer fits between its neighbours.
        if (moved && ((at > 0 && m_mails[at - 1].sendTime < mail.sendTime) ||
                      (at + 1 < m_mails.size() && m_mails[at + 1].sendTime > mail.sendTime))) {
            m_unsorted = true;
        }
        return;
    }
    if (!m_mails.empty() && m_mails.back().sendTime < mail.sendTime) {
        m_unsorted = true;
    }
    m_mails.push_back(mail);
    m_positions[mail.mailId] = m_mails.size() - 1;
}

// The keys sorted apart from the entries (larger time first, equal times in list order), then one
// move of each entry: a sort never walks the 440-byte entries.
void MailData::SortIfNeeded() const
{
    if (!m_unsorted) {
        return;
    }
    m_unsorted = false;
    std::vector<std::pair<uint64_t, size_t>> order(m_mails.size());
    for (size_t i = 0; i < m_mails.size(); ++i) {
        order[i] = { ~uint64_t(m_mails[i].sendTime) & 0xFFFFFFFFu, i };
    }
    std::sort(order.begin(), order.end());
    std::vector<MailEntry> sorted;
    sorted.reserve(m_mails.size());
    for (const auto& key : order) {
        sorted.push_back(std::move(m_mails[key.second]));
    }
    m_mails.swap(sorted);
    // The same ids at new places: the index's entries are overwritten, none made anew.
    for (size_t i = 0; i < m_mails.size(); ++i) {
        m_positions[m_mails[i].mailId] = i;
    }
}

void MailData::IndexPositions() const
{
    m_positions.clear();
    for (size_t i = 0; i < m_mails.size(); ++i) {
        m_positions[m_mails[i].mailId] = i;
    }
}

MailEntry* MailData::FindMail(uint64_t mailId)
{
    if (mailId == 0) {
        return nullptr;
    }
    SortIfNeeded();
    auto known = m_positions.find(mailId);
    return known != m_positions.end() ? &m_mails[known->second] : nullptr;
}

void MailData::RemoveMail(uint64_t mailId)
{
    if (mailId == 0 || !m_positions.count(mailId)) {
        return;
    }
    m_mails.erase(std::remove_if(m_mails.begin(), m_mails.end(),
                                 [mailId](const MailEntry& mail) { return mail.mailId == mailId; }),
                  m_mails.end());
    IndexPositions();
}

const MailEntry* MailData::GetMail(size_t index) const
{
    SortIfNeeded();
    return index < m_mails.size() ? &m_mails[index] : nullptr;
}

const std::vector<MailEntry>& MailData::GetMails() const
{
    SortIfNeeded();
    return m_mails;
}

uint32_t MailData::CountUnread() const
{
    return static_cast<uint32_t>(
        std::count_if(m_mails.begin(), m_mails.end(), [](const MailEntry& mail) { return mail.readTime == 0; }));
}

void MailData::_Clear()
{
    m_mails.clear();
    m_positions.clear();
    m_unsorted = false;
}
