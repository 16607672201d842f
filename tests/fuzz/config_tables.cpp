// Feeds arbitrary text to the configuration tables: the first byte picks one table file, the rest is
// its text; then every lookup of that table runs with 0, 1 and the first numbers found in the text.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BattleReportConfig.h"
#include "CharacterNameConfig.h"
#include "CopyConfig.h"
#include "DynamicData.h"
#include "EquipConfig.h"
#include "EquipEnchantConfig.h"
#include "ExpeditionCopyConfig.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "IConfig.h"
#include "LevelExpConfig.h"
#include "MapConfig.h"
#include "NewbieGuideConfig.h"
#include "NgDlgConfig.h"
#include "NpcConfig.h"
#include "RuneConfig.h"
#include "SkillConfig.h"
#include "TalentConfig.h"
#include "TalentPriceConfig.h"
#include "TaskConfig.h"
#include "VipConfig.h"
#include "WorldConfig.h"

namespace {

// One table file: how to make its table and how to exercise its lookups with a few keys.
struct TableFile
{
    // Handed to the parse as the file's name. Tables that read several files, such as HeroConfig
    // with four, learn from it which one the text stands for. A null name marks the last row and
    // ends the count.
    const char* name;
    // Returns a new table that the caller owns and gives up with release() once both rounds of
    // lookups are done.
    IConfig* (*make)();
    // Casts the base pointer to its own table type with no check, so a row must pair it with a
    // make function for that same type; a mismatch compiles and is undefined behaviour.
    void (*lookups)(IConfig* table, const std::vector<long long>& keys);
};

// Each instance is a plain function that fits TableFile::make. T needs a default constructor and
// must derive from IConfig for the returned pointer to convert.
template <typename T>
IConfig* Make()
{
    return new T();
}

// Reads every field a lookup hands out, so a dangling row shows under the sanitizers.
template <typename Row>
void Touch(const Row* row)
{
    // A lookup that finds nothing returns null, which is a normal outcome here: most keys name no
    // row in random text.
    if (row) {
        // Volatile keeps the compiler from dropping reads whose result nobody uses; without it the
        // loop could vanish and a dangling row would go unnoticed.
        volatile unsigned char sink = 0;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(row);
        // The read is shallow: a pointer or string member has its own bytes read, while memory it
        // points to is not followed.
        for (size_t i = 0; i < sizeof(Row); ++i) {
            sink = sink ^ bytes[i];
        }
    }
}

void HeroLookups(IConfig* table, const std::vector<long long>& keys)
{
    HeroConfig* hero = static_cast<HeroConfig*>(table);
    for (long long key : keys) {
        // Narrowing wraps modulo 2^32 instead of refusing large numbers: 4294967297 from the text
        // is looked up as 1.
        unsigned int k = static_cast<unsigned int>(key);
        Touch(hero->GetHero(k));
        Touch(hero->FindHeroByViewId(k));
        hero->GetStarItemTotal(k, 5);
        // The remainder keeps the second argument within 0 to 63, whatever number the text held:
        // 130 becomes 2.
        hero->GetStarSilverTotal(k, k % 64);
        hero->GetHeroClasses(k);
        hero->GetMinStar(k);
        hero->GetMaxStar(k);
        hero->GetMinClass(k);
        hero->GetMaxClass(k);
        // Signed here, so large keys also reach the negative side: 4294967295 arrives as -1.
        hero->GetLeaderViewId(static_cast<int>(key));
        hero->GetLeaderAvatar(static_cast<int>(key)).size();
        for (long long other : keys) {
            Touch(hero->GetHeroStar(k, static_cast<unsigned int>(other)));
            Touch(hero->GetHeroClass(k, static_cast<unsigned int>(other)));
        }
    }
    // The keys cover at most four numbers from the text, so walking the maps reaches the rows that
    // no key names.
    for (const auto& entry : hero->GetHeroMap()) {
        Touch(&entry.second);
    }
    for (const auto& entry : hero->GetHeroClassMap()) {
        for (const auto& row : entry.second) {
            Touch(&row.second);
        }
    }
}

void LevelLookups(IConfig* table, const std::vector<long long>& keys)
{
    LevelExpConfig* levels = static_cast<LevelExpConfig*>(table);
    for (long long key : keys) {
        unsigned int k = static_cast<unsigned int>(key);
        levels->GetPlayerExp(k);
        levels->GetHeroExp(k);
        levels->GetStrengthLimit(k);
        levels->GetHeroLevelLimit(k);
    }
    levels->GetMaxLevel();
}

void MapLookups(IConfig* table, const std::vector<long long>& keys)
{
    MapConfig* maps = static_cast<MapConfig*>(table);
    // One list serves all the pairs and is not emptied in between, so FindMapNpcIds is also called
    // with a vector that still holds an earlier answer.
    std::vector<unsigned int> list;
    for (long long key : keys) {
        unsigned int k = static_cast<unsigned int>(key);
        Touch(maps->GetMap(k));
        Touch(maps->GetMapNpc(k));
        Touch(maps->GetPortal(k));
        // The portals are reached through a pointer to the map's own container, so both that
        // pointer and the rows behind it are put to the test.
        if (const MapConfig::PortalMap* portals = maps->GetMapPortals(k)) {
            for (const auto& entry : *portals) {
                Touch(&entry.second);
            }
        }
        for (long long other : keys) {
            maps->FindMapNpcIds(k, static_cast<unsigned int>(other), list);
        }
    }
}

void EquipLookups(IConfig* table, const std::vector<long long>& keys)
{
    EquipConfig* equip = static_cast<EquipConfig*>(table);
    for (long long key : keys) {
        Touch(equip->GetEquipCompound(static_cast<int>(key)));
        Touch(equip->GetEquipProperty(static_cast<unsigned int>(key)));
        // The same keys serve as attribute indexes, so an index may be far out of range or, after
        // narrowing to int, negative.
        for (long long index : keys) {
            equip->GetEquipAttributeValue(static_cast<unsigned int>(key), static_cast<int>(index));
        }
        // This index is tried for each key even when the text does not contain the number.
        equip->GetEquipAttributeValue(static_cast<unsigned int>(key), 24);
    }
    for (const EquipCompoundRow& row : equip->GetEquipCompoundList()) {
        Touch(&row);
    }
}

void GoodsLookups(IConfig* table, const std::vector<long long>& keys)
{
    for (long long key : keys) {
        Touch(static_cast<GoodsConfig*>(table)->GetGoods(static_cast<unsigned int>(key)));
    }
}

void TaskLookups(IConfig* table, const std::vector<long long>& keys)
{
    TaskConfig* tasks = static_cast<TaskConfig*>(table);
    for (long long key : keys) {
        Touch(tasks->GetTask(static_cast<unsigned int>(key)));
    }
    for (const TaskRow& row : tasks->GetTasks()) {
        Touch(&row);
    }
}

void NpcLookups(IConfig* table, const std::vector<long long>& keys)
{
    for (long long key : keys) {
        Touch(static_cast<NpcConfig*>(table)->GetNpc(static_cast<unsigned int>(key)));
    }
}

void VipLookups(IConfig* table, const std::vector<long long>& keys)
{
    for (long long key : keys) {
        Touch(static_cast<VipConfig*>(table)->GetVip(static_cast<unsigned int>(key)));
    }
}

// Draws a name and checks it, the texts' first bytes and the keys against the filter.
void NameLookups(IConfig* table, const std::vector<long long>& keys)
{
    CharacterNameConfig* names = static_cast<CharacterNameConfig*>(table);
    // This draw also runs in the second round, on a table whose data has just been cleared, so it
    // must cope with having no names to draw from.
    std::string name = names->GetRandomName();
    names->GetNameFilter().Check(name.c_str());
    for (long long key : keys) {
        names->GetNameFilter().Check(std::to_string(key).c_str());
    }
    // Checks the filter against its own words, which sends the search down paths that end in a
    // match; random names and numbers would seldom get there.
    for (int32_t i = 0; i < names->GetNameFilter().GetCount(); ++i) {
        names->GetNameFilter().Check(names->GetNameFilter().GetWord(i));
    }
}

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
        // With the full six keys there are 36 pairs, and each makes 3 single calls, 7 by index and
        // 9 by attribute: 684 calls in all. Another nested loop over the keys would slow each
        // input noticeably.
        for (long long b : keys) {
            skills->GetHeroFightOrder(u32(a), u32(b));
            skills->GetReplaceSkillId(u32(a), u32(b));
            skills->GetUniqueSkillId(u32(a), u32(b));
            for (unsigned int index = 0; index < 7; ++index) {
                skills->GetFightOrderSkill(u32(a), u32(b), index);
            }
            // Fixed attributes, a negative one among them, are tried whatever the text holds; the
            // last comes from the key. The cast is needed because the braced list must hold one
            // type.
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
            // Colours 0 to 5 are tried with each pair, so this lookup does not depend on the text
            // containing small numbers.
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
    // These three take no key, so they run once per round, outside the loop.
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
            // Here a and b are passed as they are, while the limit in the next call is a reduced
            // to 0 to 999: 1234567 gives 567, and 10000000 gives 0.
            prices->GetPrice(u32(a), u32(b));
            // A limit from the text may reach the cap of ten million points: keep the loop short
            // unless the gold runs out first.
            prices->GetAffordableCount(u32(a), u32(b), u32(a) % 1000);
        }
    }
}

void ReportLookups(IConfig* table, const std::vector<long long>& keys)
{
    // The lookups go to the report data reached through the DynamicData singleton, not to the
    // table passed in. That object does not belong to the table, so releasing the table does not
    // by itself end it.
    ReportBattleInfoData* report = DynamicData::GetInstance()->GetData<ReportBattleInfoData>();
    report->ResetPlayedFlags();
    for (long long key : keys) {
        // One key serves as id, number and time. As a float it loses precision above 2^24:
        // 16777217 becomes 16777216.
        report->FindEvent(static_cast<uint64_t>(key), static_cast<unsigned int>(key), static_cast<float>(key));
        report->FindTimeEvent(static_cast<float>(key));
        // Set before it is asked for, so the next call looks up a key that was just stored, even
        // when the text named no such hero.
        report->SetHeroFinished(static_cast<uint64_t>(key), true);
        report->IsHeroFinished(static_cast<uint64_t>(key));
        report->GetEventCount(static_cast<uint64_t>(key));
    }
    report->ReportXmlText();
}

void CopyLookups(IConfig* table, const std::vector<long long>& keys)
{
    CopyConfig* copy = static_cast<CopyConfig*>(table);
    for (long long key : keys) {
        unsigned int id = static_cast<unsigned int>(key);
        copy->GetCopySection(id);
        copy->GetCopyNode(id);
        copy->GetEliteCopyNode(id);
        copy->GetCopyWave(id);
        copy->GetMonster(id);
        copy->IsEliteCopyNode(id);
        // The kinds run from -1 to 2, so a negative kind is tried with each key as well.
        for (int kind = -1; kind <= 2; ++kind) {
            copy->GetSectionIdAt(id, kind);
            copy->GetSectionIndex(id, kind);
            copy->GetSectionCount(kind);
            copy->GetNodeSection(id, kind);
            copy->GetNodeMainMap(id, kind);
        }
    }
}

void GuideLookups(IConfig* table, const std::vector<long long>& keys)
{
    NewbieGuideConfig* guide = static_cast<NewbieGuideConfig*>(table);
    for (long long key : keys) {
        for (long long index : keys) {
            unsigned int number = static_cast<unsigned int>(key);
            NewbieGuideStep* step = guide->GetGuideStep(number, static_cast<unsigned int>(index));
            // Writing through the returned pointer makes a stale step show up as a bad write,
            // which Touch, being read-only, could not reveal.
            if (step) {
                step->ControlIndex = static_cast<int>(index);
            }
        }
    }
}

void WorldLookups(IConfig* table, const std::vector<long long>& keys)
{
    // Held by value, so each row goes through its copy constructor. Unlike Touch, that also
    // follows members that own memory.
    std::vector<WorldRow> copy = static_cast<WorldConfig*>(table)->GetWorlds();
    (void)copy;
}

void DialogueLookups(IConfig* table, const std::vector<long long>& keys)
{
    NgDlgConfig* dialogues = static_cast<NgDlgConfig*>(table);
    for (long long key : keys) {
        unsigned int id = static_cast<unsigned int>(key);
        dialogues->GetDialog(id);
        // Called whether or not GetDialog found the id, so setting a role on an unknown dialogue
        // is covered too.
        dialogues->SetDialogRole(id, "name", "role.png");
        // The null text is deliberate input: the setter has to accept a dialogue without audio.
        dialogues->SetDialogAudio(id, nullptr);
    }
}

void ExpeditionLookups(IConfig* table, const std::vector<long long>& keys)
{
    ExpeditionCopyConfig* expedition = static_cast<ExpeditionCopyConfig*>(table);
    for (long long key : keys) {
        expedition->GetExpeditionNode(static_cast<unsigned int>(key));
    }
}

// Each table adds its files here.
const TableFile kFiles[] = {
    {"hero.xml", Make<HeroConfig>, HeroLookups},
    {"hero_star.xml", Make<HeroConfig>, HeroLookups},
    {"hero_class.xml", Make<HeroConfig>, HeroLookups},
    {"hero_init_attr.xml", Make<HeroConfig>, HeroLookups},
    {"level_exp.xml", Make<LevelExpConfig>, LevelLookups},
    {"map.xml", Make<MapConfig>, MapLookups},
    {"map_npc.xml", Make<MapConfig>, MapLookups},
    {"map_portal.xml", Make<MapConfig>, MapLookups},
    {"equipment_compound.xml", Make<EquipConfig>, EquipLookups},
    {"equipment_property.xml", Make<EquipConfig>, EquipLookups},
    {"obj.xml", Make<GoodsConfig>, GoodsLookups},
    {"task_cfg.xml", Make<TaskConfig>, TaskLookups},
    {"npc.xml", Make<NpcConfig>, NpcLookups},
    {"vip.xml", Make<VipConfig>, VipLookups},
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
    {"Report_NGFight_1.xml", Make<BattleReportConfig>, ReportLookups},
    {"copy_section.xml", Make<CopyConfig>, CopyLookups},
    {"copy_node.xml", Make<CopyConfig>, CopyLookups},
    {"copy_wave.xml", Make<CopyConfig>, CopyLookups},
    {"elite_copy_node.xml", Make<CopyConfig>, CopyLookups},
    {"tbl_monster.xml", Make<CopyConfig>, CopyLookups},
    {"newbieguide_cfg.xml", Make<NewbieGuideConfig>, GuideLookups},
    {"world.xml", Make<WorldConfig>, WorldLookups},
    {"ngdlgcfg.xml", Make<NgDlgConfig>, DialogueLookups},
    {"expedition_copy.xml", Make<ExpeditionCopyConfig>, ExpeditionLookups},
    {"NameFilter.txt", Make<CharacterNameConfig>, NameLookups},
    {"rand_name.xml", Make<CharacterNameConfig>, NameLookups},
    {nullptr, nullptr, nullptr},
};

// Collects the start of each run of digits until there are six keys, so at most four come from the
// text: "a12b345" gives 0, 1, 12, 345. Signs are ignored ("-5" gives 5) and duplicates stay. The
// text must be NUL-terminated at text[size], or strtoll could read past a number at the very end.
std::vector<long long> KeysOf(const char* text, size_t size)
{
    std::vector<long long> keys = {0, 1};
    for (size_t i = 0; i < size && keys.size() < 6; ++i) {
        // The casts matter: isdigit is undefined for negative values, which bytes from 0x80 up
        // become where char is signed. The look back at the previous byte makes "2015" one key
        // instead of four.
        if (std::isdigit(static_cast<unsigned char>(text[i])) && (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1])))) {
            // A number too long for the type saturates at the largest long long, which the lookups
            // then narrow to 4294967295, or to -1 as an int.
            keys.push_back(std::strtoll(text + i, nullptr, 10));
        }
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t count = 0;
    // Stops at the null row, which leaves 38 files to choose from.
    while (count < sizeof(kFiles) / sizeof(kFiles[0]) && kFiles[count].name) {
        ++count;
    }
    // Without a first byte there is nothing to choose by, and a count of zero would make the
    // remainder below divide by zero.
    if (count == 0 || size < 1) {
        return 0;
    }
    // A first byte of 40 gives 40 % 38 = 2, hero_class.xml. Inserting or reordering rows changes
    // which table a saved input reaches; appending one keeps the choice for bytes below the old
    // count.
    const TableFile& file = kFiles[data[0] % count];
    // The in-place parse writes into its text: a NUL-terminated copy of exactly the input's bytes.
    std::vector<unsigned char> text(data + 1, data + size);
    // The terminator is not counted in the length passed on, size - 1. It also gives a one-byte
    // input a valid pointer to an empty text.
    text.push_back(0);
    IConfig* table = file.make();
    // The lookups follow whatever the parse made of the text, so a table left partly filled by
    // broken input is queried as well.
    table->_ParseConfigFile(file.name, text.data(), static_cast<int>(size - 1));
    // The keys are taken after the parse, from the text as the in-place parse left it.
    file.lookups(table, KeysOf(reinterpret_cast<const char*>(text.data()), size - 1));
    // The table object lives on with its data cleared. The second round then shows whether an
    // index or cached pointer still leads to rows that are gone.
    table->_ClearConfigFileDatas();
    file.lookups(table, {0, 1});
    table->release();
    return 0;
}
