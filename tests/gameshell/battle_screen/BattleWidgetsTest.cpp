// The battle's small parts: the floating numbers, the drop touch selector and the animated
// progress bar, on the stepped engine clock.
#include <gtest/gtest.h>

#include <cmath>

#include "BWUIProgressView.h"
#include "BattleEvent.h"
#include "BattleScreenFixture.h"
#include "BloodEffect.h"
#include "TouchSprite.h"
#include "ProgressAuto.h"

using battletest::BattleScreenFixture;
using ember::brightwork::BWUIProgressView;

namespace {

// Shares the bar set-up and the sampling loop among the progress tests. Run() calls Start()
// itself, so a test only has to call SetProgress() before it.
class BattleWidgetsTest : public BattleScreenFixture
{
protected:
    BWUIProgressView* Bar()
    {
        AddImage("bar.png", 200, 200, 60, 100, 10);
        BWUIProgressView* bar = BWUIProgressView::create();
        bar->SetSize(ember::EMExtent(100, 10));
        bar->SetProgressImage("bar.png");
        scene->addChild(bar);
        return bar;
    }

    // The bar's distinct percentages, tick by tick, until the run ends (bounded).
    std::vector<float> Run(ProgressAuto* animator, BWUIProgressView* bar)
    {
        // Only changes are listed. The percentage read before Start() is the baseline, so a bar
        // preset to 77 adds no 77, while a value still showing at the end of a frame does get its
        // own entry.
        std::vector<float> seen;
        float last = bar->GetPercentage();
        animator->Start();
        // 400 frames of 0.025 s allow 10 s of engine time. An animator that never finishes leaves
        // the loop here and fails the expectation below instead of hanging the test.
        for (int i = 0; i < 400 && animator->IsRunning(); ++i) {
            Frame(0.025f);
            // Whole percents: the steps are whole numbers of a hundred.
            const float p = std::round(bar->GetPercentage());
            if (p != last) {
                seen.push_back(p);
                last = p;
            }
        }
        EXPECT_FALSE(animator->IsRunning());
        return seen;
    }
};

TEST_F(BattleWidgetsTest, ANumberDrawsItsDigitsAndIsGoneFromTheSceneOneSecondAfterPlay)
{
    BloodEffect* number = BloodEffect::create();
    ASSERT_NE(nullptr, number);
    ASSERT_TRUE(number->SetNumber("-123", 0));
    EXPECT_STREQ("-123", number->getString());
    // With the anchor at the corner, the position is the text's lower left, so the pixel sampled
    // below lies 12 right of and 17 above it, inside the digits.
    number->setAnchorPoint(ember::EMCoord(0, 0));
    number->setPosition(ember::EMCoord(200, 200));
    scene->addChild(number);
    Draw();
    EXPECT_GT(Pixel(212, 217)[0], 100);
    EXPECT_EQ(0, Pixel(400, 400)[0]);
    number->Play(ember::EMCoord(200, 400));
    // The action's first step starts its clock.
    Frame(0);
    // Nine steps reach 0.9 s, when the number must still be attached. The tenth reaches 1 s, and
    // the extra 0.001 s covers rounding in the summed floats.
    for (int i = 0; i < 9; ++i) {
        Frame(0.1f);
    }
    EXPECT_EQ(scene, number->getParent());
    Frame(0.1f);
    Frame(0.001f);
    EXPECT_EQ(nullptr, number->getParent());
    Draw();
    EXPECT_EQ(0, Pixel(212, 217)[0]);
}

TEST_F(BattleWidgetsTest, OnlyTheThreeKindsFillANumber)
{
    struct Case
    {
        int kind;
        const char* text;
        bool filled;
    };
    // "-5" is accepted for kind 0 but refused for 3 and -1, so the kind decides there, not the
    // text. The last row has a valid kind and fails on its null text alone.
    const Case cases[] = { { 0, "-5", true }, { 1, "+5", true }, { 2, "+12", true }, { 3, "-5", false },
                           { -1, "-5", false }, { 0, nullptr, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new number for each row keeps an earlier text from hiding that a refused call leaves
        // the string empty.
        BloodEffect* number = BloodEffect::create();
        EXPECT_EQ(c.filled, number->SetNumber(c.text, c.kind));
        EXPECT_STREQ(c.filled ? c.text : "", number->getString());
    }
}

TEST_F(BattleWidgetsTest, TheDropSelectorHandsTheTouchToTheBattleLayerOnlyWhenThereIsOne)
{
    AddImage("drop_heal.png", 200, 40, 40, 20, 20);
    BattleEvent selector;
    CTargetedTouchSprite* drop = CTargetedTouchSprite::create("drop_heal.png");
    ASSERT_NE(nullptr, drop);
    drop->SetTouchEnabled(1, -3, true);
    // No map manager yet: nothing happens, the drop stays touchable.
    selector.OnCollectDrop(drop);
    EXPECT_FALSE(GameMapManager::HasInstance() && GameMapManager::GetInstance()->HasMapScene());
    EXPECT_TRUE(drop->IsTouchEnabled());
    BattleLayer* layer = Layer();
    ASSERT_NE(nullptr, layer);
    // The drop needs a parent first; otherwise the null parent expected below would prove nothing.
    layer->addChild(drop);
    selector.OnCollectDrop(drop);
    EXPECT_FALSE(drop->IsTouchEnabled()) << "the layer took the drop";
    EXPECT_EQ(nullptr, drop->getParent());
    // A null drop must be tolerated; the check is simply that the call returns.
    selector.OnOpenDrop(nullptr);
}

TEST_F(BattleWidgetsTest, TheBarMovesAStepATickAndRollsOverTheLevels)
{
    struct Case
    {
        const char* name;
        ProgressAuto::LevelTable levels;
        unsigned level;
        int value;
        int amount;
        float step;
        std::vector<float> shown;
        unsigned endLevel;
        float endValue;
    };
    // Expected lists are percentages of the current level's maximum. In the first row 90 + 10
    // fills level 1 and shows as 0 of level 2, then 10 and 20 use up the 30. An amount of 25 takes
    // three whole steps of 10 and ends at 30. Falling from 10 of 50 in level 2 reaches 0, shown as
    // 100 of level 1, then 90.
    const Case cases[] = {
        { "rolls into level 2", { { 1, 100 }, { 2, 100 } }, 1, 90, 30, 10, { 0, 10, 20 }, 2, 20 },
        { "25 moves 30", { { 1, 100 } }, 1, 0, 25, 10, { 10, 20, 30 }, 1, 30 },
        { "no next level", { { 1, 100 } }, 1, 90, 30, 10, { 100 }, 1, 100 },
        { "falling without a level below", { { 1, 100 } }, 1, 10, -30, 10, { 0 }, 1, 0 },
        { "falling into level 1", { { 1, 100 }, { 2, 50 } }, 2, 10, -20, 10, { 100, 90 }, 1, 90 },
        { "above the top", { { 1, 100 } }, 5, 10, 30, 10, { 100 }, 5, 10 },
        { "a level of maximum 0", { { 1, 0 } }, 1, 0, 0, 10, { 100 }, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BWUIProgressView* bar = Bar();
        // 77 occurs in no expected list, so the first value the animator shows counts as a change
        // in each row.
        bar->SetPercentage(77, false);
        ProgressAuto* animator = ProgressAuto::create(bar);
        animator->SetProgress(c.level, c.value, c.amount, c.levels, c.step);
        EXPECT_EQ(c.shown, Run(animator, bar));
        EXPECT_EQ(c.endLevel, animator->GetLevel());
        EXPECT_FLOAT_EQ(c.endValue, animator->GetValue());
        bar->removeFromParentAndCleanup(true);
    }
}

TEST_F(BattleWidgetsTest, StopEndsTheRunAndNeitherTheBarLeavingNorTheAnimatorGoingMidRunHarms)
{
    BWUIProgressView* bar = Bar();
    ProgressAuto* animator = ProgressAuto::create(bar);
    // The extra reference keeps the animator alive across frames, so its end comes at the
    // release() below, after the bar has left.
    animator->retain();
    // 1000 in steps of 10 needs 100 steps, so the few frames here cannot finish the run by
    // themselves.
    animator->SetProgress(1, 0, 1000, { { 1, 2000 } }, 10);
    animator->Start();
    Frame(0.025f);
    Frame(0.025f);
    animator->Stop();
    Frame(0.025f);
    Frame(0.025f);
    EXPECT_FALSE(animator->IsRunning());
    // The bar leaves the scene mid-run (its actions go with it), then the animator goes.
    animator->Start();
    bar->removeFromParentAndCleanup(true);
    Frame(0.025f);
    animator->release();
    Frame(0.025f);
    // Its owner drops it while a tick is pending on a live bar: the tick finds no animator.
    BWUIProgressView* other = Bar();
    ProgressAuto* second = ProgressAuto::create(other);
    second->retain();
    second->SetProgress(1, 0, 1000, { { 1, 2000 } }, 10);
    second->Start();
    Frame(0.025f);
    Frame(0.025f);
    EXPECT_TRUE(second->IsRunning());
    second->release();
    // Draining the pool drops any reference still waiting there, so the animator is gone before
    // the percentage is read.
    ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
    const float stopped = other->GetPercentage();
    for (int i = 0; i < 4; ++i) {
        Frame(0.025f);
    }
    // One more step would add 10 of 2000, or 0.5 percent, so exact equality catches even a single
    // late tick.
    EXPECT_EQ(stopped, other->GetPercentage());
}

} // namespace
