/*
 * Keeps its elements alive by retaining them on the way in and releasing them on removal or when
 * the set dies.
 */
#include "EMSet.h"

#include "EMDataVisitor.h"

NS_EM_BEGIN

EMSet::~EMSet()
{
    for (EMObject* object : m_set) {
        object->release();
    }
    m_set.clear();
}

EMSet* EMSet::create()
{
    EMSet* set = new EMSet();
    set->autorelease();
    return set;
}

EMSet* EMSet::copy() const
{
    EMSet* copy = new EMSet();
    for (EMObject* object : m_set) {
        copy->addObject(object);
    }
    return copy;
}

void EMSet::addObject(EMObject* object)
{
    object->retain();
    m_set.insert(object);
}

void EMSet::removeObject(EMObject* object)
{
    auto it = m_set.find(object);
    if (it != m_set.end()) {
        // The entry goes first, since the release may destroy the object and the set must not
        // still list it.
        m_set.erase(it);
        object->release();
    }
}

void EMSet::acceptVisitor(EMDataVisitor& visitor)
{
    visitor.visitSet(this);
}

NS_EM_END
