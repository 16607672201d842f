#include "CharacterManager.h"

LeadingActor* CharacterManager::CreateLeadingActor(const void* record)
{
    if (!record) {
        return nullptr;
    }
    m_leadingActor = std::make_unique<LeadingActor>(record);
    return m_leadingActor.get();
}
