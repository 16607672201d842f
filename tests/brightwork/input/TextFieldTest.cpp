// The text entry widget over the headless platform view: where its native field lands, what it
// keeps before and pushes after the field exists, the maximum length in UTF-16 units through real
// typing and pasting, the font size rule, focus and the keyboard, and what the field draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BWUISystem.h"
#include "BWUITextField.h"
#include "EAGLView.h"
#include "InputFixture.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMTextInputDispatcher.h"
#include "EMScene.h"
#include "EMSystemFontLinux.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"
#include "UITextFieldDelegateEx.h"
#include "UITextFieldExtend.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

typedef std::vector<std::string> Log;

class Finger : public EMObject, public EMTouchDelegate
{
public:
    explicit Finger(Log* log) : m_log(log) {}
    bool emTouchBegan(EMTouch*, EMEvent*) override
    {
        m_log->push_back("scene began");
        return true;
    }
    void emTouchEnded(EMTouch*, EMEvent*) override { m_log->push_back("scene ended"); }

private:
    Log* m_log;
};

// A field of the engine's text input holding the IME: the keyboard notices and the text the view
// gives the engine reach it through the engine's dispatcher.
class Notices : public EMIMEDelegate
{
public:
    explicit Notices(Log* log) : m_log(log) {}
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char*, int) override { m_log->push_back("engine text"); }
    void keyboardWillShow(EMKeyboardNotificationInfo& n) override { note("willShow", n); }
    void keyboardDidShow(EMKeyboardNotificationInfo& n) override { note("didShow", n); }
    void keyboardWillHide(EMKeyboardNotificationInfo&) override { m_log->push_back("willHide"); }
    void keyboardDidHide(EMKeyboardNotificationInfo&) override { m_log->push_back("didHide"); }

private:
    void note(const char* what, const EMKeyboardNotificationInfo& n)
    {
        // The desktop keyboard covers nothing: the frames are empty, so no view lifts.
        EXPECT_EQ(n.end.size.width, 0);
        EXPECT_EQ(n.end.size.height, 0);
        m_log->push_back(what);
    }
    Log* m_log;
};

struct TextFieldTest : inputtest::ViewFixture
{
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(EMTextInputDispatcher::sharedDispatcher()->attachDelegateWithIME(&notices));
        finger = new Finger(&log);
        director->getTouchDispatcher()->addTargetedDelegate(finger, 0, true);
        frame = BWUIWidget::create();
        frame->retain();
        frame->setAnchorPoint(EMCoord(0, 0));
        frame->setPosition(0, 0);
        frame->SetSize(960, 640);
    }
    void TearDown() override
    {
        frame->release();
        director->getTouchDispatcher()->removeDelegate(finger);
        ViewFixture::TearDown();
        finger->release();
    }
    // The layout's case: at (300, 200) in design points, 300 x 150, anchor (0, 0).
    BWUITextField* field(bool create = true)
    {
        BWUITextField* f = BWUITextField::create();
        f->setAnchorPoint(EMCoord(0, 0));
        f->setPosition(300, 200);
        f->SetSize(300, 150);
        frame->AddWidget(f);
        if (create) {
            f->CreateNativeField();
        }
        return f;
    }
    // A tap in surface pixels (top left origin).
    void tap(float x, float y)
    {
        int32_t id = 1;
        view->touchesBegan(1, &id, &x, &y);
        view->touchesEnded(1, &id, &x, &y);
    }
    void tapField(BWUITextField* f)
    {
        const EMBounds& r = f->GetNativeFrame();
        tap(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }

    Finger* finger = nullptr;
    BWUIWidget* frame = nullptr;
    Log log;
    Notices notices{ &log };
};

using inputtest::expectBounds;

} // namespace

TEST_F(TextFieldTest, NativeFrameIsTheScaledWorldRectangleFromTheTopLeft)
{
    BWUITextField* f = field();
    ASSERT_NE(f->GetNativeField(), nullptr);
    expectBounds(f->GetNativeFrame(), 160, 176, 160, 80);
    expectBounds(f->GetNativeField()->frame(), 160, 176, 160, 80);
    EXPECT_EQ(f->GetNativeField()->superview(), view->overlayRoot());
    // Placed once: a second call and a later move leave it.
    f->setPosition(0, 0);
    f->CreateNativeField();
    expectBounds(f->GetNativeField()->frame(), 160, 176, 160, 80);
    EXPECT_EQ(view->overlayRoot()->subviews().size(), 1u);
}

TEST_F(TextFieldTest, NativeFrameOnRetinaIsHalvedAndAStoredSizeWins)
{
    view->setRetina(true);
    BWUITextField* f = field(false);
    f->SetNativeSize(EMExtent(150, 0));  // one zero side: the widget's size counts
    f->CreateNativeField();
    expectBounds(f->GetNativeFrame(), 80, 88, 80, 40);
    BWUITextField* g = field(false);
    g->SetNativeSize(EMExtent(150, 75));
    g->CreateNativeField();
    // 150 x 75 design points are 80 x 40 pixels; y = 384 - 128 - 40 = 216; all halved.
    expectBounds(g->GetNativeFrame(), 80, 108, 40, 20);
}

TEST_F(TextFieldTest, SettersStoreUntilCreationThenPushExceptTheHint)
{
    BWUITextField* f = field(false);
    f->SetText("name");
    f->SetHintText("type here");
    f->SetTextColor(0x10FF8000u);  // the alpha byte is ignored
    f->SetTextAlign(3, 1);
    f->SetMaxLength(8);
    f->SetPassword(true);
    f->SetFont("fonts/any.ttf", 30);
    EXPECT_EQ(f->GetNativeField(), nullptr);
    EXPECT_STREQ(f->GetText(), "name");
    f->CreateNativeField();
    UITextFieldExtend* n = f->GetNativeField();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->text(), "name");
    EXPECT_EQ(n->placeholder(), "type here");
    EXPECT_FLOAT_EQ(n->textColor().r, 1.0f);
    EXPECT_NEAR(n->textColor().g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(n->textColor().b, 0.0f);
    EXPECT_FLOAT_EQ(n->textColor().a, 1.0f);
    EXPECT_EQ(n->textAlignment(), kUITextAlignmentRight);
    EXPECT_EQ(n->contentVerticalAlignment(), kUIControlContentVerticalAlignmentTop);
    EXPECT_EQ(f->GetNativeDelegate()->nMaxLength, 8);
    EXPECT_TRUE(n->isSecureTextEntry());
    // The name is kept, the system font is used: trunc(30 x 0.5333) = 16.
    EXPECT_EQ(f->GetFontName(), "fonts/any.ttf");
    EXPECT_TRUE(n->fontPath().empty());
    EXPECT_FLOAT_EQ(n->fontSize(), 16);
    EXPECT_FLOAT_EQ(n->shadowOpacity(), 0.7f);

    // After creation every setter pushes, but a hint never reaches the field.
    f->SetHintText("later");
    EXPECT_EQ(n->placeholder(), "type here");
    EXPECT_EQ(f->GetHintText(), "later");
    f->SetText("other");
    EXPECT_EQ(n->text(), "other");
    f->SetPassword(false);
    EXPECT_FALSE(n->isSecureTextEntry());
    f->SetMaxLength(0);
    EXPECT_EQ(f->GetNativeDelegate()->nMaxLength, 0);
    // What the user typed is read back; an empty field empties the widget.
    n->setText("typed");
    EXPECT_STREQ(f->GetText(), "typed");
    n->setText("");
    EXPECT_STREQ(f->GetText(), "");
}

TEST_F(TextFieldTest, AFieldBuiltWithoutHintFirstShowsNoPlaceholder)
{
    // The layout's order: the field first, then the hint, which the builder also makes the text.
    BWUITextField* f = field();
    f->SetHintText("Account");
    f->SetText("Account");
    EXPECT_TRUE(f->GetNativeField()->placeholder().empty());
    EXPECT_EQ(f->GetNativeField()->text(), "Account");
    EXPECT_TRUE(f->HasHint());
}

TEST_F(TextFieldTest, AlignmentCodesMapToTheFieldsAlignment)
{
    struct Case { int h, v, wantH, wantV; };
    const Case cases[] = {
        { 1, 1, kUITextAlignmentLeft, kUIControlContentVerticalAlignmentTop },
        { 2, 2, kUITextAlignmentCenter, kUIControlContentVerticalAlignmentCenter },
        { 3, 3, kUITextAlignmentRight, kUIControlContentVerticalAlignmentBottom },
        { 0, 7, kUITextAlignmentLeft, kUIControlContentVerticalAlignmentCenter },
    };
    BWUITextField* f = field();
    for (const Case& c : cases) {
        f->SetTextAlign(c.h, c.v);
        EXPECT_EQ(f->GetNativeField()->textAlignment(), c.wantH) << c.h;
        EXPECT_EQ(f->GetNativeField()->contentVerticalAlignment(), c.wantV) << c.v;
    }
}

TEST_F(TextFieldTest, FontSizeIsTheTruncatedScaledSizeHalvedOnRetina)
{
    struct Case { int size; float scale; bool retina; int want; };
    const Case cases[] = {
        { 20, 1.0f, true, 10 }, { 20, 1.5f, true, 15 }, { 21, 1.0f, true, 10 },
        { 20, 1.5f, false, 30 }, { 20, 0.5333f, false, 10 }, { 0, 1.0f, false, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BWUITextField::NativeFontSize(c.size, c.scale, c.retina), c.want) << c.size << " " << c.scale;
    }
    // And on a live field: 20 at 0.5333 on retina is trunc(10.67) / 2 = 5.
    view->setRetina(true);
    BWUITextField* f = field();
    f->SetFont("", 20);
    EXPECT_FLOAT_EQ(f->GetNativeField()->fontSize(), 5);
}

TEST_F(TextFieldTest, MaxLengthKeepsTheFirstUnitsOfAPasteAndRefusesTheEdit)
{
    struct Case { int max; const char* before; const char* paste; const char* want; };
    const Case cases[] = {
        { 8, "abcdefg", "xyz", "abcdefgx" },          // 7 + 3 > 8: the first 8 of the combined text
        { 8, "abcdefg", "x", "abcdefgx" },            // exactly 8 is allowed
        { 0, "abcdefg", "xyz", "abcdefgxyz" },        // no limit
        { 8, "abcdefg", "\xF0\x9F\x98\x80", "abcdefg" },  // a pair is not split: one unit short
        { 3, "", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9" },  // units, not bytes
    };
    BWUITextField* f = field();
    for (const Case& c : cases) {
        f->SetMaxLength(c.max);
        f->SetText(c.before);
        tapField(f);
        ASSERT_TRUE(f->GetNativeField()->isFirstResponder());
        view->insertText(c.paste);  // one text event or one Ctrl+V paste: one replacement
        EXPECT_STREQ(f->GetText(), c.want) << c.max << " " << c.paste;
    }
}

TEST_F(TextFieldTest, BackspaceTakesAWholeCharacterAndCompositionShowsUntilCommitted)
{
    BWUITextField* f = field();
    f->SetText("a\xF0\x9F\x98\x80");
    tapField(f);
    view->setMarkedText("ni");
    EXPECT_EQ(f->GetNativeField()->markedText(), "ni");
    EXPECT_STREQ(f->GetText(), "a\xF0\x9F\x98\x80");  // composition is not text yet
    view->insertText("\xE4\xBD\xA0");
    EXPECT_TRUE(f->GetNativeField()->markedText().empty());
    view->deleteBackward();
    view->deleteBackward();
    EXPECT_STREQ(f->GetText(), "a");
}

TEST_F(TextFieldTest, FocusRaisesTheKeyboardAndTheTapThatResignsAlsoReachesTheGame)
{
    BWUITextField* f = field();
    tapField(f);
    EXPECT_TRUE(f->GetNativeField()->isFirstResponder());
    EXPECT_TRUE(view->isKeyboardShown());
    // A tap on the game closes the keyboard, and (a desktop's keyboard covering nothing) the same
    // tap reaches the scene: a chat's Send needs one.
    tap(10, 10);
    EXPECT_FALSE(f->GetNativeField()->isFirstResponder());
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_EQ(log, (Log{ "willShow", "didShow", "willHide", "didHide", "scene began", "scene ended" }));
    tap(10, 10);
    EXPECT_EQ(log, (Log{ "willShow", "didShow", "willHide", "didHide", "scene began", "scene ended", "scene began",
                         "scene ended" }));
}

TEST_F(TextFieldTest, ReturnResignsAndTextNeverReachesTheEngineMeanwhile)
{
    BWUITextField* f = field();
    tapField(f);
    view->insertText("hi");
    view->insertText("\n");
    EXPECT_FALSE(f->GetNativeField()->isFirstResponder());
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_STREQ(f->GetText(), "hi");
    EXPECT_EQ(log, (Log{ "willShow", "didShow", "willHide", "didHide" }));
}

TEST_F(TextFieldTest, HidingOrDisablingResignsAndADisabledFieldTakesNoFocus)
{
    BWUITextField* f = field();
    tapField(f);
    f->SetVisible(false);
    EXPECT_TRUE(f->GetNativeField()->isHidden());
    EXPECT_FALSE(view->isKeyboardShown());
    f->SetVisible(true);
    EXPECT_FALSE(f->GetNativeField()->isHidden());
    tapField(f);
    ASSERT_TRUE(view->isKeyboardShown());
    f->SetEnabled(false, true, false);
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_FALSE(f->GetNativeField()->isEnabled());
    // A tap on a disabled field goes to the game.
    log.clear();
    tapField(f);
    EXPECT_FALSE(f->GetNativeField()->isFirstResponder());
    EXPECT_EQ(log, (Log{ "scene began", "scene ended" }));
}

TEST_F(TextFieldTest, CreatedHiddenOrDisabledTheFieldStartsSo)
{
    BWUITextField* f = field(false);
    f->SetVisible(false);
    f->SetEnabled(false, false, false);
    f->CreateNativeField();
    EXPECT_TRUE(f->GetNativeField()->isHidden());
    EXPECT_FALSE(f->GetNativeField()->isEnabled());
}

TEST_F(TextFieldTest, DestroyingTheWidgetRemovesTheFieldAndClosesItsKeyboard)
{
    // Owned here (no autorelease), so the last release destroys it at once.
    BWUITextField* f = new BWUITextField();
    ASSERT_TRUE(f->init());
    f->setAnchorPoint(EMCoord(0, 0));
    f->setPosition(300, 200);
    f->SetSize(300, 150);
    frame->AddWidget(f);
    f->CreateNativeField();
    tapField(f);
    ASSERT_TRUE(view->isKeyboardShown());
    f->removeFromParentAndCleanup(true);
    f->release();
    EXPECT_TRUE(view->overlayRoot()->subviews().empty());
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_EQ(UIView::firstResponder(), nullptr);
}

TEST_F(TextFieldTest, CloneMakesItsOwnFieldWithTheHintAsText)
{
    BWUITextField* f = field(false);
    f->SetHintText("Name");
    f->SetMaxLength(5);
    f->SetPassword(true);
    f->SetTextColor(0xFF00FF00u);
    BWUIWidget* copy = f->Clone();
    BWUITextField* c = dynamic_cast<BWUITextField*>(copy);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->GetNativeField(), nullptr);
    EXPECT_EQ(c->GetNativeField()->text(), "Name");
    EXPECT_TRUE(c->GetNativeField()->placeholder().empty());
    EXPECT_EQ(c->GetNativeDelegate()->nMaxLength, 5);
    EXPECT_TRUE(c->GetNativeField()->isSecureTextEntry());
    EXPECT_FLOAT_EQ(c->GetNativeField()->textColor().g, 1.0f);
}

namespace {

// Pixels whose colour differs from the clear colour, inside and outside a surface rectangle given
// from the top left.
void countInk(int w, int h, const EMBounds& r, int& inside, int& outside, int& reddish)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    inside = outside = reddish = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &px[(size_t(y) * w + x) * 4];
            bool ink = !(p[0] < 8 && p[1] < 8 && p[2] > 247);
            if (!ink) {
                continue;
            }
            int top = h - 1 - y;
            bool in = x >= r.getMinX() && x < r.getMaxX() && top >= r.getMinY() && top < r.getMaxY();
            (in ? inside : outside)++;
            if (in && p[0] > 128 && p[2] < 128) {
                ++reddish;
            }
        }
    }
}

} // namespace

TEST_F(TextFieldTest, TheFieldIsDrawnOverTheSceneInsideItsRectangle)
{
    EMScene* scene = EMScene::create();
    director->runWithScene(scene);
    BWUITextField* f = field();
    f->SetFont("", 40);
    f->SetTextColor(0xFFFF0000u);
    f->SetText("WWW");
    glClearColor(0, 0, 1, 1);
    director->drawScene();
    int inside = 0, outside = 0, red = 0;
    countInk(512, 384, f->GetNativeFrame(), inside, outside, red);
    EXPECT_GT(red, 20);
    EXPECT_EQ(outside, 0);

    // Empty, it shows the placeholder in gray; hidden, nothing at all.
    UITextFieldExtend* n = f->GetNativeField();
    n->setText("");
    n->setPlaceholder("WWW");
    director->drawScene();
    countInk(512, 384, f->GetNativeFrame(), inside, outside, red);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(red, 0);
    f->SetVisible(false);
    director->drawScene();
    countInk(512, 384, f->GetNativeFrame(), inside, outside, red);
    EXPECT_EQ(inside + outside, 0);
}

TEST_F(TextFieldTest, APasswordDrawsBulletsAndTheCaretShowsWhileEditing)
{
    EMScene* scene = EMScene::create();
    director->runWithScene(scene);
    BWUITextField* f = field();
    f->SetFont("", 40);
    f->SetTextColor(0xFFFF0000u);
    f->SetTextAlign(1, 2);
    f->SetText("WWWW");
    glClearColor(0, 0, 1, 1);
    director->drawScene();
    int plain = 0, outside = 0, red = 0;
    countInk(512, 384, f->GetNativeFrame(), plain, outside, red);
    f->SetPassword(true);
    director->drawScene();
    int bullets = 0;
    countInk(512, 384, f->GetNativeFrame(), bullets, outside, red);
    // Four bullets cover far less than four capital Ws.
    EXPECT_GT(bullets, 0);
    EXPECT_LT(bullets, plain / 2);

    f->SetText("");
    director->drawScene();
    int empty = 0;
    countInk(512, 384, f->GetNativeFrame(), empty, outside, red);
    EXPECT_EQ(empty, 0);
    tapField(f);
    director->drawScene();
    int caret = 0;
    countInk(512, 384, f->GetNativeFrame(), caret, outside, red);
    EXPECT_GT(caret, 0);
    EXPECT_EQ(caret, red);
}

TEST_F(TextFieldTest, TheWidgetOutlivingTheGLViewLeavesItsFieldSafely)
{
    BWUITextField* f = new BWUITextField();
    ASSERT_TRUE(f->init());
    f->CreateNativeField();
    UITextFieldExtend* n = f->GetNativeField();
    ASSERT_NE(n, nullptr);
    // The GL view closes first (as at shut-down); the field is off the screen but still the widget's.
    BWUISystem::DestroyInstance();
    director->end();
    director->mainLoop();
    EXPECT_EQ(EAGLView::sharedEGLView(), nullptr);
    EXPECT_EQ(n->superview(), nullptr);
    f->SetText("still here");
    EXPECT_STREQ(f->GetText(), "still here");
    f->release();
    // A new view for the fixture's tear-down.
    view = EAGLView::viewWithHeadlessSurface(64, 64);
    ASSERT_NE(view, nullptr);
    director = EMDirector::sharedDirector();
    director->setOpenGLView(EMEGLView::sharedOpenGLView());
}

TEST_F(TextFieldTest, TheEnginesOwnFieldTakesTheKeyboardFromAnOverlayField)
{
    BWUITextField* f = field();
    tapField(f);
    ASSERT_TRUE(f->GetNativeField()->isFirstResponder());
    EMEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    EXPECT_FALSE(f->GetNativeField()->isFirstResponder());
    EXPECT_TRUE(view->isKeyboardShown());
    view->insertText("x");
    EXPECT_STREQ(f->GetText(), "");
    EXPECT_EQ(log, (Log{ "willShow", "didShow", "willHide", "didHide", "willShow", "didShow", "engine text" }));
}

TEST_F(TextFieldTest, ChineseTextIsDrawnWithRealGlyphs)
{
    std::string path;
    long index = 0;
    if (!emLocateSystemCJKFont(path, index)) {
        GTEST_SKIP() << "no outline font for Chinese text";
    }
    EMScene* scene = EMScene::create();
    director->runWithScene(scene);
    BWUITextField* f = field();
    f->SetFont("", 60);
    f->SetTextColor(0xFFFF0000u);
    glClearColor(0, 0, 1, 1);
    auto inkOf = [&](const char* text) {
        f->SetText(text);
        director->drawScene();
        std::vector<uint8_t> px(512 * 384 * 4);
        glReadPixels(0, 0, 512, 384, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        std::vector<bool> ink(512 * 384);
        for (size_t i = 0; i < ink.size(); ++i) {
            ink[i] = px[i * 4] > 128 && px[i * 4 + 2] < 128;
        }
        return ink;
    };
    // A missing glyph draws the same box for both; real glyphs differ.
    std::vector<bool> zhong = inkOf("\xE4\xB8\xAD");
    std::vector<bool> wen = inkOf("\xE6\x96\x87");
    EXPECT_GT(std::count(zhong.begin(), zhong.end(), true), 30);
    EXPECT_NE(zhong, wen);
}
