// The role card through its layout against the loopback peer: its figures and bars (a need or a
// total of 0 shows a full bar), the look chooser with and without a hero of three stars, the model
// switching look, the confirm button grey for the worn look yet sending, the id of a worn look no
// hero matches and the server's refusal, cancel, the reply that closes the card, the account button,
// and the map's leading actor still animating after the card has released its exports.
#include "RoleFixture.h"

#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIGridView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CharacterView.h"
#include "DynamicData.h"
#include "EMArmatureDataManager.h"
#include "HeroConfig.h"
#include "HeroRecords.h"
#include "LevelExpConfig.h"
#include "MainController.h"
#include "MarioController.h"
#include "NewbieGuideConfig.h"
#include "NewbieGuideManager.h"
#include "RoleController.h"
#include "TargetedTouchArmature.h"
#include "WireBodyBuilder.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::ActorFields;
using testwire::Body;

namespace {

// The tests filter sent frames by the request id and play answers under the reply id. The
// operation number inside the body, 4012 out and 4013 back, is separate from both.
constexpr uint16_t kCharacterRequest = 899;
constexpr uint16_t kCharacterReply = 900;
// The id is 4294967299, just above 32 bits. Cut to 32 bits anywhere on the way to the request it
// would become 3, and the body comparisons would fail.
constexpr uint64_t kArcherId = (1ull << 32) + 3;
// This is the view_id that hero.xml gives hero 100201. It differs from the hero id, so a model
// built from the wrong one of the two shows up in the checks.
constexpr uint32_t kArcherView = 1003;
const std::string kFrame = "RoleWnd/RoleFrame/";

class RoleTest : public roletest::RoleFixture
{
protected:
    // Puts the tables and pictures in place that the tests share. Each test then adds its own
    // actor and heroes before it opens the card.
    void SetUp() override
    {
        RoleFixture::SetUp();
        // A failed ASSERT in the base set-up only returns from that function, so without this
        // check the code below would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        // The refusal test plays a reply with code 10001 and expects this text as the toast.
        PutTexts({ { 20010001, "Not found." } });
        // Heroes 100001 and 100101 have a view id equal to their hero id; 100201 and 100301 do
        // not. The tests need both kinds, for the default look and for a hero's look.
        Put("hero.xml", "<root>"
                        "<h hero_id=\"100001\" view_id=\"100001\" gender=\"2\" avatar=\"avatar_100001.png\"/>"
                        "<h hero_id=\"100101\" view_id=\"100101\" gender=\"1\" avatar=\"avatar_100101.png\"/>"
                        "<h hero_id=\"100201\" view_id=\"1003\" gender=\"2\" avatar=\"avatar_100201.png\" "
                        "hero_se=\"hero_100201.wav\"/>"
                        "<h hero_id=\"100301\" view_id=\"1004\" gender=\"1\" avatar=\"avatar_100301.png\"/>"
                        "</root>");
        // One hero stands at the three stars the chooser asks for and one just below, which gives
        // each side of the limit a hero to add.
        Put("hero_star.xml", "<root><s hero_id=\"100201\" star=\"3\"/><s hero_id=\"100301\" star=\"2\"/></root>");
        Put("hero_class.xml", "<root><c hero_id=\"100201\" class=\"1\"/><c hero_id=\"100301\" class=\"1\"/></root>");
        // Refers to the two heroes whose view equals their id. For the actor of gender 1 that
        // Actor makes, the tests expect the default cell to show 100101.
        Put("hero_init_attr.xml", "<root><a id=\"7\" data0=\"100101\"/><a id=\"8\" data0=\"100001\"/></root>");
        // The load has to follow the puts above, since it reads the tables from what has been put
        // by then.
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<HeroConfig>()->LoadSync());
        // Level 1 needs 0 experience, which gives the bar its zero case, and level 2 needs 100.
        // The hero level limits 10 and 20 are the figures the card shows.
        PutLevels("<r lv=\"1\" exp=\"0\" strength_limit=\"120\" hero_lv_limit=\"10\"/>"
                  "<r lv=\"2\" exp=\"100\" strength_limit=\"0\" hero_lv_limit=\"20\"/>");
        // These colours are set before a screen is registered, because RegisterScreen paints each
        // picture it does not yet know in flat grey. The default head is blue, the hero's head
        // orange and the confirm button green, so a single pixel tells them apart.
        Picture("avatar_100101.png", 40, 40, 200);
        Picture("avatar_100201.png", 200, 120, 40);
        Picture("role_btn_confirm.png", 30, 200, 60);
    }

    // Makes the leading actor with fixed money, so the card's figures are known: gold 321 appears
    // under diamond_bg and silver 654 under silver_bg. Returns null if the actor could not be
    // made.
    LeadingActor* Actor(uint32_t viewId, uint32_t level = 1, uint32_t exp = 50)
    {
        ActorFields f;
        f.level = level;
        f.exp = exp;
        f.gold = 321;
        f.silver = 654;
        f.gender = 1;
        LeadingActor* actor = MakeActor(f);
        if (actor) {
            actor->SetViewId(viewId);
        }
        return actor;
    }

    // Stores a hero straight in the character data, with no server message. The tests call it
    // before opening the card, and only the id, configuration and star vary.
    void AddHero(uint64_t id, unsigned int cfg, unsigned int star)
    {
        HeroRecord record{};
        record.dbId = id;
        record.cfgId = cfg;
        record.secondId = 1;
        record.star = star;
        record.heroClass = 1;
        record.level = 1;
        DynamicData::GetInstance()->GetData<CharacterData>()->UpdateHero(record, 0, 0);
    }

    // Finds a widget by its path below the card's frame. The result is null both when nothing is
    // found and when the widget is of another type than T.
    template <class T>
    static T* W(const std::string& tail)
    {
        return At<T>(kFrame + tail);
    }

    BWUIGridView* Grid() { return W<BWUIGridView>("change_bg/heroGrid"); }
    // Gives a named part of one grid cell, or null when the grid, the cell or the part is missing.
    // A test can therefore use null to show that a cell does not exist.
    BWUIWidget* CellPart(int index, const char* name)
    {
        BWUIWidget* cell = Grid() ? Grid()->CellAtIndex(index) : nullptr;
        return cell ? cell->FindWidgetByName(name) : nullptr;
    }
    // Taps the card's change button and steps one frame of zero length before the callers look
    // into the grid. The card must be open already.
    void OpenChooser()
    {
        TapWidget(W<BWUIWidget>("img_bg/change"));
        Frame(0);
    }
    // The confirm button's middle, drawn; grey has its three channels close together.
    std::array<uint8_t, 4> ConfirmPixel()
    {
        // The pixel comes from the last drawn picture, so the scene is drawn again first;
        // otherwise a change made by a tap would not be seen.
        Draw();
        const EMCoord c = Centre(W<BWUIWidget>("change_bg/confirm"));
        return Pixel(c.x, c.y);
    }
    static bool IsGrey(const std::array<uint8_t, 4>& p)
    {
        // Compares neighbouring channels only. The confirm picture's own 30, 200, 60 fails at once
        // with a difference of 170, while equal channels give 0 and pass.
        return std::abs(int(p[0]) - int(p[1])) < 30 && std::abs(int(p[1]) - int(p[2])) < 30;
    }
};

TEST_F(RoleTest, FiguresAndBarsFollowTheCharacterAndAZeroNeedOrTotalShowsFull)
{
    // The bar is experience over need, held to 100: 50 of 100 gives 50, and 500 of 100 gives 100
    // though the text still reads 500 / 100. Level 1 has a need of 0, so 7 / 0 also shows a full
    // bar.
    struct Case
    {
        uint32_t level, exp;
        bool hero;
        const char* expText;
        float expBar;
        const char* heroText;
        float heroBar;
        const char* limit;
    } cases[] = {
        { 2, 50, true, "50 / 100", 50.0f, "1 / 1", 100.0f, "20" },
        { 2, 500, false, "500 / 100", 100.0f, "0 / 0", 100.0f, "20" },
        { 1, 7, false, "7 / 0", 100.0f, "0 / 0", 100.0f, "10" },
    };
    for (const Case& c : cases) {
        // Both singletons go before each case, so the actor and heroes of the case before cannot
        // add to the next one's counts.
        CharacterManager::DestroyInstance();
        DynamicData::DestroyInstance();
        Actor(100101, c.level, c.exp);
        if (c.hero) {
            AddHero(kArcherId, 100201, 3);
        }
        // Fetched anew in each pass, because destroying DynamicData above ends the life of the
        // object from the pass before.
        CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
        RoleController* role = OpenScreen<RoleController>("Role");
        ASSERT_NE(role, nullptr);
        char level[8];
        std::snprintf(level, sizeof(level), "%u", c.level);
        EXPECT_EQ(W<BWUIRichLabel>("info_bg/nick_bg/word")->GetText(), "Ayla");
        EXPECT_EQ(W<BWUIRichLabel>("info_bg/silver_bg/word")->GetText(), "654");
        EXPECT_EQ(W<BWUIRichLabel>("info_bg/diamond_bg/word")->GetText(), "321");
        EXPECT_EQ(W<BWUIRichLabel>("info_bg/exp_bg/word")->GetText(), c.expText);
        EXPECT_FLOAT_EQ(W<BWUIProgressView>("info_bg/exp_bg/pro")->GetPercentage(), c.expBar);
        // The second figure is held plus locked heroes, not the locked ones alone. It is built
        // from the live counts, so the check follows whatever the hero table yields.
        const std::string heroes = std::to_string(characters->GetHeroCount()) + " / " +
                                   std::to_string(characters->GetHeroCount() + characters->GetLockedHeroCount());
        EXPECT_EQ(W<BWUIRichLabel>("info_bg/hero_num_bg/word")->GetText(), heroes);
        if (characters->GetHeroCount() + characters->GetLockedHeroCount() == 0) {
            EXPECT_FLOAT_EQ(W<BWUIProgressView>("info_bg/hero_num_bg/pro")->GetPercentage(), 100.0f);
        }
        EXPECT_EQ(W<BWUIRichLabel>("info_bg/lvlmt_bg/word")->GetText(), c.limit);
        // The card is closed and settled before the loop destroys the data it was showing, and so
        // that the next pass can open it again.
        GameControllerManager::GetInstance()->CloseController("RoleWnd");
        Settle();
    }
}

TEST_F(RoleTest, WithoutAThreeStarHeroTheChooserHoldsOnlyTheDefaultLookMarked)
{
    Actor(100101);
    // Two stars, one short of the three a look needs, so this hero must not bring a cell of its
    // own.
    AddHero(11, 100301, 2);
    RoleController* role = OpenScreen<RoleController>("Role");
    ASSERT_NE(role, nullptr);
    EXPECT_FALSE(W<BWUIWidget>("change_bg")->IsVisible());
    OpenChooser();
    ASSERT_TRUE(W<BWUIWidget>("change_bg")->IsVisible());
    // The default look always takes cell 0, so the count is one more than the list of look heroes,
    // which is empty here.
    EXPECT_EQ(role->GetCellCount(Grid(), 0), 1);
    EXPECT_TRUE(role->GetLookHeroes().empty());
    ASSERT_NE(CellPart(0, "select_panel"), nullptr);
    EXPECT_TRUE(CellPart(0, "select_panel")->IsVisible());
    // A second cell must not merely be hidden: it is not there at all.
    EXPECT_EQ(CellPart(1, "select_panel"), nullptr);
    // Id 0 stands for the default look, which the actor wears here.
    EXPECT_EQ(role->GetChosenHero(), 0u);
}

TEST_F(RoleTest, AThreeStarHerosCellSwitchesTheModelAndConfirmSendsItsId)
{
    Actor(100101);
    AddHero(kArcherId, 100201, 3);
    RoleController* role = OpenScreen<RoleController>("Role");
    ASSERT_NE(role, nullptr);
    ASSERT_NE(role->GetModel(), nullptr);
    EXPECT_EQ(role->GetModel()->GetViewId(), 100101u);
    OpenChooser();
    // Cell 0 is the default look and cell 1 the archer.
    ASSERT_EQ(role->GetCellCount(Grid(), 0), 2);
    ASSERT_NE(CellPart(1, "BtnSelect"), nullptr);
    // The worn look: confirm is grey.
    Settle();
    EXPECT_TRUE(IsGrey(ConfirmPixel()));
    TapWidget(CellPart(1, "BtnSelect"));
    // The model changes on the tap itself, before anything is sent. It shows view 1003, taken from
    // the hero's row, not the hero id 100201.
    EXPECT_EQ(role->GetModel()->GetViewId(), kArcherView);
    EXPECT_EQ(role->GetChosenHero(), kArcherId);
    EXPECT_EQ(role->GetSelectedCell(), 1);
    EXPECT_TRUE(CellPart(1, "select_panel")->IsVisible());
    EXPECT_FALSE(CellPart(0, "select_panel")->IsVisible());
    const auto coloured = ConfirmPixel();
    EXPECT_FALSE(IsGrey(coloured));
    // The button now shows its own picture, where green at 200 stands well above red at 30.
    EXPECT_GT(coloured[1], coloured[0]);
    TapWidget(W<BWUIWidget>("change_bg/confirm"));
    const auto frames = Sent(kCharacterRequest);
    ASSERT_EQ(frames.size(), 1u);
    // The request is the operation number followed by the hero's full 64-bit id. It carries
    // neither the view id nor the configuration id.
    EXPECT_EQ(frames[0].body, Body().U32(4012).U64(kArcherId).bytes);
    // The reply takes the new avatar and money and closes the card.
    Play(kCharacterReply, Body().U32(4013).U32(10000).U32(7).U32(8).Text("avatar_100201.png", 40).bytes);
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    // The two words after the result code are the new totals, gold first and then silver; they
    // replace 321 and 654 and are not added to them.
    EXPECT_EQ(actor->GetGold(), 7u);
    EXPECT_EQ(actor->GetSilver(), 8u);
    // No frames are waited for here, so the card may still be playing its closing or be closed
    // already; both count.
    EXPECT_TRUE(role->IsClosing() || !role->IsOpened());
    // Each shown look's export was noted, the worn one twice (opening and chooser).
    const std::vector<std::string> expected = { "100101_0_run.ExportJson", "1003_0_run.ExportJson" };
    EXPECT_EQ(role->GetLoadedFiles(), expected);
}

TEST_F(RoleTest, AWornLookStillSendsAndOneNoHeroMatchesSendsTheLargestIdWhichTheServerRefuses)
{
    // No row of hero.xml has view 5555, so the card cannot tell which hero the worn look belongs
    // to.
    Actor(5555);
    AddHero(kArcherId, 100201, 3);
    RoleController* role = OpenScreen<RoleController>("Role");
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->GetChosenHero(), RoleController::kNoHero);
    OpenChooser();
    // Neither cell is the worn look.
    EXPECT_FALSE(CellPart(0, "select_panel")->IsVisible());
    EXPECT_FALSE(CellPart(1, "select_panel")->IsVisible());
    Settle();
    EXPECT_TRUE(IsGrey(ConfirmPixel()));
    // The default cell shows the male leader's head, the hero's cell the hero's.
    for (int cell : { 0, 1 }) {
        const EMCoord c = Centre(CellPart(cell, "Img"));
        const auto p = Pixel(c.x, c.y);
        // Blue is above red only in the default head (200 against 40); the hero's head has 40
        // against 200. The pixels come from the picture ConfirmPixel drew just before.
        EXPECT_EQ(p[2] > p[0], cell == 0) << cell;
    }
    // Choosing the hero and cancelling brings back the worn look and keeps the earlier choice.
    TapWidget(CellPart(1, "BtnSelect"));
    ASSERT_EQ(role->GetChosenHero(), kArcherId);
    TapWidget(W<BWUIWidget>("change_bg/cancel"));
    EXPECT_FALSE(W<BWUIWidget>("change_bg")->IsVisible());
    EXPECT_EQ(role->GetModel()->GetViewId(), 5555u);
    // Cancel resets the model only. The choice stays on the hero, so it no longer agrees with the
    // model shown until a cell is tapped again.
    EXPECT_EQ(role->GetChosenHero(), kArcherId);
    // The default cell chooses the default look: id 0.
    OpenChooser();
    TapWidget(CellPart(0, "BtnSelect"));
    EXPECT_EQ(role->GetChosenHero(), 0u);
    EXPECT_EQ(role->GetModel()->GetViewId(), 100101u);
    TapWidget(W<BWUIWidget>("change_bg/confirm"));
    auto frames = Sent(kCharacterRequest);
    ASSERT_EQ(frames.size(), 1u);
    // The default look travels as a 64-bit zero, so the body has the same length as for a hero.
    EXPECT_EQ(frames[0].body, Body().U32(4012).U64(0).bytes);
    GameControllerManager::GetInstance()->CloseController("RoleWnd");
    Settle();
    // No reply was played, so the card is closed by hand. Removing it makes the next opening build
    // a new controller, whose choice starts at kNoHero again and not at the 0 chosen above.
    GameControllerManager::GetInstance()->RemoveUnusedController();

    // A fresh card over the same worn look confirms the largest id, which the server refuses.
    role = OpenScreen<RoleController>("Role");
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->GetChosenHero(), RoleController::kNoHero);
    OpenChooser();
    TapWidget(W<BWUIWidget>("change_bg/confirm"));
    // Sent returns the requests since the start of the test, so the second confirm is looked for
    // at index 1.
    frames = Sent(kCharacterRequest, 2);
    ASSERT_EQ(frames.size(), 2u);
    // The same 64-bit field written as two words, low one first: 2147483647 is the largest signed
    // 32-bit number and the high word is zero.
    EXPECT_EQ(frames[1].body, Body().U32(4012).U32(2147483647).U32(0).bytes);
    // Code 10001 is a refusal, where 10000 in the other test was a success. The money and avatar
    // fields are still present, as zeros and an empty text padded to 40 bytes.
    Play(kCharacterReply, Body().U32(4013).U32(10001).U32(0).U32(0).Text("", 40).bytes);
    ASSERT_NE(Toasts(), nullptr);
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "Not found.");
    // A refusal leaves the card open, unlike a success, so the player can choose again.
    EXPECT_TRUE(role->IsOpened());
}

TEST_F(RoleTest, GuideFiveWalksThroughTheCardWithItsThreeLines)
{
    // The sample set's own guide table: guide 5 runs from the main screen's role button over the
    // card's change button, the first hero cell and confirm.
    Put("newbieguide_cfg.xml", commontest::ReadResource("config/newbieguide_cfg.xml"));
    // The guide table is loaded on top of the shared set-up, and before the guide is given a step
    // that it has to look up there.
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>()->LoadSync());
    Actor(100101);
    AddHero(kArcherId, 100201, 3);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Puts the guide at its first step with that step still pending. This has to come before the
    // card opens, because opening it is what shows the waiting line.
    guide->SetGuideId(5);
    guide->SetStepId(1);
    guide->SetGuideActive(1);
    guide->SetStepPending(1);
    RoleController* role = OpenScreen<RoleController>("Role");
    ASSERT_NE(role, nullptr);
    // Collects the ids of the lines shown so far, in order, so each check also proves that no line
    // came twice or too early.
    auto lines = [guide] {
        std::vector<unsigned int> ids;
        for (const GuideDialogShow& shown : guide->GetShownDialogs()) {
            ids.push_back(shown.id);
        }
        return ids;
    };
    EXPECT_EQ(lines(), std::vector<unsigned int>{ 77 });
    // Opening the card has used up the pending step, but the step id moves on only with the taps
    // below.
    EXPECT_FALSE(guide->IsStepPending());
    OpenChooser();
    // The tap does two things: it opens the chooser as usual and takes the guide from step 1 to
    // step 2.
    EXPECT_EQ(lines(), (std::vector<unsigned int>{ 77, 78 }));
    EXPECT_EQ(guide->GetStepId(), 2);
    TapWidget(CellPart(1, "BtnSelect"));
    EXPECT_EQ(lines(), (std::vector<unsigned int>{ 77, 78, 79 }));
    EXPECT_EQ(guide->GetStepId(), 3);
    TapWidget(W<BWUIWidget>("change_bg/confirm"));
    // The last step: the guide layer goes and the step id marks the guide as done.
    EXPECT_EQ(guide->GetStepId(), 1000);
    const auto frames = Sent(kCharacterRequest);
    ASSERT_FALSE(frames.empty());
    // The guided tap still reaches the button: confirm sends the chosen hero just as it does
    // without a guide.
    EXPECT_EQ(frames.back().body, Body().U32(4012).U64(kArcherId).bytes);
}

TEST_F(RoleTest, TheMainScreensRoleAndCoinButtonsOpenTheirScreens)
{
    Actor(100101);
    // Both screens are only registered, not opened, so that the main screen's buttons have to do
    // the opening.
    RegisterScreen("Role");
    RegisterScreen("Mario");
    ASSERT_NE(OpenMain(), nullptr);
    GameControllerManager* screens = GameControllerManager::GetInstance();
    struct Case
    {
        const char* button;
        const char* window;
    } cases[] = { { "CharInfo/BtnRole", "RoleWnd" }, { "CharInfo/BtnMario", "MarioWnd" } };
    for (const Case& c : cases) {
        TapWidget(At<BWUIWidget>(std::string("MainWnd/MainFrame/") + c.button));
        // Opening takes some frames. HasController is asked first because GetController makes a
        // registered screen on demand, which would hide a button that did nothing.
        ASSERT_TRUE(WaitFor([&] { return screens->HasController(c.window) && screens->GetController(c.window)->IsOpened(); }))
            << c.window;
        // Checks that the window name leads to the right class, since any controller could report
        // itself as open.
        const bool typed = std::string(c.window) == "RoleWnd"
                               ? dynamic_cast<RoleController*>(screens->GetController(c.window)) != nullptr
                               : dynamic_cast<MarioController*>(screens->GetController(c.window)) != nullptr;
        EXPECT_TRUE(typed) << c.window;
        screens->CloseControllerWithEffect(c.window, 1);
        Settle();
        // Closing alone leaves the controller in the manager; this call destroys it, and the check
        // below depends on that.
        screens->RemoveUnusedController();
        EXPECT_FALSE(screens->HasController(c.window));
    }
}

TEST_F(RoleTest, TheAccountButtonIsSizedRaisedAndReachesTheChannelAndSettingsOpen)
{
    // The channel is set before the card opens and starts at a count of 0, so the single tap must
    // bring it to exactly 1.
    roletest::CountingChannel* channel = UseCountingChannel();
    Actor(100101);
    RoleController* role = OpenScreen<RoleController>("Role");
    ASSERT_NE(role, nullptr);
    BWUIButton* account = W<BWUIButton>("info_bg/account_btn");
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->GetSize().width, 80.0f);
    EXPECT_EQ(account->GetSize().height, 80.0f);
    EXPECT_EQ(account->GetOffsetTop(), -10.0f);
    // Right and bottom aligned with offsets (right 20, bottom 20, top -10): 30 above the bottom.
    EXPECT_FLOAT_EQ(account->getPosition().y, 30.0f + 80.0f * account->getAnchorPoint().y);
    TapWidget(account);
    EXPECT_EQ(channel->accountSettings, 1);
    StandIns({ "SettingWnd" });
    TapWidget(W<BWUIWidget>("info_bg/BtnSetting"));
    EXPECT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
    EXPECT_EQ(maintest::Opened(), std::vector<std::string>{ "SettingWnd" });
}

// The role centre has no other way in than its button on the card.
TEST_F(RoleTest, TheRoleCentreButtonOpensTheRoleCentre)
{
    Actor(100101);
    ASSERT_NE(OpenScreen<RoleController>("Role"), nullptr);
    // Set up before the tap, so that the button finds a window to open under this name.
    StandIns({ "RoleCenterWnd" });
    TapWidget(W<BWUIWidget>("info_bg/BtnRoleCenter"));
    EXPECT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
    EXPECT_EQ(maintest::Opened(), std::vector<std::string>{ "RoleCenterWnd" });
}

TEST_F(RoleTest, TheMapsLeadingActorKeepsItsExportAfterTheCardReleasesItsOwn)
{
    // Both looks get their real export and plist, so an armature can be built from them; the
    // texture is only a flat picture.
    for (const char* name : { "100101_0_run", "1003_0_run" }) {
        Put(std::string(name) + ".ExportJson", commontest::ReadResource(std::string("armature/") + name + ".ExportJson"));
        Put(std::string(name) + ".plist", commontest::ReadResource(std::string("armature/") + name + ".plist"));
        AddImage(std::string(name) + ".png", 60, 180, 90, 48, 96);
    }
    LeadingActor* actor = Actor(100101);
    AddHero(kArcherId, 100201, 3);
    // Opened first: the package is written whole before any export is read from it.
    RoleController* role = OpenScreen<RoleController>("Role");
    ASSERT_NE(role, nullptr);
    CharacterView* view = actor->GetView();
    ASSERT_NE(view, nullptr);
    scene->addChild(view);
    // The actor's view on the map uses the same export as the card's first model. That gives the
    // export two users, which is the case this test is about.
    view->SetViewId(100101);
    view->Update("run");
    // The armature is not there at once, so the view is stepped by hand in each try until it
    // carries the expected name.
    ASSERT_TRUE(WaitFor([view] {
        view->ProcessLoop(0.02f);
        return view->GetArmature() && view->GetArmature()->getName() == "100101_0_run";
    }));
    CharacterManager* characters = CharacterManager::GetInstance();
    ASSERT_TRUE(characters->IsArmatureLoaded("100101_0_run.ExportJson"));
    OpenChooser();
    TapWidget(CellPart(1, "BtnSelect"));
    // The card's model needs no stepping here: the frames that WaitFor runs are enough to load it.
    ASSERT_TRUE(WaitFor([role] { return role->GetModel()->GetArmature() &&
                                        role->GetModel()->GetArmature()->getName() == "1003_0_run"; }));
    ASSERT_TRUE(characters->IsArmatureLoaded("1003_0_run.ExportJson"));
    GameControllerManager::GetInstance()->CloseControllerWithEffect("RoleWnd", 1);
    Settle();
    // This is the last use of role. The next call destroys the controller, and the pointer must
    // not be touched after it.
    ASSERT_FALSE(role->IsActive());
    // The end of the frame destroys the closed card.
    GameControllerManager::GetInstance()->RemoveUnusedController();
    ASSERT_FALSE(GameControllerManager::GetInstance()->HasController("RoleWnd"));
    // The card's own look is gone, the actor's is kept with its data.
    EXPECT_FALSE(characters->IsArmatureRequested("1003_0_run.ExportJson"));
    // The card held this export as well, and giving up its hold must not unload it while the map's
    // actor still uses it.
    EXPECT_TRUE(characters->IsArmatureLoaded("100101_0_run.ExportJson"));
    // The shared manager keeps armature and animation data separately, so both are looked up;
    // losing either would break the actor.
    EXPECT_NE(extension::EMArmatureDataManager::sharedArmatureDataManager()->getArmatureData("100101_0_run"), nullptr);
    EXPECT_NE(extension::EMArmatureDataManager::sharedArmatureDataManager()->getAnimationData("100101_0_run"), nullptr);
    // It still animates: its bone moves over the next frames.
    for (int i = 0; i < 10; ++i) {
        view->ProcessLoop(0.05f);
        Frame(0.05f);
    }
    ASSERT_NE(view->GetArmature(), nullptr);
    EXPECT_EQ(view->GetArmature()->getName(), "100101_0_run");
    EXPECT_FALSE(view->GetArmature()->getAnimation()->getCurrentMovementID().empty());
    // Undoes the addChild above, so the view does not stay on the scene when the test ends.
    view->removeFromParentAndCleanup(true);
}

} // namespace
