// The reward exchange's answer on the screens: a done answer closes the exchange screen (a
// stand-in until it lands) and opens the confirm box, whose confirm button, tapped, opens the mail
// screen (a stand-in too); any other answer leaves the exchange screen open under its toast.
#include <gtest/gtest.h>

#include "CommonFixture.h"
#include "GameController.h"
#include "MessageBoxController.h"
#include "MessageProcesserManager.h"
#include "ToastController.h"
#include "RewardMessageProcesser.h"

namespace {

// The button whose tap answers the box with a confirmation; the path runs from the window's ID
// down through the layout.
const char* const kConfirm = "MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY";

// Adds nothing to GameController: the tests only ask whether such a screen is open, so a bare
// controller with the constructor the factory template calls is enough.
class StandInScreen : public GameController
{
public:
    StandInScreen(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
        : GameController(layoutFile, windowId, bundle)
    {
    }
};

class ExchangeAnswer : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The answer's id is also the id of the text shown, so both answers need their text here
        // before they are given.
        PutTexts({ { 100001, "Confirm" }, { 100002, "Cancel" }, { 20000301, "Rewards by mail" },
                   { 20000303, "Used" } });
        Register("MessageBox");
        Register("Toast");
        Register("Communicate");
        for (const char* window : { "ExchangeWnd", "MailWnd" }) {
            const std::string layout = std::string(window) + ".xml";
            Put(layout, "<UI><Window ID=\"" + std::string(window) + "\" AcceptEvent=\"0\"><Frame ID=\"F\" "
                        "Size=\"10,10\" AcceptEvent=\"0\"/></Window></UI>");
            GameControllerManager::GetInstance()->RegisterControllerFactory(
                new ember::brightwork::BWUIControllerFactoryOf<StandInScreen>(layout.c_str(), window));
        }
        // The exchange screen is fully open before each test, so that an answer has a screen to
        // close or to leave alone.
        ASSERT_TRUE(Manager()->OpenControllerWithEffect("ExchangeWnd", 1, nullptr));
        ASSERT_TRUE(PumpOpen(Manager()->GetController("ExchangeWnd")));
    }

    static GameControllerManager* Manager() { return GameControllerManager::GetInstance(); }

    static bool IsOpen(const char* window)
    {
        // HasController comes first because GetController makes a registered controller that does
        // not exist yet; a mere question would then create the screen.
        return Manager()->HasController(window) && Manager()->GetController(window)->IsOpened();
    }

    // Hands the result straight to the processer's handler, so no server message is needed.
    static void Answer(uint32_t textId)
    {
        MessageProcesserManager::GetInstance()->GetProcesser<RewardMessageProcesser>()->OnExchangeResult(textId);
    }
};

} // namespace

TEST_F(ExchangeAnswer, DoneClosesTheExchangeAndTheBoxsConfirmOpensTheMail)
{
    Answer(20000301);
    // Five frames of 0.1 s outlast the 0.2 s close effect, so the exchange screen is closed and
    // not merely closing.
    Settle();
    EXPECT_FALSE(IsOpen("ExchangeWnd"));
    auto* box = dynamic_cast<MessageBoxController*>(Manager()->GetController("MessageBoxWnd"));
    ASSERT_TRUE(PumpOpen(box));
    Settle();
    ASSERT_EQ(box->GetBoxes().size(), 1u);
    EXPECT_EQ(box->GetBoxes()[0].text, "Rewards by mail");
    // The answer alone must not open the mail; only the tap below may.
    EXPECT_FALSE(IsOpen("MailWnd"));
    TapWidget(Find(kConfirm));
    // The mail's controller exists only once the confirmation has been handled, so its appearance
    // is awaited before it is fetched and pumped open.
    ASSERT_TRUE(PumpUntil([] { return Manager()->HasController("MailWnd"); }));
    EXPECT_TRUE(PumpOpen(Manager()->GetController("MailWnd")));
}

TEST_F(ExchangeAnswer, AnotherAnswerLeavesTheExchangeOpenUnderItsToast)
{
    Answer(20000303);
    // Gives a wrongly started close the time to finish, so the check below would catch it.
    Settle();
    EXPECT_TRUE(IsOpen("ExchangeWnd"));
    EXPECT_EQ(ShownToasts(), std::vector<std::string>{ "Used" });
    EXPECT_FALSE(IsOpen("MessageBoxWnd"));
}
