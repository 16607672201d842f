/*
 * Counts constructions and destructions of a small singleton to check its life cycle: built on
 * first request, shared afterwards, and built anew after being destroyed.
 */
#include <gtest/gtest.h>

#include "BWSingletonClass.h"

using namespace ember::brightwork;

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
    // The 5 stored earlier is gone, which shows a new object even if it reuses the old address.
    EXPECT_EQ(b->value, 0);
    Counter::DestroyInstance();
    Counter::DestroyInstance();
    EXPECT_EQ(g_destroyed, 2);
}
