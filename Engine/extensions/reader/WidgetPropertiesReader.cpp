/*
 * Runs the file-level steps in a fixed order: sprite sheets first, so that frame names met in the
 * tree can already be found in the cache, then the design size, the widget nodes, and last the
 * animations, which need the finished root. The subclass supplies readWidgetNode, and m_filePath,
 * set at the start, serves localPath throughout.
 */
#include "WidgetPropertiesReader.h"

#include <cstdio>

#include "ActionManager.h"
#include "EMDirector.h"
#include "EMSpriteFrameCache.h"
#include "GUIReader.h"
#include "JsonValueHelper.h"
#include "UIWidget.h"

NS_EM_BEGIN
namespace extension {

// Joins without adding a separator, so the folder must end in its own slash: "ui/" and "a.png"
// give "ui/a.png".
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
    // Negated tests, so that a not-a-number, which fails any comparison, also falls back to the
    // window size.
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

} // namespace extension
NS_EM_END
