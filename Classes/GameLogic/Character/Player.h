// Another player's character walking on the map, built from the 96-byte player record of the map
// messages; the leading actor derives from it. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>

#include "Character.h"

class Player : public Character
{
public:
    static constexpr size_t kRecordSize = 96;
    static constexpr size_t kNameSize = 32;

    // Copies the record whole and builds the view on the record's cell.
    explicit Player(const void* record);

    const char* GetName() override { return m_name; }
    uint64_t GetDbId() override { return ReadU64(m_record, 0); }
    uint32_t GetCfgId() override { return ReadU32(m_record, 8); }
    uint32_t GetViewId() override { return ReadU32(m_record, 60); }
    uint32_t GetGender() override { return ReadU32(m_record, 56); }
    void SetCell(const MapCell& cell) override;
    void RestoreCell() override;

    virtual uint32_t GetMapId() { return ReadU32(m_record, 44); }
    virtual uint32_t GetVipLevel() { return ReadU32(m_record, 92); }
    virtual void SetMapId(uint32_t id) { WriteU32(m_record, 44, id); }
    virtual void SetViewId(uint32_t id);
    virtual void SetVipLevel(uint32_t level);

    const uint8_t* GetPlayerRecord() const { return m_record; }
    // The view id the Character part keeps (SetViewId changes it, not the record's).
    uint32_t GetKeptViewId() const { return m_viewId; }

    static uint32_t ReadU32(const uint8_t* record, size_t at)
    {
        return static_cast<uint32_t>(record[at]) | (static_cast<uint32_t>(record[at + 1]) << 8) |
               (static_cast<uint32_t>(record[at + 2]) << 16) | (static_cast<uint32_t>(record[at + 3]) << 24);
    }
    static uint64_t ReadU64(const uint8_t* record, size_t at)
    {
        return static_cast<uint64_t>(ReadU32(record, at)) | (static_cast<uint64_t>(ReadU32(record, at + 4)) << 32);
    }
    static void WriteU32(uint8_t* record, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            record[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }

protected:
    // For the leading actor, which keeps its own record and builds its own view.
    Player() = default;
    // Relax values, name label, owner id and cell of a player's view.
    void ConfigureView(float relaxInterval);

private:
    uint8_t m_record[kRecordSize] = {};
    // The record's name read within its 32 bytes, always terminated.
    char m_name[kNameSize + 1] = {};
};
