/*
 * Turns a hero's server record into what the screens read: table rows found by cfgId, star and
 * class, the 25 attribute pairs, and a fight power. CalculateAttributes and CalculatePower do the
 * computing from the current record and the shared config and dynamic data, so both have to run
 * again after the record or one of those sources changes. Neither reads the other's result, so
 * their order is free. Bases come mainly from the hero, star and class rows, bonuses from skills,
 * equipment, runes and talents. A missing table or row gives 0, an empty string or null.
 */
#include "Hero.h"

#include "CharacterData.h"
#include "DynamicData.h"
#include "EquipConfig.h"
#include "GameConfig.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "RuneConfig.h"
#include "RuneData.h"
#include "TalentConfig.h"
#include "TalentData.h"

namespace {

// Fetches the table anew on each call and passes on whatever GetConfig gives; the callers here
// test the pointer before using it.
template <typename T>
T* Table()
{
    return GameConfig::GetInstance()->GetConfig<T>();
}

template <typename T>
T* Data()
{
    return DynamicData::GetInstance()->GetData<T>();
}

HeroConfig* Heroes()
{
    return Table<HeroConfig>();
}

} // namespace

// The copied fields are listed by hand, so a new field must be added here and in operator= or
// copies will lose it. The run counters travel too: a copy of a hero computed twice reports 2.
Hero::Hero(const Hero& other)
    : Character(), m_attributes(other.m_attributes), m_record(other.m_record), m_power(other.m_power),
      m_attributeRuns(other.m_attributeRuns), m_powerRuns(other.m_powerRuns)
{
}

// The Character base is not assigned, so this object keeps its own base state. Pointers obtained
// from GetAttribute may dangle afterwards, because the vector's contents are replaced.
Hero& Hero::operator=(const Hero& other)
{
    if (this != &other) {
        m_attributes = other.m_attributes;
        m_record = other.m_record;
        m_power = other.m_power;
        m_attributeRuns = other.m_attributeRuns;
        m_powerRuns = other.m_powerRuns;
    }
    return *this;
}

// The text belongs to the table row, so the pointer is good only as long as that row; copy it to
// keep it.
const char* Hero::GetName() const
{
    const HeroRow* row = GetHeroConfig();
    return row ? row->name.c_str() : "";
}

uint32_t Hero::GetViewId() const
{
    const HeroRow* row = GetHeroConfig();
    return row ? row->view_id : 0;
}

uint32_t Hero::GetGender() const
{
    const HeroRow* row = GetHeroConfig();
    return row ? static_cast<uint32_t>(row->gender) : 0;
}

const char* Hero::GetAvatar() const
{
    const HeroRow* row = GetHeroConfig();
    return row ? row->avatar.c_str() : "";
}

int Hero::GetStand() const
{
    const HeroRow* row = GetHeroConfig();
    return row ? row->stand : 0;
}

// 0 stands for a missing hero row and matches no case in TypeIconFile, which then gives an empty
// file name.
int Hero::GetType() const
{
    const HeroRow* row = GetHeroConfig();
    return row ? row->type : 0;
}

const HeroRow* Hero::GetHeroConfig() const
{
    HeroConfig* heroes = Heroes();
    return heroes ? heroes->GetHero(m_record.cfgId) : nullptr;
}

// Looked up by dbId in the character data, unlike GetName, which takes the name from the hero
// table by cfgId.
std::string Hero::GetDisplayName() const
{
    CharacterData* characters = Data<CharacterData>();
    return characters ? characters->GetHeroDisplayName(m_record.dbId) : std::string();
}

const HeroStarRow* Hero::GetStarConfig() const
{
    HeroConfig* heroes = Heroes();
    return heroes ? heroes->GetHeroStar(m_record.cfgId, m_record.star) : nullptr;
}

// With a highest star of 5, star 3 gives row 4 and star 5 gives row 5 again. A caller therefore
// has to compare with GetMaxStar to learn that no star is left; a null result does not tell it.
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

// The pointer leads into m_attributes, which CalculateAttributes clears and refills, so read it at
// once and fetch it again after a computation.
const Hero::AttributePair* Hero::GetAttribute(unsigned int index) const
{
    return index < kAttributeCount && index < m_attributes.size() ? &m_attributes[index] : nullptr;
}

// The equipment and price of every class below the current one, from the hero's lowest class up.
float Hero::ClassPart(unsigned int index) const
{
    HeroConfig* heroes = Heroes();
    if (!heroes || index >= kAttributeCount) {
        return 0.0f;
    }
    EquipConfig* equips = Table<EquipConfig>();
    float sum = 0.0f;
    // With a lowest class of 1 and heroClass 4, classes 1, 2 and 3 are summed. At the lowest class
    // the loop does not run and the part is 0.
    for (unsigned int c = heroes->GetMinClass(m_record.cfgId); c < m_record.heroClass; ++c) {
        const HeroClassRow* row = heroes->GetHeroClass(m_record.cfgId, c);
        if (!row) {
            continue;
        }
        if (equips) {
            for (unsigned int item : { row->item_1, row->item_2, row->item_3, row->item_4, row->item_5, row->item_6 }) {
                sum += equips->GetEquipAttributeValue(item, static_cast<int>(index));
            }
        }
        // class_price_type is compared as an attribute index, so the price counts for the one
        // attribute it matches.
        if (row->class_price_type == static_cast<int>(index)) {
            sum += row->class_price_data;
        }
    }
    return sum;
}

// Goes through the hero's runes and adds up the triples (attribute, value, level flag) that match
// the index. The hero row is passed in because index 7 also depends on the hero's type.
float Hero::RunePart(unsigned int index, const HeroRow* hero) const
{
    RuneData* runeData = Data<RuneData>();
    RuneConfig* runeTable = Table<RuneConfig>();
    if (!hero || !runeData || !runeTable || index >= kAttributeCount) {
        return 0.0f;
    }
    RuneData::PositionMap runes;
    runeData->GetHeroRunes(m_record.dbId, runes);
    // Attribute 7 also takes the triples of one attribute per hero type; the pairs are the
    // table's own (type 1 reads attribute 3, unlike the main pair of index 7).
    unsigned int typeAttribute = kAttributeCount;
    if (index == 7) {
        switch (hero->type) {
        case 5: typeAttribute = 5; break;
        case 4: typeAttribute = 4; break;
        case 1: typeAttribute = 3; break;
        default: break;
        }
    }
    float sum = 0.0f;
    for (const auto& entry : runes) {
        const RuneRecord& rune = entry.second;
        const RuneRow* row = rune.runeId != 0 ? runeTable->GetRune(rune.runeId) : nullptr;
        if (!row) {
            continue;
        }
        const unsigned int triples[3][3] = { { row->data_1, row->value_1, row->hero_lv_1 },
                                             { row->data_2, row->value_2, row->hero_lv_2 },
                                             { row->data_3, row->value_3, row->hero_lv_3 } };
        for (const auto& triple : triples) {
            // A nonzero third number multiplies the value by the hero's level: value 3 at level 20
            // counts 60, and with 0 there it stays 3.
            const unsigned int amount = triple[2] != 0 ? triple[1] * m_record.level : triple[1];
            if (triple[0] == index) {
                sum += static_cast<float>(amount);
            }
            // For a type 1 hero and index 7, a triple of 40 on attribute 7 and one of 12 on
            // attribute 3 give 52. The first test keeps a triple that happens to name attribute 25
            // from matching the "no type attribute" value.
            if (typeAttribute != kAttributeCount && triple[0] == typeAttribute) {
                sum += static_cast<float>(amount);
            }
        }
    }
    return sum;
}

// No hero id goes in: the same talent list serves whichever hero is computed, and only the level
// multiplier differs between them.
float Hero::TalentPart(unsigned int index) const
{
    TalentData* talents = Data<TalentData>();
    TalentConfig* table = Table<TalentConfig>();
    if (!talents || !table || talents->GetTalents().empty()) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (const TalentEntry& talent : talents->GetTalents()) {
        const TalentRow* row = talent.level != 0 ? table->GetTalent(talent.talentId) : nullptr;
        // Values below 1 are dropped before the cast to unsigned, so talents never add to
        // attribute 0.
        if (!row || row->property_type < 1 || static_cast<unsigned int>(row->property_type) != index) {
            continue;
        }
        // Base 100, add_value 50 and talent level 3 give 100 + 2 * 50 = 200; bound to a hero of
        // level 10 that is 2000, and a data_type other than 1 turns it into 20.0. Level 0 was
        // skipped above, so level - 1 cannot wrap.
        unsigned int value = row->base_value + (talent.level - 1) * row->add_value;
        if (row->bind_hero_lv != 0) {
            value *= m_record.level;
        }
        float amount = static_cast<float>(value);
        if (row->data_type != 1) {
            amount = static_cast<float>(amount / 100.0);
        }
        sum += amount;
    }
    return sum;
}

// Fills the pairs in order of dependence: 0 to 2 hold growth, 3 to 5 use level times growth, 6 to
// 9 build on 3 to 5, and the rest stand mostly alone. Pairs 23 and 24 have no rule here and stay
// 0.
void Hero::CalculateAttributes()
{
    ++m_attributeRuns;
    m_attributes.clear();
    m_attributes.resize(kAttributeCount, AttributePair(0.0f, 0.0f));

    const HeroRow* h = GetHeroConfig();
    const HeroStarRow* s = GetStarConfig();
    CharacterData* characters = Data<CharacterData>();
    const float level = static_cast<float>(m_record.level);
    auto skill = [&](unsigned int i) {
        return characters ? characters->GetSkillAttributeBonus(m_record.dbId, i) : 0.0f;
    };
    auto equip = [&](unsigned int i) {
        return characters ? characters->GetEquipAttributeBonus(m_record.dbId, i) : 0.0f;
    };
    // Both lambdas give the bonus half; t leaves out the skill bonus and serves pairs 15 to 22, f
    // includes it and serves pairs 3 to 14.
    auto t = [&](unsigned int i) { return equip(i) + RunePart(i, h) + TalentPart(i); };
    auto f = [&](unsigned int i) { return skill(i) + equip(i) + RunePart(i, h) + TalentPart(i); };

    if (s) {
        m_attributes[0] = AttributePair(s->grow_pow + ClassPart(0), 0.0f);
        m_attributes[1] = AttributePair(s->grow_agi + ClassPart(1), 0.0f);
        m_attributes[2] = AttributePair(s->grow_wit + ClassPart(2), 0.0f);
    }
    // Without a hero row the remaining pairs keep their zeros, but the vector still has 25
    // entries, so GetAttribute gives a pair and not null.
    if (!h) {
        return;
    }
    if (s) {
        // An initial_power of 20, a class part of 5, level 10 and growth 2.5 give a base of 20 + 5
        // + 25 = 50.
        m_attributes[3] = AttributePair(static_cast<float>(h->initial_power) + ClassPart(3) + level * s->grow_pow, f(3));
        m_attributes[4] = AttributePair(static_cast<float>(h->initial_agility) + ClassPart(4) + level * s->grow_agi, f(4));
        m_attributes[5] = AttributePair(static_cast<float>(h->initial_wit) + ClassPart(5) + level * s->grow_wit, f(5));
    }
    // Taken only once pairs 3 to 5 are final. Without a star row they are zero and the pairs
    // derived from them keep just their own parts.
    const AttributePair p3 = m_attributes[3];
    const AttributePair p4 = m_attributes[4];
    const AttributePair p5 = m_attributes[5];
    const float life = static_cast<float>(h->life_growup);
    // A base of 50 in pair 3 with life_growup 18 adds 900 to the base here; a bonus of 10 adds 180
    // to the bonus, so the two halves stay apart.
    m_attributes[6] = AttributePair(ClassPart(6) + p3.first * life, f(6) + p3.second * life);

    // The main pair of the physical attack follows the hero's type; other types have none.
    AttributePair main(0.0f, 0.0f);
    switch (GetType()) {
    case 1: main = p3; break;
    case 2: main = p4; break;
    case 3: main = p5; break;
    default: break;
    }
    m_attributes[7] = AttributePair(static_cast<float>(h->initial_physics_attack) + ClassPart(7) +
                                        main.first * h->physics_attack_growup,
                                    f(7) + main.second * h->physics_attack_growup);
    m_attributes[8] = AttributePair(ClassPart(8) + p5.first * h->magic_offence_growup,
                                    f(8) + p5.second * h->magic_offence_growup);
    m_attributes[9] = AttributePair(static_cast<float>(h->initial_physics_armor) + ClassPart(9) +
                                        p4.first * h->physics_armor_growup,
                                    f(9) + p4.second * h->physics_armor_growup);
    for (unsigned int i = 10; i <= 14; ++i) {
        m_attributes[i] = AttributePair(ClassPart(i), f(i));
    }
    for (unsigned int i : { 15u, 16u }) {
        m_attributes[i] = AttributePair(ClassPart(i), t(i));
    }
    m_attributes[17] = AttributePair(static_cast<float>(h->initial_attack_speed) +
                                         p4.first * static_cast<float>(h->attack_speed_growup) + ClassPart(17),
                                     t(17));
    m_attributes[18] = AttributePair(static_cast<float>(h->initial_move_speed) + ClassPart(18), t(18));
    for (unsigned int i = 19; i <= 22; ++i) {
        m_attributes[i] = AttributePair(ClassPart(i), t(i));
    }
}

// Level 10, class 2 and star 3 start at 50 + 50 + 200 = 300, before equipment and skills. The
// attribute pairs play no part.
unsigned int Hero::CalculatePower()
{
    ++m_powerRuns;
    unsigned int power = 5 * m_record.level;
    // Class 1 adds nothing and class 0 must be skipped: at level 1 the unsigned sum 5 - 50 would
    // wrap to a huge power. The star test below does the same.
    if (m_record.heroClass != 0) {
        power += 50 * m_record.heroClass - 50;
    }
    if (m_record.star != 0) {
        power += 100 * m_record.star - 100;
    }
    GoodsConfig* goods = Table<GoodsConfig>();
    CharacterData* characters = Data<CharacterData>();
    RuneData* runes = Data<RuneData>();
    // If one of the three sources is missing, equipment and skills are both left out and the power
    // rests on the record alone.
    if (goods && characters && runes) {
        const CharacterData::EquipMap* equips = characters->GetHeroEquips(m_record.dbId);
        if (equips && !equips->empty()) {
            unsigned int enchant = 0;
            unsigned int colour = 0;
            for (const auto& entry : *equips) {
                enchant += entry.second.enchantStar;
                const GoodsRow* row = goods->GetGoods(entry.second.goodsId);
                colour += row ? row->color : 0;
            }
            // Two pieces with enchant stars 1 and 4 and colours 2 and 3 add 20 * 5 + 10 * 5 = 150.
            power += 20 * enchant + 10 * colour;
        }
        const CharacterData::SkillMap* skills = characters->GetHeroSkills(m_record.dbId);
        if (skills && !skills->empty()) {
            unsigned int levels = 0;
            for (const auto& entry : *skills) {
                // Rune bonuses count as skill levels: levels 5 and 3 with a bonus of 2 on the
                // first make 10, worth 50 power.
                levels += entry.second.level + runes->ComputeHeroRuneBonus(m_record.dbId, entry.first);
            }
            power += 5 * levels;
        }
    }
    m_power = power;
    return m_power;
}

const char* Hero::TypeIconFile(int type)
{
    switch (type) {
    case 1: return "commn_icon_pow.png";
    case 2: return "commn_icon_agi.png";
    case 3: return "commn_icon_wit.png";
    default: return "";
    }
}
