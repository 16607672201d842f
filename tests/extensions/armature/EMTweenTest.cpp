// Easing curves by number, and a bone's tween through its key frames: the transition blend, frames
// that hold or hide, the movement's easing for frames without their own, and the events of every
// key frame passed.
#include "ArmatureFixture.h"

#include "EMEasingCurve.h"

#include <climits>
#include <cmath>

using namespace armtest;

// Checks the curves by type number, mostly at t = 0 and 1, where a formula that does not quite
// reach its end shows up.
TEST(EasingCurve, ValuesAtTheEndsAndOutsideTheTable)
{
    struct Case
    {
        int type;
        float t;
        float expected;
    };
    // Types 16 and 18 do not land on 0 and 1 at both ends: 16 stops at 0.999, and 18 runs from
    // 2^-11 = 0.00048828125 to 1 - 2^-11. Types 4 and 5 are the quadratics: at 0.5 they give 0.5 *
    // 0.5 = 0.25 and 1 - 0.25 = 0.75.
    const Case cases[] = {
        { 16, 0.0f, 0.0f },           { 16, 1.0f, 0.999f },       { 17, 1.0f, 1.0f },
        { 17, 0.0f, 0.0f },           { 18, 0.0f, 0.00048828125f }, { 18, 1.0f, 0.99951171875f },
        { 0, 0.3f, 0.3f },            { 4, 0.5f, 0.25f },          { 5, 0.5f, 0.75f },
        { 2, 1.0f, 1.0f },            { 29, 1.0f, 1.0f },          { 28, 0.0f, 0.0f },
        { 25, 1.0f, 1.0f },           { 22, 0.0f, 0.0f },          { 23, 1.0f, 1.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " t " << c.t);
        EXPECT_NEAR(EMEasingCurve::evaluate(c.t, c.type, nullptr, 0), c.expected, 1e-6f);
    }
    // Exact where the curve is exact in binary.
    EXPECT_EQ(EMEasingCurve::evaluate(0.0f, 18, nullptr, 0), 0.00048828125f);
    EXPECT_EQ(EMEasingCurve::evaluate(1.0f, 18, nullptr, 0), 0.99951171875f);
    // Unknown types ease in and out like 3.
    for (float t : { 0.1f, 0.25f, 0.7f })
        EXPECT_EQ(EMEasingCurve::evaluate(t, 40, nullptr, 0), EMEasingCurve::evaluate(t, 3, nullptr, 0));
    // Type 3 is symmetrical, so it passes through the middle at half time.
    EXPECT_NEAR(EMEasingCurve::evaluate(0.5f, 3, nullptr, 0), 0.5f, 1e-6f);
}

// The count passed with the parameters decides whether they are used, so a short or absent array
// must never be read past its end.
TEST(EasingCurve, ParametersAreReadOnlyAsFarAsTheyGo)
{
    // A Bezier needs eight values; fewer count as none (linear), whatever lies behind them.
    const float four[4] = { 0, 0.9f, 0, 0.9f };
    EXPECT_EQ(EMEasingCurve::evaluate(0.4f, -1, four, 4), 0.4f);
    EXPECT_EQ(EMEasingCurve::evaluate(0.4f, -1, nullptr, 0), 0.4f);
    const float eight[8] = { 0, 0, 0, 1, 0, 1, 0, 1 };
    // The values are x, y pairs and only the y of each matters here: 0, 1, 1, 1. At t = 0.5 the
    // weights are 1/8, 3/8, 3/8 and 1/8, so the result is 7/8 = 0.875.
    EXPECT_NEAR(EMEasingCurve::evaluate(0.5f, -1, eight, 8), 0.875f, 1e-6f);

    // A zero period takes the default one instead of dividing by zero.
    const float zero[1] = { 0.0f };
    for (int type : { 22, 23 }) {
        const float v = EMEasingCurve::evaluate(0.35f, type, zero, 1);
        EXPECT_TRUE(std::isfinite(v));
        // Exact equality: a zero period must take the same path as no parameter at all.
        EXPECT_EQ(v, EMEasingCurve::evaluate(0.35f, type, nullptr, 0));
    }
    EXPECT_TRUE(std::isfinite(EMEasingCurve::evaluate(0.35f, 24, zero, 1)));
}

// Each test adds its movements to the definition from base() and registers it before creating the
// armature, which is looked up by the name "hero".
class TweenTest : public ArmatureFixture
{
protected:
    // One bone "b" showing "a.png"; movement "idle" (x 0) first, then whatever the test adds.
    Def base()
    {
        addFrame("a.png", 4, 4, 255, 255, 255);
        Def d = define("hero");
        bone(d, "b", "", 0, { "a.png" });
        key(track(movement(d, "idle", 10), "b"), 0, 0, 0);
        return d;
    }
};

// With a single key frame there is nothing to tween between, so the movement consists of the
// 5-frame blend from the current pose (x 0) to the key's x of 100.
TEST_F(TweenTest, OneKeyFrameWithATransitionEasesOutThenCompletes)
{
    Def d = base();
    key(track(movement(d, "move", 10, 5), "b"), 0, 100, 0);
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    ASSERT_NE(a, nullptr);
    EMBone* b = a->getBone("b");
    a->getAnimation()->play("move");
    EXPECT_FLOAT_EQ(b->getTweenData()->x, 0.0f);
    for (int i = 1; i <= 4; ++i) {
        a->update(kFrame);
        // The blend follows a quarter sine wave: frame 1 gives sin(18 degrees), x about 30.9, and
        // frame 4 gives sin(72 degrees), x about 95.1. The fifth update lands on 100 and
        // completes.
        const float p = float(std::sin(double(i / 5.0f) * 1.5707963267948966));
        EXPECT_NEAR(b->getTweenData()->x, 100.0f * p, 1e-3f) << "frame " << i;
        EXPECT_FALSE(b->getTween()->isComplete());
    }
    a->update(kFrame);
    EXPECT_FLOAT_EQ(b->getTweenData()->x, 100.0f);
    EXPECT_TRUE(b->getTween()->isComplete());
}

TEST_F(TweenTest, OneUpdateOverThreeEventFramesRaisesAllThreeInOrder)
{
    Def d = base();
    EMMovementBoneData* t = track(movement(d, "hit", 20, 0, false), "b");
    key(t, 0);
    key(t, 2)->eventName = "a";
    key(t, 4)->eventName = "b";
    key(t, 6)->eventName = "c";
    key(t, 10);
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    Recorder rec;
    rec.attach(a);
    a->getAnimation()->play("hit");
    // Drops whatever starting the movement recorded, so that only events from the single update
    // are left.
    rec.entries.clear();

    a->update(7 * kFrame); // played time 19 * 7 / 20 = 6.65
    std::vector<Recorder::Entry> frames;
    // The recorder keeps movement events in the same list; they are filtered out here.
    for (const auto& e : rec.entries)
        if (e.frame)
            frames.push_back(e);
    ASSERT_EQ(frames.size(), 3u);
    const char* names[] = { "a", "b", "c" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[size_t(i)].name, names[i]);
        // The origin is the index of the key frame that carries the event (2, 4, 6). The current
        // index is where the update landed, 6 for all three; the key at 10 has not been reached.
        EXPECT_EQ(frames[size_t(i)].origin, 2 * (i + 1));
        EXPECT_EQ(frames[size_t(i)].current, 6);
    }
    // The recorder is a local, while the autoreleased armature can outlive it, so the callbacks
    // must not keep pointing at it.
    a->getAnimation()->setMovementEventCallback(nullptr, nullptr);
    a->getAnimation()->setFrameEventCallback(nullptr, nullptr);
}

// The middle key has display index -1, which hides the bone. Its own x of 100 must never show:
// before it the bone keeps the x of 0 from the first key, and after it takes the 200 of the last.
TEST_F(TweenTest, HiddenFrameHoldsItsShownNeighboursPose)
{
    Def d = base();
    EMMovementBoneData* t = track(movement(d, "blink", 21, 0, false), "b");
    key(t, 0, 0, 0, 0);
    key(t, 10, 100, 0, -1);
    key(t, 20, 200, 0, 0);
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    EMBone* b = a->getBone("b");
    a->getAnimation()->play("blink");
    a->update(5 * kFrame + kFrame / 4); // played 5.25: towards a hidden frame
    EXPECT_FLOAT_EQ(b->getTweenData()->x, 0.0f);
    EXPECT_NE(b->getDisplayManagerCurrentNode(), nullptr);
    a->update(10 * kFrame); // played 15.25: on the hidden frame, holding the next shown one
    EXPECT_FLOAT_EQ(b->getTweenData()->x, 200.0f);
    EXPECT_EQ(b->getDisplayManagerCurrentNode(), nullptr);
    EXPECT_EQ(b->getDisplayRenderNodeType(), int(DISPLAY_NONE));
}

// A key's easing of 0 defers to the movement's, here type 4. An easing of 10000 makes the tween
// leave the pose untouched.
TEST_F(TweenTest, FrameEasingZeroTakesTheMovementsAndTenThousandWritesNothing)
{
    Def d = base();
    EMMovementBoneData* t = track(movement(d, "quad", 11, 0, false, 0, 4), "b");
    key(t, 0, 0);
    key(t, 10, 100);
    EMMovementBoneData* s = track(movement(d, "still", 11, 0, false), "b");
    key(s, 0, 0)->tweenEasing = 10000;
    key(s, 10, 100);
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    EMBone* b = a->getBone("b");

    a->getAnimation()->play("quad");
    // An 11-frame movement spans 10 frame steps: 10 * 5.5 / 11 = 5, half of the way to the key at
    // 10, so x is 100 * 0.25 = 25.
    a->update(5.5f * kFrame); // half way: quadratic in gives a quarter
    EXPECT_NEAR(b->getTweenData()->x, 25.0f, 1e-3f);

    a->getAnimation()->play("still");
    // The marker is planted after play, so starting the movement cannot overwrite it. No tween
    // between 0 and 100 would give 42 at the half-way point, so finding it again means nothing was
    // written.
    b->getTweenData()->x = 42.0f;
    a->update(5.5f * kFrame);
    EXPECT_FLOAT_EQ(b->getTweenData()->x, 42.0f);
}

TEST_F(TweenTest, KeyFrameThatDoesNotTweenHoldsThenJumps)
{
    Def d = base();
    EMMovementBoneData* t = track(movement(d, "step", 11, 0, false), "b");
    key(t, 0, 0)->tweenFrame = false;
    key(t, 10, 100);
    registerDef(d);
    EMArmature* a = EMArmature::create("hero");
    EMBone* b = a->getBone("b");
    a->getAnimation()->play("step");
    // The played time is 10 * 7 / 11, about 6.4: a tweening key would have x near 64 by now. Four
    // more updates' worth reaches 10, where the next key takes over.
    a->update(7 * kFrame);
    EXPECT_FLOAT_EQ(b->getTweenData()->x, 0.0f);
    a->update(4 * kFrame);
    EXPECT_FLOAT_EQ(b->getTweenData()->x, 100.0f);
}

// The tween duration is the movement's 10 frames times the track's scale, held to the int range.
// Converting a float outside that range, or a NaN, to int is undefined in C++, so the limits have
// to be applied before the cast.
TEST_F(TweenTest, HugeInfiniteOrNaNScalesSaturateTheTweenDuration)
{
    struct Case
    {
        float scale;
        int frames;
    };
    // 10 * 2 = 20 is the ordinary case; 10 * 1e30 is far beyond an int and stops at INT_MAX. NaN
    // has no order to clamp by and becomes 0.
    const Case cases[] = {
        { 2.0f, 20 }, { 1e30f, INT_MAX }, { INFINITY, INT_MAX }, { -INFINITY, INT_MIN }, { NAN, 0 },
    };
    for (const Case& c : cases) {
        Def d = base();
        EMMovementBoneData* t = track(movement(d, "run", 11, 0, true, 10), "b");
        t->scale = c.scale;
        key(t, 0, 0);
        key(t, 10, 100);
        registerDef(d);
        EMArmature* a = EMArmature::create("hero");
        ASSERT_NE(a, nullptr);
        a->getAnimation()->play("run");
        EMTween* tween = a->getBone("b")->getTween();
        EXPECT_EQ(tween->getTweenDuration(), c.frames) << c.scale;
        // Durations of 0 and INT_MIN are played as well: they must not put a NaN or an infinity
        // into the pose.
        for (int i = 0; i < 3; ++i)
            a->update(kFrame);
        EXPECT_TRUE(std::isfinite(a->getBone("b")->getTweenData()->x)) << c.scale;
    }
}
