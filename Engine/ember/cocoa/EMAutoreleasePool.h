// Deferred release. A pool holds one entry (and one reference) per autorelease call and gives them
// back, last first, when drained; the stack's current pool is the one autorelease feeds. The
// director pushes the first pool and drains it once per frame. Main thread only: loader threads
// hand their objects over with the creation reference instead of autoreleasing them.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMArray;

class EMAutoreleasePool : public EMObject
{
public:
    EMAutoreleasePool();
    ~EMAutoreleasePool() override;

    // Takes over one of the caller's references: retained by the pool, released once here.
    void addObject(EMObject* object);
    // Drops every entry of the object without releasing (its destructor is already running).
    void removeObject(EMObject* object);
    // Releases every entry, last first.
    void clear();

    EMArray* getManagedArray() const { return m_managedArray; }

private:
    EMArray* m_managedArray = nullptr;
};

class EMAutoreleasePoolStack
{
public:
    static EMAutoreleasePoolStack* sharedPoolManager();
    static void purgePoolManager();

    EMAutoreleasePoolStack();
    ~EMAutoreleasePoolStack();

    // Drains every pool, bottom first.
    void finalize();
    void push();
    // Drains the current pool; the last pool stays on the stack and is reused.
    void pop();
    void removeObject(EMObject* object);
    void addObject(EMObject* object);

    EMAutoreleasePool* getCurrentPool() const { return m_currentPool; }
    uint32_t poolCount() const;

private:
    // Holds the only reference to each pool; the bottom pool at index 0.
    EMArray* m_poolStack = nullptr;
    EMAutoreleasePool* m_currentPool = nullptr;
};

NS_EM_END
