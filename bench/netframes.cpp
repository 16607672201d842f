// Encoding and cutting 100,000 frames of mixed sizes (8 to 2,000 bytes): SendMessageEx into the
// outgoing queue, the queue drained into one byte stream as the socket would carry it, the stream
// fed to the cutter in reads of 65,535 bytes, and the received messages dispatched. Beside it, in
// the same run, the work the message design cannot avoid: per frame, two 65,535-byte messages
// (the outgoing and the received one), each allocated, zero-filled, given the frame and freed.
#include "CNetMsg.h"
#include "Network.h"

#include <benchmark/benchmark.h>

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

void BM_NetFrames(benchmark::State& state)
{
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

} // namespace

BENCHMARK_MAIN();
