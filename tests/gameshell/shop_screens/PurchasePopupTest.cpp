// The gold exchange and strength buying popups: opened by the character processer's replies with
// their figures, the use and VIP buttons by the uses left (none left of fewer allowed than used),
// the requests their buttons send (the VIP button's two recharge info requests), the exchange's
// redraw, and the strength popup's full tip, its recovery count-down and its restart at each new
// recovery time.
#include <gtest/gtest.h>

#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "BaseDataConfig.h"
#include "LeadingActor.h"
#include "MidasController.h"
#include "RechargeController.h"
#include "ShopFixture.h"
#include "StrengthBuyController.h"

using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
using shoptest::Append;
using shoptest::CoolingRecord;
using shoptest::U32s;

namespace {

class PurchasePopupTest : public shoptest::ShopFixture
{
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutTexts({ { PurchasePopup::kTimesText, "%u of %u left" }, { PurchasePopup::kVipTipText, "More with VIP" },
                   { 20690035, "Gained %u silver" }, { 20690039, "Bought %u strength" } });
        Put("base_data.xml", "<base><d key=\"STRENGTH_BUY_NUM\" value=\"60\"/></base>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<BaseDataConfig>()->LoadSync());
        PutLevels("<r lv=\"1\" exp=\"100\" strength_limit=\"120\"/>");
        maintest::ActorFields fields;
        fields.gold = 500;
        fields.silver = 100;
        fields.strength = 119;
        actor = MakeActor(fields);
        for (const char* name : { "Midas", "StrengthBuy", "Recharge" }) {
            Register(name);
        }
    }

    // The window's factory and layout, as the processer's opening finds them.
    void Register(const std::string& name)
    {
        const std::string window = name + "Wnd";
        const std::string layout = name + ".xml";
        const std::string text = commontest::ReadLayout(layout);
        for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
            const size_t from = text.find_last_of("\"", at) + 1;
            const std::string file = text.substr(from, at + 4 - from);
            if (!Has(file)) {
                AddImage(file, 90, 90, 90);
            }
        }
        Put(layout, text);
        m_registered.insert(window);
        GameControllerManager::GetInstance()->RegisterControllerFactory(
            FindGameScreenFactoryMaker(window.c_str())(layout.c_str(), window.c_str()));
    }

    template <class C>
    C* Opened(const char* window)
    {
        GameControllerManager* manager = GameControllerManager::GetInstance();
        C* screen = manager->HasController(window) ? dynamic_cast<C*>(manager->GetController(window)) : nullptr;
        if (!screen || !PumpOpen(screen)) {
            return nullptr;
        }
        Frame(0);
        return screen;
    }

    template <class T = BWUIWidget>
    static T* M(const std::string& tail)
    {
        return dynamic_cast<T*>(Find(("MidasWnd/MidasFrame/bg/" + tail).c_str()));
    }
    template <class T = BWUIWidget>
    static T* S(const std::string& tail)
    {
        return dynamic_cast<T*>(Find(("StrengthBuyWnd/StrengthBuyFrame/bg/" + tail).c_str()));
    }

    // A second passes on the clock, the due tick runs, and the next one starts.
    void Tick()
    {
        commontest::FakeSeconds() += 1;
        Frame(1.0f);
        Frame(0.0f);
    }

    LeadingActor* actor = nullptr;
};

TEST_F(PurchasePopupTest, TheExchangeShowsItsFiguresAndLeadsToRechargeOnceSpent)
{
    Play(900, U32s({ 4007, 10000, 3, 15, 1000, 10 }));
    MidasController* midas = Opened<MidasController>("MidasWnd");
    ASSERT_NE(midas, nullptr);
    EXPECT_EQ(M<BWUIRichLabel>("times")->GetText(), "7 of 10 left");
    EXPECT_EQ(M<BWUIRichLabel>("bg3/diamond")->GetText(), "15");
    EXPECT_EQ(M<BWUIRichLabel>("bg3/silver")->GetText(), "1000");
    EXPECT_EQ(M<BWUIRichLabel>("vip_tip")->GetText(), "More with VIP");
    EXPECT_TRUE(M("use")->IsVisible());
    EXPECT_FALSE(M("vip")->IsVisible());

    TapWidget(M("use"));
    auto bodies = Bodies(899);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], (std::vector<uint32_t>{ 4008 }));

    // The exchange's reply redraws it: the last use spent, then more used than now allowed.
    const std::pair<std::vector<uint32_t>, const char*> replies[] = {
        { { 10, 60, 1000, 10 }, "0 of 10 left" },
        { { 12, 70, 1000, 5 }, "0 of 5 left" },
    };
    for (const auto& r : replies) {
        std::vector<uint8_t> body = U32s({ 4009, 10000, 400, 1100 });
        Append(body, U32s({ r.first[0], r.first[1], r.first[2], r.first[3], 1 }));
        Play(900, body);
        EXPECT_EQ(M<BWUIRichLabel>("times")->GetText(), r.second);
        EXPECT_FALSE(M("use")->IsVisible());
        EXPECT_TRUE(M("vip")->IsVisible());
        EXPECT_EQ(M<BWUIRichLabel>("bg3/diamond")->GetText(), std::to_string(r.first[1]));
    }

    // The VIP button opens the recharge screen, which asks for its figures, and asks once more.
    PassToast();
    Settle();
    TapWidget(M("vip"));
    RechargeController* recharge = Opened<RechargeController>("RechargeWnd");
    ASSERT_NE(recharge, nullptr);
    bodies = Bodies(9201, 2);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], (std::vector<uint32_t>{ 9203 }));
    EXPECT_EQ(bodies[1], (std::vector<uint32_t>{ 9203 }));
}

TEST_F(PurchasePopupTest, TheMainScreensHandAsksAndTheAnswerOpensTheExchange)
{
    ASSERT_NE(OpenMain(), nullptr);
    BWUIWidget* hand = W<BWUIWidget>("activityBg/BtnMidasHand");
    ASSERT_NE(hand, nullptr);
    hand->SetVisible(true);
    // The main screen's own opening asks for its figures first.
    const size_t before = Bodies(899, 100).size();
    TapWidget(hand);
    auto bodies = Bodies(899, before + 1);
    ASSERT_EQ(bodies.size(), before + 1);
    EXPECT_EQ(bodies.back(), (std::vector<uint32_t>{ 4006 }));
    Play(900, U32s({ 4007, 10000, 0, 10, 1000, 10 }));
    MidasController* midas = Opened<MidasController>("MidasWnd");
    ASSERT_NE(midas, nullptr);
    EXPECT_EQ(M<BWUIRichLabel>("times")->GetText(), "10 of 10 left");
    TapWidget(M("close"));
    Settle();
    EXPECT_FALSE(midas->IsOpened());
}

TEST_F(PurchasePopupTest, ABundlelessOpenKeepsTheLayoutTexts)
{
    ASSERT_TRUE(GameControllerManager::GetInstance()->OpenController("MidasWnd", nullptr));
    MidasController* midas = Opened<MidasController>("MidasWnd");
    ASSERT_NE(midas, nullptr);
    EXPECT_EQ(M<BWUIRichLabel>("bg3/diamond")->GetText(), "0");
    EXPECT_EQ(M<BWUIRichLabel>("times")->GetText(), "");
    EXPECT_TRUE(M("use")->IsVisible());
}

TEST_F(PurchasePopupTest, StrengthBelowItsLimitCountsDownToTheNextPoint)
{
    SetCooling(0, 0, 65);
    Play(900, U32s({ 4003, 10000, 1, 30, 5 }));
    StrengthBuyController* strength = Opened<StrengthBuyController>("StrengthBuyWnd");
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(S<BWUIRichLabel>("times")->GetText(), "4 of 5 left");
    EXPECT_EQ(S<BWUIRichLabel>("bg3/diamond")->GetText(), "30");
    EXPECT_EQ(S<BWUIRichLabel>("bg3/silver")->GetText(), "60");
    EXPECT_EQ(S<BWUIRichLabel>("next_recover_time")->GetText(), "01:05");
    EXPECT_TRUE(S("next_recover_time_word")->IsVisible());
    EXPECT_FALSE(S("strength_full_tip")->IsVisible());
    Tick();
    EXPECT_EQ(S<BWUIRichLabel>("next_recover_time")->GetText(), "01:04");

    TapWidget(S("use"));
    auto bodies = Bodies(899);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], (std::vector<uint32_t>{ 4004 }));

    // The recovery time runs out: the entry reads 0, and each new time restarts the count.
    SetCooling(0, 0, 1);
    std::vector<uint8_t> timer = U32s({ 10005, 1 });
    Append(timer, CoolingRecord(0, 0, 1));
    Play(10002, timer);
    EXPECT_EQ(S<BWUIRichLabel>("next_recover_time")->GetText(), "00:01");
    Tick();
    Tick();
    EXPECT_EQ(S<BWUIRichLabel>("next_recover_time")->GetText(), "00:00");
    EXPECT_LE(Cooling()->GetCooling(0, 0)->secondsLeft, 0);
    actor->SetStrength(120);
    timer = U32s({ 10005, 1 });
    Append(timer, CoolingRecord(0, 0, 2));
    actor->SetStrength(119);
    Play(10002, timer);
    EXPECT_EQ(S<BWUIRichLabel>("next_recover_time")->GetText(), "00:02");
}

TEST_F(PurchasePopupTest, FullStrengthShowsTheTipAndNoTime)
{
    actor->SetStrength(120);
    SetCooling(0, 0, 65);
    Play(900, U32s({ 4003, 10000, 5, 70, 5 }));
    StrengthBuyController* strength = Opened<StrengthBuyController>("StrengthBuyWnd");
    ASSERT_NE(strength, nullptr);
    EXPECT_TRUE(S("strength_full_tip")->IsVisible());
    EXPECT_FALSE(S("next_recover_time_word")->IsVisible());
    EXPECT_EQ(S<BWUIRichLabel>("next_recover_time")->GetText(), "");
    EXPECT_FALSE(S("use")->IsVisible());
    EXPECT_TRUE(S("vip")->IsVisible());
    EXPECT_EQ(S<BWUIRichLabel>("times")->GetText(), "0 of 5 left");
}

TEST_F(PurchasePopupTest, APurchaseThatFillsTheStrengthEndsTheCountDown)
{
    // Opened below the limit, the time runs; the purchase fills the strength past it.
    SetCooling(0, 0, 65);
    Play(900, U32s({ 4003, 10000, 1, 30, 5 }));
    ASSERT_NE(Opened<StrengthBuyController>("StrengthBuyWnd"), nullptr);
    Tick();
    EXPECT_EQ(S<BWUIRichLabel>("next_recover_time")->GetText(), "01:04");
    Play(900, U32s({ 4005, 10000, 70, 150, 2, 40, 5 }));
    EXPECT_TRUE(S("strength_full_tip")->IsVisible());
    EXPECT_EQ(S<BWUIRichLabel>("next_recover_time")->GetText(), "");
    // The tick already scheduled must not write the time back beside the full tip.
    Tick();
    Tick();
    EXPECT_EQ(S<BWUIRichLabel>("next_recover_time")->GetText(), "");
}

} // namespace
