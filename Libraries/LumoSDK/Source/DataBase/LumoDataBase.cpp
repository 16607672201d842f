/*
 * Carries an SQL statement from text to result over a short-lived connection. Calls open through
 * creatOrOpenDataBase(), compile and bind in Prepare(), step the statement, finalize it and close.
 * Run() serves statements whose rows do not matter, while querryTableByCallBack() collects rows as
 * name-to-text maps. The busy timeout is the one piece of state that calls share, and it is read
 * at each open.
 */
#include "LumoDataBase.h"

#include "EMCommon.h"
#include "LumoFiles.h"

#include <atomic>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Atomic because one thread may set it while another opens a connection; connections already open
// keep the value they started with.
std::atomic<int> s_busyTimeoutMs{ 5000 };

// Prepares and binds; null (with the code and message) when the statement cannot be prepared.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql, const std::vector<std::string>& parameters, int* code)
{
    sqlite3_stmt* statement = nullptr;
    *code = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (*code != SQLITE_OK) {
        // Finalizing a null statement does nothing, so this also fits the case where SQLite
        // produced none.
        sqlite3_finalize(statement);
        return nullptr;
    }
    // SQLite numbers parameters from 1, so parameters[0] fills the first question mark. One value
    // too many makes the bind fail and the statement never runs; a placeholder without a value
    // stays NULL. SQLITE_TRANSIENT makes SQLite copy the text.
    for (size_t i = 0; i < parameters.size(); ++i) {
        *code = sqlite3_bind_text(statement, static_cast<int>(i + 1), parameters[i].c_str(),
                                  static_cast<int>(parameters[i].size()), SQLITE_TRANSIENT);
        if (*code != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
    }
    return statement;
}

// Runs a statement that answers no rows; the code of its end.
int Run(sqlite3* db, const std::string& sql, const std::vector<std::string>& parameters)
{
    int code = SQLITE_OK;
    sqlite3_stmt* statement = Prepare(db, sql, parameters, &code);
    if (!statement)
        return code;
    // Rows are stepped over, because a statement takes full effect only once it has run to its
    // end.
    do {
        code = sqlite3_step(statement);
    } while (code == SQLITE_ROW);
    sqlite3_finalize(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

} // namespace

std::string LumoDataBase::databasePath()
{
    std::string documents = LumoFiles::documentsPath();
    // An empty path is passed on as empty, which makes creatOrOpenDataBase() refuse instead of
    // creating a file in the working directory.
    return documents.empty() ? documents : documents + "Lumo_manage.sqlite";
}

sqlite3* LumoDataBase::creatOrOpenDataBase()
{
    std::string path = databasePath();
    if (path.empty() || !LumoFiles::makeFolder(LumoFiles::documentsPath(), 0700))
        return nullptr;
    // The file holds the device's passports and protected tokens: the user's alone.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    ::fchmod(fd, 0600);
    ::close(fd);
    // The file already exists with its mode by now, so SQLite opens it rather than creating it
    // with default permissions.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, s_busyTimeoutMs);
    return db;
}

void LumoDataBase::closeDatabase(sqlite3* db)
{
    if (db)
        sqlite3_close(db);
}

bool LumoDataBase::createTable(const std::string& sql)
{
    sqlite3* db = creatOrOpenDataBase();
    if (!db) {
        ember::EMLog("创建数据表失败:%s \n", "unable to open database file");
        return false;
    }
    bool ok = Run(db, sql, {}) == SQLITE_OK;
    // The error text belongs to the connection, so it is read before the close.
    if (!ok)
        ember::EMLog("创建数据表失败:%s \n", sqlite3_errmsg(db));
    closeDatabase(db);
    return ok;
}

bool LumoDataBase::executeSQL(const std::string& sql, const std::vector<std::string>& parameters)
{
    sqlite3* db = creatOrOpenDataBase();
    if (!db)
        return false;
    bool ok = Run(db, sql, parameters) == SQLITE_OK;
    closeDatabase(db);
    return ok;
}

std::optional<std::vector<LumoDataBase::Row>> LumoDataBase::querryTableByCallBack(
    const std::string& sql, const std::vector<std::string>& parameters, int* sqliteError, std::string* message)
{
    sqlite3* db = creatOrOpenDataBase();
    if (!db) {
        if (sqliteError)
            *sqliteError = SQLITE_CANTOPEN;
        return std::nullopt;
    }
    std::vector<Row> rows;
    int code = SQLITE_OK;
    if (sqlite3_stmt* statement = Prepare(db, sql, parameters, &code)) {
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            Row row;
            int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                // Leaving the column out lets callers tell NULL from empty text by looking for the
                // key.
                if (sqlite3_column_type(statement, c) == SQLITE_NULL)
                    continue;
                // Text is fetched before the length: the call may convert the value, and the byte
                // count then matches the converted text. Numbers therefore arrive as text too.
                const unsigned char* text = sqlite3_column_text(statement, c);
                int length = sqlite3_column_bytes(statement, c);
                row[sqlite3_column_name(statement, c)] =
                    std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        if (code == SQLITE_DONE)
            code = SQLITE_OK;
    }
    // Reached both when preparing failed, with no rows, and when stepping stopped early, with the
    // rows gathered before the error.
    if (code != SQLITE_OK) {
        // The extended code tells NOTADB and BUSY apart from a missing table.
        ember::EMLog("查询出错:%s", sqlite3_errmsg(db));
        if (message)
            *message = sqlite3_errmsg(db);
    }
    if (sqliteError)
        *sqliteError = code;
    closeDatabase(db);
    return rows;
}

void LumoDataBase::setBusyTimeoutMs(int ms)
{
    s_busyTimeoutMs = ms;
}

int LumoDataBase::busyTimeoutMs()
{
    return s_busyTimeoutMs;
}
