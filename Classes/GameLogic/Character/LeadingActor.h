// The player's own character: the 192-byte character record the game server pushes, with the
// getters and setters of its figures, shown on the map as a player whose view follows its kept view
// id. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>

#include "Player.h"

class LeadingActor : public Player
{
public:
    static constexpr size_t kRecordSize = 192;

    // Copies the record and builds the view (no view id yet) on the record's cell.
    explicit LeadingActor(const void* record);

    // Takes a new record whole.
    void SetRecord(const void* record);
    const uint8_t* GetRecord() const { return m_record; }

    const char* GetName() override { return m_name; }
    uint64_t GetDbId() override { return Player::ReadU64(m_record, 0); }
    uint32_t GetCfgId() override { return 0; }
    uint32_t GetViewId() override { return m_viewId; }
    uint32_t GetGender() override { return ReadU32(128); }
    void SetCell(const MapCell& cell) override;
    void RestoreCell() override;
    uint32_t GetMapId() override { return ReadU32(100); }
    uint32_t GetVipLevel() override { return ReadU32(140); }
    void SetMapId(uint32_t id) override { WriteU32(100, id); }
    void SetVipLevel(uint32_t level) override;

    // The character id the analytics and the payment page use (record offset 8).
    uint64_t GetCharacterId() const;
    uint32_t GetGold() const { return ReadU32(116); }
    uint32_t GetSilver() const { return ReadU32(120); }
    // The value resource type 102 sets.
    uint32_t GetThirdResource() const { return ReadU32(124); }
    uint32_t GetGender() const { return ReadU32(128); }
    uint32_t GetLevel() const { return ReadU32(132); }
    uint32_t GetStrength() const { return ReadU32(144); }

    // Currency and figure replies carry new totals; they land in the record at their offsets.
    void SetGold(uint32_t amount) { WriteU32(116, amount); }
    void SetSilver(uint32_t amount) { WriteU32(120, amount); }
    void SetThirdResource(uint32_t value) { WriteU32(124, value); }
    void SetGender(uint32_t gender) { WriteU32(128, gender); }
    void SetLevel(uint32_t level) { WriteU32(132, level); }
    void SetStrength(uint32_t amount) { WriteU32(144, amount); }

private:
    uint32_t ReadU32(size_t at) const { return Player::ReadU32(m_record, at); }
    void WriteU32(size_t at, uint32_t value) { Player::WriteU32(m_record, at, value); }
    void ReadName();

    uint8_t m_record[kRecordSize] = {};
    char m_name[33] = {};
};
