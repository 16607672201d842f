/*
 * Keeps one list of animation objects for each layout file read, in a dictionary owned by a single
 * lazily made manager. Reading builds the list and stores it under a key, and lookup derives the
 * key the same way, so both must go through keyForFile.
 */
#include "ActionManager.h"

#include "ActionObject.h"
#include "EMArray.h"
#include "EMDictionary.h"
#include "JsonValueHelper.h"

NS_EM_BEGIN
namespace extension {

namespace {
ActionManager* s_manager = nullptr;
}

ActionManager* ActionManager::getInstance()
{
    if (!s_manager) {
        s_manager = new ActionManager();
    }
    return s_manager;
}

void ActionManager::purge()
{
    EM_SAFE_RELEASE_NULL(s_manager);
}

ActionManager::ActionManager()
{
    m_actionDic = new EMDictionary();
}

ActionManager::~ActionManager()
{
    if (m_actionDic) {
        m_actionDic->removeAllObjects();
        m_actionDic->release();
    }
}

// "ui/menu/a.json" gives "a.json", and a name without a slash is kept whole. Null and a name
// ending in a slash both give the empty key.
std::string ActionManager::keyForFile(const char* fileName)
{
    std::string name = fileName ? fileName : "";
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

void ActionManager::readAnimations(const char* fileName, const rapidjson::Value& animation, gui::Widget* root)
{
    JsonValueHelper* h = JsonValueHelper::getInstance();
    EMArray* list = EMArray::create();
    const int count = h->getArrayCount(animation, "actionlist", 0);
    for (int i = 0; i < count; ++i) {
        ActionObject* action = new ActionObject();
        action->read(h->getSubValueAt(animation, "actionlist", i), root);
        list->addObject(action);
        // The list holds its own reference, so the one from new is dropped here.
        action->release();
    }
    m_actionDic->setObject(list, keyForFile(fileName));
}

EMArray* ActionManager::getAnimations(const char* fileName) const
{
    return static_cast<EMArray*>(m_actionDic->objectForKey(keyForFile(fileName)));
}

} // namespace extension
NS_EM_END
