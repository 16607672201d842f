// Draw node and draw primitives: vertex counts and band geometry of polygons, buffer growth, the
// draw colour, segment counts, and the shapes read back from the surface.
#include "../sprites/SpriteFixture.h"

#include "EMDrawNode.h"
#include "EMDrawingPrimitives.h"
#include "EMGLProgram.h"
#include "EMShaderCache.h"

using namespace ember;
using spritetest::Fixture;

namespace {

class DrawTest : public Fixture
{
protected:
    void TearDown() override
    {
        emDrawFree();
        Fixture::TearDown();
    }
};

const EMCoord kSquare[4] = { EMCoord(0, 0), EMCoord(10, 0), EMCoord(10, 10), EMCoord(0, 10) };

TEST_F(DrawTest, PolygonVertexCountsAndBand)
{
    EMDrawNode* node = EMDrawNode::create();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getCapacity(), 512);
    node->drawPolygon(kSquare, 4, emRgbaF{ 1, 0, 0, 1 }, 0, emRgbaF{ 0, 0, 0, 0 });
    EXPECT_EQ(node->getVertexCount(), 30);
    // Without an outline the fill moves half a point against the corner offsets (which point into
    // a counter-clockwise polygon).
    EXPECT_FLOAT_EQ(node->getBuffer()[0].vertices.x, -0.5f);
    EXPECT_FLOAT_EQ(node->getBuffer()[0].vertices.y, -0.5f);

    node->clear();
    node->drawPolygon(kSquare, 4, emRgbaF{ 1, 0, 0, 1 }, 2, emRgbaF{ 0, 0, 1, 1 });
    const emVertex2PCT* v = node->getBuffer();
    EXPECT_FLOAT_EQ(v[0].vertices.x, 0);  // fill not inset
    // First band's corners at the first point: (-2, -2) and (2, 2).
    const emVertex2PCT* band = v + 6;
    EXPECT_FLOAT_EQ(band[0].vertices.x, -2);
    EXPECT_FLOAT_EQ(band[0].vertices.y, -2);
    EXPECT_FLOAT_EQ(band[4].vertices.x, 2);
    EXPECT_FLOAT_EQ(band[4].vertices.y, 2);
    EXPECT_EQ(band[0].colors.b, 255);
    EXPECT_EQ(band[0].colors.r, 0);

    // Fewer than 2 points add nothing; 2 points only the band.
    node->clear();
    node->drawPolygon(kSquare, 1, emRgbaF{ 1, 1, 1, 1 }, 0, emRgbaF{ 0, 0, 0, 0 });
    EXPECT_EQ(node->getVertexCount(), 0);
    node->drawPolygon(kSquare, 2, emRgbaF{ 1, 1, 1, 1 }, 0, emRgbaF{ 0, 0, 0, 0 });
    EXPECT_EQ(node->getVertexCount(), 12);
}

TEST_F(DrawTest, BufferGrowsAndClearDrawsNothing)
{
    EMDrawNode* node = EMDrawNode::create();
    for (int i = 0; i < 17; ++i) {
        node->drawPolygon(kSquare, 4, emRgbaF{ 1, 1, 1, 1 }, 0, emRgbaF{ 0, 0, 0, 0 });
    }
    EXPECT_EQ(node->getVertexCount(), 510);
    node->drawPolygon(kSquare, 4, emRgbaF{ 1, 1, 1, 1 }, 0, emRgbaF{ 0, 0, 0, 0 });
    EXPECT_EQ(node->getCapacity(), 1024);

    node->clear();
    test::EMTestGL::resetCallCounts();
    node->visit();
    node->visit();
    EXPECT_EQ(test::EMTestGL::callCount("glBufferData"), 1u);
    EXPECT_EQ(test::EMTestGL::callCount("glDrawArrays"), 2u);
}

TEST_F(DrawTest, PolygonIsDrawnWithItsBorder)
{
    EMDrawNode* node = EMDrawNode::create();
    const EMCoord square[4] = { EMCoord(20, 20), EMCoord(40, 20), EMCoord(40, 40), EMCoord(20, 40) };
    node->drawPolygon(square, 4, emRgbaF{ 1, 0, 0, 1 }, 2, emRgbaF{ 0, 0, 1, 1 });
    node->visit();
    EXPECT_EQ(gl.pixel(30, 30), (std::array<uint8_t, 4>{ 255, 0, 0, 255 }));
    EXPECT_EQ(gl.pixel(20, 30), (std::array<uint8_t, 4>{ 0, 0, 255, 255 }));  // on the edge: the band
    EXPECT_EQ(gl.pixel(18, 30), (std::array<uint8_t, 4>{ 0, 0, 255, 255 }));  // outside by 1.5: still band
    EXPECT_EQ(gl.pixel(16, 30), (std::array<uint8_t, 4>{ 0, 0, 0, 0 }));
}

TEST_F(DrawTest, PrimitivesUseTheDrawColour)
{
    emDrawColor4B(255, 0, 0, 128);
    const emRgbaF c = emDrawGetColor();
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    EXPECT_FALSE(emDrawIsInitialized());

    emGLBlendFunc(GL_ONE, GL_ZERO);
    emDrawColor4B(0, 255, 0, 255);
    emDrawLine(EMCoord(5.5f, 2), EMCoord(5.5f, 60));
    EXPECT_TRUE(emDrawIsInitialized());
    EXPECT_EQ(gl.pixel(5, 30), (std::array<uint8_t, 4>{ 0, 255, 0, 255 }));

    emDrawSolidRect(EMCoord(20, 20), EMCoord(30, 30), emRgbaF{ 0, 0, 1, 1 });
    EXPECT_EQ(gl.pixel(25, 25), (std::array<uint8_t, 4>{ 0, 0, 255, 255 }));
    EXPECT_EQ(gl.pixel(31, 25), (std::array<uint8_t, 4>{ 0, 0, 0, 0 }));

    EMGLProgram* p = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_Position_uColor);
    float uploaded[4] = { 0, 0, 0, 0 };
    glGetUniformfv(p->getProgram(), glGetUniformLocation(p->getProgram(), "u_color"), uploaded);
    EXPECT_FLOAT_EQ(uploaded[2], 1.0f);
}

// An open triangle outline has two segments, a closed one three: the third edge is read back.
TEST_F(DrawTest, OpenAndClosedOutlines)
{
    const EMCoord tri[3] = { EMCoord(10.5f, 10.5f), EMCoord(50.5f, 10.5f), EMCoord(10.5f, 50.5f) };
    emGLBlendFunc(GL_ONE, GL_ZERO);
    emDrawColor4B(255, 255, 255, 255);
    emDrawPoly(tri, 3, false);
    EXPECT_EQ(gl.pixel(30, 10)[0], 255);
    EXPECT_EQ(gl.pixel(10, 30)[0], 0);  // on the closing edge from (10,50) back to (10,10)
    clear();
    emDrawPoly(tri, 3, true);
    EXPECT_EQ(gl.pixel(10, 30)[0], 255);
    test::EMTestGL::resetCallCounts();
    emDrawPoly(tri, 0, true);
    EXPECT_EQ(test::EMTestGL::callCount("glDrawArrays"), 1u);
}

} // namespace
