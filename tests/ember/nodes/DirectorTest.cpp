#include "NodeTestSupport.h"

using namespace emtest;

TEST(DirectorConstruction, CreatesSchedulerActionManagerAndTheFirstPool)
{
    EMDirector* director = EMDirector::sharedDirector();
    EXPECT_EQ(EMDirector::sharedDirector(), director);
    ASSERT_NE(director->getScheduler(), nullptr);
    ASSERT_NE(director->getActionManager(), nullptr);
    EXPECT_EQ(EMAutoreleasePoolStack::sharedPoolManager()->poolCount(), 1u);
    // The director and the scheduler's update entry hold the action manager.
    EXPECT_EQ(director->getActionManager()->retainCount(), 2u);

    // Purging lets everything go; the next access builds a new director.
    director->purgeDirector();
    EMDirector* next = EMDirector::sharedDirector();
    ASSERT_NE(next, nullptr);
    next->purgeDirector();
}
