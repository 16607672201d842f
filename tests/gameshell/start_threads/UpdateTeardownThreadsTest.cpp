// The resource update at the shell's start and end: the start settles an install that a stopped
// process left half done before the list is read; the soft reset drops the battle, effect, skill
// and armature singletons and leaves a running update alone; the teardown stops the update's
// transfer thread before it frees the loader and the file layer. Run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "../UpdateFixture.h"
#include "ArmatureHelper.h"
#include "BattleManager.h"
#include "EffectManager.h"
#include "HttpPeer.h"
#include "InstallCommit.h"
#include "ServerConfig.h"
#include "SkillManager.h"

using namespace shelltest;

namespace {

struct UpdateTeardownThreadsTest : GameFixture
{
};

} // namespace

TEST_F(UpdateTeardownThreadsTest, ResetKeepsTheUpdateAndTeardownStopsItBeforeFreeing)
{
    const uint32_t words[5] = {1, 3, 5, 960, 640};
    const updatetest::File big{"big.png", "", "pkg/big.pkg", updatetest::Bytes(20000, 21)};
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    peer.answer("/update", HttpPeer::Answer{200, "OK", {},
                                            "{\"app\":{\"status\":0},\"res\":{\"status\":1,\"update_url\":\"" +
                                                peer.url("/res/") + "\"}}"});
    peer.answer("/res/res_hash", HttpPeer::Answer{200, "OK", {}, updatetest::ListOf({big}, words)});
    HttpPeer::Answer held;
    held.never = true; // the transfer is under way when the process ends
    peer.answer("/res/" + big.dst, held);
    CreateGame();
    Put("Server.xml", "<Server>\n  <CenterServer Addr=\"127.0.0.1\" Port=\"7000\"/>\n  <UpdateServer Addr=\"" +
                          peer.url("/update") + "\"/>\n  <PayServer Addr=\"http://127.0.0.1/%s\"/>\n</Server>\n");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<ServerConfig>()->LoadSync());

    ResourceUpdate* update = ResourceUpdate::GetInstance();
    update->Start();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool fetching = false;
    while (!fetching && std::chrono::steady_clock::now() < end) {
        Frame(0.25f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The entrance screen's answer to the check.
        if (update->GetState() == ResourceUpdate::kStateCheckFinished) {
            update->StartDownload();
        }
        for (const HttpPeer::Request& r : peer.requests()) {
            fetching = fetching || r.path == "/res/" + big.dst;
        }
    }
    ASSERT_TRUE(fetching) << update->GetState();

    BattleManager::GetInstance();
    EffectManager::GetInstance();
    SkillManager::GetInstance();
    ArmatureHelper::GetInstance();
    GameMain* game = GameMain::GetInstance();
    EXPECT_TRUE(game->Destroy());
    EXPECT_FALSE(BattleManager::HasInstance());
    EXPECT_FALSE(EffectManager::HasInstance());
    EXPECT_FALSE(SkillManager::HasInstance());
    EXPECT_FALSE(ArmatureHelper::HasInstance());
    EXPECT_TRUE(ResourceUpdate::HasInstance());
    EXPECT_EQ(update->GetState(), ResourceUpdate::kStateDownloading);

    const auto before = std::chrono::steady_clock::now();
    GameMain::DestroyInstance();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_FALSE(ResourceUpdate::HasInstance());
    EXPECT_FALSE(ResourceLoader::HasInstance());
    EXPECT_FALSE(ArmatureHelper::HasInstance());
}

TEST_F(UpdateTeardownThreadsTest, TheStartFinishesAnInstallWhoseSwitchWasDecided)
{
    // A process stopped after its journal and the first of two moves.
    const std::string root = ember::EMFileUtils::sharedFileUtils()->getResourceRootPath();
    std::filesystem::create_directories(root + "pkg");
    std::ofstream(root + "pkg/a.pkg", std::ios::binary) << "new a";
    std::ofstream(root + "pkg/.b.pkg.stage.9.1", std::ios::binary) << "new b";
    std::ofstream(root + "pkg/b.pkg", std::ios::binary) << "old b";
    std::filesystem::create_hard_link(root + "pkg/b.pkg", root + "pkg/.b.pkg.backup.9.1");
    std::ofstream(root + "pkg/.a.pkg.backup.9.0", std::ios::binary) << "old a";
    const std::vector<InstallCommit::Entry> entries = {{"pkg/a.pkg", ".a.pkg.stage.9.0", ".a.pkg.backup.9.0"},
                                                       {"pkg/b.pkg", ".b.pkg.stage.9.1", ".b.pkg.backup.9.1"}};
    std::ofstream(root + InstallCommit::kJournalName, std::ios::binary) << InstallCommit::JournalText(true, entries);

    CreateGame();
    auto read = [&](const std::string& relative) {
        std::ifstream in(root + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read("pkg/a.pkg"), "new a");
    EXPECT_EQ(read("pkg/b.pkg"), "new b");
    EXPECT_FALSE(std::filesystem::exists(root + InstallCommit::kJournalName));
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(root + "pkg")) {
        files += e.is_regular_file();
    }
    EXPECT_EQ(files, 2u);
}
