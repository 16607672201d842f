// Root of every engine object: a process-unique id, a reference count and the bookkeeping for
// deferred release through the autorelease pools. Counts belong to the main thread; objects may be
// constructed on loader threads (the id counter is atomic) and handed over with their creation
// reference.
#pragma once

#include <cstddef>
#include <cstdint>

#include "EMObjectHeap.h"
#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMObject;
class EMDataVisitor;

// What copyWithZone receives: the object a more derived class has already allocated, so each class
// in the chain fills its own fields into the same copy. Null object = allocate your own.
struct EMCopyContext
{
    explicit EMCopyContext(EMObject* copyObject = nullptr) : m_pCopyObject(copyObject) {}
    EMObject* getCopyObject() const { return m_pCopyObject; }

    EMObject* m_pCopyObject = nullptr;
};

// The one copy protocol of every copyable class.
class EMCopying
{
public:
    virtual EMObject* copyWithZone(EMCopyContext* context);
    virtual ~EMCopying() {}
};

class EMObject : public EMCopying
{
public:
    // Every engine object's block comes from the object heap (EMObjectHeap.h).
    static void* operator new(size_t size) { return EMObjectHeap::allocate(size); }
    static void operator delete(void* block, size_t size) { EMObjectHeap::free(block, size); }

    EMObject();
    // The base object holds no state worth copying.
    EMObject* copyWithZone(EMCopyContext* context) override;
    ~EMObject() override;
    // Identity; value classes compare contents.
    virtual bool isEqual(const EMObject* object);
    virtual void acceptVisitor(EMDataVisitor& visitor);
    // Per-frame hook for scheduled objects.
    virtual void update(float dt) {}
    // Asks memory for what the next update reads, in stages: the scheduler's walk calls stage 2,
    // then 1, then 0, each some targets ahead of the update, so that each stage finds in the cache
    // the pointers the one before asked for. A hint only: it changes nothing.
    static constexpr int kPrefetchStages = 3;
    virtual void prefetchUpdate(int stage) const {}

    void retain() { ++m_referenceCount; }
    // Destroys the object when the last owner lets go.
    void release();
    // Hands one of the caller's references to the current pool; the count stays as it was.
    EMObject* autorelease();
    // A new object owned by the caller, or null for classes that cannot be copied.
    EMObject* copy() { return copyWithZone(nullptr); }

    uint32_t retainCount() const { return m_referenceCount; }
    uint32_t getAutoreleaseCount() const { return m_autoreleaseCount; }
    uint32_t getObjectId() const { return m_objectId; }
    int32_t getScriptId() const { return m_scriptId; }
    void setScriptId(int32_t scriptId) { m_scriptId = scriptId; }

private:
    friend class EMAutoreleasePool;

    uint32_t m_objectId = 0;
    int32_t m_scriptId = 0;
    uint32_t m_referenceCount = 1;
    uint32_t m_autoreleaseCount = 0;
};

NS_EM_END
