// Feeds arbitrary text to the configuration tables: the first byte picks one table file, the rest is
// its text; then every lookup of that table runs with 0, 1 and the first numbers found in the text.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EquipEnchantConfig.h"
#include "IConfig.h"
#include "RuneConfig.h"
#include "SkillConfig.h"
#include "TalentConfig.h"
#include "TalentPriceConfig.h"

namespace {

// One table file: how to make its table and how to exercise its lookups with a few keys.
struct TableFile
{
    const char* name;
    IConfig* (*make)();
    void (*lookups)(IConfig* table, const std::vector<long long>& keys);
};

IConfig* NewSkillConfig()
{
    return new SkillConfig();
}

void SkillLookups(IConfig* table, const std::vector<long long>& keys)
{
    auto u32 = [](long long key) { return static_cast<unsigned int>(key); };
    SkillConfig* skills = static_cast<SkillConfig*>(table);
    for (long long a : keys) {
        skills->GetSkill(u32(a));
        skills->GetSkillEffect(u32(a));
        skills->GetSkillLevels(u32(a));
        skills->FindSkillByEffect(u32(a));
        for (long long b : keys) {
            skills->GetHeroFightOrder(u32(a), u32(b));
            skills->GetReplaceSkillId(u32(a), u32(b));
            skills->GetUniqueSkillId(u32(a), u32(b));
            for (unsigned int index = 0; index < 7; ++index) {
                skills->GetFightOrderSkill(u32(a), u32(b), index);
            }
            for (int attribute : {-1, 0, 3, 4, 5, 24, 25, 99, static_cast<int>(b)}) {
                skills->GetPassiveAttributeValue(u32(a), u32(b), attribute);
            }
        }
    }
}

IConfig* NewEquipEnchantConfig()
{
    return new EquipEnchantConfig();
}

void EnchantLookups(IConfig* table, const std::vector<long long>& keys)
{
    auto u32 = [](long long key) { return static_cast<unsigned int>(key); };
    EquipEnchantConfig* enchant = static_cast<EquipEnchantConfig*>(table);
    for (long long a : keys) {
        enchant->GetEnchantAttr(u32(a));
        enchant->GetEnchantAttrDscp(u32(a));
        enchant->GetEnchantStars(u32(a));
        enchant->GetMinEnchantStar(u32(a));
        enchant->GetMaxEnchantStar(u32(a));
        for (long long b : keys) {
            enchant->GetEnchantStar(u32(a), u32(b));
            enchant->GetEnchantStarExp(u32(a), u32(b));
            for (unsigned int color = 0; color < 6; ++color) {
                enchant->GetEnchantAttrValue(u32(a), color, u32(b));
            }
        }
    }
}

IConfig* NewRuneConfig()
{
    return new RuneConfig();
}

void RuneLookups(IConfig* table, const std::vector<long long>& keys)
{
    auto u32 = [](long long key) { return static_cast<unsigned int>(key); };
    RuneConfig* runes = static_cast<RuneConfig*>(table);
    for (long long a : keys) {
        runes->GetRune(u32(a));
        runes->GetRunePropertyByPos(u32(a));
        runes->GetRuneExtra(u32(a));
    }
}

IConfig* NewTalentConfig()
{
    return new TalentConfig();
}

void TalentLookups(IConfig* table, const std::vector<long long>& keys)
{
    auto u32 = [](long long key) { return static_cast<unsigned int>(key); };
    TalentConfig* talents = static_cast<TalentConfig*>(table);
    talents->GetTalentsOfFirstType();
    talents->GetTalentsOfSecondType();
    talents->GetTalentsOfThirdType();
    for (long long a : keys) {
        talents->GetTalent(u32(a));
        talents->GetBuyTalentPointCount(u32(a));
    }
}

IConfig* NewTalentPriceConfig()
{
    return new TalentPriceConfig();
}

void TalentPriceLookups(IConfig* table, const std::vector<long long>& keys)
{
    auto u32 = [](long long key) { return static_cast<unsigned int>(key); };
    TalentPriceConfig* prices = static_cast<TalentPriceConfig*>(table);
    for (long long a : keys) {
        for (long long b : keys) {
            prices->GetPrice(u32(a), u32(b));
            // A limit from the text may reach the cap of ten million points: keep the loop short
            // unless the gold runs out first.
            prices->GetAffordableCount(u32(a), u32(b), u32(a) % 1000);
        }
    }
}

// Each table adds its files here.
const TableFile kFiles[] = {
    {"skill.xml", NewSkillConfig, SkillLookups},
    {"hero_fight_order.xml", NewSkillConfig, SkillLookups},
    {"skill_effect.xml", NewSkillConfig, SkillLookups},
    {"skill_lv.xml", NewSkillConfig, SkillLookups},
    {"enchanting_star.xml", NewEquipEnchantConfig, EnchantLookups},
    {"equipment_enchanting.xml", NewEquipEnchantConfig, EnchantLookups},
    {"rune_property.xml", NewRuneConfig, RuneLookups},
    {"rune_open.xml", NewRuneConfig, RuneLookups},
    {"rune_extra.xml", NewRuneConfig, RuneLookups},
    {"talent.xml", NewTalentConfig, TalentLookups},
    {"buy_talent_point.xml", NewTalentConfig, TalentLookups},
    {"talent_point_price.xml", NewTalentPriceConfig, TalentPriceLookups},
    {nullptr, nullptr, nullptr},
};

std::vector<long long> KeysOf(const char* text, size_t size)
{
    std::vector<long long> keys = {0, 1};
    for (size_t i = 0; i < size && keys.size() < 6; ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) && (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1])))) {
            keys.push_back(std::strtoll(text + i, nullptr, 10));
        }
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t count = 0;
    while (count < sizeof(kFiles) / sizeof(kFiles[0]) && kFiles[count].name) {
        ++count;
    }
    if (count == 0 || size < 1) {
        return 0;
    }
    const TableFile& file = kFiles[data[0] % count];
    // The in-place parse writes into its text: a NUL-terminated copy of exactly the input's bytes.
    std::vector<unsigned char> text(data + 1, data + size);
    text.push_back(0);
    IConfig* table = file.make();
    table->_ParseConfigFile(file.name, text.data(), static_cast<int>(size - 1));
    file.lookups(table, KeysOf(reinterpret_cast<const char*>(text.data()), size - 1));
    table->_ClearConfigFileDatas();
    file.lookups(table, {0, 1});
    table->release();
    return 0;
}
