// The leading actor's record half: the 192-byte character record the game server pushes, read and
// written at the server's offsets, with the setters that tell the screens about every change
// ("on_character_property_changed", "on_func_switch_changed"), the function switch flags, the
// opening level of each function and the player's draw counts. The leading actor adds its view,
// walks and position reports on top. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

class LeadingActorRecord
{
public:
    static constexpr size_t kRecordSize = 192;
    // The avatar field runs from byte 48 to byte 99.
    static constexpr size_t kAvatarOffset = 48;
    static constexpr size_t kAvatarSize = 52;
    static constexpr int kLotteryKinds = 4;

    explicit LeadingActorRecord(const void* record);
    virtual ~LeadingActorRecord() = default;

    // Takes a new record whole without telling anyone (creation, tests).
    void SetRecord(const void* record);
    const uint8_t* GetRecord() const { return m_record; }
    const uint8_t* GetCharacterInfo() const { return m_record; }
    // Copies the whole record and posts "on_character_property_changed".
    void SetCharacterInfo(const void* record);

    uint64_t GetRecordDbId() const { return ReadU64(0); }
    // The analytics user id (record offset 8); the payment page uses it too.
    uint64_t GetAccountId() const { return ReadU64(8); }
    uint64_t GetCharacterId() const { return GetAccountId(); }
    // The key of the character's saved profile: the id it was selected with (offset 0), under which
    // the selection request made the profile.
    uint64_t GetProfileId() const { return GetRecordDbId(); }
    const char* GetAvatar() const { return m_avatar; }
    uint32_t GetRecordMapId() const { return ReadU32(100); }
    uint32_t GetGold() const { return ReadU32(116); }
    uint32_t GetSilver() const { return ReadU32(120); }
    uint32_t GetStoreCoin() const { return ReadU32(124); }
    uint32_t GetThirdResource() const { return GetStoreCoin(); }
    uint32_t GetGender() const { return ReadU32(128); }
    uint32_t GetLevel() const { return ReadU32(132); }
    uint32_t GetExp() const { return ReadU32(136); }
    uint32_t GetRecordVipLevel() const { return ReadU32(140); }
    uint32_t GetStrength() const { return ReadU32(144); }
    uint32_t GetSkillPoint() const { return ReadU32(148); }
    uint32_t GetSkillPoints() const { return GetSkillPoint(); }
    uint32_t GetTalentExp() const { return ReadU32(156); }
    uint64_t GetFuncSwitch() const { return ReadU64(172); }
    // Seconds since 1970; -1 is a ban without end.
    int32_t GetChatBanTime() const { return static_cast<int32_t>(ReadU32(184)); }

    // At most 51 bytes of the text and a 0; a null text empties the field. Posts nothing.
    void SetAvatar(const char* text);
    // A changed level (from one that was not 0) is reported to analytics first.
    void SetLevel(uint32_t level);
    void SetExp(uint32_t value);
    void SetGold(uint32_t amount);
    // A rise plays the base data's "COMMON_GOLD_COIN" effect.
    void SetSilver(uint32_t amount);
    void SetSkillPoint(uint32_t value);
    void SetTalentExp(uint32_t value);
    void SetStrength(uint32_t amount);
    // Posts "on_func_switch_changed" with the flags as "uRoveFlag".
    void SetFuncSwitch(uint64_t flags);
    void SetStoreCoin(uint32_t value);
    void SetThirdResource(uint32_t value) { SetStoreCoin(value); }
    // The expedition's currency is the one the store of type 4 shows: the same field.
    void SetExpeditionCurrency(uint32_t amount) { SetStoreCoin(amount); }
    // Stored without a notification (the creation road's record fill).
    void SetGender(uint32_t gender) { WriteU32(128, gender); }
    // The secondary pushes: nothing for the leading actor.
    void HookA(uint32_t) {}
    void HookB(uint64_t) {}
    // 12 gold, 13 silver, 16 level, 18 VIP, 19 strength, 20 skill points, 28 chat ban end: stored
    // plainly and posted; other types nothing.
    void SetPropertyByType(uint32_t type, uint32_t value);
    // 26: the function switch flags; other types nothing.
    void SetProperty64ByType(uint32_t type, uint64_t value);
    // Nothing for a mask of 0 or less, or one whose bits are all set already.
    void AddFuncSwitch(int32_t mask);

    // The level a function opens at, by (type, parameter); 0 when none is known.
    void SetUnlockLevel(uint32_t type, uint32_t parameter, uint32_t level);
    uint32_t GetUnlockLevel(uint32_t type, uint32_t parameter) const;
    // Kinds 1 to 4; other kinds are ignored (and read 0).
    void SetLotteryCount(int kind, uint32_t count);
    uint32_t GetLotteryCount(int kind) const;

protected:
    // The map half shows the new VIP level on its name label.
    virtual void OnVipLevelStored() {}
    uint32_t ReadU32(size_t at) const;
    uint64_t ReadU64(size_t at) const;
    void WriteU32(size_t at, uint32_t value);
    void WriteU64(size_t at, uint64_t value);
    void PostChanged() const;

private:
    void ReadAvatar();

    uint8_t m_record[kRecordSize] = {};
    // The avatar as a terminated text, kept beside the record's field.
    char m_avatar[kAvatarSize] = {};
    uint32_t m_lotteryCounts[kLotteryKinds] = {};
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_unlockLevels;
};
