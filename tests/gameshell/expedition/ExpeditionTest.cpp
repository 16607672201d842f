// The expedition map and the difficulty choice through their layouts and the shipped node table:
// every path with its type, the node looks by progress read back from the surface, the box request
// by the opponents' states, the box and gold box awards through the loopback peer, the tool bar,
// the score ranking, and the difficulty cells' buttons, stars and health.
#include "ExpeditionFixture.h"

#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "RankNewData.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::U32s;

namespace {

// Plays the expedition map and the difficulty window through taps and checks the widgets, the
// drawn pixels and the frames that reach the peer. A case sets progress and opponents in the
// shared expedition data, opens a screen through the fixture, then taps and plays back replies
// built by hand with AwardReply. Data set before opening is there when the screen is built, while
// a later change is followed by a reload of the grid or a notification. DifficultyTest reuses
// these helpers and reaches its window by tapping the first node of the map.
class ExpeditionTest : public expeditiontest::ExpeditionFixture
{
protected:
    static bool IsGrey(const std::array<uint8_t, 4>& p)
    {
        // Neighbouring channels may differ by up to 11, which leaves room for rounding in the
        // drawing. The red of a lit node, 220, 40, 40, differs by 180 and is clearly not grey.
        // Alpha plays no part.
        return std::abs(int(p[0]) - int(p[1])) < 12 && std::abs(int(p[1]) - int(p[2])) < 12;
    }
    std::array<uint8_t, 4> PixelAt(BWUIWidget* w)
    {
        // Draws first, as the pixel comes from the surface and would otherwise show the state
        // before the last change.
        Draw();
        const EMCoord c = Centre(w);
        return Pixel(c.x, c.y);
    }
    void ToastsGone()
    {
        // Waits at most 100 frames of 0.1 s, ten seconds in all, and then goes on without
        // reporting a failure.
        for (int i = 0; i < 100 && Toasts() && Toasts()->IsActive(); ++i) {
            Frame(0.1f);
        }
    }
    // The box award replies: 19010 with its first block, 19012 with its second.
    static std::vector<uint8_t> AwardReply(uint32_t op, const std::vector<uint32_t>& words,
                                           const std::vector<BackPackItem>& items, uint32_t silver, uint32_t first)
    {
        // Builds the body in wire order: op, 10000, the caller's words, five figures and the item
        // count, the raw items and, for 19010 only, one closing word.
        std::vector<uint8_t> body = U32s({ op, 10000 });
        auto add = [&body](const std::vector<uint8_t>& more) { body.insert(body.end(), more.begin(), more.end()); };
        for (uint32_t w : words) {
            add(U32s({ w }));
        }
        // The silver here is the actor's new total and not the gain; the screen shows the
        // difference. The leading 15 comes back as the text on the gold box.
        add(U32s({ 15, 500, silver, 30, 60, uint32_t(items.size()) }));
        for (const BackPackItem& item : items) {
            // Items are copied as they lie in memory, so the layout of BackPackItem is the message
            // format: a changed field order or size changes the reply too.
            const uint8_t* raw = reinterpret_cast<const uint8_t*>(&item);
            body.insert(body.end(), raw, raw + sizeof(item));
        }
        // For 19012 the argument first is not used, which is why the caller passes 0 there.
        if (op == 19010) {
            add(U32s({ first }));
        }
        return body;
    }
    static BackPackItem Item(uint64_t id, uint32_t goods, uint32_t count)
    {
        BackPackItem item;
        item.itemId = id;
        item.goodsId = goods;
        item.count = count;
        return item;
    }
    std::string CellNum(int index)
    {
        auto* grid = E<BWUIGridView>("GetAwardWnd/GetAwardGrid");
        BWUIWidget* cell = grid ? grid->CellAtIndex(index) : nullptr;
        auto* num = cell ? dynamic_cast<BWUIRichLabel*>(cell->FindWidgetByName("Num")) : nullptr;
        // A missing grid, cell or label gives an empty text, so the comparison fails with a
        // readable message instead of a crash on null.
        return num ? num->GetText() : std::string();
    }
    std::string CellImage(int index)
    {
        auto* grid = E<BWUIGridView>("GetAwardWnd/GetAwardGrid");
        BWUIWidget* cell = grid ? grid->CellAtIndex(index) : nullptr;
        BWUIWidget* img = cell ? cell->FindWidgetByName("Img") : nullptr;
        return img ? img->GetSingleSpriteState().GetImage(0) : std::string();
    }
};

// Tests the layouts, not the behaviour: each path the screens rely on is paired with a check of
// its widget type, so a renamed or retyped widget is reported by its path.
TEST_F(ExpeditionTest, EveryPathTheScreensFindResolvesWithItsType)
{
    MakeActor({});
    ASSERT_NE(OpenExpedition(), nullptr);
    // These lambdas capture nothing and so convert to the plain function pointer in Case. A
    // dynamic_cast of null gives null, so a missing path fails the typed checks as well.
    auto grid = [](BWUIWidget* w) { return dynamic_cast<BWUIGridView*>(w) != nullptr; };
    auto rich = [](BWUIWidget* w) { return dynamic_cast<BWUIRichLabel*>(w) != nullptr; };
    auto atlas = [](BWUIWidget* w) { return dynamic_cast<BWUIAtlasLabel*>(w) != nullptr; };
    auto button = [](BWUIWidget* w) { return dynamic_cast<BWUIButton*>(w) != nullptr; };
    auto any = [](BWUIWidget* w) { return w != nullptr; };
    struct Case
    {
        const char* path;
        bool (*is)(BWUIWidget*);
    };
    const Case cases[] = {
        { "ExpeditionCopyMapWnd/ExpeditionNodeGrid", grid }, { "ExpeditionCopyMapWnd/ToolBkg", any },
        { "ExpeditionCopyMapWnd/PullBkg", any }, { "ExpeditionCopyMapWnd/PullBkg/PullImg", any },
        { "ExpeditionCopyMapWnd/ToolBkg/Score", atlas }, { "ExpeditionCopyMapWnd/BtnClose", button },
        { "ExpeditionCopyMapWnd/PullBkg/PullBtn", button }, { "ExpeditionCopyMapWnd/ToolBkg/RuleBtn", button },
        { "ExpeditionCopyMapWnd/ToolBkg/ShopBtn", button }, { "ExpeditionCopyMapWnd/ToolBkg/ScoreRankBtn", button },
        { "AwardDetailWnd", any }, { "AwardDetailWnd/Bg", any }, { "AwardDetailWnd/Bg/Silver", rich },
        { "AwardDetailWnd/Bg/Obj", rich }, { "AwardDetailWnd/Close", button }, { "GetAwardWnd", any },
        { "GetAwardWnd/GetAwardGrid", grid }, { "GetAwardWnd/ConfirmBtn", button }, { "GetMoreAwardWnd", any },
        { "GetMoreAwardWnd/SpecialAward_1", any }, { "GetMoreAwardWnd/SpecialAward_2", any },
        { "GetMoreAwardWnd/SpecialAward_3", any }, { "GetMoreAwardWnd/BasicAward_1", any },
        { "GetMoreAwardWnd/BasicAward_2", any }, { "GetMoreAwardWnd/Silver", rich }, { "GetMoreAwardWnd/Gold", rich },
        { "GetMoreAwardWnd/GoldBox/Gold", rich }, { "GetMoreAwardWnd/Box", any }, { "GetMoreAwardWnd/OpenBtn", button },
        { "GetMoreAwardWnd/ExitBtn", button }, { "ScoreRankWnd", any }, { "ScoreRankWnd/Bkg/RankGrid", grid },
        { "ScoreRankWnd/Bkg/Index", rich }, { "ScoreRankWnd/Bkg/Name", rich }, { "ScoreRankWnd/Bkg/Score", rich },
        { "ScoreRankWnd/Bkg/PassNum", rich }, { "ScoreRankWnd/Bkg/MyRank", rich }, { "ScoreRankWnd/Bkg/MyScore", rich },
        { "ScoreRankWnd/Bkg/AwardTime", rich }, { "ScoreRankWnd/Bkg/RankInfoBtn", button },
        { "ScoreRankWnd/Bkg/BtnClose", button }, { "RuleWnd", any }, { "RuleWnd/Bkg/RuleGrid", grid },
        { "RuleWnd/Bkg/BtnClose", button },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.is(E<BWUIWidget>(c.path))) << c.path;
    }
    // Parts of a grid cell are looked up in the template cell, which is there even when the grid
    // has no rows to show.
    BWUIWidget* map = E<BWUIGridView>("ExpeditionCopyMapWnd/ExpeditionNodeGrid")->GetTemplateCell();
    for (const char* part : { "MapBkg", "MapRoad" }) {
        EXPECT_NE(dynamic_cast<BWUIPanel*>(map->FindWidgetByName(part)), nullptr) << part;
    }
    BWUIWidget* award = E<BWUIGridView>("GetAwardWnd/GetAwardGrid")->GetTemplateCell();
    for (const char* part : { "ImgBox", "Img", "ColorPanel" }) {
        EXPECT_NE(award->FindWidgetByName(part), nullptr) << part;
    }
    EXPECT_NE(dynamic_cast<BWUIRichLabel*>(award->FindWidgetByName("Num")), nullptr);
    for (const char* slot : { "SpecialAward_1", "SpecialAward_2", "SpecialAward_3", "BasicAward_1", "BasicAward_2" }) {
        for (const char* part : { "ImgBox", "Img", "ColorPanel" }) {
            // The five award slots are fixed widgets and not grid cells, so their parts are
            // reached by full path.
            EXPECT_NE(E<BWUIWidget>(std::string("GetMoreAwardWnd/") + slot + "/" + part), nullptr) << slot << part;
        }
    }
    BWUIWidget* row = E<BWUIGridView>("ScoreRankWnd/Bkg/RankGrid")->GetTemplateCell();
    EXPECT_NE(row->FindWidgetByName("IndexItem"), nullptr);
    EXPECT_NE(dynamic_cast<BWUIAtlasLabel*>(row->FindWidgetByName("Index")), nullptr);
    EXPECT_NE(row->FindWidgetByName("Img"), nullptr);
    for (const char* part : { "Name", "Score", "PassNum" }) {
        EXPECT_NE(dynamic_cast<BWUIRichLabel*>(row->FindWidgetByName(part)), nullptr) << part;
    }
    // The difficulty window's cells and card.
    ASSERT_TRUE(GameControllerManager::GetInstance()->OpenController("ExpeditionDifficultyWnd", nullptr));
    ASSERT_TRUE(PumpOpen(GameControllerManager::GetInstance()->GetController("ExpeditionDifficultyWnd")));
    EXPECT_NE(D<BWUIButton>("BtnClose"), nullptr);
    for (int n = 1; n <= 3; ++n) {
        const std::string cell = "ExpeditionDifficultyCell_" + std::to_string(n) + "/";
        // The doubled c belongs to the widget's name; another spelling here would find nothing.
        EXPECT_TRUE(grid(D<BWUIWidget>(cell + "ExpeditionDifficcultHeroGrid"))) << n;
        EXPECT_TRUE(any(D<BWUIWidget>(cell + "Img"))) << n;
        EXPECT_TRUE(atlas(D<BWUIWidget>(cell + "lv_bg/lv"))) << n;
        for (const char* label : { "Name", "CombatItem", "ScoreItem" }) {
            EXPECT_TRUE(rich(D<BWUIWidget>(cell + label))) << n << label;
        }
        for (const char* star : { "star_1", "star_2", "star_3" }) {
            EXPECT_TRUE(any(D<BWUIWidget>(cell + star))) << n << star;
        }
        EXPECT_TRUE(button(D<BWUIWidget>(cell + "FightBtn"))) << n;
    }
    BWUIWidget* card = D<BWUIGridView>("ExpeditionDifficultyCell_1/ExpeditionDifficcultHeroGrid")->GetTemplateCell();
    EXPECT_NE(dynamic_cast<BWUIImageView*>(card->FindWidgetByName("HeroAvatar")), nullptr);
    EXPECT_NE(dynamic_cast<BWUIImageView*>(card->FindWidgetByName("HeroStarBkg")), nullptr);
    EXPECT_NE(dynamic_cast<BWUIProgressView*>(card->FindWidgetByName("HpCell")), nullptr);
    // Star0 and Star4 stand for the row of five, being its first and last.
    for (const char* part : { "ClassLevelPanel", "AvatarPanel", "Star0", "Star4" }) {
        EXPECT_NE(card->FindWidgetByName(part), nullptr) << part;
    }
}

// The user value is 1 for the open node and 0 for both passed and locked ones, so the picture and
// the colour have to tell those two apart.
TEST_F(ExpeditionTest, NodesAreOpenPassedOrLockedByTheProgressNode)
{
    MakeActor({});
    ExpeditionCopyController* map = OpenExpedition();
    ASSERT_NE(map, nullptr);
    // Progress 0: only the node with super 0 is open and lit.
    for (uint32_t id = 1; id <= 5; ++id) {
        ASSERT_NE(Node(id), nullptr) << id;
        EXPECT_EQ(Node(id)->GetUserIntA(), id == 1 ? 1 : 0) << id;
    }
    ASSERT_NE(map->GetFocusLight(), nullptr);
    // The light hangs on the road beside the nodes, not on the node it marks.
    EXPECT_EQ(map->GetFocusLight()->getParent(), Road());
    EXPECT_FALSE(IsGrey(PixelAt(Node(1))));
    EXPECT_TRUE(IsGrey(PixelAt(Node(3))));

    // Progress 2: the box is passed and shows its opened picture, the next fight is open.
    Expedition()->SetFirstFigure(2);
    // The map is already open, so its grid is reloaded to take up the new progress. Node looks its
    // widget up afresh on each call, so no pointer from before the reload is used afterwards.
    E<BWUIGridView>("ExpeditionCopyMapWnd/ExpeditionNodeGrid")->ReloadData(true);
    EXPECT_EQ(Node(2)->GetSingleSpriteState().GetImage(0), "expedition_chest_open.png");
    EXPECT_EQ(Node(2)->GetUserIntA(), 0);
    EXPECT_EQ(Node(1)->GetUserIntA(), 0);
    EXPECT_EQ(Node(3)->GetUserIntA(), 1);
    EXPECT_FLOAT_EQ(Node(2)->getScale(), 0.3f);
    // A passed box ignores touches.
    Opponent(1, 1, 2);
    ToastsGone();
    TapWidget(Node(2));
    EXPECT_TRUE(NoneSent(19001));
}

// Follows one box through all its steps: the request, the award list, the gold box offer and the
// gold box award. Each step needs the window the one before it left open.
TEST_F(ExpeditionTest, ABoxAsksWithTheFirstDifficultyItsFightWasFoughtAt)
{
    maintest::ActorFields actor;
    // The starting silver against which the reply's total of 1250 is measured.
    actor.silver = 1000;
    MakeActor(actor);
    // Progress 1 puts the first fight behind the player and makes node 2, the box, the open one.
    Expedition()->SetFirstFigure(1);
    // The states 0, 1 and 2 belong to difficulties 1, 2 and 3. The first that is not 0 is
    // difficulty 2, and that is the one the request must carry, although difficulty 3 is further
    // on.
    Opponent(1, 1, 0);
    Opponent(1, 2, 1);
    Opponent(1, 3, 2);
    ExpeditionCopyController* map = OpenExpedition();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(Node(2)->GetUserIntA(), 1);
    TapWidget(Node(2));
    const auto frames = Sent(19001);
    ASSERT_EQ(frames.size(), 1u);
    // Box id and difficulty are both 2 in this case, behind the op 19009.
    EXPECT_EQ(frames[0].body, U32s({ 19009, 2, 2 }));
    EXPECT_EQ(map->GetChosenBox(), 2u);
    EXPECT_FALSE(map->IsToolBarShown());

    // The box award: silver first, then the two items the reply brought.
    Play(19002, AwardReply(19010, { 1, 4001, 1, 4002, 0, 0, 4001, 4002, 4103 }, { Item(900, 4001, 3), Item(901, 4002, 1) },
                           1250, 2));
    Settle(1);
    EXPECT_TRUE(E<BWUIWidget>("GetAwardWnd")->isVisible());
    EXPECT_EQ(map->GetAwardMode(), 0u);
    EXPECT_EQ(CellImage(0), "comm_icon_silver.png");
    // The new total 1250 less the actor's 1000 makes 250. The silver takes cell 0, so the reply's
    // items move up by one: its first item is in cell 1.
    EXPECT_EQ(CellNum(0), "Silver x 250");
    EXPECT_EQ(CellImage(1), "icon_4001.png");
    EXPECT_EQ(CellNum(1), "Healing Herb x 3");
    EXPECT_EQ(CellImage(2), "icon_4002.png");
    EXPECT_EQ(CellNum(2), "Iron Ore x 1");

    // Confirm leads to the gold box, whose open asks for the chosen box.
    TapWidget(E<BWUIWidget>("GetAwardWnd/ConfirmBtn"));
    // A frame without time passing, enough for the tap to take effect.
    Frame(0);
    EXPECT_FALSE(E<BWUIWidget>("GetAwardWnd")->isVisible());
    EXPECT_TRUE(E<BWUIWidget>("GetMoreAwardWnd")->isVisible());
    // The first of the five figures that AwardReply writes.
    EXPECT_EQ(E<BWUIRichLabel>("GetMoreAwardWnd/GoldBox/Gold")->GetText(), "15");
    EXPECT_EQ(E<BWUIWidget>("GetMoreAwardWnd/BasicAward_1/Img")->GetSingleSpriteState().GetImage(0), "icon_4001.png");
    EXPECT_EQ(E<BWUIWidget>("GetMoreAwardWnd/BasicAward_2/Img")->GetSingleSpriteState().GetImage(0), "icon_4002.png");
    // 4103 is not among the items; it comes from the last of the nine words in the reply.
    EXPECT_EQ(E<BWUIWidget>("GetMoreAwardWnd/SpecialAward_3/Img")->GetSingleSpriteState().GetImage(0), "icon_4103.png");
    EXPECT_EQ(E<BWUIWidget>("GetMoreAwardWnd/Box")->GetSingleSpriteState().GetImage(0), "expedition_chest.png");
    TapWidget(E<BWUIWidget>("GetMoreAwardWnd/OpenBtn"));
    // The first request is still in the record, so two frames are asked for and the new one is at
    // index 1.
    const auto opened = Sent(19001, 2);
    ASSERT_EQ(opened.size(), 2u);
    // Opening the gold box names only the box; the difficulty is not sent again.
    EXPECT_EQ(opened[1].body, U32s({ 19011, 2 }));

    // The gold box brings its three pairs.
    Play(19002, AwardReply(19012, { 4001, 5, 4002, 6, 4103, 7 }, {}, 1250, 0));
    Settle(1);
    // Mode 1 is the gold box award. Its words are read as pairs of goods and count, so 4001, 5
    // becomes "Healing Herb x 5". No silver cell comes first, so the first pair is in cell 0.
    EXPECT_EQ(map->GetAwardMode(), 1u);
    EXPECT_TRUE(E<BWUIWidget>("GetAwardWnd")->isVisible());
    EXPECT_FALSE(E<BWUIWidget>("GetMoreAwardWnd")->isVisible());
    EXPECT_EQ(CellNum(0), "Healing Herb x 5");
    EXPECT_EQ(CellNum(1), "Iron Ore x 6");
    EXPECT_EQ(CellImage(2), "icon_4103.png");
    EXPECT_EQ(CellNum(2), "Guard Stone x 7");
}

TEST_F(ExpeditionTest, TheToolBarSlidesAwayOnceAndThePullBringsItBack)
{
    MakeActor({});
    ExpeditionCopyController* map = OpenExpedition();
    ASSERT_NE(map, nullptr);
    BWUIWidget* bar = E<BWUIWidget>("ExpeditionCopyMapWnd/ToolBkg");
    const float y = bar->getPositionY();
    // The scroll handler is called directly, and twice in a row, as a real scroll reports many
    // times. If the second call started a slide of its own, the bar would end further away than
    // its own height.
    map->OnGridScrolled(E<BWUIGridView>("ExpeditionCopyMapWnd/ExpeditionNodeGrid"));
    map->OnGridScrolled(E<BWUIGridView>("ExpeditionCopyMapWnd/ExpeditionNodeGrid"));
    // Gives the slide time to end, since the position is compared with its final value.
    Settle(8);
    EXPECT_FALSE(map->IsToolBarShown());
    EXPECT_FLOAT_EQ(bar->getPositionY(), y - bar->GetSize().height);
    EXPECT_TRUE(E<BWUIWidget>("ExpeditionCopyMapWnd/PullBkg")->isVisible());
    TapWidget(E<BWUIWidget>("ExpeditionCopyMapWnd/PullBkg/PullBtn"));
    Settle(8);
    EXPECT_TRUE(map->IsToolBarShown());
    // The bar must return to exactly the place noted at the start, or it would drift with each
    // round.
    EXPECT_FLOAT_EQ(bar->getPositionY(), y);
    EXPECT_FALSE(E<BWUIWidget>("ExpeditionCopyMapWnd/PullBkg")->isVisible());
}

TEST_F(ExpeditionTest, TheScoreRankingAsksAndShowsItsRowsAndTheUnrankedText)
{
    MakeActor({});
    // Set before the map opens, because the score label is read straight after opening. The same
    // figure serves as the player's own score in the ranking.
    Expedition()->SetSecondFigure(42);
    ExpeditionCopyController* map = OpenExpedition();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(E<BWUIAtlasLabel>("ExpeditionCopyMapWnd/ToolBkg/Score")->GetText(), "42");
    TapWidget(E<BWUIWidget>("ExpeditionCopyMapWnd/ToolBkg/ScoreRankBtn"));
    const auto frames = Sent(899);
    ASSERT_EQ(frames.size(), 1u);
    // 104 is the ranking asked for, and the rows below are stored under the same number.
    EXPECT_EQ(frames[0].body, U32s({ 4025, 104 }));
    RankData data;
    data.headers[0] = "Score";
    data.headers[1] = "Passed";
    // Four rows, one more than there are medal pictures, so that the last has to show its rank as
    // a number. The scores run from 100 down to 97 and the passed counts from 5 to 2.
    for (int i = 0; i < 4; ++i) {
        RankRow row;
        row.rank = uint32_t(i + 1);
        row.texts[0] = "expedition_avatar_1.png";
        row.texts[1] = "Player " + std::to_string(i + 1);
        row.texts[2] = std::to_string(100 - i);
        row.texts[3] = std::to_string(5 - i);
        data.rows.push_back(row);
    }
    // Takes the place of the peer's reply. The rows are stored before the notification goes out,
    // since the screen reads them when it is told.
    Data<RankNewData>()->SetRankData(104, data);
    BWNotificationCenter::GetInstance()->PostNotification("receive_rank_data");
    Frame(0);
    EXPECT_TRUE(E<BWUIWidget>("ScoreRankWnd")->isVisible());
    EXPECT_EQ(E<BWUIRichLabel>("ScoreRankWnd/Bkg/Score")->GetText(), "Score");
    EXPECT_EQ(E<BWUIRichLabel>("ScoreRankWnd/Bkg/PassNum")->GetText(), "Passed");
    // The data sets no rank for the player, so the unranked text stands here, while the score
    // beside it still comes from the expedition data.
    EXPECT_EQ(E<BWUIRichLabel>("ScoreRankWnd/Bkg/MyRank")->GetText(), Text(20100407));
    EXPECT_EQ(E<BWUIRichLabel>("ScoreRankWnd/Bkg/MyScore")->GetText(), "42");
    EXPECT_EQ(E<BWUIRichLabel>("ScoreRankWnd/Bkg/AwardTime")->GetText(), "00:00");
    auto* grid = E<BWUIGridView>("ScoreRankWnd/Bkg/RankGrid");
    ASSERT_NE(grid->CellAtIndex(3), nullptr);
    EXPECT_TRUE(grid->CellAtIndex(0)->FindWidgetByName("IndexItem")->isVisible());
    // Ranks 1 to 3 show a medal picture and hide the number; from rank 4 on it is the other way
    // round. Cell 1 is rank 2, hence rk_2nd.png.
    EXPECT_EQ(grid->CellAtIndex(1)->FindWidgetByName("IndexItem")->GetSingleSpriteState().GetImage(0), "rk_2nd.png");
    EXPECT_FALSE(grid->CellAtIndex(0)->FindWidgetByName("Index")->isVisible());
    EXPECT_FALSE(grid->CellAtIndex(3)->FindWidgetByName("IndexItem")->isVisible());
    auto* index = dynamic_cast<BWUIAtlasLabel*>(grid->CellAtIndex(3)->FindWidgetByName("Index"));
    EXPECT_TRUE(index->isVisible());
    EXPECT_EQ(index->GetText(), "4");
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(grid->CellAtIndex(2)->FindWidgetByName("Name"))->GetText(), "Player 3");
}

class DifficultyTest : public ExpeditionTest
{
protected:
    ExpeditionDifficultController* OpenDifficulty()
    {
        ExpeditionCopyController* map = OpenExpedition();
        if (!map) {
            return nullptr;
        }
        // The way in is the first node, which is open only while the progress is 0, and the
        // opponents should be in place before this tap.
        TapWidget(Node(1));
        GameControllerManager* screens = GameControllerManager::GetInstance();
        // Asks HasController first because GetController also hands out a controller for a screen
        // not yet opened, as OpenExpedition relies on. Without this check a tap that did nothing
        // could go unnoticed.
        auto* difficulty = screens->HasController("ExpeditionDifficultyWnd")
                               ? dynamic_cast<ExpeditionDifficultController*>(screens->GetController("ExpeditionDifficultyWnd"))
                               : nullptr;
        EXPECT_NE(difficulty, nullptr);
        if (difficulty) {
            EXPECT_TRUE(PumpOpen(difficulty));
            Settle(2);
        }
        return difficulty;
    }
    static BWUIWidget* Fight(int n)
    {
        // Cells are counted from 1, like the difficulties they show.
        return D<BWUIWidget>("ExpeditionDifficultyCell_" + std::to_string(n) + "/FightBtn");
    }
};

// State 1 on one difficulty shuts those still at 0. Without a 1 all three stay usable, the beaten
// ones at state 2 included.
TEST_F(DifficultyTest, WhileOneDifficultyIsFoughtTheUnfoughtOnesAreGreyAndDead)
{
    struct Case
    {
        const char* name;
        uint32_t states[3];
        bool usable[3];
    };
    const Case cases[] = {
        { "2 fought, 1 and 3 not", { 0, 1, 0 }, { false, true, false } },
        { "none fought", { 0, 0, 0 }, { true, true, true } },
        { "some beaten", { 2, 0, 2 }, { true, true, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one fixture, so the opponents of the round before have to go, while the
        // leading actor is made only once.
        Expedition()->ClearEnemies();
        if (!CharacterManager::GetInstance()->GetLeadingActor()) {
            MakeActor({});
        }
        for (uint32_t d = 1; d <= 3; ++d) {
            Opponent(1, d, c.states[d - 1]);
        }
        ASSERT_NE(OpenDifficulty(), nullptr);
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(Fight(n)->IsEnabled(), c.usable[n - 1]) << n;
            // Colour and touch are checked against each other: a dead button must look grey and a
            // live one must not.
            EXPECT_EQ(IsGrey(PixelAt(Fight(n))), !c.usable[n - 1]) << n;
        }
        GameControllerManager* screens = GameControllerManager::GetInstance();
        // The difficulty window goes before the map that opened it. Removing the closed
        // controllers lets HasController in OpenDifficulty speak for the next round's tap and not
        // for a window left over.
        screens->CloseController("ExpeditionDifficultyWnd");
        screens->CloseController("ExpeditionCopyWnd");
        Settle(3);
        screens->RemoveUnusedController();
    }
}

TEST_F(DifficultyTest, TheThirdCellLeadsToTheFormationWithItsDifficulty)
{
    MakeActor({});
    for (uint32_t d = 1; d <= 3; ++d) {
        Opponent(1, d, 0);
    }
    ExpeditionDifficultController* difficulty = OpenDifficulty();
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(D<BWUIRichLabel>("ExpeditionDifficultyCell_3/Name")->GetText(), "Warden 3");
    // 20 plus the difficulty 3, as Opponent fills it in.
    EXPECT_EQ(D<BWUIAtlasLabel>("ExpeditionDifficultyCell_3/lv_bg/lv")->GetText(), "23");
    // The combat figure is 1000 times the difficulty, so cell 2 has 2000, compared through the
    // same format text the language table supplies.
    EXPECT_EQ(D<BWUIRichLabel>("ExpeditionDifficultyCell_2/CombatItem")->GetText(),
              GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(20400057u, 2000u));
    TapWidget(Fight(3));
    // The formation screen need not open in the frame of the tap, so the record is polled before
    // its last entry is read.
    ASSERT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
    EXPECT_EQ(maintest::Opened().back(), "FormationWnd");
    BWBundle* bundle = GameControllerManager::GetInstance()->GetController("FormationWnd")->GetBundle();
    ASSERT_NE(bundle, nullptr);
    // The third cell stands for difficulty 3; the node id further down is 1, the node tapped on
    // the map.
    EXPECT_EQ(bundle->GetInt32("copy_difficult"), 3);
    EXPECT_EQ(bundle->GetInt32("open_controller_id"), 71);
    EXPECT_EQ(bundle->GetUInt32("formation_type"), 3u);
    EXPECT_EQ(bundle->GetUInt32("copy_node_id"), 1u);
}

TEST_F(DifficultyTest, AHeroCardCentresItsStarsAndShowsItsHealth)
{
    MakeActor({});
    // Hero 100001 at two of five stars and 35 % health; hero 100101 without a star.
    Opponent(1, 1, 0, { { 100001, 1, 2, 3500 }, { 100101, 1, 0, 9000 } });
    // These two have no heroes; they only fill the other cells, so all cards are in the first one.
    Opponent(1, 2, 0);
    Opponent(1, 3, 0);
    ASSERT_NE(OpenDifficulty(), nullptr);
    auto* grid = D<BWUIGridView>("ExpeditionDifficultyCell_1/ExpeditionDifficcultHeroGrid");
    BWUIWidget* card = grid->CellAtIndex(0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FindWidgetByName("HeroAvatar")->GetSingleSpriteState().GetImage(0), "av_100001.png");
    EXPECT_FALSE(card->FindWidgetByName("HeroStarBkg")->isVisible());
    BWUIWidget* star = card->FindWidgetByName("Star0");
    const float w = star->GetSize().width;
    const float W = star->GetParentWidget()->GetSize().width;
    for (int i = 0; i < 5; ++i) {
        BWUIWidget* s = card->FindWidgetByName(("Star" + std::to_string(i)).c_str());
        EXPECT_EQ(s->isVisible(), i < 2) << i;
        if (i < 2) {
            // The visible stars are centred as a group. With a parent 100 wide and stars of 20,
            // two stars start at (100 - 40) / 2 = 30, so they lie at 30 and 50.
            EXPECT_FLOAT_EQ(s->GetOffsetLeft(), (W - w * 2) / 2 + w * float(i)) << i;
        }
    }
    // 3500 hundredths of a percent.
    EXPECT_FLOAT_EQ(dynamic_cast<BWUIProgressView*>(card->FindWidgetByName("HpCell"))->GetPercentage(), 35.0f);
    // No star drawn: the bar keeps its layout value.
    BWUIWidget* bare = grid->CellAtIndex(1);
    ASSERT_NE(bare, nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(bare->FindWidgetByName(("Star" + std::to_string(i)).c_str())->isVisible()) << i;
    }
    // Had the health of 9000 been applied, the bar would read 90. The layout's own value is not
    // spelled out here, so only 90 is ruled out.
    EXPECT_NE(dynamic_cast<BWUIProgressView*>(bare->FindWidgetByName("HpCell"))->GetPercentage(), 90.0f);
}

} // namespace
