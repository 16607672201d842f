// The button through real touches: the look feedback of each touch style (read back from the
// surface or from the background node), the events handed to bound controllers for taps and
// drags, disabled buttons, and the title label's name, size and copy.
#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "EMScale9Sprite.h"
#include "EMSprite.h"
#include "TouchFixture.h"

using namespace ember;
using namespace ember::brightwork;
using controltest::Log;
using controltest::near;

namespace {

struct ButtonTest : controltest::TouchFixture
{
    void SetUp() override
    {
        TouchFixture::SetUp();
        ASSERT_TRUE(controltest::addPng(red.c_str(), 4, 4, std::vector<uint32_t>(16, 0xFF0000FFu)));
        ASSERT_TRUE(controltest::addPng(green.c_str(), 4, 4, std::vector<uint32_t>(16, 0x00FF00FFu)));
    }
    BWUIButton* button(int style, int renderType, float w = 32, float h = 32)
    {
        BWUIButton* b = BWUIButton::create();
        b->SetName("B");
        b->SetSize(w, h);
        if (renderType == kBWRenderNineSprite) {
            b->SetNineSprite(red.c_str(), EMBounds(1, 1, 2, 2));
        } else {
            b->SetSingleSpriteImage(red.c_str(), 0);
            b->SetSingleSpriteImage(green.c_str(), 1);
            b->SetSingleSpriteImage(red.c_str(), 2);
        }
        b->SetRenderType(renderType);
        b->SetTouchStyle(style);
        contain->AddWidget(b);
        rec.Bind(b, { 1, 2, 3, 4, 5, 6, 7 });
        return b;
    }
    std::string red = "ui/btn_red.png";
    std::string green = "ui/btn_green.png";
    controltest::Recorder rec;
};

TEST_F(ButtonTest, ScaleFeedbackMovesOnlyTheBackgroundFromTheFittedScale)
{
    struct Case
    {
        int style;
        int renderType;
        float factor;
    };
    const Case cases[] = {
        { kBWTouchSmall, kBWRenderSingleSprite, 0.95f },
        { kBWTouchLarge, kBWRenderSingleSprite, 1.1f },
        { kBWTouchSmall, kBWRenderNineSprite, 0.95f },
        { kBWTouchLarge, kBWRenderNineSprite, 1.1f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.renderType));
        BWUIButton* b = button(c.style, c.renderType, 64, 32);
        BWUIRichLabel* title = b->GetTitleLabel();
        ASSERT_NE(title, nullptr);
        EMNode* bg = b->GetRenderNode();
        ASSERT_NE(bg, nullptr);
        // A stretched 4 x 4 image fits the button at (16, 8); a nine-slice node is sized, not scaled.
        const float bx = c.renderType == kBWRenderSingleSprite ? 16.0f : 1.0f;
        const float by = c.renderType == kBWRenderSingleSprite ? 8.0f : 1.0f;
        send(0, 32, 16);
        EXPECT_EQ(b->GetTouchState(), kBWTouchPressed);
        EXPECT_FLOAT_EQ(bg->getScaleX(), bx * c.factor);
        EXPECT_FLOAT_EQ(bg->getScaleY(), by * c.factor);
        EXPECT_FLOAT_EQ(title->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
        send(2, 32, 16);
        EXPECT_EQ(b->GetTouchState(), kBWTouchReleased);
        EXPECT_FLOAT_EQ(bg->getScaleX(), bx);
        EXPECT_FLOAT_EQ(bg->getScaleY(), by);
        b->removeFromParentAndCleanup(true);
    }
}

TEST_F(ButtonTest, DarkStyleTintsImageAndTitle)
{
    BWUIButton* b = button(kBWTouchDark, kBWRenderSingleSprite);
    BWUIRichLabel* title = b->GetTitleLabel();
    send(0, 16, 16);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(16, 16), 128, 0, 0));
    EXPECT_EQ(title->getColor().r, 128);
    EXPECT_EQ(title->getColor().g, 128);
    send(2, 16, 16);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(16, 16), 255, 0, 0));
    EXPECT_EQ(title->getColor().r, 255);
}

TEST_F(ButtonTest, ImageStyleShowsThePressedImage)
{
    button(kBWTouchImage, kBWRenderSingleSprite);
    send(0, 16, 16);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(16, 16), 0, 255, 0));
    send(2, 16, 16);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(16, 16), 255, 0, 0));
}

TEST_F(ButtonTest, OtherStylesKeepTheNormalImage)
{
    button(kBWTouchSmall, kBWRenderSingleSprite);
    send(0, 16, 16);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(16, 16), 255, 0, 0));
    send(2, 16, 16);
}

TEST_F(ButtonTest, TapAndDragEvents)
{
    BWUIButton* b = button(kBWTouchImage, kBWRenderSingleSprite);
    tap(16, 16);
    EXPECT_EQ(rec.log, (Log{ "B:1", "B:3", "B:2", "B:5", "B:7" }));
    rec.log.clear();
    // Off and back on: Release, then Press again (and the sound again); lifted outside: no Click.
    send(0, 16, 16);
    send(1, 200, 200);
    EXPECT_EQ(b->GetLook(), 0);
    send(1, 20, 20);
    EXPECT_EQ(b->GetLook(), 1);
    send(1, 20, 22);
    send(2, 200, 200);
    EXPECT_EQ(rec.log, (Log{ "B:1", "B:3", "B:2", "B:1", "B:4", "B:4", "B:2", "B:6" }));
    EXPECT_EQ(b->GetLook(), 0);
}

TEST_F(ButtonTest, DisabledButtonRaisesNothingUnlessTriggerDisableEvent)
{
    BWUIButton* b = button(kBWTouchImage, kBWRenderSingleSprite);
    b->SetEnabled(false, false, true);
    EXPECT_EQ(b->GetLook(), 2);
    tap(16, 16);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(b->GetTouchState(), kBWTouchReleased);
    b->SetTriggerDisableEvent(true);
    send(0, 16, 16);
    EXPECT_EQ(b->GetLook(), 1);
    send(2, 16, 16);
    EXPECT_EQ(rec.log, (Log{ "B:1", "B:3", "B:2", "B:5", "B:7" }));
    EXPECT_EQ(b->GetLook(), 0);  // the normal look after the touch, not the disabled one
}

TEST_F(ButtonTest, TitleFollowsNameAndSize)
{
    BWUIButton* b = BWUIButton::create();
    b->SetSize(120, 40);
    b->SetTitleText("no title yet");
    EXPECT_EQ(b->PeekTitleLabel(), nullptr);
    b->SetName("BtnOK");
    BWUIRichLabel* title = b->GetTitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(b->GetTitleLabel(), title);
    EXPECT_EQ(title->GetName(), "BtnOK_Label");
    EXPECT_FLOAT_EQ(title->GetMaxSize().width, 120);
    EXPECT_EQ(title->GetHorizontalAlign(), 2);
    EXPECT_FALSE(title->IsAcceptEvent());
    EXPECT_EQ(title->GetParentWidget(), b);
    EXPECT_EQ(b->GetWidgetCount(), 1u);
    b->SetName("");
    EXPECT_EQ(title->GetName(), "BtnOK_Label");
    b->SetName("BtnGo");
    EXPECT_EQ(title->GetName(), "BtnGo_Label");
    b->SetSize(200, 50);
    EXPECT_FLOAT_EQ(title->GetMaxSize().width, 200);
    EXPECT_FLOAT_EQ(title->GetMaxSize().height, 50);
    b->SetTitleText("OK");
    EXPECT_EQ(title->GetText(), "OK");
    b->RemoveTitleLabel();
    EXPECT_EQ(b->PeekTitleLabel(), nullptr);
    EXPECT_EQ(b->GetWidgetCount(), 0u);
}

TEST_F(ButtonTest, CloneHasItsOwnTitleStyleZeroAndNoOtherChildren)
{
    BWUIButton* b = button(kBWTouchLarge, kBWRenderSingleSprite);
    b->GetTitleLabel();
    b->SetTitleText("Go");
    BWUIWidget* extra = BWUIWidget::create();
    extra->SetName("Extra");
    b->AddWidget(extra);
    BWUIButton* c = dynamic_cast<BWUIButton*>(b->Clone());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetTouchStyle(), kBWTouchSmall);
    ASSERT_NE(c->PeekTitleLabel(), nullptr);
    EXPECT_NE(c->PeekTitleLabel(), b->PeekTitleLabel());
    EXPECT_EQ(c->PeekTitleLabel()->GetText(), "Go");
    EXPECT_EQ(c->GetWidgetCount(), 1u);
    EXPECT_EQ(c->FindWidgetByName("Extra"), nullptr);
    EXPECT_EQ(c->GetName(), "B");
}

} // namespace
