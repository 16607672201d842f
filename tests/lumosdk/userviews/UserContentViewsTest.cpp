// The account content views laid out over {iPhone, iPad} × {portrait, landscape} with the fixed-
// advance measurer, and placeholder pictures of fixed pixel sizes in the resource bundle: frames,
// fonts and icons as each view's table gives them, the bottom-rounded mask set again on each pass,
// the listed fields' keyboard answers, and the backgrounds and panel drawn on the headless surface.
#include "../LumoKitFixture.h"

#include "CALayer.h"
#include "EMTestTextures.h"
#include "LumoPasswordViews.h"
#include "LumoPhoneBindViews.h"
#include "LumoRecoveryViews.h"
#include "LumoRegisterV.h"
#include "LumoSetUpUserV.h"
#include "UIImage.h"
#include "UIWindow.h"

using lumotest::LumoKitTest;
using ember::EMBounds;

namespace {

// One device kind with one orientation, used as the first column of the layout tables.
struct Layout
{
    const char* model;
    int orientation;
    const char* name() const
    {
        // The buffer is static and shared by all Layout values, so the returned pointer holds good
        // until the next call. The callers here copy the text at once into a trace or a string.
        static std::string n;
        n = std::string(model) + (orientation == 1 ? " portrait" : " landscape");
        return n.c_str();
    }
};

// Orientation 1 is portrait and 3 is landscape, the values handed to the shared application
// object.
const Layout kPhonePortrait{ "iPhone", 1 };
const Layout kPhoneLandscape{ "iPhone", 3 };
const Layout kPadPortrait{ "iPad", 1 };
const Layout kPadLandscape{ "iPad", 3 };

} // namespace

// Every test first picks the device with use(), then creates its views and lays them out with
// laid(). The sizes read back from a picture tell which file a view has loaded.
class UserContentViewsTest : public LumoKitTest
{
protected:
    void SetUp() override
    {
        // The base class sets up first; the pictures below are written under its directory and
        // must be there before a test creates a view.
        LumoKitTest::SetUp();
        // Pictures of fixed pixel sizes, so positions do not depend on the art.
        picture("User/iPhone/fieldName", 10, 10);
        picture("User/iPhone/fieldPwd", 10, 10);
        // The iPad's small pictures are 12 pixels wide and the iPhone's 10. A view that uses the
        // iPhone picture on an iPad can thus be told from one that uses the iPad's own.
        picture("User/iPad/fieldPwd", 12, 12);
        picture("User/iPhone/phone", 10, 10);
        picture("User/iPad/phone", 12, 12);
        picture("User/iPhone/registeryes", 100, 50);
        picture("User/iPad/registeryes", 200, 100);
        // These match the sizes of the picture buttons expected below, 56 points on the iPhone and
        // 117 on the iPad.
        picture("User/iPhone/loginId", 56, 56);
        picture("User/iPad/loginId", 117, 117);
    }
    void TearDown() override
    {
        // The orientation is shared by the whole process and would change the layouts of later
        // tests if it stayed in portrait.
        ember::UIApplication::sharedApplication()->setStatusBarOrientation(3);
        LumoKitTest::TearDown();
    }
    // Writes a one-colour PNG of w by h pixels at the given place in the resource bundle. The name
    // has no extension, since ".png" is added here.
    void picture(const std::string& name, int w, int h)
    {
        auto bytes = ember::test::EMTestEncodePng(w, h, std::vector<uint32_t>(size_t(w * h), 0x808080ffu));
        lumotest::WriteFile(m_dir + "bundle/SdkResource.bundle/" + name + ".png",
                            std::string(bytes.begin(), bytes.end()));
    }
    // Changes the shared device and application objects, not a view, so it has to come before the
    // view is created and laid out.
    void use(const Layout& l)
    {
        ember::UIDevice::currentDevice()->setModel(l.model);
        ember::UIApplication::sharedApplication()->setStatusBarOrientation(l.orientation);
    }
    // Lays the view out at W × H.
    template <class V> V* laid(V* v, float w = 400, float h = 300)
    {
        // Gives the view its size, then forces one layout pass so that the frames can be read at
        // once. The same pointer is returned, which lets a test create and lay out a view in one
        // expression.
        v->setFrame(EMBounds(0, 0, w, h));
        v->setNeedsLayout();
        v->layoutIfNeeded();
        return v;
    }
};

TEST_F(UserContentViewsTest, RegisterViewLayouts)
{
    // The side margins depend on the layout: 20, 90, 50 and 80 points in the order of the rows, so
    // a 400-point view leaves 360, 220, 300 and 240. Fields follow at a fixed step, 50 + 15 = 65
    // in the first row. The button ends 50, 15, 110 and 70 points above the bottom edge, so in a
    // view 300 points high it lies over the iPad's fields.
    const struct
    {
        Layout layout;
        EMBounds uid, first, second, button;
    } cases[] = {
        { kPhonePortrait, { 20, 35, 360, 50 }, { 20, 100, 360, 50 }, { 20, 165, 360, 50 }, { 20, 210, 360, 40 } },
        { kPhoneLandscape, { 90, 15, 220, 45 }, { 90, 70, 220, 45 }, { 90, 125, 220, 45 }, { 90, 245, 220, 40 } },
        { kPadPortrait, { 50, 50, 300, 80 }, { 50, 150, 300, 80 }, { 50, 250, 300, 80 }, { 50, 120, 300, 70 } },
        { kPadLandscape, { 80, 40, 240, 80 }, { 80, 130, 240, 80 }, { 80, 220, 240, 80 }, { 80, 160, 240, 70 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.name());
        use(c.layout);
        LumoRegisterV* v = laid(LumoRegisterV::create());
        ASSERT_NE(nullptr, v);
        EXPECT_EQ(c.uid, v->txtUid()->contentDisplayFrame());
        EXPECT_EQ(c.first, v->txtFirstPwd()->contentDisplayFrame());
        EXPECT_EQ(c.second, v->txtSecondPwd()->contentDisplayFrame());
        EXPECT_EQ(c.button, v->btnRegister()->frame());
        // The third letter tells the two models apart: 'a' in "iPad", 'h' in "iPhone".
        const bool pad = c.layout.model[2] == 'a';
        // The iPhone icons on both kinds, at the device's icon size.
        for (LumoPromptTextField* f : { v->txtUid(), v->txtFirstPwd(), v->txtSecondPwd() }) {
            ASSERT_NE(nullptr, f->icon());
            ASSERT_NE(nullptr, f->icon()->image());
            // Ten pixels is the iPhone's picture; the iPad's password picture would give 12. The
            // frame checked next still grows to the iPad's 32 points, so the picture is scaled up
            // there.
            EXPECT_EQ(10, f->icon()->image()->size().width);
            EXPECT_EQ(pad ? 32 : 20, f->icon()->frame().size.width);
            EXPECT_EQ(pad ? 32 : 20, f->icon()->frame().size.height);
            EXPECT_EQ(pad ? 30 : 15, f->field()->fontSize());
        }
        EXPECT_EQ(pad ? 22 : 18, v->btnRegister()->font());
        EXPECT_EQ("注册", v->btnRegister()->title());
        EXPECT_EQ(ember::UIColor::colorWithRGB255(231, 76, 60), v->btnRegister()->backgroundColor());
    }
}

TEST_F(UserContentViewsTest, RegistrationSuccessLayouts)
{
    // The picture is centred at 0.4 of its pixel size: 100 by 50 becomes 40 by 20, at (400 - 40) /
    // 2 = 180. The binding button sits two points above the other one, 210 - 40 - 2 = 168. On the
    // iPad the message is 29 times 20 = 580 points wide, cut to 500 in portrait.
    const struct
    {
        Layout layout;
        EMBounds image;
        float msgWidth;
        // Distance from the title's bottom to the message's top.
        float k;
        EMBounds next, bindNow;
    } cases[] = {
        // The message's 29 ideographs at 12 points: 348 wide, cut to 225 in portrait.
        { kPhonePortrait, { 180, 14, 40, 20 }, 225, 4, { 72, 210, 256, 40 }, { 72, 168, 256, 40 } },
        { kPhoneLandscape, { 180, 0, 40, 20 }, 348, 4, { 24, 245, 352, 40 }, { 24, 203, 352, 40 } },
        { kPadPortrait, { 360, 30, 80, 40 }, 500, 10, { 124, 420, 552, 70 }, { 124, 348, 552, 70 } },
        { kPadLandscape, { 360, 15, 80, 40 }, 580, 10, { 45, 460, 710, 70 }, { 45, 388, 710, 70 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.name());
        use(c.layout);
        const bool pad = c.layout.model[2] == 'a';
        // The iPad is laid out at 800 by 600, because its message and pictures need more room than
        // the usual 400 by 300.
        LumoRegisSucV* v = laid(LumoRegisSucV::create(), pad ? 800.0f : 400.0f, pad ? 600.0f : 300.0f);
        ASSERT_NE(nullptr, v);
        EXPECT_EQ(c.image, v->sucImage()->frame());
        const EMBounds suc = v->sucLabel()->frame();
        // The title overlaps the picture's bottom by 4 points, centred.
        EXPECT_EQ(c.image.origin.y + c.image.size.height - 4, suc.origin.y);
        // Twice the left edge plus the width equals the view's width exactly when the label is
        // centred. This holds whatever width the title measures, so the table need not list it.
        EXPECT_EQ(v->frame().size.width, 2 * suc.origin.x + suc.size.width);
        const EMBounds msg = v->msgLabel()->frame();
        EXPECT_EQ(c.msgWidth, msg.size.width);
        EXPECT_EQ(suc.origin.y + suc.size.height + c.k, msg.origin.y);
        EXPECT_EQ(v->frame().size.width, 2 * msg.origin.x + msg.size.width);
        // Two lines are allowed in every layout, also in landscape, where the message is not cut
        // and fits on one.
        EXPECT_EQ(2, v->msgLabel()->numberOfLines());
        EXPECT_EQ(c.next, v->next()->frame());
        EXPECT_EQ(c.bindNow, v->bindNow()->frame());
        EXPECT_EQ("下次再说", v->next()->title());
        EXPECT_EQ("立即绑定", v->bindNow()->title());
        // No fields: the container never moves for it.
        EXPECT_EQ(nullptr, v->findFirstResponder());
        EXPECT_EQ(EMBounds(0, 0, 0, 0), v->findFirstResponderRect());
    }
}

TEST_F(UserContentViewsTest, ListedFieldsAnswerTheKeyboardAndTheMaskFollowsEachPass)
{
    use(kPhonePortrait);
    // The view lies at (10, 50) in this container, so a rectangle in the container's coordinates
    // differs from one in the view's own.
    auto* container = new ember::UIView();
    container->initWithFrame(EMBounds(0, 0, 400, 400));
    LumoRegisterV* v = LumoRegisterV::create();
    container->addSubview(v);
    v->setFrame(EMBounds(10, 50, 400, 300));
    v->layoutIfNeeded();
    EXPECT_EQ(nullptr, v->findFirstResponder());
    EXPECT_EQ(EMBounds(0, 0, 0, 0), v->findFirstResponderRect());
    // The later field goes first and the first one second, so an answer that stuck to one field
    // would fail in one of the two turns.
    for (LumoPromptTextField* f : { v->txtSecondPwd(), v->txtUid() }) {
        ASSERT_TRUE(f->field()->becomeFirstResponder());
        EXPECT_EQ(f, v->findFirstResponder());
        const EMBounds r = f->frame();
        EXPECT_EQ(EMBounds(r.origin.x + 10, r.origin.y + 50, r.size.width, r.size.height), v->findFirstResponderRect());
        // Gives up the focus before the next field takes it, and leaves no field focused when the
        // container goes.
        f->resignFirstResponder();
    }
    // The second width is smaller than the first. A mask kept from the first pass would still be
    // 400 wide and would no longer round the corners at the view's new edges.
    for (float w : { 400.0f, 250.0f }) {
        v->setFrame(EMBounds(10, 50, w, 200));
        v->layoutIfNeeded();
        ASSERT_NE(nullptr, v->layer()->mask());
        EXPECT_EQ(EMBounds(0, 0, w, 200), v->layer()->mask()->frame());
    }
    // Balances the new above; the container was made by hand and not through a create function.
    container->release();
}

TEST_F(UserContentViewsTest, RecoveryMenuLayouts)
{
    // The panel is centred, (400 - 250) / 2 = 75, and starts at a fifth of the height. On the
    // phone each button is centred in its half of the panel: 75 + (125 - 56) / 2 = 109.5, and the
    // second lies 125 further right. The label comes ten points under the button, 80 + 56 + 10 =
    // 146, and the support line ends 20 points above the bottom.
    const struct
    {
        Layout layout;
        EMBounds panel, findUid, findPwd, lblUid, info;
        float infoFont;
    } cases[] = {
        { kPhonePortrait, { 75, 60, 250, 120 }, { 109.5, 80, 56, 56 }, { 234.5, 80, 56, 56 }, { 109.5, 146, 56, 20 },
          { 0, 267, 400, 13 }, 13 },
        { kPhoneLandscape, { 75, 60, 250, 120 }, { 109.5, 80, 56, 56 }, { 234.5, 80, 56, 56 }, { 109.5, 146, 56, 20 },
          { 0, 267, 400, 13 }, 13 },
        { kPadPortrait, { 50, 120, 500, 200 }, { 117, 145, 117, 117 }, { 366.5, 145, 117, 117 },
          { 117, 272, 117, 30 }, { 0, 542, 600, 26 }, 26 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.name());
        use(c.layout);
        const bool pad = c.layout.model[2] == 'a';
        // The iPad's panel is 500 points wide, so its view is made 600 by 600 to hold it.
        LumoForgotPasswordV* v = laid(LumoForgotPasswordV::create(), pad ? 600.0f : 400.0f, pad ? 600.0f : 300.0f);
        ASSERT_NE(nullptr, v);
        EXPECT_EQ(c.panel, v->containerFrame());
        EXPECT_EQ(c.findUid, v->btnFindUid()->frame());
        EXPECT_EQ(c.findPwd, v->btnFindPwd()->frame());
        EXPECT_EQ(c.lblUid, v->lblFindUid()->frame());
        // For the second label only the height on the page is compared: both captions must stand
        // on one line.
        EXPECT_EQ(c.lblUid.origin.y, v->lblFindPwd()->frame().origin.y);
        EXPECT_EQ(c.info, v->lblAdditionInfo()->frame());
        EXPECT_EQ(c.infoFont, v->lblAdditionInfo()->font().pointSize());
        // The support number comes from the settings.
        EXPECT_EQ("如遇到问题，请联系QQ：400-000-0000", v->lblAdditionInfo()->text());
        EXPECT_EQ(nullptr, v->findFirstResponder());
    }
}

TEST_F(UserContentViewsTest, RecoveryMenuDrawsItsPanelAndDividerOverTheBackground)
{
    use(kPhoneLandscape);
    LumoForgotPasswordV* v = LumoForgotPasswordV::create();
    add(v);
    v->setFrame(EMBounds(0, 0, kWidth, kHeight));
    frames();
    // Read after frames(), since the panel's place is known only once the layout pass has run at
    // the full surface size.
    const EMBounds p = v->containerFrame();
    // Background, panel, and the grey divider at the panel's middle.
    EXPECT_TRUE(near(5, 5, 236, 236, 236));
    // Eight points in from the left and four up from the bottom is panel with nothing on it, as
    // the buttons start further in.
    EXPECT_TRUE(near(int(p.origin.x) + 8, int(p.origin.y + p.size.height) - 4, 255, 255, 255));
    const int mid = int(p.origin.x + p.size.width / 2);
    // The middle may fall between two pixel columns, so the line may be drawn in either of them;
    // one match is enough, with some tolerance for blended edges.
    const bool line = near(mid, int(p.origin.y) + 60, 191, 191, 191, 8) ||
                      near(mid - 1, int(p.origin.y) + 60, 191, 191, 191, 8);
    EXPECT_TRUE(line);
    // Four points below the panel's top the middle is still white: the divider does not run up to
    // the edge.
    EXPECT_TRUE(near(mid, int(p.origin.y) + 4, 255, 255, 255));
    v->removeFromSuperview();
}

TEST_F(UserContentViewsTest, FindTheIdLayouts)
{
    // Label and field have the same height, with 10 points between them on the phone and 20 on the
    // iPad: 30 + 35 + 10 = 75 and 80 + 70 + 20 = 170.
    const struct
    {
        Layout layout;
        EMBounds label, field, next;
    } cases[] = {
        { kPhonePortrait, { 20, 30, 360, 35 }, { 20, 75, 360, 35 }, { 20, 210, 360, 40 } },
        { kPhoneLandscape, { 90, 30, 220, 35 }, { 90, 75, 220, 35 }, { 90, 245, 220, 40 } },
        { kPadPortrait, { 50, 80, 300, 70 }, { 50, 170, 300, 70 }, { 50, 120, 300, 70 } },
        { kPadLandscape, { 80, 80, 240, 70 }, { 80, 170, 240, 70 }, { 80, 160, 240, 70 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.name());
        use(c.layout);
        LumoFindLoginIdV* v = laid(LumoFindLoginIdV::create());
        ASSERT_NE(nullptr, v);
        EXPECT_EQ(c.label, v->lblBindNo()->frame());
        EXPECT_EQ(c.field, v->txtBindNo()->contentDisplayFrame());
        EXPECT_EQ(c.next, v->btnNext()->frame());
        const bool pad = c.layout.model[2] == 'a';
        EXPECT_EQ(pad ? 30 : 17, v->lblBindNo()->font().pointSize());
        EXPECT_EQ(ember::kUIKeyboardTypeNumberPad, v->txtBindNo()->field()->keyboardType());
    }
}

TEST_F(UserContentViewsTest, FindThePasswordLayoutsPutTheCodeButtonOnItsOwnRowOnlyOnAPortraitPhone)
{
    // Where the button shares the phone field's row, its width is taken from the field: 220 - 80 =
    // 140, and the button starts at 90 + 140 = 230. On a portrait phone the field keeps all 360
    // points, and the button stands ten points below it at the right edge, 300 + 80 = 380.
    const struct
    {
        Layout layout;
        EMBounds phone, code, msg, next;
    } cases[] = {
        { kPhonePortrait, { 20, 40, 360, 35 }, { 300, 85, 80, 35 }, { 20, 130, 360, 35 }, { 20, 210, 360, 40 } },
        { kPhoneLandscape, { 90, 30, 140, 35 }, { 230, 30, 80, 35 }, { 90, 85, 220, 35 }, { 90, 245, 220, 40 } },
        { kPadPortrait, { 50, 120, 150, 70 }, { 200, 120, 150, 70 }, { 50, 240, 300, 70 }, { 50, 120, 300, 70 } },
        { kPadLandscape, { 80, 80, 90, 70 }, { 170, 80, 150, 70 }, { 80, 190, 240, 70 }, { 80, 160, 240, 70 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.name());
        use(c.layout);
        LumoFindPassword* v = laid(LumoFindPassword::create());
        ASSERT_NE(nullptr, v);
        EXPECT_EQ(c.phone, v->txtPhoneNo()->contentDisplayFrame());
        EXPECT_EQ(c.code, v->btnMsgCode()->frame());
        EXPECT_EQ(c.msg, v->txtMsgCode()->contentDisplayFrame());
        EXPECT_EQ(c.next, v->btnNext()->frame());
        EXPECT_EQ(nullptr, v->txtMsgCode()->icon());
        // A new view has not sent a code yet; the flag must start out false.
        EXPECT_FALSE(v->isSend());
    }
}

TEST_F(UserContentViewsTest, PhoneBindingLayoutsKeepTheHelpTwentyPointsAboveNext)
{
    // The account label and the phone field touch, 48 + 18 = 66, while the title keeps a gap above
    // the account label. The code button follows the same rule as in the find-password view: its
    // own row on a portrait phone, otherwise cut from the field's width.
    const struct
    {
        Layout layout;
        EMBounds title, uid, phone, code, msgCode, next;
        float help;
    } cases[] = {
        { kPhonePortrait, { 20, 20, 360, 18 }, { 20, 48, 360, 18 }, { 20, 66, 360, 35 }, { 300, 111, 80, 35 },
          { 20, 156, 360, 35 }, { 20, 210, 360, 40 }, 13 },
        { kPhoneLandscape, { 90, 15, 220, 18 }, { 90, 43, 220, 18 }, { 90, 61, 140, 35 }, { 230, 61, 80, 35 },
          { 90, 106, 220, 35 }, { 90, 245, 220, 40 }, 13 },
        { kPadPortrait, { 50, 80, 300, 40 }, { 50, 160, 300, 40 }, { 50, 200, 150, 70 }, { 200, 200, 150, 70 },
          { 50, 310, 300, 70 }, { 50, 120, 300, 70 }, 20 },
        { kPadLandscape, { 80, 50, 240, 40 }, { 80, 110, 240, 40 }, { 80, 150, 90, 70 }, { 170, 150, 150, 70 },
          { 80, 240, 240, 70 }, { 80, 160, 240, 70 }, 20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.name());
        use(c.layout);
        const bool pad = c.layout.model[2] == 'a';
        LumoBindPhoneNoV* bind = LumoBindPhoneNoV::create();
        LumoPasswordForResetBindNoV* rebind = LumoPasswordForResetBindNoV::create();
        // Both views share the layout of their common base and must match the same row. The casts
        // are needed because a braced list of two different pointer types gives the loop no single
        // element type.
        for (LumoPhoneCodeV* v : { static_cast<LumoPhoneCodeV*>(bind), static_cast<LumoPhoneCodeV*>(rebind) }) {
            laid(v);
            EXPECT_EQ(c.title, v->lblTitle()->frame());
            EXPECT_EQ(c.uid, v->lblUid()->frame());
            EXPECT_EQ(c.phone, v->txtPhoneNo()->contentDisplayFrame());
            EXPECT_EQ(c.code, v->btnMsgCode()->frame());
            EXPECT_EQ(c.msgCode, v->txtMsgCode()->contentDisplayFrame());
            EXPECT_EQ(c.next, v->btnNext()->frame());
            const EMBounds help = v->lblmessage()->frame();
            EXPECT_EQ(c.help, v->lblmessage()->font().pointSize());
            // The help text is placed from its bottom edge upwards. For a button at 210 it ends at
            // 190, whatever height the text takes, so the table holds its font size and not its
            // frame.
            EXPECT_EQ(c.next.origin.y - 20, help.origin.y + help.size.height);
            EXPECT_EQ(c.next.origin.x, help.origin.x);
            EXPECT_EQ("收不到验证码请联系客服QQ:400-000-0000", v->lblmessage()->text());
        }
        EXPECT_EQ("立即绑定", bind->btnNext()->title());
        EXPECT_EQ("下一步", rebind->btnNext()->title());
        EXPECT_EQ(nullptr, bind->txtMsgCode()->icon());
        // The rebind view's code field keeps the iPhone icon on both kinds; its phone field the device's.
        ASSERT_NE(nullptr, rebind->txtMsgCode()->icon());
        // Picture and frame are chosen separately: on an iPad this field shows the 10-pixel iPhone
        // picture in a 32-point frame, while the phone field shows the 12-pixel one.
        EXPECT_EQ(10, rebind->txtMsgCode()->icon()->image()->size().width);
        EXPECT_EQ(pad ? 32 : 20, rebind->txtMsgCode()->icon()->frame().size.width);
        EXPECT_EQ(pad ? 12 : 10, rebind->txtPhoneNo()->icon()->image()->size().width);
    }
}

TEST_F(UserContentViewsTest, PasswordViewLayouts)
{
    // One row serves two views. The first five rectangles belong to the password reset, the other
    // five to the change from the settings. In the change view the title touches the first field,
    // 20 + 40 = 60, and the fields then keep a gap, 60 + 40 + 10 = 110 on a portrait phone.
    const struct
    {
        Layout layout;
        EMBounds phoneNo, title, password, repassword, next;
        EMBounds setTitle, current, fresh, again, confirm;
    } cases[] = {
        { kPhonePortrait, { 20, 30, 360, 18 }, { 20, 63, 360, 18 }, { 20, 81, 360, 35 }, { 20, 131, 360, 35 },
          { 20, 210, 360, 40 }, { 20, 20, 360, 40 }, { 20, 60, 360, 40 }, { 20, 110, 360, 40 },
          { 20, 160, 360, 40 }, { 20, 210, 360, 40 } },
        { kPhoneLandscape, { 90, 20, 220, 18 }, { 90, 48, 220, 18 }, { 90, 66, 220, 35 }, { 90, 111, 220, 35 },
          { 90, 245, 220, 40 }, { 90, 6, 220, 35 }, { 90, 41, 220, 35 }, { 90, 86, 220, 35 },
          { 90, 131, 220, 35 }, { 90, 245, 220, 40 } },
        { kPadPortrait, { 50, 80, 300, 40 }, { 50, 160, 300, 40 }, { 50, 200, 300, 70 }, { 50, 310, 300, 70 },
          { 50, 120, 300, 70 }, { 50, 50, 300, 80 }, { 50, 130, 300, 80 }, { 50, 230, 300, 80 },
          { 50, 330, 300, 80 }, { 50, 120, 300, 70 } },
        { kPadLandscape, { 80, 60, 240, 40 }, { 80, 120, 240, 40 }, { 80, 160, 240, 70 }, { 80, 250, 240, 70 },
          { 80, 160, 240, 70 }, { 80, 25, 240, 80 }, { 80, 105, 240, 80 }, { 80, 195, 240, 80 },
          { 80, 285, 240, 80 }, { 80, 160, 240, 70 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.name());
        use(c.layout);
        const bool pad = c.layout.model[2] == 'a';
        LumoResetPasswordV* reset = laid(LumoResetPasswordV::create());
        EXPECT_EQ(c.phoneNo, reset->lblPhoneNo()->frame());
        EXPECT_EQ(c.title, reset->lblTitle()->frame());
        EXPECT_EQ(c.password, reset->txtPassword()->contentDisplayFrame());
        EXPECT_EQ(c.repassword, reset->txtRepassword()->contentDisplayFrame());
        EXPECT_EQ(c.next, reset->btnNext()->frame());
        // The two views differ here: on the iPad this button's text is 30 points, that of the
        // change view's button 22.
        EXPECT_EQ(pad ? 30 : 18, reset->btnNext()->font());
        // The second field keeps the iPhone icon on both kinds.
        EXPECT_EQ(10, reset->txtRepassword()->icon()->image()->size().width);
        EXPECT_EQ(pad ? 12 : 10, reset->txtPassword()->icon()->image()->size().width);
        LumoResetPasswordForSettingV* change = laid(LumoResetPasswordForSettingV::create());
        EXPECT_EQ(c.setTitle, change->lblTitle()->frame());
        EXPECT_EQ(c.current, change->txtCurrPwd()->contentDisplayFrame());
        EXPECT_EQ(c.fresh, change->txtNewPwd()->contentDisplayFrame());
        EXPECT_EQ(c.again, change->txtRePwd()->contentDisplayFrame());
        EXPECT_EQ(c.confirm, change->btnRegister()->frame());
        EXPECT_EQ(pad ? 22 : 18, change->btnRegister()->font());
        EXPECT_EQ(pad ? 32 : 20, change->txtNewPwd()->icon()->frame().size.width);
    }
}

TEST_F(UserContentViewsTest, ContentBackgroundIsDrawn)
{
    // Sets landscape explicitly, so the drawing does not depend on what an earlier test chose.
    use(kPhoneLandscape);
    LumoRegisterV* v = LumoRegisterV::create();
    add(v);
    v->setFrame(EMBounds(0, 0, kWidth, kHeight));
    frames();
    EXPECT_TRUE(near(3, 3, 236, 236, 236));
    // The red button's face.
    const EMBounds b = v->btnRegister()->frame();
    // The point lies near the button's upper left corner, away from the centred title; the
    // tolerance of 8 allows for small differences in the drawn red.
    EXPECT_TRUE(near(int(b.origin.x) + 6, int(b.origin.y) + 8, 231, 76, 60, 8));
    v->removeFromSuperview();
}

TEST_F(UserContentViewsTest, SettingsLayoutsShareTheRowOnlyOnALandscapePhoneWithTheSwitchButton)
{
    // The panel is centred and starts at an eighth of the height in landscape, a seventh in
    // portrait; on the iPad it is wider than this view, so its left edge is (400 - 520) / 2 = -60.
    // On a landscape phone the 220-point row gives 132 to logout, then a gap of 12 and 76 to the
    // switch button. Elsewhere the two are stacked two points apart, 180 + 40 + 2 = 222.
    const struct
    {
        Layout layout;
        // Whether the button for switching sub-accounts is shown.
        bool change;
        EMBounds panel, findUid, bindPhone, logout, changeFrame;
    } cases[] = {
        { kPhoneLandscape, true, { 60, 37.5, 280, 120 }, { 102, 57.5, 56, 56 }, { 235, 123.5, 70, 20 },
          { 90, 225, 132, 40 }, { 234, 225, 76, 40 } },
        { kPhoneLandscape, false, { 60, 37.5, 280, 120 }, { 102, 57.5, 56, 56 }, { 235, 123.5, 70, 20 },
          { 90, 225, 220, 40 }, {} },
        { kPhonePortrait, true, { 60, 300.0f / 7, 280, 120 }, { 102, 300.0f / 7 + 20, 56, 56 },
          { 235, 300.0f / 7 + 86, 70, 20 }, { 20, 180, 360, 40 }, { 20, 222, 360, 40 } },
        { kPadLandscape, true, { -60, 37.5, 520, 200 }, { 12, 62.5, 117, 117 }, { 270, 189.5, 120, 30 },
          { 80, 95, 240, 70 }, { 80, 167, 240, 70 } },
        { kPadPortrait, true, { -60, 300.0f / 7, 520, 200 }, { 12, 300.0f / 7 + 25, 117, 117 },
          { 270, 300.0f / 7 + 152, 120, 30 }, { 50, 95, 300, 70 }, { 50, 167, 300, 70 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout.name()) + (c.change ? " with switch" : " without"));
        use(c.layout);
        LumoSetUpUserV* v = LumoSetUpUserV::create();
        // Must come before the layout pass, which gives logout the whole row when this button is
        // hidden.
        v->changeSubid()->setHidden(!c.change);
        laid(v);
        EXPECT_EQ(c.panel, v->containerFrame());
        EXPECT_EQ(c.findUid, v->btnFindUid()->frame());
        EXPECT_EQ(c.bindPhone, v->lblbindphone()->frame());
        EXPECT_EQ(c.logout, v->logoutBtn()->frame());
        // The row without the button has an empty rectangle here, as the frame of a hidden button
        // is not part of the layout.
        if (c.change)
            EXPECT_EQ(c.changeFrame, v->changeSubid()->frame());
        EXPECT_TRUE(v->showsVersion());
        EXPECT_EQ(nullptr, v->findFirstResponder());
    }
}

// The settings' two picture buttons show what they do: the password's picture on the password
// change, the phone's on the phone binding; the recovery view keeps the account-name picture on
// its find-account button. (Each picture of its own size, so the image says which it is.)
TEST_F(UserContentViewsTest, EachPictureButtonShowsWhatItDoes)
{
    // Added in this test and before the views are created, so that they find the files. With 50,
    // 52 and the 56 of the account-name picture, each width stands for one picture.
    picture("User/iPhone/password", 50, 50);
    picture("User/iPhone/bindphone", 52, 52);
    use(kPhoneLandscape);
    LumoSetUpUserV* settings = laid(LumoSetUpUserV::create());
    LumoForgotPasswordV* recovery = laid(LumoForgotPasswordV::create());
    // The settings view reuses the recovery menu's member names for other jobs: its btnFindUid
    // changes the password and its btnFindPwd binds the phone. Go by the picture and the row's
    // text, not by the member's name.
    const struct
    {
        const char* what;
        ember::UIButton* button;
        float width;
    } cases[] = {
        { "password change", settings->btnFindUid(), 50 },
        { "phone binding", settings->btnFindPwd(), 52 },
        { "find account", recovery->btnFindUid(), 56 },
        { "find password", recovery->btnFindPwd(), 50 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops the test if a picture was not loaded, since the next line reads through the
        // pointer.
        ASSERT_NE(nullptr, c.button->imageForState(0));
        EXPECT_EQ(c.width, c.button->imageForState(0)->size().width);
    }
}

TEST_F(UserContentViewsTest, SettingsPanelColourFollowsTheFlagAtTheNextLayoutPass)
{
    use(kPhoneLandscape);
    LumoSetUpUserV* v = LumoSetUpUserV::create();
    add(v);
    v->setFrame(EMBounds(0, 0, kWidth, kHeight));
    frames();
    // The point is worked out once and used for all three readings, so a change in colour comes
    // from the flag and not from another place on the panel.
    const EMBounds p = v->containerFrame();
    const int x = int(p.origin.x) + 8;
    const int y = int(p.origin.y + p.size.height) - 4;
    EXPECT_TRUE(near(x, y, 178, 178, 178));
    // The flag alone redraws nothing.
    v->setEnableSettings(true);
    // Draws once more between setting the flag and asking for layout. Without this step the test
    // could not tell which of the two changed the colour.
    frames();
    EXPECT_TRUE(near(x, y, 178, 178, 178));
    // The colour is taken over during the layout pass, so a caller that sets the flag on a visible
    // view must also request a pass.
    v->setNeedsLayout();
    frames();
    EXPECT_TRUE(near(x, y, 255, 255, 255));
    v->removeFromSuperview();
}

TEST_F(UserContentViewsTest, GameBindLayouts)
{
    // The gap between the two fields varies with the layout: 50 + 35 + 25 = 110 on a portrait
    // phone, 20 points in landscape, and 50 and 40 on the iPad. The button does not follow the
    // fields; it ends 50, 15, 110 and 70 points above the bottom edge.
    const struct
    {
        Layout layout;
        EMBounds name, pwd, log;
    } cases[] = {
        { kPhonePortrait, { 20, 50, 360, 35 }, { 20, 110, 360, 35 }, { 20, 210, 360, 40 } },
        { kPhoneLandscape, { 90, 30, 220, 35 }, { 90, 85, 220, 35 }, { 90, 245, 220, 40 } },
        { kPadPortrait, { 50, 120, 300, 70 }, { 50, 240, 300, 70 }, { 50, 120, 300, 70 } },
        { kPadLandscape, { 80, 80, 240, 70 }, { 80, 190, 240, 70 }, { 80, 160, 240, 70 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.name());
        use(c.layout);
        LumoGameBindV* v = laid(LumoGameBindV::create());
        EXPECT_EQ(c.name, v->txtName()->contentDisplayFrame());
        EXPECT_EQ(c.pwd, v->txtPwd()->contentDisplayFrame());
        EXPECT_EQ(c.log, v->btnLog()->frame());
        EXPECT_EQ("确认", v->btnLog()->title());
    }
}
