// A thin statement runner over the SDK's SQLite file "Lumo_manage.sqlite" in documents (0600): every
// statement opens its own connection, binds every outside value as a parameter, runs and closes on
// every path. A statement that meets another connection's lock waits up to the busy timeout (5 s)
// before it fails. Any thread: SQLite's file locking serialises the connections.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

class LumoDataBase
{
public:
    using Row = std::map<std::string, std::string>;

    static std::string databasePath();
    // An open connection (the file made 0600 when missing), or null.
    static sqlite3* creatOrOpenDataBase();
    static void closeDatabase(sqlite3* db);

    // Opens, runs, closes; false (logged "创建数据表失败:%s \n") on failure.
    static bool createTable(const std::string& sql);
    // Opens, runs with the parameters bound in order, closes.
    static bool executeSQL(const std::string& sql, const std::vector<std::string>& parameters = {});
    // The rows (NULL columns absent); a failing statement logs "查询出错:%s" and answers the rows
    // read so far; nothing only when the file cannot be opened. `sqliteError` gets the result code
    // of the statement (SQLITE_OK when it ran to its end), `message` SQLite's words.
    static std::optional<std::vector<Row>> querryTableByCallBack(const std::string& sql,
                                                                 const std::vector<std::string>& parameters = {},
                                                                 int* sqliteError = nullptr,
                                                                 std::string* message = nullptr);

    static void setBusyTimeoutMs(int ms);
    static int busyTimeoutMs();
};
