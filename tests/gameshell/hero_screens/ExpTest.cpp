// The experience screen and the experience item screen through touches on the headless surface:
// taps and holds on a box or a hero with the peer answering at once or held back, the request body,
// the level cap, the bar's run on a level gain and without, the rising "Lv Up!", the cells redrawn
// for a hero in view only, the star row, and the refusals without an item.
#include <gtest/gtest.h>

#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "BackPackMessageProcesser.h"
#include "ExpController.h"
#include "HeroScreensFixture.h"
#include "MessageProcesserManager.h"
#include "Network.h"
#include "UseExpItemController.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

const std::string kBg = "ExpWnd/ExpFrame/bg/";

std::vector<uint8_t> Le(std::initializer_list<std::pair<int, uint64_t>> fields)
{
    std::vector<uint8_t> out;
    for (const auto& f : fields) {
        for (int i = 0; i < f.first; ++i) {
            out.push_back(uint8_t(f.second >> (8 * i)));
        }
    }
    return out;
}

// Heroes 1101 (config 101, 3 stars) and 1102 (102); levels need 100 experience each up to level 5,
// and the player's level 1 lets heroes rise to level 3. Goods 22001..22003; the backpack holds
// item 9001 of goods 22001.
class ExpFixture : public herotest::HeroScreensFixture
{
protected:
    void SetUp() override
    {
        HeroScreensFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // 110..129 for the cases that need more heroes than a screen shows.
        std::vector<herotest::HeroDef> defs = { { 101, 1, 1, 1, 0, 0 }, { 102, 2, 2, 1, 0, 0 } };
        for (unsigned int i = 0; i < 20; ++i) {
            defs.push_back({ 110 + i, 1, 1, 1, 0, 0 });
        }
        PutHeroes(defs);
        PutTexts({ { 20000141, "No items" }, { 20500178, "None left" }, { 20500179, "Capped" }, { 20690037, "+%u" },
                   { 20690038, "Lv %u" } });
        PutLevels("<r lv=\"1\" exp=\"10\" hero_exp=\"100\" hero_lv_limit=\"3\"/><r lv=\"2\" exp=\"10\" hero_exp=\"100\"/>"
                  "<r lv=\"3\" exp=\"10\" hero_exp=\"100\"/><r lv=\"4\" exp=\"10\" hero_exp=\"0\"/>");
        PutGoods("<o obj_id=\"22001\" name=\"S\" tex=\"icon_22001.png\" color=\"1\" type=\"6\" max=\"999\" hero_exp=\"20\"/>"
                 "<o obj_id=\"22002\" name=\"M\" tex=\"icon_22002.png\" color=\"2\" type=\"6\" max=\"999\" hero_exp=\"50\"/>"
                 "<o obj_id=\"22003\" name=\"L\" tex=\"icon_22003.png\" color=\"3\" type=\"6\" max=\"999\" hero_exp=\"90\"/>");
        maintest::ActorFields f;
        f.level = 1;
        ASSERT_NE(MakeActor(f), nullptr);
        OwnAt(1101, 101, 1, 0, 3);
        OwnAt(1102, 102, 1, 0, 1);
        Items(20);
        Processer()->SetReady(true);
    }

    static BackPackMessageProcesser* Processer()
    {
        return MessageProcesserManager::GetInstance()->GetProcesser<BackPackMessageProcesser>();
    }
    static void OwnAt(uint64_t dbId, unsigned int cfgId, unsigned int level, unsigned int exp, unsigned int star)
    {
        HeroRecord record{};
        record.dbId = dbId;
        record.secondId = 1;
        record.cfgId = cfgId;
        record.star = star;
        record.heroClass = 1;
        record.level = level;
        record.exp = exp;
        record.combat = 100 + cfgId;
        Characters()->UpdateHero(record, 1, 0);
        Characters()->RefreshHeroLists();
    }
    static void Items(unsigned int count)
    {
        BackPackItem item;
        item.itemId = 9001;
        item.goodsId = 22001;
        item.count = count;
        DynamicData::GetInstance()->GetData<BackPackData>()->UpdateItem(item);
        DynamicData::GetInstance()->GetData<BackPackData>()->SetSelectedItem(9001);
    }
    // 6012: the item left and the hero's new level and experience.
    std::vector<uint8_t> Used(uint64_t hero, unsigned int cfgId, unsigned int level, unsigned int exp, unsigned int left)
    {
        std::vector<uint8_t> body = Le({ { 4, 6012 }, { 4, 10000 }, { 4, 1 }, { 8, 9001 }, { 4, 22001 }, { 4, 0 }, { 4, 0 },
                                         { 4, left }, { 4, 1 } });
        const std::vector<uint8_t> record = Le({ { 8, hero }, { 4, cfgId }, { 8, 1 }, { 4, 3 }, { 4, 1 }, { 4, level },
                                                 { 4, exp }, { 4, 100 + cfgId }, { 4, 0 }, { 4, 0 } });
        body.insert(body.end(), record.begin(), record.end());
        return body;
    }
    size_t Requests() { return peer.GetFramesOfType(BackPackMessageProcesser::kRequestType).size(); }
    // Frames of 0.05 s for the time given; each request is answered at once (the item count going
    // down) when answer is set. The requests sent in that time.
    int Hold(float seconds, bool answer, uint64_t hero = 1101, unsigned int cfgId = 101)
    {
        int sent = 0;
        for (float t = 0; t < seconds - 0.001f; t += 0.05f) {
            Frame(0.05f);
            if (!Processer()->IsReady() && !m_waiting) {
                ++sent;
                m_waiting = true;
                EXPECT_EQ(Sent(BackPackMessageProcesser::kRequestType, m_counted + 1).size(), m_counted + 1);
                ++m_counted;
                if (answer) {
                    Answer(hero, cfgId);
                }
            }
        }
        return sent;
    }
    void Answer(uint64_t hero, unsigned int cfgId, unsigned int level = 1, unsigned int exp = 10)
    {
        m_left = m_left > 0 ? m_left - 1 : 0;
        Play(6000, Used(hero, cfgId, level, exp, m_left));
        m_waiting = false;
    }
    void Press(BWUIWidget* w)
    {
        const ember::EMCoord c = Centre(w);
        Touch(0, c.x, c.y);
    }
    void Release(BWUIWidget* w, bool inside)
    {
        const ember::EMCoord c = Centre(w);
        Touch(2, inside ? c.x : c.x + 400.0f, inside ? c.y : c.y + 200.0f);
        Frame(0);
    }
    // Whether a tap, press or tick sent one more request (answered at once).
    bool OneMore()
    {
        Frame(0);
        if (Processer()->IsReady()) {
            return false;
        }
        EXPECT_EQ(Sent(BackPackMessageProcesser::kRequestType, m_counted + 1).size(), m_counted + 1);
        ++m_counted;
        m_waiting = true;
        return true;
    }

    size_t m_counted = 0;
    bool m_waiting = false;
    unsigned int m_left = 20;
};

class ExpTest : public ExpFixture
{
protected:
    ExpController* Open(uint64_t hero = 1101)
    {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt64("sel_hero_db_id", hero);
        screen = OpenScreen<ExpController>("Exp", bundle, 0);
        return screen;
    }
    BWUIWidget* Box(int n) { return Find((kBg + "box_bg_" + std::to_string(n) + "/box/btnBox").c_str()); }
    BWUIProgressView* Bar() { return dynamic_cast<BWUIProgressView*>(Find((kBg + "Panel_Exp_Bg/Exp_Bar_Bg/ExpBar").c_str())); }
    std::string Label(const std::string& tail)
    {
        auto* label = dynamic_cast<BWUIRichLabel*>(Find((kBg + tail).c_str()));
        return label ? label->GetText() : "<none>";
    }

    ExpController* screen = nullptr;
};

TEST_F(ExpTest, AHoldUsesAnItemEveryThreeTenthsAndATapOne)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Label("box_bg_1/box/num_bg/num"), "20");
    EXPECT_EQ(Label("box_bg_2/exp"), "+50");
    // A hold of 1 s: three uses, none at the release.
    Press(Box(1));
    EXPECT_EQ(Hold(1.0f, true), 3);
    Release(Box(1), true);
    EXPECT_FALSE(OneMore());
    // A tap under 0.3 s: one, at the release.
    Press(Box(1));
    Hold(0.1f, true);
    Release(Box(1), true);
    EXPECT_TRUE(OneMore());
    Answer(1101, 101);
    // Pressing, dragging off and letting go before 0.3 s: none.
    Press(Box(1));
    EXPECT_EQ(Hold(0.2f, true), 0);
    Release(Box(1), false);
    EXPECT_FALSE(OneMore());
    EXPECT_EQ(Hold(0.5f, true), 0);
    // A hold released off after a tick: the next tap uses one.
    Press(Box(1));
    EXPECT_EQ(Hold(0.4f, true), 1);
    Release(Box(1), false);
    EXPECT_EQ(Hold(0.5f, true), 0);
    TapWidget(Box(1));
    EXPECT_TRUE(OneMore());
    Answer(1101, 101);
}

TEST_F(ExpTest, ATickWhileAReplyWaitsSendsNothingAndTheTimerGoesOn)
{
    ASSERT_NE(Open(), nullptr);
    Press(Box(1));
    EXPECT_EQ(Hold(0.65f, false), 1);
    // Still waiting: the tick at 0.6 s sent nothing.
    EXPECT_EQ(Requests(), m_counted);
    Answer(1101, 101);
    EXPECT_EQ(Hold(0.3f, false), 1);
    Release(Box(1), true);
    Answer(1101, 101);
}

TEST_F(ExpTest, TheRequestCarriesTheHeroAndTheFirstEntryOfTheGoods)
{
    ASSERT_NE(Open(), nullptr);
    TapWidget(Box(1));
    ASSERT_TRUE(OneMore());
    const auto frames = Sent(BackPackMessageProcesser::kRequestType);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Le({ { 4, 6011 }, { 8, 1101 }, { 4, 1 }, { 8, 9001 }, { 4, 1 } }));
    EXPECT_EQ(frames[0].body.size(), 28u);
}

TEST_F(ExpTest, HoldingPastTheLastItemToastsTheErrorAndStops)
{
    Items(1);
    m_left = 1;
    ASSERT_NE(Open(), nullptr);
    Press(Box(1));
    EXPECT_EQ(Hold(1.2f, true), 1);
    PassToast();
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "No items" }));
    Release(Box(1), true);
    EXPECT_FALSE(OneMore());
}

TEST_F(ExpTest, AHeroAtItsCapOneBelowTheNeedIsRefusedAndOnePointLowerItIsNot)
{
    struct Case
    {
        unsigned int exp;
        bool sends;
    };
    for (const Case& c : { Case{ 99, false }, Case{ 98, true } }) {
        SCOPED_TRACE(c.exp);
        OwnAt(1101, 101, 3, c.exp, 3);
        Processer()->SetReady(true);
        ASSERT_NE(Open(), nullptr);
        TapWidget(Box(1));
        PassToast();
        EXPECT_EQ(OneMore(), c.sends);
        if (!c.sends) {
            ASSERT_FALSE(ShownToasts().empty());
            EXPECT_EQ(ShownToasts().back(), "Capped");
        }
        GameControllerManager::GetInstance()->CloseController("ExpWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(ExpTest, ALevelGainRunsTheBarToTheTopAndBackAndFloatsLvUp)
{
    OwnAt(1101, 101, 1, 80, 3);
    ASSERT_NE(Open(), nullptr);
    EXPECT_FLOAT_EQ(Bar()->GetPercentage(), 80.0f);
    EXPECT_EQ(Label("lv"), "Lv 1");
    EXPECT_EQ(Label("Panel_Exp_Bg/Exp_Bar_Bg/LabelExp"), "80/100");
    TapWidget(Box(1));
    ASSERT_TRUE(OneMore());
    BWUIWidget* frame = Find("ExpWnd/ExpFrame");
    const size_t children = frame->getChildrenCount();
    Answer(1101, 101, 2, 20);
    // The floating text is on the frame; the level text waits for the bar.
    EXPECT_EQ(frame->getChildrenCount(), children + 1);
    EXPECT_EQ(Label("lv"), "Lv 1");
    // Up to the top in 0.05 s, then from the bottom to the new share in 0.05 s (an action's first
    // frame starts it).
    Frame(0.01f);
    Frame(0.045f);
    EXPECT_GT(Bar()->GetPercentage(), 95.0f);
    Frame(0.06f);
    Frame(0);
    EXPECT_FLOAT_EQ(Bar()->GetPercentage(), 20.0f);
    EXPECT_EQ(Label("lv"), "Lv 2");
    EXPECT_EQ(Label("Panel_Exp_Bg/Exp_Bar_Bg/LabelExp"), "20/100");
    for (int i = 0; i < 8; ++i) {
        Frame(0.1f);
    }
    EXPECT_EQ(frame->getChildrenCount(), children);
}

TEST_F(ExpTest, AFullBarThatStaysFullStillRunsToTheTopAndBack)
{
    OwnAt(1101, 101, 0, 10, 3);
    ASSERT_NE(Open(), nullptr);
    // Level 0 needs 0: a full bar, not a division by zero.
    EXPECT_FLOAT_EQ(Bar()->GetPercentage(), 100.0f);
    TapWidget(Box(1));
    ASSERT_TRUE(OneMore());
    Answer(1101, 101, 0, 30);
    // Not above the current share: the two-step run, whose end writes the labels.
    EXPECT_EQ(Label("Panel_Exp_Bg/Exp_Bar_Bg/LabelExp"), "10/0");
    Frame(0.01f);
    Frame(0.045f);
    EXPECT_EQ(Label("Panel_Exp_Bg/Exp_Bar_Bg/LabelExp"), "10/0");
    Frame(0.06f);
    Frame(0);
    EXPECT_EQ(Label("Panel_Exp_Bg/Exp_Bar_Bg/LabelExp"), "30/0");
    EXPECT_FLOAT_EQ(Bar()->GetPercentage(), 100.0f);
}

TEST_F(ExpTest, WithoutAHeroTheLayoutTextsStay)
{
    ASSERT_NE(Open(0), nullptr);
    EXPECT_EQ(Label("name"), "Hero");
    EXPECT_EQ(Label("lv"), "Level");
    EXPECT_EQ(Label("Panel_Exp_Bg/Exp_Bar_Bg/LabelExp"), "0/0");
}

class UseExpItemTest : public ExpFixture
{
protected:
    UseExpItemController* Open()
    {
        screen = OpenScreen<UseExpItemController>("UseExpItem", nullptr, 0);
        if (screen) {
            Frame(0.01f);
        }
        return screen;
    }
    BWUIWidget* CellOf(uint64_t hero)
    {
        for (int i = 0; i < 8; ++i) {
            BWUIWidget* button = Child<BWUIWidget>(Cell(screen->GetGrid(), i), "BtnHero");
            if (button && button->GetUserInt64B() == int64_t(hero)) {
                return Cell(screen->GetGrid(), i);
            }
        }
        return nullptr;
    }
    BWUIWidget* ButtonOf(uint64_t hero) { return Child<BWUIWidget>(CellOf(hero), "BtnHero"); }
    BWUIProgressView* BarOf(uint64_t hero) { return Child<BWUIProgressView>(CellOf(hero), "ExpBar"); }

    UseExpItemController* screen = nullptr;
};

TEST_F(UseExpItemTest, AHoldReleasedOffSwallowsTheNextTapAndTheOneAfterUsesAnItem)
{
    Processer()->SetReady(false);
    ASSERT_NE(Open(), nullptr);
    // The opening makes the processer ready.
    EXPECT_TRUE(Processer()->IsReady());
    BWUIWidget* button = ButtonOf(1101);
    ASSERT_NE(button, nullptr);
    // A 1 s hold released on the hero: three uses, the release's click only clears the flag.
    Press(button);
    EXPECT_EQ(Hold(1.0f, true), 3);
    Release(button, true);
    EXPECT_FALSE(OneMore());
    TapWidget(button);
    EXPECT_TRUE(OneMore());
    Answer(1101, 101);
    // Released off after a tick: the next tap is swallowed, the one after it uses one.
    Press(button);
    EXPECT_EQ(Hold(0.4f, true), 1);
    Release(button, false);
    EXPECT_EQ(Hold(0.5f, true), 0);
    TapWidget(button);
    EXPECT_FALSE(OneMore());
    TapWidget(button);
    EXPECT_TRUE(OneMore());
    Answer(1101, 101);
    // A tap under 0.3 s uses one; pressing and dragging off before 0.3 s none.
    TapWidget(button);
    EXPECT_TRUE(OneMore());
    Answer(1101, 101);
    Press(button);
    EXPECT_EQ(Hold(0.2f, true), 0);
    Release(button, false);
    EXPECT_FALSE(OneMore());
}

TEST_F(UseExpItemTest, WithoutTheItemEveryUseIsRefused)
{
    struct Case
    {
        uint64_t selected;
        unsigned int count;
    };
    ASSERT_NE(Open(), nullptr);
    for (const Case& c : { Case{ 0, 5 }, Case{ 9001, 0 } }) {
        Items(c.count);
        DynamicData::GetInstance()->GetData<BackPackData>()->SetSelectedItem(c.selected);
        TapWidget(ButtonOf(1101));
        PassToast();
        EXPECT_FALSE(OneMore());
        ASSERT_FALSE(ShownToasts().empty());
        EXPECT_EQ(ShownToasts().back(), "None left");
    }
}

TEST_F(UseExpItemTest, ALevelGainRunsTheCellBarAndFloatsLvUpHalfACell)
{
    OwnAt(1101, 101, 1, 80, 3);
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(BarOf(1101), nullptr);
    EXPECT_FLOAT_EQ(BarOf(1101)->GetPercentage(), 80.0f);
    TapWidget(ButtonOf(1101));
    ASSERT_TRUE(OneMore());
    BWUIWidget* frame = Find("UseExpItemWnd/UseExpItemFrame");
    const size_t children = frame->getChildrenCount();
    Answer(1101, 101, 2, 20);
    ASSERT_EQ(frame->getChildrenCount(), children + 1);
    auto* label = dynamic_cast<BWUIRichLabel*>(frame->getChildren()->lastObject());
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->IsAcceptEvent());
    EXPECT_FALSE(label->IsEnabled());
    const float y0 = label->getPosition().y;
    EXPECT_EQ(Child<BWUIRichLabel>(CellOf(1101), "LvNum")->GetText(), "2");
    EXPECT_EQ(Child<BWUIRichLabel>(CellOf(1101), "ExpAmount")->GetText(), "20 / 100");
    Frame(0.01f);
    Frame(0.045f);
    EXPECT_GT(BarOf(1101)->GetPercentage(), 95.0f);
    Frame(0.06f);
    EXPECT_FLOAT_EQ(BarOf(1101)->GetPercentage(), 20.0f);
    for (int i = 0; i < 5; ++i) {
        Frame(0.1f);
    }
    EXPECT_NEAR(label->getPosition().y - y0, 0.5f * CellOf(1101)->GetSize().height, 0.5f);
    for (int i = 0; i < 4; ++i) {
        Frame(0.1f);
    }
    EXPECT_EQ(frame->getChildrenCount(), children);

    // Without a level gain and with a target equal to the bar: straight, in 0.1 s.
    TapWidget(ButtonOf(1101));
    ASSERT_TRUE(OneMore());
    Answer(1101, 101, 2, 20);
    Frame(0.01f);
    Frame(0.05f);
    EXPECT_FLOAT_EQ(BarOf(1101)->GetPercentage(), 20.0f);
}

TEST_F(UseExpItemTest, TheStarRowShowsTheHerosStarsCentred)
{
    ASSERT_NE(Open(), nullptr);
    BWUIWidget* cell = CellOf(1101);
    ASSERT_NE(cell, nullptr);
    for (int i = 0; i < 5; ++i) {
        BWUIWidget* star = Child<BWUIWidget>(cell, ("Star" + std::to_string(i)).c_str());
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->IsVisible(), i < 3) << i;
    }
    BWUIWidget* first = Child<BWUIWidget>(cell, "Star0");
    // Three stars of 18 in a row of 90: they start at (90 - 54) / 2.
    EXPECT_FLOAT_EQ(first->GetOffsetLeft(), 18.0f);
    EXPECT_TRUE(Child<BWUIWidget>(cell, "HeroStarBkg")->IsVisible());
}

TEST_F(UseExpItemTest, ASuccessForAHeroOutOfViewRedrawsNothing)
{
    // Twenty more heroes, stronger: 1101 sorts into the last rows, out of view.
    for (unsigned int i = 0; i < 20; ++i) {
        HeroRecord record{};
        record.dbId = 2000 + i;
        record.secondId = 1;
        record.cfgId = 110 + i;
        record.star = 1;
        record.heroClass = 1;
        record.level = 1;
        record.combat = 5000 + i;
        Characters()->UpdateHero(record, 1, 0);
    }
    Characters()->RefreshHeroLists();
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(CellOf(1101), nullptr);
    const size_t visible = screen->GetGrid()->GetVisibleCellCount();
    BWUIWidget* frame = Find("UseExpItemWnd/UseExpItemFrame");
    const size_t children = frame->getChildrenCount();
    Play(6000, Used(1101, 101, 2, 20, 19));
    EXPECT_EQ(frame->getChildrenCount(), children);
    EXPECT_EQ(screen->GetGrid()->GetVisibleCellCount(), visible);
    EXPECT_EQ(CellOf(1101), nullptr);
}

} // namespace
