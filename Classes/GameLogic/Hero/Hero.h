// One hero the player owns: a character without a view that carries the server's hero record,
// answers the character queries from the hero tables, and computes its 25 attribute pairs and its
// fight power from the hero, star, class, equipment, skill, rune and talent data. Heroes live by
// value in the character data's hero list; a copy carries record, pairs and power and starts its
// own reference count. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Character.h"
#include "HeroRecords.h"

struct HeroRow;
struct HeroStarRow;
struct HeroClassRow;

class Hero : public Character
{
public:
    // The picture of a hero type (1 strength, 2 agility, 3 wisdom); "" for any other.
    static const char* TypeIconFile(int type);

    typedef std::pair<float, float> AttributePair; // base, bonus
    static constexpr unsigned int kAttributeCount = 25;

    Hero() = default;
    explicit Hero(const HeroRecord& record) : m_record(record) {}
    // The character part is a fresh object (its own count, no view, no movement); only the hero's
    // own state is carried over.
    Hero(const Hero& other);
    Hero& operator=(const Hero& other);

    // Character queries (the const forms serve the hero list's const readers).
    const char* GetName() override { return static_cast<const Hero*>(this)->GetName(); }
    uint64_t GetDbId() override { return m_record.dbId; }
    uint32_t GetCfgId() override { return m_record.cfgId; }
    uint32_t GetViewId() override { return static_cast<const Hero*>(this)->GetViewId(); }
    uint32_t GetGender() override { return static_cast<const Hero*>(this)->GetGender(); }
    const char* GetName() const;
    uint64_t GetDbId() const { return m_record.dbId; }
    uint32_t GetCfgId() const { return m_record.cfgId; }
    uint32_t GetViewId() const;
    uint32_t GetGender() const;

    virtual const char* GetAvatar() const;
    virtual unsigned int GetOrderValue() const { return m_record.combat; }
    virtual unsigned int GetStar() const { return m_record.star; }
    virtual unsigned int GetLevel() const { return m_record.level; }
    virtual unsigned int GetClass() const { return m_record.heroClass; }
    virtual size_t GetAttributeCount() const { return m_attributes.size(); }
    virtual int GetStand() const;
    virtual int GetType() const;

    unsigned int GetExp() const { return m_record.exp; }
    const HeroRow* GetHeroConfig() const;
    std::string GetDisplayName() const;
    const HeroRecord& GetHeroRecord() const { return m_record; }
    // Attributes and power stay as they were until recomputed.
    void UpdateRecord(const HeroRecord& record) { m_record = record; }

    const HeroStarRow* GetStarConfig() const;
    // The row of star + 1, or of the highest star when star + 1 passes it.
    const HeroStarRow* GetNextStarConfig() const;
    unsigned int GetMaxStar() const;
    const HeroClassRow* GetClassConfig() const;
    const HeroClassRow* GetClassConfigAt(unsigned int heroClass) const;
    unsigned int GetMaxClass() const;

    // Null above index 24 and before the first computation.
    const AttributePair* GetAttribute(unsigned int index) const;
    const AttributePair* GetAttribute3() const { return GetAttribute(3); }
    const AttributePair* GetAttribute4() const { return GetAttribute(4); }
    const AttributePair* GetAttribute5() const { return GetAttribute(5); }
    const AttributePair* GetAttribute6() const { return GetAttribute(6); }
    const AttributePair* GetAttribute8() const { return GetAttribute(8); }

    void CalculateAttributes();
    unsigned int CalculatePower();
    unsigned int GetPower() const { return m_power; }
    // How often each computation ran (the character data's refresh rules are tested by them).
    int GetAttributeRuns() const { return m_attributeRuns; }
    int GetPowerRuns() const { return m_powerRuns; }

private:
    float ClassPart(unsigned int index) const;
    float RunePart(unsigned int index, const HeroRow* hero) const;
    float TalentPart(unsigned int index) const;

    std::vector<AttributePair> m_attributes;
    HeroRecord m_record;
    unsigned int m_power = 0;
    int m_attributeRuns = 0;
    int m_powerRuns = 0;
};
