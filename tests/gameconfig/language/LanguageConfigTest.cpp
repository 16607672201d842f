// "Language.xml" into the text table: first record of an id wins, a record without an id empties
// the table, texts by numeric or text id, the 2047-byte cut, and the log lines of missing texts
// and of texts whose conversions do not match the arguments.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../ConfigFixture.h"
#include "LanguageConfig.h"

using cfgtest::Bytes;
using cfgtest::ConfigFixture;
using ember::EMResourceManager;

namespace {

// Each test gets the LanguageConfig of the GameConfig singleton again and parses its own XML
// through it. The texts themselves end up in the shared EMResourceManager, where text() reads them
// back.
class Language : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        m_table = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    }
    // Hands back the parser's own result, so a test can also expect a rejected document.
    bool Parse(const std::string& xml)
    {
        Bytes bytes(xml);
        return m_table->_ParseConfigFile("Language.xml", bytes.get(), bytes.size());
    }
    // Reads the shared table directly, past the formatting of GetFormatString. An unknown id and a
    // stored empty text both give "", so this call cannot tell them apart.
    const char* text(const char* id) { return EMResourceManager::sharedResourceManager()->getString(id); }

    LanguageConfig* m_table = nullptr;
};

int Count(const std::string& haystack, const std::string& needle)
{
    int n = 0;
    // The search resumes one byte after the last hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace

TEST_F(Language, TheFirstRecordOfAnIdWinsEvenWhenItsTextIsEmpty)
{
    // Id 2 is stored first without a VALUE, and that empty text still blocks "later". Ids are
    // compared as written, so "007" is found under "007" and not under "7".
    ASSERT_TRUE(Parse("<r><s ID=\"1\" VALUE=\"first\"/><s ID=\"1\" VALUE=\"second\"/>"
                      "<s ID=\"2\"/><s ID=\"2\" VALUE=\"later\"/><s ID=\"007\" VALUE=\"as written\"/></r>"));
    EXPECT_STREQ("first", text("1"));
    EXPECT_STREQ("", text("2"));
    EXPECT_STREQ("as written", text("007"));
    EXPECT_STREQ("", text("7"));
}

TEST_F(Language, ARecordWithoutAnIdEmptiesTheTable)
{
    struct Case
    {
        const char* xml;
        bool clears; // a read document empties the whole table; a broken one leaves it alone
    };
    const Case cases[] = {
        {"<r><s ID=\"1\" VALUE=\"a\"/><s VALUE=\"b\"/><s ID=\"3\" VALUE=\"c\"/></r>", true},
        {"<r><s ID=\"1\" VALUE=\"a\"/><s ID=\"\" VALUE=\"b\"/></r>", true},
        {"<r><s ID=\"1\" VALUE=\"a\"/>stray text</r>", true}, // non-blank text is a record too
        {"<r></r>", true},
        {"<r><s ID=\"1\" VALUE=\"a\"/>", false},
        {"", false},
    };
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Each case starts from a table that holds only id 9. Whether that entry survives shows if
        // the parse emptied the table.
        resources->removeAllStrings();
        resources->addString("9", "earlier");
        // The parse fails in all six cases, so its result does not say whether the table was
        // cleared; id 9 does.
        EXPECT_FALSE(Parse(c.xml));
        // Id 1 is a good record that stands before the bad part in several cases. It must not be
        // left behind, so a failing document never loads in part.
        EXPECT_STREQ("", text("1"));
        EXPECT_STREQ("", text("3"));
        EXPECT_STREQ(c.clears ? "" : "earlier", text("9"));
    }
    // Comments, the declaration and blank text make no records.
    EXPECT_TRUE(Parse("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<r>\n  <!-- c -->\n  <s ID=\"1\" VALUE=\"a\"/>\n</r>\n"));
    // The byte order mark at the start is accepted as well, and a good document loads normally
    // after the rejected ones.
    EXPECT_STREQ("a", text("1"));
}

TEST_F(Language, TextsByNumberAndByTextAreTheSame)
{
    // 4294967295 is the largest 32-bit unsigned id. A number turned into text as signed would be
    // looked up as "-1" and miss this record.
    ASSERT_TRUE(Parse("<r><s ID=\"20100256\" VALUE=\"Hero %s reached level %u\"/><s ID=\"4294967295\" VALUE=\"max\"/></r>"));
    EXPECT_EQ("Hero Ash reached level 12", m_table->GetFormatString(20100256, "Ash", 12u));
    EXPECT_EQ("Hero Ash reached level 12", m_table->GetFormatString("20100256", "Ash", 12u));
    EXPECT_EQ("max", m_table->GetFormatString(UINT_MAX));
}

TEST_F(Language, AMissingOrEmptyTextGivesNothingAndOneLogLine)
{
    ASSERT_TRUE(Parse("<r><s ID=\"5\"/></r>"));
    // Id 5 is stored with an empty text and id 6 is not stored at all; both must give the same
    // result and the same single line.
    for (uint32_t id : {5u, 6u}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ("", m_table->GetFormatString(id, 1));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(1, Count(out, "String ID : " + std::to_string(id) + " Not Deploy!")) << out;
    }
    // The capture only keeps a possible log line out of the test output; what is logged for a null
    // id is not checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ("", m_table->GetFormatString(static_cast<const char*>(nullptr)));
    testing::internal::GetCapturedStdout();
}

TEST_F(Language, ResultsAreCutAt2047Bytes)
{
    std::string longText(3000, 'x');
    std::string arg(3000, 'y');
    ASSERT_TRUE(Parse("<r><s ID=\"1\" VALUE=\"" + longText + "\"/><s ID=\"2\" VALUE=\"ab%s\"/></r>"));
    EXPECT_EQ(std::string(2047, 'x'), m_table->GetFormatString(1));
    // The limit counts the whole result and not the argument: 2 bytes of "ab" plus 2045 of the
    // argument make 2047.
    EXPECT_EQ("ab" + std::string(2045, 'y'), m_table->GetFormatString(2, arg));
    char reference[2048];
    // snprintf writes at most 2047 characters and a terminator into 2048 bytes, so its cut serves
    // as the reference. This pass also hands the argument over as a C string, where the one before
    // used std::string.
    snprintf(reference, sizeof(reference), "ab%s", arg.c_str());
    EXPECT_EQ(std::string(reference), m_table->GetFormatString(2, arg.c_str()));
}

TEST_F(Language, ConversionsThatDoNotFitAreCopiedWithOneErrorLine)
{
    ASSERT_TRUE(Parse("<r><s ID=\"1\" VALUE=\"%s, %s and %s\"/><s ID=\"2\" VALUE=\"%d%n\"/>"
                      "<s ID=\"3\" VALUE=\"50% off\"/><s ID=\"4\" VALUE=\"%s has %d\"/></r>"));
    // Runs one call with stdout captured and compares text and log afterwards. An error count of 0
    // is checked as well, so a fitting format must stay silent.
    auto run = [&](auto&& call, const char* expected, int errors) {
        testing::internal::CaptureStdout();
        std::string out = call();
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(expected, out);
        EXPECT_EQ(errors, Count(log, "Format Does Not Match Its Arguments!")) << log;
        if (errors > 0) {
            EXPECT_NE(std::string::npos, log.find("String ID : ")) << log;
        }
    };
    // One argument meets three conversions: the first is filled, the other two are copied as they
    // stand, and the text gets one line in the log, not one per conversion.
    run([&] { return m_table->GetFormatString(1, "Ash"); }, "Ash, %s and %s", 1);
    // %d meets a text and %n meets a number. Neither is carried out; both appear literally in the
    // result.
    run([&] { return m_table->GetFormatString(2, "text", 5); }, "%d%n", 1);
    // In printf syntax "% o" is a conversion with a space flag, so this text asks for an argument
    // that the call does not give.
    run([&] { return m_table->GetFormatString(3); }, "50% off", 1);
    run([&] { return m_table->GetFormatString(4, "Ash", 3); }, "Ash has 3", 0);
    // The same text as in the call before, with the arguments swapped: now neither conversion fits
    // its argument and both are copied.
    run([&] { return m_table->GetFormatString(4, 3, "Ash"); }, "%s has %d", 1);
}
