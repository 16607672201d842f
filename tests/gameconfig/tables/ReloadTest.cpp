// The shipped tables loaded a second time without a clear between (a table's own LoadSync again, as
// LoadAllSync does for the start-up tables): every list of rows holds what one load gives, not
// its rows twice, and each table's first load left rows in the list at all.
#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <sstream>

#include "../ConfigFixture.h"
#include "BattleReportConfig.h"
#include "CharacterNameConfig.h"
#include "CopyConfig.h"
#include "EquipConfig.h"
#include "GameConfig.h"
#include "NewbieGuideConfig.h"
#include "TalentConfig.h"
#include "TaskConfig.h"
#include "WorldConfig.h"

namespace {

// The sample files are handed to the fixture as text, so both loads in the test read the same
// input and any difference in counts comes from the tables.
struct ShippedReload : public cfgtest::ConfigFixture
{
    // Every file the tables register, as the sample set ships it.
    void PutShippedFiles()
    {
        for (const std::string& name : AllFileNames()) {
            std::string text;
            // The "/config/" folder is tried first and the first file that opens wins, so a name
            // present in both folders is read from "/config/".
            for (const char* folder : { "/config/", "/" }) {
                // Binary mode keeps the bytes as they are on disk, with no line-end translation.
                std::ifstream in(std::string(EM_RESOURCE_DIR) + folder + name, std::ios::binary);
                if (in) {
                    std::ostringstream bytes;
                    bytes << in.rdbuf();
                    text = bytes.str();
                    break;
                }
            }
            // A file found in neither folder and a file of no bytes both leave the text empty, so
            // either one fails here under its name.
            ASSERT_FALSE(text.empty()) << name;
            Put(name, text);
        }
    }
};

// One list to compare across loads. Two entries may share a table, as the normal and elite
// sections do.
struct List
{
    const char* name;
    IConfig* table;
    // Reads the size at the moment of the call, so the same entry serves before and after the
    // reload.
    std::function<size_t()> count;
};

} // namespace

TEST_F(ShippedReload, ASecondLoadOfATableListsItsRowsOnce)
{
    PutShippedFiles();
    GameConfig* config = GameConfig::GetInstance();
    ASSERT_TRUE(config->Create());
    ASSERT_TRUE(config->LoadAllSync());

    CopyConfig* copies = config->GetConfig<CopyConfig>();
    TaskConfig* tasks = config->GetConfig<TaskConfig>();
    TalentConfig* talents = config->GetConfig<TalentConfig>();
    WorldConfig* worlds = config->GetConfig<WorldConfig>();
    EquipConfig* equips = config->GetConfig<EquipConfig>();
    CharacterNameConfig* names = config->GetConfig<CharacterNameConfig>();
    NewbieGuideConfig* guides = config->GetConfig<NewbieGuideConfig>();
    BattleReportConfig* report = config->GetConfig<BattleReportConfig>();
    // The lambdas capture the table pointers above by reference, so the entries may be used only
    // while those locals live.
    const std::vector<List> lists = {
        { "normal sections", copies, [&] { return size_t(copies->GetSectionCount(0)); } },
        { "elite sections", copies, [&] { return size_t(copies->GetSectionCount(1)); } },
        { "tasks", tasks, [&] { return tasks->GetTasks().size(); } },
        { "first-type talents", talents, [&] { return talents->GetTalentsOfFirstType().size(); } },
        { "worlds", worlds, [&] { return worlds->GetWorlds().size(); } },
        { "compounds", equips, [&] { return equips->GetEquipCompoundList().size(); } },
        { "family names", names, [&] { return names->GetFamilyNames().size(); } },
        { "given names", names, [&] { return names->GetLastNames().size(); } },
        { "guide steps", guides,
          [&] {
              // Steps are summed over the guides: steps appended again to a guide that already
              // exists would leave the number of guides unchanged. Guides of 3 and 4 steps count
              // as 7, and as 14 if doubled.
              size_t steps = 0;
              for (const auto& guide : guides->GetGuides()) {
                  steps += guide.second.size();
              }
              return steps;
          } },
        { "report heroes", report, [&] { return report->GetHeroes().size(); } },
        { "report time events", report, [&] { return report->GetTimeEvents().size(); } },
    };
    std::vector<size_t> once;
    for (const List& list : lists) {
        once.push_back(list.count());
        // An empty list would pass the final comparison as 0 against 0 and prove nothing.
        EXPECT_GT(once.back(), 0u) << list.name << ": the shipped file gives no row to count";
    }
    // A table with two entries is reloaded twice here. If it appended, 10 sections would become
    // 30, while a table with one entry would go from 10 to 20.
    for (const List& list : lists) {
        EXPECT_TRUE(list.table->LoadSync()) << list.name;
    }
    // The counts were pushed in the order of the entries, so the same index pairs each count with
    // its list.
    for (size_t i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(once[i], lists[i].count()) << lists[i].name;
    }
}
