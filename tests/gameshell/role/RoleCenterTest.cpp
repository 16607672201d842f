// The role centre through its layout against the loopback peer: its info request on opening, what a
// 17004 locks and shows, the 604-byte save with every entry cut on a character boundary, the fields
// hidden under the waiting window and message boxes, and the reward button once the reward is taken.
#include "RoleFixture.h"

#include "BWUIButton.h"
#include "BWUITextField.h"
#include "GameHelper.h"
#include "RoleCenterController.h"
#include "WireBodyBuilder.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::U32s;

namespace {

constexpr uint16_t kCharacterRequest = 899;
constexpr uint16_t kCharacterReply = 900;

class RoleCenterTest : public roletest::RoleFixture
{
protected:
    void SetUp() override
    {
        RoleFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutTexts({ { 20010000, "Saved." }, { 20012003, "Already taken." }, { 20093003, "Collected." } });
        Picture("role_c_get.png", 220, 30, 30);
        Picture("ds_btn_geted.png", 30, 220, 30);
        MakeActor({});
    }

    RoleCenterController* Open()
    {
        RoleCenterController* centre = OpenScreen<RoleCenterController>("RoleCenter");
        if (centre) {
            // The opening's info request.
            EXPECT_EQ(Sent(kCharacterRequest).size(), 1u);
        }
        return centre;
    }

    static std::vector<uint8_t> Info(uint32_t op, const std::vector<std::string>& texts, uint32_t taken)
    {
        testwire::Body body;
        body.U32(op).U32(10000);
        for (const std::string& text : texts) {
            body.Text(text, 120);
        }
        return body.U32(taken).bytes;
    }

    static BWUIButton* Button(const char* name)
    {
        return At<BWUIButton>(std::string("RoleCenterWnd/RoleCenterFrame/") + name);
    }

    bool AllFieldsVisible(RoleCenterController* centre, bool visible)
    {
        for (int i = 0; i < RoleCenterController::kFieldCount; ++i) {
            BWUITextField* field = centre->GetField(i);
            if (!field || field->IsVisible() != visible) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(RoleCenterTest, OpeningAsksForTheInfoAndANamedReplyLocksTheNameAndShowsChange)
{
    RoleCenterController* centre = Open();
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(peer.GetFramesOfType(kCharacterRequest)[0].body, U32s({ 17003 }));
    for (int i = 0; i < RoleCenterController::kFieldCount; ++i) {
        ASSERT_NE(centre->GetField(i), nullptr) << i;
    }
    EXPECT_TRUE(AllFieldsVisible(centre, true));

    struct Case
    {
        std::vector<std::string> texts;
        uint32_t taken;
        bool nameLocked, intimateEditable, changeShown, getEnabled;
    } cases[] = {
        { { "abc", "", "a@b.c", "123", "555" }, 0, true, true, true, true },
        { { "", "dear", "", "", "" }, 1, false, false, false, false },
        // Any flag but 0 counts as taken.
        { { "", "", "", "", "" }, 7, false, true, false, false },
    };
    for (const Case& c : cases) {
        Play(kCharacterReply, Info(17004, c.texts, c.taken));
        EXPECT_EQ(std::string(centre->GetField(0)->GetText()), c.texts[0]);
        EXPECT_EQ(std::string(centre->GetField(2)->GetText()), c.texts[2]);
        EXPECT_EQ(centre->GetField(0)->IsEnabled(), !c.nameLocked) << c.texts[0];
        EXPECT_EQ(centre->GetField(1)->IsEnabled(), c.intimateEditable) << c.texts[1];
        EXPECT_EQ(Button("change")->IsVisible(), c.changeShown);
        EXPECT_EQ(Button("save")->IsVisible(), !c.changeShown);
        EXPECT_EQ(Button("get")->IsEnabled(), c.getEnabled);
        EXPECT_EQ(centre->IsRewardTaken(), !c.getEnabled);
        // E-mail, messaging and phone stay editable.
        EXPECT_TRUE(centre->GetField(4)->IsEnabled());
    }
}

TEST_F(RoleCenterTest, TheRewardButtonShowsItsPictureAndATakenRewardSendsNothing)
{
    RoleCenterController* centre = Open();
    ASSERT_NE(centre, nullptr);
    BWUIButton* get = Button("get");
    ASSERT_NE(get, nullptr);
    const EMCoord c = Centre(get);
    Play(kCharacterReply, Info(17004, { "", "", "", "", "" }, 0));
    Settle();
    Draw();
    auto p = Pixel(c.x, c.y);
    EXPECT_GT(p[0], 150);
    EXPECT_LT(p[1], 100);
    // Not taken: the tap asks for the reward.
    TapWidget(get);
    auto frames = Sent(kCharacterRequest, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].body, U32s({ 17007 }));
    // The reward's reply takes the flag; a second tap shows why and sends nothing.
    Play(kCharacterReply, testwire::Body().U32(17008).U32(10000).U32(1).U32(50).U32(60).U32(0).bytes);
    EXPECT_TRUE(centre->IsRewardTaken());
    Draw();
    p = Pixel(c.x, c.y);
    EXPECT_GT(p[1], p[0]);
    ASSERT_NE(Toasts(), nullptr);
    const size_t shown = ShownToasts().size();
    centre->OnGet(nullptr);
    TapWidget(get);
    EXPECT_TRUE(NoneSent(kCharacterRequest) || peer.GetFramesOfType(kCharacterRequest).size() == 2u);
    EXPECT_EQ(peer.GetFramesOfType(kCharacterRequest).size(), 2u);
    ASSERT_GT(ShownToasts().size(), shown);
    EXPECT_EQ(ShownToasts().back(), "Already taken.");
}

TEST_F(RoleCenterTest, SaveSendsTheFiveEntriesEachCutOnACharacterBoundary)
{
    RoleCenterController* centre = Open();
    ASSERT_NE(centre, nullptr);
    const std::string ascii(130, 'a');
    // 118 ASCII bytes, then a 3-byte character that would end at byte 121.
    const std::string across = std::string(118, 'b') + "\xE2\x82\xAC" + "z";
    // 117 bytes and a 2-byte character that ends exactly at 119.
    const std::string fits = std::string(117, 'c') + "\xC3\xA9" + "tail";
    const char* texts[5] = { "Ann", ascii.c_str(), across.c_str(), fits.c_str(), "555" };
    for (int i = 0; i < 5; ++i) {
        centre->GetField(i)->SetText(texts[i]);
    }
    TapWidget(Button("save"));
    const auto frames = Sent(kCharacterRequest, 2);
    ASSERT_EQ(frames.size(), 2u);
    const std::vector<uint8_t>& body = frames[1].body;
    ASSERT_EQ(body.size(), 604u);
    EXPECT_EQ(body, testwire::Body().U32(17005).Text("Ann", 120).Text(std::string(119, 'a'), 120)
                        .Text(std::string(118, 'b'), 120).Text(std::string(117, 'c') + "\xC3\xA9", 120)
                        .Text("555", 120).bytes);
    // Every entry keeps its 0 at the end of its field.
    for (size_t field = 0; field < 5; ++field) {
        EXPECT_EQ(body[4 + field * 120 + 119], 0) << field;
    }
    // A saved name is locked; change still saves all five.
    Play(kCharacterReply, Info(17004, { "Ann", "", "", "", "" }, 0));
    ASSERT_TRUE(Button("change")->IsVisible());
    TapWidget(Button("change"));
    const auto again = Sent(kCharacterRequest, 3);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[2].body.size(), 604u);
    // The save's answer confirms with the text of its code.
    Play(kCharacterReply, Info(17006, { "Ann", "", "", "", "" }, 0));
    ASSERT_NE(Toasts(), nullptr);
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "Saved.");
}

TEST_F(RoleCenterTest, CoveringWindowsHideTheFieldsUntilTheLastOneCloses)
{
    RoleCenterController* centre = Open();
    ASSERT_NE(centre, nullptr);
    ASSERT_TRUE(AllFieldsVisible(centre, true));
    ASSERT_TRUE(ShowCommunicateWindow(kCommunicateConnect, 30.0f));
    // Empty frames while the windows load: the wait's 30 s are game time, and frames that stepped
    // it while the loader thread worked let it expire under load and close the window.
    ASSERT_TRUE(PumpOpen(Waiting()));
    Settle();
    ASSERT_TRUE(Waiting()->IsWaiting(kCommunicateConnect));
    EXPECT_TRUE(AllFieldsVisible(centre, false));
    ShowMessageBox("Sure?", nullptr, nullptr, nullptr, nullptr);
    auto* box = dynamic_cast<MessageBoxController*>(GameControllerManager::GetInstance()->GetController("MessageBoxWnd"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(PumpOpen(box));
    Settle();
    HideCommunicateWindow(kCommunicateConnect);
    Settle();
    // The box still covers the screen.
    EXPECT_TRUE(AllFieldsVisible(centre, false));
    box->Answer(0);
    Settle();
    EXPECT_TRUE(AllFieldsVisible(centre, true));
    // Closing hides them, and a box closing afterwards leaves them hidden.
    GameControllerManager::GetInstance()->CloseControllerWithEffect("RoleCenterWnd", 1);
    Frame(0.01f);
    EXPECT_TRUE(AllFieldsVisible(centre, false));
    centre->OnNotification("on_message_box_opened", nullptr);
    centre->OnNotification("on_message_box_closed", nullptr);
    EXPECT_TRUE(AllFieldsVisible(centre, false));
}

} // namespace
