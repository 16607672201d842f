// Visits on the map against the loopback game server: an NPC's armature touches (a release inside
// its body walks next to it and the arrival asks for the talk, 700; a press or a move inside, or a
// release on another player, do nothing; a touch outside the body walks like a tap), a second visit
// from where the actor stands talks at once, and portals clicked and reached: the market questions
// answered with 1014 and 1013, the dungeon screen, the world map, and the arena's gate (its lock
// text while the arena's switch is shut, the arena once it is open).
#include "MainScreenFixture.h"

#include <cmath>

#include "BaseDataConfig.h"
#include "CharacterData.h"
#include "DynamicData.h"
#include "HeroRecords.h"
#include "NewbieGuideData.h"
#include "CharacterView.h"
#include "EMTouch.h"
#include "GameMapManager.h"
#include "MapConfig.h"
#include "MapScene.h"
#include "Npc.h"
#include "NpcConfig.h"
#include "Player.h"
#include "PortalEffect.h"
#include "TargetedTouchArmature.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::ActorFields;
using maintest::Opened;

namespace {

const char* const kBtnY = "MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY";

std::vector<uint8_t> U32(uint32_t v)
{
    return { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
}

class VisitsTest : public maintest::MainScreenFixture
{
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The fixture's wall clock stands still: the walk's random side step is the same all along.
        PutTexts({ { 20000099, "Enter the market?" }, { 20000100, "Leave the market?" }, { 20000018, "Too low" },
                   { 20000155, "Opens at level %u." } });
        Put("MessageBox.xml", commontest::ReadLayout("MessageBox.xml"));
        StandIns({ "CopyWnd", "ArenaWnd" });
        Put("base_data.xml", "<b><d key=\"MARKET_MAP_ID\" value=\"5\"/></b>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<BaseDataConfig>()->LoadSync());
        Put("map.xml", "<r><m map_id=\"1\" type=\"0\" data_file=\"v.json\"/><m map_id=\"2\" req_level=\"10\""
                       " data_file=\"w.json\"/></r>");
        Put("map_npc.xml", "<r><n map_npc_id=\"31\" npc_id=\"1\" map_id=\"1\" map_x=\"6\" map_y=\"6\"/>"
                           "<n map_npc_id=\"32\" npc_id=\"1\" map_id=\"2\" map_x=\"4\" map_y=\"6\"/></r>");
        std::string portals = "<r>";
        for (int type = 0; type <= 4; ++type) {
            portals += "<p portal_id=\"" + std::to_string(40 + type) + "\" map_id=\"1\" map_x=\"" +
                       std::to_string(2 + type) + "\" map_y=\"2\" type=\"" + std::to_string(type) +
                       "\" data_file=\"portal.ExportJson\"/>";
        }
        Put("map_portal.xml", portals + "<p portal_id=\"49\" map_id=\"2\" map_x=\"1\" map_y=\"1\" type=\"0\""
                                        " data_file=\"portal.ExportJson\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
        Put("npc.xml", "<r><n npc_id=\"1\" view_id=\"7\" name=\"Elder\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NpcConfig>()->LoadSync());
        Put("v.json", "{\"MapW\":640,\"MapH\":320,\"CellW\":64,\"CellH\":32,\"CellX\":10,\"CellY\":10,"
                      "\"PuzzleW\":256,\"PuzzleH\":256,\"Fmt\":\"png\",\"Prefix\":\"town\"}");
        // The placeholder every character view shows while its own export is missing, and the portal.
        PutExport("default_motion");
        PutExport("portal");
        actor = MakeActor(ActorFields{});
        ASSERT_NE(actor, nullptr);
        MapNpcRecord npc;
        npc.map_npc_id = 31;
        npc.npc_id = 1;
        npc.map_id = 1;
        npc.map_x = 6;
        npc.map_y = 6;
        CharacterManager::GetInstance()->CreateNpc(npc);
        map = GameMapManager::GetInstance()->GetMapScene();
        ASSERT_NE(map, nullptr);
        BWBundle* bundle = BWBundle::CreateRetained();
        bundle->PutInt32("bundle_key_map_id", 1);
        bundle->PutInt32("bundle_key_map_type", 0);
        bundle->PutInt32("bundle_key_map_enter_x", 1);
        bundle->PutInt32("bundle_key_map_enter_y", 1);
        map->EnterMap(bundle);
        bundle->release();
        ASSERT_TRUE(WaitFor([this] { return map->GetMapEvent().GetLoadedCount() >= 1; }));
        touch = new EMTouch();
    }
    void TearDown() override
    {
        if (touch) {
            touch->release();
        }
        GameMapManager::DestroyInstance();
        MainScreenFixture::TearDown();
    }

    void PutExport(const std::string& name)
    {
        Put(name + ".ExportJson",
            R"({"armature_data":[{"name":")" + name + R"(","version":1.0,"bone_data":[{"name":")" + name +
                R"(","display_data":[{"displayType":0,"name":")" + name +
                R"(_f.png"}]}]}],"animation_data":[{"name":")" + name +
                R"(","mov_data":[{"name":"m","dr":10,"lp":1,"mov_bone_data":[{"name":")" + name +
                R"(","frame_data":[{"fi":0,"dI":0},{"fi":10,"dI":0}]}]}]}],"config_file_path":[")" + name +
                R"(.png"]})");
        Put(name + ".plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict><key>" +
                name + "_f.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key>"
                       "<string>{0,0}</string><key>sourceSize</key><string>{8,8}</string></dict></dict>"
                       "<key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>\n");
        AddImage(name + ".png", 200, 200, 200, 8, 8);
    }

    // The characters' frames, as the game's update runs them, until the walk has ended.
    bool Arrive(Character* who)
    {
        for (int i = 0; i < 600 && who->IsMoving(); ++i) {
            CharacterManager::GetInstance()->Update(1.0f / 60);
            GameMapManager::GetInstance()->Update(1.0f / 60);
        }
        return !who->IsMoving();
    }

    // The armature a character's view shows once its load has run (with the touch selector set).
    TargetedTouchArmature* Shown(Character* who, bool withSelector = true)
    {
        WaitFor([&] {
            CharacterManager::GetInstance()->Update(1.0f / 60);
            TargetedTouchArmature* a = who->GetView() ? who->GetView()->GetArmature() : nullptr;
            return a && (!withSelector || a->GetTouchSelector().touchEvent);
        });
        return who->GetView() ? who->GetView()->GetArmature() : nullptr;
    }

    // One touch phase handed to the armature's selector at a point of the view's space.
    static void Feel(TargetedTouchArmature* armature, int kind, const EMCoord& point, EMTouch* t)
    {
        const TouchSelector& s = armature->GetTouchSelector();
        ASSERT_TRUE(s.target && s.touchEvent);
        (s.target->*s.touchEvent)(kind, t, &point, armature);
    }

    // The centre of the body the armature's box gives the view.
    static EMCoord BodyCentre(CharacterView* view)
    {
        const EMBounds box = view->GetArmatureBox();
        const EMCoord& anchor = view->getAnchorPoint();
        return EMCoord(box.size.width * (0.5f - anchor.x), box.size.height * (0.5f - anchor.y));
    }

    MapScene* map = nullptr;
    LeadingActor* actor = nullptr;
    EMTouch* touch = nullptr;
};

} // namespace

TEST_F(VisitsTest, AReleaseInsideAnNpcWalksNextToItAndTheArrivalAsksForTheTalk)
{
    Npc* npc = dynamic_cast<Npc*>(CharacterManager::GetInstance()->GetCharacter(CharacterKindNpc, 31));
    ASSERT_NE(npc, nullptr);
    TargetedTouchArmature* armature = Shown(npc);
    ASSERT_NE(armature, nullptr);
    const EMCoord inside = BodyCentre(npc->GetView());

    // A press and a move inside: nothing.
    Feel(armature, 0, inside, touch);
    Feel(armature, 1, inside, touch);
    EXPECT_FALSE(actor->IsMoving());
    EXPECT_EQ(actor->GetInspectBundle(), nullptr);

    // The release: a walk to the row below, one column about the NPC's, with the visit pending.
    Feel(armature, 2, inside, touch);
    ASSERT_TRUE(actor->IsMoving());
    ASSERT_NE(actor->GetInspectBundle(), nullptr);
    EXPECT_EQ(actor->GetInspectBundle()->GetUInt32("map_npc_id"), 31u);
    const MapCell target = actor->GetReportCell();
    EXPECT_EQ(target.y, 5);
    EXPECT_GE(target.x, 5);
    EXPECT_LE(target.x, 7);
    EXPECT_TRUE(NoneSent(700)) << "nothing before the arrival";
    ASSERT_TRUE(Arrive(actor));
    auto talks = Sent(700);
    ASSERT_EQ(talks.size(), 1u);
    EXPECT_EQ(talks[0].body, U32(31));
    EXPECT_EQ(actor->GetInspectBundle(), nullptr);

    // From there, within the same second, the visit talks at once without a walk.
    actor->GoToNpc(31);
    EXPECT_FALSE(actor->IsMoving());
    talks = Sent(700, 2);
    ASSERT_EQ(talks.size(), 2u);
    EXPECT_EQ(talks[1].body, U32(31));

    // Outside the body (a touch area set larger reaches there): a walk to the cell under the
    // finger, without a visit.
    const EMCoord outside(inside.x + 200, inside.y);
    const EMCoord gl = dynamic_cast<ember::EMNode*>(map->GetLayer(3))->convertToWorldSpace(GameMapManager::GetInstance()->CellToPoint(MapCell(2, 8)));
    touch->setTouchInfo(0, gl.x, EMDirector::sharedDirector()->getWinSize().height - gl.y);
    Feel(armature, 0, outside, touch);
    EXPECT_TRUE(actor->IsMoving());
    EXPECT_EQ(actor->GetReportCell(), MapCell(2, 8));
    EXPECT_EQ(actor->GetInspectBundle(), nullptr);
}

TEST_F(VisitsTest, AReleaseOnAnotherPlayerDoesNothing)
{
    std::vector<uint8_t> record(96, 0);
    record[0] = 90;
    record[48] = 3;
    record[52] = 3;
    Player* other = CharacterManager::GetInstance()->CreatePlayer(record.data());
    ASSERT_NE(other, nullptr);
    Shown(other, false);
    TargetedTouchArmature* armature = other->GetView() ? other->GetView()->GetArmature() : nullptr;
    ASSERT_NE(armature, nullptr);
    // Its own event, as its armature would call it.
    const EMCoord inside = BodyCentre(other->GetView());
    other->GetTouchEvent().OnArmatureTouchEvent(2, touch, &inside, armature);
    EXPECT_FALSE(actor->IsMoving());
    EXPECT_EQ(actor->GetInspectBundle(), nullptr);
    EXPECT_TRUE(NoneSent(700));
}

TEST_F(VisitsTest, PortalsClickedAndReachedAskOpenOrPost)
{
    const auto& portals = GameMapManager::GetInstance()->GetPortalEffects();
    ASSERT_EQ(portals.size(), 5u);
    ASSERT_TRUE(WaitFor([&] {
        GameMapManager::GetInstance()->Update(0);
        return portals[0]->GetArmature() != nullptr;
    }));
    // Shown at the cell's centre on the character layer.
    EXPECT_EQ(portals[0]->getParent(), dynamic_cast<ember::EMNode*>(map->GetLayer(3)));
    EXPECT_EQ(portals[0]->GetArmature()->getName(), "portal");
    const EMCoord centre = GameMapManager::GetInstance()->CellToPoint(MapCell(2, 2));
    EXPECT_EQ(portals[0]->getPosition().x, centre.x);
    EXPECT_EQ(portals[0]->getPosition().y, centre.y);

    int worldMaps = 0;
    struct WorldMapEar : BWObserver
    {
        int* count;
        void OnNotification(const char*, EMObject*) override { ++*count; }
    } ear;
    ear.count = &worldMaps;
    BWNotificationCenter::GetInstance()->AddObserver(&ear, "open_world_map");

    struct Case
    {
        int type;
        const char* opened;   // a screen the arrival opens
        uint16_t answer;      // the request the question's first button sends
        std::vector<uint8_t> body;
        bool arenaOpen;       // the arena's function switch
        const char* toast;    // the lock text the arrival shows in place of a screen
    } cases[] = {
        { 0, nullptr, 1014, {}, false, nullptr },
        { 3, nullptr, 1013, U32(5), false, nullptr },
        { 1, "CopyWnd", 0, {}, false, nullptr },
        // The arena's gate before the arena's level: its lock text, as its menu item gives it.
        { 4, nullptr, 0, {}, false, "Opens at level 8." },
        { 2, nullptr, 0, {}, false, nullptr },
        // Once its switch is open (walked to from the world map's portal).
        { 4, "ArenaWnd", 0, {}, true, nullptr },
    };
    actor->SetUnlockLevel(LeadingActor::kArenaSwitch, 0, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        if (c.arenaOpen) {
            actor->AddFuncSwitch(LeadingActor::kArenaSwitch);
        }
        PortalEffect* portal = portals[size_t(c.type)];
        WaitFor([&] {
            GameMapManager::GetInstance()->Update(0);
            return portal->GetArmature() != nullptr;
        });
        ASSERT_NE(portal->GetArmature(), nullptr);
        Opened().clear();
        const int before = worldMaps;
        portal->GetArmature()->PerformClick();
        ASSERT_NE(actor->GetInspectBundle(), nullptr);
        EXPECT_EQ(actor->GetInspectBundle()->GetInt32("portal_type"), c.type);
        ASSERT_TRUE(Arrive(actor));
        Settle();
        if (c.answer) {
            BWUIController* box = GameControllerManager::GetInstance()->GetController("MessageBoxWnd");
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(PumpOpen(box));
            BWUIWidget* yes = Find(kBtnY);
            ASSERT_NE(yes, nullptr);
            TapWidget(yes);
            auto sent = Sent(c.answer);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].body, c.body);
            Settle();
        } else if (c.toast) {
            Frame(0);
            const std::vector<std::string> shown = ShownToasts();
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.back(), c.toast);
            EXPECT_TRUE(Opened().empty());
        } else if (c.opened) {
            ASSERT_TRUE(WaitFor([&] { return !Opened().empty(); }));
            EXPECT_EQ(Opened().back(), c.opened);
            GameControllerManager::GetInstance()->CloseController(c.opened);
            Settle();
        } else {
            EXPECT_EQ(worldMaps, before + 1);
        }
    }
    BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&ear);

    // A portal on another map: moment 2 kept, no walk.
    actor->GoToPortal(49);
    ASSERT_NE(actor->GetInspectBundle(), nullptr);
    EXPECT_EQ(actor->GetInspectBundle()->GetInt32("inspect_moment"), 2);
    EXPECT_FALSE(actor->IsMoving());
}

// The guide's walks, measured on the shown map: the leading actor's cell and position close in on
// the NPC, the auto-path sign shows on the main screen while it walks, and the arrival asks for the
// NPC's talk.
class GuideWalkTest : public VisitsTest
{
protected:
    float DistanceToNpc(const MapCell& npc) const
    {
        const EMCoord at = actor->GetView()->getPosition();
        const EMCoord to = GameMapManager::GetInstance()->CellToPoint(npc);
        return std::hypot(at.x - to.x, at.y - to.y);
    }
};

TEST_F(GuideWalkTest, ANewCharacterOfTwoHeroesWalksToTheGuidesNpcUnderTheAutoPathSign)
{
    DynamicData::GetInstance()->GetData<NewbieGuideData>()->SetReceived(true);
    AddFirstHeroes(2);
    const MapCell npc(6, 6);
    const float before = DistanceToNpc(npc);
    MainController* main = OpenMain();
    ASSERT_NE(main, nullptr);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    EXPECT_TRUE(guide->IsGuideActive());
    ASSERT_TRUE(actor->IsMoving());
    EXPECT_TRUE(actor->IsAutoPathShown());
    EXPECT_TRUE(W<BWUIWidget>("CommunicateAutoPath")->IsVisible());
    // Half-way the actor is nearer than at the start.
    for (int i = 0; i < 20; ++i) {
        CharacterManager::GetInstance()->Update(1.0f / 60);
        GameMapManager::GetInstance()->Update(1.0f / 60);
    }
    EXPECT_LT(DistanceToNpc(npc), before);
    ASSERT_TRUE(Arrive(actor));
    // Next to the NPC: the row below it, one column about its own.
    const MapCell at = actor->GetCell();
    EXPECT_EQ(at.y, 5);
    EXPECT_GE(at.x, 5);
    EXPECT_LE(at.x, 7);
    EXPECT_LT(DistanceToNpc(npc), before / 2);
    auto talks = Sent(700);
    ASSERT_EQ(talks.size(), 1u);
    EXPECT_EQ(talks[0].body, U32(31));
}

TEST_F(GuideWalkTest, TheLevelTenBandWalksToItsNpcAndTheMainScreenShowsTheSignOpenedLater)
{
    Put("map_npc.xml", "<r><n map_npc_id=\"31\" npc_id=\"1\" map_id=\"1\" map_x=\"6\" map_y=\"6\"/>"
                       "<n map_npc_id=\"33\" npc_id=\"2\" map_id=\"1\" map_x=\"8\" map_y=\"3\"/></r>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
    DynamicData::GetInstance()->GetData<NewbieGuideData>()->SetReceived(true);
    AddFirstHeroes(2);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    actor->SetLevel(9);
    guide->InitTriggerFlags();
    actor->SetLevel(10);
    const MapCell npc(8, 3);
    const float before = DistanceToNpc(npc);
    ASSERT_EQ(guide->TriggerGuide(7), 1);
    ASSERT_TRUE(actor->IsMoving());
    EXPECT_TRUE(actor->IsAutoPathShown());
    ASSERT_TRUE(Arrive(actor));
    EXPECT_EQ(actor->GetCell().y, 2);
    EXPECT_LT(DistanceToNpc(npc), before);
    auto talks = Sent(700);
    ASSERT_EQ(talks.size(), 1u);
    EXPECT_EQ(talks[0].body, U32(33));
    // The main screen opened after the walk began shows the kept sign.
    ASSERT_NE(OpenMain(), nullptr);
    EXPECT_TRUE(W<BWUIWidget>("CommunicateAutoPath")->IsVisible());
}
