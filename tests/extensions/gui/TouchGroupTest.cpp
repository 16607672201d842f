// The touch group: the topmost widget claims a touch and the others are not asked, misses pass to
// lower handlers, nothing arrives after the group leaves the scene, and a listener may take its own
// widget out of the tree at any step.
#include "GUIFixture.h"

#include "EMAutoreleasePool.h"

namespace guitest {
namespace {

class TouchGroupTest : public GUIFixture
{
};

// A lower-priority handler that counts the touches reaching it.
class Below : public EMObject, public EMTouchDelegate
{
public:
    bool emTouchBegan(EMTouch*, EMEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

// Takes the sender out of its parent when the event of the given type arrives.
class Remover : public EMObject
{
public:
    explicit Remover(int type) : m_type(type) {}
    void onTouch(EMObject* sender, TouchEventType type)
    {
        log.push_back(int(type));
        if (int(type) == m_type) {
            static_cast<Widget*>(sender)->removeFromParent();
        }
    }
    std::vector<int> log;

private:
    int m_type;
};

TEST_F(TouchGroupTest, TheLaterOfTwoOverlappingWidgetsClaimsAndTheOtherIsNotAsked)
{
    LookWidget* first = LookWidget::create("first", 30, 30, 20, 20);
    LookWidget* second = LookWidget::create("second", 35, 35, 20, 20);
    recorder->listen(first);
    recorder->listen(second);
    group->addWidget(first);
    group->addWidget(second);
    send(0, 32, 32);
    send(1, 33, 33);
    send(2, 33, 33);
    EXPECT_EQ(recorder->log, (Log{ "second:t0", "second:t1", "second:t2" }));
    EXPECT_EQ(first->asked, 0);
    // Outside the later one, the earlier one is asked after it.
    send(0, 22, 22);
    send(2, 22, 22);
    EXPECT_EQ(second->asked, 2);
    EXPECT_EQ(first->asked, 1);
    EXPECT_EQ(recorder->log.back(), "first:t2");
}

TEST_F(TouchGroupTest, AMissIsNotClaimedAndNothingArrivesAfterExit)
{
    Below* below = new Below();
    director->getTouchDispatcher()->addTargetedDelegate(below, 10, true);
    LookWidget* w = LookWidget::create("w", 32, 32, 10, 10);
    recorder->listen(w);
    group->addWidget(w);
    send(0, 5, 5);
    send(2, 5, 5);
    EXPECT_EQ(below->began, 1);
    send(0, 32, 32);
    send(2, 32, 32);
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(recorder->log.size(), 2u);

    group->retain();
    group->removeFromParent();
    send(0, 32, 32);
    send(2, 32, 32);
    EXPECT_EQ(recorder->log.size(), 2u);
    EXPECT_EQ(below->began, 2);
    group->release();
    director->getTouchDispatcher()->removeDelegate(below);
    below->release();
}

TEST_F(TouchGroupTest, ClearRemovesEveryWidget)
{
    group->addWidget(Widget::create());
    group->addWidget(Layout::create());
    EXPECT_EQ(group->getRootWidget()->getChildrenCount(), 2u);
    group->clear();
    EXPECT_EQ(group->getRootWidget()->getChildrenCount(), 0u);
}

TEST_F(TouchGroupTest, AListenerMayRemoveItsOwnWidgetAtAnyStep)
{
    struct Case {
        int removeOn;
        int endPhase;
        std::vector<int> events;
    } cases[] = { { 0, 2, { 0, 1, 2 } }, { 1, 2, { 0, 1, 2 } }, { 2, 2, { 0, 1, 2 } }, { 3, 3, { 0, 1, 3 } } };
    for (const Case& c : cases) {
        Remover* remover = new Remover(c.removeOn);
        // Only the tree holds the widget: the removal drops its last reference there.
        LookWidget* w = LookWidget::create("w", 32, 32, 10, 10);
        w->addTouchEventListener(remover, toucheventselector(Remover::onTouch));
        group->addWidget(w);
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        ASSERT_EQ(w->retainCount(), 2u);  // the node's children and the widget children
        send(0, 32, 32);
        send(1, 33, 33);
        send(c.endPhase, 33, 33);
        EXPECT_EQ(remover->log, c.events) << c.removeOn;
        EXPECT_EQ(group->getRootWidget()->getChildrenCount(), 0u) << c.removeOn;
        remover->release();
    }
}

} // namespace
} // namespace guitest
