// The player-data registry: one object per class, a failing Init keeps nothing, the per-frame and
// clearing passes, and the local database file in the writable root.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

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

namespace {

// The cache folder on a file system of its own (a tmpfs), as on a device whose caches lie on
// another disk than its data: a rename from there fails with EXDEV. Unmounted when the case ends.
class OtherDisk
{
public:
    explicit OtherDisk(const std::string& path) : m_path(path)
    {
        std::filesystem::create_directories(path);
        m_mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=4m,mode=0755") == 0;
        m_error = errno;
    }
    ~OtherDisk()
    {
        if (m_mounted) {
            ::umount2(m_path.c_str(), MNT_DETACH);
        }
    }
    bool mounted() const { return m_mounted; }
    int error() const { return m_error; }

private:
    std::string m_path;
    bool m_mounted = false;
    int m_error = 0;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A store of an earlier version at `path` holding the player's account.
void MakeOldStore(const std::string& path)
{
    ember::brightwork::BWSQLiteDatabase earlier;
    ASSERT_TRUE(earlier.Open(path.c_str()));
    ASSERT_TRUE(earlier.DirectStatement("PRAGMA journal_mode=WAL; create table account (name text); "
                                        "insert into account values ('road_acc');"));
    earlier.Close();
}

// The account the open store holds, or "" when it has none.
std::string AccountIn(ember::brightwork::BWSQLiteDatabase* db)
{
    std::string name;
    if (!db) {
        return name;
    }
    try {
        ember::brightwork::BWSQLiteStatement* query = db->CreateStatement("select name from account");
        if (query && query->NextRow() && query->GetColumnText(0)) {
            name = query->GetColumnText(0);
        }
        db->ReleaseStatement(&query);
    } catch (const std::exception&) {
        // No such table: a store of its own.
    }
    return name;
}

} // namespace

TEST_F(Registry, AStoreInACacheOnAnotherDiskIsCopiedWholeAndOpenedInTheDataFolder)
{
    const std::string folder = ember::EMFileUtils::sharedFileUtils()->getWritablePath();
    OtherDisk disk(m_root);
    if (!disk.mounted()) {
        GTEST_SKIP() << "no tmpfs mount (" << std::strerror(disk.error()) << "): the case needs root";
    }
    const std::string old = m_root + "bramble";
    MakeOldStore(old);
    // The rename across the two really fails, as it does on such a device.
    ASSERT_NE(0, std::rename(old.c_str(), (folder + "probe").c_str()));
    ASSERT_EQ(EXDEV, errno);

    testing::internal::CaptureStdout();
    ember::brightwork::BWSQLiteDatabase* db = data()->OpenDatabase();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, db) << out;
    EXPECT_EQ(AccountIn(db), "road_acc") << out;
    EXPECT_FALSE(std::filesystem::exists(old)) << out;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "bramble"));
    EXPECT_FALSE(std::filesystem::exists(folder + "bramble.moving"));
    // The next start opens the moved store again, with its account.
    DynamicData::DestroyInstance();
    EXPECT_EQ(AccountIn(data()->OpenDatabase()), "road_acc");
}

TEST_F(Registry, AnOldStoreThatIsALinkIsNeverFollowedOutOfItsFolder)
{
    const std::string folder = ember::EMFileUtils::sharedFileUtils()->getWritablePath();
    const std::string elsewhere = m_dir + "elsewhere/";
    struct Case
    {
        const char* what;
        const char* linked; // the name under the cache that is a link
    };
    const Case cases[] = {
        {"the store itself a relative link", "bramble"},
        {"its write-ahead log a link", "bramble-wal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DynamicData::DestroyInstance();
        for (const char* name : {"bramble", "bramble-wal", "bramble-shm", "bramble-journal"}) {
            std::filesystem::remove(m_root + name);
            std::filesystem::remove(folder + name);
        }
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directories(elsewhere);
        MakeOldStore(elsewhere + "bramble");
        if (std::string(c.linked) == "bramble") {
            std::filesystem::create_symlink(std::filesystem::relative(elsewhere + "bramble", m_root),
                                            m_root + "bramble");
        } else {
            MakeOldStore(m_root + "bramble");
            std::ofstream(elsewhere + "bramble-wal") << "the player's own bytes";
            std::filesystem::create_symlink(elsewhere + "bramble-wal", m_root + "bramble-wal");
        }
        const std::string before = ReadAll(elsewhere + "bramble");
        testing::internal::CaptureStdout();
        ember::brightwork::BWSQLiteDatabase* db = data()->OpenDatabase();
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(nullptr, db) << out;
        EXPECT_NE(std::string::npos, out.find("no plain file")) << out;
        // A new store of its own in the data folder; the link and what it names as they were.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder + "bramble")));
        EXPECT_EQ(AccountIn(db), "");
        EXPECT_TRUE(std::filesystem::is_symlink(m_root + c.linked));
        EXPECT_EQ(ReadAll(elsewhere + "bramble"), before);
        if (std::string(c.linked) != "bramble") {
            EXPECT_EQ(ReadAll(elsewhere + "bramble-wal"), "the player's own bytes");
        }
    }
}
