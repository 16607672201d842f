#include "WidgetPropertiesReader.h"

#include <cstdio>
#include <cstring>

#include "ActionManager.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMSpriteFrameCache.h"
#include "GUIReader.h"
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
#include "UIWidget.h"
#include "WidgetOptions.h"

NS_EM_BEGIN
namespace extension {

using widgetoptions::DepthGuard;

std::string WidgetPropertiesReader::localPath(const char* name) const
{
    return m_filePath + (name ? name : "");
}

gui::Widget* WidgetPropertiesReader::buildTree(const rapidjson::Value& document, const char* filePath,
                                               const char* fileName)
{
    JsonValueHelper& h = *JsonValueHelper::getInstance();
    m_filePath = filePath ? filePath : "";
    m_depth = 0;

    const int textures = h.getArrayCount(document, "textures", 0);
    for (int i = 0; i < textures; ++i) {
        const char* sheet = h.getStringAt(document, "textures", i, nullptr);
        if (sheet) {
            EMSpriteFrameCache::sharedSpriteFrameCache()->addFramesFromPlist(localPath(sheet).c_str());
        }
    }

    const float designWidth = h.getFloat(document, "designWidth", 0.0f);
    const float designHeight = h.getFloat(document, "designHeight", 0.0f);
    GUIReader* reader = GUIReader::getInstance();
    if (!(designWidth > 0.0f) || !(designHeight > 0.0f)) {
        std::printf("Read design size error!\n");
        reader->storeDesignSize(fileName, EMDirector::sharedDirector()->getWinSize());
    } else {
        reader->storeDesignSize(fileName, EMExtent(designWidth, designHeight));
    }

    gui::Widget* root = readWidgetNode(h.getSubValue(document, "widgetTree"));
    if (!root) {
        return nullptr;
    }
    // The file's values, even when they were refused above.
    if (root->getContentSize().equals(EMExtentZero)) {
        root->setSize(EMExtent(designWidth, designHeight));
    }
    ActionManager::getInstance()->readAnimations(fileName, h.getSubValue(document, "animation"), root);
    return root;
}

gui::Widget* WidgetPropertiesReader::readWidgetNode(const rapidjson::Value& node)
{
    DepthGuard guard(m_depth);
    if (m_depth > kMaxWidgetDepth) {
        EMLog("GUIReader: widget tree deeper than %d levels, the rest is not read", kMaxWidgetDepth);
        return nullptr;
    }
    JsonValueHelper& h = *JsonValueHelper::getInstance();
    const char* className = h.getString(node, "classname", nullptr);
    if (!className) {
        return nullptr;
    }
    gui::Widget* widget = createWidget(className, h.getSubValue(node, "options"));
    if (!widget) {
        return nullptr;
    }
    const int children = h.getArrayCount(node, "children", 0);
    for (int i = 0; i < children; ++i) {
        if (gui::Widget* child = readWidgetNode(h.getSubValueAt(node, "children", i))) {
            attachChild(widget, child);
        }
    }
    return widget;
}

gui::Widget* WidgetPropertiesReader::createWidget(const char* className, const rapidjson::Value& options)
{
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
    return widget;
}

void WidgetPropertiesReader::attachChild(gui::Widget* parent, gui::Widget* child)
{
    parent->addChild(child);
}

} // namespace extension
NS_EM_END
