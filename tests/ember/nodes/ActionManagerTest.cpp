/*
 * Drives the action manager through frames and checks what happens when actions are added,
 * removed, paused or finished, also from inside an action's own step. Probe actions count their
 * steps and stops and note their destruction, and a hook on the step lets a test change the list
 * while it is being walked. Where ownership matters, the autorelease pool is drained so that the
 * retain count shows who still holds a node. Later tests cover the follow action, which moves a
 * layer against its followed node, and the copying of actions.
 */
#include "NodeTestSupport.h"

#include "EMSet.h"

using namespace emtest;

namespace {

class ActionManager : public EngineFixture {
protected:
    // A running node, as if in the running scene.
    EMNode* runningNode()
    {
        EMNode* node = EMNode::create();
        // No scene enters the node here, so it is done by hand; actions on a node that has not
        // entered stay paused and would not be stepped.
        node->onEnter();
        return node;
    }
};

} // namespace

TEST_F(ActionManager, ActionRemovingItselfDuringItsStepIsReleasedOnceAfterwards)
{
    struct Case {
        const char* name;
        bool removeAll;
    };
    // Removing the one action and emptying the whole record must end the same way, as both leave
    // the record without actions in the middle of its own pass.
    for (const Case& c : {Case{"removeAction", false}, Case{"removeAllActionsFromTarget", true}}) {
        EMNode* node = runningNode();
        ProbeAction::Counters &counters = newCounters();
        ProbeAction* action = ProbeAction::create(&counters);
        action->done = true;
        bool aliveInStep = false;
        action->onStep = [&](ProbeAction* self) {
            if (c.removeAll) {
                node->stopAllActions();
            } else {
                node->stopAction(self);
            }
            // Read straight after the removal: the action's step is still on the call stack, so
            // the manager has to keep the object alive until it returns.
            aliveInStep = !counters.destroyed;
        };
        node->runAction(action);
        drainPool(); // the manager holds the only reference now
        // Taken after the drain, this reference comes on top of the record's. It keeps the node
        // readable once the record has gone, and the count then falls from 2 to 1.
        node->retain();
        frame(0.1f);
        EXPECT_TRUE(aliveInStep) << c.name;
        EXPECT_TRUE(counters.destroyed) << c.name;
        EXPECT_EQ(counters.steps, 1) << c.name;
        // A removed action gets nothing after its step: it is neither asked whether it is done nor
        // stopped.
        EXPECT_EQ(counters.isDoneCalls, 0) << c.name;
        EXPECT_EQ(counters.stops, 0) << c.name;
        // The emptied record was freed after its pass and gave the node back.
        EXPECT_EQ(node->retainCount(), 1u) << c.name;
        node->release();
    }
}

TEST_F(ActionManager, RemovingAnEarlierActionDuringTheLoopSkipsNothing)
{
    EMNode* node = runningNode();
    ProbeAction::Counters &a = newCounters(), &b = newCounters(), &c = newCounters();
    ProbeAction* first = ProbeAction::create(&a);
    ProbeAction* second = ProbeAction::create(&b);
    ProbeAction* third = ProbeAction::create(&c);
    // first stands before the running action, so in an indexed list its removal moves third from
    // place 2 to place 1. The pass has to allow for that, or third would miss this frame.
    second->onStep = [&](ProbeAction*) { node->stopAction(first); };
    node->runAction(first);
    node->runAction(second);
    node->runAction(third);
    frame(0.1f);
    EXPECT_EQ(a.steps, 1);
    EXPECT_EQ(b.steps, 1);
    EXPECT_EQ(c.steps, 1);
    frame(0.1f);
    EXPECT_EQ(a.steps, 1);
    EXPECT_EQ(b.steps, 2);
    EXPECT_EQ(c.steps, 2);
    node->cleanup();
}

TEST_F(ActionManager, FinishedActionIsStoppedThenRemovedAndLaterActionsStillStep)
{
    EMNode* node = runningNode();
    ProbeAction::Counters &a = newCounters(), &b = newCounters();
    ProbeAction* finishing = ProbeAction::create(&a);
    ProbeAction* after = ProbeAction::create(&b);
    finishing->done = true;
    node->runAction(finishing);
    node->runAction(after);
    // Taken before the drain, so the node outlives the later cleanup that drops its last action
    // and with it the manager's hold on the node.
    node->retain();
    drainPool();
    frame(0.1f);
    // An action that finishes by itself is stopped exactly once and then freed; the one behind it
    // must still get its step in the same frame.
    EXPECT_EQ(a.stops, 1);
    EXPECT_TRUE(a.destroyed);
    EXPECT_EQ(b.steps, 1);
    EXPECT_FALSE(b.destroyed);
    node->cleanup();
    EXPECT_TRUE(b.destroyed);
    // Removed early: no stop.
    EXPECT_EQ(b.stops, 0);
    node->release();
}

TEST_F(ActionManager, TargetGettingItsFirstActionDuringThePassIsSteppedInThatPass)
{
    EMNode* first = runningNode();
    EMNode* second = runningNode();
    ProbeAction::Counters &a = newCounters(), &b = newCounters();
    ProbeAction* adder = ProbeAction::create(&a);
    // second has no record when the pass begins. The one made here has to be reached by the same
    // pass, so b already counts a step after a single frame.
    adder->onStep = [&](ProbeAction*) {
        if (a.steps == 1) {
            second->runAction(ProbeAction::create(&b));
        }
    };
    first->runAction(adder);
    frame(0.1f);
    EXPECT_EQ(b.steps, 1);
    first->cleanup();
    second->cleanup();
}

TEST_F(ActionManager, RemoveAllThenAddDuringTheStepStartsNextFrameAndKeepsTheRecord)
{
    EMNode* node = runningNode();
    ProbeAction::Counters &a = newCounters(), &b = newCounters();
    ProbeAction* resetter = ProbeAction::create(&a);
    // The record is empty for a moment but holds an action again when the step returns, so it must
    // not be freed. Unlike a target that is new to the pass, this one has had its turn: b goes
    // from 0 steps after the first frame to 1 after the second.
    resetter->onStep = [&](ProbeAction*) {
        node->stopAllActions();
        node->runAction(ProbeAction::create(&b));
    };
    node->runAction(resetter);
    frame(0.1f);
    EXPECT_EQ(b.steps, 0);
    frame(0.1f);
    EXPECT_EQ(b.steps, 1);
    EXPECT_EQ(a.steps, 1);
    node->cleanup();
}

TEST_F(ActionManager, PausedRecordsStayPaused)
{
    EMNode* node = runningNode();
    EMNode* alreadyPaused = runningNode();
    ProbeAction::Counters &a = newCounters(), &b = newCounters(), &c = newCounters();
    node->runAction(ProbeAction::create(&a));
    alreadyPaused->runAction(ProbeAction::create(&b));
    actionManager->pauseTarget(alreadyPaused);
    // Adding with paused = false does not wake a paused record.
    actionManager->addAction(ProbeAction::create(&c), alreadyPaused, false);

    // The set holds just the targets that this call paused. alreadyPaused is left out, so handing
    // the set to resumeTargets wakes node alone and b and c stay at 0 steps.
    EMSet* paused = actionManager->pauseAllRunningActions();
    EXPECT_EQ(paused->count(), 1u);
    EXPECT_TRUE(paused->containsObject(node));
    frame(0.1f);
    EXPECT_EQ(a.steps, 0);
    actionManager->resumeTargets(paused);
    frame(0.1f);
    EXPECT_EQ(a.steps, 1);
    EXPECT_EQ(b.steps, 0);
    EXPECT_EQ(c.steps, 0);
    node->cleanup();
    alreadyPaused->cleanup();
}

TEST_F(ActionManager, UnknownActionsAndTargetsAreIgnored)
{
    EMNode* node = EMNode::create();
    ProbeAction::Counters &a = newCounters();
    ProbeAction* loose = ProbeAction::create(&a);
    // Neither the action nor the node is known to the manager. The calls must not create a record
    // on the way, since a record would retain the node and raise its count above 1.
    actionManager->removeAction(nullptr);
    actionManager->removeAction(loose);
    actionManager->removeAllActionsFromTarget(nullptr);
    actionManager->removeAllActionsFromTarget(node);
    actionManager->pauseTarget(node);
    actionManager->resumeTarget(node);
    EXPECT_EQ(node->retainCount(), 1u);
}

TEST_F(ActionManager, DestructorReleasesEveryTargetAndAction)
{
    // A manager of its own lets the test run the destructor without disturbing the one the
    // director uses.
    EMActionManager* own = new EMActionManager();
    EMNode* node = EMNode::create();
    ProbeAction::Counters &a = newCounters();
    own->addAction(ProbeAction::create(&a), node, false);
    // After the drain the manager's record holds the only reference to the node, hence the count
    // of 1 before the test adds its own.
    drainPool();
    EXPECT_EQ(node->retainCount(), 1u);
    node->retain();
    own->release();
    EXPECT_TRUE(a.destroyed);
    EXPECT_EQ(node->retainCount(), 1u);
    node->release();
}

TEST_F(ActionManager, FollowKeepsTheFollowedNodeCentredWithinItsBoundary)
{
    // The director has no view yet: the window is given through a derived director's field.
    struct SizedDirector : EMDisplayLinkDirector {
        // Naming the field through the derived class yields a pointer to a member of the base, so
        // it can be applied to a plain EMDirector without a cast.
        static void setWinSize(EMDirector* d, const EMExtent& s) { d->*(&SizedDirector::m_winSizeInPoints) = s; }
    };
    SizedDirector::setWinSize(director, EMExtent(100, 100));

    struct Case {
        EMBounds boundary;
        EMCoord followed;
        EMCoord expected;
    };
    // The layer goes to half the window minus the followed position: 50 - 30 = 20 and 50 - 20 =
    // 30, with no limits for EMBoundsZero. In the second case 50 - 10 = 40 is cut to 0 and 50 -
    // 390 = -340 to -300. In the third the x limits are 0 and 100 - 60 = 40, whose middle is 20,
    // while y = 50 - 200 = -150 lies within its range.
    const Case cases[] = {
        {EMBoundsZero, EMCoord(30, 20), EMCoord(20, 30)},
        // World 400 × 400: target x clamped into [-300, 0], y into [-300, 0].
        {EMBounds(0, 0, 400, 400), EMCoord(10, 390), EMCoord(0, -300)},
        // Narrower than the screen in x: pinned to the middle of the two limits.
        {EMBounds(0, 0, 60, 400), EMCoord(10, 200), EMCoord(20, -150)},
    };
    for (const Case& c : cases) {
        EMNode* layer = runningNode();
        EMNode* hero = EMNode::create();
        layer->addChild(hero);
        hero->setPosition(c.followed);
        layer->runAction(EMFollow::create(hero, c.boundary));
        frame(0.1f);
        EXPECT_FLOAT_EQ(layer->getPositionX(), c.expected.x);
        EXPECT_FLOAT_EQ(layer->getPositionY(), c.expected.y);
        layer->cleanup();
    }

    // Both axes pinned: steps do nothing.
    EMNode* layer = runningNode();
    EMNode* hero = EMNode::create();
    layer->addChild(hero);
    layer->setPosition(EMCoord(7, 7));
    // The boundary is smaller than the 100 × 100 window both ways. The layer keeps its own 7 and
    // is not moved to 25, the middle of the limits 0 and 50.
    layer->runAction(EMFollow::create(hero, EMBounds(0, 0, 50, 50)));
    frame(0.1f);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 7);

    // Done once the followed node leaves the running scene.
    ProbeAction::Counters &other = newCounters();
    layer->runAction(ProbeAction::create(&other));
    layer->removeChild(hero);
    EXPECT_FALSE(hero->isRunning());
    drainPool();
    layer->retain();
    frame(0.1f);
    // The follow is gone; the probe still runs.
    EXPECT_EQ(layer->retainCount(), 2u);
    layer->stopAllActions();
    EXPECT_EQ(layer->retainCount(), 1u);
    layer->release();
}

TEST_F(ActionManager, CopiesCarryTheTag)
{
    EMAction* action = EMAction::create();
    action->setTag(42);
    // copy hands its caller a reference of its own, so each copy has to be released by hand.
    EMAction* copy = static_cast<EMAction*>(action->copy());
    EXPECT_EQ(copy->getTag(), 42);
    EXPECT_EQ(copy->retainCount(), 1u);
    copy->release();

    EMNode* hero = EMNode::create();
    EMFollow* follow = EMFollow::create(hero, EMBoundsZero);
    follow->setTag(7);
    EMFollow* followCopy = static_cast<EMFollow*>(follow->copy());
    EXPECT_EQ(followCopy->getTag(), 7);
    EXPECT_FALSE(followCopy->isBoundarySet());
    followCopy->release();
}
