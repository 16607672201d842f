// The SDK's widgets on the headless surface: the click button's face and band in pixels, pressed
// and released through the GL view's touches, its actions on release; the prompt field's input
// rules, its lock switch and its error bubble.
#include "../LumoKitFixture.h"

#include "CALayer.h"
#include "LumoClickButton.h"
#include "LumoHyperlinkButton.h"
#include "LumoPromptTextField.h"
#include "LumoRoundCornerButton.h"

using lumotest::LumoKitTest;
using namespace ember;

namespace {

struct Clicks : EMObject
{
    int count = 0;
    void onClick(UIControl*, UIEvent*) { ++count; }
};

struct Events : LumoPromptTextFieldDelegate
{
    std::vector<std::string> seen;
    void beginEditing(LumoPromptTextField*) override { seen.push_back("begin"); }
    void endEditing(LumoPromptTextField*) override { seen.push_back("end"); }
    void clearText(LumoPromptTextField*) override { seen.push_back("clear"); }
    void isDidEding(LumoPromptTextField*) override { seen.push_back("change"); }
};

} // namespace

class LumoWidgetsTest : public LumoKitTest
{
protected:
    // A blue click button at (100, 80, 120, 40) over the game, with a click counter.
    LumoClickButton* Button(Clicks* clicks, bool preset = true)
    {
        LumoClickButton* b = LumoClickButton::create(EMBounds(100, 80, 120, 40));
        if (preset)
            b->applyBluePreset();
        b->setTitle("OK");
        b->setFont(16);
        b->addTarget(clicks, uicontrol_selector(Clicks::onClick), kUIControlEventTouchUpInside);
        add(b);
        frame();
        return b;
    }
};

TEST_F(LumoWidgetsTest, ClickButtonFaceRestsAboveItsBandAndSinksWhilePressed)
{
    Clicks* clicks = new Clicks();
    LumoClickButton* b = Button(clicks);
    EXPECT_EQ(EMCoord(0, -3), b->restingPoint());
    // Face in the middle, band along the bottom 3 points, the face standing 3 points out on top.
    EXPECT_TRUE(near(110, 90, 42, 133, 210));
    EXPECT_TRUE(near(110, 118, 29, 90, 144));
    EXPECT_TRUE(near(110, 78, 42, 133, 210));
    // The face colour is the face's alone: the button's own layer (the band) keeps the shadow colour.
    const emRgbaF& band = b->UIView::backgroundColor();
    EXPECT_EQ(UIColor::colorWithRGB255(29, 90, 144), UIColor(band.r, band.g, band.b, band.a));

    down(160, 100);
    frame();
    EXPECT_TRUE(near(110, 118, 42, 133, 210)) << "pressed: the face covers the band";
    EXPECT_TRUE(isScene(110, 78));
    EXPECT_EQ(0, clicks->count);
    up(160, 100);
    frame();
    EXPECT_EQ(1, clicks->count);
    EXPECT_TRUE(near(110, 118, 29, 90, 144));

    // Released outside: no action.
    down(160, 100);
    up(10, 10);
    EXPECT_EQ(1, clicks->count);
    clicks->release();
}

TEST_F(LumoWidgetsTest, ClickButtonWithoutOffsetAndItsLaterChanges)
{
    Clicks* clicks = new Clicks();
    LumoClickButton* b = Button(clicks, false);
    b->setBackgroundColor(UIColor::colorWithRGB255(231, 76, 60));
    b->setShadowColor(UIColor::colorWithRGB255(161, 35, 30));
    b->setNeedsLayout();
    frame();
    // offtype 4: the face rests on the band, pressing shows no movement, release still fires.
    EXPECT_EQ(LumoClickButton::kNone, b->offtype());
    EXPECT_EQ(EMCoord(0, 0), b->restingPoint());
    EXPECT_TRUE(near(110, 118, 231, 76, 60));
    tap(160, 100);
    frame();
    EXPECT_TRUE(near(110, 118, 231, 76, 60));
    EXPECT_EQ(1, clicks->count);

    // A title set after a layout pass shows at the next pass.
    b->setTitle("Later");
    EXPECT_EQ("OK", b->textLayer()->string());
    b->setNeedsLayout();
    frame();
    EXPECT_EQ("Later", b->textLayer()->string());
    clicks->release();
}

TEST_F(LumoWidgetsTest, ACancelledTouchLeavesTheFacePressedAndFiresNothing)
{
    Clicks* clicks = new Clicks();
    LumoClickButton* b = Button(clicks);
    down(160, 100);
    int32_t id = 1;
    float x = 160, y = 100;
    view->touchesCancelled(1, &id, &x, &y);
    frame();
    EXPECT_EQ(0, clicks->count);
    EXPECT_EQ(EMCoord(0, 0), b->face()->position());
    b->setNeedsLayout();
    frame();
    EXPECT_EQ(EMCoord(0, -3), b->face()->position());
    clicks->release();
}

TEST_F(LumoWidgetsTest, RoundCornerAndHyperlinkButtons)
{
    LumoRoundCornerButton* tab = LumoRoundCornerButton::buttonWithRoundingCorners(1 | 2, 8);
    tab->setFrame(EMBounds(20, 20, 100, 40));
    tab->setBackgroundColor(UIColor::whiteColor());
    add(tab);
    frame();
    EXPECT_EQ(3u, tab->cornerFlag());
    EXPECT_TRUE(near(70, 40, 255, 255, 255));
    // The rounded top-left corner is clipped away; the square bottom-left is not.
    EXPECT_TRUE(isScene(21, 21));
    EXPECT_TRUE(near(22, 57, 255, 255, 255, 90) || near(22, 57, 171, 171, 171, 10));
    LumoHyperlinkButton* link = LumoHyperlinkButton::create(EMBounds(0, 0, 50, 20));
    const UIColor linkColour = link->titleLabel()->textColor();
    EXPECT_EQ(UIColor::colorWithRGB255(50, 110, 180), linkColour);
}

TEST_F(LumoWidgetsTest, PromptFieldRefusesALoneSpaceAndFollowsItsLockSwitch)
{
    LumoPromptTextField* f = LumoPromptTextField::initWithImage(nullptr, EMExtent(10, 10));
    Events events;
    f->setDelegate(&events);
    add(f);
    f->setContentDisplayFrame(EMBounds(20, 30, 200, 35));
    EXPECT_EQ(nullptr, f->icon());
    EXPECT_EQ(EMBounds(10, 7.5f, 190, 20), f->field()->frame());
    EXPECT_EQ(EMBounds(20, 30, 200, 35), f->frame());
    frame();
    tap(100, 45);
    ASSERT_TRUE(f->isFirstResponder());
    f->field()->insertText(" ");
    EXPECT_EQ("", f->text());
    f->field()->insertText("a b");
    EXPECT_EQ("a b", f->text());
    f->field()->insertText(" ");
    EXPECT_EQ("a b", f->text());
    f->field()->deleteBackward();
    EXPECT_EQ("a ", f->text());
    EXPECT_EQ("begin", events.seen.front());
    EXPECT_EQ("change", events.seen.back());

    // false locks the field, true releases it.
    f->resignFirstResponder();
    f->setDisabled(false);
    tap(100, 45);
    f->field()->insertText("x");
    EXPECT_EQ("a ", f->text());
    f->setDisabled(true);
    tap(100, 45);
    f->field()->insertText("x");
    EXPECT_EQ("a x", f->text());
    f->setDelegate(nullptr);
}

TEST_F(LumoWidgetsTest, PromptBubbleOpensBelowAndClosesWithTheEdit)
{
    LumoPromptTextField* f = LumoPromptTextField::initWithImage(nullptr, EMExtent(10, 10));
    add(f);
    f->setContentDisplayFrame(EMBounds(20, 30, 200, 35));
    ASSERT_FALSE(f->isFirstResponder());
    f->showPrompt("请输入正确的手机号");
    EXPECT_FALSE(f->bubble()->isHidden());
    EXPECT_EQ(95.0f, f->frame().size.height);
    EXPECT_EQ("请输入正确的手机号", f->promptLabel()->text());
    EXPECT_TRUE(f->isFirstResponder());
    EXPECT_EQ(EMBounds(10, 15, 180, 35), f->promptLabel()->frame());
    f->resignFirstResponder();
    EXPECT_TRUE(f->bubble()->isHidden());
    EXPECT_EQ(35.0f, f->frame().size.height);
    // Hiding the bubble keeps the height as it is.
    f->showPrompt("again");
    f->hiddenImgvPrompt();
    EXPECT_EQ(95.0f, f->frame().size.height);
}
