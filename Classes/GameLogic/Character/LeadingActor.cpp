#include "LeadingActor.h"

#include "CharacterManager.h"
#include "CharacterView.h"

LeadingActor::LeadingActor(const void* record)
{
    SetRecord(record);
    m_nameColour = { 243, 152, 0, 255 };
    SetView(CharacterManager::GetInstance()->CreateView());
    ConfigureView(5.0f);
}

void LeadingActor::SetRecord(const void* record)
{
    if (record) {
        std::memcpy(m_record, record, kRecordSize);
        ReadName();
    }
}

void LeadingActor::ReadName()
{
    std::memcpy(m_name, m_record + 16, 32);
    m_name[32] = '\0';
}

uint64_t LeadingActor::GetCharacterId() const
{
    // 64-bit values travel low word first.
    return Player::ReadU64(m_record, 8);
}

void LeadingActor::SetCell(const MapCell& cell)
{
    WriteU32(104, static_cast<uint32_t>(cell.GetX()));
    WriteU32(108, static_cast<uint32_t>(cell.GetY()));
    Character::SetCell(cell);
}

void LeadingActor::RestoreCell()
{
    SetCell(MapCell(static_cast<int32_t>(ReadU32(104)), static_cast<int32_t>(ReadU32(108))));
}

void LeadingActor::SetVipLevel(uint32_t level)
{
    WriteU32(140, level);
    if (m_view) {
        m_view->SetVipLevel(GetVipLevel());
    }
}
