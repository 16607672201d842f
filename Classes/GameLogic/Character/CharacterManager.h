// The registry of the world's characters, as far as the shell and the processers use it: the
// leading actor, made from the character record the first time it arrives. The other kinds, their
// views and the per-frame update land with the world. Main thread only.
#pragma once

#include <memory>

#include "BWSingletonClass.h"
#include "LeadingActor.h"

class CharacterManager : public ember::brightwork::BWSingletonClass<CharacterManager>
{
public:
    CharacterManager() = default;
    ~CharacterManager() override = default;

    // The leading actor, or null before the character record arrived.
    LeadingActor* GetLeadingActor() { return m_leadingActor.get(); }
    // Makes the leading actor from a 192-byte record (replacing any); null for no record.
    LeadingActor* CreateLeadingActor(const void* record);
    // The leading actor, made from an all-zero record when there is none yet.
    LeadingActor* CreateLeadingActor();
    void RemoveLeadingActor() { m_leadingActor.reset(); }

private:
    std::unique_ptr<LeadingActor> m_leadingActor;
};
