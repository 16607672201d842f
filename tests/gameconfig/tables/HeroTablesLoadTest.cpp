// The talent, price, skill, enchanting and rune tables load their files through the registry with
// the fixture's texts, beside every other table.
#include <gtest/gtest.h>

#include "../ConfigFixture.h"
#include "EquipEnchantConfig.h"
#include "GameConfig.h"
#include "RuneConfig.h"
#include "SkillConfig.h"
#include "TalentConfig.h"
#include "TalentPriceConfig.h"

namespace {
// An empty fixture of its own, which gives these tests their suite name while the setup and the
// file texts come from ConfigFixture.
struct HeroTablesLoad : public cfgtest::ConfigFixture
{
};
} // namespace

TEST_F(HeroTablesLoad, EachTableReadsItsFilesThroughTheRegistry)
{
    // The texts have to be in place before LoadAllSync reads them; the ASSERTs below end the test
    // early, as the lookups need loaded tables.
    PutAllFiles();
    GameConfig* config = GameConfig::GetInstance();
    ASSERT_TRUE(config->Create());
    ASSERT_TRUE(config->LoadAllSync());
    // The total counts the files of every table in the registry; the five tables checked below
    // account for 4 + 2 + 3 + 2 + 1 = 12 of them.
    EXPECT_EQ(41, config->GetTotalFileCount());

    SkillConfig* skills = config->GetConfig<SkillConfig>();
    EXPECT_EQ(4, skills->GetConfigFileCount());
    ASSERT_NE(nullptr, skills->GetSkill(100));
    EXPECT_EQ("Strike", skills->GetSkill(100)->name);
    EXPECT_EQ(100u, skills->GetFightOrderSkill(1, 1, 0));
    ASSERT_NE(nullptr, skills->GetSkillLevels(100));
    EXPECT_EQ(10u, skills->GetSkillLevels(100)->basc_silver);
    EXPECT_FLOAT_EQ(5.0f, skills->GetPassiveAttributeValue(100, 1, 3));

    EquipEnchantConfig* enchant = config->GetConfig<EquipEnchantConfig>();
    EXPECT_EQ(2, enchant->GetConfigFileCount());
    EXPECT_EQ(10u, enchant->GetEnchantStarExp(2, 1));
    EXPECT_EQ(15u, enchant->GetEnchantAttrValue(3, 2, 3));

    RuneConfig* runes = config->GetConfig<RuneConfig>();
    EXPECT_EQ(3, runes->GetConfigFileCount());
    EXPECT_NE(nullptr, runes->GetRune(1));
    EXPECT_NE(nullptr, runes->GetRunePropertyByPos(1));
    EXPECT_NE(nullptr, runes->GetRuneExtra(1));

    TalentConfig* talents = config->GetConfig<TalentConfig>();
    EXPECT_EQ(2, talents->GetConfigFileCount());
    EXPECT_NE(nullptr, talents->GetTalent(1));
    EXPECT_EQ(5u, talents->GetBuyTalentPointCount(50));

    TalentPriceConfig* prices = config->GetConfig<TalentPriceConfig>();
    EXPECT_EQ(1, prices->GetConfigFileCount());
    EXPECT_EQ(60u, prices->GetPrice(0, 3));

    // Clearing empties the tables in place: the pointers fetched above are used again without
    // another GetConfig. Lookups that return a row now give null, and those that return a number
    // give 0.
    config->ClearAllConfigs();
    EXPECT_EQ(nullptr, skills->GetSkill(100));
    EXPECT_EQ(0u, enchant->GetEnchantStarExp(2, 1));
    EXPECT_EQ(nullptr, runes->GetRune(1));
    EXPECT_EQ(nullptr, talents->GetTalent(1));
    EXPECT_EQ(0u, prices->GetPrice(0, 3));
}
