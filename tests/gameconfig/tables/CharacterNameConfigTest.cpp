// Random names and the banned-word filter: the word list's lines, the checks, and names drawn per
// second of the engine clock.
#include <gtest/gtest.h>

#include <cstring>

#include "CharacterNameConfig.h"
#include "EMClock.h"
#include "TableTest.h"

namespace {

using NameTable = cfgtest::TableTest<CharacterNameConfig>;

// The tests feed the word list and the name records to one table, which picks its reader by file
// name, and check the filter and the drawn names. Names depend on the engine clock, so SteppedTime
// supplies this value as the current second and a test moves time by assigning it. ClockGuard has
// to be alive before the first draw, or the real time would decide the result.
long g_seconds = 0;
void SteppedTime(ember::emTimeval* tp)
{
    tp->tv_sec = g_seconds;
    tp->tv_usec = 0;
}

// The time source is set for the whole engine clock. Resetting it in the destructor also covers a
// test that leaves early through a failed ASSERT, so later tests do not get the stepped time.
struct ClockGuard
{
    ClockGuard() { ember::EMClock::setTimeSource(&SteppedTime); }
    ~ClockGuard() { ember::EMClock::setTimeSource(nullptr); }
};

std::vector<std::string> Words(const CNameFilter& filter)
{
    std::vector<std::string> words;
    for (int32_t i = 0; i < filter.GetCount(); ++i) {
        words.emplace_back(filter.GetWord(i));
    }
    return words;
}

} // namespace

TEST_F(NameTable, WordListTakesOnlyNonEmptyLinesAsWritten)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> words;
    };
    // Either "\r" or "\n" ends a line, so "abc\rdef" gives two words, and the last line needs no
    // line break. Spaces are not trimmed: " x" keeps its leading one.
    const Case cases[] = {
        {"gm\r\n\r\nbad word\r\n", {"GM", "BAD WORD"}},
        {"\n\nabc\rdef\n\r\nlast", {"ABC", "DEF", "LAST"}},
        {"", {}},
        {"\r\n\n", {}},
        {" x \xc3\xa9t\xc3\xa9\n", {" X \xc3\xa9T\xc3\xa9"}}, // UTF-8 bytes stay, ASCII upper-cased
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Parse("NameFilter.txt", c.text)) << c.text;
        EXPECT_EQ(c.words, Words(table->GetNameFilter())) << c.text;
        // Room is made for the words kept, not for the lines read: the first text has an empty
        // line between its two words and still gives a capacity of 2.
        EXPECT_EQ(static_cast<int32_t>(c.words.size()), table->GetNameFilter().GetCapacity());
    }
    EXPECT_FALSE(Parse("other.txt", "gm"));
}

TEST(NameFilter, ChecksTheFirst31BytesAgainstEveryWord)
{
    CNameFilter filter;
    EXPECT_FALSE(filter.Check(""));
    EXPECT_FALSE(filter.Check(nullptr));
    EXPECT_TRUE(filter.Check("anything")); // no words: every non-empty name passes
    filter.Init(2);
    // The word is added in lower case and still blocks "GM" and "xGmx", so neither side's ASCII
    // case matters.
    filter.Add("gm");
    filter.Add("\xe5\x9d\x8f");
    filter.Add("ignored"); // the room is full
    EXPECT_EQ(2, filter.GetCount());
    struct Case
    {
        std::string name;
        bool usable;
    };
    // With 29 letters in front, "gm" fills bytes 30 and 31 exactly, the last position where a
    // two-byte word is still found.
    const Case cases[] = {
        {"GM", false},
        {"xGmx", false},
        {"gm007", false},
        {"g m", true},
        {"ignored", true},
        {"a\xe5\x9d\x8f", false},
        {std::string(31, 'a') + "gm", true},  // the word starts after byte 31
        {std::string(30, 'a') + "gm", true},  // straddles byte 31: only its "g" is checked
        {std::string(29, 'a') + "gm", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.usable, filter.Check(c.name.c_str())) << c.name;
    }
    // Init drops the words already held along with the room, so "gm" becomes usable again.
    filter.Init(0);
    EXPECT_EQ(0, filter.GetCount());
    EXPECT_TRUE(filter.Check("gm"));
}

TEST(NameFilter, UpperCasesOnlyAsciiLetters)
{
    for (int c = 0; c < 256; ++c) {
        // Where char is signed, values from 128 up turn negative here; they must come back
        // unchanged, or UTF-8 names would be damaged.
        char in = static_cast<char>(c);
        char expected = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : in;
        EXPECT_EQ(expected, NameFilterUpper(in)) << c;
    }
}

TEST_F(NameTable, RandomNamesAgreeWithinASecondAndUseBothLists)
{
    ClockGuard clock;
    g_seconds = 1000;
    EXPECT_EQ("", table->GetRandomName()); // no lists yet
    // Each record adds one entry to both lists, with an empty string for the missing attribute, so
    // three records give three entries on each side.
    ASSERT_TRUE(Parse("rand_name.xml", "<r><n family_name=\"Ash\" last_name=\"Vale\"/><n family_name=\"Oak\"/>"
                                       "<n last_name=\"Rill\"/></r>"));
    ASSERT_EQ(3u, table->GetFamilyNames().size());
    ASSERT_EQ(3u, table->GetLastNames().size());
    EXPECT_EQ("", table->GetLastNames()[1]);
    std::string first = table->GetRandomName();
    EXPECT_EQ(first, table->GetRandomName());
    bool familyAlone = false;
    // One of the three last names is empty. Drawing it gives "Ash", "Oak" or, with the empty
    // family name, nothing at all. Stepping through 199 seconds gives such a draw many chances.
    for (g_seconds = 1; g_seconds < 200; ++g_seconds) {
        std::string name = table->GetRandomName();
        EXPECT_EQ(name, table->GetRandomName()) << g_seconds;
        if (name == "Ash" || name == "Oak" || name.empty()) {
            familyAlone = true; // the record without "last_name" gives the family name alone
        }
    }
    EXPECT_TRUE(familyAlone);

    // A root without records fails and also removes the names loaded before, so the next draw is
    // empty.
    EXPECT_FALSE(Parse("rand_name.xml", "<r/>"));
    EXPECT_TRUE(table->GetFamilyNames().empty());
    EXPECT_EQ("", table->GetRandomName());
    EXPECT_FALSE(Parse("rand_name.xml", "<r><n"));
}

TEST_F(NameTable, ClearEmptiesListsAndFilter)
{
    ASSERT_TRUE(Parse("NameFilter.txt", "gm\n"));
    ASSERT_TRUE(Parse("rand_name.xml", "<r><n family_name=\"A\" last_name=\"B\"/></r>"));
    // The words and the names come from two separate files, but this one call empties both.
    table->_ClearConfigFileDatas();
    EXPECT_EQ(0, table->GetNameFilter().GetCount());
    EXPECT_EQ(0, table->GetNameFilter().GetCapacity());
    EXPECT_TRUE(table->GetFamilyNames().empty());
    EXPECT_TRUE(table->GetLastNames().empty());
    EXPECT_TRUE(table->GetNameFilter().Check("gm"));
}
