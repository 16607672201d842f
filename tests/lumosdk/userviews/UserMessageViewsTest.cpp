// The system-message view (panel sizes, the logo's fixed 45-point band, the text cut to what the
// panel holds with and without a picture, the overhanging close button, a repeated message changing
// nothing) and the two game-password views (their own values, the phone's explanation following
// the orientation, the check box flipping), with fixed-size placeholder pictures.
#include "../LumoKitFixture.h"

#include "EMTestTextures.h"
#include "LumoGamePwdViews.h"
#include "LumoMsgUserV.h"
#include "UIImage.h"
#include "UIWindow.h"

using lumotest::LumoKitTest;
using ember::EMBounds;

namespace {

// Builds the message the way the view reads it: the picture flag travels as the text "1" or "0",
// and an empty link stands for a message without a web page. The title is the same in every case,
// so its expected frame can be a constant.
LumoValue Message(bool picture, const std::string& link, const std::string& detail)
{
    LumoValue m = LumoValue::object();
    m.set("msg_name", LumoValue::text("公告"));
    m.set("msg_detail", LumoValue::text(detail));
    m.set("msg_pic_url", LumoValue::text(picture ? "1" : "0"));
    m.set("msg_tourl", LumoValue::text(link));
    return m;
}

} // namespace

// Fixture with its own small pictures in the bundle. The expected frames below are worked out from
// these pixel sizes, so changing one of them moves the numbers in the tests.
class UserMessageViewsTest : public LumoKitTest
{
protected:
    void SetUp() override
    {
        LumoKitTest::SetUp();
        // The phone logo is shown at 30 by 20 points and the tablet logo is 30 points high, half
        // of the pixels written here.
        picture("User/iPhone/msglogo", 60, 40);
        picture("User/iPad/msglogo", 80, 60);
        // The two check box pictures differ by one pixel in size, so a test can tell which one is
        // showing by its width, 8 or 9.
        picture("User/Common/checkboxnormal", 8, 8);
        picture("User/Common/checkboxselect", 9, 9);
        picture("User/iPhone/fieldPwd", 10, 10);
    }
    void TearDown() override
    {
        // The application object is shared by the whole process, so the orientation set by the
        // game-password test has to be put back before the next test runs.
        ember::UIApplication::sharedApplication()->setStatusBarOrientation(3);
        LumoKitTest::TearDown();
    }
    // Writes a one-colour PNG where the bundle lookup finds it. It has to run before a view asks
    // for the picture by name.
    void picture(const std::string& name, int w, int h)
    {
        auto bytes = ember::test::EMTestEncodePng(w, h, std::vector<uint32_t>(size_t(w * h), 0x808080ffu));
        lumotest::WriteFile(m_dir + "bundle/SdkResource.bundle/" + name + ".png",
                            std::string(bytes.begin(), bytes.end()));
    }
    // The message view inside a parent of the size, laid out.
    LumoMsgUserV* shown(const LumoValue& message, float w, float h)
    {
        // The autorelease leaves the parent to the pool, so callers release nothing, and the
        // returned view is to be used only within the test.
        auto* parent = new ember::UIView();
        parent->initWithFrame(EMBounds(0, 0, w, h));
        parent->autorelease();
        // The 10 by 10 frame is a throwaway: after layout the view covers its parent, which the
        // phone test checks with 400 by 400.
        LumoMsgUserV* v = LumoMsgUserV::create(EMBounds(0, 0, 10, 10));
        parent->addSubview(v);
        // The message goes in before the layout, because the text, picture and link decide which
        // subviews there are to place.
        v->setMsgData(message);
        v->layoutIfNeeded();
        return v;
    }
    static std::string Long()
    {
        std::string s;
        // 600 characters are far more than the panel holds, so the text height seen in the tests
        // is the room left and not the length of the text.
        for (int i = 0; i < 600; ++i)
            s += "字";
        return s;
    }
    const std::string m_long = Long();
};

TEST_F(UserMessageViewsTest, MessageViewOnAPhone)
{
    ember::UIDevice::currentDevice()->setModel("iPhone");
    const struct
    {
        const char* name;
        bool picture;
        std::string link;
        // In both cases the text ends at 276.5. Without a picture that is 141.5 + 135; with one,
        // the 89-point picture and a 9-point gap push the start down by 98 to 239.5 and leave 37.
        float textY;
        float textHeight;
    } cases[] = {
        { "text only", false, "", 141.5, 135 },
        { "with a picture and a link", true, "http://127.0.0.1/m", 239.5, 37 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LumoMsgUserV* v = shown(Message(c.picture, c.link, m_long), 400, 400);
        // The panel is centred: (400 - 291) / 2 = 54.5 on both axes.
        EXPECT_EQ(EMBounds(54.5, 54.5, 291, 291), v->containerFrame());
        EXPECT_EQ(EMBounds(0, 0, 400, 400), v->frame());
        // The logo is half its picture, in a 45-point band, the title 5 points after it.
        EXPECT_EQ(EMBounds(151.5, 67, 30, 20), v->tiltleImage()->frame());
        // The title starts at 151.5 + 30 + 5 = 186.5. Logo and title share y = 67, which is the
        // panel's top plus half of what the band leaves over: 54.5 + (45 - 20) / 2.
        EXPECT_EQ(EMBounds(186.5, 67, 64, 20), v->navTitle()->frame());
        // The heading is centred on the parent, 184 + 32 / 2 = 200, and starts 13 points below the
        // band: 54.5 + 45 + 13 = 112.5.
        EXPECT_EQ(EMBounds(184, 112.5, 32, 20), v->conTitle()->frame());
        // The label keeps the whole text behind a four-space indent; the cut is made by the
        // frame's height, not by shortening the string.
        EXPECT_EQ("    " + m_long, v->con()->text());
        // The text is inset 16 points on both sides of the panel: 54.5 + 16 = 70.5 and 291 - 32 =
        // 259.
        EXPECT_EQ(EMBounds(70.5, c.textY, 259, c.textHeight), v->con()->frame());
        if (c.picture) {
            // An assertion that ends the test, since the next line goes through the pointer.
            ASSERT_NE(nullptr, v->msgImage());
            EXPECT_EQ(EMBounds(70.5, 141.5, 259, 89), v->msgImage()->frame());
            ASSERT_NE(nullptr, v->gotoWeb());
            EXPECT_EQ(EMBounds(129, 297.5, 142, 35), v->gotoWeb()->frame());
            EXPECT_EQ("立即前往", v->gotoWeb()->title());
        } else {
            EXPECT_EQ(nullptr, v->msgImage());
            EXPECT_EQ(nullptr, v->gotoWeb());
        }
        // The close button overhangs the top right corner by a fifth of its size.
        const EMBounds close = v->closeBtn()->frame();
        // With a 34-point button, x is 345.5 - 27.2 = 318.3 and y is 54.5 - 6.8 = 47.7. Fifths
        // have no exact float form, hence the tolerant comparison.
        EXPECT_FLOAT_EQ(54.5f + 291 - 34 * 4.0f / 5, close.origin.x);
        EXPECT_FLOAT_EQ(54.5f - 34.0f / 5, close.origin.y);
        EXPECT_EQ(34, close.size.width);
    }
}

TEST_F(UserMessageViewsTest, MessageViewOnATabletCutsItsTextAt155Or47)
{
    ember::UIDevice::currentDevice()->setModel("iPad");
    for (bool picture : { false, true }) {
        LumoMsgUserV* v = shown(Message(picture, "", m_long), 800, 600);
        // Centred again: (800 - 709) / 2 = 45.5 and (600 - 362) / 2 = 119.
        EXPECT_EQ(EMBounds(45.5, 119, 709, 362), v->containerFrame());
        // The picture costs the text 108 points here, 155 - 47, against 98 on the phone.
        EXPECT_EQ(picture ? 47 : 155, v->con()->frame().size.height);
        // 45, not the tablet's 66, places the logo.
        EXPECT_EQ(119 + (45 - 30) / 2.0f, v->tiltleImage()->frame().origin.y);
        EXPECT_EQ(55, v->closeBtn()->frame().size.width);
    }
    // A short text keeps its own height.
    LumoMsgUserV* v = shown(Message(false, "", "短"), 800, 600);
    // One line of text is 17 points high, well under the 155 limit, so the limit acts as a maximum
    // and not as a fixed height.
    EXPECT_EQ(17, v->con()->frame().size.height);
}

TEST_F(UserMessageViewsTest, TheSameMessageAgainChangesNothingAndAPictureNeedsItsView)
{
    ember::UIDevice::currentDevice()->setModel("iPhone");
    LumoMsgUserV* v = shown(Message(false, "", "a"), 400, 400);
    ember::UIImage* image = ember::UIImage::imageNamed("User/iPhone/msglogo");
    ASSERT_NE(nullptr, image);
    // The message has no picture, so there is no image view to fill; the call has to be harmless
    // and must not create one.
    v->showMsgImage(image);
    EXPECT_EQ(nullptr, v->msgImage());
    // A marker written behind the view's back: if the equal message were applied again, it would
    // be overwritten with the indented "a".
    v->con()->setText("kept");
    // This is a newly built object with equal contents, so the view has to compare the values
    // rather than the identity of the object.
    v->setMsgData(Message(false, "", "a"));
    EXPECT_EQ("kept", v->con()->text());
    v->setMsgData(Message(true, "", "b"));
    EXPECT_EQ("    b", v->con()->text());
    // The image view exists straight after setMsgData, without a layout pass in between.
    ASSERT_NE(nullptr, v->msgImage());
    v->showMsgImage(image);
    EXPECT_EQ(image, v->msgImage()->image());
}

TEST_F(UserMessageViewsTest, GamePasswordViewsTakeTheirOwnValues)
{
    const struct
    {
        const char* model;
        int orientation;
        // For both views: left margin, gap between explanation and password field, and distance of
        // the buttons from the bottom edge. k shifts the left edge of the check box.
        float releM, releG1, releB, logM, logG1, logB, k;
        // The expected line break is part of the text: the phone held upright breaks two
        // characters into the word for "game", while the other three cases break after the comma.
        const char* releText;
    } cases[] = {
        { "iPhone", 1, 20, 20, 50, 20, 25, 75, -18, "为方便您下次使用4182通行证账号登录\n游戏，需要您提供:" },
        { "iPhone", 3, 45, 12, 15, 50, 14, 44, 0, "为方便您下次使用4182通行证账号登录游戏，\n需要您提供:" },
        { "iPad", 1, 40, 55, 110, 40, 55, 140, 0, "为方便您下次使用4182通行证账号登录游戏，\n需要您提供:" },
        { "iPad", 3, 80, 40, 70, 80, 40, 90, 0, "为方便您下次使用4182通行证账号登录游戏，\n需要您提供:" },
    };
    const float W = 600, H = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.orientation == 1 ? " portrait" : " landscape"));
        // Model and orientation are set before the views are made, since the expected text and
        // measures depend on both.
        ember::UIDevice::currentDevice()->setModel(c.model);
        ember::UIApplication::sharedApplication()->setStatusBarOrientation(c.orientation);
        // The third letter tells the models apart, 'a' in iPad and 'h' in iPhone, and selects the
        // row height of 70 or 40.
        const float h = c.model[2] == 'a' ? 70 : 40;
        LumoGameReleV* rele = LumoGameReleV::create();
        rele->setFrame(EMBounds(0, 0, W, H));
        rele->layoutIfNeeded();
        EXPECT_EQ(c.releText, rele->infoM()->text());
        const EMBounds info = rele->infoM()->frame();
        EXPECT_EQ(c.releM, info.origin.x);
        const EMBounds pwd = rele->gamePwd()->contentDisplayFrame();
        EXPECT_EQ(info.origin.y + info.size.height + c.releG1, pwd.origin.y);
        EXPECT_EQ(h, pwd.size.height);
        const EMBounds can = rele->btnCan()->frame();
        // The button's bottom edge stays releB above the view's: on an upright phone y is 500 - 40
        // - 50 = 410.
        EXPECT_EQ(H - h - c.releB, can.origin.y);
        // Measured in field widths, the cancel button takes 0.4 and the gap 0.2, which leaves 0.4
        // for the second button.
        EXPECT_FLOAT_EQ(0.4f * pwd.size.width, can.size.width);
        EXPECT_FLOAT_EQ(can.origin.x + can.size.width + 0.2f * pwd.size.width, rele->btnRel()->frame().origin.x);
        EXPECT_EQ("放弃", rele->btnCan()->title());
        EXPECT_EQ(info.size.height, rele->msgTitle()->frame().size.height);

        LumoLogGamePwdV* log = LumoLogGamePwdV::create();
        log->setFrame(EMBounds(0, 0, W, H));
        log->layoutIfNeeded();
        const EMBounds li = log->infoM()->frame();
        const float f = li.size.width;
        EXPECT_EQ(c.logM, li.origin.x);
        const EMBounds lp = log->gamePwd()->contentDisplayFrame();
        EXPECT_EQ(li.origin.y + li.size.height + c.logG1, lp.origin.y);
        EXPECT_FLOAT_EQ(0.7f * f, lp.size.width);
        const EMBounds box = log->selectBtn()->frame();
        // Field, gap and check box share the text width as 0.7, 0.1 and 0.2. k is added to the
        // box's x and taken from its width, so the right edge stays put: with -18 the box starts
        // 18 points earlier and is 18 wider.
        EXPECT_FLOAT_EQ(lp.origin.x + lp.size.width + 0.1f * f + c.k, box.origin.x);
        EXPECT_FLOAT_EQ(0.2f * f - c.k, box.size.width);
        // The tick picture is a square a third of the row high, centred vertically in the button;
        // h is a float, so the division keeps its fraction.
        EXPECT_EQ(EMBounds(0, (h - h / 3) / 2, h / 3, h / 3), log->selectImage()->frame());
        EXPECT_EQ(EMBounds(c.logM, H - h - c.logB, f, h), log->btnClick()->frame());
    }
}

TEST_F(UserMessageViewsTest, TheCheckBoxFlipsAndNoFieldGivesTheZeroRectangle)
{
    ember::UIDevice::currentDevice()->setModel("iPhone");
    LumoLogGamePwdV* v = LumoLogGamePwdV::create();
    EXPECT_FALSE(v->isSelect());
    ASSERT_NE(nullptr, v->selectImage()->image());
    EXPECT_EQ(8, v->selectImage()->image()->size().width);
    // The tap is sent through the button, so the test also covers the wiring from the control to
    // the view's handler.
    v->selectBtn()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_TRUE(v->isSelect());
    EXPECT_EQ(9, v->selectImage()->image()->size().width);
    v->selectBtn()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_FALSE(v->isSelect());
    EXPECT_EQ(8, v->selectImage()->image()->size().width);
    // No field is being edited in a new view, so there is no first responder, and its rectangle
    // comes back as zeros instead of failing on the null.
    EXPECT_EQ(nullptr, v->findFirstResponder());
    EXPECT_EQ(EMBounds(0, 0, 0, 0), v->findFirstResponderRect());
    EXPECT_EQ("记住密码", v->remPwd()->text());
}
