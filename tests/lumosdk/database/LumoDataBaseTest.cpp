// The SDK's local database: the version check that rebuilds only a file of another version (or no
// database at all) and keeps a locked one whole, bound values, tokens kept under the device key, a
// write that waits out another connection's lock, and the queries the account logic uses.
#include "../LumoFixture.h"

#include <sqlite3.h>
#include <atomic>
#include <thread>

#include "DESUtils.h"
#include "LumoDataBase.h"
#include "LumoHandleDataBase.h"

using lumotest::LumoFixture;

namespace {

// A second connection of the test's own, as another process would hold one.
struct Raw
{
    // sqlite3_open creates a missing file, which the rebuild cases rely on: they construct a Raw
    // on a path just removed and fill the new file. The result code is not kept, so a failed open
    // shows only through later exec or column calls.
    explicit Raw(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    // Closing rolls back a transaction still open, so a lock taken through this connection ends
    // with its scope at the latest.
    ~Raw() { sqlite3_close(db); }
    bool exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Collects the first column of each row as text. A statement that does not prepare gives an
    // empty list, the same as a query without rows, so an empty result alone does not tell a
    // missing table from an empty one.
    std::vector<std::string> column(const std::string& sql)
    {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(s, 0);
                // SQL NULL arrives as a null pointer and gets a marker, so its row still counts.
                // The text is copied because SQLite's buffer is valid only until the next step or
                // the finalize.
                out.push_back(t ? reinterpret_cast<const char*>(t) : "<null>");
            }
        }
        // Finalizing null does nothing, so the failed prepare needs no branch. An unfinalized
        // statement would make sqlite3_close refuse to close.
        sqlite3_finalize(s);
        return out;
    }
    sqlite3* db = nullptr;
};

} // namespace

class LumoDataBaseTest : public LumoFixture
{
protected:
    std::string Path() const { return Docs() + "Lumo_manage.sqlite"; }
    // A row without the column still yields an entry, so positions in the result match positions
    // in the rows.
    std::vector<std::string> Names(const LumoHandleDataBase::Rows& rows)
    {
        std::vector<std::string> names;
        for (const auto& r : rows)
            names.push_back(r.count("user_name") ? r.at("user_name") : "<none>");
        return names;
    }
};

TEST_F(LumoDataBaseTest, FirstStartBuildsSixTablesAndTheVersionRow)
{
    LumoHandleDataBase::initDataBase();
    Raw raw(Path());
    EXPECT_EQ((std::vector<std::string>{ "lumo_databasever_table", "lumo_gamepwd_table", "lumo_message_table",
                                         "lumo_sub_table", "lumo_user_table", "lumo_userfirst_table" }),
              raw.column("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'lumo%' ORDER BY name"));
    EXPECT_EQ(std::vector<std::string>{ "1.7.3" }, raw.column("SELECT send_dataver FROM lumo_databasever_table"));
    struct stat info;
    ASSERT_EQ(0, ::stat(Path().c_str(), &info));
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(0600u, info.st_mode & 0777);
    // A second start keeps the file.
    LumoHandleDataBase::insertUserList({ "kept" });
    // The file now carries 1.7.3, so this start must not rebuild it; a rebuild would lose the row
    // just inserted.
    LumoHandleDataBase::initDataBase();
    EXPECT_EQ(std::vector<std::string>{ "kept" }, Names(LumoHandleDataBase::getUserList()));
}

TEST_F(LumoDataBaseTest, RebuildsOnlyAFileOfAnotherVersionOrNoDatabase)
{
    // Each make writes its own starting file at the path; log is the text the start must print, or
    // null where the output is not checked.
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* log;
    } cases[] = {
        { "version 1.7.2",
          [](const std::string& p) {
              // The connection closes when the lambda returns, so initDataBase does not meet a
              // second open handle on the file.
              Raw r(p);
              r.exec("CREATE TABLE lumo_databasever_table (send_dataver varchar(100))");
              r.exec("INSERT INTO lumo_databasever_table VALUES ('1.7.2')");
              r.exec("CREATE TABLE lumo_user_table (user_name varchar(100), token varchar(100), insertDate date)");
              // This row tells a rebuild from a mere change of the version row: the user table
              // must be empty afterwards.
              r.exec("INSERT INTO lumo_user_table VALUES ('old', NULL, '2020-01-01 00:00:00')");
          },
          nullptr },
        { "no version row",
          [](const std::string& p) {
              Raw r(p);
              r.exec("CREATE TABLE lumo_databasever_table (send_dataver varchar(100))");
          },
          nullptr },
        { "no version table",
          [](const std::string& p) {
              Raw r(p);
              r.exec("CREATE TABLE other (a)");
          },
          "查询出错:no such table" },
        { "not a database", [](const std::string& p) { lumotest::LumoFixture::Write(p, std::string(4096, 'z')); },
          "查询出错:file is not a database" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves a rebuilt 1.7.3 file. Without the removal, the CREATE TABLE of
        // the next case would fail unnoticed and its checks would pass on the old file.
        std::filesystem::remove(Path());
        c.make(Path());
        testing::internal::CaptureStdout();
        LumoHandleDataBase::initDataBase();
        std::string log = testing::internal::GetCapturedStdout();
        if (c.log) {
            EXPECT_NE(std::string::npos, log.find(c.log)) << log;
        }
        Raw raw(Path());
        EXPECT_EQ(std::vector<std::string>{ "1.7.3" }, raw.column("SELECT send_dataver FROM lumo_databasever_table"));
        EXPECT_TRUE(raw.column("SELECT user_name FROM lumo_user_table").empty());
    }
}

TEST_F(LumoDataBaseTest, AFileLockedAtStartSurvivesWhole)
{
    LumoHandleDataBase::initDataBase();
    LumoHandleDataBase::updateUser("alice", "tok-a");
    LumoHandleDataBase::updateSubTableWithPwd("pw", "alice", "sub", "g1", "1");
    int busy = LumoDataBase::busyTimeoutMs();
    // A short wait lets the blocked start give up after about 100 ms instead of the usual timeout.
    LumoDataBase::setBusyTimeoutMs(100);
    {
        // The inner scope closes the holder before the reads below, which need the lock gone.
        Raw holder(Path());
        ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE"));
        testing::internal::CaptureStdout();
        // The start cannot get at the file while the lock is held. Being unable to read the
        // version must not count as another version, or the user and sub-account stored above
        // would be lost.
        LumoHandleDataBase::initDataBase();
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, log.find("it is kept as it is")) << log;
        holder.exec("COMMIT");
    }
    LumoDataBase::setBusyTimeoutMs(busy); // the setting outlives the test in this process
    EXPECT_EQ("tok-a", LumoHandleDataBase::getUserTokenByName("alice").value_or(""));
    EXPECT_EQ(1u, LumoHandleDataBase::getSubNOByName("alice").size());
}

TEST_F(LumoDataBaseTest, AWriteWaitsOutAnotherConnectionsLock)
{
    LumoHandleDataBase::initDataBase();
    Raw holder(Path());
    ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE"));
    // The other connection lets go after a while; the busy timeout (5 s) outlasts it. The write can
    // only finish once the lock is gone, whatever the machine's load makes of the while.
    std::atomic<bool> released{ false };
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        // Set before the COMMIT: a write that got through after the lock went must find the flag
        // true. In the other order it could finish between the two and fail the check by chance.
        released = true;
        holder.exec("COMMIT");
    });
    // EXPECT and not ASSERT until the join: an early return would destroy a joinable thread, which
    // ends the whole process.
    EXPECT_TRUE(LumoHandleDataBase::addMessageWithPassportid("p1", "m1", "2026-12-17"));
    EXPECT_TRUE(released);
    release.join();
    EXPECT_EQ(1u, LumoHandleDataBase::getMessageWithPassportid("p1", "m1").size());
}

TEST_F(LumoDataBaseTest, UserListOrderTokensAndBoundNames)
{
    LumoHandleDataBase::initDataBase();
    EXPECT_FALSE(LumoHandleDataBase::getUserTokenByName("").has_value());
    LumoHandleDataBase::insertUserList({ "dup", "dup" });
    EXPECT_EQ((std::vector<std::string>{ "dup", "dup" }), Names(LumoHandleDataBase::getUserList()));
    // Names from the server list carry no token: no key, no token.
    for (const auto& row : LumoHandleDataBase::getUserList())
        EXPECT_EQ(0u, row.count("token"));
    EXPECT_FALSE(LumoHandleDataBase::getUserTokenByName("dup").has_value());

    // Each ten-second step gives the next update its own time, and the list runs newest first.
    // With the dup rows at 0, bob at 20 and the quoted name updated again at 30, the order is
    // quoted name, bob, dup, dup.
    lumotest::FakeSeconds() += 10;
    // The name holds both kinds of quote and a second statement. Spliced into SQL text it would
    // break the statement or drop the table; bound, it comes back unchanged.
    LumoHandleDataBase::updateUser("o'brien\"; DROP TABLE lumo_user_table; --", "tok-q");
    lumotest::FakeSeconds() += 10;
    LumoHandleDataBase::updateUser("bob", "tok-b1");
    lumotest::FakeSeconds() += 10;
    LumoHandleDataBase::updateUser("o'brien\"; DROP TABLE lumo_user_table; --", "tok-q2");
    auto names = Names(LumoHandleDataBase::getUserList());
    EXPECT_EQ((std::vector<std::string>{ "o'brien\"; DROP TABLE lumo_user_table; --", "bob", "dup", "dup" }), names);
    EXPECT_EQ("tok-q2", LumoHandleDataBase::getUserTokenByName(names[0]).value_or(""));
    EXPECT_EQ("tok-b1", LumoHandleDataBase::getUserList()[1].at("token"));

    // Stored only under the device key: never the clear token in the file.
    Raw raw(Path());
    for (const auto& t : raw.column("SELECT token FROM lumo_user_table WHERE token IS NOT NULL")) {
        EXPECT_EQ(std::string::npos, t.find("tok-"));
        // A value that does not decrypt becomes the empty string, matches neither token and fails
        // the check.
        EXPECT_EQ("tok-b1" == DESUtils::revealSecret(t).value_or("") || "tok-q2" == DESUtils::revealSecret(t).value_or(""),
                  true);
    }
    // A token that does not decrypt under this device's key is absent.
    raw.exec("UPDATE lumo_user_table SET token = 'QUJDREVGR0g=' WHERE user_name = 'bob'");
    EXPECT_FALSE(LumoHandleDataBase::getUserTokenByName("bob").has_value());
    auto rows = LumoHandleDataBase::getUserList();
    // Only the token is left out; the row keeps its place and name, so the user is still listed.
    EXPECT_EQ(0u, rows[1].count("token"));
    EXPECT_EQ("bob", rows[1].at("user_name"));

    LumoHandleDataBase::deleteUserByname("bob");
    EXPECT_TRUE(LumoHandleDataBase::getUserByName("bob").empty());
}

TEST_F(LumoDataBaseTest, LastUserSubAccountsGamePasswordsAndMessages)
{
    LumoHandleDataBase::initDataBase();
    EXPECT_TRUE(LumoHandleDataBase::addFirstTable("a", "ta"));
    // The table keeps one user: b replaces a instead of joining it.
    EXPECT_TRUE(LumoHandleDataBase::addFirstTable("b", "tb"));
    auto first = LumoHandleDataBase::getFirstUser();
    ASSERT_EQ(1u, first.size());
    EXPECT_EQ("b", first[0].at("user_name"));
    EXPECT_EQ("tb", first[0].at("token"));
    LumoHandleDataBase::updateUser("b", "tb");
    // Deleting from the user list also clears the last-user record when it names the same user.
    LumoHandleDataBase::deleteUserByname("b");
    EXPECT_TRUE(LumoHandleDataBase::getFirstUser().empty());

    LumoHandleDataBase::updateSubTableWithPwd("p1", "u", "s1", "g1", "1");
    // One sub-account is kept per user, so s2 replaces s1 although its name and guid differ.
    LumoHandleDataBase::updateSubTableWithPwd("p2", "u", "s2", "g2", "0");
    auto subs = LumoHandleDataBase::getSubNOByName("u");
    ASSERT_EQ(1u, subs.size());
    EXPECT_EQ((LumoDataBase::Row{ { "user_name", "u" }, { "sub_name", "s2" }, { "sub_password", "p2" },
                                  { "sub_guid", "g2" }, { "isgameid", "0" } }),
              subs[0]);

    LumoHandleDataBase::updateGamePwdWithPwd("gp1", "u", "n1", "g1");
    // Game passwords are kept per user and guid: gp2 replaces gp1 under g1, while gp3 stands
    // beside it under g2. The name n1b plays no part in the match.
    LumoHandleDataBase::updateGamePwdWithPwd("gp2", "u", "n1b", "g1");
    LumoHandleDataBase::updateGamePwdWithPwd("gp3", "u", "n2", "g2");
    ASSERT_EQ(1u, LumoHandleDataBase::getGamePwdByName("u", "g1").size());
    EXPECT_EQ("gp2", LumoHandleDataBase::getGamePwdByName("u", "g1")[0].at("sub_password"));
    LumoHandleDataBase::deleteGamePwdWithName("u", "g1");
    EXPECT_TRUE(LumoHandleDataBase::getGamePwdByName("u", "g1").empty());
    EXPECT_EQ(1u, LumoHandleDataBase::getGamePwdByName("u", "g2").size());

    EXPECT_TRUE(LumoHandleDataBase::addMessageWithPassportid("p", "m", ""));
    EXPECT_TRUE(LumoHandleDataBase::updateMessageWithPassportid("p", "m", "2026-12-17"));
    EXPECT_EQ("2026-12-17", LumoHandleDataBase::getMessageWithPassportid("p", "m")[0].at("date"));
}

TEST_F(LumoDataBaseTest, WithoutAUsableDeviceKeyNoTokenIsSaved)
{
    LumoHandleDataBase::initDataBase();
    std::filesystem::create_directories(KeyFolder());
    // The link points to a path that does not exist, so the key's name is taken but there is no
    // key to read.
    std::filesystem::create_symlink(m_dir + "nowhere", KeyFolder() + "lumo_device.key");
    testing::internal::CaptureStdout();
    LumoHandleDataBase::updateUser("alice", "tok");
    EXPECT_FALSE(LumoHandleDataBase::addFirstTable("alice", "tok"));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("nothing is saved"));
    EXPECT_EQ(std::string::npos, log.find("tok"));
    // Without a key the whole row is withheld, not just its token.
    EXPECT_TRUE(LumoHandleDataBase::getUserList().empty());
    EXPECT_TRUE(LumoHandleDataBase::getFirstUser().empty());
}

TEST_F(LumoDataBaseTest, StatementRunnerReportsWhatFails)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LumoDataBase::createTable("CREATE TABLE broken ("));
    EXPECT_FALSE(LumoDataBase::executeSQL("INSERT INTO missing VALUES (?)", { "x" }));
    auto rows = LumoDataBase::querryTableByCallBack("SELECT * FROM missing");
    std::string log = testing::internal::GetCapturedStdout();
    // A query that fails in an open database gives an empty list, not an absent one; absence is
    // kept for a database that cannot be opened, as below.
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->empty());
    EXPECT_NE(std::string::npos, log.find("创建数据表失败:"));
    EXPECT_NE(std::string::npos, log.find("查询出错:no such table: missing"));
    // The folder of the file cannot be made: nothing, false.
    Write(m_dir + "blocker", "x");
    ::setenv("EM_DOCUMENTS_PATH", (m_dir + "blocker/docs").c_str(), 1);
    // The documents path now runs through a regular file, so no folder can be made beneath it.
    // SELECT 1 needs no table, which leaves the opening as the only thing that can fail.
    EXPECT_FALSE(LumoDataBase::querryTableByCallBack("SELECT 1").has_value());
    EXPECT_FALSE(LumoDataBase::executeSQL("SELECT 1"));
}
