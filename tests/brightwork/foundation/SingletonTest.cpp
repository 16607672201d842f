#include <gtest/gtest.h>

#include <cerrno>

#include "BWMutex.h"
#include "BWSingletonClass.h"
#include "CCritSec.h"

using namespace ember::brightwork;

TEST(Locks, CritSecIsRecursiveAndEndsFree)
{
    CCritSec sec;
    EXPECT_EQ(sec.Lock(), 0);
    EXPECT_EQ(sec.Lock(), 0);
    EXPECT_EQ(sec.Unlock(), 0);
    EXPECT_EQ(sec.Unlock(), 0);
    // Free again: a third unlock is refused by the recursive mutex, which it would not be if still held.
    EXPECT_NE(sec.Unlock(), 0);
    {
        CCritSecLocker outer(&sec);
        CCritSecLocker inner(sec);
        EXPECT_EQ(sec.TryLock(), 0);
        sec.Unlock();
    }
    EXPECT_NE(sec.Unlock(), 0);
}

TEST(Locks, MutexIsPlain)
{
    static BWMutex mutex;
    mutex.Init();
    EXPECT_EQ(mutex.Lock(), 0);
    EXPECT_EQ(mutex.TryLock(), EBUSY);
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_EQ(mutex.TryLock(), 0);
    EXPECT_EQ(mutex.Unlock(), 0);
    mutex.Destroy();
}

namespace {

int g_built = 0;
int g_destroyed = 0;

class Counter : public BWSingletonClass<Counter>
{
public:
    Counter() { ++g_built; }
    ~Counter() override { ++g_destroyed; }
    int value = 0;
};

} // namespace

TEST(Singleton, CreatedOnceAndFreshAfterDestroy)
{
    Counter::DestroyInstance(); // nothing yet: no effect
    EXPECT_EQ(g_destroyed, 0);
    Counter* a = BWSingletonClass<Counter>::GetInstance();
    a->value = 5;
    EXPECT_EQ(Counter::GetInstance(), a);
    EXPECT_EQ(g_built, 1);
    BWSingletonClass<Counter>::DestroyInstance();
    EXPECT_EQ(g_destroyed, 1);
    Counter* b = Counter::GetInstance();
    EXPECT_EQ(g_built, 2);
    EXPECT_EQ(b->value, 0);
    Counter::DestroyInstance();
    Counter::DestroyInstance();
    EXPECT_EQ(g_destroyed, 2);
}
