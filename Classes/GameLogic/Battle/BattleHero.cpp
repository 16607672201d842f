/*
 * Holds one fighter's battle state around a copy of its BattleHeroInfo record. The constructor
 * fills the fields through Reset, then creates the view, scales it from the hero's config row and
 * attaches it through BattleHeroManager. Skill effects wait in one list and run in another, and
 * damage is kept per type and attacker until it is read.
 */
#include "BattleHero.h"

#include <cstring>

#include "BattleHeroManager.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "EMDirector.h"
#include "GameConfig.h"
#include "HeroConfig.h"

namespace {

// Falls back to (0, 0) when there is no director, and doesn't create one.
ember::EMCoord ScreenCentre()
{
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    if (!director) {
        return ember::EMCoord(0, 0);
    }
    const ember::EMExtent size = director->getWinSize();
    return ember::EMCoord(size.width / 2, size.height / 2);
}

} // namespace

BattleHero::BattleHero(const BattleHeroInfo& info) : m_info(info)
{
    // Reset leaves everything as it is without a hero.xml row: the start values hold from here,
    // so a fighter without a row still has defined fields (attack range and view id 0).
    m_moveSpeedField = static_cast<float>(GetRecordMoveSpeed());
    m_referencePoint = ScreenCentre();
    Reset();
    const HeroRow* row = GetHeroConfig();
    CharacterView* view = CharacterManager::GetInstance()->CreateView(GetViewId(), m_facing, "wait");
    SetView(view);
    // A fighter may be left without a view, so code using GetView has to check for null.
    if (!m_view) {
        return;
    }
    m_view->setPosition(ScreenCentre());
    m_view->SetReturnToIdle(false);
    float scale = 1.0f;
    float speed = 1.0f;
    if (row) {
        // The row holds percentages: a scale of 120 gives 1.2. An act_speed of 0 means normal
        // speed, not a standstill.
        scale = static_cast<float>(row->scale) / 100.0f;
        speed = row->act_speed == 0 ? 1.0f : static_cast<float>(row->act_speed) / 100.0f;
    }
    m_view->setScale(scale);
    m_view->SetSpeedScale(speed);
    m_baseScaleX = m_view->getScaleX();
    m_baseScaleY = m_view->getScaleY();
    BattleHeroManager::GetInstance()->AttachView(m_view);
}

BattleHero::~BattleHero() = default;

const HeroRow* BattleHero::GetHeroConfig() const
{
    if (!GameConfig::HasInstance()) {
        return nullptr;
    }
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    return heroes ? heroes->GetHero(m_info.GetHeroCfgId()) : nullptr;
}

// Returns the fight state to its start values but leaves the record and the view untouched.
void BattleHero::Reset()
{
    const HeroRow* row = GetHeroConfig();
    if (!row) {
        return;
    }
    m_state = 0;
    m_attackRange = static_cast<int32_t>(row->view);
    m_moveSpeedField = static_cast<float>(GetRecordMoveSpeed());
    m_motion = "wait";
    m_referencePoint = ScreenCentre();
    m_viewIdField = static_cast<int32_t>(row->view_id);
    m_attackCount = 0;
    m_casting = 0;
    m_bigSkillPose = 0;
    m_trailingBar = 0;
    m_trailingBarTime = 0.0f;
    m_currentSkill = nullptr;
    m_pendingEffects.clear();
    m_appliedEffects = 0;
    m_activeEffects.clear();
    m_attackTimer = 0.0f;
    m_removed = 0;
    m_stateTime = 0.0f;
    for (auto& damage : m_damage) {
        damage.clear();
    }
    m_physicalShield = 0;
    m_magicShield = 0;
    m_stunned = 0;
    m_actionBlocked = 0;
    m_frozen = 0;
    m_physicalImmune = 0;
    m_magicImmune = 0;
    m_lastDamage = 0;
    m_replayPosition = 0;
    m_readyForFirstAttack = 1;
    m_facingSign = 1;
}

void BattleHero::AddPendingEffect(uint64_t casterId, const SkillEffectRow& effect)
{
    PendingSkillEffect pending;
    pending.effect = effect;
    pending.casterId = casterId;
    m_pendingEffects.push_back(pending);
}

void BattleHero::AddActiveEffect(const BuffEntry& entry)
{
    // One entry per effect type and caster: a repeat from the same caster replaces the old entry,
    // while another caster's adds its own.
    for (BuffEntry& active : m_activeEffects) {
        if (active.effectType == entry.effectType && active.casterId == entry.casterId) {
            active = entry;
            return;
        }
    }
    m_activeEffects.push_back(entry);
}

void BattleHero::StorePendingDamage(uint64_t attackerId, int32_t damageType, int32_t value)
{
    // Recorded for every damage type, even one outside 1 to 3 that the maps don't keep.
    m_lastDamage = value;
    if (damageType >= 1 && damageType <= 3) {
        // Overwrites rather than adds: 30 and then 50 from one attacker with the same type leaves
        // 50.
        m_damage[damageType - 1][attackerId] = value;
    }
}

int32_t BattleHero::GetPendingDamage(uint64_t attackerId, int32_t damageType) const
{
    if (damageType < 1 || damageType > 3) {
        return 0;
    }
    const auto& map = m_damage[damageType - 1];
    // Uses find, so asking about an unknown attacker gives 0 and adds no entry.
    auto it = map.find(attackerId);
    return it == map.end() ? 0 : it->second;
}

void BattleHero::SetWord(uint32_t offset, uint32_t value)
{
    m_info.SetWord(offset, value);
}
