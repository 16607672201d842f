// The static definition of every hero: base attributes, growth, model and battle values, texts and
// pictures ("hero.xml"), per-star growth and star-up costs ("hero_star.xml"), per-class needs,
// colour and price ("hero_class.xml") and the leading actors' start values ("hero_init_attr.xml").
// A refused record of any file empties all four files' data. Main thread only.
#pragma once

#include <map>
#include <string>

#include "IConfig.h"

struct HeroRow
{
    unsigned int hero_id = 0;
    unsigned int initial_power = 0;
    unsigned int initial_wit = 0;
    unsigned int initial_agility = 0;
    unsigned int initial_life = 0;
    unsigned int initial_physics_armor = 0;
    unsigned int initial_magic_defence = 0;
    unsigned int initial_physics_attack = 0;
    unsigned int initial_attack_speed = 0;
    unsigned int initial_move_speed = 0;
    unsigned int life_growup = 0;
    unsigned int attack_speed_growup = 0;
    unsigned int view_id = 0;
    unsigned int view = 0;
    unsigned int scale = 0;
    unsigned int act_speed = 0;
    unsigned int walk_speed = 400;
    unsigned int atk_mana = 0;
    unsigned int blow_mana = 0;
    unsigned int evaluate_phy_atk = 0;
    unsigned int evaluate_phy_def = 0;
    unsigned int evaluate_magic_atk = 0;
    unsigned int evaluate_magic_def = 0;
    unsigned int skill_0 = 0;
    unsigned int skill_1 = 0;
    unsigned int skill_2 = 0;
    unsigned int skill_3 = 0;
    unsigned int skill_4 = 0;
    float physics_attack_growup = 0.0f;
    float magic_offence_growup = 0.0f;
    float physics_armor_growup = 0.0f;
    float magic_defence_growup = 0.0f;
    int gender = 0;
    int stand = 0;
    int type = 0;
    std::string name;
    std::string avatar;
    std::string illustrate;
    std::string dscp;
    std::string hero_say;
    std::string hero_se;
    unsigned int allow_recruit = 0;
};

struct HeroStarRow
{
    unsigned int hero_id = 0;
    unsigned int star = 0;
    float grow_pow = 0.0f;
    float grow_wit = 0.0f;
    float grow_agi = 0.0f;
    unsigned int next_star_req_item_id = 0;
    unsigned int next_star_req_item_amount = 0;
    unsigned int next_star_req_silver = 0;
};

struct HeroClassRow
{
    unsigned int hero_id = 0;
    unsigned int hero_class = 0; // attribute "class"
    unsigned int skill_id = 0;
    unsigned int grade = 0;
    unsigned int item_1 = 0;
    unsigned int item_2 = 0;
    unsigned int item_3 = 0;
    unsigned int item_4 = 0;
    unsigned int item_5 = 0;
    unsigned int item_6 = 0;
    float class_price_data = 0.0f;
    int class_price_type = -1;
    int colour = 0;
    std::string border_texture;
};

struct HeroInitAttrRow
{
    unsigned int data0 = 0;
    std::string data8;
};

class HeroConfig : public IConfig
{
public:
    typedef std::map<unsigned int, HeroRow> HeroMap;
    typedef std::map<unsigned int, HeroClassRow> ClassMap;
    typedef std::map<unsigned int, ClassMap> HeroClassMap;

    // Rows stay owned by the table, valid until it is cleared; id, star or class 0 finds nothing.
    const HeroRow* GetHero(unsigned int heroId) const;
    // The lowest hero_id whose view_id matches.
    const HeroRow* FindHeroByViewId(unsigned int viewId) const;
    const HeroStarRow* GetHeroStar(unsigned int heroId, unsigned int star) const;
    // Sums over stars 1, 2 ... n, stopping at the first star without a row.
    unsigned int GetStarItemTotal(unsigned int heroId, unsigned int n) const;
    unsigned int GetStarSilverTotal(unsigned int heroId, unsigned int n) const;
    const HeroClassRow* GetHeroClass(unsigned int heroId, unsigned int heroClass) const;
    const ClassMap* GetHeroClasses(unsigned int heroId) const;
    unsigned int GetMinStar(unsigned int heroId) const { return Limit(m_minStars, heroId); }
    unsigned int GetMaxStar(unsigned int heroId) const { return Limit(m_maxStars, heroId); }
    unsigned int GetMinClass(unsigned int heroId) const { return Limit(m_minClasses, heroId); }
    unsigned int GetMaxClass(unsigned int heroId) const { return Limit(m_maxClasses, heroId); }
    // The leading actors' models: start value 8 for gender 2, else 7.
    unsigned int GetLeaderViewId(int gender) const;
    // The leading actors' avatars: hero 100001 for gender 2, else 100101; empty when missing.
    std::string GetLeaderAvatar(int gender) const;
    const HeroMap& GetHeroMap() const { return m_heroes; }
    const HeroClassMap& GetHeroClassMap() const { return m_classes; }

    void _ClearConfigFileDatas() override;
    void _RegisterConfigFiles() override;
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    typedef std::map<unsigned int, unsigned int> LimitMap;

    bool ParseHeroes(const char* path, const ember::brightwork::BWXmlUtil::Element* root);
    bool ParseStars(const char* path, const ember::brightwork::BWXmlUtil::Element* root);
    bool ParseClasses(const char* path, const ember::brightwork::BWXmlUtil::Element* root);
    void ParseInitAttrs(const ember::brightwork::BWXmlUtil::Element* root);
    // A stored minimum of 0 counts as none, so a later value replaces it.
    static void Widen(LimitMap& minimum, LimitMap& maximum, unsigned int heroId, unsigned int value);
    static unsigned int Limit(const LimitMap& limits, unsigned int heroId);
    unsigned int StarTotal(unsigned int heroId, unsigned int n, unsigned int HeroStarRow::*amount) const;

    HeroMap m_heroes;
    std::map<unsigned int, std::map<unsigned int, HeroStarRow>> m_stars;
    HeroClassMap m_classes;
    std::map<unsigned int, HeroInitAttrRow> m_initAttrs;
    LimitMap m_minClasses;
    LimitMap m_maxClasses;
    LimitMap m_minStars;
    LimitMap m_maxStars;
};
