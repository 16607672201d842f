// The local account store: the account that last signed in for the build's main channel and each
// of its characters' settings, kept in the "account" and "profile" tables of the local database.
// The password column holds only the protected form (see CredentialStore). The database stays open
// between loads and saves: the last connection's close would copy the write-ahead log into the file
// and wait for the disk, which the registry's destructor does once at exit. Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "IData.h"

class ProfileRecord
{
public:
    uint64_t charDbId = 0;
    int32_t playerLimit = -1;
    int32_t musicVolume = 100;
    int32_t effectVolume = 100;
    bool musicOn = true;
    bool effectOn = true;
    uint32_t lastLoginTime = 0;
    bool autoFight = false;
    bool autoActFight = false;
};

class AccountRecord
{
public:
    void SetAccountName(const std::string& name) { accountName = name; }
    const std::string& GetAccountName() const { return accountName; }
    void SetPassword(const std::string& value) { password = value; }
    const std::string& GetPassword() const { return password; }
    void SetType(int32_t value) { type = value; }
    int32_t GetType() const { return type; }
    void SetLastServer(int32_t value) { lastServer = value; }
    int32_t GetLastServer() const { return lastServer; }

    ProfileRecord* GetProfile(uint64_t charDbId);
    void SetProfile(const ProfileRecord& profile) { profiles[profile.charDbId] = profile; }
    ProfileRecord* GetOrAddProfile(uint64_t charDbId);

    std::map<uint64_t, ProfileRecord> profiles;
    std::string accountName;
    std::string password; // in memory only
    int32_t type = -1;
    int32_t lastServer = 2147483647;
    int32_t autocode = 0;
};

class ProfileData : public IData
{
public:
    bool Init() override;
    bool Load();
    bool Save();
    void _Clear() override;

    void AddAccount(const AccountRecord& account, int save);
    void SetCurrentAccountName(const char* name);
    const std::string& GetCurrentAccountName() const { return m_currentAccountName; }
    AccountRecord* FindAccount(const std::string& name);
    AccountRecord* GetCurrentAccount() { return FindAccount(m_currentAccountName); }
    std::list<AccountRecord>& GetAccounts() { return m_accounts; }

private:
    bool CreateTables();
    bool TrySave(bool& unpreparable);

    std::list<AccountRecord> m_accounts;
    std::string m_currentAccountName;
};
