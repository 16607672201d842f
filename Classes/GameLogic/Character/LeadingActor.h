// The player's own character as far as the shell reads it: the 192-byte character record the game
// server pushes, with the getters of its id, level and gold. The world's character classes (views,
// movement, the other kinds) land with the world; this keeps their names. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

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
    // The value resource type 102 sets.
    uint32_t GetThirdResource() const { return ReadU32(124); }
    // The name (bytes 16..47), whether or not the record holds its 0.
    std::string GetName() const
    {
        const char* name = reinterpret_cast<const char*>(m_record + 16);
        return std::string(name, strnlen(name, 32));
    }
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
    uint32_t ReadU32(size_t at) const;
    void WriteU32(size_t at, uint32_t value) { std::memcpy(m_record + at, &value, sizeof value); }

    uint8_t m_record[kRecordSize] = {};
};
