/*
 * Implements deferred release with a stack of pools. An object added to the stack goes to the
 * current pool, which is pushed on demand, and stays there until pop or finalize clears that pool.
 * The object's m_autoreleaseCount goes up with each entry added and down as entries are cleared,
 * so it must stay in step with the pool arrays.
 */
#include "EMAutoreleasePool.h"

#include "EMArray.h"

NS_EM_BEGIN

namespace {
EMAutoreleasePoolStack* s_sharedPoolStack = nullptr;
}

EMAutoreleasePool::EMAutoreleasePool()
{
    m_managedArray = new EMArray();
    m_managedArray->initWithCapacity(1);
}

EMAutoreleasePool::~EMAutoreleasePool()
{
    EM_SAFE_RELEASE_NULL(m_managedArray);
}

void EMAutoreleasePool::addObject(EMObject* object)
{
    // The array has to retain before the caller's reference is released. A new object goes from
    // one reference to two and back to one; in the other order it would be destroyed here.
    m_managedArray->addObject(object);
    object->m_autoreleaseCount++;
    object->release();
}

void EMAutoreleasePool::removeObject(EMObject* object)
{
    for (uint32_t i = 0; i < object->m_autoreleaseCount; ++i) {
        m_managedArray->removeObject(object, false);
    }
}

void EMAutoreleasePool::clear()
{
    emArray* data = m_managedArray->getData();
    if (data->count == 0) {
        return;
    }
    // Counts first, so an object destroyed by its last release no longer looks pooled.
    for (uint32_t i = data->count; i > 0; --i) {
        data->items[i - 1]->m_autoreleaseCount--;
    }
    m_managedArray->removeAllObjects();
}

EMAutoreleasePoolStack* EMAutoreleasePoolStack::sharedPoolManager()
{
    if (!s_sharedPoolStack) {
        s_sharedPoolStack = new EMAutoreleasePoolStack();
    }
    return s_sharedPoolStack;
}

void EMAutoreleasePoolStack::purgePoolManager()
{
    EM_SAFE_DELETE(s_sharedPoolStack);
}

EMAutoreleasePoolStack::EMAutoreleasePoolStack()
{
    m_poolStack = new EMArray();
    m_poolStack->initWithCapacity(1);
}

EMAutoreleasePoolStack::~EMAutoreleasePoolStack()
{
    // Draining comes first because finalize walks m_poolStack, which is released below.
    finalize();
    m_currentPool = nullptr;
    if (m_poolStack->count() > 0) {
        m_poolStack->removeObjectAtIndex(0, true);
    }
    EM_SAFE_RELEASE_NULL(m_poolStack);
}

void EMAutoreleasePoolStack::finalize()
{
    for (uint32_t i = 0; i < m_poolStack->count(); ++i) {
        static_cast<EMAutoreleasePool*>(m_poolStack->objectAtIndex(i))->clear();
    }
}

void EMAutoreleasePoolStack::push()
{
    EMAutoreleasePool* pool = new EMAutoreleasePool();
    m_currentPool = pool;
    m_poolStack->addObject(pool);
    // The array retained the pool, so dropping the creation reference leaves the stack as its
    // owner; m_currentPool is only a plain pointer.
    pool->release();
}

void EMAutoreleasePoolStack::pop()
{
    if (!m_currentPool) {
        return;
    }
    m_currentPool->clear();
    const uint32_t count = m_poolStack->count();
    if (count > 1) {
        // The pointer moves down before the top pool is removed, since removal destroys that pool.
        // With three pools, index 1 becomes current and index 2 goes.
        m_currentPool = static_cast<EMAutoreleasePool*>(m_poolStack->objectAtIndex(count - 2));
        m_poolStack->removeObjectAtIndex(count - 1, true);
    }
}

void EMAutoreleasePoolStack::removeObject(EMObject* object)
{
    if (m_currentPool) {
        m_currentPool->removeObject(object);
    }
}

void EMAutoreleasePoolStack::addObject(EMObject* object)
{
    // Covers an object added before the first push.
    if (!m_currentPool) {
        push();
    }
    m_currentPool->addObject(object);
}

uint32_t EMAutoreleasePoolStack::poolCount() const
{
    return m_poolStack->count();
}

NS_EM_END
