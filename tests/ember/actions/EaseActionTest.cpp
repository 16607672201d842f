// Ease actions around a recording inner action: timing, the reshaped times, copies and reverses.
#include <functional>
#include <typeinfo>

#include "ActionProbe.h"
#include "EMActionEase.h"
#include "EMActionEaseEx.h"

using namespace ember;
using namespace ember::extension;
using probe::L;
using probe::take;

using EaseAction = probe::Fixture;

// Runs ease actions around a probe action and reads from the shared log which times reach it. The
// ease turns its own progress into a new time and hands that to the inner action's update, so the
// log shows the curve's result to three decimals. Most tests start the ease, empty the log with
// take and then call update directly, which avoids the frame timing of step. The rest check what
// copies and reverses keep: type, duration, inner action, tag, period and control values.
TEST_F(EaseAction, LastsTheInnerDurationAndOnlyUpdatesTheInnerAction)
{
    probe::Interval* inner = probe::Interval::create("a", 2.0f);
    EMEaseExponentialIn* ease = EMEaseExponentialIn::create(inner);
    EXPECT_FLOAT_EQ(ease->getDuration(), 2.0f);
    EXPECT_EQ(ease->getInnerAction(), inner);
    ease->startWithTarget(nullptr);
    // The first step only delivers time 0 and drops its delta, so the two steps of 1 s that follow
    // fill the whole 2 s.
    ease->step(0.0f);
    ease->step(1.0f);
    EXPECT_FALSE(ease->isDone());
    ease->step(1.0f);
    EXPECT_TRUE(ease->isDone());
    ease->stop();
    // 0.999 at the end, not 1: the curve's own end value.
    EXPECT_EQ(take(), L({"a:start", "a:0.000", "a:0.030", "a:0.999", "a:stop"}));
    // The inner action was never stepped, only updated, so its own clock has not moved.
    EXPECT_EQ(inner->getElapsed(), 0.0f);

    // A null inner action gives a null ease, here for the plain base, an elastic ease with a
    // period and an ease of the extension.
    EXPECT_EQ(EMActionEase::create(nullptr), nullptr);
    EXPECT_EQ(EMEaseElasticIn::create(nullptr, 0.3f), nullptr);
    EXPECT_EQ(EMEaseCubicActionIn::create(nullptr), nullptr);
}

TEST_F(EaseAction, BackInPassesANegativeTimeUnclamped)
{
    EMEaseBackIn* ease = EMEaseBackIn::create(probe::Interval::create("a", 1.0f));
    ease->startWithTarget(nullptr);
    take();
    // Near 0.42 the curve is at its lowest, about -0.1. The inner action gets that value as it is,
    // so it has to cope with times outside 0 to 1.
    ease->update(0.42f);
    EXPECT_EQ(take(), L({"a:-0.100"}));
}

TEST_F(EaseAction, ElasticInOutReplacesAZeroPeriodAndKeepsIt)
{
    EMEaseElasticInOut* ease = EMEaseElasticInOut::create(probe::Interval::create("a", 1.0f), 0.0f);
    // Creation keeps the 0 as given; the replacement comes only with the updates below.
    EXPECT_EQ(ease->getPeriod(), 0.0f);
    ease->startWithTarget(nullptr);
    ease->update(0.0f);
    ease->update(0.3f);
    // The update writes the replacement back into the action, so the getter and later copies see
    // 0.45 and not 0.
    EXPECT_EQ(ease->getPeriod(), 0.45f);
    EMEaseElasticInOut* copy = static_cast<EMEaseElasticInOut*>(ease->copy());
    EXPECT_EQ(copy->getPeriod(), 0.45f);
    copy->release();
    // Without a period argument the elastic ease takes 0.3.
    EXPECT_EQ(EMEaseElasticIn::create(probe::Interval::create("b", 1.0f))->getPeriod(), 0.3f);
}

TEST_F(EaseAction, ReversesIntoTheMirrorCurveAroundTheInnerReverse)
{
    struct Case {
        std::function<EMActionInterval*(EMActionInterval*)> make;
        // A reference, because type_info objects cannot be copied; they live as long as the
        // program.
        const std::type_info& reversed;
    };
    // In and Out forms swap and InOut forms keep their type. The last five, from Quadratic down,
    // reverse into their own type even where they are In or Out forms.
    const std::vector<Case> cases = {
        {[](EMActionInterval* a) { return EMActionEase::create(a); }, typeid(EMActionEase)},
        {[](EMActionInterval* a) { return EMEaseExponentialIn::create(a); }, typeid(EMEaseExponentialOut)},
        {[](EMActionInterval* a) { return EMEaseExponentialOut::create(a); }, typeid(EMEaseExponentialIn)},
        {[](EMActionInterval* a) { return EMEaseExponentialInOut::create(a); }, typeid(EMEaseExponentialInOut)},
        {[](EMActionInterval* a) { return EMEaseSineIn::create(a); }, typeid(EMEaseSineOut)},
        {[](EMActionInterval* a) { return EMEaseSineOut::create(a); }, typeid(EMEaseSineIn)},
        {[](EMActionInterval* a) { return EMEaseSineInOut::create(a); }, typeid(EMEaseSineInOut)},
        {[](EMActionInterval* a) { return EMEaseElasticIn::create(a, 0.5f); }, typeid(EMEaseElasticOut)},
        {[](EMActionInterval* a) { return EMEaseElasticOut::create(a, 0.5f); }, typeid(EMEaseElasticIn)},
        {[](EMActionInterval* a) { return EMEaseElasticInOut::create(a, 0.5f); }, typeid(EMEaseElasticInOut)},
        {[](EMActionInterval* a) { return EMEaseBounceIn::create(a); }, typeid(EMEaseBounceOut)},
        {[](EMActionInterval* a) { return EMEaseBounceOut::create(a); }, typeid(EMEaseBounceIn)},
        {[](EMActionInterval* a) { return EMEaseBounceInOut::create(a); }, typeid(EMEaseBounceInOut)},
        {[](EMActionInterval* a) { return EMEaseBackIn::create(a); }, typeid(EMEaseBackOut)},
        {[](EMActionInterval* a) { return EMEaseBackOut::create(a); }, typeid(EMEaseBackIn)},
        {[](EMActionInterval* a) { return EMEaseBackInOut::create(a); }, typeid(EMEaseBackInOut)},
        {[](EMActionInterval* a) { return EMEaseQuadraticActionIn::create(a); }, typeid(EMEaseQuadraticActionIn)},
        {[](EMActionInterval* a) { return EMEaseQuarticActionInOut::create(a); }, typeid(EMEaseQuarticActionInOut)},
        {[](EMActionInterval* a) { return EMEaseQuinticActionOut::create(a); }, typeid(EMEaseQuinticActionOut)},
        {[](EMActionInterval* a) { return EMEaseCircleActionIn::create(a); }, typeid(EMEaseCircleActionIn)},
        {[](EMActionInterval* a) { return EMEaseCubicActionIn::create(a); }, typeid(EMEaseCubicActionIn)},
    };
    for (const auto& c : cases) {
        EMActionInterval* ease = c.make(probe::Interval::create("a", 1.5f));
        EMActionEase* reversed = static_cast<EMActionEase*>(ease->reverse());
        // Must be fatal, since typeid on a dereferenced null pointer throws.
        ASSERT_NE(reversed, nullptr);
        EXPECT_EQ(typeid(*reversed), c.reversed) << typeid(*ease).name();
        EXPECT_FLOAT_EQ(reversed->getDuration(), 1.5f);
        // The reverse wraps the inner action's reverse, not the original: "a" has become "rev-a".
        EXPECT_EQ(static_cast<probe::Interval*>(reversed->getInnerAction())->m_name, "rev-a");
        // Only the elastic eases have a period. The cases use 0.5, which differs from the default
        // 0.3, so a period lost in reversing would show.
        if (auto* elastic = dynamic_cast<EMEaseElastic*>(reversed)) {
            EXPECT_EQ(elastic->getPeriod(), 0.5f);
        }
    }
}

TEST_F(EaseAction, CopiesCarryTheTagOnlyInTheLinearBase)
{
    EMActionEase* linear = EMActionEase::create(probe::Interval::create("a", 1.0f));
    linear->setTag(5);
    EMEaseSineOut* sine = EMEaseSineOut::create(probe::Interval::create("b", 1.0f));
    sine->setTag(5);
    EMObject* linearCopy = linear->copy();
    EMObject* sineCopy = sine->copy();
    EXPECT_EQ(static_cast<EMAction*>(linearCopy)->getTag(), 5);
    // The copy of the sine ease comes back with -1 and not 5, so code that looks up a copy by tag
    // has to set the tag again.
    EXPECT_EQ(static_cast<EMAction*>(sineCopy)->getTag(), -1);
    EXPECT_EQ(typeid(*sineCopy), typeid(EMEaseSineOut));
    // The inner action is copied, not shared.
    EXPECT_NE(static_cast<EMEaseSineOut*>(sineCopy)->getInnerAction(), sine->getInnerAction());
    // A copy belongs to the caller and is not in the pool, so it is released by hand.
    linearCopy->release();
    sineCopy->release();
}

TEST_F(EaseAction, BezierControlValues)
{
    EMEaseBezierAction* bezier = EMEaseBezierAction::create(probe::Interval::create("a", 1.0f));
    bezier->startWithTarget(nullptr);
    take();
    // No control values have been set yet, so they are all 0 and the inner action gets 0 at any
    // time.
    bezier->update(0.5f);
    // With 0, 0, 1, 1 the half-way time gives 3 * 0.25 * 0.5 + 0.125 = 0.5.
    bezier->setControlValues(0.0f, 0.0f, 1.0f, 1.0f);
    bezier->update(0.5f);
    bezier->update(1.0f);
    EXPECT_EQ(take(), L({"a:0.000", "a:0.500", "a:1.000"}));

    bezier->setControlValues(0.0f, 0.2f, 0.8f, 1.0f);
    EMEaseBezierAction* reversed = static_cast<EMEaseBezierAction*>(bezier->reverse());
    // Reversing swaps the order of the control values, so 0, 0.2, 0.8, 1 becomes 1, 0.8, 0.2, 0.
    EXPECT_EQ(reversed->getP0(), 1.0f);
    EXPECT_EQ(reversed->getP1(), 0.8f);
    EXPECT_EQ(reversed->getP2(), 0.2f);
    EXPECT_EQ(reversed->getP3(), 0.0f);
    // A fresh copy has all control values at 0 until they are set.
    EMEaseBezierAction* copy = static_cast<EMEaseBezierAction*>(bezier->copy());
    // The source has 0.2 here and 1 in the last value, so the zeros show that copying does not
    // carry the control values over.
    EXPECT_EQ(copy->getP1(), 0.0f);
    EXPECT_EQ(copy->getP3(), 0.0f);
    copy->release();
}

TEST_F(EaseAction, LinearInOutFormsOfTheExtension)
{
    // The casts give both elements the same type, which a loop over a braced list needs.
    for (EMActionInterval* ease : {static_cast<EMActionInterval*>(EMEaseCircleActionInOut::create(probe::Interval::create("a", 1.0f))),
             static_cast<EMActionInterval*>(EMEaseCubicActionInOut::create(probe::Interval::create("a", 1.0f)))}) {
        ease->startWithTarget(nullptr);
        take();
        ease->update(0.3f);
        ease->update(0.7f);
        // The time passes through unchanged; a cubic in-out curve would turn 0.3 into 4 * 0.027 =
        // 0.108.
        EXPECT_EQ(take(), L({"a:0.300", "a:0.700"}));
    }
}
