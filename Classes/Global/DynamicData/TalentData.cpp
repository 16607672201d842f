/*
 * Keeps each talent in a full list and, when its config row gives type 1 to 3, as a second copy in
 * the list of that type. The sums per type are built from the typed lists alone, so both copies
 * must change together and RecomputeSums must follow. GetTalentPoints and GetFightPower read only
 * these stored sums.
 */
#include "TalentData.h"

#include <algorithm>

#include "GameConfig.h"
#include "TalentConfig.h"

namespace {

void EraseId(TalentData::TalentList& list, uint64_t id)
{
    list.erase(std::remove_if(list.begin(), list.end(), [id](const TalentEntry& e) { return e.id == id; }),
               list.end());
}

TalentEntry* FindId(TalentData::TalentList& list, uint64_t id)
{
    for (TalentEntry& entry : list) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

void TalentData::ClearTalents()
{
    m_talents.clear();
    for (TalentList& list : m_byType) {
        list.clear();
    }
}

void TalentData::AddTalent(const TalentEntry& entry)
{
    if (!FindId(m_talents, entry.id)) {
        m_talents.push_back(entry);
        TalentConfig* talents = GameConfig::GetInstance()->GetConfig<TalentConfig>();
        if (!talents) {
            return;
        }
        const TalentRow* row = talents->GetTalent(entry.talentId);
        // Types 1 to 3 go to indexes 0 to 2. A talent without a row or with another type stays in
        // the full list only and adds to no sum.
        if (row && row->type >= 1 && row->type <= 3) {
            m_byType[row->type - 1].push_back(entry);
        }
    }
    RecomputeSums();
}

void TalentData::UpdateTalent(const TalentEntry& entry)
{
    if (m_talents.empty()) {
        AddTalent(entry);
        return;
    }
    TalentEntry* stored = FindId(m_talents, entry.id);
    if (!stored) {
        AddTalent(entry);
        RecomputeSums();
        return;
    }
    // Only level and points are taken over. The talent id stays as first stored, which keeps the
    // entry in line with the type list it was sorted into.
    stored->level = entry.level;
    stored->points = entry.points;
    // Level and points both at zero mean that the talent is gone, so it leaves every list.
    if (entry.level != 0 || entry.points != 0) {
        for (TalentList& list : m_byType) {
            if (TalentEntry* copy = FindId(list, entry.id)) {
                copy->level = entry.level;
                copy->points = entry.points;
            }
        }
    } else {
        RemoveTalent(entry.id);
    }
    RecomputeSums();
}

void TalentData::RemoveTalent(uint64_t id)
{
    EraseId(m_talents, id);
    for (TalentList& list : m_byType) {
        EraseId(list, id);
    }
    RecomputeSums();
}

unsigned int TalentData::GetTalentPoints(int kind) const
{
    return kind >= 0 && kind <= 2 ? m_points[kind] : 0;
}

unsigned int TalentData::GetTalentLevel(unsigned int talentId) const
{
    for (const TalentEntry& entry : m_talents) {
        if (entry.talentId == talentId) {
            return entry.level;
        }
    }
    // Zero can thus mean a talent that is not held as well as one held at level 0.
    return 0;
}

unsigned int TalentData::GetFightPower() const
{
    unsigned int first = 2u * GetTalentPoints(0);
    double second = 1.75 * static_cast<double>(GetTalentPoints(1));
    // With 10 and 7 points this is 20 + 12.25 = 32.25, cut to 32.
    return static_cast<unsigned int>(static_cast<double>(first) + second);
}

void TalentData::RecomputeSums()
{
    TalentConfig* talents = GameConfig::GetInstance()->GetConfig<TalentConfig>();
    for (int type = 0; type < 3; ++type) {
        unsigned int sum = 0;
        for (const TalentEntry& entry : m_byType[type]) {
            const TalentRow* row = talents ? talents->GetTalent(entry.talentId) : nullptr;
            if (row) {
                // An entry with 3 points at level 2 and an up_need of 5 adds 3 + 2 * 5 = 13.
                // Without a config row it adds nothing.
                sum += entry.points + entry.level * row->up_need;
            }
        }
        m_points[type] = sum;
    }
}

void TalentData::_Clear()
{
    ClearTalents();
    // ClearTalents empties the lists but leaves the sums as they were, so they are zeroed here.
    m_points[0] = m_points[1] = m_points[2] = 0;
    m_boughtPoints = 0;
    m_buyPointPrice = 0;
}
