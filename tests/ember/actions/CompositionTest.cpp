// Interval timing and the composites: sequence, spawn, repeat, repeat-forever and delay, driven by
// stepped frames without a node tree.
#include <cfloat>

#include "ActionProbe.h"
#include "EMArray.h"
#include "EMRepeat.h"
#include "EMSequence.h"
#include "EMSpawn.h"

using namespace ember;
using probe::L;
using probe::take;

using IntervalTiming = probe::Fixture;
using Sequence = probe::Fixture;
using Spawn = probe::Fixture;
using Repeat = probe::Fixture;

TEST_F(IntervalTiming, FirstStepDropsItsDeltaAndZeroLengthRunsOverTwoFrames)
{
    probe::Interval* zero = probe::Interval::create("z", 0.0f);
    EXPECT_EQ(zero->getDuration(), FLT_EPSILON);
    zero->startWithTarget(nullptr);
    take();
    zero->step(0.5f);
    EXPECT_EQ(take(), L({"z:0.000"}));
    EXPECT_FALSE(zero->isDone());
    zero->step(0.016f);
    EXPECT_EQ(take(), L({"z:1.000"}));
    EXPECT_TRUE(zero->isDone());

    probe::Interval* one = probe::Interval::create("a", 1.0f);
    one->startWithTarget(nullptr);
    take();
    for (float dt : {0.3f, 0.25f, 0.5f, 0.6f}) {
        one->step(dt);
    }
    EXPECT_EQ(take(), L({"a:0.000", "a:0.250", "a:0.750", "a:1.000"}));
    EXPECT_TRUE(one->isDone());
    // A restart resets the elapsed time and the first tick.
    one->startWithTarget(nullptr);
    one->step(0.4f);
    EXPECT_EQ(take(), L({"a:start", "a:0.000"}));
}

TEST_F(Sequence, SplitsItsDurationAndRunsAJumpedSplitInOrder)
{
    EMSequence* seq = EMSequence::createPair(probe::Interval::create("a", 1.0f), probe::Interval::create("b", 3.0f));
    EXPECT_FLOAT_EQ(seq->getDuration(), 4.0f);
    seq->startWithTarget(nullptr);
    seq->step(0.0f);
    seq->step(0.5f);
    EXPECT_EQ(take(), L({"a:start", "a:0.000", "a:0.500"}));
    // One frame from t = 0.125 to 0.5: the first action ends before the second starts.
    seq->step(1.5f);
    EXPECT_EQ(take(), L({"a:1.000", "a:stop", "b:start", "b:0.333"}));
    seq->step(2.0f);
    EXPECT_TRUE(seq->isDone());
    seq->stop();
    EXPECT_EQ(take(), L({"b:1.000", "b:stop"}));
}

TEST_F(Sequence, EdgesOfTheSplit)
{
    EMSequence* seq = EMSequence::createPair(probe::Interval::create("a", 1.0f), probe::Interval::create("b", 1.0f));
    seq->startWithTarget(nullptr);
    // A jump over the whole first part still starts, completes and stops it.
    seq->update(0.7f);
    EXPECT_EQ(take(), L({"a:start", "a:1.000", "a:stop", "b:start", "b:0.400"}));
    // Back into the first part (an overshooting ease).
    seq->update(0.25f);
    EXPECT_EQ(take(), L({"b:0.000", "b:stop", "a:start", "a:0.500"}));

    // The split point itself belongs to the second action.
    seq->startWithTarget(nullptr);
    seq->update(0.0f);
    take();
    seq->update(0.5f);
    EXPECT_EQ(take(), L({"a:1.000", "a:stop", "b:start", "b:0.000"}));

    // An instant first action has split 0 and runs at the very first update; it is not run again.
    EMSequence* instantFirst = EMSequence::createPair(probe::Instant::create("i"), probe::Interval::create("c", 1.0f));
    instantFirst->startWithTarget(nullptr);
    instantFirst->update(0.0f);
    instantFirst->update(0.5f);
    EXPECT_EQ(take(), L({"i:run", "c:start", "c:0.000", "c:0.500"}));
}

TEST_F(Sequence, CreatorsAndOneElementSequences)
{
    EXPECT_EQ(EMSequence::create(nullptr), nullptr);
    EMArray* empty = EMArray::create();
    EXPECT_EQ(EMSequence::createFromArray(empty), nullptr);
    EXPECT_EQ(EMSequence::createFromArray(nullptr), nullptr);

    EMFiniteTimeAction* single = EMSequence::create(probe::Interval::create("a", 2.0f), nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 2.0f);
    single->startWithTarget(nullptr);
    single->step(0.0f);
    single->step(2.0f);
    EXPECT_TRUE(single->isDone());
    // The filler adds no time and gets its one update with the end of the action.
    EXPECT_EQ(take(), L({"a:start", "a:0.000", "a:1.000", "a:stop"}));

    EMArray* three = EMArray::create();
    three->addObject(probe::Interval::create("a", 1.0f));
    three->addObject(probe::Interval::create("b", 1.0f));
    three->addObject(probe::Interval::create("c", 2.0f));
    EMFiniteTimeAction* nested = EMSequence::createFromArray(three);
    EXPECT_FLOAT_EQ(nested->getDuration(), 4.0f);
    nested->startWithTarget(nullptr);
    nested->update(0.5f);
    EXPECT_EQ(take(), L({"a:start", "a:1.000", "a:stop", "b:start", "b:1.000", "b:stop", "c:start", "c:0.000"}));

    EMFiniteTimeAction* listed = EMSequence::create(probe::Interval::create("a", 1.0f),
        probe::Interval::create("b", 1.0f), probe::Interval::create("c", 1.0f), nullptr);
    EXPECT_FLOAT_EQ(listed->getDuration(), 3.0f);
}

TEST_F(Sequence, CopyAndReverse)
{
    EMSequence* seq = EMSequence::createPair(probe::Interval::create("a", 1.0f), probe::Interval::create("b", 3.0f));
    seq->setTag(7);
    EMSequence* copy = static_cast<EMSequence*>(seq->copy());
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_FLOAT_EQ(copy->getDuration(), 4.0f);
    copy->startWithTarget(nullptr);
    copy->update(0.5f);
    EXPECT_EQ(take(), L({"a:start", "a:1.000", "a:stop", "b:start", "b:0.333"}));
    copy->release();

    EMActionInterval* rev = seq->reverse();
    rev->startWithTarget(nullptr);
    rev->update(0.5f);
    // Reversed order: the 3 s part first.
    EXPECT_EQ(take(), L({"rev-b:start", "rev-b:0.667"}));
}

TEST_F(Spawn, ShorterActionIsLengthenedAndBothEndTogether)
{
    EMSpawn* spawn = EMSpawn::createPair(probe::Interval::create("a", 1.0f), probe::Interval::create("b", 3.0f));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);
    spawn->startWithTarget(nullptr);
    // The lengthened one is a sequence now, which starts its action lazily.
    EXPECT_EQ(take(), L({"b:start"}));
    spawn->step(0.0f);
    take();
    spawn->step(1.5f);
    // The 1 s action's lengthened span (1 s then a 2 s delay) is half done: the action itself is.
    EXPECT_EQ(take(), L({"a:1.000", "a:stop", "b:0.500"}));
    spawn->step(1.4f);
    EXPECT_FALSE(spawn->isDone());
    take();
    spawn->step(0.1f);
    EXPECT_TRUE(spawn->isDone());
    spawn->stop();
    EXPECT_EQ(take(), L({"b:1.000", "b:stop"}));
}

TEST_F(Spawn, InstantsRunOnceAtTheFirstUpdate)
{
    EMSpawn* pair = EMSpawn::createPair(probe::Instant::create("i"), probe::Instant::create("j"));
    pair->startWithTarget(nullptr);
    pair->step(0.0f);
    pair->step(0.1f);
    EXPECT_TRUE(pair->isDone());
    EXPECT_EQ(take(), L({"i:run", "j:run"}));

    EMFiniteTimeAction* single = EMSpawn::create(probe::Instant::create("k"), nullptr);
    single->startWithTarget(nullptr);
    single->step(0.0f);
    single->step(0.1f);
    EXPECT_EQ(take(), L({"k:run"}));
    // A restart runs them again, once.
    single->startWithTarget(nullptr);
    single->step(0.0f);
    single->step(0.1f);
    EXPECT_EQ(take(), L({"k:run"}));

    // Beside a longer action the instant is lengthened into a sequence and also runs once.
    EMSpawn* mixed = EMSpawn::createPair(probe::Instant::create("m"), probe::Interval::create("a", 1.0f));
    mixed->startWithTarget(nullptr);
    mixed->step(0.0f);
    mixed->step(0.5f);
    mixed->step(0.5f);
    EXPECT_EQ(take(), L({"a:start", "m:run", "a:0.000", "a:0.500", "a:1.000"}));
}

TEST_F(Spawn, CopyAndReverse)
{
    EMSpawn* spawn = EMSpawn::createPair(probe::Interval::create("a", 1.0f), probe::Interval::create("b", 3.0f));
    EMSpawn* copy = static_cast<EMSpawn*>(spawn->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 3.0f);
    copy->release();
    EMActionInterval* rev = spawn->reverse();
    EXPECT_FLOAT_EQ(rev->getDuration(), 3.0f);
    rev->startWithTarget(nullptr);
    rev->update(0.5f);
    // The lengthened one reverses into delay-then-action.
    EXPECT_EQ(take(), L({"rev-b:start", "rev-b:0.500"}));
}

TEST_F(Repeat, RepetitionsAndAFrameThatCrossesTwoBoundaries)
{
    EMRepeat* repeat = EMRepeat::create(probe::Interval::create("a", 1.0f), 3);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 3.0f);
    repeat->startWithTarget(nullptr);
    repeat->update(0.2f);
    EXPECT_EQ(take(), L({"a:start", "a:0.600"}));
    // 0.2 to 0.9: the first and second repetitions end inside this one update, and the third
    // gets the time since it began in its own length.
    repeat->update(0.9f);
    EXPECT_EQ(take(), L({"a:1.000", "a:stop", "a:start", "a:1.000", "a:stop", "a:start", "a:0.700"}));
    repeat->update(0.95f);
    EXPECT_EQ(take(), L({"a:0.850"}));
    EXPECT_FALSE(repeat->isDone());
    repeat->update(1.0f);
    EXPECT_TRUE(repeat->isDone());
    EXPECT_EQ(take().back(), "a:stop");

    EMRepeat* halves = EMRepeat::create(probe::Interval::create("h", 1.0f), 3);
    halves->startWithTarget(nullptr);
    take();
    halves->update(0.5f);
    EXPECT_EQ(take(), L({"h:1.000", "h:stop", "h:start", "h:0.500"}));
}

TEST_F(Repeat, AnInstantRunsExactlyCountTimesAndCopiesFollow)
{
    for (unsigned int count : {1u, 2u, 3u}) {
        EMRepeat* repeat = EMRepeat::create(probe::Instant::create("i"), count);
        EMRepeat* copy = static_cast<EMRepeat*>(repeat->copy());
        EMActionInterval* rev = repeat->reverse();
        for (EMActionInterval* action : {static_cast<EMActionInterval*>(repeat), static_cast<EMActionInterval*>(copy), rev}) {
            action->startWithTarget(nullptr);
            int frames = 0;
            while (!action->isDone() && frames < 10) {
                action->step(0.016f);
                ++frames;
            }
            EXPECT_EQ(frames, 2) << count;
            EXPECT_EQ(take(), std::vector<std::string>(count, "i:run")) << count;
        }
        copy->release();
    }
}

TEST_F(Repeat, ForeverCarriesTheOvershootIntoTheNextRound)
{
    EMRepeatForever* forever = EMRepeatForever::create(probe::Interval::create("a", 1.0f));
    EXPECT_EQ(forever->getDuration(), 0.0f);
    forever->startWithTarget(nullptr);
    forever->step(0.016f);
    EXPECT_EQ(take(), L({"a:start", "a:0.000"}));
    forever->step(1.25f);
    EXPECT_EQ(take(), L({"a:1.000", "a:start", "a:0.000", "a:0.250"}));
    forever->step(0.25f);
    EXPECT_EQ(take(), L({"a:0.500"}));
    EXPECT_FALSE(forever->isDone());
    // Stopping it leaves the inner action alone.
    forever->stop();
    EXPECT_TRUE(take().empty());

    EMRepeatForever* copy = static_cast<EMRepeatForever*>(forever->copy());
    EXPECT_EQ(copy->getDuration(), 0.0f);
    copy->startWithTarget(nullptr);
    EXPECT_EQ(take(), L({"a:start"}));
    copy->release();
    EMActionInterval* rev = forever->reverse();
    rev->startWithTarget(nullptr);
    EXPECT_EQ(take(), L({"rev-a:start"}));
}

TEST_F(Repeat, DelayOccupiesItsTime)
{
    EMDelayTime* delay = EMDelayTime::create(0.5f);
    delay->setTag(3);
    delay->startWithTarget(nullptr);
    delay->step(0.0f);
    delay->step(0.25f);
    EXPECT_FALSE(delay->isDone());
    delay->step(0.25f);
    EXPECT_TRUE(delay->isDone());
    EMDelayTime* copy = static_cast<EMDelayTime*>(delay->copy());
    EXPECT_EQ(copy->getTag(), 3);
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.5f);
    copy->release();
    EXPECT_FLOAT_EQ(delay->reverse()->getDuration(), 0.5f);
}
