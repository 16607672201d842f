#include "CharacterManager.h"

LeadingActor* CharacterManager::CreateLeadingActor(const void* record)
{
    if (!record) {
        return nullptr;
    }
    m_leadingActor = std::make_unique<LeadingActor>(record);
    return m_leadingActor.get();
}

LeadingActor* CharacterManager::CreateLeadingActor()
{
    if (!m_leadingActor) {
        const uint8_t zero[LeadingActor::kRecordSize] = {};
        m_leadingActor = std::make_unique<LeadingActor>(zero);
    }
    return m_leadingActor.get();
}
