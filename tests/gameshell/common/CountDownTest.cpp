// The count-down on a label in the running scene, with the wall clock injected: the texts of the
// styles, the end told one second after a start at zero, a late tick that ends the count, a late
// tick that borrows several minutes at once, and a second start and a stop.
#include <string>
#include <vector>

#include "BWUIRichLabel.h"
#include "BWUIScreen.h"
#include "CommonFixture.h"
#include "CountDown.h"
#include "SexyText.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

struct Finished : CoolDownDelegate
{
    void OnCountDownFinished(BWUIRichLabel* label) override { labels.push_back(label); }
    std::vector<BWUIRichLabel*> labels;
};

class CountDownTest : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        label = BWUIRichLabel::create();
        BWUISystem::GetInstance()->GetScreens()[0]->AddWidget(label);
        count = new CountDown(label);
        count->SetDelegate(&finished);
    }
    void TearDown() override
    {
        if (count) {
            count->Stop();
            count->release();
        }
        CommonFixture::TearDown();
    }
    // The clock moves on by `seconds`, a frame of one second runs the due tick, and an empty frame
    // starts the next one (an action's first step takes no time).
    void Tick(long seconds)
    {
        commontest::FakeSeconds() += seconds;
        Frame(1.0f);
        Frame(0.0f);
    }

    BWUIRichLabel* label = nullptr;
    CountDown* count = nullptr;
    Finished finished;
};

TEST_F(CountDownTest, StylesWriteTheTime)
{
    struct Case
    {
        int32_t total;
        int style;
        std::string text;
    };
    const std::string b = "<img src='comm_brown_num_";
    const std::string colon = "<img src='comm_brown_colon.png' />";
    const Case cases[] = {
        { 3725, 0, "01:02:05" },
        { 3725, 3, "02:05" },
        { 3723, 1, b + "0.png' />" + b + "1.png' />" + colon + b + "0.png' />" + b + "2.png' />" + colon + b +
                       "0.png' />" + b + "3.png' />" },
        { 360000, 0, "100:00:00" },
        { 61, 2, "<img src='comm_blue_num_0.png' /><img src='comm_blue_num_0.png' /><img src='comm_blue_colon.png' />"
                 "<img src='comm_blue_num_0.png' /><img src='comm_blue_num_1.png' /><img src='comm_blue_colon.png' />"
                 "<img src='comm_blue_num_0.png' /><img src='comm_blue_num_1.png' />" },
        { 5, 7, "" },
    };
    for (const Case& c : cases) {
        count->SetSeconds(c.total);
        count->SetStyle(c.style);
        EXPECT_EQ(count->BuildText(), c.text) << c.total << " " << c.style;
    }
    count->SetSeconds(3725);
    count->SetStyle(0);
    count->Start();
    EXPECT_EQ(label->GetText(), "01:02:05");
}

TEST_F(CountDownTest, ZeroTellsTheDelegateOneSecondAfterTheStart)
{
    count->SetSeconds(0);
    count->Start();
    Frame(0.0f); // the tick action starts
    EXPECT_EQ(label->GetText(), "00:00:00");
    EXPECT_TRUE(finished.labels.empty());
    Tick(1);
    EXPECT_EQ(finished.labels, std::vector<BWUIRichLabel*>{ label });
    EXPECT_FALSE(count->IsRunning());
}

TEST_F(CountDownTest, ALateTickFromOneSecondEndsTheCount)
{
    count->SetSeconds(1);
    count->Start();
    Frame(0.0f);
    Tick(5);
    EXPECT_EQ(finished.labels.size(), 1u);
    EXPECT_FALSE(count->IsRunning());
    EXPECT_EQ(count->GetSeconds(), 0);
}

TEST_F(CountDownTest, ALateTickBorrowsEveryMinuteItNeeds)
{
    count->SetSeconds(305); // 00:05:05
    count->Start();
    Frame(0.0f);
    Tick(200);
    // Never "00:04:-135": the remaining 105 s show as they are.
    EXPECT_EQ(label->GetText(), "00:01:45");
    for (int i = 0; i < 3; ++i) {
        Tick(1);
    }
    EXPECT_EQ(label->GetText(), "00:01:42");
    count->SetSeconds(3601); // 01:00:01, then 2 s late across the hour
    Tick(2);
    EXPECT_EQ(label->GetText(), "00:59:59");
}

TEST_F(CountDownTest, TwoStartsTakeOffOneSecondPerTickAndStopEndsTheTicks)
{
    count->SetSeconds(10);
    count->Start();
    count->Start();
    Frame(0.0f);
    Tick(1);
    EXPECT_EQ(label->GetText(), "00:00:09");
    count->Stop();
    Tick(1);
    EXPECT_EQ(label->GetText(), "00:00:09");
}

TEST_F(CountDownTest, SexyTextIsARichLabelThatKeepsItsTarget)
{
    SexyText* text = SexyText::create(label);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTarget(), label);
    text->SetText("rune");
    EXPECT_EQ(text->GetText(), "rune");
}

} // namespace
