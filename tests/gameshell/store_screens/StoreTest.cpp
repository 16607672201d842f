// The store through taps: the store type a bundle gives and the list request it sends, the dragon
// store's boxes, bought and open offers and the detail's buy request (closed before the answer),
// the refresh box and its one request, the refresh time from the cooling entry restarted by its
// notification, and the list change posted while the store closes.
#include <gtest/gtest.h>

#include "BWUIAtlasLabel.h"
#include "CountDown.h"
#include "StoreController.h"
#include "StoreDetailController.h"
#include "StoreMessageProcesser.h"
#include "StoreScreensFixture.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIWidget;

namespace {

// Drives the store window with taps and notifications and checks what it shows and which words it
// sends to the loopback peer. The fixture's set-up writes the goods, offers and tips first, and a
// case then calls Open, which keeps the controller in `store` for the cell lookups. Requests are
// checked by taking Mark before an action and reading Words from that mark after it, so only the
// frames caused by that action count. Without a mark, the list request sent at opening would be
// taken for the answer to a later tap.
const char* const kPanel = "StoreWnd/StoreFrame/PanelWindows/";

// Returns a temporary string, so callers take c_str() inside the same expression that uses it; a
// pointer kept beyond that would dangle.
std::string P(const char* tail)
{
    return std::string(kPanel) + tail;
}

class StoreTest : public storetest::StoreScreensFixture
{
protected:
    void SetUp() override
    {
        StoreScreensFixture::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so the failure has
        // to be asked for here before more is built on it.
        if (HasFatalFailure()) {
            return;
        }
        // Two goods of different types: 4001 is type 1 and 4101 is type 3, which the icon frame
        // checks depend on.
        PutGoods("<o obj_id=\"4001\" name=\"Healing Herb\" tex=\"icon_4001.png\" dscp=\"Restores strength.\" color=\"1\" "
                 "type=\"1\" max=\"99\" price=\"10\"/>"
                 "<o obj_id=\"4101\" name=\"Wanderer Stone\" tex=\"icon_4101.png\" dscp=\"Raises stars.\" color=\"2\" "
                 "type=\"3\" max=\"999\" price=\"50\"/>");
        // The arguments are store type, index, goods, price, amount, bought and money type. Store
        // 1 gets three offers, of which only index 1 is bought, and store 4 gets one; the expected
        // cell counts 3 and 1 come from here.
        Offer(1, 0, 4001, 200, 5);
        Offer(1, 1, 4101, 30, 2, 1, 101);
        Offer(1, 2, 4001, 15, 1, 0, 101);
        Offer(4, 0, 4101, 70, 1, 0, 102);
        Store()->SetTips(1, { "Fresh goods today!" });
        Store()->SetTips(4, { "Dragon coins only." });
        // The digits from '/' on, eleven cells of 14 x 22.
        AddImage("store_digits.png", 250, 230, 150, 154, 22);
        // Comes after the digits picture: RegisterScreen gives a plain 90 x 90 x 90 picture only
        // to names that have none yet, so the digits keep their own cell size.
        RegisterScreen("StoreDetail");
    }

    // A null bundle opens the store without any type. The result is null when the screen did not
    // open, so cases assert it before they use `store`.
    StoreController* Open(BWBundle* bundle)
    {
        store = OpenScreen<StoreController>("Store", bundle, 0);
        if (store) {
            Frame(0.01f); // the delayed reload
        }
        return store;
    }
    // The type is not checked here, so a case can also pass one that has no offers, such as 5.
    static BWBundle* TypeBundle(int32_t type)
    {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutInt32("store_type", type);
        return bundle;
    }
    // Goes through `store`, so Open must have succeeded before.
    BWUIWidget* CellPart(int index, const char* name) { return Child<BWUIWidget>(Cell(store->GetGrid(), index), name); }

    // Replaced by each Open, also within one case that opens the store several times.
    StoreController* store = nullptr;
};

TEST_F(StoreTest, TheBundleChoosesTheStoreAndItsListRequest)
{
    struct Case
    {
        bool bundle;
        int32_t type;
        uint32_t sent;
        bool dragon;
    };
    // No bundle, type 0 and type 5 must all end up as store 1; type 4 is kept and is the one that
    // switches to the dragon layout.
    const Case cases[] = { { false, 0, 1, false }, { true, 0, 1, false }, { true, 5, 1, false }, { true, 4, 4, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bundle << " " << c.type);
        // Taken before opening, because the list request leaves during the opening. From the
        // second round on, the mark also skips the requests of the rounds before.
        const size_t from = Mark(StoreMessageProcesser::kRequestType);
        ASSERT_NE(Open(c.bundle ? TypeBundle(c.type) : nullptr), nullptr);
        EXPECT_EQ(store->GetStoreType(), c.sent);
        const auto words = Words(StoreMessageProcesser::kRequestType, from);
        // An ASSERT, since words[0] is read next and would be out of range with no frame.
        ASSERT_EQ(words.size(), 1u);
        // The request carries the type the store settled on, not the bundle's: a bundle with 5
        // still sends 11003, 1.
        EXPECT_EQ(words[0], (std::vector<uint32_t>{ 11003, c.sent }));
        EXPECT_EQ(Shown(P("BtnRefresh").c_str()), !c.dragon);
        EXPECT_EQ(Shown(P("PanelRefreshFont").c_str()), !c.dragon);
        EXPECT_EQ(Shown(P("PanelResShowSilver").c_str()), !c.dragon);
        EXPECT_EQ(Shown(P("PanelResShowDragon").c_str()), c.dragon);
        EXPECT_EQ(LabelText(P("PanelResShow/RichLabelResFont").c_str()), "345");
        EXPECT_EQ(LabelText(P("RichLabelAvatarDialog").c_str()), c.dragon ? "Dragon coins only." : "Fresh goods today!");
        EXPECT_EQ(store->GetCellCount(store->GetGrid(), 0), c.dragon ? 1 : 3);
        // The window is closed, given frames to finish and then removed before the next round
        // opens it with another bundle.
        GameControllerManager::GetInstance()->CloseController("StoreWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(StoreTest, ABoughtOfferOpensNothingAndAnOpenOneBuysThroughTheDetail)
{
    ASSERT_NE(Open(TypeBundle(1)), nullptr);
    // The first offer: silver, its name, price and count in the atlas digits.
    EXPECT_EQ(dynamic_cast<ember::brightwork::BWUIRichLabel*>(CellPart(0, "RichLabelObjName"))->GetText(), "Healing Herb");
    EXPECT_EQ(dynamic_cast<ember::brightwork::BWUIAtlasLabel*>(CellPart(0, "AtlasLabelObjPrice"))->GetText(), "200");
    // The '/' is drawn from the same picture as the digits: it comes right before '0' in the
    // character order, so it takes cell 0, '0' cell 1 and '5' cell 6 of the eleven.
    EXPECT_EQ(dynamic_cast<ember::brightwork::BWUIAtlasLabel*>(CellPart(0, "AtlasLabelObjNum"))->GetText(), "/5");
    EXPECT_TRUE(CellPart(0, "ObjIconFrame")->IsVisible());
    EXPECT_FALSE(CellPart(0, "MaskWnd")->IsVisible());
    // The bought one: marked, no frame for a type 3 goods, and a tap opens nothing.
    EXPECT_TRUE(CellPart(1, "PanelHaveBuyed")->IsVisible());
    EXPECT_TRUE(CellPart(1, "MaskWnd")->IsVisible());
    EXPECT_FALSE(CellPart(1, "ObjIconFrame")->IsVisible());
    // Read back: the mask dims the bought offer's face beside the open one's.
    Draw();
    // The same offset from both buttons picks matching points of the two cells, so the mask is
    // what sets the two pixels apart.
    const ember::EMCoord open = Centre(CellPart(0, "BtnBuyObj"));
    const ember::EMCoord sold = Centre(CellPart(1, "BtnBuyObj"));
    const auto openPixel = Pixel(open.x + 70, open.y - 70);
    const auto soldPixel = Pixel(sold.x + 70, sold.y - 70);
    // 0x5A is 90, the grey the layout pictures are filled with, so the open offer's face is drawn
    // undimmed.
    EXPECT_NEAR(openPixel[0], 0x5A, 3);
    // Dimmed well below the open face, still light enough that its sold mark reads.
    EXPECT_LT(soldPixel[0] + 0x18, openPixel[0]);
    EXPECT_GT(soldPixel[0], 0x20);
    TapWidget(CellPart(1, "BtnBuyObj"));
    Settle();
    EXPECT_FALSE(IsOpen("StoreDetailWnd"));

    TapWidget(CellPart(2, "BtnBuyObj"));
    auto* detail = dynamic_cast<StoreDetailController*>(GameControllerManager::GetInstance()->GetController("StoreDetailWnd"));
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(PumpOpen(detail));
    const std::string mask = "StoreDetailWnd/StoreDetailFrame/StoreDetailInfo/StoreDetailInfoMask/";
    EXPECT_EQ(LabelText((mask + "PanelObjDetail/RichLabelObjName").c_str()), "Healing Herb");
    EXPECT_EQ(LabelText((mask + "RichLabelObjDscp").c_str()), "Restores strength.");
    // The offer's price with its currency's mark, as its cell has them: 15 gold.
    EXPECT_EQ(LabelText((mask + "PanelPrice/RichLabelObjPrice").c_str()), "15");
    EXPECT_EQ(Find((mask + "PanelPrice/IconPriceType").c_str())->GetSingleSpriteState().GetImage(0), "comm_small_gold.png");
    // Marked only now, so that the store's own list request from its opening is left out.
    const size_t from = Mark(StoreMessageProcesser::kRequestType);
    TapWidget(Find((mask + "BtnBuyObj").c_str()));
    Frame(0);
    // Closing at once: the popup is on its way out before any answer.
    EXPECT_TRUE(detail->IsClosing() || !detail->IsOpened());
    const auto words = Words(StoreMessageProcesser::kRequestType, from);
    ASSERT_EQ(words.size(), 1u);
    // The offer is named by store type 1 and index 2, not by its offer id 1102 or its goods id
    // 4001.
    EXPECT_EQ(words[0], (std::vector<uint32_t>{ 11005, 1, 2 }));
}

TEST_F(StoreTest, OnlyTheRefreshBoxsConfirmAsksForARefresh)
{
    ASSERT_NE(Open(TypeBundle(1)), nullptr);
    // Both buttons are tried in the same open store, so the box must also open a second time after
    // the first answer.
    for (const char* button : { "BtnC", "BtnY" }) {
        SCOPED_TRACE(button);
        const size_t from = Mark(StoreMessageProcesser::kRequestType);
        TapWidget(Find(P("BtnRefresh").c_str()));
        ASSERT_TRUE(PumpOpen(Boxes()));
        Settle();
        EXPECT_EQ(LabelText("MessageBoxWnd/MessageBoxFrame/bg/LabelPanel/LabelText"), "Refresh the offers for 20 gold?");
        TapWidget(Find((std::string("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/") + button).c_str()));
        Settle();
        if (std::string(button) == "BtnC") {
            // Mark sends what is queued and waits a little before it counts, so an equal count
            // means the button sent nothing.
            EXPECT_EQ(Mark(StoreMessageProcesser::kRequestType), from);
        } else {
            const auto words = Words(StoreMessageProcesser::kRequestType, from);
            ASSERT_EQ(words.size(), 1u);
            EXPECT_EQ(words[0], (std::vector<uint32_t>{ 11007, 1 }));
        }
    }
}

TEST_F(StoreTest, TheRefreshTimeComesFromTheCoolingEntryAndRestartsOnItsNotification)
{
    CoolingEntry entry;
    entry.coolingType = 2;
    entry.coolingId = 0;
    // Three hours are 10800 seconds, written before the store opens so that its first label
    // already shows 03:00:00.
    entry.secondsLeft = 3 * 3600;
    DynamicData::GetInstance()->GetData<CoolingData>()->UpdateCooling(entry);
    ASSERT_NE(Open(TypeBundle(1)), nullptr);
    ASSERT_NE(store->GetCountDown(), nullptr);
    EXPECT_EQ(LabelText(P("RichLabelRefreshTime").c_str()), "03:00:00");
    // The clock moves two seconds while a single one-second frame runs. The label drops by two, to
    // 10798 seconds or 02:59:58, so the rest is worked out from the clock and not by counting
    // ticks.
    commontest::FakeSeconds() += 2;
    Frame(1.0f);
    EXPECT_EQ(LabelText(P("RichLabelRefreshTime").c_str()), "02:59:58");
    entry.secondsLeft = 600;
    DynamicData::GetInstance()->GetData<CoolingData>()->UpdateCooling(entry);
    PostNotificationNow("on_store_refresh-time_changed");
    Frame(0);
    EXPECT_EQ(LabelText(P("RichLabelRefreshTime").c_str()), "00:10:00");
    // One tick a second after the restart, not two.
    commontest::FakeSeconds() += 1;
    // 600 less 1 is 599, or 9 minutes 59. A countdown left over from before the notification would
    // show up here as a second tick.
    Frame(1.0f);
    EXPECT_EQ(LabelText(P("RichLabelRefreshTime").c_str()), "00:09:59");
}

TEST_F(StoreTest, TheGuideWalksFromAnOfferThroughTheBuyToTheClose)
{
    GuideAt(62);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Set before the store opens, because the opening is what must clear the pending mark and show
    // the step's dialogue.
    guide->SetStepPending(1);
    ASSERT_NE(Open(TypeBundle(1)), nullptr);
    EXPECT_FALSE(guide->IsStepPending());
    ASSERT_FALSE(guide->GetShownDialogs().empty());
    EXPECT_EQ(guide->GetShownDialogs().back().id, 41u);
    TapWidget(CellPart(0, "BtnBuyObj"));
    ASSERT_TRUE(PumpOpen(GameControllerManager::GetInstance()->GetController("StoreDetailWnd")));
    EXPECT_EQ(guide->GetStepId(), 63);
    TapWidget(Find("StoreDetailWnd/StoreDetailFrame/StoreDetailInfo/StoreDetailInfoMask/BtnBuyObj"));
    Settle();
    EXPECT_EQ(guide->GetStepId(), 64);
}

TEST_F(StoreTest, TheGuidesCloseStepGoesOnWithItsDialogue)
{
    ASSERT_NE(Open(TypeBundle(1)), nullptr);
    // The step is set after the opening, so only the tap on the close button can move it from 64
    // to 65.
    GuideAt(64);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    TapWidget(Find(P("BtnClose").c_str()));
    Settle();
    EXPECT_TRUE(store->IsClosing() || !store->IsOpened());
    EXPECT_EQ(guide->GetStepId(), 65);
    ASSERT_FALSE(guide->GetShownDialogs().empty());
    EXPECT_EQ(guide->GetShownDialogs().back().id, 42u);
}

TEST_F(StoreTest, AListChangePostedWhileTheStoreClosesStartsNoFade)
{
    ASSERT_NE(Open(TypeBundle(1)), nullptr);
    BWUIWidget* view = Find(P("PanelStoreView").c_str());
    ASSERT_NE(view, nullptr);
    GameControllerManager::GetInstance()->CloseControllerWithEffect("StoreWnd", 1);
    // Without this the rest would prove nothing, since an open store does react to the
    // notification.
    ASSERT_TRUE(store->IsClosing());
    // Differs from the fixture's 345, so a refresh during the closing would be seen in the gold
    // label.
    CharacterManager::GetInstance()->GetLeadingActor()->SetGold(999);
    PostNotificationNow("on_store_obj_changed");
    // The same 0.4 seconds bring the grid below 200 in the open store's case, so a fade started
    // here would show.
    Frame(0.4f);
    EXPECT_EQ(view->getOpacity(), 255);
    EXPECT_EQ(LabelText(P("PanelResShow/RichLabelResFont").c_str()), "345");
}

TEST_F(StoreTest, AListChangeWhileOpenFadesTheGridOutAndBack)
{
    ASSERT_NE(Open(TypeBundle(1)), nullptr);
    BWUIWidget* view = Find(P("PanelStoreView").c_str());
    CharacterManager::GetInstance()->GetLeadingActor()->SetGold(999);
    PostNotificationNow("on_store_obj_changed");
    // Checked before any frame runs: the gold is refreshed while the notification is handed out,
    // not at the end of the fade.
    EXPECT_EQ(LabelText(P("PanelResShow/RichLabelResFont").c_str()), "999");
    Frame(0);
    Frame(0.4f);
    EXPECT_LT(view->getOpacity(), 200);
    Frame(0.4f);
    EXPECT_EQ(view->getOpacity(), 0);
    // The way back gets 1.2 seconds in small frames, so the reload at zero opacity and the fade in
    // can both finish.
    for (int i = 0; i < 4; ++i) {
        Frame(0.3f);
    }
    EXPECT_EQ(view->getOpacity(), 255);
}

} // namespace
