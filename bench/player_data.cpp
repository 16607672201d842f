// The player's lists at n and 10 n entries, over the shipped goods table: the backpack's full item
// list as the objects reply stores it (every entry added, one sort), the backpack's updates (count
// changes, new entries and removals through UpdateItem on a backpack of that size) and a mail list
// reply (every mail added, the list read once after it, as the mail screen does on
// "on_mail_changed"). Each prints its growth ratio beside the goal of 12.
#include "BenchGrowth.h"

#include "BackPackData.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GoodsConfig.h"
#include "MailData.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kGoal = 12.0;

// The shipped goods ids, once the shipped table is loaded (empty when it cannot be).
const std::vector<unsigned int>& ShippedGoods()
{
    static std::vector<unsigned int> ids = [] {
        std::vector<unsigned int> found;
        std::ifstream in(std::string(EM_RESOURCE_DIR) + "/config/obj.xml", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string xml = text.str();
        std::vector<unsigned char> bytes(xml.begin(), xml.end());
        bytes.push_back(0);
        GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
        if (!goods || !goods->_ParseConfigFile("obj.xml", bytes.data(), int(bytes.size() - 1))) {
            return found;
        }
        for (size_t at = xml.find("obj_id=\""); at != std::string::npos; at = xml.find("obj_id=\"", at + 8)) {
            const unsigned int id = unsigned(std::strtoul(xml.c_str() + at + 8, nullptr, 10));
            if (goods->GetGoods(id)) {
                found.push_back(id);
            }
        }
        return found;
    }();
    return ids;
}

BackPackItem Item(uint64_t id, unsigned int count)
{
    const std::vector<unsigned int>& goods = ShippedGoods();
    BackPackItem item;
    item.itemId = id;
    item.goodsId = goods[(id * 2654435761u) % goods.size()];
    item.count = count;
    return item;
}

// The full list: n entries added in the server's order, then the one sort.
double FullList(BackPackData& pack, size_t n)
{
    pack.ClearItems();
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < n; ++i) {
        pack.AddItem(Item(1000000 - i * 7, 1 + unsigned(i % 50)));
    }
    pack.SortAll();
    return bench::SecondsSince(start);
}

// A backpack pass at 1,000 and 10,000 entries.
void BackPackGrowth(benchmark::State& state, double (*pass)(BackPackData&, size_t))
{
    if (ShippedGoods().empty()) {
        state.SkipWithError("the shipped goods table did not load");
        return;
    }
    BackPackData& pack = *DynamicData::GetInstance()->GetData<BackPackData>();
    bench::GrowthRatio(state, 1000, kGoal, [&pack, pass](size_t n) { return pass(pack, n); });
}

void BM_BackPackFullList(benchmark::State& state)
{
    BackPackGrowth(state, FullList);
}
BENCHMARK(BM_BackPackFullList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// 1,000 updates on a backpack of n entries: a count change, a new entry and a removal in turn.
double Updates(BackPackData& pack, size_t n)
{
    FullList(pack, n);
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < 1000; ++i) {
        const uint64_t held = 1000000 - ((i * 131) % n) * 7;
        switch (i % 3) {
        case 0: pack.UpdateItem(Item(held, 3 + unsigned(i))); break;
        case 1: pack.UpdateItem(Item(2000000 + i, 1)); break;
        default: pack.UpdateItem(Item(2000000 + i - 1, 0)); break;
        }
    }
    return bench::SecondsSince(start);
}

void BM_BackPackUpdates(benchmark::State& state)
{
    BackPackGrowth(state, Updates);
}
BENCHMARK(BM_BackPackUpdates)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A mail list reply of n mails in no particular order of time, then the list read once.
double MailList(MailData& mails, size_t n)
{
    mails._Clear();
    std::vector<MailEntry> entries(n);
    for (size_t i = 0; i < n; ++i) {
        entries[i].mailId = 1 + i;
        entries[i].sendTime = uint32_t((i * 2654435761u) % 100000);
        entries[i].attachments[4001] = 1;
    }
    const auto start = std::chrono::steady_clock::now();
    // As the list reply stores its mails: room for all, each read entry moved in.
    mails.Reserve(n);
    for (MailEntry& mail : entries) {
        mails.AddMail(std::move(mail));
    }
    benchmark::DoNotOptimize(mails.GetMail(0));
    return bench::SecondsSince(start);
}

void BM_MailList(benchmark::State& state)
{
    MailData& mails = *DynamicData::GetInstance()->GetData<MailData>();
    bench::GrowthRatio(state, size_t(state.range(0)), kGoal, [&mails](size_t n) { return MailList(mails, n); });
}
BENCHMARK(BM_MailList)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

BENCHMARK_MAIN();
