/*
 * Checks the dictionary's lookups, its insertion order, its two kinds of key and its deep copy,
 * and ends with the address-ordered set. The first key stored decides whether a dictionary uses
 * strings or integers, and that choice outlasts the removal of its entries. Elements are linked in
 * insertion order, so the tests read the order by walking from getFirstElement(). Tracked values
 * log their names as they die, which shows when and in which order the dictionary releases them.
 */
#include <gtest/gtest.h>

#include <string>

#include "EMArray.h"
#include "EMAutoreleasePool.h"
#include "EMDictionary.h"
#include "EMInteger.h"
#include "EMSet.h"
#include "EMString.h"
#include "TrackedObject.h"

USING_NS_EM;

namespace {

class DictionaryTest : public ::testing::Test
{
protected:
    void SetUp() override { EMAutoreleasePoolStack::sharedPoolManager()->push(); }
    void TearDown() override { EMAutoreleasePoolStack::purgePoolManager(); }

    // Lists the keys in link order, which is insertion order. Use it with string keys only, as an
    // element with an integer key gives an empty string here.
    std::vector<std::string> strKeys(EMDictionary* d)
    {
        std::vector<std::string> keys;
        for (EMDictElement* e = d->getFirstElement(); e; e = e->getNextElement()) {
            keys.push_back(e->getStrKey());
        }
        return keys;
    }
    std::vector<std::string> log;
};

// A value that checks, when it dies, that its replacement is already stored.
class ReplacedValue : public TrackedObject
{
public:
    // Keeps bare pointers and retains nothing, so the dictionary, the replacement and the flag
    // must all outlive this object.
    ReplacedValue(EMDictionary* dict, EMObject* replacement, std::vector<std::string>* log, bool* seen)
        : TrackedObject("A", log), m_dict(dict), m_replacement(replacement), m_seen(seen) {}
    // Runs inside the setObject() call that drops the last reference, so the lookup sees the
    // dictionary in the middle of a replacement.
    ~ReplacedValue() override { *m_seen = m_dict->objectForKey("x") == m_replacement; }

private:
    EMDictionary* m_dict;
    EMObject* m_replacement;
    bool* m_seen;
};

TEST_F(DictionaryTest, EmptyDictionaryFindsNothingAndAnswersEmptyValue)
{
    EMDictionary* d = EMDictionary::create();
    EXPECT_EQ(0u, d->count());
    // Until a first key is stored both kinds of lookup are allowed, and each finds nothing.
    EXPECT_EQ(EMDictionary::kKeyKindUndecided, d->getKeyKind());
    EXPECT_EQ(nullptr, d->objectForKey("a"));
    EXPECT_EQ(nullptr, d->objectForKey(intptr_t(0)));
    EMString* v = d->valueForKey("a");
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(0u, v->length());
    d->removeObjectForKey("a");
    // The value is there but is no string, so valueForKey() answers an empty string and not null;
    // callers cannot tell this from a missing key.
    d->setObject(EMInteger::create(3), "n");
    EXPECT_EQ(0u, d->valueForKey("n")->length());  // not a string
}

TEST_F(DictionaryTest, ReplacingMovesTheKeyToTheEndAndReleasesTheOldValueLast)
{
    EMDictionary* d = EMDictionary::create();
    EMObject* c = new TrackedObject("C", &log);
    bool replacementStoredFirst = false;
    EMObject* a = new ReplacedValue(d, c, &log, &replacementStoredFirst);
    EMObject* b = new TrackedObject("B", &log);
    d->setObject(a, "x");
    d->setObject(b, "y");
    // With the test's reference gone the dictionary is the only owner, so replacing the value
    // destroys it at once.
    a->release();
    b->release();
    d->setObject(c, "x");
    EXPECT_EQ(std::vector<std::string>{"A"}, log);
    EXPECT_TRUE(replacementStoredFirst);
    EXPECT_EQ((std::vector<std::string>{"y", "x"}), strKeys(d));
    // One reference is the test's and one the dictionary's. Storing the same object again below
    // must leave it at 2 and must not release it on the way.
    EXPECT_EQ(2u, c->retainCount());

    // The same object again under its own key changes nothing.
    d->setObject(c, "x");
    EXPECT_EQ((std::vector<std::string>{"y", "x"}), strKeys(d));
    EXPECT_EQ(2u, c->retainCount());
    c->release();
    EXPECT_EQ(2u, d->count());
}

TEST_F(DictionaryTest, RemovalsReleaseInInsertionOrderAndKeepTheKeyKind)
{
    EMDictionary* d = new EMDictionary();
    for (const char* n : {"A", "B", "C"}) {
        EMObject* o = new TrackedObject(n, &log);
        d->setObject(o, n);
        o->release();
    }
    d->removeObjectForKey("absent");
    EXPECT_EQ(3u, d->count());
    d->removeAllObjects();
    // First in, first released, the opposite of EMArray, which releases its last object first.
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), log);
    EXPECT_EQ(0u, d->count());
    // An emptied dictionary does not go back to undecided: it still expects string keys.
    EXPECT_EQ(EMDictionary::kKeyKindString, d->getKeyKind());
    EXPECT_EQ(nullptr, d->getFirstElement());

    log.clear();
    for (const char* n : {"D", "E", "F"}) {
        EMObject* o = new TrackedObject(n, &log);
        d->setObject(o, n);
        o->release();
    }
    EMArray* keys = EMArray::create();
    keys->addObject(EMString::create("F"));
    keys->addObject(EMString::create("D"));
    // Removal follows the order of the given array, so F goes before D although D was stored
    // first. The keys are matched by their text, not by object.
    d->removeObjectsForKeys(keys);
    d->removeObjectsForKeys(nullptr);
    EXPECT_EQ((std::vector<std::string>{"F", "D"}), log);
    EXPECT_EQ((std::vector<std::string>{"E"}), strKeys(d));
    d->release();
    EXPECT_EQ("E", log.back());
}

TEST_F(DictionaryTest, IterationMayRemoveTheCurrentElement)
{
    EMDictionary* d = EMDictionary::create();
    for (const char* n : {"a", "b", "c", "d"}) {
        d->setObject(EMString::create(n), n);
    }
    EMDictElement* next = nullptr;
    for (EMDictElement* e = d->getFirstElement(); e; e = next) {
        // The next element must be read before the removal, because the current one is gone after
        // it and can no longer be asked.
        next = e->getNextElement();
        if (std::string(e->getStrKey()) != "c") {
            d->removeObjectForElement(e);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"c"}), strKeys(d));
    d->removeObjectForElement(nullptr);
}

TEST_F(DictionaryTest, KeyTextOwnedByTheReplacedEntrySurvivesTheReplacement)
{
    EMDictionary* d = EMDictionary::create();
    EMString* k = new EMString("self");
    d->setObject(k, "self");
    // Leaves the dictionary as the sole owner of the string, so the key text passed below would
    // vanish if the old value were released before the key had been used or copied.
    k->release();
    // The key text lives in the value being replaced and in its element.
    d->setObject(EMString::create("new"), static_cast<EMString*>(d->objectForKey("self"))->getString());
    EXPECT_EQ("new", d->valueForKey("self")->getString());
    // Now the key text belongs to the element that is being replaced, not to its value, so the
    // element too must last until the new entry has its own copy.
    d->setObject(EMString::create("newer"), d->getFirstElement()->getStrKey());
    EXPECT_EQ("newer", d->valueForKey("self")->getString());
    EXPECT_EQ(1u, d->count());
}

TEST_F(DictionaryTest, IntegerKeysArePointerSized)
{
    EMDictionary* d = EMDictionary::create();
    // Does not fit in 32 bits: cut to that size it would become 0 and collide with the first key,
    // and big + 1 would become 1.
    const intptr_t big = intptr_t(1) << 40;
    const intptr_t keys[] = {0, -1, big, big + 1};
    for (intptr_t k : keys) {
        // The low byte serves as a value to recognise: 0 gives 0, -1 gives 255, big gives 0 and
        // big + 1 gives 1.
        d->setObject(EMInteger::create(static_cast<int32_t>(k & 0xff)), k);
    }
    EXPECT_EQ(EMDictionary::kKeyKindInteger, d->getKeyKind());
    EXPECT_EQ(4u, d->count());
    for (intptr_t k : keys) {
        EMInteger* v = static_cast<EMInteger*>(d->objectForKey(k));
        ASSERT_NE(nullptr, v) << k;
        EXPECT_EQ(static_cast<int32_t>(k & 0xff), v->getValue());
    }
    // Finds nothing although big + 1 is stored, so the upper half of the key takes part in the
    // comparison.
    EXPECT_EQ(nullptr, d->objectForKey(intptr_t(1)));
    d->removeObjectForKey(big);
    EXPECT_EQ(nullptr, d->objectForKey(big));
    EXPECT_NE(nullptr, d->objectForKey(big + 1));
    // An element with an integer key answers an empty text and not null.
    EXPECT_STREQ("", d->getFirstElement()->getStrKey());
}

TEST_F(DictionaryTest, LongKeyIsKeptWholeAndFoundAgain)
{
    EMDictionary* d = EMDictionary::create();
    // 300 characters in all; the last 256 also serve below as a key of their own, which must not
    // match.
    const std::string key = std::string(44, 'p') + std::string(256, 'k');
    d->setObject(EMString::create("one"), key);
    d->setObject(EMString::create("two"), key);
    // The second store found the first entry by the whole key and replaced it.
    EXPECT_EQ(1u, d->count());
    ASSERT_NE(nullptr, d->objectForKey(key));
    EXPECT_EQ("two", d->valueForKey(key)->getString());
    EXPECT_EQ(key, d->getFirstElement()->getStrKey());
    // A key that shares only the last 256 characters is another key.
    EXPECT_EQ(nullptr, d->objectForKey(std::string(256, 'k')));
}

TEST_F(DictionaryTest, DeepCopyKeepsKeysAndOrderWithNewValues)
{
    EMDictionary* d = EMDictionary::create();
    EMString* a = EMString::create("1");
    EMString* b = EMString::create("2");
    EMInteger* n = EMInteger::create(9);
    d->setObject(a, "a");
    d->setObject(b, "b");
    d->setObject(n, "n");
    EMDictionary* copy = EMDictionary::createWithDictionary(d);
    // createWithDictionary() hands its result to the pool, whereas the results of copy() below
    // belong to the caller and are released by hand.
    EXPECT_EQ(1u, copy->getAutoreleaseCount());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "n"}), strKeys(copy));
    EMString* ca = static_cast<EMString*>(copy->objectForKey("a"));
    EXPECT_NE(a, ca);
    EXPECT_EQ("1", ca->getString());
    // The copied string is held by the new dictionary alone.
    EXPECT_EQ(1u, ca->retainCount());
    EXPECT_EQ("2", copy->valueForKey("b")->getString());
    // The integer value is shared, not copied, so both dictionaries hold the same object.
    EXPECT_EQ(n, copy->objectForKey("n"));

    EMDictionary* ints = EMDictionary::create();
    ints->setObject(EMString::create("v"), intptr_t(-7));
    EMDictionary* intCopy = static_cast<EMDictionary*>(ints->copy());
    EXPECT_EQ(EMDictionary::kKeyKindInteger, intCopy->getKeyKind());
    EXPECT_EQ("v", static_cast<EMString*>(intCopy->objectForKey(intptr_t(-7)))->getString());
    intCopy->release();

    // Copying a dictionary that has no key kind yet must work too and gives an empty one.
    EMDictionary* undecided = static_cast<EMDictionary*>(EMDictionary::create()->copy());
    EXPECT_EQ(0u, undecided->count());
    undecided->release();
}

TEST_F(DictionaryTest, SetRetainsPerAddAndOrdersByAddress)
{
    EMSet* s = new EMSet();
    EMObject* o = new TrackedObject("o", &log);
    EMObject* p = new TrackedObject("p", &log);
    s->addObject(o);
    s->addObject(o);
    s->addObject(p);
    EXPECT_EQ(2u, s->count());
    // The set lists o once but retains it on both adds: one reference from new and two from the
    // set.
    EXPECT_EQ(3u, o->retainCount());
    EXPECT_TRUE(s->containsObject(o));
    EXPECT_TRUE(*s->begin() < *std::next(s->begin()));

    EMSet* copy = s->copy();
    EXPECT_EQ(2u, copy->count());
    // The copy retains each member once, however often it was added to the original, so o goes
    // from 3 to 4.
    EXPECT_EQ(4u, o->retainCount());
    copy->release();

    s->removeObject(o);
    EXPECT_FALSE(s->containsObject(o));
    // Removal gives back a single reference, from 3 to 2, so the one from the repeated add is
    // still open.
    EXPECT_EQ(2u, o->retainCount());
    s->removeObject(o);  // absent: left alone
    EXPECT_EQ(2u, o->retainCount());
    o->release();
    // Balances the second addObject(); without it o would never die. Code that adds an object
    // twice has to make up for it in the same way.
    o->release();
    p->release();
    EXPECT_EQ(std::vector<std::string>{"o"}, log);
    // The set holds the last reference to p, so p dies with it.
    s->release();
    EXPECT_EQ((std::vector<std::string>{"o", "p"}), log);
}

}  // namespace
