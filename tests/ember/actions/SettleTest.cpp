// Where a node's running actions leave it (the action manager's settled place), read half-way
// through without running them: for a finite action the place its end gives when it is run out,
// for a loop the place where it began.
#include <functional>

#include "EMActionEase.h"
#include "EMBezierBy.h"
#include "EMJumpBy.h"
#include "EMMoveBy.h"
#include "EMRepeat.h"
#include "EMRotateTo.h"
#include "EMScaleTo.h"
#include "EMSequence.h"
#include "EMShake.h"
#include "EMSpawn.h"
#include "NodeActionFixture.h"

using namespace ember;

using SettledPlace = nodeactions::Fixture;

namespace {

// Compares the manager's prediction of a node's resting place with the place the node really
// reaches. The first test stops each action part of the way, asks settledPlaceOf() for the answer,
// runs the action out and compares the two. The second mixes endless actions with a finite one,
// where the prediction takes the loops back to their beginning and the move to its end. Places are
// compared field by field within small tolerances, because the end is reached through many float
// steps.
void ExpectPlace(const EMNodePlace& want, const EMNodePlace& got, const char* name)
{
    EXPECT_NEAR(want.position.x, got.position.x, 1e-3f) << name;
    EXPECT_NEAR(want.position.y, got.position.y, 1e-3f) << name;
    EXPECT_NEAR(want.scaleX, got.scaleX, 1e-4f) << name;
    EXPECT_NEAR(want.scaleY, got.scaleY, 1e-4f) << name;
    EXPECT_NEAR(want.rotationX, got.rotationX, 1e-3f) << name;
    EXPECT_NEAR(want.rotationY, got.rotationY, 1e-3f) << name;
}

// Joins exactly two actions without the null-terminated list that EMSequence::create needs; pairs
// can be nested for longer sequences.
EMFiniteTimeAction* Pair(EMFiniteTimeAction* a, EMFiniteTimeAction* b)
{
    return EMSequence::createPair(a, b);
}

} // namespace

TEST_F(SettledPlace, AFiniteActionSettlesWhereRunningItOutLeavesTheNode)
{
    struct Case {
        const char* name;
        // A function rather than an action, so each action is created only when its own case is
        // run.
        std::function<EMAction*()> make;
        // Frames stepped before the place is read.
        std::vector<float> frames;
        // Only the elastic scale case overrides this, to begin from a scale of zero.
        float startScale = 1.0f;
    };
    const emBezierPath path = { EMCoord(80.0f, 30.0f), EMCoord(10.0f, 90.0f), EMCoord(60.0f, -40.0f) };
    // The first 0.016 in each list starts the clock without adding time, so the rest give the
    // moment of reading. The repeat is read at 0.7 of its 0.5-second turns, in the second, and
    // must already tell of all three: x is 10 + 3 * 10 = 40. The spawn is read at 1.2, after its
    // move has ended but before its scale has.
    const Case cases[] = {
        {"move to", [] { return EMMoveTo::create(1.0f, EMCoord(200.0f, -40.0f)); }, {0.016f, 0.3f}},
        {"move by, eased past its end",
         [] { return EMEaseBackOut::create(EMMoveBy::create(1.0f, EMCoord(300.0f, 0.0f))); }, {0.016f, 0.6f}},
        {"scale in from nothing, elastic",
         [] { return EMEaseElasticOut::create(EMScaleTo::create(0.5f, 1.0f)); }, {0.016f, 0.1f}, 0.0f},
        {"scale by", [] { return EMScaleBy::create(1.0f, 2.0f, 3.0f); }, {0.016f, 0.25f}},
        {"rotate to the shorter way", [] { return EMRotateTo::create(1.0f, 350.0f); }, {0.016f, 0.5f}},
        {"rotate by", [] { return EMRotateBy::create(1.0f, 90.0f, 45.0f); }, {0.016f, 0.5f}},
        {"jump to", [] { return EMJumpTo::create(1.0f, EMCoord(-50.0f, 70.0f), 40.0f, 3); }, {0.016f, 0.4f}},
        {"bezier", [path] { return EMBezierBy::create(1.0f, path); }, {0.016f, 0.7f}},
        {"shake, put back", [] { return EMShake::create(1.0f, 6.0f); }, {0.016f, 0.5f}},
        {"sequence, in its first part",
         [] { return Pair(EMMoveBy::create(1.0f, EMCoord(100.0f, 0.0f)), Pair(EMDelayTime::create(0.5f),
                                                                               EMScaleTo::create(0.5f, 0.5f))); },
         {0.016f, 0.3f}},
        {"sequence, in its last part",
         [] { return EMSequence::create(EMMoveBy::create(0.5f, EMCoord(100.0f, 0.0f)),
                                        EMMoveBy::create(0.5f, EMCoord(0.0f, 100.0f)),
                                        EMScaleTo::create(0.5f, 2.0f), nullptr); },
         {0.016f, 0.6f, 0.5f}},
        {"spawn", [] { return EMSpawn::create(EMMoveTo::create(1.0f, EMCoord(5.0f, 5.0f)),
                                              EMScaleTo::create(2.0f, 1.5f), nullptr); },
         {0.016f, 1.2f}},
        {"repeat, in its second turn",
         [] { return EMRepeat::create(EMMoveBy::create(0.5f, EMCoord(10.0f, 0.0f)), 3); }, {0.016f, 0.4f, 0.3f}},
        {"repeat of a sequence not yet begun", [] { return EMRepeat::create(
             Pair(EMScaleBy::create(0.2f, 2.0f), EMMoveBy::create(0.2f, EMCoord(0.0f, 7.0f))), 2); }, {0.016f}},
    };
    for (const Case& c : cases) {
        EMNode* node = runningNode();
        node->setPosition(EMCoord(10.0f, 20.0f));
        node->setScale(c.startScale);
        // From 20, the rotation to 350 takes the shorter way of -30 and ends at -10, so the
        // settled rotation must be -10 and not 350.
        node->setRotation(20.0f);
        EMAction* action = c.make();
        node->runAction(action);
        for (float dt : c.frames) {
            frame(dt);
        }
        // The place must be read while the action is still under way; after its end the comparison
        // would prove nothing.
        ASSERT_FALSE(action->isDone()) << c.name;
        const EMNodePlace now = EMNodePlace::of(node);
        const EMNodePlace settled = m_manager->settledPlaceOf(node);
        // Reading it changes nothing.
        ExpectPlace(now, EMNodePlace::of(node), c.name);
        // Smaller steps than the ones before, which must make no difference to the end. runOut()
        // gives up after its limit, so the next check makes sure the end was really reached.
        runOut(action, 0.05f);
        ASSERT_TRUE(action->isDone()) << c.name;
        ExpectPlace(EMNodePlace::of(node), settled, c.name);
    }
}

TEST_F(SettledPlace, ALoopSettlesWhereItBeganBesideAFiniteAction)
{
    EMNode* node = runningNode();
    node->setPosition(EMCoord(40.0f, 50.0f));
    node->setRotation(15.0f);
    // Taken before any action runs; its scale and rotation are what the two loops have to settle
    // to.
    EMNodePlace base = EMNodePlace::of(node);
    // The pulse of a button, a turning light and a move under way on one node.
    node->runAction(EMRepeatForever::create(static_cast<EMActionInterval*>(
        Pair(EMScaleTo::create(0.5f, 1.2f), EMScaleTo::create(0.5f, 1.0f)))));
    node->runAction(EMRepeatForever::create(EMRotateBy::create(0.8f, 360.0f)));
    EMAction* move = EMMoveTo::create(2.0f, EMCoord(-100.0f, 300.0f));
    node->runAction(move);
    // The actions come in the order they were run, with the move last. Asserting the size first
    // guards the index on the next line.
    ASSERT_EQ(3u, m_manager->runningActionsOf(node).size());
    EXPECT_EQ(move, m_manager->runningActionsOf(node)[2]);
    // After the starting frame 0.95 seconds have passed: the pulse is on its way back down at
    // about 1.02 and the turn is in its second round, so neither loop happens to stand at its
    // start.
    for (float dt : {0.016f, 0.3f, 0.45f, 0.2f}) {
        frame(dt);
    }
    EXPECT_NE(1.0f, node->getScaleX());
    EXPECT_NE(15.0f, node->getRotationX());
    const EMNodePlace settled = m_manager->settledPlaceOf(node);
    runOut(move, 0.05f);
    // Only the position is taken from the node, since the loops are still running and its scale
    // and rotation are somewhere mid-cycle.
    base.position = node->getPosition();
    EXPECT_FLOAT_EQ(-100.0f, base.position.x);
    ExpectPlace(base, settled, "pulse, turn and move");

    EMNode* still = runningNode();
    EXPECT_TRUE(m_manager->runningActionsOf(still).empty());
    // With nothing running, the settled place is simply the present one.
    ExpectPlace(EMNodePlace::of(still), m_manager->settledPlaceOf(still), "no action");
}
