// The display widgets drawn into the headless surface and read back: the image view's picture, the
// atlas label's fit (scale and centring, tint and fade reaching the text) and the progress view's
// bar and radial fill, its clamping, its replacement by a new image and its clones.
#include <cmath>

#include "BWUIAtlasLabel.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "ControlTestSupport.h"
#include "EMLabelAtlas.h"
#include "EMProgressTimer.h"

using namespace ember;
using namespace ember::brightwork;
using controltest::near;

namespace {

// Draws display widgets over a small blue surface and judges them by the pixels read back, or by
// the scale, position and type of the engine node inside them. Setup registers a red 4 x 4 picture
// and a strip of white digits under the names the helpers use. progress() adds its view to the
// scene at once, while atlas() returns a label that a test must add itself before drawing. Pixel
// coordinates start at the bottom left, and blue at a point means that nothing was drawn there.
struct ViewsTest : controltest::SceneFixture
{
    void SetUp() override
    {
        SceneFixture::SetUp();
        ASSERT_TRUE(ember::test::EMTestAddPng(red.c_str(), 4, 4, std::vector<uint32_t>(16, 0xFF0000FFu)));
        // Ten white 8 x 8 cells, '0' to '9'.
        ASSERT_TRUE(ember::test::EMTestAddPng(digits.c_str(), 80, 8, std::vector<uint32_t>(640, 0xFFFFFFFFu)));
    }
    // Cell size and start character match the strip, so a text of n digits measures 8n x 8 before
    // scaling.
    BWUIAtlasLabel* atlas(float w, float h, const char* text)
    {
        BWUIAtlasLabel* l = BWUIAtlasLabel::create();
        l->SetSize(w, h);
        l->SetCharMap(text, digits.c_str(), 8, 8, '0');
        return l;
    }
    BWUIProgressView* progress(int type, float w, float h)
    {
        BWUIProgressView* p = BWUIProgressView::create();
        p->SetSize(w, h);
        // The type has to come before the image: setting the image makes the timer, and a type set
        // afterwards does not reach it.
        p->SetProgressType(type);
        p->SetProgressImage(red.c_str());
        scene->addChild(p);
        return p;
    }
    std::string red = "ui/bar.png";
    std::string digits = "ui/digits.png";
};

TEST_F(ViewsTest, ImageViewShowsItsPictureAndClonesAsItsOwnKind)
{
    BWUIImageView* v = BWUIImageView::create();
    v->SetSize(32, 32);
    v->SetSingleSpriteImage(red.c_str());
    v->SetRenderType(kBWRenderSingleSprite);
    scene->addChild(v);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(2, 2), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(30, 30), 255, 0, 0));
    // This point is outside the 32 x 32 view, so the picture is stretched to the widget's edges
    // and no further.
    EXPECT_TRUE(near(gl.pixel(40, 40), 0, 0, 255));
    BWUIWidget* copy = v->Clone();
    ASSERT_NE(dynamic_cast<BWUIImageView*>(copy), nullptr);
}

TEST_F(ViewsTest, AtlasTextScalesUntilItTouchesTheWidget)
{
    struct Case
    {
        float w, h;
        const char* text;
        float scale;
    };
    // The expected scale is the smaller of widget width / text width and widget height / text
    // height, which keeps the proportions and lets nothing stick out. For "12", 16 x 8 unscaled,
    // in 64 x 16 the ratios are 4 and 2, so the scale is 2. An empty text has no width to divide
    // by and stays at 1.
    const Case cases[] = {
        { 8, 4, "12", 0.5f },    // twice the widget on both axes
        { 8, 8, "12", 0.5f },    // twice as wide at the widget's height: by width
        { 64, 16, "12", 2.0f },  // smaller and wider: enlarged by height
        { 16, 16, "1", 2.0f },
        { 16, 8, "12", 1.0f },   // already the widget's size
        { 32, 32, "", 1.0f },    // no text, no size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.w) + "x" + std::to_string(c.h));
        // The label is never added to the scene: the setters alone work out the fit, before any
        // frame is drawn.
        BWUIAtlasLabel* l = atlas(c.w, c.h, c.text);
        EMLabelAtlas* label = l->GetLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getScale(), c.scale);
        EXPECT_FLOAT_EQ(label->getPosition().x, c.w / 2);
        EXPECT_FLOAT_EQ(label->getPosition().y, c.h / 2);
        EXPECT_EQ(label->getParent(), l);
        EXPECT_EQ(l->GetWidgetCount(), 0u);  // an engine child only
    }
}

TEST_F(ViewsTest, AtlasTextIsCentredTintedAndRefitOnResize)
{
    BWUIAtlasLabel* l = atlas(32, 32, "12");  // 16 x 8 scaled by 2: 32 x 16 centred
    l->setColor(emRgb8{ 255, 0, 0 });
    scene->addChild(l);
    drawFrame();
    // The text fills the full width but only y = 8 to 24, so the samples at y = 4 and 28 are
    // background and those at 10 and 16 are text.
    EXPECT_TRUE(near(gl.pixel(16, 4), 0, 0, 255));
    EXPECT_TRUE(near(gl.pixel(16, 16), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(2, 10), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(16, 28), 0, 0, 255));
    // A new text keeps the tint; a new size fits it again.
    l->SetText("3");
    // One digit, 8 x 8, doubles to fill the 16 x 16 widget exactly, which leaves (20, 8) outside
    // it.
    l->SetSize(16, 16);
    EXPECT_FLOAT_EQ(l->GetLabel()->getScale(), 2.0f);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(8, 8), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(20, 8), 0, 0, 255));
    // The displayed opacity includes what a node inherits, so this shows the widget's fade being
    // passed down to the inner label.
    l->setOpacity(100);
    EXPECT_EQ(l->GetLabel()->getDisplayedOpacity(), 100);
}

TEST_F(ViewsTest, AtlasTextBeforeAnyMapWaitsForTheMap)
{
    BWUIAtlasLabel* l = BWUIAtlasLabel::create();
    l->SetSize(32, 16);
    // The text is stored although there is no strip to draw it with. The inner label already
    // exists but has nothing to fit, so its scale stays 1.
    l->SetText("12");
    EXPECT_EQ(l->GetText(), "12");
    EXPECT_TRUE(l->GetCharMapFile().empty());
    EXPECT_FLOAT_EQ(l->GetLabel()->getScale(), 1.0f);
    // Null is ignored; it does not clear the text.
    l->SetText(nullptr);
    EXPECT_EQ(l->GetText(), "12");
    l->SetCharMap("12", digits.c_str(), 8, 8, '0');
    EXPECT_FLOAT_EQ(l->GetLabel()->getContentSize().width, 16);
    EXPECT_FLOAT_EQ(l->GetLabel()->getScale(), 2.0f);

    // The clone carries the text, file and start character and comes already fitted, without a
    // SetCharMap call of its own.
    BWUIWidget* copy = l->Clone();
    ASSERT_NE(copy, nullptr);
    BWUIAtlasLabel* c = dynamic_cast<BWUIAtlasLabel*>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetText(), "12");
    EXPECT_EQ(c->GetCharMapFile(), digits);
    EXPECT_EQ(c->GetStartChar(), '0');
    EXPECT_FLOAT_EQ(c->GetLabel()->getScale(), 2.0f);
}

TEST_F(ViewsTest, BarAtHalfShowsTheLeftHalf)
{
    BWUIProgressView* p = progress(kBWProgressBar, 32, 32);
    // Half of 32 puts the edge at x = 16, between the sampled columns 14 and 18.
    p->SetPercentage(50, false);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(2, 16), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(14, 30), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(18, 16), 0, 0, 255));
    EXPECT_TRUE(near(gl.pixel(30, 2), 0, 0, 255));
    // A wider widget stretches the image with it.
    p->SetSize(64, 32);
    // The percentage outlives the resize: half of 64 moves the edge to 32, between columns 30 and
    // 34.
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(30, 16), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(34, 16), 0, 0, 255));
}

TEST_F(ViewsTest, PercentagesAreClamped)
{
    BWUIProgressView* p = progress(kBWProgressBar, 32, 32);
    const float cases[][2] = { { 150, 100 }, { -5, 0 }, { 30, 30 }, { 100, 100 } };
    for (auto& c : cases) {
        p->SetPercentage(c[0], false);
        EXPECT_FLOAT_EQ(p->GetPercentage(), c[1]) << c[0];
    }
    // The drawn bar has to obey the limits as well as the getter: 150 fills up to the far corner,
    // and -5 leaves even the near corner empty.
    p->SetPercentage(150, false);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(30, 30), 255, 0, 0));
    p->SetPercentage(-5, false);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(2, 2), 0, 0, 255));
}

TEST_F(ViewsTest, RadialQuarterShowsTheTopRight)
{
    BWUIProgressView* p = progress(kBWProgressRadial, 32, 32);
    EXPECT_EQ(p->GetProgressTimer()->getType(), kEMProgressTimerTypeRadial);
    // A quarter turn covers one quadrant, the one where x and y both lie above the centre at 16.
    // The other three are sampled once each to show they stay empty.
    p->SetPercentage(25, false);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(24, 24), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(8, 24), 0, 0, 255));
    EXPECT_TRUE(near(gl.pixel(8, 8), 0, 0, 255));
    EXPECT_TRUE(near(gl.pixel(24, 8), 0, 0, 255));
}

TEST_F(ViewsTest, WithoutImageNothingHappens)
{
    BWUIProgressView* p = BWUIProgressView::create();
    p->SetSize(32, 32);
    // Neither an empty nor a null name makes a timer, and without a timer the 50 set below is
    // dropped and reads back as 0.
    p->SetProgressImage("");
    p->SetProgressImage(nullptr);
    EXPECT_EQ(p->GetProgressTimer(), nullptr);
    p->SetPercentage(50, true);
    EXPECT_FLOAT_EQ(p->GetPercentage(), 0);
    scene->addChild(p);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(16, 16), 0, 0, 255));
}

TEST_F(ViewsTest, MissingImagesShowNothing)
{
    BWUIProgressView* p = BWUIProgressView::create();
    p->SetSize(32, 32);
    // Unlike an empty name, a name that cannot be loaded still makes a timer. The image name stays
    // empty, and even at 100 percent nothing is drawn.
    p->SetProgressImage("ui/missing.png");
    EXPECT_TRUE(p->GetProgressImage().empty());
    ASSERT_NE(p->GetProgressTimer(), nullptr);
    p->SetPercentage(100, false);
    scene->addChild(p);
    BWUIAtlasLabel* l = atlas(32, 32, "12");
    // The label records the new file name even though the strip cannot be loaded, so
    // GetCharMapFile() may differ from what is on screen. The white digits of the first map
    // remain, centred on (48, 48) once the label is moved.
    l->SetCharMap("34", "ui/missing_digits.png", 8, 8, '0');
    EXPECT_EQ(l->GetCharMapFile(), "ui/missing_digits.png");
    l->setPosition(32, 32);
    scene->addChild(l);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(16, 16), 0, 0, 255));
    // The label keeps what it showed.
    EXPECT_TRUE(near(gl.pixel(48, 48), 255, 255, 255));
}

TEST_F(ViewsTest, TypeCountsOnlyWhenTheTimerIsMade)
{
    BWUIProgressView* p = progress(kBWProgressBar, 32, 32);
    p->SetPercentage(60, false);
    EMProgressTimer* first = p->GetProgressTimer();
    // The new type is only stored; the existing timer keeps its identity, its bar type and its 60
    // percent.
    p->SetProgressType(kBWProgressRadial);
    EXPECT_EQ(p->GetProgressTimer(), first);
    EXPECT_EQ(first->getType(), kEMProgressTimerTypeBar);
    EXPECT_FLOAT_EQ(p->GetPercentage(), 60);
    EXPECT_EQ(p->GetWidgetCount(), 0u);
    // A second image makes a new timer of the stored type, empty.
    p->SetProgressImage(red.c_str());
    EMProgressTimer* second = p->GetProgressTimer();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getType(), kEMProgressTimerTypeRadial);
    EXPECT_FLOAT_EQ(p->GetPercentage(), 0);
    EXPECT_EQ(second->getParent(), p);
    // A single child means the old timer was taken out when the new one came in, so a pointer such
    // as first must not be used after a new image is set.
    EXPECT_EQ(p->getChildrenCount(), 1u);
}

TEST_F(ViewsTest, CloneShowsTheImageEmpty)
{
    BWUIProgressView* p = progress(kBWProgressBar, 32, 32);
    p->SetPercentage(50, false);
    // Image and type are copied but the fill is not: the clone starts at 0 although the original
    // stands at 50.
    BWUIWidget* copy = p->Clone();
    ASSERT_NE(copy, nullptr);
    BWUIProgressView* c = dynamic_cast<BWUIProgressView*>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetProgressImage(), red);
    EXPECT_EQ(c->GetProgressType(), kBWProgressBar);
    EXPECT_FLOAT_EQ(c->GetPercentage(), 0);
    // The original would cover x = 4 with its half-filled bar, so it has to leave the scene before
    // that pixel can show that the clone is empty.
    p->removeFromParentAndCleanup(true);
    scene->addChild(c);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(4, 16), 0, 0, 255));
    c->SetPercentage(100, false);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(30, 16), 255, 0, 0));
}

} // namespace
