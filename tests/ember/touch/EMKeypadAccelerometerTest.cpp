// The keypad dispatcher's registrations and the accelerometer's turning of readings to the
// interface orientation.
#include "AccelerometerDispatcher.h"
#include "EMAccelerometer.h"
#include "EMAutoreleasePool.h"
#include "EMKeypadDispatcher.h"

#include <gtest/gtest.h>

using namespace ember;

namespace {

class Keys : public EMObject, public EMKeypadDelegate
{
};

class Receiver : public EMAccelerometerDelegate
{
public:
    void didAccelerate(EMAcceleration* a) override
    {
        // Copied because the sender reuses its record; the pointer below is kept only to compare
        // addresses.
        last = *a;
        record = a;
        ++count;
    }
    EMAcceleration last;
    EMAcceleration* record = nullptr;
    int count = 0;
};

} // namespace

TEST(EMKeypadDispatcherTest, TwiceAddedOnceRemovedStaysOnce)
{
    EMKeypadDispatcher* kd = new EMKeypadDispatcher();
    Keys* keys = new Keys();
    kd->addDelegate(keys);
    kd->addDelegate(keys);
    kd->addDelegate(nullptr);
    EXPECT_EQ(kd->countOf(keys), 2u);
    kd->removeDelegate(keys);
    EXPECT_EQ(kd->countOf(keys), 1u);
    kd->removeDelegate(nullptr);
    kd->removeDelegate(keys);
    // Drains pending autoreleases so the retain count below is final.
    EMAutoreleasePoolStack::sharedPoolManager()->getCurrentPool()->clear();
    // Shows that adding null registered nothing.
    EXPECT_EQ(kd->countOf(nullptr), 0u);
    // Two adds and two removes cancel out, leaving the test's own reference.
    EXPECT_EQ(keys->retainCount(), 1u);
    kd->release();
    keys->release();
}

TEST(EMAccelerometerTest, ReadingsTurnedByOrientation)
{
    // The expected pair for x = 0.1, y = 0.2: upside down gives (-y, -x), landscape right (-y, x),
    // landscape left (y, -x). Portrait and the unknown value 7 leave it unturned, and z stays as
    // it is.
    struct Case
    {
        int orientation;
        double x, y;
    };
    // Reading (0.1, 0.2, -0.9).
    const Case cases[] = {
        { AccelerometerDispatcher::kOrientationPortraitUpsideDown, -0.2, -0.1 },
        { AccelerometerDispatcher::kOrientationLandscapeRight, -0.2, 0.1 },
        { AccelerometerDispatcher::kOrientationLandscapeLeft, 0.2, -0.1 },
        { AccelerometerDispatcher::kOrientationPortrait, 0.1, 0.2 },
        { 7, 0.1, 0.2 },
    };
    EMAccelerometer accelerometer;
    // Destroyed before the accelerometer, being declared after it, so the delegate must be cleared
    // first.
    Receiver r;
    accelerometer.setDelegate(&r);
    AccelerometerDispatcher* platform = AccelerometerDispatcher::sharedAccelerometerDispather();
    EXPECT_TRUE(platform->isReading());
    EMAcceleration* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        platform->accelerometerDidAccelerate(0.1, 0.2, -0.9, 12.5, c.orientation);
        EXPECT_DOUBLE_EQ(r.last.x, c.x);
        EXPECT_DOUBLE_EQ(r.last.y, c.y);
        EXPECT_DOUBLE_EQ(r.last.z, -0.9);
        EXPECT_DOUBLE_EQ(r.last.timestamp, 12.5);
        if (!first) {
            first = r.record;
        }
        EXPECT_EQ(r.record, first);  // one record reused for every reading
    }
    accelerometer.setAccelerometerInterval(0.05f);
    EXPECT_FLOAT_EQ(platform->getInterval(), 0.05f);

    // No delegate: readings stop, and one that still arrives is ignored.
    accelerometer.setDelegate(nullptr);
    EXPECT_FALSE(platform->isReading());
    platform->accelerometerDidAccelerate(1, 1, 1, 1, 3);
    // Still one call for each of the five cases.
    EXPECT_EQ(r.count, 5);
}
