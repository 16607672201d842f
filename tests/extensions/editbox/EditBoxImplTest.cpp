// The platform edit field of an edit box in the headless platform view: the field it makes, the
// maximum length asked with ranges, the editing steps told to the box and its delegate (touches and
// keyboard through the platform view), the show notice posted again when another box takes the
// focus, the inset text, and an impl going away while it is edited.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "EAGLView.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMIMEDelegate.h"
#include "EMNode.h"
#include "EMScene.h"
#include "EMScheduler.h"
#include "EditBoxImplIOS.h"

using namespace ember;
using namespace ember::extension;

namespace {

// Whole logs are compared, so a case checks the order of the calls and the absence of extra ones,
// not just that they happened.
typedef std::vector<std::string> Log;

// The least edit box: its text is the field's while it has one, and closing the keyboard closes the
// impl's; every call and notice goes to one log.
struct Box : EditBoxOwner, EditBoxDelegate
{
    explicit Box(Log* log) : log(log)
    {
        node = EMNode::create();
        node->retain();
    }
    ~Box() override { node->release(); }

    // The box is its own delegate. With withDelegate off the impl finds none, and what is still
    // logged are the calls made to the box as owner.
    EditBoxDelegate* getDelegate() override { return withDelegate ? this : nullptr; }
    EMNode* getEditBox() override { return node; }
    int getMaxLength() override { return maxLength; }
    void setText(const char* t) override
    {
        log->push_back(name + " set text " + t);
        text = t;
        // Writing to the field from here gives no "changed" entry, as the logs below show, so the
        // impl may call setText while it ends editing without starting another round of notices.
        if (impl && impl->textField()) {
            impl->textField()->setText(t);
        }
    }
    // The field's text is copied into the member first, so the returned pointer belongs to the box
    // and holds until its text next changes.
    const char* getText() override
    {
        if (impl && impl->textField()) {
            text = impl->textField()->text();
        }
        return text.c_str();
    }
    void closeKeyboard() override
    {
        // Logged before the call is passed on, because the impl ends editing inside it and calls
        // back here; the log then shows the outer call ahead of what it caused.
        log->push_back(name + " close keyboard");
        if (impl) {
            impl->closeKeyboard();
        }
    }

    void editBoxEditingDidBegin(EMNode* n) override { note("began", n); }
    void editBoxEditingDidEnd(EMNode* n) override { note("ended", n); }
    void editBoxTextChanged(EMNode* n, const std::string& t) override { note("changed " + t, n); }
    void editBoxReturn(EMNode* n) override { note("return", n); }
    // A notice that carries a node other than the box's own is marked "?node?", which makes the
    // log comparison fail.
    void note(const std::string& what, EMNode* n) { log->push_back(name + (n == node ? " " : " ?node? ") + what); }

    Log* log;
    std::string name = "box";
    EMNode* node = nullptr;
    // Not released by the box: the fixture's TearDown does that, or the case itself, which then
    // sets it to null.
    EditBoxImplIOS* impl = nullptr;
    std::string text;
    // A negative value means no limit.
    int maxLength = -1;
    bool withDelegate = true;
};

// Counts the keyboard's show notices, listed with the engine's text input as every field is.
struct Notices : EMIMEDelegate
{
    int willShow = 0;
    void keyboardWillShow(EMKeyboardNotificationInfo&) override { ++willShow; }
};

struct EditBoxImplTest : ::testing::Test
{
    void SetUp() override
    {
        view = EAGLView::viewWithHeadlessSurface(200, 100);
        ASSERT_NE(view, nullptr);
        director = EMDirector::sharedDirector();
        director->setOpenGLView(EMEGLView::sharedOpenGLView());
    }
    void TearDown() override
    {
        // The impl is released while its box still exists, because it holds the box as its owner
        // and would otherwise be left with a dead pointer.
        for (Box* b : boxes) {
            if (b->impl) {
                b->impl->release();
            }
            delete b;
        }
        director->end();
        director->mainLoop();
    }
    Box* box(const EMBounds& frame, const char* name = "box")
    {
        Box* b = new Box(&log);
        b->name = name;
        boxes.push_back(b);
        // The box gets its impl before initialisation, so a call back into the box at that point
        // already finds it. TearDown frees both through the list, and the caller keeps a plain
        // pointer.
        b->impl = new EditBoxImplIOS();
        EXPECT_TRUE(b->impl->initWithFrame(frame, b));
        return b;
    }
    // Began and ended at the same point make one complete tap.
    void touch(int32_t id, float x, float y)
    {
        view->touchesBegan(1, &id, &x, &y);
        view->touchesEnded(1, &id, &x, &y);
    }
    // Fields being edited sit on the overlay, so zero means that none was left behind.
    size_t onView() const { return view->overlayRoot()->subviews().size(); }

    EAGLView* view = nullptr;
    EMDirector* director = nullptr;
    Notices notices;
    Log log;
    std::vector<Box*> boxes;
};

} // namespace

TEST_F(EditBoxImplTest, TheFieldIsAHiddenWhiteTextFieldWithAFontTwoThirdsOfTheFrame)
{
    struct Case { float height; float font; };
    // The font is two thirds of the height: 60 gives 40 and 30 gives 20. A height of zero is still
    // a usable frame and gives a field with font size 0.
    const Case cases[] = { { 60, 40 }, { 30, 20 }, { 0, 0 } };
    for (const Case& c : cases) {
        Box* b = box(EMBounds(10, 20, 150, c.height));
        CustomUITextField* f = b->impl->textField();
        ASSERT_NE(f, nullptr);
        EXPECT_FLOAT_EQ(f->fontSize(), c.font) << c.height;
        EXPECT_TRUE(f->fontPath().empty());
        EXPECT_EQ(f->textColor().r, 1.0f);
        EXPECT_EQ(f->textColor().g, 1.0f);
        EXPECT_EQ(f->textColor().b, 1.0f);
        EXPECT_EQ(f->backgroundColor().a, 0.0f);
        EXPECT_EQ(f->contentVerticalAlignment(), kUIControlContentVerticalAlignmentCenter);
        EXPECT_EQ(f->borderStyle(), kUITextBorderStyleNone);
        EXPECT_EQ(f->returnKeyType(), kUIReturnKeyDefault);
        EXPECT_EQ(f->delegate(), b->impl);
        // Until openKeyboard the field is hidden and on no view.
        EXPECT_TRUE(f->isHidden());
        EXPECT_EQ(f->superview(), nullptr);
        EXPECT_FALSE(b->impl->isEditState());
        EXPECT_EQ(b->impl->editBox(), b);
    }
}

TEST_F(EditBoxImplTest, NoFieldForAnUnusableFrameFailsInitialisation)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN height needs its own case: each ordered comparison with NaN is false, so a plain
    // test for a negative size would let it through.
    const EMBounds frames[] = { EMBounds(0, 0, -1, 30), EMBounds(0, 0, 100, nan) };
    for (const EMBounds& frame : frames) {
        EditBoxImplIOS* impl = new EditBoxImplIOS();
        // There is no owner either, so the failing path has to do without one.
        EXPECT_FALSE(impl->initWithFrame(frame, nullptr));
        EXPECT_EQ(impl->textField(), nullptr);
        // Nothing to open or close.
        impl->openKeyboard();
        impl->closeKeyboard();
        impl->release();
    }
}

TEST_F(EditBoxImplTest, PositionAndSizeEachKeepTheOther)
{
    Box* b = box(EMBounds(10, 20, 150, 60));
    // The origin is set first and the size second; a size change that rebuilt the frame from
    // scratch would lose the 30, 5.
    b->impl->setPosition(EMCoord(30, 5));
    b->impl->setContentSize(EMExtent(80, 24));
    EMBounds f = b->impl->textField()->frame();
    EXPECT_TRUE(f.equals(EMBounds(30, 5, 80, 24))) << f.origin.x << "," << f.origin.y << " " << f.size.width;
}

TEST_F(EditBoxImplTest, TheMaximumLengthIsAskedWithRanges)
{
    const std::string pair = "\xF0\x9F\x98\x80";  // two UTF-16 units
    struct Case { int max; std::string text; int location; int length; std::string with; bool allowed; };
    // What counts is the length after the edit in UTF-16 units: the text, less the replaced range,
    // plus the new text. Replacing two of "abcd" by "xyz" gives 4 - 2 + 3 = 5 and fits; adding the
    // pair gives 6 and does not. The Chinese character is three bytes but one unit, so it makes 5.
    // A maximum of 0 refuses any text, and -1 refuses none.
    const Case cases[] = {
        { 5, "abcd", 4, 0, "e", true },
        { 5, "abcd", 4, 0, "ef", false },
        { 5, "abcd", 1, 2, "xyz", true },
        { 5, "abcd", 4, 0, pair, false },
        { 5, "abcd", 0, 0, "\xE4\xB8\xAD", true },  // one unit
        { 0, "", 0, 0, "a", false },
        { -1, "abcd", 4, 0, std::string(500, 'x'), true },
    };
    Box* b = box(EMBounds(0, 0, 150, 30));
    CustomUITextField* f = b->impl->textField();
    for (const Case& c : cases) {
        // Changed on the same box between questions, so the impl has to ask its owner for the
        // limit at the time of the edit and not keep an old one.
        b->maxLength = c.max;
        f->setText(c.text);
        EXPECT_EQ(b->impl->textFieldShouldChangeCharactersInRange(f, c.location, c.length, c.with), c.allowed)
            << c.max << " " << c.text << " " << c.location << "+" << c.length << " " << c.with;
    }
}

TEST_F(EditBoxImplTest, TypingPastTheMaximumIsRefusedWhole)
{
    Box* b = box(EMBounds(10, 10, 150, 30));
    b->maxLength = 5;
    b->impl->openKeyboard();
    view->insertText("abcd");
    // This would make six units. It is not cut to the one character that fits, and being refused
    // it leaves no "changed" entry in the log; the single "e" after it makes exactly five.
    view->insertText("ef");
    EXPECT_EQ(b->impl->textField()->text(), "abcd");
    view->insertText("e");
    EXPECT_EQ(b->impl->textField()->text(), "abcde");
    EXPECT_EQ(log, (Log{ "box began", "box changed abcd", "box changed abcde" }));
}

TEST_F(EditBoxImplTest, AnEditingRoundTellsTheBoxItsDelegateInOrderAndReturnClosesTheKeyboard)
{
    Box* b = box(EMBounds(10, 10, 150, 30));
    b->impl->openKeyboard();
    CustomUITextField* f = b->impl->textField();
    EXPECT_EQ(onView(), 1u);
    EXPECT_FALSE(f->isHidden());
    EXPECT_TRUE(f->isFirstResponder());
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_TRUE(b->impl->isEditState());
    // "hi" arrives as one insertion and so as one change, and the deletion is a second. The
    // newline is not put into the text: it ends editing, which hands "h" to the box first and then
    // tells the delegate, and closing the keyboard comes last.
    view->insertText("hi");
    view->deleteBackward();
    view->insertText("\n");
    EXPECT_EQ(log, (Log{ "box began", "box changed hi", "box changed h", "box set text h", "box ended", "box return",
                         "box close keyboard" }));
    EXPECT_EQ(f->text(), "h");
    EXPECT_FALSE(b->impl->isEditState());
    EXPECT_FALSE(f->isFirstResponder());
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_EQ(onView(), 0u);
    // Opened again: the same field comes back.
    log.clear();
    // The impl keeps its field when it comes off the view, so the pointer taken before is still
    // good.
    b->impl->openKeyboard();
    EXPECT_EQ(b->impl->textField(), f);
    EXPECT_TRUE(f->isFirstResponder());
    EXPECT_EQ(log, (Log{ "box began" }));
}

TEST_F(EditBoxImplTest, ATouchOnTheGameEndsEditingAndATouchOnTheFieldKeepsIt)
{
    Box* b = box(EMBounds(10, 10, 150, 30));
    b->withDelegate = false;
    b->impl->openKeyboard();
    // The field covers x 10 to 160 and y 10 to 40, so this tap is on it and the one at 190, 90 is
    // off it.
    touch(1, 20, 20);
    EXPECT_TRUE(b->impl->isEditState());
    touch(2, 190, 90);
    EXPECT_FALSE(b->impl->isEditState());
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_EQ(onView(), 0u);
    // Without a delegate only the box itself hears of it.
    EXPECT_EQ(log, (Log{ "box set text ", "box close keyboard" }));
}

TEST_F(EditBoxImplTest, ClosingTheKeyboardFromTheBoxAsksOnceAndLeavesNothingOnTheView)
{
    Box* b = box(EMBounds(10, 10, 150, 30));
    b->impl->openKeyboard();
    log.clear();
    b->closeKeyboard();
    // The first entry is the call made above and the last is the impl calling the box back as
    // editing ends. That inner call reaches the impl again, finds editing over and adds nothing,
    // so the two do not chase each other.
    EXPECT_EQ(log, (Log{ "box close keyboard", "box set text ", "box ended", "box return", "box close keyboard" }));
    EXPECT_EQ(onView(), 0u);
    EXPECT_EQ(UIView::firstResponder(), nullptr);
}

TEST_F(EditBoxImplTest, AnotherBoxTakingTheFocusPostsTheShowNoticeAgainOnceOnAComingFrame)
{
    Box* a = box(EMBounds(10, 10, 80, 30), "a");
    Box* b = box(EMBounds(10, 50, 80, 30), "b");
    a->impl->openKeyboard();
    EXPECT_EQ(notices.willShow, 1);
    b->impl->openKeyboard();
    EXPECT_TRUE(b->impl->textField()->isFirstResponder());
    EXPECT_FALSE(a->impl->isEditState());
    // a gave the keyboard up and b raised it again: one more notice now, and one once the engine's
    // timer runs (its first frame starts its clock).
    EXPECT_EQ(notices.willShow, 2);
    // Four frames are more than the timer needs, so the count of one more notice also shows that
    // it does not repeat.
    for (int frame = 0; frame < 4; ++frame) {
        director->getScheduler()->update(1.0f / 60);
    }
    EXPECT_EQ(notices.willShow, 3);
    // b has begun before a hears that it ended: a's closing entries all come after "b began".
    EXPECT_EQ(log, (Log{ "a began", "b began", "a set text ", "a ended", "a return", "a close keyboard" }));
}

TEST_F(EditBoxImplTest, AnImplGoingAwayWhileEditedTellsNobodyAndTakesItsFieldOffTheView)
{
    Box* b = box(EMBounds(10, 10, 150, 30));
    b->impl->openKeyboard();
    CustomUITextField* f = b->impl->textField();
    // Held by the case, so that the field can still be looked at once the impl has given up its
    // own reference.
    f->retain();
    log.clear();
    b->impl->release();
    // Cleared so that TearDown does not release the impl a second time.
    b->impl = nullptr;
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(onView(), 0u);
    EXPECT_FALSE(f->isFirstResponder());
    EXPECT_FALSE(view->isKeyboardShown());
    // The field can outlive the impl, so its way back to the impl has to be cut; typing into it
    // below would otherwise call a dead object.
    EXPECT_EQ(f->delegate(), nullptr);
    // Edits of a field that outlives its impl reach nobody.
    view->addSubview(f);
    ASSERT_TRUE(f->becomeFirstResponder());
    view->insertText("x");
    EXPECT_TRUE(log.empty());
    f->removeFromSuperview();
    f->release();
}

TEST_F(EditBoxImplTest, TextKeepsFivePointsTimesTheDesignScaleFromEveryEdge)
{
    struct Case { float designWidth; bool retina; float inset; };
    // The surface is 200 wide, so the inset is 5 * 200 / designWidth, halved on a retina view: a
    // design width of 100 gives 10, and 5 with retina; 200 with retina gives 2.5.
    const Case cases[] = { { 200, false, 5 }, { 100, false, 10 }, { 200, true, 2.5f }, { 100, true, 5 } };
    for (const Case& c : cases) {
        EMEGLView::sharedOpenGLView()->setDesignResolutionSize(c.designWidth, 100, kResolutionExactFit);
        view->setRetina(c.retina);
        Box* b = box(EMBounds(0, 0, 150, 60));
        CustomUITextField* f = b->impl->textField();
        EMBounds t = f->textRectForBounds(f->bounds());
        EMBounds e = f->editingRectForBounds(f->bounds());
        // The inset is taken off both sides: at 10 the 150 x 60 field leaves 130 x 40 for its
        // text.
        EXPECT_TRUE(t.equals(EMBounds(c.inset, c.inset, 150 - 2 * c.inset, 60 - 2 * c.inset)))
            << c.designWidth << " " << c.retina << ": " << t.origin.x;
        // Equal rectangles keep the text from jumping when editing starts or stops.
        EXPECT_TRUE(e.equals(t));
    }
}

TEST_F(EditBoxImplTest, ReadbackShowsNoTextInTheInsetMargin)
{
    EMScene* scene = EMScene::create();
    director->runWithScene(scene);
    Box* b = box(EMBounds(0, 0, 200, 60));
    b->text = "";
    b->impl->openKeyboard();
    view->insertText("MMMMMMMMMMMMMMMM");
    // Not edited any more: the start of the text shows, from the left margin.
    b->impl->textField()->resignFirstResponder();
    // Ending the edit took the field off the view, so it is put back by hand to be drawn.
    view->addSubview(b->impl->textField());
    glClearColor(0, 0, 0, 1);
    director->drawScene();
    std::vector<uint8_t> px(200 * 100 * 4);
    glReadPixels(0, 0, 200, 100, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int inMargin = 0, inside = 0;
    // The field covers GL rows 40..99 (top left origin: 0..59).
    for (int y = 40; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            // The text is white on a black clear colour, so the red channel alone tells whether a
            // pixel is lit.
            const bool lit = px[(y * 200 + x) * 4] > 128;
            // At scale one the inset is 5: columns 0 to 4 and 195 to 199, and rows 40 to 44 and 95
            // to 99, belong to the margin.
            const bool margin = x < 5 || x >= 195 || y < 45 || y >= 95;
            (margin ? inMargin : inside) += lit ? 1 : 0;
        }
    }
    EXPECT_EQ(inMargin, 0);
    // Without this an empty picture would pass the margin check.
    EXPECT_GT(inside, 200);
}
