// Sprites: quads and texture coordinates (plain, flipped, rotated frames, trimmed offsets), the
// colour of the quad, drawing read back from the surface, and the HSL mode's program, blend pair
// and uniforms.
#include "SpriteFixture.h"

#include "EMGLProgram.h"
#include "EMImage.h"
#include "EMShaderCache.h"
#include "EMSprite.h"
#include "EMSpriteFrame.h"
#include "EMTextureCache.h"

#include <vector>

using namespace ember;
using spritetest::Fixture;

namespace {

// Checks a sprite at three levels: the quad it computes, the GL calls and state of a visit, and
// the pixels that reach the surface. Geometry tests read getQuad() straight after a setter, with
// no visit between. Drawing tests place the sprite, visit it, and then read pixels, call counts or
// the state the visit left in GL. The surface's rows count from the bottom and a texture's from
// the top, so for an unrotated picture v is 1 at the quad's bottom edge and 0 at its top.
class SpriteTest : public Fixture
{
protected:
    float uniform(EMGLProgram* p, const char* name)
    {
        // If the program has no such uniform, the location is -1 and GL leaves v alone. The result
        // is then -1, which none of the expected values equals.
        float v = -1;
        glGetUniformfv(p->getProgram(), glGetUniformLocation(p->getProgram(), name), &v);
        return v;
    }
};

TEST_F(SpriteTest, WholeTextureQuadAndFlip)
{
    // Width and height differ so that a mix-up of the two would show.
    EMSprite* s = EMSprite::createFromTexture(solidTexture(64, 32, 255, 255, 255));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize().width, 64);
    EXPECT_EQ(s->getContentSize().height, 32);
    EXPECT_EQ(s->getAnchorPoint().x, 0.5f);
    const emVertexPCT_Quad& q = s->getQuad();
    EXPECT_EQ(q.bl.vertices.x, 0);
    EXPECT_EQ(q.bl.vertices.y, 0);
    EXPECT_EQ(q.tr.vertices.x, 64);
    EXPECT_EQ(q.tr.vertices.y, 32);
    EXPECT_EQ(q.bl.texCoords.u, 0);
    EXPECT_EQ(q.bl.texCoords.v, 1);
    EXPECT_EQ(q.tr.texCoords.u, 1);
    EXPECT_EQ(q.tr.texCoords.v, 0);

    // Flipping swaps only the u coordinates. The vertices stay, so the sprite does not move.
    s->setFlipX(true);
    EXPECT_EQ(s->getQuad().bl.texCoords.u, 1);
    EXPECT_EQ(s->getQuad().tr.texCoords.u, 0);
    EXPECT_EQ(s->getQuad().tr.texCoords.v, 0);
    EXPECT_EQ(s->getQuad().tr.vertices.x, 64);
}

TEST_F(SpriteTest, RotatedFrameCoordinatesAndFlips)
{
    EMTexture2D* t = solidTexture(256, 256, 255, 255, 255);
    // The picture lies on its side in the texture, so the 30 x 40 frame takes up 40 across and 30
    // down: u runs from 10 to 50 and v from 20 to 50, each over 256.
    EMSpriteFrame* f = EMSpriteFrame::createWithTexture(t, EMBounds(10, 20, 30, 40), true, EMCoordZero,
                                                        EMExtent(30, 40));
    EMSprite* s = EMSprite::createFromFrame(f);
    ASSERT_NE(s, nullptr);
    const emVertexPCT_Quad& q = s->getQuad();
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 10 / 256.0f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 20 / 256.0f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, 50 / 256.0f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, 50 / 256.0f);
    // A rotated rect: flip X swaps top and bottom (v), flip Y swaps left and right (u).
    s->setFlipX(true);
    EXPECT_FLOAT_EQ(s->getQuad().bl.texCoords.u, 10 / 256.0f);
    EXPECT_FLOAT_EQ(s->getQuad().bl.texCoords.v, 50 / 256.0f);
    // Taken back first, so that flip Y is seen on its own.
    s->setFlipX(false);
    s->setFlipY(true);
    EXPECT_FLOAT_EQ(s->getQuad().bl.texCoords.u, 50 / 256.0f);
    EXPECT_FLOAT_EQ(s->getQuad().bl.texCoords.v, 20 / 256.0f);
    // Flipping does not count in this comparison: the sprite still shows f while flip Y is on.
    EXPECT_TRUE(s->isFrameDisplayed(f));
    EXPECT_EQ(EMSprite::createFromFrame(nullptr), nullptr);
    EXPECT_EQ(EMSprite::createFromTexture(nullptr), nullptr);
}

TEST_F(SpriteTest, TrimmedFrameOffsetsTheQuad)
{
    EMSpriteFrame* f = EMSpriteFrame::createWithTexture(solidTexture(128, 128, 255, 255, 255), EMBounds(0, 0, 90, 80),
                                                        false, EMCoord(2, -3), EMExtent(100, 100));
    EMSprite* s = EMSprite::createFromFrame(f);
    // The trimmed picture is centred in its untrimmed size and then shifted by the offset: x =
    // (100 - 90) / 2 + 2 = 7 and y = (100 - 80) / 2 - 3 = 7. The right edge is 7 + 90 = 97, while
    // the content size stays the untrimmed 100.
    EXPECT_EQ(s->getQuad().bl.vertices.x, 7);
    EXPECT_EQ(s->getQuad().bl.vertices.y, 7);
    EXPECT_EQ(s->getContentSize().width, 100);
    EXPECT_EQ(s->getQuad().tr.vertices.x, 97);
    // Flipped in X the offset mirrors: x = -2 + 5.
    s->setFlipX(true);
    EXPECT_EQ(s->getQuad().bl.vertices.x, 3);
}

TEST_F(SpriteTest, OpacityModifiesTheQuadColour)
{
    EMSprite* s = EMSprite::createFromTexture(solidTexture(4, 4, 255, 255, 255));
    s->setOpacityModifyRGB(true);
    s->setColor(emRgb8{ 255, 128, 0 });
    // The colour was set at full opacity, so this call has to work it out again: red 255 * 128 /
    // 255 = 128, green 128 * 128 / 255 = 64.25, stored as 64.
    s->setOpacity(128);
    const emRgba8 c = s->getQuad().tl.colors;
    EXPECT_EQ(c.r, 128);
    EXPECT_EQ(c.g, 64);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 128);
    // A second corner is read because the quad keeps a colour for each vertex.
    EXPECT_EQ(s->getQuad().br.colors.r, 128);
}

TEST_F(SpriteTest, DrawsWhereItIsPlaced)
{
    EMSprite* s = EMSprite::createFromTexture(solidTexture(8, 8, 0, 255, 0));
    s->setPosition(EMCoord(20, 30));
    test::EMTestGL::resetCallCounts();
    s->visit();
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 1u);
    EXPECT_EQ(gl.pixel(20, 30), (std::array<uint8_t, 4>{ 0, 255, 0, 255 }));
    // Centred on (20, 30), the 8 x 8 picture covers x 16 to 23 and y 26 to 33. This is its lowest
    // left pixel, and x = 25 below is already outside.
    EXPECT_EQ(gl.pixel(16, 26), (std::array<uint8_t, 4>{ 0, 255, 0, 255 }));
    EXPECT_EQ(gl.pixel(25, 30), (std::array<uint8_t, 4>{ 0, 0, 0, 0 }));
}

// A picture drawn 1:1 on whole pixels samples the nearest texel, with the texels' own colours; moved
// half a pixel, scaled or turned it samples linearly again.
TEST_F(SpriteTest, APictureDrawnOneToOneSamplesTheNearestTexel)
{
    std::vector<unsigned char> px;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // A chequerboard of 10 and 250: any mixing of neighbouring texels would give values
            // far from both.
            const unsigned char v = (x + y) % 2 ? 250 : 10;
            px.insert(px.end(), { v, static_cast<unsigned char>(255 - v), 40, 255 });
        }
    }
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(px.data(), kEMPixelFormat_RGBA8888, 8, 8, EMExtent(8, 8));
    t->autorelease();
    EMSprite* s = EMSprite::createFromTexture(t);
    // The filter belongs to the texture and is chosen during the visit, so each call places the
    // sprite, draws it and then asks GL which filter the texture was left with.
    auto filterAt = [&](float x, float y, float scale, float rotation) {
        s->setPosition(EMCoord(x, y));
        s->setScale(scale);
        s->setRotation(rotation);
        s->visit();
        glFinish();
        GLint filter = 0;
        // The query reads whichever texture is bound, so the sprite's own is bound first.
        glBindTexture(GL_TEXTURE_2D, t->getName());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
        return filter;
    };
    // The picture is 8 wide, so a centre at 20 puts its left edge on 16, a whole pixel. A centre
    // at 20.5 puts it on 16.5, between two.
    EXPECT_EQ(GL_NEAREST, filterAt(20, 30, 1, 0));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const auto p = gl.pixel(16 + x, 26 + y);
            // Surface row 0 is the bottom one and data row 0 the top one, hence 7 - y. For x = 0
            // and y = 0 the red byte is at 4 * (8 * 7 + 0) = 224.
            EXPECT_EQ(p[0], px[size_t(4 * (8 * (7 - y) + x))]) << x << "," << y;
        }
    }
    EXPECT_EQ(GL_LINEAR, filterAt(20.5f, 30, 1, 0));
    // Back on whole pixels after a linear draw, the filter must return to nearest, so the choice
    // is made again on each visit and not just once.
    EXPECT_EQ(GL_NEAREST, filterAt(40, 30, 1, 0));
    EXPECT_EQ(GL_LINEAR, filterAt(40, 30, 1.5f, 0));
    EXPECT_EQ(GL_LINEAR, filterAt(40, 30, 1, 30));
    // Aliasing asked for by the caller wins over the automatic choice, even at scale 1.5, where
    // the same sprite was linear before.
    t->setAliasTexParameters();
    EXPECT_EQ(GL_NEAREST, filterAt(40, 30, 1.5f, 0)) << "an aliased texture stays aliased";
}

// An opaque picture at full opacity is drawn without blending (the same pixels, no framebuffer
// read); faded, or with a picture that has any alpha below 255, it blends.
TEST_F(SpriteTest, AnOpaquePictureAtFullOpacityIsDrawnUnblended)
{
    auto pictureOf = [](unsigned char alpha) {
        std::vector<unsigned char> px(4 * 4 * 4, 200);
        for (size_t i = 3; i < px.size(); i += 4) {
            px[i] = 255;
        }
        // Only the first pixel's alpha changes. With 254 it is a single step below opaque, and
        // that is enough to make the whole picture count as see-through.
        px[3] = alpha;
        EMImage* image = new EMImage();
        EMTexture2D* t = new EMTexture2D();
        EXPECT_TRUE(image->initWithRawData(px.data(), 4, 4, 8));
        EXPECT_TRUE(t->initWithImage(image));
        // The image goes before the first draw, so the texture must not need this reference once
        // it is initialised.
        image->release();
        t->autorelease();
        return t;
    };
    EMTexture2D* opaque = pictureOf(255);
    EMTexture2D* seeThrough = pictureOf(254);
    EXPECT_TRUE(opaque->isOpaque());
    EXPECT_FALSE(seeThrough->isOpaque());
    EMSprite* s = EMSprite::createFromTexture(opaque);
    s->setPosition(EMCoord(20, 30));
    // Reads the blend switch as the visit left it, so nothing that changes GL state may come
    // between the visit and the query.
    auto blends = [&] {
        s->visit();
        glFinish();
        return glIsEnabled(GL_BLEND) == GL_TRUE;
    };
    EXPECT_FALSE(blends());
    EXPECT_EQ(gl.pixel(20, 30), (std::array<uint8_t, 4>{ 200, 200, 200, 255 }));
    s->setOpacity(200);
    EXPECT_TRUE(blends());
    s->setOpacity(255);
    s->setTexture(seeThrough);
    EXPECT_TRUE(blends());
    s->setTexture(opaque);
    // This pair adds the picture to what is already there. Drawn unblended it would replace it, so
    // a custom pair blends even with an opaque texture at full opacity.
    s->setBlendFunc({ GL_ONE, GL_ONE });
    EXPECT_TRUE(blends());
}

// A sprite's quad is drawn as a list of two triangles (the rasteriser fills a rectangle given so
// on its fast path): turned, scaled, moved off whole pixels and blended, it leaves every pixel as
// the strip of the same four vertices leaves it.
TEST_F(SpriteTest, ItsTwoTrianglesCoverWhatTheStripCovered)
{
    std::vector<unsigned char> px;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Red changes with each column and green with each row, so a shifted texel shows.
            // Alpha runs from 60 to 200, so a pixel drawn twice, for instance along the edge the
            // two triangles share, would blend twice and differ.
            px.insert(px.end(), { static_cast<unsigned char>(30 * x), static_cast<unsigned char>(30 * y), 90,
                                  static_cast<unsigned char>(60 + 20 * x) });
        }
    }
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(px.data(), kEMPixelFormat_RGBA8888, 8, 8, EMExtent(8, 8));
    t->autorelease();
    EMSprite* s = EMSprite::createFromTexture(t);
    struct Case { float x, y, scale, rotation; GLubyte opacity; };
    const Case cases[] = { { 20, 30, 1, 0, 255 }, { 31.3f, 22.6f, 2.7f, 30, 255 }, { 40.5f, 41.25f, 3.1f, -75, 140 } };
    // The three cases are an upright sprite on whole pixels, one turned, scaled and off whole
    // pixels, and one that is faded as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        s->setPosition(EMCoord(c.x, c.y));
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setOpacity(c.opacity);
        glClearColor(0.2f, 0.4f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        test::EMTestGL::resetCallCounts();
        s->visit();
        EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 1u);
        EXPECT_EQ(test::EMTestGL::callCount("glDrawArrays"), 0u);
        const std::vector<uint8_t> triangles = gl.pixels();
        // The same program, texture, blend and client arrays (the sprite's quad) as a strip.
        glClear(GL_COLOR_BUFFER_BIT);
        // This draw uses whatever the visit left bound, so no call that changes the program,
        // texture, blending or vertex arrays may be put between the two.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        const std::vector<uint8_t> strip = gl.pixels();
        // Stops the test on a mismatch, since the loop below uses one index for both buffers.
        ASSERT_EQ(triangles.size(), strip.size());
        size_t differing = 0;
        for (size_t i = 0; i < strip.size(); ++i) {
            // Counts differing colour bytes and not pixels, so that a failure tells how far the
            // two pictures are apart.
            differing += triangles[i] != strip[i];
        }
        EXPECT_EQ(differing, 0u);
        EXPECT_NE(strip, std::vector<uint8_t>(strip.size(), strip[0])) << "the picture was drawn";
    }
}

// A picture wholly off the window issues no draw; one a pixel inside it does.
TEST_F(SpriteTest, APictureOffTheWindowIsNotDrawn)
{
    EMSprite* s = EMSprite::createFromTexture(solidTexture(8, 8, 0, 255, 0));
    struct Case
    {
        float x, y;
        unsigned draws;
    };
    // The window is 64 x 64; the picture spans 4 either side of its position.
    const Case cases[] = { { 20, 30, 1 }, { -4, 30, 0 }, { -3, 30, 1 }, { 68, 30, 0 }, { 67, 30, 1 },
                           { 20, -4, 0 }, { 20, 67, 1 }, { 20, 68, 0 }, { 90, 90, 0 } };
    // At x = -4 the picture spans -8 to 0 and only touches the edge, so it is not drawn; at -3 it
    // reaches 1, one column inside. On the far side 68 starts at 64, just outside, and 67 starts
    // at 63, the last column.
    for (const Case& c : cases) {
        s->setPosition(EMCoord(c.x, c.y));
        test::EMTestGL::resetCallCounts();
        s->visit();
        EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), c.draws) << c.x << "," << c.y;
    }
    s->setPosition(EMCoord(-3, 30));
    s->visit();
    glFinish();
    // Column 0 is the only one the picture covers at x = -3, so the draw that was counted also has
    // to land there.
    EXPECT_EQ(gl.pixel(0, 30), (std::array<uint8_t, 4>{ 0, 255, 0, 255 }));
    // Turned, its corners decide: at 45 degrees the half-diagonal is 5.66.
    s->setRotation(45);
    // The half-diagonal is 4 * 1.414 = 5.66. From -5 the right corner reaches 0.66, inside the
    // window; from -6 it ends at -0.34, outside. An upright picture at -5 would end at -1 and be
    // skipped.
    s->setPosition(EMCoord(-5, 30));
    test::EMTestGL::resetCallCounts();
    s->visit();
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 1u);
    s->setPosition(EMCoord(-6, 30));
    test::EMTestGL::resetCallCounts();
    s->visit();
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 0u);
}

TEST_F(SpriteTest, NullTextureShowsTheWhiteTexture)
{
    // A sprite made without a texture is given the shared white one and not left with null, so
    // code that reads its texture always finds one.
    EMSprite* s = EMSprite::create();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getTexture(), EMTextureCache::sharedTextureCache()->textureForPath(kEMWhiteTextureKey));
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 2u);
    // Setting null later falls back to the same cached texture.
    s->setTexture(nullptr);
    EXPECT_EQ(s->getTexture(), EMTextureCache::sharedTextureCache()->textureForPath(kEMWhiteTextureKey));
}

TEST_F(SpriteTest, LightnessSwitchesToTheHslProgram)
{
    EMSprite* s = EMSprite::createFromTexture(solidTexture(8, 8, 100, 100, 100));
    s->setPosition(EMCoord(10, 10));
    s->setOpacity(204);
    EMGLProgram* hsl = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_Position_HSL);
    // A lightness other than 0 turns the mode on and changes the program and the blend pair
    // together, before any visit.
    s->setLightness(0.3f);
    EXPECT_TRUE(s->isHslMode());
    EXPECT_EQ(s->getShaderProgram(), hsl);
    EXPECT_EQ(s->getBlendFunc().src, GLenum(GL_SRC_ALPHA));
    // The uniforms are written while drawing, so they can be read from the program only after a
    // visit. The opacity of 204 arrives as 204 / 255 = 0.8.
    s->visit();
    EXPECT_FLOAT_EQ(uniform(hsl, "AddLig"), 0.3f);
    EXPECT_FLOAT_EQ(uniform(hsl, "AddAlpha"), 204 / 255.0f);
    EXPECT_FLOAT_EQ(uniform(hsl, "AddRed"), 1.0f);

    // Going back to 0 changes only the blend source, to GL_ONE; the sprite stays on the HSL
    // program.
    s->setLightness(0);
    EXPECT_EQ(s->getBlendFunc().src, GLenum(GL_ONE));
    EXPECT_EQ(s->getShaderProgram(), hsl);

    s->setLightness(0.5f);
    // Changing the texture must not undo the mode: program, lightness and blend pair all have to
    // survive it.
    s->setTexture(solidTexture(4, 4, 255, 255, 255));
    EXPECT_TRUE(s->isHslMode());
    EXPECT_EQ(s->getShaderProgram(), hsl);
    EXPECT_FLOAT_EQ(s->getLightness(), 0.5f);
    EXPECT_EQ(s->getBlendFunc().src, GLenum(GL_SRC_ALPHA));
}

TEST_F(SpriteTest, DisplayFrameRoundTrip)
{
    EMTexture2D* t = solidTexture(64, 64, 255, 255, 255);
    EMSpriteFrame* f = EMSpriteFrame::createWithTexture(t, EMBounds(4, 8, 16, 12), false, EMCoord(1, 2),
                                                        EMExtent(20, 20));
    EMSprite* s = EMSprite::createFromFrame(f);
    EMSpriteFrame* back = s->getDisplayFrame();
    // The frame is rebuilt from the sprite's state, so it is compared value by value with f. Rect,
    // offset and size hold different numbers, so a swap of two fields would show.
    EXPECT_TRUE(back->getRectInPixels().equals(f->getRectInPixels()));
    EXPECT_TRUE(back->getOffsetInPixels().equals(f->getOffsetInPixels()));
    EXPECT_TRUE(back->getUntrimmedSizeInPixels().equals(f->getUntrimmedSizeInPixels()));
    EXPECT_TRUE(s->isFrameDisplayed(back));

    // An animation frame by index; an absent animation changes nothing.
    EMSpriteFrame* g = EMSpriteFrame::createWithTexture(t, EMBounds(0, 0, 8, 8), false, EMCoordZero, EMExtent(8, 8));
    EMAnimation* anim = EMAnimation::create();
    // Frames are numbered from 0 in the order of adding: f is 0 and g is 1, so index 1 below has
    // to show g.
    anim->addSpriteFrame(f);
    anim->addSpriteFrame(g);
    EMAnimationCache::sharedAnimationCache()->addAnimation(anim, "walk");
    s->setDisplayFrameFromAnimation("walk", 1);
    EXPECT_TRUE(s->isFrameDisplayed(g));
    // Index 0 would bring back f if the name were ignored; g staying on show means that the
    // missing animation was noticed.
    s->setDisplayFrameFromAnimation("run", 0);
    EXPECT_TRUE(s->isFrameDisplayed(g));
    EXPECT_EQ(EMAnimationCache::sharedAnimationCache()->animationByName("run"), nullptr);
}

} // namespace
