// Toasts on their own layout: texts asked for while the window is closed, the stacking by text
// height, the oldest toast's pair taken over, the truncated opacity of the fade, the close after the
// last toast, the pool bound and a configured maximum of 0; and taps under a showing toast, which
// belong to the window below.
#include <string>
#include <vector>

#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "BWUIScreen.h"
#include "BWUISystem.h"
#include "BWUIWindow.h"
#include "BaseDataConfig.h"
#include "CommonFixture.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "ToastController.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

class ToastTest : public commontest::CommonFixture
{
protected:
    void Start()
    {
        Register("Toast");
        toasts = dynamic_cast<ToastController*>(GameControllerManager::GetInstance()->GetController("ToastWnd"));
        ASSERT_NE(toasts, nullptr);
    }
    void Opened()
    {
        ASSERT_TRUE(PumpOpen(toasts));
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const ToastItem& t : toasts->GetActiveToasts()) {
            texts.push_back(t.label->GetText());
        }
        return texts;
    }

    ToastController* toasts = nullptr;
};

TEST_F(ToastTest, TenWhileClosedShowTheSevenNewestStackedByTextHeight)
{
    Start();
    for (int i = 1; i <= 10; ++i) {
        ShowToast(std::to_string(i).c_str());
    }
    EXPECT_EQ(toasts->GetPendingTexts().size(), 8u);
    Opened();
    EXPECT_EQ(Shown(), (std::vector<std::string>{ "4", "5", "6", "7", "8", "9", "10" }));
    EXPECT_EQ(toasts->GetClonedPairCount(), 7u);
    // The newest stands where the template stood; each older one a text height above the next.
    const float base = 440.0f;
    float y = base;
    for (auto it = toasts->GetActiveToasts().rbegin(); it != toasts->GetActiveToasts().rend(); ++it) {
        EXPECT_FLOAT_EQ(it->label->getPosition().y, y);
        EXPECT_FLOAT_EQ(it->background->getPosition().y, y);
        y += it->label->GetSize().height;
    }
    EXPECT_GT(y, base);

    // An eighth takes the oldest toast's pair: that toast vanishes at once.
    BWUIRichLabel* oldest = toasts->GetActiveToasts().front().label;
    ShowToast("11");
    EXPECT_EQ(Shown(), (std::vector<std::string>{ "5", "6", "7", "8", "9", "10", "11" }));
    EXPECT_EQ(toasts->GetActiveToasts().back().label, oldest);
    EXPECT_FLOAT_EQ(oldest->getPosition().y, base);
    for (int i = 0; i < 20; ++i) {
        ShowToast("more");
    }
    EXPECT_EQ(toasts->GetClonedPairCount(), 7u);
    EXPECT_EQ(toasts->GetActiveToasts().size(), 7u);
}

TEST_F(ToastTest, FadeIsTruncatedAndTheWindowClosesAfterTheLastToast)
{
    Start();
    ShowToast("hello");
    Opened();
    ASSERT_EQ(toasts->GetActiveToasts().size(), 1u);
    BWUIRichLabel* label = toasts->GetActiveToasts().front().label;
    for (int i = 0; i < 6; ++i) {
        Frame(0.5f); // 3.0 s of stay
    }
    EXPECT_EQ(label->getOpacity(), 255);
    for (int i = 0; i < 4; ++i) {
        Frame(0.5f); // the fade at 0, 0.5, 1.0 and 1.5 s
    }
    EXPECT_EQ(label->getOpacity(), 127);
    EXPECT_EQ(toasts->GetActiveToasts().front().background->getOpacity(), 127);
    for (int i = 0; i < 4; ++i) {
        Frame(0.5f);
    }
    EXPECT_TRUE(toasts->GetActiveToasts().empty());
    EXPECT_EQ(toasts->GetFreePairCount(), 1u);
    EXPECT_FALSE(label->isVisible());
    Settle();
    EXPECT_FALSE(toasts->IsOpened());

    // The next toast opens the window again and shows at the base; pairs are cloned until the pool
    // is full, the free one waits.
    ShowToast("again");
    Opened();
    ASSERT_EQ(toasts->GetActiveToasts().size(), 1u);
    EXPECT_FLOAT_EQ(toasts->GetActiveToasts().front().label->getPosition().y, 440.0f);
    EXPECT_EQ(toasts->GetActiveToasts().front().label->getOpacity(), 255);
    EXPECT_EQ(toasts->GetClonedPairCount(), 2u);
    EXPECT_EQ(toasts->GetFreePairCount(), 1u);
}

TEST_F(ToastTest, EmptyTextsAndAMaximumOfZeroShowNothing)
{
    Put("base_data.xml", "<base>\n  <d key=\"MAX_TOAST_NUMS\" value=\"0\"/>\n</base>\n");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<BaseDataConfig>()->LoadSync());
    Start();
    ShowToast("");
    ShowToast(nullptr);
    EXPECT_FALSE(toasts->IsOpening());
    ShowToast("nothing");
    Opened();
    EXPECT_EQ(toasts->GetMaxCount(), 0u);
    EXPECT_TRUE(toasts->GetActiveToasts().empty());
    EXPECT_EQ(toasts->GetClonedPairCount(), 0u);
}

} // namespace

namespace {

// A window with one button in the toasts' own screen, under their window.
BWUIButton* PutButtonUnderTheToasts(ToastController* toasts, float x, float y)
{
    BWUIWindow* window = BWUIWindow::create();
    window->SetName("UnderWnd");
    window->SetSize(EMExtent(960, 640));
    window->SetEnabled(true, false, false);
    // A window holds one frame, the frame its widgets.
    BWUIFrame* frame = BWUIFrame::create();
    frame->SetSize(EMExtent(960, 640));
    frame->SetAcceptEvent(false);
    window->AddWidget(frame);
    BWUIButton* button = BWUIButton::create();
    button->SetName("BtnUnder");
    button->setAnchorPoint(EMCoord(0.5f, 0.5f));
    button->setPosition(EMCoord(x, y));
    button->SetSize(EMExtent(200, 80));
    frame->AddWidget(button);
    toasts->GetWindow()->GetParentWidget()->AddWidget(window, toasts->GetWindow()->getZOrder() - 1);
    return button;
}

class ToastTouchTest : public ToastTest
{
};

TEST_F(ToastTouchTest, AShowingToastTakesNoTapItsFrameOrItsTextCovers)
{
    Start();
    ShowToast("a toast over the screen");
    Opened();
    ASSERT_EQ(toasts->GetActiveToasts().size(), 1u);
    // The toast's own text stands at (480, 440) to (480, 468); the frame covers everything.
    BWUIButton* button = PutButtonUnderTheToasts(toasts, 480, 454);
    struct Case { float x; float y; bool onButton; };
    const Case cases[] = {
        { 480, 454, true },   // under the toast's text and background
        { 400, 430, true },   // under the frame, beside the toast
        { 100, 600, false },  // under the frame only
        { 900, 20, false },
    };
    BWUISystem* ui = BWUISystem::GetInstance();
    for (const Case& c : cases) {
        const EMCoord world(ui->GetUIOrigin().x + c.x * ui->GetUIScale(), ui->GetUIOrigin().y + c.y * ui->GetUIScale());
        BWUIWidget* hit = ui->HitTest(world);
        EXPECT_EQ(hit, c.onButton ? static_cast<BWUIWidget*>(button) : nullptr) << c.x << "," << c.y
                                                                                << " hit " << (hit ? hit->GetName() : "");
    }
    // Clones keep the template's switch: an eighth toast's pair takes no touch either.
    for (int i = 0; i < 8; ++i) {
        ShowToast("more");
    }
    EXPECT_EQ(ui->HitTest(EMCoord(ui->GetUIOrigin().x + 480 * ui->GetUIScale(), ui->GetUIOrigin().y + 454 * ui->GetUIScale())),
              button);
}

} // namespace
