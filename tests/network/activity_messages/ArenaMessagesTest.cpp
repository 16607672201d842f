// The arena's requests and replies against the peer: request bytes, the award text, the fight start
// and its refusal, the defence formation, opponents and rank entries by id, the opponent detail's
// hero copies and the fight result's waiting window.
#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "ArenaData.h"
#include "ArenaMessageProcesser.h"
#include "BWBundle.h"
#include "BackPackData.h"
#include "BattleInfoData.h"
#include "CoolingData.h"
#include "FormationInfoData.h"

using namespace activitytest;
using battletest::Slot;

namespace {

// Builds one 104-byte opponent record, used for fight targets and rank entries alike. The fields
// before the texts take 4+4+8+4+4+8 = 32 bytes and the face 40, so the name starts at byte 72.
// ListsAreKeyedByTheirIds reads the name at that offset, so a change of layout here must be
// followed there.
std::vector<uint8_t> Target(uint32_t rank, uint64_t id, const std::string& name)
{
    return Body().U32(rank).U32(0).U64(id).U32(9).U32(1200).Zeros(8).Text("face.png", 40).Text(name, 32).bytes;
}

// The two 0xEE words are filler between the id and the class. The detail test compares all 16
// bytes, so they show that the held copy is the whole record and not just the two named fields.
std::vector<uint8_t> HeroEntry(uint32_t heroId, uint32_t heroClass)
{
    return Body().U32(heroId).U32(0xEE).U32(0xEE).U32(heroClass).bytes;
}

// The hero count comes from the list itself, so it always agrees with the entries appended behind
// it.
Body Detail(const std::vector<std::vector<uint8_t>>& heroes)
{
    Body b;
    b.U32(14021).U32(10000).U64(900).Text("face.png", 40).Text("Rival", 32).U32(12).U64(3).U32(4).U32(5000)
        .U32(uint32_t(heroes.size()));
    for (const auto& h : heroes) {
        b.Raw(h);
    }
    return b;
}

struct ArenaMessages : ActivityFixture
{
    void SetUp() override
    {
        ActivityFixture::SetUp();
        // The award text test leans on three details of this table: 602 has no entry, 603's name
        // is C<1> once the XML is parsed, and 604's texture name is 74 characters long (70 plus
        // ".png").
        Put("obj.xml", "<r><o obj_id=\"601\" name=\"A\" type=\"1\" tex=\"a.png\"/><o obj_id=\"603\" name=\"C&lt;1&gt;\" type=\"1\" "
                       "tex=\"c.png\"/><o obj_id=\"604\" name=\"D\" type=\"1\" tex=\"" + std::string(70, 'd') +
                           ".png\"/></r>");
        // The battle fixture's goods carry no icons: this table replaces them.
        GameConfig::GetInstance()->GetConfig<GoodsConfig>()->Clear();
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<GoodsConfig>()->LoadSync());
        // A refusal's text id is 20000000 plus the result code, so result 21 shows text 20000021.
        PutTexts({ { 20000021, "Refused 21" }, { 20100278, "Challenges" }, { 20100279, "Cool-down" } });
        Watch({ "on_arena_all_info_back_success", "on_arena_change_fight_targets_success",
                "on_arena_rank_list_data_back_success", "on_arena_fight_record_data_back_success",
                "on_arena_formation_defence_save_success", "on_arena_char_detail_back_success", "on_arena_red_point",
                "on_battle_win" });
        arena = Data<ArenaData>();
    }

    ArenaData* arena = nullptr;
};

} // namespace

TEST_F(ArenaMessages, RequestsHaveTheirSizesAndFields)
{
    ArenaMessageProcesser* p = Processer<ArenaMessageProcesser>();
    // Two slots become a fixed list of five ids, with zeros in the unused places. The first id has
    // eight different bytes, so a truncated or reordered id would show in the frames below.
    std::vector<FormationSlot> slots(2);
    slots[0].heroId = 0x0102030405060708ull;
    slots[1].heroId = 11;
    const auto ids = ArenaMessageProcesser::MakeHeroIdList(slots);
    EXPECT_EQ(ids, (std::array<uint64_t, 5>{ 0x0102030405060708ull, 11, 0, 0, 0 }));
    ASSERT_TRUE(p->RequestAllInfo());
    ASSERT_TRUE(p->Challenge(900, ids.data()));
    ASSERT_TRUE(p->SaveDefenceFormation(ids.data()));
    ASSERT_TRUE(p->RequestCharDetail(0x1111222233334444ull));
    // The shifted id does not fit in 32 bits, so passing it through a 32-bit word would fail the
    // comparison of frame 4.
    ASSERT_TRUE(p->SendBattleResult(0x55556666ull << 8, 3));
    ASSERT_TRUE(p->Revenge(900, 42, ids.data()));
    const auto frames = Sent(14001, 6);
    ASSERT_EQ(frames.size(), 6u);
    const Body heroIds = Body().U64(ids[0]).U64(11).U64(0).U64(0).U64(0);
    EXPECT_EQ(frames[0].body, Body().U32(14003).bytes);
    EXPECT_EQ(frames[1].body, Body().U32(14007).Raw(heroIds.bytes).U64(900).bytes);
    // 4 bytes of code, 5 x 8 of hero ids and 8 for the opponent make 52. The revenge request
    // carries one more 8-byte value, which gives the 60 checked below.
    EXPECT_EQ(frames[1].body.size(), 52u);
    EXPECT_EQ(frames[2].body, Body().U32(14011).Raw(heroIds.bytes).bytes);
    EXPECT_EQ(frames[3].body, Body().U32(14020).U64(0x1111222233334444ull).bytes);
    EXPECT_EQ(frames[4].body, Body().U32(14022).U64(0x55556666ull << 8).U32(3).bytes);
    EXPECT_EQ(frames[5].body, Body().U32(14024).Raw(heroIds.bytes).U64(900).U64(42).bytes);
    EXPECT_EQ(frames[5].body.size(), 60u);
}

TEST_F(ArenaMessages, InfoBuildsTheAwardTextFromKnownGoodsAndPostsAfterAnError)
{
    // These values differ from the 1 and 6 in the reply, so the checks below prove that the reply
    // overwrote them.
    arena->SetPurchases(2, 5);
    // After the two ranks come the award count and its id and count pairs, the target count and
    // its records, then remaining challenges, defence power, purchases used and purchase limit.
    Play(14002, Body().U32(14004).U32(10000).U32(7).U32(3).U32(4).U32(601).U32(2).U32(602).U32(9).U32(603).U32(4)
                    .U32(604).U32(1).U32(2).Raw(Target(1, 900, "A")).Raw(Target(2, 901, "B")).U32(5).U32(800).U32(1)
                    .U32(6).bytes);
    EXPECT_EQ(arena->GetCurrentRank(), 7u);
    EXPECT_EQ(arena->GetBestRank(), 3u);
    // Lines are numbered by an award's place in the reply, not by the lines written: 602 is
    // skipped, yet 603 keeps number 3. 604 gets no line either. The name is escaped again, because
    // the text is itself markup and a bare < in it would read as a tag.
    EXPECT_EQ(arena->GetAwardText(), "  1.    <img src='a.png' scale='0.4'/>  A X2 <br/>"
                                     "  3.    <img src='c.png' scale='0.4'/>  C&lt;1&gt; X4 <br/>");
    EXPECT_EQ(arena->GetTargetCount(), 2u);
    EXPECT_EQ(arena->GetRemainChallengeTimes(), 5u);
    EXPECT_EQ(arena->GetDefencePower(), 800u);
    EXPECT_EQ(arena->GetPurchasesUsed(), 1u);
    EXPECT_EQ(arena->GetPurchaseLimit(), 6u);
    // An error reply ends after its result. It resets the rank and the targets but keeps the
    // purchase limit, and the event is still posted, so listeners run on failure too.
    Play(14002, Body().U32(14004).U32(21).bytes);
    EXPECT_EQ(arena->GetCurrentRank(), 0u);
    EXPECT_EQ(arena->GetTargetCount(), 0u);
    EXPECT_EQ(arena->GetPurchaseLimit(), 6u);
    EXPECT_EQ(Posted("on_arena_all_info_back_success"), 2);
}

TEST_F(ArenaMessages, AwardTextStopsBeforeItsRoom)
{
    // All forty lines would take 9 x 50 + 31 x 51 = 2031 characters, as numbers from 10 on add a
    // digit. The builder has to stop before the last one.
    std::vector<std::pair<uint32_t, uint32_t>> awards(40, { 601, 2 });
    const std::string text = ArenaMessageProcesser::BuildAwardText(awards);
    // Every line is whole, and one more would not have fitted.
    EXPECT_LT(text.size(), ArenaMessageProcesser::kAwardTextRoom);
    // 51 is the length of a line with a two-digit number, so this shows that the text did not stop
    // earlier than it had to.
    EXPECT_GE(text.size() + 51, ArenaMessageProcesser::kAwardTextRoom);
    EXPECT_EQ(text.compare(text.size() - 5, 5, "<br/>"), 0);
    EXPECT_EQ(text.find("  40."), std::string::npos);
}

TEST_F(ArenaMessages, RefusedFightReleasesTheFormationScreenAndAnAcceptedOneEntersBattle)
{
    MakeMapScene();
    Play(14002, Body().U32(14008).U32(21).bytes);
    EXPECT_EQ(ShownToasts().back(), "Refused 21");

    // Unlike start 8011, which leaves out a fighter with no hit points, the arena start lists it:
    // both fighters are expected in GetHeroes below.
    battletest::Fighter fallen;
    fallen.id = 5;
    fallen.hp = 0;
    fallen.wave = 2;
    battletest::Fighter alive;
    alive.id = 6;
    Body start = battletest::StartBody(14008, 10000, { fallen, alive }, { Slot(4, 5), Slot(4, 6) });
    // The formation places are followed by a cooling count and its records; here one record of
    // type 5 with 60 seconds.
    start.U32(1).Raw(battletest::Cooling(5, 60));
    Play(14002, start.bytes);
    EXPECT_EQ(Data<BattleInfoData>()->GetHeroes().size(), 2u);
    EXPECT_EQ(Data<FormationInfoData>()->GetFormationPlaceCount(4), 2u);
    ASSERT_NE(Data<CoolingData>()->GetCooling(5, 0), nullptr);
    EXPECT_FALSE(Made("FormationWnd"));
}

TEST_F(ArenaMessages, DefenceSaveSumsOwnedPowerAndClosesTheFormationScreenAfterAnError)
{
    Own(501, 2, 5);
    // The two slots name different types, 4 and 7, yet both are counted under 7, the type of the
    // last one. Hero 999 is not owned and adds nothing, so the defence power equals that of hero
    // 501 alone.
    Play(14002, Body().U32(14012).U32(10000).U32(2).Raw(Slot(4, 501)).Raw(Slot(7, 999)).bytes);
    EXPECT_EQ(Data<FormationInfoData>()->GetFormationPlaceCount(7), 2u);
    EXPECT_EQ(arena->GetDefencePower(), Data<CharacterData>()->GetHero(501)->GetPower());
    Play(14002, Body().U32(14012).U32(21).bytes);
    EXPECT_FALSE(Made("FormationWnd"));
    EXPECT_EQ(Posted("on_arena_formation_defence_save_success"), 2);
}

TEST_F(ArenaMessages, ListsAreKeyedByTheirIds)
{
    // Id 900 comes twice. The later record replaces the earlier one, so two entries remain and the
    // one at index 0 now has rank 3 and name C.
    Play(14002, Body().U32(14010).U32(10000).U32(3).Raw(Target(1, 900, "A")).Raw(Target(2, 901, "B"))
                    .Raw(Target(3, 900, "C")).bytes);
    ASSERT_EQ(arena->GetRankListCount(), 2u);
    EXPECT_EQ(arena->GetRankList()[0].bytes[0], 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(arena->GetRankList()[0].bytes + 72)), "C");
    std::vector<uint8_t> record(376, 0);
    record[0] = 8;
    record[20] = 1;
    // The same record sent twice is kept once.
    Play(14002, Body().U32(14016).U32(10000).U32(2).Raw(record).Raw(record).bytes);
    EXPECT_EQ(arena->GetFightRecordCount(), 1u);
    Play(14002, Body().U32(14018).U32(10000).U32(1).Raw(Target(1, 902, "D")).bytes);
    // A new target list replaces the old one, so a reply with no targets leaves none, and it still
    // posts its event.
    Play(14002, Body().U32(14018).U32(10000).U32(0).bytes);
    EXPECT_EQ(arena->GetTargetCount(), 0u);
    EXPECT_EQ(Posted("on_arena_change_fight_targets_success"), 2);
    EXPECT_EQ(Posted("on_arena_rank_list_data_back_success"), 1);
    EXPECT_EQ(Posted("on_arena_fight_record_data_back_success"), 1);
    // Any nonzero value would read as set in a plain flag; 2 checks that the red point does not
    // depend on the value being exactly 1.
    Play(14002, Body().U32(14023).U32(2).bytes);
    EXPECT_TRUE(arena->HasRedPoint());
    Play(14002, Body().U32(14023).U32(0).bytes);
    EXPECT_FALSE(arena->HasRedPoint());
    arena->_Clear();
    EXPECT_EQ(arena->GetRemainChallengeTimes(), 0u);
    EXPECT_EQ(arena->GetRankListCount(), 0u);
}

TEST_F(ArenaMessages, DetailHeroCopiesStayWithTheProcesserUntilTheNextDetail)
{
    ArenaMessageProcesser* p = Processer<ArenaMessageProcesser>();
    Play(14002, Detail({ HeroEntry(100101, 2), HeroEntry(100102, 3) }).bytes);
    ember::brightwork::BWBundle* bundle = notes.Last("on_arena_char_detail_back_success");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetUInt32("hero_num"), 2u);
    EXPECT_EQ(bundle->GetUInt64("db_id"), 900u);
    EXPECT_EQ(bundle->GetString("nick"), std::string("Rival"));
    // The bundle carries only a pointer, under "heroList" plus a zero-based index; the bytes
    // belong to the processer. They must be read before the next detail is played, which frees
    // them.
    const auto* second = static_cast<const uint8_t*>(bundle->GetPointer("heroList1"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(second, second + 16), HeroEntry(100102, 3));
    EXPECT_EQ(p->GetHeldHeroCopies(), 2u);
    // No screen took them: the next detail frees them (the leak checker sees any left over).
    Play(14002, Detail({ HeroEntry(100103, 1) }).bytes);
    EXPECT_EQ(p->GetHeldHeroCopies(), 1u);
}

TEST_F(ArenaMessages, BattleResultTakesTheWaitingWindowDownOnEveryPath)
{
    MakeActor();
    struct Case
    {
        uint32_t result;
        uint32_t won;
        int wins;
    };
    // A win is posted only when the result is 10000 and the won word is set: the first case lacks
    // the won word, the second has it but is refused. The waiting window must close in all three.
    const Case cases[] = { { 10000, 0, 0 }, { 21, 1, 0 }, { 10000, 1, 1 } };
    for (const Case& c : cases) {
        // Clearing the notes makes each count belong to its own case; without it they would add up
        // over the loop.
        notes.Clear();
        ASSERT_TRUE(ShowCommunicateWindow(ArenaMessageProcesser::kResultWaitMode, 30.0f));
        Play(14002, Body().U32(14022).U32(c.result).U32(0).U32(c.won).U32(1).Raw(battletest::Item(3, 601, 1)).bytes);
        EXPECT_FALSE(IsWaiting(ArenaMessageProcesser::kResultWaitMode)) << c.result;
        EXPECT_EQ(Posted("on_battle_win"), c.wins) << c.result;
    }
    EXPECT_EQ(Data<BattleInfoData>()->GetResultWord(), 1u);
    EXPECT_NE(Data<BackPackData>()->GetItem(3), nullptr);
}

TEST_F(ArenaMessages, PurchasesReportTheGoldPaid)
{
    LeadingActor* actor = MakeActor(77, 3, 500, 100);
    const size_t before = AnalyticsLines().size();
    Play(14002, Body().U32(14006).U32(10000).U32(450).U32(5).U32(1).U32(3).bytes);
    EXPECT_EQ(actor->GetGold(), 450u);
    EXPECT_EQ(arena->GetRemainChallengeTimes(), 5u);
    EXPECT_EQ(arena->GetPurchaseLimit(), 3u);
    // The gold rises from 450 to 470 here, so nothing was paid and no analytics line is written.
    // That leaves the single line from the challenge purchase, checked below.
    Play(14002, Body().U32(14014).U32(10000).U32(470).U32(1).Raw(battletest::Cooling(5, 0)).bytes);
    EXPECT_EQ(actor->GetGold(), 470u);
    const auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find("Challenges"), std::string::npos);
    // A record with 0 seconds left is still stored, so a lookup finds it rather than returning
    // null.
    ASSERT_NE(Data<CoolingData>()->GetCooling(5, 0), nullptr);
    EXPECT_EQ(Posted("on_arena_all_info_back_success"), 2);
}
