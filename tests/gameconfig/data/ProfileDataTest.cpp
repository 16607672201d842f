// The local account store: round trips through "bramble" per main channel, the one remembered
// account, the protected password, and damaged files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../ConfigFixture.h"
#include "BWSQLiteDatabase.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "CredentialStore.h"
#include "DynamicData.h"
#include "ProfileData.h"

using cfgtest::ConfigFixture;

namespace {

struct MainChannel : Channel
{
    explicit MainChannel(int32_t id) : id(id) {}
    int32_t GetMainChannelId() const override { return id; }
    bool ShowLogo(ember::EMNode*, const char*) override { return false; }
    void CollectLogos() override {}
    int32_t id;
};

// A private session bus (dbus-daemon) with the test secret service on it
// (tests/support/secret_service.py, which keeps its items in a JSON file): the desktop's keyring as
// the credential store meets it, started and stopped by the test.
class SessionBus
{
public:
    ~SessionBus() { Stop(); }

    bool Start(const std::string& dir)
    {
        std::string source = std::getenv("EM_SOURCE_DIR") ? std::getenv("EM_SOURCE_DIR") : "";
        if (source.empty()) {
            source = std::filesystem::path(EM_RESOURCE_DIR).parent_path().string();
        }
        items = dir + "secret_items.json";
        const std::string listen = "--address=unix:path=" + dir + "bus";
        address = Spawn({"dbus-daemon", "--session", "--nofork", "--print-address", listen.c_str()}, m_daemon);
        if (address.empty()) {
            return false;
        }
        const std::string script = source + "/tests/support/secret_service.py";
        return Spawn({"/usr/bin/python3", "-B", script.c_str(), address.c_str(), items.c_str()}, m_service) == "ready";
    }

    void Stop()
    {
        for (pid_t* pid : {&m_service, &m_daemon}) {
            if (*pid > 0) {
                ::kill(*pid, SIGTERM);
                ::waitpid(*pid, nullptr, 0);
                *pid = -1;
            }
        }
    }

    std::string address;
    std::string items;

private:
    // Runs the program with its output on a pipe and answers its first line.
    static std::string Spawn(std::vector<const char*> argv, pid_t& pid)
    {
        int out[2];
        if (::pipe(out) != 0) {
            return std::string();
        }
        argv.push_back(nullptr);
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execvp(argv[0], const_cast<char* const*>(argv.data()));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c = 0;
        while (pid > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        ::close(out[0]);
        return line;
    }

    pid_t m_daemon = -1;
    pid_t m_service = -1;
};

class Store : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        ::setenv("XDG_DATA_HOME", (m_dir + "xdg").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_dir + "config").c_str(), 1);
        // No session bus, so no secret service: the key is kept in its private folder's file, never
        // in the tester's own keyring.
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::setenv("XDG_RUNTIME_DIR", (m_dir + "runtime").c_str(), 1);
        std::filesystem::create_directories(m_dir + "runtime");
        UseChannel(7);
    }
    void TearDown() override
    {
        DynamicData::DestroyInstance();
        ChannelManager::DestroyInstance();
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_RUNTIME_DIR");
        ConfigFixture::TearDown();
    }
    void UseChannel(int32_t id) { ChannelManager::GetInstance()->SetChannel(new MainChannel(id)); }
    ProfileData* store() { return DynamicData::GetInstance()->GetData<ProfileData>(); }
    std::string DatabaseFile() { return ember::EMFileUtils::sharedFileUtils()->getWritablePath() + "bramble"; }
    std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The file with its write-ahead log, where the last commits are until the log is copied back.
    std::string StoreText() { return FileText(DatabaseFile()) + FileText(DatabaseFile() + "-wal"); }
    std::string Pragma(const char* sql)
    {
        ember::brightwork::BWSQLiteDatabase* db = DynamicData::GetInstance()->OpenDatabase();
        ember::brightwork::BWSQLiteStatement* statement = db ? db->CreateStatement(sql) : nullptr;
        std::string value = statement && statement->NextRow() ? statement->GetColumnText(0) : "";
        if (statement) {
            db->ReleaseStatement(&statement);
        }
        return value;
    }
    AccountRecord Account(const char* name, const char* password)
    {
        AccountRecord record;
        record.SetAccountName(name);
        record.SetPassword(password);
        record.SetType(0);
        record.SetLastServer(3);
        return record;
    }
    // Runs fixed SQL on the database file outside the store.
    void Sql(const char* sql)
    {
        ember::brightwork::BWSQLiteDatabase db;
        ASSERT_TRUE(db.Open(DatabaseFile().c_str()));
        ASSERT_TRUE(db.DirectStatement(sql));
        db.Close();
    }
};

} // namespace

TEST_F(Store, ProfilesAndAccountsRoundTrip)
{
    ProfileData* data = store();
    ASSERT_NE(nullptr, data);
    AccountRecord account = Account("road_1", "secret1");
    ProfileRecord* profile = account.GetOrAddProfile(18446744073709551615ull);
    profile->musicVolume = 30;
    profile->effectOn = false;
    profile->lastLoginTime = 4000000000u;
    profile->autoFight = true;
    account.GetOrAddProfile(5);
    data->AddAccount(account, 1);

    ASSERT_TRUE(data->Load());
    ASSERT_EQ(1u, data->GetAccounts().size());
    AccountRecord* loaded = data->FindAccount("road_1");
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ("secret1", loaded->GetPassword());
    EXPECT_EQ(0, loaded->GetType());
    EXPECT_EQ(3, loaded->GetLastServer());
    ASSERT_EQ(2u, loaded->profiles.size());
    const ProfileRecord* back = loaded->GetProfile(18446744073709551615ull);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(30, back->musicVolume);
    EXPECT_FALSE(back->effectOn);
    EXPECT_TRUE(back->musicOn);
    EXPECT_EQ(100, back->effectVolume);
    EXPECT_EQ(-1, back->playerLimit);
    EXPECT_EQ(4000000000u, back->lastLoginTime);
    EXPECT_TRUE(back->autoFight);
    EXPECT_FALSE(back->autoActFight);
    EXPECT_NE(std::string::npos, StoreText().find("road_1"));
    EXPECT_EQ(std::string::npos, StoreText().find("secret1"));
}

TEST_F(Store, OneAccountPerChannelAndOtherChannelsUntouched)
{
    ProfileData* data = store();
    ASSERT_NE(nullptr, data);
    UseChannel(9);
    data->AddAccount(Account("other", "pw9"), 1);
    UseChannel(7);
    data->GetAccounts().clear();
    data->AddAccount(Account("first", "pw1"), 1);
    data->AddAccount(Account("second", "pw2"), 1);
    ASSERT_TRUE(data->Load());
    ASSERT_EQ(1u, data->GetAccounts().size());
    EXPECT_EQ("second", data->GetAccounts().front().GetAccountName());

    data->GetAccounts().clear();
    ASSERT_TRUE(data->Save()); // an empty list deletes the channel's rows
    ASSERT_TRUE(data->Load());
    EXPECT_TRUE(data->GetAccounts().empty());

    UseChannel(9);
    ASSERT_TRUE(data->Load());
    ASSERT_EQ(1u, data->GetAccounts().size());
    EXPECT_EQ("pw9", data->GetAccounts().front().GetPassword());
}

TEST_F(Store, CopiedOrUnkeyedPasswordsLoadEmpty)
{
    ProfileData* data = store();
    ASSERT_NE(nullptr, data);
    data->AddAccount(Account("road_1", "secret1"), 1);
    // The protected value moved to another account's row does not reveal.
    Sql("INSERT INTO account (main_channel, account, password, type, last_server) "
        "SELECT main_channel, 'road_2', password, type, last_server FROM account;");
    Sql("INSERT INTO account (main_channel, account, password, type, last_server) "
        "VALUES (7, 'plain', 'secret3', 0, 1);");
    ASSERT_TRUE(data->Load());
    ASSERT_EQ(3u, data->GetAccounts().size());
    EXPECT_EQ("secret1", data->FindAccount("road_1")->GetPassword());
    EXPECT_EQ("", data->FindAccount("road_2")->GetPassword());
    EXPECT_EQ("", data->FindAccount("plain")->GetPassword());

    std::string key = CredentialStore::KeyPath();
    struct stat info;
    ASSERT_EQ(0, ::stat(key.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    EXPECT_EQ(32, info.st_size);
    ASSERT_EQ(0, ::stat(std::filesystem::path(key).parent_path().c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);

    // A lost key: nothing reveals, and a save without a usable key writes "".
    std::filesystem::remove(key);
    ASSERT_TRUE(data->Load());
    EXPECT_EQ("", data->FindAccount("road_1")->GetPassword());
    ::chmod(std::filesystem::path(key).parent_path().c_str(), 0500);
    if (::access(std::filesystem::path(key).parent_path().c_str(), W_OK) != 0) { // root writes anyway
        data->GetAccounts().front().SetPassword("secret1");
        ASSERT_TRUE(data->Save());
        EXPECT_EQ(std::string::npos, StoreText().find("secret1"));
    }
    ::chmod(std::filesystem::path(key).parent_path().c_str(), 0700);
}

// An older client kept the key beside the store in a folder others could read: a start moves it to
// the private key folder (the passwords it protected still read), closes that folder again when it
// finds it open, and a copy of the data folder alone then reveals no password.
TEST_F(Store, TheKeyLeavesTheDataFolderAndACopyOfItRevealsNothing)
{
    ProfileData* data = store();
    ASSERT_NE(nullptr, data);
    const std::string folder = CredentialStore::DataFolder();
    ASSERT_EQ(m_dir + "documents", folder);
    EXPECT_EQ(m_dir + "config/heroclient/credentials", CredentialStore::KeyFolder());
    const std::string oldKey = folder + "/credential.key";
    std::string key(32, '\0');
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = char(0xA0 + i);
    }
    std::ofstream(oldKey, std::ios::binary) << key;
    ASSERT_EQ(0, ::chmod(oldKey.c_str(), 0600));
    // Protected under that key, which then goes back where the older client had it.
    data->AddAccount(Account("road_1", "secret1"), 1);
    ASSERT_FALSE(std::filesystem::exists(oldKey));
    ASSERT_EQ(key, FileText(CredentialStore::KeyPath()));
    std::filesystem::rename(CredentialStore::KeyPath(), oldKey);
    std::filesystem::remove_all(m_dir + "config");
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0755));

    struct stat info;
    ASSERT_TRUE(data->Load());
    EXPECT_EQ("secret1", data->FindAccount("road_1")->GetPassword());
    EXPECT_FALSE(std::filesystem::exists(oldKey));
    EXPECT_EQ(key, FileText(CredentialStore::KeyPath()));
    ASSERT_EQ(0, ::stat(CredentialStore::KeyPath().c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    ASSERT_EQ(0, ::stat(CredentialStore::KeyFolder().c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);

    // Found open to others: closed again at the next start, the key still read.
    ASSERT_EQ(0, ::chmod(CredentialStore::KeyFolder().c_str(), 0755));
    ASSERT_TRUE(data->Load());
    EXPECT_EQ("secret1", data->FindAccount("road_1")->GetPassword());
    ASSERT_EQ(0, ::stat(CredentialStore::KeyFolder().c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);

    // The data folder copied to another home: neither the password nor the key is in it, and the
    // copy's store reveals nothing.
    DynamicData::DestroyInstance();
    const std::string copy = m_dir + "copy";
    std::filesystem::copy(folder, copy, std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(copy)) {
        const std::string text = FileText(entry.path().string());
        EXPECT_EQ(std::string::npos, text.find("secret1")) << entry.path();
        EXPECT_EQ(std::string::npos, text.find(key)) << entry.path();
    }
    ::setenv("EM_DOCUMENTS_PATH", copy.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_dir + "elsewhere").c_str(), 1);
    ember::EMFileUtils::purgeFileUtils();
    data = store();
    ASSERT_NE(nullptr, data);
    ASSERT_TRUE(data->Load());
    ASSERT_NE(nullptr, data->FindAccount("road_1"));
    EXPECT_EQ("", data->FindAccount("road_1")->GetPassword());
}

// Where a secret service runs, it keeps the key: an older client's key file moves into it (its
// passwords still read), no key file is left in either folder, and without the service the store's
// passwords cannot be read from the disk alone.
TEST_F(Store, TheSecretServiceKeepsTheKeyWhereOneRuns)
{
    SessionBus bus;
    ASSERT_TRUE(bus.Start(m_dir)) << "dbus-daemon and python3-dbus (tools/deps) start a private session bus";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
    ProfileData* data = store();
    ASSERT_NE(nullptr, data);
    const std::string oldKey = CredentialStore::DataFolder() + "/credential.key";
    std::ofstream(oldKey, std::ios::binary) << std::string(32, '\x5a');
    ASSERT_EQ(0, ::chmod(oldKey.c_str(), 0600));

    data->AddAccount(Account("road_1", "secret1"), 1);
    EXPECT_FALSE(std::filesystem::exists(oldKey));
    EXPECT_FALSE(std::filesystem::exists(CredentialStore::KeyPath()));
    const std::string items = FileText(bus.items);
    EXPECT_NE(std::string::npos, items.find("\"store\": \"" + CredentialStore::DataFolder() + "\"")) << items;
    std::string hex;
    for (int i = 0; i < 32; ++i) {
        hex += "5a";
    }
    EXPECT_NE(std::string::npos, items.find("\"secret\": \"" + hex + "\"")) << items;
    ASSERT_TRUE(data->Load());
    EXPECT_EQ("secret1", data->FindAccount("road_1")->GetPassword());
    // A second password under the same kept key.
    data->GetAccounts().front().SetPassword("secret2");
    ASSERT_TRUE(data->Save());
    ASSERT_TRUE(data->Load());
    EXPECT_EQ("secret2", data->FindAccount("road_1")->GetPassword());
    EXPECT_FALSE(std::filesystem::exists(CredentialStore::KeyPath()));

    // The service gone: nothing on the disk reveals the password.
    bus.Stop();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(data->Load());
    EXPECT_EQ("", data->FindAccount("road_1")->GetPassword());
}

TEST_F(Store, JunkFilesGiveAnEmptyWorkingStore)
{
    std::ofstream(DatabaseFile(), std::ios::binary) << std::string(4096, 'j');
    ProfileData* data = store();
    ASSERT_NE(nullptr, data); // Init replaced the junk with empty tables
    ASSERT_TRUE(data->Load());
    EXPECT_TRUE(data->GetAccounts().empty());
    data->AddAccount(Account("road_1", "secret1"), 1);
    ASSERT_TRUE(data->Load());
    EXPECT_EQ(1u, data->GetAccounts().size());

    // Junk after Init: the save fails, the file is replaced by an empty store.
    DynamicData::GetInstance()->CloseDatabase();
    std::ofstream(DatabaseFile(), std::ios::binary | std::ios::trunc) << std::string(4096, 'j');
    EXPECT_FALSE(data->Save());
    ASSERT_TRUE(data->Load());
    EXPECT_TRUE(data->GetAccounts().empty());
}

TEST_F(Store, WithoutAChannelNothingLoadsOrSaves)
{
    ProfileData* data = store();
    ASSERT_NE(nullptr, data);
    ChannelManager::DestroyInstance();
    EXPECT_FALSE(data->Load());
    EXPECT_FALSE(data->Save());
    data->SetCurrentAccountName(nullptr);
    EXPECT_EQ("", data->GetCurrentAccountName());
    data->SetCurrentAccountName("x");
    EXPECT_EQ(nullptr, data->GetCurrentAccount());
}

// A save appends to the write-ahead log without waiting for the disk and is whole at once: another
// connection reads it, a process that dies right after it loses nothing, and deleting the store
// takes the log with the file, so a new store starts empty.
TEST_F(Store, ASaveNeedsNoCloseAndADeletedStoreLeavesNoLog)
{
    // The game killed right after a save: no close, no copy of the log into the file. The child
    // makes its own store: a connection is not carried across a fork.
    const pid_t child = ::fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        ProfileData* data = store();
        AccountRecord account = Account("road_1", "secret1");
        account.GetOrAddProfile(5)->musicOn = false;
        if (data) {
            data->AddAccount(account, 1);
        }
        ::_exit(data && data->FindAccount("road_1") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(DatabaseFile() + "-wal"));

    ProfileData* data = store();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ("wal", Pragma("PRAGMA journal_mode;"));
    EXPECT_EQ("1", Pragma("PRAGMA synchronous;")); // NORMAL: no wait for the disk at a commit
    // The store's connection and one of a test's own both read the dead process's save.
    Sql("INSERT INTO account (main_channel, account, password, type, last_server) "
        "SELECT main_channel, 'road_2', password, type, last_server FROM account WHERE account = 'road_1';");
    ASSERT_TRUE(data->Load());
    ASSERT_EQ(2u, data->GetAccounts().size());
    AccountRecord* saved = data->FindAccount("road_1");
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ("secret1", saved->GetPassword());
    ASSERT_NE(nullptr, saved->GetProfile(5));
    EXPECT_FALSE(saved->GetProfile(5)->musicOn);

    DynamicData::GetInstance()->DeleteDatabase();
    for (const char* part : {"", "-wal", "-shm", "-journal"}) {
        EXPECT_FALSE(std::filesystem::exists(DatabaseFile() + part)) << part;
    }
    ASSERT_TRUE(data->Init());
    ASSERT_TRUE(data->Load());
    EXPECT_TRUE(data->GetAccounts().empty());
}
