// Encoding and cutting 100,000 frames of mixed sizes (8 to 2,000 bytes): SendMessageEx into the
// outgoing queue, the queue drained into one byte stream as the socket would carry it, the stream
// fed to the cutter in reads of 65,535 bytes, and the received messages dispatched. Beside it, in
// the same run, what a design of fixed 65,535-byte messages could not avoid: per frame, two such
// messages (the outgoing and the received one), each allocated, zero-filled, given the frame and
// freed.
//
// The small-frame mix: a stream of 8- to 64-byte frames (about 1,800 in each 65,535-byte read) cut
// and dispatched, beside its floor in the same run: per frame, one block of the frame's own size
// allocated, zero-filled, given the frame and freed. Messages sized to their frames keep the first
// within 1.5 times the second (BM_SmallFramesOverTheirFloor runs both in turn and reports the ratio).
//
// The frames carry the chat line's type, but message processing is off: these cases measure the
// cutter, the decoding and the dispatch loop. What a chat line costs once processed is
// bench_chat's.
#include "CNetMsg.h"
#include "Network.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

const size_t kFrames = 100000;

// Frame lengths 8 to 2,000 from a fixed generator, so every run sees the same mix.
const std::vector<uint16_t>& Lengths()
{
    static std::vector<uint16_t> lengths = [] {
        std::vector<uint16_t> v(kFrames);
        uint32_t x = 12345;
        for (auto& l : v) {
            x = x * 1664525u + 1013904223u;
            l = static_cast<uint16_t>(8 + (x >> 8) % 1993);
        }
        return v;
    }();
    return lengths;
}

size_t StreamSize()
{
    size_t n = 0;
    for (uint16_t l : Lengths()) {
        n += l;
    }
    return n;
}

// Processing off for one case's life: the messages are cut, decoded and dispatched, not processed.
struct ProcessingOff
{
    ProcessingOff() { Network::SetDispatchProcessing(false); }
    ~ProcessingOff() { Network::SetDispatchProcessing(true); }
};

void BM_NetFrames(benchmark::State& state)
{
    ProcessingOff off;
    Network net;
    const std::vector<uint16_t>& lengths = Lengths();
    std::vector<uint8_t> body(2000, 0x5A);
    std::vector<uint8_t> stream(StreamSize());
    std::deque<std::unique_ptr<CNetMsg>> taken;
    for (auto _ : state) {
        // Encode in bursts, as frames are posted between sends.
        size_t out = 0;
        for (size_t i = 0; i < kFrames; ++i) {
            net.SendMessageEx(1101, lengths[i] > 8 ? body.data() : nullptr, lengths[i] - 8);
            if ((i & 63) == 63 || i + 1 == kFrames) {
                net.TakeQueued(taken);
                for (auto& msg : taken) {
                    std::memcpy(stream.data() + out, msg->GetBuffer(), msg->GetLength());
                    out += msg->GetLength();
                    msg.reset();
                }
                taken.clear();
            }
        }
        // Cut in full reads and dispatch after each, as the two threads do.
        for (size_t at = 0; at < out;) {
            const size_t n = out - at < Network::kReceiveArea ? out - at : Network::kReceiveArea;
            net.AppendReceived(stream.data() + at, static_cast<uint32_t>(n));
            at += n;
            net.DispatchMessages();
        }
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_NetFrames)->Unit(benchmark::kMillisecond);

void BM_ZeroFillAndCopyPerFrame(benchmark::State& state)
{
    const std::vector<uint16_t>& lengths = Lengths();
    std::vector<uint8_t> frame(2000, 0x5A);
    std::vector<uint8_t> stream(StreamSize());
    for (auto _ : state) {
        size_t out = 0;
        for (size_t i = 0; i < kFrames; ++i) {
            std::unique_ptr<uint8_t[]> sent(new uint8_t[CNetMsg::kBufferSize]);
            std::memset(sent.get(), 0, CNetMsg::kBufferSize);
            std::memcpy(sent.get(), frame.data(), lengths[i]);
            benchmark::DoNotOptimize(sent.get());
            std::memcpy(stream.data() + out, sent.get(), lengths[i]);
            out += lengths[i];
        }
        size_t at = 0;
        for (size_t i = 0; i < kFrames; ++i) {
            std::unique_ptr<uint8_t[]> received(new uint8_t[CNetMsg::kBufferSize]);
            std::memset(received.get(), 0, CNetMsg::kBufferSize);
            std::memcpy(received.get(), stream.data() + at, lengths[i]);
            benchmark::DoNotOptimize(received.get());
            at += lengths[i];
        }
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_ZeroFillAndCopyPerFrame)->Unit(benchmark::kMillisecond);

// Frame lengths 8 to 64 from a fixed generator, and the stream they make.
const std::vector<uint16_t>& SmallLengths()
{
    static std::vector<uint16_t> lengths = [] {
        std::vector<uint16_t> v(kFrames);
        uint32_t x = 54321;
        for (auto& l : v) {
            x = x * 1664525u + 1013904223u;
            l = static_cast<uint16_t>(8 + (x >> 8) % 57);
        }
        return v;
    }();
    return lengths;
}

const std::vector<uint8_t>& SmallStream()
{
    static std::vector<uint8_t> stream = [] {
        std::vector<uint8_t> s;
        for (uint16_t l : SmallLengths()) {
            const uint16_t h[4] = { 1, l, 1101, 0 };
            const size_t at = s.size();
            s.resize(at + l, 0x5A);
            std::memcpy(s.data() + at, h, 8);
        }
        return s;
    }();
    return stream;
}

// One pass of the small-frame stream: full reads, each cut and then dispatched, as the two
// threads do.
void CutAndDispatchSmallFrames(Network& net)
{
    const std::vector<uint8_t>& stream = SmallStream();
    for (size_t at = 0; at < stream.size();) {
        const size_t n = stream.size() - at < Network::kReceiveArea ? stream.size() - at : Network::kReceiveArea;
        net.AppendReceived(stream.data() + at, static_cast<uint32_t>(n));
        at += n;
        net.DispatchMessages();
    }
}

// The floor of that pass: per frame one block of its own size, zero-filled, given the frame, freed.
void ZeroFillAndCopySmallFrames()
{
    const std::vector<uint16_t>& lengths = SmallLengths();
    const std::vector<uint8_t>& stream = SmallStream();
    size_t at = 0;
    for (size_t i = 0; i < kFrames; ++i) {
        std::unique_ptr<uint8_t[]> received(new uint8_t[lengths[i]]);
        std::memset(received.get(), 0, lengths[i]);
        std::memcpy(received.get(), stream.data() + at, lengths[i]);
        benchmark::DoNotOptimize(received.get());
        at += lengths[i];
    }
}

void BM_NetSmallFrames(benchmark::State& state)
{
    ProcessingOff off;
    Network net;
    for (auto _ : state) {
        CutAndDispatchSmallFrames(net);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_NetSmallFrames)->Unit(benchmark::kMillisecond);

void BM_ZeroFillAndCopyPerSmallFrame(benchmark::State& state)
{
    for (auto _ : state) {
        ZeroFillAndCopySmallFrames();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_ZeroFillAndCopyPerSmallFrame)->Unit(benchmark::kMillisecond);

// Both passes in turn in every iteration, so that a busy machine slows both alike; "ratio" is the
// fastest cut-and-dispatch pass over the fastest floor pass (at most 1.5 with messages sized to
// their frames).
void BM_SmallFramesOverTheirFloor(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    ProcessingOff off;
    Network net;
    double bestReal = 1e30;
    double bestFloor = 1e30;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        CutAndDispatchSmallFrames(net);
        const Clock::time_point t1 = Clock::now();
        ZeroFillAndCopySmallFrames();
        const Clock::time_point t2 = Clock::now();
        bestReal = std::min(bestReal, std::chrono::duration<double>(t1 - t0).count());
        bestFloor = std::min(bestFloor, std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["ratio"] = bestReal / bestFloor;
    state.counters["cut_ms"] = bestReal * 1e3;
    state.counters["floor_ms"] = bestFloor * 1e3;
}
BENCHMARK(BM_SmallFramesOverTheirFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
