// The character manager's registry: kinds and ids, the leading actor, players created twice, the
// pending set and its commit, removal, clearing, and releases with no export records.
#include "CharacterFixture.h"

#include "Character.h"
#include "CharacterView.h"
#include "LeadingActor.h"
#include "Npc.h"
#include "Player.h"

using chartest::CharacterFixture;

namespace {

// The tests below drive the manager's registry through this bare character, whose id can be
// rewritten after it is registered. They judge ownership by reference counts: the pool holds one
// reference to each probe, and the map or the pending set adds one of its own. Adds, lookups,
// commits and removals are then checked by pointer and by count, so a leaked or doubled reference
// shows up as a wrong number.
struct Probe : Character
{
    explicit Probe(uint64_t id) : id(id) {}
    uint64_t GetDbId() override { return id; }
    uint64_t id;
};

// The pool takes over the reference from new, so a count of 1 means the manager holds nothing and
// 2 means it holds the probe once. The pointer stays usable after a removal, as long as the pool
// is not popped.
Probe* MakeProbe(uint64_t id)
{
    Probe* p = new Probe(id);
    p->autorelease();
    return p;
}

class CharacterManagerTest : public CharacterFixture
{
protected:
    CharacterManager* manager() { return CharacterManager::GetInstance(); }
};

} // namespace

TEST_F(CharacterManagerTest, LookupsRejectIdZeroAndKindsOutsideZeroToFour)
{
    // Two objects share id 8 under kinds 2 and 4, so a lookup that ignored the kind would return
    // the wrong one.
    Probe* npc = MakeProbe(8);
    Probe* hero = MakeProbe(8);
    Probe* onlyHero = MakeProbe(9);
    manager()->AddCharacter(2, npc);
    manager()->AddCharacter(4, hero);
    manager()->AddCharacter(4, onlyHero);
    // Kinds 5 and -1 lie just outside the range on either side, and a null character has no id to
    // file it under. All three adds must leave the maps as they were.
    manager()->AddCharacter(5, MakeProbe(10));
    manager()->AddCharacter(-1, MakeProbe(10));
    manager()->AddCharacter(2, nullptr);
    struct Case
    {
        int kind;
        uint64_t id;
        Character* expected;
    };
    // The case { 3, 8 } asks a valid kind that holds nothing. The case { 0, 10 } shows that the
    // probe offered under kind -1 was dropped and not clamped into kind 0.
    const Case cases[] = { { 2, 0, nullptr }, { 5, 8, nullptr }, { -1, 8, nullptr }, { 2, 8, npc },
                           { 4, 8, hero },    { 3, 8, nullptr }, { 4, 9, onlyHero }, { 0, 10, nullptr } };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, manager()->GetCharacter(c.kind, c.id)) << c.kind << " " << c.id;
    }
    // A battle hero is found only without a lower kind of its id.
    EXPECT_EQ(npc, manager()->FindCharacter(8));
    EXPECT_EQ(onlyHero, manager()->FindCharacter(9));
    EXPECT_EQ(nullptr, manager()->FindCharacter(0));
    // A kind out of range gives a null map, not an empty one, so callers must test the pointer
    // before walking it.
    EXPECT_EQ(nullptr, manager()->GetCharacterMap(5));
    EXPECT_EQ(2u, manager()->GetCharacterMap(4)->size());
    EXPECT_EQ(nullptr, manager()->GetPlayer(8));
}

TEST_F(CharacterManagerTest, APlayerCreatedTwiceKeepsTheFirst)
{
    const std::vector<uint8_t> record = chartest::PlayerRecord(21, "Twice", 3, 2, 2);
    Player* first = manager()->CreatePlayer(record.data());
    // The second call still returns a usable object, but it is never registered: changes made
    // through it do not reach the player that GetPlayer(21) finds.
    Player* second = manager()->CreatePlayer(record.data());
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(first, manager()->GetPlayer(21));
    EXPECT_EQ(2u, first->retainCount());  // the map and the pool
    EXPECT_EQ(1u, second->retainCount()); // the pool only
    manager()->RemovePlayer(21);
    EXPECT_EQ(nullptr, manager()->GetPlayer(21));
    EXPECT_EQ(nullptr, manager()->CreatePlayer(nullptr));
}

TEST_F(CharacterManagerTest, PendingCharactersCommitWithoutReplacingLiveOnes)
{
    Probe* live = MakeProbe(5);
    manager()->AddCharacter(2, live);
    Probe* pendingSame = MakeProbe(5);
    Probe* pendingNew = MakeProbe(6);
    manager()->AddPendingCharacter(2, pendingSame);
    manager()->AddPendingCharacter(2, pendingSame); // the very same object: once
    manager()->AddPendingCharacter(2, pendingNew);
    // One reference from the pool and one from the pending set; a retain on the repeated add would
    // make it 3.
    EXPECT_EQ(2u, pendingSame->retainCount());
    EXPECT_EQ(2u, manager()->GetPendingCount(2));
    // Id 5 is already live, so its pending object is dropped and falls back to the pool's
    // reference. Id 6 is free, so its object moves into the map and ends with 2 references, none
    // left over from the pending set.
    manager()->CommitPending();
    EXPECT_EQ(0u, manager()->GetPendingCount(2));
    EXPECT_EQ(live, manager()->GetCharacter(2, 5));
    EXPECT_EQ(pendingNew, manager()->GetCharacter(2, 6));
    EXPECT_EQ(1u, pendingSame->retainCount());
    EXPECT_EQ(2u, pendingNew->retainCount());
}

TEST_F(CharacterManagerTest, ANewPendingObjectForAnIdReleasesTheOneHeld)
{
    Probe* older = MakeProbe(7);
    Probe* newer = MakeProbe(7);
    manager()->AddPendingCharacter(1, older);
    manager()->AddPendingCharacter(1, newer);
    // Back to the pool's reference alone: the set let the older object go when the newer one took
    // its id, before any commit.
    EXPECT_EQ(1u, older->retainCount());
    EXPECT_EQ(2u, newer->retainCount());
    manager()->CommitPending();
    EXPECT_EQ(newer, manager()->GetCharacter(1, 7));
}

TEST_F(CharacterManagerTest, RemovalAndClearing)
{
    Probe* a = MakeProbe(1);
    Probe* b = MakeProbe(2);
    manager()->AddCharacter(1, a);
    manager()->AddCharacter(1, b);
    // An id that no longer matches the object's own leaves the entry.
    a->id = 100;
    manager()->RemoveCharacter(1, uint64_t(1));
    EXPECT_EQ(2u, manager()->GetCharacterMap(1)->size());
    // The id is put back so that the next removals fail for their own reasons and not because of
    // the mismatch above.
    a->id = 1;
    manager()->RemoveCharacter(1, static_cast<Character*>(MakeProbe(1))); // another object
    // The cast picks the overload taking an id; a bare 0 could also be read as a null pointer.
    manager()->RemoveCharacter(1, uint64_t(0));
    manager()->RemoveCharacter(7, uint64_t(1));
    EXPECT_EQ(2u, manager()->GetCharacterMap(1)->size());
    for (int kind : { 7, -1, 5 }) {
        manager()->ClearKind(kind);
    }
    EXPECT_EQ(2u, manager()->GetCharacterMap(1)->size());
    // The pointer is the registered one and its id matches the key again, so this removal succeeds
    // and gives back the map's reference.
    manager()->RemoveCharacter(1, static_cast<Character*>(a));
    EXPECT_EQ(1u, a->retainCount());
    manager()->ClearKind(1);
    EXPECT_TRUE(manager()->GetCharacterMap(1)->empty());
    EXPECT_EQ(1u, b->retainCount());
}

TEST_F(CharacterManagerTest, TheLeadingActorIsMadeOnceAndKeepsItsRecord)
{
    // Only the low byte of each number is set and the rest stays zero: 42 at offset 0 reads back
    // as the id, 77 at 8 as the character id and 9 at 132 as the level.
    std::vector<uint8_t> record(192, 0);
    record[0] = 42;
    record[8] = 77;
    std::memcpy(record.data() + 16, "Lead", 4);
    record[132] = 9;
    LeadingActor* actor = manager()->CreateLeadingActor(record.data());
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(actor, manager()->GetLeadingActor());
    EXPECT_EQ(actor, manager()->CreateLeadingActor(record.data()));
    // Asking without a record while an actor exists must return that actor and not blank its data;
    // the comparison of all 192 bytes below would catch it.
    EXPECT_EQ(actor, manager()->CreateLeadingActor());
    EXPECT_EQ(actor, manager()->GetCharacter(0, 42));
    EXPECT_EQ(42u, actor->GetDbId());
    EXPECT_EQ(77u, actor->GetCharacterId());
    EXPECT_EQ(9u, actor->GetLevel());
    EXPECT_STREQ("Lead", actor->GetName());
    EXPECT_EQ(0, std::memcmp(record.data(), actor->GetRecord(), 192));
    ASSERT_NE(nullptr, actor->GetView());
    EXPECT_EQ(42u, actor->GetView()->GetOwnerId());
    EXPECT_EQ(5.0f, actor->GetView()->GetRelaxTimer());
    manager()->RemoveLeadingActor();
    EXPECT_EQ(nullptr, manager()->GetLeadingActor());
    // The all-zero record of the player data's callers is still found.
    LeadingActor* zero = manager()->CreateLeadingActor();
    EXPECT_EQ(zero, manager()->GetLeadingActor());
    // Lookup by id rejects 0, so an actor with a zero record is reachable through GetLeadingActor
    // only.
    EXPECT_EQ(nullptr, manager()->GetCharacter(0, 0));
}

TEST_F(CharacterManagerTest, NpcsArePendingWithTheirRecordAndView)
{
    // The geometry has to be set before the NPC is made, because its view is placed from the cell
    // in the record.
    GameMapManager::GetInstance()->SetMapGeometry(640, 320, 64, 32);
    MapNpcRecord record;
    record.map_npc_id = 31;
    record.npc_id = 4;
    record.map_id = 2;
    record.map_x = 3;
    record.map_y = 1;
    Npc* npc = manager()->CreateNpc(record);
    EXPECT_EQ(1u, manager()->GetPendingCount(2));
    EXPECT_EQ(nullptr, manager()->GetCharacter(2, 31));
    EXPECT_EQ(2u, npc->GetMapId());
    EXPECT_EQ(4u, npc->GetCfgId());
    ASSERT_NE(nullptr, npc->GetView());
    EXPECT_EQ(31u, npc->GetView()->GetOwnerId());
    EXPECT_EQ(2.0f, npc->GetView()->GetRelaxTimer());
    // The centre of cell (3, 1) with cells of 64 x 32: 3 * 64 + 32 = 224 and 1 * 32 + 16 = 48.
    EXPECT_TRUE(npc->GetView()->getPosition().equals(ember::EMCoord(224, 48)));
    manager()->CommitPending();
    EXPECT_EQ(npc, manager()->GetCharacter(2, 31));
}

TEST_F(CharacterManagerTest, ReleasesWithoutRecordsLeaveTheTextureCacheAlone)
{
    // Without a leading actor, and with one whose view shows no armature.
    manager()->ReleaseArmaturesExceptLeadingActor();
    manager()->CreateLeadingActor();
    ember::EMTexture2D* unused = ember::test::EMTestSolidTexture(2, 2, 1, 2, 3);
    ember::EMTextureCache::sharedTextureCache()->addTextureForName(unused, "unused.png");
    // Popping the pool drops the test's own hold on the texture. With the cache as sole owner it
    // counts as unused, so a purge would take it, and its survival below proves that none ran.
    ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
    EXPECT_EQ(1u, unused->retainCount()); // the cache alone
    manager()->ReleaseArmaturesExceptLeadingActor();
    manager()->ReleaseAllArmatures();
    EXPECT_EQ(unused, ember::EMTextureCache::sharedTextureCache()->textureForName("unused.png"));
    // A record, even one never loaded, makes the release purge.
    manager()->LoadArmatureAsync("nothing.ExportJson", nullptr, nullptr);
    EXPECT_TRUE(manager()->IsArmatureRequested("nothing.ExportJson"));
    EXPECT_FALSE(manager()->IsArmatureLoaded("nothing.ExportJson"));
    // An empty name makes no record, so the count stays at the one made for the name above.
    manager()->LoadArmatureAsync("", nullptr, nullptr);
    EXPECT_EQ(1u, manager()->GetArmatureRecordCount());
    manager()->ReleaseAllArmatures();
    EXPECT_EQ(0u, manager()->GetArmatureRecordCount());
    EXPECT_EQ(nullptr, ember::EMTextureCache::sharedTextureCache()->textureForName("unused.png"));
}
