/*
 * Checks the value types for points, sizes and rectangles, the point maths and the 2D affine
 * transforms against small numbers that can be worked by hand. Each test builds its own values and
 * shares no state with the others, so they can run in any order. Results that pass through sine,
 * cosine or an inversion are compared with a tolerance. The equals methods used along the way
 * carry a tolerance of their own, which the first test pins down.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EMAffine2D.h"
#include "EMGeometry.h"
#include "EMPointMath.h"

USING_NS_EM;

namespace {

TEST(GeometryTest, EqualityUsesAnAbsoluteEpsilon)
{
    // The tolerance lies between these two cases: a difference of 1e-8 counts as equal and one of
    // 2e-7 does not.
    EXPECT_TRUE(EMCoordZero.equals(EMCoord(1e-8f, -1e-8f)));
    EXPECT_FALSE(EMCoordZero.equals(EMCoord(2e-7f, 0.0f)));
    EXPECT_TRUE(EMExtent(3, 4).equals(EMExtent(3, 4)));
    EXPECT_FALSE(EMBounds(0, 0, 1, 1).equals(EMBounds(0, 0, 1, 1.001f)));
    EMCoord neg = -EMCoord(0.0f, 2.0f);
    // Negating 0.0f must give -0.0f. That compares equal to zero, so only the sign bit tells a
    // true negation from 0 - x, which would give +0.0f.
    EXPECT_TRUE(std::signbit(neg.x));
    EXPECT_EQ(-2.0f, neg.y);
    EMCoord fromSize(EMExtent(5, 6));
    EXPECT_TRUE(fromSize.equals(EMCoord(5, 6)));
    EXPECT_TRUE(((EMCoord(1, 2) + EMCoord(3, 4)) * 2.0f / 4.0f - EMCoord(1, 1)).equals(EMCoord(1, 2)));
}

TEST(GeometryTest, ContainmentAndIntersectionIncludeEdges)
{
    const EMBounds r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint(EMCoord(10, 10)));
    EXPECT_TRUE(r.containsPoint(EMCoord(0, 5)));
    EXPECT_FALSE(r.containsPoint(EMCoord(10.001f, 5)));
    EXPECT_TRUE(r.intersectsRect(EMBounds(10, 0, 5, 5)));
    EXPECT_TRUE(EMBounds(10, 0, 5, 5).intersectsRect(r));
    EXPECT_FALSE(r.intersectsRect(EMBounds(10.5f, 0, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(EMBounds(0, -6, 5, 5)));
    // A negative width is kept as given, not normalised: minimum x is 0 and maximum x is -10, so
    // no x can be at or above the one and at or below the other, and even the origin's edge is
    // outside.
    const EMBounds negative(0, 0, -10, 10);
    EXPECT_LT(negative.getMaxX(), negative.getMinX());
    EXPECT_FALSE(negative.containsPoint(EMCoord(-5, 5)));
    EXPECT_FALSE(negative.containsPoint(EMCoord(0, 5)));
}

TEST(GeometryTest, ParsersAcceptOnlyWellFormedBraces)
{
    struct Case {
        const char* text;
        float x, y;
    };
    // A malformed shape, such as a missing part, a third number or an extra brace, gives zero for
    // both values. A part that is present but not a number reads as 0 alone, so {a,4} keeps its 4.
    // Blanks around the braces and exponents are accepted.
    const Case points[] = {
        {"{3,4}", 3, 4}, {"{3,4,5}", 0, 0}, {"{3}", 0, 0},   {"3,4", 0, 0},       {"{,4}", 0, 0},
        {"}3,4{", 0, 0}, {"{a,4}", 0, 4},   {"", 0, 0},      {" {-1.5, 2e1} ", -1.5f, 20}, {"{3,}", 0, 0},
        {"{{3,4}", 0, 0},
    };
    for (const Case& c : points) {
        EMCoord p = EMCoordFromString(c.text);
        EXPECT_EQ(c.x, p.x) << c.text;
        EXPECT_EQ(c.y, p.y) << c.text;
        EMExtent s = EMExtentFromString(c.text);
        EXPECT_EQ(c.x, s.width) << c.text;
        EXPECT_EQ(c.y, s.height) << c.text;
    }
    EXPECT_TRUE(EMCoordFromString(nullptr).equals(EMCoordZero));

    struct RectCase {
        const char* text;
        EMBounds expected;
    };
    const RectCase rects[] = {
        {"{{1,2},{3,4}}", EMBounds(1, 2, 3, 4)},
        {"{{1,2},{3,4}", EMBoundsZero},
        {"{{0,0},{64,32}}", EMBounds(0, 0, 64, 32)},
        {"{{1,2}{3,4}}", EMBoundsZero},
        {"{{1,2,3},{3,4}}", EMBoundsZero},
        {"{{1,2},{a,4}}", EMBounds(1, 2, 0, 4)},
        {"", EMBoundsZero},
    };
    for (const RectCase& c : rects) {
        EXPECT_TRUE(EMBoundsFromString(c.text).equals(c.expected)) << c.text;
    }
    EXPECT_TRUE(EMBoundsFromString(nullptr).equals(EMBoundsZero));
}

TEST(GeometryTest, LineIntersectionOnInfiniteLines)
{
    struct Case {
        EMCoord a, b, c, d;
        bool hit;
        float s, t;
    };
    const Case cases[] = {
        {{0, 0}, {1, 0}, {0, 1}, {0, 2}, true, 0, -1},     // meet outside both segments
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, 0.5f, 0.5f},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, -1, -1},   // parallel, apart: undivided S and T
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, true, 0, 0},      // on each other
    };
    for (const Case& c : cases) {
        float s = 99, t = 99;
        EXPECT_EQ(c.hit, empLineIntersect(c.a, c.b, c.c, c.d, &s, &t));
        EXPECT_FLOAT_EQ(c.s, s);
        EXPECT_FLOAT_EQ(c.t, t);
    }
    float s = 99, t = 99;
    // A line given by two equal points has no direction. The function returns false before it
    // writes, so s and t keep 99, unlike the parallel case above, which overwrites them.
    EXPECT_FALSE(empLineIntersect(EMCoord(1, 1), EMCoord(1, 1), EMCoord(0, 0), EMCoord(0, 1), &s, &t));
    EXPECT_FALSE(empLineIntersect(EMCoord(0, 0), EMCoord(0, 1), EMCoord(2, 2), EMCoord(2, 2), &s, &t));
    EXPECT_EQ(99.0f, s);
    EXPECT_EQ(99.0f, t);
}

TEST(GeometryTest, PointFunctions)
{
    EXPECT_TRUE(empNormalize(EMCoordZero).equals(EMCoord(1, 0)));
    EMCoord n = empNormalize(EMCoord(3, 4));
    EXPECT_FLOAT_EQ(0.6f, n.x);
    EXPECT_FLOAT_EQ(0.8f, n.y);
    EXPECT_EQ(5.0f, empLength(EMCoord(3, 4)));
    // Bounds given in the wrong order are swapped: 5 against 10 and 0 stays 5. empClamp does the
    // same for x and y separately.
    EXPECT_EQ(5.0f, clampf(5, 10, 0));
    EXPECT_EQ(0.0f, clampf(-1, 10, 0));
    EXPECT_EQ(10.0f, clampf(11, 0, 10));
    EXPECT_TRUE(empClamp(EMCoord(-5, 50), EMCoord(10, 10), EMCoord(0, 0)).equals(EMCoord(0, 10)));
    EXPECT_TRUE(empLerp(EMCoord(0, 0), EMCoord(10, 20), 0.25f).equals(EMCoord(2.5f, 5)));
    EXPECT_FLOAT_EQ(static_cast<float>(M_PI / 2), empToAngle(EMCoord(0, 3)));
    EXPECT_TRUE(empFromExtent(EMExtent(7, 8)).equals(EMCoord(7, 8)));
    // Relative to the pivot (1, 1) the point is (1, 0); a quarter turn makes it (0, 1), and adding
    // the pivot back gives (1, 2).
    EMCoord r = empRotateByAngle(EMCoord(2, 1), EMCoord(1, 1), static_cast<float>(M_PI / 2));
    EXPECT_NEAR(1.0f, r.x, 1e-6);
    EXPECT_NEAR(2.0f, r.y, 1e-6);
}

TEST(GeometryTest, AffineTransforms)
{
    const EMAffine2D t = EMAffine2DTranslate(
        EMAffine2DRotate(EMAffine2DMake(2, 0, 0, 3, 5, 6), 0.7f), 1.5f, -2.0f);
    const EMAffine2D id = EMAffine2DConcat(EMAffine2DInvert(t), t);
    const float got[] = {id.a, id.b, id.c, id.d, id.tx, id.ty};
    const float want[] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(want[i], got[i], 1e-5) << i;
    }

    // Translation happens in the transform's own frame.
    const EMAffine2D scaled = EMAffine2DTranslate(EMAffine2DMake(2, 0, 0, 3, 1, 1), 1, 1);
    EXPECT_EQ(3.0f, scaled.tx);
    EXPECT_EQ(4.0f, scaled.ty);

    // Concat applies the first argument first.
    const EMAffine2D move = EMAffine2DMake(1, 0, 0, 1, 10, 0);
    const EMAffine2D twice = EMAffine2DMake(2, 0, 0, 2, 0, 0);
    // Moving first gives (11, 1), doubled to (22, 2); doubling first gives (2, 2), moved to (12,
    // 2).
    EXPECT_TRUE(EMCoordApplyAffineTransform(EMCoord(1, 1), EMAffine2DConcat(move, twice)).equals(EMCoord(22, 2)));
    EXPECT_TRUE(EMCoordApplyAffineTransform(EMCoord(1, 1), EMAffine2DConcat(twice, move)).equals(EMCoord(12, 2)));

    // The result is the upright box around the four turned corners (0, 0), (0, 2), (-1, 0) and
    // (-1, 2), so width and height change places and the origin moves to x = -1.
    const EMBounds box = EMBoundsApplyAffineTransform(EMBounds(0, 0, 2, 1),
                                                      EMAffine2DRotate(EMAffine2DIdentity, static_cast<float>(M_PI / 2)));
    EXPECT_NEAR(-1.0f, box.origin.x, 1e-6);
    EXPECT_NEAR(0.0f, box.origin.y, 1e-6);
    EXPECT_NEAR(1.0f, box.size.width, 1e-6);
    EXPECT_NEAR(2.0f, box.size.height, 1e-6);

    float m[16];
    EMAffine2DToGL(EMAffine2DMakeIdentity(), m);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ((i % 5 == 0) ? 1.0f : 0.0f, m[i]) << i;
    }
    EMAffine2DToGL(EMAffine2DMake(1, 2, 3, 4, 5, 6), m);
    // The matrix is stored by columns: c opens the second column at index 4, and ty sits in the
    // fourth column at 12 + 1.
    EXPECT_EQ(3.0f, m[4]);
    EXPECT_EQ(6.0f, m[13]);
}

}  // namespace
