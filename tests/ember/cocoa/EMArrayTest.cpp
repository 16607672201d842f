/*
 * Checks the reference counts, order and growth of the retaining EMArray, of the emArray functions
 * and of the emCArray functions, which hold bare pointers. Most checks read retainCount() after a
 * step: a test's own reference counts as one and each slot holding the object adds one, so a wrong
 * total shows a leaked or lost reference. Where the order of destruction matters, tracked objects
 * write their names to the fixture's log. The fixture pushes a pool before each test and purges it
 * afterwards, which is what frees the arrays that the tests take from create() and never release.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "EMArray.h"
#include "EMAutoreleasePool.h"
#include "TrackedObject.h"

USING_NS_EM;

namespace {

class ArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { EMAutoreleasePoolStack::sharedPoolManager()->push(); }
    void TearDown() override { EMAutoreleasePoolStack::purgePoolManager(); }

    EMObject* tracked(const char* name) { return new TrackedObject(name, &log); }
    // TearDown() purges the pools while this vector still exists, so objects that die in the purge
    // can still write to it.
    std::vector<std::string> log;
};

TEST_F(ArrayTest, CapacityDoublesOnlyWhenFull)
{
    EMArray* a = EMArray::create();
    // Capacity after each of five adds: it starts at 1 and doubles only when an add finds no room,
    // so the third add goes from 2 to 4, the fourth fits and the fifth goes to 8.
    const uint32_t expected[] = {1, 2, 4, 4, 8};
    EMObject* o = new EMObject();
    for (uint32_t cap : expected) {
        a->addObject(o);
        EXPECT_EQ(cap, a->capacity());
    }
    EXPECT_EQ(5u, a->count());
    // Five slots hold the same object, each with its own reference, plus the one from new.
    EXPECT_EQ(6u, o->retainCount());
    a->removeAllObjects();
    // Emptying the array drops the references but keeps the storage for reuse.
    EXPECT_EQ(8u, a->capacity());
    EXPECT_EQ(1u, o->retainCount());
    o->release();
}

TEST(ArrayStorageTest, EnsureExtraCapacityDoublesUntilItFits)
{
    emArray* arr = emArrayNew(3);
    EMObject* o = new EMObject();
    for (int i = 0; i < 3; ++i) {
        emArrayAppendObject(arr, o);
    }
    // Three objects plus ten more need 13 slots, and doubling from 3 goes 6, 12, 24, so the result
    // is 24 and not an exact fit.
    emArrayEnsureExtraCapacity(arr, 10);
    EXPECT_EQ(24u, arr->capacity);
    // Given the address of the pointer, the call also sets it to null, which makes the second free
    // below harmless. The form that takes the plain pointer, used for tiny, cannot do that.
    emArrayFree(&arr);
    EXPECT_EQ(nullptr, arr);
    EXPECT_EQ(1u, o->retainCount());
    o->release();
    emArrayFree(&arr);  // null: nothing
    emArray* tiny = emArrayNew(0);
    // A request for no slots still gets one, since doubling zero would never grow.
    EXPECT_EQ(1u, tiny->capacity);
    emArrayFree(tiny);
}

// Small arrays keep their first slots beside their record; every starting size, grown well past
// it, keeps its objects in order and frees them all.
TEST(ArrayStorageTest, ObjectsKeepTheirOrderWhateverTheFirstCapacity)
{
    std::vector<EMObject*> objects;
    for (int i = 0; i < 20; ++i) {
        objects.push_back(new EMObject());
    }
    for (uint32_t first : {0u, 1u, 2u, 5u, 6u, 7u, 16u}) {
        emArray* arr = emArrayNew(first);
        for (EMObject* o : objects) {
            emArrayAppendObjectWithResize(arr, o);
        }
        // Taking out the first object and putting it back shifts the other 19 down and up again,
        // so both moves are checked at every starting size.
        emArrayRemoveObjectAtIndex(arr, 0);
        emArrayInsertObjectAtIndex(arr, objects[0], 0);
        ASSERT_EQ(20u, arr->count) << first;
        for (uint32_t i = 0; i < arr->count; ++i) {
            EXPECT_EQ(objects[i], arr->items[i]) << first << " at " << i;
        }
        emArrayFree(&arr);
    }
    for (EMObject* o : objects) {
        EXPECT_EQ(1u, o->retainCount());
        o->release();
    }
}

// The plain array grows as soon as an add fills it: one value in one slot gives capacity 2, the
// second gives 4, and the third leaves 4 because a slot is still free. It takes addresses of local
// ints, so it cannot retain or release what it holds.
TEST(ArrayStorageTest, PlainArrayKeepsOneSlotFree)
{
    int x = 0, y = 0, z = 0;
    emCArray* c = emCArrayNew(1);
    emCArrayAppendValue(c, &x);
    EXPECT_EQ(1u, c->count);
    EXPECT_EQ(2u, c->capacity);
    emCArrayInsertValueAtIndex(c, &y, 0);
    EXPECT_EQ(4u, c->capacity);
    EXPECT_EQ(&y, c->items[0]);
    EXPECT_EQ(&x, c->items[1]);
    emCArrayInsertValueAtIndex(c, &z, 1);
    EXPECT_EQ(&z, c->items[1]);
    EXPECT_EQ(4u, c->capacity);
    EXPECT_TRUE(emCArrayContainsValue(c, &z));
    emCArrayRemoveValue(c, &z);
    emCArrayRemoveValue(c, &z);  // absent: nothing
    EXPECT_EQ(2u, c->count);
    EXPECT_EQ(&x, c->items[1]);
    emCArrayRemoveValueAtIndex(c, 0);
    EXPECT_EQ(&x, c->items[0]);
    emCArrayRemoveAllValues(c);
    EXPECT_EQ(0u, c->count);
    EXPECT_FALSE(emCArrayContainsValue(c, &x));
    emCArrayFree(c);
    emCArrayFree(nullptr);
}

TEST_F(ArrayTest, LookupsAnswerNotFoundWithUintMax)
{
    EMArray* a = EMArray::create();
    EMObject* o = new EMObject();
    // Indexes are unsigned, so "not found" is the largest value, the same number as UINT_MAX
    // below. Callers must compare with it before using the result as an index.
    EXPECT_EQ(4294967295u, a->indexOfObject(o));
    EXPECT_EQ(nullptr, a->lastObject());
    EXPECT_FALSE(a->containsObject(o));
    a->addObject(o);
    EXPECT_EQ(0u, a->indexOfObject(o));
    EXPECT_EQ(o, a->lastObject());
    EXPECT_EQ(UINT_MAX, a->indexOfObject(a));
    o->release();
}

TEST_F(ArrayTest, RemoveObjectTakesOnlyTheFirstOccurrence)
{
    EMArray* a = EMArray::create();
    EMObject* x = new EMObject();
    EMObject* y = new EMObject();
    a->addObject(x);
    a->addObject(y);
    a->addObject(x);
    a->removeObject(x);
    ASSERT_EQ(2u, a->count());
    EXPECT_EQ(y, a->objectAtIndex(0));
    EXPECT_EQ(x, a->objectAtIndex(1));
    // One reference from new and one from the slot that is left; the removed slot gave its own
    // back.
    EXPECT_EQ(2u, x->retainCount());
    // With false the slot goes but its reference is not released, so it passes to the caller. That
    // is why y is released twice below.
    a->removeObject(y, false);
    EXPECT_EQ(2u, y->retainCount());
    y->release();
    y->release();
    x->release();
}

TEST_F(ArrayTest, RemoveAllReleasesLastFirstAndDestructorToo)
{
    EMArray* a = new EMArray();
    for (const char* n : {"A", "B", "C"}) {
        EMObject* o = tracked(n);
        a->addObject(o);
        // Leaves the array as the only owner, so the object dies, and logs its name, at the moment
        // the array lets go.
        o->release();
    }
    a->removeAllObjects();
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), log);
    log.clear();
    for (const char* n : {"D", "E"}) {
        EMObject* o = tracked(n);
        a->addObject(o);
        o->release();
    }
    a->release();
    EXPECT_EQ((std::vector<std::string>{"E", "D"}), log);
}

TEST_F(ArrayTest, InsertReplaceAndRemoveAtIndexKeepOrder)
{
    EMArray* a = EMArray::create();
    EMObject* o[4];
    for (auto& p : o) {
        p = new EMObject();
    }
    a->addObject(o[0]);
    a->addObject(o[2]);
    a->insertObject(o[1], 1);
    // An index equal to the count is allowed and appends.
    a->insertObject(o[3], 3);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(o[i], a->objectAtIndex(i));
    }
    // Replacing an object with itself must not let it die in between.
    a->replaceObjectAtIndex(2, o[2]);
    EXPECT_EQ(4u, a->count());
    EXPECT_EQ(2u, o[2]->retainCount());
    a->replaceObjectAtIndex(2, o[0]);
    EXPECT_EQ(1u, o[2]->retainCount());
    EXPECT_EQ(o[0], a->objectAtIndex(2));
    // One reference from new and one for each of the slots 0 and 2.
    EXPECT_EQ(3u, o[0]->retainCount());
    a->removeObjectAtIndex(0);
    EXPECT_EQ(o[1], a->objectAtIndex(0));
    EXPECT_EQ(3u, a->count());

    EMArray* b = EMArray::create();
    b->addObjectsFromArray(a);
    // Adding an array to itself must double it once, from 3 to 6, and not chase its own growing
    // count.
    b->addObjectsFromArray(b);
    EXPECT_EQ(6u, b->count());
    EXPECT_EQ(o[3], b->objectAtIndex(5));
    for (auto& p : o) {
        p->release();
    }
}

TEST_F(ArrayTest, DeepCopyCopiesCopyableElementsAndSharesTheRest)
{
    EMArray* inner = EMArray::create();
    EMObject* plain = new EMObject();
    inner->addObject(plain);
    EMArray* a = EMArray::create();
    a->addObject(inner);
    a->addObject(plain);

    EMArray* copy = static_cast<EMArray*>(a->copy());
    ASSERT_NE(nullptr, copy);
    // The caller owns the result of copy(): it has one reference and is in no pool, so it must be
    // released by hand.
    EXPECT_EQ(1u, copy->retainCount());
    EXPECT_EQ(0u, copy->getAutoreleaseCount());
    ASSERT_EQ(2u, copy->count());
    EMObject* innerCopy = copy->objectAtIndex(0);
    EXPECT_NE(inner, innerCopy);
    // Only the copied outer array holds the copied inner one, so releasing the outer one frees
    // both.
    EXPECT_EQ(1u, innerCopy->retainCount());
    EXPECT_EQ(plain, copy->objectAtIndex(1));
    EXPECT_EQ(plain, static_cast<EMArray*>(innerCopy)->objectAtIndex(0));
    copy->release();
    // What remains is the test's own reference, the one in inner and the one in a; the two taken
    // by the copies are gone.
    EXPECT_EQ(3u, plain->retainCount());
    plain->release();

    EMArray* empty = static_cast<EMArray*>(EMArray::create()->copy());
    EXPECT_EQ(1u, empty->capacity());
    empty->release();
}

}  // namespace
