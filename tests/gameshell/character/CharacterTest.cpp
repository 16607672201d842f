// The character base through players on a map: walks with their motions, z order and stored visit
// bundle, the busy motions, attacks and hits, facing, and what a character without a view ignores.
#include "CharacterFixture.h"

#include "BWBundle.h"
#include "Character.h"
#include "CharacterView.h"
#include "Player.h"

using chartest::CharacterFixture;
using ember::EMCoord;

namespace {

// A character without a view that counts what reaches it.
struct Probe : Character
{
    explicit Probe(uint64_t id, std::vector<uint64_t>* order = nullptr) : id(id), order(order) {}
    uint64_t GetDbId() override { return id; }
    void OnMoveTarget(const MapCell&) override { ++targets; }
    void Update(float dt) override
    {
        if (order) {
            order->push_back(id);
        }
        Character::Update(dt);
    }
    uint64_t id;
    std::vector<uint64_t>* order;
    int targets = 0;
};

// A character whose update changes the map it is walked in: it removes one id and adds another.
struct Changer : Probe
{
    Changer(uint64_t id, std::vector<uint64_t>* order, uint64_t removes, uint64_t adds)
        : Probe(id, order), removes(removes), adds(adds)
    {
    }
    void Update(float dt) override
    {
        Probe::Update(dt);
        CharacterManager* manager = CharacterManager::GetInstance();
        if (removes) {
            manager->RemoveCharacter(2, removes);
            removes = 0;
        }
        if (adds) {
            Probe* added = new Probe(adds, order);
            manager->AddCharacter(2, added);
            added->release();
            adds = 0;
        }
    }
    uint64_t removes;
    uint64_t adds;
};

// A character that takes itself out of the map in its update (the map holds its only reference)
// and still writes its own fields afterwards; it records its end.
struct SelfRemover : Probe
{
    SelfRemover(uint64_t id, std::vector<uint64_t>* order, bool* gone) : Probe(id, order), gone(gone) {}
    ~SelfRemover() override { *gone = true; }
    void Update(float dt) override
    {
        Probe::Update(dt);
        CharacterManager::GetInstance()->RemoveCharacter(2, this);
        ++targets;
    }
    bool* gone;
};

// A character that notes, at its update, whether the one before it had already gone.
struct Witness : Probe
{
    Witness(uint64_t id, std::vector<uint64_t>* order, const bool* gone) : Probe(id, order), gone(gone) {}
    void Update(float dt) override
    {
        Probe::Update(dt);
        sawGone = *gone;
    }
    const bool* gone;
    bool sawGone = true;
};

class CharacterTest : public CharacterFixture
{
protected:
    void SetUp() override
    {
        CharacterFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // 10 x 10 cells of 64 x 32 on a 640 x 320 map.
        GameMapManager::GetInstance()->SetMapGeometry(640, 320, 64, 32);
        AddFile("5_0_stand.ExportJson", "{}");
        DefineArmature("5_0_stand", "5_0_stand", "stand_f.png");
        const std::vector<uint8_t> record = chartest::PlayerRecord(11, "Walker", 5, 1, 1);
        player = CharacterManager::GetInstance()->CreatePlayer(record.data());
        ASSERT_NE(nullptr, player);
        ASSERT_NE(nullptr, player->GetView());
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            CharacterManager::GetInstance()->Update(chartest::kFrame);
        }
    }
    Player* player = nullptr;
};

} // namespace

TEST_F(CharacterTest, AWalkRunsStoresItsBundleKeepsTheZOrderAndReturnsToIdle)
{
    CharacterView* view = player->GetView();
    EXPECT_TRUE(view->getPosition().equals(EMCoord(96, 48)));
    EXPECT_EQ(320 - 48, view->getZOrder());
    ember::brightwork::BWBundle* bundle = ember::brightwork::BWBundle::Create();
    const unsigned references = bundle->retainCount();
    player->MoveTo(EMCoord(96, 248), bundle);
    EXPECT_TRUE(player->IsMoving());
    EXPECT_TRUE(view->IsPlayingMotion("run"));
    EXPECT_TRUE(view->GetFacing().flip); // straight up faces left
    EXPECT_EQ(bundle, player->GetInspectBundle());
    EXPECT_EQ(references + 1, bundle->retainCount());
    Frames(15);
    EXPECT_NEAR(148.0f, view->getPosition().y, 0.5f);
    EXPECT_EQ(320 - int(view->getPosition().y), view->getZOrder());
    Frames(20);
    EXPECT_FALSE(player->IsMoving());
    EXPECT_TRUE(view->IsPlayingMotion("stand"));
    // A null bundle clears the stored one.
    player->MoveTo(EMCoord(96, 48), nullptr);
    EXPECT_EQ(nullptr, player->GetInspectBundle());
    EXPECT_EQ(references, bundle->retainCount());
}

TEST_F(CharacterTest, MoveToTestsBusyThenTheSamePointThenTheView)
{
    CharacterView* view = player->GetView();
    ember::brightwork::BWBundle* bundle = ember::brightwork::BWBundle::Create();
    struct Case
    {
        const char* motion;
        EMCoord target;
    };
    const Case cases[] = { { "hit", EMCoord(300, 100) }, { "attack0", EMCoord(300, 100) },
                           { "attack1", EMCoord(300, 100) }, { "stand", EMCoord(96, 48) } };
    for (const Case& c : cases) {
        view->Update(c.motion);
        player->MoveTo(c.target, bundle);
        EXPECT_FALSE(player->IsMoving()) << c.motion;
        EXPECT_TRUE(view->IsPlayingMotion(c.motion)) << c.motion;
        EXPECT_EQ(nullptr, player->GetInspectBundle()) << c.motion;
    }
    // Without a view: no bundle, no target cell.
    Probe* probe = new Probe(3);
    probe->MoveTo(EMCoord(300, 100), bundle);
    EXPECT_EQ(nullptr, probe->GetInspectBundle());
    EXPECT_EQ(0, probe->targets);
    EXPECT_FALSE(probe->IsBusy());
    probe->release();
}

TEST_F(CharacterTest, AttacksHitsAndFacings)
{
    CharacterView* view = player->GetView();
    struct Case
    {
        const char* before;
        int action; // 0 attack, 1 hit, 2 face and attack
        uint32_t kind;
        uint32_t degree;
        const char* after;
        bool flip;
    };
    const Case cases[] = {
        { "stand", 0, 0, 0, "stand", false },    { "stand", 0, 1, 0, "attack0", false },
        { "stand", 0, 2, 0, "attack1", false },  { "stand", 0, 7, 0, "attack1", false },
        { "attack0", 0, 2, 0, "attack0", false }, { "hit", 0, 1, 0, "hit", false },
        { "attack1", 1, 0, 0, "hit", false },     { "stand", 2, 1, 180, "attack0", true },
        { "stand", 2, 0, 180, "stand", false },   { "hit", 2, 2, 180, "hit", false },
    };
    for (const Case& c : cases) {
        view->SetFacing(0u);
        view->Update(c.before);
        switch (c.action) {
        case 0: player->PlayAttack(c.kind); break;
        case 1: player->PlayHit(); break;
        default: player->FaceAndAttack(c.kind, c.degree); break;
        }
        EXPECT_TRUE(view->IsPlayingMotion(c.after)) << c.before << " " << c.action << " " << c.kind;
        EXPECT_EQ(c.flip, view->GetFacing().flip) << c.before << " " << c.action << " " << c.kind;
    }
}

TEST_F(CharacterTest, AHitStopsAWalkAndSpeedZeroNeverArrives)
{
    player->MoveTo(EMCoord(300, 48), nullptr);
    Frames(2);
    player->PlayHit();
    EXPECT_FALSE(player->IsMoving());
    EXPECT_TRUE(player->GetView()->IsPlayingMotion("hit"));
    player->GetView()->Update("stand");
    player->SetMoveSpeed(0);
    player->MoveTo(EMCoord(300, 48), nullptr);
    Frames(300);
    EXPECT_TRUE(player->IsMoving());
    EXPECT_TRUE(player->GetView()->IsPlayingMotion("run"));
    // Without the hero table the speed is left as it is.
    player->SetMoveSpeed(250);
    player->ApplyHeroSpeed(5);
    EXPECT_EQ(250u, player->GetMoveSpeed());
}

TEST_F(CharacterTest, TheManagerUpdatesByKindThenAscendingId)
{
    std::vector<uint64_t> order;
    CharacterManager* manager = CharacterManager::GetInstance();
    const std::pair<int, uint64_t> entries[] = { { 4, 1 }, { 2, 9 }, { 2, 3 }, { 0, 50 }, { 1, 2 } };
    for (const auto& e : entries) {
        Probe* probe = new Probe(e.second, &order);
        manager->AddCharacter(e.first, probe);
        probe->release();
    }
    manager->Update(chartest::kFrame);
    // Kind 1 also holds the player (id 11), which records nothing.
    EXPECT_EQ((std::vector<uint64_t>{ 50, 2, 3, 9, 1 }), order);
}

// The walk after an update that changed the map goes on from the next id in the map as it is now:
// a character removed before its turn is not updated, one added after the current id is; the next
// frame walks the changed map whole.
TEST_F(CharacterTest, AnUpdateThatChangesTheMapIsWalkedFromTheNextId)
{
    std::vector<uint64_t> order;
    CharacterManager* manager = CharacterManager::GetInstance();
    for (uint64_t id : { 3, 5, 7, 9 }) {
        Probe* probe = id == 5 ? new Changer(id, &order, 7, 8) : new Probe(id, &order);
        manager->AddCharacter(2, probe);
        probe->release();
    }
    manager->Update(chartest::kFrame);
    EXPECT_EQ((std::vector<uint64_t>{ 3, 5, 8, 9 }), order);
    order.clear();
    manager->Update(chartest::kFrame);
    EXPECT_EQ((std::vector<uint64_t>{ 3, 5, 8, 9 }), order);
    // Removed between frames: the next walk does not meet it.
    manager->RemoveCharacter(2, uint64_t(8));
    order.clear();
    manager->Update(chartest::kFrame);
    EXPECT_EQ((std::vector<uint64_t>{ 3, 5, 9 }), order);
}

// A character that removes itself during the walk lives until the walk is over (the walk holds no
// reference of its own on each character), then goes; the walk goes on with the next id.
TEST_F(CharacterTest, ACharacterRemovedDuringTheWalkGoesWhenTheWalkIsOver)
{
    std::vector<uint64_t> order;
    bool gone = false;
    CharacterManager* manager = CharacterManager::GetInstance();
    Probe* remover = new SelfRemover(4, &order, &gone);
    Witness* witness = new Witness(6, &order, &gone);
    for (Probe* probe : { static_cast<Probe*>(remover), static_cast<Probe*>(witness) }) {
        manager->AddCharacter(2, probe);
        probe->release();
    }
    witness->retain();
    manager->Update(chartest::kFrame);
    EXPECT_EQ((std::vector<uint64_t>{ 4, 6 }), order);
    EXPECT_FALSE(witness->sawGone);
    EXPECT_TRUE(gone);
    EXPECT_EQ(nullptr, manager->GetCharacter(2, 4));
    EXPECT_EQ(2u, witness->retainCount());
    witness->release();
    // Removed outside a walk, a character goes at once.
    manager->RemoveCharacter(2, uint64_t(6));
    order.clear();
    manager->Update(chartest::kFrame);
    EXPECT_TRUE(order.empty());
}
