// The ranking replies handed on by the character messages: types replacing everything, a type's
// ranking stored under its type, errors, and the ranking message type that does nothing.
#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "RankNewData.h"
#include "RankNewProcesser.h"

using namespace activitytest;

namespace {

// Row i has place i + 1, id 900 + i and value 50 - i, so row 1 of any ranking is id 901 with value
// 49. The player's own value and two texts follow the last row, which means a reader that gets the
// row size wrong also gets these wrong.
Body Ranking(uint32_t type, uint32_t rows)
{
    Body b;
    b.U32(4026).U32(10000).U32(type).Text("Head 1", 64).Text("Head 2", 64).U32(rows);
    for (uint32_t i = 0; i < rows; ++i) {
        b.U32(i + 1).U64(900 + i).Text("A", 64).Text("B", 64).Text("C", 64).Text("D", 64).U32(50 - i);
    }
    return b.U32(77).Text("Me", 64).Text("Mine", 64);
}

struct RankMessages : ActivityFixture
{
    void SetUp() override
    {
        ActivityFixture::SetUp();
        Watch({ "receive_rank_list", "receive_rank_data" });
        ranks = Data<RankNewData>();
    }
    RankNewData* ranks = nullptr;
};

} // namespace

TEST_F(RankMessages, RequestsWaitInTheirModes)
{
    // Each request opens the waiting window in its own mode, and the matching reply closes that
    // mode. Requests go out as message type 899, while the replies are played as type 900.
    RankNewProcesser* p = Processer<RankNewProcesser>();
    ASSERT_TRUE(p->RequestRankList());
    EXPECT_TRUE(IsWaiting(RankNewProcesser::kListWaitMode));
    ASSERT_TRUE(p->RequestRankData(104));
    EXPECT_TRUE(IsWaiting(RankNewProcesser::kDataWaitMode));
    const auto frames = Sent(899, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].body, Body().U32(4023).bytes);
    EXPECT_EQ(frames[1].body, Body().U32(4025).U32(104).bytes);
}

TEST_F(RankMessages, TypesReplaceEverythingAndRankingsLandUnderTheirType)
{
    Play(900, Body().U32(4024).U32(2).U32(101).Text("Level", 64).Text("Lv", 64).U32(104).Text("Score", 64)
                  .Text("Pt", 64).bytes);
    ASSERT_EQ(ranks->GetRankTypeCount(), 2u);
    EXPECT_EQ(ranks->GetFirstRankType(), 101u);
    EXPECT_EQ(ranks->GetRankType(1)->titles[0], "Score");
    // An index equal to the count is past the end and gives null, not the last type.
    EXPECT_EQ(ranks->GetRankType(2), nullptr);
    // An unlisted type is stored too; a second ranking of a type replaces the first.
    Play(900, Ranking(7, 3).bytes);
    // The second ranking is shorter than the first, so a count of 2 proves that the old rows were
    // dropped and not merged or overwritten in place.
    Play(900, Ranking(7, 2).bytes);
    ASSERT_NE(ranks->GetRankData(7), nullptr);
    EXPECT_EQ(ranks->GetRowCount(7), 2u);
    const RankData* data = ranks->GetRankData(7);
    EXPECT_EQ(data->headers[1], "Head 2");
    EXPECT_EQ(data->rows[1].characterId, 901u);
    EXPECT_EQ(data->rows[1].texts[3], "D");
    EXPECT_EQ(data->rows[1].value, 49u);
    EXPECT_EQ(data->ownValue, 77u);
    EXPECT_EQ(data->ownTexts[1], "Mine");
    EXPECT_EQ(Posted("receive_rank_data"), 2);

    // An empty type list is a valid reply: it closes the window and posts its event. It also
    // discards the stored rankings, so type 7 drops from 2 rows to 0, and the first type reads as
    // 0 when there is none.
    ASSERT_TRUE(ShowCommunicateWindow(RankNewProcesser::kListWaitMode, 30.0f));
    Play(900, Body().U32(4024).U32(0).bytes);
    EXPECT_FALSE(IsWaiting(RankNewProcesser::kListWaitMode));
    EXPECT_EQ(ranks->GetRankTypeCount(), 0u);
    EXPECT_EQ(ranks->GetFirstRankType(), 0u);
    EXPECT_EQ(ranks->GetRowCount(7), 0u);
    EXPECT_EQ(Posted("receive_rank_list"), 2);
}

TEST_F(RankMessages, AnErrorPostsNothingAndTheRankingTypeChangesNothing)
{
    Play(900, Ranking(5, 1).bytes);
    // The ranking just stored has already posted its event; clearing the notes lets the check for
    // no names cover only the two replies that follow.
    notes.Clear();
    ASSERT_TRUE(ShowCommunicateWindow(RankNewProcesser::kDataWaitMode, 30.0f));
    // The refusal names type 5, the one already stored, so the row count checked at the end shows
    // that an error does not erase the earlier ranking.
    Play(900, Body().U32(4026).U32(21).U32(5).bytes);
    EXPECT_FALSE(IsWaiting(RankNewProcesser::kDataWaitMode));
    EXPECT_EQ(ShownToasts().back(), "Refused 21");
    // The code and result are those of a successful ranking, but under message type 16002 they
    // neither post nor store anything. Only the copy that arrives as type 900 is acted on.
    Play(16002, Body().U32(4026).U32(10000).U32(5).bytes);
    EXPECT_TRUE(notes.Names().empty());
    EXPECT_EQ(ranks->GetRowCount(5), 1u);
    ranks->_Clear();
    EXPECT_EQ(ranks->GetRankData(5), nullptr);
    EXPECT_FALSE(ranks->HasRankType(5));
}
