// A save of the local account store as the main, settings and battle screens make it (one account,
// three characters' settings, one switch changed a save), on the disk the game's data folder is on:
// the store as the game keeps it (write-ahead log, connection kept open) beside the same saves with
// the file in the rollback journal and closed after each save, which waits for the disk at every
// commit. Rounds alternate the two so a busy disk slows both alike; each prints its median and its
// slowest save, the ratio of the medians, and the goal of a save within 2 ms on the main thread.
#include "BenchGrowth.h"

#include "BWSQLiteDatabase.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "DynamicData.h"
#include "EMFileUtils.h"
#include "ProfileData.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct BenchChannel : Channel
{
    int32_t GetMainChannelId() const override { return 1; }
    bool ShowLogo(ember::EMNode*, const char*) override { return false; }
    void CollectLogos() override {}
};

// A data folder beside the program, on the build's disk (a temporary folder may be in memory).
std::string DataFolder()
{
    char exe[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    std::filesystem::path dir = n > 0 ? std::filesystem::path(std::string(exe, size_t(n))).parent_path()
                                      : std::filesystem::current_path();
    return (dir / "profile_store.data").string();
}

ProfileData* FreshStore(const std::string& folder)
{
    DynamicData::DestroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder + "/documents");
    ::setenv("EM_DOCUMENTS_PATH", (folder + "/documents").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder + "/xdg").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
    ProfileData* store = DynamicData::GetInstance()->GetData<ProfileData>();
    if (!store) {
        return nullptr;
    }
    AccountRecord account;
    account.SetAccountName("walker");
    account.SetPassword("bench password");
    account.SetType(0);
    account.SetLastServer(2);
    for (uint64_t id = 1; id <= 3; ++id) {
        account.GetOrAddProfile(id)->lastLoginTime = 1000;
    }
    store->AddAccount(account, 1);
    return store;
}

// The baseline's journal: the rollback journal with full syncs, as the store's file was kept before.
bool UseRollbackJournal()
{
    ember::brightwork::BWSQLiteDatabase* database = DynamicData::GetInstance()->OpenDatabase();
    return database && database->DirectStatement("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ProfileSave(benchmark::State& state)
{
    ChannelManager::GetInstance()->SetChannel(new BenchChannel());
    const std::string folder = DataFolder();
    std::vector<double> kept;
    std::vector<double> rollback;
    const int kSaves = 20;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            for (int journal = 0; journal < 2; ++journal) {
                ProfileData* store = FreshStore(folder);
                if (!store || store->GetAccounts().empty()) {
                    state.SkipWithError("the account store cannot be made");
                    return;
                }
                DynamicData* registry = DynamicData::GetInstance();
                if (journal == 1 && !UseRollbackJournal()) {
                    state.SkipWithError("the rollback journal cannot be set");
                    return;
                }
                ProfileRecord* profile = store->GetAccounts().front().GetProfile(2);
                for (int i = 0; i < kSaves; ++i) {
                    profile->musicOn = !profile->musicOn;
                    const auto start = std::chrono::steady_clock::now();
                    const bool saved = store->Save();
                    if (journal == 1) {
                        registry->CloseDatabase();
                    }
                    (journal == 0 ? kept : rollback).push_back(bench::SecondsSince(start) * 1e3);
                    if (!saved) {
                        state.SkipWithError("a save failed");
                        return;
                    }
                    // The next save opens the file again, still in the rollback journal.
                    if (journal == 1 && !UseRollbackJournal()) {
                        state.SkipWithError("the rollback journal cannot be set");
                        return;
                    }
                }
            }
        }
    }
    DynamicData::DestroyInstance();
    ChannelManager::DestroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    state.counters["save_ms"] = Median(kept);
    state.counters["save_max_ms"] = kept.empty() ? 0 : *std::max_element(kept.begin(), kept.end());
    state.counters["rollback_save_ms"] = Median(rollback);
    state.counters["rollback_max_ms"] =
        rollback.empty() ? 0 : *std::max_element(rollback.begin(), rollback.end());
    state.counters["ratio"] = Median(kept) > 0 ? Median(rollback) / Median(kept) : 0;
    state.counters["save_ms_goal"] = 2.0;
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
