// "debug.xml" from the writable root: every switch needs a read file and the value 1, the values
// are stored whatever the switches say, and Clear() resets only the loaded mark.
#include <gtest/gtest.h>

#include "../ConfigFixture.h"
#include "ClientDebugConfig.h"

using cfgtest::ConfigFixture;

namespace {

// Each test writes debug.xml, loads it through the table and compares the switches and the stored
// values. The table's loaded mark links these steps: switches count only while it is set, LoadSync
// does not read again once it is set, and Clear() takes it away without touching the values.
// Switches() collects eleven getters into one vector, so a test can compare them all at once; the
// blood effect is checked apart because its default is the opposite.
class DebugTable : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        m_table = new ClientDebugConfig();
    }
    void TearDown() override
    {
        m_table->release();
        ConfigFixture::TearDown();
    }
    void Write(const std::string& xml) { Put("debug.xml", xml, false); }

    // Every switch but the blood effect, which is on unless switched off.
    std::vector<bool> Switches() const
    {
        const ClientDebugConfig* t = m_table;
        return {t->IsCenterServerActive(), t->IsOfficialPayServerActive(), t->IsMainChannelIdActive(),
                t->IsIgnoreUpdate(), t->IsShowMapCell(), t->IsShowMapMask(), t->IsShowBattleSkillName(),
                t->IsShowUIDebugInfo(), t->IsShowBattleWriteReportBtn(), t->IsShowBattlePassBtn(),
                t->IsShowUIBlockLayer()};
    }

    ClientDebugConfig* m_table = nullptr;
};

// Every switch is given its non-default value, which for the blood effect is 0. The mappings cover
// an empty target, a missing target and the same source given twice.
const char* kFull =
    "<debug>\n"
    "  <CenterServer Activate=\"1\" Addr=\"192.168.1.5\" Port=\"9000\">\n"
    "    <Mapping From=\"1.1.1.1\" To=\"\"/><Mapping From=\"2.2.2.2\" To=\"3.3.3.3\"/><Mapping From=\"4.4.4.4\"/>\n"
    "    <Mapping From=\"2.2.2.2\" To=\"5.5.5.5\"/>\n"
    "  </CenterServer>\n"
    "  <OfficialPayServer Activate=\"1\" Addr=\"http://test-pay/%s\"/>\n"
    "  <IgnoreUpdate>1</IgnoreUpdate><MainChannelID Activate=\"1\">42</MainChannelID>\n"
    "  <ShowMapCell>1</ShowMapCell><ShowMapMask>1</ShowMapMask><ShowBattleSkillName>1</ShowBattleSkillName>\n"
    "  <ShowUIDebugInfo>1</ShowUIDebugInfo><ShowBattleWriteReportBtn>1</ShowBattleWriteReportBtn>\n"
    "  <ShowBattleBloodEffect>0</ShowBattleBloodEffect><ShowBattlePassBtn>1</ShowBattlePassBtn>\n"
    "  <ShowUIBlockLayer>1</ShowUIBlockLayer><ShowFPS>1</ShowFPS>\n"
    "</debug>\n";

} // namespace

TEST_F(DebugTable, WithoutAFileOnlyTheBloodEffectIsOn)
{
    // A missing file still counts as a successful load, so the return value does not tell whether
    // any settings were read.
    EXPECT_TRUE(m_table->LoadSync());
    EXPECT_EQ(std::vector<bool>(11, false), Switches());
    EXPECT_TRUE(m_table->IsShowBattleBloodEffect());
    // The channel id is 1 until a file supplies another, even though its switch is off.
    EXPECT_EQ(1u, m_table->GetMainChannelId());
    // The root is never closed, so the text is malformed and the ShowMapCell inside it has no
    // effect.
    Write("<debug><ShowMapCell>1</ShowMapCell>");
    EXPECT_TRUE(m_table->LoadSync()); // broken: no failure, nothing on
    EXPECT_EQ(std::vector<bool>(11, false), Switches());
    EXPECT_TRUE(m_table->IsShowBattleBloodEffect());
}

TEST_F(DebugTable, AFullFileTurnsEverySwitchAndStoresTheValues)
{
    Write(kFull);
    EXPECT_TRUE(m_table->LoadSync());
    EXPECT_EQ(std::vector<bool>(11, true), Switches());
    EXPECT_FALSE(m_table->IsShowBattleBloodEffect());
    EXPECT_STREQ("192.168.1.5", m_table->GetCenterServerAddr());
    EXPECT_EQ(9000, m_table->GetCenterServerPort());
    EXPECT_STREQ("http://test-pay/%s", m_table->GetOfficialPayServerAddr());
    EXPECT_EQ(42u, m_table->GetMainChannelId());
    EXPECT_STREQ("", m_table->GetMappingAddr("1.1.1.1")); // an empty To is kept
    // The later of two mappings with the same source wins.
    EXPECT_STREQ("5.5.5.5", m_table->GetMappingAddr("2.2.2.2"));
    // An address without a stored mapping is returned as it was given, so a caller can use the
    // result directly.
    EXPECT_STREQ("4.4.4.4", m_table->GetMappingAddr("4.4.4.4")); // needs both attributes

    // Cleared: switches off, values kept; a later load marks it loaded without reading.
    m_table->Clear();
    EXPECT_EQ(std::vector<bool>(11, false), Switches());
    // The stored 0 is still there, but without the loaded mark it does not count and the effect is
    // on again.
    EXPECT_TRUE(m_table->IsShowBattleBloodEffect());
    EXPECT_STREQ("192.168.1.5", m_table->GetCenterServerAddr());
    // This file contradicts the stored values in both the switch and the address, so either check
    // below would fail if it were read.
    Write("<debug><CenterServer Activate=\"0\" Addr=\"other\"/></debug>");
    m_table->LoadAsync();
    // Setting the mark again is enough to revive the old Activate value of 1, while the file on
    // disk says 0.
    EXPECT_TRUE(m_table->IsCenterServerActive());
    EXPECT_STREQ("192.168.1.5", m_table->GetCenterServerAddr());
    EXPECT_TRUE(m_table->LoadSync()); // loaded: the file is not read again
    EXPECT_TRUE(m_table->IsCenterServerActive());
}

TEST_F(DebugTable, OnlyTheValueOneSwitches)
{
    struct Case
    {
        const char* xml;
        bool center, ignore, channel;
        unsigned channelId;
        const char* addr;
    };
    // Text is compared as a number: " 1" with a leading space switches on, while "yes" and 2 do
    // not. The channel id is independent of its Activate: 7 is stored with the switch off, an
    // element without text leaves the default 1, and "word" turns it into 0.
    const Case cases[] = {
        {"<d><CenterServer Activate=\"0\" Addr=\"a\"/></d>", false, false, false, 1, "a"},
        {"<d><CenterServer Activate=\"2\" Addr=\"b\"><Mapping From=\"x\" To=\"y\"/></CenterServer></d>", false,
         false, false, 1, "b"},
        {"<d><CenterServer Activate=\"1\"/><IgnoreUpdate>yes</IgnoreUpdate></d>", true, false, false, 1, ""},
        {"<d><IgnoreUpdate> 1</IgnoreUpdate><MainChannelID Activate=\"1\"/></d>", false, true, true, 1, ""},
        {"<d><MainChannelID Activate=\"1\">word</MainChannelID></d>", false, false, true, 0, ""},
        {"<d><MainChannelID>7</MainChannelID></d>", false, false, false, 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // A new table is needed per case, since the loaded mark would keep LoadSync from reading
        // the next file and old values would carry over. TearDown releases the last one.
        m_table->release();
        m_table = new ClientDebugConfig();
        Write(c.xml);
        EXPECT_TRUE(m_table->LoadSync());
        EXPECT_EQ(c.center, m_table->IsCenterServerActive());
        EXPECT_EQ(c.ignore, m_table->IsIgnoreUpdate());
        EXPECT_EQ(c.channel, m_table->IsMainChannelIdActive());
        EXPECT_EQ(c.channelId, m_table->GetMainChannelId());
        EXPECT_STREQ(c.addr, m_table->GetCenterServerAddr());
        EXPECT_TRUE(m_table->IsShowBattleBloodEffect());
        // Only the case with Activate 2 has a mapping. It is found although the server is off, so
        // callers have to test the switch themselves.
        if (std::string(c.xml).find("Mapping") != std::string::npos) {
            EXPECT_STREQ("y", m_table->GetMappingAddr("x")); // stored though not used
        }
    }
}
