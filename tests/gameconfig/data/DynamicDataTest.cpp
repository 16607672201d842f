// The player-data registry: one object per class, a failing Init keeps nothing, the per-frame and
// clearing passes, and the local database file in the writable root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../ConfigFixture.h"
#include "DynamicData.h"

using cfgtest::ConfigFixture;

namespace {

int g_constructed = 0;
int g_inits = 0;
std::vector<std::string> g_calls;

struct MailData : public IData
{
    MailData() { ++g_constructed; }
    bool Init() override
    {
        ++g_inits;
        return true;
    }
    void Update(float dt) override { g_calls.push_back("mail update " + std::to_string(dt)); }
    void _Clear() override { g_calls.push_back("mail clear"); }
};

struct RefusingData : public IData
{
    RefusingData() { ++g_constructed; }
    bool Init() override
    {
        ++g_inits;
        return false;
    }
};

struct PlainData : public IData
{
};

class Registry : public ConfigFixture
{
protected:
    // The counters are the file's: every case starts them again, so no case depends on the ones
    // that ran before it in the same process.
    void SetUp() override
    {
        ConfigFixture::SetUp();
        g_constructed = 0;
        g_inits = 0;
        g_calls.clear();
    }
    void TearDown() override
    {
        DynamicData::DestroyInstance();
        ConfigFixture::TearDown();
    }
    DynamicData* data() { return DynamicData::GetInstance(); }
};

} // namespace

TEST_F(Registry, OneObjectPerClassInitialisedOnce)
{
    data()->ClearAllData(); // nothing to clear
    MailData* mail = data()->GetData<MailData>();
    ASSERT_NE(nullptr, mail);
    EXPECT_EQ(mail, data()->GetData<MailData>());
    EXPECT_EQ(1, g_constructed);
    EXPECT_EQ(1, g_inits);
    data()->UpdateAll(0.5f);
    data()->ClearAllData();
    EXPECT_EQ((std::vector<std::string>{"mail update 0.500000", "mail clear"}), g_calls);
    EXPECT_EQ(mail, data()->GetData<MailData>()); // clearing keeps the objects
    EXPECT_FALSE(data()->InitData(nullptr));
}

TEST_F(Registry, AFailingInitGivesNullAndAFreshObjectEachTime)
{
    EXPECT_EQ(nullptr, data()->GetData<RefusingData>());
    EXPECT_EQ(nullptr, data()->GetData<RefusingData>());
    EXPECT_EQ(2, g_constructed);
    EXPECT_EQ(2, g_inits);
    EXPECT_EQ(0u, data()->GetDataCount());
}

TEST_F(Registry, TheBaseClearReportsTheMissingOverride)
{
    data()->GetData<PlainData>();
    testing::internal::CaptureStdout();
    data()->ClearAllData();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("You Must Override This Function : _Clear")) << out;
    data()->DeleteAllData();
    EXPECT_EQ(0u, data()->GetDataCount());
}

TEST_F(Registry, TheDatabaseLivesInTheDataFolderNotTheCache)
{
    const std::string folder = ember::EMFileUtils::sharedFileUtils()->getWritablePath();
    ASSERT_EQ(0u, folder.rfind(m_dir + "documents", 0)) << folder;
    const std::string file = folder + "bramble";
    // No file yet: deleting only closes.
    data()->DeleteDatabase();
    EXPECT_FALSE(std::filesystem::exists(file));

    ember::brightwork::BWSQLiteDatabase* db = data()->OpenDatabase();
    ASSERT_NE(nullptr, db);
    EXPECT_TRUE(db->IsOpen());
    EXPECT_TRUE(db->DirectStatement("create table t (a integer)"));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(m_root + "bramble"));
    EXPECT_EQ(db, data()->OpenDatabase());
    data()->CloseDatabase();
    EXPECT_FALSE(db->IsOpen());
    EXPECT_EQ(db, data()->OpenDatabase()); // the object stays for the next open
    data()->DeleteDatabase();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(db->IsOpen());

    // A folder that cannot hold the file: null, and the next open tries again.
    std::filesystem::create_directories(file); // a directory in the file's place
    EXPECT_EQ(nullptr, data()->OpenDatabase());
    std::filesystem::remove_all(file);
    EXPECT_NE(nullptr, data()->OpenDatabase());
}

TEST_F(Registry, AStoreLeftInTheCacheMovesToTheDataFolderOnce)
{
    const std::string folder = ember::EMFileUtils::sharedFileUtils()->getWritablePath();
    const std::string old = m_root + "bramble";
    {
        // An earlier version's store, with what the player kept in it.
        ember::brightwork::BWSQLiteDatabase earlier;
        ASSERT_TRUE(earlier.Open(old.c_str()));
        ASSERT_TRUE(earlier.DirectStatement("create table kept (a integer)"));
        earlier.Close();
    }
    testing::internal::CaptureStdout();
    ember::brightwork::BWSQLiteDatabase* db = data()->OpenDatabase();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, db);
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(folder + "bramble"));
    EXPECT_TRUE(db->DirectStatement("insert into kept values (1)")) << "the table came along";
    data()->CloseDatabase();

    // Once: a store found in the cache later never replaces the one in the data folder.
    std::ofstream(old, std::ios::binary) << "not a store";
    ASSERT_NE(nullptr, data()->OpenDatabase());
    EXPECT_TRUE(db->DirectStatement("insert into kept values (2)"));
    EXPECT_TRUE(std::filesystem::exists(old));
}
