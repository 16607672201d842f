// The node panel and the sweeps against the loopback peer: the panel's texts, the strength, ticket
// and star refusals in their order, the exact request bodies, the sweep results revealed section by
// section with the close button dead until the last, the elite attempts and their purchase.
#include "CopyFixture.h"

#include "BWBundle.h"
#include "BWUIGridView.h"
#include "BWUIRichLabel.h"
#include "CharacterManager.h"
#include "LeadingActor.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::ActorFields;
using maintest::U32s;

namespace {

class CopyNodeTest : public copytest::CopyFixture
{
protected:
    // The map opened from equipment on a node's panel.
    CopyController* OpenOn(uint32_t node)
    {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt32("copy_node_id", node);
        bundle->PutInt32("is_elite", node >= 20000 ? 1 : 0);
        bundle->PutInt32("is_equip_material", 1);
        return OpenCopy(bundle);
    }

    // An 8016 of n sweeps, each with `goods` goods, and one closing section of one goods.
    static std::vector<uint8_t> SweepReply(uint32_t n, uint32_t goods)
    {
        std::vector<uint32_t> words = { 8016, 10000, n };
        for (uint32_t s = 1; s <= n; ++s) {
            words.push_back(s);
            words.push_back(goods);
            for (uint32_t g = 0; g < goods; ++g) {
                words.push_back(4002);
                words.push_back(1);
            }
        }
        words.insert(words.end(), { 1, 1, 4001, 2 });
        words.push_back(n);
        for (uint32_t s = 0; s < n; ++s) {
            words.push_back(30);
            words.push_back(100);
        }
        words.insert(words.end(), { 0, 90, 1300, 100, 1, 42, 0, 0 });
        std::vector<uint8_t> body;
        for (uint32_t w : words) {
            for (int i = 0; i < 4; ++i) {
                body.push_back(uint8_t(w >> (8 * i)));
            }
        }
        return body;
    }

    // The frames of a type after the first `before` of them, once they are written.
    std::vector<GameServerPeer::Frame> After(uint16_t type, size_t before, size_t wanted = 1)
    {
        std::vector<GameServerPeer::Frame> frames = Sent(type, before + wanted);
        if (wanted == 0) {
            Network::GetInstance()->SendQueued();
            peer.WaitForFrames(peer.GetFrames().size() + 1, 150);
            frames = peer.GetFramesOfType(type);
        }
        return std::vector<GameServerPeer::Frame>(frames.begin() + std::min(before, frames.size()), frames.end());
    }

    bool CloseEnabled() { return C<BWUIWidget>("RushWnd/Bkg/InfoBkg/BtnClose")->IsEnabled(); }
};

TEST_F(CopyNodeTest, ThePanelShowsTheNodeWithCaptionMonstersAndDrops)
{
    ActorFields actor;
    actor.strength = 100;
    MakeActor(actor);
    Pass(10005, 2, true);
    Tickets(4);
    ASSERT_NE(OpenOn(10005), nullptr);
    EXPECT_EQ(C<BWUIRichLabel>("CopyNodeWnd/Name")->GetText(), "Pack Leader");
    EXPECT_EQ(C<BWUIRichLabel>("CopyNodeWnd/Cost")->GetText(), "8");
    EXPECT_EQ(C<BWUIRichLabel>("CopyNodeWnd/Tickets")->GetText(), "4");
    EXPECT_EQ(C<BWUIButton>("CopyNodeWnd/BtnRushTen")->GetTitleLabel()->GetText(),
              GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(20400016u, 10u));
    EXPECT_EQ(C<BWUIRichLabel>("CopyNodeWnd/LeftTimesPanel/LeftTimes")->GetText(), "3/3");
    EXPECT_FALSE(C<BWUIWidget>("CopyNodeWnd/LeftTimesPanel")->isVisible());
    // Wave 4 lists three monsters, the pack's level-5 leader last: the boss frames mark it, the
    // level-3 wolves before it wear the common ones.
    auto* monsters = C<BWUIGridView>("CopyNodeWnd/CopyDefHeroGrid");
    EXPECT_EQ(monsters->GetIndexCount(), 3);
    // Its four goods and the tome page, which the road node before it gives only once.
    EXPECT_EQ(C<BWUIGridView>("CopyNodeWnd/CopyAwardGrid")->GetIndexCount(), 5);
    auto level = [](BWUIWidget* cell) {
        auto* info = dynamic_cast<BWBundle*>(cell->FindWidgetByName("BtnLookInfo")->GetUserObject());
        return info ? info->GetUInt32("lv") : 0u;
    };
    BWUIWidget* boss = monsters->CellAtIndex(2);
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->FindWidgetByName("ImgBox_2")->isVisible());
    EXPECT_FALSE(boss->FindWidgetByName("ImgBox_1")->isVisible());
    EXPECT_EQ(level(boss), 5u);
    for (int i : { 0, 1 }) {
        BWUIWidget* wolf = monsters->CellAtIndex(i);
        ASSERT_NE(wolf, nullptr);
        EXPECT_TRUE(wolf->FindWidgetByName("ImgBox_1")->isVisible());
        EXPECT_FALSE(wolf->FindWidgetByName("ImgBox_2")->isVisible());
        EXPECT_EQ(level(wolf), 3u);
    }
}

TEST_F(CopyNodeTest, SweepRefusalsComeInOrderAndExactStrengthSendsTheRequest)
{
    struct Case
    {
        const char* name;
        uint32_t strength;
        unsigned tickets;
        uint32_t stars;
        uint32_t box;
        uint32_t toast;
        bool sent;
    };
    // Node 10002 costs 6: ten sweeps take 60.
    const Case cases[] = {
        { "no ticket", 60, 0, 2, 0, 20400048, false },
        { "never passed", 60, 1, 0, 0, 20400043, false },
        { "exactly enough", 60, 1, 2, 0, 0, true },
        // Last: the strength request's waiting window stays over the screen.
        { "one strength short", 59, 1, 2, 20690054, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
        if (!actor) {
            actor = MakeActor({});
        }
        actor->SetStrength(c.strength);
        Data<CopyInfoData>()->_Clear();
        Data<BackPackData>()->ClearItems();
        Pass(10001, 3, false);
        Pass(10002, c.stars, true);
        if (c.tickets) {
            Tickets(c.tickets);
        }
        const size_t toasts = ShownToasts().size();
        const size_t before = peer.GetFramesOfType(8000).size();
        ASSERT_NE(OpenOn(10002), nullptr);
        TapWidget(C<BWUIWidget>("CopyNodeWnd/BtnRushTen"));
        Frame(0);
        const auto frames = After(8000, before, c.sent ? 1 : 0);
        if (c.sent) {
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].body, U32s({ 8015, 10002, 10 }));
            EXPECT_EQ(frames[0].body.size(), 12u);
        } else {
            EXPECT_TRUE(frames.empty());
        }
        if (c.box) {
            EXPECT_EQ(BoxText(), Text(c.box));
            // Its confirm asks for the strength purchase.
            const size_t asked = peer.GetFramesOfType(899).size();
            Confirm();
            const auto strength = After(899, asked);
            ASSERT_EQ(strength.size(), 1u);
            EXPECT_EQ(strength[0].body, U32s({ 4002 }));
            Calm();
        }
        if (c.toast) {
            ASSERT_GT(ShownToasts().size(), toasts);
            EXPECT_EQ(ShownToasts().back(), Text(c.toast));
        }
        GameControllerManager::GetInstance()->CloseController("CopyWnd");
        Calm();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(CopyNodeTest, ThreeSweepsRevealOneAfterAnotherThenTheClosingSection)
{
    ActorFields actor;
    actor.strength = 100;
    MakeActor(actor);
    Pass(10002, 3, true);
    Tickets(1);
    CopyController* copy = OpenOn(10002);
    ASSERT_NE(copy, nullptr);
    Play(8001, SweepReply(3, 2));
    ASSERT_TRUE(C<BWUIWidget>("RushWnd")->isVisible());
    EXPECT_TRUE(copy->IsRevealRunning());
    EXPECT_FALSE(CloseEnabled());
    auto* grid = C<BWUIGridView>("RushWnd/Bkg/InfoBkg/RushAwardGrid");
    std::vector<uint32_t> seen = { copy->GetRevealedSweeps() };
    for (int i = 0; i < 200 && copy->IsRevealRunning(); ++i) {
        Frame(0.05f);
        if (copy->GetRevealedSweeps() != seen.back()) {
            seen.push_back(copy->GetRevealedSweeps());
        }
        if (copy->IsRevealRunning()) {
            EXPECT_FALSE(CloseEnabled());
        }
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{ 0, 1, 2, 3 }));
    EXPECT_FALSE(copy->IsRevealRunning());
    EXPECT_TRUE(CloseEnabled());
    // Three sweep sections and the closing one.
    EXPECT_EQ(copy->GetSectionCount(grid), 4);
    // The reveal ends on the closing section, which lists goods alone: its title shows no figures
    // of experience or silver, where a sweep's title shows what that sweep paid.
    int closing = 0;
    BWUIWidget* container = grid->FindWidgetByName("ScrollViewContainer");
    ASSERT_NE(container, nullptr);
    EMArray* cells = container->GetChildWidgets();
    for (uint32_t i = 0; cells && i < cells->count(); ++i) {
        auto* cell = dynamic_cast<BWUIWidget*>(cells->objectAtIndex(i));
        BWUIWidget* title = cell ? cell->FindWidgetByName("TitleBkg") : nullptr;
        if (!cell->isVisible() || !title || !title->isVisible()) {
            continue;
        }
        auto* exp = dynamic_cast<BWUIRichLabel*>(cell->FindWidgetByName("Exp"));
        ASSERT_NE(exp, nullptr);
        if (!exp->isVisible()) {
            ++closing;
            EXPECT_FALSE(cell->FindWidgetByName("Silver")->isVisible());
            EXPECT_FALSE(cell->FindWidgetByName("SilverMark")->isVisible());
        } else {
            EXPECT_NE(exp->GetText(), "+0");
        }
    }
    EXPECT_EQ(closing, 1);
    TapWidget(C<BWUIWidget>("RushWnd/Bkg/InfoBkg/BtnClose"));
    Frame(0);
    EXPECT_FALSE(C<BWUIWidget>("RushWnd")->isVisible());
}

// The grid builds only cells in view and the reveal stops its scrolling: without bringing each
// revealed section into view the pop-in of a section below never runs and the close stays dead.
TEST_F(CopyNodeTest, TenSweepsRevealAllElevenSectionsAndFreeTheClose)
{
    ActorFields actor;
    actor.strength = 100;
    MakeActor(actor);
    Pass(10002, 3, true);
    Tickets(1);
    CopyController* copy = OpenOn(10002);
    ASSERT_NE(copy, nullptr);
    Play(8001, SweepReply(10, 2));
    for (int i = 0; i < 600 && copy->IsRevealRunning(); ++i) {
        Frame(0.05f);
    }
    EXPECT_FALSE(copy->IsRevealRunning());
    EXPECT_EQ(copy->GetRevealedSweeps(), 10u);
    EXPECT_EQ(copy->GetSectionCount(C<BWUIGridView>("RushWnd/Bkg/InfoBkg/RushAwardGrid")), 11);
    EXPECT_TRUE(CloseEnabled());
}

TEST_F(CopyNodeTest, EliteAttemptsAndTheirPurchase)
{
    ActorFields actor;
    actor.strength = 100;
    actor.level = 5;
    MakeActor(actor);
    for (uint32_t node = 10001; node <= 10005; ++node) {
        Pass(node, 3, node == 10005);
    }
    Pass(20111, 3, true, 3);
    CopyController* copy = OpenOn(20111);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(C<BWUIWidget>("CopyNodeWnd/LeftTimesPanel")->isVisible());
    EXPECT_EQ(C<BWUIRichLabel>("CopyNodeWnd/LeftTimesPanel/LeftTimes")->GetText(), "0/3");
    EXPECT_EQ(C<BWUIButton>("CopyNodeWnd/BtnRushTen")->GetTitleLabel()->GetText(),
              GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(20400016u, 3u));
    // No attempt left: the fight is refused.
    TapWidget(C<BWUIWidget>("CopyNodeWnd/BtnFight"));
    Frame(0);
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), Text(20400044));
    Calm();

    const size_t asked = peer.GetFramesOfType(899).size();
    TapWidget(C<BWUIWidget>("CopyNodeWnd/LeftTimesPanel/BtnBuyLeftTimes"));
    Frame(0);
    auto frames = After(899, asked);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, U32s({ 4014, 1 }));

    copy->OnBuyTimesInfo(20, 2, 2);
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), Text(20400045));
    Calm();
    copy->OnBuyTimesInfo(20, 1, 2);
    EXPECT_EQ(BoxText(), GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(20400046u, 20u));
    const size_t bought = peer.GetFramesOfType(8000).size();
    Confirm();
    frames = After(8000, bought);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, U32s({ 8006, 20111 }));
}

} // namespace
