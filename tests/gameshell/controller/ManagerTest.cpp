// Game controllers and their manager: the hook order of one screen's life, registration and its
// refusals, lookups that never create, opens with bundles, pruning after a frame (effects, resident
// screens, the texture cache), the byte order of the per-frame update, and the screen table.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "../../brightwork/controller/ControllerFixture.h"
#include "BWBundle.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"
#include "GameController.h"
#include "GameControllerManager.h"
#include "GameScreenTable.h"
#include "SystemMessageProcesser.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Shared by the screens' hooks and by the listener, so one comparison checks the order across
// both. It outlives each fixture, which is why SetUp empties it.
std::vector<std::string> g_log;

// A screen whose hooks do nothing but log their own name, so the log is the exact sequence in
// which the manager and the controller base called them.
class TestScreen : public GameController
{
public:
    TestScreen(const char* layout, const char* id, BWBundle* bundle) : GameController(layout, id, bundle) {}
    void _FindWidgets() override { Note("FindWidgets"); }
    void _BindWidgetEvents() override { Note("BindWidgetEvents"); }
    void _OnInit() override { Note("Init"); }
    void OnOpenBegin() override { Note("OnOpenBegin"); }
    void OnCloseBegin() override { Note("OnCloseBegin"); }
    void OnOpened() override { Note("OnOpened"); }
    void OnClosed() override { Note("OnClosed"); }
    void _OnDestroy() override { Note("Destroy"); }
    void Update(float) override { Note("Update"); }
    // The window name goes in front so that several screens can share the log: the Init hook of
    // HeroListWnd leaves "HeroListWnd:Init".
    void Note(const char* what) { g_log.push_back(GetWindowId() + ":" + what); }
};

class ResidentScreen : public TestScreen
{
public:
    // Set in the constructor, so the controller is already resident when the first pruning can
    // meet it.
    ResidentScreen(const char* layout, const char* id, BWBundle* bundle) : TestScreen(layout, id, bundle) { SetResident(true); }
};

// Its entries have a form of their own, "listener opened HeroListWnd", which keeps them distinct
// from the screen's "HeroListWnd:OnOpened".
struct Listener : GameControllerListener
{
    void OnControllerOpened(GameController* c) override { g_log.push_back("listener opened " + c->GetWindowId()); }
    void OnControllerClosed(GameController* c) override { g_log.push_back("listener closed " + c->GetWindowId()); }
};

struct ManagerTest : ctltest::ControllerFixture
{
    void SetUp() override
    {
        ControllerFixture::SetUp();
        g_log.clear();
        for (const char* name : { "HeroList", "Toast" }) {
            const std::string wnd = std::string(name) + "Wnd";
            // The window ID inside the layout is the name the factory is registered under: "Toast"
            // gives Toast.xml holding ToastWnd.
            AddLayout((std::string(name) + ".xml").c_str(),
                      "<UI><Window ID=\"" + wnd + "\"><Frame ID=\"F\"/></Window></UI>");
        }
        m = GameControllerManager::GetInstance();
        // An accepted factory is left to the manager; the tests delete only one that was refused.
        ASSERT_TRUE(m->RegisterControllerFactory(new BWUIControllerFactoryOf<TestScreen>("HeroList.xml", "HeroListWnd")));
        ASSERT_TRUE(m->RegisterControllerFactory(new BWUIControllerFactoryOf<ResidentScreen>("Toast.xml", "ToastWnd")));
    }
    void TearDown() override
    {
        // The manager goes before the base fixture is torn down, and the next SetUp starts with a
        // new one. Tests that count factories rely on finding just the two registered above.
        GameControllerManager::DestroyInstance();
        ControllerFixture::TearDown();
    }
    // Opens through the manager and runs frames until the open effect has ended.
    void OpenFully(const char* name, int effect = kBWEffectNone)
    {
        // A failed ASSERT in here leaves only this helper, not the calling test.
        ASSERT_TRUE(m->OpenControllerWithEffect(name, effect, nullptr));
        BWUIController* c = m->GetController(name);
        // The window does not exist as soon as the open is accepted, so the loading is pumped
        // first. After that the effect gets at most 20 frames of 0.05 s, one second in all; one
        // still running then fails the last check.
        ASSERT_TRUE(PumpUntil([&] { return c->GetWindow() != nullptr; }));
        for (int i = 0; i < 20 && c->IsOpening(); ++i) {
            Frame(0.05f);
        }
        ASSERT_TRUE(c->IsOpened());
    }
    void FinishClose(const char* name)
    {
        // GetController creates what it does not find, so call this before EndFrame has pruned the
        // controller. Otherwise it would wait on a fresh one that is not closing.
        BWUIController* c = m->GetController(name);
        for (int i = 0; i < 20 && c->IsClosing(); ++i) {
            Frame(0.05f);
        }
    }
    // One frame's end, as the main loop runs it.
    void EndFrame() { m->RemoveUnusedController(); }
    GameControllerManager* m = nullptr;
};

} // namespace

TEST_F(ManagerTest, OneControllerPerNameUntilItIsClosedAndAFramePassed)
{
    // Neither asking for nor closing a controller may create it, hence the same question again
    // after the refused close. GetController is the call that creates, and it then returns the
    // same object on each lookup.
    EXPECT_FALSE(m->HasController("HeroListWnd"));
    EXPECT_FALSE(m->CloseController("HeroListWnd"));
    EXPECT_FALSE(m->HasController("HeroListWnd"));
    BWUIController* first = m->GetController("HeroListWnd");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, m->GetController("HeroListWnd"));
    EXPECT_TRUE(m->HasController("HeroListWnd"));

    OpenFully("HeroListWnd");
    EndFrame();
    EXPECT_EQ(first, m->GetController("HeroListWnd"));

    // Closing with the scale effect: the controller survives the frames in which the effect runs.
    ASSERT_TRUE(m->CloseControllerWithEffect("HeroListWnd", kBWEffectScale));
    // One frame of 0.05 s leaves the scale effect running, so this pruning must spare the
    // controller. The ten frames further down bring the total to 0.55 s, by which time the effect
    // has ended.
    Frame(0.05f);
    EndFrame();
    EXPECT_EQ(first, m->GetController("HeroListWnd"));
    for (int i = 0; i < 10; ++i) {
        Frame(0.05f);
    }
    EXPECT_FALSE(first->IsActive());
    EndFrame();
    EXPECT_FALSE(m->HasController("HeroListWnd"));
    // The pruning has let go of the first controller, so its pointer is not read from here on; the
    // lookup builds a new one from the factory that stayed registered.
    BWUIController* second = m->GetController("HeroListWnd");
    EXPECT_NE(nullptr, second);
    EXPECT_FALSE(second->IsDestroyed());

    // Without a factory for the name there is nothing to create: the lookup gives null, and both
    // opening and closing are refused.
    EXPECT_EQ(nullptr, m->GetController("NoSuchWnd"));
    EXPECT_FALSE(m->OpenController("NoSuchWnd", nullptr));
    EXPECT_FALSE(m->CloseControllerWithEffect("NoSuchWnd", 1));
}

TEST_F(ManagerTest, HookOrderOfOneScreensLife)
{
    Listener listener;
    // This lookup creates the controller and OpenFully reuses it. A pruning in between would drop
    // the still inactive controller together with its listener. The cast holds because the factory
    // makes a TestScreen.
    static_cast<GameController*>(m->GetController("HeroListWnd"))->SetListener(&listener);
    OpenFully("HeroListWnd");
    ASSERT_TRUE(m->CloseController("HeroListWnd"));
    FinishClose("HeroListWnd");
    // Destroy comes from the pruning, not from the close, so it is the last entry. It also ends
    // the controller while the local listener still exists. No Update entry is expected, as Frame
    // does not reach that hook.
    EndFrame();
    EXPECT_EQ((std::vector<std::string>{ "HeroListWnd:FindWidgets", "HeroListWnd:BindWidgetEvents", "HeroListWnd:Init",
                                         "HeroListWnd:OnOpenBegin", "HeroListWnd:OnOpened", "listener opened HeroListWnd",
                                         "HeroListWnd:OnCloseBegin", "HeroListWnd:OnClosed", "listener closed HeroListWnd",
                                         "HeroListWnd:Destroy" }),
              g_log);
}

TEST_F(ManagerTest, ResidentScreensSurvivePruningUntilAllAreDestroyed)
{
    OpenFully("ToastWnd");
    BWUIController* toast = m->GetController("ToastWnd");
    ASSERT_TRUE(m->CloseController("ToastWnd"));
    FinishClose("ToastWnd");
    EXPECT_FALSE(toast->IsActive());
    EndFrame();
    EXPECT_EQ(toast, m->GetController("ToastWnd"));

    // Never opened, merely created, so that the destruction meets one resident and one ordinary
    // controller. Passing false leaves both factories registered, and ToastWnd can be made again.
    m->GetController("HeroListWnd");
    m->DestroyAllControllers(false);
    EXPECT_FALSE(m->HasController("ToastWnd"));
    EXPECT_FALSE(m->HasController("HeroListWnd"));
    EXPECT_EQ(2u, m->GetFactoryCount());
    EXPECT_NE(toast, m->GetController("ToastWnd"));
}

TEST_F(ManagerTest, PruningTouchesTheTextureCacheOnlyWhenItRemovedSomething)
{
    EMTextureCache* cache = EMTextureCache::sharedTextureCache();
    // After the release the cache holds the only reference to the texture, which makes it one that
    // a purge of unused textures drops.
    auto orphan = [cache] {
        EMTexture2D* t = new EMTexture2D();
        cache->addTextureForName(t, "orphan.png");
        t->release();
    };
    orphan();
    // No controller exists yet, so this pruning removes nothing and the unused texture must stay
    // cached.
    std::string out = Logged([&] { EndFrame(); });
    EXPECT_NE(nullptr, cache->textureForName("orphan.png"));
    // A controller that was created but never opened is inactive, which is enough for the next
    // pruning to remove it and then purge the cache.
    m->GetController("HeroListWnd");
    out = Logged([&] { EndFrame(); });
    EXPECT_FALSE(m->HasController("HeroListWnd"));
    EXPECT_EQ(nullptr, cache->textureForName("orphan.png"));
    // The removal is logged at debug level, which prints nothing.
    EXPECT_EQ("", out);
}

TEST_F(ManagerTest, RegistrationRefusals)
{
    // A different factory object with a name already taken draws both messages. The same object
    // registered twice, as below, draws only the first.
    BWUIControllerFactory* other = new BWUIControllerFactoryOf<TestScreen>("HeroList2.xml", "HeroListWnd");
    std::string out = Logged([&] { EXPECT_FALSE(m->RegisterControllerFactory(other)); });
    EXPECT_NE(std::string::npos, out.find("Controller Factory Can't Be Register Twice. Controller ID : HeroListWnd."));
    EXPECT_NE(std::string::npos, out.find("Controller ID Distribute Error! Controller ID : HeroListWnd."));
    // A refused factory still belongs to the caller. The one refused further down must not be
    // deleted here, because the manager has held it since its first registration.
    delete other;

    BWUIControllerFactory* again = new BWUIControllerFactoryOf<TestScreen>("Again.xml", "AgainWnd");
    ASSERT_TRUE(m->RegisterControllerFactory(again));
    out = Logged([&] { EXPECT_FALSE(m->RegisterControllerFactory(again)); });
    EXPECT_NE(std::string::npos, out.find("Controller Factory Can't Be Register Twice. Controller ID : AgainWnd."));
    EXPECT_EQ(std::string::npos, out.find("Distribute"));
    EXPECT_FALSE(m->RegisterControllerFactory(nullptr));
    EXPECT_EQ("Again.xml", m->GetController("AgainWnd")->GetLayoutFile());
}

TEST_F(ManagerTest, RefusedOpenHasStillReplacedTheBundle)
{
    // Retained, so the test keeps its own reference and can still compare and release each bundle
    // after the controller has swapped it out.
    BWBundle* a = BWBundle::CreateRetained();
    ASSERT_TRUE(m->OpenController("HeroListWnd", a));
    BWUIController* c = m->GetController("HeroListWnd");
    EXPECT_EQ(a, c->GetBundle());
    BWBundle* b = BWBundle::CreateRetained();
    // The first open is still loading, as no frame or loader has been pumped, so this one is
    // refused, yet the bundle is swapped. The null passed next replaces it just the same.
    EXPECT_FALSE(m->OpenController("HeroListWnd", b));
    EXPECT_EQ(b, c->GetBundle());
    EXPECT_FALSE(m->OpenControllerWithEffect("HeroListWnd", kBWEffectFade, nullptr));
    EXPECT_EQ(nullptr, c->GetBundle());
    a->release();
    b->release();
    // Finishes the load that the first open started, so none is pending at teardown.
    ASSERT_TRUE(PumpLoaders());
}

TEST_F(ManagerTest, UpdateRunsInByteOrderOfWindowNames)
{
    m->DestroyAllControllers(true);
    for (const char* name : { "CommunicateWnd", "Combine_Book_Part_Wnd", "AccountWnd", "ActivityWnd", "NeverMadeWnd" }) {
        // All five share a layout that was never added. That does no harm here, since none of them
        // is opened.
        ASSERT_TRUE(m->RegisterControllerFactory(new BWUIControllerFactoryOf<TestScreen>("X.xml", name)));
    }
    // Created in an order that is neither the registration order nor the expected one. "Combine"
    // comes before "Communicate" because b sorts before m at the fourth letter.
    for (const char* name : { "ActivityWnd", "CommunicateWnd", "AccountWnd", "Combine_Book_Part_Wnd" }) {
        m->GetController(name);
    }
    g_log.clear();
    // The update reaches controllers that are merely created, without any open. NeverMadeWnd has a
    // factory but no controller, and updating must not create one.
    m->Update(0.016f);
    EXPECT_EQ((std::vector<std::string>{ "AccountWnd:Update", "ActivityWnd:Update", "Combine_Book_Part_Wnd:Update",
                                         "CommunicateWnd:Update" }),
              g_log);
    EXPECT_FALSE(m->HasController("NeverMadeWnd"));
}

TEST(GameScreenTable, SeventyOneRowsInRegistrationOrderWithFourExceptions)
{
    ASSERT_EQ(71u, kGameScreenCount);
    // Counts rows from 1, so row(22) reads kGameScreens[21].
    auto row = [](size_t n) { return kGameScreens[n - 1]; };
    EXPECT_STREQ("Entrance.xml", row(1).layoutFile);
    EXPECT_STREQ("EntranceWnd", row(1).windowName);
    EXPECT_STREQ("EntranceControllerFactory", row(1).factoryClass);
    EXPECT_STREQ("MessageBoxWnd", row(22).windowName);
    EXPECT_STREQ("MessageBoxController", row(22).controllerClass);
    EXPECT_STREQ("RankNewWnd", row(71).windowName);
    // Rows whose names do not share one stem: row 13 has the layout and window of "Enchant" but
    // the classes of "EquipEnchant", and row 17 has a window name with underscores.
    struct Exception
    {
        size_t row;
        const char *layout, *window, *factory, *controller;
    } exceptions[] = {
        { 13, "Enchant.xml", "EnchantWnd", "EquipEnchantControllerFactory", "EquipEnchantController" },
        { 17, "CombineBookParts.xml", "Combine_Book_Part_Wnd", "CombineBookPartsControllerFactory", "CombineBookPartsController" },
        { 53, "Exchange.xml", "ExchangeWnd", "RewardExchangeControllerFactory", "RewardExchangeController" },
        { 70, "ExpeditionDifficulty.xml", "ExpeditionDifficultyWnd", "ExpeditionDifficultControllerFactory",
          "ExpeditionDifficultController" },
    };
    for (const Exception& e : exceptions) {
        EXPECT_STREQ(e.layout, row(e.row).layoutFile);
        EXPECT_STREQ(e.window, row(e.row).windowName);
        EXPECT_STREQ(e.factory, row(e.row).factoryClass);
        EXPECT_STREQ(e.controller, row(e.row).controllerClass);
    }
    // The set compares the text, so two rows with the same window name would leave fewer than 71
    // entries.
    std::set<std::string> windows;
    for (size_t i = 0; i < kGameScreenCount; ++i) {
        windows.insert(kGameScreens[i].windowName);
    }
    EXPECT_EQ(71u, windows.size());
    // Index 9 is row 10. The search needs the whole window name, so the same name without "Wnd"
    // finds nothing.
    EXPECT_EQ(&kGameScreens[9], FindGameScreen("HeroListWnd"));
    EXPECT_EQ(nullptr, FindGameScreen("HeroList"));
}

TEST(GameScreenTable, EveryWindowIsNamedByItsControllerTypeInTheOneList)
{
    // Each row's window is the list's name at some type, the registration order kept.
    uint32_t last = 0;
    for (size_t i = 0; i < kGameScreenCount; ++i) {
        uint32_t type = 0;
        // A name missing from the list runs the search up to kControllerTypeCount, which the
        // assertion below turns into a failure.
        while (type < kControllerTypeCount && std::strcmp(kControllerTypeNames[type], kGameScreens[i].windowName) != 0) {
            ++type;
        }
        ASSERT_LT(type, kControllerTypeCount) << kGameScreens[i].windowName;
        // The first row is exempt because it has type 0, which is not greater than the starting
        // value of last. The strict comparison after that rules out repeated types but allows
        // gaps.
        EXPECT_TRUE(i == 0 || type > last) << kGameScreens[i].windowName;
        last = type;
    }
    struct Case
    {
        uint32_t type;
        const char* window;
    };
    // Type 50 is a number within the range that has no window, 73 follows the last window at 72,
    // and the largest unsigned value must be refused as well. Gaps are why row 71, RankNewWnd, has
    // type 72 rather than 70.
    const Case cases[] = { { 0, "EntranceWnd" }, { 17, "CopyWnd" }, { 49, "SettingWnd" }, { 50, nullptr },
                           { 54, "CavernsOfTimeWnd" }, { 72, "RankNewWnd" }, { 73, nullptr }, { 0xFFFFFFFFu, nullptr } };
    for (const Case& c : cases) {
        const char* window = GetControllerWindow(c.type);
        const char* sent = SystemMessageProcesser::GetScreenName(c.type);
        if (!c.window) {
            EXPECT_EQ(nullptr, window) << c.type;
            EXPECT_EQ(nullptr, sent) << c.type;
            continue;
        }
        EXPECT_STREQ(c.window, window) << c.type;
        EXPECT_STREQ(window, sent) << "the system messages read the same list";
    }
}
