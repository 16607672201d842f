// The world map on a 960 x 640 headless surface with the real texture loader thread, the real
// touch dispatcher and a game-server peer on the loopback: the build after the last arrival (one
// picture failing), the background fitted to the screen height, the pixel hit test through a
// transparent corner and at the bottom edge under a map scale of 2, closed, locked and open
// regions, the travel request, the marker, and a layer destroyed while its pictures load.
#include <string>
#include <vector>

#include "../common/CommonFixture.h"
#include "../../ember/images/ImageFixtures.h"
#include "BWBundle.h"
#include "BWUIRichLabel.h"
#include "EMLayer.h"
#include "EMTouch.h"
#include "CharacterManager.h"
#include "CopyConfig.h"
#include "CopyInfoData.h"
#include "DynamicData.h"
#include "EMSprite.h"
#include "GameServerPeer.h"
#include "LeadingActor.h"
#include "MapConfig.h"
#include "MessageBoxController.h"
#include "Network.h"
#include "ToastController.h"
#include "WorldConfig.h"
#include "WorldLayer.h"

using namespace ember;
using ember::brightwork::BWBundle;

namespace {

struct Counter : ember::brightwork::BWObserver
{
    int count = 0;
    void OnNotification(const char*, EMObject*) override { ++count; }
};

// Region pictures: r, g, b with the top-right quadrant at alpha 40 when cornered.
std::string Picture(int w, int h, unsigned char r, unsigned char g, unsigned char b, bool cornered)
{
    std::vector<unsigned char> rgba = imgtest::solid(w, h, r, g, b, 255);
    if (cornered) {
        // Rows run top first in the file.
        for (int y = 0; y < h / 2; ++y) {
            for (int x = w / 2; x < w; ++x) {
                rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = 40;
            }
        }
    }
    const std::vector<unsigned char> png = imgtest::encodePNG(rgba, w, h, true);
    return std::string(png.begin(), png.end());
}

class WorldLayerTest : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutTexts({ { 20000020, "You are here" }, { 20000131, "Travel to %s?" }, { 20000140, "Level %u and %s" },
                   { 100001, "Yes" }, { 100002, "No" } });
        Register("MessageBox");
        Register("Toast");
        // 400 x 320: a map scale of 2 fills the 640-high screen, centred at x = 480 - 400.
        std::vector<unsigned char> rgb(400 * 320 * 3, 30);
        const std::vector<unsigned char> jpg = imgtest::encodeJPEG(rgb, 400, 320);
        Put("wm_bkg.jpg", std::string(jpg.begin(), jpg.end()));
        AddImage("copy_fightLight.png", 255, 255, 0, 10, 10);
        Put("w_here.png", Picture(40, 40, 200, 0, 0, false));
        Put("w_locked.png", Picture(40, 40, 0, 0, 200, false));
        Put("w_open.png", Picture(60, 60, 0, 200, 0, true));
        Put("w_closed.png", Picture(40, 40, 200, 200, 200, false));
        AddImage("n_open.png", 255, 255, 255, 30, 10);
        // In layer space: the locked region lies under the open one's transparent corner.
        Put("world.xml",
            "<root>"
            "<w world_id=\"1\" target_map_id=\"1001\" req_copy_id=\"0\" req_level=\"0\" pos_x=\"10\" pos_y=\"10\" "
            "opened=\"1\" name=\"Here\" texture=\"w_here.png\" name_texture=\"\"/>"
            "<w world_id=\"2\" target_map_id=\"1003\" req_copy_id=\"10005\" req_level=\"30\" pos_x=\"140\" "
            "pos_y=\"140\" opened=\"1\" name=\"Peak\" texture=\"w_locked.png\" name_texture=\"n_missing.png\"/>"
            "<w world_id=\"3\" target_map_id=\"1002\" req_copy_id=\"10001\" req_level=\"1\" pos_x=\"100\" "
            "pos_y=\"100\" opened=\"1\" name=\"Vale\" texture=\"w_open.png\" name_texture=\"n_open.png\" "
            "name_pos_x=\"100\" name_pos_y=\"170\"/>"
            "<w world_id=\"4\" target_map_id=\"1004\" req_copy_id=\"0\" req_level=\"0\" pos_x=\"200\" pos_y=\"20\" "
            "opened=\"0\" name=\"Shut\" texture=\"w_closed.png\" name_texture=\"\"/>"
            "</root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<WorldConfig>()->LoadSync());
        for (const char* table : { "copy_section.xml", "copy_wave.xml", "elite_copy_node.xml", "tbl_monster.xml" }) {
            Put(table, commontest::ReadResource(std::string("config/") + table));
        }
        Put("copy_node.xml", "<root><n id=\"10005\" name=\"Wolf Den\"/></root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<CopyConfig>()->LoadSync());
        Put("map.xml", "<root><m map_id=\"1002\" name=\"Vale\" type=\"0\" data_file=\"vale.json\"/></root>");
        Put("vale.json", "{}");
        Put("map_npc.xml", "<root/>");
        Put("map_portal.xml", "<root/>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
        std::vector<uint8_t> record(192, 0);
        record[132] = 5; // level 5
        record[0] = 77;
        ASSERT_NE(CharacterManager::GetInstance()->CreateLeadingActor(record.data()), nullptr);
        ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(&built, "on_world_texture_loaded");
        world = WorldLayer::create();
        ASSERT_NE(world, nullptr);
        scene->addChild(world, 1000);
    }
    void TearDown() override
    {
        ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&built);
        if (world) {
            world->SetTouchEnabled(false);
        }
        CommonFixture::TearDown();
    }
    void Open()
    {
        world->LoadWorld();
        world->SetTouchEnabled(true);
        ASSERT_TRUE(PumpUntil([this] { return world->IsBuilt(); }));
        Frame(0);
    }
    // Screen point of a layer point: x 80 + 2x, y 2y.
    static EMCoord Screen(float x, float y) { return EMCoord(80 + 2 * x, 2 * y); }
    // A touch handed to the layer itself: a shown toast's window takes the dispatcher's touches.
    bool TapLayer(float x, float y)
    {
        const EMCoord p = Screen(x, y);
        EMTouch* t = new EMTouch();
        t->setTouchInfo(0, p.x, 640 - p.y);
        const bool claimed = world->emTouchBegan(t, nullptr);
        t->release();
        return claimed;
    }
    MessageBoxController* Box()
    {
        return dynamic_cast<MessageBoxController*>(GameControllerManager::GetInstance()->GetController("MessageBoxWnd"));
    }

    WorldLayer* world = nullptr;
    Counter built;
};

TEST_F(WorldLayerTest, BuildsOnceAfterTheLastArrivalWithTheBackgroundFillingTheScreenHeight)
{
    world->LoadWorld();
    // Background, marker, three region pictures with two names and one picture that fails.
    EXPECT_EQ(world->GetRequested().size(), 8u);
    EXPECT_FALSE(world->IsBuilt());
    ASSERT_TRUE(PumpUntil([this] { return world->IsBuilt(); }));
    EXPECT_EQ(world->GetArrived().size(), 8u);
    Frame(0);
    EXPECT_EQ(built.count, 1);
    EXPECT_FLOAT_EQ(world->GetMapScale(), 2.0f);
    EXPECT_FLOAT_EQ(world->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(world->getPosition().x, 80.0f);
    ASSERT_EQ(world->GetRegions().size(), 4u);
    EXPECT_EQ(world->GetRegions()[1].name, "Peak");
    // Without a map scene the first region is the current one.
    EXPECT_EQ(world->GetCurrentRegion(), 0);
    EXPECT_EQ(world->GetSelectedRegion(), 0);
    EXPECT_FALSE(world->GetRegions()[3].sprite->isVisible());
    Draw();
    // The background's grey at the screen's left edge of the map, nothing left of it.
    EXPECT_NEAR(Pixel(85, 600)[0], 30, 4);
    EXPECT_EQ(Pixel(40, 600)[0], 0);
    // The open region drawn at twice its size: layer (115, 115).
    const auto green = Pixel(80 + 230, 230);
    EXPECT_GT(green[1], 150);
    EXPECT_LT(green[0], 50);
}

TEST_F(WorldLayerTest, TouchesSelectThroughTransparentCornersAndAreAllClaimed)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    struct Case { const char* what; float x, y; int selected; };
    // Through the dispatcher every touch is claimed: a target below hears nothing.
    {
        class Below : public EMLayer
        {
        public:
            bool emTouchBegan(EMTouch*, EMEvent*) override { return ++count > 0; }
            int count = 0;
        };
        Below* target = new Below();
        target->init();
        director->getTouchDispatcher()->addTargetedDelegate(target, 0, true);
        Tap(80 + 600, 600);
        Tap(80 + 440, 80);
        EXPECT_EQ(target->count, 0);
        director->getTouchDispatcher()->removeDelegate(target);
        target->release();
    }
    // The open region last: its confirm box is modal.
    const Case cases[] = {
        { "nothing", 300, 300, 0 },
        { "a closed region", 220, 40, 0 },
        { "the locked region", 170, 170, 1 },
        { "the open region's transparent corner over the locked region", 150, 150, 1 },
        { "the open region", 115, 115, 2 },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(TapLayer(c.x, c.y)) << c.what;
        const EMCoord p = world->convertToNodeSpace(Screen(c.x, c.y));
        EXPECT_EQ(world->GetSelectedRegion(), c.selected) << c.what << " at " << p.x << "," << p.y;
    }
    // Edges count as inside; the bottom row is read at the picture's own size under a map scale of 2.
    struct Probe { const char* what; float x, y; int hit; };
    const Probe probes[] = {
        { "bottom edge", 110, 100, 2 }, { "bottom-right corner", 160, 100, 2 },
        { "see-through top-right", 159, 159, 1 }, { "outside all", 300, 300, -1 },
    };
    for (const Probe& c : probes) {
        const EMCoord p = Screen(c.x, c.y);
        EMTouch* probe = new EMTouch();
        probe->setTouchInfo(0, p.x, 640 - p.y);
        EXPECT_EQ(world->HitTestRegion(probe), c.hit) << c.what;
        probe->release();
    }
    // The selection blinks to grey and back, 0.7 s each way.
    EMSprite* open = world->GetRegions()[2].sprite;
    Frame(0);
    Frame(0.7f);
    EXPECT_EQ(open->getColor().r, 128);
    Frame(0.7f);
    EXPECT_EQ(open->getColor().r, 255);
    // The old selection went back to white.
    EXPECT_EQ(world->GetRegions()[0].sprite->getColor().r, 255);
}

TEST_F(WorldLayerTest, CurrentAndLockedRegionsToastAndTheOpenOneAsksBeforeItTravels)
{
    GameServerPeer peer;
    ASSERT_TRUE(peer.IsListening());
    ASSERT_TRUE(Network::GetInstance()->Connect("127.0.0.1", peer.GetPort()));
    ASSERT_TRUE(peer.WaitForConnections(1, 5000));
    Open();
    ASSERT_FALSE(HasFatalFailure());
    TapLayer(30, 30);
    TapLayer(170, 170);
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "You are here", "Level 30 and Wolf Den" }));
    // Past the node but below the level: locked as well.
    {
        CopyNodeProgress latest;
        latest.nodeId = 10009;
        DynamicData::GetInstance()->GetData<CopyInfoData>()->SetLatestNodeProgress(latest);
    }
    TapLayer(170, 170);
    EXPECT_EQ(ShownToasts().size(), 3u);

    TapLayer(115, 115);
    MessageBoxController* box = Box();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(PumpOpen(box));
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt32("target_map_id", 1002);
    world->OnConfirmEnter(1, 1, "", bundle);
    world->OnConfirmEnter(1, 0, "", nullptr);
    Network::GetInstance()->SendQueued();
    peer.WaitForFrames(1, 200);
    EXPECT_TRUE(peer.GetFramesOfType(1001).empty());
    world->OnConfirmEnter(1, 0, "", bundle);
    Network::GetInstance()->SendQueued();
    ASSERT_TRUE(peer.WaitForFrames(1, 5000));
    const auto frames = peer.GetFramesOfType(1001);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, (std::vector<uint8_t>{ 0, 0, 0, 0, 0xEA, 0x03, 0, 0 }));
}

TEST_F(WorldLayerTest, ReopenedTheMarkerBobsTwentyPointsAboveTheCurrentRegion)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    TapLayer(115, 115);
    world->UnloadWorld();
    EXPECT_EQ(world->getChildrenCount(), 0u);
    EXPECT_EQ(world->GetMarker(), nullptr);
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(built.count, 2);
    EXPECT_EQ(world->GetSelectedRegion(), 0);
    ASSERT_NE(world->GetMarker(), nullptr);
    EXPECT_TRUE(world->GetMarker()->isVisible());
    EXPECT_FLOAT_EQ(world->GetMarker()->getPosition().y, 30);
    Frame(0);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(world->GetMarker()->getPosition().x, 30);
    EXPECT_FLOAT_EQ(world->GetMarker()->getPosition().y, 50);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(world->GetMarker()->getPosition().y, 30);
}

TEST_F(WorldLayerTest, ALayerDestroyedWhileItsPicturesLoadHearsNothing)
{
    // Not autoreleased: the release destroys it at once, its pictures still queued.
    WorldLayer* gone = new WorldLayer();
    ASSERT_TRUE(gone->init());
    gone->LoadWorld();
    gone->release();
    // A later request of the same pictures: once it has answered, the first ones have too.
    world->LoadWorld();
    ASSERT_TRUE(PumpUntil([this] { return world->IsBuilt(); }));
    Frame(0);
    EXPECT_EQ(built.count, 1);
}

} // namespace
