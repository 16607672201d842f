// The SDK's schema and its queries: remembered passports with their login tokens (kept only under
// the per-device key), the last user, the sub-account last used per passport, saved game passwords
// (the account logic hands them over protected), the system messages shown, and the version that
// built the file. Any thread (each statement is a connection of its own).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "LumoDataBase.h"

class LumoHandleDataBase
{
public:
    using Row = LumoDataBase::Row;
    using Rows = std::vector<Row>;

    // The version the file must carry.
    static const char* const kVersion;

    // Keeps a file of this version; rebuilds it empty when it has no version row, another version,
    // no version table or is not a database; keeps it whole on any other error (a lock, I/O).
    static void initDataBase();

    // Newest insertDate first; a token that does not decrypt under this device's key is absent.
    static Rows getUserList();
    static void insertUserList(const std::vector<std::string>& names);
    // "user_name" and "token": nothing is saved without a usable device key.
    static void updateUser(const std::string& userName, const std::string& token);
    static Rows getUserByName(const std::string& name);
    static std::optional<std::string> getUserTokenByName(const std::string& name);
    static void deleteUserByname(const std::string& name);
    static bool addFirstTable(const std::string& name, const std::string& token);
    static Rows getFirstUser();
    static Rows getSubNOByName(const std::string& name);
    static void updateSubTableWithPwd(const std::string& password, const std::string& userName,
                                      const std::string& subName, const std::string& subGuid,
                                      const std::string& isGame);
    static Rows getGamePwdByName(const std::string& name, const std::string& subGuid);
    static void updateGamePwdWithPwd(const std::string& password, const std::string& userName,
                                     const std::string& subName, const std::string& subGuid);
    static void deleteGamePwdWithName(const std::string& name, const std::string& subGuid);
    static Rows getMessageWithPassportid(const std::string& passportId, const std::string& msgId);
    static bool addMessageWithPassportid(const std::string& passportId, const std::string& msgId,
                                         const std::string& date);
    static bool updateMessageWithPassportid(const std::string& passportId, const std::string& msgId,
                                            const std::string& date);

    // "yyyy-MM-dd HH:mm:ss" of the engine clock's now, local time.
    static std::string nowText();
};
