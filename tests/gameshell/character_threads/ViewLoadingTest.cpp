// Views whose exports load in the background through the character manager: nothing until the
// placeholder arrives, then the placeholder, then the motion's own armature the frame after its
// load; a view id without exports, the records' completions and released exports, the relax
// motions, and committed players drawn on their cells. Read back from the headless surface.
#include "../character/CharacterFixture.h"

#include "CharacterView.h"
#include "EMClock.h"
#include "GameRandom.h"
#include "Player.h"
#include "TargetedTouchArmature.h"

using chartest::CharacterFixture;
using chartest::kFrame;

namespace {

long g_seconds = 1000;
void FixedClock(ember::emTimeval* tp)
{
    tp->tv_sec = g_seconds;
    tp->tv_usec = 0;
}

struct Answer
{
    std::string path;
    std::string key;
    size_t sheets;
};

class Receiver : public ember::EMObject
{
public:
    void OnLoaded(const char* path, const char* key, const ember::extension::ArmatureSheetList& sheets, float)
    {
        answers.push_back(Answer{ path, key, sheets.size() });
    }
    std::vector<Answer> answers;
};

constexpr uint32_t kGrey = 0x808080FF;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kBlue = 0x0000FFFF;

class ViewLoadingTest : public CharacterFixture
{
protected:
    void TearDown() override
    {
        ember::EMClock::setTimeSource(nullptr);
        CharacterFixture::TearDown();
    }

    CharacterManager* manager() { return CharacterManager::GetInstance(); }
    ember::extension::EMDataReaderHelper* reader()
    {
        return ember::extension::EMDataReaderHelper::sharedDataReaderHelper();
    }
    void WaitForResults(size_t n)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (reader()->getQueuedResultCount() < n && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_EQ(n, reader()->getQueuedResultCount());
    }
    // The colour drawn 12 points above the view's feet.
    std::array<uint8_t, 4> Shown(CharacterView* view)
    {
        Render(view);
        return gl.pixel(int(view->getPosition().x), int(view->getPosition().y) + 12);
    }
};

} // namespace

TEST_F(ViewLoadingTest, NothingThenThePlaceholderThenStandTheFrameAfterItsLoad)
{
    AddExport("default_motion", kGrey);
    AddExport("5_0_stand", kRed);
    CharacterView* view = manager()->CreateView(5);
    ASSERT_NE(nullptr, view);
    view->setPosition(ember::EMCoord(32, 8));
    // The first view asked for the placeholder itself and shows nothing yet.
    EXPECT_TRUE(ArmatureHelper::GetInstance()->IsDefaultMotionRequested());
    EXPECT_EQ(nullptr, view->GetArmature());
    view->ProcessLoop(kFrame);
    EXPECT_TRUE(manager()->IsArmatureRequested("5_0_stand.ExportJson"));
    EXPECT_EQ(1u, manager()->GetLoadRequestCount());
    WaitForResults(2);
    int frames = 0;
    while (!ArmatureHelper::GetInstance()->IsDefaultMotionLoaded() && frames < 10) {
        EXPECT_TRUE(ember::test::EMTestNear(Shown(view), 0, 0, 0)) << frames;
        director->getScheduler()->update(kFrame);
        ++frames;
    }
    ASSERT_TRUE(ArmatureHelper::GetInstance()->IsDefaultMotionLoaded());
    EXPECT_FALSE(manager()->IsArmatureLoaded("5_0_stand.ExportJson"));
    view->ProcessLoop(kFrame);
    ASSERT_NE(nullptr, view->GetArmature());
    EXPECT_EQ("default_motion", view->GetArmature()->getName());
    EXPECT_TRUE(ember::test::EMTestNear(Shown(view), 128, 128, 128));
    // The stand export's hand-over comes in the next frame; the view follows in the frame after.
    director->getScheduler()->update(kFrame);
    ASSERT_TRUE(manager()->IsArmatureLoaded("5_0_stand.ExportJson"));
    EXPECT_TRUE(ember::test::EMTestNear(Shown(view), 128, 128, 128));
    view->ProcessLoop(kFrame);
    EXPECT_EQ("5_0_stand", view->GetArmature()->getName());
    EXPECT_TRUE(ember::test::EMTestNear(Shown(view), 255, 0, 0));
    EXPECT_TRUE(manager()->HasTexture("5_0_stand.png"));
    // An unchanged view asks for nothing more.
    for (int i = 0; i < 30; ++i) {
        view->ProcessLoop(kFrame);
    }
    EXPECT_EQ(1u, manager()->GetLoadRequestCount());
    EXPECT_EQ(1u, manager()->GetArmatureRecordCount());
}

TEST_F(ViewLoadingTest, AViewIdWithoutExportsKeepsThePlaceholder)
{
    AddExport("default_motion", kGrey);
    CharacterView* view = manager()->CreateView(77);
    view->setPosition(ember::EMCoord(32, 8));
    DrainArmatureLoader();
    for (int i = 0; i < 5; ++i) {
        view->ProcessLoop(kFrame);
        DrainArmatureLoader();
    }
    // The placeholder's file was loaded under the asked name and answered with no sheets.
    EXPECT_TRUE(manager()->IsArmatureRequested("77_0_wait.ExportJson") ||
                manager()->IsArmatureRequested("77_0_stand.ExportJson"));
    EXPECT_FALSE(manager()->IsArmatureLoaded("77_0_stand.ExportJson"));
    EXPECT_FALSE(manager()->IsArmatureLoaded("77_0_wait.ExportJson"));
    ASSERT_NE(nullptr, view->GetArmature());
    EXPECT_EQ("default_motion", view->GetArmature()->getName());
    EXPECT_TRUE(ember::test::EMTestNear(Shown(view), 128, 128, 128));
}

TEST_F(ViewLoadingTest, CompletionsCarryPathAndKeyApartAndReleasesDropTheExport)
{
    AddExport("default_motion", kGrey);
    AddExport("5_0_stand", kRed);
    Receiver* receiver = new Receiver();
    manager()->LoadArmatureAsync("5_0_stand.ExportJson", receiver,
                                 armature_async_selector(Receiver::OnLoaded));
    manager()->LoadArmatureAsync("88_0_run.ExportJson", receiver, armature_async_selector(Receiver::OnLoaded));
    DrainArmatureLoader();
    // The missing export was answered with the placeholder's path under the asked key.
    manager()->LoadArmatureAsync("89_0_run.ExportJson", receiver, armature_async_selector(Receiver::OnLoaded));
    DrainArmatureLoader();
    ASSERT_EQ(3u, receiver->answers.size());
    EXPECT_EQ("5_0_stand.ExportJson", receiver->answers[0].path);
    EXPECT_EQ("5_0_stand.ExportJson", receiver->answers[0].key);
    EXPECT_EQ(1u, receiver->answers[0].sheets);
    EXPECT_EQ("default_motion.ExportJson", receiver->answers[1].path);
    EXPECT_EQ("88_0_run.ExportJson", receiver->answers[1].key);
    EXPECT_EQ("default_motion.ExportJson", receiver->answers[2].path);
    EXPECT_EQ("89_0_run.ExportJson", receiver->answers[2].key);
    EXPECT_EQ(0u, receiver->answers[2].sheets);
    EXPECT_TRUE(manager()->IsArmatureLoaded("5_0_stand.ExportJson"));
    EXPECT_FALSE(manager()->IsArmatureLoaded("89_0_run.ExportJson"));
    // A shorter list calls back but keeps the recorded one.
    manager()->OnArmatureLoaded("5_0_stand.ExportJson", "5_0_stand.ExportJson", {}, 1.0f);
    EXPECT_EQ(4u, receiver->answers.size());
    EXPECT_TRUE(manager()->IsArmatureLoaded("5_0_stand.ExportJson"));
    EXPECT_TRUE(manager()->HasTexture("5_0_stand.png"));
    // Completions for names without a record are dropped.
    manager()->OnArmatureLoaded("x.ExportJson", "x.ExportJson", {}, 1.0f);
    manager()->OnArmatureLoaded("x.ExportJson", "", {}, 1.0f);
    EXPECT_EQ(4u, receiver->answers.size());
    manager()->ReleaseArmature("5_0_stand.ExportJson");
    EXPECT_FALSE(manager()->IsArmatureRequested("5_0_stand.ExportJson"));
    EXPECT_FALSE(manager()->HasTexture("5_0_stand.png"));
    EXPECT_FALSE(ArmatureHelper::IsArmatureExist("5_0_stand"));
    EXPECT_EQ(nullptr, ember::EMSpriteFrameCache::sharedSpriteFrameCache()->frameForName("5_0_stand_f.png"));
    EXPECT_EQ(1u, receiver->retainCount()); // the loader let its target go
    receiver->release();
}

TEST_F(ViewLoadingTest, CommittedPlayersDrawOnTheirCells)
{
    GameMapManager::GetInstance()->SetMapGeometry(64, 64, 16, 16);
    AddExport("default_motion", kGrey, true, 8, 8);
    AddExport("5_0_stand", kRed, true, 8, 8);
    AddExport("6_0_stand", kBlue, true, 8, 8);
    const std::vector<uint8_t> a = chartest::PlayerRecord(1, "A", 5, 0, 0);
    const std::vector<uint8_t> b = chartest::PlayerRecord(2, "B", 6, 3, 2);
    manager()->CreatePendingPlayer(a.data());
    manager()->CreatePendingPlayer(b.data());
    EXPECT_EQ(nullptr, manager()->GetPlayer(1));
    manager()->CommitPending();
    ember::EMNode* layer = ember::EMNode::create();
    for (uint64_t id : { 1u, 2u }) {
        Player* p = manager()->GetPlayer(id);
        ASSERT_NE(nullptr, p);
        p->RestoreCell();
        layer->addChild(p->GetView());
    }
    for (int i = 0; i < 5; ++i) {
        manager()->Update(kFrame);
        DrainArmatureLoader();
    }
    manager()->Update(kFrame);
    Render(layer);
    // Cell (0, 0) has its centre at (8, 8), cell (3, 2) at (56, 40); each image stands 4 points up.
    EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(8, 12), 255, 0, 0));
    EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(56, 44), 0, 0, 255));
    EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(32, 30), 0, 0, 0));
    layer->removeAllChildrenWithCleanup(true);
}

TEST_F(ViewLoadingTest, ACompletedOneShotMotionReturnsToIdle)
{
    AddExport("default_motion", kGrey);
    AddExport("5_0_stand", kRed);
    AddExport("5_0_hit", kBlue, false);
    CharacterView* view = manager()->CreateView(5);
    view->SetRelaxInterval(3.0f);
    view->Update("hit");
    for (int i = 0; i < 6; ++i) {
        view->ProcessLoop(kFrame);
        DrainArmatureLoader();
    }
    view->ProcessLoop(kFrame);
    ASSERT_NE(nullptr, view->GetArmature());
    ASSERT_EQ("5_0_hit", view->GetArmature()->getName());
    const float timer = view->GetRelaxTimer();
    for (int i = 0; i < 20 && view->IsPlayingMotion("hit"); ++i) {
        view->GetArmature()->update(kFrame);
    }
    EXPECT_TRUE(view->IsPlayingMotion("stand"));
    EXPECT_EQ(timer, view->GetRelaxTimer());
}

TEST_F(ViewLoadingTest, RelaxMotionsComeAnIntervalAfterIdleAndNeverWithoutAnInterval)
{
    ember::EMClock::setTimeSource(FixedClock);
    for (const char* motion : { "stand", "relax1", "relax2" }) {
        AddFile(std::string("6_0_") + motion + ".ExportJson", "{}");
    }
    // The draw the view makes: seeded with the clock's second.
    GameRandom::Seed(uint32_t(g_seconds));
    const std::string expected = "relax" + std::to_string(GameRandom::Next() % 2 + 1);
    struct Case
    {
        float interval;
        uint32_t count;
        uint32_t rangeA, rangeB;
        int frames;
        std::string motion;
    };
    const Case cases[] = {
        { 5.0f, 2, 10, 7, 299, "stand" },  { 5.0f, 2, 10, 7, 301, expected }, { 0.0f, 2, 10, 7, 1000, "stand" },
        { 5.0f, 0, 10, 7, 1000, "stand" }, { 5.0f, 2, 0, 7, 1000, "stand" },
    };
    for (const Case& c : cases) {
        CharacterView* view = CharacterManager::GetInstance()->CreateView(6);
        view->SetRelaxCount(c.count);
        view->SetRelaxInterval(c.interval);
        view->SetRelaxRange(c.rangeA, c.rangeB);
        for (int i = 0; i < c.frames; ++i) {
            view->ProcessLoop(chartest::kFrame);
        }
        EXPECT_TRUE(view->IsPlayingMotion(c.motion.c_str()))
            << c.interval << " " << c.count << " " << c.frames << " " << view->GetMotion();
    }
    // While another motion plays the timer waits at the interval.
    CharacterView* view = CharacterManager::GetInstance()->CreateView(6);
    view->SetRelaxCount(2);
    view->SetRelaxInterval(5.0f);
    view->SetRelaxRange(10, 7);
    view->Update("run");
    for (int i = 0; i < 400; ++i) {
        view->ProcessLoop(chartest::kFrame);
    }
    EXPECT_TRUE(view->IsPlayingMotion("run"));
    EXPECT_EQ(5.0f, view->GetRelaxTimer());
}


TEST_F(ViewLoadingTest, AManagerGoneWhileItsLoadIsQueuedLeavesTheCompletionNowhereToGo)
{
    AddExport("5_0_stand", kRed);
    {
        // The loader thread registers what it parsed under the registry's lock: held here, the
        // load cannot land before the manager is gone, whatever the machine's load.
        std::lock_guard<std::recursive_mutex> registry(ember::extension::EMDataReaderHelper::addLock());
        manager()->LoadArmatureAsync("5_0_stand.ExportJson", nullptr, nullptr);
        CharacterManager::DestroyInstance();
    }
    // The loader still holds the manager's callback object; its completion finds no delegate.
    DrainArmatureLoader();
    EXPECT_TRUE(ArmatureHelper::IsArmatureExist("5_0_stand"));
    EXPECT_FALSE(CharacterManager::HasInstance());
}

TEST_F(ViewLoadingTest, AManagerGoneWhileItsLoadWaitsForTheHandOverDropsTheExportAndTheCompletion)
{
    AddExport("5_0_stand", kRed);
    manager()->LoadArmatureAsync("5_0_stand.ExportJson", nullptr, nullptr);
    // Parsed and registered on the loader thread; only the hand-over is left.
    WaitForResults(1);
    ASSERT_TRUE(ArmatureHelper::IsArmatureExist("5_0_stand"));
    CharacterManager::DestroyInstance();
    EXPECT_FALSE(ArmatureHelper::IsArmatureExist("5_0_stand"));
    DrainArmatureLoader();
    EXPECT_FALSE(ArmatureHelper::IsArmatureExist("5_0_stand"));
    EXPECT_FALSE(CharacterManager::HasInstance());
}
