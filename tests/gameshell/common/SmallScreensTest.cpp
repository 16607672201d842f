// The detail tip, the award list and the rule page on their own layouts: the tip beside its anchor,
// clamped at both edges and below the anchor when there is no room above; awards in goods-id order
// with their counts, the map freed once; a rule that is one picture showing only that picture.
#include <algorithm>
#include <string>
#include <vector>

#include "../../brightwork/BWUITestScene.h"
#include "BWBundle.h"
#include "BWUIAtlasLabel.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "BWUIScreen.h"
#include "CommonFixture.h"
#include "DetailTipController.h"
#include "GameConfig.h"
#include "GoodsConfig.h"
#include "RuleController.h"
#include "ShowAwardController.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

class SmallScreensTest : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutTexts({ { 20690041, "Lv %u" }, { 20690042, "Day %u" } });
        Put("obj.xml", "<r><o obj_id=\"30\" name=\"Gem\" tex=\"gem.png\" type=\"1\" color=\"2\" price=\"9\"/>"
                       "<o obj_id=\"7\" name=\"Herb\" tex=\"herb.png\" type=\"3\" color=\"1\"/>"
                       "<o obj_id=\"12\" name=\"Ore\" tex=\"ore.png\" type=\"2\" color=\"4\"/>"
                       "<o obj_id=\"5\" name=\"Note\" tex=\"note.png\" type=\"0\" lv_limit=\"8\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<GoodsConfig>()->LoadSync());
    }
    BWUIController* Controller(const char* window)
    {
        return GameControllerManager::GetInstance()->GetController(window);
    }
    // The grid's cells in index order.
    static std::vector<BWUIGridCell*> Cells(BWUIWidget* root)
    {
        std::vector<BWUIGridCell*> cells;
        std::vector<BWUIWidget*> todo{ root };
        while (!todo.empty()) {
            BWUIWidget* w = todo.back();
            todo.pop_back();
            if (BWUIGridCell* cell = dynamic_cast<BWUIGridCell*>(w)) {
                cells.push_back(cell);
                continue;
            }
            if (EMArray* children = w->GetChildWidgets()) {
                for (uint32_t i = 0; i < children->count(); ++i) {
                    todo.push_back(static_cast<BWUIWidget*>(children->objectAtIndex(i)));
                }
            }
        }
        std::sort(cells.begin(), cells.end(), [](BWUIGridCell* a, BWUIGridCell* b) { return a->GetIndex() < b->GetIndex(); });
        return cells;
    }
    void Opened(BWUIController* c)
    {
        ASSERT_TRUE(PumpOpen(c));
        Settle();
    }
};

TEST_F(SmallScreensTest, TipIsPlacedBesideItsAnchorAndKeptInsideTheFrame)
{
    Register("DetailTip");
    struct Case
    {
        float x, y; // the anchor's bottom-left corner
        float tipX; // where the tip's left edge ends
    };
    // Anchor 60 x 60; tip 300 wide; the frame is the 960 x 640 window.
    const Case cases[] = {
        { 400, 100, 280 }, // centred above
        { 10, 100, 0 },    // clamped at the left edge
        { 900, 100, 660 }, // clamped at the right edge
        { 400, 560, 280 }, // no room above: below
    };
    for (const Case& c : cases) {
        BWUIWidget* anchor = uitest::Recorder::make("A", c.x, c.y, 60, 60, nullptr);
        BWUISystem::GetInstance()->GetScreens()[0]->AddWidget(anchor);
        ASSERT_TRUE(DetailTipController::ShowObjectTip(30, anchor) || Controller("DetailTipWnd")->IsOpening());
        DetailTipController* tip = dynamic_cast<DetailTipController*>(Controller("DetailTipWnd"));
        Opened(tip);
        BWUIWidget* bg = tip->GetBackground();
        ASSERT_NE(bg, nullptr);
        const EMCoord corner = bg->convertToWorldSpace(EMCoord(0, 0));
        EXPECT_FLOAT_EQ(corner.x, c.tipX) << c.x;
        const float expectY = c.y + 60 + bg->GetSize().height > 640 ? c.y - bg->GetSize().height : c.y + 60;
        EXPECT_FLOAT_EQ(corner.y, expectY) << c.y;
        EXPECT_EQ(static_cast<BWUIRichLabel*>(Find("DetailTipWnd/DetailTipFrame/bg/lv"))->GetText(), "Lv 0");
        // Lifting the finger closes it without effect.
        BWNotificationCenter::GetInstance()->PostNotification("on_btn_touch_end");
        BWNotificationCenter::GetInstance()->DispatchNotifications();
        Settle();
        EXPECT_FALSE(tip->IsOpened());
        anchor->removeFromParentAndCleanup(true);
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(SmallScreensTest, TipFillsByGoodsTypeAndEndsBelowItsDetailOrSignInText)
{
    Register("DetailTip");
    struct Case
    {
        unsigned goods;
        unsigned day;
        const char* level;
        bool silverIcon;
    };
    const Case cases[] = { { 30, 0, "Lv 0", true }, { 5, 0, "", false }, { 30, 3, "Lv 0", true } };
    for (const Case& c : cases) {
        if (c.day) {
            ASSERT_TRUE(DetailTipController::ShowSignAwardTip(c.goods, c.day));
        } else {
            ASSERT_TRUE(DetailTipController::ShowObjectTip(c.goods, nullptr));
        }
        DetailTipController* tip = dynamic_cast<DetailTipController*>(Controller("DetailTipWnd"));
        Opened(tip);
        EXPECT_EQ(static_cast<BWUIRichLabel*>(Find("DetailTipWnd/DetailTipFrame/bg/lv"))->GetText(), c.level);
        EXPECT_EQ(Find("DetailTipWnd/DetailTipFrame/bg/silver_icon")->IsVisible(), c.silverIcon) << c.goods;
        BWUIWidget* detail = Find("DetailTipWnd/DetailTipFrame/bg/detail_bg");
        BWUIWidget* sign = Find("DetailTipWnd/DetailTipFrame/bg/day_sign_dscp");
        const float bottom = detail->GetOffsetTop() + detail->GetSize().height;
        const float end = c.day ? sign->GetOffsetTop() + sign->GetSize().height + 10 : bottom + 20;
        EXPECT_EQ(sign->IsVisible(), c.day != 0);
        if (c.day) {
            EXPECT_FLOAT_EQ(sign->GetOffsetTop(), bottom + 10);
            EXPECT_EQ(static_cast<BWUIRichLabel*>(sign)->GetText(), "Day 3");
        }
        // The layout's body is already taller than either end, so it keeps its height.
        EXPECT_FLOAT_EQ(tip->GetBackground()->GetSize().height, std::max(200.0f, end));
        GameControllerManager::GetInstance()->CloseController("DetailTipWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(SmallScreensTest, AwardsShowInGoodsIdOrderAndTheListIsFreedOnce)
{
    Register("ShowAward");
    AwardList* awards = new AwardList{ { 30, 2 }, { 7, 5 }, { 12, 1 } };
    BWBundle* bundle = BWBundle::Create();
    bundle->PutPointer("award_list", awards);
    bundle->PutString("dscp", "today");
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ShowAwardWnd", 1, bundle);
    ShowAwardController* award = dynamic_cast<ShowAwardController*>(Controller("ShowAwardWnd"));
    Opened(award);
    ASSERT_NE(award->GetGrid(), nullptr);
    std::vector<std::string> names;
    std::vector<std::string> counts;
    std::vector<std::string> frames;
    const std::vector<BWUIGridCell*> cells = Cells(award->GetGrid());
    ASSERT_EQ(cells.size(), 3u);
    for (BWUIGridCell* cell : cells) {
        names.push_back(static_cast<BWUIRichLabel*>(cell->FindWidgetByName("RichLabelObjName"))->GetText());
        counts.push_back(static_cast<BWUIAtlasLabel*>(cell->FindWidgetByName("AtlasLabelObjNum"))->GetText());
        frames.push_back(cell->FindWidgetByName("ImgObjFrame")->GetSingleSpriteState().GetImage(0));
    }
    EXPECT_EQ(names, (std::vector<std::string>{ "Herb", "Ore", "Gem" }));
    EXPECT_EQ(counts, (std::vector<std::string>{ "/5", "/1", "/2" }));
    // Goods of type 3 have no quality frame.
    EXPECT_EQ(frames, (std::vector<std::string>{ "", "comm_frame_obj_3.png", "comm_frame_obj_1.png" }));
    EXPECT_EQ(static_cast<BWUIRichLabel*>(Find("ShowAwardWnd/ShowAwardFrame/Panel_Window_Frame/RichLabelDscp"))->GetText(),
              "today");

    // Reopened with a new list: the old one goes then, the new one with the controller.
    TapWidget(Find("ShowAwardWnd/ShowAwardFrame/Panel_Window_Frame/BtnOk"));
    Settle();
    EXPECT_FALSE(award->IsOpened());
    BWBundle* second = BWBundle::Create();
    second->PutPointer("award_list", new AwardList{ { 12, 3 } });
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ShowAwardWnd", 1, second);
    Opened(award);
    EXPECT_EQ(award->GetCellCount(award->GetGrid(), 0), 1);
    GameControllerManager::GetInstance()->CloseController("ShowAwardWnd");
    Settle();
    GameControllerManager::GetInstance()->RemoveUnusedController();
    EXPECT_FALSE(GameControllerManager::GetInstance()->HasController("ShowAwardWnd"));
    EXPECT_EQ(second->GetPointer("award_list"), nullptr);
}

TEST_F(SmallScreensTest, ARuleThatIsOnePictureShowsOnlyThePicture)
{
    Register("Rule");
    AddImage("rule_pic.png", 200, 40, 40, 32, 32);
    BWBundle* bundle = BWBundle::Create();
    bundle->PutString("rule_content", "<img src='rule_pic.png'></img>");
    GameControllerManager::GetInstance()->OpenControllerWithEffect("RuleWnd", 1, bundle);
    RuleController* rule = dynamic_cast<RuleController*>(Controller("RuleWnd"));
    Opened(rule);
    BWUIRichLabel* content = dynamic_cast<BWUIRichLabel*>(rule->GetGrid()->FindWidgetByName("LabelContent"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->GetText(), "<img src='rule_pic.png'></img>");
    EXPECT_FLOAT_EQ(content->GetSize().height, 32.0f);
    Draw();
    const EMCoord corner = content->convertToWorldSpace(EMCoord(0, 0));
    EXPECT_TRUE(test::EMTestNear(Pixel(corner.x + 16, corner.y + 16), 200, 40, 40, 6));
    // Beside the picture only the page's own colour.
    EXPECT_TRUE(test::EMTestNear(Pixel(corner.x + 48, corner.y + 16), 64, 48, 32, 6));

    TapWidget(Find("RuleWnd/RuleFrame/BtnClose"));
    Settle();
    EXPECT_FALSE(rule->IsOpened());
}

TEST_F(SmallScreensTest, ARuleOpenedWithoutABundleIsEmpty)
{
    Register("Rule");
    GameControllerManager::GetInstance()->OpenControllerWithEffect("RuleWnd", 1, nullptr);
    RuleController* rule = dynamic_cast<RuleController*>(Controller("RuleWnd"));
    Opened(rule);
    EXPECT_EQ(rule->GetRuleText(), "");
}

} // namespace

namespace {

// The day sign's award tip opens on a tap, not on a held finger, so no finger's lifting closes it:
// a tap beside its body does (the layout's covering close widget reacts to clicks), one on the
// body does not.
TEST_F(SmallScreensTest, ASignAwardTipClosesOnATapBesideIt)
{
    Register("DetailTip");
    ASSERT_TRUE(DetailTipController::ShowSignAwardTip(30, 1));
    DetailTipController* tip = dynamic_cast<DetailTipController*>(Controller("DetailTipWnd"));
    Opened(tip);
    TapWidget(tip->GetBackground());
    Settle();
    EXPECT_TRUE(tip->IsOpened());
    Tap(700, 400);
    Settle();
    EXPECT_FALSE(tip->IsOpened());
}

} // namespace

namespace {

// What the award list and the tip show of a goods item is drawn: its picture in the middle of its
// icon, and the award's count in the count's digits.
TEST_F(SmallScreensTest, TheAwardsAndTheTipsGoodsPicturesAreDrawn)
{
    AddImage("gem.png", 240, 40, 200, 8, 8);
    AddImage("daysign_count_digits.png", 255, 255, 255, 14 * 11, 22);
    Register("ShowAward");
    BWBundle* bundle = BWBundle::Create();
    bundle->PutPointer("award_list", new AwardList{ { 30, 2 } });
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ShowAwardWnd", 1, bundle);
    ShowAwardController* award = dynamic_cast<ShowAwardController*>(Controller("ShowAwardWnd"));
    Opened(award);
    const std::vector<BWUIGridCell*> cells = Cells(award->GetGrid());
    ASSERT_EQ(cells.size(), 1u);
    auto* count = static_cast<BWUIAtlasLabel*>(cells[0]->FindWidgetByName("AtlasLabelObjNum"));
    EXPECT_GT(count->getContentSize().width, 0.0f) << "the count has digits to be drawn with";
    Draw();
    // The icon's middle, clear of the count in its lower right corner.
    const EMCoord icon = Centre(cells[0]->FindWidgetByName("ImgObjIcon"));
    const auto awarded = Pixel(icon.x, icon.y + 20);
    EXPECT_NEAR(240, awarded[0], 8);
    EXPECT_NEAR(40, awarded[1], 8);
    EXPECT_NEAR(200, awarded[2], 8);
    GameControllerManager::GetInstance()->CloseController("ShowAwardWnd");
    Settle();

    Register("DetailTip");
    ASSERT_TRUE(DetailTipController::ShowSignAwardTip(30, 1));
    DetailTipController* tip = dynamic_cast<DetailTipController*>(Controller("DetailTipWnd"));
    Opened(tip);
    Draw();
    const EMCoord tipIcon = Centre(Find("DetailTipWnd/DetailTipFrame/bg/icon_bg/icon"));
    const auto tipped = Pixel(tipIcon.x, tipIcon.y);
    EXPECT_NEAR(240, tipped[0], 8);
    EXPECT_NEAR(40, tipped[1], 8);
    EXPECT_NEAR(200, tipped[2], 8);
}

} // namespace
