// The connection notice: its slide at 300 points a second from just above the frame to the frame's
// top, the retry texts and the restart button that stays once shown, the slide out and the
// self-close, and the panel read back from the GL surface where the slide put it.
#include <gtest/gtest.h>

#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "BWUIScreen.h"
#include "BWUIScreenOperator.h"
#include "BWUIWindow.h"
#include "GameMain.h"
#include "GameStatusDelegate.h"
#include "GlueFixture.h"
#include "NetworkConnectionController.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

class NetworkNoticeTest : public gluetest::GlueFixture
{
protected:
    void SetUp() override
    {
        GlueFixture::SetUp();
        Register("NetworkConnection");
        notice = dynamic_cast<NetworkConnectionController*>(
            GameControllerManager::GetInstance()->GetController("NetworkConnectionWnd"));
        ASSERT_NE(notice, nullptr);
    }
    void Show()
    {
        notice->ShowNotice();
        ASSERT_TRUE(PumpOpen(notice));
    }
    static void Retries(uint32_t count)
    {
        BWBundle* bundle = BWBundle::CreateRetained();
        bundle->PutUInt32("network_connection_retry_times", count);
        BWNotificationCenter::GetInstance()->PostNotification("on_network_connection_status_changed", bundle);
    }
    float Offset() const { return notice->GetPanel()->GetOffsetBottom(); }

    NetworkConnectionController* notice = nullptr;
};

TEST_F(NetworkNoticeTest, ItSlidesInFromAboveTheFrameInAThirdOfASecondShowingTheConnectingText)
{
    Show();
    ASSERT_NE(notice->GetPanel(), nullptr);
    ASSERT_NE(notice->GetLabel(), nullptr);
    EXPECT_TRUE(notice->IsResident());
    EXPECT_FLOAT_EQ(notice->GetPanelHeight(), 90.0f);
    EXPECT_FLOAT_EQ(notice->GetShownOffset(), 640.0f - 90.0f);
    EXPECT_FLOAT_EQ(notice->GetHiddenOffset(), 640.0f);
    EXPECT_EQ(std::string(notice->GetLabel()->GetText()), "Connecting");
    EXPECT_FALSE(notice->GetRestartButton()->IsVisible());
    // On the popup screen.
    BWUIWidget* popup = BWUIScreenOperatorManager::GetInstance()->GetPopupOperator()->GetScreen();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(notice->GetWindow()->GetParentWidget(), popup);

    // 90 points at 300 a second, from the opening on (the frame that opened it moved it already).
    EXPECT_FLOAT_EQ(notice->GetDuration(), 0.3f);
    EXPECT_FLOAT_EQ(notice->GetSpeed(), -300.0f);
    const float start = Offset();
    EXPECT_LE(start, 640.0f);
    EXPECT_GT(start, 630.0f);
    Draw();
    EXPECT_LT(Pixel(480, 600)[0], 10); // still above the frame
    Frame(0.1f);
    EXPECT_NEAR(Offset(), start - 30.0f, 0.01f);
    Frame(0.1f);
    EXPECT_NEAR(Offset(), start - 60.0f, 0.01f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Offset(), 550.0f);
    EXPECT_FLOAT_EQ(notice->GetPanel()->getPosition().y, 550.0f);
    Draw();
    const auto in = Pixel(480, 600);
    EXPECT_GT(in[0], 30); // the panel's brown
    EXPECT_LT(Pixel(480, 500)[0], 10);

    // A show at the shown offset starts no slide.
    notice->ShowNotice();
    EXPECT_FLOAT_EQ(notice->GetDuration(), 0.0f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Offset(), 550.0f);
}

TEST_F(NetworkNoticeTest, FailedAttemptsCountOnAndTheRestartButtonStaysOnceShown)
{
    Show();
    BWUIButton* restart = notice->GetRestartButton();
    ASSERT_NE(restart, nullptr);
    struct Case { uint32_t count; const char* text; bool button; };
    const Case cases[] = {
        { 0, "Connecting", false }, { 1, "Retry 1", true }, { 2, "Retry 2", true }, { 3, "Retry 3", true },
        { 0, "Connecting", true },
    };
    for (const Case& c : cases) {
        Retries(c.count);
        Frame(3.0f);
        EXPECT_EQ(std::string(notice->GetLabel()->GetText()), c.text) << c.count;
        EXPECT_EQ(restart->IsVisible(), c.button) << c.count;
    }
    // Without a bundle: ignored.
    BWNotificationCenter::GetInstance()->PostNotification("on_network_connection_status_changed");
    Frame(0);
    EXPECT_EQ(std::string(notice->GetLabel()->GetText()), "Connecting");
    // Out and in again: the next opening begins with the connecting text, the button still there.
    notice->HideNotice();
    Settle(8);
    ASSERT_FALSE(notice->IsOpened());
    Retries(4);
    Frame(0);
    Show();
    EXPECT_EQ(std::string(notice->GetLabel()->GetText()), "Connecting");
    EXPECT_TRUE(restart->IsVisible());
}

// Told of the restart the button asks for.
struct Restarts : GameStatusDelegate
{
    void OnGameEnterBackground() override {}
    void OnGameEnterForeground() override {}
    void OnGameReserved() override {}
    void OnGameRestart() override { ++count; }
    int count = 0;
};

TEST_F(NetworkNoticeTest, TheRestartButtonAsksTheGameToRestart)
{
    Restarts restarts;
    GameMain::GetInstance()->SetGameStatusDelegate(&restarts);
    Show();
    for (int i = 0; i < 4; ++i) {
        Frame(0.1f);
    }
    Retries(1);
    Frame(0);
    ASSERT_TRUE(notice->GetRestartButton()->IsVisible());
    TapWidget(notice->GetRestartButton());
    Frame(0);
    EXPECT_EQ(restarts.count, 1);
    GameMain::GetInstance()->SetGameStatusDelegate(nullptr);
}

TEST_F(NetworkNoticeTest, AHideSlidesOutAndClosesAndAShowDuringItTurnsBack)
{
    Show();
    for (int i = 0; i < 4; ++i) {
        Frame(0.1f);
    }
    ASSERT_FLOAT_EQ(Offset(), 550.0f);
    notice->HideNotice();
    EXPECT_FALSE(notice->IsNoticeShown());
    EXPECT_FLOAT_EQ(notice->GetSpeed(), 300.0f);
    Frame(0.1f);
    EXPECT_NEAR(Offset(), 580.0f, 0.01f);
    // Reversed from where it stands.
    notice->ShowNotice();
    EXPECT_NEAR(notice->GetDuration(), 0.1f, 1e-5f);
    Frame(0.1f);
    EXPECT_NEAR(Offset(), 550.0f, 0.01f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Offset(), 550.0f);
    notice->HideNotice();
    for (int i = 0; i < 3; ++i) {
        Frame(0.1f);
    }
    EXPECT_NEAR(Offset(), 640.0f, 0.01f);
    // Out: the screen closes without effect.
    Settle();
    EXPECT_FALSE(notice->IsOpened());
    EXPECT_FALSE(notice->IsActive());
    EXPECT_EQ(notice->GetShowCount(), 2);
    EXPECT_EQ(notice->GetHideCount(), 2);
}

TEST_F(NetworkNoticeTest, AHideAtTheHiddenOffsetClosesOnTheNextUpdate)
{
    // Asked in and out again before it has opened: the panel never leaves the hidden offset.
    notice->ShowNotice();
    notice->HideNotice();
    ASSERT_TRUE(PumpUntil([this] { return notice->GetWindow() != nullptr || !notice->IsOpening(); }));
    EXPECT_FLOAT_EQ(Offset(), 640.0f);
    EXPECT_FLOAT_EQ(notice->GetDuration(), 0.0f);
    bool closing = false;
    for (int i = 0; i < 30 && !closing; ++i) {
        const bool wasOpen = notice->IsOpened();
        Frame(0.01f);
        EXPECT_FLOAT_EQ(Offset(), 640.0f);
        // The update of the frame that saw it open starts the close.
        closing = notice->IsClosing() || (wasOpen && !notice->IsOpened());
        if (wasOpen) {
            EXPECT_TRUE(closing);
        }
    }
    EXPECT_TRUE(closing);
    Settle();
    EXPECT_FALSE(notice->IsOpened());
}

} // namespace
