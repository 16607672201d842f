// Property actions on real nodes: rotation, moves and their stacking, jumps, Bezier paths, scale,
// blinking, fades and tints, with their copies and reverses.
#include <cmath>

#include "EMBezierBy.h"
#include "EMBlink.h"
#include "EMFadeTo.h"
#include "EMJumpBy.h"
#include "EMMoveBy.h"
#include "EMRotateTo.h"
#include "EMScaleTo.h"
#include "EMTintTo.h"
#include "NodeActionFixture.h"

using namespace ember;

using PropertyAction = nodeactions::Fixture;

// Checks property actions against values worked out by hand. Most tests call startWithTarget(),
// which captures the node's present state, and then update() with a fraction from 0 to 1, which
// sets the node from that state; this avoids frame timing altogether. Where timing, stacking or
// the stop at the end matters, the action goes through the manager with frame() or runOut()
// instead. Relative actions can be reversed, and the reverse of an action towards a fixed end
// needs a run first, since only the start tells it how far to go back.
TEST_F(PropertyAction, RotateToTakesTheShorterWay)
{
    struct Case {
        float from;
        float to;
        float halfway;
        float end;
    };
    // The difference is brought to at most half a turn, and the end is not wrapped back: 350 to 10
    // becomes +20 and ends at 370, 10 to 350 becomes -20 and ends at -10. The start is reduced
    // first: -370 counts as -10, and the way to 170 is then exactly 180, half-way at 80.
    const Case cases[] = {
        {350.0f, 10.0f, 360.0f, 370.0f},
        {10.0f, 350.0f, 0.0f, -10.0f},
        {-370.0f, 170.0f, 80.0f, 170.0f},
        {90.0f, 90.0f, 90.0f, 90.0f},
    };
    for (const Case& c : cases) {
        EMNode* node = runningNode();
        node->setRotation(c.from);
        EMRotateTo* rotate = EMRotateTo::create(1.0f, c.to);
        rotate->startWithTarget(node);
        rotate->update(0.5f);
        EXPECT_FLOAT_EQ(node->getRotationX(), c.halfway) << c.from << " to " << c.to;
        EXPECT_FLOAT_EQ(node->getRotationY(), c.halfway);
        rotate->update(1.0f);
        EXPECT_FLOAT_EQ(node->getRotationX(), c.end);
    }
}

TEST_F(PropertyAction, MovesStackOnOneNode)
{
    EMNode* node = runningNode();
    node->setPosition(EMCoord(10.0f, 20.0f));
    EMMoveBy* right = EMMoveBy::create(1.0f, EMCoord(100.0f, 0.0f));
    node->runAction(right);
    node->runAction(EMMoveBy::create(1.0f, EMCoord(0.0f, 50.0f)));
    // This frame starts both moves and adds no time, so after the next 0.5 the node is exactly
    // half-way: x is 10 + 50 and y is 20 + 25.
    frame(0.016f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 60.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 45.0f);
    frame(0.5f);
    EXPECT_TRUE(right->isDone());
    EXPECT_FLOAT_EQ(node->getPosition().x, 110.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 70.0f);

    // A hand move during a move shifts the rest of the path.
    EMMoveBy* move = EMMoveBy::create(1.0f, EMCoord(100.0f, 0.0f));
    node->setPosition(EMCoord(0.0f, 0.0f));
    move->startWithTarget(node);
    move->update(0.5f);
    // The move had put the node at (50, 0), so the hand move adds (0, 30). That offset is kept:
    // the end is (100, 30), not (100, 0).
    node->setPosition(EMCoord(50.0f, 30.0f));
    move->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 30.0f);
}

TEST_F(PropertyAction, MoveToAndItsReverse)
{
    EMNode* node = runningNode();
    node->setPosition(EMCoord(10.0f, 20.0f));
    EMMoveTo* moveTo = EMMoveTo::create(2.0f, EMCoord(110.0f, -20.0f));
    // Taken before the move has ever started, so there is no distance to undo yet and the reverse
    // leaves the node where it is.
    EMMoveBy* before = static_cast<EMMoveBy*>(moveTo->reverse());
    before->startWithTarget(node);
    before->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 10.0f);

    node->runAction(moveTo);
    // One frame to start the clock, then four of 0.5 for the 2 seconds.
    EXPECT_EQ(runOut(moveTo, 0.5f), 5);
    EXPECT_FLOAT_EQ(node->getPosition().x, 110.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, -20.0f);
    // Now the run has fixed the distance at (100, -40), so the reverse moves by (-100, 40), from
    // (110, -20) back to (10, 20).
    EMActionInterval* back = moveTo->reverse();
    EXPECT_FLOAT_EQ(back->getDuration(), 2.0f);
    back->startWithTarget(node);
    back->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 20.0f);

    // A copy moves to the same end from wherever it starts.
    EMMoveTo* copy = static_cast<EMMoveTo*>(moveTo->copy());
    node->setPosition(EMCoord(0.0f, 0.0f));
    copy->startWithTarget(node);
    copy->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 110.0f);
    copy->release();
}

TEST_F(PropertyAction, JumpsTouchTheLineBetweenHops)
{
    EMNode* node = runningNode();
    // Two hops of height 50 over 100 units: each hop takes half of the time, so the tops come at
    // 0.25 and 0.75 and the node is back on the line at 0.5.
    EMJumpBy* jump = EMJumpBy::create(1.0f, EMCoord(100.0f, 0.0f), 50.0f, 2);
    jump->startWithTarget(node);
    struct Sample {
        float t;
        float x;
        float y;
    };
    for (const Sample& s : {Sample{0.0f, 0.0f, 0.0f}, Sample{0.25f, 25.0f, 50.0f}, Sample{0.5f, 50.0f, 0.0f},
             Sample{0.75f, 75.0f, 50.0f}, Sample{1.0f, 100.0f, 0.0f}}) {
        jump->update(s.t);
        EXPECT_NEAR(node->getPosition().x, s.x, 1e-4f) << s.t;
        EXPECT_NEAR(node->getPosition().y, s.y, 1e-4f) << s.t;
    }
    EMActionInterval* back = jump->reverse();
    back->startWithTarget(node);
    back->update(1.0f);
    EXPECT_NEAR(node->getPosition().x, 0.0f, 1e-4f);
}

TEST_F(PropertyAction, JumpToReachesItsEndOnEveryStart)
{
    EMNode* node = runningNode();
    EMJumpTo* jump = EMJumpTo::create(1.0f, EMCoord(100.0f, 0.0f), 20.0f, 1);
    node->setPosition(EMCoord(20.0f, 0.0f));
    jump->startWithTarget(node);
    jump->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100.0f);
    // Started again from elsewhere it still lands on its end position.
    node->setPosition(EMCoord(50.0f, 0.0f));
    // The distance has to be worked out anew from the end: from 20 it was 80, from 50 it is 50.
    // Reusing the 80 would land at 130.
    jump->startWithTarget(node);
    jump->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100.0f);
    // The reverse undoes the last run.
    EMActionInterval* back = jump->reverse();
    back->startWithTarget(node);
    back->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 50.0f);
    // A copy carries the end position.
    EMJumpTo* copy = static_cast<EMJumpTo*>(jump->copy());
    node->setPosition(EMCoord(-10.0f, 0.0f));
    copy->startWithTarget(node);
    copy->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100.0f);
    copy->release();
}

TEST_F(PropertyAction, BezierPathAndReverse)
{
    EMNode* node = runningNode();
    node->setPosition(EMCoord(10.0f, 10.0f));
    emBezierPath path;
    // The path is relative to the node's position at the start, so the curve ends at (110, 10).
    path.endPosition = EMCoord(100.0f, 0.0f);
    path.controlPoint1 = EMCoord(0.0f, 100.0f);
    path.controlPoint2 = EMCoord(100.0f, 100.0f);
    EMBezierBy* bezier = EMBezierBy::create(1.0f, path);
    bezier->startWithTarget(node);
    bezier->update(0.5f);
    // At half-way the cubic weights are 1/8, 3/8, 3/8, 1/8: x is 10 + 37.5 + 12.5 = 60, and y is
    // 10 + 37.5 + 37.5 = 85.
    EXPECT_FLOAT_EQ(node->getPosition().x, 60.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 85.0f);
    bezier->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 110.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 10.0f);
    // The reverse runs the same curve backwards.
    EMActionInterval* back = bezier->reverse();
    back->startWithTarget(node);
    back->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 60.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 85.0f);
    back->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 10.0f);
}

TEST_F(PropertyAction, ScaleToAndBy)
{
    EMNode* node = runningNode();
    node->setScale(1.5f);
    EMScaleBy* twice = EMScaleBy::create(1.0f, 2.0f);
    twice->startWithTarget(node);
    twice->update(1.0f);
    // The factor multiplies the scale found at the start, 1.5 * 2 = 3; the reverse multiplies by
    // one half and comes back to 1.5.
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    EMActionInterval* half = twice->reverse();
    half->startWithTarget(node);
    half->update(1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);

    EMScaleTo* to = EMScaleTo::create(1.0f, 2.0f, 0.5f);
    to->startWithTarget(node);
    to->update(0.5f);
    // Each axis goes its own way from 1.5: x half-way to 2 is 1.75, y half-way to 0.5 is 1.
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.75f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
    EXPECT_EQ(to->reverse(), nullptr);
}

TEST_F(PropertyAction, BlinkHidesInTheFirstHalfOfEachBlinkAndRestoresOnStop)
{
    EMNode* node = runningNode();
    EMBlink* blink = EMBlink::create(3.0f, 3);
    node->runAction(blink);
    // Starts the clock, so the samples below fall at 0.35, 0.7, 1.05 and so on up to 3.15 seconds.
    frame(0.0f);
    std::vector<bool> seen;
    for (int i = 0; i < 9; ++i) {
        frame(0.35f);
        seen.push_back(node->isVisible());
    }
    // Each blink is a third of the time: hidden in its first half, shown in its second; the last
    // frame (done) leaves it alone and the stop puts back the visibility found at the start.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, false, true, false, false, true, true}));
    EXPECT_TRUE(blink->isDone());

    node->setVisible(false);
    EMBlink* again = EMBlink::create(3.0f, 3);
    again->startWithTarget(node);
    // 0.3 of the time over three blinks is 0.9 of the first blink, in its shown half, so even a
    // node that began hidden is visible now.
    again->update(0.3f);
    EXPECT_TRUE(node->isVisible());
    // stop() restores what was found at the start, here hidden, rather than always showing the
    // node.
    again->stop();
    EXPECT_FALSE(node->isVisible());
}

TEST_F(PropertyAction, FadesAndTintsTruncateAndSkipNodesWithoutColour)
{
    EMNodeRGBA* node = runningNode<EMNodeRGBA>();
    EMFadeIn* in = EMFadeIn::create(1.0f);
    in->startWithTarget(node);
    in->update(0.5f);
    // 255 * 0.5 is 127.5, cut down to 127 and not rounded up.
    EXPECT_EQ(node->getOpacity(), 127);
    EMFadeOut* out = EMFadeOut::create(1.0f);
    out->startWithTarget(node);
    out->update(0.25f);
    // The fade out starts from 255, whatever the node has: 255 * 0.75 is 191.25, giving 191,
    // although the opacity was 127 just before.
    EXPECT_EQ(node->getOpacity(), 191);

    node->setOpacity(200);
    EMFadeTo* to = EMFadeTo::create(1.0f, 100);
    to->startWithTarget(node);
    to->update(0.25f);
    // Unlike the fades in and out, this one starts from the node's own opacity: 200 - 100 * 0.25 =
    // 175.
    EXPECT_EQ(node->getOpacity(), 175);

    node->setColor(emRgb8{255, 0, 100});
    EMTintTo* tint = EMTintTo::create(1.0f, 0, 255, 100);
    tint->startWithTarget(node);
    tint->update(0.5f);
    // Each channel runs separately: red falls and green rises to 127.5, both cut to 127, while
    // blue starts at its end value and stays.
    EXPECT_EQ(node->getColor(), (emRgb8{127, 127, 100}));

    EMNode* plain = runningNode();
    // A plain node has no opacity or colour to set, and the actions have to get through both calls
    // all the same. The casts give the list one element type.
    for (EMActionInterval* action : {static_cast<EMActionInterval*>(EMFadeTo::create(1.0f, 10)),
             static_cast<EMActionInterval*>(EMTintTo::create(1.0f, 1, 2, 3)),
             static_cast<EMActionInterval*>(EMFadeIn::create(1.0f))}) {
        action->startWithTarget(plain);
        action->update(0.5f);
    }
}

TEST_F(PropertyAction, CopiesAndReverses)
{
    struct Case {
        EMActionInterval* action;
        bool hasReverse;
    };
    const Case cases[] = {
        {EMRotateTo::create(2.0f, 30.0f), false},
        {EMRotateBy::create(2.0f, 30.0f, 40.0f), true},
        {EMMoveBy::create(2.0f, EMCoord(1.0f, 2.0f)), true},
        {EMMoveTo::create(2.0f, EMCoord(1.0f, 2.0f)), true},
        {EMJumpBy::create(2.0f, EMCoord(1.0f, 2.0f), 3.0f, 2), true},
        {EMJumpTo::create(2.0f, EMCoord(1.0f, 2.0f), 3.0f, 2), true},
        {EMBezierBy::create(2.0f, emBezierPath()), true},
        {EMScaleTo::create(2.0f, 3.0f), false},
        {EMScaleBy::create(2.0f, 3.0f), true},
        {EMBlink::create(2.0f, 4), true},
        {EMFadeIn::create(2.0f), true},
        {EMFadeOut::create(2.0f), true},
        {EMFadeTo::create(2.0f, 9), false},
        {EMTintTo::create(2.0f, 1, 2, 3), false},
    };
    for (const Case& c : cases) {
        c.action->setTag(11);
        EMActionInterval* copy = static_cast<EMActionInterval*>(c.action->copy());
        EXPECT_EQ(typeid(*copy), typeid(*c.action));
        EXPECT_EQ(copy->getTag(), 11);
        EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
        // A copy belongs to its caller with a count of one and is not in the pool, so it must be
        // released by hand.
        EXPECT_EQ(copy->retainCount(), 1u);
        copy->release();
        EMActionInterval* reversed = c.action->reverse();
        // The first comparison yields whether a reverse exists at all; the duration is read only
        // when it does.
        EXPECT_EQ(reversed != nullptr, c.hasReverse) << typeid(*c.action).name();
        if (reversed) {
            EXPECT_FLOAT_EQ(reversed->getDuration(), 2.0f);
        }
    }
    EXPECT_EQ(typeid(*EMFadeIn::create(1.0f)->reverse()), typeid(EMFadeOut));
    EXPECT_EQ(typeid(*EMFadeOut::create(1.0f)->reverse()), typeid(EMFadeIn));

    EMNode* node = runningNode();
    EMActionInterval* rotateBack = EMRotateBy::create(1.0f, 30.0f, 40.0f)->reverse();
    rotateBack->startWithTarget(node);
    rotateBack->update(1.0f);
    // Both axes are negated, each with its own angle.
    EXPECT_FLOAT_EQ(node->getRotationX(), -30.0f);
    EXPECT_FLOAT_EQ(node->getRotationY(), -40.0f);
}
