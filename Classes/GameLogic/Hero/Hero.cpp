#include "Hero.h"

#include "GameConfig.h"
#include "HeroConfig.h"

namespace {

HeroConfig* Heroes()
{
    return GameConfig::GetInstance()->GetConfig<HeroConfig>();
}

} // namespace

int Hero::GetStand() const
{
    const HeroRow* row = GetHeroConfig();
    return row ? row->stand : 0;
}

int Hero::GetType() const
{
    const HeroRow* row = GetHeroConfig();
    return row ? row->type : 0;
}

std::string Hero::GetName() const
{
    const HeroRow* row = GetHeroConfig();
    return row ? row->name : std::string();
}

const HeroRow* Hero::GetHeroConfig() const
{
    HeroConfig* heroes = Heroes();
    return heroes ? heroes->GetHero(m_record.cfgId) : nullptr;
}

const HeroStarRow* Hero::GetStarConfig() const
{
    HeroConfig* heroes = Heroes();
    return heroes ? heroes->GetHeroStar(m_record.cfgId, m_record.star) : nullptr;
}

const HeroStarRow* Hero::GetNextStarConfig() const
{
    HeroConfig* heroes = Heroes();
    if (!heroes) {
        return nullptr;
    }
    unsigned int maxStar = heroes->GetMaxStar(m_record.cfgId);
    unsigned int next = m_record.star + 1 > maxStar ? maxStar : m_record.star + 1;
    return heroes->GetHeroStar(m_record.cfgId, next);
}

unsigned int Hero::GetMaxStar() const
{
    HeroConfig* heroes = Heroes();
    return heroes ? heroes->GetMaxStar(m_record.cfgId) : 0;
}

const HeroClassRow* Hero::GetClassConfig() const
{
    return GetClassConfigAt(m_record.heroClass);
}

const HeroClassRow* Hero::GetClassConfigAt(unsigned int heroClass) const
{
    HeroConfig* heroes = Heroes();
    return heroes ? heroes->GetHeroClass(m_record.cfgId, heroClass) : nullptr;
}

unsigned int Hero::GetMaxClass() const
{
    HeroConfig* heroes = Heroes();
    return heroes ? heroes->GetMaxClass(m_record.cfgId) : 0;
}

const Hero::AttributePair* Hero::GetAttribute(unsigned int index) const
{
    return index < 25 && index < m_attributes.size() ? &m_attributes[index] : nullptr;
}
