/*
 * Copies the options of one layout node from JSON onto a widget through its setters. Functions for
 * one kind of widget take the base type and static_cast it, so the caller must already have
 * matched the widget to the function. Keys tested with hasMember leave the widget's own setting
 * alone when missing, while most other options are written each time with a fallback value. No
 * state is held here: values come through the shared JsonValueHelper, and the order of the steps
 * is up to the caller.
 */
#include "WidgetOptions.h"

#include <cmath>
#include <string>

#include "EMCommon.h"
#include "EMDirector.h"
#include "EMScale9Sprite.h"
#include "JsonValueHelper.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UILabelAtlas.h"
#include "UILayout.h"
#include "UILayoutParameter.h"
#include "UIListView.h"
#include "UILoadingBar.h"
#include "UIScrollView.h"
#include "UITextField.h"

NS_EM_BEGIN
namespace extension {
namespace widgetoptions {

namespace {

JsonValueHelper& json()
{
    return *JsonValueHelper::getInstance();
}

// A float of the file cut to an integer; values no int holds (and not-a-number) give 0.
int cut(float value)
{
    // Both bounds are exact floats, while 2147483647 would be rounded up to 2147483648. The tests
    // are strict, so -2147483648 itself also gives 0, and not-a-number fails any comparison. The
    // cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    return (value > -2147483648.0f && value < 2147483648.0f) ? int(value) : 0;
}

// Turns a null from the helper into an empty text, since building a std::string from a null
// pointer is undefined.
std::string text(const rapidjson::Value& options, const char* key)
{
    const char* s = json().getString(options, key, nullptr);
    return s ? s : "";
}

// Picks the parameter's class by "type": 1 is linear, 2 is relative. Any other value, including
// the 0 of a missing type, returns before the margin step, and the widget keeps whatever parameter
// it had.
void applyLayoutParameter(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    const rapidjson::Value& layoutParameter = h.getSubValue(options, "layoutParameter");
    const int type = h.getInt(layoutParameter, "type", 0);
    gui::LayoutParameter* parameter = nullptr;
    if (type == 1) {
        gui::LinearLayoutParameter* linear = gui::LinearLayoutParameter::create();
        const int gravity = h.getInt(layoutParameter, "gravity", 0);
        if (inRange("gravity", gravity, gui::LinearGravityNone, gui::LinearGravityCenterHorizontal)) {
            linear->setGravity(gui::LinearGravity(gravity));
        }
        parameter = linear;
    } else if (type == 2) {
        gui::RelativeLayoutParameter* relative = gui::RelativeLayoutParameter::create();
        relative->setRelativeName(text(layoutParameter, "relativeName").c_str());
        relative->setRelativeToWidgetName(text(layoutParameter, "relativeToName").c_str());
        // Kept whatever its value: the layout places a child of an unknown align at (0, 0).
        const int align = h.getInt(layoutParameter, "align", 0);
        if (align < gui::RelativeAlignNone || align > gui::RelativeAlignBelowRight) {
            EMLog("GUIReader: option align %d is outside %d..%d, placed at (0, 0)", align, gui::RelativeAlignNone,
                  gui::RelativeAlignBelowRight);
        }
        relative->setAlign(gui::RelativeAlign(align));
        parameter = relative;
    } else {
        return;
    }
    // Shared by both kinds, so it runs even when a gravity was refused. The arguments go left,
    // top, right, bottom, and the last is read from "marginDown".
    parameter->setMargin(gui::Margin(h.getFloat(layoutParameter, "marginLeft", 0.0f),
                                     h.getFloat(layoutParameter, "marginTop", 0.0f),
                                     h.getFloat(layoutParameter, "marginRight", 0.0f),
                                     h.getFloat(layoutParameter, "marginDown", 0.0f)));
    widget->setLayoutParameter(parameter);
}

} // namespace

// Wraps instead of clamping: 255 stays 255, 256 gives 0, 300 gives 44 and -1 gives 255.
unsigned char low8(int value)
{
    return static_cast<unsigned char>(value & 0xFF);
}

// Each channel falls back to def on its own: a file with only the red key, at 10, and a def of 255
// gives (10, 255, 255).
emRgb8 color(const rapidjson::Value& options, const char* r, const char* g, const char* b, int def)
{
    JsonValueHelper& h = json();
    emRgb8 c = {low8(h.getInt(options, r, def)), low8(h.getInt(options, g, def)), low8(h.getInt(options, b, def))};
    return c;
}

EMBounds capInsets(const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    return EMBounds(h.getFloat(options, "capInsetsX", 0.0f), h.getFloat(options, "capInsetsY", 0.0f),
                    h.getFloat(options, "capInsetsWidth", 0.0f), h.getFloat(options, "capInsetsHeight", 0.0f));
}

// Needs the bar texture loaded first, because it measures the renderer the slider holds at the
// time of the call. A slider without a renderer counts as height 0.
float barImageHeight(gui::Widget* slider)
{
    EMNode* bar = slider->getVirtualRenderer();
    if (!bar) {
        return 0.0f;
    }
    if (EMScale9Sprite* nine = dynamic_cast<EMScale9Sprite*>(bar)) {
        return nine->getImageSize().height;
    }
    return bar->getContentSize().height;
}

// Both ends count as inside. Callers test before casting to the enum, because the cast itself
// checks nothing; key serves only for the log line.
bool inRange(const char* key, int value, int lowest, int highest)
{
    if (value >= lowest && value <= highest) {
        return true;
    }
    EMLog("GUIReader: option %s %d is outside %d..%d, ignored", key, value, lowest, highest);
    return false;
}

// Size, tags, touch flag, name, position and z order are always written, so a missing "width"
// gives 0 and a missing "name" gives "default". Scale, rotation, visibility and the ignore-size
// flag are touched only when their key is there.
void applyCommon(gui::Widget* widget, const rapidjson::Value& options, bool version3)
{
    JsonValueHelper& h = json();
    if (h.hasMember(options, "ignoreSize")) {
        widget->setIgnoreSize(h.getBool(options, "ignoreSize", false));
    }
    if (version3) {
        const int sizeType = h.getInt(options, "sizeType", 0);
        if (inRange("sizeType", sizeType, gui::SizeTypeAbsolute, gui::SizeTypePercent)) {
            widget->setSizeType(gui::SizeType(sizeType));
        }
        const int positionType = h.getInt(options, "positionType", 0);
        if (inRange("positionType", positionType, gui::PositionTypeAbsolute, gui::PositionTypePercent)) {
            widget->setPositionType(gui::PositionType(positionType));
        }
        widget->setSizePercent(EMCoord(h.getFloat(options, "sizePercentX", 0.0f), h.getFloat(options, "sizePercentY", 0.0f)));
        widget->setPositionPercent(
            EMCoord(h.getFloat(options, "positionPercentX", 0.0f), h.getFloat(options, "positionPercentY", 0.0f)));
    }
    widget->setSize(EMExtent(h.getFloat(options, "width", 0.0f), h.getFloat(options, "height", 0.0f)));
    widget->setTag(h.getInt(options, "tag", 0));
    widget->setActionTag(h.getInt(options, "actiontag", 0));
    widget->setTouchEnabled(h.getBool(options, "touchAble", false));
    widget->setName(h.getString(options, "name", "default"));
    widget->setPosition(EMCoord(h.getFloat(options, "x", 0.0f), h.getFloat(options, "y", 0.0f)));
    if (h.hasMember(options, "scaleX")) {
        widget->setScaleX(h.getFloat(options, "scaleX", 1.0f));
    }
    if (h.hasMember(options, "scaleY")) {
        widget->setScaleY(h.getFloat(options, "scaleY", 1.0f));
    }
    if (h.hasMember(options, "rotation")) {
        widget->setRotation(h.getFloat(options, "rotation", 0.0f));
    }
    if (h.hasMember(options, "visible")) {
        widget->setVisible(h.getBool(options, "visible", true));
    }
    widget->setZOrder(h.getInt(options, "ZOrder", 0));
    if (version3 && h.hasMember(options, "layoutParameter")) {
        applyLayoutParameter(widget, options);
    }
}

// The colour is written even without its keys, as white, while the opacity needs its key. low8
// wraps the opacity too, so 256 gives 0, fully transparent.
void applyColor(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    if (h.hasMember(options, "opacity")) {
        widget->setOpacity(low8(h.getInt(options, "opacity", 255)));
    }
    widget->setColor(color(options, "colorR", "colorG", "colorB", 255));
    // The fallback anchor is the centre for WidgetTypeWidget and (0, 0) for other types. Each axis
    // falls back alone, so "anchorPointX" 1 without a Y gives (1, 0.5) on a WidgetTypeWidget.
    const float anchor = widget->getWidgetType() == gui::WidgetTypeWidget ? 0.5f : 0.0f;
    widget->setAnchorPoint(
        EMCoord(h.getFloat(options, "anchorPointX", anchor), h.getFloat(options, "anchorPointY", anchor)));
    widget->setFlipX(h.getBool(options, "flipX", false));
    widget->setFlipY(h.getBool(options, "flipY", false));
}

// The text is always replaced, by an empty one if the key is missing; font, area and alignment
// stay as the widget has them unless the file names them. The area needs both of its keys.
void applyLabel(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    gui::Label* label = static_cast<gui::Label*>(widget);
    label->setTouchScaleChangeEnabled(h.getBool(options, "touchScaleEnable", false));
    label->setText(text(options, "text"));
    if (h.hasMember(options, "fontSize")) {
        label->setFontSize(h.getInt(options, "fontSize", 0));
    }
    if (h.hasMember(options, "fontName")) {
        label->setFontName(text(options, "fontName"));
    }
    if (h.hasMember(options, "areaWidth") && h.hasMember(options, "areaHeight")) {
        label->setTextAreaSize(EMExtent(h.getFloat(options, "areaWidth", 0.0f), h.getFloat(options, "areaHeight", 0.0f)));
    }
    if (h.hasMember(options, "hAlignment")) {
        const int alignment = h.getInt(options, "hAlignment", 0);
        if (inRange("hAlignment", alignment, kEMTextAlignmentLeft, kEMTextAlignmentRight)) {
            label->setTextHorizontalAlignment(EMTextHAlign(alignment));
        }
    }
    if (h.hasMember(options, "vAlignment")) {
        const int alignment = h.getInt(options, "vAlignment", 0);
        if (inRange("vAlignment", alignment, kEMVerticalTextAlignmentTop, kEMVerticalTextAlignmentBottom)) {
            label->setTextVerticalAlignment(EMTextVAlign(alignment));
        }
    }
}

// The length limit and the password text are read only when their flag is on, so a "maxLength"
// beside a missing or false "maxLengthEnable" has no effect. Both flags are written each time,
// which also switches them off.
void applyTextField(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    gui::TextField* field = static_cast<gui::TextField*>(widget);
    if (h.hasMember(options, "placeHolder")) {
        field->setPlaceHolder(text(options, "placeHolder"));
    }
    field->setText(text(options, "text"));
    if (h.hasMember(options, "fontSize")) {
        field->setFontSize(h.getInt(options, "fontSize", 0));
    }
    if (h.hasMember(options, "fontName")) {
        field->setFontName(text(options, "fontName"));
    }
    if (h.hasMember(options, "touchSizeWidth") && h.hasMember(options, "touchSizeHeight")) {
        field->setTouchSize(
            EMExtent(h.getFloat(options, "touchSizeWidth", 0.0f), h.getFloat(options, "touchSizeHeight", 0.0f)));
    }
    const bool maxLengthEnabled = h.getBool(options, "maxLengthEnable", false);
    field->setMaxLengthEnabled(maxLengthEnabled);
    if (maxLengthEnabled) {
        field->setMaxLength(h.getInt(options, "maxLength", 0));
    }
    const bool passwordEnabled = h.getBool(options, "passwordEnable", false);
    field->setPasswordEnabled(passwordEnabled);
    if (passwordEnabled) {
        field->setPasswordStyleText(text(options, "passwordStyleText").c_str());
    }
}

// Colours and opacity fall back to 0 here, so a panel whose file gives no "bgColorOpacity" gets a
// fully transparent background colour.
void applyPanelColors(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    gui::Layout* panel = static_cast<gui::Layout*>(widget);
    // A scroll or list view clips by its own rules; a page view takes the file's flag.
    if (!dynamic_cast<gui::ScrollView*>(widget)) {
        panel->setClippingEnabled(h.getBool(options, "clipAble", false));
    }
    panel->setBackGroundImageScale9Enabled(h.getBool(options, "backGroundScale9Enable", false));
    const emRgb8 plain = color(options, "bgColorR", "bgColorG", "bgColorB", 0);
    const emRgb8 start = color(options, "bgStartColorR", "bgStartColorG", "bgStartColorB", 0);
    const emRgb8 end = color(options, "bgEndColorR", "bgEndColorG", "bgEndColorB", 0);
    panel->setBackGroundColorVector(EMCoord(h.getFloat(options, "vectorX", 0.0f), h.getFloat(options, "vectorY", 0.0f)));
    const int opacity = h.getInt(options, "bgColorOpacity", 0);
    const int colorType = h.getInt(options, "colorType", 0);
    if (inRange("colorType", colorType, gui::LayoutBackGroundColorNone, gui::LayoutBackGroundColorGradient)) {
        panel->setBackGroundColorType(gui::LayoutBackGroundColorType(colorType));
    }
    // The two-colour overload takes the gradient's start and end, the other one the plain colour.
    // Both are written whichever colour type is chosen, even when the type was refused above.
    panel->setBackGroundColor(start, end);
    panel->setBackGroundColor(plain);
    panel->setBackGroundColorOpacity(low8(opacity));
}

void applyScrollViewOwn(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    gui::ScrollView* view = static_cast<gui::ScrollView*>(widget);
    view->setInnerContainerSize(EMExtent(h.getFloat(options, "innerWidth", 0.0f), h.getFloat(options, "innerHeight", 0.0f)));
    // Read as a float and cut, so 1.9 counts as 1. A value beyond the int range becomes 0 in cut,
    // and inRange then judges that 0.
    const int direction = cut(h.getFloat(options, "direction", 0.0f));
    if (inRange("direction", direction, gui::ScrollViewDirectionNone, gui::ScrollViewDirectionBoth)) {
        view->setDirection(gui::ScrollViewDirection(direction));
    }
    view->setBounceEnabled(h.getBool(options, "bounceEnable", false));
}

// Takes the direction the same way as a scroll view but reads no "bounceEnable". Direction and
// gravity are tested apart, so refusing one still lets the other through.
void applyListViewOwn(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    gui::ListView* view = static_cast<gui::ListView*>(widget);
    view->setInnerContainerSize(EMExtent(h.getFloat(options, "innerWidth", 0.0f), h.getFloat(options, "innerHeight", 0.0f)));
    const int direction = cut(h.getFloat(options, "direction", 0.0f));
    if (inRange("direction", direction, gui::ScrollViewDirectionNone, gui::ScrollViewDirectionBoth)) {
        view->setDirection(gui::ScrollViewDirection(direction));
    }
    const int gravity = h.getInt(options, "gravity", 0);
    if (inRange("gravity", gravity, gui::ListViewGravityLeft, gui::ListViewGravityCenterVertical)) {
        view->setGravity(gui::ListViewGravity(gravity));
    }
    view->setItemsMargin(h.getFloat(options, "itemMargin", 0.0f));
}

// The caller checks the keys with hasLabelAtlasKeys and picks the map path; this step only
// converts the values and passes them on. A null path becomes an empty text.
void applyLabelAtlasProperties(gui::Widget* widget, const rapidjson::Value& options, const char* charMapFile)
{
    JsonValueHelper& h = json();
    const float scale = EMDirector::sharedDirector()->getContentScaleFactor();
    // The item sizes are in pixels of the map; the widget measures in points.
    const float width = float(h.getInt(options, "itemWidth", 0)) / scale;
    const float height = float(h.getInt(options, "itemHeight", 0)) / scale;
    // The cut comes after the division: 25 pixels at a scale of 2 are 12.5 points and give 12.
    // With a scale of 0 the quotient is infinite or not-a-number, which cut turns into 0.
    static_cast<gui::LabelAtlas*>(widget)->setProperty(text(options, "stringValue"), charMapFile ? charMapFile : "",
                                                      cut(width), cut(height), text(options, "startCharMap"));
}

bool hasLabelAtlasKeys(const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    return h.hasMember(options, "stringValue") && h.hasMember(options, "charMapFile") &&
           h.hasMember(options, "itemWidth") && h.hasMember(options, "itemHeight") &&
           h.hasMember(options, "startCharMap");
}

void applyButtonAfterTextures(gui::Widget* widget, const rapidjson::Value& options, bool scale9)
{
    JsonValueHelper& h = json();
    gui::Button* button = static_cast<gui::Button*>(widget);
    if (scale9) {
        button->setCapInsets(capInsets(options));
        // Replaces the size set earlier from "width" and "height"; with only one of the two keys
        // nothing is replaced.
        if (h.hasMember(options, "scale9Width") && h.hasMember(options, "scale9Height")) {
            button->setSize(EMExtent(h.getFloat(options, "scale9Width", 0.0f), h.getFloat(options, "scale9Height", 0.0f)));
        }
    }
    if (const char* title = h.getString(options, "text", nullptr)) {
        button->setTitleText(title);
    }
    button->setTitleColor(color(options, "textColorR", "textColorG", "textColorB", 255));
    if (h.hasMember(options, "fontSize")) {
        button->setTitleFontSize(float(h.getInt(options, "fontSize", 0)));
    }
    if (h.hasMember(options, "fontName")) {
        const char* font = h.getString(options, "fontName", nullptr);
        button->setTitleFontName(font ? font : "");
    }
}

// Meant for an image with scale-9 on, as the flag is not checked here. The insets are written even
// if the size keys are missing.
void applyImageScale9(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    gui::ImageView* image = static_cast<gui::ImageView*>(widget);
    if (h.hasMember(options, "scale9Width") && h.hasMember(options, "scale9Height")) {
        image->setSize(EMExtent(h.getFloat(options, "scale9Width", 0.0f), h.getFloat(options, "scale9Height", 0.0f)));
    }
    image->setCapInsets(capInsets(options));
}

// The percent goes to the bar as read, with no range test here; only the direction is filtered.
void applyBarDirectionAndPercent(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    gui::LoadingBar* bar = static_cast<gui::LoadingBar*>(widget);
    const int direction = h.getInt(options, "direction", 0);
    if (inRange("direction", direction, gui::LoadingBarTypeLeft, gui::LoadingBarTypeRight)) {
        bar->setDirection(gui::LoadingBarType(direction));
    }
    bar->setPercent(h.getInt(options, "percent", 0));
}

} // namespace widgetoptions
} // namespace extension
NS_EM_END
