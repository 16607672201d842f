// Feeds arbitrary bytes to the downloader's header parsers: as one client response's header block,
// and line by line to the transfer thread's header callback.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DownLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DownLoad* download = [] {
        DownLoad* d = DownLoad::create();
        d->retain();
        return d;
    }();
    const std::vector<char> bytes(data, data + size);
    const int64_t start = DownLoad::RangeStartInHeaders(bytes);
    if (start < -1) {
        __builtin_trap();
    }
    size_t at = 0;
    while (at < size) {
        const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data + at, '\n', size - at));
        const size_t length = end ? size_t(end - (data + at)) + 1 : size - at;
        // An exact-size copy, so a read past the line is caught.
        char* line = static_cast<char*>(std::malloc(length));
        std::memcpy(line, data + at, length);
        if (DownLoad::OnCurlHeader(line, 1, length, download) != length) {
            __builtin_trap();
        }
        std::free(line);
        at += length;
    }
    return 0;
}
