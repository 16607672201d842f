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

WidgetPropertiesReader0250::Texture WidgetPropertiesReader0250::texture(const rapidjson::Value& options,
                                                                        const char* key) const
{
    Texture t;
    t.type = json().getBool(options, "useMergedTexture", false) ? gui::TextureResSpriteFrame : gui::TextureResLocal;
    const char* name = json().getString(options, key, nullptr);
    if (name && *name) {
        t.present = true;
        t.name = t.type == gui::TextureResSpriteFrame ? std::string(name) : localPath(name);
    }
    return t;
}

gui::Widget* WidgetPropertiesReader0250::buildFromDocument(const rapidjson::Value& document, const char* filePath,
                                                           const char* fileName)
{
    return buildTree(document, filePath, fileName);
}

gui::Widget* WidgetPropertiesReader0250::readWidgetNode(const rapidjson::Value& node)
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
    }
    if (!widget) {
        return nullptr;
    }
    const int children = h.getArrayCount(node, "children", 0);
    for (int i = 0; i < children; ++i) {
        if (gui::Widget* child = readWidgetNode(h.getSubValueAt(node, "children", i))) {
            widget->addChild(child);
        }
    }
    return widget;
}

void WidgetPropertiesReader0250::applyWidgetOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyCommon(widget, options, false);
}

void WidgetPropertiesReader0250::applyColorOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyColor(widget, options);
}

void WidgetPropertiesReader0250::applyButtonOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    gui::Button* button = static_cast<gui::Button*>(widget);
    const bool scale9 = h.getBool(options, "scale9Enable", false);
    button->setScale9Enabled(scale9);
    const Texture normal = texture(options, "normal");
    const Texture pressed = texture(options, "pressed");
    const Texture disabled = texture(options, "disabled");
    button->loadTextures(normal.get(), pressed.get(), disabled.get(), gui::TextureResType(normal.type));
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

void WidgetPropertiesReader0250::applyCheckBoxOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyWidgetOptions(widget, options);
    const Texture box = texture(options, "backGroundBox");
    const Texture boxSelected = texture(options, "backGroundBoxSelected");
    const Texture cross = texture(options, "frontCross");
    const Texture boxDisabled = texture(options, "backGroundBoxDisabled");
    const Texture crossDisabled = texture(options, "frontCrossDisabled");
    static_cast<gui::CheckBox*>(widget)->loadTextures(box.get(), boxSelected.get(), cross.get(), boxDisabled.get(),
                                                      crossDisabled.get(), gui::TextureResType(box.type));
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyImageViewOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    gui::ImageView* image = static_cast<gui::ImageView*>(widget);
    const bool scale9 = h.hasMember(options, "scale9Enable") && h.getBool(options, "scale9Enable", false);
    image->setScale9Enabled(scale9);
    const Texture file = texture(options, "fileName");
    image->loadTexture(file.get(), gui::TextureResType(file.type));
    if (scale9) {
        if (h.hasMember(options, "scale9Width") && h.hasMember(options, "scale9Height")) {
            image->setSize(EMExtent(h.getFloat(options, "scale9Width", 0.0f), h.getFloat(options, "scale9Height", 0.0f)));
        }
        image->setCapInsets(capInsets(options));
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyLabelOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyWidgetOptions(widget, options);
    applyLabel(widget, options);
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyLabelAtlasOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    if (h.hasMember(options, "stringValue") && h.hasMember(options, "charMapFile") && h.hasMember(options, "itemWidth") &&
        h.hasMember(options, "itemHeight") && h.hasMember(options, "startCharMap")) {
        const char* map = h.getString(options, "charMapFile", nullptr);
        if (map && *map) {
            applyLabelAtlasProperties(widget, options, localPath(map).c_str());
        }
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyLabelBMFontOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    gui::LabelBMFont* label = static_cast<gui::LabelBMFont*>(widget);
    const char* file = h.getString(options, "fileName", nullptr);
    if (file && *file) {
        label->setFntFile(localPath(file).c_str());
    }
    label->setText(h.getString(options, "text", nullptr));
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyLoadingBarOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    gui::LoadingBar* bar = static_cast<gui::LoadingBar*>(widget);
    const Texture file = texture(options, "texture");
    bar->loadTexture(file.get(), gui::TextureResType(file.type));
    const int direction = h.getInt(options, "direction", 0);
    if (inRange("direction", direction, gui::LoadingBarTypeLeft, gui::LoadingBarTypeRight)) {
        bar->setDirection(gui::LoadingBarType(direction));
    }
    bar->setPercent(h.getInt(options, "percent", 0));
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applySliderOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    gui::Slider* slider = static_cast<gui::Slider*>(widget);
    const bool scale9 = h.getBool(options, "barTextureScale9Enable", false);
    slider->setScale9Enabled(scale9);
    if (h.hasMember(options, "barFileName")) {
        const Texture bar = texture(options, "barFileName");
        slider->loadBarTexture(bar.get(), gui::TextureResType(bar.type));
        if (scale9) {
            const float height = barImageHeight(slider);
            slider->setSize(EMExtent(h.getFloat(options, "length", 0.0f), height));
        }
    }
    const Texture normal = texture(options, "ballNormal");
    const Texture pressed = texture(options, "ballPressed");
    const Texture disabled = texture(options, "ballDisabled");
    slider->loadBallTextures(normal.get(), pressed.get(), disabled.get(), gui::TextureResType(normal.type));
    slider->setPercent(h.getInt(options, "percent", 0));
    const Texture progress = texture(options, "progressBarFileName");
    slider->loadProgressBarTexture(progress.get(), gui::TextureResType(progress.type));
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyTextFieldOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyWidgetOptions(widget, options);
    applyTextField(widget, options);
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyLayoutOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    applyPanelColors(widget, options);
    gui::Layout* panel = static_cast<gui::Layout*>(widget);
    const Texture image = texture(options, "backGroundImage");
    panel->setBackGroundImage(image.get(), gui::TextureResType(image.type));
    if (h.getBool(options, "backGroundScale9Enable", false)) {
        panel->setBackGroundImageCapInsets(capInsets(options));
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyScrollViewOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyLayoutOptions(widget, options);
    applyScrollViewOwn(widget, options);
    applyColorOptions(widget, options);
}

} // namespace extension
NS_EM_END
