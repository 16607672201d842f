/*
 * Stores formations by type, counts their places and drops places whose hero CharacterData cannot
 * find.
 */
#include "FormationInfoData.h"

#include <algorithm>

#include "CharacterData.h"
#include "DynamicData.h"

void FormationInfoData::SetFormation(unsigned int type, const FormationInfo& info)
{
    // Creates the entry on first use; otherwise the new places replace the old ones entirely.
    FormationInfo& stored = m_formations[type];
    stored.type = info.type;
    stored.slots = info.slots;
}

void FormationInfoData::ClearAll()
{
    CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
    // Without the hero list ownership cannot be judged, so every formation stays as it is.
    if (!characters) {
        return;
    }
    for (auto& entry : m_formations) {
        std::vector<FormationSlot>& slots = entry.second.slots;
        // Removing every place of an unowned hero at once gives what restarting the walk after
        // each removal gives.
        slots.erase(std::remove_if(slots.begin(), slots.end(),
                                   [characters](const FormationSlot& slot) {
                                       return characters->GetHero(slot.heroId) == nullptr;
                                   }),
                    slots.end());
    }
}

size_t FormationInfoData::GetFormationPlaceCount(unsigned int type) const
{
    // Matches the type stored in the record, not the map key, which SetFormation takes from a
    // separate argument.
    for (const auto& entry : m_formations) {
        if (entry.second.type == type) {
            return entry.second.slots.size();
        }
    }
    return 0;
}
