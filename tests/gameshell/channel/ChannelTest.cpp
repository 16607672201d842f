// The channel abstraction: "channel.plist", the debug override, version codes, the manager, the
// screen factories and the base web payment.
#include <gtest/gtest.h>

#include "ChannelFixture.h"
#include "CreateCharacterController.h"
#include "LoadingController.h"
#include "BattleController.h"
#include "BroadcastController.h"
#include "CopyController.h"
#include "HeroListController.h"
#include "DetailTipController.h"
#include "MainController.h"
#include "NpcTalkController.h"
#include "RuleController.h"
#include "ShowAwardController.h"
#include "StoreController.h"
#include "BackPackController.h"
#include "GameScreenTable.h"
#include "GameBuildSettings.h"
#include "LumoChannel.h"
#include "NetworkConnectionController.h"

using namespace shelltest;

namespace {

// Adds nothing to the fixture. The name gives gtest its suite, and gtest constructs a new object
// for every TEST_F, so members such as the peer are not shared between tests.
struct ChannelTest : ChannelFixture
{
};

// The base channel's behaviour, with the two operations every channel must give.
struct BaseChannel : Channel
{
    bool ShowLogo(ember::EMNode*, const char*) override { return false; }
    // Appends without clearing first, so a second run on the same channel would leave two entries;
    // the one-entry lists expected below also show that a start collects once.
    void CollectLogos() override { m_logoList.push_back("logo.png"); }
};

} // namespace

// What decides is the number of parts, not whether they are numbers: "x.1" is accepted with main
// id 0, while "6" and "6.1.2" are refused and leave both ids at 0.
TEST_F(ChannelTest, ChannelFileNeedsExactlyTwoParts)
{
    // The parts are read as decimal, so the "034" of "12.034" is 34 and not the octal 28.
    struct Case { const char* file; bool ok; int32_t mainId; int32_t subId; };
    const Case cases[] = {
        { "6.1", true, 6, 1 },
        { "12.034", true, 12, 34 },
        { "x.1", true, 0, 1 },
        { "6", false, 0, 0 },
        { "6.1.2", false, 0, 0 },
        { nullptr, false, 0, 0 },
    };
    for (const Case& c : cases) {
        if (c.file) {
            PutChannelFile(ChannelPlist(c.file));
        } else {
            // A null name means no file at all. The previous row's "6.1.2" is still in the folder
            // and fails as well, so without the removal this row would pass for the wrong reason.
            std::remove((m_dir + "bundle/channel.plist").c_str());
        }
        BaseChannel* channel = new BaseChannel();
        // gtest allows one stdout capture at a time and aborts on a second, so every CaptureStdout
        // here is closed by GetCapturedStdout before the next begins.
        testing::internal::CaptureStdout();
        EXPECT_EQ(channel->Initialize(), c.ok) << (c.file ? c.file : "missing");
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(channel->GetMainChannelId(), c.mainId);
        EXPECT_EQ(channel->GetSubChannelId(), c.subId);
        // The logos come whatever the file gave.
        EXPECT_EQ(channel->GetLogoList(), std::vector<std::string>{ "logo.png" });
        // The version name is set only by a start that succeeds; the logos above do not depend on
        // that.
        EXPECT_EQ(channel->GetAppVersionName(), std::string(c.ok ? GAME_APP_VERSION_NAME : ""));
        channel->release();
        // The controller manager is a singleton that outlives the channel. Dropping it gives the
        // next row's channel an empty one instead of one that refuses repeated registrations.
        GameControllerManager::DestroyInstance();
    }
    // An array without elements and a file that is no property list.
    for (const char* text : { "<plist version=\"1.0\"><array></array></plist>", "junk" }) {
        // Written raw, without ChannelPlist, so the first text is a well-formed list with nothing
        // in it and the second does not parse as a property list.
        PutChannelFile(text);
        BaseChannel* channel = new BaseChannel();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(channel->Initialize()) << text;
        testing::internal::GetCapturedStdout();
        channel->release();
    }
}

// The override and the file are independent: the override sets the main id even when Initialize
// fails, and the file still supplies the sub id.
TEST_F(ChannelTest, DebugOverrideReplacesTheMainChannelWhateverTheFile)
{
    // Has to come before Initialize, which takes the override from the configuration that
    // PutDebugFile loads at once.
    PutDebugFile("<MainChannelID Activate=\"1\">7</MainChannelID>");
    BaseChannel* channel = new BaseChannel();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(channel->Initialize()); // no channel file
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(channel->GetMainChannelId(), 7);
    PutChannelFile(ChannelPlist("6.1"));
    // The same channel is initialised a second time, now with a file. The file's main id 6 loses
    // to 7, but its sub id 1 is taken.
    EXPECT_TRUE(channel->Initialize());
    EXPECT_EQ(channel->GetMainChannelId(), 7);
    EXPECT_EQ(channel->GetSubChannelId(), 1);
    channel->release();
}

// The last part counts units and each part before it weighs a thousand times more: "1.2.3" is 1 *
// 1000000 + 2 * 1000 + 3 = 1002003, and "2.0" is 2 * 1000 + 0 = 2000. Codes of names with
// different part counts are therefore not comparable: "7" equals "0.0.7".
TEST_F(ChannelTest, VersionCodes)
{
    struct Case { const char* name; int32_t code; };
    // Edge rows: the empty part after the last dot of "1.2." is not counted, so it equals "1.2".
    // "1.x.3" gets the code "1.1.3" would have, while a leading "x" adds nothing. The last row
    // adds up to 4294967296, which is 2 to the 32nd, so the unsigned sum wraps to 0.
    const Case cases[] = {
        { nullptr, 0 },         { "", 0 },           { "7", 7 },          { "0.0.7", 7 },
        { "2.0", 2000 },        { "1.x.3", 1001003 }, { "1.2.", 1002 },    { "1.2", 1002 },
        { "1.2.3", 1002003 },   { "x.5", 5 },         { "4294.967.296", int32_t(4294u * 1000000u + 967u * 1000u + 296u) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Channel::ParseVersionCode(c.name), c.code) << (c.name ? c.name : "null");
    }
}

// The manager holds the channel, so this test never releases it, unlike the tests that make a
// BaseChannel themselves. A second Initialize after a success returns true and keeps the same
// object.
TEST_F(ChannelTest, ManagerMakesTheBuildsChannelOnce)
{
    PutChannelFile(ChannelPlist("6.1"));
    ChannelManager* manager = ChannelManager::GetInstance();
    EXPECT_EQ(manager->GetChannel(), nullptr);
    ASSERT_TRUE(manager->Initialize());
    Channel* channel = manager->GetChannel();
    ASSERT_NE(dynamic_cast<LumoChannel*>(channel), nullptr);
    EXPECT_TRUE(manager->Initialize());
    EXPECT_EQ(manager->GetChannel(), channel);
    EXPECT_EQ(channel->GetLogoList(), (std::vector<std::string>{ "logo_lumo.png", "logo_tamsel.png" }));
    EXPECT_EQ(channel->GetGameId(), 10001);
    EXPECT_EQ(channel->GetAppVersionCode(), Channel::ParseVersionCode(GAME_APP_VERSION_NAME));
    EXPECT_STREQ(channel->GetChannelKey(), GAME_CHANNEL_KEY);
}

TEST_F(ChannelTest, AFailedStartAlertsAndKeepsTheChannel)
{
    PutChannelFile(ChannelPlist("6"));
    ChannelManager* manager = ChannelManager::GetInstance();
    // The alert goes to stderr and the log to stdout. The two streams have separate captures, so
    // both may be open together.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager->Initialize());
    testing::internal::GetCapturedStdout();
    const std::string alert = testing::internal::GetCapturedStderr();
    EXPECT_NE(alert.find("Channel Initialize Fail."), std::string::npos) << alert;
    // Kept even though the start failed. The pointer is not used after the next Initialize, which
    // replaces the channel.
    Channel* first = manager->GetChannel();
    ASSERT_NE(first, nullptr);
    // The next call starts over with a new channel; the factories stay registered once.
    PutChannelFile(ChannelPlist("6.1"));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(manager->Initialize());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(manager->GetChannel()->GetMainChannelId(), 6);
}

TEST_F(ChannelTest, FactoriesOfTheLandedScreensRegisterInTableOrder)
{
    BaseChannel* channel = new BaseChannel();
    // Called directly and without Initialize, so no channel file is needed. The exact count below
    // relies on the manager holding no factory before this call.
    channel->RegisterControllerFactories();
    GameControllerManager* manager = GameControllerManager::GetInstance();
    // The five entry screens, the seven common ones, character creation and loading, then the main
    // screen, the NPC talk, the broadcast strip and every feature screen built so far: one factory
    // for each row of the landed table.
    EXPECT_EQ(manager->GetFactoryCount(), 71u);
    // The count alone would miss a row that pairs an id with the wrong class, so these casts check
    // that the controller made for an id has the expected type.
    EXPECT_NE(dynamic_cast<CreateCharacterController*>(manager->GetController("CreateCharacterWnd")), nullptr);
    EXPECT_NE(dynamic_cast<LoadingController*>(manager->GetController("LoadingWnd")), nullptr);
    EXPECT_NE(dynamic_cast<ToastController*>(manager->GetController("ToastWnd")), nullptr);
    EXPECT_NE(dynamic_cast<DetailTipController*>(manager->GetController("DetailTipWnd")), nullptr);
    EXPECT_NE(dynamic_cast<ShowAwardController*>(manager->GetController("ShowAwardWnd")), nullptr);
    EXPECT_NE(dynamic_cast<RuleController*>(manager->GetController("RuleWnd")), nullptr);
    EXPECT_NE(dynamic_cast<MessageBoxController*>(manager->GetController("MessageBoxWnd")), nullptr);
    EXPECT_NE(dynamic_cast<CommunicateController*>(manager->GetController("CommunicateWnd")), nullptr);
    EXPECT_NE(dynamic_cast<NetworkConnectionController*>(manager->GetController("NetworkConnectionWnd")), nullptr);
    EXPECT_NE(dynamic_cast<MainController*>(manager->GetController("MainWnd")), nullptr);
    EXPECT_NE(dynamic_cast<NpcTalkController*>(manager->GetController("NpcTalkWnd")), nullptr);
    EXPECT_NE(dynamic_cast<BroadcastController*>(manager->GetController("BroadcastWnd")), nullptr);
    EXPECT_NE(dynamic_cast<BattleController*>(manager->GetController("BattleWnd")), nullptr);
    EXPECT_NE(dynamic_cast<HeroListController*>(manager->GetController("HeroListWnd")), nullptr);
    EXPECT_NE(dynamic_cast<CopyController*>(manager->GetController("CopyWnd")), nullptr);
    EXPECT_NE(dynamic_cast<StoreController*>(manager->GetController("StoreWnd")), nullptr);
    EXPECT_NE(dynamic_cast<BackPackController*>(manager->GetController("BackPackWnd")), nullptr);
    // A second registration is refused and frees its own factories.
    testing::internal::CaptureStdout();
    channel->RegisterControllerFactories();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Controller Factory Can't Be Register Twice. Controller ID : ToastWnd."), std::string::npos);
    EXPECT_EQ(manager->GetFactoryCount(), 71u);
    channel->release();
}

TEST_F(ChannelTest, BasePaymentWithoutAnAddressShowsNothing)
{
    BaseChannel* channel = new BaseChannel();
    // Pay returns true even though no page opens; the navigation stack still holding its single
    // controller is what shows that nothing was pushed.
    EXPECT_TRUE(channel->Pay(3));
    EXPECT_EQ(GameNavigationController::GetShared()->viewControllers().size(), 1u);
    EXPECT_FALSE(channel->OpenURL(nullptr));
    EXPECT_FALSE(channel->OpenURL(""));
    testing::internal::CaptureStdout();
    // A null, an empty and a file: address are all refused; the last is well formed, so its scheme
    // must be looked at too.
    EXPECT_FALSE(channel->OpenURL("file:///etc/passwd"));
    testing::internal::GetCapturedStdout();
    channel->release();
}
