/*
 * Checks the scene-graph node as a whole: draw order, transforms and their cache, tree links,
 * lifecycle calls, actions and timers, and drawing through a grid. Small node subclasses record
 * what reaches them, such as their turn to draw, the model-view matrix at that moment or the order
 * of lifecycle calls. References are followed through retain counts once the autorelease pool is
 * drained. The fixture also frees the module-wide matrix stacks, because visiting a node uses
 * them.
 */
#include "NodeTestSupport.h"

#include "EMComponent.h"
#include "EMGrabber.h"
#include "EMGridBase.h"
#include "EMTestGL.h"
#include "EMTexture2D.h"
#include "mathkit.h"

using namespace emtest;

namespace {

// Logs its draw under its name.
class DrawNode : public EMNode {
public:
    static DrawNode* create(std::vector<std::string>* log, const std::string& name)
    {
        DrawNode* node = new DrawNode();
        // The log is borrowed from the test and must be set before the first draw, which writes to
        // it without a check.
        node->m_log = log;
        node->m_name = name;
        node->autorelease();
        return node;
    }
    void draw() override
    {
        m_log->push_back(m_name);
        // Has to be read during the draw, while the transforms of this node and its ancestors are
        // on the stack; visit takes them off again afterwards.
        mkGLGetMatrix(MK_GL_MODELVIEW, &m_drawMatrix);
    }
    mkMat4 m_drawMatrix;

private:
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
};

// Counts the lifecycle calls.
class LifecycleNode : public EMNode {
public:
    static LifecycleNode* create()
    {
        LifecycleNode* node = new LifecycleNode();
        node->autorelease();
        return node;
    }
    void onEnter() override
    {
        calls.push_back("enter");
        // The base call passes the event on to the children, so leaving it out would cut off the
        // subtree below this node.
        EMNode::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        calls.push_back("enterDone");
        EMNode::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        calls.push_back("exitStart");
        EMNode::onExitTransitionDidStart();
    }
    void onExit() override
    {
        calls.push_back("exit");
        EMNode::onExit();
    }
    void cleanup() override
    {
        calls.push_back("cleanup");
        EMNode::cleanup();
    }
    // The float parameter gives the method the shape that schedule_selector expects.
    void tick(float) { ticks++; }

    std::vector<std::string> calls;
    int ticks = 0;
};

class Node : public EngineFixture {
protected:
    void TearDown() override
    {
        mkGLFreeAll();
        EngineFixture::TearDown();
    }
};

void expectPoint(const EMCoord& p, float x, float y)
{
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
}

} // namespace

TEST_F(Node, VisitDrawsByZOrderThenArrival)
{
    std::vector<std::string> log;
    DrawNode* parent = DrawNode::create(&log, "parent");
    DrawNode* a = DrawNode::create(&log, "a");
    DrawNode* b = DrawNode::create(&log, "b");
    DrawNode* back = DrawNode::create(&log, "back");
    DrawNode* front = DrawNode::create(&log, "front");
    parent->addChild(front, 2);
    parent->addChild(a);
    parent->addChild(b);
    parent->addChild(back, -1);
    // Children with a negative z order are drawn before their parent, the others after it. front
    // was added first but has z order 2 and so comes last; a and b are equal and keep the order in
    // which they were added.
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"back", "parent", "a", "b", "front"}));

    // The same z order again puts a after its equal sibling.
    log.clear();
    a->setZOrder(0);
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"back", "parent", "b", "a", "front"}));

    // A hidden node hides its subtree.
    log.clear();
    b->setVisible(false);
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"back", "parent", "a", "front"}));
}

TEST_F(Node, VisitMultipliesTheTransformAndRestoresTheMatrix)
{
    std::vector<std::string> log;
    DrawNode* parent = DrawNode::create(&log, "parent");
    DrawNode* child = DrawNode::create(&log, "child");
    parent->addChild(child);
    parent->setPosition(10, 20);
    child->setPosition(1, 2);
    child->setVertexZ(5);
    // The child's matrix is the product of both transforms: x = 10 + 1 = 11 and y = 20 + 2 = 22,
    // with its vertex z of 5 as the depth.
    parent->visit();
    EXPECT_FLOAT_EQ(parent->m_drawMatrix.mat[12], 10);
    EXPECT_FLOAT_EQ(child->m_drawMatrix.mat[12], 11);
    EXPECT_FLOAT_EQ(child->m_drawMatrix.mat[13], 22);
    EXPECT_FLOAT_EQ(child->m_drawMatrix.mat[14], 5);
    mkMat4 after;
    // An x of 0 here shows that each push made by the visit was matched by a pop; otherwise the
    // parent's 10 would still be on top.
    mkGLGetMatrix(MK_GL_MODELVIEW, &after);
    EXPECT_FLOAT_EQ(after.mat[12], 0);
}

TEST_F(Node, TransformsPlaceTheNodeInItsParent)
{
    // Anchor (0,0), scale 1, rotated 90°: (1,0) maps to position + (0,-1), clockwise.
    EMNode* node = EMNode::create();
    node->setPosition(5, 5);
    node->setRotation(90);
    expectPoint(EMCoordApplyAffineTransform(EMCoord(1, 0), node->nodeToParentTransform()), 5, 4);

    // Placed by the anchor, or by the origin when the anchor is ignored for position.
    struct Case {
        bool ignoreAnchor;
        EMCoord bottomLeft;
    };
    // The anchor is half of 100 × 50, that is (50, 25), in both cases. Placed by it, the corner is
    // at 10 - 50 = -40 and 10 - 25 = -15; when it is ignored, the corner sits at the position
    // itself.
    for (const Case& c : {Case{false, EMCoord(-40, -15)}, Case{true, EMCoord(10, 10)}}) {
        EMNode* n = EMNode::create();
        n->setContentSize(EMExtent(100, 50));
        n->setAnchorPoint(EMCoord(0.5f, 0.5f));
        n->setPosition(10, 10);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectPoint(EMCoordApplyAffineTransform(EMCoord(0, 0), n->nodeToParentTransform()), c.bottomLeft.x,
                    c.bottomLeft.y);
        expectPoint(n->getAnchorPointInPoints(), 50, 25);
    }

    // Scale about the anchor, and skew.
    EMNode* scaled = EMNode::create();
    scaled->setContentSize(EMExtent(10, 10));
    scaled->setAnchorPoint(EMCoord(0.5f, 0.5f));
    scaled->setScale(2);
    // The anchor stays at the position (0, 0), and the corner, 5 away from it on each axis, moves
    // out to 5 · 2 = 10.
    expectPoint(EMCoordApplyAffineTransform(EMCoord(0, 0), scaled->nodeToParentTransform()), -10, -10);
    EMNode* skewed = EMNode::create();
    skewed->setSkewX(45);
    // The tangent of 45° is 1, so a point at height 1 shifts by 1 in x and keeps its y.
    expectPoint(EMCoordApplyAffineTransform(EMCoord(0, 1), skewed->nodeToParentTransform()), 1, 1);

    // World transforms go through every ancestor; the inverse brings points back.
    EMNode* parent = EMNode::create();
    EMNode* child = EMNode::create();
    parent->addChild(child);
    parent->setPosition(100, 0);
    parent->setScale(2);
    child->setPosition(3, 4);
    // First the child's position, (1, 1) + (3, 4) = (4, 5), then the parent's scale, (8, 10), and
    // last its position, which gives (108, 10).
    expectPoint(child->convertToWorldSpace(EMCoord(1, 1)), 108, 10);
    expectPoint(child->convertToNodeSpace(EMCoord(108, 10)), 1, 1);
    // This goes down one level only: (103, 4) - (3, 4) = (100, 0), without the parent's own scale
    // or position.
    expectPoint(EMCoordApplyAffineTransform(EMCoord(103, 4), child->parentToNodeTransform()), 100, 0);
    // Twice the size around the middle, the box runs from -10 to 10 on each axis.
    EMBounds box = scaled->boundingBox();
    EXPECT_FLOAT_EQ(box.size.width, 20);
    EXPECT_FLOAT_EQ(box.origin.x, -10);
}

TEST_F(Node, AdditionalTransformTakesPartInOneRecomputation)
{
    EMNode* node = EMNode::create();
    node->setAdditionalTransform(EMAffine2DMake(1, 0, 0, 1, 7, 0));
    expectPoint(EMCoordApplyAffineTransform(EMCoordZero, node->nodeToParentTransform()), 7, 0);
    // Cached: asking again keeps it.
    expectPoint(EMCoordApplyAffineTransform(EMCoordZero, node->nodeToParentTransform()), 7, 0);
    // Moving the node marks the cache, and the recomputation uses the position alone: the
    // additional 7 was used up the first time, so the result is 1 and not 8.
    node->setPosition(1, 0);
    expectPoint(EMCoordApplyAffineTransform(EMCoordZero, node->nodeToParentTransform()), 1, 0);
}

TEST_F(Node, UnchangedAnchorKeepsTheTransformCache)
{
    EMNode* node = EMNode::create();
    node->setContentSize(EMExtent(10, 10));
    node->setAnchorPoint(EMCoord(0.5f, 0.5f));
    node->nodeToParentTransform();
    // Only a setter that changes something marks the cache: an additional transform that is not
    // yet taken in shows whether the next call recomputes.
    node->setAdditionalTransform(EMAffine2DMake(1, 0, 0, 1, 3, 0));
    node->nodeToParentTransform();
    // 1e-8 is less than half a float step at 0.5, so the sum is 0.5 again, and the size below is
    // unchanged too. The cached x stays -5 + 3 = -2; a recomputation would lose the 3 and give -5.
    node->setAnchorPoint(EMCoord(0.5f, 0.5f + 1e-8f));
    node->setContentSize(EMExtent(10, 10));
    expectPoint(EMCoordApplyAffineTransform(EMCoordZero, node->nodeToParentTransform()), -2, -5);
    // A real change of anchor: the recomputation takes in neither the old offset of -5 nor the
    // additional 3.
    node->setAnchorPoint(EMCoord(0, 0));
    expectPoint(EMCoordApplyAffineTransform(EMCoordZero, node->nodeToParentTransform()), 0, 0);
}

TEST_F(Node, ChildrenByTagAndRemoval)
{
    EMNode* parent = EMNode::create();
    EMNode* untagged = EMNode::create();
    EMNode* tagged = EMNode::create();
    parent->addChild(tagged, 0, 5);
    parent->addChild(untagged);
    // A child added without a tag answers to -1, so looking up that value finds it.
    EXPECT_EQ(parent->getChildByTag(-1), untagged);
    EXPECT_EQ(parent->getChildByTag(5), tagged);
    EXPECT_EQ(parent->getChildByTag(6), nullptr);
    EXPECT_EQ(tagged->getParent(), parent);
    EXPECT_EQ(parent->getChildrenCount(), 2u);

    EMNode* stranger = EMNode::create();
    // A node that is not a child and a tag that nobody has are both ignored, and the count stays
    // at 2.
    parent->removeChild(stranger);
    parent->removeChildByTag(99);
    EXPECT_EQ(parent->getChildrenCount(), 2u);

    parent->removeChildByTag(5);
    EXPECT_EQ(tagged->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    untagged->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    // A parent that dies first leaves its children without a parent link.
    EMNode* orphanParent = new EMNode();
    EMNode* orphan = EMNode::create();
    orphanParent->addChild(orphan);
    // The test held the only reference, so this destroys the parent at once. The pool still holds
    // the child, whose parent link can therefore be read afterwards.
    orphanParent->release();
    EXPECT_EQ(orphan->getParent(), nullptr);
}

TEST_F(Node, LifecycleOrderAcrossTheTree)
{
    LifecycleNode* root = LifecycleNode::create();
    LifecycleNode* child = LifecycleNode::create();
    root->addChild(child);
    // No scene drives the tree, so the test makes both enter calls itself, in the order in which a
    // node expects them; the child gets them through the root.
    root->onEnter();
    root->onEnterTransitionDidFinish();
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->calls, (std::vector<std::string>{"enter", "enterDone"}));

    // Added to a running parent: entered at once.
    LifecycleNode* late = LifecycleNode::create();
    root->addChild(late);
    EXPECT_EQ(late->calls, (std::vector<std::string>{"enter", "enterDone"}));

    // Removal drops the parent's reference, and the test still has to read the child's calls after
    // that.
    child->retain();
    // Removal from a running parent cleans up by default: the child first leaves in two steps and
    // is cleaned up last.
    root->removeChild(child);
    EXPECT_EQ(child->calls, (std::vector<std::string>{"enter", "enterDone", "exitStart", "exit", "cleanup"}));
    EXPECT_FALSE(child->isRunning());
    child->release();

    // With false the child still goes through both exit calls but not through cleanup, so its
    // actions and timers would be kept.
    root->removeAllChildrenWithCleanup(false);
    EXPECT_EQ(late->calls, (std::vector<std::string>{"enter", "enterDone", "exitStart", "exit"}));
    root->onExit();
}

TEST_F(Node, ActionsAndTimersWaitForTheNodeToEnter)
{
    LifecycleNode* node = LifecycleNode::create();
    ProbeAction::Counters &counters = newCounters();
    // Both are registered before the node enters, so they are kept but paused, and the two frames
    // below reach neither.
    node->runAction(ProbeAction::create(&counters));
    node->schedule(schedule_selector(LifecycleNode::tick));
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(counters.steps, 0);
    EXPECT_EQ(node->ticks, 0);

    node->onEnter();
    frame(0.1f); // the timer's start frame
    frame(0.1f);
    // The action steps in both frames, while the timer spends the first one on starting, which
    // makes 2 steps against 1 tick.
    EXPECT_EQ(counters.steps, 2);
    EXPECT_EQ(node->ticks, 1);

    // A hidden node keeps running.
    node->setVisible(false);
    frame(0.1f);
    EXPECT_EQ(counters.steps, 3);
    EXPECT_EQ(node->ticks, 2);

    // Removed without cleanup: kept but paused; added to a running node again: resumed.
    EMNode* runningParent = EMNode::create();
    runningParent->onEnter();
    runningParent->addChild(node);
    // Without this the removal below could free the node, since the parent would then give up its
    // reference.
    node->retain();
    runningParent->removeChild(node, false);
    frame(0.1f);
    EXPECT_EQ(counters.steps, 3);
    EXPECT_EQ(node->ticks, 2);
    // The parent is running, so adding the node enters it again and resumes what was paused. The
    // counts go on from 3 and 2 to 4 and 3 in one frame: the timer needs no second start frame.
    runningParent->addChild(node);
    node->release();
    frame(0.1f);
    EXPECT_EQ(counters.steps, 4);
    EXPECT_EQ(node->ticks, 3);

    // A null selector names no timer and is ignored; the next call is the one that ends the ticks.
    node->unschedule(nullptr);
    node->unschedule(schedule_selector(LifecycleNode::tick));
    frame(0.1f);
    EXPECT_EQ(node->ticks, 3);
    // Cleanup travels down to the node and drops its action there, so the probe can be freed once
    // the pool is empty as well.
    runningParent->cleanup();
    drainPool();
    EXPECT_TRUE(counters.destroyed);
}

TEST_F(Node, SwitchingSchedulerOrActionManagerDropsTheOldEntries)
{
    EMNode* node = EMNode::create();
    node->onEnter();
    ProbeAction::Counters &counters = newCounters();
    node->runAction(ProbeAction::create(&counters));
    node->scheduleUpdate();
    EMScheduler* own = new EMScheduler();
    EMActionManager* ownManager = new EMActionManager();
    node->retain();
    drainPool();
    EXPECT_EQ(node->retainCount(), 3u); // mine, the update entry, the action record
    // Each setter withdraws the node from the old object before switching: first the update entry
    // goes, then the action record, and the count falls from 3 to 1. The action is not carried
    // over to the new manager but freed.
    node->setScheduler(own);
    node->setActionManager(ownManager);
    EXPECT_TRUE(counters.destroyed);
    EXPECT_EQ(node->retainCount(), 1u);
    EXPECT_EQ(node->getScheduler(), own);
    EXPECT_EQ(node->getActionManager(), ownManager);
    // The new scheduler takes the node's later updates.
    node->scheduleUpdate();
    EXPECT_EQ(node->retainCount(), 2u);
    // The new update entry retains the node, so it has to go first for the release below to be the
    // last one.
    own->unscheduleAllForTarget(node);
    node->release();
    own->release();
    ownManager->release();
}

TEST_F(Node, NodeOutlivesThePurgedDirector)
{
    EMNode* node = new EMNode();
    node->onEnter();
    // Its components leave through the node's scheduler while the node is destroyed, after the
    // director let go of that scheduler.
    node->addComponent(EMComponent::create());
    ProbeAction::Counters &counters = newCounters();
    node->runAction(ProbeAction::create(&counters));
    node->scheduleUpdate();
    drainPool();
    // Everything the director held is unscheduled; the node still holds its scheduler and manager.
    director->purgeDirector();
    director = nullptr;
    // The director is gone, so these calls rely on the node's own references to its scheduler and
    // action manager.
    node->onExit();
    node->cleanup();
    node->release();
}

TEST_F(Node, ActiveGridRendersTheSubtreeIntoItsTexture)
{
    // The drawing below is real, so the test ends here if no GL context can be had.
    ember::test::EMTestGL gl(8, 8);
    ASSERT_TRUE(gl.isReady());

    class CountingGrid : public EMGridBase {
    public:
        // Counts without drawing, so the grid itself puts nothing into the window and the colour
        // check there sees only what the subtree did.
        void blit() override { blits++; }
        int blits = 0;
    };
    // Paints whatever frame buffer is bound green.
    class PaintNode : public EMNode {
    public:
        void draw() override
        {
            // glClear does not depend on the matrices, so the result shows just which frame buffer
            // was bound. It also leaves the clear colour green, and that has to be undone when the
            // grid's pass ends.
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    };

    // 4 × 4 texels of four zero bytes, so green found in the texture later can only come from the
    // painter.
    const std::vector<unsigned char> texels(4 * 4 * 4, 0);
    EMTexture2D* texture = new EMTexture2D();
    texture->initWithData(texels.data(), kEMPixelFormat_RGBA8888, 4, 4, EMExtent(4, 4));
    EMGrabber* grabber = new EMGrabber();
    ASSERT_TRUE(grabber->grab(texture));
    CountingGrid* grid = new CountingGrid();
    grid->setTexture(texture);
    grid->setGrabber(grabber);
    // From here on the grid keeps the texture and the grabber alive, and the node in turn keeps
    // the grid; the grabber is still needed below for its frame buffer.
    texture->release();
    grabber->release();

    EMNode* node = EMNode::create();
    node->setGrid(grid);
    grid->release();
    PaintNode* painter = new PaintNode();
    node->addChild(painter);
    painter->release();

    // The window starts red, so a green pixel means that the painter drew here and a red one that
    // it was sent elsewhere.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // Inactive: the subtree draws straight into the bound frame buffer.
    node->visit();
    EXPECT_EQ(grid->blits, 0);
    EXPECT_EQ(gl.pixel(0, 0)[1], 255);

    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Noted before the pass, because the projection must be the same again once the grid has
    // finished.
    const emDirectorProjection projection = director->getProjection();
    grid->setActive(true);
    node->visit();
    EXPECT_EQ(grid->blits, 1);
    // The window kept its colour and its clear colour; the texture took the drawing.
    const auto screen = gl.pixel(0, 0);
    EXPECT_EQ(screen[0], 255);
    EXPECT_EQ(screen[1], 0);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 1);
    EXPECT_FLOAT_EQ(clear[1], 0);
    EXPECT_EQ(director->getProjection(), projection);
    GLint window = 0;
    // The window's frame buffer need not have the number 0, so the current binding is read and put
    // back after looking into the grabber's.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    glBindFramebuffer(GL_FRAMEBUFFER, grabber->getFBO());
    unsigned char texel[4] = {0, 0, 0, 0};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(window));
    EXPECT_EQ(texel[0], 0);
    EXPECT_EQ(texel[1], 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
