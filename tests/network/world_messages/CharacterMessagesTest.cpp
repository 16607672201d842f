// The character operations of 899/900, the backpack goods of 5999/6000 and the cooling timers of
// 10002 from the peer: what each reply changes on the leading actor, the data and the screens, and
// the request bytes the peer receives.
#include <gtest/gtest.h>

#include "BackPackData.h"
#include "BackPackMessageProcesser.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "CharacterMessageProcesser.h"
#include "CharacterData.h"
#include "CoolingData.h"
#include "Hero.h"
#include "DynamicData.h"
#include "EMClock.h"
#include "RankNewData.h"
#include "RankNewProcesser.h"
#include "WorldFixture.h"

using namespace worldtest;

namespace {

// Fetches the same processer instance that handles the played replies, so state such as readiness
// carries over between a request and its reply.
template <class T>
T* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<T>();
}

// Seconds reported by SteppedTime. The clock takes a plain function pointer, so the value has to
// live outside the function.
long g_seconds = 0;
void SteppedTime(ember::emTimeval* tp)
{
    tp->tv_sec = g_seconds;
    tp->tv_usec = 0;
}

// One backpack entry of 24 bytes: 64-bit id, goods id, two zero words, then the count. Replies
// carry these back to back after a 32-bit number of entries.
std::vector<uint8_t> Item(uint64_t id, uint32_t goods, uint32_t count)
{
    return Body().U64(id).U32(goods).U32(0).U32(0).U32(count).bytes;
}

// One timer entry of 36 bytes: 16 zero bytes, type, id, signed seconds left, 8 zero bytes. Type
// and id together are the key that GetCooling looks up.
std::vector<uint8_t> Cooling(uint32_t type, uint32_t id, int32_t seconds)
{
    return Body().Zeros(16).U32(type).U32(id).I32(seconds).Zeros(8).bytes;
}

using CharacterMessages = WorldFixture;

// Counts the character-arrival hook.
struct HookChannel : Channel
{
    bool ShowLogo(ember::EMNode*, const char*) override { return true; }
    void CollectLogos() override {}
    void OnCharacterDataReceived() override { ++entered; }
    int entered = 0;
};

} // namespace

TEST_F(CharacterMessages, TheFirstCharacterRecordMakesTheActorAndTellsTheChannelOnce)
{
    HookChannel* channel = new HookChannel();
    ChannelManager::GetInstance()->SetChannel(channel);
    // Builds the 192-byte character record behind operation 901. Offsets count from the record's
    // start: the ids and name fill 0 to 47, gold sits at 116 and level at 132. The subtractions in
    // Zeros pad to those offsets, so a field added before them means changing the padding too.
    const auto record = [](uint32_t gold, uint32_t level) {
        return Body().U32(901).U64(77).U64(78).Text("Hero", 32).Zeros(116 - 48).U32(gold).U32(0).U32(0).U32(1)
            .U32(level).Zeros(192 - 136).bytes;
    };
    Play(900, record(500, 3));
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetGold(), 500u);
    EXPECT_EQ(channel->entered, 1);
    // A later record refreshes the same actor; the channel is not told again.
    Play(900, record(650, 4));
    EXPECT_EQ(CharacterManager::GetInstance()->GetLeadingActor(), actor);
    EXPECT_EQ(actor->GetGold(), 650u);
    EXPECT_EQ(actor->GetLevel(), 4u);
    EXPECT_EQ(channel->entered, 1);
}

TEST_F(CharacterMessages, FunctionOpenedSetsPositiveBitsOnly)
{
    LeadingActor* actor = MakeActor();
    Watch({ "on_func_rove_flag_changed", "on_func_switch_changed" });
    // The value is a bit position counted from 1: 1 sets bit 0 and gives flags of 1, while 32
    // means bit 31, which is INT32_MIN as a signed 32-bit number.
    Play(900, Body().U32(904).I32(1).bytes);
    EXPECT_EQ(actor->GetFuncSwitch(), 1u);
    Play(900, Body().U32(904).I32(32).bytes);
    // Bit 31 reads negative: the notification carries it, the flags stay.
    EXPECT_EQ(actor->GetFuncSwitch(), 1u);
    // Position 0 names no bit, so neither a notification nor a change follows.
    Play(900, Body().U32(904).I32(0).bytes);
    // The centre hands each pass's notifications out by name.
    ASSERT_EQ(notes.Names(), (std::vector<std::string>{ "on_func_rove_flag_changed", "on_func_switch_changed",
                                                        "on_func_rove_flag_changed" }));
    EXPECT_EQ(notes.posted[0].second->GetInt32("uRoveFlag"), 1);
    EXPECT_EQ(notes.posted[1].second->GetUInt64("uRoveFlag"), 1u);
    // The third entry belongs to the message with 32. It has no on_func_switch_changed beside it
    // because the flags did not change.
    EXPECT_EQ(notes.posted[2].second->GetInt32("uRoveFlag"), INT32_MIN);
    // 913 type 26 replaces the flags.
    Play(900, Body().U32(913).U32(26).U64(0x100000000ull).bytes);
    EXPECT_EQ(actor->GetFuncSwitch(), 0x100000000ull);
}

TEST_F(CharacterMessages, UnlockLevelsKeyTheSignExtendedBit)
{
    LeadingActor* actor = MakeActor();
    // Four pairs of bit position and level. Position 12 becomes 1 << 11 = 2048 and keeps level 15.
    // Position 32 becomes 0x80000000, whose sign fills the high word with ones, so its level 40 is
    // found under the high half 0xFFFFFFFF.
    Play(900, Body().U32(4019).U32(4).I32(12).U32(15).I32(32).U32(40).I32(33).U32(50).I32(0).U32(60).bytes);
    EXPECT_EQ(actor->GetUnlockLevel(2048, 0), 15u);
    EXPECT_EQ(actor->GetUnlockLevel(0x80000000u, 0xFFFFFFFFu), 40u);
    // 33 and 0 give no bit and store nothing.
    EXPECT_EQ(actor->GetUnlockLevel(0, 0), 0u);
    EXPECT_EQ(actor->GetUnlockLevel(0, 1), 0u);
}

TEST_F(CharacterMessages, PropertyPushesStoreByType)
{
    LeadingActor* actor = MakeActor();
    Watch({ "on_character_property_changed" });
    struct Case
    {
        uint32_t type;
        uint32_t value;
        // The getters live in the record half.
        uint32_t (LeadingActorRecord::*get)() const;
    };
    const Case cases[] = { { 12, 9, &LeadingActorRecord::GetGold },     { 13, 8, &LeadingActorRecord::GetSilver },
                           { 16, 7, &LeadingActorRecord::GetLevel },    { 18, 6, &LeadingActorRecord::GetRecordVipLevel },
                           { 19, 5, &LeadingActorRecord::GetStrength }, { 20, 4, &LeadingActorRecord::GetSkillPoints } };
    const LeadingActorRecord* record = actor;
    for (const Case& c : cases) {
        Play(900, Body().U32(911).U32(c.type).U32(c.value).bytes);
        EXPECT_EQ((record->*c.get)(), c.value) << c.type;
    }
    // The chat ban time is signed: all bits set reads back as -1.
    Play(900, Body().U32(911).U32(28).U32(0xFFFFFFFFu).bytes);
    EXPECT_EQ(actor->GetChatBanTime(), -1);
    // Type 99 is unknown, and operation 910 carries a gold type that must not be stored. The seven
    // notifications match the six table rows plus type 28, and gold stays at the 9 from the first
    // row.
    Play(900, Body().U32(911).U32(99).U32(1).bytes);
    Play(900, Body().U32(910).U32(12).U32(1).bytes);
    EXPECT_EQ(notes.posted.size(), 7u);
    EXPECT_EQ(actor->GetGold(), 9u);
}

TEST_F(CharacterMessages, MidasExchangeToastsByMultiplier)
{
    LeadingActor* actor = MakeActor(77, 3, 500, 100);
    // The toast shows the silver gained, not the new total. The first reply gives the base of 60.
    // The second has a multiplier of 2 and shows 60 * 2 = 120, which is also the step from 160 to
    // 280 in the reply's third field.
    Play(900, Body().U32(4009).U32(10000).U32(480).U32(160).U32(1).U32(20).U32(60).U32(10).U32(1).bytes);
    EXPECT_EQ(ShownToasts().back(), "60 silver");
    Play(900, Body().U32(4009).U32(10000).U32(460).U32(280).U32(2).U32(20).U32(60).U32(10).U32(2).bytes);
    EXPECT_EQ(ShownToasts().back(), "x2: 120 silver");
    EXPECT_EQ(actor->GetGold(), 460u);
    EXPECT_FALSE(Made("MidasWnd"));
    // A refusal toasts its code and changes nothing.
    Play(900, Body().U32(4009).U32(10021).U32(1).U32(1).bytes);
    EXPECT_EQ(actor->GetGold(), 460u);
}

TEST_F(CharacterMessages, HintsMakeNoMainScreenAndAreAskedForOneKindAFrame)
{
    // The main screen's suite shows them on the open screen.
    Play(900, Body().U32(4017).U32(2).U32(1).bytes);
    Play(900, Body().U32(4018).U32(4).U32(1).bytes);
    EXPECT_FALSE(Made("MainWnd"));

    // One call puts three frames on the wire, for kinds 1, 2 and 3 in that order.
    ASSERT_TRUE(Processer<CharacterMessageProcesser>()->RequestHints());
    const auto frames = Sent(899, 3);
    ASSERT_EQ(frames.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i].body, Body().U32(4016).U32(i + 1).bytes);
    }
}

TEST_F(CharacterMessages, RequestsCarryTheirFields)
{
    CharacterMessageProcesser* p = Processer<CharacterMessageProcesser>();
    ASSERT_TRUE(p->RequestChangeAvatar(0x1122334455667788ull));
    ASSERT_TRUE(p->RequestPriceAndTimes(3));
    // Covers the text limits: the null pointer goes out as an empty field, and 130 characters are
    // cut to 119 so that the 120-byte field still ends in a zero.
    ASSERT_TRUE(p->RequestSetRoleCenterInfo("Ann", nullptr, std::string(130, 'm').c_str(), "12345", "555"));
    ASSERT_TRUE(p->SendPosition(77, 10, 3, 4));
    // Three frames are expected from four requests, since the position travels under its own type
    // 1006.
    const auto frames = Sent(899, 3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].body, Body().U32(4012).U64(0x1122334455667788ull).bytes);
    EXPECT_EQ(frames[1].body, Body().U32(4014).U32(3).bytes);
    EXPECT_EQ(frames[2].body, Body().U32(17005).Text("Ann", 120).Text("", 120).Text(std::string(119, 'm'), 120)
                                  .Text("12345", 120).Text("555", 120).bytes);
    const auto position = Sent(1006);
    ASSERT_EQ(position.size(), 1u);
    // The map id 10 is sent twice, before the cell and again after it.
    EXPECT_EQ(position[0].body, Body().U64(77).U32(10).U32(3).U32(4).U32(10).bytes);
}

TEST_F(CharacterMessages, RoleCenterRewardAppliesItsItems)
{
    LeadingActor* actor = MakeActor();
    // The goods id must be in the configuration before the reply that brings an item of it.
    PutGoods({ 4001 });
    Watch({ "on_objs_update" });
    // After the result 10000 come a word of 1, gold 900, silver 800 and the number of items, here
    // one.
    Play(900, Body().U32(17008).U32(10000).U32(1).U32(900).U32(800).U32(1).Raw(Item(5, 4001, 2)).bytes);
    EXPECT_EQ(actor->GetGold(), 900u);
    EXPECT_EQ(actor->GetSilver(), 800u);
    ASSERT_NE(DynamicData::GetInstance()->GetData<BackPackData>()->GetItem(5), nullptr);
    EXPECT_EQ(notes.Names(), (std::vector<std::string>{ "on_objs_update" }));
    EXPECT_FALSE(Made("RoleCenterWnd"));
    // The ranking replies go to the ranking processer.
    Play(900, Body().U32(4024).U32(1).U32(2).bytes);
    RankNewData* ranks = DynamicData::GetInstance()->GetData<RankNewData>();
    EXPECT_EQ(ranks->GetRankTypeCount(), 1u);
    EXPECT_TRUE(ranks->HasRankType(2));
}

TEST_F(CharacterMessages, ExpItemRequestWaitsForItsReply)
{
    BackPackMessageProcesser* backpack = Processer<BackPackMessageProcesser>();
    ASSERT_TRUE(backpack->RequestUseExpItem(0x0102030405060708ull, 1, 99));
    // The first use is still unanswered, so an identical second one is refused and puts no frame
    // on the wire.
    EXPECT_FALSE(backpack->RequestUseExpItem(0x0102030405060708ull, 1, 99));
    EXPECT_FALSE(backpack->RequestSell(5, 0));
    // A sale does not wait for the pending item use. The refusal just above comes from the count
    // of 0.
    ASSERT_TRUE(backpack->RequestSell(5, 3));
    const auto frames = Sent(5999, 2);
    ASSERT_EQ(frames.size(), 2u);
    // The hero id 99 is widened to 64 bits on the wire, between two words of 1.
    EXPECT_EQ(frames[0].body, Body().U32(6011).U64(0x0102030405060708ull).U32(1).U64(99).U32(1).bytes);
    EXPECT_EQ(frames[1].body, Body().U32(6005).U64(5).U32(3).bytes);
    // A refused use makes the processer ready again.
    Watch({ "on_exp_item_fail" });
    Play(6000, Body().U32(6012).U32(10030).bytes);
    EXPECT_TRUE(backpack->IsReady());
    EXPECT_EQ(notes.Names(), (std::vector<std::string>{ "on_exp_item_fail" }));
}

TEST_F(CharacterMessages, ExpItemReplyReportsTheFirstHerosBeforeAndTheLastHerosNow)
{
    // Packs one hero entry: level and experience follow two ids, a configuration id and two words
    // of 1. The second id is derived from the first so that entries differ in both.
    auto hero = [](uint64_t id, uint32_t level, uint32_t exp) {
        return Body().U64(id).U32(1101).U64(id + 100).U32(1).U32(1).U32(level).U32(exp).U32(10).U32(10000)
            .U32(10000).bytes;
    };
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    ASSERT_NE(character, nullptr);
    // The first hero is held at level 2 with 30 experience.
    Play(6000, Body().U32(6012).U32(10000).U32(0).U32(1).Raw(hero(11, 2, 30)).bytes);
    Watch({ "on_exp_item_success" });
    Play(6000, Body().U32(6012).U32(10000).U32(0).U32(2).Raw(hero(11, 3, 5)).Raw(hero(12, 7, 9)).bytes);
    auto* bundle = notes.Last("on_exp_item_success");
    ASSERT_NE(bundle, nullptr);
    // The pair before is what was held for hero 11, level 2 with 30 experience, and has to be
    // taken before the reply overwrites it. The pair now comes from the last entry, hero 12 at
    // level 7 with 9, so the two halves describe different heroes.
    EXPECT_EQ(bundle->GetUInt32("lv_before"), 2u);
    EXPECT_EQ(bundle->GetUInt32("exp_before"), 30u);
    EXPECT_EQ(bundle->GetUInt32("lv_now"), 7u);
    EXPECT_EQ(bundle->GetUInt32("exp_now"), 9u);
    EXPECT_EQ(bundle->GetUInt64("hero_dbid"), 12u);
    ASSERT_NE(character->GetHero(11), nullptr);
    EXPECT_EQ(character->GetHero(11)->GetLevel(), 3u);
}

TEST_F(CharacterMessages, SaleWithoutActorStillAppliesItems)
{
    PutGoods({ 4001, 4002 });
    Watch({ "on_objs_update", "on_sale_item_success", "on_character_property_changed" });
    // A count of 0 means the item is gone: item 2 is not stored, while item 1 is held with 3.
    Play(6000, Body().U32(6002).U32(2).Raw(Item(1, 4001, 3)).Raw(Item(2, 4002, 0)).bytes);
    BackPackData* data = DynamicData::GetInstance()->GetData<BackPackData>();
    ASSERT_NE(data->GetItem(1), nullptr);
    EXPECT_EQ(data->GetItem(2), nullptr);
    Play(6000, Body().U32(6006).U32(10000).U32(250).U32(1).Raw(Item(1, 4001, 1)).bytes);
    // The entry's count is the new total: 3 becomes 1, neither added nor subtracted.
    EXPECT_EQ(data->GetItem(1)->count, 1u);
    // on_character_property_changed is watched but absent, because there is no actor to take the
    // 250.
    EXPECT_EQ(notes.Names(), (std::vector<std::string>{ "on_objs_update", "on_sale_item_success" }));
}

TEST_F(CharacterMessages, CoolingChangesPostByType)
{
    g_seconds = 1000;
    // With a fixed clock the base time stamped on the list can be compared exactly with 1000.
    ember::EMClock::setTimeSource(&SteppedTime);
    // Both entries have the key type 0, id 1. The first one wins, so one timer with 30 seconds
    // remains and the 99 is dropped.
    Play(10002, Body().U32(10004).U32(2).Raw(Cooling(0, 1, 30)).Raw(Cooling(0, 1, 99)).bytes);
    CoolingData* data = DynamicData::GetInstance()->GetData<CoolingData>();
    EXPECT_EQ(data->GetBaseTime(), 1000);
    ASSERT_EQ(data->GetCoolings().size(), 1u);
    EXPECT_EQ(data->GetCooling(0, 1)->secondsLeft, 30);
    Watch({ "on_strength_recover_time_changed", "on_store_refresh-time_changed" });
    // One notification per entry of types 0, 2 and 9, none for other types.
    struct Case
    {
        uint32_t type;
        const char* posted;
    };
    const Case cases[] = { { 0, "on_strength_recover_time_changed" }, { 9, "on_store_refresh-time_changed" },
                           { 6, nullptr }, { 2, "on_store_refresh-time_changed" } };
    for (const Case& c : cases) {
        // Emptied for each row, or the names of earlier rows would be compared as well.
        notes.Clear();
        Play(10002, Body().U32(10005).U32(1).Raw(Cooling(c.type, 1, 20)).bytes);
        EXPECT_EQ(notes.Names(), c.posted ? std::vector<std::string>{ c.posted } : std::vector<std::string>()) << c.type;
    }
    notes.Clear();
    Play(10002, Body().U32(10005).U32(3).Raw(Cooling(0, 1, 20)).Raw(Cooling(9, 2, 5)).Raw(Cooling(6, 3, 5)).bytes);
    // Types 0 and 9 post and type 6 does not, which makes two out of three entries.
    EXPECT_EQ(notes.posted.size(), 2u);
    EXPECT_EQ(data->GetCooling(9, 2)->secondsLeft, 5);
    // 10004 carries the whole list, so a count of 0 empties it, whereas 10005 changes single
    // entries.
    Play(10002, Body().U32(10004).U32(0).bytes);
    EXPECT_TRUE(data->GetCoolings().empty());
    // The time source is set for the whole process and would outlast this test if it were not put
    // back.
    ember::EMClock::setTimeSource(nullptr);
}
