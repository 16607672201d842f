// The backpack and the sell popup through taps: the cell counts by tab length, the detail panel of
// an empty tab and of an equipment with properties, the selection handed on when the chosen item
// is sold out, the highlight on a second touch and a tab switch, the sale's count buttons and
// request bytes with its toast and close, the empty popup's refused sale, and the guide's
// consumables step with and without the potion.
#include <gtest/gtest.h>

#include "BackPackController.h"
#include "BackPackMessageProcesser.h"
#include "NewbieGuideMessageProcesser.h"
#include "SaleItemController.h"
#include "StoreScreensFixture.h"

using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIWidget;

namespace {

// Both prefixes end in a slash, so M() and S() join a tail to them as it stands; a tail with a
// leading slash would give a doubled one.
const char* const kMask = "BackPackWnd/BackPackFrame/Panel_Window_Mask/";
const char* const kSale = "SaleItemWnd/SaleItemFrame/Sale_Item_Mask/";

// Returns a temporary string, so a caller's c_str() is valid only to the end of the full
// expression. Pass it straight into a call, as the tests do, and never keep the pointer.
std::string M(const char* tail)
{
    return std::string(kMask) + tail;
}
std::string S(const char* tail)
{
    return std::string(kSale) + tail;
}

// The helpers work on the screen that Open() stored in pack, so a test calls Open() and checks its
// result before it uses CellPart, CellLook or TapCell.
class BackPackTest : public storetest::StoreScreensFixture
{
protected:
    void SetUp() override
    {
        StoreScreensFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the setup would go on with a half-built game.
        if (HasFatalFailure()) {
            return;
        }
        // 5001 equipment (type 1) with a property row; 4001 type 1; 4101 a book part (type 3);
        // 22001 and 105 consumables.
        PutGoods("<o obj_id=\"5001\" name=\"Bronze Sword\" tex=\"icon_5001.png\" dscp=\"A short sword.\" color=\"1\" "
                 "type=\"1\" max=\"1\" price=\"100\" lv_limit=\"3\"/>"
                 "<o obj_id=\"4001\" name=\"Healing Herb\" tex=\"icon_4001.png\" dscp=\"Herb.\" color=\"1\" type=\"1\" "
                 "max=\"99\" price=\"10\"/>"
                 "<o obj_id=\"4101\" name=\"Wanderer Stone\" tex=\"icon_4101.png\" dscp=\"Stone.\" color=\"2\" type=\"3\" "
                 "max=\"999\" price=\"50\"/>"
                 "<o obj_id=\"22001\" name=\"Experience Potion\" tex=\"icon_22001.png\" dscp=\"XP.\" color=\"2\" "
                 "type=\"41\" max=\"99\" price=\"15\"/>"
                 "<o obj_id=\"105\" name=\"Sweep Ticket\" tex=\"icon_105.png\" dscp=\"Sweep.\" color=\"2\" type=\"4\" "
                 "max=\"999\" price=\"5\"/>");
        // The two pairs after the name are (3, 0) and (4, 12). The zero is deliberate test data:
        // the detail panel has to leave that property out and list only the second one.
        Put("equipment_property.xml",
            "<root><p equip_attr_id=\"5001\" dscp=\"Attack\" data_1=\"3\" value_1=\"0\" data_2=\"4\" value_2=\"12\"/></root>");
        Put("equipment_compound.xml", "<root><c id=\"7001\" name=\"Axe\" tex=\"icon_7001.png\" item_1=\"4002\" "
                                       "num_1=\"3\" silver=\"200\"/></root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<EquipConfig>()->LoadSync());
        // These ids match data_1 and data_2 of the property row above, so the name expected beside
        // the value 12 is "Armour", the text of id 4.
        Put("equipment_enchanting.xml", "<root><a magic_attr_id=\"3\" dscp=\"Attack\"/><a magic_attr_id=\"4\" "
                                        "dscp=\"Armour\"/></root>");
        Put("enchanting_star.xml", "<root><s color_id=\"1\" star=\"1\" exp=\"10\" silver=\"30\"/></root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<EquipEnchantConfig>()->LoadSync());
        StandIns({ "UseExpItemWnd", "ItemDetailWnd", "Combine_Book_Part_Wnd" });
        RegisterScreen("SaleItem");
    }

    // Replaces pack on each call, which lets a loop open the screen once a pass. The result can be
    // null, so callers assert on it before touching a cell.
    BackPackController* Open()
    {
        pack = OpenScreen<BackPackController>("BackPack", nullptr, 0);
        Settle();
        return pack;
    }
    BWUIWidget* CellPart(int index, const char* name) { return Child<BWUIWidget>(Cell(pack->GetGrid(), index), name); }
    std::string CellLook(int index)
    {
        BWUIWidget* bg = CellPart(index, "BG");
        return bg ? bg->GetSingleSpriteState().GetImage(0) : "<none>";
    }
    void TapCell(int index)
    {
        TapWidget(CellPart(index, "Btn_Cell"));
        Frame(0);
    }
    void Tab(const char* name)
    {
        TapWidget(Find(M(name).c_str()));
        Settle();
    }
    // ASSERT macros return void and can't be used in a function with a result. A missing or
    // wrongly typed popup is therefore recorded as a failure and handed back as null, and the
    // caller has to stop on it.
    SaleItemController* OpenSale()
    {
        TapWidget(Find(M("Panel_Obj_Detail_Mask/Btn_Package_Sale").c_str()));
        auto* sale = dynamic_cast<SaleItemController*>(GameControllerManager::GetInstance()->GetController("SaleItemWnd"));
        EXPECT_NE(sale, nullptr);
        if (sale) {
            EXPECT_TRUE(PumpOpen(sale));
            Settle();
        }
        return sale;
    }

    // Valid from Open() until the window is closed and removed; the loops below fetch a new
    // pointer in the next pass.
    BackPackController* pack = nullptr;
};

// The count is the larger of 16 and the items rounded up to a full row of four: 3 items give 16,
// 17 give 20, and 20 stay at 20 with no spare row.
TEST_F(BackPackTest, CellsAreSixteenAtLeastElseTheItemsRoundedUpToFour)
{
    struct Case
    {
        unsigned int items;
        int cells;
    };
    for (const Case& c : { Case{ 3, 16 }, Case{ 17, 20 }, Case{ 20, 20 } }) {
        SCOPED_TRACE(c.items);
        // The pack outlives the screen, so the items of the pass before would otherwise be counted
        // again.
        Pack()->ClearItems();
        for (unsigned int i = 0; i < c.items; ++i) {
            // Each entry has its own item id, so the same goods fill separate cells and don't
            // merge into one stack.
            Item(100 + i, 4001, 1 + i);
        }
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(pack->GetCellCount(pack->GetGrid(), 0), c.cells);
        // With three items, index 2 is the last filled cell and index 3 the first empty one. The
        // empty cell still exists in the grid, but its button and picture are hidden.
        if (c.items == 3) {
            EXPECT_FALSE(CellPart(3, "Btn_Cell")->IsVisible());
            EXPECT_FALSE(CellPart(3, "Obj_Img")->IsVisible());
            EXPECT_TRUE(CellPart(2, "Btn_Cell")->IsVisible());
        }
        // Closed, settled and then removed, so the next pass opens a new screen and doesn't meet
        // this one.
        GameControllerManager::GetInstance()->CloseController("BackPackWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(BackPackTest, AnEmptyFirstTabShowsNoDetailAndAnEquipmentListsItsSetProperties)
{
    // The potion belongs to another tab, so the pack has an item while the first tab has none.
    // That is the case in which nothing is selected and the id is 0.
    Item(200, 22001, 2);
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(Shown(M("Panel_Obj_Detail_Mask").c_str()));
    EXPECT_EQ(pack->GetSelectedItemId(), 0u);

    Item(201, 5001, 1);
    // The screen is already open, so the new item reaches it through this notification. It then
    // becomes the selection and brings up the detail panel.
    PostNotificationNow("on_objs_update");
    Settle();
    ASSERT_TRUE(Shown(M("Panel_Obj_Detail_Mask").c_str()));
    const std::string frame = "Panel_Obj_Detail_Mask/Panel_Obj_Attribute_Frame/";
    EXPECT_EQ(LabelText(M("Panel_Obj_Detail_Mask/Panel_Obj_Info/LabelObjName").c_str()), "Bronze Sword");
    // Row 0 is the second property of the config: the first has the value 0 and takes no row, so
    // the shown rows close up from the top.
    EXPECT_EQ(LabelText(M((frame + "Obj_Attribute_Name_0").c_str()).c_str()), "Armour");
    EXPECT_EQ(LabelText(M((frame + "Obj_Attribute_Value_0").c_str()).c_str()), "12");
    EXPECT_TRUE(Shown(M((frame + "Panel_Attribute_Value_Bg_0").c_str()).c_str()));
    EXPECT_FALSE(Shown(M((frame + "Obj_Attribute_Name_1").c_str()).c_str()));
    EXPECT_EQ(LabelText(M("Panel_Obj_Detail_Mask/Label_Price").c_str()), "100");
    BWUIWidget* desc = Find(M((frame + "Panel_Obj_Desc_Bg").c_str()).c_str());
    EXPECT_FLOAT_EQ(desc->GetOffsetTop(), 35.0f);
    EXPECT_FLOAT_EQ(desc->GetSize().width, 330.0f);
    // Equipment shows the detail button only.
    EXPECT_TRUE(Shown(M("Panel_Obj_Detail_Mask/Btn_Package_ItemDetail").c_str()));
    EXPECT_FALSE(Shown(M("Panel_Obj_Detail_Mask/Btn_Package_Use").c_str()));
}

TEST_F(BackPackTest, ASoldOutSelectionPassesToTheTabsFirstItemAndTheHighlightFollowsTheTouches)
{
    for (unsigned int i = 0; i < 8; ++i) {
        Item(300 + i, 4001, 1 + i);
    }
    ASSERT_NE(Open(), nullptr);
    // The first cell is chosen by the opening itself, before any tap.
    EXPECT_EQ(CellLook(0), "bpn_obj_cell_sel_bg.png");
    TapCell(2);
    EXPECT_EQ(pack->GetCurrentIndex(), 2);
    EXPECT_EQ(CellLook(2), "bpn_obj_cell_sel_bg.png");
    EXPECT_EQ(CellLook(0), "bpn_obj_cell_bg.png");
    // Again: the highlight stays and no other cell lights.
    TapCell(2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(CellLook(i), i == 2 ? "bpn_obj_cell_sel_bg.png" : "bpn_obj_cell_bg.png") << i;
    }
    // Kept as an id, since the index 2 will mean another item once this one has left the list.
    const uint64_t chosen = pack->GetSelectedItemId();
    BWUIGridView* grid = pack->GetGrid();
    grid->SetContentOffset(ember::EMCoord(0, grid->GetScrollOffset().y + 10), false);
    // Read back from the grid rather than computed, so the later comparison holds even if the grid
    // limits the scroll. It proves that a refresh doesn't throw the player's scroll position away.
    const ember::EMCoord offset = grid->GetScrollOffset();
    // A copy is changed and handed to UpdateItem, with the count 0 telling the pack that the item
    // is sold out.
    BackPackItem gone = *Pack()->GetItem(chosen);
    gone.count = 0;
    Pack()->UpdateItem(gone);
    // Sorted before the screen is told, so the screen and the expectation below read the same
    // order.
    Pack()->SortAll();
    PostNotificationNow("on_objs_update");
    Settle();
    EXPECT_EQ(pack->GetSelectedItemId(), Pack()->GetFirstTabItems().front().itemId);
    EXPECT_EQ(pack->GetCurrentIndex(), 0);
    EXPECT_TRUE(grid->GetScrollOffset().equals(offset));
    // A tab switch clears the highlight; the new tab chooses its first item.
    Item(400, 4101, 3);
    // No update is posted for item 400; the tab switch itself has to find it.
    Tab("Btn_Toggle_BackPack_BookPart");
    EXPECT_EQ(pack->GetCurrentTab(), 2);
    EXPECT_EQ(pack->GetSelectedItemId(), 400u);
    EXPECT_EQ(pack->GetCurrentIndex(), 0);
}

TEST_F(BackPackTest, TheSaleCountsWithinItsBoundsAndSendsItsSixteenBytes)
{
    // The two halves of the id differ, so a request with its words swapped or cut to 32 bits would
    // fail the comparison below.
    Item(0x1234567800000009ull, 4001, 7);
    ASSERT_NE(Open(), nullptr);
    SaleItemController* sale = OpenSale();
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(LabelText(S("Item_Name").c_str()), "Healing Herb");
    EXPECT_EQ(LabelText(S("Label_Item_OwnNum").c_str()), "Owned: 7");
    EXPECT_EQ(LabelText(S("Panel_Operate/Label_Sale_Num").c_str()), "1/7");
    // The count opens at 1, its lower bound, so this tap must change nothing.
    TapWidget(Find(S("Panel_Operate/Btn_Decrase").c_str()));
    Frame(0);
    EXPECT_EQ(sale->GetSaleCount(), 1u);
    TapWidget(Find(S("Panel_Operate/Btn_Incrase").c_str()));
    Frame(0);
    EXPECT_EQ(sale->GetSaleCount(), 2u);
    TapWidget(Find(S("Panel_Operate/Btn_SaleMax").c_str()));
    Frame(0);
    // The count already stands at the 7 owned, so one more must not pass it. The money shown is
    // then 7 times the price of 10, which is 70.
    TapWidget(Find(S("Panel_Operate/Btn_Incrase").c_str()));
    Frame(0);
    EXPECT_EQ(sale->GetSaleCount(), 7u);
    EXPECT_EQ(LabelText(S("Panel_Sale_Obtain_Money/Label_Sale_Obtain_Money_Tip").c_str()), "70");
    // Marked before the tap so that earlier requests don't count. Sent returns the frames from the
    // beginning, hence the size from + 1, while Words starts at the mark, hence index 0.
    const size_t from = Mark(BackPackMessageProcesser::kRequestType);
    TapWidget(Find(S("BtnSaleComfirm").c_str()));
    Frame(0);
    const auto frames = Sent(BackPackMessageProcesser::kRequestType, from + 1);
    ASSERT_EQ(frames.size(), from + 1);
    EXPECT_EQ(frames.back().body.size(), 16u);
    // Four words of four bytes: the request number, the id's low half, its high half and the
    // count.
    EXPECT_EQ(Words(BackPackMessageProcesser::kRequestType, from)[0],
              (std::vector<uint32_t>{ 6005, 9, 0x12345678, 7 }));
    // Sending alone doesn't close the popup; it waits for the answer.
    EXPECT_TRUE(sale->IsOpened());
    // The answer: silver, then the item gone.
    std::vector<uint8_t> reply = storetest::U32s({ 6006, 10000, 6859, 1 });
    // The item's id comes low half first, as in the request.
    const std::vector<uint8_t> item = storetest::U32s({ 9, 0x12345678, 4001, 0, 0, 0 });
    reply.insert(reply.end(), item.begin(), item.end());
    Play(6000, reply);
    PassToast();
    Settle();
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "Sold for 70 silver." }));
    EXPECT_FALSE(sale->IsOpened());
    // The tab's last item gone: the detail panel stays as it was.
    EXPECT_TRUE(Shown(M("Panel_Obj_Detail_Mask").c_str()));
}

TEST_F(BackPackTest, ASaleWithNothingChosenSendsIdZeroAndTheRefusalKeepsThePopup)
{
    Item(500, 4001, 1);
    ASSERT_NE(Open(), nullptr);
    // The item was needed only to bring up the detail panel. The panel stays after the pack is
    // emptied, so its sale button can still be tapped with nothing selected.
    Pack()->ClearItems();
    PostNotificationNow("on_objs_update");
    Settle();
    EXPECT_TRUE(Shown(M("Panel_Obj_Detail_Mask").c_str()));
    SaleItemController* sale = OpenSale();
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(LabelText(S("Item_Name").c_str()), "");
    const size_t from = Mark(BackPackMessageProcesser::kRequestType);
    TapWidget(Find(S("BtnSaleComfirm").c_str()));
    Frame(0);
    const auto words = Words(BackPackMessageProcesser::kRequestType, from);
    ASSERT_EQ(words.size(), 1u);
    // Both halves of the id are zero and the count is still its starting 1.
    EXPECT_EQ(words[0], (std::vector<uint32_t>{ 6005, 0, 0, 1 }));
    // The second word decides the outcome: 10000 in the sale above closed the popup, while 10001
    // brings the refusal's toast and leaves it open.
    Play(6000, storetest::U32s({ 6006, 10001 }));
    PassToast();
    Settle();
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "Not found." }));
    EXPECT_TRUE(sale->IsOpened());
}

TEST_F(BackPackTest, TheConsumablesStepPointsAtThePotionOrSavesTheCloseStep)
{
    struct Case
    {
        bool potion;
    };
    for (const Case& c : { Case{ true }, Case{ false } }) {
        SCOPED_TRACE(c.potion);
        Pack()->ClearItems();
        // The ticket is there in both passes, so the tab is never empty and the potion isn't its
        // only item.
        Item(600, 105, 1);
        if (c.potion) {
            Item(601, 22001, 2);
        }
        GuideAt(66);
        ASSERT_NE(Open(), nullptr);
        // Taken before the tab is tapped, because that tap is what sends the guide's request when
        // there is no potion.
        const size_t from = Mark(NewbieGuideMessageProcesser::kRequestType);
        Tab("Btn_Toggle_BackPack_Consume");
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        if (c.potion) {
            EXPECT_EQ(guide->GetStepId(), 300);
            size_t potion = 0;
            // The potion's place is looked up, as it depends on the tab's order; the guide step
            // must then hold that same index.
            const auto& items = Pack()->GetFourthTabItems();
            while (potion < items.size() && items[potion].goodsId != 22001) {
                ++potion;
            }
            const NewbieGuideStep* step = GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>()->GetGuideStep(0, 300);
            ASSERT_NE(step, nullptr);
            EXPECT_EQ(step->ControlIndex, static_cast<int>(potion));
        } else {
            const auto words = Words(NewbieGuideMessageProcesser::kRequestType, from);
            ASSERT_EQ(words.size(), 1u);
            // Step 70 closes stage 9 of the opening guide (its mark finishes the stage).
            EXPECT_EQ(words[0], (std::vector<uint32_t>{ 18004, 9, 70, 1 }));
        }
        GameControllerManager::GetInstance()->CloseController("BackPackWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
        // The guide is dropped as well, so the second pass doesn't inherit the step reached in the
        // first.
        NewbieGuideManager::DestroyInstance();
    }
}

} // namespace
