// The login road's replies and requests one by one, against the game-server peer: the server list
// and its recommended servers, the login and registration results with the remembered account,
// the three server addresses, the character list into the creation scene or the selection, the
// creation request under the name filter and its result, and the game server's greeting.
#include <gtest/gtest.h>

#include "AccountMessageProcesser.h"
#include "CharacterMessageProcesser.h"
#include "CharacterNameConfig.h"
#include "CreateRoleScene.h"
#include "EAGLView.h"
#include "EMTestScene.h"
#include "EntranceMessageProcesser.h"
#include "GameHelper.h"
#include "LoginRoadFixture.h"
#include "NetworkData.h"
#include "NewbieGuideManager.h"
#include "ProfileData.h"

using namespace roadtest;
using shelltest::TextAt;
using shelltest::U32At;

namespace {

// Reads the low word at `at` and the high word at `at + 4`, so the vector must hold 8 bytes from
// there. The cast comes before the shift to keep the high word from being shifted out of a
// narrower type.
uint64_t U64At(const std::vector<uint8_t>& b, size_t at)
{
    return uint64_t(U32At(b, at)) | uint64_t(U32At(b, at + 4)) << 32;
}

template <class T>
T* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<T>();
}

// Adds a started channel, a live connection and one known text to the base fixture. Tests then
// either deliver a reply from the peer and look at the state it leaves, or call a processer and
// look at the frames it sent.
struct LoginRoadReplies : LoginRoadFixture
{
    void SetUp() override
    {
        LoginRoadFixture::SetUp();
        // The text for result code 17. Replies below that carry 17 are recognised by the toast
        // "Code 17".
        PutTexts({ { 20000017, "Code 17" } });
        channel = StartLumoChannel();
        ASSERT_NE(channel, nullptr);
        ConnectToPeer();
    }


    Channel* channel = nullptr;
};

} // namespace

TEST_F(LoginRoadReplies, ServerListRequestCarriesGameAndChannel)
{
    ASSERT_TRUE(Processer<EntranceMessageProcesser>()->RequestServerList());
    EXPECT_TRUE(Waiting()->IsWaiting(kCommunicateServerList));
    const auto frames = Sent(302);
    ASSERT_EQ(frames.size(), 1u);
    // The size is checked with ASSERT, so the reads at offsets 0 and 4 stay inside the body.
    ASSERT_EQ(frames[0].body.size(), 8u);
    EXPECT_EQ(U32At(frames[0].body, 0), 10001u);
    EXPECT_EQ(U32At(frames[0].body, 4), 6u);
}

TEST_F(LoginRoadReplies, ServerListReplacesOnSuccessAndKeepsOnError)
{
    Observe({ "get_server_list_done" });
    EntranceMessageProcesser* entrance = Processer<EntranceMessageProcesser>();
    ShowCommunicateWindow(kCommunicateServerList, 30.0f);
    // The body is the result, the count, then 116-byte records back to back. The last argument of
    // each record is its flag byte.
    const auto three = Body().U32(10000).U32(3).Raw(ServerRecordBytes("North", 11, 7)).Raw(ServerRecordBytes("South", 12, 1))
                           .Raw(ServerRecordBytes("East", 13, 4)).bytes;
    ASSERT_TRUE(Deliver(303, three));
    EXPECT_FALSE(Waiting()->IsWaiting(kCommunicateServerList));
    ASSERT_EQ(entrance->GetServerList().size(), 3u);
    EXPECT_EQ(entrance->GetServerList()[0].GetName(), "North");
    EXPECT_EQ(entrance->GetServerList()[2].GetServerId(), 13);
    // Flag byte 7 (new, hot, recommended) and 4 are recommended; 1 is not.
    EXPECT_EQ(entrance->GetRecommendedServers(), (std::vector<uint32_t>{ 0, 2 }));
    // Posted notifications wait until they are dispatched, so without this call the observer would
    // have counted nothing yet.
    DeliverNotifications();
    EXPECT_EQ(posted.Count("get_server_list_done"), 1u);

    // The expected values are running totals, not changes, so the rows depend on their order and
    // on the reply above. The post count starts at 1 and the error row leaves it there; the one
    // toast from that row is still listed in the later ones.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> body;
        size_t servers;
        size_t recommended;
        size_t posts;
        std::vector<std::string> toasts;
    };
    // The first row still sees the 3 servers and 2 recommended ones delivered above. In the last,
    // (65535 - 16) / 116 gives 564 whole records; only the first has its flag byte set, the other
    // 563 are zero, so just one is recommended.
    const Case cases[] = {
        { "an error keeps both lists", Body().U32(17).U32(0).bytes, 3, 2, 1, { "Code 17" } },
        { "success with count 0 empties both and posts", Body().U32(10000).U32(0).bytes, 0, 0, 2, { "Code 17" } },
        // A count far beyond the frame reads only what the frame's storage can hold.
        // A count far beyond the frame drives no more records than a 65,535-byte frame could hold
        // behind the 8-byte header and the two fields; those behind the frame read as zero.
        { "a huge count is bounded", Body().U32(10000).U32(0xFFFFFFFFu).Raw(ServerRecordBytes("Only", 1, 4)).bytes,
          (65535 - 16) / 116, 1, 3, { "Code 17" } },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Deliver(303, c.body)) << c.what;
        DeliverNotifications();
        EXPECT_EQ(entrance->GetServerList().size(), c.servers) << c.what;
        EXPECT_EQ(entrance->GetRecommendedServers().size(), c.recommended) << c.what;
        EXPECT_EQ(posted.Count("get_server_list_done"), c.posts) << c.what;
        EXPECT_EQ(ShownToasts(), c.toasts) << c.what;
    }
}

TEST_F(LoginRoadReplies, LoginResultNeedsEveryField)
{
    Observe({ "login_success" });
    struct Case
    {
        const char* what;
        uint32_t result;
        uint64_t key;
        const char* name;
        uint32_t id;
        std::vector<std::string> toasts;
    };
    // The first three rows each spoil one field of an otherwise good reply. They raise no toast
    // because their result is still the success code 10000; only the row with result 17 has a text
    // to show.
    const Case refused[] = {
        { "key 0", 10000, 0, "road_1", 77, {} },
        { "id 0", 10000, 5, "road_1", 0, {} },
        { "no name", 10000, 5, "", 77, {} },
        { "an error", 17, 5, "road_1", 77, { "Code 17" } },
    };
    for (const Case& c : refused) {
        // Toasts pile up over the rows, so only those added after this point are compared.
        const size_t toastsBefore = ShownToasts().size();
        ShowCommunicateWindow(kCommunicateLogin, 30.0f);
        ASSERT_TRUE(Deliver(301, LoginReply(c.result, c.key, c.name, c.id))) << c.what;
        DeliverNotifications();
        // The waiting window closes on a refused reply as well, otherwise the player would be
        // stuck behind it until it times out.
        EXPECT_FALSE(Waiting()->IsWaiting(kCommunicateLogin)) << c.what;
        const std::vector<std::string> toasts = ShownToasts();
        EXPECT_EQ(std::vector<std::string>(toasts.begin() + toastsBefore, toasts.end()), c.toasts) << c.what;
        EXPECT_EQ(posted.Count("login_success"), 0u) << c.what;
        // Checked in every row, so a refused reply can't leave half of its fields behind for the
        // next one to build on.
        EXPECT_EQ(LoginState::Get().GetAccountId(), 0u) << c.what;
    }
}

TEST_F(LoginRoadReplies, LoginSuccessKeepsTheAccountAndRemembersIt)
{
    Observe({ "login_success" });
    // Starts a login so that there is a password to remember: the reply carries none. The typed
    // name differs from the one in the reply to show which of the two is kept.
    ASSERT_TRUE(channel->Login("typed_name", "secret1"));
    ServerRecord selected;
    selected.SetServerId(12);
    // The selected server must be set before the reply comes, as its id 12 becomes the account's
    // last server.
    LoginState::Get().SetSelectedServer(selected);
    ASSERT_TRUE(Deliver(301, LoginReply(10000, 0x1122334455667788ull, "road_1", 4242)));
    DeliverNotifications();
    const LoginState& state = LoginState::Get();
    EXPECT_EQ(state.GetAccountId(), 4242u);
    EXPECT_EQ(state.GetAccountKey(), 0x1122334455667788ull);
    EXPECT_EQ(state.GetAccountName(), "road_1");
    EXPECT_EQ(posted.Count("login_success"), 1u);
    // The entrance screen closes the login's waiting window when the road goes on.
    EXPECT_TRUE(Waiting()->IsWaiting(kCommunicateLogin));

    ProfileData* store = DynamicData::GetInstance()->GetData<ProfileData>();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Load());
    ASSERT_EQ(store->GetAccounts().size(), 1u);
    const AccountRecord& account = store->GetAccounts().front();
    // The name is the server's "road_1", not "typed_name", while the password is the one given to
    // Login.
    EXPECT_EQ(account.GetAccountName(), "road_1");
    EXPECT_EQ(account.GetPassword(), "secret1");
    EXPECT_EQ(account.GetLastServer(), 12);
    EXPECT_EQ(account.GetType(), 0);

    // The same account again: its record is updated in place.
    selected.SetServerId(13);
    LoginState::Get().SetSelectedServer(selected);
    store->SetCurrentAccountName("road_1");
    ASSERT_TRUE(Deliver(301, LoginReply(10000, 9, "road_1", 4242)));
    ASSERT_TRUE(store->Load());
    // Still one record, now with last server 13: a second login under a known name must not add a
    // duplicate.
    ASSERT_EQ(store->GetAccounts().size(), 1u);
    EXPECT_EQ(store->GetAccounts().front().GetLastServer(), 13);

    // A name that fills its 128 bytes without a 0 is read within them.
    const auto text = LoginReply(10000, 9, std::string(128, 'n'), 4242);
    // The account id follows the name field directly. A read that ran on for a 0 would take in the
    // bytes 0x92 and 0x10 of 4242 as part of the name.
    ASSERT_TRUE(Deliver(301, text));
    EXPECT_EQ(LoginState::Get().GetAccountName(), std::string(128, 'n'));
}

TEST_F(LoginRoadReplies, RegistrationResultLogsInOrToasts)
{
    ASSERT_TRUE(channel->Register("road_2", "secret2"));
    ASSERT_EQ(Sent(200).size(), 1u);
    // A refused registration closes its window and shows the text, and no login request (300) may
    // follow.
    ASSERT_TRUE(Deliver(201, Body().U32(17).bytes));
    EXPECT_FALSE(Waiting()->IsWaiting(kCommunicateRegister));
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "Code 17" }));
    EXPECT_TRUE(SentNow(300).empty());

    // No second Register call is made: the name and password given before the refused reply are
    // still kept, and the login is built from them.
    ASSERT_TRUE(Deliver(201, Body().U32(10000).bytes));
    const auto login = Sent(300);
    ASSERT_EQ(login.size(), 1u);
    // The login body has two fixed 128-byte fields, the name at 0 and the password at 128.
    EXPECT_EQ(TextAt(login[0].body, 0, 128), "road_2");
    EXPECT_EQ(TextAt(login[0].body, 128, 128), "secret2");
}

TEST_F(LoginRoadReplies, ServerAddressesAreMappedAndBounded)
{
    PutServerFile(7000);
    NetworkData* addresses = DynamicData::GetInstance()->GetData<NetworkData>();
    ASSERT_NE(addresses, nullptr);
    ShowCommunicateWindow(kCommunicateConnect, 30.0f);
    ASSERT_TRUE(Deliver(101, Body().Address("login.test", 7101).bytes));
    EXPECT_FALSE(Waiting()->IsWaiting(kCommunicateConnect));
    // The mapped host is stored, not the name from the reply; the port passes through unchanged.
    EXPECT_EQ(addresses->GetAddress(kConnectionLogin)->host, "127.0.0.1");
    EXPECT_EQ(addresses->GetAddress(kConnectionLogin)->port, 7101u);

    // A host that fills its 16 bytes without a 0 is refused like an empty one.
    ASSERT_TRUE(Deliver(101, Body().Text(std::string(16, 'h'), 16).U32(7999).bytes));
    // Still 7101 and not 7999: a refused address leaves the earlier one whole.
    EXPECT_EQ(addresses->GetAddress(kConnectionLogin)->port, 7101u);

    // 305 with ticket 0 changes nothing.
    ASSERT_TRUE(Deliver(305, Body().U32(0).Address("127.0.0.1", 7201).bytes));
    EXPECT_EQ(LoginState::Get().GetTicket(), 0u);
    // The address in that reply was a valid one, so the 0 ticket alone holds it back. Port 0 means
    // the slot has not been filled.
    EXPECT_EQ(addresses->GetAddress(kConnectionCharacter)->port, 0u);
    ASSERT_TRUE(Deliver(305, Body().U32(555).Address("127.0.0.1", 7201).bytes));
    EXPECT_EQ(LoginState::Get().GetTicket(), 555u);
    EXPECT_EQ(addresses->GetAddress(kConnectionCharacter)->port, 7201u);

    // This reply has no ticket in front of the address. Each of the replies 101, 305 and 310 fills
    // its own slot, so the login and character addresses are not touched by it.
    ASSERT_TRUE(Deliver(310, Body().Address("127.0.0.1", 7301).bytes));
    EXPECT_EQ(addresses->GetAddress(kConnectionGame)->host, "127.0.0.1");
    EXPECT_EQ(addresses->GetAddress(kConnectionGame)->port, 7301u);
}

TEST_F(LoginRoadReplies, CharacterServerRequestCarriesTheSelectedRecord)
{
    LoginState& state = LoginState::Get();
    state.SetAccountName("road_1");
    state.SetAccountId(4242);
    ServerRecord selected;
    const std::vector<uint8_t> bytes = ServerRecordBytes("North", 11, 7);
    std::memcpy(selected.bytes, bytes.data(), bytes.size());
    state.SetSelectedServer(selected);
    ASSERT_TRUE(Processer<AccountMessageProcesser>()->RequestCharacterServerAddress());
    const auto frames = Sent(304);
    ASSERT_EQ(frames.size(), 1u);
    std::vector<uint8_t> expected = Body().Text("road_1", 128).bytes;
    // Only bytes 64 to 71 of the record go into the request, here A1 A2 0B 00 B1 B2 B3 B4 with
    // server id 11 in the middle. Between the 128-byte name and the 4-byte account id they make a
    // body of 140 bytes.
    expected.insert(expected.end(), bytes.begin() + 64, bytes.begin() + 72);
    expected = Body().Raw(expected).U32(4242).bytes;
    EXPECT_EQ(frames[0].body, expected);
}

TEST_F(LoginRoadReplies, CharacterListSelectsTheFirstCharacter)
{
    LoginState::Get().SetAccountName("road_1");
    ProfileData* store = DynamicData::GetInstance()->GetData<ProfileData>();
    AccountRecord account;
    account.SetAccountName("road_1");
    // The new character's settings are stored under the current account, so the account must exist
    // and be made current before the list arrives.
    store->AddAccount(account, 0);
    store->SetCurrentAccountName("road_1");

    // The two halves differ and neither is 0, so a swapped, dropped or sign-extended word would
    // change the value.
    const uint64_t id = 0xFFFFFFFF00000001ull;
    ASSERT_TRUE(Deliver(308, Body().U32(1).U64(id).bytes));
    EXPECT_EQ(LoginState::Get().GetCharacterId(), id);
    // The list alone sets off this request; the test never asks for the selection itself.
    const auto select = Sent(309);
    ASSERT_EQ(select.size(), 1u);
    ASSERT_EQ(select[0].body.size(), 8u);
    EXPECT_EQ(U64At(select[0].body, 0), id);
    // The character got its settings in the store.
    ASSERT_NE(store->GetCurrentAccount(), nullptr);
    EXPECT_NE(store->GetCurrentAccount()->GetProfile(id), nullptr);

    // Selecting id 0 sends nothing.
    EXPECT_FALSE(Processer<CharacterMessageProcesser>()->RequestSelectCharacter(0));
    EXPECT_EQ(SentNow(309).size(), 1u);
}

TEST_F(LoginRoadReplies, CharacterListWithoutCharactersOpensTheCreationScene)
{
    ember::EAGLView* view = ember::EAGLView::viewWithHeadlessSurface(64, 64);
    ASSERT_NE(view, nullptr);
    ember::EMDirector* director = ember::test::EMTestDirector();
    director->runWithScene(ember::EMScene::create());
    // This draw makes the empty scene the running one, so a next scene seen later can only come
    // from the reply.
    director->drawScene();

    ShowCommunicateWindow(kCommunicateLogin, 30.0f);
    ASSERT_TRUE(Deliver(308, Body().U32(0).U64(0).bytes));
    EXPECT_FALSE(Waiting()->IsWaiting(kCommunicateLogin));
    EXPECT_TRUE(NewbieGuideManager::GetInstance()->IsGuideActive());
    // The reply only schedules the creation scene; the draw after this makes it the running one.
    ASSERT_NE(dynamic_cast<CreateRoleScene*>(director->getNextScene()), nullptr);
    director->drawScene();
    ASSERT_NE(dynamic_cast<CreateRoleScene*>(director->getRunningScene()), nullptr);

    // In the creation scene a list with count 0 only hides the waiting window.
    NewbieGuideManager::GetInstance()->SetGuideActive(0);
    ShowCommunicateWindow(kCommunicateLogin, 30.0f);
    ASSERT_TRUE(Deliver(308, Body().U32(0).U64(0).bytes));
    EXPECT_FALSE(Waiting()->IsWaiting(kCommunicateLogin));
    EXPECT_FALSE(NewbieGuideManager::GetInstance()->IsGuideActive());
    // No second creation scene is scheduled over the one running, and the guide flag cleared above
    // stays cleared.
    EXPECT_EQ(director->getNextScene(), nullptr);
    // ... and so does one with a character: the creation screen goes on by itself.
    ASSERT_TRUE(Deliver(308, Body().U32(1).U64(5).bytes));
    EXPECT_EQ(LoginState::Get().GetCharacterId(), 0u);
    EXPECT_TRUE(SentNow(309).empty());
    // The guide manager is a singleton, so its state would otherwise carry over into later tests.
    NewbieGuideManager::DestroyInstance();
}

TEST_F(LoginRoadReplies, CreationRequestGoesThroughTheNameFilter)
{
    // The filter word is lower case and the name tried below is "xGmx", so the match has to work
    // inside a name and regardless of case. Both files must be in place before LoadSync reads
    // them.
    Put("NameFilter.txt", "gm\r\n");
    Put("rand_name.xml", "<r><n family_name=\"Stone\" last_name=\"Brook\"/></r>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<CharacterNameConfig>()->LoadSync());
    CharacterMessageProcesser* character = Processer<CharacterMessageProcesser>();

    EXPECT_FALSE(character->RequestCreateCharacter("xGmx", 1));
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "Code 17" }));
    // The filter refuses on the client's side: no waiting window opens and no request leaves, so
    // there is no reply to wait for.
    EXPECT_FALSE(Waiting()->IsWaiting(kCommunicateCreateCharacter));
    EXPECT_TRUE(SentNow(400).empty());

    const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    ASSERT_TRUE(character->RequestCreateCharacter(forty.c_str(), 2));
    EXPECT_TRUE(Waiting()->IsWaiting(kCommunicateCreateCharacter));
    const auto frames = Sent(400);
    ASSERT_EQ(frames.size(), 1u);
    // 32 bytes for the name and 4 for the second argument. Of the 40 characters 31 are kept, up to
    // the "4", and byte 31 is always the closing 0.
    ASSERT_EQ(frames[0].body.size(), 36u);
    EXPECT_EQ(std::string(frames[0].body.begin(), frames[0].body.begin() + 31), forty.substr(0, 31));
    EXPECT_EQ(frames[0].body[31], 0);
    EXPECT_EQ(U32At(frames[0].body, 32), 2u);
}

TEST_F(LoginRoadReplies, CreationResultSelectsOrToasts)
{
    ShowCommunicateWindow(kCommunicateCreateCharacter, 30.0f);
    // In this reply the 8-byte id comes before the result, the other way round from the character
    // list, where the count leads.
    ASSERT_TRUE(Deliver(401, Body().U64(0).U32(17).bytes));
    EXPECT_FALSE(Waiting()->IsWaiting(kCommunicateCreateCharacter));
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "Code 17" }));
    EXPECT_TRUE(SentNow(309).empty());

    // The largest 64-bit id, which reads as -1 when signed. It has to be kept and sent back like
    // any other, since only 0 stands for no character.
    ASSERT_TRUE(Deliver(401, Body().U64(18446744073709551615ull).U32(10000).bytes));
    EXPECT_EQ(LoginState::Get().GetCharacterId(), 18446744073709551615ull);
    const auto select = Sent(309);
    ASSERT_EQ(select.size(), 1u);
    EXPECT_EQ(U64At(select[0].body, 0), 18446744073709551615ull);
}

TEST_F(LoginRoadReplies, GameServerGreetingAsksForTheGameData)
{
    // The greeting has no body; its type alone sets off the request for the game data.
    ASSERT_TRUE(Deliver(312, {}));
    EXPECT_TRUE(Waiting()->IsWaiting(kCommunicateGameData));
    const auto frames = Sent(313);
    ASSERT_EQ(frames.size(), 1u);
    // A bare header: the request has no fields of its own.
    EXPECT_EQ(frames[0].length, 8u);
}
