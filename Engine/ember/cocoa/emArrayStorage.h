// Plain growable storage under EMArray, the scheduler, the action manager and the dispatchers:
// emArray keeps retained objects, emCArray plain pointers. Both grow by doubling and never shrink.
// "Not found" is UINT_MAX. Main thread only.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMObject;

struct emArray
{
    uint32_t count = 0;
    uint32_t capacity = 0;
    // Slots 0 .. count-1 are in use; each stored object holds one reference owned by the array.
    EMObject** items = nullptr;
};

// Always keeps one free slot after an insert or append.
struct emCArray
{
    uint32_t count = 0;
    uint32_t capacity = 0;
    void** items = nullptr;
};

emArray* emArrayNew(uint32_t capacity);
// Releases every object (last first), frees the record and clears the caller's pointer.
void emArrayFree(emArray** arr);
void emArrayFree(emArray*& arr);
// The same on a record built in a block its owner keeps (kEmArrayRecordBlock bytes, aligned for a
// pointer): an object holding its array's record beside itself reads the count without a jump.
// The free leaves the block to its owner.
constexpr size_t kEmArrayRecordBlock = 64;
emArray* emArrayNewIn(void* block, uint32_t capacity);
void emArrayFreeIn(emArray*& arr);
void emArrayDoubleCapacity(emArray* arr);
void emArrayEnsureExtraCapacity(emArray* arr, uint32_t extra);
uint32_t emArrayGetIndexOfObject(const emArray* arr, const EMObject* object);
bool emArrayContainsObject(const emArray* arr, const EMObject* object);
// No growth: the caller has made room.
void emArrayAppendObject(emArray* arr, EMObject* object);
void emArrayAppendObjectWithResize(emArray* arr, EMObject* object);
// No growth: the caller has made room.
void emArrayAppendArray(emArray* arr, const emArray* plusArr);
void emArrayAppendArrayWithResize(emArray* arr, const emArray* plusArr);
void emArrayInsertObjectAtIndex(emArray* arr, EMObject* object, uint32_t index);
void emArrayRemoveAllObjects(emArray* arr);
void emArrayRemoveObjectAtIndex(emArray* arr, uint32_t index, bool releaseObj = true);
void emArrayRemoveObject(emArray* arr, EMObject* object, bool releaseObj = true);

emCArray* emCArrayNew(uint32_t capacity);
void emCArrayFree(emCArray* arr);
void emCArrayDoubleCapacity(emCArray* arr);
void emCArrayRemoveAllValues(emCArray* arr);
bool emCArrayContainsValue(const emCArray* arr, const void* value);
uint32_t emCArrayGetIndexOfValue(const emCArray* arr, const void* value);
void emCArrayInsertValueAtIndex(emCArray* arr, void* value, uint32_t index);
void emCArrayAppendValue(emCArray* arr, void* value);
void emCArrayRemoveValueAtIndex(emCArray* arr, uint32_t index);
void emCArrayRemoveValue(emCArray* arr, const void* value);

NS_EM_END
