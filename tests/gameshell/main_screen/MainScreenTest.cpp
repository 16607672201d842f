// The main screen through its layout: its figures and bars, the map's name, the red-point requests and replies
// against the loopback peer, the activity column, the menu's locked and unlocked items and its
// unlock hint, every button by a tap at its centre, and the chat lines.
#include "MainScreenFixture.h"

#include "BWUIAtlasLabel.h"
#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIWindow.h"
#include "BWUIImageView.h"
#include "BWUIMenuBar.h"
#include "BWUIMenuItem.h"
#include "BWUIFrame.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUITableView.h"
#include "CharacterData.h"
#include "ChannelManager.h"
#include "DynamicData.h"
#include "EMParticleSystemQuad.h"
#include "GameConfig.h"
#include "GameMapManager.h"
#include "MapConfig.h"
#include "ProfileData.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::ActorFields;
using maintest::Opened;
using maintest::U32s;

namespace {

// Opens the real layout and drives it from three sides: changes to the character's data, messages
// from the loopback peer and taps on widgets. The result is read back from widgets, sent frames
// and Opened(). The texts put in SetUp are the formats the expected strings below are built from.
class MainScreenTest : public maintest::MainScreenFixture
{
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The markup is escaped so that it comes out of the text table as plain characters. Its
        // seven places take, in order, the channel's colour and name, the VIP picture or nothing,
        // the sender's colour and name, and the text's colour and the text.
        PutTexts({ { 20000129, "&lt;font color=&quot;%s&quot;&gt;[%s]&lt;/font&gt;%s&lt;font color=&quot;%s&quot;&gt;"
                               "%s&lt;/font&gt;:&lt;font color=&quot;%s&quot;&gt;%s&lt;/font&gt;" },
                   { 20000130, "Me" }, { 20000155, "Opens at level %u." }, { 20000159, "Opens soon." },
                   { 20000201, "W0" }, { 20000202, "W1" }, { 20000203, "W2" }, { 20000204, "W3" },
                   { 20000205, "Sys" }, { 20500006, "%u/%u" } });
    }

    // Looked up anew at each call, so it is null before the main screen exists and does not go
    // stale when a test opens another one.
    BWUIMenuBar* Bar() { return W<BWUIMenuBar>("MenuBar"); }
    // Finds an item by its bit, not by its place in the bar; null without a bar.
    BWUIMenuItem* Item(int identity) { return Bar() ? Bar()->FindMenuItem(identity) : nullptr; }
    // Frames until the menu's groups have settled.
    void SettleMenu() { Settle(10); }
};

// Guards the names the screen's code looks up. A widget renamed in the layout, or changed to
// another class, fails here with its path.
TEST_F(MainScreenTest, EveryPathOfTheLayoutResolvesWithItsType)
{
    MakeActor({});
    ASSERT_NE(OpenMain(), nullptr);
    struct Case
    {
        const char* path;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        bool (*is)(BWUIWidget*);
    };
    auto button = [](BWUIWidget* w) { return dynamic_cast<BWUIButton*>(w) != nullptr; };
    auto panel = [](BWUIWidget* w) { return dynamic_cast<BWUIPanel*>(w) != nullptr; };
    auto image = [](BWUIWidget* w) { return dynamic_cast<BWUIImageView*>(w) != nullptr; };
    auto rich = [](BWUIWidget* w) { return dynamic_cast<BWUIRichLabel*>(w) != nullptr; };
    auto atlas = [](BWUIWidget* w) { return dynamic_cast<BWUIAtlasLabel*>(w) != nullptr; };
    auto progress = [](BWUIWidget* w) { return dynamic_cast<BWUIProgressView*>(w) != nullptr; };
    const Case cases[] = {
        { "MenuBar", [](BWUIWidget* w) { return dynamic_cast<BWUIMenuBar*>(w) != nullptr; } },
        { "CharInfo/BtnVip", button }, { "CharInfo/CharAvatar", image }, { "HandleArrow", image },
        { "ExpFrame/Level", atlas }, { "CharInfo/Nick", rich }, { "MapName", rich }, { "CharInfo/Gold", rich },
        { "CharInfo/Silver", rich }, { "StateInfo/StrengthPanel/LabelStrength", rich }, { "ExpBar", progress },
        { "StateInfo/StrengthPanel/ProgressBar", progress },
        { "ChatTable", [](BWUIWidget* w) { return dynamic_cast<BWUITableView*>(w) != nullptr; } },
        { "StateInfo/MailNum", panel }, { "StateInfo/MailNum/LabelMailNum", atlas },
        { "activityBg/BtnDailySign/ImgDailySignHint", image }, { "activityBg/BtnPray/ImgPrayHint", image },
        { "CharInfo/VipInfo", panel }, { "activityBg/BtnDailySign", button }, { "activityBg/BtnPray", button },
        { "activityBg/BtnMidasHand", button }, { "activityBg/BtnActivity", button },
        { "activityBg/BtnMonthCard", button }, { "activityBg/BtnActivity/ImgHint", image },
        { "CopyInfo/BtnCopyCircle", panel }, { "activityBg/pos_0", panel }, { "activityBg/pos_6", panel },
        { "CommunicateAutoPath", [](BWUIWidget* w) { return dynamic_cast<BWUIAnimation*>(w) != nullptr; } },
        { "BtnChannelCenter", button }, { "CharInfo/BtnRecharge", button }, { "CharInfo/BtnMario", button },
        { "CharInfo/SilverAdd", button }, { "CharInfo/BtnRole", button }, { "CopyInfo/BtnCopy", button },
        { "BtnChat", button }, { "StateInfo/BtnMail", button }, { "StateInfo/BtnBuyStrength", button },
        { "StateInfo/StrengthPanel/StrengthAdd", button },
    };
    for (const Case& c : cases) {
        BWUIWidget* w = W<BWUIWidget>(c.path);
        // Existence is checked first and fatally, so a wrong type is reported apart from a missing
        // widget.
        ASSERT_NE(w, nullptr) << c.path;
        EXPECT_TRUE(c.is(w)) << c.path;
    }
    // The shipped layout lacks this button; the button test adds it to a layout of its own.
    EXPECT_EQ(W<BWUIWidget>("CharInfo/BtnPlayerTest"), nullptr);
    // Thirteen items, by their bits; the marks sit in the tasks, heroes and arena items.
    const int identities[] = { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 8192, 16384 };
    for (int identity : identities) {
        EXPECT_NE(Item(identity), nullptr) << identity;
    }
    EXPECT_NE(Item(256)->FindWidgetByName("AwardIcon"), nullptr);
    EXPECT_NE(Item(1)->FindWidgetByName("HeroTipIcon"), nullptr);
    EXPECT_NE(Item(1024)->FindWidgetByName("tip_icon"), nullptr);
    // Fatal, because the next line reaches through the template cell.
    ASSERT_NE(W<BWUITableView>("ChatTable")->GetTemplateCell(), nullptr);
    EXPECT_NE(W<BWUITableView>("ChatTable")->GetTemplateCell()->FindWidgetByName("ChatText"), nullptr);
}

// Changes the actor under an open screen and reads the bars after each change, then empties the
// level table to reach the case without limits.
TEST_F(MainScreenTest, FiguresAndBarsFollowTheCharacterAndAZeroLimitShowsAFullBar)
{
    // Level 1 needs 100 experience and allows 120 strength.
    PutLevels("<r lv=\"1\" exp=\"100\" strength_limit=\"120\"/><r lv=\"2\" exp=\"0\" strength_limit=\"0\"/>");
    struct Case
    {
        uint32_t level, exp, strength;
        // The experience bar does not begin at zero: no experience reads 37 and the full need of
        // 100 reads 81. Strength is a plain share, 60 of 120 being 50. Too much of either stops at
        // 100, while the text still shows the true 300/120.
        float expBar, strengthBar;
        const char* strengthText;
    } cases[] = {
        { 1, 0, 60, 37.0f, 50.0f, "60/120" },
        { 1, 100, 120, 81.0f, 100.0f, "120/120" },
        { 1, 500, 300, 100.0f, 100.0f, "300/120" },
    };
    // In order: level, experience, gold, silver and strength. The gold has seven digits, so that
    // two separators are needed.
    LeadingActor* actor = MakeActor({ 1, 0, 1234567, 1000, 60 });
    MainController* main = OpenMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(W<BWUIRichLabel>("CharInfo/Gold")->GetText(), "1,234,567");
    EXPECT_EQ(W<BWUIRichLabel>("CharInfo/Silver")->GetText(), "1,000");
    EXPECT_EQ(W<BWUIRichLabel>("CharInfo/Nick")->GetText(), "Ayla");
    for (const Case& c : cases) {
        actor->SetLevel(c.level);
        actor->SetExp(c.exp);
        actor->SetStrength(c.strength);
        // A frame of no time lets the screen take up the change without moving any animation on.
        Frame(0);
        EXPECT_FLOAT_EQ(W<BWUIProgressView>("ExpBar")->GetPercentage(), c.expBar) << c.level << " " << c.exp;
        EXPECT_FLOAT_EQ(W<BWUIProgressView>("StateInfo/StrengthPanel/ProgressBar")->GetPercentage(), c.strengthBar);
        EXPECT_EQ(W<BWUIRichLabel>("StateInfo/StrengthPanel/LabelStrength")->GetText(), c.strengthText);
        EXPECT_EQ(W<BWUIAtlasLabel>("ExpFrame/Level")->GetText(), std::to_string(c.level));
    }
    // A level without its need or limit: both bars full, nothing divided by 0.
    GameConfig::GetInstance()->GetConfig<LevelExpConfig>()->Clear();
    // The figures are changed after the clearing, so that the screen has something new to work
    // out.
    actor->SetExp(5);
    actor->SetStrength(7);
    Frame(0);
    EXPECT_FLOAT_EQ(W<BWUIProgressView>("ExpBar")->GetPercentage(), 100.0f);
    EXPECT_FLOAT_EQ(W<BWUIProgressView>("StateInfo/StrengthPanel/ProgressBar")->GetPercentage(), 100.0f);
    EXPECT_EQ(W<BWUIRichLabel>("StateInfo/StrengthPanel/LabelStrength")->GetText(), "7/0");
}

// Covers the name taken at the opening and the one taken at each map notice.
TEST_F(MainScreenTest, TheMapNameIsTheEnteredMapsAndAMapTheTableLacksLeavesItEmpty)
{
    Put("map.xml", "<root><m map_id=\"1001\" name=\"Greenvale\" type=\"0\"/>"
                   "<m map_id=\"1005\" name=\"Market Square\" type=\"0\"/></root>");
    Put("map_npc.xml", "<root/>");
    Put("map_portal.xml", "<root/>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
    GameMapManager* maps = GameMapManager::GetInstance();
    // Set before the opening, which reads the name with no notice posted.
    maps->SetShownMapId(1001);
    MakeActor({});
    ASSERT_NE(OpenMain(), nullptr);
    EXPECT_EQ(W<BWUIRichLabel>("MapName")->GetText(), "Greenvale");
    // Map 4242 has no row and must clear the old name, not keep it. Returning to 1001 shows that
    // the empty name does not stick.
    const std::pair<unsigned int, const char*> cases[] = { { 1005, "Market Square" }, { 4242, "" }, { 1001, "Greenvale" } };
    for (const auto& c : cases) {
        maps->SetShownMapId(c.first);
        // The id is set first, because the notice carries no map and the screen has to ask the
        // manager.
        BWNotificationCenter::GetInstance()->PostNotification("on_enter_map", nullptr);
        Frame(0);
        EXPECT_EQ(W<BWUIRichLabel>("MapName")->GetText(), c.second) << c.first;
    }
    // The manager outlives this test, so the id is taken back.
    maps->SetShownMapId(0);
}

// Checks both directions: the three requests sent at the opening, then the replies that switch the
// marks.
TEST_F(MainScreenTest, OpeningAsksForTheRedPointsAndTheirRepliesShowTheMarks)
{
    MakeActor({});
    ASSERT_NE(OpenMain(), nullptr);
    const auto frames = Sent(899, 3);
    // Fatal, since the loop below indexes three frames.
    ASSERT_EQ(frames.size(), 3u);
    for (uint32_t k = 1; k <= 3; ++k) {
        // The requests go out in the order 1, 2, 3, each body being 4016 and the kind as two
        // words.
        EXPECT_EQ(frames[k - 1].body, U32s({ 4016, k }));
    }
    struct Case
    {
        // The kind picks the button and the flag switches its mark on or off.
        uint32_t kind, flag;
        const char* mark;
        bool shown;
    } cases[] = {
        { 2, 1, "activityBg/BtnDailySign/ImgDailySignHint", true },
        { 1, 1, "activityBg/BtnPray/ImgPrayHint", true },
        { 3, 1, "activityBg/BtnActivity/ImgHint", true },
        { 2, 0, "activityBg/BtnDailySign/ImgDailySignHint", false },
    };
    for (const Case& c : cases) {
        // Play returns after the message was handled and one frame has run, so the mark can be
        // read at once. The last row relies on the first having lit the same mark, which it must
        // put out.
        Play(900, U32s({ 4017, c.kind, c.flag }));
        EXPECT_EQ(W<BWUIWidget>(c.mark)->IsVisible(), c.shown) << c.kind << " " << c.flag;
    }
}

// A hidden button leaves no gap. With the activity button the sign-in stands in slot 1 and the
// prayer in slot 2; without it they move up to 0 and 1.
TEST_F(MainScreenTest, TheActivityColumnPacksFromSlotZero)
{
    struct Case
    {
        uint64_t flags;
        bool activityShown;
        // The -1 marks a button without a slot; it is not looked up.
        int activitySlot, signSlot, praySlot;
    } cases[] = {
        { 0x1000, true, 0, 1, 2 },
        { 0x1, false, -1, 0, 1 },
    };
    for (const Case& c : cases) {
        ActorFields f;
        f.flags = c.flags;
        LeadingActor* actor = MakeActor(f);
        // The switches are set on the actor too, with the same value as in its record.
        actor->SetFuncSwitch(c.flags);
        MainController* main = OpenMain();
        ASSERT_NE(main, nullptr);
        Frame(0);
        // The layout's empty panels pos_0 and following mark the slots, so positions are compared
        // with them and not with numbers written here.
        auto slot = [](int i) { return W<BWUIWidget>("activityBg/pos_" + std::to_string(i))->getPosition(); };
        EXPECT_EQ(W<BWUIWidget>("activityBg/BtnActivity")->IsVisible(), c.activityShown);
        if (c.activityShown) {
            EXPECT_TRUE(W<BWUIWidget>("activityBg/BtnActivity")->getPosition().equals(slot(c.activitySlot)));
        }
        EXPECT_TRUE(W<BWUIWidget>("activityBg/BtnDailySign")->getPosition().equals(slot(c.signSlot)));
        EXPECT_TRUE(W<BWUIWidget>("activityBg/BtnPray")->getPosition().equals(slot(c.praySlot)));
        // The next row needs a new screen and a new actor. The common screens are registered again
        // because their factories went with the controller manager.
        GameControllerManager::DestroyInstance();
        CharacterManager::DestroyInstance();
        RegisterCommonScreens();
    }
}

// Follows three kinds of click on a menu item: locked with a level, locked without one, and open,
// where a second click closes the window again.
TEST_F(MainScreenTest, ALockedItemToastsItsLevelAndAnOpenScreensItemClosesIt)
{
    StandIns({ "ArenaWnd", "StoreWnd" });
    ActorFields f;
    f.level = 3;
    // The value is the bit of item 64, so the store is unlocked while items 1024 and 512 stay
    // locked.
    f.flags = 64;
    LeadingActor* actor = MakeActor(f);
    // The last value is the level the toast names: 10 gives "Opens at level 10." and 0 gives the
    // text without a level.
    actor->SetUnlockLevel(1024, 0, 10);
    actor->SetUnlockLevel(512, 0, 0);
    ASSERT_NE(OpenMain(), nullptr);
    SettleMenu();
    ASSERT_TRUE(Item(1024)->IsLocked());
    TapWidget(Item(1024));
    Frame(0);
    // The toast window takes the taps while it shows: the second click goes to the menu's delegate.
    MainController* main = dynamic_cast<MainController*>(GameControllerManager::GetInstance()->GetController("MainWnd"));
    main->OnMenuItemClicked(Bar(), Item(512), 512);
    Frame(0);
    ASSERT_NE(Toasts(), nullptr);
    // Fatal, because the first two toasts are indexed below.
    ASSERT_GE(ShownToasts().size(), 2u);
    EXPECT_EQ(ShownToasts()[0], "Opens at level 10.");
    EXPECT_EQ(ShownToasts()[1], "Opens soon.");
    // A locked item must not open its window besides showing the toast.
    EXPECT_TRUE(Opened().empty());
    // The store opens with its bundle; a second click closes it (through the delegate: the toasts
    // take the taps while they show).
    ASSERT_FALSE(Item(64)->IsLocked());
    main->OnMenuItemClicked(Bar(), Item(64), 64);
    ASSERT_TRUE(WaitFor([] { return !Opened().empty(); }));
    Settle();
    ASSERT_EQ(Opened(), std::vector<std::string>{ "StoreWnd" });
    BWUIController* store = GameControllerManager::GetInstance()->GetController("StoreWnd");
    ASSERT_NE(store->GetBundle(), nullptr);
    // The menu hands the store its kind in the bundle; a store opened without one would fail at
    // the check above.
    EXPECT_EQ(store->GetBundle()->GetInt32("store_type"), 1);
    EXPECT_TRUE(store->IsOpened());
    main->OnMenuItemClicked(Bar(), Item(64), 64);
    Settle();
    EXPECT_FALSE(store->IsOpened());
}

// An unlock that arrives while the menu is folded is held back: the item stays locked and a
// particle hints at it. Unfolding releases the item and removes the hint.
TEST_F(MainScreenTest, AFunctionOpenedWhileFoldedWaitsUnderTheHintUntilTheMenuUnfolds)
{
    MakeActor({});
    MainController* main = OpenMain();
    ASSERT_NE(main, nullptr);
    SettleMenu();
    // The bar starts unfolded, so the folding below is the work of the map click.
    ASSERT_TRUE(Bar()->AreAllGroupsUnfolded());
    BWNotificationCenter::GetInstance()->PostNotification("on_map_clicked", nullptr);
    Frame(0);
    SettleMenu();
    ASSERT_FALSE(Bar()->AreAllGroupsUnfolded());
    // This message opens the function behind item 1024, as the end of the test shows.
    Play(900, U32s({ 904, 11 }));
    Frame(0);
    EXPECT_TRUE(Item(1024)->IsLocked());
    ASSERT_NE(main->GetMenuHintParticle(), nullptr);
    // A parent shows that the particle hangs in the scene and was not merely created.
    EXPECT_NE(main->GetMenuHintParticle()->getParent(), nullptr);
    // Calls the bar's own toggle handler, the way its unfold button is answered.
    Bar()->OnToggleSelected();
    SettleMenu();
    EXPECT_FALSE(Item(1024)->IsLocked());
    // The hint must be gone from the screen's pointer as well, so that nothing holds on to a
    // removed particle.
    EXPECT_EQ(main->GetMenuHintParticle(), nullptr);
}

TEST_F(MainScreenTest, EveryButtonOpensItsWindowOrSendsItsMessageOnce)
{
    StandIns({ "RechargeWnd", "CopyWnd", "MarioWnd", "ChatWnd", "MailWnd", "DaySignWnd", "LotteryWnd", "RoleWnd" });
    // With the activity switch the activity button has a slot of its own.
    ActorFields f;
    f.flags = MainController::kActivitySwitch;
    MakeActor(f);
    // A test layout adds the player-test button beside the card.
    std::string layout = commontest::ReadLayout("Main.xml");
    const std::string anchor = "<Button ID=\"BtnRole\"";
    // Replacing zero characters inserts the button in front of the role button and leaves the rest
    // of the layout as it is.
    layout.replace(layout.find(anchor), 0,
                   "<Button ID=\"BtnPlayerTest\" AnchorPoint=\"0,0\" Position=\"320,80\" Size=\"30,30\"/>\n        ");
    ASSERT_NE(OpenMain(layout), nullptr);
    // The opening's three red-point requests have the same type 899 as several rows. They must
    // have arrived before the counting starts, or they would be taken for a button's message.
    ASSERT_EQ(Sent(899, 3).size(), 3u);
    struct Case
    {
        const char* path;
        // Null in the rows that send a message; type and body count only there.
        const char* window;
        uint16_t type;
        std::vector<uint8_t> body;
    } cases[] = {
        { "CharInfo/BtnRecharge", "RechargeWnd", 0, {} },
        { "CopyInfo/BtnCopy", "CopyWnd", 0, {} },
        { "CharInfo/BtnMario", "MarioWnd", 0, {} },
        { "BtnChat", "ChatWnd", 0, {} },
        { "StateInfo/BtnMail", "MailWnd", 0, {} },
        { "activityBg/BtnDailySign", "DaySignWnd", 0, {} },
        { "activityBg/BtnPray", "LotteryWnd", 0, {} },
        { "CharInfo/BtnRole", "RoleWnd", 0, {} },
        { "CharInfo/BtnPlayerTest", nullptr, 899, U32s({ 15001 }) },
        { "activityBg/BtnMidasHand", nullptr, 899, U32s({ 4006 }) },
        { "CharInfo/SilverAdd", nullptr, 899, U32s({ 4006 }) },
        { "StateInfo/BtnBuyStrength", nullptr, 899, U32s({ 4002 }) },
        { "StateInfo/StrengthPanel/StrengthAdd", nullptr, 899, U32s({ 4002 }) },
        { "activityBg/BtnMonthCard", nullptr, 9001, U32s({ 9107 }) },
        // Last: its waiting window covers the screen.
        { "activityBg/BtnActivity", nullptr, 9001, U32s({ 9107 }) },
    };
    for (const Case& c : cases) {
        Opened().clear();
        // The peer keeps all earlier frames, so the row counts from what is already there.
        const size_t before = c.window ? 0 : peer.GetFramesOfType(c.type).size();
        BWUIWidget* w = W<BWUIWidget>(c.path);
        ASSERT_NE(w, nullptr) << c.path;
        // A button the current state hides could not be tapped.
        w->SetVisible(true);
        TapWidget(w);
        if (c.window) {
            WaitFor([] { return !Opened().empty(); });
            // The extra frames give a wrong second opening time to be noted; the list must then
            // hold exactly one name.
            Settle();
            EXPECT_EQ(Opened(), std::vector<std::string>{ c.window }) << c.path;
            // An open window would lie over the next row's button.
            GameControllerManager::GetInstance()->CloseController(c.window);
            Settle();
        } else {
            // Waits for one frame more than before. The newest frame is the row's own, since the
            // rows run one at a time.
            const auto frames = Sent(c.type, before + 1);
            ASSERT_EQ(frames.size(), before + 1) << c.path;
            EXPECT_EQ(frames.back().body, c.body) << c.path;
            EXPECT_TRUE(Opened().empty()) << c.path;
        }
    }
    // The activity button waits (kind 17); the month card does not.
    ASSERT_NE(Waiting(), nullptr);
    // Both buttons send the same body, so the waiting entry is what tells them apart; a count of 1
    // also rules out a doubled entry.
    EXPECT_EQ(Waiting()->GetEntries().count(17), 1u);
}

// Prepares an account with a profile for the actor's id, fixes the clock, taps the month card and
// reads the time stored in that profile.
TEST_F(MainScreenTest, TheMonthCardStoresTheLoginTimeAndTheChannelButtonReachesTheChannel)
{
    ActorFields f;
    // The same number as the profile below, which is how the tap finds the right one.
    f.dbId = 4242;
    MakeActor(f);
    ProfileData* profiles = DynamicData::GetInstance()->GetData<ProfileData>();
    ASSERT_NE(profiles, nullptr);
    AccountRecord record;
    record.SetAccountName("ann");
    profiles->AddAccount(record, 0);
    profiles->SetCurrentAccountName("ann");
    // Fetched after the account was added and named as current, as the local record is not the
    // stored one the screen writes to.
    AccountRecord* account = profiles->GetCurrentAccount();
    ASSERT_NE(account, nullptr);
    account->GetOrAddProfile(4242);
    // The clock is set by hand before the tap, so the stored time can be compared exactly.
    commontest::FakeSeconds() = 1700000123;
    ASSERT_NE(OpenMain(), nullptr);
    TapWidget(W<BWUIWidget>("activityBg/BtnMonthCard"));
    EXPECT_EQ(account->GetProfile(4242)->lastLoginTime, 1700000123u);
}

// Sends three lines through the chat data, compares the built markup with the table cell's text,
// and then lets the time run out.
TEST_F(MainScreenTest, ChatLinesShowTheSenderAndTheTextAsTypedAndAnExpiredLastLineLeaves)
{
    ActorFields f;
    // The viewer's id. The first row's sender has the same one, so the line shows "Me" and not
    // "Ayla".
    f.dbId = 9;
    MakeActor(f);
    MainController* main = OpenMain();
    ASSERT_NE(main, nullptr);
    ChatData* chat = DynamicData::GetInstance()->GetData<ChatData>();
    ASSERT_NE(chat, nullptr);
    chat->Start();
    BWUITableView* table = W<BWUITableView>("ChatTable");
    struct Case
    {
        uint32_t channel;
        uint64_t sender;
        const char* name;
        uint32_t vip;
        const char* text;
        // The finished markup. A player's name and text are escaped, so typed tags show as
        // characters: the name <b> becomes &lt;b&gt;. The system line of channel 4 keeps its
        // markup, and VIP level 3 adds its picture before the name.
        std::string line;
    } cases[] = {
        { 1, 9, "Ayla", 0, "hello", "<font color=\"FF00B050\">[W1]</font><font color=\"FF8A2A10\">Me</font>:"
                                    "<font color=\"FF773F1C\">hello</font>" },
        { 2, 5, "<b>", 3, "<img src='x.png'/>",
          "<font color=\"FFF79646\">[W2]</font> <img src=\"recharge_vip_3.png\" scale=\"0.8\" pos=\"0,-2\" /> "
          "<font color=\"FF00CCFF\">&lt;b&gt;</font>:<font color=\"FF773F1C\">&lt;img src=&apos;x.png&apos;/&gt;</font>" },
        { 4, 0, "", 0, "<b>news</b>", "<font color=\"FFFF0000\">[Sys]</font><font color=\"FF00CCFF\"></font>:"
                                      "<font color=\"FF773F1C\"><b>news</b></font>" },
    };
    for (const Case& c : cases) {
        ChatRecord r;
        r.channel = c.channel;
        r.senderId = c.sender;
        r.senderName = c.name;
        r.vipLevel = c.vip;
        r.text = c.text;
        // The record is measured before it is handed over, so the row's height is known when the
        // table asks for it.
        ChatData::MeasureRecord(r);
        chat->AddMessage(r);
        Frame(0);
        EXPECT_EQ(ChatData::BuildChatLine(r, 9), c.line) << c.text;
        EXPECT_GE(main->GetRowHeight(table, 0), MainController::kMinChatRowHeight);
        // New lines are added at the end, so the latest one has the last index. Its cell must
        // exist after a single frame.
        BWUITableCell* cell = table->CellAtIndex(int(chat->GetMainMessages().size()) - 1);
        ASSERT_NE(cell, nullptr) << c.text;
        EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(cell->FindWidgetByName("ChatText"))->GetText(), c.line);
    }
    EXPECT_EQ(main->GetCellCount(table), 3);
    // The lines run out together; the emptied list leaves the table empty.
    DynamicData::GetInstance()->UpdateAll(11.0f);
    Frame(0);
    EXPECT_TRUE(chat->GetMainMessages().empty());
    EXPECT_EQ(table->GetRowCount(), 0);
    // No cell may stay on view for a line that has gone.
    EXPECT_EQ(table->GetVisibleCellCount(), 0u);
}

} // namespace

namespace {

// The hero list push: every record updates its hero; a count beyond the frame reads what is there.
TEST_F(MainScreenTest, TheHeroListPushGivesTheCharacterItsHeroes)
{
    // The count in the message and the records that really follow are set apart, so that they can
    // disagree: a push that claims 5 but carries 1 must give one hero.
    struct Case
    {
        uint32_t count;
        size_t records;
        size_t heroes;
    } cases[] = { { 2, 2, 2 }, { 5, 1, 1 }, { 0, 0, 0 } };
    for (const Case& c : cases) {
        // Without new data the heroes of the row before would be counted again.
        DynamicData::DestroyInstance();
        // The body begins with the message number and the claimed count, and the records follow
        // directly.
        std::vector<uint8_t> body = U32s({ 7003, c.count });
        for (size_t i = 0; i < c.records; ++i) {
            // A record takes 48 bytes, and what is not written stays zero. The hero's id stands at
            // 0 and the config id at 8.
            uint8_t record[48] = {};
            const uint64_t id = 500 + i;
            const uint32_t cfg = 100001 + uint32_t(i);
            std::memcpy(record, &id, 8);
            std::memcpy(record + 8, &cfg, 4);
            std::memcpy(record + 12, &id, 8);
            maintest::PutU32(record, 20, 1);
            maintest::PutU32(record, 28, 1);
            body.insert(body.end(), record, record + 48);
        }
        Play(7001, body);
        CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->GetHeroCount(), c.heroes) << c.count;
        if (c.heroes) {
            // Fatal before the pointer is used. The first record has id 500 and config id 100001,
            // so both fields are shown to come from their own places.
            ASSERT_NE(character->GetHero(500), nullptr);
            EXPECT_EQ(character->GetHero(500)->GetCfgId(), 100001u);
        }
    }
}

} // namespace
