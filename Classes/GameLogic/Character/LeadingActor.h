// The player's own character as far as the shell reads it: the 192-byte character record the game
// server pushes, with the getters of its id, level and gold. The world's character classes (views,
// movement, the other kinds) land with the world; this keeps their names. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>

class LeadingActor
{
public:
    static constexpr size_t kRecordSize = 192;

    explicit LeadingActor(const void* record);

    // Takes a new record whole.
    void SetRecord(const void* record);
    const uint8_t* GetRecord() const { return m_record; }

    // The character id the analytics and the payment page use (record offset 8).
    uint64_t GetCharacterId() const;
    uint32_t GetGold() const { return ReadU32(116); }
    uint32_t GetSilver() const { return ReadU32(120); }
    uint32_t GetGender() const { return ReadU32(128); }
    uint32_t GetLevel() const { return ReadU32(132); }

private:
    uint32_t ReadU32(size_t at) const;

    uint8_t m_record[kRecordSize] = {};
};
