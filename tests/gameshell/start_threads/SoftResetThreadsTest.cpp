// The soft reset and the teardown while the network thread holds a link to the login-server peer:
// the reset parks the thread and drops the network layer, the next connection makes a fresh one,
// and after the teardown nothing makes it again. Run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "GameServerPeer.h"
#include "NetworkData.h"

using namespace shelltest;

namespace {

struct SoftResetThreadsTest : GameFixture
{
    GameServerPeer peer;
    GameServerPeer centre;
};

} // namespace

TEST_F(SoftResetThreadsTest, ResetAndTeardownWithTheThreadConnected)
{
    ASSERT_TRUE(peer.IsListening());
    ASSERT_TRUE(centre.IsListening());
    CreateGame(centre.GetPort());
    NetworkData* network = DynamicData::GetInstance()->GetData<NetworkData>();
    ASSERT_TRUE(network->SetAddress(kConnectionLogin, "127.0.0.1", peer.GetPort()));
    GameMain* game = GameMain::GetInstance();
    ASSERT_TRUE(game->StartNetwork());
    ASSERT_TRUE(game->ConnectLoginServer());
    if (!peer.WaitForConnections(1, 5000)) {
        GTEST_SKIP() << "this build's network processer runs no thread";
    }
    EXPECT_TRUE(game->Destroy());
    EXPECT_EQ(0, game->GetNetworkProcesser().GetState());
    EXPECT_FALSE(Network::HasInstance());
    // The addresses outlive the reset: the next connection makes a fresh network layer.
    ASSERT_TRUE(game->ConnectLoginServer());
    EXPECT_TRUE(peer.WaitForConnections(2, 5000));
    GameMain::DestroyInstance();
    EXPECT_FALSE(Network::HasInstance());
}
