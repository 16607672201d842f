// Cool-down timers on a stepped engine clock: counted down by whole seconds since the base time,
// zero timers untouched, a missing base only set, and the add/replace rules.
#include "CoolingData.h"
#include "EMClock.h"
#include "PlayerDataFixture.h"

namespace {

long g_now = 0;
void FakeClock(ember::emTimeval* tp)
{
    tp->tv_sec = g_now;
    // Just short of the next second, so code that rounded up or counted fractions would be a
    // second off.
    tp->tv_usec = 999999;
}

CoolingEntry Timer(unsigned int type, unsigned int id, int left)
{
    CoolingEntry entry;
    entry.coolingType = type;
    entry.coolingId = id;
    entry.secondsLeft = left;
    return entry;
}

class Cooling : public datatest::PlayerDataFixture
{
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        g_now = 1000;
        ember::EMClock::setTimeSource(FakeClock);
        cooling = Data<CoolingData>();
    }
    void TearDown() override
    {
        ember::EMClock::setTimeSource(nullptr);
        PlayerDataFixture::TearDown();
    }
    // Reads through the lookup without a null check, so it is only for timers that have been
    // stored.
    int Left(unsigned int type, unsigned int id = 0) { return cooling->GetCooling(type, id)->secondsLeft; }
    CoolingData* cooling = nullptr;
};

} // namespace

TEST_F(Cooling, CountsDownWholeSecondsSinceTheBase)
{
    cooling->SetBaseTime(CoolingData::Now());
    cooling->AddCooling(Timer(0, 0, 5));
    cooling->AddCooling(Timer(8, 3, 0));
    cooling->AddCooling(Timer(8, 4, 20));
    g_now = 1007;
    DynamicData::GetInstance()->UpdateAll(0.016f);
    // Seven seconds passed since the base of 1000: 5 - 7 gives -2, with no stop at zero, and 20 -
    // 7 gives 13. A timer that starts at 0 is left alone.
    EXPECT_EQ(-2, Left(0));
    EXPECT_EQ(0, Left(8, 3)) << "0 stays 0";
    EXPECT_EQ(13, Left(8, 4));
    cooling->Update(0.016f); // the same second again
    EXPECT_EQ(13, Left(8, 4));
    cooling->Update(0.0f); // no time passed in the frame
    g_now = 1010;
    // A frame without positive time must not move the base either. The three seconds up to 1010
    // are therefore still owed and come off in the next real frame: -2 becomes -5 and 13 becomes
    // 10.
    cooling->Update(-1.0f);
    EXPECT_EQ(13, Left(8, 4));
    cooling->Update(0.016f);
    EXPECT_EQ(-5, Left(0));
    EXPECT_EQ(10, Left(8, 4));
    EXPECT_EQ(1010, cooling->GetBaseTime());
}

TEST_F(Cooling, WithoutABaseTheFirstFrameOnlySetsIt)
{
    cooling->UpdateCooling(Timer(5, 0, 30)); // a single update before any full list
    // Counting from a base of 0 would take 1800000000 seconds off the timer, so the first frame
    // may only record the time.
    g_now = 1800000000L;
    cooling->Update(0.016f);
    EXPECT_EQ(30, Left(5));
    EXPECT_EQ(1800000000L, cooling->GetBaseTime());
    g_now += 4;
    cooling->Update(0.016f);
    EXPECT_EQ(26, Left(5));

    cooling->_Clear();
    EXPECT_EQ(0, cooling->GetBaseTime());
    EXPECT_EQ(nullptr, cooling->GetCooling(5, 0));
    cooling->UpdateCooling(Timer(5, 0, 30));
    g_now += 100;
    cooling->Update(0.016f);
    EXPECT_EQ(30, Left(5)) << "after a clear the next frame sets the base again";
}

TEST_F(Cooling, AddKeepsTheOldEntryUpdateReplacesIt)
{
    CoolingEntry first = Timer(6, 0, 10);
    first.head[0] = 1;
    cooling->AddCooling(first);
    // Adding a known type and id pair is ignored, so the 10 seconds stay.
    cooling->AddCooling(Timer(6, 0, 99));
    EXPECT_EQ(10, Left(6));
    EXPECT_EQ(1u, cooling->GetCoolings().size());
    cooling->UpdateCooling(Timer(6, 0, 99));
    EXPECT_EQ(99, Left(6));
    EXPECT_EQ(0, cooling->GetCooling(6, 0)->head[0]) << "all 36 bytes are replaced";
    // The same type with another id is a timer of its own, so this appends.
    cooling->UpdateCooling(Timer(6, 1, 3));
    EXPECT_EQ(2u, cooling->GetCoolings().size());
    cooling->Clear();
    EXPECT_TRUE(cooling->GetCoolings().empty());
}
