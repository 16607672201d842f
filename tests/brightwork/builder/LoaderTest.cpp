// The window loader and the common attributes: finding windows, walking the element tree with its
// skip and stop rules, the value syntaxes of every common attribute, the image preload list and the
// builder cache.
#include <functional>

#include "BuilderFixture.h"
#include "BWUIFrame.h"
#include "BWUIWidgetBuilder.h"

using namespace ember;
using namespace ember::brightwork;
using buildertest::BuilderFixture;

namespace {

// Feeds layouts as text through the parser and the window loader, then checks the widget tree, the
// attribute values and the printed messages. Target serves the attribute tests: it puts one panel
// into a parent of known size, so that sizes taken from the parent can be told from given ones.
// Tree tests call Load directly and compare child names, which shows what was built as well as
// what was left out. Failures are judged by place, since right under the window they cost the
// window and deeper down only the rest of one parent's children. The last test needs no fixture,
// as it works on plain strings.
struct LoaderTest : BuilderFixture
{
    // The widget "T" built from `attrs` inside the 200 x 100 panel "P" of the frame "F".
    BWUIWidget* Target(const std::string& attrs)
    {
        window = Load("<Frame ID=\"F\"><Panel ID=\"P\" Size=\"200,100\"><Panel ID=\"T\" " + attrs +
                      "/></Panel></Frame>");
        // A target that failed to build gives null here while its window stands, because the
        // failure lies below the frame.
        return window ? window->GetWidgetByPath("F/P/T") : nullptr;
    }
    BWUIWindow* window = nullptr;
};

std::vector<std::string> ChildNames(BWUIWidget* w)
{
    std::vector<std::string> names;
    // A null widget gives an empty list, so a failed path lookup shows up as a name mismatch and
    // not as a crash.
    for (uint32_t i = 0; w && i < w->GetWidgetCount(); ++i) {
        names.push_back(static_cast<BWUIWidget*>(w->GetChildWidgets()->objectAtIndex(i))->GetName());
    }
    return names;
}

} // namespace

TEST_F(LoaderTest, BuildsTreeAndSkipsUnknownNamesWithTheirSubtree)
{
    // Nothing is built for a Label here, so L0 to L3 vanish along with the Frame and the Panel
    // inside two of them, although those names are known. Their siblings are still built, and the
    // comment node is passed over as well.
    BWUIWindow* w = Load("<Label ID=\"L0\"><Frame ID=\"Hidden\"/></Label>"
                         "<Frame ID=\"F\">"
                         "  <Label ID=\"L1\"/><Panel ID=\"A\"><Panel ID=\"A1\"/><Frame ID=\"A2\"/></Panel>"
                         "  <!-- a comment -->"
                         "  <Label ID=\"L2\"><Panel ID=\"Deep\"/></Label><Panel ID=\"B\"/><Label ID=\"L3\"/>"
                         "</Frame>",
                         "Modal=\"1\" ModalMaskColor=\"80FF0000\"");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ("W", w->GetName());
    EXPECT_TRUE(w->IsModal());
    // The colour is written alpha first: 80 is the alpha and FF the red.
    EXPECT_EQ(0x80, w->GetColorState().GetColor(0).a);
    EXPECT_EQ(255, w->GetColorState().GetColor(0).r);
    EXPECT_EQ(std::vector<std::string>{ "F" }, ChildNames(w));
    EXPECT_NE(nullptr, dynamic_cast<BWUIFrame*>(w->GetWidgetByPath("F")));
    EXPECT_EQ((std::vector<std::string>{ "A", "B" }), ChildNames(w->GetWidgetByPath("F")));
    EXPECT_NE(nullptr, dynamic_cast<BWUIPanel*>(w->GetWidgetByPath("F/A/A1")));
    EXPECT_NE(nullptr, dynamic_cast<BWUIFrame*>(w->GetWidgetByPath("F/A/A2")));
    EXPECT_EQ(nullptr, w->FindWidgetByName("Deep"));
    EXPECT_EQ(nullptr, w->FindWidgetByName("Hidden"));

    // An empty window builds; the first of two windows with one ID is used.
    ASSERT_TRUE(Parse("<R><Window ID=\"E\"/><Window ID=\"D\" Modal=\"1\"/><Window ID=\"D\"/></R>"));
    BWUIWindow* empty = BWUILoader::GetInstance()->LoadWindow(&doc, "E");
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->GetWidgetCount());
    BWUIWindow* first = BWUILoader::GetInstance()->LoadWindow(&doc, "D");
    ASSERT_NE(nullptr, first);
    // Only the first "D" is modal, so the flag tells which of the two was taken.
    EXPECT_TRUE(first->IsModal());
}

TEST_F(LoaderTest, FailureUnderTheWindowRejectsItDeeperItEndsTheParentsChildren)
{
    // The frame before the failing panel is good, yet the window as a whole is refused.
    std::string out = Logged([&] { EXPECT_EQ(nullptr, Load("<Frame ID=\"F\"/><Panel Visible=\"1\"/>")); });
    EXPECT_NE(std::string::npos, out.find("Widget ID Not Define."));
    // Text, and CDATA on the next line, fail like a bad element, whereas the comment node in the
    // test before was simply passed over.
    EXPECT_EQ(nullptr, Load("<Frame ID=\"F\"/>just text"));
    EXPECT_EQ(nullptr, Load("<![CDATA[x]]><Frame ID=\"F\"/>"));

    // Inside a frame (or a panel) the failing element and its later siblings are not built.
    BWUIWindow* w = Load("<Frame ID=\"F\"><Panel ID=\"A\"/><Panel/><Panel ID=\"C\"/></Frame>");
    // The window survives because the panel without ID fails inside the frame. "A" was built
    // before it and stays; "C" comes after it and is never reached.
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(std::vector<std::string>{ "A" }, ChildNames(w->GetWidgetByPath("F")));
    // The stray text ends only the children of "P". "P" itself counts as built, so the frame goes
    // on to "B".
    w = Load("<Frame ID=\"F\"><Panel ID=\"P\"><Panel ID=\"A\"/>text<Panel ID=\"C\"/></Panel><Panel ID=\"B\"/></Frame>");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ((std::vector<std::string>{ "P", "B" }), ChildNames(w->GetWidgetByPath("F")));
    EXPECT_EQ(std::vector<std::string>{ "A" }, ChildNames(w->GetWidgetByPath("F/P")));
}

TEST_F(LoaderTest, FindingTheWindowLogsEachMiss)
{
    struct Case
    {
        const char* xml;
        const char* id;
        const char* message;
    } cases[] = {
        { "<R><Window Modal=\"1\"/><Window ID=\"W\"/></R>", "W", "Window ID Property Must Be Declared!" },
        { "<R><Window ID=\"X\"/></R>", "W", "Window Config Not Found!" },
        { "<R><Panel ID=\"W\"/></R>", "W", "Window Config Not Found!" },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Parse(c.xml));
        // Only the log is of interest here. In the third case a panel has the wanted ID, but the
        // search takes Window elements only.
        std::string out = Logged([&] { BWUILoader::GetInstance()->GetWindowWidgetConfigNode(&doc, c.id); });
        EXPECT_NE(std::string::npos, out.find(c.message)) << c.xml;
    }
    // The ID-less window is passed over: the next one is found.
    ASSERT_TRUE(Parse(cases[0].xml));
    EXPECT_NE(nullptr, BWUILoader::GetInstance()->LoadWindow(&doc, "W"));

    // A null document and, below, a cleared one give the same message.
    std::string out = Logged([&] { EXPECT_EQ(nullptr, BWUILoader::GetInstance()->LoadWindow(nullptr, "W")); });
    EXPECT_NE(std::string::npos, out.find("Root Element Not Found!"));
    doc.clear();
    out = Logged([&] { EXPECT_EQ(nullptr, BWUILoader::GetInstance()->LoadWindow(&doc, "W")); });
    EXPECT_NE(std::string::npos, out.find("Root Element Not Found!"));
    out = Logged([&] {
        // The document is still cleared at this point, so the empty log shows that a missing ID is
        // turned away before the root element is looked for.
        EXPECT_EQ(nullptr, BWUILoader::GetInstance()->LoadWindow(&doc, ""));
        EXPECT_EQ(nullptr, BWUILoader::GetInstance()->LoadWindow(&doc, nullptr));
    });
    EXPECT_EQ("", out);
}

TEST_F(LoaderTest, CommonAttributeValues)
{
    // A row's check gets a widget from its own freshly loaded window, so no value carries over
    // from the row before.
    struct Case
    {
        const char* attrs;
        std::function<void(BWUIWidget*)> check;
    } cases[] = {
        { "Offset=\"5\"", [](BWUIWidget* t) { EXPECT_EQ(5, t->GetOffsetBottom()); EXPECT_EQ(5, t->GetOffsetTop()); } },
        { "Offset=\"5,6\"", [](BWUIWidget* t) { EXPECT_EQ(5, t->GetOffsetRight()); EXPECT_EQ(6, t->GetOffsetBottom()); } },
        { "Offset=\"5,6,7\"", [](BWUIWidget* t) {
              EXPECT_EQ(5, t->GetOffsetLeft()); EXPECT_EQ(6, t->GetOffsetTop());
              // With three values the bottom offset is left at -1; the third value is not followed
              // by a return to the first.
              EXPECT_EQ(7, t->GetOffsetRight()); EXPECT_EQ(-1, t->GetOffsetBottom()); } },
        { "ReferencePosition=\"10\"", [](BWUIWidget* t) {
              EXPECT_EQ(10, t->GetReferencePositionLeft()); EXPECT_EQ(10, t->GetReferencePositionBottom()); } },
        { "ReferencePosition=\"1,2,3\"", [](BWUIWidget* t) {
              EXPECT_EQ(1, t->GetReferencePositionLeft()); EXPECT_EQ(2, t->GetReferencePositionTop());
              // Here three values do wrap: the fourth field starts over and reads 1 again, unlike
              // Offset above.
              EXPECT_EQ(3, t->GetReferencePositionRight()); EXPECT_EQ(1, t->GetReferencePositionBottom()); } },
        { "ReferenceAnchor=\"RBLT\"", [](BWUIWidget* t) {
              const int* a = t->GetReferenceAnchors();
              // The letters stand for L = 1, T = 2, R = 3 and B = 4, stored in the order written,
              // so "RBLT" gives 3, 4, 1, 2.
              EXPECT_EQ((std::vector<int>{ 3, 4, 1, 2 }), std::vector<int>(a, a + 4)); } },
        { "ReferenceAnchor=\"MM55\"", [](BWUIWidget* t) {
              const int* a = t->GetReferenceAnchors();
              // M and the digit 5 mean the same and may be mixed in one value.
              EXPECT_EQ((std::vector<int>{ 5, 5, 5, 5 }), std::vector<int>(a, a + 4)); } },
        { "ReferenceAnchor=\"RB\"", [](BWUIWidget* t) {
              const int* a = t->GetReferenceAnchors();
              // Two letters are too few. They are not repeated; the anchors keep the left, top,
              // right, bottom order.
              EXPECT_EQ((std::vector<int>{ 1, 2, 3, 4 }), std::vector<int>(a, a + 4)); } },
        { "Size=\"parent_size\"", [](BWUIWidget* t) {
              // The one word covers both dimensions, and the 200 x 100 comes from the panel "P"
              // around the target.
              EXPECT_EQ(200, t->getContentSize().width); EXPECT_EQ(100, t->getContentSize().height);
              EXPECT_TRUE(t->IsWidthParentSize()); EXPECT_TRUE(t->IsHeightParentSize()); } },
        { "Size=\"50,-1\"", [](BWUIWidget* t) {
              // A -1 takes just that dimension from the parent: the width is the given 50, the
              // height the parent's 100, and only the height is marked as following.
              EXPECT_EQ(50, t->getContentSize().width); EXPECT_EQ(100, t->getContentSize().height);
              EXPECT_FALSE(t->IsWidthParentSize()); EXPECT_TRUE(t->IsHeightParentSize()); } },
        { "Size=\"30\" Position=\" 7.5,x\" AnchorPoint=\"0.5\"", [](BWUIWidget* t) {
              // A single number serves for both dimensions, and likewise for both anchor fields
              // below.
              EXPECT_EQ(30, t->getContentSize().height);
              // The blank before 7.5 does no harm, and the unreadable "x" becomes 0.
              EXPECT_EQ(7.5f, t->getPositionX()); EXPECT_EQ(0, t->getPositionY());
              EXPECT_EQ(0.5f, t->getAnchorPoint().y); } },
        { "Color=\"FF0000\"", [](BWUIWidget* t) {
              // Six digits leave the alpha at 0, as FF0000 is read like 00FF0000. Color sets all
              // looks, so it shows in the disabled one at index 2.
              EXPECT_EQ(0, t->GetColorState().GetColor(2).a); EXPECT_EQ(255, t->GetColorState().GetColor(2).r); } },
        { "Color=\"FFFF0000\"", [](BWUIWidget* t) {
              const emRgba8 c = t->GetColorState().GetColor(1);
              EXPECT_EQ(255, c.a); EXPECT_EQ(255, c.r); EXPECT_EQ(0, c.g); } },
        { "Color=\"zz\" PressedColor=\"FF00FF00\"", [](BWUIWidget* t) {
              // Color is present, even if unreadable, and that is enough for PressedColor to be
              // ignored: its green of 255 never arrives.
              EXPECT_EQ(0, t->GetColorState().GetColor(1).g); } },
        { "NormalColor=\"FF0000FF\" DisabledColor=\"0x10203040\"", [](BWUIWidget* t) {
              // Without Color the looks are read one by one. The pressed look, not given, keeps
              // alpha 0, and the disabled value may start with 0x.
              EXPECT_EQ(255, t->GetColorState().GetColor(0).b); EXPECT_EQ(0, t->GetColorState().GetColor(1).a);
              EXPECT_EQ(0x10, t->GetColorState().GetColor(2).a); } },
        { "RenderType=\"abc\"", [](BWUIWidget* t) { EXPECT_EQ(kBWRenderNone, t->GetRenderType()); } },
        { "RenderType=\"5\"", [](BWUIWidget* t) { EXPECT_EQ(kBWRenderNone, t->GetRenderType()); } },
        { "RenderType=\"2\"", [](BWUIWidget* t) { EXPECT_EQ(kBWRenderGradient, t->GetRenderType()); } },
        { "RenderType=\"color\"", [](BWUIWidget* t) { EXPECT_EQ(kBWRenderColor, t->GetRenderType()); } },
        { "PositionType=\"4\"", [](BWUIWidget* t) { EXPECT_EQ(kBWPositionAbsolute, t->GetPositionType()); } },
        { "PositionType=\"3\"", [](BWUIWidget* t) { EXPECT_EQ(kBWPositionReference, t->GetPositionType()); } },
        { "PositionType=\"relative\"", [](BWUIWidget* t) { EXPECT_EQ(kBWPositionRelative, t->GetPositionType()); } },
        { "Visible=\"0\"", [](BWUIWidget* t) { EXPECT_FALSE(t->IsVisible()); } },
        { "Visible=\"-1\"", [](BWUIWidget* t) { EXPECT_TRUE(t->IsVisible()); } },
        { "Visible=\"\"", [](BWUIWidget* t) { EXPECT_TRUE(t->IsVisible()); } },
        { "Visible=\"no\"", [](BWUIWidget* t) { EXPECT_FALSE(t->IsVisible()); } },
        { "Visible=\"-7\" Clip=\"3\"", [](BWUIWidget* t) { EXPECT_FALSE(t->IsVisible()); EXPECT_TRUE(t->IsClip()); } },
        { "Enable=\"0\" AcceptEvent=\"1\" InterceptEvent=\"1\" ThroughEvent=\"1\" InitiativeTriggerEvent=\"1\" "
          "Container=\"1\" TriggerDisableEvent=\"1\"", [](BWUIWidget* t) {
              EXPECT_FALSE(t->IsEnabled());
              EXPECT_TRUE(t->IsAcceptEvent()); EXPECT_TRUE(t->IsInterceptEvent()); EXPECT_TRUE(t->IsThroughEvent());
              EXPECT_TRUE(t->IsInitiativeTriggerEvent()); EXPECT_TRUE(t->IsContainer());
              EXPECT_TRUE(t->IsTriggerDisableEvent()); } },
        { "Align=\"left\"", [](BWUIWidget* t) { EXPECT_EQ(1, t->GetHorizontalAlign()); EXPECT_EQ(2, t->GetVerticalAlign()); } },
        { "Align=\"left, top\"", [](BWUIWidget* t) { EXPECT_EQ(1, t->GetHorizontalAlign()); EXPECT_EQ(2, t->GetVerticalAlign()); } },
        { "Align=\"right,bottom\"", [](BWUIWidget* t) { EXPECT_EQ(3, t->GetHorizontalAlign()); EXPECT_EQ(3, t->GetVerticalAlign()); } },
        { "SingleSpriteImage=\"all.png\" NormalSpriteImage=\"n.png\"", [](BWUIWidget* t) {
              // The image for all looks wins over the one for the normal look, so "n.png" is not
              // used.
              EXPECT_EQ("all.png", t->GetSingleSpriteState().GetImage(0));
              EXPECT_EQ("all.png", t->GetSingleSpriteState().GetImage(2)); } },
        { "PressedSpriteImage=\"p.png\"", [](BWUIWidget* t) {
              // An image given for one look does not spread to the others.
              EXPECT_EQ("", t->GetSingleSpriteState().GetImage(0));
              EXPECT_EQ("p.png", t->GetSingleSpriteState().GetImage(1)); } },
        { "NineSpriteImage=\"all.png\" NormalNineSpriteImage=\"n.png\" NormalCapInsets=\"1,2,3,4\" "
          "PressedNineSpriteImage=\"p.png\"", [](BWUIWidget* t) {
              // Without its cap insets the all-looks image falls back to the complete per-look pairs.
              EXPECT_EQ("n.png", t->GetNineSpriteState().GetImage(0));
              EXPECT_EQ(4, t->GetNineSpriteState().GetCapInsets(0).size.height);
              // The pressed image has no cap insets of its own, so that pair is incomplete and the
              // look stays empty.
              EXPECT_EQ("", t->GetNineSpriteState().GetImage(1)); } },
        { "NineSpriteImage=\"all.png\" NineSpriteCapInsets=\"5,6\" NormalNineSpriteImage=\"n.png\" "
          "NormalCapInsets=\"1,2,3,4\"", [](BWUIWidget* t) {
              EXPECT_EQ("all.png", t->GetNineSpriteState().GetImage(0));
              EXPECT_EQ("all.png", t->GetNineSpriteState().GetImage(2));
              // Two insets are repeated to fill four, 5,6,5,6, which makes the width 5 and the
              // height 6. With its insets the common image now wins over the normal pair.
              EXPECT_EQ(5, t->GetNineSpriteState().GetCapInsets(0).size.width);
              EXPECT_EQ(6, t->GetNineSpriteState().GetCapInsets(0).size.height); } },
        { "GradientStart=\"FF000001\" DisabledGradientStart=\"FF000002\" DisabledGradientEnd=\"FF000003\"",
          [](BWUIWidget* t) {
              // GradientStart without GradientEnd is no pair and is dropped, so the normal start
              // keeps blue 0 and not 1. The complete disabled pair still counts.
              EXPECT_EQ(0, t->GetGradientState().GetStartColor(0).b);
              EXPECT_EQ(2, t->GetGradientState().GetStartColor(2).b);
              EXPECT_EQ(3, t->GetGradientState().GetEndColor(2).b); } },
        { "GradientStart=\"FF000001\" GradientEnd=\"FF000004\" NormalGradientStart=\"FF000002\" NormalGradientEnd=\"FF000003\"",
          [](BWUIWidget* t) {
              // Both common ends are given, so the normal pair with 2 and 3 is ignored.
              EXPECT_EQ(1, t->GetGradientState().GetStartColor(0).b);
              EXPECT_EQ(4, t->GetGradientState().GetEndColor(1).b); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        BWUIWidget* t = Target(std::string("ID=\"T\" ") + c.attrs);
        // Must stop the test here, as the checks use the widget without testing it for null.
        ASSERT_NE(nullptr, t);
        c.check(t);
    }
}

TEST_F(LoaderTest, TextureFilesInDocumentOrderWithRepeats)
{
    // The F element names its disabled image before its normal one, and the Label its character
    // map before its lock image, yet both come out the other way round: elements follow the
    // document, but attributes within one element follow a fixed order. The scan also enters the
    // Label, from which no widget is built, and carries on past the text.
    ASSERT_TRUE(Parse("<R><Window ID=\"W\" SingleSpriteImage=\"w.png\">"
                      "<Frame ID=\"F\" DisabledNineSpriteImage=\"d9.png\" NormalSpriteImage=\"n.png\" SingleSpriteImage=\"\">"
                      "<Label CharMapFile=\"map.png\" LockImage=\"lock.png\"><Panel ProgressImage=\"bar.png\"/></Label>"
                      "text<Panel NineSpriteImage=\"w.png\"/></Frame></Window><Window ID=\"X\" SingleSpriteImage=\"x.png\"/></R>"));
    std::vector<std::string> files{ "stale" };
    EXPECT_TRUE(BWUILoader::GetInstance()->GetWindowTextureFiles(&doc, "W", files));
    // The empty SingleSpriteImage adds no entry, "w.png" is listed twice because two elements use
    // it, and "stale" is gone because the list is emptied first. "x.png" belongs to the other
    // window.
    EXPECT_EQ((std::vector<std::string>{ "w.png", "n.png", "d9.png", "lock.png", "map.png", "bar.png", "w.png" }), files);
    EXPECT_FALSE(BWUILoader::GetInstance()->GetWindowTextureFiles(&doc, "Y", files));
    // An unknown window also empties the list, so the caller is not left with the files of the
    // previous call.
    EXPECT_TRUE(files.empty());
}

TEST_F(LoaderTest, FactoryCachesOneBuilderPerName)
{
    BWUIWidgetBuilderFactory* f = BWUIWidgetBuilderFactory::GetInstance();
    BWUIWidgetBuilder* panel = f->GetBuilder("Panel");
    ASSERT_NE(nullptr, panel);
    // The same pointer comes back, so builders are shared between calls and must not be treated as
    // belonging to one widget.
    EXPECT_EQ(panel, f->GetBuilder("Panel"));
    EXPECT_TRUE(panel->IsBuildChildren());
    EXPECT_NE(panel, f->GetBuilder("Frame"));
    // Names are matched with their case.
    EXPECT_EQ(nullptr, f->GetBuilder("panel"));
    // Cell elements have no builder of their own here; the grid view tests show the view reading
    // them.
    EXPECT_EQ(nullptr, f->GetBuilder("GridCell"));
    EXPECT_EQ(nullptr, f->GetBuilder(""));
    EXPECT_EQ(nullptr, f->GetBuilder(nullptr));
}

TEST(LayoutValues, CommaFieldsWrapAndKeepBlanks)
{
    BWUIWidgetBuilder::Fields f("a, b");
    EXPECT_EQ("a", f.Next());
    EXPECT_EQ(" b", f.Next());
    // After the last field the reader starts over at the first. Values with fewer numbers than
    // places are filled this way, as in the four offsets below.
    EXPECT_EQ("a", f.Next());
    EXPECT_EQ(" b", f.Next());
    BWUIWidgetBuilder::Fields g("1,,3");
    EXPECT_EQ("1", g.Next());
    // Two commas in a row hold an empty field, which is returned and not skipped, so later fields
    // keep their place.
    EXPECT_EQ("", g.Next());
    EXPECT_EQ("3", g.Next());
    EXPECT_EQ("1", g.Next());
    float o[4];
    BWUIWidgetBuilder::ReadFourOffsets(" 1 ,2", o);
    // Blanks around the 1 do not matter, and the two numbers are gone through twice to fill four
    // places.
    EXPECT_EQ((std::vector<float>{ 1, 2, 1, 2 }), std::vector<float>(o, o + 4));
    BWUIWidgetBuilder::ReadFourOffsets("x", o);
    // An unreadable field gives -1 in an offset, where the same text in Position gives 0.
    EXPECT_EQ((std::vector<float>{ -1, -1, -1, -1 }), std::vector<float>(o, o + 4));
}
