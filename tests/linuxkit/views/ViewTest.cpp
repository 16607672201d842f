// View geometry and layout, responder touches passed up, images from the bundle and from bytes,
// notices, the text field's keyboard kinds and clear button, and the push transition.
#include "KitFixture.h"

#include "CALayer.h"
#include "CGContext.h"
#include "EMTestTextures.h"
#include "NSNotificationCenter.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UITextField.h"
#include "UIWindow.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace ember;
using kit::KitTest;

namespace {

// Works the view kit through the fixture and compares both pixels and state: frames, recorded
// calls and notice names. Counting, Notices and FieldLog write down what they are told, so a case
// can check the order and number of calls in one comparison. Touches and typed text enter at the
// GL view and find their way to the views from there, while layout, the transition and the
// animation advance as frame() steps the clock and draws. The notice centre and the bundle path
// outlive a single view, so the cases that use them undo their changes.
UIView* plain(const EMBounds& frame)
{
    UIView* v = new UIView();
    v->initWithFrame(frame);
    v->autorelease();
    return v;
}

class Counting : public UIView
{
public:
    int layouts = 0;
    std::vector<std::string> touches;
    // The override only counts, so the number shows how many layout passes ran and nothing is
    // moved by them.
    void layoutSubviews() override { ++layouts; }
    // Neither override calls the base class, so a touch passed up from a subview ends here.
    void touchesBegan(UITouch* t, UIEvent*) override { note("began", t); }
    void touchesEnded(UITouch* t, UIEvent*) override { note("ended", t); }

private:
    void note(const char* what, UITouch* t)
    {
        // The point is taken in this view's space even when a subview was hit, and the fraction is
        // dropped for the text.
        EMCoord p = t->locationInView(this);
        touches.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
};

class ImageView : public UIView
{
public:
    // A plain pointer with no retain: whoever sets it keeps the image alive for as long as the
    // view may draw.
    UIImage* image = nullptr;
    void drawRect(CGContext*, const EMBounds& rect) override
    {
        if (image) {
            image->drawInRect(rect);
        }
    }
    using UIView::drawRect;
};

struct Notices : EMObject
{
    std::vector<std::string> names;
    EMBounds lastFrame;
    // Below zero until the first notice arrives, which a real duration of 0 could not be told from
    // otherwise.
    double lastDuration = -1;
    void heard(NSNotification* n)
    {
        names.push_back(n->name());
        // Only the latest frame and duration are kept, while the names pile up in order.
        lastFrame = n->keyboardFrameEnd;
        lastDuration = n->keyboardAnimationDuration;
    }
};

struct FieldLog : UITextFieldDelegate
{
    std::vector<std::string> calls;
    bool allowClear = true;
    bool textFieldShouldClear(UITextField*) override
    {
        // Logged before the answer is given, so a refused clear shows in the list too.
        calls.push_back("clear");
        return allowClear;
    }
    void textFieldDidBeginEditing(UITextField*) override { calls.push_back("begin"); }
    void textFieldDidEndEditing(UITextField*) override { calls.push_back("end"); }
};

}  // namespace

TEST_F(KitTest, GeometryOfBoundsCentreTagsAndConversion)
{
    UIView* outer = add(plain(EMBounds(10, 20, 200, 100)));
    UIView* inner = plain(EMBounds(30, 40, 50, 20));
    outer->addSubview(inner);
    inner->setTag(7);
    EXPECT_EQ(outer->viewWithTag(7), inner);
    EXPECT_EQ(outer->viewWithTag(8), nullptr);
    // The centre is in the superview's points: 30 + 50 / 2 = 55 and 40 + 20 / 2 = 50.
    EXPECT_FLOAT_EQ(inner->center().x, 55);
    EXPECT_FLOAT_EQ(inner->center().y, 50);
    inner->setCenter(EMCoord(100, 50));
    // Moving the centre keeps the size, so the origin becomes 100 - 25 = 75, while y stays at 40.
    EXPECT_FLOAT_EQ(inner->frame().origin.x, 75);
    // A null target means the root, so the origins of both views add up on the way out.
    EMBounds inRoot = inner->convertRectToView(EMBounds(1, 2, 3, 4), nullptr);
    EXPECT_FLOAT_EQ(inRoot.origin.x, 10 + 75 + 1);
    EXPECT_FLOAT_EQ(inRoot.origin.y, 20 + 40 + 2);
    EXPECT_FLOAT_EQ(inRoot.size.width, 3);
    // A bounds origin moves the content (a scroll view's offset).
    outer->setBounds(EMBounds(5, 0, 200, 100));
    EXPECT_FLOAT_EQ(inner->convertRectToView(EMBounds(0, 0, 1, 1), outer).origin.x, 75);
    // The bounds origin counts only when leaving outer: within outer the view is still at 75, seen
    // from the root it has moved 5 to the left.
    EXPECT_FLOAT_EQ(inner->convertRectToView(EMBounds(0, 0, 1, 1), nullptr).origin.x, 10 + 75 - 5);
    UIView* back = plain(EMBounds(0, 0, 1, 1));
    outer->addSubview(back);
    outer->sendSubviewToBack(back);
    // The list runs from back to front, so the view sent to the back comes first.
    EXPECT_EQ(outer->subviews().front(), back);
}

TEST_F(KitTest, FlexibleSubviewsFollowAResizeAndLayoutRunsBeforeDrawing)
{
    Counting* host = new Counting();
    host->initWithFrame(EMBounds(0, 0, 100, 100));
    add(host);
    host->release();
    UIView* grows = plain(EMBounds(10, 10, 80, 30));
    // Both sizes are flexible and the margins are not, so the view takes up the whole change: the
    // host grows by 50 and 20, which turns 80 by 30 into 130 by 50.
    grows->setAutoresizingMask(kUIViewAutoresizingFlexibleWidth | kUIViewAutoresizingFlexibleHeight);
    UIView* fixed = plain(EMBounds(10, 50, 80, 30));
    host->addSubview(grows);
    host->addSubview(fixed);
    frame();
    EXPECT_EQ(host->layouts, 1);
    frame();
    EXPECT_EQ(host->layouts, 1);  // nothing asked for it again
    host->setFrame(EMBounds(0, 0, 150, 120));
    // The subviews are resized within setFrame itself, whereas the host's layoutSubviews waits for
    // the next frame.
    EXPECT_FLOAT_EQ(grows->frame().size.width, 130);
    EXPECT_FLOAT_EQ(grows->frame().size.height, 50);
    EXPECT_FLOAT_EQ(fixed->frame().size.width, 80);
    frame();
    EXPECT_EQ(host->layouts, 2);
    host->setNeedsLayout();
    // Runs the pending layout at once, without a frame.
    host->layoutIfNeeded();
    EXPECT_EQ(host->layouts, 3);
    // sizeToFit keeps the origin.
    UIImageView* iv = UIImageView::create(EMBounds(5, 6, 1, 1));
    iv->sizeToFit();
    EXPECT_FLOAT_EQ(iv->frame().origin.x, 5);
}

TEST_F(KitTest, UnhandledTouchesGoOnToTheSuperview)
{
    UIWindow* w = UIWindow::create(EMBounds(0, 0, kWidth, kHeight));
    w->makeKeyAndVisible();
    Counting* host = new Counting();
    host->initWithFrame(EMBounds(10, 10, 200, 100));
    w->addSubview(host);
    host->release();
    host->addSubview(plain(EMBounds(20, 20, 50, 50)));
    // The tap hits the plain child, which covers 30 to 80 on both axes. It does not handle
    // touches, so the host gets them, at 40 - 10 = 30 in its own space.
    tap(40, 40);
    EXPECT_EQ(host->touches, (std::vector<std::string>{ "began 30,30", "ended 30,30" }));
}

TEST_F(KitTest, ImagesFromTheBundleAndFromBytes)
{
    // mkdtemp writes the folder's real name over the X letters, so this has to be a writable
    // array.
    char dir[] = "/tmp/kitbundleXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string bundle = std::string(dir) + "/SdkResource.bundle";
    ASSERT_EQ(mkdir(bundle.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((bundle + "/User").c_str(), 0700), 0);
    // Eight pixels of opaque green, with red in the top byte and alpha in the lowest.
    std::vector<uint32_t> px(4 * 2, 0x00FF00FF);
    std::vector<unsigned char> png = test::EMTestEncodePng(4, 2, px);
    ASSERT_FALSE(png.empty());
    {
        // The block ends the stream's life, which flushes and closes the file before an image is
        // loaded from it.
        std::ofstream out(bundle + "/User/tip.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    setenv("EM_BUNDLE_PATH", dir, 1);
    struct Case { const char* name; bool found; };
    // The extension may be left out. A name that climbs with ".." is refused even though it leads
    // back to a file that exists, and so are an absolute path and an empty name.
    const Case cases[] = { { "User/tip", true }, { "User/tip.png", true }, { "User/none", false },
                           { "../SdkResource.bundle/User/tip", false }, { "/etc/passwd", false }, { "", false } };
    for (const Case& c : cases) {
        UIImage* img = UIImage::imageNamed(c.name);
        EXPECT_EQ(img != nullptr, c.found) << c.name;
        if (img) {
            EXPECT_FLOAT_EQ(img->size().width, 4);
            EXPECT_FLOAT_EQ(img->size().height, 2);
        }
    }
    unsetenv("EM_BUNDLE_PATH");
    const unsigned char junk[] = { 1, 2, 3, 4, 5 };
    EXPECT_EQ(UIImage::imageWithData(junk, sizeof junk), nullptr);
    // The first half of a good file starts correctly and then breaks off; no partly decoded image
    // comes back.
    EXPECT_EQ(UIImage::imageWithData(png.data(), png.size() / 2), nullptr);
    UIImage* green = UIImage::imageWithData(png.data(), png.size());
    ASSERT_NE(green, nullptr);
    ImageView* v = new ImageView();
    v->initWithFrame(EMBounds(10, 10, 40, 20));
    v->image = green;
    add(v);
    v->release();
    UIImageView* stretched = add(UIImageView::create(EMBounds(100, 10, 40, 40)));
    stretched->setImage(green);
    frame();
    EXPECT_TRUE(near(30, 20, 0, 255, 0));
    // The image is twice as wide as high but fills the square frame to its last pixel. Kept in
    // proportion it would be 40 by 20 and leave this row bare.
    EXPECT_TRUE(near(139, 49, 0, 255, 0));
    EXPECT_TRUE(isScene(141, 20));
    // rmdir takes only empty folders, so the file goes first and the folders follow from the
    // inside out.
    remove((bundle + "/User/tip.png").c_str());
    rmdir((bundle + "/User").c_str());
    rmdir(bundle.c_str());
    rmdir(dir);
}

TEST_F(KitTest, NoticesByNameAndTheKeyboardsRelayed)
{
    Notices* n = new Notices();
    NSNotificationCenter* c = NSNotificationCenter::defaultCenter();
    c->addObserver(n, nsnotification_selector(Notices::heard), UIKeyboardWillShowNotification, nullptr);
    c->addObserver(n, nsnotification_selector(Notices::heard), UIKeyboardWillHideNotification, nullptr);
    c->addObserver(n, nsnotification_selector(Notices::heard), UIApplicationWillEnterForegroundNotification, nullptr);
    EAGLViewKeyboardNotice k;
    k.end = EMBounds(0, 100, 320, 100);
    k.duration = 0.25f;
    UIView::postKeyboardNotice(true, k);
    EXPECT_FLOAT_EQ(n->lastFrame.origin.y, 100);
    EXPECT_NEAR(n->lastDuration, 0.25, 1e-6);
    // A focused field raises the desktop's notices: empty frames.
    UITextField* f = new UITextField();
    f->initWithFrame(EMBounds(0, 0, 100, 30));
    add(f);
    f->release();
    f->becomeFirstResponder();
    EXPECT_FLOAT_EQ(n->lastFrame.size.height, 0);
    f->resignFirstResponder();
    UIApplication::sharedApplication()->applicationWillEnterForeground();
    // Nobody observes this one, so it must leave no name in the list below.
    UIApplication::sharedApplication()->applicationDidEnterBackground();
    EXPECT_EQ(n->names, (std::vector<std::string>{ UIKeyboardWillShowNotification, UIKeyboardWillShowNotification,
                                                    UIKeyboardWillHideNotification,
                                                    UIApplicationWillEnterForegroundNotification }));
    // Taken off before the release below, so that no notice can reach a freed observer; the hide
    // notice that follows adds no fifth name.
    c->removeObserver(n);
    UIView::postKeyboardNotice(false, k);
    EXPECT_EQ(n->names.size(), 4u);
    n->release();
}

TEST_F(KitTest, FieldKeyboardKindsClearButtonAndEditingCalls)
{
    UIWindow* w = UIWindow::create(EMBounds(0, 0, kWidth, kHeight));
    w->makeKeyAndVisible();
    UITextField* f = new UITextField();
    f->initWithFrame(EMBounds(10, 10, 200, 30));
    w->addSubview(f);
    f->release();
    FieldLog log;
    f->setDelegate(&log);
    f->setKeyboardType(kUIKeyboardTypeNumberPad);
    f->setReturnKeyType(kUIReturnKeyDone);
    f->setClearButtonMode(kUITextFieldViewModeWhileEditing);
    // The button shows only while editing, and until the field has the focus its rectangle is
    // empty.
    EXPECT_EQ(f->clearButtonRect().size.width, 0);
    tap(20, 20);
    ASSERT_TRUE(f->isFirstResponder());
    struct Case { const char* typed; const char* text; };
    // The typed text adds up from case to case, and the number pad lets only digits through. The
    // last literal is split because a hex escape takes in every hex digit after it, the 4
    // included.
    const Case cases[] = { { "12a3", "123" }, { "x", "123" }, { "\xE4\xB8\xAD" "4", "1234" } };
    for (const Case& c : cases) {
        view->insertText(c.typed);
        EXPECT_EQ(f->text(), c.text) << c.typed;
    }
    EMBounds clear = f->clearButtonRect();
    ASSERT_GT(clear.size.width, 0);
    log.allowClear = false;
    // The rectangle is in the field's points, so the field's origin of 10 is added; the extra 5
    // moves the touch inside the button.
    tap(10 + clear.getMinX() + 5, 10 + clear.getMinY() + 5);
    EXPECT_EQ(f->text(), "1234");
    log.allowClear = true;
    tap(10 + clear.getMinX() + 5, 10 + clear.getMinY() + 5);
    EXPECT_EQ(f->text(), "");
    // Clearing empties the text but does not end the editing, so "end" is logged only after the
    // resign below.
    EXPECT_TRUE(f->isFirstResponder());
    f->resignFirstResponder();
    EXPECT_EQ(log.calls, (std::vector<std::string>{ "begin", "clear", "clear", "end" }));
    EXPECT_EQ(f->returnKeyType(), kUIReturnKeyDone);
}

TEST_F(KitTest, PushTransitionSlidesInOverItsDuration)
{
    UIView* v = add(plain(EMBounds(0, 0, 100, 100)));
    v->setBackgroundColor(UIColor::redColor());
    CATransition* t = CATransition::animation();
    t->setSubtype(CATransition::kFromRight);
    v->layer()->addAnimation(t, "push");
    frame(0.15);  // half way: the left half is still empty
    EXPECT_TRUE(isScene(25, 50));
    EXPECT_TRUE(near(75, 50, 255, 0, 0));
    // The clock now stands at 0.35 seconds, past the end of the slide, and the offset must rest at
    // 0 and not run on.
    frame(0.2);
    EXPECT_TRUE(near(25, 50, 255, 0, 0));
    EXPECT_FLOAT_EQ(v->layer()->transitionOffset().x, 0);
}

TEST_F(KitTest, AnimateWithDurationMovesFramesOnTheFrameClock)
{
    UIView* v = add(plain(EMBounds(0, 0, 20, 20)));
    UIView* still = add(plain(EMBounds(50, 50, 20, 20)));
    int done = 0;
    UIView::animateWithDuration(0.3f, [&] { v->setFrame(EMBounds(90, 0, 20, 20)); }, [&](bool finished) {
        EXPECT_TRUE(finished);
        ++done;
    });
    // The block has set the new frame, yet the view still reports the old one: the change became a
    // target to move towards.
    EXPECT_FLOAT_EQ(v->frame().origin.x, 0);
    frame(0.1);
    // A third of the time gives a third of the way, 90 / 3 = 30, so the movement is even.
    EXPECT_NEAR(v->frame().origin.x, 30, 0.5);
    frame(0.1);
    frame(0.1);
    EXPECT_FLOAT_EQ(v->frame().origin.x, 90);
    EXPECT_EQ(done, 1);
    frame(0.1);
    // A further frame after the end must not call the completion again.
    EXPECT_EQ(done, 1);
    // This view was not touched in the block, so the animation leaves it where it was.
    EXPECT_FLOAT_EQ(still->frame().origin.x, 50);
}
