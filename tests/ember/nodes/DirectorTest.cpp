#include "NodeTestSupport.h"

using namespace emtest;

TEST(DirectorConstruction, CreatesSchedulerActionManagerAndTheFirstPool)
{
    EMDirector* director = EMDirector::sharedDirector();
    EXPECT_EQ(EMDirector::sharedDirector(), director);
    ASSERT_NE(director->getScheduler(), nullptr);
    ASSERT_NE(director->getActionManager(), nullptr);
    // A pool is current, so what nodes autorelease is released at the frame's drain.
    EMAutoreleasePoolStack* pools = EMAutoreleasePoolStack::sharedPoolManager();
    ASSERT_NE(pools->getCurrentPool(), nullptr);
    EMObject* object = new EMObject();
    object->retain();
    object->autorelease();
    pools->pop();
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();
    // The director and the scheduler's update entry hold the action manager.
    EXPECT_EQ(director->getActionManager()->retainCount(), 2u);

    // Purging lets everything go; the next access builds a new director.
    director->purgeDirector();
    EMDirector* next = EMDirector::sharedDirector();
    ASSERT_NE(next, nullptr);
    next->purgeDirector();
}
