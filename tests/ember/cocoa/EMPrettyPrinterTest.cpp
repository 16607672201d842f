/*
 * Checks the text that the pretty printer builds for scalars and containers, and the Base64
 * decoder. The fixture's print helper passes a fresh printer to acceptVisitor, so the object leads
 * it to the visit method that fits and the printer gathers the text. Objects from create() rest in
 * the autorelease pool that SetUp pushes, and those made with new are released by hand. The Base64
 * test needs no pool and stands outside the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EMArray.h"
#include "EMAutoreleasePool.h"
#include "EMBase64.h"
#include "EMBool.h"
#include "EMDictionary.h"
#include "EMDouble.h"
#include "EMFloat.h"
#include "EMInteger.h"
#include "EMPrettyPrinter.h"
#include "EMSet.h"
#include "EMString.h"

USING_NS_EM;

namespace {

class PrinterTest : public ::testing::Test
{
protected:
    void SetUp() override { EMAutoreleasePoolStack::sharedPoolManager()->push(); }
    void TearDown() override { EMAutoreleasePoolStack::purgePoolManager(); }

    // level is the indentation the printer starts at, in tabs: at 1 a dictionary's frame gets one
    // tab and its entries two.
    std::string print(EMObject* o, int level = 0)
    {
        EMPrettyPrinter printer(level);
        o->acceptVisitor(printer);
        return printer.getResult();
    }
};

TEST_F(PrinterTest, ScalarsPrintTheirValue)
{
    EXPECT_EQ("7", print(EMInteger::create(7)));
    EXPECT_EQ("false", print(EMBool::create(false)));
    EXPECT_EQ("true", print(EMBool::create(true)));
    EXPECT_EQ("x", print(EMString::create("x")));
    EMFloat* f = new EMFloat(1.5f);
    EMDouble* d = new EMDouble(1e300);
    EXPECT_EQ("1.500000", print(f));
    // 1e300 has 301 digits before the point, so a small fixed buffer would cut it; the last seven
    // characters show that the fraction is still there.
    const std::string big = print(d);
    EXPECT_GT(big.size(), 300u);
    EXPECT_EQ(".000000", big.substr(big.size() - 7));
    f->release();
    d->release();
    EMObject* plain = new EMObject();
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(plain));
    EXPECT_EQ(address, print(plain));
    plain->release();
}

TEST_F(PrinterTest, NestedContainersRenderWithTheirOwnFrames)
{
    EXPECT_EQ("\n<array>\n\n</array>", print(EMArray::create()));

    EMDictionary* d = EMDictionary::create();
    d->setObject(EMInteger::create(1), "a");
    EMArray* a = EMArray::create();
    a->addObject(d);
    EXPECT_EQ("\n<array>\n\t00: \n\t<dict>\n\t\ta: 1\n\t</dict>\n</array>", print(a));

    d->setObject(EMString::create("s"), "b");
    EXPECT_EQ("\n\t<dict>\n\t\ta: 1\n\t\tb: s\n\t</dict>", print(d, 1));

    EMDictionary* ints = EMDictionary::create();
    ints->setObject(EMBool::create(true), intptr_t(4));
    // An integer key leaves the key's place empty, so the entry starts with the colon.
    EXPECT_EQ("\n<dict>\n\t: true\n</dict>", print(ints));

    EMSet* s = EMSet::create();
    s->addObject(EMInteger::create(3));
    // A set's entries carry no index, and its text ends with a line break that arrays and
    // dictionaries do not have.
    EXPECT_EQ("\n<set>\n\t3\n</set>\n", print(s));

    EMPrettyPrinter printer;
    printer.visitArray(nullptr);
    EXPECT_EQ("\n<array>\n\n</array>", printer.getResult());
    printer.clear();
    EXPECT_EQ("", printer.getResult());
}

TEST_F(PrinterTest, IndexesHaveAtLeastTwoDigits)
{
    EMArray* a = EMArray::create();
    for (int i = 0; i < 101; ++i) {
        a->addObject(EMInteger::create(i));
    }
    const std::string text = print(a);
    // The leading line break and tab tie each index to the start of its line, so 00 cannot be
    // found inside 100.
    EXPECT_NE(std::string::npos, text.find("\n\t00: 0\n"));
    EXPECT_NE(std::string::npos, text.find("\n\t11: 11\n"));
    EXPECT_NE(std::string::npos, text.find("\n\t100: 100\n</array>"));
}

TEST(Base64Test, DecodesPaddingAndSkipsForeignBytes)
{
    struct Case {
        const char* in;
        int decoded;
        bool bufferKept;
        const char* bytes;
    };
    // Foreign bytes are skipped and the first = ends the input. A count of 0 can mean two things:
    // for T= the buffer comes back null, while empty input and the unfinished group TWF yield a
    // buffer with nothing in it.
    const Case cases[] = {
        {"", 0, true, ""},
        {"TQ==", 1, true, "M"},
        {"TWE=", 2, true, "Ma"},
        {"TWFu", 3, true, "Man"},
        {"TWFu\nTWE=", 5, true, "ManMa"},
        {" T W\tF u ", 3, true, "Man"},
        {"T=", 0, false, ""},
        {"TWF", 0, true, ""},
        {"TWFu=TWFu", 3, true, "Man"},
    };
    for (const Case& c : cases) {
        // A pointer that is neither null nor real: the decoder must replace it in each case, or
        // the delete[] below would act on it.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        const int n = base64Decode(reinterpret_cast<const unsigned char*>(c.in),
                                   static_cast<unsigned int>(std::strlen(c.in)), &out);
        EXPECT_EQ(c.decoded, n) << c.in;
        EXPECT_EQ(c.bufferKept, out != nullptr) << c.in;
        if (out) {
            EXPECT_EQ(std::string(c.bytes), std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n))) << c.in;
        }
        delete[] out;
    }
    // Every byte value comes back through the whole alphabet.
    const char* all = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BB"
                      "QkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKD"
                      "hIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TF"
                      "xsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==";
    unsigned char* out = nullptr;
    ASSERT_EQ(256, base64Decode(reinterpret_cast<const unsigned char*>(all), static_cast<unsigned int>(std::strlen(all)), &out));
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(i, out[i]);
    }
    delete[] out;
    // out still holds the freed address here, so null input must also store null in it.
    EXPECT_EQ(0, base64Decode(nullptr, 4, &out));
    EXPECT_EQ(nullptr, out);
}

}  // namespace
