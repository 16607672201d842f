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

// Entries fetched ahead of the one being moved, so a long list waits on memory once per run of
// moves rather than at every move.
constexpr size_t kFetchAhead = 8;

void FetchEntry(const MailEntry* entry)
{
    const char* bytes = reinterpret_cast<const char*>(entry);
    for (size_t line = 0; line < sizeof(MailEntry); line += 64) {
        __builtin_prefetch(bytes + line);
    }
}

} // namespace

void MailData::GrowIndex() const
{
    // Twice the old size, and room for every id at most half full (a renumbered list starts empty).
    size_t size = std::max<size_t>(16, m_index.size() * 2);
    while (size < (m_ids.size() + 1) * 2) {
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

uint32_t& MailData::IndexSlot(uint64_t mailId) const
{
    if ((m_ids.size() + 1) * 2 > m_index.size()) {
        GrowIndex();
    }
    // Never full: a free slot ends every probe.
    const size_t mask = m_index.size() - 1;
    size_t s = SlotOf(mailId, mask);
    while (m_index[s] != 0 && m_ids[m_index[s] - 1] != mailId) {
        s = (s + 1) & mask;
    }
    return m_index[s];
}

uint32_t MailData::FindArrival(uint64_t mailId) const
{
    if (m_ids.empty()) {
        return kNoArrival;
    }
    const uint32_t slot = IndexSlot(mailId);
    return slot != 0 ? slot - 1 : kNoArrival;
}

void MailData::Reserve(size_t more)
{
    m_mails.reserve(m_mails.size() + more);
    m_arrivals.reserve(m_arrivals.size() + more);
    m_places.reserve(m_places.size() + more);
    m_ids.reserve(m_ids.size() + more);
}

void MailData::AddMail(const MailEntry& mail)
{
    AddMail(MailEntry(mail));
}

void MailData::AddMail(MailEntry&& mail)
{
    // One entry per mail id, 0 included: a second record of an id replaces the first.
    uint32_t& slot = IndexSlot(mail.mailId);
    if (slot != 0) {
        const size_t at = m_places[slot - 1];
        MailEntry& entry = m_mails[at];
        const bool moved = entry.sendTime != mail.sendTime;
        const uint32_t sendTime = mail.sendTime;
        entry = std::move(mail);
        // Out of order only when the new time no longer fits between its neighbours.
        if (moved && ((at > 0 && m_mails[at - 1].sendTime < sendTime) ||
                      (at + 1 < m_mails.size() && m_mails[at + 1].sendTime > sendTime))) {
            m_unsorted = true;
        }
        return;
    }
    if (!m_mails.empty() && m_mails.back().sendTime < mail.sendTime) {
        m_unsorted = true;
    }
    const uint32_t arrival = uint32_t(m_ids.size());
    slot = arrival + 1;
    m_ids.push_back(mail.mailId);
    m_places.push_back(uint32_t(m_mails.size()));
    m_arrivals.push_back(arrival);
    m_mails.push_back(std::move(mail));
}

// The places sorted apart from the entries by a stable radix sort of the times (larger first,
// equal times in list order), then each entry moved once: the work grows with the count alone.
void MailData::SortIfNeeded() const
{
    if (!m_unsorted) {
        return;
    }
    m_unsorted = false;
    const size_t count = m_mails.size();
    if (count < 2) {
        return;
    }
    std::vector<uint32_t> order(count);
    std::vector<uint32_t> spare(count);
    std::vector<uint32_t> keys(count);
    for (size_t i = 0; i < count; ++i) {
        order[i] = uint32_t(i);
        keys[i] = ~m_mails[i].sendTime;
    }
    for (int shift = 0; shift < 32; shift += 8) {
        size_t starts[257] = {};
        for (uint32_t i : order) {
            ++starts[((keys[i] >> shift) & 0xFFu) + 1];
        }
        // A byte every time shares moves nothing.
        if (starts[((keys[0] >> shift) & 0xFFu) + 1] == count) {
            continue;
        }
        for (size_t b = 1; b < 257; ++b) {
            starts[b] += starts[b - 1];
        }
        for (uint32_t i : order) {
            spare[starts[(keys[i] >> shift) & 0xFFu]++] = i;
        }
        order.swap(spare);
    }
    // order[to] is the entry that belongs at `to`; each cycle of that order is walked once, each
    // entry moved once, onto the place whose entry has just left (still in cache). A place done is
    // marked by order[to] == to.
    for (size_t start = 0; start < count; ++start) {
        if (order[start] == start) {
            continue;
        }
        MailEntry carried = std::move(m_mails[start]);
        const uint32_t carriedArrival = m_arrivals[start];
        size_t to = start;
        while (order[to] != start) {
            const size_t from = order[to];
            size_t ahead = from;
            for (size_t step = 0; step < kFetchAhead; ++step) {
                ahead = order[ahead];
            }
            FetchEntry(&m_mails[ahead]);
            m_mails[to] = std::move(m_mails[from]);
            m_arrivals[to] = m_arrivals[from];
            m_places[m_arrivals[to]] = uint32_t(to);
            order[to] = uint32_t(to);
            to = from;
        }
        m_mails[to] = std::move(carried);
        m_arrivals[to] = carriedArrival;
        m_places[carriedArrival] = uint32_t(to);
        order[to] = uint32_t(to);
    }
}

void MailData::Renumber() const
{
    m_ids.clear();
    m_places.clear();
    m_arrivals.clear();
    for (size_t i = 0; i < m_mails.size(); ++i) {
        m_ids.push_back(m_mails[i].mailId);
        m_places.push_back(uint32_t(i));
        m_arrivals.push_back(uint32_t(i));
    }
    m_index.clear();
    GrowIndex();
}

MailEntry* MailData::FindMail(uint64_t mailId)
{
    if (mailId == 0) {
        return nullptr;
    }
    SortIfNeeded();
    const uint32_t arrival = FindArrival(mailId);
    return arrival != kNoArrival ? &m_mails[m_places[arrival]] : nullptr;
}

void MailData::RemoveMail(uint64_t mailId)
{
    if (mailId == 0 || FindArrival(mailId) == kNoArrival) {
        return;
    }
    m_mails.erase(std::remove_if(m_mails.begin(), m_mails.end(),
                                 [mailId](const MailEntry& mail) { return mail.mailId == mailId; }),
                  m_mails.end());
    Renumber();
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
    m_arrivals.clear();
    m_places.clear();
    m_ids.clear();
    m_index.clear();
    m_unsorted = false;
}
