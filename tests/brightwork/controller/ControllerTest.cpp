// Screen controllers: the first open (layout read, image preload, build, placement, open effect
// under the input block), refusals, close and re-open, the effects' lasting changes, failures that
// leave the controller opening, the texture watchdog, notifications, destruction during loads, and
// the controller factory.
#include <gtest/gtest.h>

#include "BWBundle.h"
#include "BWUIControllerFactory.h"
#include "ControllerFixture.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

using namespace ember;
using namespace ember::brightwork;
using ctltest::ControllerFixture;
using ctltest::TestController;

namespace {

// a.png is named three times and b.png once, so four attributes come down to two distinct images.
// The frame's size of 200 by 100 is repeated as plain numbers in the placement test, so a change
// here must be made there too.
const char* const kLayout =
    "<UI><Window ID=\"TestWnd\"><Frame ID=\"F\" Size=\"200,100\" SingleSpriteImage=\"a.png\">"
    "<Panel ID=\"P\" NormalSpriteImage=\"a.png\" DisabledSpriteImage=\"b.png\"/><Panel ID=\"Q\" SingleSpriteImage=\"a.png\"/>"
    "</Frame></Window></UI>";

// Each test begins with Test.xml and both images registered and with c created but not opened. The
// fixture holds one reference to c and gives it up in TearDown; other controllers made in a test
// have to be destroyed and released there.
struct ControllerTest : ControllerFixture
{
    void SetUp() override
    {
        // The base fixture is set up first and taken down last, so the controller lives wholly
        // inside its lifetime.
        ControllerFixture::SetUp();
        AddImage("a.png", 10);
        AddImage("b.png", 20);
        AddLayout("Test.xml", kLayout);
        c = new TestController("Test.xml", "TestWnd", nullptr);
    }
    void TearDown() override
    {
        // Some tests have already destroyed c by now, so Destroy has to tolerate a second call. It
        // comes before release because it needs a live object.
        c->Destroy();
        c->release();
        ControllerFixture::TearDown();
    }
    // Steps effect time in frames of dt until the controller is neither opening nor closing.
    int StepEffect(float dt)
    {
        int frames = 0;
        // The cap ends the loop for a controller that stays opening for good, so a failure shows
        // up in the caller's checks instead of as a hang. At 0.05 s a frame it allows 5 s, far
        // more than the 0.2 s scale effect.
        while ((c->IsOpening() || c->IsClosing()) && frames < 100) {
            Frame(dt);
            ++frames;
        }
        return frames;
    }
    TestController* c = nullptr;
};

} // namespace

TEST_F(ControllerTest, FirstOpenWithScaleEffect)
{
    EXPECT_FALSE(c->IsActive());
    // Open answers true as soon as the request is accepted. The window does not exist yet; it
    // appears once the loaders have been pumped.
    ASSERT_TRUE(c->Open(kBWEffectScale));
    EXPECT_TRUE(c->IsOpening());
    EXPECT_TRUE(c->IsActive());
    EXPECT_TRUE(Blocked());
    // While an open is under way both a second open and a close are refused, whatever effect they
    // ask for.
    EXPECT_FALSE(c->Open(kBWEffectScale));
    EXPECT_FALSE(c->Close(kBWEffectNone));

    ASSERT_TRUE(PumpUntil([&] { return c->GetWindow() != nullptr; }));
    // One request per image name, however often the layout names it.
    EXPECT_EQ((std::vector<std::string>{ "a.png", "b.png" }), c->GetImageList());
    EXPECT_EQ(2u, c->GetLoadedTextureCount());
    BWUIWindow* w = c->GetWindow();
    BWUIFrame* f = c->GetFrame();
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(ContainScreen(), w->getParent());
    EXPECT_EQ(w, f->GetParentWidget());
    // The finished window waits hidden and disabled; the first effect frame shows it, and it is
    // enabled when the open ends.
    EXPECT_FALSE(w->IsVisible());
    EXPECT_FALSE(w->IsEnabled());
    // The hook ran while the window was enabled, once.
    EXPECT_EQ(std::vector<std::string>{ "LayoutLoaded(enabled)" }, c->log);

    // Scale 0 -> 1.1 in 0.15 s, -> 1.0 in 0.05 s; the input stays blocked until the end.
    const float expected[] = { 0.0f, 1.1f / 3, 2.2f / 3, 1.1f, 1.0f };
    // The first frame only starts the effect and reads 0 in spite of its 0.05 s. The next three
    // each cover a third of the 0.15 s growth, about 0.37, 0.73 and 1.1, and the fifth covers the
    // whole 0.05 s back to 1.0.
    for (float e : expected) {
        EXPECT_TRUE(Blocked());
        EXPECT_TRUE(c->IsOpening());
        Frame(0.05f);
        EXPECT_NEAR(e, f->getScale(), 0.02f);
        EXPECT_TRUE(w->IsVisible() && f->IsVisible());
    }
    // The open may finish together with the last scale step or one frame after it; both are
    // accepted.
    EXPECT_LE(StepEffect(0.05f), 1);
    EXPECT_TRUE(c->IsOpened());
    EXPECT_FALSE(c->IsOpening());
    EXPECT_FALSE(Blocked());
    EXPECT_TRUE(w->IsEnabled());
    EXPECT_EQ(0.5f, f->getAnchorPoint().x);
    EXPECT_EQ((std::vector<std::string>{ "LayoutLoaded(enabled)", "OpenBegin", "Opened" }), c->log);
    EXPECT_FALSE(c->Open(kBWEffectNone));
}

TEST_F(ControllerTest, TheScaleEffectsGrowAndShrinkTheFrameInItsOwnPlace)
{
    // A frame placed by its corner (the default anchor) covers the same box once it is opened with
    // the scale effect, and while it closes with it: only the anchor moves to its centre.
    ASSERT_TRUE(c->Open(kBWEffectScale));
    ASSERT_TRUE(PumpUntil([&] { return c->GetWindow() != nullptr; }));
    BWUIFrame* f = c->GetFrame();
    ASSERT_NE(nullptr, f);
    // Position minus anchor times size gives the frame's origin corner in its parent: an anchor of
    // 0 leaves the position itself, while 0.5 would take off 100 and 50. Converting through the
    // parent keeps the frame's own scale out of the result.
    const EMCoord corner = f->getParent()->convertToWorldSpace(
        EMCoord(f->getPosition().x - f->getAnchorPoint().x * 200, f->getPosition().y - f->getAnchorPoint().y * 100));
    StepEffect(0.05f);
    ASSERT_TRUE(c->IsOpened());
    // At scale 1 the frame's local origin is that same corner again, even though the anchor now
    // sits in the centre.
    const EMCoord opened = f->convertToWorldSpace(EMCoord(0, 0));
    EXPECT_NEAR(corner.x, opened.x, 0.01f);
    EXPECT_NEAR(corner.y, opened.y, 0.01f);
    ASSERT_TRUE(c->Close(kBWEffectScale));
    Frame(0.02f);
    // Half of 200 by 100 is the point that stays still while the frame shrinks. The corner moves
    // inwards with the scale, so it cannot be compared in the middle of the effect.
    const EMCoord centre = f->convertToWorldSpace(EMCoord(100, 50));
    EXPECT_NEAR(corner.x + 100, centre.x, 0.01f);
    EXPECT_NEAR(corner.y + 50, centre.y, 0.01f);
    StepEffect(0.05f);
}

TEST_F(ControllerTest, CloseAndReopenKeepEachEffectsChanges)
{
    ASSERT_TRUE(c->Open(kBWEffectNone));
    ASSERT_TRUE(PumpUntil([&] { return c->GetWindow() != nullptr; }));
    StepEffect(0.05f);
    ASSERT_TRUE(c->IsOpened());
    BWUIFrame* f = c->GetFrame();
    // Effect 0 only shows.
    EXPECT_EQ(1.0f, f->getScale());
    EXPECT_EQ(255, f->getOpacity());

    ASSERT_TRUE(c->Close(kBWEffectScale));
    EXPECT_TRUE(c->IsClosing());
    // Unlike an open, a close does not block the input, but it still refuses a second close and an
    // open until it has finished.
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(c->Close(kBWEffectScale));
    EXPECT_FALSE(c->Open(kBWEffectNone));
    StepEffect(0.05f);
    EXPECT_FALSE(c->IsActive());
    EXPECT_FALSE(c->GetWindow()->IsVisible());
    EXPECT_EQ(0.0f, f->getScale());
    // Closing lets the textures go while the window and frame stay built, which is why the re-open
    // below has images to load but no layout.
    EXPECT_EQ(0u, c->GetLoadedTextureCount());

    // The re-open reads no layout (it is gone now) but asks for the images again; the fade leaves the scale.
    removeFile("Test.xml");
    // With the log emptied, the check further down also proves that the layout hook does not run
    // again on a re-open.
    c->log.clear();
    ASSERT_TRUE(c->Open(kBWEffectFade));
    EXPECT_TRUE(Blocked());
    // The window is already there from the first open, so the wait has to look at the texture
    // count instead of the window pointer.
    ASSERT_TRUE(PumpUntil([&] { return c->GetLoadedTextureCount() == 2; }));
    // A frame of zero length starts the fade without advancing it, which makes the starting
    // opacity of 0 visible.
    Frame(0);
    EXPECT_EQ(0, f->getOpacity());
    StepEffect(0.05f);
    EXPECT_TRUE(c->IsOpened());
    EXPECT_EQ(255, f->getOpacity());
    EXPECT_EQ(0.0f, f->getScale());
    EXPECT_EQ((std::vector<std::string>{ "OpenBegin", "Opened" }), c->log);

    ASSERT_TRUE(c->Close(kBWEffectFade));
    StepEffect(0.05f);
    EXPECT_EQ(0, f->getOpacity());
    EXPECT_EQ((std::vector<std::string>{ "OpenBegin", "Opened", "CloseBegin", "Closed" }), c->log);
}

TEST_F(ControllerTest, FailedImagesStillOpenAndTheWatchdogOnlyReports)
{
    AddLayout("Bad.xml", "<UI><Window ID=\"BadWnd\"><Frame ID=\"F\" SingleSpriteImage=\"missing.png\">"
                         "<Panel ID=\"P\" SingleSpriteImage=\"other.png\"/></Frame></Window></UI>");
    TestController* bad = new TestController("Bad.xml", "BadWnd", nullptr);
    std::string out = Logged([&] {
        ASSERT_TRUE(bad->Open(kBWEffectNone));
        // The window is still built when both its images fail, so a failed load counts as finished
        // for the preload.
        ASSERT_TRUE(PumpUntil([&] { return bad->GetWindow() != nullptr; }));
        while (bad->IsOpening()) {
            Frame(0.05f);
        }
    });
    EXPECT_TRUE(bad->IsOpened());
    EXPECT_EQ(1u, Count(out, "Texture File missing.png Load Failure!"));
    EXPECT_EQ(1u, Count(out, "Texture File other.png Load Failure!"));
    EXPECT_EQ((std::vector<std::string>{ "missing.png", "other.png" }), bad->GetFailedImages());

    // Six seconds pass in two frames, so a watchdog that reported on every frame would be counted
    // twice per image.
    out = Logged([&] { Frame(3.0f); Frame(3.0f); });
    // The text is matched exactly as it is logged, spelling included. The zero count further down
    // searches for the same word, and would pass without proving anything if the logged text
    // changed and that search did not.
    EXPECT_EQ(1u, Count(out, "Texute loaded time more than 3 seconds: missing.png in controller:BadWnd"));
    EXPECT_EQ(1u, Count(out, "Texute loaded time more than 3 seconds: other.png in controller:BadWnd"));
    EXPECT_TRUE(bad->IsOpened());
    // All images in: the watchdog says nothing.
    ASSERT_TRUE(c->Open(kBWEffectNone));
    ASSERT_TRUE(PumpUntil([&] { return c->GetWindow() != nullptr; }));
    StepEffect(0.05f);
    ASSERT_TRUE(c->IsOpened());
    // The controller with the failed images is still open here, so the zero count also shows that
    // its images are not reported a second time.
    out = Logged([&] { Frame(3.0f); });
    EXPECT_EQ(0u, Count(out, "Texute"));
    bad->Destroy();
    bad->release();
}

TEST_F(ControllerTest, LayoutsThatGiveNoShowableWindowLeaveTheControllerOpening)
{
    struct Case
    {
        const char* file;
        const char* xml; // null: no such file
        // Whether a window object is expected. A window without a frame is still built but not
        // placed, whereas an unreadable layout or a different window ID gives none.
        bool built;
        const char* message;
    } cases[] = {
        { "NoFrame.xml", "<UI><Window ID=\"TestWnd\"><Panel ID=\"P\"/></Window></UI>", true, nullptr },
        { "Missing.xml", nullptr, false, nullptr },
        { "Broken.xml", "<UI><Window ID=\"TestWnd\"", false, "XML Buffer Parse Error." },
        { "Other.xml", "<UI><Window ID=\"OtherWnd\"><Frame ID=\"F\"/></Window></UI>", false,
          "Layout Config [Other.xml] Analysis Fail! Window ID : [TestWnd]." },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        if (k.xml) {
            AddLayout(k.file, k.xml);
        }
        TestController* t = new TestController(k.file, "TestWnd", nullptr);
        std::string out = Logged([&] {
            ASSERT_TRUE(t->Open(kBWEffectScale));
            // This runs the loaders until they are done, since waiting for a window would fail in
            // the cases that give none.
            ASSERT_TRUE(PumpLoaders());
        });
        // The block must end even though the open does not, or the whole screen would stay without
        // input.
        EXPECT_FALSE(Blocked());
        EXPECT_TRUE(t->IsOpening());
        EXPECT_TRUE(t->IsActive());
        // The state remains opening, so a retry is refused; these controllers can only be
        // destroyed.
        EXPECT_FALSE(t->Open(kBWEffectNone));
        EXPECT_EQ(k.built, t->GetWindow() != nullptr);
        EXPECT_EQ(nullptr, t->GetFrame());
        if (k.message) {
            EXPECT_NE(std::string::npos, out.find(k.message)) << out;
        }
        // The unplaced window outlives the end of the frame, and Destroy finds it whole.
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        if (t->GetWindow()) {
            EXPECT_EQ(nullptr, t->GetWindow()->getParent());
            // The panel sits directly under the window in this layout, with no frame around it,
            // and yields no widget.
            EXPECT_EQ(0u, t->GetWindow()->GetWidgetCount());
        }
        t->Destroy();
        t->release();
    }
    EXPECT_EQ(0u, ContainScreen()->GetWidgetCount());
}

TEST_F(ControllerTest, DestroyDuringTheFirstOpenBuildsNothingAndKeepsNothing)
{
    // Destroyed while the layout is being read.
    ASSERT_TRUE(c->Open(kBWEffectNone));
    c->Destroy();
    // Destroy lifts the block itself, without waiting for the layout read that is still under way.
    EXPECT_FALSE(Blocked());
    Root()->SetInputBlocked(true); // another screen's open in the meantime
    ASSERT_TRUE(PumpLoaders());
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(nullptr, c->GetWindow());
    EXPECT_FALSE(c->Open(kBWEffectNone));

    // Destroyed while its images load: the late textures are not kept.
    TestController* t = new TestController("Test.xml", "TestWnd", nullptr);
    ASSERT_TRUE(t->Open(kBWEffectNone));
    // The image list is filled once the layout has been read and before the window is built, so
    // this stops between the two stages.
    ASSERT_TRUE(PumpUntil([&] { return !t->GetImageList().empty(); }));
    t->Destroy();
    ASSERT_TRUE(PumpLoaders());
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(nullptr, t->GetWindow());
    EXPECT_EQ(0u, t->GetLoadedTextureCount());
    EXPECT_EQ(0u, ContainScreen()->GetWidgetCount());
    EXPECT_EQ(std::vector<std::string>{ "Destroy" }, t->log);
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    // The pool has just been emptied, so the one reference counted below is the texture cache's
    // own; a texture kept by the destroyed controller would make it two.
    EMTexture2D* a = EMTextureCache::sharedTextureCache()->textureForName("a.png");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(1u, a->retainCount());
    t->release();
}

TEST_F(ControllerTest, DestroyStopsTheOpenEffectAndLetsTheBlockGo)
{
    ASSERT_TRUE(c->Open(kBWEffectScale));
    ASSERT_TRUE(PumpUntil([&] { return c->GetWindow() != nullptr; }));
    Frame(0.05f);
    EXPECT_TRUE(Blocked());
    c->Destroy();
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(0u, ContainScreen()->GetWidgetCount());
    // Half a second is longer than the whole 0.2 s effect, so an effect that was still running
    // would reach its end here and mark the controller opened.
    Frame(0.5f);
    EXPECT_FALSE(c->IsOpened());
}

TEST_F(ControllerTest, NotificationsStopAtDestroyEvenWithinOneDelivery)
{
    BWNotificationCenter* nc = BWNotificationCenter::GetInstance();
    struct Killer : BWObserver
    {
        void OnNotification(const char*, EMObject*) override { victim->Destroy(); }
        BWUIController* victim = nullptr;
    } killer;
    killer.victim = c;
    nc->AddObserver(c->GetObserver(), "alpha");
    // The killer is registered for beta ahead of the controller and is therefore called first. The
    // controller is destroyed before its own turn in the same delivery, and no Note:beta may
    // appear.
    nc->AddObserver(&killer, "beta");
    nc->AddObserver(c->GetObserver(), "beta");
    nc->PostNotification("alpha");
    nc->DispatchNotifications();
    EXPECT_EQ(std::vector<std::string>{ "Note:alpha" }, c->log);
    nc->PostNotification("beta");
    nc->DispatchNotifications();
    EXPECT_EQ((std::vector<std::string>{ "Note:alpha", "Destroy" }), c->log);
    nc->PostNotification("alpha");
    nc->DispatchNotifications();
    // The direct call bypasses the centre and shows that a destroyed controller itself ignores
    // notifications too.
    c->HandleNotification("gamma", nullptr);
    EXPECT_EQ((std::vector<std::string>{ "Note:alpha", "Destroy" }), c->log);
    // The killer lives on the stack, so the centre must forget its address before the test
    // returns.
    nc->RemoveObserverFromAll(&killer);
}

TEST_F(ControllerTest, NamesBundleAndFactory)
{
    // An empty window ID makes the controller drop the layout name as well. This object is on the
    // stack, so it is destroyed but not released.
    TestController half("Test.xml", "", nullptr);
    EXPECT_EQ("", half.GetLayoutFile());
    EXPECT_EQ("", half.GetWindowId());
    half.Destroy();

    BWBundle* b = BWBundle::CreateRetained();
    // The count is read instead of assumed to be 1, because the autorelease pool holds a reference
    // besides the one handed to the caller.
    const unsigned held = b->retainCount();
    c->SetBundle(b);
    EXPECT_EQ(held + 1, b->retainCount());
    EXPECT_EQ(b, c->GetBundle());
    c->SetBundle(nullptr);
    EXPECT_EQ(held, b->retainCount());
    b->release();

    BWUIControllerFactoryOf<TestController> factory("Test.xml", "TestWnd");
    EXPECT_STREQ("TestWnd", factory.GetControllerId());
    EXPECT_FALSE(factory.HasController());
    BWUIController* first = factory.GetController();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, factory.GetController());
    EXPECT_EQ("Test.xml", first->GetLayoutFile());
    // The extra reference keeps the controller alive past DestroyController, so its state and
    // count can still be read.
    first->retain();
    const unsigned refs = first->retainCount();
    factory.DestroyController();
    EXPECT_FALSE(factory.HasController());
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_EQ(refs - 1, first->retainCount());
    first->release();
    // The factory creates its controller on demand, so asking again after the destruction gives a
    // new one.
    EXPECT_NE(nullptr, factory.GetController());

    // The factory keeps its two names independently, unlike the controller above: an empty layout
    // file does not clear the ID.
    BWUIControllerFactoryOf<TestController> empty("", "EmptyWnd");
    EXPECT_STREQ("", empty.GetLayoutFile());
    EXPECT_STREQ("EmptyWnd", empty.GetControllerId());
}
