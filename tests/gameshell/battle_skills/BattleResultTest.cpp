// The result requests against the game-server peer, by battle type: a dungeon copy's 8012 with the
// node's class, the arena's opponent and stars, the expedition's difficulty and states, the
// activity copies' 8021 with their difficulty, and what a loss sends (the arena and the expedition
// only, with 0 stars).
#include <gtest/gtest.h>

#include "../battle_screen/BattleScreenFixture.h"
#include "BattleResult.h"

using battletest::BattleScreenFixture;

namespace {

// Each test calls BattleResult with a battle type, then reads the frames that reached the peer
// word by word. SetUp supplies the node rows and the two participants, and the tests set the copy
// type, node and difficulties on the BattleHeroManager singleton before sending, so the order of
// setters and sends decides what a request carries. Sent and Ops pick frames by type and
// operation. U32 takes a byte offset and gives 0 when the body is too short for a whole word
// there.
uint32_t U32(const GameServerPeer::Frame& frame, size_t at)
{
    uint32_t v = 0;
    if (frame.body.size() >= at + 4) {
        std::memcpy(&v, frame.body.data() + at, 4);
    }
    return v;
}

class BattleResultTest : public BattleScreenFixture
{
protected:
    void SetUp() override
    {
        BattleScreenFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // checked here before its state is used.
        if (HasFatalFailure()) {
            return;
        }
        // Node 11 stands in both lists with a different class, 5 and 8, so the class in a request
        // shows which list was read.
        PutCopies("<n id=\"11\" node_class=\"5\" start_wave=\"1\" end_wave=\"1\"/>",
                  "<n id=\"11\" node_class=\"8\" start_wave=\"1\" end_wave=\"1\"/>", "<w wave_id=\"1\" map_id=\"9001\"/>");
        BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
        battle->ClearBattle();
        BattleObjEntry own, other;
        own.id = 1;
        own.camp = 1;
        // An id beyond 32 bits, so that both halves show in the arena request: 0x42 low, 7 high.
        other.id = 0x700000042ull;
        other.camp = 2;
        battle->AddParticipant(own);
        battle->AddParticipant(other);
    }
    // The frames of the type whose first word is the operation.
    std::vector<GameServerPeer::Frame> Ops(uint16_t type, uint32_t op)
    {
        std::vector<GameServerPeer::Frame> out;
        for (const auto& frame : peer.GetFramesOfType(type)) {
            if (U32(frame, 0) == op) {
                out.push_back(frame);
            }
        }
        return out;
    }
};

TEST_F(BattleResultTest, EachBattleTypeSendsItsRequest)
{
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    manager->SetCopyNodeId(11);
    manager->SetExpeditionDifficulty(3);
    manager->SetActivityDifficulty(2);
    std::vector<ExpeditionHeroState> own(1), enemies(2);
    own[0].id = 1;
    own[0].hp = 5000;

    // The copy type picks the node list: 0 gives class 5 and 1 the elite class 8, for the same
    // battle type 1.
    manager->SetCopyType(0);
    EXPECT_TRUE(BattleResult::SendWin(1, 2, 1, own, enemies));
    manager->SetCopyType(1);
    EXPECT_TRUE(BattleResult::SendWin(1, 3, 1, own, enemies));
    auto copies = Sent(8000, 2);
    ASSERT_EQ(2u, copies.size());
    EXPECT_EQ((std::vector<uint32_t>{ 8012, 5, 11, 2 }),
              (std::vector<uint32_t>{ U32(copies[0], 0), U32(copies[0], 4), U32(copies[0], 8), U32(copies[0], 12) }));
    EXPECT_EQ(8u, U32(copies[1], 4)); // the elite node's class

    EXPECT_TRUE(BattleResult::SendWin(4, 3, 1, own, enemies));
    auto arena = Sent(14001);
    ASSERT_EQ(1u, arena.size());
    EXPECT_EQ(14022u, U32(arena[0], 0));
    EXPECT_EQ(0x42u, U32(arena[0], 4));
    EXPECT_EQ(0x7u, U32(arena[0], 8));
    EXPECT_EQ(3u, U32(arena[0], 12));

    EXPECT_TRUE(BattleResult::SendWin(3, 2, 1, own, enemies));
    auto expedition = Sent(19001);
    ASSERT_EQ(1u, expedition.size());
    EXPECT_EQ(19007u, U32(expedition[0], 0));
    EXPECT_EQ(11u, U32(expedition[0], 4));
    EXPECT_EQ(3u, U32(expedition[0], 8));
    EXPECT_EQ(2u, U32(expedition[0], 12));
    EXPECT_EQ(1u, U32(expedition[0], 16));

    EXPECT_TRUE(BattleResult::SendWin(201, 3, 1, own, enemies));
    // Two 8012 frames already share type 8000, so the activity request is the third frame and is
    // picked by its operation.
    Sent(8000, 3);
    auto activity = Ops(8000, 8021);
    ASSERT_EQ(1u, activity.size());
    EXPECT_EQ(201u, U32(activity[0], 4));
    EXPECT_EQ(2u, U32(activity[0], 8));

    // Other types send nothing; neither does a node without a row.
    EXPECT_FALSE(BattleResult::SendWin(7, 3, 1, own, enemies));
    manager->SetCopyNodeId(99);
    EXPECT_FALSE(BattleResult::SendWin(1, 3, 1, own, enemies));
    // Still the two wins from above: the refused calls added no request.
    EXPECT_EQ(2u, Ops(8000, 8012).size());
}

TEST_F(BattleResultTest, ALossSendsZeroStarsOnlyForTheArenaAndTheExpedition)
{
    BattleHeroManager::GetInstance()->SetCopyNodeId(11);
    const std::vector<ExpeditionHeroState> none;
    EXPECT_FALSE(BattleResult::SendLoss(1, 1, none, none));
    EXPECT_FALSE(BattleResult::SendLoss(101, 1, none, none));
    EXPECT_TRUE(BattleResult::SendLoss(4, 1, none, none));
    EXPECT_TRUE(BattleResult::SendLoss(3, 1, none, none));
    auto arena = Sent(14001);
    ASSERT_EQ(1u, arena.size());
    EXPECT_EQ(0u, U32(arena[0], 12));
    auto expedition = Sent(19001);
    ASSERT_EQ(1u, expedition.size());
    EXPECT_EQ(0u, U32(expedition[0], 12));
    EXPECT_TRUE(NoneSent(8000));
    // Opponents other than exactly two: id 0.
    BattleObjEntry third;
    third.camp = 2;
    // Camp 2 now has two fighters, three participants in all, so no single opponent can be named.
    DynamicData::GetInstance()->GetData<BattleInfoData>()->AddParticipant(third);
    EXPECT_TRUE(BattleResult::SendLoss(4, 1, none, none));
    auto again = Sent(14001, 2);
    // The first loss is still in the list, so index 1 is the new request.
    ASSERT_EQ(2u, again.size());
    EXPECT_EQ(0u, U32(again[1], 4));
}

} // namespace
