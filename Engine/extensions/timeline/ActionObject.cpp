/*
 * Loads a layout animation from JSON and keeps its tracks on a common frame length. read() sets
 * the unit time first, then builds each track, passes it that value and adds it to the list,
 * measuring spans as it goes.
 */
#include "ActionObject.h"

#include <cstdint>

#include "ActionNode.h"
#include "EMArray.h"
#include "EMDirector.h"
#include "EMScheduler.h"
#include "JsonValueHelper.h"

NS_EM_BEGIN
namespace extension {

ActionObject::ActionObject()
{
    m_actionNodeList = EMArray::create();
    m_actionNodeList->retain();
    m_scheduler = EMDirector::sharedDirector()->getScheduler();
    EM_SAFE_RETAIN(m_scheduler);
}

ActionObject::~ActionObject()
{
    EM_SAFE_RELEASE(m_actionNodeList);
    EM_SAFE_RELEASE(m_scheduler);
}

void ActionObject::read(const rapidjson::Value& dic, gui::Widget* root)
{
    JsonValueHelper* h = JsonValueHelper::getInstance();
    setName(h->getString(dic, "name", ""));
    setLoop(h->getBool(dic, "loop", false));
    // A file without the key runs at 0 seconds a frame: the 0.1 of a new object only holds until read.
    setUnitTime(h->getFloat(dic, "unittime", 0.0f));
    int64_t longest = 0;
    const int nodes = h->getArrayCount(dic, "actionnodelist", 0);
    // A missing or empty list leaves the span, and so the total time, at 0.
    for (int i = 0; i < nodes; ++i) {
        ActionNode* node = new ActionNode();
        node->read(h->getSubValueAt(dic, "actionnodelist", i), root);
        node->setUnitTime(m_unitTime);
        m_actionNodeList->addObject(node);
        // Widened before subtracting, so far-apart int indices cannot overflow.
        const int64_t span = int64_t(node->getLastFrameIndex()) - int64_t(node->getFirstFrameIndex());
        if (i == 0 || span > longest) {
            longest = span;
        }
        // The list holds its own reference; this drops the one from new.
        node->release();
    }
    // Frames 5 to 35 at 0.1 give 30 * 0.1 = 3 seconds.
    m_totalTime = float(longest) * m_unitTime;
}

void ActionObject::setUnitTime(float unitTime)
{
    m_unitTime = unitTime;
    for (uint32_t i = 0; i < m_actionNodeList->count(); ++i) {
        static_cast<ActionNode*>(m_actionNodeList->objectAtIndex(i))->setUnitTime(unitTime);
    }
}

} // namespace extension
NS_EM_END
