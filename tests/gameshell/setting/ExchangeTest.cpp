// The gift-code popup on its layout against the loopback game-server peer: the field shown only
// while the screen is open, an empty code toasted and not sent, a long code cut to its field, and the
// 1903 answers: a redeemed code closes the popup behind the mail box, any other is toasted.
#include <string>

#include "../role/RoleFixture.h"
#include "BWUITextField.h"
#include "MessageBoxController.h"
#include "RewardExchangeController.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Takes the gift-code popup from opening to the server's answer. Open registers the screen and
// starts its open effect without waiting for the end, so the tests pump until it is open before
// they type or tap. A tap on the button either toasts or sends a 1900 request; the peer's reply is
// then played by the test from a body built by Answer, so the outcome hangs on the text id in it
// and not on the code typed.
class ExchangeTest : public roletest::RoleFixture
{
protected:
    void SetUp() override
    {
        RoleFixture::SetUp();
        // Fatal failures do not leave the calling function, so without this check the set-up would
        // go on after a failed base.
        if (HasFatalFailure()) {
            return;
        }
        PutTexts({ { 20000300, "Type a code" }, { 20000301, "Rewards by mail" }, { 20000302, "No such code" } });
        // The mail window must be able to open here, since the redeemed-code test ends in it.
        StandIns({ "MailWnd" });
        UseCountingChannel();
    }
    RewardExchangeController* Open()
    {
        RegisterScreen("Exchange");
        GameControllerManager* screens = GameControllerManager::GetInstance();
        auto* screen = dynamic_cast<RewardExchangeController*>(screens->GetController("ExchangeWnd"));
        // An ASSERT cannot be used in a function that returns a value, hence the EXPECT and the
        // null returned by hand.
        EXPECT_NE(screen, nullptr);
        if (!screen) {
            return nullptr;
        }
        EXPECT_TRUE(screens->OpenControllerWithEffect("ExchangeWnd", 1, nullptr));
        return screen;
    }
    void TapPath(const char* path)
    {
        TapWidget(Find(path));
        Settle();
    }
    static std::vector<uint8_t> Answer(uint32_t op, uint32_t text)
    {
        // Eight bytes: the operation in the first four, the id of the text to show in the last
        // four.
        std::vector<uint8_t> body(8);
        maintest::PutU32(body.data(), 0, op);
        maintest::PutU32(body.data(), 4, text);
        return body;
    }
};

} // namespace

TEST_F(ExchangeTest, TheFieldShowsOnlyWhileTheScreenIsOpen)
{
    RewardExchangeController* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The field may appear before or after the effect ends, so its visibility is compared with
    // IsOpened and not with a fixed value.
    ASSERT_TRUE(PumpUntil([&] { return screen->GetCodeField() != nullptr; }));
    // Until the open effect has ended the field stays hidden.
    EXPECT_EQ(screen->IsOpened(), screen->GetCodeField()->isVisible());
    ASSERT_TRUE(PumpOpen(screen));
    EXPECT_TRUE(screen->GetCodeField()->isVisible());
    GameControllerManager::GetInstance()->CloseControllerWithEffect("ExchangeWnd", 1);
    Settle();
    EXPECT_FALSE(screen->GetCodeField()->isVisible());
}

TEST_F(ExchangeTest, AnEmptyCodeIsToastedAndNotSent)
{
    RewardExchangeController* screen = Open();
    ASSERT_TRUE(PumpOpen(screen));
    TapPath("ExchangeWnd/ExchangeFrame/BtnExcnange");
    EXPECT_EQ(std::vector<std::string>{ "Type a code" }, ShownToasts());
    EXPECT_TRUE(NoneSent(1900));
    EXPECT_TRUE(screen->IsOpened());
}

TEST_F(ExchangeTest, ALongCodeIsCutToItsFieldInTheRequest)
{
    RewardExchangeController* screen = Open();
    ASSERT_TRUE(PumpOpen(screen));
    const std::string typed(70, 'g');
    screen->GetCodeField()->SetText(typed.c_str());
    TapPath("ExchangeWnd/ExchangeFrame/BtnExcnange");
    const auto frames = Sent(1900);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].body.size(), 80u);
    // The code takes bytes 16 to 79 of the 80: 63 characters and a closing zero, so 7 of the 70
    // typed are dropped.
    EXPECT_EQ(std::string(frames[0].body.begin() + 16, frames[0].body.begin() + 79), typed.substr(0, 63));
    EXPECT_EQ(frames[0].body[79], 0);
    EXPECT_TRUE(screen->IsOpened());
}

TEST_F(ExchangeTest, AnUnknownCodeIsToastedAndTheScreenStays)
{
    RewardExchangeController* screen = Open();
    ASSERT_TRUE(PumpOpen(screen));
    screen->GetCodeField()->SetText("NOPE");
    TapPath("ExchangeWnd/ExchangeFrame/BtnExcnange");
    ASSERT_EQ(Sent(1900).size(), 1u);
    // The answer travels as message 1901 and names 1903 inside its body. The redeemed case uses
    // the same pair, and only the text id differs.
    Play(1901, Answer(1903, 20000302));
    Settle();
    EXPECT_TRUE(screen->IsOpened());
    EXPECT_EQ(std::vector<std::string>{ "No such code" }, ShownToasts());
}

TEST_F(ExchangeTest, ARedeemedCodeClosesThePopupBehindTheMailBox)
{
    RewardExchangeController* screen = Open();
    ASSERT_TRUE(PumpOpen(screen));
    screen->GetCodeField()->SetText("GIFT-1");
    TapPath("ExchangeWnd/ExchangeFrame/BtnExcnange");
    ASSERT_EQ(Sent(1900).size(), 1u);
    Play(1901, Answer(1903, 20000301));
    Settle(20);
    // Checked before the box is answered: the popup closes on the reply itself, not on the tap on
    // BtnY.
    EXPECT_FALSE(screen->IsOpened());
    GameControllerManager* screens = GameControllerManager::GetInstance();
    auto* boxes = dynamic_cast<MessageBoxController*>(screens->GetController("MessageBoxWnd"));
    ASSERT_NE(boxes, nullptr);
    ASSERT_TRUE(PumpOpen(boxes));
    Settle();
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].text, "Rewards by mail");
    TapPath("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY");
    // The mail screen's controller has to exist before it can be fetched and pumped open.
    ASSERT_TRUE(PumpUntil([screens] { return screens->HasController("MailWnd"); }));
    EXPECT_TRUE(PumpOpen(screens->GetController("MailWnd")));
}
