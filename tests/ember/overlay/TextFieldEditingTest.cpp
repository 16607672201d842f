// The overlay text field's editing protocol in the headless platform view: the delegate asked before
// the field takes and gives up the keyboard (a field that can no longer hold it gives it up anyway,
// and a resign from inside the answer is not asked again), the editing-changed action after each
// accepted edit, text drawn inside the text rectangles, and the platform view's content scale and
// keyboard animations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EAGLView.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMIMEDelegate.h"
#include "EMScene.h"
#include "UITextField.h"
#include "UIView.h"

using namespace ember;

namespace {

typedef std::vector<std::string> Log;

struct Recorder : UITextFieldDelegate
{
    Log log;
    bool allowBegin = true;
    bool allowEnd = true;
    // What an owner closing its keyboard does inside "should end".
    bool closeInsideEnd = false;
    bool textFieldShouldBeginEditing(UITextField*) override
    {
        log.push_back("should begin");
        return allowBegin;
    }
    bool textFieldShouldEndEditing(UITextField* field) override
    {
        log.push_back("should end");
        if (closeInsideEnd) {
            field->resignFirstResponder();
            field->removeFromSuperview();
        }
        return allowEnd;
    }
    void textFieldDidBeginEditing(UITextField*) override { log.push_back("did begin"); }
    void textFieldDidEndEditing(UITextField*) override { log.push_back("did end"); }
    bool textFieldShouldChangeCharactersInRange(UITextField*, int, int, const std::string& with) override
    {
        return with != "refused";
    }
};

struct Changes : EMObject
{
    std::vector<std::string> texts;
    void onChanged(UITextField* sender) { texts.push_back(sender->text()); }
};

// Counts the keyboard notices the platform view sends to the engine's text input, listed there as
// every field is.
struct Notices : EMIMEDelegate
{
    int willShow = 0;
    int willHide = 0;
    void keyboardWillShow(EMKeyboardNotificationInfo&) override { ++willShow; }
    void keyboardWillHide(EMKeyboardNotificationInfo&) override { ++willHide; }
};

// A field whose text lies in the right half of its bounds, or in the left half while edited.
class HalfField : public UITextField
{
public:
    EMBounds textRectForBounds(const EMBounds& b) override
    {
        return EMBounds(b.origin.x + b.size.width / 2, b.origin.y, b.size.width / 2, b.size.height);
    }
    EMBounds editingRectForBounds(const EMBounds& b) override
    {
        return EMBounds(b.origin.x, b.origin.y, b.size.width / 2, b.size.height);
    }
};

struct TextFieldEditingTest : ::testing::Test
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
        director->end();
        director->mainLoop();
    }
    // Held by the view only.
    UITextField* field(UITextField* f, float y)
    {
        f->initWithFrame(EMBounds(10, y, 120, 30));
        f->setDelegate(&recorder);
        view->addSubview(f);
        f->release();
        return f;
    }
    void touch(int32_t id, float x, float y)
    {
        view->touchesBegan(1, &id, &x, &y);
        view->touchesEnded(1, &id, &x, &y);
    }

    EAGLView* view = nullptr;
    EMDirector* director = nullptr;
    Recorder recorder;
    Notices notices;
};

} // namespace

TEST_F(TextFieldEditingTest, TheDelegateDecidesWhetherEditingBeginsAndEnds)
{
    UITextField* f = field(new UITextField(), 10);
    recorder.allowBegin = false;
    EXPECT_FALSE(f->becomeFirstResponder());
    EXPECT_FALSE(f->isFirstResponder());
    EXPECT_FALSE(view->isKeyboardShown());
    recorder.allowBegin = true;
    touch(1, 20, 20);
    ASSERT_TRUE(f->isFirstResponder());
    EXPECT_TRUE(view->isKeyboardShown());
    recorder.allowEnd = false;
    EXPECT_FALSE(f->resignFirstResponder());
    // A touch on the game does not take the keyboard from a field that keeps editing.
    touch(2, 190, 90);
    EXPECT_TRUE(f->isFirstResponder());
    EXPECT_TRUE(view->isKeyboardShown());
    recorder.allowEnd = true;
    EXPECT_TRUE(f->resignFirstResponder());
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_EQ(recorder.log, (Log{ "should begin", "should begin", "did begin", "should end", "should end",
                                  "should end", "did end" }));
}

TEST_F(TextFieldEditingTest, AFieldThatCanNoLongerHoldTheKeyboardGivesItUpThoughRefused)
{
    struct Case { const char* how; };
    const Case cases[] = { { "hidden" }, { "disabled" }, { "removed" } };
    for (const Case& c : cases) {
        recorder.log.clear();
        recorder.allowEnd = false;
        UITextField* f = new UITextField();
        f->initWithFrame(EMBounds(10, 10, 120, 30));
        f->setDelegate(&recorder);
        view->addSubview(f);
        ASSERT_TRUE(f->becomeFirstResponder()) << c.how;
        std::string how(c.how);
        if (how == "hidden") {
            f->setHidden(true);
        } else if (how == "disabled") {
            f->setEnabled(false);
        } else {
            f->removeFromSuperview();
        }
        EXPECT_FALSE(f->isFirstResponder()) << c.how;
        EXPECT_FALSE(view->isKeyboardShown()) << c.how;
        EXPECT_EQ(recorder.log, (Log{ "should begin", "did begin", "should end", "did end" })) << c.how;
        f->removeFromSuperview();
        f->release();
    }
}

TEST_F(TextFieldEditingTest, AResignInsideShouldEndIsNotAskedAgainAndTheFieldOutlivesTheCall)
{
    // Only the view holds the field; the delegate removes it while it answers.
    UITextField* f = field(new UITextField(), 10);
    ASSERT_TRUE(f->becomeFirstResponder());
    recorder.closeInsideEnd = true;
    recorder.log.clear();
    EXPECT_TRUE(f->resignFirstResponder());
    EXPECT_EQ(recorder.log, (Log{ "should end", "did end" }));
    EXPECT_EQ(UIView::firstResponder(), nullptr);
    EXPECT_TRUE(view->overlayRoot()->subviews().empty());
    EXPECT_FALSE(view->isKeyboardShown());
}

TEST_F(TextFieldEditingTest, EditingChangedFollowsEveryAcceptedEditOnly)
{
    UITextField* f = field(new UITextField(), 10);
    f->setClearButtonMode(kUITextFieldViewModeWhileEditing);
    Changes* changes = new Changes();
    f->addTarget(changes, uitextfield_selector(Changes::onChanged), kUIControlEventEditingChanged);
    f->setText("set");  // not an edit
    ASSERT_TRUE(f->becomeFirstResponder());
    view->insertText("ab");
    view->insertText("refused");
    view->deleteBackward();
    view->insertText("\n");  // Return types nothing
    ASSERT_TRUE(f->isFirstResponder());
    // The clear button sits at the right end of the field (points 10 + 120 - 24 ...).
    EMBounds c = f->clearButtonRect();
    touch(3, 10 + c.origin.x + c.size.width / 2, 10 + c.origin.y + c.size.height / 2);
    EXPECT_EQ(changes->texts, (std::vector<std::string>{ "setab", "seta", "" }));
    f->removeTarget(changes, nullptr, kUIControlEventEditingChanged);
    view->insertText("x");
    EXPECT_EQ(changes->texts.size(), 3u);
    EXPECT_EQ(f->text(), "x");
    changes->release();
}

TEST_F(TextFieldEditingTest, TextIsDrawnInsideTheTextRectAndTheEditingRectWhileEdited)
{
    EMScene* scene = EMScene::create();
    director->runWithScene(scene);
    UITextField* f = field(new HalfField(), 0);
    f->setFrame(EMBounds(0, 0, 200, 100));
    f->setTextColor({ 1, 1, 1, 1 });
    f->setSystemFontSize(60);
    f->setText("MMMMMMMMMMMMMMMMMMMMMMMM");
    // Lit pixels in the left and the right half of the surface.
    auto halves = [&]() {
        glClearColor(0, 0, 0, 1);
        director->drawScene();
        std::vector<uint8_t> px(200 * 100 * 4);
        glReadPixels(0, 0, 200, 100, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        std::pair<int, int> lit(0, 0);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (px[(y * 200 + x) * 4] > 128) {
                    (x < 100 ? lit.first : lit.second)++;
                }
            }
        }
        return lit;
    };
    std::pair<int, int> idle = halves();
    EXPECT_EQ(idle.first, 0);
    EXPECT_GT(idle.second, 100);
    ASSERT_TRUE(f->becomeFirstResponder());
    std::pair<int, int> editing = halves();
    EXPECT_GT(editing.first, 100);
    EXPECT_EQ(editing.second, 0);
}

TEST_F(TextFieldEditingTest, ContentScaleFactorIsTwoOnRetinaOnly)
{
    EXPECT_FLOAT_EQ(view->contentScaleFactor(), 1.0f);
    view->setRetina(true);
    EXPECT_FLOAT_EQ(view->contentScaleFactor(), 2.0f);
}

TEST_F(TextFieldEditingTest, KeyboardAnimationsMoveNothingAndAnotherEditRepostsTheShowNotice)
{
    UITextField* f = field(new UITextField(), 10);
    // Before any keyboard there is no notice to post again.
    view->doAnimationWhenAnotherEditBeClicked();
    EXPECT_EQ(notices.willShow, 0);
    ASSERT_TRUE(f->becomeFirstResponder());
    EXPECT_EQ(notices.willShow, 1);
    view->doAnimationWhenKeyboardMoveWithDuration(0.3f, 120.0f);
    EXPECT_FLOAT_EQ(view->overlayRoot()->frame().origin.y, 0);
    EXPECT_FLOAT_EQ(view->pointSize().height, 100);
    view->doAnimationWhenAnotherEditBeClicked();
    EXPECT_EQ(notices.willShow, 2);
    EXPECT_TRUE(view->isKeyboardShown());
    ASSERT_TRUE(f->resignFirstResponder());
    EXPECT_EQ(notices.willHide, 1);
    // Hidden: the notice is gone with the keyboard.
    view->doAnimationWhenAnotherEditBeClicked();
    EXPECT_EQ(notices.willShow, 2);
}
