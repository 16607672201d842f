/*
 * Moves the accounts of the current main channel, with their characters' settings, between memory
 * and two SQLite tables. Init makes the tables, Load replaces the list in memory with the stored
 * rows or leaves it empty, and Save rewrites the channel's rows from the list in one transaction.
 * Loading and saving need a current channel, since its id selects the rows and is bound into the
 * protected password. An exception during a save leads to the store being deleted and made anew,
 * while a plain failure leaves it in place.
 */
#include "ProfileData.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "BWLog.h"
#include "BWSQLiteDatabase.h"
#include "BWUISystem.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "CredentialStore.h"
#include "DynamicData.h"

using ember::brightwork::BWSQLiteDatabase;
using ember::brightwork::BWSQLiteStatement;

namespace {

// The columns are read back by position through SELECT *, so their order here matters to the code
// below: account is column 2 and password column 3. IF NOT EXISTS lets Init run on every start and
// leaves an existing table with the columns it has.
const char* kCreateAccount = "CREATE TABLE IF NOT EXISTS account (autocode integer primary key AutoIncrement, "
                             "main_channel integer, account text, password text, type integer, last_server integer);";
const char* kCreateProfile =
    "CREATE TABLE IF NOT EXISTS profile (autocode integer primary key AutoIncrement, account_autocode integer, "
    "char_dbid text, player_limit integer, music_on integer, effect_on integer, music_volume integer, "
    "effect_volume integer, last_login_time integer, auto_fight integer, auto_act_fight integer);";

Channel* CurrentChannel()
{
    return ChannelManager::GetInstance()->GetChannel();
}

// The password is bound to its channel and account: a value copied to another row does not reveal.
std::string Associated(int32_t mainChannel, const std::string& account)
{
    // The zero character keeps the two parts apart: channel 1 with account "23" and channel 12
    // with account "3" would otherwise both give "123".
    return std::to_string(mainChannel) + '\0' + account;
}

// Releases the statement on every way out.
struct StatementHolder
{
    BWSQLiteDatabase* database;
    BWSQLiteStatement* statement = nullptr;
    StatementHolder(BWSQLiteDatabase* db, const char* sql) : database(db) { statement = db->CreateStatement(sql); }
    ~StatementHolder()
    {
        if (statement) {
            database->ReleaseStatement(&statement);
        }
    }
};

// Adds the stored profiles of one account to its record, whose autocode must be set before, as it
// selects the rows. False means there is no channel or the query could not be started; an account
// without rows gives true.
bool LoadProfiles(BWSQLiteDatabase* database, AccountRecord& record)
{
    if (!CurrentChannel()) {
        return false;
    }
    StatementHolder select(database, "SELECT * FROM profile WHERE account_autocode = ?;");
    if (!select.statement || !select.statement->BindInt(0, record.autocode)) {
        return false;
    }
    while (select.statement->NextRow()) {
        unsigned long long id = 0;
        // The id is kept as text because it is an unsigned 64-bit number, too wide for an int
        // column read. Text without a number becomes id 0, and rows with equal ids share one
        // profile, the later row winning.
        if (std::sscanf(select.statement->GetColumnText(2), "%llu", &id) != 1) {
            id = 0;
        }
        ProfileRecord* profile = record.GetOrAddProfile(static_cast<uint64_t>(id));
        profile->playerLimit = select.statement->GetColumnInt(3);
        profile->musicOn = select.statement->GetColumnInt(4) > 0;
        profile->effectOn = select.statement->GetColumnInt(5) > 0;
        profile->musicVolume = select.statement->GetColumnInt(6);
        profile->effectVolume = select.statement->GetColumnInt(7);
        // The time was stored through a signed int, and the cast brings it back: 3000000000 is
        // stored as -1294967296 and read as 3000000000.
        profile->lastLoginTime = static_cast<uint32_t>(select.statement->GetColumnInt(8));
        profile->autoFight = select.statement->GetColumnInt(9) > 0;
        profile->autoActFight = select.statement->GetColumnInt(10) > 0;
        // The last profile loaded decides the button click sound.
        ember::brightwork::BWUISystem::GetInstance()->SetClickSoundEnabled(profile->effectOn);
    }
    return true;
}

} // namespace

ProfileRecord* AccountRecord::GetProfile(uint64_t charDbId)
{
    auto found = profiles.find(charDbId);
    return found == profiles.end() ? nullptr : &found->second;
}

// The pointer stays good while other profiles are added, as std::map does not move its elements. A
// new profile starts with the defaults of its class.
ProfileRecord* AccountRecord::GetOrAddProfile(uint64_t charDbId)
{
    auto found = profiles.find(charDbId);
    if (found != profiles.end()) {
        return &found->second;
    }
    ProfileRecord profile;
    profile.charDbId = charDbId;
    return &profiles.emplace(charDbId, profile).first->second;
}

bool ProfileData::CreateTables()
{
    BWSQLiteDatabase* database = DynamicData::GetInstance()->OpenDatabase();
    return database && database->DirectStatement(kCreateAccount) && database->DirectStatement(kCreateProfile);
}

bool ProfileData::Init()
{
    if (CreateTables()) {
        return true;
    }
    // A file that is not a database: replaced by an empty store, as a save would, so the store
    // does not stay off for good.
    BW_LOG_WARN("ProfileData: the local store cannot be used, it is created anew");
    DynamicData::GetInstance()->DeleteDatabase();
    return CreateTables();
}

bool ProfileData::Load()
{
    m_accounts.clear();
    m_currentAccountName.clear();
    DynamicData* registry = DynamicData::GetInstance();
    Channel* channel = CurrentChannel();
    if (!channel) {
        return false;
    }
    BWSQLiteDatabase* database = registry->OpenDatabase();
    if (!database) {
        return false;
    }
    int32_t mainChannel = channel->GetMainChannelId();
    bool ok = true;
    try {
        StatementHolder select(database, "SELECT * FROM account WHERE main_channel = ?;");
        if (!select.statement || !select.statement->BindInt(0, mainChannel)) {
            ok = false;
        }
        // Rows gather in a local list and reach m_accounts only after all of them, with their
        // profiles, were read, so a failure halfway leaves no partial result.
        std::list<AccountRecord> loaded;
        while (ok && select.statement->NextRow()) {
            AccountRecord record;
            record.autocode = select.statement->GetColumnInt(0);
            record.accountName = select.statement->GetColumnText(2);
            record.password =
                CredentialStore::Reveal(select.statement->GetColumnText(3), Associated(mainChannel, record.accountName));
            record.type = select.statement->GetColumnInt(4);
            record.lastServer = select.statement->GetColumnInt(5);
            if (!LoadProfiles(database, record)) {
                ok = false;
                break;
            }
            loaded.push_back(std::move(record));
        }
        if (ok) {
            m_accounts.swap(loaded);
        }
    } catch (const std::exception& error) {
        // A damaged or foreign file: nothing is loaded.
        BW_LOG_WARN("ProfileData: the local store cannot be read: %s", error.what());
        ok = false;
    }
    return ok;
}

// Replaces the channel's stored rows by the accounts in memory; an empty list therefore removes
// them. The flag is set only for an exception, which Save takes as a file it cannot use, and not
// for a false return from the database.
bool ProfileData::TrySave(bool& unpreparable)
{
    DynamicData* registry = DynamicData::GetInstance();
    BWSQLiteDatabase* database = registry->OpenDatabase();
    if (!database) {
        return false;
    }
    Channel* channel = CurrentChannel();
    if (!channel) {
        return false;
    }
    int32_t mainChannel = channel->GetMainChannelId();
    bool inTransaction = false;
    bool ok = true;
    try {
        // The old ids are collected and the query released before the transaction, so this read is
        // no longer open while the rows are deleted. Rows of other channels are not selected and
        // stay.
        std::vector<int> stored;
        {
            StatementHolder select(database, "SELECT * FROM account WHERE main_channel = ?;");
            ok = select.statement && select.statement->BindInt(0, mainChannel);
            while (ok && select.statement->NextRow()) {
                stored.push_back(select.statement->GetColumnInt(0));
            }
        }
        ok = ok && database->BeginTransaction();
        inTransaction = ok;
        if (ok && !stored.empty()) {
            StatementHolder deleteProfiles(database, "DELETE FROM profile WHERE account_autocode = ?;");
            for (int autocode : stored) {
                ok = ok && deleteProfiles.statement && deleteProfiles.statement->BindInt(0, autocode) &&
                     deleteProfiles.statement->Execute();
            }
            // Every counter of the file restarts from 1, so freed row numbers are used again.
            StatementHolder sequence(database, "UPDATE sqlite_sequence SET seq = ?;");
            ok = ok && sequence.statement && sequence.statement->BindInt(0, 1) && sequence.statement->Execute();
            StatementHolder deleteAccounts(database, "DELETE FROM account WHERE autocode = ?");
            for (int autocode : stored) {
                ok = ok && deleteAccounts.statement && deleteAccounts.statement->BindInt(0, autocode) &&
                     deleteAccounts.statement->Execute();
            }
        }
        if (ok && !m_accounts.empty()) {
            StatementHolder insertAccount(database, "INSERT INTO account (main_channel, account, password, type, "
                                                    "last_server) values (?, ?, ?, ?, ?);");
            StatementHolder insertProfile(
                database, "INSERT INTO profile (account_autocode, char_dbid, player_limit, music_on, effect_on, "
                          "music_volume, effect_volume, last_login_time, auto_fight, auto_act_fight) VALUES "
                          "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
            BWSQLiteStatement* account = insertAccount.statement;
            BWSQLiteStatement* profile = insertProfile.statement;
            ok = account && profile;
            for (auto it = m_accounts.begin(); ok && it != m_accounts.end(); ++it) {
                AccountRecord& record = *it;
                std::string protectedForm =
                    CredentialStore::Protect(record.password, Associated(mainChannel, record.accountName));
                ok = account->BindInt(0, mainChannel) && account->BindText(1, record.accountName.c_str()) &&
                     account->BindText(2, protectedForm.c_str()) && account->BindInt(3, record.type) &&
                     account->BindInt(4, record.lastServer) && account->Execute();
                if (!ok) {
                    break;
                }
                // Read straight after the account's insert, because each profile insert changes
                // the last row id. The profiles below refer to this number; the next save looks
                // the old ids up in the table instead of using the one kept here.
                record.autocode = static_cast<int32_t>(database->GetLastInsertRowId());
                for (const auto& entry : record.profiles) {
                    const ProfileRecord& p = entry.second;
                    // The largest 64-bit number has 20 digits, so 24 bytes hold it with its ending
                    // zero.
                    char id[24];
                    std::snprintf(id, sizeof(id), "%llu", static_cast<unsigned long long>(p.charDbId));
                    ok = profile->BindInt(0, record.autocode) && profile->BindText(1, id) &&
                         profile->BindInt(2, p.playerLimit) && profile->BindInt(3, p.musicOn ? 1 : 0) &&
                         profile->BindInt(4, p.effectOn ? 1 : 0) && profile->BindInt(5, p.musicVolume) &&
                         profile->BindInt(6, p.effectVolume) &&
                         profile->BindInt(7, static_cast<int>(p.lastLoginTime)) &&
                         profile->BindInt(8, p.autoFight ? 1 : 0) && profile->BindInt(9, p.autoActFight ? 1 : 0) &&
                         profile->Execute();
                    if (!ok) {
                        break;
                    }
                }
            }
        }
    } catch (const std::exception& error) {
        BW_LOG_WARN("ProfileData: the local store cannot be written: %s", error.what());
        unpreparable = true;
        ok = false;
    }
    // The statement holders went out of scope with the try block, so commit and rollback run after
    // their release. A failure before the transaction began has nothing to roll back.
    if (inTransaction) {
        ok = ok ? database->Commit() : (database->Rollback(), false);
    }
    return ok;
}

bool ProfileData::Save()
{
    bool unpreparable = false;
    if (TrySave(unpreparable)) {
        return true;
    }
    if (unpreparable) {
        // A damaged or foreign file: replaced by empty tables.
        DynamicData::GetInstance()->DeleteDatabase();
        // Save still returns false, since nothing was written; the accounts remain in memory and
        // go into the new tables with the next save that succeeds.
        Init();
    }
    return false;
}

void ProfileData::_Clear()
{
    // Saving must come first: with the list already empty, Save would delete the channel's stored
    // accounts.
    Save();
    m_accounts.clear();
    m_currentAccountName.clear();
}

void ProfileData::AddAccount(const AccountRecord& account, int save)
{
    // The front account makes way for the new one: the first call on an empty list gives one
    // account, and further calls keep it at one.
    if (!m_accounts.empty()) {
        m_accounts.pop_front();
    }
    m_accounts.push_back(account);
    if (save == 1) {
        Save();
    }
}

void ProfileData::SetCurrentAccountName(const char* name)
{
    if (name) {
        m_currentAccountName = name;
    }
}

// Returns the first account with the name as a pointer into the list; it holds until that account
// is removed, for instance by AddAccount, Load or _Clear.
AccountRecord* ProfileData::FindAccount(const std::string& name)
{
    for (AccountRecord& record : m_accounts) {
        if (record.accountName == name) {
            return &record;
        }
    }
    return nullptr;
}
