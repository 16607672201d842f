#include "MailData.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

size_t SlotOf(uint64_t mailId, size_t mask)
{
    const uint64_t h = mailId * 0x9E3779B97F4A7C15ull;
    return size_t(h ^ (h >> 29)) & mask;
}

} // namespace

// A power-of-two table of at least `slots`, twice the ids at the least, every id placed anew.
void MailData::Rehash(size_t slots) const
{
    size_t size = 16;
    while (size < slots || size < (m_ids.size() + 1) * 2) {
        size *= 2;
    }
    m_index.assign(size, 0);
    const size_t mask = m_index.size() - 1;
    for (size_t arrival = 0; arrival < m_ids.size(); ++arrival) {
        size_t s = SlotOf(m_ids[arrival], mask);
        while (m_index[s] != 0) {
            s = (s + 1) & mask;
        }
        m_index[s] = uint32_t(arrival + 1);
    }
}

void MailData::RoomForOneMoreId() const
{
    if ((m_ids.size() + 1) * 2 > m_index.size()) {
        Rehash(m_index.size() * 2);
    }
}

uint32_t& MailData::IndexSlot(uint64_t mailId) const
{
    RoomForOneMoreId();
    // Never full: a free slot ends every probe.
    const size_t mask = m_index.size() - 1;
    size_t s = SlotOf(mailId, mask);
    while (m_index[s] != 0 && m_ids[m_index[s] - 1] != mailId) {
        s = (s + 1) & mask;
    }
    return m_index[s];
}

void MailData::Reserve(size_t more)
{
    // The index too, so that the list's ids are placed once rather than again at every doubling.
    if ((m_ids.size() + more + 1) * 2 > m_index.size()) {
        Rehash((m_ids.size() + more + 1) * 2);
    }
    m_mails.reserve(m_mails.size() + more);
    m_ids.reserve(m_ids.size() + more);
    m_times.reserve(m_times.size() + more);
    m_places.reserve(m_places.size() + more);
    m_order.reserve(m_order.size() + more);
}

void MailData::AddMail(const MailEntry& mail)
{
    AddMail(MailEntry(mail));
}

void MailData::AddMail(MailEntry&& mail)
{
    // One entry per mail id, 0 included: a second record of an id replaces the first.
    const uint64_t mailId = mail.mailId;
    const uint32_t sendTime = mail.sendTime;
    // The entry is moved to the end before the id's index slot is read: in a long list that slot
    // is rarely in cache, and the move covers the wait for it. A known id takes it back.
    RoomForOneMoreId();
    __builtin_prefetch(&m_index[SlotOf(mailId, m_index.size() - 1)]);
    m_mails.push_back(std::move(mail));
    uint32_t& slot = IndexSlot(mailId);
    if (slot != 0) {
        const uint32_t arrival = slot - 1;
        const size_t at = m_places[arrival];
        const bool moved = m_times[arrival] != sendTime;
        m_times[arrival] = sendTime;
        m_mails[arrival] = std::move(m_mails.back());
        m_mails.pop_back();
        // Out of order only when the new time no longer fits between its neighbours.
        if (moved && ((at > 0 && m_times[m_order[at - 1]] < sendTime) ||
                      (at + 1 < m_order.size() && m_times[m_order[at + 1]] > sendTime))) {
            m_unsorted = true;
        }
        return;
    }
    if (!m_order.empty() && m_times[m_order.back()] < sendTime) {
        m_unsorted = true;
    }
    const uint32_t arrival = uint32_t(m_ids.size());
    slot = arrival + 1;
    m_ids.push_back(mailId);
    m_times.push_back(sendTime);
    m_places.push_back(uint32_t(m_order.size()));
    m_order.push_back(arrival);
}

// A stable radix sort of the places by time (larger first, equal times in list order): the work
// grows with the count alone and touches four bytes an entry.
void MailData::SortIfNeeded() const
{
    if (!m_unsorted) {
        return;
    }
    m_unsorted = false;
    const size_t count = m_order.size();
    if (count < 2) {
        return;
    }
    std::vector<uint32_t> spare(count);
    for (int shift = 0; shift < 32; shift += 8) {
        size_t starts[257] = {};
        for (uint32_t a : m_order) {
            ++starts[((~m_times[a] >> shift) & 0xFFu) + 1];
        }
        // A byte every time shares moves nothing.
        if (starts[((~m_times[m_order[0]] >> shift) & 0xFFu) + 1] == count) {
            continue;
        }
        for (size_t b = 1; b < 257; ++b) {
            starts[b] += starts[b - 1];
        }
        for (uint32_t a : m_order) {
            spare[starts[(~m_times[a] >> shift) & 0xFFu]++] = a;
        }
        m_order.swap(spare);
    }
    for (size_t place = 0; place < count; ++place) {
        m_places[m_order[place]] = uint32_t(place);
    }
}

MailEntry* MailData::FindMail(uint64_t mailId)
{
    if (mailId == 0 || m_ids.empty()) {
        return nullptr;
    }
    const uint32_t slot = IndexSlot(mailId);
    return slot != 0 ? &m_mails[slot - 1] : nullptr;
}

void MailData::RemoveMail(uint64_t mailId)
{
    if (mailId == 0 || m_ids.empty()) {
        return;
    }
    const uint32_t slot = IndexSlot(mailId);
    if (slot == 0) {
        return;
    }
    // The later arrivals move down one number; the list keeps its order without the mail.
    const uint32_t gone = slot - 1;
    m_mails.erase(m_mails.begin() + gone);
    m_ids.erase(m_ids.begin() + gone);
    m_times.erase(m_times.begin() + gone);
    m_order.erase(m_order.begin() + m_places[gone]);
    m_places.resize(m_order.size());
    for (size_t place = 0; place < m_order.size(); ++place) {
        uint32_t& arrival = m_order[place];
        if (arrival > gone) {
            --arrival;
        }
        m_places[arrival] = uint32_t(place);
    }
    Rehash(0);
}

const MailEntry* MailData::GetMail(size_t index) const
{
    SortIfNeeded();
    return index < m_order.size() ? &m_mails[m_order[index]] : nullptr;
}

size_t MailData::GetCount() const
{
    return m_mails.size();
}

uint32_t MailData::CountUnread() const
{
    return static_cast<uint32_t>(
        std::count_if(m_mails.begin(), m_mails.end(), [](const MailEntry& mail) { return mail.readTime == 0; }));
}

void MailData::_Clear()
{
    m_mails.clear();
    m_ids.clear();
    m_times.clear();
    m_places.clear();
    m_order.clear();
    m_index.clear();
    m_unsorted = false;
}
