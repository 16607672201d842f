// The leading actor's map half against the loopback game server: walk targets reported at once and
// then at most once per 3 seconds (the last one of a burst), and visits to NPCs and portals on
// other maps kept pending, with the level refusal's toast.
#include "GameMapManager.h"
#include "MapConfig.h"
#include "MapScene.h"
#include "WorldFixture.h"

using testwire::Body;
using worldtest::WorldFixture;

namespace {

class LeadingActorWalks : public WorldFixture
{
protected:
    void TearDown() override
    {
        GameMapManager::DestroyInstance();
        WorldFixture::TearDown();
    }
    // Map 2 asks for level 10; NPC 31 stands on it, portal 41 leads there.
    void PutWorld()
    {
        Put("map.xml", "<r><m map_id=\"1\" data_file=\"a.json\"/><m map_id=\"2\" req_level=\"10\" data_file=\"b.json\"/>"
                       "<m map_id=\"3\" req_level=\"-1\" data_file=\"c.json\"/></r>");
        Put("map_npc.xml", "<r><n map_npc_id=\"31\" npc_id=\"5\" map_id=\"2\" map_x=\"4\" map_y=\"6\"/>"
                           "<n map_npc_id=\"32\" npc_id=\"5\" map_id=\"3\" map_x=\"4\" map_y=\"6\"/></r>");
        Put("map_portal.xml", "<r><p portal_id=\"41\" map_id=\"2\" map_x=\"1\" map_y=\"1\" type=\"0\""
                              " data_file=\"portal.ExportJson\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
    }
};

} // namespace

TEST_F(LeadingActorWalks, TheFirstTargetGoesAtOnceThenTheLastOnceThreeSecondsHaveRun)
{
    LeadingActor* actor = MakeActor(77);
    ASSERT_NE(nullptr, actor);
    actor->SetMapId(9);
    EXPECT_FALSE(actor->HasReportCell());
    actor->OnMoveTarget(MapCell(3, 4));
    actor->ReportPosition(0.016f);
    EXPECT_FALSE(actor->HasReportCell());
    EXPECT_FLOAT_EQ(0.016f, actor->GetReportTimer()) << "the frame time is added right after a send too";
    // Three walks within one second: nothing goes until the timer has run out, then the last.
    for (int x : { 5, 6, 7 }) {
        actor->OnMoveTarget(MapCell(x, 8));
        actor->ReportPosition(0.3f);
    }
    actor->ReportPosition(2.1f);
    EXPECT_TRUE(actor->HasReportCell());
    actor->ReportPosition(0.016f);
    EXPECT_FALSE(actor->HasReportCell());
    const auto reports = Sent(1006, 2);
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ(Body().U64(77).U32(9).U32(3).U32(4).U32(9).bytes, reports[0].body);
    EXPECT_EQ(Body().U64(77).U32(9).U32(7).U32(8).U32(9).bytes, reports[1].body);
}

TEST_F(LeadingActorWalks, VisitsOnOtherMapsStayPendingAndALowLevelIsToldSo)
{
    PutWorld();
    LeadingActor* actor = MakeActor(77, 3);
    ASSERT_NE(nullptr, actor);
    ASSERT_NE(nullptr, GameMapManager::GetInstance()->GetMapScene());

    // A portal on another map: moment 2 pending, no walk.
    actor->GoToPortal(41);
    ember::brightwork::BWBundle* pending = actor->GetInspectBundle();
    ASSERT_NE(nullptr, pending);
    EXPECT_EQ(2, pending->GetInt32("inspect_type"));
    EXPECT_EQ(2, pending->GetInt32("inspect_moment"));
    EXPECT_EQ(41u, pending->GetUInt32("portal_config_id"));
    EXPECT_FALSE(actor->IsMoving());

    // An NPC on a map above the player's level: the toast, and the pending visit stays as it was.
    actor->GoToNpc(31);
    EXPECT_EQ(pending, actor->GetInspectBundle());
    DeliverNotifications();
    const std::vector<std::string> toasts = ShownToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ("Refused 18", toasts.back());

    // A map without a level bar: moment 2 pending with the map NPC's id.
    actor->GoToNpc(32);
    pending = actor->GetInspectBundle();
    ASSERT_NE(nullptr, pending);
    EXPECT_EQ(1, pending->GetInt32("inspect_type"));
    EXPECT_EQ(2, pending->GetInt32("inspect_moment"));
    EXPECT_EQ(32u, pending->GetUInt32("map_npc_id"));

    // Running it retries the walk, which finds the NPC still elsewhere: pending again, no talk.
    actor->DoInspect();
    ASSERT_NE(nullptr, actor->GetInspectBundle());
    EXPECT_EQ(32u, actor->GetInspectBundle()->GetUInt32("map_npc_id"));

    // Unknown ids and id 0 change nothing.
    pending = actor->GetInspectBundle();
    for (uint32_t id : { 0u, 99u }) {
        actor->GoToNpc(id);
        actor->GoToPortal(id);
        EXPECT_EQ(pending, actor->GetInspectBundle()) << id;
    }
}

TEST_F(LeadingActorWalks, TheInitialViewsAndTheAutoPathRequest)
{
    LeadingActor* actor = MakeActor(77);
    ASSERT_NE(nullptr, actor);
    struct Case { uint32_t gender; uint32_t view; bool initial; };
    const Case cases[] = { { 2, 100001, true }, { 1, 100101, true }, { 1, 100001, false }, { 2, 100101, false },
                           { 0, 100001, false } };
    for (const Case& c : cases) {
        actor->SetGender(c.gender);
        actor->SetViewId(c.view);
        EXPECT_EQ(c.initial, actor->HasInitialView()) << c.gender << " " << c.view;
    }
    actor->ShowAutoPath(true);
    EXPECT_TRUE(actor->IsAutoPathShown());
    actor->ShowAutoPath(false);
    EXPECT_FALSE(actor->IsAutoPathShown());
}
