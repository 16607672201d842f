// The per-kind options of both layout versions: texture names by "useMergedTexture" and by resource
// record, scale-9 switches, label atlases, sliders, text fields, clipping by kind, layout parameters,
// and values outside their enumerations.
#include "ReaderFixture.h"

#include "EMArray.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabelAtlas.h"
#include "UILayoutParameter.h"
#include "UIListView.h"
#include "UIPageView.h"
#include "UIScrollView.h"
#include "UISlider.h"
#include "UITextField.h"
#include "WidgetPropertiesReader.h"

using namespace readertest;

namespace {

// Most tests here write one small layout, have the GUI reader build it and check the first child
// widget. SetUp lays down the images once, child() wraps the options under test in a Panel, and
// options() serves the one test that calls a properties reader directly. Image sizes all differ,
// so a widget's content size tells which image was loaded, or that none was.
class WidgetOptionsTest : public ReaderFixture
{
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function. Without this check the
        // lines below would go on to write a package with no temporary root set up.
        if (HasFatalFailure()) {
            return;
        }
        // One name, two images: the sprite frame is 10 x 6, the layout folder's file 8 x 4.
        test::EMTestAddSpriteFrame("btn.png", test::EMTestSolidTexture(10, 6, 255, 255, 255), 0, 0, 10, 6);
        // The name matches the sprite frame added above on purpose: 10 x 6 means the frame was
        // used, 8 x 4 means this file was.
        addFile("ui/btn.png", png(8, 4, 0xffffffffu));
        addFile("ui/bar.png", png(40, 12, 0xffffffffu));
        // The sheet holds ten cells of 10 x 10, so the label atlas test can start its character
        // map at "0" and expect 10 units of width per digit.
        addFile("ui/digits.png", png(100, 10, 0xffffffffu));
    }

    // The first child of a panel read from the layout ui/<name>.
    Widget* child(const std::string& options, const char* className, const char* version = "0.3.0.0")
    {
        // The layout sits in ui/, which is why a bare "btn.png" in the options resolves to
        // ui/btn.png. Each call replaces the same entry and reads it again, and read() joins the
        // tree to the touch group, so the child can still be used after this returns.
        Widget* root = read("ui/opts.json",
                            std::string(R"({"classname":"Panel","options":{},"children":[{"classname":")") +
                                className + R"(","options":)" + options + "}]}",
                            version);
        // An unread layout and a child that was not built both come back as null, so the caller's
        // assertion reports them instead of an index into an empty array.
        if (!root || root->getChildren()->count() == 0) {
            return nullptr;
        }
        return static_cast<Widget*>(root->getChildren()->objectAtIndex(0));
    }

    // The options object parsed from text, kept for as long as the test runs.
    const rapidjson::Value& options(const std::string& text)
    {
        // Parse copies what it needs, so the text may be a temporary. The next call replaces the
        // contents, so a reference from an earlier call then shows the new values.
        m_document.Parse(text.c_str());
        return m_document;
    }

    // Parsed values live in the document's own allocator, so it has to outlast each reference that
    // options() returns.
    rapidjson::Document m_document;
};

TEST_F(WidgetOptionsTest, MergedTexturesAreFrameNamesAndOthersFilesOfTheLayoutFolder)
{
    struct Case
    {
        const char* options;
        const char* version;
        float width;
        float height;
    };
    // The last row names an image that exists both as frame and as file, so its 0 x 0 shows that
    // an unknown resource type loads nothing instead of falling back to one of them.
    const Case cases[] = {
        {R"({"useMergedTexture":true,"normal":"btn.png"})", "0.2.0.0", 10, 6},
        {R"({"useMergedTexture":false,"normal":"btn.png"})", "0.2.0.0", 8, 4},
        {R"({"normal":"btn.png"})", "0.2.0.0", 8, 4},
        {R"({"normal":""})", "0.2.0.0", 0, 0},
        {R"({"normalData":{"resourceType":1,"path":"btn.png"}})", "0.3.0.0", 10, 6},
        {R"({"normalData":{"resourceType":0,"path":"btn.png"}})", "0.3.0.0", 8, 4},
        {R"({"normalData":{"path":"btn.png"}})", "0.3.0.0", 8, 4},
        {R"({"normalData":{"resourceType":2,"path":"btn.png"}})", "0.3.0.0", 0, 0},
    };
    for (const Case& c : cases) {
        // dynamic_cast of null gives null, so the assertion below covers a missing child as well
        // as one of another class.
        Button* button = dynamic_cast<Button*>(child(c.options, "Button", c.version));
        ASSERT_NE(button, nullptr) << c.options;
        EXPECT_FLOAT_EQ(button->getContentSize().width, c.width) << c.options;
        EXPECT_FLOAT_EQ(button->getContentSize().height, c.height) << c.options;
    }
}

TEST_F(WidgetOptionsTest, ButtonTitleTakesTextColourAndFont)
{
    Button* button = dynamic_cast<Button*>(child(
        R"({"text":"Go","textColorR":256,"textColorG":10,"fontSize":12,"normalData":{"path":"btn.png"}})", "Button"));
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->getTitleRenderer()->getString(), "Go");
    // Each channel is cut to a byte, so 256 becomes 0. Green is given as 10, and the absent blue
    // falls back to 255.
    const emRgb8 expected = {0, 10, 255};
    EXPECT_EQ(button->getTitleColor(), expected);
}

// The reader is called directly because the widget must have scale-9 switched on before the
// options are applied, which a widget built from a layout could not show.
TEST_F(WidgetOptionsTest, VersionThreeImageViewWithoutScale9EnableTurnsScale9Off)
{
    WidgetPropertiesReader0300 reader;
    // The reader has automatic storage, so a release must not bring its count to zero and delete
    // it; the extra reference guards against that.
    reader.retain();
    struct Case
    {
        const char* options;
        bool scale9;
        float width;
    };
    // The first row has a scale-9 size but no switch, and must come out like the explicit false of
    // the third: scale-9 off and, with no texture, a width of 0. Only the second row takes the
    // width of 20.
    const Case cases[] = {
        {R"({"scale9Width":20,"scale9Height":10,"fileNameData":{"path":""}})", false, 0},
        {R"({"scale9Enable":true,"scale9Width":20,"scale9Height":10})", true, 20},
        {R"({"scale9Enable":false,"scale9Width":20,"scale9Height":10})", false, 0},
    };
    for (const Case& c : cases) {
        ImageView* image = ImageView::create();
        // Starting from on makes a false result the reader's doing and not the widget's default.
        image->setScale9Enabled(true);
        reader.applyImageViewOptions(image, options(c.options));
        EXPECT_EQ(image->isScale9Enabled(), c.scale9) << c.options;
        EXPECT_FLOAT_EQ(image->getSize().width, c.width) << c.options;
    }
}

TEST_F(WidgetOptionsTest, LabelAtlasNeedsAllFiveKeysAndALocalMap)
{
    struct Case
    {
        const char* options;
        const char* version;
        const char* shown;
    };
    // Four of the five keys, with the object left open; a row adds the opening brace, its
    // character map and the closing brace. The text v3 starts with a comma and closes the object
    // itself.
    const std::string keys = R"("stringValue":"12","itemWidth":10,"itemHeight":10,"startCharMap":"0")";
    const std::string v3 = R"(,"charMapFileData":{"resourceType":0,"path":"digits.png"}})";
    // The rows are joined at run time, so they are held as strings; the pointers passed on below
    // stay valid for the whole loop. In the fourth row an empty "charMapFile" is enough for the
    // record to be read, while the last row's record is not a local file and shows nothing.
    const std::string rows[][3] = {
        {"{" + keys + R"(,"charMapFile":"digits.png"})", "0.2.0.0", "12"},
        {"{" + keys + R"(,"charMapFile":""})", "0.2.0.0", ""},
        {"{" + keys + "}", "0.2.0.0", ""},
        {"{" + keys + R"(,"charMapFile":"")" + v3, "0.3.0.0", "12"},
        // Without the older key the record is not read.
        {"{" + keys + v3, "0.3.0.0", ""},
        {"{" + keys + R"(,"charMapFile":"","charMapFileData":{"resourceType":1,"path":"digits.png"}})", "0.3.0.0", ""},
    };
    for (const auto& row : rows) {
        LabelAtlas* atlas = dynamic_cast<LabelAtlas*>(child(row[0], "LabelAtlas", row[1].c_str()));
        ASSERT_NE(atlas, nullptr) << row[0];
        EXPECT_STREQ(atlas->getStringValue(), row[2].c_str()) << row[0];
        if (!row[2].empty()) {
            // Two characters of "12" at an item width of 10 make 20.
            EXPECT_FLOAT_EQ(atlas->getContentSize().width, 20.0f) << row[0];
        }
    }
}

TEST_F(WidgetOptionsTest, SliderLengthAppliesWithScale9AndABarName)
{
    struct Case
    {
        const char* options;
        const char* version;
        float width;
        float height;
    };
    const Case cases[] = {
        {R"({"barTextureScale9Enable":true,"barFileName":"bar.png","length":200})", "0.2.0.0", 200, 12},
        {R"({"barTextureScale9Enable":false,"barFileName":"bar.png","length":200})", "0.2.0.0", 40, 12},
        {R"({"barTextureScale9Enable":true,"barFileName":"x","barFileNameData":{"path":"bar.png"},"length":200})",
         "0.3.0.0", 200, 12},
        // The record alone is not read.
        {R"({"barTextureScale9Enable":true,"barFileNameData":{"path":"bar.png"},"length":200})", "0.3.0.0", 0, 0},
    };
    for (const Case& c : cases) {
        Slider* slider = dynamic_cast<Slider*>(child(c.options, "Slider", c.version));
        ASSERT_NE(slider, nullptr) << c.options;
        EXPECT_FLOAT_EQ(slider->getContentSize().width, c.width) << c.options;
        EXPECT_FLOAT_EQ(slider->getContentSize().height, c.height) << c.options;
    }
}

TEST_F(WidgetOptionsTest, TextFieldLimitsApplyOnlyWhenEnabled)
{
    struct Case
    {
        const char* options;
        bool maxEnabled;
        int max;
        bool password;
        const char* style;
    };
    // A value without its switch leaves the field's defaults, a limit of 0 and the style "*". The
    // first row gives 5 and still expects 0; the second adds the switch and gets 5.
    const Case cases[] = {
        {R"({"maxLength":5})", false, 0, false, "*"},
        {R"({"maxLengthEnable":true,"maxLength":5})", true, 5, false, "*"},
        {R"({"passwordStyleText":"#"})", false, 0, false, "*"},
        {R"({"passwordEnable":true,"passwordStyleText":"#"})", false, 0, true, "#"},
    };
    for (const Case& c : cases) {
        TextField* field = dynamic_cast<TextField*>(child(c.options, "TextField"));
        ASSERT_NE(field, nullptr) << c.options;
        EXPECT_EQ(field->getRenderer()->isMaxLengthEnabled(), c.maxEnabled) << c.options;
        EXPECT_EQ(field->getRenderer()->getMaxLength(), c.max) << c.options;
        EXPECT_EQ(field->getRenderer()->isPasswordEnabled(), c.password) << c.options;
        EXPECT_EQ(field->getRenderer()->getPasswordStyleText(), c.style) << c.options;
    }
}

TEST_F(WidgetOptionsTest, ClipAbleIsSkippedForScrollAndListViewsOnly)
{
    struct Case
    {
        const char* className;
        const char* options;
        bool clipping;
    };
    // Panel and PageView follow the key. ScrollView and ListView are given false and still clip,
    // so for them the key has no effect.
    const Case cases[] = {
        {"Panel", R"({"clipAble":true})", true},  {"Panel", R"({})", false},
        {"PageView", R"({"clipAble":true})", true}, {"PageView", R"({"clipAble":false})", false},
        {"ScrollView", R"({"clipAble":false})", true}, {"ListView", R"({"clipAble":false})", true},
    };
    for (const Case& c : cases) {
        Layout* layout = dynamic_cast<Layout*>(child(c.options, c.className));
        ASSERT_NE(layout, nullptr) << c.className;
        EXPECT_EQ(layout->isClippingEnabled(), c.clipping) << c.className << " " << c.options;
    }
}

TEST_F(WidgetOptionsTest, LayoutParametersAndPercentsAreVersionThreeKeys)
{
    // The same text is read under both versions below, so any difference in the widgets comes from
    // the version alone.
    const char* linear = R"({"sizeType":1,"sizePercentX":0.5,"layoutParameter":{"type":1,"gravity":2,
        "marginLeft":1,"marginTop":2,"marginRight":3,"marginDown":4}})";
    Widget* three = child(linear, "Button");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->getSizeType(), SizeTypePercent);
    EXPECT_FLOAT_EQ(three->getSizePercent().x, 0.5f);
    LinearLayoutParameter* parameter = dynamic_cast<LinearLayoutParameter*>(three->getLayoutParameter(LayoutParameterLinear));
    ASSERT_NE(parameter, nullptr);
    // Gravity 2 arrives as the top gravity, and the four margins, all different, would show a
    // swapped side.
    EXPECT_EQ(parameter->getGravity(), LinearGravityTop);
    EXPECT_TRUE(parameter->getMargin().equals(Margin(1, 2, 3, 4)));

    Widget* two = child(linear, "Button", "0.2.0.0");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getSizeType(), SizeTypeAbsolute);
    EXPECT_EQ(two->getLayoutParameter(LayoutParameterLinear), nullptr);

    // The options give no name of a widget to be placed against, so that name must read as empty
    // while the parameter's own name is "me".
    Widget* relative = child(R"({"layoutParameter":{"type":2,"relativeName":"me","align":5}})", "Button");
    ASSERT_NE(relative, nullptr);
    RelativeLayoutParameter* rel = dynamic_cast<RelativeLayoutParameter*>(relative->getLayoutParameter(LayoutParameterRelative));
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->getRelativeName(), "me");
    EXPECT_EQ(rel->getRelativeToWidgetName(), "");
    EXPECT_EQ(rel->getAlign(), RelativeAlignCenterInParent);

    // Type 3 is neither linear (1) nor relative (2), so no parameter is attached under either
    // kind.
    Widget* none = child(R"({"layoutParameter":{"type":3}})", "Button");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getLayoutParameter(LayoutParameterLinear), nullptr);
    EXPECT_EQ(none->getLayoutParameter(LayoutParameterRelative), nullptr);
}

TEST_F(WidgetOptionsTest, AnUnknownRelativeAlignPlacesTheChildAtTheOrigin)
{
    // None of these numbers is an alignment the layout knows: two lie above the known values and
    // one below zero.
    for (int align : { 22, 999, -1 }) {
        SCOPED_TRACE(align);
        Widget* root = read("ui/align.json",
                            R"({"classname":"Panel","options":{"layoutType":3,"width":200,"height":100},"children":[
            {"classname":"Button","options":{"x":40,"y":50,"width":10,"height":10,"layoutParameter":{"type":2,
            "align":)" + std::to_string(align) + R"(,"marginLeft":7,"marginTop":9}}}]})");
        Layout* panel = dynamic_cast<Layout*>(root);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->getChildren()->count(), 1u);
        Widget* button = static_cast<Widget*>(panel->getChildren()->objectAtIndex(0));
        RelativeLayoutParameter* rel = dynamic_cast<RelativeLayoutParameter*>(button->getLayoutParameter(LayoutParameterRelative));
        ASSERT_NE(rel, nullptr);
        // The number is stored as it was read, neither clamped nor replaced, so the layout pass
        // has to cope with it.
        EXPECT_EQ(int(rel->getAlign()), align);
        // The pass is run by hand, as no frame is stepped here. It must overwrite the button's own
        // 40, 50 with 0, 0, and the margins 7 and 9 must not shift it either.
        panel->doLayout();
        EXPECT_FLOAT_EQ(button->getPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(button->getPosition().y, 0.0f);
    }
}

TEST_F(WidgetOptionsTest, ValuesOutsideTheirEnumerationsLeaveTheWidgetsOwn)
{
    // Neither 7 nor -1 is a value of its enumeration, so the panel keeps no background colour and
    // absolute layout.
    Layout* panel = dynamic_cast<Layout*>(child(R"({"colorType":7,"layoutType":-1})", "Panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getBackGroundColorType(), LayoutBackGroundColorNone);
    EXPECT_EQ(panel->getLayoutType(), LayoutTypeAbsolute);
    // The fraction is dropped, so 2.7 counts as 2, the horizontal direction.
    ScrollView* scroll = dynamic_cast<ScrollView*>(child(R"({"direction":2.7})", "ScrollView"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getDirection(), ScrollViewDirectionHorizontal);
    // 1e30 does not fit an int, and C++ leaves such a conversion undefined, so the range has to be
    // checked before the cast; the view keeps its own direction.
    scroll = dynamic_cast<ScrollView*>(child(R"({"direction":1e30})", "ScrollView"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getDirection(), ScrollViewDirectionNone);
}

TEST_F(WidgetOptionsTest, CommonOptionsAndColours)
{
    // Several keys are left out on purpose, "scaleY", "colorB" and "anchorPointY" among them, so
    // the checks below cover defaults as well as given values.
    Widget* w = child(R"({"name":"w","tag":3,"actiontag":9,"x":5,"y":6,"scaleX":2,"rotation":30,"visible":false,
        "ZOrder":4,"opacity":300,"colorR":1,"colorG":2,"anchorPointX":0.25,"width":7,"height":8,
        "normalData":{"path":"btn.png"},"ignoreSize":false})", "Button");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getName(), "w");
    EXPECT_EQ(w->getTag(), 3);
    EXPECT_EQ(w->getActionTag(), 9);
    EXPECT_TRUE(w->getPosition().equals(EMCoord(5, 6)));
    EXPECT_FLOAT_EQ(w->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(w->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(w->getRotation(), 30.0f);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->getZOrder(), 4);
    // Opacity is kept as a byte: 300 & 0xFF is 44, not a clamped 255.
    EXPECT_EQ(w->getOpacity(), 300 & 0xFF);
    const emRgb8 colour = {1, 2, 255};
    EXPECT_EQ(w->getColor(), colour);
    EXPECT_TRUE(w->getAnchorPoint().equals(EMCoord(0.25f, 0.5f)));
    // With "ignoreSize" false the given 7 x 8 wins over the 8 x 4 of the button's image.
    EXPECT_TRUE(w->getSize().equals(EMExtent(7, 8)));
}

} // namespace
