// What the shipped set shows after a fight and on a hero's page, read back from the widgets and the
// drawn pixels: the win panel of an arena, expedition and activity fight (the reply handled by its
// message, the gained experience and every bar standing where the player's and the hero's
// experience stand), and the four evaluation bars of every shipped hero, each as long as its value.
#include "ShippedScreensFixture.h"

#include <algorithm>
#include <cstring>

#include "BWBundle.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUITableView.h"
#include "BattleController.h"
#include "BattleInfoData.h"
#include "CharacterData.h"
#include "DynamicData.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "HeroRecords.h"
#include "LevelExpConfig.h"
#include "NetMessages.h"

using namespace shippedtest;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

// A received frame of the type: the 8-byte head, then the body's 32-bit words.
template <class Message>
void Receive(uint16_t type, std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> frame(8 + 4 * words.size());
    const uint16_t head[4] = { 1, static_cast<uint16_t>(frame.size()), type, 0 };
    std::memcpy(frame.data(), head, 8);
    size_t at = 8;
    for (uint32_t w : words) {
        std::memcpy(frame.data() + at, &w, 4);
        at += 4;
    }
    Message message;
    ASSERT_TRUE(message.Decode(frame.data(), static_cast<uint32_t>(frame.size())));
    message.Process();
}

CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

void Own(uint64_t dbId, unsigned int cfgId, unsigned int level, unsigned int exp)
{
    HeroRecord record{};
    record.dbId = dbId;
    record.secondId = 1;
    record.cfgId = cfgId;
    record.star = 1;
    record.heroClass = 1;
    record.level = level;
    record.exp = exp;
    record.combat = 100;
    record.gauge1 = 10000;
    Characters()->UpdateHero(record, 1, 0);
    Characters()->RefreshHeroLists();
}

// The fighter record of an own hero as the battle start stores it.
BattleHeroInfo OwnFighter(uint64_t dbId, uint32_t cfgId)
{
    BattleHeroInfo info;
    const uint32_t words[][2] = { { 0, uint32_t(dbId) }, { 4, uint32_t(dbId >> 32) }, { 12, cfgId }, { 16, 1 },
                                  { 24, 100 },         { 28, 100 },                  { 36, 100 }, { 40, 1 } };
    for (const auto& w : words) {
        std::memcpy(info.record + w[0], &w[1], 4);
    }
    return info;
}

float Percent(unsigned int exp, unsigned int need)
{
    return 100.0f * float(exp) / float(need);
}

// The design point's colour on the drawn surface (the fixture's window is 960x640 at scale 1).
std::array<uint8_t, 4> At(BWUIWidget* w, float x, float y, const std::function<std::array<uint8_t, 4>(float, float)>& read)
{
    const ember::EMCoord p = w->convertToWorldSpace(ember::EMCoord(x, y));
    return read(p.x, p.y);
}

int Saturation(const std::array<uint8_t, 4>& p)
{
    return std::max({ p[0], p[1], p[2] }) - std::min({ p[0], p[1], p[2] });
}

std::string Rgb(const std::array<uint8_t, 4>& p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

class ShippedResultsTest : public ShippedScreensFixture
{
protected:
    LevelExpConfig* Levels() { return GameConfig::GetInstance()->GetConfig<LevelExpConfig>(); }

    template <class T>
    static T* Under(BWUIWidget* root, const char* path)
    {
        return root ? dynamic_cast<T*>(root->GetWidgetByPath(path)) : nullptr;
    }

    std::function<std::array<uint8_t, 4>(float, float)> Reader()
    {
        return [this](float x, float y) { return Pixel(x, y); };
    }
};

// Each fight's reply, handled as the network hands it over, leaves the win panel showing what the
// fight paid: the arena and the expedition pay no experience, the activity dungeon the player's
// only. Every bar stands at the experience the player and the hero have after the fight (a result
// that paid nothing used to leave them empty, as for a level 0).
TEST_F(ShippedResultsTest, EachFightsWinShowsWhatItPaidAndItsBarsStandAtTheExperienceHeld)
{
    ASSERT_NE(Levels(), nullptr);
    const unsigned int playerNeed = Levels()->GetPlayerExp(3);
    const unsigned int heroNeed = Levels()->GetHeroExp(4);
    ASSERT_GT(playerNeed, 40u);
    ASSERT_GT(heroNeed, 55u);
    struct Case
    {
        const char* what;
        std::function<void()> reply;
        const char* expNum;
        unsigned int playerExpAfter;
    };
    const Case cases[] = {
        { "arena", [] { Receive<MsgArenaOperateResult>(14002, { 14022, 10000, 0, 1, 0 }); }, "+0", 10 },
        { "expedition",
          [] { Receive<CMsgExpeditionCopy>(19002, { 19008, 10000, 0, 1, 0, 5, 1, 2, 0, 0, 0 }); }, "+0", 10 },
        // An activity dungeon's win: level 3, 40 experience (30 more), strength, silver, cooling and items.
        { "activity",
          [] { Receive<CMsgBattle>(8001, { 8022, 10000, 0, 3, 40, 50, 0, 100, 1, 0, 0, 0 }); }, "+30", 40 },
    };
    GameControllerManager* manager = GameControllerManager::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
        actor->SetLevel(3);
        actor->SetExp(10);
        Own(501, 100201, 4, 55);
        BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
        battle->ClearBattle();
        battle->ClearResult();
        battle->AddHero(OwnFighter(501, 100201));
        ASSERT_TRUE(manager->OpenController("BattleWnd", nullptr));
        auto* screen = dynamic_cast<BattleController*>(manager->GetController("BattleWnd"));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(PumpOpened(screen));
        screen->SetStars(3);
        c.reply();
        for (int i = 0; i < 200; ++i) {
            Frame(0.05f);
            EndFrame();
        }
        BWUIWidget* frame = screen->GetWindow();
        auto* expNum = Under<BWUIRichLabel>(frame, "BattleFrame/WinWnd/BigYellowBar/ExpPanel/EXPNum");
        auto* playerBar = Under<BWUIProgressView>(frame, "BattleFrame/WinWnd/BigYellowBar/ExpPanel/EXPProgress");
        ASSERT_NE(expNum, nullptr);
        ASSERT_NE(playerBar, nullptr);
        EXPECT_TRUE(Under<BWUIWidget>(frame, "BattleFrame/WinWnd")->IsVisible());
        EXPECT_EQ(expNum->GetText(), c.expNum);
        EXPECT_EQ(actor->GetExp(), c.playerExpAfter);
        EXPECT_NEAR(playerBar->GetPercentage(), Percent(c.playerExpAfter, playerNeed), 0.5f);
        auto* grid = Under<BWUIWidget>(frame, "BattleFrame/WinWnd/HeroBkg/ResultHeroGrid");
        BWUIWidget* cell = grid ? grid->FindWidgetByName("CellPanel") : nullptr;
        ASSERT_NE(cell, nullptr);
        auto* heroBar = dynamic_cast<BWUIProgressView*>(cell->FindWidgetByName("ExpCell"));
        auto* heroExp = dynamic_cast<BWUIRichLabel*>(cell->FindWidgetByName("Exp"));
        ASSERT_NE(heroBar, nullptr);
        ASSERT_NE(heroExp, nullptr);
        EXPECT_EQ(heroExp->GetText(), "EXP+0");
        EXPECT_NEAR(heroBar->GetPercentage(), Percent(55, heroNeed), 0.5f);
        manager->CloseController("BattleWnd");
        for (int i = 0; i < 4; ++i) {
            Frame(0.1f);
            EndFrame();
        }
        SettleLoads();
    }
}

// Every shipped hero's page lists its four evaluations, each bar as long as the hero's value (a
// full bar past 100), drawn in its own colour up to that length and not beyond it.
TEST_F(ShippedResultsTest, EveryHerosFourEvaluationBarsAreAsLongAsItsValues)
{
    const HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    ASSERT_NE(heroes, nullptr);
    GameControllerManager* manager = GameControllerManager::GetInstance();
    const unsigned int shown[] = { 100001, 100101, 100201, 100301, 100401 };
    for (unsigned int cfgId : shown) {
        SCOPED_TRACE(cfgId);
        const HeroRow* row = heroes->GetHero(cfgId);
        ASSERT_NE(row, nullptr);
        const unsigned int values[4] = { row->evaluate_phy_atk, row->evaluate_phy_def, row->evaluate_magic_atk,
                                          row->evaluate_magic_def };
        const uint64_t dbId = 900 + cfgId % 1000;
        Own(dbId, cfgId, 1, 0);
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt64("sel_hero_db_id", dbId);
        bundle->PutUInt32("hero_position", 0);
        ASSERT_TRUE(manager->OpenController("HeroDetailWnd", bundle));
        BWUIController* screen = manager->GetController("HeroDetailWnd");
        ASSERT_TRUE(PumpOpened(screen));
        for (int i = 0; i < 5; ++i) {
            Frame(0.05f);
            EndFrame();
        }
        SettleLoads();
        EndFrame(true);
        // The evaluation rows in the table's order (rows scrolled out of the view are not asked).
        std::vector<BWUIProgressView*> bars;
        std::function<void(BWUIWidget*)> collect = [&](BWUIWidget* w) {
            auto* panel = w->GetName() == "PropertyBar" && w->IsVisible() ? w : nullptr;
            if (panel) {
                if (auto* bar = dynamic_cast<BWUIProgressView*>(panel->FindWidgetByName("AttBar"))) {
                    bars.push_back(bar);
                }
                return;
            }
            ember::EMArray* children = w->GetChildWidgets();
            for (uint32_t i = 0; children && i < children->count(); ++i) {
                collect(static_cast<BWUIWidget*>(children->objectAtIndex(i)));
            }
        };
        collect(screen->GetWindow());
        ASSERT_EQ(bars.size(), 4u);
        // Cells come from the table in any order: sort them top to bottom as drawn.
        std::sort(bars.begin(), bars.end(), [](BWUIWidget* a, BWUIWidget* b) {
            return a->convertToWorldSpace(ember::EMCoord(0, 0)).y > b->convertToWorldSpace(ember::EMCoord(0, 0)).y;
        });
        std::vector<std::array<uint8_t, 4>> looks;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const float expected = values[i] > 100 ? 100.0f : float(values[i]);
            EXPECT_GT(values[i], 0u) << "an evaluation without a value draws no bar";
            EXPECT_NEAR(bars[i]->GetPercentage(), expected, 0.01f);
            const float end = bars[i]->GetSize().width * expected / 100.0f;
            const float middle = bars[i]->GetSize().height / 2;
            // Inside the filled part the bar's own picture shows, in a strong colour; past its end
            // the page's parchment.
            const auto inside = At(bars[i], end * 0.5f, middle, Reader());
            const auto last = At(bars[i], end - 3, middle, Reader());
            EXPECT_GT(Saturation(inside), 60) << Rgb(inside);
            EXPECT_GT(Saturation(last), 60) << Rgb(last);
            if (expected < 95.0f) {
                const auto past = At(bars[i], end + 4, middle, Reader());
                EXPECT_LT(Saturation(past), 60) << Rgb(past);
            }
            looks.push_back(inside);
        }
        // Four pictures, one a row.
        for (size_t a = 0; a < looks.size(); ++a) {
            for (size_t b = a + 1; b < looks.size(); ++b) {
                EXPECT_NE(Rgb(looks[a]), Rgb(looks[b])) << a << " and " << b;
            }
        }
        manager->CloseController("HeroDetailWnd");
        for (int i = 0; i < 4; ++i) {
            Frame(0.1f);
            EndFrame();
        }
        SettleLoads();
    }
}

} // namespace
