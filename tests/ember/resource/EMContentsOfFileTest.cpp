// Strings and dictionaries read from resources by name.
#include <gtest/gtest.h>

#include "EMDictionary.h"
#include "EMString.h"
#include "ResourceFixture.h"

using namespace ember;

namespace {
class EMContentsOfFileTest : public restest::ResourceFixture
{
};

std::vector<unsigned char> bytes(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }
} // namespace

TEST_F(EMContentsOfFileTest, StringsAndDictionariesFromResources)
{
    // Besides the readable files there are three that must fail as dictionaries: list.plist is
    // valid but has an array at its root, empty.plist has no bytes, and gone.plist is listed in
    // the catalogue without a file behind it.
    addFile("font.fnt", bytes("info face=\"x\"\ncommon lineHeight=10\n"));
    addFile("sheet.plist", bytes("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"
                                 "<string>b</string></dict></plist>"));
    addFile("list.plist", bytes("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"));
    addFile("empty.plist", {});
    catalogue("gone.plist");

    EMString* text = EMString::createWithContentsOfFile("font.fnt");
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("info face=\"x\"\ncommon lineHeight=10\n", text->getString());
    // The string comes back autoreleased, so the test does not release it.
    EXPECT_EQ(1u, text->getAutoreleaseCount());
    EXPECT_EQ(nullptr, EMString::createWithContentsOfFile("missing.fnt"));

    EMDictionary* dict = EMDictionary::createWithContentsOfFile("sheet.plist");
    ASSERT_NE(nullptr, dict);
    // Unlike the string, this dictionary belongs to the caller: one reference, none of it pending
    // in the pool, hence the release below. The createAutoreleased variant leaves that to the
    // pool.
    EXPECT_EQ(1u, dict->retainCount());
    EXPECT_EQ(0u, dict->getAutoreleaseCount());
    EXPECT_EQ("b", dict->valueForKey("a")->getString());
    dict->release();
    EMDictionary* autoreleased = EMDictionary::createAutoreleasedWithContentsOfFile("sheet.plist");
    ASSERT_NE(nullptr, autoreleased);
    EXPECT_EQ(1u, autoreleased->getAutoreleaseCount());

    const char* failing[] = {nullptr, "", "missing.plist", "gone.plist", "empty.plist", "list.plist"};
    for (const char* name : failing) {
        // The null name is replaced in the message, since a null char pointer must not be
        // streamed.
        EXPECT_EQ(nullptr, EMDictionary::createWithContentsOfFile(name)) << (name ? name : "(null)");
        EXPECT_EQ(nullptr, EMDictionary::createAutoreleasedWithContentsOfFile(name));
    }
}
