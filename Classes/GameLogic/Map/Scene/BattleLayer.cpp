/*
 * Holds its own reference to each fighter from AddHero until ClearHeroes, which both Reset and the
 * destructor run, and logs calls as text that CountCalls matches whole.
 */
#include "BattleLayer.h"

#include <algorithm>

#include "BattleHero.h"
#include "BattleHeroManager.h"

BattleLayer::~BattleLayer()
{
    ClearHeroes();
}

void BattleLayer::Reset()
{
    Record("Reset");
    m_stopped = true;
    m_remainingSeconds = 90;
    m_wave = 0;
    ClearHeroes();
}

void BattleLayer::CastBigSkill(uint64_t dbId)
{
    Record("CastBigSkill " + std::to_string(dbId));
    // Walks a copy, so m_heroes itself may change while SetHeroState runs.
    for (BattleHero* hero : std::vector<BattleHero*>(m_heroes)) {
        if (hero->GetDbId() == dbId) {
            BattleHeroManager::GetInstance()->SetHeroState(hero, 5);
        }
    }
}

void BattleLayer::AddHero(BattleHero* hero)
{
    if (!hero) {
        return;
    }
    // Balanced by the release in ClearHeroes; a hero added twice is retained and released twice.
    hero->retain();
    m_heroes.push_back(hero);
}

void BattleLayer::ClearHeroes()
{
    for (BattleHero* hero : m_heroes) {
        hero->release();
    }
    m_heroes.clear();
}

size_t BattleLayer::CountCalls(const std::string& name) const
{
    return static_cast<size_t>(std::count(m_calls.begin(), m_calls.end(), name));
}
