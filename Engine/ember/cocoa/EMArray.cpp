/*
 * Gives the emArray storage functions the form of a reference-counted list object. The constructor
 * already runs initWithCapacity, so m_data is set before a method can use it. Index arguments are
 * passed on without a check here.
 */
#include "EMArray.h"

#include "EMDataVisitor.h"

NS_EM_BEGIN

EMArray::EMArray()
{
    init();
}

EMArray::~EMArray()
{
    emArrayFreeIn(m_data);
}

EMArray* EMArray::create()
{
    // The creation reference goes to the autorelease pool, so a caller that keeps the array must
    // retain it.
    EMArray* array = new EMArray();
    array->autorelease();
    return array;
}

EMArray* EMArray::createWithCapacity(uint32_t capacity)
{
    EMArray* array = new EMArray();
    array->initWithCapacity(capacity);
    array->autorelease();
    return array;
}

bool EMArray::init()
{
    return initWithCapacity(1);
}

bool EMArray::initWithCapacity(uint32_t capacity)
{
    // m_data is still null when the constructor gets here. On a later call the old storage is
    // given up before m_record is used again, so earlier contents are not carried over.
    emArrayFreeIn(m_data);
    m_data = emArrayNewIn(m_record, capacity);
    return true;
}

EMObject* EMArray::lastObject() const
{
    return m_data->count > 0 ? m_data->items[m_data->count - 1] : nullptr;
}

uint32_t EMArray::indexOfObject(const EMObject* object) const
{
    return emArrayGetIndexOfObject(m_data, object);
}

bool EMArray::containsObject(const EMObject* object) const
{
    return emArrayContainsObject(m_data, object);
}

void EMArray::addObject(EMObject* object)
{
    emArrayAppendObjectWithResize(m_data, object);
}

void EMArray::addObjectsFromArray(const EMArray* otherArray)
{
    emArrayAppendArrayWithResize(m_data, otherArray->m_data);
}

void EMArray::insertObject(EMObject* object, uint32_t index)
{
    emArrayInsertObjectAtIndex(m_data, object, index);
}

void EMArray::removeObject(EMObject* object, bool releaseObj)
{
    emArrayRemoveObject(m_data, object, releaseObj);
}

void EMArray::removeObjectAtIndex(uint32_t index, bool releaseObj)
{
    emArrayRemoveObjectAtIndex(m_data, index, releaseObj);
}

void EMArray::replaceObjectAtIndex(uint32_t index, EMObject* object)
{
    // Replacing index 1 of [A, B, C] with X passes through [A, X, B, C]: the insertion pushes B to
    // index + 1, where it is then removed. The list is briefly one entry longer.
    emArrayInsertObjectAtIndex(m_data, object, index);
    emArrayRemoveObjectAtIndex(m_data, index + 1, true);
}

void EMArray::removeAllObjects()
{
    emArrayRemoveAllObjects(m_data);
}

EMObject* EMArray::copyWithZone(EMCopyContext* context)
{
    EMArray* copy = new EMArray();
    copy->initWithCapacity(m_data->count);
    for (uint32_t i = 0; i < m_data->count; ++i) {
        EMObject* element = m_data->items[i];
        EMObject* elementCopy = element->copy();
        if (elementCopy) {
            copy->addObject(elementCopy);
            // addObject took its own reference, so the one from copy() must go or the element
            // would outlive the array.
            elementCopy->release();
        } else {
            // Boxed numbers and plain objects cannot be copied; they hold no mutable state, so
            // sharing them keeps every index of the copy in line with the source.
            copy->addObject(element);
        }
    }
    // Not autoreleased: the caller owns the returned reference.
    return copy;
}

void EMArray::acceptVisitor(EMDataVisitor& visitor)
{
    visitor.visitArray(this);
}

NS_EM_END
