// The arena's other screens against the peer: the opponent detail (look-only buttons, the request,
// the hero cells, the 64-bit rank, the hero entries copied rather than taken over), the fight log
// (the player's side of a defence, the rank change, the revenge button), the ranking list's shared
// head, the leaderboards' requests per tab and the entrance picture, and the rank ladder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "ArenaCharDetailController.h"
#include "ArenaCommon.h"
#include "ArenaFightRecordController.h"
#include "ArenaFixture.h"
#include "ArenaMessageProcesser.h"
#include "ArenaRankListController.h"
#include "BWNotificationCenter.h"
#include "BWUIButton.h"
#include "BWUIGridView.h"
#include "BWUIRichLabel.h"
#include "BWUITableView.h"
#include "GameRandom.h"
#include "RankController.h"
#include "RankEntranceSprite.h"
#include "RankNewController.h"
#include "RankNewData.h"

using namespace arenatest;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUITableView;
using ember::brightwork::BWUIWidget;

namespace {

// Builds the detail reply for player 900 at level 12. The rank takes 64 bits, and the number of
// heroes stands right before the entries, so the reader knows where the body ends.
std::vector<uint8_t> Detail(uint64_t rank, const std::vector<std::pair<uint32_t, uint32_t>>& heroes)
{
    Body b;
    b.U32(14021).U32(10000).U64(900).Text("face.png", 40).Text("Rival", 32).U32(12).U64(rank).U32(4).U32(5000)
        .U32(uint32_t(heroes.size()));
    for (const auto& h : heroes) {
        // Each hero takes four words, of which the first is the id. The 0xEE in the middle words
        // would turn up as hero 238 if entries were read at the wrong step, and no test hero has
        // that id.
        b.U32(h.first).U32(0xEE).U32(0xEE).U32(h.second);
    }
    return b.bytes;
}

// Holds only what differs between the tests' fights; Record fills in the rest with fixed values
// and zeros.
struct FightRow
{
    uint64_t id;
    // Told from the attacker's side, 1 won and 0 lost, so a fight the player defended has to be
    // turned over before it is shown.
    uint32_t result;
    uint32_t direction;
    // Signed: -3 is shown with its minus sign, and 0 hides both arrow and number.
    int32_t change;
    uint64_t attacker;
    uint64_t defender;
    // The player to take revenge on. With 0 or the player's own id the row offers no button.
    uint64_t revenge;
};

// The fields lie at fixed offsets, and the runs of zeros hold the places of those the tests don't
// need. Widening one field means taking the same number of bytes from a neighbouring run, or
// everything behind it shifts. The time is 86400 in each row.
std::vector<uint8_t> Record(const FightRow& r)
{
    return Body().U64(r.id).Zeros(12).U32(r.result).U32(86400).Zeros(4).U32(r.direction).I32(r.change)
        .U64(r.attacker).Text("Atk", 32).Zeros(4).Text("face.png", 40).Zeros(80)
        .U64(r.defender).Text("Def", 32).Zeros(4).Text("face.png", 40).Zeros(80).U64(r.revenge).bytes;
}

struct ArenaScreens : ArenaFixture
{
    void SetUp() override
    {
        ArenaFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The heroes that the detail replies name. 555 is missing on purpose, as the id the hero
        // table doesn't know.
        PutHeroes({ { 101, 1, 1, 1, 1, 7 }, { 102, 1, 1, 1, 1, 7 } });
    }

    // The rows as the fight log's reply stores them, then the reply's notification.
    void ShowFightRecords(std::initializer_list<FightRow> rows)
    {
        for (const FightRow& r : rows) {
            ArenaFightRecord record;
            const auto bytes = Record(r);
            // The record's byte array has a fixed size, so the length is checked before the copy.
            // A failure leaves only this helper, and a caller that goes on to read cells should
            // ask HasFatalFailure first.
            ASSERT_EQ(bytes.size(), ArenaFightRecord::kRecordSize);
            std::copy(bytes.begin(), bytes.end(), record.bytes);
            // Rows are added behind those already stored; the helper clears nothing.
            arena->AddFightRecord(record);
        }
        ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_arena_fight_record_data_back_success");
        Settle(3);
    }

    // Takes the grid's full path and gives null when the grid or the cell isn't there. The ladder
    // test counts on that null for the cell past the last.
    static BWUIWidget* Cell(const char* grid, int i)
    {
        auto* g = dynamic_cast<BWUIGridView*>(Find(grid));
        return g ? g->CellAtIndex(i) : nullptr;
    }
};

const char kDetail[] = "ArenaCharDetailWnd/ArenaCharDetailFrame/Panel_Windows/Panel_Window_Mask/";

} // namespace

TEST_F(ArenaScreens, DetailFromTheLeaderboardsShowsOnlyTheMiddleCancelAndCopiesItsHeroes)
{
    auto* bundle = ember::brightwork::BWBundle::Create();
    // The id needs more than 32 bits, so a request that cut it to one word would show up in the
    // body compared below.
    bundle->PutUInt64("challenger_db_id", 0x1122334455ull);
    bundle->PutUInt32("only_look", 1);
    auto* detail = OpenScreen<ArenaCharDetailController>("ArenaCharDetail", bundle);
    ASSERT_NE(detail, nullptr);
    const std::string mask(kDetail);
    EXPECT_FALSE(Find((mask + "BtnFight").c_str())->IsVisible());
    EXPECT_FALSE(Find((mask + "BtnCancel").c_str())->IsVisible());
    EXPECT_TRUE(Find((mask + "BtnCancelMiddle").c_str())->IsVisible());
    const auto frames = Sent(14001);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Body().U32(14020).U64(0x1122334455ull).bytes);
    // 4 bytes of message number and 8 of id. Padding the id to an 8-byte boundary would make it
    // 16.
    EXPECT_EQ(frames[0].body.size(), 12u);
    // Three heroes, the second unknown to the hero table; a rank past 32 bits.
    Play(14002, Detail(1ull << 40, { { 101, 1 }, { 555, 1 }, { 102, 1 } }));
    Settle(3);
    // 2 to the power of 40; cut to 32 bits it would read 0.
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(Find((mask + "RichLabelMainCharRank").c_str()))->GetText(), "1099511627776");
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(Find((mask + "RichLabelMainCharName").c_str()))->GetText(), "Rival");
    // The unknown hero is kept in the list too; it is only left undrawn, so the cells behind it
    // don't move up.
    EXPECT_EQ(detail->GetHeroes().size(), 3u);
    const std::string grid = mask + "FormationGridView";
    auto avatar = [&](int i) {
        return Child<BWUIWidget>(Cell(grid.c_str(), i), "ImgHeroAvatar");
    };
    ASSERT_NE(avatar(2), nullptr);
    EXPECT_EQ(avatar(0)->GetRenderType(), int(ember::brightwork::kBWRenderSingleSprite));
    EXPECT_EQ(avatar(1)->GetRenderType(), int(ember::brightwork::kBWRenderNone)) << "unknown id: left empty";
    EXPECT_EQ(avatar(2)->GetRenderType(), int(ember::brightwork::kBWRenderSingleSprite));
    // Past the last hero the cell still exists and is emptied in the same way as the one with the
    // unknown id.
    EXPECT_EQ(avatar(3)->GetRenderType(), int(ember::brightwork::kBWRenderNone));
    // A second detail while open replaces the copies; closing with heroes shown frees nothing twice.
    Play(14002, Detail(2, { { 102, 1 } }));
    // One, not four: the new reply's heroes take the place of the three from before.
    EXPECT_EQ(detail->GetHeroes().size(), 1u);
    EXPECT_EQ(detail->GetCharacterId(), 900u);
    TapWidget(Find((mask + "BtnCancelMiddle").c_str()));
    // Half a second of frames lets the window close before the next reply arrives.
    for (int i = 0; i < 5; ++i) {
        Frame(0.1f);
    }
    // A detail after the screen closed: the processer keeps (and later frees) its own entries.
    Play(14002, Detail(3, { { 101, 1 }, { 102, 1 } }));
    // The count of the last reply alone. Had the copies of all three replies been kept, it would
    // be 3 + 1 + 2 = 6.
    EXPECT_EQ(arena::Processer()->GetHeldHeroCopies(), 2u);
}

TEST_F(ArenaScreens, DetailFromTheHubOffersTheFight)
{
    // The only_look key is left out here, and a missing key has to mean that the fight is offered.
    auto* bundle = ember::brightwork::BWBundle::Create();
    bundle->PutUInt64("challenger_db_id", 900);
    ASSERT_NE(OpenScreen<ArenaCharDetailController>("ArenaCharDetail", bundle), nullptr);
    const std::string mask(kDetail);
    EXPECT_TRUE(Find((mask + "BtnFight").c_str())->IsVisible());
    EXPECT_TRUE(Find((mask + "BtnCancel").c_str())->IsVisible());
    EXPECT_FALSE(Find((mask + "BtnCancelMiddle").c_str())->IsVisible());
}

TEST_F(ArenaScreens, AnEmptyFightLogSaysSoAndAFilledOneDoesNot)
{
    ASSERT_NE(OpenScreen<ArenaFightRecordController>("ArenaFightRecord", nullptr), nullptr);
    const char* none = "ArenaFightRecordWnd/ArenaFightRecordFrame/Panel_Windows/Panel_Window_Mask/LabelNoFights";
    // Nothing has been stored, so this is the reply of an empty log.
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_arena_fight_record_data_back_success");
    Settle(3);
    EXPECT_TRUE(Find(none)->IsVisible());
    ShowFightRecords({ FightRow{ 1, 0, 0, 5, 500, 77, 0 } });
    // The window stayed open in between, so the fill has to hide the line again, not merely leave
    // it hidden at the start.
    EXPECT_FALSE(Find(none)->IsVisible());
}

TEST_F(ArenaScreens, FightLogTellsEachFightFromThePlayersSide)
{
    ASSERT_NE(OpenScreen<ArenaFightRecordController>("ArenaFightRecord", nullptr), nullptr);
    // The request is the bare message number; whose log is wanted isn't part of it.
    EXPECT_EQ(Sent(14001)[0].body, maintest::U32s({ 14015 }));
    // 77 is the player. Row 0: a defence the attacker lost (direction 0 from the attacker's side);
    // row 1: the player's own attack, lost, down 3, revenge offered to the player itself; row 2: no
    // revenge id; row 3: revenge on the attacker.
    ShowFightRecords({ FightRow{ 1, 0, 0, 5, 500, 77, 0 }, FightRow{ 2, 0, 0, -3, 77, 600, 77 },
                       FightRow{ 3, 1, 1, 0, 600, 77, 0 }, FightRow{ 4, 1, 1, 2, 601, 77, 601 } });
    // The assertions inside ShowFightRecords only end that helper, so the test stops here if a row
    // failed to build.
    ASSERT_FALSE(HasFatalFailure());
    const char* grid = "ArenaFightRecordWnd/ArenaFightRecordFrame/Panel_Windows/Panel_Window_Mask/FightRecordGridView";
    // Gives the name of the picture in the sprite's first state, or "?" for a missing cell, which
    // then shows in the failed comparison instead of a crash.
    auto look = [&](int i, const char* name) {
        BWUIWidget* w = Child<BWUIWidget>(Cell(grid, i), name);
        return w ? w->GetSingleSpriteState().GetImage(0) : std::string("?");
    };
    ASSERT_NE(Cell(grid, 3), nullptr);
    // The attacker's 0 turned over is 1: the player, as defender, won. The direction is turned in
    // the same way, so 0 becomes the up arrow.
    EXPECT_EQ(look(0, "ImgRankResult"), "arena_new_win.png");
    EXPECT_EQ(look(0, "ImgRankChangeType"), "arena_new_up_arrow.png");
    // The player is the attacker here, so result 0 and direction 0 stand as sent: lost, and down.
    EXPECT_EQ(look(1, "ImgRankResult"), "arena_new_fail.png");
    EXPECT_EQ(look(1, "ImgRankChangeType"), "arena_new_down_arrow.png");
    EXPECT_EQ(Child<BWUIRichLabel>(Cell(grid, 1), "RichLabelRankChangeValue")->GetText(), "-3");
    EXPECT_FALSE(Child<BWUIWidget>(Cell(grid, 2), "ImgRankChangeType")->IsVisible()) << "no change, no arrow";
    EXPECT_FALSE(Child<BWUIWidget>(Cell(grid, 2), "RichLabelRankChangeValue")->IsVisible());
    EXPECT_FALSE(Child<BWUIButton>(Cell(grid, 1), "revenge")->IsVisible()) << "the player's own id";
    EXPECT_FALSE(Child<BWUIButton>(Cell(grid, 2), "revenge")->IsVisible()) << "id 0";
    EXPECT_TRUE(Child<BWUIButton>(Cell(grid, 3), "revenge")->IsVisible());
    // Compared with the function's own result, so this line holds in whatever zone the machine
    // runs; the fixed texts follow once the zone is pinned.
    EXPECT_EQ(Child<BWUIRichLabel>(Cell(grid, 0), "RichLabelTime")->GetText(),
              ArenaFightRecordController::FormatTime(86400));
    // Local time: with the zone pinned, the second day of 1970 at midnight.
    const char* zone = std::getenv("TZ");
    // Copied because the pointer from getenv may no longer hold after setenv changes the variable.
    const std::string saved = zone ? zone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 86400 is 24 x 3600, exactly one day after the epoch. EXPECT is needed here: an ASSERT that
    // failed would return before the zone is put back and leave it pinned for later tests.
    EXPECT_EQ(ArenaFightRecordController::FormatTime(86400), "1970-01-02 00:00:00");
    ::setenv("TZ", "Etc/GMT-2", 1);
    ::tzset();
    // In these zone names the sign runs the other way: GMT-2 lies two hours ahead of UTC, so
    // midnight becomes 02:00.
    EXPECT_EQ(ArenaFightRecordController::FormatTime(86400), "1970-01-02 02:00:00");
    // A variable that was not set is removed again instead of being set to an empty text, as the
    // two aren't the same to the C library.
    if (zone) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    EXPECT_EQ(ArenaFightRecordController::TurnOver(0), 1u);
    EXPECT_EQ(ArenaFightRecordController::TurnOver(1), 0u);
    // Only 0 and 1 change places; other values pass through as they are.
    EXPECT_EQ(ArenaFightRecordController::TurnOver(7), 7u);
}

TEST_F(ArenaScreens, RankListRowsShareOneHeadDrawnFromTheClock)
{
    // Repeats what the screen is expected to do on opening: seed from the clock, then take the
    // first draw modulo 25, an index from 0 to 24. The fake clock must not move until the screen
    // is open. As this draw has already moved the generator on, the screen must seed it again to
    // arrive at the same number.
    GameRandom::Seed(uint32_t(commontest::FakeSeconds()));
    const int expected = int(GameRandom::Next() % 25);
    auto* list = OpenScreen<ArenaRankListController>("ArenaRankList", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetAvatarIndex(), expected);
    EXPECT_EQ(Sent(14001)[0].body, maintest::U32s({ 14009 }));
    // The fourth argument is the level, which LabelLevel shows.
    arena->AddRankEntry(Target(1, 900, "First", 30));
    arena->AddRankEntry(Target(2, 901, "Second", 20));
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_arena_rank_list_data_back_success");
    Settle(3);
    const char* grid = "ArenaRankListWnd/ArenaRankListFrame/Panel_Windows/Panel_Window_Mask/RankListGridView";
    ASSERT_NE(Cell(grid, 1), nullptr);
    EXPECT_EQ(Child<BWUIRichLabel>(Cell(grid, 1), "LabelRank")->GetText(), "2");
    EXPECT_EQ(Child<BWUIRichLabel>(Cell(grid, 1), "LabelLevel")->GetText(), "20");
    EXPECT_EQ(Child<BWUIRichLabel>(Cell(grid, 0), "LabelName")->GetText(), "First");
    // Both rows are compared with the one index, so a draw per row would fail here unless it
    // happened to repeat.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Child<BWUIWidget>(Cell(grid, i), "ImgAvatar")->GetSingleSpriteState().GetImage(0),
                  arena::HeroHead(expected));
    }
    EXPECT_STREQ(arena::HeroHead(11), "hero_head_ghoul.png.png");
}

TEST_F(ArenaScreens, LeaderboardsAskForEachTypeOncePerOpening)
{
    // The text shown in place of a number when the player's own rank is 0.
    PutTexts({ { 20100407, "Not ranked" } });
    ASSERT_NE(OpenScreen<RankNewController>("RankNew", nullptr), nullptr);
    auto* screen = dynamic_cast<RankNewController*>(GameControllerManager::GetInstance()->GetController("RankNewWnd"));
    auto frames = Sent(899);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, maintest::U32s({ 4023 }));
    // The list of types: their number, then for each its id and two title pictures of fixed width.
    Body types;
    types.U32(4024).U32(2).U32(101).Text("rk_title_101_1.png", 64).Text("rk_title_101_2.png", 64).U32(102)
        .Text("rk_title_102_1.png", 64).Text("rk_title_102_2.png", 64);
    Play(900, types.bytes);
    frames = Sent(899, 2);
    ASSERT_EQ(frames.size(), 2u);
    // No tab was tapped: the arrival of the list makes the screen ask for its first type, 101.
    EXPECT_EQ(frames[1].body, maintest::U32s({ 4025, 101 }));
    EXPECT_EQ(screen->GetCurrentType(), 101u);
    Body data;
    // A page of type 101 with two column headings and a row count of 2. The rows follow, and after
    // them the player's own line.
    data.U32(4026).U32(10000).U32(101).Text("Name", 64).Text("Lv", 64).U32(2);
    // Rank, id, face, name, two values and a last word that is 1 here; this row shows its
    // def_formation button.
    data.U32(1).U64(900).Text("face.png", 64).Text("Top", 64).Text("40", 64).Text("", 64).U32(1);
    data.U32(4).U64(901).Text("face.png", 64).Text("Fourth", 64).Text("30", 64).Text("x", 64).U32(0);
    // Rank 0 marks the player as not ranked, which is why the text from the table above is
    // expected; the caption and value follow.
    data.U32(0).Text("My level", 64).Text("12", 64);
    Play(900, data.bytes);
    Frame(0);
    const char* bg = "RankNewWnd/RankNewFrame/bg/";
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(Find((std::string(bg) + "my_rank").c_str()))->GetText(), "Not ranked");
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(Find((std::string(bg) + "my_value").c_str()))->GetText(), "12");
    auto* rows = dynamic_cast<BWUITableView*>(Find((std::string(bg) + "rank_bg/RankNewTable").c_str()));
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(rows->CellAtIndex(1), nullptr);
    EXPECT_TRUE(Child<BWUIWidget>(rows->CellAtIndex(0), "def_formation")->IsVisible());
    // Fourth place has no rank picture, whereas first place gets rk_1st.png.
    EXPECT_FALSE(Child<BWUIWidget>(rows->CellAtIndex(1), "rank_icon")->IsVisible());
    EXPECT_EQ(Child<BWUIRichLabel>(rows->CellAtIndex(1), "name_1")->GetText(), "Fourth");
    EXPECT_EQ(Child<BWUIRichLabel>(rows->CellAtIndex(1), "value_2")->GetText(), "x");
    EXPECT_EQ(Child<BWUIWidget>(rows->CellAtIndex(0), "rank_icon")->GetSingleSpriteState().GetImage(0), "rk_1st.png");
    // The current tab again sends nothing; the other tab twice sends once.
    auto* tabs = dynamic_cast<BWUITableView*>(Find((std::string(bg) + "RankTitleTable").c_str()));
    ASSERT_NE(tabs, nullptr);
    auto tab = [&](int i) { return Child<BWUIWidget>(tabs->CellAtIndex(i), "btn_cell"); };
    TapWidget(tab(0));
    Frame(0);
    EXPECT_EQ(Sent(899).size(), 2u);
    TapWidget(tab(1));
    Frame(0);
    frames = Sent(899, 3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].body, maintest::U32s({ 4025, 102 }));
    TapWidget(tab(0));
    Frame(0);
    TapWidget(tab(1));
    Frame(0);
    // No page for 102 was ever played, yet going back to its tab asks for nothing. What counts is
    // that a type has been asked for, not that its answer came.
    EXPECT_EQ(Sent(899).size(), 3u);
    // The types 101 and 102; the request for the list itself isn't counted.
    EXPECT_EQ(screen->GetRequestedCount(), 2u);
}

TEST_F(ArenaScreens, EntranceOpensTheLeaderboardsOnlyWhenTheTouchEndsOnIt)
{
    AddImage("rank_entrance.png", 200, 200, 40, 40, 40);
    // The sprite opens the window by itself, not through OpenScreen, so layout and controller must
    // be in place before the touch.
    Put("RankNew.xml", commontest::ReadLayout("RankNew.xml"));
    Register("RankNew");
    RankEntranceSprite* sprite = RankEntranceSprite::create();
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(ember::EMCoord(200, 200));
    scene->addChild(sprite, 300000);
    // 0 begins a touch and 2 ends it. The points at 200 to 210 lie on the picture, those at 500
    // and 20 beside it.
    Touch(0, 200, 200);
    // The picture dims from 255 to 220 while it is held.
    EXPECT_EQ(sprite->getOpacity(), 220);
    Touch(2, 500, 500);
    // Letting go elsewhere still restores the full opacity, though the window stays closed.
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_FALSE(GameControllerManager::GetInstance()->GetController("RankNewWnd")->IsActive());
    Touch(0, 205, 195);
    // The finger may move between press and release; it is enough that both lie on the picture.
    Touch(2, 210, 190);
    EXPECT_TRUE(GameControllerManager::GetInstance()->GetController("RankNewWnd")->IsActive());
    // A touch off the picture is not claimed.
    Touch(0, 20, 20);
    EXPECT_EQ(sprite->getOpacity(), 255);
    Touch(2, 20, 20);
    sprite->removeFromParentAndCleanup(true);
}

TEST_F(ArenaScreens, LadderShowsThreeHeadsAndTheRankInTwoWords)
{
    arena->AddTarget(Target(5, 900, "A"));
    // 2 x 2^32 + 7 = 8589934599. The label takes the low word, so it reads "Rank 7".
    arena->AddTarget(Target((2ull << 32) | 7, 901, "B"));
    arena->AddTarget(Target(9, 902, "C"));
    // One target more than the ladder has cells, to show that the fourth is left out.
    arena->AddTarget(Target(10, 903, "D"));
    ASSERT_NE(OpenScreen<RankController>("Rank", nullptr), nullptr);
    Frame(0);
    const char* grid = "RankWnd/RankFrame/PanelWindows/PanelWindowMask/GridViewChallenge";
    // The heads go by the row, so three different players still get these three pictures in this
    // order.
    const char* heads[] = { "hero_head_baihu.png", "hero_head_bainiu.png", "hero_head_chen.png" };
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(Cell(grid, i), nullptr);
        EXPECT_EQ(Child<BWUIWidget>(Cell(grid, i), "Hero_Avatar")->GetSingleSpriteState().GetImage(0), heads[i]);
    }
    EXPECT_EQ(Cell(grid, 3), nullptr) << "three cells";
    EXPECT_EQ(Child<BWUIRichLabel>(Cell(grid, 1), "RichLabelRank")->GetText(), "Rank 7");
    EXPECT_EQ(Child<BWUIRichLabel>(Cell(grid, 2), "RichLabelName")->GetText(), "C");
    // Its ranking and fight log buttons open the arena's lists.
    const struct
    {
        const char* button;
        const char* window;
    } lists[] = { { "PanelWindowMask/BtnViewRank", "ArenaRankListWnd" },
                  { "PanelWindowMask/PanelDefFormation/BtnViewFightRecord", "ArenaFightRecordWnd" } };
    // Both windows have to be registered before the taps, or there would be nothing for the
    // buttons to open.
    StandIns({ "ArenaRankListWnd", "ArenaFightRecordWnd" });
    Settle(3);
    for (const auto& list : lists) {
        // Cleared on each turn, so the wait below ends for this tap and not for the window opened
        // before.
        maintest::Opened().clear();
        TapWidget(Find((std::string("RankWnd/RankFrame/PanelWindows/") + list.button).c_str()));
        ASSERT_TRUE(WaitFor([] { return !maintest::Opened().empty(); })) << list.window;
        EXPECT_EQ(maintest::Opened().back(), list.window);
        // The list is closed again before the next turn, as the ladder's other button has to be
        // reachable.
        GameControllerManager::GetInstance()->GetController(list.window)->Close(0);
        Settle(3);
    }
    auto* promote = OpenScreen<RankPromoteController>("RankPromote", nullptr);
    ASSERT_NE(promote, nullptr);
    // The promotion list is empty, and the count can be asked for without a view.
    EXPECT_EQ(promote->GetCellCount(nullptr), 0);
}

TEST_F(ArenaScreens, RevengeAndTheDetailsFightOpenTheFormationForTheirScreens)
{
    // Challenges left and a cooling entry at 0 are what the hub's own challenge needs; with them
    // no refusal stands between the tap and the formation screen.
    arena->SetRemainChallengeTimes(2);
    Cooling(0);
    ASSERT_NE(OpenScreen<ArenaFightRecordController>("ArenaFightRecord", nullptr), nullptr);
    ShowFightRecords({ FightRow{ 41, 1, 1, 2, 601, 77, 601 } });
    const char* grid = "ArenaFightRecordWnd/ArenaFightRecordFrame/Panel_Windows/Panel_Window_Mask/FightRecordGridView";
    TapWidget(Child<BWUIButton>(Cell(grid, 0), "revenge"));
    ASSERT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
    auto* formation = GameControllerManager::GetInstance()->GetController("FormationWnd");
    ASSERT_NE(formation->GetBundle(), nullptr);
    EXPECT_EQ(formation->GetBundle()->GetUInt32("formation_type"), 4u);
    EXPECT_EQ(formation->GetBundle()->GetInt32("open_controller_id"), 32) << "the hub below takes the player back";
    // The revenge id of the row goes in as the opponent, and the row's own id, 41, as the record.
    EXPECT_EQ(formation->GetBundle()->GetUInt64("challenge_db_id"), 601u);
    EXPECT_EQ(formation->GetBundle()->GetUInt64("record_db_id"), 41u);
    EXPECT_TRUE(WaitFor([] {
        return !GameControllerManager::GetInstance()->GetController("ArenaFightRecordWnd")->IsActive();
    })) << "the log closes";
    // The detail opens the same FormationWnd below, so it has to be closed and inactive before its
    // next opening can be told from this one.
    formation->Close(0);
    ASSERT_TRUE(WaitFor([formation] { return !formation->IsActive(); }));

    // The detail's Fight: the shown player, and this screen's own type to come back to.
    auto* bundle = ember::brightwork::BWBundle::Create();
    bundle->PutUInt64("challenger_db_id", 900);
    ASSERT_NE(OpenScreen<ArenaCharDetailController>("ArenaCharDetail", bundle), nullptr);
    Play(14002, Detail(4, { { 101, 1 } }));
    Settle(3);
    // The opening from the revenge is still listed; left there, the wait after the tap would end
    // at once.
    maintest::Opened().clear();
    TapWidget(Find((std::string(kDetail) + "BtnFight").c_str()));
    ASSERT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
    formation = GameControllerManager::GetInstance()->GetController("FormationWnd");
    // 36 where the fight log gave 32: the player comes back to the detail window, not to the hub.
    EXPECT_EQ(formation->GetBundle()->GetInt32("open_controller_id"), 36);
    EXPECT_EQ(formation->GetBundle()->GetUInt64("challenge_db_id"), 900u);
}
