// The road's server addresses: the centre from "Server.xml" or an active "debug.xml", mapping, the
// refusals of SetAddress, and the addresses surviving the logout clearing.
#include <gtest/gtest.h>

#include "../ConfigFixture.h"
#include "ClientDebugConfig.h"
#include "DynamicData.h"
#include "NetworkData.h"
#include "ServerConfig.h"

using cfgtest::ConfigFixture;

namespace {

const char* kRoadServer = "<Server><CenterServer Addr=\"centre.test\" Port=\"7000\">"
                          "<Mapping From=\"centre.test\" To=\"127.0.0.1\"/>"
                          "<Mapping From=\"login.test\" To=\"127.0.0.1\"/></CenterServer>"
                          "<UpdateServer Addr=\"\"/><PayServer Addr=\"\"/></Server>";

class Addresses : public ConfigFixture
{
protected:
    void TearDown() override
    {
        // The registry is one object for the process. Without this, the next case would get the
        // same NetworkData with the addresses stored here.
        DynamicData::DestroyInstance();
        ConfigFixture::TearDown();
    }
    // Loads the two address tables from the given texts ("" = no file).
    void LoadTables(const std::string& server, const std::string& debug)
    {
        if (!server.empty()) {
            Put("Server.xml", server);
        }
        if (!debug.empty()) {
            Put("debug.xml", debug, false);
        }
        // Both tables have to be loaded before a case makes its NetworkData, since the centre
        // address is expected there without any further call.
        GameConfig::GetInstance()->GetConfig<ClientDebugConfig>()->LoadSync();
        GameConfig::GetInstance()->GetConfig<ServerConfig>()->LoadSync();
    }
    // GetAddress answers null for a kind outside the table, such as 4 or -1, and this does not
    // check for it, so pass only the kConnection values.
    std::string Host(const NetworkData& data, int kind) { return data.GetAddress(kind)->host; }
};

} // namespace

TEST_F(Addresses, CentreComesFromTheServerTableUnlessTheDebugCentreIsActive)
{
    struct Case
    {
        const char* name;
        std::string debug;
        std::string host;
        uint32_t port;
    };
    const Case cases[] = {
        {"no debug file", "", "127.0.0.1", 7000},
        {"debug centre off", "<d><CenterServer Activate=\"0\" Addr=\"9.9.9.9\" Port=\"1\"/></d>", "127.0.0.1", 7000},
        {"debug centre on", "<d><CenterServer Activate=\"1\" Addr=\"dbg.test\" Port=\"7100\">"
                            "<Mapping From=\"dbg.test\" To=\"127.0.0.2\"/></CenterServer></d>",
         "127.0.0.2", 7100},
        {"debug centre on, port 0", "<d><CenterServer Activate=\"1\" Addr=\"dbg.test\" Port=\"0\"/></d>", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTables(kRoadServer, c.debug);
        NetworkData data;
        EXPECT_EQ(c.host, Host(data, kConnectionCenter));
        EXPECT_EQ(c.port, data.GetAddress(kConnectionCenter)->port);
        EXPECT_EQ(-1, data.GetCurrentKind());
        // Only the centre is filled from the tables; the other kinds stay empty with port 0 until
        // SetAddress is called.
        for (int kind = kConnectionLogin; kind <= kConnectionGame; ++kind) {
            EXPECT_EQ("", Host(data, kind));
            EXPECT_EQ(0u, data.GetAddress(kind)->port);
        }
        // The next row needs fresh tables. The debug file has to go as well, because LoadTables
        // writes nothing for an empty text and would then read the file of the row before.
        GameConfig::DestroyInstance();
        std::remove((m_root + "debug.xml").c_str());
    }
}

TEST_F(Addresses, SetAddressRefusesBadAndUnchangedAddresses)
{
    LoadTables(kRoadServer, "");
    NetworkData data;
    EXPECT_TRUE(data.SetAddress(kConnectionLogin, "login.test", 7001));
    EXPECT_EQ("127.0.0.1", Host(data, kConnectionLogin)); // mapped before it is stored
    struct Case
    {
        int kind;
        const char* host;
        uint32_t port;
    };
    const Case refused[] = {
        {kConnectionLogin, "login.test", 7001}, // the stored mapped host and port
        {kConnectionLogin, "127.0.0.1", 7001},  // the same once mapped
        {kConnectionLogin, "", 7002},
        {kConnectionLogin, nullptr, 7002},
        {kConnectionLogin, "other.test", 0},
        {4, "other.test", 7002},
        {-1, "other.test", 7002},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(data.SetAddress(c.kind, c.host, c.port)) << c.kind << " " << (c.host ? c.host : "null");
        EXPECT_EQ("127.0.0.1", Host(data, kConnectionLogin));
        EXPECT_EQ(7001u, data.GetAddress(kConnectionLogin)->port);
    }
    EXPECT_TRUE(data.SetAddress(kConnectionLogin, "login.test", 7002)); // a new port alone
    // No mapping names this host, so it is stored unmapped.
    EXPECT_TRUE(data.SetAddress(kConnectionGame, "game.unmapped", 7003));
    EXPECT_EQ("game.unmapped", Host(data, kConnectionGame));
    EXPECT_EQ(nullptr, data.GetAddress(4));
    EXPECT_EQ(nullptr, data.GetAddress(-1));
}

TEST_F(Addresses, ClearingThePlayerDataKeepsEveryAddressAndTheKind)
{
    LoadTables(kRoadServer, "");
    // Taken from the registry, not made locally as in the other cases, because ClearAllData
    // reaches only the objects the registry holds.
    NetworkData* data = DynamicData::GetInstance()->GetData<NetworkData>();
    ASSERT_NE(nullptr, data);
    ASSERT_TRUE(data->SetAddress(kConnectionCharacter, "char.test", 7002));
    data->SetCurrentKind(kConnectionCharacter);
    DynamicData::GetInstance()->ClearAllData();
    EXPECT_EQ(data, DynamicData::GetInstance()->GetData<NetworkData>());
    EXPECT_EQ("127.0.0.1", Host(*data, kConnectionCenter));
    EXPECT_EQ("char.test", Host(*data, kConnectionCharacter));
    EXPECT_EQ(7002u, data->GetAddress(kConnectionCharacter)->port);
    EXPECT_EQ(kConnectionCharacter, data->GetCurrentKind());
}
