// Progress timer: radial fans and bars built from the sprite's quad, clamping, type changes, and
// the shown part read back from the surface.
#include "../sprites/SpriteFixture.h"

#include "EMProgressTimer.h"
#include "EMSprite.h"

using namespace ember;
using spritetest::Fixture;

namespace {

// Builds timers over plain white sprites, so a pixel read back as 255 can only come from the shown
// part. Vertex positions are expected in the sprite's own points, with (0, 0) at the bottom left.
class ProgressTest : public Fixture
{
protected:
    EMProgressTimer* timerOf(int w, int h)
    {
        EMSprite* s = EMSprite::createFromTexture(solidTexture(w, h, 255, 255, 255));
        return EMProgressTimer::create(s);
    }
    void expectVertex(const emVertex2PCT& v, float x, float y, const char* what)
    {
        EXPECT_NEAR(v.vertices.x, x, 1e-4) << what;
        EXPECT_NEAR(v.vertices.y, y, 1e-4) << what;
    }
};

// The fan starts at the midpoint, goes to the top middle and sweeps clockwise, adding each corner
// it passes and then the point where the sweep ends. A quarter turn on a 40x20 sprite passes one
// corner and ends at (40, 10), which makes 4 vertices.
TEST_F(ProgressTest, RadialFans)
{
    EMProgressTimer* t = timerOf(40, 20);
    EXPECT_EQ(t->getVertexCount(), 0);
    t->setPercentage(25);
    ASSERT_EQ(t->getVertexCount(), 4);
    const emVertex2PCT* v = t->getVertexData();
    expectVertex(v[0], 20, 10, "midpoint");
    expectVertex(v[1], 20, 20, "top middle");
    expectVertex(v[2], 40, 20, "top right");
    expectVertex(v[3], 40, 10, "right middle");
    EXPECT_NEAR(v[3].texCoords.u, 1.0f, 1e-5);
    EXPECT_NEAR(v[3].texCoords.v, 0.5f, 1e-5);

    // A full turn gives midpoint, start, four corners and an end point lying on the start: 7
    // vertices.
    t->setPercentage(100);
    ASSERT_EQ(t->getVertexCount(), 7);
    // The pointer is fetched again because the count went from 4 to 7, so the checks don't rely on
    // the buffer staying where it was.
    v = t->getVertexData();
    expectVertex(v[1], 20, 20, "top middle");
    expectVertex(v[2], 40, 20, "top right");
    expectVertex(v[3], 40, 0, "bottom right");
    expectVertex(v[4], 0, 0, "bottom left");
    expectVertex(v[5], 0, 20, "top left");
    expectVertex(v[6], 20, 20, "top middle again");

    // A fresh timer has no vertices, but going back to 0 builds a fan without corners: 3 vertices.
    t->setPercentage(0);
    EXPECT_EQ(t->getVertexCount(), 3);
}

TEST_F(ProgressTest, BarsGrowFromTheMidpoint)
{
    struct Case {
        EMCoord rate;
        EMCoord midpoint;
        float percentage;
        float minX, minY, maxX, maxY;
    };
    // The change rate picks the axis that grows, and an axis with rate 0 keeps its full size. The
    // midpoint is the fixed end: 50% of width 40 spans 0 to 20 from midpoint x 0, but 20 to 40
    // from midpoint x 1. In the last row 30% of height 20 is 6.
    const Case cases[] = {
        { EMCoord(1, 0), EMCoord(0, 0.5f), 50, 0, 0, 20, 20 },
        { EMCoord(1, 0), EMCoord(1, 0.5f), 50, 20, 0, 40, 20 },
        { EMCoord(0, 1), EMCoord(0.5f, 0), 30, 0, 0, 40, 6 },
    };
    for (const Case& c : cases) {
        EMProgressTimer* t = timerOf(40, 20);
        t->setType(kEMProgressTimerTypeBar);
        t->setBarChangeRate(c.rate);
        t->setMidpoint(c.midpoint);
        t->setPercentage(c.percentage);
        ASSERT_EQ(t->getVertexCount(), 4);
        const emVertex2PCT* v = t->getVertexData();
        expectVertex(v[1], c.minX, c.minY, "min");
        expectVertex(v[2], c.maxX, c.maxY, "max");
    }
}

TEST_F(ProgressTest, ClampingAndTypeChanges)
{
    EMProgressTimer* t = timerOf(8, 8);
    t->setPercentage(150);
    EXPECT_EQ(t->getPercentage(), 100);
    t->setPercentage(-5);
    EXPECT_EQ(t->getPercentage(), 0);
    t->setMidpoint(EMCoord(2, -1));
    EXPECT_TRUE(t->getMidpoint().equals(EMCoord(1, 0)));

    t->setMidpoint(EMCoord(0.5f, 0.5f));
    t->setPercentage(40);
    EXPECT_GT(t->getVertexCount(), 0);
    // Changing the type drops the built vertices, so the visit below issues no draw call until a
    // percentage is set again.
    t->setType(kEMProgressTimerTypeBar);
    EXPECT_EQ(t->getVertexCount(), 0);
    test::EMTestGL::resetCallCounts();
    t->visit();
    EXPECT_EQ(test::EMTestGL::callCount("glDrawArrays"), 0u);
    // The value differs from the earlier 40, so the rebuild doesn't hinge on how an unchanged
    // percentage is treated.
    t->setPercentage(41);
    EXPECT_EQ(t->getVertexCount(), 4);

    EXPECT_EQ(EMProgressTimer::create(nullptr)->getVertexCount(), 0);
}

TEST_F(ProgressTest, ColourAndOpacityReachTheSprite)
{
    EMProgressTimer* t = timerOf(8, 8);
    t->setPercentage(50);
    t->setColor(emRgb8{ 10, 20, 30 });
    t->setOpacity(100);
    EXPECT_EQ(t->getSprite()->getColor(), (emRgb8{ 10, 20, 30 }));
    EXPECT_EQ(t->getOpacity(), 100);
    EXPECT_EQ(t->getVertexData()[0].colors.a, 100);
    // Compared with the sprite's own quad rather than with 20, so the check holds whether or not
    // opacity is multiplied into the colour.
    EXPECT_EQ(t->getVertexData()[0].colors.g, t->getSprite()->getQuad().tl.colors.g);
}

// A radial timer at 25% shows the top-right quarter only; a bar at 50% from the left the left half.
TEST_F(ProgressTest, ShowsOnlyItsPart)
{
    // Centred on (32, 32), the 40x40 sprite covers 12 to 52 on both axes. The radial quarter
    // therefore fills 32 to 52 on both, and the later bar fills x from 12 to 32 over the full
    // height.
    EMProgressTimer* t = timerOf(40, 40);
    t->setPosition(EMCoord(32, 32));
    t->setPercentage(25);
    t->visit();
    EXPECT_EQ(gl.pixel(42, 42)[0], 255);
    EXPECT_EQ(gl.pixel(22, 42)[0], 0);
    EXPECT_EQ(gl.pixel(42, 22)[0], 0);
    EXPECT_EQ(gl.pixel(22, 22)[0], 0);

    // Without this the quarter drawn above would still be on the surface when the bar is read
    // back.
    clear();
    t->setType(kEMProgressTimerTypeBar);
    t->setMidpoint(EMCoord(0, 0.5f));
    t->setBarChangeRate(EMCoord(1, 0));
    t->setPercentage(50);
    t->visit();
    EXPECT_EQ(gl.pixel(15, 15)[0], 255);
    EXPECT_EQ(gl.pixel(15, 48)[0], 255);
    EXPECT_EQ(gl.pixel(48, 15)[0], 0);
}

} // namespace
