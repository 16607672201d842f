#include "MailData.h"

#include <algorithm>

void MailData::AddMail(const MailEntry& mail)
{
    // One entry per mail id, 0 included: a second record of an id replaces the first.
    auto known = std::find_if(m_mails.begin(), m_mails.end(),
                              [&mail](const MailEntry& entry) { return entry.mailId == mail.mailId; });
    if (known != m_mails.end()) {
        *known = mail;
    } else {
        m_mails.push_back(mail);
    }
    std::stable_sort(m_mails.begin(), m_mails.end(),
                     [](const MailEntry& a, const MailEntry& b) { return a.sendTime > b.sendTime; });
}

MailEntry* MailData::FindMail(uint64_t mailId)
{
    if (mailId == 0) {
        return nullptr;
    }
    for (MailEntry& mail : m_mails) {
        if (mail.mailId == mailId) {
            return &mail;
        }
    }
    return nullptr;
}

void MailData::RemoveMail(uint64_t mailId)
{
    if (mailId == 0) {
        return;
    }
    m_mails.erase(std::remove_if(m_mails.begin(), m_mails.end(),
                                 [mailId](const MailEntry& mail) { return mail.mailId == mailId; }),
                  m_mails.end());
}

const MailEntry* MailData::GetMail(size_t index) const
{
    return index < m_mails.size() ? &m_mails[index] : nullptr;
}

uint32_t MailData::CountUnread() const
{
    return static_cast<uint32_t>(
        std::count_if(m_mails.begin(), m_mails.end(), [](const MailEntry& mail) { return mail.readTime == 0; }));
}
