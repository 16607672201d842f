/*
 * Turns four XML files into maps keyed by hero id, or by start-value id for the last one, and
 * answers lookups from them. The loader in IConfig passes one file at a time to _ParseConfigFile,
 * which picks the parser by file name. The star and class parsers also maintain each hero's lowest
 * and highest value through Widen, so the limit getters need no scan. The files fill separate
 * maps, so they may arrive in any order, but they share one fate: clearing empties all of them
 * together.
 */
#include "HeroConfig.h"

#include <cstring>

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

// The limit maps are derived from the star and class rows, so they must be emptied with them;
// otherwise Widen would go on from the old bounds and a reload could never narrow a range.
void HeroConfig::_ClearConfigFileDatas()
{
    m_heroes.clear();
    m_stars.clear();
    m_classes.clear();
    m_initAttrs.clear();
    m_minClasses.clear();
    m_maxClasses.clear();
    m_minStars.clear();
    m_maxStars.clear();
}

void HeroConfig::_RegisterConfigFiles()
{
    // These names must match the strings compared in _ParseConfigFile exactly; a file registered
    // here without a branch there makes the load fail.
    RegisterConfigFile("hero.xml");
    RegisterConfigFile("hero_star.xml");
    RegisterConfigFile("hero_class.xml");
    RegisterConfigFile("hero_init_attr.xml");
}

// Resolves the file name first, so an unknown or null path returns before anything is parsed.
// Returning false makes either loader in IConfig clear the table, whichever of the four files was
// at fault.
bool HeroConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    enum File
    {
        NONE,
        HEROES,
        STARS,
        CLASSES,
        INIT_ATTRS
    };
    File file = NONE;
    if (path) {
        if (std::strcmp(path, "hero.xml") == 0) {
            file = HEROES;
        } else if (std::strcmp(path, "hero_star.xml") == 0) {
            file = STARS;
        } else if (std::strcmp(path, "hero_class.xml") == 0) {
            file = CLASSES;
        } else if (std::strcmp(path, "hero_init_attr.xml") == 0) {
            file = INIT_ATTRS;
        }
    }
    if (file == NONE) {
        return false;
    }
    // Lives until the chosen parser has returned, because the root and all records under it belong
    // to this document.
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    // A root without children counts as a failure, not as an empty table: it drops the data of the
    // other three files too.
    if (!root->first_node()) {
        _ClearConfigFileDatas();
        return false;
    }
    switch (file) {
    case HEROES:
        return ParseHeroes(path, root);
    case STARS:
        return ParseStars(path, root);
    case CLASSES:
        return ParseClasses(path, root);
    // Only INIT_ATTRS gets here, since NONE has already returned. This parser refuses no record,
    // so the file succeeds once it has at least one child.
    default:
        ParseInitAttrs(root);
        return true;
    }
}

// Walks the root's children in document order without checking their element names. The counter
// starts at 1 and serves only the log line for a refused record. Missing attributes fall back to
// the default given in each call, so an incomplete record is still stored as long as its hero_id
// is not 0.
bool HeroConfig::ParseHeroes(const char* path, const BWXmlUtil::Element* root)
{
    int number = 1;
    for (const BWXmlUtil::Element* record = root->first_node(); record; record = record->next_sibling(), ++number) {
        HeroRow row;
        row.hero_id = BWXmlUtil::GetAttributeUInt(record, "hero_id", 0);
        row.initial_power = BWXmlUtil::GetAttributeUInt(record, "initial_power", 0);
        row.initial_wit = BWXmlUtil::GetAttributeUInt(record, "initial_wit", 0);
        row.initial_agility = BWXmlUtil::GetAttributeUInt(record, "initial_agility", 0);
        row.initial_life = BWXmlUtil::GetAttributeUInt(record, "initial_life", 0);
        row.initial_physics_armor = BWXmlUtil::GetAttributeUInt(record, "initial_physics_armor", 0);
        row.initial_magic_defence = BWXmlUtil::GetAttributeUInt(record, "initial_magic_defence", 0);
        row.initial_physics_attack = BWXmlUtil::GetAttributeUInt(record, "initial_physics_attack", 0);
        row.initial_attack_speed = BWXmlUtil::GetAttributeUInt(record, "initial_attack_speed", 0);
        row.initial_move_speed = BWXmlUtil::GetAttributeUInt(record, "initial_move_speed", 0);
        row.life_growup = BWXmlUtil::GetAttributeUInt(record, "life_growup", 0);
        row.attack_speed_growup = BWXmlUtil::GetAttributeUInt(record, "attack_speed_growup", 0);
        row.view_id = BWXmlUtil::GetAttributeUInt(record, "view_id", 0);
        row.view = BWXmlUtil::GetAttributeUInt(record, "view", 0);
        row.scale = BWXmlUtil::GetAttributeUInt(record, "scale", 0);
        row.act_speed = BWXmlUtil::GetAttributeUInt(record, "act_speed", 0);
        // The one attribute here with a default other than 0; it repeats the initial value in
        // HeroRow, so change both together.
        row.walk_speed = BWXmlUtil::GetAttributeUInt(record, "walk_speed", 400);
        row.atk_mana = BWXmlUtil::GetAttributeUInt(record, "atk_mana", 0);
        row.blow_mana = BWXmlUtil::GetAttributeUInt(record, "blow_mana", 0);
        row.skill_0 = BWXmlUtil::GetAttributeUInt(record, "skill_0", 0);
        row.skill_1 = BWXmlUtil::GetAttributeUInt(record, "skill_1", 0);
        row.skill_2 = BWXmlUtil::GetAttributeUInt(record, "skill_2", 0);
        row.skill_3 = BWXmlUtil::GetAttributeUInt(record, "skill_3", 0);
        row.skill_4 = BWXmlUtil::GetAttributeUInt(record, "skill_4", 0);
        row.physics_attack_growup = BWXmlUtil::GetAttributeFloat(record, "physics_attack_growup", 0.0f);
        row.magic_offence_growup = BWXmlUtil::GetAttributeFloat(record, "magic_offence_growup", 0.0f);
        row.physics_armor_growup = BWXmlUtil::GetAttributeFloat(record, "physics_armor_growup", 0.0f);
        row.magic_defence_growup = BWXmlUtil::GetAttributeFloat(record, "magic_defence_growup", 0.0f);
        row.gender = BWXmlUtil::GetAttributeInt(record, "gender", 0);
        row.stand = BWXmlUtil::GetAttributeInt(record, "stand", 0);
        row.type = BWXmlUtil::GetAttributeInt(record, "type", 0);
        row.name = BWXmlUtil::GetAttribute(record, "name");
        row.avatar = BWXmlUtil::GetAttribute(record, "avatar");
        row.illustrate = BWXmlUtil::GetAttribute(record, "illustrate");
        row.dscp = BWXmlUtil::GetAttribute(record, "dscp");
        row.hero_say = BWXmlUtil::GetAttribute(record, "hero_say");
        row.hero_se = BWXmlUtil::GetAttribute(record, "hero_se");
        row.allow_recruit = BWXmlUtil::GetAttributeUInt(record, "allow_recruit", 0);
        row.evaluate_phy_atk = BWXmlUtil::GetAttributeUInt(record, "evaluate_phy_atk", 0);
        row.evaluate_phy_def = BWXmlUtil::GetAttributeUInt(record, "evaluate_phy_def", 0);
        row.evaluate_magic_atk = BWXmlUtil::GetAttributeUInt(record, "evaluate_magic_atk", 0);
        row.evaluate_magic_def = BWXmlUtil::GetAttributeUInt(record, "evaluate_magic_def", 0);
        // Hero id 0 means "none" in the lookups, so such a row could not be found. Refusing it
        // discards the heroes already stored and the other files' rows as well.
        if (row.hero_id == 0) {
            LogRefusedRecord(path, number, "hero_id", WrittenAttribute(record, "hero_id"));
            _ClearConfigFileDatas();
            return false;
        }
        // emplace keeps the first row of a hero.
        m_heroes.emplace(row.hero_id, std::move(row));
    }
    return true;
}

// Stores rows under hero and then star, and widens the hero's star range as it goes. It does not
// check that the hero exists in m_heroes, because that file may not have been parsed yet.
bool HeroConfig::ParseStars(const char* path, const BWXmlUtil::Element* root)
{
    int number = 1;
    for (const BWXmlUtil::Element* record = root->first_node(); record; record = record->next_sibling(), ++number) {
        HeroStarRow row;
        row.hero_id = BWXmlUtil::GetAttributeUInt(record, "hero_id", 0);
        row.star = BWXmlUtil::GetAttributeUInt(record, "star", 0);
        row.grow_pow = BWXmlUtil::GetAttributeFloat(record, "grow_pow", 0.0f);
        row.grow_wit = BWXmlUtil::GetAttributeFloat(record, "grow_wit", 0.0f);
        row.grow_agi = BWXmlUtil::GetAttributeFloat(record, "grow_agi", 0.0f);
        row.next_star_req_item_id = BWXmlUtil::GetAttributeUInt(record, "next_star_req_item_id", 0);
        row.next_star_req_item_amount = BWXmlUtil::GetAttributeUInt(record, "next_star_req_item_amount", 0);
        row.next_star_req_silver = BWXmlUtil::GetAttributeUInt(record, "next_star_req_silver", 0);
        // Star 0 is refused as well as hero 0, which keeps the recorded star limits at 1 or more.
        // When both are 0 the log names hero_id, the first one tested.
        if (row.hero_id == 0 || row.star == 0) {
            const char* key = row.hero_id == 0 ? "hero_id" : "star";
            LogRefusedRecord(path, number, key, WrittenAttribute(record, key));
            _ClearConfigFileDatas();
            return false;
        }
        // The last row of a (hero, star) pair stays.
        m_stars[row.hero_id][row.star] = row;
        // Runs for repeated pairs too, which changes nothing, as the value already lies within the
        // range.
        Widen(m_minStars, m_maxStars, row.hero_id, row.star);
    }
    return true;
}

// Works like ParseStars, except that only the hero id can refuse a record: a missing or zero class
// is kept.
bool HeroConfig::ParseClasses(const char* path, const BWXmlUtil::Element* root)
{
    int number = 1;
    for (const BWXmlUtil::Element* record = root->first_node(); record; record = record->next_sibling(), ++number) {
        HeroClassRow row;
        row.hero_id = BWXmlUtil::GetAttributeUInt(record, "hero_id", 0);
        row.hero_class = BWXmlUtil::GetAttributeUInt(record, "class", 0);
        row.item_1 = BWXmlUtil::GetAttributeUInt(record, "item_1", 0);
        row.item_2 = BWXmlUtil::GetAttributeUInt(record, "item_2", 0);
        row.item_3 = BWXmlUtil::GetAttributeUInt(record, "item_3", 0);
        row.item_4 = BWXmlUtil::GetAttributeUInt(record, "item_4", 0);
        row.item_5 = BWXmlUtil::GetAttributeUInt(record, "item_5", 0);
        row.item_6 = BWXmlUtil::GetAttributeUInt(record, "item_6", 0);
        row.skill_id = BWXmlUtil::GetAttributeUInt(record, "skill_id", 0);
        row.grade = BWXmlUtil::GetAttributeUInt(record, "grade", 0);
        row.class_price_data = BWXmlUtil::GetAttributeFloat(record, "class_price_data", 0.0f);
        // -1 marks a record that gives no price type, which keeps it distinct from a written 0.
        row.class_price_type = BWXmlUtil::GetAttributeInt(record, "class_price_type", -1);
        row.colour = BWXmlUtil::GetAttributeInt(record, "colour", 0);
        row.border_texture = BWXmlUtil::GetAttribute(record, "border_texture");
        if (row.hero_id == 0) {
            LogRefusedRecord(path, number, "hero_id", WrittenAttribute(record, "hero_id"));
            _ClearConfigFileDatas();
            return false;
        }
        // Class 0 is stored (no lookup reaches it); the last row of a (hero, class) pair stays.
        unsigned int heroId = row.hero_id;
        unsigned int heroClass = row.hero_class;
        // The row is moved to avoid copying its string, so both keys are taken out beforehand and
        // remain usable for Widen.
        m_classes[heroId][heroClass] = std::move(row);
        Widen(m_minClasses, m_maxClasses, heroId, heroClass);
    }
    return true;
}

// Has no refusal path: a record without an id is stored under key 0. GetLeaderViewId reads only
// keys 7 and 8 and data0, so a missing record shows up there as view id 0, not as a failed load.
void HeroConfig::ParseInitAttrs(const BWXmlUtil::Element* root)
{
    for (const BWXmlUtil::Element* record = root->first_node(); record; record = record->next_sibling()) {
        unsigned int id = BWXmlUtil::GetAttributeUInt(record, "id", 0);
        HeroInitAttrRow row;
        row.data0 = BWXmlUtil::GetAttributeUInt(record, "data0", 0);
        row.data8 = BWXmlUtil::GetAttribute(record, "data8");
        // Every id is taken; the last row of an id stays.
        m_initAttrs[id] = std::move(row);
    }
}

// Indexing creates a missing entry as 0, which is why 0 has to mean "no value yet" on the minimum
// side. For stars 3, 1, 5 the maximum goes 3, 3, 5 and the minimum 3, 1, 1. For classes 0, 2, 5
// the minimum goes 0, 2, 2, so a leading class 0 does not hold it down.
void HeroConfig::Widen(LimitMap& minimum, LimitMap& maximum, unsigned int heroId, unsigned int value)
{
    unsigned int& high = maximum[heroId];
    if (high < value) {
        high = value;
    }
    unsigned int& low = minimum[heroId];
    if (low == 0 || low > value) {
        low = value;
    }
}

// Returns 0 for a hero without rows. For stars that is unambiguous, since stored stars start at 1;
// for classes a 0 can also come from a stored class 0.
unsigned int HeroConfig::Limit(const LimitMap& limits, unsigned int heroId)
{
    if (heroId == 0) {
        return 0;
    }
    auto found = limits.find(heroId);
    return found == limits.end() ? 0 : found->second;
}

const HeroRow* HeroConfig::GetHero(unsigned int heroId) const
{
    if (heroId == 0) {
        return nullptr;
    }
    auto found = m_heroes.find(heroId);
    return found == m_heroes.end() ? nullptr : &found->second;
}

// Scans all heroes until one matches, so the cost grows with the table. The map iterates in
// ascending id order, which decides the winner when several heroes share a view. View 0 is turned
// away first because it is the default of rows that give none.
const HeroRow* HeroConfig::FindHeroByViewId(unsigned int viewId) const
{
    if (viewId == 0) {
        return nullptr;
    }
    for (const auto& entry : m_heroes) {
        if (entry.second.view_id == viewId) {
            return &entry.second;
        }
    }
    return nullptr;
}

const HeroStarRow* HeroConfig::GetHeroStar(unsigned int heroId, unsigned int star) const
{
    if (heroId == 0 || star == 0) {
        return nullptr;
    }
    // find is used at both levels because operator[] would insert an empty entry for an unknown
    // hero and is not available on a const map.
    auto hero = m_stars.find(heroId);
    if (hero == m_stars.end()) {
        return nullptr;
    }
    auto found = hero->second.find(star);
    return found == hero->second.end() ? nullptr : &found->second;
}

// The member pointer selects which cost column is added, so both public totals share one walk.
// With amounts 10 and 20 for stars 1 and 2 and no row for star 3, n = 2 and n = 5 both give 30.
// The row of star n itself is included, so n = 1 gives 10.
unsigned int HeroConfig::StarTotal(unsigned int heroId, unsigned int n, unsigned int HeroStarRow::*amount) const
{
    if (heroId == 0 || n == 0) {
        return 0;
    }
    auto hero = m_stars.find(heroId);
    if (hero == m_stars.end()) {
        return 0;
    }
    unsigned int total = 0;
    for (unsigned int star = 1; star <= n; ++star) {
        auto found = hero->second.find(star);
        // A gap ends the sum even if higher stars have rows: with stars 1, 2 and 4 stored, star 4
        // is never added.
        if (found == hero->second.end()) {
            break;
        }
        total += found->second.*amount;
    }
    return total;
}

// Adds amounts without looking at next_star_req_item_id, so the total is one number even if the
// stars ask for different items.
unsigned int HeroConfig::GetStarItemTotal(unsigned int heroId, unsigned int n) const
{
    return StarTotal(heroId, n, &HeroStarRow::next_star_req_item_amount);
}

unsigned int HeroConfig::GetStarSilverTotal(unsigned int heroId, unsigned int n) const
{
    return StarTotal(heroId, n, &HeroStarRow::next_star_req_silver);
}

// Leaves the hero id check to GetHeroClasses and tests only the class itself.
const HeroClassRow* HeroConfig::GetHeroClass(unsigned int heroId, unsigned int heroClass) const
{
    if (heroClass == 0) {
        return nullptr;
    }
    const ClassMap* classes = GetHeroClasses(heroId);
    if (!classes) {
        return nullptr;
    }
    auto found = classes->find(heroClass);
    return found == classes->end() ? nullptr : &found->second;
}

// A returned map is never empty, because a hero's entry is created only when a class row is
// stored. Callers that iterate over it can meet key 0, which GetHeroClass refuses. The pointer is
// valid until the table is cleared.
const HeroConfig::ClassMap* HeroConfig::GetHeroClasses(unsigned int heroId) const
{
    if (heroId == 0) {
        return nullptr;
    }
    auto found = m_classes.find(heroId);
    return found == m_classes.end() ? nullptr : &found->second;
}

// Reads the start values, not the hero rows, so it depends on hero_init_attr.xml. Any gender other
// than 2, including 0, takes key 7.
unsigned int HeroConfig::GetLeaderViewId(int gender) const
{
    auto found = m_initAttrs.find(gender == 2 ? 8u : 7u);
    return found == m_initAttrs.end() ? 0 : found->second.data0;
}

// Depends on hero.xml, unlike GetLeaderViewId. The avatar is returned by value, so it outlives a
// later clear of the table.
std::string HeroConfig::GetLeaderAvatar(int gender) const
{
    const HeroRow* hero = GetHero(gender == 2 ? 100001u : 100101u);
    return hero ? hero->avatar : std::string();
}
