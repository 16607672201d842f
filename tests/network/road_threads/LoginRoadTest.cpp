// The whole login road on the network thread, from the centre to the game server, each server a
// loopback peer: the requests each one sees (a server's first request answers its connect's record
// and only the connected state's pass sends it, so the frames prove each connect and each state 5 in
// turn), the states the main thread sees in the road's order, and the bodies byte by byte; and a
// login address that comes again unchanged still moves the road on.
#include <gtest/gtest.h>

#include "RoadThreadsFixture.h"

using namespace roadtest;
using namespace roadthreads;
using shelltest::TextAt;
using shelltest::U32At;

using LoginRoadOnTheThread = NetworkProcesserTest;

TEST_F(LoginRoadOnTheThread, TheRoadFromTheCentreToTheGameServer)
{
    GameServerPeer centre, login, character, game;
    for (GameServerPeer* p : { &centre, &login, &character, &game }) {
        ASSERT_TRUE(p->IsListening());
    }
    PutServerFile(centre.GetPort());
    Channel* channel = StartLumoChannel("6.1");
    ASSERT_NE(channel, nullptr);
    const uint64_t key = 0x0102030405060708ull;
    const uint64_t characterId = 0x1112131415161718ull;
    centre.ReplyTo(100, GameServerPeer::MakeFrame(101, Body().Address("login.test", login.GetPort()).bytes));
    login.ReplyTo(302, GameServerPeer::MakeFrame(303, Body().U32(10000).U32(1).Raw(ServerRecordBytes("North", 11, 4)).bytes));
    login.ReplyTo(300, GameServerPeer::MakeFrame(301, LoginReply(10000, key, "road_1", 4242)));
    login.ReplyTo(304, GameServerPeer::MakeFrame(305, Body().U32(555).Address("127.0.0.1", character.GetPort()).bytes));
    character.ReplyTo(307, GameServerPeer::MakeFrame(308, Body().U32(1).U64(characterId).bytes));
    character.ReplyTo(309, GameServerPeer::MakeFrame(310, Body().Address("127.0.0.1", game.GetPort()).bytes));
    game.ReplyTo(311, GameServerPeer::MakeFrame(312));

    GameMain* gameMain = GameMain::GetInstance();
    NetworkProcesser& processer = gameMain->GetNetworkProcesser();
    ASSERT_TRUE(gameMain->StartNetwork());
    ASSERT_TRUE(gameMain->ConnectCenterServer());
    // Each state as the main thread finds it, once per change.
    std::vector<int32_t> seen;
    const auto look = [&] {
        const int32_t state = processer.GetState();
        if (seen.empty() || seen.back() != state) {
            seen.push_back(state);
        }
    };
    look();

    bool loggingIn = false;
    bool askedForCharacterServer = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        Network::GetInstance()->DispatchMessages();
        look();
        processer.Update();
        DeliverNotifications();
        look();
        if (!loggingIn && posted.Count("get_server_list_done") == 1) {
            loggingIn = true;
            ASSERT_TRUE(channel->Login("road_1", "secret1"));
        }
        if (!askedForCharacterServer && posted.Count("login_success") == 1) {
            askedForCharacterServer = true;
            EntranceMessageProcesser* entrance =
                MessageProcesserManager::GetInstance()->GetProcesser<EntranceMessageProcesser>();
            ASSERT_EQ(entrance->GetServerList().size(), 1u);
            LoginState::Get().SetSelectedServer(entrance->GetServerList()[0]);
            ASSERT_TRUE(MessageProcesserManager::GetInstance()->GetProcesser<AccountMessageProcesser>()
                            ->RequestCharacterServerAddress());
        }
        if (!game.GetFramesOfType(313).empty() && processer.GetState() == 5) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    EXPECT_EQ(TypesOf(centre), (std::vector<uint16_t>{ 100 }));
    EXPECT_EQ(TypesOf(login), (std::vector<uint16_t>{ 302, 300, 304 }));
    EXPECT_EQ(TypesOf(character), (std::vector<uint16_t>{ 307, 309 }));
    EXPECT_EQ(TypesOf(game), (std::vector<uint16_t>{ 311, 313 }));
    // One connect per server, none failed, and no state outside the road: the thread neither went
    // back nor idled on the way.
    for (GameServerPeer* p : { &centre, &login, &character, &game }) {
        EXPECT_EQ(p->GetConnectionCount(), 1);
    }
    EXPECT_EQ(posted.Count("on_network_connection_status_changed"), 0u);
    EXPECT_TRUE(InRoadOrder(seen, { 1, 5, 2, 5, 3, 5, 4, 5 })) << ::testing::PrintToString(seen);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 5);
    EXPECT_EQ(posted.Count("get_server_list_done"), 1u);
    EXPECT_EQ(posted.Count("login_success"), 1u);
    EXPECT_EQ(Addresses()->GetCurrentKind(), kConnectionGame);

    const auto loginBody = login.GetFramesOfType(300);
    ASSERT_EQ(loginBody.size(), 1u);
    const std::vector<uint8_t> expectedLogin =
        Body().Text("road_1", 128).Text("secret1", 128).U32(6).U32(1).U32(0).U32(3000).bytes;
    EXPECT_EQ(loginBody[0].body, expectedLogin);

    const auto characterServer = login.GetFramesOfType(304);
    ASSERT_EQ(characterServer.size(), 1u);
    const std::vector<uint8_t> record = ServerRecordBytes("North", 11, 4);
    const std::vector<uint8_t> expected304 =
        Body().Text("road_1", 128).Raw(std::vector<uint8_t>(record.begin() + 64, record.begin() + 72)).U32(4242).bytes;
    EXPECT_EQ(characterServer[0].body, expected304);

    const auto enter = game.GetFramesOfType(311);
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0].body, Body().U32(4242).U32(555).U64(key).U64(characterId).bytes);
    const auto list = character.GetFramesOfType(307);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].body, Body().U32(4242).U32(555).bytes);

    // State 0 returns with the thread parked; the network layer may go at once.
    EXPECT_TRUE(processer.SetState(0));
    Network::DestroyInstance();
    EXPECT_FALSE(processer.SetState(0));
}

TEST_F(LoginRoadOnTheThread, AnUnchangedLoginAddressStillMovesTheRoad)
{
    PutServerFile(peer.GetPort());
    StartLumoChannel();
    GameServerPeer login;
    ASSERT_TRUE(Addresses()->SetAddress(kConnectionLogin, "127.0.0.1", login.GetPort()));
    peer.ReplyTo(100, GameServerPeer::MakeFrame(101, Body().Address("login.test", login.GetPort()).bytes));
    GameMain* gameMain = GameMain::GetInstance();
    NetworkProcesser& processer = gameMain->GetNetworkProcesser();
    ASSERT_TRUE(gameMain->StartNetwork());
    ASSERT_TRUE(gameMain->ConnectCenterServer());
    ASSERT_TRUE(FramesUntil(processer, [&] { return login.GetConnectionCount() == 1; }));
    EXPECT_FALSE(Addresses()->SetAddress(kConnectionLogin, "login.test", login.GetPort()));
    ASSERT_TRUE(FramesUntil(processer, [&] { return !login.GetFramesOfType(302).empty(); }));
    EXPECT_EQ(Addresses()->GetCurrentKind(), kConnectionLogin);
}
