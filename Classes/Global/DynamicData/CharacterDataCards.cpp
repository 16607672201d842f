// The card, attribute-sum and hint operations of CharacterData: what every hero and goods card
// draws, what the hero model adds up, and the predicates behind the hero button's hints.
#include "CharacterData.h"

#include <cstdio>

#include "BWUIWidget.h"
#include "BackPackData.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "EquipConfig.h"
#include "EquipEnchantConfig.h"
#include "GameConfig.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "LevelExpConfig.h"
#include "RuneData.h"
#include "SkillConfig.h"

using ember::EMBounds;
using ember::brightwork::BWUIWidget;

namespace {

// Fetches a config table from the GameConfig singleton on every call and keeps nothing. The
// callers below test the result for null before they read from it.
template <typename T>
T* Table()
{
    return GameConfig::GetInstance()->GetConfig<T>();
}

// Null covers a missing table as well as a null row from it, so callers need one check for both.
const GoodsRow* FindGoods(unsigned int goodsId)
{
    GoodsConfig* goods = Table<GoodsConfig>();
    return goods ? goods->GetGoods(goodsId) : nullptr;
}

// Without a language table the result is an empty string rather than a failure.
std::string Text(unsigned int id)
{
    LanguageConfig* language = Table<LanguageConfig>();
    return language ? language->GetFormatString(id) : std::string();
}

// A single sprite takes the file for every state; a nine-slice sprite takes it with the insets.
void SetPicture(BWUIWidget* widget, const std::string& file, float inset)
{
    // Callers may pass a null widget; nothing is drawn for it.
    if (!widget) {
        return;
    }
    // The render type picks the setter. A widget of some other render type keeps the picture it
    // had.
    if (widget->GetRenderType() == ember::brightwork::kBWRenderSingleSprite) {
        widget->SetSingleSpriteImage(file.c_str());
    } else if (widget->GetRenderType() == ember::brightwork::kBWRenderNineSprite) {
        widget->SetNineSprite(file.c_str(), EMBounds(inset, inset, 2.0f, 2.0f));
    }
}

// Copies the six item columns into an array so that index 0 to 5 can be used as the equip
// position: items[0] is item_1 and items[5] is item_6. Taking the array by reference makes the
// compiler reject one of another length. The returned pointer is the caller's own array.
const unsigned int* RequiredItems(const HeroClassRow& row, unsigned int (&items)[6])
{
    items[0] = row.item_1;
    items[1] = row.item_2;
    items[2] = row.item_3;
    items[3] = row.item_4;
    items[4] = row.item_5;
    items[5] = row.item_6;
    return items;
}

// Removes the last two UTF-8 characters, when there are two.
void DropLastTwoCharacters(std::string& text)
{
    // Works on bytes from the end. For "+5" followed by a three-byte comma and a space, six bytes
    // in all, the first pass moves end to 5, the second to 2, and the erase leaves "+5".
    size_t end = text.size();
    for (int dropped = 0; dropped < 2; ++dropped) {
        if (end == 0) {
            return; // fewer than two characters: keep the text
        }
        --end;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. Stepping back over them reaches
        // the lead byte, so the cut cannot split a character.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
    }
    text.erase(end);
}

} // namespace

// Adds up one attribute over the hero's worn pieces: the base value of each piece plus, where its
// goods colour is 2 to 4, a percentage that depends on the enchant star. The result is 0 for an
// attribute above 24, a hero without an equip map or a missing equip table.
float CharacterData::GetEquipAttributeBonus(uint64_t heroId, unsigned int attribute) const
{
    EquipConfig* equips = Table<EquipConfig>();
    EquipEnchantConfig* enchants = Table<EquipEnchantConfig>();
    const EquipMap* pieces = GetHeroEquips(heroId);
    if (attribute > 24 || !pieces || !equips) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (const auto& piece : *pieces) {
        const HeroEquipEntry& entry = piece.second;
        float value = equips->GetEquipAttributeValue(entry.goodsId, static_cast<int>(attribute));
        // The base value is added before the enchant checks, so a piece without a goods row or
        // with an unsuited colour still counts with its plain value.
        sum += value;
        const GoodsRow* goods = FindGoods(entry.goodsId);
        if (!goods || !enchants || goods->color < 2 || goods->color > 4 || !enchants->GetEnchantAttr(attribute)) {
            continue;
        }
        unsigned int percent = enchants->GetEnchantAttrValue(attribute, goods->color, entry.enchantStar);
        // Dividing by 100.0 keeps the fraction; integer division would turn each percentage below
        // 100 into 0. A value of 50 at 30 percent gives a bonus of 15, so the piece adds 65 in
        // total.
        float bonus = static_cast<float>(value * (percent / 100.0));
        // A negative base value gives a negative bonus, which is left out: enchanting never lowers
        // the sum.
        if (bonus > 0.0f) {
            sum += bonus;
        }
    }
    return sum;
}

// Sums what the hero's skills give passively to one attribute, under the same limit of 24 as the
// equip sum. A hero without a skill map gets 0.
float CharacterData::GetSkillAttributeBonus(uint64_t heroId, unsigned int attribute) const
{
    SkillConfig* skills = Table<SkillConfig>();
    const SkillMap* heroSkills = GetHeroSkills(heroId);
    if (attribute > 24 || !heroSkills || !skills) {
        return 0.0f;
    }
    RuneData* runes = DynamicData::GetInstance()->GetData<RuneData>();
    float sum = 0.0f;
    for (const auto& skill : *heroSkills) {
        // Rune levels are added before the lookup, so a level 4 skill with a rune bonus of 2 is
        // looked up at level 6. Without RuneData the skill's own level is used.
        unsigned int level = skill.second.level + (runes ? runes->ComputeHeroRuneBonus(heroId, skill.first) : 0);
        sum += skills->GetPassiveAttributeValue(skill.first, level, static_cast<int>(attribute));
    }
    return sum;
}

// Grades 1 to 9 index the table from 0, so grade 5 gives "comm_frame_hero_2_1.png". A grade
// outside that range gives an empty name. The order of the table must stay in step with the bands
// in GetHeroBackgroundFile.
std::string CharacterData::GetHeroFrameFile(unsigned int grade)
{
    static const char* const kFiles[] = {"comm_frame_hero_0_0.png", "comm_frame_hero_1_0.png", "comm_frame_hero_1_1.png",
                                         "comm_frame_hero_2_0.png", "comm_frame_hero_2_1.png", "comm_frame_hero_2_2.png",
                                         "comm_frame_hero_3_0.png", "comm_frame_hero_3_1.png", "comm_frame_hero_3_2.png"};
    return grade >= 1 && grade <= 9 ? kFiles[grade - 1] : "";
}

// Groups the nine grades into four backgrounds whose number equals the first number in the
// matching frame file: grade 5 gives background 2, as its frame is 2_1.
std::string CharacterData::GetHeroBackgroundFile(unsigned int grade)
{
    if (grade == 1) return "comm_bkg_hero_0.png";
    if (grade >= 2 && grade <= 3) return "comm_bkg_hero_1.png";
    if (grade >= 4 && grade <= 6) return "comm_bkg_hero_2.png";
    if (grade >= 7 && grade <= 9) return "comm_bkg_hero_3.png";
    return "";
}

// Builds the name from the class row instead of a grade. The colour counts from 1 and the file
// number from 0, so colour 3 with grade 2 gives "comm_frame_hero_2_2.png". A hero class without a
// row gets the lowest frame.
std::string CharacterData::GetHeroClassFrameFile(unsigned int cfgId, unsigned int heroClass)
{
    HeroConfig* heroes = Table<HeroConfig>();
    const HeroClassRow* row = heroes ? heroes->GetHeroClass(cfgId, heroClass) : nullptr;
    if (!row) {
        return "comm_frame_hero_0_0.png";
    }
    char name[64];
    // Grades above 3 share the picture of grade 3, so colour 4 with grade 5 gives 3_3.
    std::snprintf(name, sizeof(name), "comm_frame_hero_%u_%u.png", static_cast<unsigned int>(row->colour - 1),
                  row->grade > 3 ? 3u : row->grade);
    return name;
}

// Uses the colour alone, shifted down by one as for the frame, so colour 3 gives
// "comm_bkg_hero_2.png". Without a class row it falls back to background 0.
std::string CharacterData::GetHeroClassBackgroundFile(unsigned int cfgId, unsigned int heroClass)
{
    HeroConfig* heroes = Table<HeroConfig>();
    const HeroClassRow* row = heroes ? heroes->GetHeroClass(cfgId, heroClass) : nullptr;
    if (!row) {
        return "comm_bkg_hero_0.png";
    }
    char name[64];
    std::snprintf(name, sizeof(name), "comm_bkg_hero_%u.png", static_cast<unsigned int>(row->colour - 1));
    return name;
}

// The inset of 30 matters only for a nine-slice widget; the class-based card setters below use 24.
void CharacterData::SetHeroBackgroundByGrade(BWUIWidget* widget, unsigned int grade)
{
    SetPicture(widget, GetHeroBackgroundFile(grade), 30.0f);
}

void CharacterData::SetHeroCardBackground(BWUIWidget* widget, unsigned int cfgId, unsigned int heroClass)
{
    SetPicture(widget, GetHeroClassBackgroundFile(cfgId, heroClass), 24.0f);
}

void CharacterData::SetHeroCardFrame(BWUIWidget* widget, unsigned int cfgId, unsigned int heroClass)
{
    SetPicture(widget, GetHeroClassFrameFile(cfgId, heroClass), 24.0f);
}

// Either widget may be null, since SetPicture skips it, so a card with just one of the two can use
// this call too.
void CharacterData::SetHeroCardPictures(unsigned int cfgId, unsigned int heroClass, BWUIWidget* background,
                                        BWUIWidget* frame)
{
    SetHeroCardBackground(background, cfgId, heroClass);
    SetHeroCardFrame(frame, cfgId, heroClass);
}

// Colours 1 to 4 map to frames 0 to 3. Unknown goods get frame 0, while a known row with a colour
// outside that range gets frame 3.
std::string CharacterData::GetGoodsFrameFile(unsigned int goodsId)
{
    const GoodsRow* goods = FindGoods(goodsId);
    if (!goods) {
        return "comm_frame_obj_0.png";
    }
    // The cast to int comes before the subtraction so that colour 0 becomes -1 and is caught by
    // the range check below.
    int number = static_cast<int>(goods->color) - 1;
    if (number < 0 || number > 3) {
        number = 3;
    }
    char name[64];
    std::snprintf(name, sizeof(name), "comm_frame_obj_%d.png", number);
    return name;
}

// Sets the frame picture and also decides whether the widget shows at all: goods of type 3 or 5
// have their frame hidden. For unknown goods the widget keeps both its picture and its visibility.
void CharacterData::SetGoodsFrame(BWUIWidget* widget, unsigned int goodsId)
{
    const GoodsRow* goods = FindGoods(goodsId);
    if (!widget || !goods) {
        return;
    }
    SetPicture(widget, GetGoodsFrameFile(goodsId), 30.0f);
    // Visibility is written in both directions, so a card widget reused for other goods after a
    // type 3 or 5 item shows its frame again.
    widget->setVisible(goods->type != 3 && goods->type != 5);
}

// Types 3 and 5, whose frame SetGoodsFrame hides, get the empty background here. The two type
// checks have to change together.
void CharacterData::SetGoodsBackground(BWUIWidget* widget, unsigned int goodsId)
{
    const GoodsRow* goods = FindGoods(goodsId);
    if (!goods) {
        return;
    }
    SetPicture(widget, goods->type == 3 || goods->type == 5 ? "common_bkg_empty.png" : "commn_obj_bkg.png", 30.0f);
}

// Chooses a text format by class colour. A hero of colour 1 or grade 0 is shown by name alone;
// otherwise the grade is passed along with the name. If the hero, the class row or the language
// table is missing, the result is empty.
std::string CharacterData::GetHeroNameWithClass(unsigned int cfgId, unsigned int heroClass)
{
    HeroConfig* heroes = Table<HeroConfig>();
    LanguageConfig* language = Table<LanguageConfig>();
    const HeroRow* hero = heroes ? heroes->GetHero(cfgId) : nullptr;
    const HeroClassRow* row = heroes ? heroes->GetHeroClass(cfgId, heroClass) : nullptr;
    if (!hero || !row || !language) {
        return "";
    }
    if (row->colour != 1 && row->grade != 0) {
        // Colour 5 shares the format of colour 4. Colour 2 uses text 20500143, and colours 4 and 5
        // both use 20500145.
        int colour = row->colour == 5 ? 4 : row->colour;
        return language->GetFormatString(20500141u + static_cast<unsigned int>(colour), hero->name.c_str(), row->grade);
    }
    return language->GetFormatString(20500142u, hero->name.c_str());
}

// Resolves the hero's own config id and class, then formats them like any other card. An unknown
// hero id gives an empty name.
std::string CharacterData::GetHeroDisplayName(uint64_t heroId) const
{
    const Hero* hero = FindHero(heroId);
    return hero ? GetHeroNameWithClass(hero->GetCfgId(), hero->GetClass()) : "";
}

// Shows as many star widgets as the piece has enchant stars, at most five. A piece without stars
// may have its whole container hidden, depending on its colour and hideFlag.
void CharacterData::ShowEquipStars(const HeroEquipEntry* entry, BWUIWidget* container, int hideFlag)
{
    if (!entry || !container) {
        return;
    }
    // The container is shown first because an earlier call may have hidden it for another piece.
    container->setVisible(true);
    std::vector<BWUIWidget*> stars;
    for (int i = 0; i < 5; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "Star%d", i);
        BWUIWidget* star = container->FindWidgetByName(name);
        if (!star) {
            // The children must be named Star0, Star1 and so on without a gap, because the search
            // ends at the first name not found.
            break;
        }
        // All found stars start hidden, so a widget that showed four stars before does not keep
        // the extra ones when it now shows two.
        star->setVisible(false);
        stars.push_back(star);
    }
    if (stars.empty()) {
        return;
    }
    unsigned int n = entry->enchantStar;
    if (n > 0) {
        for (size_t i = 0; i < n && i < stars.size(); ++i) {
            stars[i]->setVisible(true);
            // Stars are laid out from the left in steps of 13: three stars stand at x 5, 18 and
            // 31.
            stars[i]->setPositionX(13.0f * static_cast<float>(i) + 5.0f);
        }
        return;
    }
    const GoodsRow* goods = FindGoods(entry->goodsId);
    // With no stars, goods of colour 0 or 1 hide the container, and so do goods without a row,
    // which count as colour 0. Higher colours keep it visible with its stars hidden unless
    // hideFlag is 1.
    if ((goods ? goods->color : 0) <= 1 || hideFlag == 1) {
        container->setVisible(false);
    }
}

// The level names must lie in one run of text ids starting at 20500027 for star 0, so star 3 reads
// 20500030.
std::string CharacterData::GetEnchantLevelName(unsigned int star)
{
    return Text(20500027u + star);
}

// A null entry is named like a piece with star 0.
std::string CharacterData::GetEquipEnchantName(const HeroEquipEntry* entry)
{
    return GetEnchantLevelName(entry ? entry->enchantStar : 0);
}

// Joins one text per attribute of a worn piece, with the enchant bonus where there is one. It
// returns an empty string when the entry, its rows or a needed table is missing.
std::string CharacterData::GetEquipPropertyText(const HeroEquipEntry* entry)
{
    std::string text;
    EquipConfig* equips = Table<EquipConfig>();
    EquipEnchantConfig* enchants = Table<EquipEnchantConfig>();
    LanguageConfig* language = Table<LanguageConfig>();
    const GoodsRow* goods = entry ? FindGoods(entry->goodsId) : nullptr;
    const EquipPropertyRow* row = goods && equips ? equips->GetEquipProperty(entry->goodsId) : nullptr;
    if (!row || !enchants || !language) {
        return text;
    }
    // Colours above 4 use the enchant values of colour 4 in this text.
    unsigned int colour = goods->color > 4 ? 4 : goods->color;
    const int ids[] = {row->data_1, row->data_2, row->data_3, row->data_4, row->data_5, row->data_6};
    const unsigned int values[] = {row->value_1, row->value_2, row->value_3, row->value_4, row->value_5, row->value_6};
    for (int i = 0; i < 6; ++i) {
        // An id of -1 marks an unused attribute slot. It is tested before the cast to unsigned
        // below, which would turn it into a huge id.
        if (ids[i] == -1) {
            continue;
        }
        const EnchantAttrRow* attr = enchants->GetEnchantAttr(static_cast<unsigned int>(ids[i]));
        if (!attr) {
            continue;
        }
        unsigned int f = enchants->GetEnchantAttrValue(static_cast<unsigned int>(ids[i]), colour, entry->enchantStar);
        if (f != 0) {
            // The last argument is the bonus itself, not the percentage: a value of 40 with f at
            // 25 passes 10.0. It is a double, which the text's format must expect.
            text += language->GetFormatString(20500020u, attr->dscp.c_str(), values[i], f / 100.0 * values[i]);
        } else {
            text += language->GetFormatString(20500021u, attr->dscp.c_str(), values[i]);
        }
    }
    // Each entry ends in a two-character separator; with no entry there is none to cut.
    DropLastTwoCharacters(text);
    return text;
}

// The counterpart of GetEquipPropertyText for goods that are not worn: there is no entry and so no
// star, and each attribute shows its plain value. Both use text 20500021 for that case.
std::string CharacterData::GetGoodsPropertyText(unsigned int goodsId)
{
    std::string text;
    EquipConfig* equips = Table<EquipConfig>();
    EquipEnchantConfig* enchants = Table<EquipEnchantConfig>();
    LanguageConfig* language = Table<LanguageConfig>();
    const GoodsRow* goods = FindGoods(goodsId);
    const EquipPropertyRow* row = goods && equips ? equips->GetEquipProperty(goodsId) : nullptr;
    if (!row || !enchants || !language) {
        return text;
    }
    const int ids[] = {row->data_1, row->data_2, row->data_3, row->data_4, row->data_5, row->data_6};
    const unsigned int values[] = {row->value_1, row->value_2, row->value_3, row->value_4, row->value_5, row->value_6};
    for (int i = 0; i < 6; ++i) {
        const EnchantAttrRow* attr = ids[i] == -1 ? nullptr : enchants->GetEnchantAttr(static_cast<unsigned int>(ids[i]));
        if (attr) {
            text += language->GetFormatString(20500021u, attr->dscp.c_str(), values[i]);
        }
    }
    // Cuts the separator after the last attribute; an empty text stays empty.
    DropLastTwoCharacters(text);
    return text;
}

// The highest star depends on the goods colour. A null entry, unknown goods or a missing table
// answers false, so false does not prove that another star is possible.
bool CharacterData::IsEquipEnchantMaxed(const HeroEquipEntry* entry)
{
    EquipEnchantConfig* enchants = Table<EquipEnchantConfig>();
    const GoodsRow* goods = entry ? FindGoods(entry->goodsId) : nullptr;
    if (!goods || !enchants) {
        return false;
    }
    return entry->enchantStar == enchants->GetMaxEnchantStar(goods->color);
}

// Compares position by position, so the right goods in another position do not count. The first
// empty or differing position ends the check.
bool CharacterData::AllRequiredPiecesWorn(const Hero& hero) const
{
    const HeroClassRow* row = hero.GetClassConfig();
    if (!row) {
        return false;
    }
    unsigned int items[6];
    RequiredItems(*row, items);
    for (unsigned int position = 0; position < 6; ++position) {
        const HeroEquipEntry* piece = GetHeroEquip(hero.GetDbId(), position);
        if (!piece || piece->goodsId != items[position]) {
            return false;
        }
    }
    return true;
}

// Id-based form of AllRequiredPiecesWorn; an unknown hero gives false.
bool CharacterData::HasAllClassEquipment(uint64_t heroId) const
{
    const Hero* hero = FindHero(heroId);
    return hero && AllRequiredPiecesWorn(*hero);
}

namespace {

// The backpack holds the goods or can build one, and the hero's level allows it.
bool CanObtainFor(const Hero& hero, unsigned int goodsId, BackPackData* backpack)
{
    const GoodsRow* goods = FindGoods(goodsId);
    if (!goods || !backpack) {
        return false;
    }
    // Composing is asked about only when none is held.
    bool held = backpack->GetItemCount(goodsId) != 0 || backpack->CanCompose(goodsId, 1);
    // The level limit is inclusive: goods with a limit of 20 suit a hero of level 20.
    return held && hero.GetLevel() >= goods->lvLimit;
}

} // namespace

// The zero test on count means that at least one item must be held, even if the row asks for an
// amount of 0. A hero already at the highest star is refused however many items there are.
bool CharacterData::CanStarUp(const Hero& hero) const
{
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    const HeroStarRow* row = hero.GetStarConfig();
    // Without the next star's row the hero cannot advance.
    const HeroStarRow* next = hero.GetNextStarConfig();
    if (!backpack || !row || !next) {
        return false;
    }
    unsigned int count = backpack->GetItemCount(row->next_star_req_item_id);
    return count != 0 && count >= next->next_star_req_item_amount && hero.GetStar() < hero.GetMaxStar();
}

// True when the hero is below its highest class and each required piece is either worn or
// obtainable. It is therefore wider than FindHeroToClassUp, which accepts worn pieces only.
bool CharacterData::CanClassUp(const Hero& hero) const
{
    const HeroClassRow* row = hero.GetClassConfig();
    if (!row || hero.GetClass() >= hero.GetMaxClass()) {
        return false;
    }
    if (AllRequiredPiecesWorn(hero)) {
        return true;
    }
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    unsigned int items[6];
    RequiredItems(*row, items);
    for (unsigned int position = 0; position < 6; ++position) {
        const HeroEquipEntry* piece = GetHeroEquip(hero.GetDbId(), position);
        // A piece already worn needs neither stock nor a level check.
        if (piece && piece->goodsId == items[position]) {
            continue;
        }
        if (!CanObtainFor(hero, items[position], backpack)) {
            return false;
        }
    }
    return true;
}

// One position that lacks its required piece and can be filled is enough here, while CanClassUp
// needs every such position to be fillable.
bool CharacterData::CanWearEquip(const Hero& hero) const
{
    const HeroClassRow* row = hero.GetClassConfig();
    if (!row) {
        return false;
    }
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    unsigned int items[6];
    RequiredItems(*row, items);
    for (unsigned int position = 0; position < 6; ++position) {
        const HeroEquipEntry* piece = GetHeroEquip(hero.GetDbId(), position);
        if ((!piece || piece->goodsId != items[position]) && CanObtainFor(hero, items[position], backpack)) {
            return true;
        }
    }
    return false;
}

bool CharacterData::CanAnyHeroClassUp() const
{
    for (const Hero& hero : m_heroes) {
        if (CanClassUp(hero)) {
            return true;
        }
    }
    return false;
}

// Goes through FindHeroToStarUp and so shares its early stop at a hero without a class row.
bool CharacterData::CanAnyHeroStarUp() const
{
    return FindHeroToStarUp() >= 0;
}

bool CharacterData::CanAnyHeroWearEquip() const
{
    return FindHeroToWearEquip() >= 0;
}

// The hero button's hint is on when there is someone to recruit or when one of the three hero
// checks succeeds.
bool CharacterData::HasHeroHint() const
{
    // All three are evaluated in every case.
    bool classUp = CanAnyHeroClassUp();
    bool starUp = CanAnyHeroStarUp();
    bool wear = CanAnyHeroWearEquip();
    return !m_recruitable.empty() || classUp || starUp || wear;
}

// Returns the index in m_heroes of the first hero that wears its full set and is below its highest
// class, or -1. CanAnyHeroClassUp can be true while this gives -1, when a missing piece is still
// in the backpack.
int CharacterData::FindHeroToClassUp() const
{
    for (size_t i = 0; i < m_heroes.size(); ++i) {
        if (AllRequiredPiecesWorn(m_heroes[i]) && m_heroes[i].GetClass() < m_heroes[i].GetMaxClass()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CharacterData::FindHeroToStarUp() const
{
    for (size_t i = 0; i < m_heroes.size(); ++i) {
        if (!m_heroes[i].GetClassConfig()) {
            break; // the scan stops at the first hero without a class row
        }
        if (CanStarUp(m_heroes[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A hero without a class row is passed over here, since CanWearEquip answers false for it, and the
// scan goes on.
int CharacterData::FindHeroToWearEquip() const
{
    for (size_t i = 0; i < m_heroes.size(); ++i) {
        if (CanWearEquip(m_heroes[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Falls back to index 0 instead of -1, also for an empty hero list. The caller must check that the
// list has heroes before using the index.
int CharacterData::FindHeroAboveFirstLevel() const
{
    for (size_t i = 0; i < m_heroes.size(); ++i) {
        if (m_heroes[i].GetLevel() > 1) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

int CharacterData::CountHeroesAboveFirstClass() const
{
    int count = 0;
    for (const Hero& hero : m_heroes) {
        count += hero.GetClass() > 1 ? 1 : 0;
    }
    return count;
}

int CharacterData::CountHeroesAboveTwoStars() const
{
    int count = 0;
    for (const Hero& hero : m_heroes) {
        const HeroStarRow* row = hero.GetStarConfig();
        // A hero without a star row counts as not above two stars.
        count += row && row->star > 2 ? 1 : 0;
    }
    return count;
}

// Stops at the same hero as FindHeroToStarUp, so the count is above zero exactly when that search
// finds someone. A change to one loop needs the same change in the other.
int CharacterData::CountHeroesReadyForStarUp() const
{
    int count = 0;
    for (const Hero& hero : m_heroes) {
        if (!hero.GetClassConfig()) {
            break;
        }
        count += CanStarUp(hero) ? 1 : 0;
    }
    return count;
}

int CharacterData::CountHeroesWithSkillUpgraded() const
{
    int count = 0;
    for (const Hero& hero : m_heroes) {
        const SkillMap* skills = GetHeroSkills(hero.GetDbId());
        if (!skills) {
            continue;
        }
        for (const auto& skill : *skills) {
            if (skill.second.level > 1) {
                ++count;
                // One upgraded skill is enough; leaving the loop here keeps a hero with several
                // from being counted more than once.
                break;
            }
        }
    }
    return count;
}

// The cap follows from the leading actor's level. A missing hero, actor or table answers false.
bool CharacterData::IsHeroLevelCapped(uint64_t heroId) const
{
    const Hero* hero = FindHero(heroId);
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    LevelExpConfig* levels = Table<LevelExpConfig>();
    if (!hero || !actor || !levels) {
        return false;
    }
    unsigned int cap = levels->GetHeroLevelLimit(actor->GetLevel());
    if (hero->GetLevel() > cap) {
        return true;
    }
    // At the cap itself the hero also has to be within one point of the level's experience. If
    // GetHeroExp gives 500, a hero with 499 counts as capped and one with 498 does not.
    return hero->GetLevel() == cap && hero->GetExp() >= levels->GetHeroExp(hero->GetLevel()) - 1u;
}
