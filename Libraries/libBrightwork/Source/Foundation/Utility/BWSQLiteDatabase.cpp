/*
 * Wraps SQLite's C calls so that destructors free the connection and its statements. A caller
 * opens the database, gets a statement from CreateStatement, binds its values, steps it with
 * Execute or NextRow, and hands it back through ReleaseStatement. A failed preparation throws,
 * while opening, binding and stepping report failure as false.
 */
#include "BWSQLiteDatabase.h"

#include <stdexcept>

#include <sqlite3.h>

#include "BWLog.h"

NS_EM_BEGIN
namespace brightwork {

// ---- statement ----

BWSQLiteStatement::BWSQLiteStatement(sqlite3* database, const char* sql)
{
    // The first-generation prepare, as the stored call sites expect; no tail is asked for.
    int rc = sqlite3_prepare(database, sql, -1, &m_pStatement, nullptr);
    if (rc != SQLITE_OK) {
        if (m_pStatement) {
            sqlite3_finalize(m_pStatement);
            m_pStatement = nullptr;
        }
        // The exception copies the message, which SQLite may overwrite on the connection's next
        // call.
        throw std::runtime_error(sqlite3_errmsg(database));
    }
    // SQLite reports success with a null statement for text holding only blanks or comments, so
    // the result code alone is not enough.
    if (!m_pStatement) {
        throw std::runtime_error("m_pStatement is 0");
    }
}

BWSQLiteStatement::~BWSQLiteStatement()
{
    if (m_pStatement) {
        sqlite3_finalize(m_pStatement);
    }
}

bool BWSQLiteStatement::BindInt(int index, int value)
{
    return sqlite3_bind_int(m_pStatement, index + 1, value) == SQLITE_OK;
}

bool BWSQLiteStatement::BindText(int index, const char* text)
{
    return sqlite3_bind_text(m_pStatement, index + 1, text, -1, SQLITE_TRANSIENT) == SQLITE_OK;
}

bool BWSQLiteStatement::Execute()
{
    if (sqlite3_step(m_pStatement) != SQLITE_DONE) {
        return false;
    }
    // A reset keeps the bound values, so a repeated run needs to bind only what changes.
    sqlite3_reset(m_pStatement);
    return true;
}

bool BWSQLiteStatement::NextRow()
{
    int rc = sqlite3_step(m_pStatement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        // After this reset a further call runs the query again from its first row.
        sqlite3_reset(m_pStatement);
    }
    return false;
}

int BWSQLiteStatement::GetColumnInt(int column)
{
    // Result columns count from 0 in SQLite itself, so no shift is needed here as it is for
    // binding.
    return sqlite3_column_int(m_pStatement, column);
}

const char* BWSQLiteStatement::GetColumnText(int column)
{
    // The text belongs to the statement and lasts only until the next step, reset or finalize;
    // copy it to keep it.
    const unsigned char* text = sqlite3_column_text(m_pStatement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// ---- database ----

BWSQLiteDatabase::~BWSQLiteDatabase()
{
    Close();
}

bool BWSQLiteDatabase::Open(const char* path)
{
    if (!path || path[0] == '\0') {
        return false;
    }
    // The earlier connection goes first, so a failed reopening leaves the database closed.
    Close();
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(path, &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // The library hands out a handle even on failure; it must still be closed.
        sqlite3_close(database);
        return false;
    }
    m_database = database;
    m_isOpen = true;
    return true;
}

void BWSQLiteDatabase::Close()
{
    if (m_database) {
        sqlite3_close(m_database);
    }
    // Clearing both fields makes a second Close, such as the destructor's, harmless.
    m_database = nullptr;
    m_isOpen = false;
}

bool BWSQLiteDatabase::DirectStatement(const char* sql)
{
    if (!sql || sql[0] == '\0' || !m_database) {
        return false;
    }
    char* error = nullptr;
    int rc = sqlite3_exec(m_database, sql, nullptr, nullptr, &error);
    if (error) {
        sqlite3_free(error);
    }
    if (rc == SQLITE_OK) {
        return true;
    }
    BW_LOG_ERROR("%s", sqlite3_errmsg(m_database));
    return false;
}

BWSQLiteStatement* BWSQLiteDatabase::CreateStatement(const char* sql)
{
    if (!sql || sql[0] == '\0' || !m_database) {
        return nullptr;
    }
    // The constructor frees what it prepared before throwing, and a throwing constructor's
    // storage is released by the new-expression, so nothing is left behind.
    return new BWSQLiteStatement(m_database, sql);
}

void BWSQLiteDatabase::ReleaseStatement(BWSQLiteStatement** statement)
{
    if (!statement || !*statement) {
        return;
    }
    delete *statement;
    *statement = nullptr;
}

int64_t BWSQLiteDatabase::GetLastInsertRowId() const
{
    // Also 0 when this connection has not inserted a row yet.
    return m_database ? static_cast<int64_t>(sqlite3_last_insert_rowid(m_database)) : 0;
}

} // namespace brightwork
NS_EM_END
