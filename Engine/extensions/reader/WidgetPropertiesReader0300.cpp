/*
 * Fills GUI widgets from a parsed layout file in which each texture is a nested object holding a
 * path and a resource type. The record method turns such an object into a Texture, and the methods
 * for the widget kinds load from it when its type is one of the two known here. Each kind starts
 * from the common widget options, directly or through applyLayoutOptions, because its own options
 * are laid over them. Creation and attachment single out list views and page views, which need
 * their own classes and their own way of taking children.
 */
#include "WidgetPropertiesReader.h"

#include <cstring>

#include "EMCommon.h"
#include "JsonValueHelper.h"
#include "UIButton.h"
#include "UICheckBox.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UILabelAtlas.h"
#include "UILabelBMFont.h"
#include "UILayout.h"
#include "UIListView.h"
#include "UIPageView.h"
#include "UILoadingBar.h"
#include "UIScrollView.h"
#include "UISlider.h"
#include "UITextField.h"
#include "WidgetOptions.h"

NS_EM_BEGIN
namespace extension {

using namespace widgetoptions;

namespace {

// Shorthand for the shared JSON helper. The instance is dereferenced without a test, so it has to
// exist whenever a layout is read.
JsonValueHelper& json()
{
    return *JsonValueHelper::getInstance();
}

} // namespace

// Sets two separate flags: loads means the type is known and the caller should make its load call,
// present means there is a name to use. A local record with path "a.png" sets both and stores
// localPath("a.png"); the same record with path "" sets loads alone. Callers that need a real file
// have to test present as well.
WidgetPropertiesReader0300::Texture WidgetPropertiesReader0300::record(const rapidjson::Value& options,
                                                                       const char* key) const
{
    JsonValueHelper& h = json();
    const rapidjson::Value& data = h.getSubValue(options, key);
    Texture t;
    t.type = h.getInt(data, "resourceType", 0);
    // The null default keeps a missing path apart from an empty one, which the two branches below
    // treat differently.
    const char* path = h.getString(data, "path", nullptr);
    if (t.type == gui::TextureResLocal) {
        t.loads = true;
        // An empty local path counts as no path and is not passed to localPath.
        if (path && *path) {
            t.present = true;
            t.name = localPath(path);
        }
    } else if (t.type == gui::TextureResSpriteFrame) {
        t.loads = true;
        // A sprite frame is looked up by name, not by file, so the string is taken as written
        // without localPath, and even an empty one counts as present.
        if (path) {
            t.present = true;
            t.name = path;
        }
    }
    // With any other type loads is still false, so the callers skip the load and the widget keeps
    // the texture it had.
    return t;
}

// The root of the document is itself the value that buildTree starts from; no member is picked out
// first.
gui::Widget* WidgetPropertiesReader0300::buildFromDocument(const rapidjson::Value& document, const char* filePath,
                                                           const char* fileName)
{
    return buildTree(document, filePath, fileName);
}

// Handles the two class names whose options are read differently here and leaves the others to the
// base class. The options are applied straight after creation, so the caller gets a configured
// widget. The class name must not be null, since strcmp reads it at once.
gui::Widget* WidgetPropertiesReader0300::createWidget(const char* className, const rapidjson::Value& options)
{
    gui::Widget* widget = nullptr;
    if (!std::strcmp(className, "ListView")) {
        widget = gui::ListView::create();
        applyListViewOptions(widget, options);
    } else if (!std::strcmp(className, "PageView")) {
        widget = gui::PageView::create();
        applyPageViewOptions(widget, options);
    } else {
        widget = WidgetPropertiesReader::createWidget(className, options);
    }
    return widget;
}

// The run-time class of the parent decides how the child goes in, so the caller needs no knowledge
// of the container. The parent must not be null: a null one fails both casts and ends at the
// addChild call.
void WidgetPropertiesReader0300::attachChild(gui::Widget* parent, gui::Widget* child)
{
    // A page view takes only containers as pages; a list view's children are its items.
    if (gui::PageView* pages = dynamic_cast<gui::PageView*>(parent)) {
        pages->addPage(child);
    } else if (gui::ListView* list = dynamic_cast<gui::ListView*>(parent)) {
        list->pushBackCustomItem(child);
    } else {
        parent->addChild(child);
    }
}

void WidgetPropertiesReader0300::applyWidgetOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyCommon(widget, options, true);
}

void WidgetPropertiesReader0300::applyColorOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyColor(widget, options);
}

// The widget must really be a Button, as the cast is unchecked. The three state textures are
// independent: a record of an unknown type leaves that one state alone and the others still load.
void WidgetPropertiesReader0300::applyButtonOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    gui::Button* button = static_cast<gui::Button*>(widget);
    const bool scale9 = h.getBool(options, "scale9Enable", false);
    button->setScale9Enabled(scale9);
    const Texture normal = record(options, "normalData");
    if (normal.loads) {
        button->loadTextureNormal(normal.get(), gui::TextureResType(normal.type));
    }
    const Texture pressed = record(options, "pressedData");
    if (pressed.loads) {
        button->loadTexturePressed(pressed.get(), gui::TextureResType(pressed.type));
    }
    const Texture disabled = record(options, "disabledData");
    if (disabled.loads) {
        button->loadTextureDisabled(disabled.get(), gui::TextureResType(disabled.type));
    }
    // Has to follow the three loads, and receives the scale-9 flag already read above so that both
    // places act on the same value.
    applyButtonAfterTextures(widget, options, scale9);
    applyColorOptions(widget, options);
}

// Five independent records, one for each picture of the box. Skipping one because of its type does
// not stop those after it. The widget must be a CheckBox, since the cast is unchecked.
void WidgetPropertiesReader0300::applyCheckBoxOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyWidgetOptions(widget, options);
    gui::CheckBox* box = static_cast<gui::CheckBox*>(widget);
    const Texture background = record(options, "backGroundBoxData");
    if (background.loads) {
        box->loadTextureBackGround(background.get(), gui::TextureResType(background.type));
    }
    const Texture selected = record(options, "backGroundBoxSelectedData");
    if (selected.loads) {
        box->loadTextureBackGroundSelected(selected.get(), gui::TextureResType(selected.type));
    }
    const Texture cross = record(options, "frontCrossData");
    if (cross.loads) {
        box->loadTextureFrontCross(cross.get(), gui::TextureResType(cross.type));
    }
    const Texture backgroundDisabled = record(options, "backGroundBoxDisabledData");
    if (backgroundDisabled.loads) {
        box->loadTextureBackGroundDisabled(backgroundDisabled.get(), gui::TextureResType(backgroundDisabled.type));
    }
    const Texture crossDisabled = record(options, "frontCrossDisabledData");
    if (crossDisabled.loads) {
        box->loadTextureFrontCrossDisabled(crossDisabled.get(), gui::TextureResType(crossDisabled.type));
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0300::applyImageViewOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    gui::ImageView* image = static_cast<gui::ImageView*>(widget);
    const Texture file = record(options, "fileNameData");
    if (file.loads) {
        image->loadTexture(file.get(), gui::TextureResType(file.type));
    }
    // Without the key the image is plain, whatever it was before.
    const bool scale9 = h.hasMember(options, "scale9Enable") && h.getBool(options, "scale9Enable", false);
    image->setScale9Enabled(scale9);
    // The scale-9 details are read only once the mode is switched on; a plain image ignores them
    // even if the file holds them.
    if (scale9) {
        applyImageScale9(widget, options);
    }
    applyColorOptions(widget, options);
}

// A label has no texture record, so this format needs nothing of its own here: common options,
// then the label's text options, then color.
void WidgetPropertiesReader0300::applyLabelOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyWidgetOptions(widget, options);
    applyLabel(widget, options);
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0300::applyLabelAtlasOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyWidgetOptions(widget, options);
    // The five keys of the older format must stand, although the map now comes from its record.
    if (hasLabelAtlasKeys(options)) {
        const Texture map = record(options, "charMapFileData");
        // The atlas takes a local file with a non-empty path only. For a sprite frame record or an
        // empty path, the whole applyLabelAtlasProperties step is skipped, not just the map.
        if (map.type == gui::TextureResLocal && map.present) {
            applyLabelAtlasProperties(widget, options, map.get());
        }
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0300::applyLabelBMFontOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    gui::LabelBMFont* label = static_cast<gui::LabelBMFont*>(widget);
    const Texture file = record(options, "fileNameData");
    // Tests present and not merely loads, so setFntFile is reached only with a real local name. A
    // sprite frame record leaves the font as it was.
    if (file.type == gui::TextureResLocal && file.present) {
        label->setFntFile(file.get());
    }
    // Runs whether or not a font file was set above. A missing key passes null on to setText.
    label->setText(h.getString(options, "text", nullptr));
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0300::applyLoadingBarOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    gui::LoadingBar* bar = static_cast<gui::LoadingBar*>(widget);
    const Texture file = record(options, "textureData");
    if (file.loads) {
        bar->loadTexture(file.get(), gui::TextureResType(file.type));
    }
    const bool scale9 = h.getBool(options, "scale9Enable", false);
    bar->setScale9Enabled(scale9);
    // Cap insets and an explicit size matter only to a stretched bar. A missing width or height is
    // read as 0, so a scale-9 bar needs both keys in the file.
    if (scale9) {
        bar->setCapInsets(capInsets(options));
        bar->setSize(EMExtent(h.getFloat(options, "width", 0.0f), h.getFloat(options, "height", 0.0f)));
    }
    applyBarDirectionAndPercent(widget, options);
    applyColorOptions(widget, options);
}

// Textures for the bar, the three ball states and the progress bar are each loaded from their own
// record. Without the "barFileName" key neither the bar texture nor the scale-9 size is applied,
// while the ball and progress records are still read.
void WidgetPropertiesReader0300::applySliderOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    gui::Slider* slider = static_cast<gui::Slider*>(widget);
    const bool scale9 = h.getBool(options, "barTextureScale9Enable", false);
    slider->setScale9Enabled(scale9);
    // The record is read only where the older key stands beside it.
    if (h.hasMember(options, "barFileName")) {
        const Texture bar = record(options, "barFileNameData");
        if (bar.loads) {
            slider->loadBarTexture(bar.get(), gui::TextureResType(bar.type));
        }
        if (scale9) {
            // The height is taken from the slider's bar image, so this must come after the bar is
            // loaded. The file gives only the length: with length 200 and an image 14 high, the
            // slider becomes 200 by 14.
            const float height = barImageHeight(slider);
            slider->setSize(EMExtent(h.getFloat(options, "length", 0.0f), height));
        }
    }
    const Texture normal = record(options, "ballNormalData");
    if (normal.loads) {
        slider->loadBallTextureNormal(normal.get(), gui::TextureResType(normal.type));
    }
    const Texture pressed = record(options, "ballPressedData");
    if (pressed.loads) {
        slider->loadBallTexturePressed(pressed.get(), gui::TextureResType(pressed.type));
    }
    const Texture disabled = record(options, "ballDisabledData");
    if (disabled.loads) {
        slider->loadBallTextureDisabled(disabled.get(), gui::TextureResType(disabled.type));
    }
    slider->setPercent(h.getInt(options, "percent", 0));
    const Texture progress = record(options, "progressBarData");
    if (progress.loads) {
        slider->loadProgressBarTexture(progress.get(), gui::TextureResType(progress.type));
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0300::applyTextFieldOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyWidgetOptions(widget, options);
    applyTextField(widget, options);
    applyColorOptions(widget, options);
}

// Also serves page, scroll and list views, which call it before their own options, so a change
// here reaches all four kinds. The widget must therefore be a Layout or derive from it.
void WidgetPropertiesReader0300::applyLayoutOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    applyPanelColors(widget, options);
    gui::Layout* panel = static_cast<gui::Layout*>(widget);
    const Texture image = record(options, "backGroundImageData");
    if (image.loads) {
        panel->setBackGroundImage(image.get(), gui::TextureResType(image.type));
    }
    if (h.getBool(options, "backGroundScale9Enable", false)) {
        panel->setBackGroundImageCapInsets(capInsets(options));
    }
    const int layoutType = h.getInt(options, "layoutType", 0);
    // The number comes from the file and is checked before the cast, so no value outside the enum
    // reaches the panel. An out-of-range one leaves the layout type unchanged.
    if (inRange("layoutType", layoutType, gui::LayoutTypeAbsolute, gui::LayoutTypeRelative)) {
        panel->setLayoutType(gui::LayoutType(layoutType));
    }
    applyColorOptions(widget, options);
}

// A page view has no options beyond those of a panel; its pages come in later through attachChild.
void WidgetPropertiesReader0300::applyPageViewOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyLayoutOptions(widget, options);
}

// The color options run twice: applyLayoutOptions already ends with them, and they are applied
// again after the scroll view's own options so that they have the last word.
void WidgetPropertiesReader0300::applyScrollViewOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyLayoutOptions(widget, options);
    applyScrollViewOwn(widget, options);
    applyColorOptions(widget, options);
}

// Unlike the scroll view, the list's own options come last here; color is applied only inside
// applyLayoutOptions.
void WidgetPropertiesReader0300::applyListViewOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyLayoutOptions(widget, options);
    applyListViewOwn(widget, options);
}

} // namespace extension
NS_EM_END
