// The characters of the world; here only the leading actor with the figures the player data reads
// and sets, until the world gives the manager its characters and views. Main thread only.
#pragma once

#include "BWSingletonClass.h"

class LeadingActor
{
public:
    unsigned int GetLevel() const { return m_level; }
    unsigned int GetStrength() const { return m_strength; }
    unsigned int GetGold() const { return m_gold; }
    unsigned int GetSilver() const { return m_silver; }
    unsigned int GetThirdResource() const { return m_thirdResource; }
    int GetGender() const { return m_gender; }
    void SetLevel(unsigned int level) { m_level = level; }
    void SetStrength(unsigned int amount) { m_strength = amount; }
    void SetGold(unsigned int amount) { m_gold = amount; }
    void SetSilver(unsigned int amount) { m_silver = amount; }
    void SetThirdResource(unsigned int value) { m_thirdResource = value; }
    void SetGender(int gender) { m_gender = gender; }

private:
    unsigned int m_level = 0;
    unsigned int m_strength = 0;
    unsigned int m_gold = 0;
    unsigned int m_silver = 0;
    unsigned int m_thirdResource = 0;
    int m_gender = 0;
};

class CharacterManager : public ember::brightwork::BWSingletonClass<CharacterManager>
{
public:
    ~CharacterManager() override { delete m_leadingActor; }
    // None before the character record arrived.
    LeadingActor* GetLeadingActor() { return m_leadingActor; }
    LeadingActor* CreateLeadingActor()
    {
        if (!m_leadingActor) {
            m_leadingActor = new LeadingActor();
        }
        return m_leadingActor;
    }

private:
    LeadingActor* m_leadingActor = nullptr;
};
