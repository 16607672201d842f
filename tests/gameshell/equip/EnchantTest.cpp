// The enchanting screen through taps, read-back pixels and the peer: the position it is opened for,
// the first hero and piece without a bundle, the quality frames as nine sprites, the tips; the rules
// of stars, experience and cost as one table, the material taps with their texts, the highest star,
// the enchant request's body and the reply that clears the choice; the hero selection's pick shown
// on the next frame and its close button that changes nothing.
#include <gtest/gtest.h>

#include "CharacterMessageProcesser.h"
#include "EquipEnchantController.h"
#include "EquipFixture.h"
#include "GameRandom.h"
#include "SelHeroController.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
using equiptest::kBottom;
using equiptest::kEnchant;

namespace {

std::string Slot(int n, const std::string& tail = std::string())
{
    return kEnchant + "PanelHeroEquips/Panel_Equip_" + std::to_string(n) + tail;
}

class EnchantTest : public equiptest::EquipFixture
{
protected:
    void SetUp() override
    {
        EquipFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Own(1101, 101, 900, 2, 10000, 10);
        Own(1201, 201, 500, 1, 10000, 12);
        GameRandom::Seed(7);
    }

    EquipEnchantController* Open(BWBundle* bundle)
    {
        screen = OpenScreen<EquipEnchantController>("Enchant", bundle, 0);
        if (screen) {
            Frame(0); // the hero change posted when opening
        }
        return screen;
    }
    static BWBundle* Selected(uint64_t hero, unsigned int position)
    {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt64("sel_hero_db_id", hero);
        bundle->PutUInt32("sel_equip_pos", position);
        bundle->PutInt32("is_equip_selected", 1);
        return bundle;
    }
    // The material cell of a goods id.
    BWUIWidget* Material(unsigned int goods)
    {
        for (int i = 0; i < 4; ++i) {
            BWUIWidget* cell = Cell(screen->GetMaterialGrid(), i);
            BWUIWidget* button = Child<BWUIWidget>(cell, "Btn_Package_Cell");
            if (button && button->GetUserIntB() == static_cast<int>(goods)) {
                return cell;
            }
        }
        return nullptr;
    }
    void TapMaterial(unsigned int goods, const char* part = "Btn_Package_Cell")
    {
        BWUIWidget* cell = Material(goods);
        ASSERT_NE(cell, nullptr) << goods;
        TapWidget(Child<BWUIWidget>(cell, part));
        Frame(0);
    }
    std::string Progress(const std::string& label) { return LabelText(kBottom + "PregressPanel/" + label); }
    std::string Cost() { return LabelText(kBottom + "LabelEnchantCost"); }

    EquipEnchantController* screen = nullptr;
};

TEST_F(EnchantTest, OpenedForAPositionItTintsThatSlotAndSelectsItsPiece)
{
    Wear(1101, 0, 6001);
    Wear(1101, 2, 6003, 1);
    Wear(1101, 3, 6004, 1);
    ASSERT_NE(Open(Selected(1101, 3)), nullptr);
    EXPECT_EQ(screen->GetSelectedSlot(), 3);
    ASSERT_NE(screen->GetSelectedEntry(), nullptr);
    EXPECT_EQ(screen->GetSelectedEntry()->position, 3u);
    EXPECT_EQ(LabelText(kEnchant + "Panel_Equip_Attribute/Panel_Equip_Name_Bg/LabelEquipName"), "Goods6004");
    EXPECT_EQ(LabelText(kEnchant + "Panel_Equip_Attribute/LabelEquipEnchantLv"), "Star: Star 1");
    // Attack 20 at star 1 of colour 2: 5 percent.
    EXPECT_EQ(LabelText(kEnchant + "Panel_Equip_Attribute/LabelAttribute"), "Attack +20 (+1.0)");
    // The frames are solid green: slot 3 keeps its colour, slot 0 (enchantable too) is dimmed.
    Draw();
    const auto selected = Pixel(Centre(At<BWUIWidget>(Slot(3, "/Equip_Frame_3"))).x,
                                Centre(At<BWUIWidget>(Slot(3, "/Equip_Frame_3"))).y);
    const auto dimmed = Pixel(Centre(At<BWUIWidget>(Slot(0, "/Equip_Frame_0"))).x,
                              Centre(At<BWUIWidget>(Slot(0, "/Equip_Frame_0"))).y);
    EXPECT_NEAR(selected[1], 200, 3);
    EXPECT_NEAR(dimmed[1], 200 * 180 / 255, 3);
    // Colour 3 in slot 2: frame picture 2 with insets (30, 30, 2, 2) in every look.
    BWUIWidget* frame = At<BWUIWidget>(Slot(2, "/Equip_Frame_2"));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetRenderType(), ember::brightwork::kBWRenderNineSprite);
    for (int look = 0; look < 3; ++look) {
        EXPECT_EQ(frame->GetNineSpriteState().GetImage(look), "comm_frame_obj_2.png") << look;
        const ember::EMBounds insets = frame->GetNineSpriteState().GetCapInsets(look);
        EXPECT_TRUE(insets.equals(ember::EMBounds(30, 30, 2, 2))) << look;
    }
    // Slot stars stack 13 apart from 6; a piece at star 0 shows none.
    EXPECT_TRUE(Shown(Slot(3, "/Stars/Star0")));
    EXPECT_EQ(At<BWUIWidget>(Slot(3, "/Stars/Star0"))->GetOffsetBottom(), 6.0f);
    EXPECT_FALSE(Shown(Slot(3, "/Stars/Star1")));
    EXPECT_FALSE(Shown(Slot(0, "/Stars")));
    // A slot without its class piece worn shows neither picture nor frame.
    EXPECT_FALSE(Shown(Slot(1, "/Equip_Btn_1")));
    EXPECT_FALSE(Shown(Slot(1, "/Equip_Frame_1")));
}

TEST_F(EnchantTest, WithoutABundleTheFirstHeroAndItsFirstEnchantablePieceAreShown)
{
    Wear(1101, 1, 6002); // colour 1: passed over
    Wear(1101, 4, 6005);
    ASSERT_NE(Open(nullptr), nullptr);
    ASSERT_NE(screen->GetBundle(), nullptr);
    EXPECT_EQ(screen->GetBundle()->GetUInt64("sel_hero_db_id"), 1101u);
    EXPECT_EQ(screen->GetSelectedSlot(), 4);
    EXPECT_TRUE(Shown(kEnchant + "PanelHeroEquips"));
    EXPECT_TRUE(Shown(kEnchant + "Panel_Equip_Attribute"));
    EXPECT_EQ(LabelText(kEnchant + "ViewBkg/Lv/LvNum"), "10");
    // The second hero has no piece: the cleared state.
    BWBundle* other = BWBundle::Create();
    other->PutUInt64("sel_hero_db_id", 1201);
    screen->SetBundle(other);
    screen->PostNotification("on_enchant_sel_hero_changed", nullptr);
    Frame(0);
    EXPECT_EQ(screen->GetSelectedEntry(), nullptr);
    EXPECT_FALSE(Shown(kEnchant + "Panel_Equip_Attribute"));
    EXPECT_FALSE(Shown(kBottom + "PregressPanel"));
    EXPECT_EQ(Cost(), "0");
    TapWidget(At<BWUIWidget>(kBottom + "Btn_Enchant"));
    PassToast();
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "Choose a piece");
}

TEST_F(EnchantTest, OneTipRepeatsAndNineNeverShowTheSameTwiceInARow)
{
    ASSERT_NE(Open(nullptr), nullptr);
    ASSERT_EQ(screen->GetTips().size(), 9u);
    BWUIWidget* npc = At<BWUIWidget>(kEnchant + "Btn_NPC");
    std::string last = LabelText(kEnchant + "Panel_Dlg_Bkg/Label_Tip");
    for (int i = 0; i < 40; ++i) {
        TapWidget(npc);
        const std::string tip = LabelText(kEnchant + "Panel_Dlg_Bkg/Label_Tip");
        EXPECT_NE(tip, last) << i;
        EXPECT_EQ(tip.rfind("Tip ", 0), 0u) << tip;
        last = tip;
    }
    EXPECT_TRUE(Shown(kEnchant + "Panel_Dlg_Bkg"));
    screen->SetTips({ "Only" });
    for (int i = 0; i < 3; ++i) {
        TapWidget(npc);
        EXPECT_EQ(LabelText(kEnchant + "Panel_Dlg_Bkg/Label_Tip"), "Only");
    }
}

TEST_F(EnchantTest, StarsExperienceAndCostFollowTheEnchantTable)
{
    // Colour 2: stars 1-3 need 10, 30 and 60 at 5, 10 and 20 silver a point.
    struct Case
    {
        unsigned int star;
        unsigned int exp;
        int added;
        unsigned int predictedStar;
        unsigned int predictedExp;
        uint64_t cost;
        bool maxReached;
    };
    const Case cases[] = {
        { 0, 0, 10, 1, 0, 50, false },       // an exact need: one star up, 0 gathered
        { 0, 5, 5, 1, 0, 25, false },        // the gathered part counts
        { 0, 0, 35, 1, 25, 300, false },     // 10 x 5 + 25 x 10
        { 2, 0, 100, 3, 60, 1200, true },    // past the highest star: a full bar, nothing more to pay
        { 3, 0, 0, 3, 0, 0, true },
        { 1, 0, 0, 1, 0, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.star) + "/" + std::to_string(c.exp) + " + " + std::to_string(c.added));
        HeroEquipEntry entry;
        entry.goodsId = 6001;
        entry.enchantStar = c.star;
        entry.enchantExp = c.exp;
        EXPECT_EQ(EquipEnchantController::PredictEnchantStar(2, c.star, c.exp, c.added), c.predictedStar);
        EXPECT_EQ(EquipEnchantController::PredictEnchantExp(entry, c.added), c.predictedExp);
        EXPECT_EQ(EquipEnchantController::ComputeEnchantCost(2, c.star, c.exp, c.added), c.cost);
        EXPECT_EQ(EquipEnchantController::IsEnchantMaxReached(entry, c.added), c.maxReached);
    }
}

TEST_F(EnchantTest, MaterialTapsMoveThePredictionAndTakingTheLastBackAsksForMaterials)
{
    Wear(1101, 0, 6001);
    Stones(4301, 2);
    Stones(4302, 1);
    ASSERT_NE(Open(Selected(1101, 0)), nullptr);
    EXPECT_EQ(Cost(), "Choose materials");
    TapMaterial(4301);
    EXPECT_EQ(screen->GetSelectedExp(), 10);
    // 10 exactly fills star 1: star 1 predicted with 0 of star 2's 30.
    EXPECT_EQ(Progress("Label_Material_Exp"), "0/30");
    EXPECT_EQ(Progress("Label_Enchant_LvCurrent"), "Star 1");
    EXPECT_EQ(Progress("Label_Enchant_LvNext"), "Star 2");
    EXPECT_EQ(Cost(), "50");
    EXPECT_EQ(Child<BWUIRichLabel>(Material(4301), "Label_Num")->GetText(), "1/2");
    EXPECT_TRUE(Child<BWUIWidget>(Material(4301), "Btn_Package_Num_Descrase")->IsVisible());
    // The bar is animated towards the new amount.
    ASSERT_NE(screen->GetProgress(), nullptr);
    EXPECT_TRUE(screen->GetProgress()->IsRunning());

    // Two owned: the second tap reaches the count and says so; a third adds nothing.
    TapMaterial(4301);
    PassToast();
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "<font color=\"FFFF0000\">No more</font>");
    TapMaterial(4301);
    EXPECT_EQ(screen->GetSelectionCount(704301), 2);
    EXPECT_EQ(screen->GetSelectedExp(), 20);

    TapMaterial(4301, "Btn_Package_Num_Descrase");
    TapMaterial(4301, "Btn_Package_Num_Descrase");
    EXPECT_EQ(screen->GetSelectedExp(), 0);
    EXPECT_EQ(Cost(), "Choose materials");
    EXPECT_FALSE(Child<BWUIWidget>(Material(4301), "Btn_Package_Num_Descrase")->IsVisible());
    EXPECT_EQ(Child<BWUIRichLabel>(Material(4301), "Label_Num")->GetText(), "2");
    TapWidget(At<BWUIWidget>(kBottom + "Btn_Enchant"));
    PassToast();
    EXPECT_EQ(ShownToasts().back(), "<font color=\"FFFF0000\">Choose materials</font>");
    EXPECT_TRUE(NoneSent(CharacterMessageProcesser::kHeroRequestType));
}

TEST_F(EnchantTest, TheHighestStarFillsTheBarAndRefusesEnchanting)
{
    Wear(1101, 3, 6004, 3);
    Stones(4301, 1);
    ASSERT_NE(Open(Selected(1101, 3)), nullptr);
    auto* bar = At<ember::brightwork::BWUIProgressView>(kBottom + "PregressPanel/ProgressBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetPercentage(), 100.0f);
    EXPECT_EQ(Progress("Label_Material_Exp"), "Highest");
    EXPECT_EQ(Cost(), "Highest");
    TapWidget(At<BWUIWidget>(kBottom + "Btn_Enchant"));
    PassToast();
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "<font color=\"FFFF0000\">At highest</font>");
    TapMaterial(4301);
    EXPECT_EQ(screen->GetSelectedExp(), 0);
    EXPECT_TRUE(NoneSent(CharacterMessageProcesser::kHeroRequestType));
}

TEST_F(EnchantTest, TheRequestListsChosenItemsByAscendingIdAndItsReplyClearsTheChoice)
{
    Wear(1101, 0, 6001);
    Stones(4301, 3);
    Stones(4302, 2);
    Stones(4303, 1);
    ASSERT_NE(Open(Selected(1101, 0)), nullptr);
    // 4302 first, then 4301 twice; a third item chosen and taken back again stays out of the body.
    TapMaterial(4302);
    TapMaterial(4301);
    TapMaterial(4301);
    TapMaterial(4303);
    PassToast(); // the only one owned is chosen: its toast
    TapMaterial(4303, "Btn_Package_Num_Descrase");
    ASSERT_EQ(screen->GetSelectedExp(), 70);
    TapWidget(At<BWUIWidget>(kBottom + "Btn_Enchant"));
    const auto frames = Sent(CharacterMessageProcesser::kHeroRequestType);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].body.size(), 20u + 12u * 2u);
    std::vector<uint32_t> words(frames[0].body.size() / 4);
    std::memcpy(words.data(), frames[0].body.data(), frames[0].body.size());
    EXPECT_EQ(words, (std::vector<uint32_t>{ 7005, 1101, 0, 0, 2, 704301, 0, 2, 704302, 0, 1 }));
    // The choice stays until the reply; the reply reads the piece again and clears it.
    EXPECT_EQ(screen->GetSelectionCount(704301), 2);
    Play(7001, maintest::U32s({ 7006, 10000, 500, 0, 0, 0 }));
    Frame(0);
    EXPECT_EQ(screen->GetSelectedExp(), 0);
    EXPECT_EQ(screen->GetSelectionCount(704301), 0);
    EXPECT_EQ(Cost(), "Choose materials");
}

TEST_F(EnchantTest, APickInTheSelectionShowsThatHeroOnTheNextFrameAndCloseChangesNothing)
{
    const std::string layout = commontest::ReadLayout("SelHero.xml");
    for (size_t at = layout.find(".png"); at != std::string::npos; at = layout.find(".png", at + 4)) {
        const size_t from = layout.find_last_of("\"", at) + 1;
        if (!Has(layout.substr(from, at + 4 - from))) {
            AddImage(layout.substr(from, at + 4 - from), 90, 90, 90);
        }
    }
    Register("SelHero");
    ASSERT_NE(Open(nullptr), nullptr);
    EXPECT_EQ(LabelText(kEnchant + "ViewBkg/Lv/LvNum"), "10");
    auto* selection = dynamic_cast<SelHeroController*>(GameControllerManager::GetInstance()->GetController("SelHeroWnd"));
    ASSERT_NE(selection, nullptr);

    // Close: the enchanting screen keeps its bundle and its hero.
    TapWidget(At<BWUIWidget>(kEnchant + "Btn_ChooseHero"));
    ASSERT_TRUE(PumpOpen(selection));
    TapWidget(At<BWUIWidget>(std::string("SelHeroWnd/SelHeroFrame/Panel_Sel_Hero/BtnClose")));
    Settle();
    EXPECT_FALSE(selection->IsActive());
    EXPECT_EQ(screen->GetBundle()->GetUInt64("sel_hero_db_id"), 1101u);
    EXPECT_EQ(LabelText(kEnchant + "ViewBkg/Lv/LvNum"), "10");
    GameControllerManager::GetInstance()->RemoveUnusedController();

    TapWidget(At<BWUIWidget>(kEnchant + "Btn_ChooseHero"));
    selection = dynamic_cast<SelHeroController*>(GameControllerManager::GetInstance()->GetController("SelHeroWnd"));
    ASSERT_TRUE(PumpOpen(selection));
    Frame(0.06f); // the delayed reload
    BWUIWidget* second = Cell(selection->GetGrid(), 1);
    ASSERT_NE(second, nullptr);
    TapWidget(Child<BWUIWidget>(second, "BtnHero"));
    EXPECT_EQ(screen->GetBundle()->GetUInt64("sel_hero_db_id"), 1201u);
    EXPECT_EQ(LabelText(kEnchant + "ViewBkg/Lv/LvNum"), "10");
    Frame(0);
    EXPECT_EQ(LabelText(kEnchant + "ViewBkg/Lv/LvNum"), "12");
    Settle();
    EXPECT_FALSE(selection->IsActive());
    EXPECT_TRUE(screen->IsOpened());
}

TEST_F(EnchantTest, TheEnchantingGuideTalksOnOpeningAndEndsWithTheHeroPick)
{
    const std::string layout = commontest::ReadLayout("SelHero.xml");
    for (size_t at = layout.find(".png"); at != std::string::npos; at = layout.find(".png", at + 4)) {
        const size_t from = layout.find_last_of("\"", at) + 1;
        if (!Has(layout.substr(from, at + 4 - from))) {
            AddImage(layout.substr(from, at + 4 - from), 90, 90, 90);
        }
    }
    Register("SelHero");
    StartGuideAt(11, 1);
    ASSERT_NE(Open(nullptr), nullptr);
    EXPECT_EQ(ShownDialogs(), (std::vector<unsigned int>{ 93 }));
    // The step's control is the hero choice; its tap clears the layer, the step stays for the pick.
    TapWidget(At<BWUIWidget>(kEnchant + "Btn_ChooseHero"));
    EXPECT_EQ(NewbieGuideManager::GetInstance()->GetStepId(), 1);
    auto* selection = dynamic_cast<SelHeroController*>(GameControllerManager::GetInstance()->GetController("SelHeroWnd"));
    ASSERT_TRUE(PumpOpen(selection));
    Frame(0.06f);
    ASSERT_NE(Cell(selection->GetGrid(), 0), nullptr);
    TapWidget(Child<BWUIWidget>(Cell(selection->GetGrid(), 0), "BtnHero"));
    EXPECT_EQ(ShownDialogs(), (std::vector<unsigned int>{ 93, 95 }));
    EXPECT_EQ(NewbieGuideManager::GetInstance()->GetStepId(), 1000);
}

} // namespace
