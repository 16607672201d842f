// The backpack's item popups through taps: the item detail's sections (combine rows and their
// background's height, elite and normal source nodes, a lone description, a type 3 goods without
// frame), the book-part combining (owned against needed, parts over two entries, the request and
// the refill with its toast, a part no compound lists) and the award list's rows and frames.
#include <gtest/gtest.h>

#include "BWUIRichLabel.h"
#include "BackPackMessageProcesser.h"
#include "CombineBookPartsController.h"
#include "CopyConfig.h"
#include "HeroConfig.h"
#include "ItemDetailController.h"
#include "MagicAwardController.h"
#include "StoreScreensFixture.h"

using ember::brightwork::BWUIWidget;

namespace {

const char* const kCombine = "Combine_Book_Part_Wnd/Combine_Book_Part_Frame/Panel_Combine_Book_Part/";

std::string C(const char* tail)
{
    return std::string(kCombine) + tail;
}

// An element of a sample table with a new id and name.
std::string Renamed(const std::string& row, const std::string& id, const std::string& name)
{
    std::string out = row;
    const size_t at = out.find("id=\"") + 4;
    out.replace(at, out.find('"', at) - at, id);
    const size_t n = out.find(" name=\"") + 7;
    out.replace(n, out.find('"', n) - n, name);
    return out;
}

class ItemPopupsTest : public storetest::StoreScreensFixture
{
protected:
    void SetUp() override
    {
        StoreScreensFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Book part 3001 (type 5) makes five books 6001..6005; 3002 (type 3) drops in nodes 10001, 20000
        // and 20001; 3003 is in nothing.
        std::string goods =
            "<o obj_id=\"3001\" name=\"Page\" tex=\"icon_3001.png\" dscp=\"A page.\" color=\"2\" type=\"5\" max=\"99\" price=\"1\"/>"
            "<o obj_id=\"3002\" name=\"Shard\" tex=\"icon_3002.png\" dscp=\"A shard.\" color=\"2\" type=\"3\" max=\"99\" "
            "price=\"1\" copy_node_1=\"10001\" copy_node_2=\"20000\" copy_node_3=\"20001\"/>"
            "<o obj_id=\"3003\" name=\"Pebble\" tex=\"icon_3003.png\" dscp=\"Just a pebble.\" color=\"1\" type=\"5\" "
            "max=\"99\" price=\"1\"/>";
        std::string compounds = "<root>";
        for (int b = 1; b <= 5; ++b) {
            const std::string id = std::to_string(6000 + b);
            goods += "<o obj_id=\"" + id + "\" name=\"Book " + id + "\" tex=\"icon_" + id +
                     ".png\" dscp=\"A book.\" color=\"3\" type=\"2\" max=\"1\" price=\"1\"/>";
            compounds += "<c id=\"" + id + "\" name=\"Book " + id + "\" tex=\"icon_" + id + ".png\" item_1=\"3001\" num_1=\"5\" "
                         "silver=\"" + std::to_string(100 * b) + "\"/>";
        }
        compounds += "</root>";
        PutGoods(goods);
        Put("equipment_compound.xml", compounds);
        Put("equipment_property.xml", "<root><p equip_attr_id=\"1\" dscp=\"x\" data_1=\"3\" value_1=\"1\"/></root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<EquipConfig>()->LoadSync());
        for (const char* table : { "copy_section.xml", "copy_node.xml", "copy_wave.xml", "tbl_monster.xml" }) {
            Put(table, commontest::ReadResource(std::string("config/") + table));
        }
        std::string elite = commontest::ReadResource("config/elite_copy_node.xml");
        const size_t from = elite.find("<n ");
        const std::string row = elite.substr(from, elite.find("/>", from) + 2 - from);
        elite.replace(elite.find("</root>"), 7,
                      Renamed(row, "20000", "Gate") + Renamed(row, "20001", "Keep") + "</root>");
        Put("elite_copy_node.xml", elite);
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<CopyConfig>()->LoadSync());
        RegisterScreen("ItemDetail");
        RegisterScreen("CombineBookParts", "Combine_Book_Part_Wnd");
        RegisterScreen("MagicAward");
    }

    template <class T>
    T* OpenPopup(const char* window, uint64_t selected)
    {
        Pack()->SetSelectedItem(selected);
        EXPECT_TRUE(GameControllerManager::GetInstance()->OpenControllerWithEffect(window, 1, nullptr));
        T* popup = dynamic_cast<T*>(GameControllerManager::GetInstance()->GetController(window));
        EXPECT_NE(popup, nullptr);
        if (popup) {
            EXPECT_TRUE(PumpOpen(popup));
            Settle();
        }
        return popup;
    }
    static std::string Label(BWUIWidget* cell, const char* name)
    {
        auto* label = Child<ember::brightwork::BWUIRichLabel>(cell, name);
        return label ? label->GetText() : "<none>";
    }
};

TEST_F(ItemPopupsTest, FiveCompoundsMakeThreeRowsOnABackgroundOfTheirHeight)
{
    Item(900, 3001, 2);
    auto* detail = OpenPopup<ItemDetailController>("ItemDetailWnd", 900);
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->GetList(0).size(), 5u);
    EXPECT_TRUE(detail->GetList(1).empty());
    EXPECT_TRUE(detail->GetList(2).empty());
    EXPECT_FALSE(Shown("ItemDetailWnd/ItemDetailFrame/Label_Obj_Desc"));
    EXPECT_EQ(LabelText("ItemDetailWnd/ItemDetailFrame/Item_Name_Bg/Label_ItemName"), "Page");
    ASSERT_EQ(detail->GetSectionBackgrounds().size(), 1u);
    BWUIWidget* background = detail->GetSectionBackgrounds()[0];
    // Title 50, three rows of 96, four spaces of 6.
    EXPECT_FLOAT_EQ(background->GetSize().height, 50 + 3 * 96 + 4 * 6);
    EXPECT_FLOAT_EQ(background->GetSize().width, 520);
    EXPECT_EQ(background->getZOrder(), -100);
    EXPECT_EQ(background->getParent(), detail->GetGrid()->GetContainer());
    // The first cell after the title: the product's name on an item cell.
    EXPECT_EQ(detail->GetCellCount(detail->GetGrid(), 0), 5);
    EXPECT_TRUE(detail->HasSectionTitle(detail->GetGrid(), 0));
    EXPECT_FALSE(detail->HasSectionTitle(detail->GetGrid(), 1));
}

TEST_F(ItemPopupsTest, SourceNodesFromTwentyThousandAreEliteAndOnlyAboveItGetTheEliteLine)
{
    Item(901, 3002, 1);
    auto* detail = OpenPopup<ItemDetailController>("ItemDetailWnd", 901);
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->GetList(2).size(), 3u);
    // A type 3 goods: no quality frame, no picture background.
    EXPECT_FALSE(Shown("ItemDetailWnd/ItemDetailFrame/Item_Panel/Item_Frame"));
    EXPECT_FALSE(Shown("ItemDetailWnd/ItemDetailFrame/Item_Panel/Img_Tex_Bkg"));
    std::vector<std::string> labels;
    for (int i = 0; i < 8; ++i) {
        ember::brightwork::BWUIGridCell* cell = Cell(detail->GetGrid(), i);
        if (cell && cell->GetSection() == 2 && cell->GetIndexInSection() >= 0) {
            const std::string text = Label(cell, "IC_Label_Item");
            if (!text.empty()) {
                labels.push_back(text);
            }
        }
    }
    const CopyNodeRow* normal = GameConfig::GetInstance()->GetConfig<CopyConfig>()->GetCopyNode(10001);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(labels, (std::vector<std::string>{ normal->name, "Gate", "Keep<br/> (Elite)" }));
}

TEST_F(ItemPopupsTest, AnItemInNoListShowsItsDescriptionAndNoSection)
{
    Item(902, 3003, 1);
    auto* detail = OpenPopup<ItemDetailController>("ItemDetailWnd", 902);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(Shown("ItemDetailWnd/ItemDetailFrame/Label_Obj_Desc"));
    EXPECT_EQ(LabelText("ItemDetailWnd/ItemDetailFrame/Label_Obj_Desc"), "Just a pebble.");
    EXPECT_TRUE(detail->GetSectionBackgrounds().empty());
    EXPECT_FALSE(detail->HasSectionTitle(detail->GetGrid(), 0));
}

TEST_F(ItemPopupsTest, AHeroWhoseClassesAllNameThePieceIsListedOnceByTheLowestOfThem)
{
    // The pebble in both classes of 100001 (in two slots of the second) and in the second of 100101.
    Put("hero_class.xml", "<root>"
                          "<c hero_id=\"100001\" class=\"1\" grade=\"1\" colour=\"1\" item_1=\"3003\"/>"
                          "<c hero_id=\"100001\" class=\"2\" grade=\"0\" colour=\"2\" item_2=\"3003\" item_3=\"3003\"/>"
                          "<c hero_id=\"100101\" class=\"1\" grade=\"1\" colour=\"1\" item_1=\"3001\"/>"
                          "<c hero_id=\"100101\" class=\"2\" grade=\"0\" colour=\"2\" item_1=\"3003\"/>"
                          "</root>");
    for (const char* table : { "hero.xml", "hero_star.xml", "hero_init_attr.xml" }) {
        Put(table, commontest::ReadResource(std::string("config/") + table));
    }
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    ASSERT_NE(heroes, nullptr);
    heroes->_ClearConfigFileDatas();
    ASSERT_TRUE(heroes->LoadSync());
    Item(903, 3003, 1);
    auto* detail = OpenPopup<ItemDetailController>("ItemDetailWnd", 903);
    ASSERT_NE(detail, nullptr);
    const auto& worn = detail->GetList(1);
    ASSERT_EQ(worn.size(), 2u);
    EXPECT_EQ(worn[0].key, 1u);
    EXPECT_EQ(worn[1].key, 2u);
    EXPECT_NE(worn[0].text, worn[1].text);
}

TEST_F(ItemPopupsTest, TheCombineWeighsOwnedPartsAgainstTheNeedAndRefillsAfterTheAnswer)
{
    Item(910, 3001, 4);
    auto* combine = OpenPopup<CombineBookPartsController>("Combine_Book_Part_Wnd", 910);
    ASSERT_NE(combine, nullptr);
    EXPECT_EQ(LabelText(C("Label_Item_Part_Num").c_str()), "4/5");
    EXPECT_TRUE(Shown(C("Label_Not_Enough").c_str()));
    EXPECT_FALSE(Shown(C("Btn_Package_Combine_Confirm").c_str()));
    EXPECT_EQ(LabelText(C("Label_Item_Book_Name").c_str()), "Book 6001");
    EXPECT_EQ(LabelText(C("Panel_Combine_Cost_Tip_Bg/Label_Combine_Cost_Tip").c_str()), "100");
    GameControllerManager::GetInstance()->CloseController("Combine_Book_Part_Wnd");
    Settle();
    GameControllerManager::GetInstance()->RemoveUnusedController();

    // Three and three over two entries count together.
    Pack()->ClearItems();
    Item(911, 3001, 3);
    Item(912, 3001, 3);
    combine = OpenPopup<CombineBookPartsController>("Combine_Book_Part_Wnd", 911);
    ASSERT_NE(combine, nullptr);
    EXPECT_EQ(LabelText(C("Label_Item_Part_Num").c_str()), "6/5");
    EXPECT_TRUE(Shown(C("Btn_Package_Combine_Confirm").c_str()));
    const size_t from = Mark(BackPackMessageProcesser::kRequestType);
    TapWidget(Find(C("Btn_Package_Combine_Confirm").c_str()));
    Frame(0);
    const auto words = Words(BackPackMessageProcesser::kRequestType, from);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0], (std::vector<uint32_t>{ 6009, 6001 }));
    // The answer takes five parts: entry 911 down to 1, entry 912 gone.
    std::vector<uint8_t> reply = storetest::U32s({ 6010, 10000, 100, 2 });
    for (const std::vector<uint8_t>& item : { storetest::U32s({ 911, 0, 3001, 0, 0, 1 }),
                                              storetest::U32s({ 912, 0, 3001, 0, 0, 0 }) }) {
        reply.insert(reply.end(), item.begin(), item.end());
    }
    Play(6000, reply);
    PassToast();
    Settle();
    EXPECT_EQ(LabelText(C("Label_Item_Part_Num").c_str()), "1/5");
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "Book 6001 combined!" }));
    // One taking the last part: no toast.
    Play(6000, [] {
        std::vector<uint8_t> r = storetest::U32s({ 6010, 10000, 50, 1 });
        const std::vector<uint8_t> item = storetest::U32s({ 911, 0, 3001, 0, 0, 0 });
        r.insert(r.end(), item.begin(), item.end());
        return r;
    }());
    PassToast();
    Settle();
    EXPECT_EQ(ShownToasts().size(), 1u);
}

TEST_F(ItemPopupsTest, APartNoCompoundListsSendsBookZeroAndTheRefusalIsShown)
{
    Pack()->ClearItems();
    Item(920, 3003, 1);
    auto* combine = OpenPopup<CombineBookPartsController>("Combine_Book_Part_Wnd", 920);
    ASSERT_NE(combine, nullptr);
    EXPECT_TRUE(Shown(C("Btn_Package_Combine_Confirm").c_str()));
    EXPECT_EQ(LabelText(C("Label_Item_Part_Num").c_str()), "1/0");
    const size_t from = Mark(BackPackMessageProcesser::kRequestType);
    TapWidget(Find(C("Btn_Package_Combine_Confirm").c_str()));
    Frame(0);
    const auto words = Words(BackPackMessageProcesser::kRequestType, from);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0], (std::vector<uint32_t>{ 6009, 0 }));
    Play(6000, storetest::U32s({ 6010, 10001 }));
    PassToast();
    Settle();
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "Not found." }));
}

TEST_F(ItemPopupsTest, TheAwardListGrowsWithItsRowsAndOkEmptiesIt)
{
    const std::string frame = "MagicAwardWnd/MagicAwardFrame/Panel_Window_Frame";
    const std::string inner = frame + "/Panel_Window_Inner_Frame";
    struct Case
    {
        std::vector<unsigned int> goods;
        float secondTop;
        float innerHeight;
        float outerHeight;
    };
    const Case cases[] = { { { 3001 }, 0, 56, 211 }, { { 3001, 3002 }, 49, 90, 245 }, { {}, 0, 30, 185 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goods.size());
        Pack()->ClearBonusItems();
        for (unsigned int g : c.goods) {
            BackPackItem item;
            item.goodsId = g;
            item.count = 3;
            Pack()->GetBonusItems().push_back(item);
        }
        Pack()->SetBonusKind(1);
        auto* award = OpenPopup<MagicAwardController>("MagicAwardWnd", 0);
        ASSERT_NE(award, nullptr);
        EXPECT_EQ(LabelText((frame + "/Label_Title").c_str()), "You received");
        if (!c.goods.empty()) {
            EXPECT_FLOAT_EQ(Find((inner + "/Bonus_0").c_str())->GetOffsetTop(), 15);
            EXPECT_FLOAT_EQ(Find((inner + "/LabelBonus_0").c_str())->GetOffsetTop(), 21);
            EXPECT_EQ(LabelText((inner + "/LabelBonus_0").c_str()), "x3");
            // Each reward names itself on its count's line.
            EXPECT_EQ(LabelText((inner + "/NameBonus_0").c_str()), "Page");
            EXPECT_FLOAT_EQ(Find((inner + "/NameBonus_0").c_str())->GetOffsetTop(), 21);
            EXPECT_FLOAT_EQ(Find((inner + "/Bonus_0").c_str())->GetSize().width, 26);
        }
        if (c.secondTop > 0) {
            EXPECT_FLOAT_EQ(Find((inner + "/Bonus_1").c_str())->GetOffsetTop(), c.secondTop);
            EXPECT_EQ(LabelText((inner + "/NameBonus_1").c_str()), "Shard");
        }
        EXPECT_FLOAT_EQ(Find(inner.c_str())->GetSize().width, 465);
        EXPECT_FLOAT_EQ(Find(inner.c_str())->GetSize().height, c.innerHeight);
        EXPECT_FLOAT_EQ(Find(frame.c_str())->GetSize().width, 520);
        EXPECT_FLOAT_EQ(Find(frame.c_str())->GetSize().height, c.outerHeight);
        TapWidget(Find((frame + "/BtnOk").c_str()));
        Settle();
        EXPECT_FALSE(award->IsOpened());
        EXPECT_TRUE(Pack()->GetBonusItems().empty());
        EXPECT_EQ(Pack()->GetBonusKind(), 0);
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

} // namespace
