#include "LeadingActor.h"

#include "CharacterManager.h"
#include "CharacterView.h"

LeadingActor::LeadingActor(const void* record) : LeadingActorRecord(record)
{
    m_nameColour = { 243, 152, 0, 255 };
    SetView(CharacterManager::GetInstance()->CreateView());
    ConfigureView(5.0f);
}

const char* LeadingActor::GetName()
{
    std::memcpy(m_name, GetRecord() + 16, kNameSize);
    m_name[kNameSize] = '\0';
    return m_name;
}

void LeadingActor::SetCell(const MapCell& cell)
{
    LeadingActorRecord::WriteU32(104, static_cast<uint32_t>(cell.GetX()));
    LeadingActorRecord::WriteU32(108, static_cast<uint32_t>(cell.GetY()));
    Character::SetCell(cell);
}

void LeadingActor::RestoreCell()
{
    SetCell(MapCell(static_cast<int32_t>(LeadingActorRecord::ReadU32(104)),
                    static_cast<int32_t>(LeadingActorRecord::ReadU32(108))));
}

void LeadingActor::SetVipLevel(uint32_t level)
{
    LeadingActorRecord::WriteU32(140, level);
    OnVipLevelStored();
}

void LeadingActor::OnVipLevelStored()
{
    if (m_view) {
        m_view->SetVipLevel(GetVipLevel());
    }
}
