// The receive buffer's frame cutter on random streams cut at random points. Input: one control
// byte (low 4 bits: how many split bytes follow; bit 7: repeat the stream past 72 KB so that
// long frames complete and the buffer compacts and doubles), the split bytes, then the stream.
#include "CNetMsg.h"
#include "Network.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

void CheckDispatched(const CNetMsg& msg)
{
    const uint32_t length = msg.GetLength();
    if (length < 8 || length > CNetMsg::kBufferSize || msg.GetType() == 0 || msg.GetType() == 202) {
        std::abort();
    }
}

const size_t kMaxRead = 0xFFFF;

// Chunk sizes the reads deliver: small ones (0 included, as an empty read) and large ones, up to a
// full read (each message holds only its frame, so a full read of 8-byte frames is cheap); 17 KB
// behind a long pending frame already makes the buffer grow.
size_t ChunkSize(uint8_t b)
{
    if (b >= 240) {
        return static_cast<size_t>(b - 239) * 1024 + b;
    }
    return b % 40; // 0 to 39: lengths 0 and 7 among them
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The cutter logs every refused frame; keep the fuzzer's own output readable.
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
        dup2(devnull, STDOUT_FILENO);
        close(devnull);
    }
    Network::SetDispatchObserver(&CheckDispatched);
    // The cutter alone: each handler has a target of its own, and a stream of 9,000 character
    // lists would build 9,000 scenes.
    Network::SetDispatchProcessing(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const uint8_t control = data[0];
    size_t splits = control & 0x0F;
    if (1 + splits > size) {
        splits = size - 1;
    }
    const uint8_t* splitBytes = data + 1;
    std::vector<uint8_t> stream(data + 1 + splits, data + size);
    if ((control & 0x80) && !stream.empty()) {
        const size_t unit = stream.size();
        while (stream.size() < 72000) {
            stream.insert(stream.end(), stream.begin(), stream.begin() + static_cast<long>(unit));
        }
    }

    Network net;
    size_t at = 0;
    size_t k = 0;
    size_t emptyInRow = 0;
    while (at < stream.size()) {
        size_t n = splits ? ChunkSize(splitBytes[k++ % splits]) : stream.size();
        // A program of empty reads only would never end: the rest comes in one go then.
        emptyInRow = n == 0 ? emptyInRow + 1 : 0;
        if (emptyInRow > splits) {
            n = stream.size() - at;
        }
        if (n > kMaxRead) {
            n = kMaxRead;
        }
        if (n > stream.size() - at) {
            n = stream.size() - at;
        }
        net.AppendReceived(stream.data() + at, static_cast<uint32_t>(n));
        at += n;
        net.DispatchMessages();
    }
    net.DispatchMessages();
    return 0;
}
