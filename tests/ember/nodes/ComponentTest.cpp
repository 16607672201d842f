/*
 * Checks how components live on a node: attaching, refusal of a second one with the same name,
 * per-frame updates, detaching and destruction. A logging component writes its hook calls into a
 * list owned by the test, so their order can be compared directly. The first component added
 * starts the node's per-frame update, which then reaches the components; removing them all ends
 * that update and the scheduler's hold on the node.
 */
#include "NodeTestSupport.h"

#include "EMComponent.h"

using namespace emtest;

namespace {

// The log is borrowed, not owned: it must be set before any hook runs and has to outlive the
// component, whose exit hook also writes to it.
class LogComponent : public EMComponent {
public:
    static LogComponent* create(const char* name, std::vector<std::string>* log)
    {
        LogComponent* c = new LogComponent();
        c->setName(name);
        c->m_log = log;
        c->autorelease();
        return c;
    }
    void update(float) override { m_log->push_back(std::string(getName()) + ".update"); }
    void onEnter() override { m_log->push_back(std::string(getName()) + ".enter"); }
    void onExit() override
    {
        // Still alive and still attached during its exit hook.
        m_log->push_back(std::string(getName()) + ".exit" + (getOwner() ? "@owner" : ""));
    }

private:
    std::vector<std::string>* m_log = nullptr;
};

class Components : public EngineFixture {};

} // namespace

TEST_F(Components, FirstComponentStartsTheNodeUpdateAndRemoveAllStopsIt)
{
    std::vector<std::string> log;
    EMNode* node = EMNode::create();
    node->onEnter();
    LogComponent* first = LogComponent::create("first", &log);
    LogComponent* twin = LogComponent::create("first", &log);
    EXPECT_TRUE(node->addComponent(first));
    EXPECT_EQ(first->getOwner(), node);
    // The name is the key: twin is a different object, but "first" is taken, so it is refused and
    // gets no owner.
    EXPECT_FALSE(node->addComponent(twin));
    EXPECT_EQ(twin->getOwner(), nullptr);
    EXPECT_TRUE(node->addComponent(LogComponent::create("second", &log)));
    EXPECT_FALSE(node->addComponent(nullptr));

    frame(0.1f);
    // The enter entries come from addComponent itself, before the frame; the frame adds one update
    // for each component.
    EXPECT_EQ(log, (std::vector<std::string>{"first.enter", "second.enter", "first.update", "second.update"}));

    log.clear();
    EXPECT_FALSE(node->removeComponent("absent"));
    EXPECT_FALSE(node->removeComponent(nullptr));
    EXPECT_TRUE(node->removeComponent("first"));
    EXPECT_EQ(first->getOwner(), nullptr);
    node->removeAllComponents();
    // The exit hook still sees the owner; the link is cleared only afterwards, as the null owner
    // of the removed component shows.
    EXPECT_EQ(log, (std::vector<std::string>{"first.exit@owner", "second.exit@owner"}));

    log.clear();
    node->retain();
    drainPool();
    // The per-frame update has stopped and let the node go.
    EXPECT_EQ(node->retainCount(), 1u);
    frame(0.1f);
    EXPECT_TRUE(log.empty());
    node->release();
}

TEST_F(Components, AComponentAddedAfterRemoveAllIsSteppedAgain)
{
    std::vector<std::string> log;
    EMNode* node = EMNode::create();
    node->onEnter();
    EXPECT_TRUE(node->addComponent(LogComponent::create("first", &log)));
    node->removeAllComponents();
    // The node has no components at this point, so this one counts as the first again and has to
    // restart the update that the removal ended.
    EXPECT_TRUE(node->addComponent(LogComponent::create("again", &log)));
    log.clear();
    frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"again.update"}));
    node->removeAllComponents();
    node->onExit();
}

TEST_F(Components, NodeDestructionRemovesItsComponents)
{
    std::vector<std::string> log;
    // Made with new, so the test holds the node's first reference and decides when it is
    // destroyed.
    EMNode* node = new EMNode();
    LogComponent* kept = LogComponent::create("kept", &log);
    kept->retain();
    node->addComponent(kept);
    // Unschedule through the node's own scheduler, so the node can be destroyed.
    node->unscheduleUpdate();
    // Gives up the pool's reference to kept. The node's goes when the node is destroyed, which
    // leaves the test's own as the final count of 1.
    drainPool();
    node->release();
    EXPECT_EQ(log, (std::vector<std::string>{"kept.enter", "kept.exit@owner"}));
    EXPECT_EQ(kept->getOwner(), nullptr);
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
}

TEST_F(Components, BaseComponentDefaults)
{
    EMComponent* c = EMComponent::create();
    EXPECT_STREQ(c->getName(), "");
    EXPECT_TRUE(c->isEnabled());
    c->setEnabled(false);
    EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(c->serialize(nullptr));
}
