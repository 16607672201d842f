// One hero the player owns: its server record, the table rows it answers from, and its attribute
// pairs and fight power. The computations only count their calls here until the hero model gives
// them their bodies. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "HeroRecords.h"

struct HeroRow;
struct HeroStarRow;
struct HeroClassRow;

class Hero
{
public:
    typedef std::pair<float, float> AttributePair; // base, bonus

    Hero() = default;
    explicit Hero(const HeroRecord& record) : m_record(record) {}

    uint64_t GetDbId() const { return m_record.dbId; }
    unsigned int GetCfgId() const { return m_record.cfgId; }
    unsigned int GetOrderValue() const { return m_record.combat; }
    unsigned int GetStar() const { return m_record.star; }
    unsigned int GetLevel() const { return m_record.level; }
    unsigned int GetClass() const { return m_record.heroClass; }
    unsigned int GetExp() const { return m_record.exp; }
    int GetStand() const;
    int GetType() const;
    std::string GetName() const;

    const HeroRecord& GetHeroRecord() const { return m_record; }
    void UpdateRecord(const HeroRecord& record) { m_record = record; }

    const HeroRow* GetHeroConfig() const;
    const HeroStarRow* GetStarConfig() const;
    // The row of star + 1, or of the highest star when star + 1 passes it.
    const HeroStarRow* GetNextStarConfig() const;
    unsigned int GetMaxStar() const;
    const HeroClassRow* GetClassConfig() const;
    const HeroClassRow* GetClassConfigAt(unsigned int heroClass) const;
    unsigned int GetMaxClass() const;

    size_t GetAttributeCount() const { return m_attributes.size(); }
    const AttributePair* GetAttribute(unsigned int index) const;
    const AttributePair* GetAttribute3() const { return GetAttribute(3); }
    const AttributePair* GetAttribute4() const { return GetAttribute(4); }
    const AttributePair* GetAttribute5() const { return GetAttribute(5); }
    const AttributePair* GetAttribute6() const { return GetAttribute(6); }
    const AttributePair* GetAttribute8() const { return GetAttribute(8); }

    void CalculateAttributes() { ++m_attributeRuns; }
    void CalculatePower() { ++m_powerRuns; }
    unsigned int GetPower() const { return m_power; }
    int GetAttributeRuns() const { return m_attributeRuns; }
    int GetPowerRuns() const { return m_powerRuns; }

private:
    std::vector<AttributePair> m_attributes;
    HeroRecord m_record;
    unsigned int m_power = 0;
    int m_attributeRuns = 0;
    int m_powerRuns = 0;
};
