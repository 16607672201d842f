// Touches through the GL view: buttons fire on a release inside only, scroll drags take touches
// from their content, recognizers and their filter, paging, windows taking every touch inside
// them, and typing into a focused field.
#include "KitFixture.h"

#include "EMTouchDispatcher.h"
#include "UIButton.h"
#include "UIGestureRecognizer.h"
#include "UILabel.h"
#include "UIScrollView.h"
#include "UITextField.h"
#include "UIWindow.h"

using namespace ember;
using kit::KitTest;

namespace {

// The common target for buttons and recognizers. Separate counters show which of the two a touch
// went to, and sender keeps the last control that fired.
struct Hits : EMObject
{
    int fires = 0;
    int taps = 0;
    bool resignOnTap = false;
    UIControl* sender = nullptr;
    void onFire(UIControl* s, UIEvent*)
    {
        ++fires;
        sender = s;
    }
    void onTap(UIGestureRecognizer*)
    {
        ++taps;
        // What a screen's tap does: give up the keyboard.
        if (resignOnTap && UIView::firstResponder()) {
            // The check above is needed because a tap can arrive while nothing has the focus, and
            // firstResponder() is null then.
            UIView::firstResponder()->resignFirstResponder();
        }
    }
};

// Counts the touches that reach the game's scene.
struct SceneTouches : EMTargetedTouchDelegate
{
    int began = 0;
    bool emTouchBegan(EMTouch*, EMEvent*) override
    {
        ++began;
        return true;
    }
};

// Refuses touches that land on buttons.
struct NoButtons : UIGestureRecognizerDelegate
{
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, UITouch* touch) override
    {
        // The cast also matches classes derived from UIButton, so those are refused as well. Any
        // other view gives null and lets the touch through.
        return dynamic_cast<UIButton*>(touch->view()) == nullptr;
    }
};

// A button that presses on touch-down and lets the base see the whole touch only at its release.
class ReleaseButton : public UIButton
{
public:
    int pressed = 0;
    // The base is left out on purpose here: it learns nothing of the touch until touchesEnded
    // below.
    void touchesBegan(UITouch*, UIEvent*) override { ++pressed; }
    void touchesEnded(UITouch* touch, UIEvent* event) override
    {
        // The base gets its touch-down and its release one after the other, both at the point of
        // release. That point alone therefore decides whether the button fires.
        UIButton::touchesBegan(touch, event);
        UIButton::touchesEnded(touch, event);
    }
};

// Counts the reports, so a doubled one shows, and works out the page from the offset. The division
// is cut to a whole number, which is exact once the view has settled: 100 / 100 is page 1.
struct Paging : UIScrollViewDelegate
{
    int ended = 0;
    int page = -1;
    void scrollViewDidEndDecelerating(UIScrollView* v) override
    {
        ++ended;
        page = int(v->contentOffset().x / v->frame().size.width);
    }
};

// Covers the whole view and becomes key, so the tests' touches go to this window and not to the
// game's scene.
UIWindow* fullWindow()
{
    UIWindow* w = UIWindow::create(EMBounds(0, 0, KitTest::kWidth, KitTest::kHeight));
    w->makeKeyAndVisible();
    return w;
}

}  // namespace

// Gives each test a fresh Hits with its counters at zero. It is made after the base SetUp and
// released before the base TearDown.
struct InputTest : KitTest
{
    void SetUp() override
    {
        KitTest::SetUp();
        hits = new Hits();
    }
    void TearDown() override
    {
        hits->release();
        KitTest::TearDown();
    }
    // The frame is in the parent's coordinates. Only a release inside is registered, so fires
    // stays put for every other control event.
    UIButton* button(UIView* parent, const EMBounds& frame)
    {
        UIButton* b = UIButton::buttonWithType(kUIButtonTypeCustom);
        b->setFrame(frame);
        b->addTarget(hits, uicontrol_selector(Hits::onFire), kUIControlEventTouchUpInside);
        parent->addSubview(b);
        return b;
    }
    Hits* hits = nullptr;
};

TEST_F(InputTest, ButtonFiresOnlyOnAReleaseInside)
{
    UIWindow* w = fullWindow();
    UIButton* b = button(w, EMBounds(50, 50, 100, 40));
    struct Step { char phase; float x, y; };
    struct Case { const char* name; std::vector<Step> steps; int fires; };
    // The button covers x 50 to 150 and y 50 to 90, so (60, 60) and (70, 70) are inside and (200,
    // 150) is outside. Leaving and coming back still fires, but a touch that began elsewhere never
    // becomes the button's.
    const Case cases[] = {
        { "tap", { { 'd', 60, 60 }, { 'u', 60, 60 } }, 1 },
        { "release outside", { { 'd', 60, 60 }, { 'm', 200, 150 }, { 'u', 200, 150 } }, 0 },
        { "back inside", { { 'd', 60, 60 }, { 'm', 200, 150 }, { 'm', 70, 70 }, { 'u', 70, 70 } }, 1 },
        { "began outside", { { 'd', 10, 10 }, { 'm', 60, 60 }, { 'u', 60, 60 } }, 0 },
    };
    for (const Case& c : cases) {
        // The counter belongs to the fixture, so each case has to clear what the one before it
        // left.
        hits->fires = 0;
        for (const Step& s : c.steps) {
            if (s.phase == 'd') down(s.x, s.y);
            else if (s.phase == 'm') move(s.x, s.y);
            else up(s.x, s.y);
        }
        EXPECT_EQ(hits->fires, c.fires) << c.name;
    }
    EXPECT_EQ(hits->sender, b);
    b->setEnabled(false);
    hits->fires = 0;
    tap(60, 60);
    EXPECT_EQ(hits->fires, 0);
}

TEST_F(InputTest, AScrollDragFiresNothing)
{
    UIWindow* w = fullWindow();
    UIScrollView* s = UIScrollView::create(EMBounds(0, 0, 200, 100));
    // The content is 600 wide in a view of 200, which leaves 400 to scroll, well beyond the drag
    // below.
    s->setContentSize(EMExtent(600, 100));
    w->addSubview(s);
    button(s, EMBounds(20, 20, 150, 60));
    down(100, 50);
    move(90, 50);  // within the slop: still the button's
    // Now 40 from the start, beyond the slop, so the scroll view takes the touch over. (60, 50) is
    // still on the button, so only that takeover keeps the release from firing it.
    move(60, 50);
    up(60, 50);
    EXPECT_EQ(hits->fires, 0);
    // The distance counts from the touch-down, with the slop included: 100 - 60 = 40.
    EXPECT_FLOAT_EQ(s->contentOffset().x, 40);
    // Scrolled by 40, the button now shows from x -20 to 130, so the same point still hits it and
    // a plain tap works after the drag.
    tap(100, 50);
    EXPECT_EQ(hits->fires, 1);
}

TEST_F(InputTest, ASubclassReleasingThroughTheBaseFires)
{
    UIWindow* w = fullWindow();
    ReleaseButton* b = new ReleaseButton();
    b->initWithFrame(EMBounds(50, 50, 100, 40));
    b->addTarget(hits, uicontrol_selector(Hits::onFire), kUIControlEventTouchUpInside);
    w->addSubview(b);
    b->release();
    down(60, 60);
    // The subclass has reacted to the touch-down, but the base has not seen it yet, so nothing has
    // fired.
    EXPECT_EQ(b->pressed, 1);
    EXPECT_EQ(hits->fires, 0);
    up(62, 61);
    EXPECT_EQ(hits->fires, 1);
    down(60, 60);
    // The base is told of a touch-down and a release at (300, 190), both outside the button, so
    // the count stays at 1.
    up(300, 190);
    EXPECT_EQ(hits->fires, 1);
}

TEST_F(InputTest, RecognizerOnALabelThatTakesTouches)
{
    UIWindow* w = fullWindow();
    // Added before the label and larger than it, so (20, 20) lies on both and the counters tell
    // which one got the tap.
    button(w, EMBounds(0, 0, 200, 100));
    UILabel* l = UILabel::create(EMBounds(10, 10, 100, 30));
    w->addSubview(l);
    l->addGestureRecognizer(UITapGestureRecognizer::create(hits, uigesture_selector(Hits::onTap)));
    // A default label passes the tap to the button below.
    tap(20, 20);
    EXPECT_EQ(hits->taps, 0);
    EXPECT_EQ(hits->fires, 1);
    // From here on the label keeps the touch for its recognizer, so the button's count stays at 1.
    l->setUserInteractionEnabled(true);
    tap(20, 20);
    EXPECT_EQ(hits->taps, 1);
    EXPECT_EQ(hits->fires, 1);
    // A moving touch is no tap.
    down(20, 20);
    // (60, 60) is 40 away on both axes, and outside the label as well.
    move(60, 60);
    up(60, 60);
    EXPECT_EQ(hits->taps, 1);
}

TEST_F(InputTest, FilterRefusingButtonsStillPassesFields)
{
    UIWindow* w = fullWindow();
    NoButtons filter;
    UITapGestureRecognizer* r = UITapGestureRecognizer::create(hits, uigesture_selector(Hits::onTap));
    r->setDelegate(&filter);
    // The recognizer sits on the window, so touches on the views inside it can reach it too. The
    // filter is what keeps it from those on the button.
    w->addGestureRecognizer(r);
    // With this set, each recognized tap also takes the focus from whatever view has it.
    hits->resignOnTap = true;
    button(w, EMBounds(10, 10, 100, 40));
    UITextField* field = new UITextField();
    field->initWithFrame(EMBounds(10, 100, 200, 30));
    w->addSubview(field);
    field->release();

    // The filter refuses only the recognizer's share of the touch: taps stays at 0 while the
    // button fires as usual.
    tap(20, 20);
    EXPECT_EQ(hits->taps, 0);
    EXPECT_EQ(hits->fires, 1);
    // The recognizer fires on this tap too, and its action gives up any focus it finds. The field
    // must still come out of the tap focused.
    tap(20, 110);
    EXPECT_EQ(hits->taps, 1);
    EXPECT_TRUE(field->isFirstResponder());
    // A tap on the window's button while the field is edited reaches the button.
    tap(20, 20);
    EXPECT_EQ(hits->fires, 2);
    // Elsewhere in the window: the recognizer's action takes the focus away.
    ASSERT_TRUE(field->becomeFirstResponder());
    // This point is on neither view: the button ends at x 110 and the field begins at y 100. The
    // focus was set by hand just before, so the check does not rest on what the button tap did to
    // it.
    tap(250, 60);
    EXPECT_EQ(hits->taps, 2);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(InputTest, PagingDragSettlesOnTheNearestPageAndReportsOnce)
{
    UIWindow* w = fullWindow();
    UIScrollView* s = UIScrollView::create(EMBounds(0, 0, 100, 100));
    s->setContentSize(EMExtent(300, 100));
    s->setPagingEnabled(true);
    Paging paging;
    s->setDelegate(&paging);
    w->addSubview(s);
    struct Case { float dx; int page; };
    // Each drag starts from the page the last one left. From 0, -60 drags to 60, nearest page 1.
    // From 100, -30 gives 130, still page 1, and 70 gives 30, back to page 0. From 0, -45 gives
    // 45, which is short of half a page, so it stays at 0.
    const Case cases[] = { { -60, 1 }, { -30, 1 }, { 70, 0 }, { -45, 0 } };
    int ended = 0;
    for (const Case& c : cases) {
        down(50, 50);
        move(50 + c.dx / 2, 50);
        move(50 + c.dx, 50);
        up(50 + c.dx, 50);
        EXPECT_EQ(paging.ended, ended) << c.dx;  // not before it settles
        // The view settles over several frames; thirty leave it time to finish, and to report
        // twice if it were going to.
        for (int i = 0; i < 30; ++i) {
            frame();
        }
        // The expected total goes up by one for each drag, even when the page stays the same. The
        // macro evaluates its arguments once, so the increment happens once.
        EXPECT_EQ(paging.ended, ++ended) << c.dx;
        EXPECT_EQ(paging.page, c.page) << c.dx;
        EXPECT_FLOAT_EQ(s->contentOffset().x, 100.0f * c.page) << c.dx;
    }
}

TEST_F(InputTest, WhileAWindowIsKeyTheSceneGetsNoTouch)
{
    SceneTouches scene;
    director->getTouchDispatcher()->addTargetedDelegate(&scene, 0, true);
    // A first tap with no other window shown proves that the scene does get touches, so the
    // unchanged count later means something.
    tap(100, 100);
    EXPECT_EQ(scene.began, 1);
    UIApplication* app = UIApplication::sharedApplication();
    // Fetched before another window takes over, because the test needs it to check who becomes key
    // again at the end.
    UIWindow* game = app->keyWindow();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isGameWindow());
    UIWindow* w = fullWindow();
    EXPECT_TRUE(w->isKeyWindow());
    EXPECT_FALSE(game->isKeyWindow());
    tap(100, 100);
    // The window has no subviews here, yet it keeps both taps from the scene.
    tap(5, 195);
    EXPECT_EQ(scene.began, 1);
    // Hiding the key window hands the key state back to the game's window, and the scene gets
    // touches again.
    w->setHidden(true);
    EXPECT_EQ(app->keyWindow(), game);
    tap(100, 100);
    EXPECT_EQ(scene.began, 2);
    // scene is a local, so it has to leave the dispatcher before the function ends, or a dead
    // object would stay registered.
    director->getTouchDispatcher()->removeDelegate(&scene);
}

TEST_F(InputTest, WindowsStackByLevel)
{
    UIWindow* low = UIWindow::create(EMBounds(0, 0, 100, 100));
    UIWindow* high = UIWindow::create(EMBounds(0, 0, 100, 100));
    high->setWindowLevel(UIWindow::kLevelAlert);
    low->setBackgroundColor(UIColor::redColor());
    high->setBackgroundColor(UIColor::colorWithRGB255(0, 255, 0));
    high->makeKeyAndVisible();
    // The lower window is shown last. If the order of showing decided, red would be on top; the
    // green pixel shows that the level does.
    low->makeKeyAndVisible();
    frame();
    EXPECT_TRUE(near(50, 50, 0, 255, 0));
    // Being key and being on top are separate things: the covered window holds the key state.
    EXPECT_TRUE(low->isKeyWindow());
    high->setHidden(true);
    frame();
    EXPECT_TRUE(near(50, 50, 255, 0, 0));
}

TEST_F(InputTest, FocusedFieldTypesAndSecureFieldDrawsBullets)
{
    UIWindow* w = fullWindow();
    w->setBackgroundColor(UIColor::whiteColor());
    UITextField* field = new UITextField();
    field->initWithFrame(EMBounds(10, 10, 200, 30));
    w->addSubview(field);
    field->release();
    tap(20, 20);
    ASSERT_TRUE(field->isFirstResponder());
    // Typing enters through the GL view, which passes it to the focused field: "abc", then "ab",
    // then "abd".
    view->insertText("abc");
    view->deleteBackward();
    view->insertText("d");
    EXPECT_EQ(field->text(), "abd");

    // A secure field's pixels are those of bullets typed in the clear.
    auto rows = [&](const EMBounds& r) {
        // Takes one channel of each pixel, row by row, so two areas of the same size can be
        // compared as plain vectors.
        std::vector<uint8_t> out;
        for (int y = int(r.getMinY()); y < int(r.getMaxY()); ++y) {
            for (int x = int(r.getMinX()); x < int(r.getMaxX()); ++x) {
                out.push_back(pixel(x, y)[0]);
            }
        }
        return out;
    };
    // The focus is given up first so that both fields are drawn unfocused, with no caret to set
    // them apart.
    field->resignFirstResponder();
    UITextField* bullets = new UITextField();
    bullets->initWithFrame(EMBounds(10, 60, 200, 30));
    // Three bullets, one for each letter of "abd". The field has the same size and x as the secure
    // one and lies 50 lower, so their pixels can match one to one.
    bullets->setText("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    w->addSubview(bullets);
    bullets->release();
    field->setSecureTextEntry(true);
    frame();
    std::vector<uint8_t> secure = rows(EMBounds(10, 10, 200, 30));
    EXPECT_EQ(secure, rows(EMBounds(10, 60, 200, 30)));
    field->setSecureTextEntry(false);
    frame();
    // Without this the comparison above would also pass if neither field drew any text at all.
    EXPECT_NE(rows(EMBounds(10, 10, 200, 30)), secure);
}

TEST_F(InputTest, AFieldLeavingTheScreenInsideItsViewOrWindowClosesTheKeyboard)
{
    // Its panel taken away, and its window hidden (a login view that closes once it has logged in):
    // the field no longer holds the keyboard, so the next tap on the game is an ordinary one.
    for (bool hideWindow : { false, true }) {
        // Both ways run the same checks, so a failure has to say which one it came from.
        SCOPED_TRACE(hideWindow ? "window hidden" : "panel removed");
        UIWindow* w = fullWindow();
        UIView* panel = new UIView();
        panel->initWithFrame(EMBounds(0, 0, 300, 100));
        w->addSubview(panel);
        panel->release();
        UITextField* field = new UITextField();
        field->initWithFrame(EMBounds(10, 10, 200, 30));
        panel->addSubview(field);
        field->release();
        tap(20, 20);
        ASSERT_TRUE(field->isFirstResponder());
        ASSERT_TRUE(view->isKeyboardShown());
        if (hideWindow) {
            // Neither branch touches the field or asks it to resign; losing the focus has to
            // follow from an ancestor leaving the screen.
            w->setHidden(true);
        } else {
            panel->removeFromSuperview();
        }
        // Checked through the static getter and the GL view, not through field: with the panel
        // removed, the last reference to it may be gone.
        EXPECT_EQ(nullptr, UIView::firstResponder());
        EXPECT_FALSE(view->isKeyboardShown());
        // In the first pass the window is still up, and the next pass should not start with it in
        // the way.
        if (!hideWindow) {
            w->setHidden(true);
        }
    }
}

TEST_F(InputTest, ASecureFieldsFirstEditAfterFocusReplacesItsText)
{
    UIWindow* w = fullWindow();
    UITextField* field = new UITextField();
    field->initWithFrame(EMBounds(10, 10, 200, 30));
    field->setSecureTextEntry(true);
    field->setText("       ");  // a remembered password's marker
    w->addSubview(field);
    field->release();
    struct Case { const char* first; const char* then; const char* expected; };
    const Case cases[] = {
        { "pw", "123", "pw123" },   // typing replaces the marker, the rest appends
        { nullptr, "x", "x" },      // a backspace empties it whole
    };
    for (const Case& c : cases) {
        // The marker is put back before the tap, so each case starts with old text in a field that
        // is only now getting the focus.
        field->setText("       ");
        tap(20, 20);
        ASSERT_TRUE(field->isFirstResponder());
        if (c.first) {
            view->insertText(c.first);
        } else {
            // A null first stands for the backspace. It must clear all seven spaces, not just the
            // last one.
            view->deleteBackward();
            EXPECT_EQ(field->text(), "");
        }
        // The second edit under the same focus is an ordinary one: "pw" and "123" make "pw123",
        // and after the backspace "x" stands alone.
        view->insertText(c.then);
        EXPECT_EQ(field->text(), c.expected);
        field->resignFirstResponder();
    }
    // Focus again: the next edit starts afresh; a plain field appends as before.
    tap(20, 20);
    // The loop left "x" in the field, and the first edit after the new focus replaces it.
    view->insertText("q");
    EXPECT_EQ(field->text(), "q");
    field->resignFirstResponder();
    field->setSecureTextEntry(false);
    tap(20, 20);
    // The field is no longer secure, so a new focus keeps the "q" and the letter is added to it.
    view->insertText("r");
    EXPECT_EQ(field->text(), "qr");
}

TEST_F(InputTest, TheGamesOverlayViewsLieUnderAShownWindow)
{
    // The channel's window is up; then the game adds a page and brings it to the front.
    UIWindow* w = UIWindow::create(EMBounds(0, 0, 100, 100));
    w->setBackgroundColor(UIColor::colorWithRGB255(0, 255, 0));
    w->makeKeyAndVisible();
    UIView* page = new UIView();
    // The page covers 50 to 150 and the window 0 to 100 on both axes. (75, 75) is on both, and
    // (125, 125) is on the page alone.
    page->initWithFrame(EMBounds(50, 50, 100, 100));
    page->setBackgroundColor(UIColor::redColor());
    // Added to the GL view itself after the window was shown, so going by the order of adding
    // alone, the page would cover the window.
    view->addSubview(page);
    page->release();
    frame();
    EXPECT_TRUE(near(75, 75, 0, 255, 0));
    EXPECT_TRUE(near(125, 125, 255, 0, 0));
    // Coming to the front counts among the game's own views only; the window keeps its place above
    // them.
    view->bringSubviewToFront(page);
    frame();
    EXPECT_TRUE(near(75, 75, 0, 255, 0));
    // With the window gone the page shows whole.
    w->setHidden(true);
    frame();
    EXPECT_TRUE(near(75, 75, 255, 0, 0));
    // The page hangs directly on the GL view, so hiding the window did not take it away and it is
    // removed here.
    page->removeFromSuperview();
}
