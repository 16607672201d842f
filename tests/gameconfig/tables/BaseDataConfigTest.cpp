// "base_data.xml": both attributes required, first duplicate wins, and numeric lookups that start
// from the caller's default.
#include <gtest/gtest.h>

#include "../ConfigFixture.h"
#include "BaseDataConfig.h"

using cfgtest::Bytes;

namespace {

// Each test parses an XML string through Parse, which calls the table's parse step directly under
// the name "base_data.xml", and then reads values back with the typed getters. A fresh table is
// created per test and given back with release(). Within a test the table is reused, so later
// parses run on the same object.
struct BaseTable : public ::testing::Test
{
    void SetUp() override { table = new BaseDataConfig(); }
    void TearDown() override { table->release(); }
    bool Parse(const std::string& xml)
    {
        Bytes bytes(xml);
        return table->_ParseConfigFile("base_data.xml", bytes.get(), bytes.size());
    }
    BaseDataConfig* table = nullptr;
};

} // namespace

TEST_F(BaseTable, LookupsStartFromTheCallersDefault)
{
    ASSERT_TRUE(Parse("<b><d key=\"A\" value=\"first\"/><d key=\"A\" value=\"second\"/>"
                      "<d key=\"WORD\" value=\"many\"/><d key=\"BAND_CHAT_TIME\" value=\"7.9\"/>"
                      "<d key=\"NEG\" value=\"-1\"/><d key=\"MIXED\" value=\"12ab\"/>"
                      "<d key=\"TOAST_STAY_TIME\" value=\" 2.5s\"/></b>"));
    EXPECT_STREQ("first", table->GetString("A", ""));
    EXPECT_STREQ("dflt", table->GetString("MISSING", "dflt"));
    EXPECT_STREQ("dflt", table->GetString(nullptr, "dflt"));
    EXPECT_STREQ("dflt", table->GetString("", "dflt"));
    struct Case
    {
        const char* key;
        int asInt;
        unsigned asUInt;
        float asFloat;
    };
    // Numeric lookups read as far as the text makes a number: "12ab" gives 12, " 2.5s" skips the
    // space and gives 2.5, or 2 as an integer. "WORD" has no leading number, so the default comes
    // back. "-1" read as unsigned wraps to 4294967295.
    const Case cases[] = {
        {"WORD", 5, 5u, 3.0f},
        {"BAND_CHAT_TIME", 7, 7u, 7.9f},
        {"NEG", -1, 4294967295u, -1.0f},
        {"MIXED", 12, 12u, 12.0f},
        {"TOAST_STAY_TIME", 2, 2u, 2.5f},
        {"MISSING", 5, 5u, 3.0f},
        {nullptr, 5, 5u, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "(null)");
        EXPECT_EQ(c.asInt, table->GetInt(c.key, 5));
        EXPECT_EQ(c.asUInt, table->GetUInt(c.key, 5u));
        EXPECT_FLOAT_EQ(c.asFloat, table->GetFloat(c.key, 3.0f));
    }
    table->Clear();
    EXPECT_EQ(5, table->GetInt("BAND_CHAT_TIME", 5));
    EXPECT_STREQ("dflt", table->GetString("A", "dflt"));
}

TEST_F(BaseTable, ARecordWithoutBothAttributesFailsTheFile)
{
    const char* cases[] = {
        "<b><d key=\"A\" value=\"1\"/><d key=\"B\"/></b>",
        "<b><d key=\"A\" value=\"1\"/><d value=\"2\"/></b>",
        "<b><d key=\"A\" value=\"1\"/><d key=\"B\" value=\"\"/></b>",
        "<b><d key=\"A\" value=\"1\"/>text</b>",
        "<b></b>",
    };
    for (const char* xml : cases) {
        EXPECT_FALSE(Parse(xml)) << xml;
        // "A" is well formed and comes first in the record cases, yet the default 9 returns: a
        // failed parse keeps none of its earlier records.
        EXPECT_EQ(9, table->GetInt("A", 9)) << xml;
    }
    EXPECT_EQ(4, table->GetInt("UNLOADED", 4));
}
