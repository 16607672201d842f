/*
 * Checks the string object, the boxed number types and the version text. The fixture pushes an
 * autorelease pool before each test and purges the pool manager after it, so objects from create()
 * need no release. Objects from new or copy() are owned by the test, which releases them itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "EMAutoreleasePool.h"
#include "EMBool.h"
#include "EMDouble.h"
#include "EMFloat.h"
#include "EMInteger.h"
#include "EMString.h"
#include "EMVersion.h"

USING_NS_EM;

namespace {

class StringTest : public ::testing::Test
{
protected:
    void SetUp() override { EMAutoreleasePoolStack::sharedPoolManager()->push(); }
    void TearDown() override { EMAutoreleasePoolStack::purgePoolManager(); }
};

TEST_F(StringTest, ConversionsFollowTheSystemLibrary)
{
    struct Case {
        const char* text;
        bool b;
        int i;
        double d;
    };
    // Only the empty string, 0 and false, spelt exactly so, are false here; no, False and a 0
    // after a blank are true. Numbers are read as far as they go: -3.5e1x gives the integer -3,
    // stopping at the point, and the double -35.
    const Case cases[] = {
        {"true", true, 0, 0.0},  {"1", true, 1, 1.0},     {"yes", true, 0, 0.0},
        {"False", true, 0, 0.0}, {" 0", true, 0, 0.0},    {"no", true, 0, 0.0},
        {"", false, 0, 0.0},     {"0", false, 0, 0.0},    {"false", false, 0, 0.0},
        {"12abc", true, 12, 12.0}, {"abc", true, 0, 0.0}, {"  -3.5e1x", true, -3, -35.0},
    };
    for (const Case& c : cases) {
        EMString* s = EMString::create(c.text);
        EXPECT_EQ(c.b, s->boolValue()) << c.text;
        EXPECT_EQ(c.i, s->intValue()) << c.text;
        EXPECT_DOUBLE_EQ(c.d, s->doubleValue()) << c.text;
        EXPECT_FLOAT_EQ(static_cast<float>(c.d), s->floatValue()) << c.text;
    }
}

TEST_F(StringTest, CreateWithDataEndsAtTheFirstNul)
{
    const unsigned char bytes[] = {'a', 'b', 0, 'c', 'd'};
    EMString* s = EMString::createWithData(bytes, 5);
    ASSERT_NE(nullptr, s);
    EXPECT_STREQ("ab", s->getCString());
    EXPECT_EQ(2u, s->length());
    EXPECT_EQ(1u, s->getAutoreleaseCount());
    // Null data gives no object, while zero length with real data gives an empty string.
    EXPECT_EQ(nullptr, EMString::createWithData(nullptr, 5));
    EMString* empty = EMString::createWithData(bytes, 0);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->length());
}

TEST_F(StringTest, FormatIsCutAtTheWorkBuffer)
{
    EXPECT_STREQ("7-x-1.50", EMString::createWithFormat("%d-%s-%.2f", 7, "x", 1.5)->getCString());
    std::string big(200000, 'q');
    EMString* s = EMString::createWithFormat("%s", big.c_str());
    // 102399 characters and the closing NUL make 102400 bytes; the rest of the 200000 is dropped.
    EXPECT_EQ(102399u, s->length());
    EXPECT_EQ(std::string(102399, 'q'), s->getString());
}

TEST_F(StringTest, EqualityCopyAndBoxedValues)
{
    EMString* a = EMString::create("same");
    EMString* b = EMString::create("same");
    EMInteger* i = EMInteger::create(5);
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_FALSE(a->isEqual(EMString::create("Same")));
    EXPECT_FALSE(a->isEqual(i));
    EXPECT_FALSE(a->isEqual(nullptr));
    // Boxed integers do not compare by value: two objects holding 5 are unequal.
    EXPECT_FALSE(i->isEqual(EMInteger::create(5)));

    // The copy belongs to the caller, with one reference and no pending pool release, so it needs
    // the release() below.
    EMString* c = static_cast<EMString*>(a->copy());
    EXPECT_NE(a, c);
    EXPECT_EQ(1u, c->retainCount());
    EXPECT_EQ(0u, c->getAutoreleaseCount());
    EXPECT_STREQ("same", c->getCString());
    c->release();

    EXPECT_EQ(5, i->getValue());
    EXPECT_EQ(nullptr, i->copy());
    EXPECT_TRUE(EMBool::create(true)->getValue());
    EXPECT_EQ(nullptr, EMBool::create(false)->copy());
    EMDouble* d = new EMDouble(2.5);
    EMFloat* f = new EMFloat(0.25f);
    EXPECT_EQ(2.5, d->getValue());
    EXPECT_EQ(0.25f, f->getValue());
    d->release();
    f->release();
    EXPECT_STREQ("2.2.2", emberVersion());
}

}  // namespace
