// The engine's ordered, retaining object list (node children, action lists, the autorelease pools).
// Indexes are the caller's duty. Main thread only.
#pragma once

#include "EMObject.h"
#include "emArrayStorage.h"

NS_EM_BEGIN

class EMArray : public EMObject
{
public:
    EMArray();
    // The record lives inside the object: copies are made with copy(), never by value.
    EMArray(const EMArray&) = delete;
    EMArray& operator=(const EMArray&) = delete;
    // A deep copy: every element copied, the new array the copies' only owner.
    EMObject* copyWithZone(EMCopyContext* context) override;
    ~EMArray() override;
    void acceptVisitor(EMDataVisitor& visitor) override;

    static EMArray* create();
    static EMArray* createWithCapacity(uint32_t capacity);
    bool init();
    bool initWithCapacity(uint32_t capacity);

    uint32_t count() const { return m_data->count; }
    uint32_t capacity() const { return m_data->capacity; }
    EMObject* objectAtIndex(uint32_t index) const { return m_data->items[index]; }
    EMObject* lastObject() const;
    uint32_t indexOfObject(const EMObject* object) const;
    bool containsObject(const EMObject* object) const;

    void addObject(EMObject* object);
    void addObjectsFromArray(const EMArray* otherArray);
    void insertObject(EMObject* object, uint32_t index);
    void removeObject(EMObject* object, bool releaseObj = true);
    void removeObjectAtIndex(uint32_t index, bool releaseObj = true);
    // The new object is retained before the old slot is released, so replacing an object with
    // itself keeps it alive.
    void replaceObjectAtIndex(uint32_t index, EMObject* object);
    void removeAllObjects();

    // The storage, for code that walks the slots directly.
    emArray* getData() const { return m_data; }

private:
    emArray* m_data = nullptr;
    // The record (and the first slots) lives here, in the array object itself.
    alignas(alignof(void*)) unsigned char m_record[kEmArrayRecordBlock];
};

NS_EM_END
