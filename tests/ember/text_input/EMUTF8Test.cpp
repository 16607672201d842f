// UTF-8 counting and conversion to 16-bit units, and the white-space helpers.
#include <gtest/gtest.h>

#include <memory>

#include "EMUTF8.h"

using namespace ember;

// Runs short byte strings through the UTF-8 converter and checks that its out count, the separate
// counting function and the length of the terminated result agree. The rows mix well-formed text
// with stray bytes, a broken sequence and cut-off tails, so decoding errors must cost the same
// number of units in both functions. A second test covers the white-space helpers: classifying one
// unit, trimming a vector in place and searching from its end.
TEST(EMUTF8Test, ConversionTable)
{
    struct Case
    {
        const char* bytes;
        std::vector<uint16_t> units;
    };
    // Some literals are split because a hex escape takes in all hex digits that follow it: "\xE4A"
    // would be read as one oversized escape.
    const Case cases[] = {
        {"", {}},
        {"ab", {'a', 'b'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE4\xB8\xAD", {0x4E2D}},
        {"\xF0\x9F\x98\x80", {0xF600}},       // low 16 bits of U+1F600
        {"\xE4" "A" "Bz", {0xFFFF, 'z'}},     // bad continuation: one unit, stepped by the first byte
        {"\xFF" "a", {0xFFFF, 'a'}},
        {"\x80" "a", {0xFFFF, 'a'}},
        {"a\xE4\xB8", {'a', 0xFFFF}},         // truncated tail stops at the terminator
        {"\xF0", {0xFFFF}},
    };
    for (const Case& c : cases) {
        // Starts at -1, so a call that never writes the count cannot match even the empty row.
        int count = -1;
        std::unique_ptr<uint16_t[]> units(emUTF8ToUTF16(c.bytes, -1, &count));
        ASSERT_NE(nullptr, units.get());
        EXPECT_EQ(int(c.units.size()), count) << c.bytes;
        EXPECT_EQ(count, emUTF8Length(c.bytes, -1));
        EXPECT_EQ(c.units, emUTF16VectorFromString(units.get())) << c.bytes;
        EXPECT_EQ(count, emUTF16Length(units.get()));
    }
    EXPECT_EQ(nullptr, emUTF8ToUTF16(nullptr, -1));
    EXPECT_EQ(0, emUTF8Length(nullptr, -1));
    // A byte limit ends the text like a terminator.
    EXPECT_EQ(2, emUTF8Length("ab\xE4\xB8\xAD", 2));
    // Five bytes take in two ASCII letters and one three-byte character, so 2 + 1 = 3 units.
    EXPECT_EQ(3, emUTF8Length("ab\xE4\xB8\xAD", 5));
}

TEST(EMUTF8Test, SpacesAndSearch)
{
    // 8192 and 8202 are the two ends of a run of spaces; 8203, in the loop below, lies just past
    // it.
    for (uint16_t c : {9, 13, 32, 133, 160, 5760, 8192, 8202, 8232, 8233, 8239, 8287, 12288}) {
        EXPECT_TRUE(emIsUnicodeSpace(c)) << c;
    }
    for (uint16_t c : {8, 14, 97, 8203, 0xFEFF}) {
        EXPECT_FALSE(emIsUnicodeSpace(c)) << c;
    }
    std::vector<uint16_t> spaces = {' ', ' ', 12288};
    emTrimUTF16TrailingSpaces(spaces);
    EXPECT_TRUE(spaces.empty());
    // Trimming works from the end and takes the tab too, while the leading space stays.
    std::vector<uint16_t> word = {' ', 'a', ' ', '\t'};
    emTrimUTF16TrailingSpaces(word);
    EXPECT_EQ((std::vector<uint16_t>{' ', 'a'}), word);
    std::vector<uint16_t> empty;
    emTrimUTF16TrailingSpaces(empty);
    EXPECT_TRUE(empty.empty());

    EXPECT_EQ(1, emUTF16FindLastNotChar({'a', 'b', ' ', ' '}, ' '));
    EXPECT_EQ(-1, emUTF16FindLastNotChar({' ', ' '}, ' '));
    EXPECT_EQ(-1, emUTF16FindLastNotChar({}, ' '));
}
