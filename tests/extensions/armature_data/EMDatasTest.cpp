/*
 * Checks the plain definition classes of the armature data without any file reader. One group
 * works on values: defaults, differences between two nodes, colours and frame copies, using stack
 * objects that are never handed to a container. The other builds animations, armatures and
 * textures on the heap and registers parts by name, where containers hold references of their own
 * and the test has to release the ones it created.
 */
#include "EMDatas.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ember;
using namespace ember::extension;

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

TEST(EMArmatureDefinitions, NewFrameHasItsDefaults)
{
    EMFrameData frame;
    EXPECT_EQ(frame.duration, 1);
    EXPECT_TRUE(frame.tweenFrame);
    EXPECT_EQ(frame.displayIndex, 0);
    EXPECT_EQ(frame.blend.src, 1u);
    EXPECT_EQ(frame.blend.dst, 771u);
    EXPECT_EQ(frame.easingParamCount, 0);
    EXPECT_EQ(frame.easingParams, nullptr);
    // The sum of 4 * 255 stands for four full channels, so a new frame is opaque white.
    EXPECT_EQ(frame.a + frame.r + frame.g + frame.b, 4 * 255);
    EXPECT_FALSE(frame.usesColor);
}

// The result is to minus from. With the limit on, a skew difference beyond pi is corrected by one
// full turn, so 4 becomes 4 - 2 pi, about -2.28; without it, 4 stays 4.
TEST(EMArmatureDefinitions, SubtractCorrectsSkewsOnceAndAddsFullTurns)
{
    struct Case { float fromSkew; float toSkew; bool limit; float tweenRotation; float skewX; float skewY; };
    const Case cases[] = {
        { 0.0f, 4.0f, false, 0.0f, 4.0f, 4.0f },
        { 0.0f, 4.0f, true, 0.0f, 4.0f - 2 * kPi, 4.0f - 2 * kPi },
        { 0.0f, -4.0f, true, 0.0f, -4.0f + 2 * kPi, -4.0f + 2 * kPi },
        { 0.0f, 10.0f, true, 0.0f, 10.0f - 2 * kPi, 10.0f - 2 * kPi },   // beyond 3 pi stays above pi
        { 1.0f, 1.0f, false, 1.0f, 2 * kPi, -2 * kPi },
        { 0.0f, 4.0f, true, 1.0f, 4.0f, 4.0f - 4 * kPi },                // the turn comes after the correction
    };
    for (const auto& c : cases) {
        EMBaseData from, to, result;
        from.skewX = from.skewY = c.fromSkew;
        to.skewX = to.skewY = c.toSkew;
        to.tweenRotation = c.tweenRotation;
        // Marks the result beforehand, to show that subtract() leaves its zOrder alone.
        result.zOrder = 7;
        result.subtract(&from, &to, c.limit);
        EXPECT_NEAR(result.skewX, c.skewX, 1e-5f) << c.toSkew << " " << c.limit;
        EXPECT_NEAR(result.skewY, c.skewY, 1e-5f) << c.toSkew << " " << c.limit;
        EXPECT_EQ(result.zOrder, 7);
        // The turns come from the tweenRotation of the target node and are worked into the skews:
        // 1 adds 2 pi to skewX and takes 2 pi from skewY. The result's own field stays 0, so they
        // aren't counted again.
        EXPECT_EQ(result.tweenRotation, 0.0f);
    }
}

TEST(EMArmatureDefinitions, SubtractTakesColourOnlyWhenOneSideHasIt)
{
    // Round 0 sets no colour flag, and rounds 1 to 3 set it on the start, the target and the
    // result in turn. A flag already on the result is enough to have the colour computed.
    for (int withColour = 0; withColour < 4; ++withColour) {
        EMBaseData from, to, result;
        from.x = 1.0f;
        to.x = 4.0f;
        to.scaleX = 3.0f;
        from.a = 200;
        to.a = 50;
        if (withColour == 1) from.usesColor = true;
        if (withColour == 2) to.usesColor = true;
        if (withColour == 3) result.usesColor = true;
        result.subtract(&from, &to, false);
        EXPECT_EQ(result.x, 3.0f);
        EXPECT_EQ(result.scaleX, 2.0f);
        EXPECT_EQ(result.usesColor, withColour != 0);
        // Channel differences are signed, 50 - 200 = -150, so these fields can't be bytes. With no
        // flag set the alpha difference is 0 even though the two alphas differ.
        EXPECT_EQ(result.a, withColour ? -150 : 0);
        EXPECT_EQ(result.r, 0);
    }
}

TEST(EMArmatureDefinitions, ColourBytesRoundTrip)
{
    EMBaseData data;
    data.setColor(emc4(10, 20, 30, 40));
    EXPECT_TRUE(data.getColor() == emc4(10, 20, 30, 40));
    // Setting a colour doesn't raise the flag; code that wants subtract() to take the colour has
    // to set it itself.
    EXPECT_FALSE(data.usesColor);
    data.a = 256 + 7;   // the XML reader can go beyond the byte range
    // The conversion to a byte keeps the low eight bits, so 263 becomes 263 - 256 = 7 and isn't
    // held at 255.
    EXPECT_EQ(data.getColor().a, 7);
}

// A copy takes over the values of a frame but not its place in the timeline or its event name.
TEST(EMArmatureDefinitions, FrameCopyKeepsIndexAndTexts)
{
    EMFrameData source;
    const float params[] = { 0.1f, 0.2f, 0.3f };
    source.setEasingParams(params, 3);
    source.duration = 5;
    source.frameIndex = 12;
    source.eventName = "fire";
    source.tweenFrame = false;
    source.blend = { 770, 1 };
    source.x = 9.0f;

    EMFrameData copy;
    copy.frameIndex = 3;
    copy.eventName = "own";
    copy.copy(&source);
    EXPECT_EQ(copy.frameIndex, 3);
    EXPECT_EQ(copy.eventName, "own");
    EXPECT_EQ(copy.duration, 5);
    EXPECT_FALSE(copy.tweenFrame);
    EXPECT_EQ(copy.blend.src, 770u);
    EXPECT_EQ(copy.x, 9.0f);
    ASSERT_EQ(copy.easingParamCount, 3);
    // The parameters must be a second array. With a shared pointer, two frames would each own the
    // same memory.
    EXPECT_NE(copy.easingParams, source.easingParams);
    EXPECT_EQ(copy.easingParams[2], 0.3f);

    EMFrameData plain;
    // Copying a frame without easing parameters has to drop the old three, count and pointer
    // together.
    copy.copy(&plain);
    EXPECT_EQ(copy.easingParamCount, 0);
    EXPECT_EQ(copy.easingParams, nullptr);

    // Base data only: the frame's own values stay.
    EMBaseData base;
    base.x = 2.0f;
    copy.duration = 8;
    copy.copy(&base);
    EXPECT_EQ(copy.x, 2.0f);
    EXPECT_EQ(copy.duration, 8);
}

TEST(EMArmatureDefinitions, MovementsBonesAndDisplaysRegisterByName)
{
    EMAnimationData* animation = new EMAnimationData();
    EMMovementData* first = new EMMovementData();
    first->name = "run";
    EMMovementData* second = new EMMovementData();
    second->name = "run";
    animation->addMovement(first);
    // The second "run" replaces the first in the lookup, but the order list gets an entry for
    // both, so its length may exceed the number of movements.
    animation->addMovement(second);
    EXPECT_EQ(animation->getMovement("run"), second);
    EXPECT_EQ(animation->movements->count(), 1u);
    ASSERT_EQ(animation->movementOrder.size(), 2u);
    EXPECT_EQ(animation->movementOrder[1], "run");
    EXPECT_EQ(animation->getMovement("walk"), nullptr);

    EMMovementBoneData* moveBone = new EMMovementBoneData();
    ASSERT_TRUE(moveBone->init());
    moveBone->name = "arm";
    EMFrameData* frame = new EMFrameData();
    moveBone->addFrameData(frame);
    EXPECT_EQ(moveBone->getFrameData(0), frame);
    EXPECT_EQ(moveBone->getFrameData(1), nullptr);
    second->addMovementBoneData(moveBone);
    EXPECT_EQ(second->getMovementBoneData("arm"), moveBone);
    // One reference belongs to the test and one to the bone's frame list.
    EXPECT_EQ(frame->retainCount(), 2u);

    EMArmatureData* armature = new EMArmatureData();
    EXPECT_TRUE(armature->init());
    EXPECT_FLOAT_EQ(armature->version, 0.1f);
    EMBoneData* bone = new EMBoneData();
    ASSERT_TRUE(bone->init());
    bone->name = "arm";
    armature->addBoneData(bone);
    EXPECT_EQ(armature->getBoneData("arm"), bone);
    EXPECT_EQ(armature->getBoneData("leg"), nullptr);

    EMSpriteDisplayData* sprite = new EMSpriteDisplayData();
    sprite->skinData.x = 5.0f;
    EMArmatureDisplayData* nested = new EMArmatureDisplayData();
    nested->displayName = "cape";
    bone->addDisplayData(sprite);
    EXPECT_EQ(bone->displays->count(), 1u);
    EXPECT_EQ(sprite->displayType, DISPLAY_SPRITE);
    // The type and name follow the source, but a nested armature display has no skin data to give,
    // so the 5 stays. Copying from another sprite display further down does replace it.
    sprite->copy(nested);
    EXPECT_EQ(sprite->displayName, "cape");
    EXPECT_EQ(sprite->displayType, DISPLAY_ARMATURE);
    EXPECT_EQ(sprite->skinData.x, 5.0f);
    EMSpriteDisplayData other;
    other.skinData.x = 6.0f;
    sprite->copy(&other);
    EXPECT_EQ(sprite->skinData.x, 6.0f);

    // Gives up the test's own references first; the containers released afterwards still hold
    // theirs. The casts are needed because a braced list must have a single element type.
    for (EMObject* object : { static_cast<EMObject*>(first), static_cast<EMObject*>(second),
                              static_cast<EMObject*>(moveBone), static_cast<EMObject*>(frame),
                              static_cast<EMObject*>(bone), static_cast<EMObject*>(sprite),
                              static_cast<EMObject*>(nested) })
        object->release();
    armature->release();
    animation->release();
}

TEST(EMArmatureDefinitions, ContourVerticesAreOwnedByTheList)
{
    EMTextureData* texture = new EMTextureData();
    ASSERT_TRUE(texture->init());
    EXPECT_EQ(texture->pivotX, 0.5f);
    EMContourData* contour = new EMContourData();
    ASSERT_TRUE(contour->init());
    contour->addVertex(1.0f, -2.0f);
    contour->addVertex(3.0f, 4.0f);
    ASSERT_EQ(contour->vertices->count(), 2u);
    auto* vertex = static_cast<EMContourVertex2*>(contour->vertices->objectAtIndex(0));
    EXPECT_EQ(vertex->y, -2.0f);
    // Only the list holds it, and nothing waits in an autorelease pool.
    EXPECT_EQ(vertex->retainCount(), 1u);
    EXPECT_EQ(vertex->getAutoreleaseCount(), 0u);
    texture->addContourData(contour);
    // The texture holds its own reference by now, so the contour lives on until the texture goes.
    contour->release();
    texture->release();
}
