// One SQLite connection and its prepared statements. Used from one thread. Outside values always go
// through CreateStatement and the bind calls; DirectStatement is for fixed SQL only.
#pragma once

#include <cstdint>

#include "EMPlatformMacros.h"

struct sqlite3;
struct sqlite3_stmt;

NS_EM_BEGIN
namespace brightwork {

class BWSQLiteDatabase;

class BWSQLiteStatement
{
public:
    // Parameter index i fills placeholder i + 1. Texts are copied by the library.
    bool BindInt(int index, int value);
    bool BindText(int index, const char* text);
    // Runs a statement that returns no rows: true when it ran to its end (then it is reset).
    bool Execute();
    // True when a row is available; at the end the statement is reset and false is given.
    bool NextRow();
    int GetColumnInt(int column);
    // A NULL column gives "".
    const char* GetColumnText(int column);

private:
    friend class BWSQLiteDatabase;
    // Prepares the whole text; throws std::runtime_error with the connection's message when it
    // cannot be prepared, or with "m_pStatement is 0" when the text held no statement.
    BWSQLiteStatement(sqlite3* database, const char* sql);
    ~BWSQLiteStatement();
    BWSQLiteStatement(const BWSQLiteStatement&) = delete;
    BWSQLiteStatement& operator=(const BWSQLiteStatement&) = delete;

    sqlite3_stmt* m_pStatement = nullptr;
};

class BWSQLiteDatabase
{
public:
    BWSQLiteDatabase() = default;
    ~BWSQLiteDatabase();
    BWSQLiteDatabase(const BWSQLiteDatabase&) = delete;
    BWSQLiteDatabase& operator=(const BWSQLiteDatabase&) = delete;

    // Opens the file for reading and writing, creating it when missing.
    bool Open(const char* path);
    bool IsOpen() const { return m_isOpen; }
    void Close();

    // Runs fixed SQL; a failure logs the connection's message and gives false.
    bool DirectStatement(const char* sql);
    bool BeginTransaction() { return DirectStatement("begin"); }
    bool Commit() { return DirectStatement("commit"); }
    bool Rollback() { return DirectStatement("rollback"); }

    // A new prepared statement, or null for an empty text or no connection. Throws
    // std::runtime_error (see BWSQLiteStatement) when the text cannot be prepared.
    BWSQLiteStatement* CreateStatement(const char* sql);
    // Finalizes and deletes the statement and clears the caller's pointer. Release every
    // statement before closing the database.
    void ReleaseStatement(BWSQLiteStatement** statement);
    int64_t GetLastInsertRowId() const;

private:
    sqlite3* m_database = nullptr;
    bool m_isOpen = false;
};

} // namespace brightwork
NS_EM_END
