// The player's own character: the 192-byte character record the game server pushes (its record
// half, LeadingActorRecord), shown on the map as a player whose view follows its kept view id.
// Main thread only.
#pragma once

#include "LeadingActorRecord.h"
#include "Player.h"

class LeadingActor : public Player, public LeadingActorRecord
{
public:
    // The character record's size (a player record is smaller).
    static constexpr size_t kRecordSize = LeadingActorRecord::kRecordSize;

    // Copies the record and builds the view (no view id yet) on the record's cell.
    explicit LeadingActor(const void* record);

    using LeadingActorRecord::GetRecord;
    using LeadingActorRecord::SetRecord;

    // The name is read afresh: the record half takes new records without telling the map half.
    const char* GetName() override;
    uint64_t GetDbId() override { return GetRecordDbId(); }
    uint32_t GetCfgId() override { return 0; }
    uint32_t GetViewId() override { return m_viewId; }
    uint32_t GetGender() override { return LeadingActorRecord::GetGender(); }
    void SetCell(const MapCell& cell) override;
    void RestoreCell() override;
    uint32_t GetMapId() override { return GetRecordMapId(); }
    uint32_t GetVipLevel() override { return GetRecordVipLevel(); }
    void SetMapId(uint32_t id) override { LeadingActorRecord::WriteU32(100, id); }
    void SetVipLevel(uint32_t level) override;

protected:
    void OnVipLevelStored() override;

private:
    char m_name[kNameSize + 1] = {};
};
