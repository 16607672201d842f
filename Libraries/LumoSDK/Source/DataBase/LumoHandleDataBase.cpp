/*
 * Maps the SDK's account and message operations onto SQL statements run by LumoDataBase.
 * initDataBase() has to come before the other calls, since it creates the tables they use. Reads
 * go through Query(), and the update methods for users, sub-accounts and game passwords look for a
 * row first to choose between UPDATE and INSERT. Login tokens pass through DESUtils on the way in
 * and out, while the other columns are stored as the caller gives them.
 */
#include "LumoHandleDataBase.h"

#include "DESUtils.h"
#include "EMCommon.h"

#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <unistd.h>

// Changing this value makes the next initDataBase() delete the existing file, with the accounts
// and messages in it, and build a new one.
const char* const LumoHandleDataBase::kVersion = "1.7.3";

namespace {

// No table declares its names or ids unique, so keeping one row per key rests on the lookups in
// the update methods. A changed column needs a new kVersion as well: IF NOT EXISTS leaves an
// existing table as it is.
const char* const kTables[] = {
    "CREATE TABLE IF NOT EXISTS lumo_user_table (user_name varchar(100), token varchar(100), insertDate date)",
    "CREATE TABLE IF NOT EXISTS lumo_message_table (_id integer primary key autoincrement, passportid varchar(100), "
    "msg_id varchar(100), date varchar(100))",
    "CREATE TABLE IF NOT EXISTS lumo_userfirst_table (user_name varchar(100), token varchar(100))",
    "CREATE TABLE IF NOT EXISTS lumo_sub_table (user_name varchar(100), sub_name varchar(100), "
    "sub_password varchar(100), sub_guid varchar(100), isgameid varchar(100))",
    "CREATE TABLE IF NOT EXISTS lumo_gamepwd_table (user_name varchar(100), sub_name varchar(100), "
    "sub_password varchar(100), sub_guid varchar(100))",
    "CREATE TABLE IF NOT EXISTS lumo_databasever_table (send_dataver varchar(100))",
};

// A file that cannot be opened gives the same empty list as a query without matches, so callers
// cannot tell the two apart.
LumoHandleDataBase::Rows Query(const std::string& sql, const std::vector<std::string>& parameters)
{
    auto rows = LumoDataBase::querryTableByCallBack(sql, parameters);
    return rows ? *rows : LumoHandleDataBase::Rows();
}

// At least one row, and that row has a non-NULL column.
bool Exists(const LumoHandleDataBase::Rows& rows)
{
    return !rows.empty() && !rows.front().empty();
}

// A stored token back in clear; an undecryptable one is dropped from the row.
void RevealTokens(LumoHandleDataBase::Rows* rows)
{
    // The row itself stays when its token is dropped, so the user name is still listed. The erase
    // touches the row's map, not the vector being walked.
    for (auto& row : *rows) {
        auto it = row.find("token");
        if (it == row.end())
            continue;
        auto clear = DESUtils::revealSecret(it->second);
        if (clear)
            it->second = *clear;
        else
            row.erase(it);
    }
}

} // namespace

std::string LumoHandleDataBase::nowText()
{
    time_t now = static_cast<time_t>(DESUtils::nowSeconds());
    struct tm local;
    localtime_r(&now, &local);
    // The text takes 19 characters and a terminator. Its zero-padded fields, largest unit first,
    // make text order equal time order (09:59:59 sorts before 10:00:00), which getUserList()
    // relies on for sorting.
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

void LumoHandleDataBase::initDataBase()
{
    std::string path = LumoDataBase::databasePath();
    if (path.empty())
        return;
    // Existence is tested before the query because opening a connection creates a missing file.
    // With no file, control goes straight to building the tables.
    if (DESUtils::isExistFile(path)) {
        int code = SQLITE_OK;
        std::string message;
        auto rows = LumoDataBase::querryTableByCallBack("SELECT * FROM lumo_databasever_table", {}, &code, &message);
        if (!rows) {
            ember::EMLog("LumoSDK: %s cannot be opened; it is kept as it is", path.c_str());
            return;
        }
        // SQLite keeps the primary result code in the low byte: an extended 266 (0x10A) becomes
        // 10, SQLITE_IOERR. Without the mask, extended codes would not match the constants below.
        int primary = code & 0xff;
        if (primary == SQLITE_OK) {
            // Only a first row with an equal version ends here. An empty table or another version
            // falls through to the deletion, where the journal goes too, so that SQLite cannot
            // replay an old one into the new file.
            if (!rows->empty() && (*rows)[0].count("send_dataver") && (*rows)[0]["send_dataver"] == kVersion)
                return;
        } else if (!(primary == SQLITE_NOTADB || (primary == SQLITE_ERROR && message.find("no such table") == 0))) {
            // A busy or failing file is not a file of another version: nothing stored is dropped.
            ember::EMLog("LumoSDK: %s is not readable now (%s); it is kept as it is", path.c_str(), message.c_str());
            return;
        }
        ::unlink(path.c_str());
        ::unlink((path + "-journal").c_str());
    }
    for (const char* table : kTables)
        LumoDataBase::createTable(table);
    // The version goes in last: if the process stops before this, the next start finds no version
    // table or no row in it and rebuilds.
    LumoDataBase::executeSQL("INSERT INTO lumo_databasever_table (send_dataver) VALUES (?)", { kVersion });
}

LumoHandleDataBase::Rows LumoHandleDataBase::getUserList()
{
    // The rowid settles equal dates, later insertion first. Names a, b, c from a single
    // insertUserList() call share one date and come back as c, b, a.
    Rows rows = Query("SELECT * FROM lumo_user_table ORDER BY insertDate DESC, rowid DESC", {});
    RevealTokens(&rows);
    return rows;
}

void LumoHandleDataBase::insertUserList(const std::vector<std::string>& names)
{
    // These rows carry no token, so getUserTokenByName() answers nothing for them until
    // updateUser() stores one.
    std::string now = nowText();
    for (const auto& name : names)
        LumoDataBase::executeSQL("INSERT INTO lumo_user_table (user_name, insertDate) VALUES (?, ?)", { name, now });
}

void LumoHandleDataBase::updateUser(const std::string& userName, const std::string& token)
{
    // Protection comes first, so a failure leaves an existing row with its old token and date.
    std::string stored = DESUtils::protectSecret(token);
    if (stored.empty())
        return;
    std::string now = nowText();
    // Updating also renews insertDate, which moves the user to the top of getUserList().
    if (Exists(getUserByName(userName)))
        LumoDataBase::executeSQL("UPDATE lumo_user_table SET token = ?, insertDate = ? WHERE user_name = ?",
                                 { stored, now, userName });
    else
        LumoDataBase::executeSQL("INSERT INTO lumo_user_table (user_name, token, insertDate) VALUES (?, ?, ?)",
                                 { userName, stored, now });
}

LumoHandleDataBase::Rows LumoHandleDataBase::getUserByName(const std::string& name)
{
    // The token in these rows is still in its stored, protected form, unlike in getUserList() and
    // getFirstUser().
    return Query("SELECT * FROM lumo_user_table WHERE user_name = ?", { name });
}

std::optional<std::string> LumoHandleDataBase::getUserTokenByName(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    Rows rows = getUserByName(name);
    // A row inserted by name alone has a NULL token, which arrives as a missing key.
    if (rows.empty() || !rows.front().count("token"))
        return std::nullopt;
    return DESUtils::revealSecret(rows.front()["token"]);
}

void LumoHandleDataBase::deleteUserByname(const std::string& name)
{
    // Both tables are cleared of the name, so a deleted user does not come back through
    // getFirstUser().
    LumoDataBase::executeSQL("DELETE FROM lumo_userfirst_table WHERE user_name = ?", { name });
    LumoDataBase::executeSQL("DELETE FROM lumo_user_table WHERE user_name = ?", { name });
}

bool LumoHandleDataBase::addFirstTable(const std::string& name, const std::string& token)
{
    // The token is protected before the old row is deleted, so the previous first user survives if
    // that fails.
    std::string stored = DESUtils::protectSecret(token);
    if (stored.empty())
        return false;
    // Deleting without a condition keeps the table at one row at most. The insert is a separate
    // statement, so if it fails the table stays empty and the caller gets false.
    if (!LumoDataBase::executeSQL("DELETE FROM lumo_userfirst_table"))
        return false;
    return LumoDataBase::executeSQL("INSERT INTO lumo_userfirst_table (user_name, token) VALUES (?, ?)",
                                    { name, stored });
}

LumoHandleDataBase::Rows LumoHandleDataBase::getFirstUser()
{
    Rows rows = Query("SELECT * FROM lumo_userfirst_table", {});
    RevealTokens(&rows);
    return rows;
}

LumoHandleDataBase::Rows LumoHandleDataBase::getSubNOByName(const std::string& name)
{
    return Query("SELECT * FROM lumo_sub_table WHERE user_name = ?", { name });
}

void LumoHandleDataBase::updateSubTableWithPwd(const std::string& password, const std::string& userName,
                                               const std::string& subName, const std::string& subGuid,
                                               const std::string& isGame)
{
    // The lookup uses the user name alone, so saving a second sub-account replaces the first one's
    // name, password and guid.
    if (Exists(getSubNOByName(userName)))
        LumoDataBase::executeSQL("UPDATE lumo_sub_table SET sub_password = ?, sub_name = ?, sub_guid = ?, isgameid = ? "
                                 "WHERE user_name = ?",
                                 { password, subName, subGuid, isGame, userName });
    else
        LumoDataBase::executeSQL("INSERT INTO lumo_sub_table (user_name, sub_name, sub_password, sub_guid, isgameid) "
                                 "VALUES (?, ?, ?, ?, ?)",
                                 { userName, subName, password, subGuid, isGame });
}

LumoHandleDataBase::Rows LumoHandleDataBase::getGamePwdByName(const std::string& name, const std::string& subGuid)
{
    return Query("SELECT * FROM lumo_gamepwd_table WHERE user_name = ? AND sub_guid = ?", { name, subGuid });
}

void LumoHandleDataBase::updateGamePwdWithPwd(const std::string& password, const std::string& userName,
                                              const std::string& subName, const std::string& subGuid)
{
    // Here the key is the user name with the sub guid, so one user can hold a password for each of
    // several sub-accounts.
    if (Exists(getGamePwdByName(userName, subGuid)))
        LumoDataBase::executeSQL("UPDATE lumo_gamepwd_table SET sub_password = ?, sub_name = ? "
                                 "WHERE user_name = ? AND sub_guid = ?",
                                 { password, subName, userName, subGuid });
    else
        LumoDataBase::executeSQL("INSERT INTO lumo_gamepwd_table (user_name, sub_name, sub_password, sub_guid) "
                                 "VALUES (?, ?, ?, ?)",
                                 { userName, subName, password, subGuid });
}

void LumoHandleDataBase::deleteGamePwdWithName(const std::string& name, const std::string& subGuid)
{
    LumoDataBase::executeSQL("DELETE FROM lumo_gamepwd_table WHERE user_name = ? AND sub_guid = ?", { name, subGuid });
}

LumoHandleDataBase::Rows LumoHandleDataBase::getMessageWithPassportid(const std::string& passportId,
                                                                      const std::string& msgId)
{
    return Query("SELECT * FROM lumo_message_table WHERE passportid = ? AND msg_id = ?", { passportId, msgId });
}

bool LumoHandleDataBase::addMessageWithPassportid(const std::string& passportId, const std::string& msgId,
                                                  const std::string& date)
{
    return LumoDataBase::executeSQL("INSERT INTO lumo_message_table (passportid, msg_id, date) VALUES (?, ?, ?)",
                                    { passportId, msgId, date });
}

bool LumoHandleDataBase::updateMessageWithPassportid(const std::string& passportId, const std::string& msgId,
                                                     const std::string& date)
{
    // An UPDATE that matches no row still runs to its end, so true means the statement ran, not
    // that a message was changed.
    return LumoDataBase::executeSQL("UPDATE lumo_message_table SET date = ? WHERE passportid = ? AND msg_id = ?",
                                    { date, passportId, msgId });
}
