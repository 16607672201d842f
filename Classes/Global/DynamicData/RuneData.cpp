/*
 * Keeps one rune record per hero and slot position, in a map of maps keyed by hero id first, and
 * works out skill bonuses from it on request. UpdateRuneRecord tells an occupied slot from a new
 * one: a new one is only stored, while a replaced one goes through UpdateRune, which also has the
 * heroes recalculated. Bonuses are summed anew from the records and the config tables at each
 * call, so no derived value here can go stale.
 */
#include "RuneData.h"

#include "CharacterData.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "RuneConfig.h"

void RuneData::ClearAll()
{
    for (auto& hero : m_runes) {
        hero.second.clear();
    }
    m_runes.clear();
}

void RuneData::GetHeroRunes(uint64_t heroId, PositionMap& out) const
{
    out.clear();
    auto found = m_runes.find(heroId);
    if (found != m_runes.end()) {
        out = found->second;
    }
}

// The pointer leads into the map itself, so it survives the adding of other slots, shows later
// updates of its own slot, and ends with ClearAll.
const RuneRecord* RuneData::FindRune(uint64_t heroId, unsigned int position) const
{
    auto hero = m_runes.find(heroId);
    if (hero == m_runes.end()) {
        return nullptr;
    }
    auto found = hero->second.find(position);
    return found == hero->second.end() ? nullptr : &found->second;
}

void RuneData::UpdateRuneRecord(const RuneRecord* record)
{
    if (!record) {
        return;
    }
    if (FindRune(record->heroId, record->position)) {
        UpdateRune(*record);
    } else {
        // Copies: the packed record's fields may sit at unaligned addresses.
        const uint64_t heroId = record->heroId;
        const unsigned int position = record->position;
        m_runes[heroId][position] = *record;
    }
}

void RuneData::UpdateRune(const RuneRecord& record)
{
    const uint64_t heroId = record.heroId;
    const unsigned int position = record.position;
    // Stored before the recalculation below, so that whatever reads this slot from there finds the
    // new record.
    m_runes[heroId][position] = record;
    if (CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>()) {
        characters->RecalculateHeroes();
    }
}

unsigned int RuneData::ComputeHeroRuneBonus(uint64_t heroId, unsigned int skillId) const
{
    RuneConfig* runes = GameConfig::GetInstance()->GetConfig<RuneConfig>();
    if (heroId == 0 || skillId == 0 || !runes) {
        return 0;
    }
    PositionMap heroRunes;
    GetHeroRunes(heroId, heroRunes);
    unsigned int bonus = 0;
    for (const auto& slot : heroRunes) {
        const RuneRow* rune = runes->GetRune(slot.second.runeId);
        const RuneExtraRow* extra = runes->GetRuneExtra(slot.second.extraId);
        // The class picks an element of the eight levels below, so a value outside 1 to 8 must not
        // get past this point.
        if (!rune || !extra || rune->rune_class < 1 || rune->rune_class > 8) {
            continue;
        }
        const unsigned int levels[] = {extra->class_to_lv_1, extra->class_to_lv_2, extra->class_to_lv_3,
                                       extra->class_to_lv_4, extra->class_to_lv_5, extra->class_to_lv_6,
                                       extra->class_to_lv_7, extra->class_to_lv_8};
        // Class 3 reads index 2, which is class_to_lv_3.
        unsigned int e = levels[rune->rune_class - 1];
        if (e == 0) {
            continue;
        }
        for (unsigned int skill : {extra->skill_cfg_id_1, extra->skill_cfg_id_2, extra->skill_cfg_id_3,
                                   extra->skill_cfg_id_4}) {
            if (skill == skillId) {
                // A skill named in two of the four columns counts twice: at level 2 it adds 4.
                bonus += e;
            }
        }
    }
    return bonus;
}
