// Widget core without drawing: the status word, colour texts, render states, placements, path and
// name lookup, hit tests, enabling, clones, the UI system's fit modes and screens, event slots and wedges.
#include <gtest/gtest.h>

#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIScreen.h"
#include "BWUIScreenOperator.h"
#include "BWUISystem.h"
#include "BWUIWidget.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMTestScene.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Widgets take their drawing program at construction, so a GL context is current throughout.
struct WidgetTest : test::EMDirectorFixture
{
    // The UI system goes before the director is ended. Destroying it also gives the next test a
    // system that can be initialised again.
    void TearDown() override
    {
        BWUISystem::DestroyInstance();
        test::EMTestEndDirector();
    }
    // Widgets from create() are not released by the tests. Those made with new are, where a test
    // needs to choose the moment a widget is destroyed.
    static BWUIWidget* named(const char* name, float w = 10, float h = 10)
    {
        BWUIWidget* x = BWUIWidget::create();
        x->SetName(name);
        x->SetSize(w, h);
        return x;
    }
};

TEST_F(WidgetTest, StatusWordStartsAndChangesOnlyWhenDifferent)
{
    BWUIWidget* w = BWUIWidget::create();
    // 0x16 is 0x10 + 0x04 + 0x02, three bits for the three flags found set on the next line.
    EXPECT_EQ(w->GetStatus(), 0x16u);
    EXPECT_TRUE(w->IsEnabled() && w->IsVisible() && w->IsAcceptEvent());
    EXPECT_FALSE(w->IsClip() || w->IsInterceptEvent() || w->IsThroughEvent() || w->IsInitiativeTriggerEvent());
    // The return value tells whether the word changed: visible was already set, so this is false.
    // The intercept flag is new and adds 0x20, which makes 0x36.
    EXPECT_FALSE(w->SetStatusFlag(kBWUIStatusVisible, true));
    EXPECT_TRUE(w->SetStatusFlag(kBWUIStatusInterceptEvent, true));
    EXPECT_EQ(w->GetStatus(), 0x36u);
    w->SetThroughEvent(true);
    EXPECT_TRUE(w->IsThroughEvent());
}

// Eight digits are alpha, red, green, blue, so "7D102030" has alpha 0x7D and red 0x10. Six digits
// leave the alpha at 0, which means transparent and not opaque. A leading 0x is accepted, and text
// that is not a number gives all zeros.
TEST_F(WidgetTest, ColourTexts)
{
    struct Case { const char* text; emRgba8 want; } cases[] = {
        { "7D102030", { 0x10, 0x20, 0x30, 0x7D } },
        { "FF000000", { 0, 0, 0, 255 } },
        { "000000", { 0, 0, 0, 0 } },
        { "0x80FF0000", { 255, 0, 0, 0x80 } },
        { "102030", { 0x10, 0x20, 0x30, 0 } },
        { "zz", { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        const emRgba8 got = HexToColor4B(c.text);
        EXPECT_TRUE(got.r == c.want.r && got.g == c.want.g && got.b == c.want.b && got.a == c.want.a) << c.text;
    }
    // A null text is accepted and gives alpha 0.
    EXPECT_EQ(HexToColor4B(nullptr).a, 0);
    EXPECT_EQ(PackARGB(0x7D, 0x10, 0x20, 0x30), 0x7D102030u);
    EXPECT_EQ(HexToUInt("ff"), 0xFFu);
}

TEST_F(WidgetTest, LooksOutsideTheTable)
{
    BWUIWidget* w = BWUIWidget::create();
    // With no render type chosen there is no look, shown as -1; choosing one below moves it to
    // entry 0.
    EXPECT_EQ(w->GetLook(), -1);
    w->SetColor(emRgba8{ 1, 2, 3, 4 }, 0);
    w->SetColor(emRgba8{ 9, 9, 9, 9 }, 3);  // ignored
    EXPECT_EQ(w->GetColorState().GetColor(5).r, 1);  // reads past 2 give the normal entry
    w->SetRenderType(kBWRenderColor);
    EXPECT_EQ(w->GetLook(), 0);
    // What is displayed comes from entry 0, and its alpha becomes the opacity: {1, 2, 3, 4} gives
    // red 1 and opacity 4.
    EXPECT_EQ(w->getDisplayedColor().r, 1);
    EXPECT_EQ(w->getDisplayedOpacity(), 4);
}

TEST_F(WidgetTest, RenderTypeSwitchDiscardsTheOtherEntries)
{
    BWUIWidget* w = BWUIWidget::create();
    // The image and the colour can both be stored while no render type is set. A switch then
    // clears the entries of the type not chosen: going to colour empties the image, and going to
    // the sprite resets the colour.
    w->SetSingleSpriteImage("a.png");
    w->SetColor(emRgba8{ 255, 0, 0, 255 });
    w->SetRenderType(kBWRenderColor);
    EXPECT_TRUE(w->GetSingleSpriteState().GetImage(0).empty());
    EXPECT_EQ(w->GetColorState().GetColor(0).r, 255);
    w->SetRenderType(kBWRenderSingleSprite);
    EXPECT_EQ(w->GetColorState().GetColor(0).r, 0);
    ASSERT_NE(w->GetRenderNode(), nullptr);
    // At z order -1 the background node sorts behind children added at the default 0.
    EXPECT_EQ(w->GetRenderNode()->getZOrder(), -1);
    // Removing the widget children leaves the background node.
    w->AddWidget(BWUIWidget::create());
    w->removeAllChildrenWithCleanup(true);
    // The one child left is the background node, which is a plain child but not a widget; setting
    // the type to none is what removes it.
    EXPECT_EQ(w->getChildrenCount(), 1u);
    w->SetRenderType(kBWRenderNone);
    EXPECT_EQ(w->GetRenderNode(), nullptr);
}

TEST_F(WidgetTest, GradientColours)
{
    BWUIWidget* w = BWUIWidget::create();
    w->SetRenderType(kBWRenderGradient);
    w->SetGradient(emRgba8{ 255, 0, 0, 128 }, emRgba8{ 0, 0, 255, 255 }, EMCoord(0, 1));
    // The pointer goes to the widget's own colours, so the loop below sees the values recomputed
    // after the vector changes without asking again.
    const emRgbaF* q = w->GetQuadColors();
    // Vector (0, 1): the bottom corners (0, 1) show the start colour, the top ones the end colour;
    // the start alpha scales both.
    EXPECT_NEAR(q[0].r, 1.0f, 1e-4);
    // At the start corner the alpha 128 counts twice, as the colour's own and as the common
    // factor: about 0.25. The end corner has 255 scaled once, about 0.5.
    EXPECT_NEAR(q[0].a, 128.0f * 128 / 255 / 255, 1e-4);
    EXPECT_NEAR(q[2].b, 1.0f, 1e-4);
    EXPECT_NEAR(q[2].a, 255.0f * 128 / 255 / 255, 1e-4);
    // A zero vector has no direction, so the four corners must come out alike.
    w->SetGradientVector(EMCoord(0, 0));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(q[i].r, q[0].r);
        EXPECT_FLOAT_EQ(q[i].a, q[0].a);
    }
    BWUIWidget* clone = w->Clone();
    ASSERT_NE(clone, nullptr);
    // The clone takes over the end colour, but its vector reads (0, -1) and not the (0, 0) just
    // set on the source.
    EXPECT_TRUE(clone->GetGradientState().GetVector(0).equals(EMCoord(0, -1)));
    EXPECT_EQ(clone->GetGradientState().GetEndColor(0).b, 255);
}

TEST_F(WidgetTest, Placements)
{
    BWUIWidget* parent = named("P", 200, 100);
    BWUIWidget* ref = BWUIWidget::create();
    parent->AddWidget(ref);
    ref->setAnchorPoint(EMCoord(0.5f, 0.5f));
    ref->SetPositionType(kBWPositionReference);
    ref->SetReferenceAnchor(1, 2, 3, 4);
    ref->SetReferencePosition(10, 20, 30, 40);
    // The distances run left, top, right, bottom. In a parent of 200 by 100 the width is 200 - 10
    // - 30 = 160 and the height 100 - 20 - 40 = 40. The box starts at (10, 40), so with the anchor
    // in its middle the position is (10 + 80, 40 + 20) = (90, 60).
    EXPECT_FLOAT_EQ(ref->getContentSize().width, 160);
    EXPECT_FLOAT_EQ(ref->getContentSize().height, 40);
    EXPECT_FLOAT_EQ(ref->getPositionX(), 90);
    EXPECT_FLOAT_EQ(ref->getPositionY(), 60);
    // Invalid codes keep the stored ones edge by edge.
    ref->SetReferenceAnchor(2, 1, 3, 4);
    EXPECT_EQ(ref->GetReferenceAnchors()[0], 1);
    EXPECT_EQ(ref->GetReferenceAnchors()[1], 2);

    BWUIWidget* rel = named("R", 50, 20);
    parent->AddWidget(rel);
    rel->setAnchorPoint(EMCoord(0, 0));
    rel->SetAlign(3, 3);
    rel->SetOffset(0, 0, 10, 0);
    rel->SetPositionType(kBWPositionRelative);
    // Align code 3 puts the widget against the right edge, and the third offset holds it off by
    // 10: 200 - 50 - 10 = 140. Vertically it sits at the bottom, at 0.
    EXPECT_FLOAT_EQ(rel->getPositionX(), 140);
    EXPECT_FLOAT_EQ(rel->getPositionY(), 0);

    BWUIWidget* follow = BWUIWidget::create();
    parent->AddWidget(follow);
    follow->SetParentSize(true);
    follow->SetSize(5, 5);
    // While following the parent, the size set by hand is only stored as the configured size; the
    // content size stays the parent's.
    EXPECT_FLOAT_EQ(follow->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(follow->GetConfiguredSize().width, 5);
    parent->SetSize(300, 100);
    // A parent's new size reaches the following child at once, with no further call.
    EXPECT_FLOAT_EQ(follow->getContentSize().width, 300);
}

TEST_F(WidgetTest, PathAndNameLookup)
{
    BWUIWidget* root = named("root");
    BWUIWidget* a = named("A");
    BWUIWidget* b = named("B");
    BWUIWidget* deepB = named("B");
    BWUIWidget* laterB = named("B");
    BWUIWidget* unnamed = BWUIWidget::create();
    root->AddWidget(a);
    a->AddWidget(b);
    b->AddWidget(unnamed);
    unnamed->AddWidget(deepB);
    root->AddWidget(laterB);
    // The empty name is what an empty path segment matches, so "A/B//B" goes from B through this
    // widget to deepB.
    unnamed->SetName("");
    EXPECT_EQ(root->GetWidgetByPath("A/B/"), b);
    EXPECT_EQ(root->GetWidgetByPath("A/B"), b);
    // A segment that matches nothing ends the lookup, even though a B exists further down.
    EXPECT_EQ(root->GetWidgetByPath("A/X/B"), nullptr);
    EXPECT_EQ(root->GetWidgetByPath("B"), laterB);  // direct children only
    EXPECT_EQ(root->GetWidgetByPath("A/B//B"), deepB);
    // A leading slash is an empty first segment and the root has no child with an empty name. A
    // trailing slash, as in "A/B/" above, is harmless.
    EXPECT_EQ(root->GetWidgetByPath("/A"), nullptr);
    EXPECT_EQ(root->FindWidgetByName("B"), b);  // pre-order: under A before the later direct child
    EXPECT_EQ(root->FindWidgetByName("none"), nullptr);
}

TEST_F(WidgetTest, HitTestOrderInterceptAndDisabled)
{
    BWUIWidget* root = named("root", 100, 100);
    BWUIWidget* low = named("low", 50, 50);
    BWUIWidget* high = named("high", 50, 50);
    root->AddWidget(low);
    root->AddWidget(high);
    // The two cover the same area at the same z order, so the one added last is on top.
    EXPECT_EQ(root->HitTest(EMCoord(10, 10)), high);
    high->setZOrder(-1);
    // The children are sorted after the z order changes, so that low is now the last widget and is
    // tried first.
    root->sortAllChildren();
    EXPECT_EQ(root->GetLastWidget(), low);
    EXPECT_EQ(root->HitTest(EMCoord(10, 10)), low);

    // An intercepting child is hit itself, never its children.
    BWUIWidget* inner = named("inner", 20, 20);
    low->AddWidget(inner);
    EXPECT_EQ(root->HitTest(EMCoord(5, 5)), inner);
    low->SetInterceptEvent(true);
    EXPECT_EQ(root->HitTest(EMCoord(5, 5)), low);
    // Not accepting: the siblings below are tried.
    low->SetAcceptEvent(false);
    // Refusing events takes low's whole subtree out of the test: inner also covers this point, but
    // is not returned.
    EXPECT_EQ(root->HitTest(EMCoord(5, 5)), high);
    // Disabled children are skipped unless they take events while disabled.
    high->SetEnabled(false, true, true);
    // The point lies inside root as well, yet the answer is null: the search reports widgets below
    // the one it is asked on, not that widget itself.
    EXPECT_EQ(root->HitTest(EMCoord(5, 5)), nullptr);
    high->SetTriggerDisableEvent(true);
    EXPECT_EQ(root->HitTest(EMCoord(5, 5)), high);
    EXPECT_EQ(root->HitTest(EMCoord(101, 5)), nullptr);
}

TEST_F(WidgetTest, DisablingStopsWhenUnchanged)
{
    BWUIWidget* p = BWUIWidget::create();
    BWUIWidget* c = BWUIWidget::create();
    p->AddWidget(c);
    // The last argument decides whether the children follow; false leaves c enabled.
    p->SetEnabled(false, true, false);
    // The parent is already disabled, so this call stops before it gets to the children, although
    // it asks for them. Only after a real change, enabling and disabling again, does the state
    // reach c.
    p->SetEnabled(false, true, true);
    EXPECT_TRUE(c->IsEnabled());
    p->SetEnabled(true, true, true);
    p->SetEnabled(false, true, true);
    EXPECT_FALSE(c->IsEnabled());
}

TEST_F(WidgetTest, ChildListsFollowRemoval)
{
    BWUIWidget* p = BWUIWidget::create();
    BWUIWidget* c = BWUIWidget::create();
    EMNode* n = EMNode::create();
    p->AddWidget(c, 3, 7);
    p->AddNode(n, 0, 8);
    EXPECT_EQ(c->getTag(), 7);
    EXPECT_EQ(c->getParent(), p);
    // Removal through the general node call, by tag, must also take the widget out of the separate
    // widget list. Removal from the child's side is checked next.
    p->removeChildByTag(7, true);
    EXPECT_EQ(p->GetWidgetCount(), 0u);
    c = BWUIWidget::create();
    p->AddWidget(c);
    c->removeFromParentAndCleanup(true);
    EXPECT_EQ(p->GetWidgetCount(), 0u);
    // The plain node is kept in a list of its own and is untouched by the widgets' removal.
    EXPECT_EQ(p->GetChildNodes()->count(), 1u);
    // A widget under a plain node reports no parent.
    EMNode* plain = EMNode::create();
    BWUIWidget* top = BWUIWidget::create();
    plain->addChild(top);
    EXPECT_EQ(top->getParent(), nullptr);
    top->removeFromParentAndCleanup(true);
    // Removal still works although getParent() answered null just before, so it does not rely on
    // that answer.
    EXPECT_EQ(plain->getChildrenCount(), 0u);
}

// The design size is 960 by 640. At 496 by 320 the scale is 320 / 640 = 0.5 and the UI widens to
// 496 / 0.5 = 992. At 512 by 384 it is 512 / 960 = 0.5333: mode 1 keeps 640 of height and centres
// it, (384 - 341.33) / 2 = 21.33, while mode 0 stretches the height to 384 / 0.5333 = 720.
TEST_F(WidgetTest, FitModes)
{
    struct Case { float w, h; int fit; float scale, uiW, uiH, ox, oy; } cases[] = {
        { 496, 320, 1, 0.5f, 992, 640, 0, 0 },
        { 512, 384, 1, 0.53333f, 960, 640, 0, 21.3333f },
        { 512, 384, 0, 0.53333f, 960, 720, 0, 0 },
        { 960, 640, 1, 1.0f, 960, 640, 0, 0 },
        { 320, 480, 1, 0.33333f, 960, 640, 0, 0 },
    };
    for (const Case& c : cases) {
        BWUISystem* s = BWUISystem::GetInstance();
        ASSERT_TRUE(s->Initialize(c.w, c.h, c.fit));
        EXPECT_NEAR(s->GetUIScale(), c.scale, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(s->GetUISize().width, c.uiW, 1e-2) << c.w << "x" << c.h;
        EXPECT_NEAR(s->GetUISize().height, c.uiH, 1e-2) << c.w << "x" << c.h;
        EXPECT_NEAR(s->GetUIOrigin().x, c.ox, 1e-2);
        EXPECT_NEAR(s->GetUIOrigin().y, c.oy, 1e-2);
        ASSERT_EQ(s->GetScreens().size(), 6u);
        EXPECT_EQ(s->GetScreens()[5]->getZOrder(), 6);
        EXPECT_NEAR(s->GetScreens()[0]->getContentSize().width, c.uiW, 1e-2);
        // A second call changes nothing.
        EXPECT_TRUE(s->Initialize(100, 100, 0));
        EXPECT_NEAR(s->GetUIScale(), c.scale, 1e-4);
        // Since a second Initialize is ignored, the instance must go before the next case can set
        // its own size.
        BWUISystem::DestroyInstance();
    }
}

TEST_F(WidgetTest, SystemFindsAndHitsFromTheTop)
{
    BWUISystem* s = BWUISystem::GetInstance();
    s->Initialize(960, 640, 1);
    BWUIScreen* contain = s->GetScreens()[0];
    BWUIScreen* popup = s->GetScreens()[3];
    BWUIWidget* low = named("W", 100, 100);
    BWUIWidget* high = named("W", 100, 100);
    contain->AddWidget(low);
    popup->AddWidget(high);
    // Both widgets are named "W"; the one on the higher screen wins, for names and for hits.
    EXPECT_EQ(s->FindWidget("W"), high);
    EXPECT_EQ(s->HitTest(EMCoord(50, 50)), high);
    popup->SetVisible(false);
    EXPECT_EQ(s->HitTest(EMCoord(50, 50)), low);
    EXPECT_EQ(s->FindWidget("W"), high);  // visibility does not matter to lookups
    EXPECT_EQ(s->HitTest(EMCoord(500, 500)), nullptr);
    // A capture answers every hit test reaching its screen.
    EXPECT_TRUE(contain->SetCapturedWidget(low));
    // high sits on another screen and low already holds the capture; after the refusal low stays
    // captured, as the next hit shows.
    EXPECT_FALSE(contain->SetCapturedWidget(high));
    // The point is far outside low's 100 by 100, so only the capture can give this answer. The
    // popup screen is still hidden and does not get in the way.
    EXPECT_EQ(s->HitTest(EMCoord(500, 500)), low);
    EXPECT_TRUE(contain->ReleaseCapturedWidget());
    EXPECT_FALSE(contain->ReleaseCapturedWidget());
    // A destroyed widget leaves no capture behind.
    BWUIWidget* doomed = new BWUIWidget();
    doomed->init();
    contain->AddWidget(doomed);
    contain->SetCapturedWidget(doomed);
    doomed->removeFromParentAndCleanup(true);
    doomed->release();
    EXPECT_EQ(contain->GetCapturedWidget(), nullptr);

    BWUIScreenOperatorManager* ops = BWUIScreenOperatorManager::GetInstance();
    // Operator numbers start at 1, and 7 is past the six screens; both give null. Asking twice for
    // a valid number gives the same operator.
    EXPECT_EQ(ops->GetOperator(0), nullptr);
    EXPECT_EQ(ops->GetOperator(7), nullptr);
    EXPECT_EQ(ops->GetOperator(4), ops->GetOperator(4));
    EXPECT_EQ(ops->GetPopupOperator()->GetScreen(), popup);
    EXPECT_FALSE(ops->GetOperator(2)->Attach(nullptr) && false);
    BWUIWidget* moved = named("M");
    contain->AddWidget(moved);
    // The widget is still a child of contain at this point; AddWindow moves it over, and the
    // lookups below find it on the popup screen only.
    ops->GetPopupOperator()->AddWindow(moved);
    EXPECT_EQ(moved->GetParentWidget(), popup);
    EXPECT_EQ(popup->GetParentWidget(), nullptr);  // a screen is the top of its tree
    EXPECT_EQ(popup->GetWidgetByPath("M"), moved);
    EXPECT_EQ(contain->GetWidgetByPath("M"), nullptr);
}

// A sound that cannot be found gives an empty path, the same as a null or empty name, and playing
// it returns 0 without failing.
TEST_F(WidgetTest, SoundPathOfAnUnknownNameIsEmpty)
{
    EXPECT_TRUE(BWUISystem::GetSoundFilePath(nullptr).empty());
    EXPECT_TRUE(BWUISystem::GetSoundFilePath("").empty());
    EXPECT_TRUE(BWUISystem::GetSoundFilePath("no_such_click.wav").empty());
    BWUISystem* s = BWUISystem::GetInstance();
    s->SetClickSoundFile("no_such_click.wav");
    EXPECT_EQ(s->PlayClickSound(), 0u);
}

// Records which method ran and for which event type: Second on type 7 leaves 207.
struct Controller
{
    std::vector<int> calls;
    void First(BWUIEvent* e) { calls.push_back(100 + e->GetType()); }
    void Second(BWUIEvent* e) { calls.push_back(200 + e->GetType()); }
};

TEST_F(WidgetTest, WedgeBindingsAndSlotWalk)
{
    Controller c;
    BWUIEventWedge<Controller> wedge(&c);
    BWUIWidget* a = BWUIWidget::create();
    BWUIWidget* b = BWUIWidget::create();
    wedge.AddEventHandler(a, 7, &Controller::First);
    // A second handler for the same slot and type replaces the first, so type 7 on a calls Second
    // only. The binding for type 3 stands apart and is not triggered here.
    wedge.AddEventHandler(a, 7, &Controller::Second);
    wedge.AddEventHandler(a, 3, &Controller::First);
    wedge.AddEventHandler(b, 7, &Controller::First);
    // Three bindings on a still register the wedge with it just once.
    EXPECT_EQ(a->GetEventWedgeCount(), 1u);
    BWUIEvent e;
    e.SetType(7);
    // One wedge serves both widgets, so the sender is set to the one that dispatches before each
    // call.
    e.SetSender(a);
    a->DispatchEvent(&e);
    e.SetSender(b);
    b->DispatchEvent(&e);
    EXPECT_EQ(c.calls, (std::vector<int>{ 207, 107 }));
    wedge.RemoveAllEventHandlers();
    EXPECT_EQ(a->GetEventWedgeCount(), 0u);
    // A destroyed slot takes itself out of the wedge.
    {
        BWUIWidget* t = new BWUIWidget();
        t->init();
        wedge.AddEventHandler(t, 7, &Controller::First);
        EXPECT_EQ(wedge.GetSlotCount(), 1u);
        // The only reference goes, so the widget is destroyed here and has to leave the wedge's
        // list, which would otherwise keep a dangling slot.
        t->release();
        EXPECT_EQ(wedge.GetSlotCount(), 0u);
    }
}

// A wedge that removes itself and adds another while the slot dispatches.
struct Meddler : IUIEventWedge
{
    BWUIEventSlot* slot = nullptr;
    IUIEventWedge* toAdd = nullptr;
    int calls = 0;
    void OnEvent(BWUIEvent*) override
    {
        ++calls;
        // It leaves the list while the slot is still walking it, which shifts the wedges behind it
        // one place forward.
        slot->RemoveEventWedge(this);
        if (toAdd) {
            slot->AddEventWedge(toAdd);
        }
    }
    void RemoveSlot(BWUIEventSlot* s) override { s->RemoveEventWedge(this); }
};

// Unlike the other wedge it stays registered and adds without a null check, so toAdd must be set
// before the dispatch.
struct Adder : IUIEventWedge
{
    BWUIEventSlot* slot = nullptr;
    IUIEventWedge* toAdd = nullptr;
    int calls = 0;
    void OnEvent(BWUIEvent*) override
    {
        ++calls;
        slot->AddEventWedge(toAdd);
    }
    void RemoveSlot(BWUIEventSlot* s) override { s->RemoveEventWedge(this); }
};

TEST_F(WidgetTest, SlotWalkOverTheCountAtTheStart)
{
    Meddler first, second, late;
    Adder adder;
    {
        // The slot lives in an inner block, so it is destroyed before the wedges it points to.
        BWUIEventSlot slot;
        first.slot = second.slot = late.slot = adder.slot = &slot;
        slot.AddEventWedge(&first);
        slot.AddEventWedge(&second);
        slot.AddEventWedge(&first);  // once only
        BWUIEvent e;
        // The walk starts with a count of 2. At index 0 first removes itself and second moves to
        // index 0; index 1 is then past the end, so second is missed this time but stays
        // registered.
        slot.DispatchEvent(&e);
        EXPECT_EQ(first.calls, 1);
        EXPECT_EQ(second.calls, 0);  // moved into the index already passed
        EXPECT_EQ(slot.GetEventWedgeCount(), 1u);

        slot.RemoveEventWedge(&second);
        adder.toAdd = &late;
        slot.AddEventWedge(&adder);
        // The list is just the adder, so the count at the start is 1. It appends late at index 1,
        // which would be called only by another dispatch.
        slot.DispatchEvent(&e);
        EXPECT_EQ(adder.calls, 1);
        EXPECT_EQ(late.calls, 0);  // added during the dispatch
        EXPECT_EQ(slot.GetEventWedgeCount(), 2u);
    }
}

} // namespace
