// The builders of the widget kinds: a layout with every kind, the rich-label attributes (also on
// button titles), touch styles, toggles and their one forgiven failure, progress views and atlas
// labels.
#include <functional>

#include "BuilderFixture.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUIRichLabelBuilder.h"
#include "BWUITextField.h"
#include "BWUIToggleButton.h"
#include "EMResourceManager.h"

using namespace ember;
using namespace ember::brightwork;
using buildertest::BuilderFixture;

namespace {

// Adds one string, T_TITLE, to the common fixture, so that TextID attributes have something to
// resolve to.
struct WidgetBuildersTest : BuilderFixture
{
    void SetUp() override
    {
        BuilderFixture::SetUp();
        EMResourceManager::sharedResourceManager()->addString("T_TITLE", "Heroes");
    }
    void TearDown() override
    {
        // The resource manager is shared by the whole process; purging it keeps T_TITLE from
        // reaching later tests. It is done while the base fixture is still up, the reverse of
        // SetUp.
        EMResourceManager::purgeSharedManager();
        BuilderFixture::TearDown();
    }
    // The element `xml` inside the 300 x 50 panel "P" of the frame "F"; the widget named "T".
    BWUIWidget* Target(const std::string& xml)
    {
        // The fixed panel size is what "parent_size" resolves to in the cases below. Each call
        // loads a new window and overwrites the member, so only the latest one is reachable
        // through it. A rejected window and a missing "T" both give null.
        window = Load("<Frame ID=\"F\"><Panel ID=\"P\" Size=\"300,50\">" + xml + "</Panel></Frame>");
        return window ? window->GetWidgetByPath("F/P/T") : nullptr;
    }
    BWUIWindow* window = nullptr;
};

// Casting a null pointer gives null, so a widget that was not found counts as a wrong type and
// fails the same check.
template <class T> bool Is(BWUIWidget* w) { return dynamic_cast<T*>(w) != nullptr; }

} // namespace

TEST_F(WidgetBuildersTest, EveryKindBuildsItsWidgetAndOnlySomeBuildChildren)
{
    // The children named "Yes" have numbers because each is looked up by its own path. Those named
    // "No" share one name, so that a single search can cover them all.
    BWUIWindow* w = Load("<Frame ID=\"F\">"
                         "<Panel ID=\"Panel\"><ImageView ID=\"Image\"><Panel ID=\"No\"/></ImageView></Panel>"
                         "<ProgressView ID=\"Progress\"><Panel ID=\"Yes1\"/></ProgressView>"
                         "<RichLabel ID=\"Rich\"><Panel ID=\"Yes2\"/></RichLabel>"
                         "<AtlasLabel ID=\"Atlas\"><Panel ID=\"Yes3\"/></AtlasLabel>"
                         "<Button ID=\"Button\"><Panel ID=\"Yes4\"/></Button>"
                         "<ToggleButton ID=\"Toggle\"><Panel ID=\"No\"/></ToggleButton>"
                         "<TextField ID=\"Field\"><Panel ID=\"No\"/></TextField>"
                         "<GridCell ID=\"Cell\"/><MenuHandle ID=\"Handle\"/><MenuGroup ID=\"Group\"/>"
                         "</Frame>");
    ASSERT_NE(nullptr, w);
    EXPECT_TRUE(Is<BWUIPanel>(w->GetWidgetByPath("F/Panel")));
    EXPECT_TRUE(Is<BWUIImageView>(w->GetWidgetByPath("F/Panel/Image")));
    EXPECT_TRUE(Is<BWUIProgressView>(w->GetWidgetByPath("F/Progress")));
    EXPECT_TRUE(Is<BWUIPanel>(w->GetWidgetByPath("F/Progress/Yes1")));
    EXPECT_TRUE(Is<BWUIRichLabel>(w->GetWidgetByPath("F/Rich")));
    EXPECT_TRUE(Is<BWUIPanel>(w->GetWidgetByPath("F/Rich/Yes2")));
    EXPECT_TRUE(Is<BWUIAtlasLabel>(w->GetWidgetByPath("F/Atlas")));
    EXPECT_TRUE(Is<BWUIPanel>(w->GetWidgetByPath("F/Atlas/Yes3")));
    EXPECT_TRUE(Is<BWUIButton>(w->GetWidgetByPath("F/Button")));
    EXPECT_TRUE(Is<BWUIPanel>(w->GetWidgetByPath("F/Button/Yes4")));
    EXPECT_TRUE(Is<BWUIToggleButton>(w->GetWidgetByPath("F/Toggle")));
    EXPECT_TRUE(Is<BWUITextField>(w->GetWidgetByPath("F/Field")));
    // One search over the whole window shows that the image view, the toggle and the text field
    // each left their nested panel unbuilt.
    EXPECT_EQ(nullptr, w->FindWidgetByName("No"));
    // The parts of list views and menu bars have no builder of their own.
    for (const char* part : { "Cell", "Handle", "Group" }) {
        // An element without a builder is passed over: it yields no widget, yet the window around
        // it still loads. The streamed name tells which of the three failed.
        EXPECT_EQ(nullptr, w->FindWidgetByName(part)) << part;
    }
    EXPECT_EQ(nullptr, BWUIWidgetBuilderFactory::GetInstance()->GetBuilder("MenuHandle"));
}

TEST_F(WidgetBuildersTest, ButtonWithoutIdRejectsTheWindowButOnlyEndsAFramesChildren)
{
    // The load runs inside Logged so that its message can be examined. The valid frame in front
    // does not help: a nameless button directly under the window makes the whole load return null.
    std::string out = Logged([&] { EXPECT_EQ(nullptr, Load("<Frame ID=\"F\"/><Button TouchStyle=\"large\"/>")); });
    EXPECT_NE(std::string::npos, out.find("Widget ID Not Define."));
    BWUIWindow* w = Load("<Frame ID=\"F\"><Button ID=\"A\"/><Button TextID=\"T_TITLE\"/><Button ID=\"C\"/></Frame>");
    ASSERT_NE(nullptr, w);
    EXPECT_NE(nullptr, w->GetWidgetByPath("F/A"));
    // Inside a frame the same mistake costs less. A is kept, the nameless button is dropped and
    // ends the reading of its siblings, so C is missing too and the count is 1.
    EXPECT_EQ(1u, w->GetWidgetByPath("F")->GetWidgetCount());
}

TEST_F(WidgetBuildersTest, RichLabelAttributes)
{
    // Each case pairs an element with its own checks. The label is asserted to be non-null before
    // a check runs, so the lambdas use it directly.
    struct Case
    {
        const char* xml;
        std::function<void(BWUIRichLabel*)> check;
    } cases[] = {
        { "<RichLabel ID=\"T\" Dimension=\"200,auto_size\"/>", [](BWUIRichLabel* l) {
              // Dimension sets the minimum and the maximum together, which is why 200 shows up in
              // both widths. "auto_size" leaves the minimum height at 0.
              EXPECT_EQ(200, l->GetMinSize().width); EXPECT_EQ(0, l->GetMinSize().height);
              EXPECT_EQ(200, l->GetMaxSize().width); } },
        { "<RichLabel ID=\"T\" MinDimension=\"100,20\"/>", [](BWUIRichLabel* l) {
              // MinDimension on its own also becomes the maximum: 100 x 20 for both.
              EXPECT_EQ(100, l->GetMinSize().width); EXPECT_EQ(20, l->GetMaxSize().height);
              EXPECT_EQ(100, l->GetMaxSize().width); } },
        { "<RichLabel ID=\"T\" MinDimension=\"10,5\" MaxDimension=\"parent_size\"/>", [](BWUIRichLabel* l) {
              // With both attributes present the two sizes stay apart, and the maximum takes the
              // 300 x 50 of the panel made by Target.
              EXPECT_EQ(10, l->GetMinSize().width); EXPECT_EQ(300, l->GetMaxSize().width);
              EXPECT_EQ(50, l->GetMaxSize().height); } },
        { "<RichLabel ID=\"T\" Dimension=\"100,20.7\"/>", [](BWUIRichLabel* l) {
              // Fractions are cut off, not rounded: 20.7 gives 20.
              EXPECT_EQ(20, l->GetMinSize().height); } },
        { "<RichLabel ID=\"T\" Dimension=\"parent_size,12.5\"/>", [](BWUIRichLabel* l) {
              // The two halves are read separately, so a keyword for the width can stand beside a
              // number for the height; 12.5 is cut to 12.
              EXPECT_EQ(300, l->GetMaxSize().width); EXPECT_EQ(12, l->GetMaxSize().height); } },
        { "<RichLabel ID=\"T\" TextAlign=\"right,bottom\" FontSize=\"22\" FontColor=\"FF00FF00\"/>", [](BWUIRichLabel* l) {
              // With eight digits the first pair is not red: FF00FF00 gives a green of 255, where
              // a red-first reading would give 0.
              EXPECT_EQ(3, l->GetHorizontalAlign()); EXPECT_EQ(3, l->GetVerticalAlign());
              EXPECT_EQ(22u, l->GetFontSize()); EXPECT_EQ(255, l->GetFontColor().g); } },
        { "<RichLabel ID=\"T\" TextAlign=\"middle\"/>", [](BWUIRichLabel* l) {
              // A single "middle" goes to the vertical alignment and leaves the horizontal one at
              // 1.
              EXPECT_EQ(1, l->GetHorizontalAlign()); EXPECT_EQ(2, l->GetVerticalAlign()); } },
        { "<RichLabel ID=\"T\" TextPadding=\"1,2\" LineSpace=\"-5\"/>", [](BWUIRichLabel* l) {
              // The second padding number is the bottom one, and a negative LineSpace ends as 0.
              EXPECT_EQ(1, l->GetTextPadding().right); EXPECT_EQ(2, l->GetTextPadding().bottom);
              EXPECT_EQ(0u, l->GetLineSpace()); } },
        { "<RichLabel ID=\"T\" FontStyle=\"bold|border|shadow\"/>", [](BWUIRichLabel* l) {
              // 17 is bold (1) plus shadow (16); the border in the middle does not count. The
              // table further down has more such orders.
              EXPECT_EQ(17u, l->GetFontStyle()); } },
        { "<RichLabel ID=\"T\" TextID=\"T_TITLE\"><![CDATA[ignored]]></RichLabel>", [](BWUIRichLabel* l) {
              // When both are present, the string found through TextID wins over the element's own
              // text.
              EXPECT_EQ("Heroes", l->GetText()); } },
        { "<RichLabel ID=\"T\" TextID=\"NO_SUCH_KEY\"/>", [](BWUIRichLabel* l) { EXPECT_EQ("", l->GetText()); } },
        { "<RichLabel ID=\"T\"><![CDATA[<font color=\"FFFF0000\">red</font>]]></RichLabel>", [](BWUIRichLabel* l) {
              // Markup inside CDATA reaches the label as it was written, tags included; GetText
              // returns the source and not just the visible word.
              EXPECT_EQ("<font color=\"FFFF0000\">red</font>", l->GetText()); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        BWUIRichLabel* l = dynamic_cast<BWUIRichLabel*>(Target(c.xml));
        ASSERT_NE(nullptr, l);
        c.check(l);
    }

    // The parser is called directly here, without any XML. The bits are bold 1, italic 2,
    // underline 4, border 8 and shadow 16, but the place of a word matters: "bold|border|shadow"
    // gives 17, "shadow|border" only 8, and "border|shadow|bold" all three, 25. A leading bar
    // gives 0, while a doubled bar or an unknown word is skipped.
    struct Style
    {
        const char* text;
        unsigned style;
    } styles[] = {
        { "bold|border|shadow", 1 | 16 }, { "shadow|border", 8 },   { "border|shadow|bold", 8 | 16 | 1 },
        { "italic|underline", 2 | 4 },    { "|bold", 0 },           { "bold||shadow", 1 | 16 },
        { "shadow", 16 },                 { "wide|bold", 1 },
    };
    for (const Style& s : styles) {
        EXPECT_EQ(s.style, BWUIRichLabelBuilder::ReadFontStyle(s.text)) << s.text;
    }
}

TEST_F(WidgetBuildersTest, ButtonsHaveATitleAndATouchStyle)
{
    // TouchStyle may be a word or a number. A missing value and the unknown number 7 both end as
    // the small style.
    struct Case
    {
        const char* xml;
        int style;
        const char* title;
    } cases[] = {
        { "<Button ID=\"T\"/>", kBWTouchSmall, "" },
        { "<Button ID=\"T\" TouchStyle=\"image\" TextID=\"T_TITLE\"/>", kBWTouchImage, "Heroes" },
        { "<Button ID=\"T\" TouchStyle=\"2\"><![CDATA[Go]]></Button>", kBWTouchDark, "Go" },
        { "<Button ID=\"T\" TouchStyle=\"7\"/>", kBWTouchSmall, "" },
        { "<Button ID=\"T\" TouchStyle=\"large\"/>", kBWTouchLarge, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        BWUIButton* b = dynamic_cast<BWUIButton*>(Target(c.xml));
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.style, b->GetTouchStyle());
        // The peek does not create a label, so this proves that the builder made one, even for the
        // buttons that have no text.
        ASSERT_NE(nullptr, b->PeekTitleLabel());
        EXPECT_EQ(c.title, b->PeekTitleLabel()->GetText());
    }
    // The title's Dimension follows its button.
    BWUIButton* b = dynamic_cast<BWUIButton*>(Target("<Button ID=\"T\" Size=\"80,30\" Dimension=\"parent_size\"/>"));
    ASSERT_NE(nullptr, b);
    // Here "parent_size" means the button's own 80 x 30 and not the 300 x 50 of the panel around
    // it.
    EXPECT_EQ(80, b->PeekTitleLabel()->GetMaxSize().width);
    EXPECT_EQ(30, b->PeekTitleLabel()->GetMaxSize().height);
}

TEST_F(WidgetBuildersTest, TogglesAndTheirForgivenMissingId)
{
    std::string out;
    BWUIWindow* w = nullptr;
    out = Logged([&] {
        // The attributes all differ from a toggle's defaults, so that the checks below can tell
        // whether any of them was applied.
        w = Load("<Frame ID=\"F\"><ToggleButton GroupId=\"3\" Visible=\"0\" Pressed=\"1\" TextID=\"T_TITLE\"/>"
                 "<Panel ID=\"After\"/></Frame>");
    });
    ASSERT_NE(nullptr, w);
    EXPECT_NE(std::string::npos, out.find("Widget ID Not Define."));
    BWUIWidget* frame = w->GetWidgetByPath("F");
    // Unlike a plain button without an ID, the toggle stays in the frame and the reading goes on
    // to the panel after it.
    ASSERT_EQ(2u, frame->GetWidgetCount());
    // The toggle has an empty name, so it is fetched by position instead of by path.
    BWUIToggleButton* t = dynamic_cast<BWUIToggleButton*>(frame->GetFirstWidget());
    ASSERT_NE(nullptr, t);
    EXPECT_EQ("", t->GetName());
    // From here on the defaults show: Visible, GroupId, Pressed and TextID were all ignored, and
    // no title label was made.
    EXPECT_TRUE(t->IsVisible());
    EXPECT_EQ(-1, t->GetGroupId());
    EXPECT_FALSE(t->IsPressed());
    EXPECT_EQ(nullptr, t->PeekTitleLabel());
    EXPECT_NE(nullptr, w->GetWidgetByPath("F/After"));

    // Pressed="1" takes effect only on a toggle that is both enabled and visible. For Repulsion,
    // "sync" and "2" give 2, "other" gives 1, and the number 5 falls back to 0. PressLock="no"
    // counts as false.
    struct Case
    {
        const char* attrs;
        bool pressed;
        int repulsion;
        bool lock;
    } cases[] = {
        { "Pressed=\"1\" Repulsion=\"sync\" PressLock=\"1\"", true, 2, true },
        { "Pressed=\"1\" Enable=\"0\"", false, 0, false },
        { "Pressed=\"1\" Visible=\"0\" Repulsion=\"other\"", false, 1, false },
        { "Pressed=\"0\" Repulsion=\"5\"", false, 0, false },
        { "Repulsion=\"2\" PressLock=\"no\"", false, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        t = dynamic_cast<BWUIToggleButton*>(Target(std::string("<ToggleButton ID=\"T\" GroupId=\"4\" ") + c.attrs + "/>"));
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(4, t->GetGroupId());
        EXPECT_EQ(c.pressed, t->IsPressed());
        EXPECT_EQ(c.repulsion, t->GetRepulsion());
        EXPECT_EQ(c.lock, t->IsPressLock());
        // A toggle with an ID gets its title label even without text, in contrast to the nameless
        // one above.
        EXPECT_NE(nullptr, t->PeekTitleLabel());
    }
}

TEST_F(WidgetBuildersTest, ProgressViewsAndAtlasLabels)
{
    BWUIProgressView* p = dynamic_cast<BWUIProgressView*>(Target("<ProgressView ID=\"T\"/>"));
    ASSERT_NE(nullptr, p);
    // The bar is the type used when the attribute is missing.
    EXPECT_EQ(kBWProgressBar, p->GetProgressType());
    p = dynamic_cast<BWUIProgressView*>(Target("<ProgressView ID=\"T\" ProgressType=\"radial\"/>"));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(kBWProgressRadial, p->GetProgressType());
    p = dynamic_cast<BWUIProgressView*>(Target("<ProgressView ID=\"T\" ProgressType=\"Radial\"/>"));
    ASSERT_NE(nullptr, p);
    // The value is matched with its case, so "Radial" is unknown and falls back to the bar.
    EXPECT_EQ(kBWProgressBar, p->GetProgressType());

    // The first label sets every attribute and takes its text from the element body; the second
    // sets only a width and takes its text through TextID. Any value left over from the first
    // would therefore show in the second.
    BWUIWindow* w = Load("<Frame ID=\"F\">"
                         "<AtlasLabel ID=\"A\" CharMapFile=\"digits.png\" CharWidth=\"12\" CharHeight=\"16\" StartChar=\"0\">123</AtlasLabel>"
                         "<AtlasLabel ID=\"B\" TextID=\"T_TITLE\" CharWidth=\"8\"/></Frame>");
    ASSERT_NE(nullptr, w);
    BWUIAtlasLabel* a = dynamic_cast<BWUIAtlasLabel*>(w->GetWidgetByPath("F/A"));
    BWUIAtlasLabel* b = dynamic_cast<BWUIAtlasLabel*>(w->GetWidgetByPath("F/B"));
    // Stops the test before either pointer is used if one of the labels is missing.
    ASSERT_TRUE(a && b);
    EXPECT_EQ("123", a->GetText());
    EXPECT_EQ("digits.png", a->GetCharMapFile());
    EXPECT_EQ(12, a->GetCharWidth());
    EXPECT_EQ(16, a->GetCharHeight());
    // StartChar is kept as a character, so "0" is stored as '0' (48) and differs from the plain 0
    // of a label that has no StartChar.
    EXPECT_EQ('0', a->GetStartChar());
    // Nothing of the first label carries over to the second.
    EXPECT_EQ("Heroes", b->GetText());
    EXPECT_EQ("", b->GetCharMapFile());
    EXPECT_EQ(8, b->GetCharWidth());
    EXPECT_EQ(0, b->GetCharHeight());
    EXPECT_EQ(0, b->GetStartChar());
}
