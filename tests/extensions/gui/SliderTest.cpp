// The slider: its percent clamps, touches and moves set it from the ball's place along the bar, a bar
// with no length keeps it, nine-slice switching gives the ignore-size flag back, and a size given
// before any image leaves the progress bar at scale 1.
#include "GUIFixture.h"

#include <cmath>

#include "EMSprite.h"
#include "EMTestTextures.h"
#include "UISlider.h"

namespace guitest {
namespace {

// Checks how a slider turns touches into a percent and how its size settings behave. SetUp
// registers two small images and the slider() helper loads them into a slider placed at (32, 32).
// Each event is logged with the percent read at that moment, so the log also shows that the value
// was set before the listener ran. Tests that attach the slider to the group drive it by touches;
// the others call it directly.
class SliderRecorder : public Recorder
{
public:
    void onSlide(EMObject* sender, SliderEventType type)
    {
        log.push_back("s" + std::to_string(int(type)) + ":" +
                      std::to_string(static_cast<Slider*>(sender)->getPercent()));
    }
};

class SliderTest : public GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(ember::test::EMTestAddPng("sl_bar.png", 40, 10, std::vector<uint32_t>(400, 0x808080ff)));
        ASSERT_TRUE(ember::test::EMTestAddPng("sl_prog.png", 40, 10, std::vector<uint32_t>(400, 0xff0000ff)));
        // The test owns this reference and gives it back in TearDown.
        rec = new SliderRecorder();
    }
    void TearDown() override
    {
        // SetUp may have stopped before the recorder was made.
        if (rec) {
            rec->release();
        }
        GUIFixture::TearDown();
    }
    Slider* slider(float w, float h)
    {
        Slider* s = Slider::create();
        s->loadBarTexture("sl_bar.png");
        s->loadProgressBarTexture("sl_prog.png");
        // Has to come before setSize: with the flag set, a given size does not become the bar's
        // length, as the last test shows.
        s->setIgnoreSize(false);
        s->setSize(EMExtent(w, h));
        s->setTouchEnabled(true);
        s->setPosition(EMCoord(32, 32));
        s->addEventListenerSlider(rec, sliderpercentchangedselector(SliderRecorder::onSlide));
        return s;
    }
    SliderRecorder* rec = nullptr;
};

TEST_F(SliderTest, PercentClamps)
{
    Slider* s = Slider::create();
    struct Case {
        int in, stored;
    } cases[] = { { 150, 100 }, { -5, 0 }, { 42, 42 } };
    for (const Case& c : cases) {
        s->setPercent(c.in);
        EXPECT_EQ(s->getPercent(), c.stored) << c.in;
    }
}

TEST_F(SliderTest, TouchAndMovesFollowTheBallAlongTheBar)
{
    Slider* s = slider(200, 10); // node x -100..100 is world x -68..132
    group->addWidget(s);
    ASSERT_FLOAT_EQ(s->getBarLength(), 200);
    // The percent is the place along the bar over its length: world 32 is node 0, so (0 + 100) /
    // 200 gives 50, and world 82 is node 50, which gives 75.
    send(0, 32, 32);
    EXPECT_EQ(s->getPercent(), 50);
    EXPECT_FLOAT_EQ(s->getBallNode()->getPosition().x, 0);
    send(1, -68, 32);
    EXPECT_EQ(s->getPercent(), 0);
    EXPECT_FLOAT_EQ(s->getBallNode()->getPosition().x, -100);
    send(1, 82, 32);
    EXPECT_EQ(s->getPercent(), 75);
    send(2, 82, 32);
    EXPECT_EQ(rec->log, (Log{ "s0:50", "s0:0", "s0:75" }));
    // The progress bar shows the percent of its texture, from the bar's left end.
    EMSprite* progress = static_cast<EMSprite*>(s->getProgressBarRenderer());
    // 75 % of the image's 40 pixels, not of the bar's 200.
    EXPECT_FLOAT_EQ(progress->getTextureRect().size.width, 30);
    EXPECT_FLOAT_EQ(progress->getPosition().x, -100);
}

TEST_F(SliderTest, TouchOnABarWithNoLengthKeepsThePercent)
{
    Slider* s = slider(0, 10);
    group->addWidget(s);
    s->setPercent(30);
    ASSERT_FLOAT_EQ(s->getBarLength(), 0);
    // The touch does reach the slider, but a place over a length of 0 gives no percent, so the 30
    // stays.
    send(0, 32, 32);
    ASSERT_TRUE(s->isHit());
    EXPECT_EQ(s->getPercent(), 30);
    send(2, 32, 32);
}

TEST_F(SliderTest, NineSliceOnThenOffGivesTheIgnoreSizeFlagBack)
{
    for (bool ignore : { true, false }) {
        Slider* s = Slider::create();
        s->loadBarTexture("sl_bar.png");
        s->setIgnoreSize(ignore);
        s->setScale9Enabled(true);
        EXPECT_FALSE(s->isIgnoreSize()) << ignore;
        // Refused while nine-slice is on, and it must not overwrite the remembered flag either: in
        // the second round false still comes back.
        s->setIgnoreSize(true);
        EXPECT_FALSE(s->isIgnoreSize()) << ignore;
        s->setScale9Enabled(false);
        EXPECT_EQ(s->isIgnoreSize(), ignore);
    }
}

TEST_F(SliderTest, SizeBeforeAnyImageLeavesTheProgressBarAtScaleOne)
{
    Slider* s = Slider::create();
    ASSERT_TRUE(s->isIgnoreSize());
    s->setSize(EMExtent(100, 20));
    // Without an image there is no width to divide the 100 by, so the scale keeps its 1.
    EXPECT_FLOAT_EQ(s->getProgressBarRenderer()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(s->getProgressBarRenderer()->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(s->getBarLength(), 0);
}

} // namespace
} // namespace guitest
