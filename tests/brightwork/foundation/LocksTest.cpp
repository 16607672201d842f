#include <gtest/gtest.h>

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
        // Held exactly twice: two unlocks go through, a third is refused; then held twice again for
        // the lockers to let go.
        EXPECT_EQ(sec.Unlock(), 0);
        EXPECT_EQ(sec.Unlock(), 0);
        EXPECT_NE(sec.Unlock(), 0);
        EXPECT_EQ(sec.Lock(), 0);
        EXPECT_EQ(sec.Lock(), 0);
    }
    EXPECT_NE(sec.Unlock(), 0);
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
