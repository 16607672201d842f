// Asynchronous full loads through the file loader thread: progress over all 41 files, parse
// failures and reads without data (counted as failed so the loading screen can stop waiting), and
// the registry going away while reads are still queued. Frames are stepped by hand; the tests wait
// only for the worker's reads.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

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

struct Progress : public GameConfigDelegate
{
    void OnConfigLoadProgress(int loaded, int total) override { reports.emplace_back(loaded, total); }
    std::vector<std::pair<int, int>> reports;
};

class AsyncLoad : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        PutAllFiles();
        config()->SetDelegate(&m_progress);
        ASSERT_TRUE(config()->Create());
    }
    GameConfig* config() { return GameConfig::GetInstance(); }
    const char* text(const char* id) { return EMResourceManager::sharedResourceManager()->getString(id); }

    Progress m_progress;
};

} // namespace

TEST_F(AsyncLoad, AFullLoadReportsEveryFileOfEveryTable)
{
    config()->LoadAllAsync();
    // Once started, a synchronous full load answers at once.
    EXPECT_TRUE(config()->LoadAllSync());
    DrainFileLoader();
    ASSERT_EQ(41u, m_progress.reports.size());
    for (int i = 0; i < 41; ++i) {
        EXPECT_EQ(std::make_pair(i + 1, 41), m_progress.reports[size_t(i)]);
    }
    EXPECT_EQ(41, config()->GetLoadedFileCount());
    EXPECT_EQ(0, config()->GetFailedFileCount());
    // A completed table has emptied its loaded list again: complete only at that moment, or
    // always for a table without files.
    HeroConfig* hero = config()->GetConfig<HeroConfig>();
    EXPECT_TRUE(hero->GetLoadedFiles().empty());
    EXPECT_FALSE(hero->IsAllLoaded());
    EXPECT_TRUE(config()->GetConfig<ClientDebugConfig>()->IsAllLoaded());
    EXPECT_STREQ("Version %s", text("100000"));
    EXPECT_TRUE(config()->GetConfig<ClientDebugConfig>()->IsLoaded());

    // Started once until reset.
    config()->LoadAllAsync();
    EXPECT_EQ(0, EMResourceManager::sharedResourceManager()->getFileLoader().getPendingCount());
}

// Whatever loads after a full asynchronous load began, before or while its reads are handed over,
// the load still reports each of its files once, in order, and none as failed.
TEST_F(AsyncLoad, LoadsAfterAFullAsynchronousLoadLeaveItsReportsWhole)
{
    struct Case
    {
        const char* what;
        int handedOverFirst;
        std::function<void(GameConfig*)> load;
    };
    const Case cases[] = {
        { "a synchronous full load at once", 0, [](GameConfig* c) { EXPECT_TRUE(c->LoadAllSync()); } },
        { "a synchronous full load midway", 12, [](GameConfig* c) { EXPECT_TRUE(c->LoadAllSync()); } },
        { "the start-up tables again", 5, [](GameConfig* c) { EXPECT_TRUE(c->LoadStartConfigs()); } },
        { "the registry's creation again", 20, [](GameConfig* c) { EXPECT_TRUE(c->Create()); } },
        { "a second asynchronous full load", 30, [](GameConfig* c) { c->LoadAllAsync(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_progress.reports.clear();
        config()->ReloadAllAsync();
        ember::EMFileLoader& loader = EMResourceManager::sharedResourceManager()->getFileLoader();
        ember::EMScheduler* scheduler = ember::EMDirector::sharedDirector()->getScheduler();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_progress.reports.size() < size_t(c.handedOverFirst) && std::chrono::steady_clock::now() < deadline) {
            if (loader.getQueuedResultCount() > 0) {
                scheduler->update(1.0f / 60.0f);
            } else {
                std::this_thread::yield();
            }
        }
        c.load(config());
        DrainFileLoader();
        ASSERT_EQ(41u, m_progress.reports.size());
        for (int i = 0; i < 41; ++i) {
            EXPECT_EQ(std::make_pair(i + 1, 41), m_progress.reports[size_t(i)]);
        }
        EXPECT_EQ(0, config()->GetFailedFileCount());
        EXPECT_STREQ("Hero %s reached level %u", text("20100256"));
    }
}

TEST_F(AsyncLoad, ReloadClearsEveryTableAndLoadsItAgain)
{
    config()->ReloadAllAsync();
    EXPECT_STREQ("", text("20100256"));
    EXPECT_STREQ("", config()->GetConfig<ServerConfig>()->GetCenterServerAddr());
    DrainFileLoader();
    EXPECT_EQ(41u, m_progress.reports.size());
    EXPECT_STREQ("Hero %s reached level %u", text("20100256"));
    EXPECT_STREQ("10.0.0.1", config()->GetConfig<ServerConfig>()->GetCenterServerAddr());
}

TEST_F(AsyncLoad, AReloadWhileReadsAreQueuedDropsTheSupersededReads)
{
    // The second reload comes before a single read of the first has been handed over.
    config()->ReloadAllAsync();
    config()->ReloadAllAsync();
    DrainFileLoader();
    ASSERT_EQ(41u, m_progress.reports.size());
    for (int i = 0; i < 41; ++i) {
        EXPECT_EQ(std::make_pair(i + 1, 41), m_progress.reports[size_t(i)]);
    }
    EXPECT_EQ(41, config()->GetLoadedFileCount());
    EXPECT_EQ(0, config()->GetFailedFileCount());
    EXPECT_STREQ("Hero %s reached level %u", text("20100256"));
}

TEST_F(AsyncLoad, FilesThatNeverCountAreCountedAsFailed)
{
    // A broken language file (its table is cleared) and a file the loader cannot read.
    Put("Language.xml", "<root><s ID=\"1\" VALUE=\"a\"/><s VALUE=\"b\"/></root>");
    Remove("vip.xml");
    testing::internal::CaptureStdout();
    config()->ReloadAllAsync();
    DrainFileLoader();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Config File Language.xml Parse Fail!")) << out;
    EXPECT_EQ(39, config()->GetLoadedFileCount());
    EXPECT_EQ(2, config()->GetFailedFileCount());
    ASSERT_EQ(39u, m_progress.reports.size());
    EXPECT_EQ(std::make_pair(39, 41), m_progress.reports.back());
    EXPECT_STREQ("", text("1"));

    // A new full load starts both counts again.
    Put("Language.xml", cfgtest::kLanguage);
    Put("vip.xml", ValidText("vip.xml"));
    config()->ReloadAllAsync();
    EXPECT_EQ(0, config()->GetFailedFileCount());
    DrainFileLoader();
    EXPECT_EQ(41, config()->GetLoadedFileCount());
    EXPECT_EQ(0, config()->GetFailedFileCount());
}

TEST_F(AsyncLoad, CompletionsWithoutAPathOrDataAreIgnored)
{
    BaseDataConfig* base = config()->GetConfig<BaseDataConfig>();
    cfgtest::Bytes bytes("<base><d key=\"K\" value=\"v\"/></base>");
    base->OnFileDataLoaded(nullptr, bytes.get(), bytes.size());
    base->OnFileDataLoaded("", bytes.get(), bytes.size());
    EXPECT_EQ(0, config()->GetFailedFileCount());
    base->OnFileDataLoaded("base_data.xml", nullptr, 5);
    base->OnFileDataLoaded("base_data.xml", bytes.get(), 0);
    EXPECT_STREQ("", base->GetString("K", ""));
    EXPECT_TRUE(m_progress.reports.empty());
    EXPECT_EQ(0, config()->GetLoadedFileCount());
    EXPECT_EQ(2, config()->GetFailedFileCount());
    base->OnFileDataLoaded("base_data.xml", bytes.get(), bytes.size());
    EXPECT_STREQ("v", base->GetString("K", ""));
    EXPECT_EQ(1u, m_progress.reports.size());
}

TEST_F(AsyncLoad, DestroyingTheRegistryWithReadsQueuedDropsTheirCompletions)
{
    config()->LoadAllAsync();
    GameConfig::DestroyInstance();
    // The queued reads still hold the tables' callbacks; delivering them must reach no table.
    DrainFileLoader();
    EXPECT_TRUE(m_progress.reports.empty());
}

TEST_F(AsyncLoad, ACompletionAtACallbackWithoutADelegateIsDropped)
{
    struct Recorder : public AsyncCallbackDelegate
    {
        void OnFileDataLoaded(const char* path, unsigned char* data, int size) override { files.push_back(path); }
        void OnTextureLoaded(ember::EMTexture2D*, const char* file, const char*, const char*, bool) override
        {
            files.push_back(std::string("texture ") + file);
        }
        void OnArmatureLoaded(const char* path, const char* key, const ArmatureSheetList& sheets,
                              float progress) override
        {
            files.push_back(std::string("armature ") + path + " " + key + " " + std::to_string(sheets.size()));
        }
        std::vector<std::string> files;
    };
    Recorder recorder;
    GlobalAsyncCallback* callback = new GlobalAsyncCallback();
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    resources->loadFileAsync("obj.xml", callback, fileloaded_selector(GlobalAsyncCallback::OnFileDataLoaded));
    DrainFileLoader();
    callback->SetDelegate(&recorder);
    resources->loadFileAsync("npc.xml", callback, fileloaded_selector(GlobalAsyncCallback::OnFileDataLoaded));
    DrainFileLoader();
    callback->OnTextureLoaded(nullptr, "a.png", "", "", false);
    // Path and key go on apart: a stand-in export answers under the asked name.
    callback->OnArmatureLoaded("default.json", "hero.json", ArmatureSheetList{{"a.plist", "a.png"}}, 1.0f);
    EXPECT_EQ((std::vector<std::string>{"npc.xml", "texture a.png", "armature default.json hero.json 1"}),
              recorder.files);
    EXPECT_EQ(1u, callback->retainCount()); // the loader let its target go
    callback->release();
}
