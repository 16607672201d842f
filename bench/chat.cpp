// Chat lines as the game receives them: a stream of n chat frames (message type 1101, players'
// lines on four channels) cut in full reads, each read dispatched and processed into the chat data,
// and the notifications handed out after each, as a frame of the main loop does; beside it the same
// at 10 n lines. The all-lines list keeps its bound and a line is measured only when a screen shows
// it, so a line costs the same however many came before ("ratio" beside the goal of 12).
#include "BenchGrowth.h"

#include "BWNotificationCenter.h"
#include "ChatData.h"
#include "DynamicData.h"
#include "Network.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(uint8_t(v >> (8 * i)));
    }
}

// n chat frames: header, sender id, VIP level, flag word, sender type, channel, the 32-byte name,
// the 40-byte second name and the zero-ended text.
std::vector<uint8_t> ChatStream(size_t n)
{
    std::vector<uint8_t> stream;
    for (size_t i = 0; i < n; ++i) {
        std::vector<uint8_t> body;
        PutU32(body, uint32_t(1000 + i % 37));
        PutU32(body, 1);
        PutU32(body, uint32_t(i % 5));
        PutU32(body, 1);
        PutU32(body, 0);
        PutU32(body, uint32_t(i % 4));
        std::string name = "Player" + std::to_string(i % 37);
        name.resize(32, '\0');
        body.insert(body.end(), name.begin(), name.end());
        body.insert(body.end(), 40, 0);
        const std::string text = "line " + std::to_string(i) + " of the evening's talk <b>bold</b>";
        body.insert(body.end(), text.begin(), text.end());
        body.push_back(0);
        const uint16_t header[4] = { 1, uint16_t(8 + body.size()), 1101, 0 };
        const size_t at = stream.size();
        stream.resize(at + 8);
        std::memcpy(stream.data() + at, header, 8);
        stream.insert(stream.end(), body.begin(), body.end());
    }
    return stream;
}

double ChatLines(size_t n)
{
    static std::vector<uint8_t> small = ChatStream(1000);
    static std::vector<uint8_t> large = ChatStream(10000);
    const std::vector<uint8_t>& stream = n <= 1000 ? small : large;
    DynamicData::GetInstance()->GetData<ChatData>()->_Clear();
    Network* net = Network::GetInstance();
    const auto start = std::chrono::steady_clock::now();
    for (size_t at = 0; at < stream.size();) {
        const size_t left = stream.size() - at;
        const size_t n = left < Network::kReceiveArea ? left : Network::kReceiveArea;
        net->AppendReceived(stream.data() + at, uint32_t(n));
        at += n;
        net->DispatchMessages();
        ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications();
    }
    return bench::SecondsSince(start);
}

void BM_ChatLines(benchmark::State& state)
{
    bench::GrowthRatio(state, 1000, 12.0, ChatLines);
    state.counters["lines_kept"] = double(DynamicData::GetInstance()->GetData<ChatData>()->GetAllMessages().size());
}
BENCHMARK(BM_ChatLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
