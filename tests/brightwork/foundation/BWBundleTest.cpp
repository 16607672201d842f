/*
 * Checks a key-value store whose entries carry a type: a value comes back through the getter of
 * its own type, and the other getters give zero or null. One helper asks all twelve getters about
 * a single key, and the round-trip test calls it after each put. The other tests cover
 * replacement, copying of texts, null keys, and clones that share raw pointers but not text
 * buffers. Bundles are reference counted, so each test either releases its own or leaves that to a
 * pool.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "BWBundle.h"
#include "EMAutoreleasePool.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Puts one type under "k" and reads it back through every getter: only the own getter sees it.
void ExpectOnly(BWBundle* b, BWBundle::Tag tag)
{
    // The stored value must differ from zero, because a zero could not be told from a getter that
    // found nothing of its type.
    EXPECT_EQ(b->GetInt8("k") != 0, tag == BWBundle::TAG_INT8);
    EXPECT_EQ(b->GetUInt8("k") != 0, tag == BWBundle::TAG_UINT8);
    EXPECT_EQ(b->GetInt16("k") != 0, tag == BWBundle::TAG_INT16);
    EXPECT_EQ(b->GetUInt16("k") != 0, tag == BWBundle::TAG_UINT16);
    EXPECT_EQ(b->GetInt32("k") != 0, tag == BWBundle::TAG_INT32);
    EXPECT_EQ(b->GetUInt32("k") != 0, tag == BWBundle::TAG_UINT32);
    EXPECT_EQ(b->GetInt64("k") != 0, tag == BWBundle::TAG_INT64);
    EXPECT_EQ(b->GetUInt64("k") != 0, tag == BWBundle::TAG_UINT64);
    EXPECT_EQ(b->GetFloat("k") != 0.0f, tag == BWBundle::TAG_FLOAT);
    EXPECT_EQ(b->GetDouble("k") != 0.0, tag == BWBundle::TAG_DOUBLE);
    EXPECT_EQ(b->GetString("k") != nullptr, tag == BWBundle::TAG_STRING);
    EXPECT_EQ(b->GetPointer("k") != nullptr, tag == BWBundle::TAG_POINTER);
}

} // namespace

TEST(BWBundle, EveryTypeRoundTripsAndOtherGettersGiveZero)
{
    BWBundle* b = BWBundle::CreateRetained();
    int target = 0;
    // Each put replaces the entry under the same key, so nothing is cleared in between. The values
    // lie at the edges of their types to expose a wrong width or sign: 255 read as a signed byte
    // would be -1.
    b->PutInt8("k", -128);
    EXPECT_EQ(b->GetInt8("k"), -128);
    ExpectOnly(b, BWBundle::TAG_INT8);
    b->PutUInt8("k", 255);
    EXPECT_EQ(b->GetUInt8("k"), 255);
    ExpectOnly(b, BWBundle::TAG_UINT8);
    b->PutInt16("k", -32768);
    EXPECT_EQ(b->GetInt16("k"), -32768);
    ExpectOnly(b, BWBundle::TAG_INT16);
    b->PutUInt16("k", 65535);
    EXPECT_EQ(b->GetUInt16("k"), 65535);
    ExpectOnly(b, BWBundle::TAG_UINT16);
    b->PutInt32("k", std::numeric_limits<int32_t>::min());
    EXPECT_EQ(b->GetInt32("k"), std::numeric_limits<int32_t>::min());
    ExpectOnly(b, BWBundle::TAG_INT32);
    b->PutUInt32("k", 4000000000u);
    EXPECT_EQ(b->GetUInt32("k"), 4000000000u);
    ExpectOnly(b, BWBundle::TAG_UINT32);
    b->PutInt64("k", -5000000000ll);
    EXPECT_EQ(b->GetInt64("k"), -5000000000ll);
    ExpectOnly(b, BWBundle::TAG_INT64);
    // The top bit is set, so the value does not fit a signed 64-bit integer.
    b->PutUInt64("k", 0xFEDCBA9876543210ull);
    EXPECT_EQ(b->GetUInt64("k"), 0xFEDCBA9876543210ull);
    ExpectOnly(b, BWBundle::TAG_UINT64);
    b->PutFloat("k", 0.25f);
    EXPECT_EQ(b->GetFloat("k"), 0.25f);
    ExpectOnly(b, BWBundle::TAG_FLOAT);
    b->PutDouble("k", 1.0 / 3.0);
    EXPECT_EQ(b->GetDouble("k"), 1.0 / 3.0);
    ExpectOnly(b, BWBundle::TAG_DOUBLE);
    b->PutString("k", "text");
    EXPECT_STREQ(b->GetString("k"), "text");
    ExpectOnly(b, BWBundle::TAG_STRING);
    b->PutPointer("k", &target);
    EXPECT_EQ(b->GetPointer("k"), &target);
    ExpectOnly(b, BWBundle::TAG_POINTER);
    b->release();
}

TEST(BWBundle, ReplacedTypeCopiedTextsAndNullKeys)
{
    BWBundle* b = BWBundle::CreateRetained();
    b->PutInt32("sel", 5);
    b->PutString("sel", "hero");
    EXPECT_EQ(b->GetInt32("sel"), 0);
    EXPECT_STREQ(b->GetString("sel"), "hero");
    EXPECT_EQ(b->GetString("missing"), nullptr);

    char source[] = "abc";
    b->PutString("t", source);
    source[0] = 'X';
    EXPECT_STREQ(b->GetString("t"), "abc");
    // A null text is stored as an empty one, so it stays distinct from a missing key, which gives
    // null.
    b->PutString("empty", nullptr);
    EXPECT_STREQ(b->GetString("empty"), "");

    // A put under a null key is ignored, so the 3 cannot be read back.
    b->PutInt32(nullptr, 3);
    EXPECT_EQ(b->GetInt32(nullptr), 0);
    EXPECT_EQ(b->GetString(nullptr), nullptr);
    // Keys compare byte by byte.
    b->PutUInt32("Key", 1);
    EXPECT_EQ(b->GetUInt32("key"), 0u);
    b->release();
}

TEST(BWBundle, CloneCopiesValuesAndSharesPointers)
{
    // The test's own pool decides when the two bundles die; the pop at the end frees them, and
    // neither may be released by hand.
    EMAutoreleasePoolStack::sharedPoolManager()->push();
    int target = 0;
    BWBundle* b = BWBundle::Create();
    b->PutDouble("d", 2.5);
    b->PutString("s", "one");
    b->PutPointer("p", &target);
    b->PutUInt64("id", 1ull << 40);
    BWBundle* c = BWBundle::Clone(b);
    ASSERT_NE(c, b);
    // Changing the source after cloning shows that the clone has its own entries.
    b->PutString("s", "changed");
    EXPECT_EQ(c->GetDouble("d"), 2.5);
    EXPECT_EQ(c->GetFloat("d"), 0.0f);
    EXPECT_STREQ(c->GetString("s"), "one");
    // This compares addresses, not characters: the two bundles must not share a text buffer.
    EXPECT_NE(c->GetString("s"), b->GetString("s"));
    EXPECT_EQ(c->GetPointer("p"), &target);
    EXPECT_EQ(c->GetUInt64("id"), 1ull << 40);
    // Both were autoreleased: the pool holds the only references.
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_EQ(c->getAutoreleaseCount(), 1u);
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
}
