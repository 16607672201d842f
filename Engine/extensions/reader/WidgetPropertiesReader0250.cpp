/*
 * Sets up each kind of widget in a 0250 layout from its options. The operations share one frame:
 * applyWidgetOptions, then the textures, text or other settings of the kind, then
 * applyColorOptions; a scroll view gets the first part through applyLayoutOptions. Both framing
 * calls are virtual, so overriding one changes it for the other widget kinds too. Local file names
 * are resolved against m_filePath, so buildFromDocument has to set it before any options are
 * applied.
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

// With the folder "ui/", the name "a.png" becomes "ui/a.png" when "useMergedTexture" is false or
// missing, and stays "a.png" when it is true. The type is filled in even for an absent name,
// because callers pass it on together with the null from get().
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

// The false keeps size and position types, percents and the layout parameter from being read, so
// such keys in a 0250 file have no effect.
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
    // get() points into the Texture's own string, so the three are held as locals until
    // loadTextures returns. The type of the first serves for all, since each takes it from the
    // same flag of the same options.
    const Texture normal = texture(options, "normal");
    const Texture pressed = texture(options, "pressed");
    const Texture disabled = texture(options, "disabled");
    button->loadTextures(normal.get(), pressed.get(), disabled.get(), gui::TextureResType(normal.type));
    applyButtonAfterTextures(widget, options, scale9);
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
    // The argument order is box, selected box, cross, disabled box, disabled cross. One type
    // covers the five, as they share one "useMergedTexture" flag.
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
    // A plain image skips this step, so its "scale9Width", "scale9Height" and inset keys are
    // ignored.
    if (scale9) {
        applyImageScale9(widget, options);
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyLabelOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyWidgetOptions(widget, options);
    applyLabel(widget, options);
    applyColorOptions(widget, options);
}

// The atlas is set up only if the five keys are present and the map name is not empty; otherwise
// just the common and colour options take effect. The map is always a local file, whatever
// "useMergedTexture" says.
void WidgetPropertiesReader0250::applyLabelAtlasOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    JsonValueHelper& h = json();
    applyWidgetOptions(widget, options);
    if (hasLabelAtlasKeys(options)) {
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
    // The font file is always local too, and an empty or missing name leaves the label's font as
    // it is.
    const char* file = h.getString(options, "fileName", nullptr);
    if (file && *file) {
        label->setFntFile(localPath(file).c_str());
    }
    label->setText(h.getString(options, "text", nullptr));
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyLoadingBarOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyWidgetOptions(widget, options);
    gui::LoadingBar* bar = static_cast<gui::LoadingBar*>(widget);
    const Texture file = texture(options, "texture");
    bar->loadTexture(file.get(), gui::TextureResType(file.type));
    applyBarDirectionAndPercent(widget, options);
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
            // The bar texture has to be loaded by now, because its image gives the height while
            // "length" gives the width: length 200 and an image 14 high make 200 x 14. Without
            // "barFileName" or scale-9, "length" is not used.
            const float height = barImageHeight(slider);
            slider->setSize(EMExtent(h.getFloat(options, "length", 0.0f), height));
        }
    }
    const Texture normal = texture(options, "ballNormal");
    const Texture pressed = texture(options, "ballPressed");
    const Texture disabled = texture(options, "ballDisabled");
    slider->loadBallTextures(normal.get(), pressed.get(), disabled.get(), gui::TextureResType(normal.type));
    slider->setPercent(h.getInt(options, "percent", 0));
    // Unlike the bar, this is loaded without a key test, so a missing name reaches the slider as
    // null.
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
    // The same flag that applyPanelColors gave the panel; the insets are read only when it is on.
    if (h.getBool(options, "backGroundScale9Enable", false)) {
        panel->setBackGroundImageCapInsets(capInsets(options));
    }
    applyColorOptions(widget, options);
}

// applyLayoutOptions already ends with the colour options, so the last call writes the same values
// again after the view's own settings.
void WidgetPropertiesReader0250::applyScrollViewOptions(gui::Widget* widget, const rapidjson::Value& options)
{
    applyLayoutOptions(widget, options);
    applyScrollViewOwn(widget, options);
    applyColorOptions(widget, options);
}

} // namespace extension
NS_EM_END
