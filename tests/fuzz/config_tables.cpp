// Feeds arbitrary text to the configuration tables: the first byte picks one table file, the rest is
// its text; then every lookup of that table runs with 0, 1 and the first numbers found in the text.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BattleReportConfig.h"
#include "CopyConfig.h"
#include "DynamicData.h"
#include "ExpeditionCopyConfig.h"
#include "IConfig.h"
#include "NewbieGuideConfig.h"
#include "NgDlgConfig.h"
#include "WorldConfig.h"

namespace {

// One table file: how to make its table and how to exercise its lookups with a few keys.
struct TableFile
{
    const char* name;
    IConfig* (*make)();
    void (*lookups)(IConfig* table, const std::vector<long long>& keys);
};

template <typename T>
IConfig* Make()
{
    return new T();
}

void ReportLookups(IConfig* table, const std::vector<long long>& keys)
{
    ReportBattleInfoData* report = DynamicData::GetInstance()->GetData<ReportBattleInfoData>();
    report->ResetPlayedFlags();
    for (long long key : keys) {
        report->FindEvent(static_cast<uint64_t>(key), static_cast<unsigned int>(key), static_cast<float>(key));
        report->FindTimeEvent(static_cast<float>(key));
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
            if (step) {
                step->ControlIndex = static_cast<int>(index);
            }
        }
    }
}

void WorldLookups(IConfig* table, const std::vector<long long>& keys)
{
    std::vector<WorldRow> copy = static_cast<WorldConfig*>(table)->GetWorlds();
    (void)copy;
}

void DialogueLookups(IConfig* table, const std::vector<long long>& keys)
{
    NgDlgConfig* dialogues = static_cast<NgDlgConfig*>(table);
    for (long long key : keys) {
        unsigned int id = static_cast<unsigned int>(key);
        dialogues->GetDialog(id);
        dialogues->SetDialogRole(id, "name", "role.png");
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
