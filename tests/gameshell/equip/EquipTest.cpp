// The equipment screen and its combine view through taps and the peer: the combine button's caption
// by recipe, a piece without property row, the worn piece's stars, star name and enchant button by
// colour, star and player level, wearing at and below the level need, invalid positions; the recipe
// tree read back for one to four parts, the counts' colours, the combine request and its reply at
// level 2, the drop nodes' names and chapters, the empty list's tip and the dungeon progress gate.
#include <gtest/gtest.h>

#include "BackPackMessageProcesser.h"
#include "CharacterMessageProcesser.h"
#include "EquipController.h"
#include "EquipFixture.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
using equiptest::kCombine;
using equiptest::kInfo;

namespace {

// Reads the body as 32-bit words in the machine's own byte order. Bytes beyond the last whole word
// are dropped, so the tests check the size of the body separately.
std::vector<uint32_t> Words(const std::vector<uint8_t>& body)
{
    std::vector<uint32_t> words(body.size() / 4);
    std::memcpy(words.data(), body.data(), words.size() * 4);
    return words;
}

bool SameColour(const ember::emRgba8& a, const ember::emRgba8& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class EquipTest : public equiptest::EquipFixture
{
protected:
    void SetUp() override
    {
        EquipFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Level 10 is exactly the level need of every piece in the fixture; the tests that need a
        // hero below it call Own again with 9.
        Own(1101, 101, 500, 2, 10000, 10);
    }

    // Replaces the screen member, so a test that opens several times closes the previous screen
    // first. Gives null when opening fails, which is why the callers assert it.
    EquipController* Open(int position, unsigned int goods, uint64_t hero = 1101)
    {
        screen = OpenScreen<EquipController>("Equip", EquipBundle(hero, position, goods), 0);
        if (screen) {
            Frame(0.06f); // the drop grid's delayed reload
        }
        return screen;
    }
    std::string Caption(const std::string& path)
    {
        auto* button = At<BWUIButton>(kInfo + path);
        return button && button->PeekTitleLabel() ? button->PeekTitleLabel()->GetText() : std::string("<none>");
    }
    // Works only while the combine button is shown, which it is for a piece neither worn nor
    // owned. The frames afterwards let the slide end, so that positions can be compared.
    void OpenCombine()
    {
        TapWidget(At(kInfo + "Equip_Btn_CombineFormular"));
        Settle(3);
    }
    std::string Tree(const std::string& tail) { return kCombine + "Panel_EquipItem_Tree/" + tail; }
    // Parts are numbered from 1 as in the layout, while the loops of the tests count from 0 and
    // pass i + 1.
    std::string Part(int i, const std::string& tail = std::string())
    {
        return Tree("Panel_EquipItem_Parts/Panel_Equip_Part" + std::to_string(i) + tail);
    }
    std::string PartButton(int i)
    {
        // The number occurs at three levels: part 3 is
        // Panel_Equip_Part3/Color_Equip_Part3/Equip_Btn_Part3.
        return Part(i, "/Color_Equip_Part" + std::to_string(i) + "/Equip_Btn_Part" + std::to_string(i));
    }
    std::string Branch(const std::string& name) { return Tree("Panel_EquipItem_Tree_Branch/" + name); }
    BWUIWidget* DropCell(int index)
    {
        return Cell(screen->GetDropGrid(), index);
    }

    EquipController* screen = nullptr;
};

// The compound table decides the caption: 6003 has a recipe and reads "Combine" with no drop
// nodes, 6001 has none and reads "Drops" with its three nodes listed.
TEST_F(EquipTest, TheCombineButtonNamesTheRecipeOrTheDropList)
{
    struct Case
    {
        int position;
        unsigned int goods;
        const char* caption;
        bool dropShown;
        size_t drops;
    };
    for (const Case& c : { Case{ 2, 6003, "Combine", false, 0 }, Case{ 0, 6001, "Drops", true, 3 } }) {
        ASSERT_NE(Open(c.position, c.goods), nullptr);
        EXPECT_EQ(Caption("Equip_Btn_CombineFormular"), c.caption) << c.goods;
        // None owned: the combine button in place of wearing.
        EXPECT_TRUE(Shown(kInfo + "Equip_Btn_CombineFormular")) << c.goods;
        EXPECT_FALSE(Shown(kInfo + "Equip_Btn_EquipToHero")) << c.goods;
        EXPECT_EQ(Shown(kCombine + "Panel_Equip_Drop_TargetCopy"), c.dropShown) << c.goods;
        EXPECT_EQ(screen->GetDropNodes().size(), c.drops) << c.goods;
        EXPECT_EQ(LabelText(kInfo + "Panel_Equip_Item_Info/EquipOwnNum"), "Owned 0");
        EXPECT_EQ(LabelText(kInfo + "LabelEquipAtt"), "Attack +20");
        EXPECT_EQ(LabelText(kInfo + "LabelEquipDscp"), "About " + std::to_string(c.goods));
        CloseScreen("EquipWnd");
    }
}

// 7001 has goods data but no property row. The refresh still changes the picture, frame and name,
// then leaves everything else as 6001 had set it, so the attribute line goes on reading "Attack
// +20".
TEST_F(EquipTest, APieceWithoutPropertyRowChangesOnlyItsPictureFrameAndName)
{
    ASSERT_NE(Open(0, 6001), nullptr);
    screen->RefreshEquipInfo(7001);
    EXPECT_EQ(LabelText(kInfo + "Panel_Equip_Item_Info/EquipName"), "Goods7001");
    auto* picture = At(kInfo + "Panel_Equip_Item_Info/Panel_Equip_Item_Frame_Bg/EquipImg");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetSingleSpriteState().GetImage(0), "icon_7001.png");
    EXPECT_EQ(LabelText(kInfo + "LabelEquipAtt"), "Attack +20");
    EXPECT_EQ(LabelText(kInfo + "Panel_Equip_Item_Info/EquipOwnNum"), "Owned 0");
    EXPECT_EQ(LabelText(kInfo + "Label_Equip_Item_Tip"), "Ready");
    EXPECT_TRUE(Shown(kInfo + "Equip_Btn_CombineFormular"));
}

TEST_F(EquipTest, AWornPieceShowsItsStarsAndTheEnchantButtonByColourStarAndPlayerLevel)
{
    struct Case
    {
        int position;
        unsigned int goods;
        unsigned int star;
        // The level of the leading actor, which opens enchanting; the hero stays at level 10 in
        // all rows.
        uint32_t playerLevel;
        bool ownNumShown;
        bool enchantShown;
        // Looked at only when the enchant button is shown; in the first two rows it has no effect.
        bool enchantEnabled;
    };
    // Star 3 is the highest for colour 2 because enchanting_star.xml has three rows for it. The
    // last two rows differ only in the player level, 30 against 29, and so pin the exact limit.
    const Case cases[] = {
        { 1, 6002, 0, 30, false, false, false }, // colour 1: no star name, never enchanted
        { 0, 6001, 3, 30, true, false, false },  // the highest star: Return
        { 0, 6001, 1, 30, true, true, true },
        { 0, 6001, 1, 29, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.goods) + " star " + std::to_string(c.star) + " level " +
                     std::to_string(c.playerLevel));
        // Level and piece are set before opening, so the screen starts out from them and needs no
        // refresh.
        actor->SetLevel(c.playerLevel);
        Wear(1101, static_cast<unsigned int>(c.position), c.goods, c.star);
        ASSERT_NE(Open(c.position, c.goods), nullptr);
        EXPECT_TRUE(Shown(kInfo + "Equip_Btn_OK"));
        EXPECT_FALSE(Shown(kInfo + "Equip_Btn_EquipToHero"));
        EXPECT_EQ(Shown(kInfo + "Panel_Equip_Item_Info/EquipOwnNum"), c.ownNumShown);
        // The text is set even where the label is hidden: the piece of colour 1 holds "Star 0"
        // behind an invisible label.
        EXPECT_EQ(LabelText(kInfo + "Panel_Equip_Item_Info/EquipOwnNum"), "Star " + std::to_string(c.star));
        auto* tip = At<BWUIRichLabel>(kInfo + "Label_Equip_Item_Tip");
        ASSERT_NE(tip, nullptr);
        // A worn piece states its level need in green; a piece that could still be worn reads
        // "Ready" in another colour.
        EXPECT_EQ(tip->GetText(), "Needs level 10");
        EXPECT_TRUE(SameColour(tip->GetFontColor(), ember::emRgba8{ 104, 176, 48, 255 }));
        const std::string stars = kInfo + "Panel_Equip_Item_Info/Panel_Equip_Item_Frame_Bg/Stars/";
        for (unsigned int s = 0; s < 5; ++s) {
            // The star widgets count from 0, so a piece at star 3 shows Star0 to Star2 and hides
            // the other two.
            EXPECT_EQ(Shown(stars + "Star" + std::to_string(s)), s < c.star) << s;
        }
        EXPECT_EQ(Shown(kInfo + "Equip_Btn_BindMagic"), c.enchantShown);
        // Return and the enchant button share one place, so exactly one of them is visible.
        EXPECT_EQ(Shown(kInfo + "Equip_Btn_Return"), !c.enchantShown);
        if (c.enchantShown) {
            auto* enchant = At(kInfo + "Equip_Btn_BindMagic");
            EXPECT_EQ(enchant->IsEnabled(), c.enchantEnabled);
            if (!c.enchantEnabled) {
                // A disabled button still takes the tap: it tells the level that opens enchanting.
                TapWidget(enchant);
                PassToast();
                ASSERT_FALSE(ShownToasts().empty());
                EXPECT_EQ(ShownToasts().back(), "Opens at level 30.");
            }
        }
        CloseScreen("EquipWnd");
    }
}

TEST_F(EquipTest, AHeroAtTheLevelNeedWearsOneBelowOpensTheExperienceScreen)
{
    // One piece in the backpack is what brings up the wear button in place of the combine button.
    Stones(6004, 1);
    ASSERT_NE(Open(3, 6004), nullptr);
    auto* tip = At<BWUIRichLabel>(kInfo + "Label_Equip_Item_Tip");
    EXPECT_EQ(tip->GetText(), "Ready");
    EXPECT_TRUE(SameColour(tip->GetFontColor(), ember::emRgba8{ 95, 73, 53, 255 }));
    ASSERT_TRUE(Shown(kInfo + "Equip_Btn_EquipToHero"));
    TapWidget(At(kInfo + "Equip_Btn_EquipToHero"));
    const auto frames = Sent(CharacterMessageProcesser::kHeroRequestType);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].body.size(), 16u);
    // After the request's number come the low and high halves of the 64-bit hero id, then the
    // position. The goods id is not sent: position 3 already names the piece for the hero's class.
    EXPECT_EQ(Words(frames[0].body), (std::vector<uint32_t>{ 7017, 1101, 0, 3 }));
    CloseScreen("EquipWnd");

    // The same hero id again, now one level short of the need of 10.
    Own(1101, 101, 500, 2, 10000, 9);
    ASSERT_NE(Open(3, 6004), nullptr);
    EXPECT_TRUE(SameColour(At<BWUIRichLabel>(kInfo + "Label_Equip_Item_Tip")->GetFontColor(),
                           ember::emRgba8{ 255, 20, 20, 255 }));
    TapWidget(At(kInfo + "Equip_Btn_EquipToHero"));
    EXPECT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
    Settle();
    EXPECT_EQ(maintest::Opened(), (std::vector<std::string>{ "ExpWnd" }));
    BWBundle* bundle = GameControllerManager::GetInstance()->GetController("ExpWnd")->GetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetUInt64("sel_hero_db_id"), 1101u);
    // Sending the hero off to gain experience closes this screen, unlike the way to a drop node,
    // which leaves it open beneath.
    EXPECT_FALSE(screen->IsActive());
    // No second wear request.
    Network::GetInstance()->SendQueued();
    // Waits for one frame more than has arrived, which is not expected to come, so the wait runs
    // to its limit of 150. The one request counted afterwards is the wear request from the first
    // half of the test.
    peer.WaitForFrames(peer.GetFrames().size() + 1, 150);
    EXPECT_EQ(peer.GetFramesOfType(CharacterMessageProcesser::kHeroRequestType).size(), 1u);
}

// Valid positions are 0 to 5, so 6 is the first one past the end and -1 the last one before the
// start. 6001 is a valid piece, which leaves the position as the only reason for the refusal.
TEST_F(EquipTest, APositionOutsideTheSixRefreshesNothing)
{
    for (int position : { 6, -1 }) {
        ASSERT_NE(Open(position, 6001), nullptr);
        EXPECT_FALSE(screen->IsBundleValid()) << position;
        EXPECT_EQ(LabelText(kInfo + "Panel_Equip_Item_Info/EquipName"), "") << position;
        EXPECT_FALSE(Shown(kInfo + "Equip_Btn_EquipToHero")) << position;
        CloseScreen("EquipWnd");
    }
    EXPECT_TRUE(NoneSent(CharacterMessageProcesser::kHeroRequestType));
}

// Each neighbouring pair of parts adds 71 to the horizontal bar: 71, 142 and 213 for two, three
// and four parts. Counting i from 0, part i of n lies 35 x |2i - (n - 1)| off the centre. Parts
// left of it carry that as their right offset, parts right of it as their left offset. For n = 4
// this gives right 105, right 35, left 35, left 105; the middle one of three parts has 0 on both
// sides.
TEST_F(EquipTest, TheRecipeTreeIsLaidOutForOneToFourParts)
{
    struct Placed
    {
        bool shown;
        float left, top, right;
    };
    struct Case
    {
        int position;
        unsigned int goods;
        int parts;
        float barWidth;
        // A bar and the panel under it share their left and right offsets; only the top differs,
        // 33 for the bars and 0 for the panels. A single part has no bars at all, the arrow takes
        // their place.
        Placed bars[4];
        Placed panels[4];
        // Only the first entries, as many as there are parts, are compared; those left out of the
        // initialiser are 0.
        unsigned int partGoods[4];
    };
    // Stands for a hidden widget. Its zeros are never compared, because offsets are checked only
    // for widgets that should be shown.
    const Placed no = { false, 0, 0, 0 };
    const Case cases[] = {
        { 2, 6003, 1, 0, { no, no, no, no }, { { true, 0, 0, 0 }, no, no, no }, { 7001 } },
        { 3, 6004, 2, 71, { { true, 0, 33, 35 }, { true, 35, 33, 0 }, no, no },
          { { true, 0, 0, 35 }, { true, 35, 0, 0 }, no, no }, { 7001, 7002 } },
        // Item 2 empty with item 3 set: three parts, the second of goods 0.
        { 4, 6005, 3, 142, { { true, 0, 33, 70 }, { true, 0, 33, 0 }, { true, 70, 33, 0 }, no },
          { { true, 0, 0, 70 }, { true, 0, 0, 0 }, { true, 70, 0, 0 }, no }, { 7001, 0, 7003 } },
        { 5, 6006, 4, 213, { { true, 0, 33, 105 }, { true, 0, 33, 35 }, { true, 35, 33, 0 }, { true, 105, 33, 0 } },
          { { true, 0, 0, 105 }, { true, 0, 0, 35 }, { true, 35, 0, 0 }, { true, 105, 0, 0 } },
          { 7001, 7002, 7003, 7004 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parts);
        ASSERT_NE(Open(c.position, c.goods), nullptr);
        OpenCombine();
        EXPECT_EQ(screen->GetCombineLevel(), 1);
        EXPECT_EQ(screen->GetCombineTarget(), c.goods);
        EXPECT_TRUE(Shown(Tree("")));
        EXPECT_FALSE(Shown(kCombine + "Panel_Equip_Drop_TargetCopy"));
        EXPECT_EQ(Shown(Branch("Tree_Arrow")), c.parts == 1);
        EXPECT_EQ(Shown(Branch("Tree_Bar_Vertical_top")), c.parts > 1);
        BWUIWidget* horizontal = At(Branch("Tree_Bar_Horizontal_1"));
        ASSERT_NE(horizontal, nullptr);
        EXPECT_EQ(horizontal->IsVisible(), c.parts > 1);
        if (c.parts > 1) {
            EXPECT_EQ(horizontal->GetSize().width, c.barWidth);
            EXPECT_EQ(horizontal->GetVerticalAlign(), 2);
        }
        for (int i = 0; i < 4; ++i) {
            // Runs the same checks on the vertical bar and on the panel of one part. The pairs are
            // built once for each i and live as long as the inner loop.
            for (const auto& [widget, placed] :
                 { std::make_pair(At(Branch("Tree_Bar_Vertical_" + std::to_string(i + 1))), c.bars[i]),
                   std::make_pair(At(Part(i + 1)), c.panels[i]) }) {
                ASSERT_NE(widget, nullptr);
                EXPECT_EQ(widget->IsVisible(), placed.shown) << widget->GetName();
                if (placed.shown) {
                    EXPECT_EQ(widget->GetOffsetLeft(), placed.left) << widget->GetName();
                    EXPECT_EQ(widget->GetOffsetTop(), placed.top) << widget->GetName();
                    EXPECT_EQ(widget->GetOffsetRight(), placed.right) << widget->GetName();
                    EXPECT_EQ(widget->GetHorizontalAlign(), 2) << widget->GetName();
                    EXPECT_EQ(widget->GetVerticalAlign(), 1) << widget->GetName();
                }
            }
            if (i < c.parts) {
                // The button carries the goods id of its part. For 6005 the second one carries 0,
                // as the empty pair keeps its place between 7001 and 7003.
                EXPECT_EQ(At(PartButton(i + 1))->GetUserIntA(), static_cast<int>(c.partGoods[i])) << i;
            }
        }
        // The recipes cost 30, 40, 50 and 60 silver for one to four parts, which is 20 + 10 x
        // parts.
        EXPECT_EQ(LabelText(Tree("Panel_CombineQuip_NeedGold_Bg/Label_CombineEquip_NeedGold")),
                  "Costs " + std::to_string(20 + 10 * c.parts));
        CloseScreen("EquipWnd");
    }
}

// Walks down from 6004 to its part 7001 and back up, with a combine request at both levels. Only
// the second one gets a reply, so the first leaves the view where it is.
TEST_F(EquipTest, CombiningAPartReturnsToItsParentAndOwnedCountsAreColoured)
{
    // 6004 needs one 7001 and two 7002. Owning one of each makes the first count complete, 1/1 in
    // green, and leaves the second one short, 1/2 in red.
    Stones(7001, 1);
    Stones(7002, 1);
    ASSERT_NE(Open(3, 6004), nullptr);
    OpenCombine();
    // The detail view moved aside by half its width and 5.
    EXPECT_FLOAT_EQ(At(std::string("EquipWnd/EquipFrame/EquipInfo"))->getPosition().x, 420 - 205);
    auto* first = At<BWUIRichLabel>(Part(1, "/Label_Equip_Part_Num_1"));
    auto* second = At<BWUIRichLabel>(Part(2, "/Label_Equip_Part_Num_2"));
    EXPECT_EQ(first->GetText(), "1/1");
    EXPECT_TRUE(SameColour(first->GetFontColor(), ember::emRgba8{ 0, 255, 0, 255 }));
    EXPECT_EQ(second->GetText(), "1/2");
    EXPECT_TRUE(SameColour(second->GetFontColor(), ember::emRgba8{ 255, 0, 0, 255 }));
    // The request goes out although a 7002 is still lacking: a red count does not hold the button
    // back.
    TapWidget(At(Tree("Equip_Btn_Combine_Tree_Combine")));
    auto frames = Sent(BackPackMessageProcesser::kRequestType);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body.size(), 8u);
    // The request's number, then the id of the piece to be made. The parts are not listed.
    EXPECT_EQ(Words(frames[0].body), (std::vector<uint32_t>{ 6009, 6004 }));

    // Down to the part, which has its own recipe, and combine it.
    TapWidget(At(PartButton(1)));
    Frame(0);
    EXPECT_EQ(screen->GetCombineLevel(), 2);
    EXPECT_EQ(screen->GetCombineTarget(), 7001u);
    EXPECT_TRUE(Shown(kCombine + "Panel_Top_Navigate_Buttons/Panel_Cascade_2"));
    EXPECT_TRUE(Shown(kCombine + "Panel_Top_Navigate_Buttons/Panel_Cascade_1/Equip_Item_Frame_Arrow_Cascade_1_Small"));
    EXPECT_EQ(LabelText(kCombine + "Panel_Equip_Item_Name_Bg/LabelEquipName"), "Goods7001");
    TapWidget(At(Tree("Equip_Btn_Combine_Tree_Combine")));
    // Sent() counts from the start of the test, so the first request is still at index 0 and the
    // new one at index 1.
    frames = Sent(BackPackMessageProcesser::kRequestType, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Words(frames[1].body), (std::vector<uint32_t>{ 6009, 7001 }));
    // The reply's words do not name the piece made. The toast still has to say Goods7001 while the
    // target has gone back to 6004, so the name must come from the target as it was before the
    // return.
    Play(6000, maintest::U32s({ 6010, 10000, 100, 0 }));
    PassToast();
    EXPECT_EQ(screen->GetCombineLevel(), 1);
    EXPECT_EQ(screen->GetCombineTarget(), 6004u);
    EXPECT_FALSE(Shown(kCombine + "Panel_Top_Navigate_Buttons/Panel_Cascade_2"));
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "Goods7001 made");

    // Back at level 1 the return button slides the view out again.
    TapWidget(At(Tree("Equip_Btn_Combine_Tree_Return")));
    Settle(3);
    EXPECT_FALSE(Shown(std::string("EquipWnd/EquipFrame/Panel_Equip_Combine")));
    EXPECT_FLOAT_EQ(At(std::string("EquipWnd/EquipFrame/EquipInfo"))->getPosition().x, 420);
}

// Opens four pieces in turn: one that drops itself, one with a part that drops nowhere, one with
// node ids of one and two digits, and one whose nodes test the progress gate.
TEST_F(EquipTest, DropNodesAreNamedByTheirTableAndGatedByProgress)
{
    ASSERT_NE(Open(0, 6001), nullptr);
    OpenCombine();
    EXPECT_TRUE(Shown(kCombine + "Panel_Equip_Drop_TargetCopy"));
    EXPECT_FALSE(Shown(kCombine + "Panel_Equip_Drop_TargetCopy/Label_Copy_Tip"));
    struct Row
    {
        const char* chapter;
        const char* name;
    };
    // The chapter is the hundreds digit of the id plus one: 19999 has 9 and shows 10, while 20000
    // and 20001 have 0 and show 1. 20000 takes its name from the elite table but gets no "Elite"
    // line; 20001 gets both.
    const Row rows[] = { { "Chapter 10", "Far Gate" }, { "Chapter 1", "Elite Gate" }, { "Chapter 1", "Elite Hall<br />Elite" } };
    for (int i = 0; i < 3; ++i) {
        BWUIWidget* cell = DropCell(i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(Child<BWUIRichLabel>(cell, "Label_Chapter")->GetText(), rows[i].chapter) << i;
        EXPECT_EQ(Child<BWUIRichLabel>(cell, "Label_Chapter_Name")->GetText(), rows[i].name) << i;
    }
    CloseScreen("EquipWnd");

    // 6005's third part has no drop node: the tip shows. Its second part, 7002, drops in 10001 and
    // 10002; without progress only the first opens.
    ASSERT_NE(Open(4, 6005), nullptr);
    OpenCombine();
    // Button 3 is 7003, which has neither a recipe nor a drop node, so the drop view opens with an
    // empty list.
    TapWidget(At(PartButton(3)));
    Frame(0);
    EXPECT_TRUE(screen->GetDropNodes().empty());
    EXPECT_TRUE(Shown(kCombine + "Panel_Equip_Drop_TargetCopy/Label_Copy_Tip"));
    // The drop view has a return button of its own, and it too goes up one level, back to the tree
    // of 6005.
    TapWidget(At(kCombine + "Panel_Equip_Drop_TargetCopy/Btn_Return"));
    Frame(0);
    EXPECT_EQ(screen->GetCombineLevel(), 1);
    CloseScreen("EquipWnd");

    // Ids of one or two digits have no hundreds digit: chapter 0, shown as 1.
    ASSERT_NE(Open(5, 6006), nullptr);
    OpenCombine();
    TapWidget(At(PartButton(4)));
    // Longer than the grid's delayed reload, since the cells are needed below. Where only the node
    // list is read, a frame of no length is enough.
    Frame(0.1f);
    ASSERT_EQ(screen->GetDropNodes(), (std::vector<unsigned int>{ 7, 42 }));
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(DropCell(i), nullptr) << i;
        EXPECT_EQ(Child<BWUIRichLabel>(DropCell(i), "Label_Chapter")->GetText(), "Chapter 1") << i;
    }
    EXPECT_EQ(Child<BWUIRichLabel>(DropCell(0), "Label_Chapter_Name")->GetText(), "Old Well");
    CloseScreen("EquipWnd");

    ASSERT_NE(Open(3, 6004), nullptr);
    OpenCombine();
    // 7002 is the second part of 6004 and has no recipe, so the tap leads to its drop nodes.
    TapWidget(At(PartButton(2)));
    Frame(0.1f);
    ASSERT_EQ(screen->GetDropNodes(), (std::vector<unsigned int>{ 10001, 10002 }));
    ASSERT_NE(DropCell(1), nullptr);
    // 10002 is tried first, while nothing has been opened yet, so an empty list of opened screens
    // proves that the gate held.
    TapWidget(Child<BWUIWidget>(DropCell(1), "Btn_Copy_Item"));
    PassToast();
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "Not reached");
    EXPECT_TRUE(maintest::Opened().empty());
    TapWidget(Child<BWUIWidget>(DropCell(0), "Btn_Copy_Item"));
    EXPECT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
    EXPECT_EQ(maintest::Opened(), (std::vector<std::string>{ "CopyWnd" }));
    BWBundle* bundle = GameControllerManager::GetInstance()->GetController("CopyWnd")->GetBundle();
    ASSERT_NE(bundle, nullptr);
    // The dungeon screen learns which node to show, that it is not an elite one (10001 is below
    // 20000) and that it was reached in search of a material.
    EXPECT_EQ(bundle->GetUInt32("copy_node_id"), 10001u);
    EXPECT_EQ(bundle->GetInt32("is_elite"), 0);
    EXPECT_EQ(bundle->GetInt32("is_equip_material"), 1);
    // The equipment screen stays beneath.
    EXPECT_TRUE(screen->IsOpened());
}

TEST_F(EquipTest, WearingAtTheOpeningGuidesStepMovesItOnWithItsDialog)
{
    Stones(6004, 1);
    // Set before opening so that the wear tap happens at step 28.
    StartGuideAt(0, 28);
    ASSERT_NE(Open(3, 6004), nullptr);
    TapWidget(At(kInfo + "Equip_Btn_EquipToHero"));
    // No reply has been played, so it is the tap that moves the guide on and not the server's
    // answer.
    Frame(0);
    EXPECT_EQ(NewbieGuideManager::GetInstance()->GetStepId(), 29);
    // Dialog 31 is the only one in the list, so opening the screen at step 28 has shown none by
    // itself.
    EXPECT_EQ(ShownDialogs(), (std::vector<unsigned int>{ 31 }));
    // The guide must not swallow the tap: the wear request still goes out, and only once.
    EXPECT_EQ(Sent(CharacterMessageProcesser::kHeroRequestType).size(), 1u);
}

} // namespace
