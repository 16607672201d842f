// The corner menu in a running scene with stepped frames: group placement per corner, the opening
// (overshoot, then rest) and closing slides, toggle changes refused while a group moves, item clicks,
// and unlocks by mask applied at once, queued while folded, and applied when both groups settle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../BWUITestScene.h"

#include "BWUIImageView.h"
#include "BWUIInputManager.h"
#include "BWUIMenuBar.h"
#include "BWUIMenuItem.h"
#include "BWUISystem.h"
#include "BWUIToggleButton.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMScene.h"
#include "EMScheduler.h"
#include "EMShaderCache.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Drives a menu bar by hand through its opening and closing slides and checks positions, item
// states and the order of its reports. The listener turns each delegate call into a line of text,
// so a test compares a whole sequence at once. The fixture initializes the UI system, enters the
// scene and then adds a bar; time moves only when a test steps the scheduler, and a slide needs a
// zero step first. Groups come into being when first asked for, and whether the second one exists
// decides when the bar counts as settled, which many of the unlock tests rest on.
typedef std::vector<std::string> Log;

struct Listener : BWUIMenuBarDelegate
{
    void OnMenuOpened(BWUIMenuBar*, BWUIToggleButton*) override { log.push_back("opened"); }
    void OnMenuClosed(BWUIMenuBar*, BWUIToggleButton*) override { log.push_back("closed"); }
    void OnMenuItemClicked(BWUIMenuBar*, BWUIMenuItem* item, int identity) override
    {
        log.push_back(item->GetName() + " clicked " + std::to_string(identity));
    }
    // The flag becomes part of the text, so the log tells a finished opening from a finished
    // closing.
    void OnMenuFoldFinished(BWUIMenuBar*, bool all) override { log.push_back(all ? "rest open" : "rest closed"); }
    void OnUnlocksPending(BWUIMenuBar*) override { log.push_back("pending"); }
    void OnUnlocksApplied(BWUIMenuBar*) override { log.push_back("applied"); }
    void OnMenuItemUnlocked(BWUIMenuBar*, BWUIMenuItem* item) override { log.push_back(item->GetName() + " unlocked"); }
    Log log;
};

// The default tolerance of half a point absorbs the rounding of positions sampled in mid-slide;
// tests of a resting place pass a tighter one.
bool near(const EMCoord& p, float x, float y, float tol = 0.5f)
{
    return std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol;
}

struct MenuBarTest : uitest::UISceneFixture
{
    MenuBarTest() : UISceneFixture(16, 16, 960, 640) {}
    void SetUp() override
    {
        UISceneFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // code below would go on with a half-built scene.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(BWUISystem::GetInstance()->Initialize(960, 640, 1));
        scene->onEnter();
        bar = BWUIMenuBar::create();
        ASSERT_NE(bar, nullptr);
        bar->SetDelegate(&listener);
        scene->addChild(bar);
    }
    BWUIMenuItem* item(const char* name, float w = 80, float h = 60)
    {
        BWUIMenuItem* m = BWUIMenuItem::create();
        m->SetName(name);
        m->SetSize(w, h);
        return m;
    }
    // The first frame of an action only starts its clock.
    void start() { director->getScheduler()->update(0); }
    void step(float seconds) { director->getScheduler()->update(seconds); }
    // Opening takes 0.15 to the overshoot and 0.5 back to rest. Each part gets its own step, and
    // the last 0.01 carries the clock past the end in spite of float rounding.
    void open()
    {
        bar->OnToggleSelected();
        start();
        step(0.15f);
        step(0.5f);
        step(0.01f);
    }
    // The closing slide takes 0.2, again with a small step beyond it so that the end is surely
    // reached.
    void close()
    {
        bar->OnToggleUnselected();
        start();
        step(0.2f);
        step(0.01f);
    }

    BWUIMenuBar* bar = nullptr;
    Listener listener;
};

TEST_F(MenuBarTest, IdentitiesAreSingleBits)
{
    // Layout numbers 1 to 31 map to the bit one lower, so 3 gives 1 << 2 = 4. Anything else gives
    // 0, including 32, whose bit would be the sign bit of an int.
    const int cases[][2] = { { 1, 1 }, { 3, 4 }, { 31, 1 << 30 }, { 0, 0 }, { -2, 0 }, { 32, 0 } };
    for (auto& c : cases) {
        EXPECT_EQ(BWUIMenuItem::IdentityFromLayout(c[0]), c[1]) << c[0];
    }
    BWUIMenuGroup* g = bar->GetMenuGroup(0);
    // An identity of 0 has no bit to unlock or find it by, so such an item is turned away, as is a
    // null item.
    g->AddMenuItem(item("Zero"), 0);
    g->AddMenuItem(nullptr, 4);
    EXPECT_TRUE(g->GetItems().empty());
    EXPECT_EQ(bar->GetMenuGroup(2), nullptr);
    EXPECT_EQ(bar->GetMenuGroup(-1), nullptr);
}

TEST_F(MenuBarTest, GroupsSlideByCorner)
{
    struct Case
    {
        int corner;
        EMCoord over0, folded0, over1, folded1;
    };
    // UI 960 x 640, toggle 100 x 100 in the corner: the horizontal group is 860 wide, the vertical 540 high.
    const Case cases[] = {
        { 0, EMCoord(35, 0), EMCoord(-860, 0), EMCoord(-35, 0), EMCoord(1080, 0) },
        { 1, EMCoord(-35, 0), EMCoord(1720, 0), EMCoord(-35, 0), EMCoord(1080, 0) },
        { 2, EMCoord(35, 0), EMCoord(-860, 0), EMCoord(0, 35), EMCoord(0, -540) },
        { 3, EMCoord(-35, 0), EMCoord(1720, 0), EMCoord(0, 35), EMCoord(0, -540) },
    };
    BWUIMenuGroup* g0 = bar->GetMenuGroup(0);
    BWUIMenuGroup* g1 = bar->GetMenuGroup(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        // Corner 3 is reached by way of corner 0, while the others are set twice in a row; the
        // positions must come out right both after a change and after a repeat.
        bar->SetCorner(c.corner == 3 ? 0 : c.corner);
        bar->SetCorner(c.corner);
        EXPECT_TRUE(near(g0->GetOverShootPosition(), c.over0.x, c.over0.y));
        EXPECT_TRUE(near(g0->GetFoldedPosition(), c.folded0.x, c.folded0.y));
        EXPECT_TRUE(near(g1->GetOverShootPosition(), c.over1.x, c.over1.y));
        EXPECT_TRUE(near(g1->GetFoldedPosition(), c.folded1.x, c.folded1.y));
        // The bar is closed throughout, so a corner change has to move the container itself to the
        // new folded place as well.
        EXPECT_TRUE(near(g0->GetContainer()->getPosition(), c.folded0.x, c.folded0.y));
    }
    // Bottom right: the toggle at (860, 0), the vertical group above it.
    EXPECT_TRUE(near(bar->GetTogglePosition(), 860, 0));
    EXPECT_TRUE(near(g1->getPosition(), 0, 100));
    EXPECT_FLOAT_EQ(g1->getContentSize().height, 540);
    // The offset pushes the toggle inward from its corner: 860 - 10 = 850 across and 20 up. The
    // horizontal group follows it up and shrinks to the 850 left beside it.
    bar->SetCornerOffset(EMCoord(10, 20));
    EXPECT_TRUE(near(bar->GetTogglePosition(), 850, 20));
    EXPECT_TRUE(near(g0->getPosition(), 0, 20));
    EXPECT_FLOAT_EQ(g0->getContentSize().width, 850);
}

TEST_F(MenuBarTest, ItemsWithoutKeysLineUpAwayFromTheToggle)
{
    BWUIMenuGroup* g = bar->GetMenuGroup(0);
    BWUIMenuItem* a = item("A");
    BWUIMenuItem* b = item("B");
    g->SetMenuItemSpace(10);
    g->AddMenuItem(a, 1);
    g->AddMenuItem(b, 2);
    // Items added without an order key are numbered in the order they arrive, and that number sets
    // their place.
    EXPECT_EQ(a->GetOrderKey(), 0);
    EXPECT_EQ(b->GetOrderKey(), 1);
    EXPECT_EQ(a->GetParentWidget(), g->GetContainer());
    // Right-aligned in the 860-wide container, b one item width and the space further left.
    EXPECT_TRUE(near(a->getPosition(), 780, 0));
    EXPECT_TRUE(near(b->getPosition(), 690, 0));
    // Changing the space also moves items that are already placed: 780 - 20 - 80 = 680.
    g->SetMenuItemSpace(20);
    EXPECT_TRUE(near(b->getPosition(), 680, 0));
    EXPECT_TRUE(a->IsLocked());
}

TEST_F(MenuBarTest, OpeningOvershootsThenRestsAndClosingIsLinear)
{
    BWUIMenuGroup* g = bar->GetMenuGroup(0);
    BWUIMenuItem* a = item("A");
    g->AddMenuItem(a, 1);
    BWUIWidget* c = g->GetContainer();
    bar->OnToggleSelected();
    EXPECT_EQ(listener.log, (Log{ "opened" }));
    // The bar was called directly here, so it must press the toggle itself to keep the two in
    // step.
    EXPECT_TRUE(bar->GetToggleButton()->IsPressed());
    // From the first moment of the slide the group is not ready and its items are disabled, while
    // the container already shows.
    EXPECT_FALSE(g->IsReady());
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_TRUE(c->IsVisible());
    start();
    step(0.15f);
    EXPECT_TRUE(near(c->getPosition(), -35, 0));
    step(0.25f);  // halfway through the ease-sine-out rest: sin(pi / 4) of the way
    // The sine of pi / 4 is about 0.707, so the container has come back about 24.7 of the 35 and
    // stands near -10.3.
    EXPECT_TRUE(near(c->getPosition(), -35 + 35 * std::sin(float(M_PI) / 4), 0));
    // This brings the clock to 0.64, just short of the full 0.65, and the next step to 0.66. The
    // pair pins down the length of the opening.
    step(0.24f);
    EXPECT_FALSE(g->IsReady());
    step(0.02f);
    // The tight tolerance demands that the slide ends on the rest position itself and not merely
    // close to it.
    EXPECT_TRUE(near(c->getPosition(), 0, 0, 1e-4f));
    EXPECT_TRUE(g->IsReady());
    EXPECT_TRUE(g->IsUnfolded());
    EXPECT_TRUE(a->IsEnabled());
    EXPECT_TRUE(bar->AreAllGroupsUnfolded());
    // The missing vertical group counts as folded: no rest report while open.
    EXPECT_EQ(listener.log, (Log{ "opened" }));

    listener.log.clear();
    bar->OnToggleUnselected();
    start();
    step(0.1f);
    // Half of the 0.2 has passed and the slide is linear, so the container is halfway to its
    // folded x of 1720.
    EXPECT_TRUE(near(c->getPosition(), 860, 0));
    step(0.11f);
    EXPECT_FALSE(c->IsVisible());
    EXPECT_FALSE(g->IsUnfolded());
    EXPECT_FALSE(bar->GetToggleButton()->IsPressed());
    // The applied report comes before the rest report, and it comes even though no unlock was
    // waiting.
    EXPECT_EQ(listener.log, (Log{ "closed", "applied", "rest closed" }));
}

// Mid-slide an item crossing the group's edge would draw cut at the toggle: it shows once wholly inside.
TEST_F(MenuBarTest, ItemsShowOnlyWhollyInsideTheGroupWhileSliding)
{
    BWUIMenuGroup* g = bar->GetMenuGroup(0);
    BWUIMenuItem* a = item("A");
    BWUIMenuItem* b = item("B");
    g->AddMenuItem(a, 1);
    g->AddMenuItem(b, 2);
    const EMExtent& size = g->getContentSize();
    // The group stands still while its container slides inside it, so its world corners can be
    // taken once before the loop.
    const EMCoord low = g->convertToWorldSpace(EMCoord(0, 0));
    const EMCoord high = g->convertToWorldSpace(EMCoord(size.width, size.height));
    auto wholly = [&](BWUIMenuItem* m) {
        const EMCoord p = m->convertToWorldSpace(EMCoord(0, 0));
        const EMCoord q = m->convertToWorldSpace(EMCoord(m->getContentSize().width, m->getContentSize().height));
        return p.x >= low.x - 0.5f && p.y >= low.y - 0.5f && q.x <= high.x + 0.5f && q.y <= high.y + 0.5f;
    };
    bar->OnToggleSelected();
    start();
    int hidden = 0;
    int shown = 0;
    // Forty frames of 0.02 make 0.8, longer than the 0.65 of the opening, so the loop normally
    // ends by the group becoming ready; the bound only stops it from running on.
    for (int frame = 0; frame < 40 && !g->IsReady(); ++frame) {
        step(0.02f);
        // A step only advances the scheduler and draws nothing, so the group is visited before the
        // visibility is read.
        g->visit();
        for (BWUIMenuItem* m : { a, b }) {
            // The step that ends the slide makes the group ready, and the rule under test holds
            // only while it moves.
            if (g->IsReady()) {
                break;
            }
            EXPECT_EQ(m->IsVisible(), wholly(m)) << m->GetName() << " at frame " << frame;
            (m->IsVisible() ? shown : hidden) += 1;
        }
    }
    // Both states must have occurred, or the comparison above could pass without ever seeing an
    // item change.
    EXPECT_GT(hidden, 0);
    EXPECT_GT(shown, 0);
    ASSERT_TRUE(g->IsReady());
    g->visit();
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(b->IsVisible());
}

TEST_F(MenuBarTest, ToggleChangesWhileMovingAreForcedBack)
{
    BWUIMenuGroup* g = bar->GetMenuGroup(0);
    // Asking for the second group creates it. With both present the bar reports a rest when open,
    // which the log at the end expects.
    bar->GetMenuGroup(1);
    g->AddMenuItem(item("A"), 1);
    BWUIToggleButton* t = bar->GetToggleButton();
    t->SetPressed(true, false);  // the toggle's Selected opens the menu
    EXPECT_TRUE(t->IsPressed());
    start();
    // At 0.3 the group is past its overshoot but still on its way back to rest, so it counts as
    // moving.
    step(0.3f);
    t->SetPressed(false, true);  // refused: still opening
    EXPECT_TRUE(t->IsPressed());
    step(0.4f);
    EXPECT_TRUE(bar->AreAllGroupsUnfolded());

    t->SetPressed(false, true);
    EXPECT_FALSE(t->IsPressed());
    start();
    step(0.1f);
    t->SetPressed(true, false);  // refused: still closing
    EXPECT_FALSE(t->IsPressed());
    step(0.15f);
    EXPECT_FALSE(g->IsUnfolded());
    EXPECT_FALSE(g->GetContainer()->IsVisible());
    // The two refused changes leave no trace: the log holds one opening and one closing.
    EXPECT_EQ(listener.log, (Log{ "opened", "applied", "rest open", "closed", "applied", "rest closed" }));
}

TEST_F(MenuBarTest, ItemClickReachesTheDelegateWithItsIdentity)
{
    BWUIMenuGroup* g = bar->GetMenuGroup(1);
    BWUIMenuItem* a = item("Shop");
    g->AddMenuItem(a, BWUIMenuItem::IdentityFromLayout(3));
    open();
    listener.log.clear();
    // The event goes to the item itself; the bar passes it on to the delegate with the identity 4
    // made from layout number 3.
    BWUIEventDispatcher::GetInstance()->DispatchEvent(a, BWUIEventType::Click, EMCoord(0, 0));
    EXPECT_EQ(listener.log, (Log{ "Shop clicked 4" }));
    EXPECT_EQ(bar->FindMenuItem(4), a);
    EXPECT_EQ(bar->FindMenuItem(8), nullptr);
}

TEST_F(MenuBarTest, UnlockWhileOpenNeedsEveryBitOfTheIdentity)
{
    BWUIMenuGroup* g = bar->GetMenuGroup(0);
    BWUIMenuItem* a = item("A");
    a->GetOrCreateLockImage();
    g->AddMenuItem(a, BWUIMenuItem::IdentityFromLayout(3));
    ASSERT_TRUE(a->GetLockImage()->IsVisible());
    // With both groups present and open the bar is settled, so the masks below act at once and are
    // not queued.
    bar->GetMenuGroup(1);
    open();
    listener.log.clear();
    // The item's identity is 4, and 2 shares no bit with it. The pass is still reported as applied
    // although nothing was unlocked.
    bar->UnlockByMask(2, 0);
    EXPECT_TRUE(a->IsLocked());
    EXPECT_EQ(listener.log, (Log{ "applied" }));
    listener.log.clear();
    // 6 is 2 + 4 and so contains the whole identity; the extra bit does no harm.
    bar->UnlockByMask(6, 0);
    EXPECT_FALSE(a->IsLocked());
    EXPECT_FALSE(a->GetLockImage()->IsVisible());
    EXPECT_EQ(listener.log, (Log{ "A unlocked", "applied" }));
    EXPECT_EQ(bar->GetUnlockMask(), 6u);
    // No new bits: nothing at all.
    listener.log.clear();
    // Bit 4 is already in the stored 6, so the call ends before any report.
    bar->UnlockByMask(4, 0);
    EXPECT_TRUE(listener.log.empty());
}

TEST_F(MenuBarTest, UnlocksWhileClosedWaitForBothGroupsToSettle)
{
    BWUIMenuItem* a = item("A");
    BWUIMenuItem* b = item("B");
    // As a single sprite the item has a render node whose shader can be compared: gray while
    // locked, colored once unlocked.
    a->SetRenderType(kBWRenderSingleSprite);
    EMShaderCache* shaders = EMShaderCache::sharedShaderCache();
    bar->GetMenuGroup(0)->AddMenuItem(a, 4);
    bar->GetMenuGroup(1)->AddMenuItem(b, 1 << 30);
    bar->UnlockByMask(4, 0);
    bar->UnlockByMask(0x40000000u, 0);
    EXPECT_EQ(listener.log, (Log{ "pending", "pending" }));
    ASSERT_EQ(bar->GetUnlockQueue().size(), 2u);
    EXPECT_EQ(bar->GetUnlockQueue()[0].group, 0);
    EXPECT_EQ(bar->GetUnlockQueue()[1].group, 1);
    // The second entry has sequence 1 although it is the first one for its group.
    EXPECT_EQ(bar->GetUnlockQueue()[1].sequence, 1);
    EXPECT_TRUE(a->IsLocked());
    EXPECT_EQ(a->GetRenderNode()->getShaderProgram(), shaders->programForKey(kEMShader_PositionTextureGray));
    listener.log.clear();
    open();
    EXPECT_FALSE(a->IsLocked());
    EXPECT_FALSE(b->IsLocked());
    EXPECT_EQ(a->GetRenderNode()->getShaderProgram(), shaders->programForKey(kEMShader_PositionTextureColor));
    // Both unlocks run in queue order once the groups are at rest, before the applied and rest
    // reports.
    EXPECT_EQ(listener.log, (Log{ "opened", "A unlocked", "B unlocked", "applied", "rest open" }));
    // Entries stay queued; a later pass finds their items unlocked.
    EXPECT_EQ(bar->GetUnlockQueue().size(), 2u);
}

TEST_F(MenuBarTest, WithOnlyTheHorizontalGroupUnlocksWaitForTheClose)
{
    BWUIMenuItem* a = item("A");
    bar->GetMenuGroup(0)->AddMenuItem(a, 4);
    bar->UnlockByMask(4, 0);
    // The group that was never created counts as folded, so an open horizontal group alone does
    // not settle the bar and the item stays locked.
    open();
    EXPECT_TRUE(a->IsLocked());
    EXPECT_EQ(listener.log, (Log{ "pending", "opened" }));
    listener.log.clear();
    // Once closed, both groups count as folded. The bar is settled and the waiting unlock goes
    // through.
    close();
    EXPECT_FALSE(a->IsLocked());
    EXPECT_EQ(listener.log, (Log{ "closed", "A unlocked", "applied", "rest closed" }));
}

TEST_F(MenuBarTest, UnlockByMaskQueuesByTheWordsPassedIn)
{
    bar->GetMenuGroup(0);
    bar->GetMenuGroup(1);
    open();
    bar->UnlockByMask(4, 0);  // stored: 4, nothing to unlock yet
    BWUIMenuItem* late = item("Late");
    BWUIMenuItem* high = item("High");
    // The stored mask already holds 4, but adding an item does not compare it with that mask, so
    // it starts locked.
    bar->GetMenuGroup(0)->AddMenuItem(late, 4);
    bar->GetMenuGroup(0)->AddMenuItem(high, 1 << 30);
    listener.log.clear();
    bar->UnlockByMask(8, 0);  // the total 12 would take the late item; 8 does not
    EXPECT_TRUE(late->IsLocked());
    EXPECT_TRUE(bar->GetUnlockQueue().empty());
    bar->UnlockByMask(0, 1);  // a high word alone adds a bit and matches no 32-bit identity
    EXPECT_TRUE(high->IsLocked());
    // The second argument fills the upper 32 bits, so 1 there becomes bit 32, next to 4 + 8 = 12
    // below.
    EXPECT_EQ(bar->GetUnlockMask(), (uint64_t(1) << 32) | 12u);
    bar->UnlockByMask(1 << 30, 0);
    EXPECT_FALSE(high->IsLocked());
    EXPECT_EQ(listener.log, (Log{ "applied", "applied", "High unlocked", "applied" }));
}

TEST_F(MenuBarTest, FirstMasksUnlockAtOnceWithoutReports)
{
    BWUIMenuItem* a = item("A");
    BWUIMenuItem* b = item("B");
    bar->GetMenuGroup(0)->AddMenuItem(a, 1);
    bar->GetMenuGroup(1)->AddMenuItem(b, 2);
    // The first masks take effect on a closed bar without queueing, and the listener hears nothing
    // of it.
    bar->SetUnlockMasksOnce(1, 0);
    EXPECT_FALSE(a->IsLocked());
    EXPECT_TRUE(b->IsLocked());
    // 3 would cover the second item's identity of 2, so its staying locked shows that the whole
    // call was dropped.
    bar->SetUnlockMasksOnce(3, 0);  // a mask is stored: ignored
    EXPECT_TRUE(b->IsLocked());
    EXPECT_TRUE(listener.log.empty());
    EXPECT_TRUE(bar->GetUnlockQueue().empty());
}

} // namespace
