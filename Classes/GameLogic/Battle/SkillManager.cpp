/*
 * Picks a fighter's next skill from its fight-order row and keeps a list of skills still cooling
 * down. RecordSkillUse adds or restarts an entry, the scheduled UpdateCoolDowns counts it down and
 * drops it, and GetNormalSkill consults the list through IsCooling. Choosing a skill doesn't start
 * its cool-down; the caller has to record the use.
 */
#include "SkillManager.h"

#include "EMDirector.h"
#include "GameConfig.h"
#include "SkillConfig.h"

namespace {

SkillConfig* Skills()
{
    return GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<SkillConfig>() : nullptr;
}

} // namespace

SkillManager::SkillManager()
{
    // If no director exists yet, nothing is scheduled and the cool-downs advance only when
    // UpdateCoolDowns is called directly.
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->getScheduler()->scheduleSelector(schedule_selector(SkillManager::UpdateCoolDowns), this, 0.0f,
                                                   false);
    }
}

SkillManager::~SkillManager()
{
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->getScheduler()->unscheduleSelector(schedule_selector(SkillManager::UpdateCoolDowns), this);
    }
}

// An entry's presence is the whole test, since UpdateCoolDowns erases it once its time reaches 0.
bool SkillManager::IsCooling(uint64_t heroKey, uint32_t configId, uint32_t skillId) const
{
    for (const CoolDown& entry : m_coolDowns) {
        if (entry.heroKey == heroKey && entry.configId == configId && entry.skillId == skillId) {
            return true;
        }
    }
    return false;
}

const SkillRow* SkillManager::GetNormalSkill(uint64_t heroKey, uint32_t configId, uint32_t skillCount,
                                             int32_t attackNumber) const
{
    SkillConfig* skills = Skills();
    if (!skills) {
        return nullptr;
    }
    const HeroFightOrderRow* row =
        configId != 0 && skillCount != 0 ? skills->GetHeroFightOrder(configId, skillCount) : nullptr;
    if (!row) {
        return nullptr;
    }
    // C++ keeps the dividend's sign: attack 0 or below lands outside 0..3 and takes the replacement.
    const int32_t i = (attackNumber - 1) % 4;
    uint32_t candidate = row->replace_skill_id;
    switch (i) {
    case 0: candidate = row->skill_1; break;
    case 1: candidate = row->skill_2; break;
    case 2: candidate = row->skill_3; break;
    case 3: candidate = row->skill_4; break;
    default: break;
    }
    // The replacement isn't tested in turn, so it is returned even while it is cooling down
    // itself.
    if (IsCooling(heroKey, configId, candidate)) {
        candidate = row->replace_skill_id;
    }
    return candidate == 0 ? nullptr : skills->GetSkill(candidate);
}

uint32_t SkillManager::GetUniqueSkillId(uint32_t configId, uint32_t skillCount) const
{
    SkillConfig* skills = Skills();
    const HeroFightOrderRow* row = skills ? skills->GetHeroFightOrder(configId, skillCount) : nullptr;
    return row ? row->unique_skill_id : 0;
}

void SkillManager::RecordSkillUse(uint64_t heroKey, uint32_t configId, uint32_t skillId)
{
    SkillConfig* skills = Skills();
    const SkillRow* skill = skills ? skills->GetSkill(skillId) : nullptr;
    if (!skill || skill->cooling == 0) {
        return;
    }
    const float remaining = static_cast<float>(skill->cooling);
    // Restarting the existing entry keeps one per fighter, config and skill, so an older one can't
    // outlast it.
    for (CoolDown& entry : m_coolDowns) {
        if (entry.heroKey == heroKey && entry.configId == configId && entry.skillId == skillId) {
            entry.remaining = remaining;
            return;
        }
    }
    CoolDown entry;
    entry.heroKey = heroKey;
    entry.configId = configId;
    entry.skillId = skillId;
    entry.remaining = remaining;
    m_coolDowns.push_back(entry);
}

void SkillManager::UpdateCoolDowns(float dt)
{
    // Whole milliseconds only: a frame of 0.0167 s takes off 16.
    const int elapsed = static_cast<int>(dt * 1000.0f);
    for (size_t i = 0; i < m_coolDowns.size();) {
        m_coolDowns[i].remaining -= static_cast<float>(elapsed);
        if (m_coolDowns[i].remaining <= 0.0f) {
            // Erasing moves the next entry into place i, so the index advances only when an entry
            // is kept.
            m_coolDowns.erase(m_coolDowns.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}
