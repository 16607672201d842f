#include "EMObject.h"

#include <atomic>

#include "EMAutoreleasePool.h"
#include "EMDataVisitor.h"

NS_EM_BEGIN

namespace {
// Loader threads construct objects too, so ids are drawn atomically.
std::atomic<uint32_t> s_lastObjectId{0};
}

EMObject* EMCopying::copyWithZone(EMCopyContext* context)
{
    return nullptr;
}

EMObject::EMObject() : m_objectId(++s_lastObjectId)
{
}

EMObject* EMObject::copyWithZone(EMCopyContext* context)
{
    return nullptr;
}

EMObject::~EMObject()
{
    // Only an over-released object dies while a pool still stands for it; take those entries out
    // so the drain does not touch freed memory. No script engine is ever installed, so nobody else
    // needs to hear about the object's end.
    if (m_autoreleaseCount != 0) {
        EMAutoreleasePoolStack::sharedPoolManager()->removeObject(this);
    }
}

bool EMObject::isEqual(const EMObject* object)
{
    return this == object;
}

void EMObject::acceptVisitor(EMDataVisitor& visitor)
{
    visitor.visitObject(this);
}

void EMObject::release()
{
    if (--m_referenceCount == 0) {
        delete this;
    }
}

EMObject* EMObject::autorelease()
{
    EMAutoreleasePoolStack::sharedPoolManager()->addObject(this);
    return this;
}

NS_EM_END
