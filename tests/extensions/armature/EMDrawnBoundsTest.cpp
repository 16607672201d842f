// The armature's kept drawn box: after each change it rests on (an animation frame, the figure's
// transform, a bone's display, a skin's visibility or frame, a bone taken off) it is the box of the
// pixels the next draw lights, read back from the surface.
#include "ArmatureFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace armtest;

namespace {

class DrawnBoundsTest : public ArmatureFixture
{
protected:
    // The box of the lit pixels after a draw of the armature; false when none is lit.
    bool litBox(EMArmature* a, float* minX, float* minY, float* maxX, float* maxY)
    {
        render(a);
        int x0 = 64, y0 = 64, x1 = -1, y1 = -1;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (gl.pixel(x, y)[3] == 0)
                    continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
        }
        *minX = float(x0);
        *minY = float(y0);
        *maxX = float(x1);
        *maxY = float(y1);
        return x1 >= 0;
    }
};

} // namespace

TEST_F(DrawnBoundsTest, TheKeptBoxFollowsEveryChangeItRestsOn)
{
    EMTexture2D* red = addFrame("red.png", 8, 8, 255, 0, 0);
    addFrameOf("small.png", red, 0, 0, 4, 4);
    addFrame("blue.png", 6, 6, 0, 0, 255);
    Def d = define("box");
    // "walker" slides 12 pixels right over 12 frames; "hat" stands still beside it, on another picture.
    bone(d, "walker", "", 0, { "red.png", "small.png" }, 20, 20);
    bone(d, "hat", "", 1, { "blue.png" }, 40, 30);
    EMMovementData* m = movement(d, "slide", 12, 0, false);
    EMMovementBoneData* walk = track(m, "walker");
    key(walk, 0, 0, 0);
    key(walk, 12, 12, 0);
    key(track(m, "hat"), 0);
    registerDef(d);
    EMArmature* a = EMArmature::create("box");
    ASSERT_NE(nullptr, a);
    a->getAnimation()->play("slide");
    // Clear of the surface's edges: a display just shown stands at the bones' origin until its
    // bone's next update places it.
    a->setPosition(EMCoord(8, 8));
    a->update(kFrame);
    EMBone* walker = a->getBone("walker");
    EMBone* hat = a->getBone("hat");
    ASSERT_NE(nullptr, walker);
    ASSERT_NE(nullptr, hat);

    struct Case
    {
        const char* what;
        std::function<void()> change;
        bool oneTexture;
    };
    const Case cases[] = {
        { "as first updated", [] {}, false },
        { "six animation frames on", [&] { for (int i = 0; i < 6; ++i) a->update(kFrame); }, false },
        { "the figure moved", [&] { a->setPosition(EMCoord(-9, 5)); }, false },
        { "the figure mirrored", [&] { a->setScaleX(-1.0f); a->setPosition(EMCoord(60, 5)); }, false },
        { "the figure back", [&] { a->setScaleX(1.0f); a->setPosition(EMCoord(8, 8)); }, false },
        { "the walker's smaller frame shown", [&] { walker->changeDisplayWithIndex(1, false); }, false },
        { "the hat's skin hidden", [&] { hat->getDisplayManager()->setVisible(false); }, true },
        { "the hat's skin shown", [&] { hat->getDisplayManager()->setVisible(true); }, false },
        { "the walker's frame set by hand",
          [&] {
              static_cast<EMSkin*>(walker->getDisplayManagerCurrentNode())
                  ->setTextureRect(EMBounds(0, 0, 8, 2), false, EMExtent(8, 8));
          },
          false },
        { "the walker's display taken off", [&] { walker->changeDisplayWithIndex(-1, false); }, true },
        { "the walker's display back, frames on",
          [&] {
              walker->changeDisplayWithIndex(0, false);
              for (int i = 0; i < 3; ++i) a->update(kFrame);
          },
          false },
        { "the hat taken off", [&] { a->removeBone(hat, true); }, true },
    };
    float lastMinX = -1;
    int moves = 0;
    for (const Case& c : cases) {
        c.change();
        EMBounds box;
        EMTexture2D* texture = nullptr;
        ASSERT_TRUE(a->getDrawnBounds(&box, &texture)) << c.what;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        ASSERT_TRUE(litBox(a, &minX, &minY, &maxX, &maxY)) << c.what;
        // A pixel is lit when its centre is covered: the box's edges lie within half a pixel.
        EXPECT_NEAR(box.getMinX(), minX, 0.5f) << c.what;
        EXPECT_NEAR(box.getMinY(), minY, 0.5f) << c.what;
        EXPECT_NEAR(box.getMaxX(), maxX, 0.5f) << c.what;
        EXPECT_NEAR(box.getMaxY(), maxY, 0.5f) << c.what;
        EXPECT_EQ(c.oneTexture, texture != nullptr) << c.what;
        moves += std::fabs(box.getMinX() - lastMinX) > 1.0f ? 1 : 0;
        lastMinX = box.getMinX();
    }
    // The cases move the box: a box that stayed put would have passed them by chance.
    EXPECT_GE(moves, 5);
}

TEST_F(DrawnBoundsTest, AnArmatureItCannotBoundSaysSoUntilItCanAgain)
{
    addFrame("red.png", 8, 8, 255, 0, 0);
    Def inner = define("inner");
    bone(inner, "core", "", 0, { "red.png" }, 0, 0);
    key(track(movement(inner, "idle", 4), "core"), 0);
    registerDef(inner);
    Def outer = define("outer");
    // Its one bone shows a picture, or another armature, whose extent the box does not hold.
    bone(outer, "arm", "", 0, { "red.png", "@inner" }, 20, 20);
    key(track(movement(outer, "idle", 4), "arm"), 0);
    registerDef(outer);
    EMArmature* a = EMArmature::create("outer");
    ASSERT_NE(nullptr, a);
    a->update(kFrame);
    EMBounds box;
    EXPECT_TRUE(a->getDrawnBounds(&box));
    EMBone* arm = a->getBone("arm");
    arm->changeDisplayWithIndex(1, false);
    EXPECT_FALSE(a->getDrawnBounds(&box));
    arm->changeDisplayWithIndex(0, false);
    EXPECT_TRUE(a->getDrawnBounds(&box));
    // A child that is no bone.
    EMNode* other = EMNode::create();
    a->addChild(other);
    EXPECT_FALSE(a->getDrawnBounds(&box));
    a->removeChild(other, true);
    EXPECT_TRUE(a->getDrawnBounds(&box));
    EXPECT_NEAR((box.getMinX() + box.getMaxX()) / 2, 20.0f, 0.01f);
    EXPECT_NEAR((box.getMinY() + box.getMaxY()) / 2, 20.0f, 0.01f);
}
