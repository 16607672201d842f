// The loading screen: a tip that differs from the last loading's, the bar and the runner for each
// step (clamped and not), the opening and closing reports with every widget present and with
// none, and the runner drawn where its offset puts it.
#include <gtest/gtest.h>

#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "DynamicData.h"
#include "GlueFixture.h"
#include "LoadingController.h"

using namespace ember;
using namespace ember::brightwork;
using gluetest::Heard;

namespace {

// Drives the loading screen from outside, through the controller manager and the notification
// centre that all its tests share. A test registers the screen's layout first, then opens it,
// posts steps and runs a frame before it looks at the widgets, since a posted step is only
// expected to show after that frame.
class LoadingTest : public gluetest::GlueFixture
{
protected:
    LoadingController* Open()
    {
        GameControllerManager::GetInstance()->OpenController("LoadingWnd", nullptr);
        auto* c = dynamic_cast<LoadingController*>(GameControllerManager::GetInstance()->GetController("LoadingWnd"));
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot
        // stand in a method that returns one. Callers check the pointer for null themselves.
        EXPECT_NE(c, nullptr);
        if (c) {
            EXPECT_TRUE(PumpOpen(c));
        }
        return c;
    }
    void Close()
    {
        GameControllerManager::GetInstance()->CloseController("LoadingWnd");
        Settle();
    }
    static void Step(int step)
    {
        BWBundle* bundle = BWBundle::CreateRetained();
        bundle->PutInt32("loading_step", step);
        BWNotificationCenter::GetInstance()->PostNotification("on_loading_percentage_changed", bundle);
    }
};

TEST_F(LoadingTest, EveryOpeningShowsANewTipAndReportsItsOpeningAndClosing)
{
    Register("Loading");
    Heard heard({ "on_loading_controller_opened", "on_loading_controller_closed" });
    uint32_t last = 0;
    for (int i = 0; i < 6; ++i) {
        // Each opening sees a different second on the injected clock.
        ++commontest::FakeSeconds();
        LoadingController* screen = Open();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->GetTipLabel(), nullptr);
        const uint32_t id = screen->GetTipTextId();
        // The fixture puts in 44 tips from 20100201 on, so the last valid id is 20100201 + 43 =
        // 20100244.
        EXPECT_GE(id, 20100201u);
        EXPECT_LE(id, 20100244u);
        EXPECT_NE(id, last);
        // The last index starts at 0: the first tip is never the first text.
        if (i == 0) {
            EXPECT_NE(id, 20100201u);
        }
        // The label must show the text of the very id reported: 20100207 gives "Tip 6".
        EXPECT_EQ(std::string(screen->GetTipLabel()->GetText()), "Tip " + std::to_string(id - 20100201));
        last = id;
        Close();
    }
    Frame(0);
    EXPECT_EQ(heard.Count("on_loading_controller_opened"), 6u);
    EXPECT_EQ(heard.Count("on_loading_controller_closed"), 6u);
}

TEST_F(LoadingTest, TheBarStopsAtItsEndsAndTheRunnerDoesNot)
{
    Register("Loading");
    LoadingController* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetProgressBar(), nullptr);
    ASSERT_NE(screen->GetAnimation(), nullptr);
    const float width = screen->GetProgressBar()->GetSize().width;
    // With a width of zero every expected offset would be -40 and the cases could not tell the
    // steps apart.
    ASSERT_GT(width, 0.0f);
    struct Case { int step; float bar; float offset; };
    // The runner's offset is step / 100 * width - 40, unclamped. For a width of 600, step 150
    // gives 860 while the bar stays at 100, and step -10 gives -100 while the bar stays at 0.
    const Case cases[] = {
        { 5, 5, 0.05f * width - 40 }, { 0, 0, -40 }, { 100, 100, width - 40 },
        { 150, 100, 1.5f * width - 40 }, { -10, 0, -0.1f * width - 40 },
    };
    for (const Case& c : cases) {
        Step(c.step);
        Frame(0);
        EXPECT_FLOAT_EQ(screen->GetProgressBar()->GetPercentage(), c.bar) << c.step;
        EXPECT_FLOAT_EQ(screen->GetAnimation()->GetOffsetLeft(), c.offset) << c.step;
        // The offset is the value set; the position shows that the layout has applied it.
        EXPECT_FLOAT_EQ(screen->GetAnimation()->getPosition().x, c.offset) << c.step;
    }
    // Without a bundle nothing changes (one delivery of a name a frame).
    BWNotificationCenter::GetInstance()->PostNotification("on_loading_percentage_changed");
    Frame(0);
    EXPECT_FLOAT_EQ(screen->GetProgressBar()->GetPercentage(), 0.0f);
    // The last case left the bar at 0, where an ignored posting and a reset to 0 look alike.
    // Repeating the check from 50 tells them apart.
    Step(50);
    Frame(0);
    EXPECT_FLOAT_EQ(screen->GetProgressBar()->GetPercentage(), 50.0f);
    BWNotificationCenter::GetInstance()->PostNotification("on_loading_percentage_changed");
    Frame(0);
    EXPECT_FLOAT_EQ(screen->GetProgressBar()->GetPercentage(), 50.0f);
    EXPECT_FLOAT_EQ(screen->GetAnimation()->GetOffsetLeft(), 0.5f * width - 40);
}

TEST_F(LoadingTest, WithoutItsWidgetsTheScreenStillReportsSoTheSceneGoesOn)
{
    Put("Loading.xml", "<UI><Window ID=\"LoadingWnd\"><Frame ID=\"LoadingFrame\"/></Window></UI>");
    GameControllerManager::GetInstance()->RegisterControllerFactory(
        FindGameScreenFactoryMaker("LoadingWnd")("Loading.xml", "LoadingWnd"));
    // Listening starts before the opening, so its report cannot be missed.
    Heard heard({ "on_loading_controller_opened", "on_loading_controller_closed" });
    LoadingController* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetTipLabel(), nullptr);
    EXPECT_EQ(screen->GetAnimation(), nullptr);
    // A step with no bar or runner to move must pass harmlessly.
    Step(60);
    Frame(0);
    EXPECT_EQ(heard.Count("on_loading_controller_opened"), 1u);
    Close();
    Frame(0);
    EXPECT_EQ(heard.Count("on_loading_controller_closed"), 1u);
}

TEST_F(LoadingTest, TheBarIsDrawnUpToItsStep)
{
    AddImage("loading_bar.png", 250, 200, 40, 600, 20);
    Register("Loading");
    LoadingController* screen = Open();
    ASSERT_NE(screen, nullptr);
    Step(50);
    Frame(0);
    Draw();
    // The bar's bottom-left corner in the window's space.
    const EMCoord origin = screen->GetProgressBar()->convertToWorldSpace(EMCoord(0, 0));
    // At step 50 a bar 600 wide is filled up to 300, so 150 lies well inside the fill and 450 well
    // beyond it.
    const auto filled = Pixel(origin.x + 150, origin.y + 10);
    const auto empty = Pixel(origin.x + 450, origin.y + 10);
    EXPECT_GT(filled[0], 200);
    EXPECT_LT(empty[0], 100);
}

} // namespace
