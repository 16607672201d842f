// "Server.xml": the elements by name, mappings kept only with both ends, the required elements.
#include <gtest/gtest.h>

#include "../ConfigFixture.h"
#include "ServerConfig.h"

using cfgtest::Bytes;

namespace {

// The buffer lives until the call returns, and the results are read through the table afterwards.
// The file name is fixed, so the tests vary the XML alone.
bool Parse(ServerConfig* table, const std::string& xml)
{
    Bytes bytes(xml);
    return table->_ParseConfigFile("Server.xml", bytes.get(), bytes.size());
}

// Each test gets its own table, given back through release() and not through delete.
struct ServerTable : public ::testing::Test
{
    void SetUp() override { table = new ServerConfig(); }
    void TearDown() override { table->release(); }
    ServerConfig* table = nullptr;
};

} // namespace

TEST_F(ServerTable, ReadsTheFirstElementOfEachNameAndKeepsFullMappings)
{
    // Text between elements is skipped, and the second CenterServer does not replace the first.
    // The elements also stand in another order than the getters below, since they are found by
    // name.
    ASSERT_TRUE(Parse(table, "<S>text<PayServer Addr=\"http://pay/%s\"/>\n"
                             "<CenterServer Addr=\"center.example\" Port=\"7001x\">"
                             "<Mapping From=\"1.1.1.1\" To=\"2.2.2.2\"/><Other From=\"3.3.3.3\" To=\"4.4.4.4\"/>"
                             "<Mapping From=\"5.5.5.5\" To=\"\"/><Mapping From=\"\" To=\"6.6.6.6\"/>"
                             "<Mapping From=\"1.1.1.1\" To=\"9.9.9.9\"/>stray</CenterServer>"
                             "<CenterServer Addr=\"second\"/><UpdateServer Addr=\"http://update/\"/></S>"));
    EXPECT_STREQ("center.example", table->GetCenterServerAddr());
    // The number is read up to the first character that is not a digit, so "7001x" gives 7001.
    EXPECT_EQ(7001, table->GetCenterServerPort());
    EXPECT_STREQ("http://update/", table->GetUpdateServerAddr());
    // The address comes back with its %s still in place.
    EXPECT_STREQ("http://pay/%s", table->GetPayServerAddr());
    EXPECT_STREQ("9.9.9.9", table->GetMappingAddr("1.1.1.1")); // a later From replaces
    EXPECT_STREQ("4.4.4.4", table->GetMappingAddr("3.3.3.3")); // any child element
    const char* dropped = "5.5.5.5";
    // This compares pointers, not text: an address without a mapping comes back as the very
    // pointer passed in.
    EXPECT_EQ(dropped, table->GetMappingAddr(dropped)); // an empty To is not kept
    EXPECT_EQ(nullptr, table->GetMappingAddr(nullptr));
    EXPECT_STREQ("", table->GetMappingAddr(""));

    table->Clear();
    EXPECT_STREQ("", table->GetCenterServerAddr());
    EXPECT_EQ(0, table->GetCenterServerPort());
    EXPECT_STREQ("", table->GetPayServerAddr());
    EXPECT_STREQ("3.3.3.3", table->GetMappingAddr("3.3.3.3"));
}

TEST_F(ServerTable, EachRequiredElementIsNeeded)
{
    // The first three each leave out one of the required elements. The fourth has all of them but
    // never closes the root, and the last is empty text.
    const char* cases[] = {
        "<S><UpdateServer Addr=\"u\"/><PayServer Addr=\"p\"/></S>",
        "<S><CenterServer Addr=\"c\"/><PayServer Addr=\"p\"/></S>",
        "<S><CenterServer Addr=\"c\"/><UpdateServer Addr=\"u\"/></S>",
        "<S><CenterServer Addr=\"c\"/><UpdateServer Addr=\"u\"/><PayServer Addr=\"p\"/>",
        "",
    };
    for (const char* xml : cases) {
        EXPECT_FALSE(Parse(table, xml)) << xml;
    }
    // Only the elements are required, not their attributes: without a Port the port is 0.
    EXPECT_TRUE(Parse(table, "<S><CenterServer/><UpdateServer/><PayServer/></S>"));
    EXPECT_EQ(0, table->GetCenterServerPort());
}
