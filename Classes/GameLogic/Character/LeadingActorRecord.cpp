/*
 * Holds the character record as raw bytes and gives typed access to it at fixed offsets. The
 * setters go through WriteU32 and WriteU64, and those that notify do so after the write, so a
 * listener that reads back finds the new value. The avatar is also kept as separate text, which
 * has to be refreshed whenever its bytes change. Unlock levels and lottery counts lie outside the
 * record and survive the arrival of a new one.
 */
#include "LeadingActorRecord.h"

#include <string>

#include "Analytics.h"
#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "BaseDataConfig.h"
#include "GameConfig.h"
#include "GameHelper.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWNotificationCenter;

LeadingActorRecord::LeadingActorRecord(const void* record)
{
    SetRecord(record);
}

void LeadingActorRecord::SetRecord(const void* record)
{
    if (record) {
        // The source must hold the full 192 bytes, as no length is passed. A null record leaves
        // the old bytes, which are zeros at construction.
        std::memcpy(m_record, record, kRecordSize);
        ReadAvatar();
    }
}

void LeadingActorRecord::SetCharacterInfo(const void* record)
{
    // SetRecord would ignore null too, but the notification would then announce a change that did
    // not happen.
    if (!record) {
        return;
    }
    SetRecord(record);
    PostChanged();
}

void LeadingActorRecord::ReadAvatar()
{
    std::memcpy(m_avatar, m_record + kAvatarOffset, kAvatarSize - 1);
    m_avatar[kAvatarSize - 1] = '\0';
}

void LeadingActorRecord::SetAvatar(const char* text)
{
    // Starting from zeros wipes the tail of a longer old avatar from the record.
    char field[kAvatarSize] = {};
    if (text) {
        // 51 bytes at most, so the field always ends in a 0.
        std::strncpy(field, text, kAvatarSize - 1);
    }
    std::memcpy(m_record + kAvatarOffset, field, kAvatarSize);
    ReadAvatar();
}

void LeadingActorRecord::SetLevel(uint32_t level)
{
    // Read before the write below replaces it. Going from 0 to 12 is not reported, 12 to 13 is,
    // and 13 to 13 is not, though all three post the change.
    const uint32_t old = GetLevel();
    if (old != 0 && old != level) {
        AnalyticsSetUserLevel(std::to_string(level).c_str());
    }
    WriteU32(132, level);
    PostChanged();
}

void LeadingActorRecord::SetExp(uint32_t value)
{
    WriteU32(136, value);
    PostChanged();
}

void LeadingActorRecord::SetGold(uint32_t amount)
{
    WriteU32(116, amount);
    PostChanged();
}

void LeadingActorRecord::SetSilver(uint32_t amount)
{
    // Compared before the write: 500 to 650 plays the effect, 650 to 600 does not.
    if (amount > GetSilver()) {
        if (BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>()) {
            PlayEffect(base->GetString("COMMON_GOLD_COIN", ""), false);
        }
    }
    WriteU32(120, amount);
    PostChanged();
}

void LeadingActorRecord::SetSkillPoint(uint32_t value)
{
    WriteU32(148, value);
    PostChanged();
}

void LeadingActorRecord::SetTalentExp(uint32_t value)
{
    WriteU32(156, value);
    PostChanged();
}

void LeadingActorRecord::SetStrength(uint32_t amount)
{
    WriteU32(144, amount);
    PostChanged();
}

void LeadingActorRecord::SetStoreCoin(uint32_t value)
{
    WriteU32(124, value);
    PostChanged();
}

void LeadingActorRecord::SetFuncSwitch(uint64_t flags)
{
    WriteU64(172, flags);
    BWBundle* bundle = BWBundle::CreateRetained();
    bundle->PutUInt64("uRoveFlag", flags);
    BWNotificationCenter::GetInstance()->PostNotification("on_func_switch_changed", bundle);
}

void LeadingActorRecord::SetPropertyByType(uint32_t type, uint32_t value)
{
    // Writes the bytes directly instead of calling the setters, so a level pushed this way sends
    // no analytics and a rise in silver plays no sound.
    switch (type) {
    case 12: WriteU32(116, value); break;
    case 13: WriteU32(120, value); break;
    case 16: WriteU32(132, value); break;
    case 18:
        WriteU32(140, value);
        OnVipLevelStored();
        break;
    case 19: WriteU32(144, value); break;
    case 20: WriteU32(148, value); break;
    case 28: WriteU32(184, value); break;
    // Returns instead of breaking, so an unknown type posts nothing.
    default: return;
    }
    PostChanged();
}

void LeadingActorRecord::SetProperty64ByType(uint32_t type, uint64_t value)
{
    if (type == 26) {
        SetFuncSwitch(value);
    }
}

void LeadingActorRecord::AddFuncSwitch(int32_t mask)
{
    if (mask <= 0) {
        return;
    }
    const uint64_t bits = static_cast<uint64_t>(static_cast<int64_t>(mask));
    const uint64_t flags = GetFuncSwitch();
    // Bits are added and none cleared. With flags 1024, mask 1024 changes nothing and stays
    // silent, while mask 3 stores and posts 1027.
    if ((flags | bits) != flags) {
        SetFuncSwitch(flags | bits);
    }
}

void LeadingActorRecord::SetUnlockLevel(uint32_t type, uint32_t parameter, uint32_t level)
{
    if (type == 0 && parameter == 0) {
        return;
    }
    // A second call for the same pair replaces the level.
    m_unlockLevels[{ type, parameter }] = level;
}

uint32_t LeadingActorRecord::GetUnlockLevel(uint32_t type, uint32_t parameter) const
{
    auto found = m_unlockLevels.find({ type, parameter });
    return found == m_unlockLevels.end() ? 0 : found->second;
}

void LeadingActorRecord::SetLotteryCount(int kind, uint32_t count)
{
    // Kinds count from 1 and the array from 0, so kind 4 is index 3.
    if (kind >= 1 && kind <= kLotteryKinds) {
        m_lotteryCounts[kind - 1] = count;
    }
}

uint32_t LeadingActorRecord::GetLotteryCount(int kind) const
{
    return kind >= 1 && kind <= kLotteryKinds ? m_lotteryCounts[kind - 1] : 0;
}

void LeadingActorRecord::PostChanged() const
{
    BWNotificationCenter::GetInstance()->PostNotification("on_character_property_changed");
}

uint32_t LeadingActorRecord::ReadU32(size_t at) const
{
    // Lowest byte first, whatever the processor's own order: bytes 0x10, 0x27, 0, 0 give 10000.
    // The offset is not checked, so it must be at most 188.
    return static_cast<uint32_t>(m_record[at]) | (static_cast<uint32_t>(m_record[at + 1]) << 8) |
           (static_cast<uint32_t>(m_record[at + 2]) << 16) | (static_cast<uint32_t>(m_record[at + 3]) << 24);
}

// 64-bit values travel low word first.
uint64_t LeadingActorRecord::ReadU64(size_t at) const
{
    return static_cast<uint64_t>(ReadU32(at)) | (static_cast<uint64_t>(ReadU32(at + 4)) << 32);
}

void LeadingActorRecord::WriteU32(size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        m_record[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void LeadingActorRecord::WriteU64(size_t at, uint64_t value)
{
    WriteU32(at, static_cast<uint32_t>(value));
    WriteU32(at + 4, static_cast<uint32_t>(value >> 32));
}
