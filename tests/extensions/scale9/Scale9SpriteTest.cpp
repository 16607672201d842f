// The nine-slice sprite: slicing by thirds and by insets (clamped to the image), stretching at the
// next visit, rotated frames, colour and opacity across rebuilds, the empty sprite, and the gray and
// colour programs drawn for real on the headless surface.
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMScale9Sprite.h"
#include "EMShaderCache.h"
#include "EMSprite.h"
#include "EMSpriteBatchNode.h"
#include "EMSpriteFrame.h"
#include "EMSpriteFrameCache.h"
#include "EMTestScene.h"
#include "EMTestTextures.h"
#include "EMTexture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ember;
using namespace ember::extension;

namespace {

// Runs each test on a 64 x 64 headless surface. The helpers build sprites from solid textures and
// look slices up by tag on each call, because a rebuild replaces the slice objects and a kept
// pointer would go stale.
class Scale9Test : public test::EMDirectorFixture
{
protected:
    Scale9Test() : EMDirectorFixture(64, 64) {}

    void TearDown() override
    {
        // The pool is popped last, so autoreleased sprites and textures that a test left in it
        // outlive the frame cache purge and the director's end. The base class's TearDown is not
        // called from here.
        EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        test::EMTestEndDirector();
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
    }

    // Autoreleased, one colour.
    static EMTexture2D* texture(int w, int h, unsigned char r, unsigned char g, unsigned char b)
    {
        return test::EMTestSolidTexture(w, h, r, g, b);
    }

    // A nine-slice sprite over the whole of a w x h texture.
    EMScale9Sprite* panel(int w, int h, const EMBounds& insets = EMBoundsZero, unsigned char r = 255,
                          unsigned char g = 255, unsigned char b = 255)
    {
        EMScale9Sprite* s = EMScale9Sprite::create();
        // Capacity 9 gives one place per slice. EXPECT is used because ASSERT macros need a
        // function returning void, so a failed init is recorded and the sprite is still returned.
        EXPECT_TRUE(s->initWithBatchNode(EMSpriteBatchNode::create(texture(w, h, r, g, b), 9), EMBoundsZero, insets));
        return s;
    }

    static EMSpriteBatchNode* batchOf(EMScale9Sprite* s)
    {
        // Null unless the sprite has exactly one child, which is the state of an empty sprite too.
        // The cast is unchecked and relies on that child being the batch node.
        EMArray* children = s->getChildren();
        return children && children->count() == 1 ? static_cast<EMSpriteBatchNode*>(children->objectAtIndex(0))
                                                   : nullptr;
    }
    static EMSprite* slice(EMScale9Sprite* s, int tag)
    {
        // Dereferences the batch without a check, so call it only on a sprite that already has an
        // image.
        return static_cast<EMSprite*>(batchOf(s)->getChildByTag(tag));
    }
};

// These values must match the tags the sprite gives its slices. They run from 0 to 8 without gaps,
// which lets the loops below reach all nine by counting.
enum { kCentre = 0, kTop = 1, kLeft = 2, kRight = 3, kBottom = 4, kTopRight = 5, kTopLeft = 6, kBottomRight = 7,
       kBottomLeft = 8 };

TEST_F(Scale9Test, ThirdsInTheBatchNodesOrderStretchedAtTheNextVisit)
{
    EMScale9Sprite* s = panel(90, 60);
    EMSpriteBatchNode* batch = batchOf(s);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(s->getAnchorPoint().x, 0.5f);
    EXPECT_TRUE(s->getContentSize().equals(EMExtent(90, 60)));
    EXPECT_TRUE(s->getImageSize().equals(EMExtent(90, 60)));

    // Added centre first, edges, then corners, each with its z order.
    const int tags[] = {kCentre, kTop, kBottom, kLeft, kRight, kTopLeft, kTopRight, kBottomLeft, kBottomRight};
    // Parallel to tags: entry i is the z order of the slice with tags[i].
    const int zs[] = {0, 1, 1, 1, 1, 2, 2, 2, 2};
    ASSERT_EQ(batch->getChildren()->count(), 9u);
    for (int i = 0; i < 9; ++i) {
        EMNode* n = static_cast<EMNode*>(batch->getChildren()->objectAtIndex(i));
        EXPECT_EQ(n->getTag(), tags[i]);
        EXPECT_EQ(n->getZOrder(), zs[i]);
    }
    // Texture rectangles in image space (y down from the top edge).
    struct Expect
    {
        int tag;
        EMBounds rect;
    };
    // With no insets each column is 90 / 3 = 30 wide and each row 60 / 3 = 20 high.
    const Expect rects[] = {
        {kTopLeft, {0, 0, 30, 20}},     {kTop, {30, 0, 30, 20}},     {kTopRight, {60, 0, 30, 20}},
        {kLeft, {0, 20, 30, 20}},       {kCentre, {30, 20, 30, 20}}, {kRight, {60, 20, 30, 20}},
        {kBottomLeft, {0, 40, 30, 20}}, {kBottom, {30, 40, 30, 20}}, {kBottomRight, {60, 40, 30, 20}},
    };
    for (const Expect& e : rects) {
        SCOPED_TRACE(e.tag);
        EXPECT_TRUE(slice(s, e.tag)->getTextureRect().equals(e.rect));
    }

    s->setContentSize(EMExtent(300, 100));
    // Nothing moves before the visit.
    EXPECT_FLOAT_EQ(slice(s, kCentre)->getScaleX(), 1.0f);
    s->visit();
    // The corners keep their size, so the centre gets 300 - 30 - 30 = 240 across, and 240 / 30 =
    // 8. Down, it gets 100 - 20 - 20 = 60, and 60 / 20 = 3. Edges stretch along one axis only.
    EXPECT_FLOAT_EQ(slice(s, kCentre)->getScaleX(), 8.0f);
    EXPECT_FLOAT_EQ(slice(s, kCentre)->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(slice(s, kTop)->getScaleX(), 8.0f);
    EXPECT_FLOAT_EQ(slice(s, kTop)->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(slice(s, kLeft)->getScaleY(), 3.0f);
    struct Place
    {
        int tag;
        float x, y;
    };
    // Node space has y up, so the bottom row sits at 0 here although its texture rectangles start
    // at y 40. The right column starts at 300 - 30 = 270 and the top row at 100 - 20 = 80. With
    // zero anchors, each position is a slice's lower left corner.
    const Place places[] = {
        {kBottomLeft, 0, 0}, {kBottom, 30, 0},  {kBottomRight, 270, 0}, {kLeft, 0, 20},   {kCentre, 30, 20},
        {kRight, 270, 20},   {kTopLeft, 0, 80}, {kTop, 30, 80},         {kTopRight, 270, 80},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.tag);
        EXPECT_TRUE(slice(s, p.tag)->getPosition().equals(EMCoord(p.x, p.y)));
        EXPECT_TRUE(slice(s, p.tag)->getAnchorPoint().equals(EMCoordZero));
    }
}

TEST_F(Scale9Test, InsetsCutTheImageAndZeroInsetsRestoreThirds)
{
    EMScale9Sprite* s = panel(90, 60);
    s->setInsetLeft(10);
    s->setInsetTop(5);
    s->setInsetRight(20);
    s->setInsetBottom(15);
    // The four insets become the centre rectangle: origin (10, 5), width 90 - 10 - 20 = 60, height
    // 60 - 5 - 15 = 40. The bottom right slice therefore starts at (10 + 60, 5 + 40) = (70, 45).
    EXPECT_TRUE(s->getCapInsets().equals(EMBounds(10, 5, 60, 40)));
    EXPECT_TRUE(slice(s, kTopLeft)->getTextureRect().equals(EMBounds(0, 0, 10, 5)));
    EXPECT_TRUE(slice(s, kBottomRight)->getTextureRect().equals(EMBounds(70, 45, 20, 15)));

    s->setInsetLeft(0);
    s->setInsetTop(0);
    s->setInsetRight(0);
    s->setInsetBottom(0);
    // All insets at zero must give the zero rectangle, which means thirds, and not a centre of (0,
    // 0, 90, 60) covering the whole image.
    EXPECT_TRUE(s->getCapInsets().equals(EMBoundsZero));
    EXPECT_TRUE(slice(s, kTopLeft)->getTextureRect().equals(EMBounds(0, 0, 30, 20)));
    EXPECT_TRUE(slice(s, kCentre)->getTextureRect().equals(EMBounds(30, 20, 30, 20)));

    // Insets beyond the image: clamped, no slice is negative; a centre of no width stretches nothing.
    s->setCapInsets(EMBounds(80, 50, 40, 40));
    for (int tag = 0; tag < 9; ++tag) {
        const EMBounds& r = slice(s, tag)->getTextureRect();
        EXPECT_GE(r.size.width, 0.0f) << tag;
        EXPECT_GE(r.size.height, 0.0f) << tag;
    }
    // The asked centre would end at 80 + 40 = 120 and 50 + 40 = 90; cut at the image's 90 and 60,
    // it keeps 10 each way.
    EXPECT_TRUE(slice(s, kCentre)->getTextureRect().equals(EMBounds(80, 50, 10, 10)));
    // The left column now takes all 90 and the centre none. Dividing the remaining 110 by that
    // zero width would give infinity, and infinity times zero is NaN, which could spread to the
    // right column's position.
    s->setCapInsets(EMBounds(90, 60, 0, 0));
    s->setContentSize(EMExtent(200, 100));
    s->visit();
    EXPECT_EQ(slice(s, kCentre)->getScaleX(), 0.0f);
    EXPECT_FALSE(std::isnan(slice(s, kTopRight)->getPositionX()));
}

TEST_F(Scale9Test, RotatedFramesKeepSliceSizesAtTheirMappedOrigins)
{
    // A 90 x 60 image stored turned at (10, 20) of its texture.
    EMTexture2D* t = texture(128, 128, 255, 255, 255);
    // The rectangle is given with the image's upright size, 90 x 60, although the flag says it is
    // stored turned.
    EMSpriteFrame* frame = EMSpriteFrame::createWithTexture(t, EMBounds(10, 20, 90, 60), true, EMCoordZero,
                                                            EMExtent(90, 60));
    EMScale9Sprite* s = EMScale9Sprite::create();
    ASSERT_TRUE(s->initWithSpriteFrame(frame));
    // Translate by (h + x, y), then a quarter turn: (sx, sy) -> (h + x - sy, sy' = y + sx).
    struct Expect
    {
        int tag;
        EMBounds imageRect;
    };
    const Expect slices[] = {{kTopLeft, {0, 0, 30, 20}}, {kCentre, {30, 20, 30, 20}}, {kBottomRight, {60, 40, 30, 20}}};
    for (const Expect& e : slices) {
        SCOPED_TRACE(e.tag);
        EMSprite* sp = slice(s, e.tag);
        EXPECT_TRUE(sp->isTextureRectRotated());
        // After the turn a slice's lower edge becomes its smallest x, hence origin plus height.
        // The centre gives 70 - (20 + 20) = 30 and y = 20 + 30 = 50; the top left gives (50, 20).
        const float x = 60 + 10 - (e.imageRect.origin.y + e.imageRect.size.height);
        const float y = 20 + e.imageRect.origin.x;
        const EMBounds& r = sp->getTextureRect();
        EXPECT_NEAR(r.origin.x, x, 1e-3);
        EXPECT_NEAR(r.origin.y, y, 1e-3);
        // Only the origin is mapped: width and height stay those of the upright image, not
        // swapped.
        EXPECT_FLOAT_EQ(r.size.width, e.imageRect.size.width);
        EXPECT_FLOAT_EQ(r.size.height, e.imageRect.size.height);
    }
    // The rotated inset form: bottom, left, width - right - left, height - top - bottom.
    s->setInsetLeft(5);
    // Only the left inset is set, so it lands in the y place, and the width is 90 - 0 - 5 = 85. An
    // upright frame would carry it in x.
    EXPECT_TRUE(s->getCapInsets().equals(EMBounds(0, 5, 85, 60)));
}

TEST_F(Scale9Test, RebuildsKeepSizeColourAndOpacity)
{
    EMScale9Sprite* s = panel(90, 60);
    s->setPreferredSize(EMExtent(200, 80));
    EXPECT_TRUE(s->getPreferredSize().equals(EMExtent(200, 80)));
    const emRgb8 red = {255, 0, 0};
    s->setColor(red);
    s->setOpacity(100);
    // Comes after size, colour and opacity on purpose: it rebuilds the slices, and the new ones
    // must take over all three.
    s->setCapInsets(EMBounds(10, 10, 70, 40));
    EXPECT_TRUE(s->getContentSize().equals(EMExtent(200, 80)));
    EXPECT_EQ(s->getOpacity(), 100);
    EXPECT_EQ(s->getColor().r, 255);
    EXPECT_EQ(s->getColor().g, 0);
    for (int tag = 0; tag < 9; ++tag) {
        EMSprite* sp = slice(s, tag);
        EXPECT_EQ(sp->getOpacity(), 100) << tag;
        EXPECT_EQ(sp->getColor().g, 0) << tag;
        EXPECT_EQ(sp->getColor().r, 255) << tag;
    }
    s->visit();
    // The insets leave 10 on both the left and the right, so the centre's 70 stretch over 200 - 20
    // = 180, about 2.57 times.
    EXPECT_FLOAT_EQ(slice(s, kCentre)->getScaleX(), (200.0f - 20.0f) / 70.0f);

    // The parent's displayed values reach the slices.
    s->updateDisplayedOpacity(50);
    // The given 50 replaces the 100 set earlier; the two are not multiplied together.
    EXPECT_EQ(s->getOpacity(), 50);
    EXPECT_EQ(slice(s, kTopLeft)->getOpacity(), 50);
}

TEST_F(Scale9Test, AnEmptySpriteIgnoresColourOpacityInsetsAndPrograms)
{
    EMScale9Sprite* s = EMScale9Sprite::create();
    ASSERT_NE(s, nullptr);
    // With no image there are no slices, so every setter here must neither crash nor leave a value
    // behind; the getters below still report the defaults.
    s->setOpacity(10);
    s->setColor(emRgb8{1, 2, 3});
    s->setOpacityModifyRGB(true);
    s->setCapInsets(EMBounds(1, 1, 1, 1));
    s->setGrayShader();
    s->setColorShader();
    s->setContentSize(EMExtent(50, 50));
    s->visit();
    EXPECT_EQ(s->getChildrenCount(), 0u);
    EXPECT_EQ(s->getOpacity(), 255);
    EXPECT_FALSE(s->isOpacityModifyRGB());
    EXPECT_TRUE(s->getCapInsets().equals(EMBoundsZero));

    // A failed init must leave the sprite as empty as before, with no half-built batch node.
    EXPECT_FALSE(s->initWithSpriteFrameName("no-such-frame"));
    EXPECT_FALSE(s->initWithFile("no-such-image.png"));
    EXPECT_EQ(s->getChildrenCount(), 0u);

    // The first image brings the defaults, not what was set before it.
    s->setSpriteFrame(EMSpriteFrame::createWithTexture(texture(6, 6, 9, 9, 9), EMBounds(0, 0, 6, 6), false,
                                                       EMCoordZero, EMExtent(6, 6)));
    EXPECT_EQ(s->getOpacity(), 255);
    EXPECT_EQ(slice(s, kCentre)->getOpacity(), 255);
    EXPECT_EQ(slice(s, kCentre)->getColor().b, 255);
}

TEST_F(Scale9Test, GrayAndColourProgramsDrawAndSurviveRebuilds)
{
    EMShaderCache* shaders = EMShaderCache::sharedShaderCache();
    EMGLProgram* gray = shaders->programForKey(kEMShader_PositionTextureGray);
    EMGLProgram* colour = shaders->programForKey(kEMShader_PositionTextureColor);
    // Without this check, a missing program could match a slice's null program further down and
    // the comparison would pass.
    ASSERT_NE(gray, nullptr);
    ASSERT_NE(colour, nullptr);

    EMScale9Sprite* s = panel(6, 6, EMBoundsZero, 255, 0, 0);
    s->setAnchorPoint(EMCoordZero);
    s->setContentSize(EMExtent(32, 32));
    auto draw = [&]() {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // The visit both applies the pending stretch and draws, so a size or inset change needs no
        // extra step before the pixel is read.
        s->visit();
        glFinish();
        // The pixel lies inside the centre slice: thirds of a 6 x 6 image are 2 wide, so the
        // centre spans 2 to 30 of the 32. With the later insets of 1 it spans 1 to 31.
        return gl.pixel(16, 16);
    };
    auto isRed = [](std::array<uint8_t, 4> p) { return p[0] > 240 && p[1] < 10 && p[2] < 10; };
    auto isGray = [](std::array<uint8_t, 4> p) {
        // The band takes 61 to 94, a red weight of about 0.24 to 0.37 applied to 255, and allows
        // the channels to differ by 2 for rounding. The subtractions promote to int, so they
        // cannot wrap.
        return p[0] > 60 && p[0] < 95 && std::abs(p[0] - p[1]) <= 2 && std::abs(p[0] - p[2]) <= 2;
    };
    EXPECT_TRUE(isRed(draw()));

    s->setGrayShader();
    EXPECT_TRUE(isGray(draw()));
    // A rebuild makes new slices: they draw gray too.
    s->setCapInsets(EMBounds(1, 1, 4, 4));
    EXPECT_EQ(slice(s, kCentre)->getShaderProgram(), gray);
    EXPECT_TRUE(isGray(draw()));

    s->setColorShader();
    for (int tag = 0; tag < 9; ++tag) {
        EXPECT_EQ(slice(s, tag)->getShaderProgram(), colour) << tag;
    }
    // The batch node is checked besides its slices, since it carries a program of its own that
    // must change with theirs.
    EXPECT_EQ(batchOf(s)->getShaderProgram(), colour);
    EXPECT_TRUE(isRed(draw()));
}

} // namespace
