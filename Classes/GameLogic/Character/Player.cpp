/*
 * Builds a player from its 96-byte record and keeps its view in step: the constructor copies the
 * bytes, takes the name and view id out of them, has a view made and lets ConfigureView dress it
 * and put it on the record's cell. Cell and VIP changes are written back into the record, a new
 * view id is not.
 */
#include "Player.h"

#include "CharacterManager.h"
#include "CharacterView.h"

Player::Player(const void* record)
{
    if (record) {
        std::memcpy(m_record, record, kRecordSize);
    }
    // A name that fills all 32 bytes has no terminator of its own.
    std::memcpy(m_name, m_record + 12, kNameSize);
    m_name[kNameSize] = '\0';
    m_nameColour = { 238, 238, 238, 255 };
    SetViewId(ReadU32(m_record, 60));
    SetView(CharacterManager::GetInstance()->CreateView(GetViewId()));
    ConfigureView(5.0f);
}

void Player::ConfigureView(float relaxInterval)
{
    if (!m_view) {
        return;
    }
    m_view->SetRelaxCount(2);
    m_view->SetRelaxInterval(relaxInterval);
    m_view->SetRelaxRange(10, 7);
    m_view->SetNameText(GetName(), m_nameColour, GetVipLevel());
    m_view->SetOwnerId(GetDbId());
    RestoreCell();
}

void Player::SetCell(const MapCell& cell)
{
    WriteU32(m_record, 48, static_cast<uint32_t>(cell.GetX()));
    WriteU32(m_record, 52, static_cast<uint32_t>(cell.GetY()));
    Character::SetCell(cell);
}

void Player::RestoreCell()
{
    // The cast brings back signed cells: stored 0xFFFFFFFF becomes -1.
    SetCell(MapCell(static_cast<int32_t>(ReadU32(m_record, 48)), static_cast<int32_t>(ReadU32(m_record, 52))));
}

void Player::SetViewId(uint32_t id)
{
    if (id == m_viewId) {
        return;
    }
    m_viewId = id;
    if (m_view) {
        ApplyHeroSpeed(id);
        m_view->SetViewId(id);
    }
}

void Player::SetVipLevel(uint32_t level)
{
    WriteU32(m_record, 92, level);
    if (m_view) {
        m_view->SetVipLevel(GetVipLevel());
    }
}
