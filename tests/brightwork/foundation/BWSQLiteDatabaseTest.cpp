/*
 * Runs the SQLite wrapper against a real database file. The fixture gives each of its cases a
 * fresh temporary directory and one empty account table, so row ids and counts start from nothing.
 * Statements go from creation through binding and stepping to release, and their results are read
 * back by column. The last case stands outside the fixture because it needs a database that was
 * never opened.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "BWSQLiteDatabase.h"

using namespace ember::brightwork;

namespace {

class BWSQLite : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the real name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char dir[] = "/tmp/bwsqliteXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        m_path = m_dir + "/local.db";
        ASSERT_TRUE(m_db.Open(m_path.c_str()));
        ASSERT_TRUE(m_db.DirectStatement("create table account (id integer primary key, name text, n int)"));
    }
    void TearDown() override
    {
        // Order matters: the database lets go of its file first, and rmdir removes only an empty
        // directory, so the file goes before it.
        m_db.Close();
        std::remove(m_path.c_str());
        rmdir(m_dir.c_str());
    }

    std::string m_dir;
    std::string m_path;
    BWSQLiteDatabase m_db;
};

// Turns the outcome of a preparation into a string that can be compared: the exception's text, or
// a marker no error message equals when nothing was thrown.
std::string PrepareError(BWSQLiteDatabase& db, const char* sql)
{
    try {
        BWSQLiteStatement* s = db.CreateStatement(sql);
        db.ReleaseStatement(&s);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no throw>";
}

} // namespace

TEST_F(BWSQLite, BoundTextWithQuotesRoundTrips)
{
    // Pasted into the SQL, the apostrophe would end the literal early; bound, the whole text is
    // plain data.
    const char* tricky = "O'Brien \"x\"; drop table account; --";
    ASSERT_TRUE(m_db.BeginTransaction());
    BWSQLiteStatement* insert = m_db.CreateStatement("insert into account (name, n) values (?, ?)");
    ASSERT_NE(insert, nullptr);
    // Parameter indexes count from 0, unlike SQLite's own, which count from 1; columns below count
    // from 0 too.
    EXPECT_TRUE(insert->BindText(0, tricky));
    EXPECT_TRUE(insert->BindInt(1, 41));
    EXPECT_TRUE(insert->Execute());
    EXPECT_EQ(m_db.GetLastInsertRowId(), 1);
    // Reset after Execute: bind again and run again.
    EXPECT_TRUE(insert->BindText(0, "second"));
    EXPECT_TRUE(insert->BindInt(1, 42));
    EXPECT_TRUE(insert->Execute());
    EXPECT_EQ(m_db.GetLastInsertRowId(), 2);
    // The statement has two placeholders, indexes 0 and 1, so index 5 is refused.
    EXPECT_FALSE(insert->BindInt(5, 1));
    m_db.ReleaseStatement(&insert);
    EXPECT_EQ(insert, nullptr);
    ASSERT_TRUE(m_db.Commit());

    BWSQLiteStatement* select = m_db.CreateStatement("select name, n from account order by id");
    ASSERT_TRUE(select->NextRow());
    EXPECT_STREQ(select->GetColumnText(0), tricky);
    EXPECT_EQ(select->GetColumnInt(1), 41);
    ASSERT_TRUE(select->NextRow());
    EXPECT_STREQ(select->GetColumnText(0), "second");
    EXPECT_FALSE(select->NextRow());
    // Reset at the end: the rows come again.
    EXPECT_TRUE(select->NextRow());
    EXPECT_FALSE(select->Execute()); // a SELECT with rows does not finish in one step
    m_db.ReleaseStatement(&select);
}

TEST_F(BWSQLite, NullColumnIsEmptyAndRollbackUndoes)
{
    ASSERT_TRUE(m_db.BeginTransaction());
    ASSERT_TRUE(m_db.DirectStatement("insert into account (name) values (null)"));
    BWSQLiteStatement* s = m_db.CreateStatement("select name from account");
    ASSERT_TRUE(s->NextRow());
    // A NULL column reads as an empty string, not as a null pointer, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(s->GetColumnText(0), "");
    m_db.ReleaseStatement(&s);
    ASSERT_TRUE(m_db.Rollback());
    s = m_db.CreateStatement("select count(*) from account");
    // count(*) yields one row even for an empty table, so the 0 shows that the insert was undone.
    ASSERT_TRUE(s->NextRow());
    EXPECT_EQ(s->GetColumnInt(0), 0);
    m_db.ReleaseStatement(&s);
    m_db.ReleaseStatement(&s); // null pointer: nothing
    m_db.ReleaseStatement(nullptr);
}

TEST_F(BWSQLite, PreparationErrorsThrowTheirText)
{
    EXPECT_EQ(PrepareError(m_db, "selec * from account"), "near \"selec\": syntax error");
    EXPECT_EQ(PrepareError(m_db, "select * from missing_table"), "no such table: missing_table");
    // SQLite compiles blanks or a lone comment without an error but also without a statement; that
    // case throws a text of its own, while empty or null SQL below returns null and throws
    // nothing.
    EXPECT_EQ(PrepareError(m_db, "   "), "m_pStatement is 0");
    EXPECT_EQ(PrepareError(m_db, "-- only a comment"), "m_pStatement is 0");
    EXPECT_EQ(m_db.CreateStatement(""), nullptr);
    EXPECT_EQ(m_db.CreateStatement(nullptr), nullptr);
}

TEST_F(BWSQLite, DirectStatementFailureIsLogged)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_db.DirectStatement("insert into nowhere values (1)"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("[ERROR] ", 0), 0u);
    EXPECT_NE(out.find(" -- no such table: nowhere "), std::string::npos) << out;
    EXPECT_FALSE(m_db.DirectStatement(""));
    EXPECT_FALSE(m_db.DirectStatement(nullptr));
}

TEST(BWSQLiteOpen, BadPathsAndClosedDatabase)
{
    BWSQLiteDatabase db;
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.Open(nullptr));
    EXPECT_FALSE(db.Open(""));
    // Open creates a missing file, as the fixture relies on, but not missing directories.
    EXPECT_FALSE(db.Open("/nonexistent-dir-bw/x/y.db"));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.CreateStatement("select 1"), nullptr);
    EXPECT_FALSE(db.DirectStatement("select 1"));
    EXPECT_EQ(db.GetLastInsertRowId(), 0);
    db.Close();
}
