// Texture atlas, atlas node and atlas label: the index list, quad moves, capacity changes, chunked
// draws beyond 16384 quads (counted and read back), the character grid of the atlas label and the
// colour rules of the atlas node.
#include "SpriteFixture.h"

#include "EMAtlasNode.h"
#include "EMLabelAtlas.h"
#include "EMShaderCache.h"
#include "EMTextureAtlas.h"

using namespace ember;
using spritetest::Fixture;

namespace {

emVertexPCT_Quad quadAt(float x, float y, float w, float h, emRgba8 c = { 255, 255, 255, 255 })
{
    emVertexPCT_Quad q = {};
    q.bl = { { x, y, 0 }, c, { 0, 1 } };
    q.br = { { x + w, y, 0 }, c, { 1, 1 } };
    q.tl = { { x, y + h, 0 }, c, { 0, 0 } };
    q.tr = { { x + w, y + h, 0 }, c, { 1, 0 } };
    return q;
}

class AtlasTest : public Fixture
{
protected:
    // The colour program, unblended, as a batch node draws its atlas.
    static void useColourProgram()
    {
        EMGLProgram* p = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColor);
        p->use();
        p->setBuiltinUniforms();
        emGLBlendFunc(GL_ONE, GL_ZERO);
    }
};

TEST_F(AtlasTest, IndexListAndQuadMoves)
{
    EMTextureAtlas* atlas = EMTextureAtlas::create(solidTexture(4, 4, 255, 255, 255), 8);
    ASSERT_NE(atlas, nullptr);
    const uint16_t expected[12] = { 0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5 };
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(atlas->getIndices()[i], expected[i]) << i;
    }

    const emVertexPCT_Quad a = quadAt(1, 0, 1, 1), b = quadAt(2, 0, 1, 1), c = quadAt(3, 0, 1, 1);
    atlas->updateQuad(&a, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6u);
    atlas->removeAllQuads();

    atlas->insertQuad(&a, 0);
    atlas->insertQuad(&c, 1);  // at the end: nothing moves
    atlas->insertQuad(&b, 1);  // c moves up
    ASSERT_EQ(atlas->getTotalQuads(), 3u);
    EXPECT_EQ(atlas->getQuads()[0].bl.vertices.x, 1);
    EXPECT_EQ(atlas->getQuads()[1].bl.vertices.x, 2);
    EXPECT_EQ(atlas->getQuads()[2].bl.vertices.x, 3);
    atlas->removeQuadAtIndex(0);
    EXPECT_EQ(atlas->getQuads()[0].bl.vertices.x, 2);
    atlas->removeQuadAtIndex(1);  // the last: nothing moves
    EXPECT_EQ(atlas->getTotalQuads(), 1u);
    EXPECT_EQ(atlas->getQuads()[0].bl.vertices.x, 2);
}

TEST_F(AtlasTest, ResizeClampsAndKeepsSameCapacity)
{
    EMTextureAtlas* atlas = EMTextureAtlas::create(solidTexture(4, 4, 255, 255, 255), 4);
    const emVertexPCT_Quad q = quadAt(0, 0, 1, 1);
    for (uint32_t i = 0; i < 4; ++i) {
        atlas->updateQuad(&q, i);
    }
    EXPECT_TRUE(atlas->resizeCapacity(4));
    EXPECT_EQ(atlas->getTotalQuads(), 4u);
    EXPECT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(atlas->getCapacity(), 2u);
    EXPECT_EQ(atlas->getTotalQuads(), 2u);
    EXPECT_TRUE(atlas->resizeCapacity(20000));
    // Past 16384 quads the indices start again from 0 for the next chunk.
    EXPECT_EQ(atlas->getIndices()[16384 * 6], 0);
    EXPECT_EQ(atlas->getIndices()[16385 * 6], 4);
}

// Capacity 0 is an empty atlas, not a failure: the arrays are freed once, and the atlas grows again.
TEST_F(AtlasTest, ResizeToZeroEmptiesAndGrowsAgain)
{
    EMTextureAtlas* atlas = EMTextureAtlas::create(solidTexture(4, 4, 255, 255, 255), 4);
    ASSERT_NE(atlas, nullptr);
    const emVertexPCT_Quad q = quadAt(0, 0, 1, 1);
    atlas->updateQuad(&q, 2);
    EXPECT_TRUE(atlas->resizeCapacity(0));
    EXPECT_EQ(atlas->getCapacity(), 0u);
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    atlas->drawQuads();
    EXPECT_TRUE(atlas->resizeCapacity(3));
    EXPECT_EQ(atlas->getCapacity(), 3u);
    atlas->updateQuad(&q, 2);
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    EXPECT_EQ(atlas->getIndices()[12], 8);
}

// More quads than 16-bit indices reach: drawn in chunks whose attributes start at their own first
// quad, so the quads after 16384 land where they belong (and not on quads 0...).
TEST_F(AtlasTest, LargeAtlasDrawsInChunksAtTheirOwnQuads)
{
    const uint32_t total = 2 * kEMMaxQuadsPerDraw + 5;
    EMTextureAtlas* atlas = EMTextureAtlas::create(solidTexture(4, 4, 255, 255, 255), total);
    ASSERT_NE(atlas, nullptr);
    // Every quad off-screen except the last of each chunk, each at its own pixel column.
    for (uint32_t i = 0; i < total; ++i) {
        emVertexPCT_Quad q = quadAt(-100, -100, 1, 1);
        if (i == kEMMaxQuadsPerDraw - 1) {
            q = quadAt(10, 10, 4, 4, { 255, 0, 0, 255 });
        } else if (i == 2 * kEMMaxQuadsPerDraw - 1) {
            q = quadAt(20, 10, 4, 4, { 0, 255, 0, 255 });
        } else if (i == total - 1) {
            q = quadAt(30, 10, 4, 4, { 0, 0, 255, 255 });
        }
        atlas->updateQuad(&q, i);
    }
    useColourProgram();
    test::EMTestGL::resetCallCounts();
    atlas->drawQuads();
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 3u);
    EXPECT_EQ(gl.pixel(11, 11), (std::array<uint8_t, 4>{ 255, 0, 0, 255 }));
    EXPECT_EQ(gl.pixel(21, 11), (std::array<uint8_t, 4>{ 0, 255, 0, 255 }));
    EXPECT_EQ(gl.pixel(31, 11), (std::array<uint8_t, 4>{ 0, 0, 255, 255 }));

    // The array object points at quad 0 again: a small draw afterwards shows quad 0.
    clear();
    const emVertexPCT_Quad first = quadAt(40, 40, 4, 4, { 255, 255, 0, 255 });
    atlas->updateQuad(&first, 0);
    atlas->drawNumberOfQuads(1, 0);
    EXPECT_EQ(gl.pixel(41, 41), (std::array<uint8_t, 4>{ 255, 255, 0, 255 }));
}

TEST_F(AtlasTest, NothingToDrawMakesNoCall)
{
    EMTextureAtlas* atlas = EMTextureAtlas::create(solidTexture(4, 4, 255, 255, 255), 4);
    test::EMTestGL::resetCallCounts();
    atlas->drawQuads();
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 0u);
}

// Quads wholly off the window issue no draw; the next draw, one quad moved inside, shows the quads
// changed while nothing was drawn.
TEST_F(AtlasTest, QuadsOffTheWindowAreNotDrawn)
{
    EMTextureAtlas* atlas = EMTextureAtlas::create(solidTexture(4, 4, 255, 255, 255), 3);
    ASSERT_NE(atlas, nullptr);
    const emVertexPCT_Quad off[3] = { quadAt(-8, 10, 8, 8), quadAt(64, 10, 8, 8), quadAt(10, 64, 4, 4) };
    for (uint32_t i = 0; i < 3; ++i) {
        atlas->updateQuad(&off[i], i);
    }
    useColourProgram();
    test::EMTestGL::resetCallCounts();
    atlas->drawQuads();
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 0u);
    const emVertexPCT_Quad red = quadAt(-9, 10, 8, 8, { 255, 0, 0, 255 });
    atlas->updateQuad(&red, 0);
    const emVertexPCT_Quad green = quadAt(64, 10, 8, 8, { 0, 255, 0, 255 });
    atlas->updateQuad(&green, 1);
    atlas->drawNumberOfQuads(2, 0);
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 0u) << "still off";
    // One pixel of the red quad inside, the blue one wholly.
    const emVertexPCT_Quad edge = quadAt(-8, 10, 9, 8, { 255, 0, 0, 255 });
    atlas->updateQuad(&edge, 0);
    const emVertexPCT_Quad blue = quadAt(20, 20, 4, 4, { 0, 0, 255, 255 });
    atlas->updateQuad(&blue, 2);
    atlas->drawQuads();
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 1u);
    EXPECT_EQ(gl.pixel(0, 12), (std::array<uint8_t, 4>{ 255, 0, 0, 255 }));
    EXPECT_EQ(gl.pixel(21, 21), (std::array<uint8_t, 4>{ 0, 0, 255, 255 }));
}

TEST_F(AtlasTest, LabelMapsCharactersThroughTheGrid)
{
    // 10 items of 8x8 across, 2 rows: '7' is column 7 of row 0 and ':' column 0 of row 1.
    EMLabelAtlas* label = EMLabelAtlas::create("7:", solidTexture(80, 16, 255, 255, 255), 8, 8, '0');
    ASSERT_NE(label, nullptr);
    const emVertexPCT_Quad* q = label->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(q[0].tl.texCoords.u, 7 * 8 / 80.0f);
    EXPECT_FLOAT_EQ(q[0].tl.texCoords.v, 0.0f);
    EXPECT_FLOAT_EQ(q[1].tl.texCoords.u, 0.0f);
    EXPECT_FLOAT_EQ(q[1].tl.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(q[1].bl.texCoords.v, 1.0f);
    EXPECT_FLOAT_EQ(q[1].tr.vertices.x, 16.0f);
    EXPECT_EQ(label->getContentSize().width, 16.0f);

    // Longer text: capacity follows the length. Shorter: capacity and total stay, fewer are drawn.
    label->setString("12345");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5u);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 5u);
    label->setString("9");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5u);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 5u);
    EXPECT_EQ(label->getQuadsToDraw(), 1u);
    EXPECT_STREQ(label->getString(), "9");

    // Below the start character: wraps modulo 256 far into the grid (row 25 of a 10-wide grid).
    label->setString("/");
    EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[0].tl.texCoords.u, 5 * 8 / 80.0f);
    EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[0].tl.texCoords.v, 25 * 8 / 16.0f);
}

TEST_F(AtlasTest, LabelDrawsItsItems)
{
    // Left half red, right half green: "01" shows red then green.
    std::vector<unsigned char> px;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            px.insert(px.end(), { x < 8 ? uint8_t(255) : uint8_t(0), x < 8 ? uint8_t(0) : uint8_t(255), 0, 255 });
        }
    }
    EMLabelAtlas* label = EMLabelAtlas::create("10", rawTexture(px, 16, 8), 8, 8, '0');
    ASSERT_NE(label, nullptr);
    label->visit();
    EXPECT_EQ(gl.pixel(3, 3), (std::array<uint8_t, 4>{ 0, 255, 0, 255 }));
    EXPECT_EQ(gl.pixel(11, 3), (std::array<uint8_t, 4>{ 255, 0, 0, 255 }));
    EXPECT_EQ(gl.pixel(20, 3), (std::array<uint8_t, 4>{ 0, 0, 0, 0 }));
}

TEST_F(AtlasTest, ItemSizesThatWouldDivideByZeroFailTheInit)
{
    struct Case {
        int textureWidth;
        unsigned itemWidth;
        unsigned itemHeight;
    };
    const Case cases[] = { { 80, 0, 8 }, { 80, 8, 0 }, { 4, 8, 8 } };
    for (const Case& c : cases) {
        EXPECT_EQ(EMLabelAtlas::create("12", solidTexture(c.textureWidth, 16, 255, 255, 255), c.itemWidth,
                                       c.itemHeight, '0'),
                  nullptr)
            << c.textureWidth << " " << c.itemWidth << "x" << c.itemHeight;
    }
    EXPECT_EQ(EMLabelAtlas::create("12", static_cast<EMTexture2D*>(nullptr), 8, 8, '0'), nullptr);
}

TEST_F(AtlasTest, OpacityModifiesTheColourPassedDown)
{
    EMAtlasNode* node = EMAtlasNode::create(solidTexture(16, 16, 255, 255, 255), 8, 8, 1);
    ASSERT_NE(node, nullptr);
    node->setOpacityModifyRGB(true);
    node->setOpacity(128);
    EXPECT_EQ(node->getDisplayedColor(), (emRgb8{ 128, 128, 128 }));
    EXPECT_EQ(node->getColor(), emWHITE);
    node->setOpacityModifyRGB(false);
    EXPECT_EQ(node->getDisplayedColor(), emWHITE);
}

} // namespace
