// The action timeline of GUI layouts: frames read from tracks, the combined action's steps and their
// durations, rotations relative to the previous frame, applying a time, total times, easing wrappers
// and a track that finds no widget.
#include "ReaderFixture.h"

#include "ActionFrame.h"
#include "ActionNode.h"
#include "EMActionEase.h"
#include "EMActionEaseEx.h"
#include "EMActionInterval.h"
#include "EMArray.h"
#include "EMRotateTo.h"

using namespace readertest;

namespace {

// Parses small track and animation objects from inline JSON, turns them into actions or applies
// them at a given time, and checks where the widget ends up. SetUp() builds a layout with one
// child widget whose action tag is 5, and track() reads a track against that layout, so the tag in
// the JSON links frames to the widget. runTo() then steps the combined action by hand, while the
// play test lets the scene drive it. The tests share one JSON document, and a track gets its unit
// time only after it has been read.
class ActionTimelineTest : public ReaderFixture
{
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        // A fatal assertion in the base SetUp() only leaves that function, so the failure has to
        // be checked here before the layout is built.
        if (HasFatalFailure()) {
            return;
        }
        root = Layout::create();
        target = Widget::create();
        // The tag must equal the "ActionTag" that track() writes; a track with another tag, such
        // as 6, finds no target.
        target->setActionTag(5);
        root->addChild(target);
    }

    // A track of the given frame objects for the widget with action tag 5, at the unit time.
    ActionNode* track(const std::string& frames, float unitTime = 0.1f)
    {
        // The argument is the inside of the frame list, so several objects are passed separated by
        // commas. Each call replaces what the shared document held.
        m_document.Parse((R"({"ActionTag":5,"actionframelist":[)" + frames + "]}").c_str());
        ActionNode* node = new ActionNode();
        // The caller does not own the returned node and must not release it, unlike the nodes that
        // tests create with new themselves.
        node->autorelease();
        node->read(m_document, root);
        node->setUnitTime(unitTime);
        return node;
    }

    // Runs the combined action on the target and steps it to t seconds.
    void runTo(ActionNode* node, float t)
    {
        EMFiniteTimeAction* action = node->getCombinedAction();
        // A failed assertion returns from runTo() alone; the calling test goes on to its next
        // line.
        ASSERT_NE(action, nullptr);
        action->startWithTarget(target);
        // The zero step opens the run without using up time, so the next step covers exactly t
        // seconds.
        action->step(0.0f);
        action->step(t);
    }

    rapidjson::Document m_document;
    Layout* root = nullptr;
    Widget* target = nullptr;
};

TEST_F(ActionTimelineTest, AFrameObjectMakesOneFrameOfEachGroupItHolds)
{
    // Frame 3 yields a move, a scale and a fade frame, frame 4 holds only its index and yields
    // none, and frame 6 yields a rotation and a tint. That makes one frame in each of the five
    // groups.
    ActionNode* node = track(R"({"frameid":3,"positionx":1,"scalex":2,"opacity":300},{"frameid":4},
        {"frameid":6,"rotation":45,"colorr":257,"colorg":2})");
    const int counts[] = {1, 1, 1, 1, 1};
    for (int kind = 0; kind < kKeyframeMax; ++kind) {
        EXPECT_EQ(node->getFrames(kind)->count(), unsigned(counts[kind])) << kind;
    }
    ActionScaleFrame* scale = static_cast<ActionScaleFrame*>(node->getFrames(kKeyframeScale)->objectAtIndex(0));
    EXPECT_EQ(scale->getFrameIndex(), 3);
    EXPECT_FLOAT_EQ(scale->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(scale->getScaleY(), 0.0f); // "scalex" without "scaley"
    ActionTintFrame* tint = static_cast<ActionTintFrame*>(node->getFrames(kKeyframeTint)->objectAtIndex(0));
    // Channels are cut to a byte, so red 257 becomes 1, and the missing "colorb" counts as 0.
    const emRgb8 colour = {1, 2, 0};
    EXPECT_EQ(tint->getColor(), colour);
    // Opacity is kept as read, even beyond 255; the frame does not clamp it.
    EXPECT_FLOAT_EQ(static_cast<ActionFadeFrame*>(node->getFrames(kKeyframeFade)->objectAtIndex(0))->getOpacity(), 300.0f);
    // First and last index are taken across all groups: 3 comes from the move, scale and fade
    // frames, 6 from the rotation and tint frames.
    EXPECT_EQ(node->getFirstFrameIndex(), 3);
    EXPECT_EQ(node->getLastFrameIndex(), 6);
    EXPECT_EQ(node->getTargetNode(), target);
}

TEST_F(ActionTimelineTest, MoveFramesStepOverTheirIndexGapsTimesTheUnitTime)
{
    ActionNode* node = track(R"({"frameid":0,"positionx":0,"positiony":0},{"frameid":10,"positionx":10,"positiony":0},
        {"frameid":30,"positionx":30,"positiony":20})");
    // Ten indices and then twenty at 0.1 s each give 1.0 + 2.0 = 3.0 s.
    EXPECT_FLOAT_EQ(node->getCombinedAction()->getDuration(), 3.0f);
    struct Case
    {
        float t;
        float x;
        float y;
    };
    // 0 s at frame 0, 1.0 s to frame 10, 2.0 s more to frame 30.
    const Case cases[] = {{0.0f, 0, 0}, {0.5f, 5, 0}, {1.0f, 10, 0}, {2.0f, 20, 10}, {3.0f, 30, 20}};
    for (const Case& c : cases) {
        // Each case runs a fresh start, and frame 0 puts the target back at (0, 0). At 2.0 s the
        // second move is half done: x = 10 + 20 * 0.5 = 20 and y = 20 * 0.5 = 10.
        runTo(node, c.t);
        EXPECT_NEAR(target->getPosition().x, c.x, 1e-3) << c.t;
        EXPECT_NEAR(target->getPosition().y, c.y, 1e-3) << c.t;
    }
}

TEST_F(ActionTimelineTest, LaterRotationsTurnByTheDifferenceToThePreviousFrame)
{
    ActionNode* node = track(R"({"frameid":0,"rotation":30},{"frameid":10,"rotation":90})");
    EMArray* frames = node->getFrames(kKeyframeRotate);
    ActionFrame* first = static_cast<ActionFrame*>(frames->objectAtIndex(0));
    ActionFrame* second = static_cast<ActionFrame*>(frames->objectAtIndex(1));
    // Without a previous frame there is nothing to subtract from, so the rotation is absolute.
    EXPECT_NE(dynamic_cast<EMRotateTo*>(first->getAction(0.0f)), nullptr);
    // Given the previous frame, the action is relative and turns by 90 - 30 = 60 degrees.
    EXPECT_NE(dynamic_cast<EMRotateBy*>(second->getActionFrom(1.0f, first)), nullptr);
    target->setRotation(0.0f);
    runTo(node, 1.0f);
    EXPECT_NEAR(target->getRotation(), 90.0f, 1e-3);
    // A different starting angle must not change the end, because the first frame sets an absolute
    // rotation.
    target->setRotation(100.0f);
    runTo(node, 1.0f);
    // To 30, then by 60.
    EXPECT_NEAR(target->getRotation(), 90.0f, 1e-3);
}

TEST_F(ActionTimelineTest, UpdateToTimeAppliesFramesAtAndAroundTheTime)
{
    ActionNode* node = track(R"({"frameid":0,"positionx":0},{"frameid":10,"positionx":10})");
    struct Case
    {
        float t;
        bool result;
        float x; // where the target is after the call (it starts at -1)
    };
    // At 0.1 s per index, 0.5 s falls halfway between frames 0 and 10. A false result does not
    // mean that the target stayed put: -1 s returns false and still applies frame 0.
    const Case cases[] = {
        {0.5f, true, 5},   // frame 0 applied fully, frame 10 at fraction 0.5
        {1.0f, true, 10},  // exactly frame 10
        {0.0f, true, 0},   // exactly frame 0
        {2.0f, false, -1}, // every frame before the time: nothing moves
        {-1.0f, false, 0}, // before the first frame: the first frame applied
    };
    for (const Case& c : cases) {
        // Starting at -1, a position that no frame holds, tells "not moved" apart from "moved to
        // frame 0".
        target->setPosition(EMCoord(-1.0f, 0.0f));
        EXPECT_EQ(node->updateToTime(c.t), c.result) << c.t;
        EXPECT_NEAR(target->getPosition().x, c.x, 1e-3) << c.t;
    }
}

TEST_F(ActionTimelineTest, AnimationTotalTimeIsTheLongestSpanAndAMissingUnitTimeIsZero)
{
    m_document.Parse(R"({"name":"walk","loop":true,"unittime":0.1,"actionnodelist":[
        {"ActionTag":5,"actionframelist":[{"frameid":5,"positionx":0},{"frameid":25,"positionx":1}]},
        {"ActionTag":5,"actionframelist":[{"frameid":0,"scalex":1},{"frameid":10,"scalex":2}]}]})");
    ActionObject* animation = new ActionObject();
    animation->read(m_document, root);
    EXPECT_STREQ(animation->getName(), "walk");
    EXPECT_TRUE(animation->getLoop());
    // The spans are (25 - 5) * 0.1 = 2.0 s and (10 - 0) * 0.1 = 1.0 s. A span starts at the
    // track's own first frame, so the result is not 2.5 s.
    EXPECT_FLOAT_EQ(animation->getTotalTime(), 2.0f);
    ASSERT_EQ(animation->getActionNodeList()->count(), 2u);
    EXPECT_FLOAT_EQ(static_cast<ActionNode*>(animation->getActionNodeList()->objectAtIndex(0))->getUnitTime(), 0.1f);
    animation->release();

    m_document.Parse(R"({"actionnodelist":[{"ActionTag":5,"actionframelist":[{"frameid":0,"positionx":0},{"frameid":10,"positionx":1}]}]})");
    animation = new ActionObject();
    EXPECT_FLOAT_EQ(animation->getUnitTime(), 0.1f);
    animation->read(m_document, root);
    // Reading overwrites the constructor's 0.1 with 0 when "unittime" is missing, which also makes
    // the total 10 * 0 = 0 s.
    EXPECT_FLOAT_EQ(animation->getUnitTime(), 0.0f);
    EXPECT_FLOAT_EQ(animation->getTotalTime(), 0.0f);
    EXPECT_STREQ(animation->getName(), "");
    animation->release();
}

TEST_F(ActionTimelineTest, ATrackWithoutItsWidgetBuildsAndMovesNothing)
{
    m_document.Parse(R"({"ActionTag":6,"actionframelist":[{"frameid":0,"positionx":4}]})");
    ActionNode* node = new ActionNode();
    node->read(m_document, root);
    node->setUnitTime(0.1f);
    EXPECT_EQ(node->getTargetNode(), nullptr);
    EXPECT_EQ(node->getCombinedAction(), nullptr);
    node->play();
    // With no action to run, the node reports done straight after play().
    EXPECT_TRUE(node->isDone());
    target->setPosition(EMCoord(1.0f, 1.0f));
    // The result is true although there is no widget to move, so it cannot be taken as proof that
    // something moved.
    EXPECT_TRUE(node->updateToTime(0.0f));
    EXPECT_TRUE(target->getPosition().equals(EMCoord(1.0f, 1.0f)));
    node->release();
}

TEST_F(ActionTimelineTest, PlayRunsTheCombinedActionOnTheTargetUntilStopped)
{
    ActionNode* node = track(R"({"frameid":0,"positionx":0},{"frameid":10,"positionx":10})");
    // The tree joins the scene because here step() drives the action, not a direct call as in
    // runTo().
    scene->addChild(root);
    node->play();
    EXPECT_FALSE(node->isDone());
    step(0.0f);
    step(0.5f);
    EXPECT_NEAR(target->getPosition().x, 5.0f, 1e-3);
    node->stop();
    // Without stop(), this second half second would carry the target on to x = 10.
    step(0.5f);
    EXPECT_NEAR(target->getPosition().x, 5.0f, 1e-3);
}

TEST_F(ActionTimelineTest, EasingTypesChooseTheirWrappers)
{
    ActionMoveFrame* frame = new ActionMoveFrame();
    struct Case
    {
        int type;
        std::vector<float> parameters;
        bool wrapped;
    };
    // Types 11 and 31 stay plain although 10, 12 and 30 are wrapped. Type -1 needs four
    // parameters; with three the bare action comes back.
    const Case cases[] = {
        {0, {}, false}, {1, {}, true}, {10, {}, true}, {11, {}, false}, {12, {}, true}, {30, {}, true},
        {31, {}, false}, {-1, {0.1f, 0.2f, 0.3f}, false}, {-1, {0.1f, 0.2f, 0.3f, 0.4f}, true},
    };
    for (const Case& c : cases) {
        frame->setEasingType(c.type);
        frame->setEasingParameters(c.parameters);
        EMActionInterval* action = frame->getAction(1.0f);
        ASSERT_NE(action, nullptr) << c.type;
        // An unwrapped case still has to return a usable action, so only the ease type differs
        // between the cases.
        EXPECT_EQ(dynamic_cast<EMActionEase*>(action) != nullptr, c.wrapped) << c.type;
    }
    frame->setEasingType(-1);
    frame->setEasingParameters({0.1f, 0.2f, 0.3f, 0.4f});
    EMEaseBezierAction* bezier = dynamic_cast<EMEaseBezierAction*>(frame->getAction(1.0f));
    ASSERT_NE(bezier, nullptr);
    // The parameters map to the curve in order, so the fourth one is P3.
    EXPECT_FLOAT_EQ(bezier->getP3(), 0.4f);
    EXPECT_EQ(frame->applyEasing(nullptr), nullptr);
    frame->release();

    ActionFrame* base = new ActionFrame();
    // The base frame has no action of its own; its subclasses supply one.
    EXPECT_EQ(base->getAction(1.0f), nullptr);
    base->release();
}

} // namespace
