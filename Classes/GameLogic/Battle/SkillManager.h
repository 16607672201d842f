// A fighter's next normal skill by its four-skill rotation (hero_fight_order.xml) with the skills'
// cool-downs: a skill cooling down gives way to the row's replacement skill. The cool-downs run on
// the director's scheduler every frame, paused battle or not. Keyed by the fighter's whole 64-bit
// id, so fighters whose ids differ only in the upper half cool down apart. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "BWSingletonClass.h"
#include "EMNode.h"

struct SkillRow;

class SkillManager : public ember::EMNode, public ember::brightwork::BWSingletonClass<SkillManager>
{
public:
    struct CoolDown
    {
        uint64_t heroKey = 0;
        uint32_t configId = 0;
        uint32_t skillId = 0;
        float remaining = 0.0f; // milliseconds
    };

    SkillManager();
    ~SkillManager() override;

    // The skill.xml row of attack number attackNumber (1-based), null when none.
    const SkillRow* GetNormalSkill(uint64_t heroKey, uint32_t configId, uint32_t skillCount, int32_t attackNumber) const;
    uint32_t GetUniqueSkillId(uint32_t configId, uint32_t skillCount) const;
    // Starts (or restarts) the skill's cool-down; nothing for a skill without one.
    void RecordSkillUse(uint64_t heroKey, uint32_t configId, uint32_t skillId);
    void ClearCoolDowns() { m_coolDowns.clear(); }
    void UpdateCoolDowns(float dt);

    const std::vector<CoolDown>& GetCoolDowns() const { return m_coolDowns; }
    bool IsCooling(uint64_t heroKey, uint32_t configId, uint32_t skillId) const;

private:
    std::vector<CoolDown> m_coolDowns;
};
