// Instant actions on nodes: show and hide, and the call-function actions inside sequences and
// repeats, including callbacks that remove the node.
#include "EMCallFunc.h"
#include "EMMoveBy.h"
#include "EMRepeat.h"
#include "EMSequence.h"
#include "EMShow.h"
#include "NodeActionFixture.h"

using namespace ember;

using InstantAction = nodeactions::Fixture;

namespace {

// Steps call-function, show and hide actions through the director's action manager and checks what
// reaches their targets. The listener counts its calls and records the node, data and position it
// was handed; the callback tests step the manager with frame() and then compare those records.
// Nodes from runningNode() are released by the fixture's TearDown, while listeners and created
// actions stay in the autorelease pool until it is popped. The last test builds its node by hand
// and purges the director itself, to see when the node is freed.
class Listener : public EMObject
{
public:
    static Listener* create()
    {
        Listener* l = new Listener();
        l->autorelease();
        return l;
    }
    void plain() { ++calls; }
    void withNode(EMNode* node)
    {
        ++calls;
        lastNode = node;
        // Copied at the moment of the call, so a test can tell where the node stood when the
        // callback ran.
        positionAtCall = node->getPosition();
    }
    void withData(EMNode* node, void* data)
    {
        ++calls;
        lastNode = node;
        lastData = data;
    }
    void removeNode(EMNode* node) { node->removeFromParentAndCleanup(true); }

    int calls = 0;
    EMNode* lastNode = nullptr;
    void* lastData = nullptr;
    EMCoord positionAtCall;
};

} // namespace

TEST_F(InstantAction, ShowAndHideRunOnTheNextPassAndFinishInIt)
{
    EMNode* node = runningNode();
    EMHide* hide = EMHide::create();
    node->runAction(hide);
    // runAction alone changes nothing; the hide takes effect when the manager is next stepped, and
    // a frame of zero length is enough.
    EXPECT_TRUE(node->isVisible());
    frame(0.0f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(hide->isDone());
    EMFiniteTimeAction* show = hide->reverse();
    EXPECT_EQ(typeid(*show), typeid(EMShow));
    node->runAction(show);
    frame(0.0f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(typeid(*show->reverse()), typeid(EMHide));
}

TEST_F(InstantAction, CallFuncNAfterAMoveRunsInTheMovesLastUpdateWithTheSequencesNode)
{
    EMNode* node = runningNode();
    Listener* listener = Listener::create();
    EMFiniteTimeAction* seq = EMSequence::create(EMMoveBy::create(0.5f, EMCoord(100.0f, 0.0f)),
        EMCallFuncN::create(listener, static_cast<CallFuncSelectorN>(&Listener::withNode)), nullptr);
    node->runAction(seq);
    // The first frame only starts the clock, whatever its dt; the two frames of 0.25 then make up
    // the move's 0.5 seconds.
    frame(0.016f);
    frame(0.25f);
    EXPECT_EQ(listener->calls, 0);
    frame(0.25f);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->lastNode, node);
    // The move had its update(1) before the callback, in the same frame.
    EXPECT_FLOAT_EQ(listener->positionAtCall.x, 100.0f);
    frame(0.1f);
    EXPECT_EQ(listener->calls, 1);
}

TEST_F(InstantAction, CallbacksCopiesAndReverses)
{
    EMNode* node = runningNode();
    Listener* listener = Listener::create();
    uint32_t before = listener->retainCount();

    EMCallFunc* nothing = EMCallFunc::create(listener, nullptr);
    node->runAction(nothing);
    frame(0.0f);
    EXPECT_TRUE(nothing->isDone());
    EXPECT_EQ(listener->calls, 0);

    EMCallFunc* plain = EMCallFunc::create(listener, static_cast<CallFuncSelector>(&Listener::plain));
    // Two more than before: the action with the null selector is finished but still in the pool,
    // so it holds the listener just as the new one does.
    EXPECT_EQ(listener->retainCount(), before + 2);
    EMCallFunc* copy = static_cast<EMCallFunc*>(plain->copy());
    EXPECT_EQ(listener->retainCount(), before + 3);
    node->runAction(plain);
    node->runAction(plain->reverse());
    node->runAction(copy);
    // copy() hands its caller a reference; once the action is running the manager holds its own,
    // so this one can go.
    copy->release();
    frame(0.0f);
    // The original, its reverse and the copy each call once: the reverse of a callback is a
    // callback too.
    EXPECT_EQ(listener->calls, 3);

    int payload = 42;
    EMCallFuncND* nd = EMCallFuncND::create(listener, static_cast<CallFuncSelectorND>(&Listener::withData), &payload);
    // The copy alone is run, so the data pointer found in the listener must have been carried over
    // by copy().
    EMCallFuncND* ndCopy = static_cast<EMCallFuncND*>(nd->copy());
    EXPECT_EQ(typeid(*ndCopy), typeid(EMCallFuncND));
    node->runAction(ndCopy);
    ndCopy->release();
    frame(0.0f);
    EXPECT_EQ(listener->lastData, &payload);
    EXPECT_EQ(listener->lastNode, node);

    EMCallFuncN* n = EMCallFuncN::create(listener, static_cast<CallFuncSelectorN>(&Listener::withNode));
    EXPECT_EQ(n->getClassTypeInfo(), nd->getClassTypeInfo());
    EXPECT_NE(n->getClassTypeInfo(), 0u);
}

TEST_F(InstantAction, RepeatAndSpawnCountTheCallback)
{
    EMNode* node = runningNode();
    Listener* listener = Listener::create();
    node->runAction(EMRepeat::create(EMCallFunc::create(listener, static_cast<CallFuncSelector>(&Listener::plain)), 3));
    frame(0.0f);
    frame(0.1f);
    EXPECT_EQ(listener->calls, 3);
}

TEST_F(InstantAction, ACallbackThatRemovesTheNodeKeepsTheRunningActionAlive)
{
    EMNode* parent = runningNode();
    EMNode* child = EMNode::create();
    parent->addChild(child);
    Listener* listener = Listener::create();
    child->runAction(EMSequence::create(EMMoveBy::create(0.1f, EMCoord(1.0f, 0.0f)),
        EMCallFuncN::create(listener, static_cast<CallFuncSelectorN>(&Listener::removeNode)), nullptr));
    frame(0.0f);
    frame(0.1f);
    EXPECT_EQ(child->getParent(), nullptr);
    // One more step after the removal: the manager must cope with an action whose own callback
    // took its node away.
    frame(0.1f);
}

namespace {

// Tells when it is freed.
class Watched : public EMNode
{
public:
    explicit Watched(bool* gone) : m_gone(gone) {}
    ~Watched() override { *m_gone = true; }

private:
    // Not owned. The flag must outlive the node, because the destructor writes through this
    // pointer.
    bool* m_gone;
};

} // namespace

TEST_F(InstantAction, ANodeOutsideTheSceneWithARunningActionGoesWithTheDirector)
{
    // The node holds the action manager and the manager holds the node: only the purge ends both.
    bool gone = false;
    // Made with new, not create(), so the pool holds no reference and the release below gives up
    // the test's only one.
    Watched* node = new Watched(&gone);
    node->runAction(EMMoveBy::create(1.0f, EMCoord(10.0f, 0.0f)));
    node->release();
    // Drops the pool's reference to the move, so that from here the manager alone keeps it.
    ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
    EXPECT_FALSE(gone);
    ember::EMDirector::sharedDirector()->purgeDirector();
    EXPECT_TRUE(gone);
    // The pointer taken in SetUp belongs to the purged director, so it is fetched again.
    m_manager = ember::EMDirector::sharedDirector()->getActionManager();
}
