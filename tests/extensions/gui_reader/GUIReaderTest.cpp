// The layout reader at the file level: version numbers and the reader they choose, sprite sheets
// from the layout's folder, the class table and its children, design sizes, unreadable and deeply
// nested files, and a 0300 tree drawn in a touch group and tapped through the dispatcher.
#include "ReaderFixture.h"

#include <GLES2/gl2.h>

#include "EMArray.h"
#include "EMDictionary.h"
#include <functional>
#include <typeinfo>

#include "EMBMFontConfiguration.h"
#include "UIButton.h"
#include "UICheckBox.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UILabelAtlas.h"
#include "UILabelBMFont.h"
#include "UILoadingBar.h"
#include "UIScrollView.h"
#include "UISlider.h"
#include "UITextField.h"
#include "UIListView.h"
#include "UIPageView.h"

using namespace readertest;

namespace {

// Feeds small layout files through the GUIReader singleton and checks the widgets that come out.
// Most tests pass an inline widget tree and a version text to the fixture's read(), and the
// version decides which reader builds the tree. Images, fonts and sprite sheets are added as files
// before the read, because layouts name them relative to their own folder. Tests of design sizes
// and unreadable files call readLayoutFile() directly. The sprite frame cache, the font cache and
// the action manager are shared too, so some tests purge them or count what they hold. The last
// test goes on to draw the tree and send it touches.
class GUIReaderTest : public ReaderFixture
{
};

TEST_F(GUIReaderTest, VersionTextsGiveTheirNumbersAndChooseTheReader)
{
    struct Case
    {
        const char* version; // null: no "version" key
        int number;
        bool readsListViews; // the 0300 reader knows "ListView", the 0250 reader does not
    };
    const Case cases[] = {
        {"0.2.5.0", 250, true}, {"0.2.4.9", 249, false}, {"1.0", 0, false},
        {"1.0.0.0", 1000, true}, {"0.3.0.0", 300, true}, {nullptr, 0, false},
    };
    // A ListView root works as a probe for the chosen reader, since the older one returns null for
    // it.
    const std::string tree = R"({"classname":"ListView","options":{"width":10,"height":10}})";
    for (const Case& c : cases) {
        if (c.version) {
            EXPECT_EQ(GUIReader::getInstance()->versionNumber(c.version), c.number) << c.version;
        }
        Widget* root = read("v.json", tree, c.version ? c.version : "");
        EXPECT_EQ(root != nullptr, c.readsListViews) << (c.version ? c.version : "none");
        if (root) {
            EXPECT_NE(dynamic_cast<ListView*>(root), nullptr);
        }
    }
    // Fields without digits count 0; fewer dots leave the missing fields 0.
    EXPECT_EQ(GUIReader::getInstance()->versionNumber("x.y.z.w"), 0);
    // The fields weigh 1000, 100, 10 and 1 and are not limited to one digit: 1000 + 200 + 30 + 45
    // = 1275.
    EXPECT_EQ(GUIReader::getInstance()->versionNumber("1.2.3.45"), 1275);
    // Without dots the whole text is the first field, so 1234567 is multiplied by 1000.
    EXPECT_EQ(GUIReader::getInstance()->versionNumber("1234567"), 1234567000);
    // Fields past the int range saturate instead of overflowing.
    EXPECT_EQ(GUIReader::getInstance()->versionNumber("99999999999.0.0.0"), 2147483647);
}

TEST_F(GUIReaderTest, EveryClassNameMakesItsWidgetInTheVersionsThatKnowIt)
{
    struct Case
    {
        const char* className;
        // Checks the type of the built widget. Panel, ScrollView and DragPanel compare typeid,
        // because a dynamic_cast would also accept a subclass; the others accept any widget that
        // casts.
        std::function<bool(Widget*)> is;
        // False for the class names that only the newer reader knows; the older one must return
        // null for them.
        bool in0250;
    };
    const Case cases[] = {
        {"Button", [](Widget* w) { return dynamic_cast<Button*>(w) != nullptr; }, true},
        {"TextButton", [](Widget* w) { return dynamic_cast<Button*>(w) != nullptr; }, true},
        {"CheckBox", [](Widget* w) { return dynamic_cast<CheckBox*>(w) != nullptr; }, true},
        {"Label", [](Widget* w) { return dynamic_cast<Label*>(w) != nullptr; }, true},
        {"TextArea", [](Widget* w) { return dynamic_cast<Label*>(w) != nullptr; }, true},
        {"LabelAtlas", [](Widget* w) { return dynamic_cast<LabelAtlas*>(w) != nullptr; }, true},
        {"LabelBMFont", [](Widget* w) { return dynamic_cast<LabelBMFont*>(w) != nullptr; }, true},
        {"LoadingBar", [](Widget* w) { return dynamic_cast<LoadingBar*>(w) != nullptr; }, true},
        {"Slider", [](Widget* w) { return dynamic_cast<Slider*>(w) != nullptr; }, true},
        {"TextField", [](Widget* w) { return dynamic_cast<TextField*>(w) != nullptr; }, true},
        {"ImageView", [](Widget* w) { return dynamic_cast<ImageView*>(w) != nullptr; }, true},
        {"Panel", [](Widget* w) { return typeid(*w) == typeid(Layout); }, true},
        {"ScrollView", [](Widget* w) { return typeid(*w) == typeid(ScrollView); }, true},
        {"DragPanel", [](Widget* w) { return typeid(*w) == typeid(ScrollView); }, true},
        {"ListView", [](Widget* w) { return dynamic_cast<ListView*>(w) != nullptr; }, false},
        {"PageView", [](Widget* w) { return dynamic_cast<PageView*>(w) != nullptr; }, false},
    };
    for (const char* version : {"0.2.0.0", "0.3.0.0"}) {
        const bool old = version[2] == '2';
        for (const Case& c : cases) {
            // The options are empty, so this also shows that each class can be built from defaults
            // alone.
            Widget* w = read("kinds.json", std::string(R"({"classname":")") + c.className + R"(","options":{}})", version);
            if (old && !c.in0250) {
                EXPECT_EQ(w, nullptr) << version << " " << c.className;
                continue;
            }
            // The type checks dereference the widget, so null has to stop the test here.
            ASSERT_NE(w, nullptr) << version << " " << c.className;
            EXPECT_TRUE(c.is(w)) << version << " " << c.className;
        }
    }
}

TEST_F(GUIReaderTest, ABitmapFontLabelLoadsItsFontFromTheLayoutsFolder)
{
    // The font has a single glyph, code 65 ("A"), that advances by 10, so a label's width is ten
    // times its number of letters. The font names its texture without a folder, and both files lie
    // in ui/.
    addFile("ui/digits.fnt", "info face=\"T\" size=10 padding=0,0,0,0 spacing=1,1\r\n"
                             "common lineHeight=10 base=10 scaleW=32 scaleH=10 pages=1\r\n"
                             "page id=0 file=\"digits.png\"\r\nchars count=1\r\n"
                             "char id=65   x=0   y=0   width=10   height=10   xoffset=0   yoffset=0   "
                             "xadvance=10   page=0  chnl=15\r\n");
    addFile("ui/digits.png", png(32, 10, 0xffffffffu));
    struct Case
    {
        const char* version;
        const char* options;
        float width;
    };
    // The older reader takes a flat "fileName", the newer one a "fileNameData" object with a path
    // and a resource type. Two letters give 20 and three give 30. With resource type 1 no font is
    // loaded from the path, so the label is still built but has width 0.
    const Case cases[] = {
        {"0.2.0.0", R"({"fileName":"digits.fnt","text":"AA"})", 20},
        {"0.3.0.0", R"({"fileNameData":{"resourceType":0,"path":"digits.fnt"},"text":"AAA"})", 30},
        {"0.3.0.0", R"({"fileNameData":{"resourceType":1,"path":"digits.fnt"},"text":"AA"})", 0},
    };
    for (const Case& c : cases) {
        LabelBMFont* label = dynamic_cast<LabelBMFont*>(read("ui/font.json",
            std::string(R"({"classname":"LabelBMFont","options":)") + c.options + "}", c.version));
        ASSERT_NE(label, nullptr) << c.options;
        EXPECT_FLOAT_EQ(label->getSize().width, c.width) << c.options;
    }
    // The font data is cached beyond the labels, so it is dropped here to keep it from later
    // tests.
    EMBMFontConfiguration::purgeCachedData();
}

TEST_F(GUIReaderTest, SpriteSheetsComeFromTheLayoutsFolder)
{
    struct Case
    {
        const char* layout;
        const char* sheet;
        const char* texture;
    };
    // One layout lies in a folder and one at the top level, where there is no folder to put in
    // front of the sheet's name.
    const Case cases[] = {{"ui/main.json", "ui/main0.plist", "ui/main0.png"}, {"main.json", "main0.plist", "main0.png"}};
    for (const Case& c : cases) {
        // Both passes use the frame name dot.png. Without the purge, the frame of the first pass
        // could satisfy the check in the second.
        EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        addFile(c.sheet, sheet({{"dot.png", 0, 0, 2, 2}}));
        addFile(c.texture, png(4, 4, 0xff0000ffu));
        // The last argument is raw JSON for the top level of the file, beside the widget tree. It
        // needs its trailing comma because more keys follow it.
        Widget* root = read(c.layout, R"({"classname":"Panel","options":{"width":4,"height":4}})", "0.3.0.0",
                            R"("textures":["main0.plist"],)");
        ASSERT_NE(root, nullptr) << c.layout;
        // The cache knows the sheet by its path with the folder, not by the bare name in
        // "textures".
        EXPECT_TRUE(EMSpriteFrameCache::sharedSpriteFrameCache()->isSheetLoaded(c.sheet)) << c.layout;
        EXPECT_NE(EMSpriteFrameCache::sharedSpriteFrameCache()->frameForName("dot.png"), nullptr) << c.layout;
    }
}

TEST_F(GUIReaderTest, UnknownOrMissingClassNamesBuildNeitherNodeNorChildren)
{
    // Three ways to miss the class table: an unknown name, no name at all, and the wrong case,
    // since "button" does not match "Button".
    const char* children[] = {
        R"({"classname":"Mystery","options":{},"children":[{"classname":"Button","options":{"name":"lost"}}]})",
        R"({"options":{},"children":[{"classname":"Button","options":{"name":"lost"}}]})",
        R"({"classname":"button","options":{}})",
    };
    for (const char* child : children) {
        // A valid sibling follows the bad child, to show that skipping one child does not end the
        // loop over the rest.
        const std::string tree = std::string(R"({"classname":"Panel","options":{"width":8,"height":8},"children":[)") +
                                 child + R"(,{"classname":"Button","options":{"name":"kept"}}]})";
        Widget* root = read("unknown.json", tree);
        ASSERT_NE(root, nullptr) << child;
        ASSERT_EQ(root->getChildren()->count(), 1u) << child;
        EXPECT_EQ(static_cast<Widget*>(root->getChildren()->objectAtIndex(0))->getName(), "kept");
        // The children of a skipped node are dropped with it and not handed up to its parent.
        EXPECT_EQ(root->getChildByName("lost"), nullptr);
    }
    // At the root there is no parent to fall back on, so the whole read gives null.
    EXPECT_EQ(read("none.json", R"({"classname":"Mystery","options":{}})"), nullptr);
}

TEST_F(GUIReaderTest, VersionThreeAttachesPagesAndListItemsByTheirOwnCalls)
{
    Widget* pages = read("pages.json", R"({"classname":"PageView","options":{"width":20,"height":20},"children":[
        {"classname":"Panel","options":{"name":"page"}},
        {"classname":"Button","options":{"name":"notapage"}}]})");
    ASSERT_NE(pages, nullptr);
    PageView* pageView = dynamic_cast<PageView*>(pages);
    ASSERT_NE(pageView, nullptr);
    // Only the Panel becomes a page; the Button among the children is not counted as one.
    ASSERT_EQ(pageView->getPages()->count(), 1u);
    EXPECT_EQ(static_cast<Widget*>(pageView->getPages()->objectAtIndex(0))->getName(), "page");

    Widget* list = read("list.json", R"({"classname":"ListView","options":{"width":20,"height":20},"children":[
        {"classname":"Button","options":{"name":"a"}},{"classname":"Label","options":{"name":"b"}}]})");
    ListView* listView = dynamic_cast<ListView*>(list);
    ASSERT_NE(listView, nullptr);
    // A list view is less strict than a page view: a Button and a Label both become items, in file
    // order.
    ASSERT_EQ(listView->getItems()->count(), 2u);
    EXPECT_EQ(static_cast<Widget*>(listView->getItems()->objectAtIndex(1))->getName(), "b");

    // The older reader adds every child as a plain child.
    Widget* old = read("old.json", R"({"classname":"ScrollView","options":{"width":20,"height":20},"children":[
        {"classname":"Button","options":{"name":"a"}}]})", "0.2.0.0");
    ASSERT_NE(old, nullptr);
    EXPECT_NE(old->getChildByName("a"), nullptr);
}

TEST_F(GUIReaderTest, NamesAndAnchorsDefaultByKind)
{
    Widget* root = read("defaults.json", R"({"classname":"Panel","options":{"width":8,"height":8},"children":[
        {"classname":"Button","options":{}}]})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "default");
    // Panels are anchored at their corner, while the button below is anchored at its centre.
    // Positions in a layout file therefore mean different points for the two kinds.
    EXPECT_TRUE(root->getAnchorPoint().equals(EMCoord(0.0f, 0.0f)));
    Widget* button = static_cast<Widget*>(root->getChildren()->objectAtIndex(0));
    EXPECT_EQ(button->getName(), "default");
    EXPECT_TRUE(button->getAnchorPoint().equals(EMCoord(0.5f, 0.5f)));
}

TEST_F(GUIReaderTest, RefusedDesignSizeStoresTheWindowAndSizesAnEmptyRootWithTheFilesValues)
{
    // A width of 0 is enough to have the design size refused, even though the height is valid.
    addFile("design.json", R"({"version":"0.3.0.0","designWidth":0,"designHeight":640,
        "widgetTree":{"classname":"Panel","options":{}}})");
    // The complaint goes to standard output, so the output is captured around the read and nothing
    // else.
    testing::internal::CaptureStdout();
    Widget* root = keep(GUIReader::getInstance()->readLayoutFile("design.json"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Read design size error!\n"), std::string::npos);
    ASSERT_NE(root, nullptr);
    // The root has no size in its options and takes the file's raw 0 by 640, while the design size
    // stored for the file falls back to the 64 by 64 window. The two values differ on purpose.
    EXPECT_FLOAT_EQ(root->getSize().width, 0.0f);
    EXPECT_FLOAT_EQ(root->getSize().height, 640.0f);
    EXPECT_STREQ(GUIReader::getInstance()->getDesignSizeText("design.json"), "{64.000000,64.000000}");

    read("good.json", R"({"classname":"Panel","options":{}})");
    EXPECT_STREQ(GUIReader::getInstance()->getDesignSizeText("good.json"), "{64.000000,64.000000}");
    // Neither layout lies in a folder, so the path held by the reader is empty.
    EXPECT_EQ(GUIReader::getInstance()->getFilePath(), "");
}

TEST_F(GUIReaderTest, UnreadableEmptyAndBrokenFilesGiveNull)
{
    // The explicit length keeps the leading zero byte and the braces; built from the bare literal,
    // the string would be empty.
    addFile("zero.json", std::string("\0{}", 3));
    addFile("broken.json", "{\"widgetTree\":");
    struct Case
    {
        const char* name;
        bool message;
    };
    // The file that starts with a zero byte is reported like a missing one. The broken file can be
    // read and fails only in the parse, so it gives null without the message.
    const Case cases[] = {{"missing.json", true}, {"zero.json", true}, {"broken.json", false}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(GUIReader::getInstance()->readLayoutFile(c.name), nullptr) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find(std::string("read json file[") + c.name + "] error!\n") != std::string::npos, c.message)
            << c.name;
    }
    // A null name must come back as null too.
    EXPECT_EQ(GUIReader::getInstance()->readLayoutFile(nullptr), nullptr);
}

TEST_F(GUIReaderTest, DeeplyNestedFilesAreRefusedWithoutExhaustingTheStack)
{
    struct Case
    {
        int levels;
        bool built;
    };
    // A widget level nests two JSON levels (its object and its children): 60 levels stay inside
    // the parse's bound, 200 go past it.
    const Case cases[] = {{60, true}, {200, false}, {20000, false}};
    for (const Case& c : cases) {
        std::string tree;
        for (int i = 0; i < c.levels; ++i) {
            // Each round opens a panel inside the child list of the one before; the second loop
            // closes them all, which leaves the innermost list empty.
            tree += R"({"classname":"Panel","options":{},"children":[)";
        }
        for (int i = 0; i < c.levels; ++i) {
            tree += "]}";
        }
        Widget* root = read("deep.json", tree);
        EXPECT_EQ(root != nullptr, c.built) << c.levels;
        // Follows the first child down from the root and counts the widgets. A tree of 60 levels
        // must give 60, so a tree cut short would be noticed; a refused file has no root and gives
        // 0.
        int depth = 0;
        for (Widget* w = root; w; ++depth) {
            EMArray* children = w->getChildren();
            // A widget with no child array or with an empty one ends the walk.
            w = children && children->count() ? static_cast<Widget*>(children->objectAtIndex(0)) : nullptr;
        }
        EXPECT_EQ(depth, c.built ? c.levels : 0);
    }
}

TEST_F(GUIReaderTest, AnimationListsAreKeptByTheLayoutsLastPathComponent)
{
    const std::string tree = R"({"classname":"Panel","options":{"actiontag":7}})";
    // This file and the next share the last path component "a.json", so they share one key in the
    // action manager.
    read("ui/a.json", tree, "0.3.0.0", R"("animation":{"actionlist":[{"name":"first"}]},)");
    read("other/a.json", tree, "0.3.0.0", R"("animation":{"actionlist":[{"name":"second"},{"name":"third"}]},)");
    read("b.json", tree);
    ActionManager* manager = ActionManager::getInstance();
    // Three files were read but only two keys exist, "a.json" and "b.json".
    EXPECT_EQ(manager->getActionLists()->count(), 2u);
    EMArray* list = manager->getAnimations("a.json");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2u);
    // The later read replaces the earlier list instead of adding to it: "second" and "third"
    // remain, and "first" is gone.
    EXPECT_STREQ(static_cast<ActionObject*>(list->objectAtIndex(0))->getName(), "second");
    ASSERT_NE(manager->getAnimations("b.json"), nullptr);
    // A layout without an "animation" entry still gets a list, which is empty and not null.
    EXPECT_EQ(manager->getAnimations("b.json")->count(), 0u);
}

// Taps reach a listener of the layout's button.
class Tap : public EMObject
{
public:
    // Keeps the event types as plain integers in the order they arrive, so a test can compare the
    // whole sequence at once.
    void onTouch(EMObject* sender, TouchEventType type) { events.push_back(int(type)); }
    std::vector<int> events;
};

TEST_F(GUIReaderTest, AVersionThreeTreeDrawsInATouchGroupAndItsButtonTakesATap)
{
    // The colours are written as red, green, blue and alpha, one byte each, so this image is
    // opaque green.
    addFile("ui/green.png", png(30, 30, 0x00ff00ffu));
    addFile("ui/blue.png", png(20, 4, 0x0000ffffu));
    addFile("ui/btn.png", png(10, 10, 0xffffffffu));
    // A red panel clipping at (4..44, 4..44); a green image reaching to 54 past its right edge; a
    // loading bar half full at the top; a button above it all.
    Widget* root = read("ui/screen.json", R"({"classname":"Panel","options":{"width":64,"height":64},"children":[
        {"classname":"Panel","options":{"name":"box","x":4,"y":4,"width":40,"height":40,"clipAble":true,
          "colorType":1,"bgColorR":255,"bgColorG":0,"bgColorB":0,"bgColorOpacity":255},"children":[
          {"classname":"ImageView","options":{"x":35,"y":20,"fileNameData":{"resourceType":0,"path":"green.png"}}}]},
        {"classname":"LoadingBar","options":{"x":20,"y":54,"percent":50,"textureData":{"resourceType":0,"path":"blue.png"}}},
        {"classname":"Button","options":{"name":"btn","x":56,"y":8,"touchAble":true,
          "normalData":{"resourceType":0,"path":"btn.png"}}}]})");
    ASSERT_NE(root, nullptr);
    Widget* button = root->getChildByName("btn");
    ASSERT_NE(button, nullptr);
    Tap* tap = new Tap();
    // The listener is attached before the first touch is sent, so the recorded events start with
    // the tap below.
    button->addTouchEventListener(tap, toucheventselector(Tap::onTouch));
    draw();

    // This point lies inside the box, which spans 4 to 44, and left of the image, which starts at
    // x = 24, so the plain panel colour must show.
    EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(10, 10), 255, 0, 0)) << "panel colour";
    EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(40, 24), 0, 255, 0)) << "image inside the panel";
    // The image is centred at x = 4 + 35 = 39 and 30 wide, so it would span 24 to 54. x = 47 is
    // inside the image but past the box's edge at 44, so only clipping explains black here.
    EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(47, 24), 0, 0, 0)) << "image cut at the panel's edge";
    // The bar is 20 wide and centred at x = 20, so it spans 10 to 30. At 50 percent it is filled
    // up to 20: x = 12 is blue and x = 27 stays black.
    EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(12, 54), 0, 0, 255)) << "left half of the bar";
    EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(27, 54), 0, 0, 0)) << "right half of the bar";

    // The first argument tells the start of a touch (0) from its end (2). The point is the centre
    // of the 10 by 10 button.
    send(0, 56, 8);
    send(2, 56, 8);
    EXPECT_EQ(tap->events, (std::vector<int>{TouchEventBegan, TouchEventEnded}));
    // A tap at (30, 60) is far from the button, which spans 51 to 61 across and 3 to 13 up, so the
    // number of events must stay at 2.
    send(0, 30, 60);
    send(2, 30, 60);
    EXPECT_EQ(tap->events.size(), 2u);
    tap->release();
}

} // namespace
