/*
 * Makes a render node from a description and holds a reference to it until the component exits.
 * serialize picks the maker by resource type and class name and stores the result through setNode;
 * onEnter then attaches it to the owner. So serialize or setNode has to run before onEnter for
 * anything to be added. onExit drops the component's reference, and a later onEnter adds nothing
 * until a new node is set.
 */
#include "EMComRender.h"

#include <string>

#include "EMArmature.h"
#include "EMArmatureAnimation.h"
#include "EMArmatureDataManager.h"
#include "EMCommon.h"
#include "EMComponentDescription.h"
#include "EMFileUtils.h"
#include "EMParticleSystemQuad.h"
#include "EMSprite.h"
#include "EMSpriteFrameCache.h"
#include "EMTMXTiledMap.h"
#include "GUIReader.h"
#include "JsonValueHelper.h"
#include "ObjectFactory.h"
#include "UITouchGroup.h"
#include "UIWidget.h"

NS_EM_BEGIN
namespace extension {

namespace {

EMObject* createEMComRender()
{
    return EMComRender::create();
}

// Matches anywhere in the text and by exact case: "hero.PNG" does not contain ".png".
bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Parses the file once here just to learn the name of the first "armature_data" entry, because the
// armature is created by name and not by path. Returns null when the file cannot be read, the name
// is missing or creation fails.
EMNode* createArmature(const std::string& path, const rapidjson::Value& value)
{
    JsonValueHelper& h = *JsonValueHelper::getInstance();
    rapidjson::Document document;
    if (!EMReadJsonDocument(path, &document)) {
        EMLog("read json file[%s] error!\n", path.c_str());
        return nullptr;
    }
    const char* name = h.getString(h.getSubValueAt(document, "armature_data", 0), "name", nullptr);
    if (!name) {
        EMLog("EMComRender: %s names no armature", path.c_str());
        return nullptr;
    }
    const std::string armatureName = name;
    // The file is registered with the manager first, so that its data is there when the armature
    // is created by name.
    EMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(path);
    EMArmature* armature = EMArmature::create(armatureName.c_str());
    if (!armature) {
        return nullptr;
    }
    // The action comes from the component's description, not from the armature file; without one
    // no animation is started here.
    const char* action = h.getString(value, "selectedactionname", nullptr);
    if (action && armature->getAnimation()) {
        armature->getAnimation()->play(action, -1, -1, -1, 10000);
    }
    return armature;
}

EMNode* createLayout(const std::string& path)
{
    gui::Widget* widget = GUIReader::getInstance()->readLayoutFile(path.c_str());
    if (!widget) {
        return nullptr;
    }
    gui::TouchGroup* group = gui::TouchGroup::create();
    if (group) {
        group->addWidget(widget);
    }
    return group;
}

} // namespace

ObjectTypeInfo g_EMComRenderType("EMComRender", &createEMComRender);

EMComRender::EMComRender()
{
    m_name = "EMComRender";
}

EMComRender::~EMComRender()
{
    // Drops the reference still held if the component dies without onExit.
    EM_SAFE_RELEASE(m_render);
}

EMComRender* EMComRender::create()
{
    EMComRender* component = new EMComRender();
    if (component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

void EMComRender::setNode(EMNode* node)
{
    if (node == m_render) {
        return;
    }
    // The new node is retained before the old one is released, since releasing the old one could
    // otherwise destroy a new node that it alone keeps alive. Null is accepted and clears the
    // field.
    EM_SAFE_RETAIN(node);
    EM_SAFE_RELEASE(m_render);
    m_render = node;
}

void EMComRender::onEnter()
{
    if (m_owner && m_render) {
        m_owner->addChild(m_render, m_render->getZOrder(), m_render->getTag());
    }
}

void EMComRender::onExit()
{
    setNode(nullptr);
}

bool EMComRender::serialize(void* value)
{
    EMComponentDescription description;
    if (!description.read(value, this, true)) {
        return false;
    }
    EMFileUtils* files = EMFileUtils::sharedFileUtils();
    // A missing key becomes an empty string, so the searches below simply fail on it.
    const std::string path = description.path ? files->fullPathForFilename(description.path) : std::string();
    const std::string plist = description.plistFile ? files->fullPathForFilename(description.plistFile) : std::string();
    const std::string& kind = description.className;
    EMNode* node = nullptr;
    // Type 1 is a sprite frame from a sheet, type 0 a file of its own; other types, including the
    // -1 of a missing one, are refused.
    if (description.resourceType == 1) {
        if (kind != "EMSprite") {
            return false;
        }
        const size_t at = plist.find(".plist");
        if (at == std::string::npos) {
            return false;
        }
        // The texture is expected beside the sheet under the same name: "ui/hero.plist" gives
        // "ui/hero.png".
        const std::string texture = plist.substr(0, at) + ".png";
        EMSpriteFrameCache* frames = EMSpriteFrameCache::sharedSpriteFrameCache();
        // The sheet has to be loaded before the frame lookup below can find its frames.
        frames->addFramesFromPlist(plist.c_str(), texture.c_str());
        // The frame goes by the full path of "path", as the sheet must name it.
        if (frames->frameForName(path.c_str())) {
            node = EMSprite::createFromFrameName(path.c_str());
        }
    } else if (description.resourceType == 0) {
        if (kind == "EMSprite" && contains(path, ".png")) {
            node = EMSprite::createFromFile(path.c_str());
        } else if (kind == "EMTMXTiledMap" && contains(path, ".tmx")) {
            node = EMTMXTiledMap::create(path.c_str());
        } else if (kind == "EMParticleSystemQuad" && contains(path, ".plist")) {
            node = EMParticleSystemQuad::create(path.c_str());
            if (node) {
                node->setPosition(EMCoord(0.0f, 0.0f));
            }
        } else if (kind == "EMArmature") {
            node = createArmature(path, *description.value);
        } else if (kind == "GUIComponent") {
            node = createLayout(path);
        } else {
            return false;
        }
    } else {
        return false;
    }
    // Nothing was made (a missing file, an unknown armature, a layout read as null): the component
    // reports it instead of entering with no node.
    if (!node) {
        EMLog("EMComRender: %s %s made no node", kind.c_str(), description.path ? description.path : "");
        return false;
    }
    // Reached only with a node, so a failed serialize leaves the current m_render as it was.
    setNode(node);
    return true;
}

} // namespace extension
NS_EM_END
