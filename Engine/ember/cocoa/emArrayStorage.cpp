/*
 * Implements two doubling arrays: one that retains the objects it stores and one that keeps bare
 * pointers. A record of the retaining kind starts out with its slots either inside its own 64-byte
 * block or in a heap block, and where the slots are decides how they grow and how they are freed.
 * The functions that grow make room first and then use the plain append; the plain appends of the
 * retaining kind trust the caller for room. The bare-pointer array instead keeps a spare slot at
 * all times, so its append writes first and grows afterwards.
 */
#include "emArrayStorage.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "EMObject.h"
#include "EMObjectHeap.h"

NS_EM_BEGIN

namespace {
// Passing null makes realloc act as malloc, which is how callers get a first block. Slots beyond
// the old contents are left uninitialised.
template <typename T>
T* growSlots(T* items, uint32_t capacity)
{
    // Allocation failures are not recoverable here; a null result stops the run plainly.
    T* grown = static_cast<T*>(std::realloc(items, sizeof(T) * capacity));
    if (!grown) {
        EM_FATAL("Ember: out of memory growing an array");
    }
    return grown;
}
}

namespace {

// A record's block holds its first slots too, so a walk over a short list (a node's children, an
// armature's bones and tweens) reads its count and its items from one cache line; slots that
// outgrow it move to a block of their own. Records of their own come from the object heap, beside
// the objects that own them.
const uint32_t kInlineSlots = uint32_t((kEmArrayRecordBlock - sizeof(emArray)) / sizeof(EMObject*));

EMObject** inlineSlots(emArray* arr)
{
    return reinterpret_cast<EMObject**>(reinterpret_cast<unsigned char*>(arr) + sizeof(emArray));
}

} // namespace

emArray* emArrayNewIn(void* block, uint32_t capacity)
{
    // Growth works by doubling, and doubling zero would stay at zero and keep
    // emArrayEnsureExtraCapacity() looping.
    if (capacity == 0) {
        capacity = 1;
    }
    static_assert(sizeof(emArray) % alignof(EMObject*) == 0, "the slots follow the record aligned");
    emArray* arr = new (block) emArray;
    arr->capacity = capacity;
    if (capacity <= kInlineSlots) {
        arr->items = inlineSlots(arr);
        std::memset(arr->items, 0, sizeof(EMObject*) * capacity);
    } else {
        arr->items = static_cast<EMObject**>(std::calloc(capacity, sizeof(EMObject*)));
        if (!arr->items) {
            EM_FATAL("Ember: out of memory creating an array");
        }
    }
    return arr;
}

void emArrayFreeIn(emArray*& arr)
{
    if (!arr) {
        return;
    }
    // The objects must be released while the slots still exist, so this comes before the free.
    emArrayRemoveAllObjects(arr);
    // The pointer, not the capacity, tells where the slots are: inline ones belong to the record's
    // block and must not reach free().
    if (arr->items != inlineSlots(arr)) {
        std::free(arr->items);
    }
    arr->~emArray();
    arr = nullptr;
}

emArray* emArrayNew(uint32_t capacity)
{
    return emArrayNewIn(EMObjectHeap::allocate(kEmArrayRecordBlock), capacity);
}

void emArrayFree(emArray** arr)
{
    if (!arr || !*arr) {
        return;
    }
    // The address is kept aside because emArrayFreeIn() clears the caller's pointer, and the block
    // still has to go back to the object heap.
    void* block = *arr;
    emArrayFreeIn(*arr);
    EMObjectHeap::free(block, kEmArrayRecordBlock);
}

void emArrayFree(emArray*& arr)
{
    emArrayFree(&arr);
}

void emArrayDoubleCapacity(emArray* arr)
{
    const uint32_t old = arr->capacity;
    arr->capacity *= 2;
    // Inline slots never came from malloc, so realloc cannot take them. Their contents are copied
    // to a fresh block, and from then on the array grows through realloc.
    if (arr->items == inlineSlots(arr)) {
        EMObject** grown = growSlots<EMObject*>(nullptr, arr->capacity);
        std::memcpy(grown, arr->items, sizeof(EMObject*) * old);
        arr->items = grown;
    } else {
        arr->items = growSlots(arr->items, arr->capacity);
    }
}

// Doubles until the extra slots fit: with capacity 4, count 3 and extra 6, it goes to 8 and then
// 16, because 9 slots are needed.
void emArrayEnsureExtraCapacity(emArray* arr, uint32_t extra)
{
    while (arr->capacity < arr->count + extra) {
        emArrayDoubleCapacity(arr);
    }
}

// Compares addresses in a linear scan and gives the first match, so an object stored twice is
// found at its lower index.
uint32_t emArrayGetIndexOfObject(const emArray* arr, const EMObject* object)
{
    for (uint32_t i = 0; i < arr->count; ++i) {
        if (arr->items[i] == object) {
            return i;
        }
    }
    return UINT_MAX;
}

bool emArrayContainsObject(const emArray* arr, const EMObject* object)
{
    return emArrayGetIndexOfObject(arr, object) != UINT_MAX;
}

// The object must not be null, since it is retained without a check.
void emArrayAppendObject(emArray* arr, EMObject* object)
{
    object->retain();
    arr->items[arr->count] = object;
    arr->count++;
}

void emArrayAppendObjectWithResize(emArray* arr, EMObject* object)
{
    emArrayEnsureExtraCapacity(arr, 1);
    emArrayAppendObject(arr, object);
}

void emArrayAppendArray(emArray* arr, const emArray* plusArr)
{
    // Read the count first: appending an array to itself must stop at its original end.
    const uint32_t n = plusArr->count;
    for (uint32_t i = 0; i < n; ++i) {
        emArrayAppendObject(arr, plusArr->items[i]);
    }
}

void emArrayAppendArrayWithResize(emArray* arr, const emArray* plusArr)
{
    // Growing up front also suits appending an array to itself: the copy loop reads its items from
    // the slots as they are after the move.
    emArrayEnsureExtraCapacity(arr, plusArr->count);
    emArrayAppendArray(arr, plusArr);
}

void emArrayInsertObjectAtIndex(emArray* arr, EMObject* object, uint32_t index)
{
    emArrayEnsureExtraCapacity(arr, 1);
    // The index may be at most count, or this unsigned difference wraps. With count 3 and index 1,
    // slots 1 and 2 move to 2 and 3; with index 3 nothing moves.
    const uint32_t remaining = arr->count - index;
    if (remaining > 0) {
        std::memmove(&arr->items[index + 1], &arr->items[index], sizeof(EMObject*) * remaining);
    }
    object->retain();
    arr->items[index] = object;
    arr->count++;
}

void emArrayRemoveAllObjects(emArray* arr)
{
    // The count drops before each release, so a destructor that looks at the array sees it
    // without the object being destroyed.
    while (arr->count > 0) {
        arr->count--;
        arr->items[arr->count]->release();
    }
}

// With releaseObj false the slot is dropped but its reference is not, so the caller takes that
// reference over. The index must be below count.
void emArrayRemoveObjectAtIndex(emArray* arr, uint32_t index, bool releaseObj)
{
    if (releaseObj && arr->items[index]) {
        arr->items[index]->release();
    }
    arr->count--;
    // Count has already dropped, so this is the number of slots behind the gap: from count 5 and
    // index 1, slots 2 to 4 move down to 1 to 3.
    const uint32_t remaining = arr->count - index;
    if (remaining > 0) {
        std::memmove(&arr->items[index], &arr->items[index + 1], sizeof(EMObject*) * remaining);
    }
}

// Takes out the first occurrence only and does nothing when the object is absent.
void emArrayRemoveObject(emArray* arr, EMObject* object, bool releaseObj)
{
    const uint32_t index = emArrayGetIndexOfObject(arr, object);
    if (index != UINT_MAX) {
        emArrayRemoveObjectAtIndex(arr, index, releaseObj);
    }
}

emCArray* emCArrayNew(uint32_t capacity)
{
    if (capacity == 0) {
        capacity = 1;
    }
    emCArray* arr = new emCArray;
    arr->capacity = capacity;
    arr->items = growSlots<void*>(nullptr, capacity);
    return arr;
}

void emCArrayFree(emCArray* arr)
{
    if (!arr) {
        return;
    }
    arr->count = 0;
    std::free(arr->items);
    delete arr;
}

void emCArrayDoubleCapacity(emCArray* arr)
{
    arr->capacity *= 2;
    arr->items = growSlots(arr->items, arr->capacity);
}

// Forgets the values but keeps the slots for reuse; what the pointers refer to is left alone.
void emCArrayRemoveAllValues(emCArray* arr)
{
    arr->count = 0;
}

uint32_t emCArrayGetIndexOfValue(const emCArray* arr, const void* value)
{
    for (uint32_t i = 0; i < arr->count; ++i) {
        if (arr->items[i] == value) {
            return i;
        }
    }
    return UINT_MAX;
}

bool emCArrayContainsValue(const emCArray* arr, const void* value)
{
    return emCArrayGetIndexOfValue(arr, value) != UINT_MAX;
}

void emCArrayInsertValueAtIndex(emCArray* arr, void* value, uint32_t index)
{
    // Equality is enough because count stays below capacity between calls. With count 3 and
    // capacity 4 it grows to 8, so a slot is still free after the insert.
    if (arr->count + 1 == arr->capacity) {
        emCArrayDoubleCapacity(arr);
    }
    const uint32_t remaining = arr->count - index;
    if (remaining > 0) {
        std::memmove(&arr->items[index + 1], &arr->items[index], sizeof(void*) * remaining);
    }
    arr->count++;
    arr->items[index] = value;
}

void emCArrayAppendValue(emCArray* arr, void* value)
{
    arr->items[arr->count] = value;
    arr->count++;
    // Keep one slot free so the next append never writes past the end.
    if (arr->count >= arr->capacity) {
        emCArrayDoubleCapacity(arr);
    }
}

void emCArrayRemoveValueAtIndex(emCArray* arr, uint32_t index)
{
    arr->count--;
    const uint32_t remaining = arr->count - index;
    if (remaining > 0) {
        std::memmove(&arr->items[index], &arr->items[index + 1], sizeof(void*) * remaining);
    }
}

// Removes the first match only; a value stored twice needs two calls.
void emCArrayRemoveValue(emCArray* arr, const void* value)
{
    const uint32_t index = emCArrayGetIndexOfValue(arr, value);
    if (index != UINT_MAX) {
        emCArrayRemoveValueAtIndex(arr, index);
    }
}

NS_EM_END
