// The talent screen, its actions, the rules and the point purchase through taps: the section
// backgrounds' sizes and offsets, the first selection, the detail at the highest level and without
// levels, the upgrade, buy and reset checks with the requests they send, the buy button waiting
// for the price answer, the rules' one cell, and the purchase counts, price, request and reply.
#include <gtest/gtest.h>

#include "BWNotificationCenter.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BuyTalentPointController.h"
#include "CharacterManager.h"
#include "GameConfig.h"
#include "HeroScreensFixture.h"
#include "LeadingActor.h"
#include "MessageBoxController.h"
#include "TalentConfig.h"
#include "TalentController.h"
#include "TalentData.h"
#include "TalentMessageProcesser.h"
#include "TalentPriceConfig.h"
#include "TalentRuleController.h"

using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

// No slash at the end, because the panel itself is looked up by this path as well; tails added to
// it bring their own. kBuy works the same way, while kTop already ends in a slash.
const std::string kAttribute = "TalentWnd/TalentFrame/Panel_Windows/Panel_Attribute";
const std::string kTop = "TalentWnd/TalentFrame/Panel_Windows/Panel_Top_Bar_Bg/";
const std::string kBuy = "BuyTalentPointWnd/BuyTalentPointFrame/Window_Mask";

// Builds a message body from pairs of byte width and value, lowest byte first, to compare with
// sent frames or to play as a reply. For example { 4, 12007 } becomes E7 2E 00 00.
std::vector<uint8_t> Le(std::initializer_list<std::pair<int, uint64_t>> fields)
{
    std::vector<uint8_t> out;
    for (const auto& f : fields) {
        for (int i = 0; i < f.first; ++i) {
            // The value is 64 bits wide, so the shift stays defined for widths up to 8.
            out.push_back(uint8_t(f.second >> (8 * i)));
        }
    }
    return out;
}

// The tests fill this by position, so the order of the fields matters: { 2, 1, 0, 2, 0 } is talent
// 2 of type 1 with no levels, an upgrade cost of 2 and no opening need.
struct TalentDef
{
    unsigned int id;
    unsigned int type;
    unsigned int maxLevel;
    unsigned int upNeed;
    unsigned int openNeed;
};

class TalentTest : public herotest::HeroScreensFixture
{
protected:
    void SetUp() override
    {
        HeroScreensFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // These texts carry the formats that the expected strings are made from. An upgrade cost
        // of 2 put into "Costs %u" gives the "Costs 2" that a test compares, so changing a text
        // here means changing the expectations too.
        PutTexts({ { 20500006, "%u/%u" }, { 20500056, "Points %u" }, { 20500057, "Invested %u" }, { 20500058, "attack" },
                   { 20500059, "defence" }, { 20500060, "general" }, { 20500065, "Opens: " }, { 20500069, "Costs %u" },
                   { 20500072, "%s +%u" }, { 20500073, "%s +%u%%" }, { 20500074, "Top" }, { 20500075, "Learn for level %u" },
                   { 20500076, "Raise" }, { 20500079, "Closed: %s" }, { 20500080, "Nothing invested" },
                   { 20500082, "Reset %s?" }, { 20500127, "The rules" }, { 20500175, "Need %u points" },
                   { 20500183, "Power %u" }, { 20500197, "Bought all" }, { 20500198, "At the most" },
                   { 20500199, "Gold short" }, { 20500201, "Limit %u, bought %u" } });
        AddImage("TN_Cell_Bg_1.png", 60, 50, 40, 203, 142);
        AddImage("TN_Cell_Bg_2.png", 40, 30, 20, 566, 122);
        for (const char* title : { "TN_Font_Attack.png", "TN_Font_Defence.png", "TN_Font_Normal.png", "talent_1.png" }) {
            AddImage(title, 200, 200, 200);
        }
        // Levels 1 to 20 may buy 10 points. A level outside the row, such as 30, has a limit of 0.
        Put("buy_talent_point.xml", "<root><b id=\"1\" min_lv=\"1\" max_lv=\"20\" buy_num=\"10\"/></root>");
        // The price goes by the running number of the point bought, not by the size of the
        // purchase: the 10th point costs 10 and the 11th costs 20.
        Put("talent_point_price.xml", "<root><p id=\"1\" min_num=\"1\" max_num=\"10\" cost=\"10\"/>"
                                      "<p id=\"2\" min_num=\"11\" max_num=\"20\" cost=\"20\"/></root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<TalentPriceConfig>()->LoadSync());
    }

    // Writes and loads a talent table. Every row has base value 2 and added value 3, so the effect
    // at level n is 2 + 3 x (n - 1): 2 at level 1, 5 at level 2 and 8 at level 3. The effect
    // strings in the tests follow from this.
    void PutTalents(const std::vector<TalentDef>& talents)
    {
        std::string rows = "<root>";
        for (const TalentDef& t : talents) {
            rows += "<t talent_id=\"" + std::to_string(t.id) + "\" type=\"" + std::to_string(t.type) + "\" name=\"T" +
                    std::to_string(t.id) + "\" tex=\"talent_1.png\" data_type=\"1\" base_value=\"2\" add_value=\"3\" "
                    "effect_dscp=\"Attack\" max_lv=\"" + std::to_string(t.maxLevel) + "\" up_need=\"" +
                    std::to_string(t.upNeed) + "\" open_need=\"" + std::to_string(t.openNeed) +
                    "\" open_dscp=\"after more\"/>";
        }
        Put("talent.xml", rows + "</root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<TalentConfig>()->LoadSync());
    }

    static TalentData* Data() { return DynamicData::GetInstance()->GetData<TalentData>(); }
    // Puts a learned talent straight into the data, without a message. Call it before Open() so
    // that the first load of the screen sees it.
    static void Learn(unsigned int talentId, unsigned int level, unsigned int points = 0)
    {
        TalentEntry e;
        // Keeps the entry's own id apart from the talent id, so that one cannot pass for the
        // other: talent 2 is entry 502.
        e.id = 500 + talentId;
        e.talentId = talentId;
        e.level = level;
        e.points = points;
        Data()->UpdateTalent(e);
    }

    // Makes the leading actor on the first call and changes the same one afterwards, so loops can
    // call it for each case. The points are stored through SetTalentExp. The default level 5 lies
    // inside the purchase row for levels 1 to 20.
    void Actor(uint32_t gold, uint32_t points, uint32_t level = 5)
    {
        LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
        if (!actor) {
            maintest::ActorFields f;
            actor = MakeActor(f);
        }
        ASSERT_NE(actor, nullptr);
        actor->SetGold(gold);
        actor->SetLevel(level);
        actor->SetTalentExp(points);
    }

    // Also sets screen, which CellOf and ResetOf use without a check, so a test must open the
    // screen before it looks for cells.
    TalentController* Open()
    {
        screen = OpenScreen<TalentController>("Talent", nullptr, 0);
        if (screen) {
            Frame(0.01f); // the delayed reload
        }
        return screen;
    }

    static std::string Label(const std::string& path)
    {
        auto* label = dynamic_cast<BWUIRichLabel*>(Find(path.c_str()));
        // A missing label, or a widget of another type, gives a text that no test expects. The
        // comparison then fails with a readable message instead of a null access.
        return label ? label->GetText() : "<none>";
    }
    BWUIWidget* Upgrade() { return Find((kAttribute + "/Btn_Upgrade").c_str()); }
    // The visible cell holding a talent, or the title line of a section.
    BWUIWidget* CellOf(unsigned int talentId)
    {
        // Looks through the first 40 grid indices, so a table with more lines than that needs a
        // higher bound.
        for (int i = 0; i < 40; ++i) {
            BWUIWidget* cell = Cell(screen->GetGrid(), i);
            BWUIWidget* content = Child<BWUIWidget>(cell, "CellContent");
            BWUIWidget* button = Child<BWUIWidget>(cell, "Btn_Cell");
            // The button carries the talent id in its user value, and the visibility check passes
            // over cells whose talent part is hidden. The result is the button and not the cell,
            // so callers go through its parent to reach the cell's other parts.
            if (content && content->IsVisible() && button && button->GetUserIntB() == int(talentId)) {
                return button;
            }
        }
        return nullptr;
    }
    // Sections count from 0 while talent types count from 1, so ResetOf(1) is the button that
    // resets type 2.
    BWUIWidget* ResetOf(int section)
    {
        for (int i = 0; i < 40; ++i) {
            BWUIWidget* cell = Cell(screen->GetGrid(), i);
            BWUIWidget* title = Child<BWUIWidget>(cell, "TitleContent");
            BWUIWidget* reset = Child<BWUIWidget>(cell, "Btn_Reset");
            if (title && title->IsVisible() && reset && reset->GetUserIntB() == section) {
                return reset;
            }
        }
        return nullptr;
    }
    // The peer keeps the frames of earlier cases, so tests note this count before a tap and then
    // expect exactly one more.
    size_t Count(uint16_t type) { return peer.GetFramesOfType(type).size(); }

    TalentController* screen = nullptr;
};

// The three float lists are indexed by section. Where the height is 0 no panel is expected, and
// the offsets at that index are not compared.
struct SectionCase
{
    std::vector<unsigned int> counts; // talents of types 1, 2, 3
    std::vector<float> heights;        // per section, 0 for none
    std::vector<float> outer;
    std::vector<float> inner;
};

// One table per test: the tables are read once per process run of a case.
class TalentSectionTest : public TalentTest, public testing::WithParamInterface<SectionCase>
{
};

TEST_P(TalentSectionTest, SectionBackgroundsStackTheNonEmptySectionsFromTheTop)
{
    const SectionCase& c = GetParam();
    Actor(0, 0);
    std::vector<TalentDef> defs;
    unsigned int id = 1;
    for (unsigned int type = 1; type <= 3; ++type) {
        for (unsigned int k = 0; k < c.counts[type - 1]; ++k) {
            // Ids run on across the types. With counts { 0, 2, 5 } talents 1 and 2 are of type 2,
            // so talent 1 exists there and must still not be selected.
            defs.push_back({ id++, type, 10, 1, 0 });
        }
    }
    PutTalents(defs);
    ASSERT_NE(Open(), nullptr);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        BWUIWidget* outer = screen->GetSectionPanel(s, false);
        BWUIWidget* inner = screen->GetSectionPanel(s, true);
        if (c.heights[s] == 0) {
            EXPECT_EQ(outer, nullptr);
            continue;
        }
        ASSERT_NE(outer, nullptr);
        ASSERT_NE(inner, nullptr);
        EXPECT_FLOAT_EQ(outer->GetSize().width, 567.0f);
        EXPECT_FLOAT_EQ(outer->GetSize().height, c.heights[s]);
        // The inner panel is 40 shorter and starts 40 lower, so both end on the same line: 10 +
        // 160 and 50 + 120 are both 170.
        EXPECT_FLOAT_EQ(inner->GetSize().height, c.heights[s] - 40.0f);
        EXPECT_FLOAT_EQ(outer->GetOffsetTop(), c.outer[s]);
        EXPECT_FLOAT_EQ(inner->GetOffsetTop(), c.inner[s]);
    }
    // The first talent of type 1 is selected, or nothing when there is none.
    EXPECT_EQ(screen->GetSelectedTalent(), c.counts[0] ? 1u : 0u);
    // With nothing selected the whole detail panel is hidden, not just emptied.
    EXPECT_EQ(Find(kAttribute.c_str())->IsVisible(), c.counts[0] != 0);
}

// The heights fit rows of four talents at 50 + 110 x rows: four talents take one row and 160, five
// take two rows and 270. Each section starts where the one before it ends, so the outer offsets
// are 10, 10 + 160 = 170 and 170 + 270 = 440.
INSTANTIATE_TEST_SUITE_P(
    Sections, TalentSectionTest,
    testing::Values(SectionCase{ { 4, 5, 1 }, { 160, 270, 160 }, { 10, 170, 440 }, { 50, 210, 480 } },
                    // An empty section takes no room; without a type-1 talent the first panels stand at 10.
                    SectionCase{ { 0, 2, 5 }, { 0, 160, 270 }, { 0, 10, 170 }, { 0, 50, 210 } }));

TEST_F(TalentTest, TheDetailShowsTheLevelFormsAndTheBarOfATalentWithoutLevelsIsFull)
{
    // Three talents of one type cover the three forms of the detail: talent 1 will be at its
    // highest level, talent 2 has a maximum of 0, and talent 3 will be at level 1 of 3.
    PutTalents({ { 1, 1, 3, 2, 0 }, { 2, 1, 0, 2, 0 }, { 3, 1, 3, 2, 0 } });
    Learn(1, 3);
    Learn(3, 1);
    Actor(0, 5);
    ASSERT_NE(Open(), nullptr);
    auto* bar = dynamic_cast<BWUIProgressView*>(Find((kAttribute + "/ProgLv/ProgressBar").c_str()));
    ASSERT_NE(bar, nullptr);
    // Talent 1 at its highest level.
    EXPECT_EQ(screen->GetSelectedTalent(), 1u);
    EXPECT_FALSE(Upgrade()->IsVisible());
    EXPECT_FLOAT_EQ(bar->GetPercentage(), 100.0f);
    // Level 3 gives 2 + 3 x 2 = 8.
    EXPECT_EQ(Label(kAttribute + "/Label_Current_Effect_Desc"), "Attack +8");
    EXPECT_EQ(Label(kAttribute + "/Label_NextLv_Effect_Desc"), "Top");
    EXPECT_EQ(Label(kAttribute + "/Label_Cost_Tip"), "Top");
    // Talent 2 has no levels: a full bar, and level 0 = max 0 is the unlearned form with the button.
    TapWidget(CellOf(2));
    Frame(0);
    EXPECT_EQ(screen->GetSelectedTalent(), 2u);
    EXPECT_TRUE(Upgrade()->IsVisible());
    // Level 0 of 0 has no ratio to show, so a full bar is the rule for it rather than the result
    // of a division.
    EXPECT_FLOAT_EQ(bar->GetPercentage(), 100.0f);
    EXPECT_EQ(Label(kAttribute + "/Label_Current_Effect_Desc"), "Learn for level 1");
    EXPECT_EQ(Label(kAttribute + "/Label_NextLv_Effect_Desc"), "Attack +2");
    // Talent 3 in between; the frame moved with the selection.
    TapWidget(CellOf(3));
    Frame(0);
    // Level 1 of 3 is a third, which a float cannot hold exactly, hence the tolerance.
    EXPECT_NEAR(bar->GetPercentage(), 100.0f / 3.0f, 0.01f);
    EXPECT_EQ(Label(kAttribute + "/Label_NextLv_Effect_Desc"), "Attack +5");
    EXPECT_EQ(Label(kAttribute + "/Label_Cost_Tip"), "Costs 2");
    // CellOf returns the button, and the selection frame is found through the cell above it.
    // Talent 2 was selected just before, so its frame must have gone.
    EXPECT_TRUE(Child<BWUIWidget>(CellOf(3)->GetParentWidget(), "ItemFrame")->IsVisible());
    EXPECT_FALSE(Child<BWUIWidget>(CellOf(2)->GetParentWidget(), "ItemFrame")->IsVisible());
    EXPECT_EQ(Label(kTop + "Label_Talent_Points"), "Points 5");
    EXPECT_EQ(Label(kTop + "Label_Talent_FightPower"), "Power 16");
}

TEST_F(TalentTest, TheUpgradeSendsExactlyTheCostAndRefusesAClosedTalentOrTooFewPoints)
{
    struct Case
    {
        unsigned int points;
        unsigned int talent;
        const char* toast; // null: the request goes
    };
    // Three points just pay the cost of 3, and two are one short. In the last case nine points
    // would pay, but talent 2 needs 50 to open and nothing is invested, so the refusal must name
    // the closed talent and not the points.
    const Case cases[] = { { 3, 1, nullptr }, { 2, 1, "Need 3 points" }, { 9, 2, "Closed: after more" } };
    PutTalents({ { 1, 1, 10, 3, 0 }, { 2, 1, 10, 3, 50 } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points * 10 + c.talent);
        Actor(0, c.points);
        ASSERT_NE(Open(), nullptr);
        // Talent 1 is selected when the screen opens, so a tap is needed just for another one.
        if (c.talent != 1) {
            TapWidget(CellOf(c.talent));
            Frame(0);
        }
        const size_t before = Count(TalentMessageProcesser::kRequestType);
        TapWidget(Upgrade());
        PassToast();
        if (c.toast) {
            NoneSent(TalentMessageProcesser::kRequestType);
            EXPECT_EQ(Count(TalentMessageProcesser::kRequestType), before);
            ASSERT_FALSE(ShownToasts().empty());
            EXPECT_EQ(ShownToasts().back(), c.toast);
        } else {
            const auto frames = Sent(TalentMessageProcesser::kRequestType, before + 1);
            ASSERT_EQ(frames.size(), before + 1);
            // The body is the message number, the talent id and the cost, 12 bytes in total.
            EXPECT_EQ(frames.back().body, Le({ { 4, 12007 }, { 4, 1 }, { 4, 3 } }));
        }
        // Closes and removes the screen so that the next case opens a new one, which reads that
        // case's points.
        GameControllerManager::GetInstance()->CloseController("TalentWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

// The four cases stand on the edges of the checks. Ten bought of ten is at the limit, and so is
// none bought where the limit is 0. Gold equal to the price of 20 is enough, and 19 is not.
TEST_F(TalentTest, TheBuyButtonWaitsForThePriceAndChecksTheLimitAndTheGold)
{
    PutTalents({ { 1, 1, 10, 1, 0 } });
    struct Case
    {
        unsigned int bought;
        unsigned int gold;
        unsigned int level;
        const char* toast; // null: the purchase opens
    };
    // The limit is 10 at levels 1..20; level 30 has no row (limit 0). The price is 20.
    const Case cases[] = { { 10, 100, 5, "Bought all" }, { 0, 100, 30, "Bought all" }, { 3, 20, 5, nullptr },
                           { 3, 19, 5, "Gold short" } };
    StandIns({ "BuyTalentPointWnd" });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bought * 1000 + c.gold);
        Actor(c.gold, 0, c.level);
        Data()->SetBoughtPointCount(c.bought);
        Data()->SetBuyPointPrice(20);
        // Forgets what earlier cases opened. The last case follows the one that opens the
        // purchase, and its check for an empty list would fail otherwise.
        maintest::Opened().clear();
        ASSERT_NE(Open(), nullptr);
        // The price question went out, and the button waits for its answer.
        EXPECT_FALSE(Sent(899).empty());
        BWUIWidget* add = Find((kTop + "Btn_Add").c_str());
        EXPECT_FALSE(add->IsEnabled());
        // The answer is not played as a message. The count and the price are already in the data,
        // and this notification alone tells the screen that they have arrived, which enables the
        // button.
        ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_talent_price_and_times_update", nullptr);
        Frame(0);
        EXPECT_TRUE(add->IsEnabled());
        TapWidget(add);
        PassToast();
        if (c.toast) {
            ASSERT_FALSE(ShownToasts().empty());
            EXPECT_EQ(ShownToasts().back(), c.toast);
            EXPECT_TRUE(maintest::Opened().empty());
        } else {
            ASSERT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
            EXPECT_EQ(maintest::Opened(), (std::vector<std::string>{ "BuyTalentPointWnd" }));
            // The purchase is closed before the talent screen, so nothing of it remains open for
            // the next case.
            GameControllerManager::GetInstance()->CloseController("BuyTalentPointWnd");
        }
        GameControllerManager::GetInstance()->CloseController("TalentWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(TalentTest, ResettingASectionAsksFirstAndSendsItsTypeOnlyOnConfirm)
{
    PutTalents({ { 1, 1, 10, 1, 0 }, { 2, 2, 10, 1, 0 } });
    // The entry keeps its points at 0, yet its section counts as invested, so the level of 2 is
    // what makes the reset possible.
    Learn(2, 2);
    Actor(0, 0);
    ASSERT_NE(Open(), nullptr);
    // Section 0 has nothing invested.
    ASSERT_NE(ResetOf(0), nullptr);
    TapWidget(ResetOf(0));
    PassToast();
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "Nothing invested");
    const size_t before = Count(TalentMessageProcesser::kRequestType);
    // The box's other buttons send nothing.
    for (int button : { 1, 2 }) {
        ember::brightwork::BWBundle* bundle = ember::brightwork::BWBundle::Create();
        bundle->PutUInt32("talent_type", 1);
        screen->OnResetConfirmed(0, button, "", bundle);
    }
    ASSERT_NE(ResetOf(1), nullptr);
    TapWidget(ResetOf(1));
    ASSERT_TRUE(PumpOpen(Boxes()));
    // Section 1 takes the name of type 2, "defence", and puts it into the "Reset %s?" text.
    EXPECT_EQ(Boxes()->GetBoxes().back().text, "Reset defence?");
    TapWidget(Find("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY"));
    Frame(0);
    const auto frames = Sent(TalentMessageProcesser::kRequestType, before + 1);
    ASSERT_EQ(frames.size(), before + 1);
    // The request carries the type, 2, and not the section index, 1.
    EXPECT_EQ(frames.back().body, Le({ { 4, 12011 }, { 4, 2 } }));
}

TEST_F(TalentTest, TheRulesShowTheirTextInOneCellFromTheTop)
{
    Put("TalentRule.xml", commontest::ReadLayout("TalentRule.xml"));
    GameControllerManager* manager = GameControllerManager::GetInstance();
    // The maker found under the window's name builds the factory from the layout file and that
    // name, so the table entry for the rules is tested along with the screen.
    manager->RegisterControllerFactory(FindGameScreenFactoryMaker("TalentRuleWnd")("TalentRule.xml", "TalentRuleWnd"));
    // The second round runs after the controller was removed, so it checks that the factory can
    // make a new one that fills its cell again.
    for (int round = 0; round < 2; ++round) {
        auto* rules = dynamic_cast<TalentRuleController*>(manager->GetController("TalentRuleWnd"));
        ASSERT_NE(rules, nullptr);
        ASSERT_TRUE(manager->OpenController("TalentRuleWnd", nullptr));
        ASSERT_TRUE(PumpOpen(rules));
        // The grid is filled a moment after opening, so the cells are looked up after this frame.
        Frame(0.01f);
        ASSERT_NE(Cell(rules->GetGrid(), 0), nullptr);
        EXPECT_EQ(Child<BWUIRichLabel>(Cell(rules->GetGrid(), 0), "Label_Desc")->GetText(), "The rules");
        EXPECT_EQ(Cell(rules->GetGrid(), 1), nullptr);
        TapWidget(Find("TalentRuleWnd/TalentRuleFrame/BtnClose"));
        Settle();
        EXPECT_FALSE(rules->IsOpened());
        manager->RemoveUnusedController();
    }
}

class BuyTalentPointTest : public TalentTest
{
protected:
    // Opens the purchase on its own, without the talent screen. The gold and the bought count must
    // be set before it opens, because its first texts and its maximum are worked out from them.
    BuyTalentPointController* OpenBuy(unsigned int bought, unsigned int gold)
    {
        PutTalents({ { 1, 1, 10, 1, 0 } });
        Actor(gold, 0);
        Data()->SetBoughtPointCount(bought);
        buy = OpenScreen<BuyTalentPointController>("BuyTalentPoint", nullptr, 0);
        return buy;
    }
    // The tail must begin with a slash, since kBuy has none at its end. The frame afterwards lets
    // the tap take effect before the labels are read.
    void Press(const char* tail) { TapWidget(Find((kBuy + tail).c_str())); Frame(0); }
    std::string CountText() { return Label(kBuy + "/Panel_Operate/Label_Buy_Num"); }
    std::string PriceText() { return Label(kBuy + "/Panel_Price/Label_Price"); }

    BuyTalentPointController* buy = nullptr;
};

TEST_F(BuyTalentPointTest, TheCountStaysWithinWhatTheGoldBuysAndThePriceFollowsIt)
{
    // Limit 10, bought 3, gold for 4 more points at 10 each.
    ASSERT_NE(OpenBuy(3, 45), nullptr);
    // The limit leaves 10 - 3 = 7 points to buy, which is the second number in the count, and the
    // count starts at 1.
    EXPECT_EQ(Label(kBuy + "/Label_Tip"), "Limit 10, bought 3");
    EXPECT_EQ(CountText(), "Buy 1 of 7");
    EXPECT_EQ(PriceText(), "10");
    Press("/Panel_Operate/Btn_Max");
    // Points 4 to 7 cost 10 each, so 45 gold pays for four with 5 left over. The maximum follows
    // the gold, while the text goes on naming the 7 that the limit allows.
    EXPECT_EQ(CountText(), "Buy 4 of 7");
    EXPECT_EQ(PriceText(), "40");
    Press("/Panel_Operate/Btn_Incrase");
    PassToast();
    EXPECT_EQ(CountText(), "Buy 4 of 7");
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "At the most");
    // Three taps lead from 4 to 1, and the fourth shows that the count does not fall below 1.
    for (int i = 0; i < 4; ++i) {
        Press("/Panel_Operate/Btn_Decrase");
    }
    EXPECT_EQ(CountText(), "Buy 1 of 7");
}

TEST_F(BuyTalentPointTest, AddTenStopsAtTheMaximumAndPricesCrossTheirRanges)
{
    // Bought 9: points 10 (10 gold) and 11.. (20 gold); the limit leaves 1; gold covers it.
    Put("buy_talent_point.xml", "<root><b id=\"1\" min_lv=\"1\" max_lv=\"20\" buy_num=\"15\"/></root>");
    // The raised limit must be in place before this call. It leaves 15 - 9 = 6 points, and the 110
    // gold pays for exactly those six, so both bounds meet at the same number.
    ASSERT_NE(OpenBuy(9, 110), nullptr);
    // 10 + 20 x 5 = 110: six points.
    EXPECT_EQ(buy->GetMaximumCount(), 6u);
    // From 1, ten more would be 11, so the count is held at 6.
    Press("/Panel_Operate/Btn_Add_10");
    EXPECT_EQ(CountText(), "Buy 6 of 6");
    Press("/Panel_Operate/Btn_Decrase");
    Press("/Panel_Operate/Btn_Decrase");
    Press("/Panel_Operate/Btn_Decrase");
    EXPECT_EQ(CountText(), "Buy 3 of 6");
    // Points 10, 11 and 12 cost 10 + 20 + 20 = 50, so the price is summed point by point across
    // the two ranges.
    EXPECT_EQ(PriceText(), "50");
}

TEST_F(BuyTalentPointTest, ConfirmSendsTheCountAndOnlyASuccessfulReplyCloses)
{
    ASSERT_NE(OpenBuy(3, 45), nullptr);
    Press("/Panel_Operate/Btn_Incrase");
    const size_t before = Count(TalentMessageProcesser::kRequestType);
    Press("/BtnBuyTalentPointComfirm");
    const auto frames = Sent(TalentMessageProcesser::kRequestType, before + 1);
    ASSERT_EQ(frames.size(), before + 1);
    // The count of 2 comes from the one tap on the increase button. The request carries the count
    // alone, without the price.
    EXPECT_EQ(frames.back().body, Le({ { 4, 12009 }, { 4, 2 } }));
    // A refusal keeps the screen and its count.
    Play(TalentMessageProcesser::kReplyType, Le({ { 4, 12010 }, { 4, 15003 } }));
    Settle();
    EXPECT_TRUE(buy->IsOpened());
    EXPECT_EQ(CountText(), "Buy 2 of 7");
    // The value after the message number decides: 10000 closes the screen, where 15003 above kept
    // it open. The 5 is the new bought count, the 3 from before plus the 2 just bought, and it is
    // what the data must hold afterwards.
    Play(TalentMessageProcesser::kReplyType, Le({ { 4, 12010 }, { 4, 10000 }, { 4, 25 }, { 4, 2 }, { 4, 5 }, { 4, 10 } }));
    Settle();
    EXPECT_FALSE(buy->IsOpened());
    EXPECT_EQ(Data()->GetBoughtPointCount(), 5u);
}

} // namespace
