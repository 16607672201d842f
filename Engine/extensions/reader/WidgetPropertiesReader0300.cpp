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

JsonValueHelper& json()
{
    return *JsonValueHelper::getInstance();
}

} // namespace

WidgetPropertiesReader0300::Texture WidgetPropertiesReader0300::record(const rapidjson::Value& options,
                                                                       const char* key) const
{
    JsonValueHelper& h = json();
    const rapidjson::Value& data = h.getSubValue(options, key);
    Texture t;
    t.type = h.getInt(data, "resourceType", 0);
    const char* path = h.getString(data, "path", nullptr);
    if (t.type == gui::TextureResLocal) {
        t.loads = true;
        if (path && *path) {
            t.present = true;
            t.name = localPath(path);
        }
    } else if (t.type == gui::TextureResSpriteFrame) {
        t.loads = true;
        if (path) {
            t.present = true;
            t.name = path;
        }
    }
    return t;
}

gui::Widget* WidgetPropertiesReader0300::buildFromDocument(const rapidjson::Value& document, const char* filePath,
                                                           const char* fileName)
{
    return buildTree(document, filePath, fileName);
}

gui::Widget* WidgetPropertiesReader0300::readWidgetNode(const rapidjson::Value& node)
{
    DepthGuard guard(m_depth);
    if (m_depth > kMaxWidgetDepth) {
        EMLog("GUIReader: widget tree deeper than %d levels, the rest is not read", kMaxWidgetDepth);
        return nullptr;
    }
    JsonValueHelper& h = json();
    const char* className = h.getString(node, "classname", nullptr);
    if (!className) {
        return nullptr;
    }
    const rapidjson::Value& options = h.getSubValue(node, "options");
    gui::Widget* widget = nullptr;
    if (!std::strcmp(className, "Button") || !std::strcmp(className, "TextButton")) {
        widget = gui::Button::create();
        applyButtonOptions(widget, options);
    } else if (!std::strcmp(className, "CheckBox")) {
        widget = gui::CheckBox::create();
        applyCheckBoxOptions(widget, options);
    } else if (!std::strcmp(className, "Label") || !std::strcmp(className, "TextArea")) {
        widget = gui::Label::create();
        applyLabelOptions(widget, options);
    } else if (!std::strcmp(className, "LabelAtlas")) {
        widget = gui::LabelAtlas::create();
        applyLabelAtlasOptions(widget, options);
    } else if (!std::strcmp(className, "LabelBMFont")) {
        widget = gui::LabelBMFont::create();
        applyLabelBMFontOptions(widget, options);
    } else if (!std::strcmp(className, "LoadingBar")) {
        widget = gui::LoadingBar::create();
        applyLoadingBarOptions(widget, options);
    } else if (!std::strcmp(className, "Slider")) {
        widget = gui::Slider::create();
        applySliderOptions(widget, options);
    } else if (!std::strcmp(className, "TextField")) {
        widget = gui::TextField::create();
        applyTextFieldOptions(widget, options);
    } else if (!std::strcmp(className, "ImageView")) {
        widget = gui::ImageView::create();
        applyImageViewOptions(widget, options);
    } else if (!std::strcmp(className, "Panel")) {
        widget = gui::Layout::create();
        applyLayoutOptions(widget, options);
    } else if (!std::strcmp(className, "ScrollView") || !std::strcmp(className, "DragPanel")) {
        widget = gui::ScrollView::create();
        applyScrollViewOptions(widget, options);
    } else if (!std::strcmp(className, "ListView")) {
        widget = gui::ListView::create();
        applyListViewOptions(widget, options);
    } else if (!std::strcmp(className, "PageView")) {
        widget = gui::PageView::create();
        applyPageViewOptions(widget, options);
    }
    if (!widget) {
        return nullptr;
    }
    const int children = h.getArrayCount(node, "children", 0);
    for (int i = 0; i < children; ++i) {
        gui::Widget* child = readWidgetNode(h.getSubValueAt(node, "children", i));
        if (!child) {
            continue;
        }
        // A page view takes only containers as pages; a list view's children are its items.
        if (gui::PageView* pages = dynamic_cast<gui::PageView*>(widget)) {
            pages->addPage(child);
        } else if (gui::ListView* list = dynamic_cast<gui::ListView*>(widget)) {
            list->pushBackCustomItem(child);
        } else {
            widget->addChild(child);
        }
    }
    return widget;
}

void WidgetPropertiesReader0300::applyWidgetOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyCommon(widget, options, true);
}

void WidgetPropertiesReader0300::applyColorOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyColor(widget, options);
}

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
    if (scale9) {
        button->setCapInsets(capInsets(options));
        if (h.hasMember(options, "scale9Width") && h.hasMember(options, "scale9Height")) {
            button->setSize(EMExtent(h.getFloat(options, "scale9Width", 0.0f), h.getFloat(options, "scale9Height", 0.0f)));
        }
    }
    if (const char* text = h.getString(options, "text", nullptr)) {
        button->setTitleText(text);
    }
    button->setTitleColor(color(options, "textColorR", "textColorG", "textColorB", 255));
    if (h.hasMember(options, "fontSize")) {
        button->setTitleFontSize(float(h.getInt(options, "fontSize", 0)));
    }
    if (h.hasMember(options, "fontName")) {
        const char* font = h.getString(options, "fontName", nullptr);
        button->setTitleFontName(font ? font : "");
    }
    applyColorOptions(widget, options);
}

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
    if (scale9) {
        if (h.hasMember(options, "scale9Width") && h.hasMember(options, "scale9Height")) {
            image->setSize(EMExtent(h.getFloat(options, "scale9Width", 0.0f), h.getFloat(options, "scale9Height", 0.0f)));
        }
        image->setCapInsets(capInsets(options));
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0300::applyLabelOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyWidgetOptions(widget, options);
    applyLabel(widget, options);
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0300::applyLabelAtlasOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    // The five keys of the older format must stand, although the map now comes from its record.
    if (h.hasMember(options, "stringValue") && h.hasMember(options, "charMapFile") && h.hasMember(options, "itemWidth") &&
        h.hasMember(options, "itemHeight") && h.hasMember(options, "startCharMap")) {
        const Texture map = record(options, "charMapFileData");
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
    if (file.type == gui::TextureResLocal && file.present) {
        label->setFntFile(file.get());
    }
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
    if (scale9) {
        bar->setCapInsets(capInsets(options));
        bar->setSize(EMExtent(h.getFloat(options, "width", 0.0f), h.getFloat(options, "height", 0.0f)));
    }
    const int direction = h.getInt(options, "direction", 0);
    if (inRange("direction", direction, gui::LoadingBarTypeLeft, gui::LoadingBarTypeRight)) {
        bar->setDirection(gui::LoadingBarType(direction));
    }
    bar->setPercent(h.getInt(options, "percent", 0));
    applyColorOptions(widget, options);
}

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
    if (inRange("layoutType", layoutType, gui::LayoutTypeAbsolute, gui::LayoutTypeRelative)) {
        panel->setLayoutType(gui::LayoutType(layoutType));
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0300::applyPageViewOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyLayoutOptions(widget, options);
}

void WidgetPropertiesReader0300::applyScrollViewOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyLayoutOptions(widget, options);
    applyScrollViewOwn(widget, options);
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0300::applyListViewOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyLayoutOptions(widget, options);
    applyListViewOwn(widget, options);
}

} // namespace extension
NS_EM_END
