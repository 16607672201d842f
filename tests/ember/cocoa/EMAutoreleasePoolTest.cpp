/*
 * Checks how objects hand references to autorelease pools and how the stack of pools gives them
 * back. autorelease() enters the object in the current pool without changing its retain count, and
 * draining the pool performs the postponed release. Tests push and pop pools on the shared stack
 * and read the log of tracked objects to see what died and in which order. The ObjectTest cases
 * run without the fixture, so no pool exists until an object asks for one.
 */
#include <gtest/gtest.h>

#include "EMArray.h"
#include "EMAutoreleasePool.h"
#include "TrackedObject.h"

USING_NS_EM;

namespace {

class PoolTest : public ::testing::Test
{
protected:
    void SetUp() override { EMAutoreleasePoolStack::sharedPoolManager()->push(); }
    void TearDown() override { EMAutoreleasePoolStack::purgePoolManager(); }

    // Fetched anew on each call and not kept, because a purge ends the current stack and the next
    // call gives a new one.
    EMAutoreleasePoolStack* stack() { return EMAutoreleasePoolStack::sharedPoolManager(); }
    std::vector<std::string> log;
};

TEST(ObjectTest, IdsStartAtOneAndCountUp)
{
    // Each test runs in its own process, so these are the first objects made in it.
    EMObject* a = new EMObject();
    EMObject* b = new EMObject();
    EXPECT_EQ(1u, a->getObjectId());
    EXPECT_EQ(2u, b->getObjectId());
    a->release();
    b->release();
}

TEST(ObjectTest, IdentityEqualityAndNoCopy)
{
    EMObject* a = new EMObject();
    EMObject* b = new EMObject();
    EXPECT_TRUE(a->isEqual(a));
    EXPECT_FALSE(a->isEqual(b));
    EXPECT_FALSE(a->isEqual(nullptr));
    // A plain object has no copy and answers null, so callers must check the result before using
    // it.
    EXPECT_EQ(nullptr, a->copy());
    a->release();
    b->release();
}

TEST(ObjectTest, AutoreleaseBeforeAnyPoolCreatesOne)
{
    std::vector<std::string> log;
    EMObject* o = new TrackedObject("o", &log);
    EXPECT_EQ(o, o->autorelease());
    EMAutoreleasePoolStack* stack = EMAutoreleasePoolStack::sharedPoolManager();
    ASSERT_NE(nullptr, stack->getCurrentPool());
    EXPECT_EQ(1u, stack->poolCount());
    // Popping the only pool drains it but leaves it on the stack, so the purge at the end is still
    // needed.
    stack->pop();
    EXPECT_EQ(std::vector<std::string>{"o"}, log);
    EMAutoreleasePoolStack::purgePoolManager();
}

TEST_F(PoolTest, AutoreleaseKeepsCountAndHandsReferenceToPool)
{
    EMObject* o = new TrackedObject("o", &log);
    EXPECT_EQ(1u, o->retainCount());
    EXPECT_EQ(0u, o->getAutoreleaseCount());
    o->autorelease();
    // The count stays at 1 because the creator's reference now belongs to the pool; the creator
    // must not release it as well.
    EXPECT_EQ(1u, o->retainCount());
    EXPECT_EQ(1u, o->getAutoreleaseCount());
    EXPECT_EQ(1u, stack()->getCurrentPool()->getManagedArray()->count());
    stack()->pop();
    EXPECT_EQ(std::vector<std::string>{"o"}, log);
}

TEST_F(PoolTest, DrainReleasesInReverseOrderAndRetainedSurvives)
{
    EMObject* a = new TrackedObject("A", &log);
    EMObject* b = new TrackedObject("B", &log);
    EMObject* c = new TrackedObject("C", &log);
    EMObject* keep = new TrackedObject("keep", &log);
    a->autorelease();
    b->autorelease();
    keep->autorelease();
    // The extra reference taken here outlives the drain: the count goes from 1 to 2, and the
    // pool's release brings it back to 1.
    keep->retain();
    c->autorelease();
    stack()->pop();
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), log);
    EXPECT_EQ(1u, keep->retainCount());
    // The drain also takes back the autorelease mark, so the object can be autoreleased again with
    // a correct count.
    EXPECT_EQ(0u, keep->getAutoreleaseCount());
    EXPECT_EQ(0u, stack()->getCurrentPool()->getManagedArray()->count());
    keep->release();
    EXPECT_EQ("keep", log.back());
}

TEST_F(PoolTest, TwiceAutoreleasedStandsTwiceAndIsReleasedTwice)
{
    EMObject* o = new TrackedObject("o", &log);
    // Each autorelease() gives away one reference, so two of them need two references to give;
    // without this retain the drain would release once too often.
    o->retain();
    o->autorelease();
    o->autorelease();
    EXPECT_EQ(2u, o->getAutoreleaseCount());
    EXPECT_EQ(2u, stack()->getCurrentPool()->getManagedArray()->count());
    stack()->pop();
    EXPECT_EQ(std::vector<std::string>{"o"}, log);
}

TEST_F(PoolTest, PopOfOnePoolKeepsItAndPopOfTwoDestroysOnlyTheTop)
{
    EMAutoreleasePool* bottom = stack()->getCurrentPool();
    EMObject* low = new TrackedObject("low", &log);
    low->autorelease();

    stack()->pop();
    // The last pool is emptied and kept, so autorelease() still has a current pool after the pop.
    EXPECT_EQ(bottom, stack()->getCurrentPool());
    EXPECT_EQ(1u, stack()->poolCount());
    EXPECT_EQ(std::vector<std::string>{"low"}, log);
    log.clear();

    EMObject* kept = new TrackedObject("kept", &log);
    kept->autorelease();
    // From here autoreleased objects go to the new top pool, while "kept" stays in the bottom one
    // until that is popped itself.
    stack()->push();
    EMAutoreleasePool* top = stack()->getCurrentPool();
    EXPECT_NE(bottom, top);
    EMObject* high = new TrackedObject("high", &log);
    high->autorelease();

    stack()->pop();
    EXPECT_EQ(std::vector<std::string>{"high"}, log);
    EXPECT_EQ(bottom, stack()->getCurrentPool());
    EXPECT_EQ(1u, stack()->poolCount());
    // The bottom pool was not drained by popping the top one.
    EXPECT_EQ(1u, bottom->getManagedArray()->count());
    stack()->pop();
    EXPECT_EQ((std::vector<std::string>{"high", "kept"}), log);
}

TEST_F(PoolTest, PurgeDrainsEveryPoolAndANewStackFollows)
{
    (new TrackedObject("a", &log))->autorelease();
    stack()->push();
    (new TrackedObject("b", &log))->autorelease();
    // The purge drains the bottom pool before the top one, hence "a" before "b", although objects
    // within one pool are released last first.
    EMAutoreleasePoolStack::purgePoolManager();
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), log);
    EMAutoreleasePoolStack* fresh = EMAutoreleasePoolStack::sharedPoolManager();
    // The new stack starts without a pool; one appears only on a push or on the first
    // autorelease().
    EXPECT_EQ(0u, fresh->poolCount());
    EXPECT_EQ(nullptr, fresh->getCurrentPool());
    fresh->pop();  // no pool: nothing happens
}

TEST_F(PoolTest, OverReleasedObjectLeavesThePoolBeforeTheDrain)
{
    EMObject* o = new TrackedObject("o", &log);
    o->autorelease();
    // Dropping the last reference takes the object out of its pool as it dies, so the pool is left
    // with no pointer to it.
    o->release();  // a caller's error, but the drain must not touch the freed object
    EXPECT_EQ(std::vector<std::string>{"o"}, log);
    EXPECT_EQ(0u, stack()->getCurrentPool()->getManagedArray()->count());
    stack()->pop();
}

}  // namespace
