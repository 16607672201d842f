// The registry's synchronous life: creation order and counts, the start-up load and its failure,
// the full synchronous load on top of loaded tables, and the table base's hooks.
#include <gtest/gtest.h>

#include "../ConfigFixture.h"
#include "BaseDataConfig.h"
#include "ClientDebugConfig.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "PendingConfigs.h"
#include "ServerConfig.h"

using cfgtest::ConfigFixture;
using ember::EMResourceManager;

namespace {

// Drives the config registry on the calling thread and checks what its tables hold afterwards. The
// tests write files through the fixture, run Create or LoadAllSync, then read results back through
// the tables and, for language strings, through the resource manager. State therefore sits in two
// singletons: the registry with its tables, and the resource manager with its strings. Files must
// be put before the load that should see them, since a load that has succeeded is not repeated.
// The last tests build tables by hand and call their hooks directly, without any loader.
class Registry : public ConfigFixture
{
protected:
    GameConfig* config() { return GameConfig::GetInstance(); }
    const char* text(const char* id) { return EMResourceManager::sharedResourceManager()->getString(id); }

    // What every table holds of the start-up files; all empty after a failed start.
    void ExpectStartTablesEmpty()
    {
        EXPECT_STREQ("", text("20100256"));
        EXPECT_STREQ("", config()->GetConfig<ServerConfig>()->GetCenterServerAddr());
        EXPECT_EQ(0, config()->GetConfig<ServerConfig>()->GetCenterServerPort());
        // The fallback "none" differs from both an empty string and the stored "font.ttf", so
        // getting it back proves the key itself is gone.
        EXPECT_STREQ("none", config()->GetConfig<BaseDataConfig>()->GetString("DEFAULT_FONT_FILE", "none"));
    }
};

} // namespace

TEST_F(Registry, GetConfigCreatesOneTableAndCountsItsFilesOnce)
{
    HeroConfig* hero = config()->GetConfig<HeroConfig>();
    ASSERT_NE(nullptr, hero);
    // The four files counted are HeroConfig's own; asking for the table again must leave the total
    // at 4, not raise it to 8.
    EXPECT_EQ(4, config()->GetTotalFileCount());
    EXPECT_EQ(hero, config()->GetConfig<HeroConfig>());
    EXPECT_EQ(4, config()->GetTotalFileCount());
    EXPECT_EQ(1u, config()->GetConfigCount());
    EXPECT_EQ((std::vector<std::string>{"hero.xml", "hero_star.xml", "hero_class.xml", "hero_init_attr.xml"}),
              hero->GetRegisteredFiles());
}

TEST_F(Registry, CreateMakesEveryTableAndLoadsTheStartTables)
{
    // The start files have to exist before Create, which reads them and fails if one is missing.
    PutStartFiles();
    // A table asked for before Create is found, not made twice.
    HeroConfig* early = config()->GetConfig<HeroConfig>();
    ASSERT_TRUE(config()->Create());
    EXPECT_TRUE(config()->IsCreated());
    EXPECT_EQ(24u, config()->GetConfigCount());
    // The sum over all 24 tables, including the four files already counted when the early
    // HeroConfig was made. Registering that table's files a second time would give 45.
    EXPECT_EQ(41, config()->GetTotalFileCount());
    EXPECT_EQ(early, config()->GetConfig<HeroConfig>());
    EXPECT_STREQ("Hero %s reached level %u", text("20100256"));
    EXPECT_STREQ("10.0.0.1", config()->GetConfig<ServerConfig>()->GetCenterServerAddr());
    EXPECT_STREQ("font.ttf", config()->GetConfig<BaseDataConfig>()->GetString("DEFAULT_FONT_FILE", ""));
    EXPECT_TRUE(config()->GetConfig<LanguageConfig>()->IsLoadAtStart());
    EXPECT_FALSE(config()->GetConfig<HeroConfig>()->IsLoadAtStart());

    // A second Create touches nothing: not even a changed file is read.
    Put("Server.xml", "<Server><CenterServer Addr=\"changed\"/><UpdateServer/><PayServer/></Server>");
    EXPECT_TRUE(config()->Create());
    EXPECT_STREQ("10.0.0.1", config()->GetConfig<ServerConfig>()->GetCenterServerAddr());
    EXPECT_EQ(41, config()->GetTotalFileCount());
}

TEST_F(Registry, AFailedStartEmptiesEveryTableAndTheNextCreateRetries)
{
    struct Case
    {
        const char* file;
        const char* broken;
    };
    // In order: a root element left open, an entry without its value, a missing PayServer element,
    // and a string without its ID. Each one alone must fail the whole start.
    const Case cases[] = {
        {"base_data.xml", "<base><d key=\"A\" value=\"1\"/>"},
        {"base_data.xml", "<base><d key=\"A\"/></base>"},
        {"Server.xml", "<Server><CenterServer Addr=\"h\" Port=\"1\"/><UpdateServer Addr=\"u\"/></Server>"},
        {"Language.xml", "<root><s VALUE=\"no id\"/></root>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.broken);
        // The previous round ends with a created registry, and Create on that one would return
        // true without reading the broken file.
        GameConfig::DestroyInstance();
        // The strings are held by the resource manager, not by the registry, so they are dropped
        // separately. Text left from the previous round could otherwise be mistaken for a result
        // of this one.
        EMResourceManager::sharedResourceManager()->removeAllStrings();
        PutStartFiles();
        // Must follow PutStartFiles: the entry of the same name is replaced, leaving one broken
        // file beside two good ones.
        Put(c.file, c.broken);
        EXPECT_FALSE(config()->Create());
        EXPECT_FALSE(config()->IsCreated());
        ExpectStartTablesEmpty();

        PutStartFiles();
        // The same registry instance is used again, with no DestroyInstance between, so a failed
        // start must not leave it marked as created.
        EXPECT_TRUE(config()->Create());
        EXPECT_STREQ("Hero %s reached level %u", text("20100256"));
        EXPECT_EQ(7000, config()->GetConfig<ServerConfig>()->GetCenterServerPort());
        EXPECT_EQ(9u, config()->GetConfig<BaseDataConfig>()->GetUInt("MAX_TOAST_NUMS", 0));
    }
}

TEST_F(Registry, AMissingStartFileFailsTheStart)
{
    PutStartFiles();
    // The file leaves the package but stays in the catalogue, so the failure comes from reading
    // it, not from an unknown name.
    Remove("base_data.xml");
    EXPECT_FALSE(config()->Create());
    ExpectStartTablesEmpty();
}

TEST_F(Registry, LoadAllSyncParsesTheStartTablesAgainAndFirstKeysStay)
{
    PutAllFiles();
    ASSERT_TRUE(config()->Create());
    Put("Language.xml", "<root><s ID=\"20100256\" VALUE=\"second\"/><s ID=\"7\" VALUE=\"new\"/></root>");
    Put("base_data.xml", "<base><d key=\"MAX_TOAST_NUMS\" value=\"3\"/><d key=\"NEW\" value=\"x\"/></base>");
    EXPECT_TRUE(config()->LoadAllSync());
    EXPECT_STREQ("Hero %s reached level %u", text("20100256"));
    EXPECT_STREQ("new", text("7"));
    BaseDataConfig* base = config()->GetConfig<BaseDataConfig>();
    // The start-up load stored 9; the second parse offers 3 for the same key and is ignored, while
    // the unknown key NEW is added.
    EXPECT_EQ(9u, base->GetUInt("MAX_TOAST_NUMS", 0));
    EXPECT_STREQ("x", base->GetString("NEW", ""));

    // Done once: a later call reads nothing.
    Put("base_data.xml", "<base><d key=\"LATER\" value=\"y\"/></base>");
    EXPECT_TRUE(config()->LoadAllSync());
    EXPECT_STREQ("", base->GetString("LATER", ""));
}

TEST_F(Registry, AFailedLoadAllSyncClearsEveryTableAndIsTriedAgain)
{
    PutAllFiles();
    ASSERT_TRUE(config()->Create());
    // One unreadable file of a table outside the start-up set is enough to empty the start-up
    // tables too.
    Remove("hero_class.xml");
    EXPECT_FALSE(config()->LoadAllSync());
    ExpectStartTablesEmpty();
    Put("hero_class.xml", ValidText("hero_class.xml"));
    EXPECT_TRUE(config()->LoadAllSync());
    // The retry has to parse the start-up files again as well, because the failed load had cleared
    // them.
    EXPECT_STREQ("Hero %s reached level %u", text("20100256"));
}

TEST_F(Registry, OnlyTablesMissingTheirHooksLogTheOverrideError)
{
    PutStartFiles();
    ASSERT_TRUE(config()->Create());
    // Capturing starts after Create, so only output of the clearing is searched.
    testing::internal::CaptureStdout();
    config()->ClearAllConfigs();
    EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStdout().find("You Must Override"));

    // Overrides nothing, so each call below lands in the base class's own hook.
    struct Bare : public IConfig
    {
    };
    Bare* bare = new Bare();
    testing::internal::CaptureStdout();
    bare->_RegisterConfigFiles();
    bare->_ClearConfigFileDatas();
    cfgtest::Bytes bytes("<r/>");
    // The base parse hook logs its error yet still returns true.
    EXPECT_TRUE(bare->_ParseConfigFile("x.xml", bytes.get(), bytes.size()));
    std::string out = testing::internal::GetCapturedStdout();
    for (const char* hook : {"_RegisterConfigFiles", "_ClearConfigFileDatas", "_ParseConfigFile"}) {
        EXPECT_NE(std::string::npos, out.find(std::string("You Must Override This Function : ") + hook)) << out;
    }
    bare->release();
}

TEST_F(Registry, RegisterConfigFileIgnoresEmptyNamesAndKeepsDuplicates)
{
    struct Files : public PendingConfig
    {
        // Empty on purpose: the list then holds only the names the test registers itself.
        void _RegisterConfigFiles() override {}
    };
    Files* table = new Files();
    table->RegisterConfigFile(nullptr);
    table->RegisterConfigFile("");
    table->RegisterConfigFile("a.xml");
    table->RegisterConfigFile("a.xml");
    // Four calls, two kept: null and the empty name are dropped, the repeated "a.xml" counts
    // twice.
    EXPECT_EQ(2, table->GetConfigFileCount());
    EXPECT_FALSE(table->IsAllLoaded());
    table->ClearRegisteredFiles();
    EXPECT_TRUE(table->IsAllLoaded()); // a table without files is always complete
    EXPECT_TRUE(table->LoadSync());
    EXPECT_FALSE(config()->RegisterConfig(nullptr));
    EXPECT_FALSE(config()->AddToLoadList(nullptr));
    table->release();
}

TEST_F(Registry, ATableTellsItsListenerOfEachFileAndOfItsCompletion)
{
    struct Spy : public ConfigFileDelegate
    {
        void OnConfigFileLoaded(int loaded, int registered) override
        {
            events.push_back(std::to_string(loaded) + "/" + std::to_string(registered));
        }
        // Asks the table during the callback, so "finished" is recorded only if the loaded list is
        // still full at that moment; it is emptied afterwards.
        void OnConfigLoadFinished() override { events.push_back(table->IsAllLoaded() ? "finished" : "early"); }
        void OnConfigFileFailed(const char* path) override { events.push_back(std::string("failed ") + path); }
        IConfig* table = nullptr;
        std::vector<std::string> events;
    };
    HeroConfig* hero = new HeroConfig();
    // The registry did not make this table, so its files are registered by hand; without them the
    // reports could not count up to 4.
    hero->_RegisterConfigFiles();
    Spy spy;
    // Set before the first delivery, since the finish callback dereferences it.
    spy.table = hero;
    hero->SetConfigFileDelegate(&spy);
    for (const char* name : {"hero.xml", "hero_star.xml", "hero_class.xml", "hero_init_attr.xml"}) {
        cfgtest::Bytes bytes(ValidText(name));
        hero->OnFileDataLoaded(name, bytes.get(), bytes.size());
    }
    EXPECT_EQ((std::vector<std::string>{"1/4", "2/4", "3/4", "4/4", "finished"}), spy.events);
    EXPECT_TRUE(hero->GetLoadedFiles().empty());

    // A failed parse counts nothing and starts the table's list again.
    LanguageConfig* language = new LanguageConfig();
    language->_RegisterConfigFiles();
    spy.events.clear();
    spy.table = language;
    language->SetConfigFileDelegate(&spy);
    cfgtest::Bytes broken("<r><s/></r>");
    language->OnFileDataLoaded("Language.xml", broken.get(), broken.size());
    // Neither "1/1" nor "finished" may appear beside the failure.
    EXPECT_EQ((std::vector<std::string>{"failed Language.xml"}), spy.events);
    EXPECT_TRUE(language->GetLoadedFiles().empty());
    hero->release();
    language->release();
}
