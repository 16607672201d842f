// The rune replies from the peer: the list push (an empty one empties the store; a failed one, push
// or not, changes nothing), a slot opened, a refresh paid in silver or gold, a refreshed rune kept
// without the character data, request codes arriving as replies, and lists past their tables.
#include <gtest/gtest.h>

#include "BackPackData.h"
#include "HeroFixture.h"
#include "RuneMessageProcesser.h"

using namespace herotest;

namespace {

struct Runes : HeroFixture
{
    void SetUp() override
    {
        HeroFixture::SetUp();
        actor = MakeActor(77, 3, 1000, 100);
        Watch({ "on_refresh_rune", "on_refresh_rune_panel" });
    }

    // Fetched on each call, so no test holds a store pointer across a reply.
    RuneData* Store() { return Data<RuneData>(); }

    // Fills slots 0 and 5 of hero 501 through a list push. A failed ASSERT in here leaves only
    // this helper, not the test that called it.
    void Seed()
    {
        Body b;
        b.U32(13004).U32(10000);
        // The arguments are the rune's own id, its slot, the hero and the rune id; FindRune looks
        // up by hero and slot.
        Play(13002, List(b, { Rune(1, 0, 501, 11), Rune(2, 5, 501, 12) }).bytes);
        ASSERT_NE(Store()->FindRune(501, 0), nullptr);
        ASSERT_NE(Store()->FindRune(501, 5), nullptr);
    }

    LeadingActor* actor = nullptr;
};

} // namespace

TEST_F(Runes, ListPushReplacesTheStoreAndAnEmptyOneEmptiesIt)
{
    Seed();
    Body one;
    one.U32(13004).U32(10000);
    // The new list names another hero, so the missing rune of 501 shows that the push replaces the
    // whole store and not just the runes of the heroes it lists.
    Play(13002, List(one, { Rune(3, 2, 502, 13) }).bytes);
    EXPECT_EQ(Store()->FindRune(501, 0), nullptr);
    ASSERT_NE(Store()->FindRune(502, 2), nullptr);
    EXPECT_EQ(Store()->FindRune(502, 2)->runeId, 13u);

    Play(13002, Body().U32(13004).U32(10000).U32(0).bytes);
    EXPECT_EQ(Store()->FindRune(502, 2), nullptr);
}

TEST_F(Runes, AFailedResultIsTestedBeforeAnyHandler)
{
    Seed();
    const size_t toasts = ShownToasts().size();
    // The body is a failed result followed by a count of 0. Had it been handled as a list, it
    // would have emptied the store, so the rune still being there shows that the result is tested
    // first. The failure also brings one toast.
    Play(13002, Body().U32(13004).U32(91003).U32(0).bytes);
    EXPECT_NE(Store()->FindRune(501, 0), nullptr);
    EXPECT_EQ(ShownToasts().size(), toasts + 1);
}

TEST_F(Runes, SlotOpenedAppliesSilverRunesItemsAndHeroes)
{
    Body b;
    // Silver, then runes, items and heroes. No hero or item is set up beforehand, so finding them
    // below means this reply added them.
    b.U32(13006).U32(10000).U32(60);
    List(b, { Rune(4, 3, 501, 14) });
    List(b, { Item(9001, 601, 2) });
    List(b, { HeroBytes(501, 2, 0) });
    Play(13002, b.bytes);
    EXPECT_EQ(actor->GetSilver(), 60u);
    ASSERT_NE(Store()->FindRune(501, 3), nullptr);
    ASSERT_NE(Data<BackPackData>()->GetItem(9001), nullptr);
    ASSERT_NE(Data<CharacterData>()->GetHero(501), nullptr);
    EXPECT_EQ(Posted("on_refresh_rune_panel"), 1);
}

TEST_F(Runes, RefreshReportsOnlyGold)
{
    struct Case
    {
        uint32_t type;
        uint32_t value;
        uint32_t gold;
        uint32_t silver;
        size_t lines;
    };
    // Type 100 sets silver to 40 and reports nothing. Type 101 sets gold to 850 and reports 1000 -
    // 850 = 150. Each row also repeats the currency the other one left alone.
    const Case cases[] = { { 100, 40, 1000, 40, 0 }, { 101, 850, 850, 40, 1 } };
    for (const Case& c : cases) {
        Body b;
        b.U32(13008).U32(10000).U32(c.type).U32(c.value);
        // The rune id is 115 in the first round and 116 in the second, so the check below cannot
        // pass on the rune left from the round before.
        Play(13002, List(b, { Rune(5, 1, 501, 15 + c.type) }).bytes);
        EXPECT_EQ(actor->GetGold(), c.gold) << c.type;
        EXPECT_EQ(actor->GetSilver(), c.silver) << c.type;
        EXPECT_EQ(AnalyticsLines().size(), c.lines) << c.type;
        EXPECT_EQ(Store()->FindRune(501, 1)->runeId, 15 + c.type);
    }
    EXPECT_EQ(AnalyticsLines().back(), R"({"event":"buy","item":"RuneRefresh","amount":1,"price":150.0})");
    // One for each refresh, whichever currency paid for it.
    EXPECT_EQ(Posted("on_refresh_rune"), 2);
}

TEST_F(Runes, KeptWithoutCharacterDataStoresTheRunesAndPostsNothing)
{
    // Runes and heroes go to different stores. With the hero's store refused, the rune is still
    // kept, but the reply stops before its event.
    DynamicData::GetInstance()->SetRefused<CharacterData>(true);
    Body b;
    b.U32(13010).U32(10000);
    List(b, { Rune(6, 4, 501, 16) });
    List(b, { HeroBytes(501, 2, 0) });
    Play(13002, b.bytes);
    ASSERT_NE(Store()->FindRune(501, 4), nullptr);
    // Lifted again once the reply has been played; the rune check above does not need the
    // character data.
    DynamicData::GetInstance()->SetRefused<CharacterData>(false);
    EXPECT_EQ(Posted("on_refresh_rune"), 0);
}

TEST_F(Runes, RequestCodesAsRepliesAreIgnored)
{
    Seed();
    // Each body has a good result and zero counts. If one were taken for the list push, it would
    // empty the store, and the rune seeded above would be gone.
    for (uint32_t code : { 13005u, 13007u, 13009u, 13003u }) {
        Play(13002, Body().U32(code).U32(10000).U32(0).U32(0).bytes);
    }
    EXPECT_NE(Store()->FindRune(501, 0), nullptr);
    EXPECT_TRUE(notes.posted.empty());
}

TEST_F(Runes, ListsPastTheirTablesApplyNothing)
{
    Seed();
    // Eleven runes are too many for a refresh, and 101 heroes or 101 items too many for the other
    // two replies. The runes all go to slot 2 of hero 501, which Seed leaves empty.
    std::vector<std::vector<uint8_t>> eleven(11, Rune(7, 2, 501, 17));
    std::vector<std::vector<uint8_t>> hundredOne(101, HeroBytes(502, 2, 0));
    Body refreshed;
    // Silver would become 5 here and 7 in the opened slot's reply, so the 100 checked at the end
    // covers both.
    refreshed.U32(13008).U32(10000).U32(100).U32(5);
    Body kept;
    kept.U32(13010).U32(10000);
    // This rune is valid and comes ahead of the long hero list. It must not be stored: an overlong
    // list drops the whole reply, while missing character data, as in the test above, does not.
    List(kept, { Rune(7, 2, 501, 17) });
    Body opened;
    opened.U32(13006).U32(10000).U32(7);
    List(opened, { Rune(7, 2, 501, 17) });
    // The long list sits between a valid rune list and an empty hero list, so neither the silver
    // nor the rune in front of it may be applied.
    List(opened, std::vector<std::vector<uint8_t>>(101, Item(9002, 601, 1)));
    List(opened, {});
    const std::vector<uint8_t> bodies[] = { List(refreshed, eleven).bytes, List(kept, hundredOne).bytes,
                                            opened.bytes };
    for (const auto& body : bodies) {
        Play(13002, body);
    }
    EXPECT_EQ(actor->GetSilver(), 100u);
    EXPECT_EQ(Store()->FindRune(501, 2), nullptr);
    EXPECT_EQ(Data<CharacterData>()->GetHero(502), nullptr);
    EXPECT_EQ(Data<BackPackData>()->GetItem(9002), nullptr);
    EXPECT_TRUE(notes.posted.empty());
}
