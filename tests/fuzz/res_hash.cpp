// Feeds arbitrary bytes to the "res_hash" decoder as the file's contents.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "EMPackage.h"

USING_NS_EM;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so any read past the file's bytes is caught.
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (size) {
        std::memcpy(copy, data, size);
    }
    EMResHashHeader header;
    unsigned char* buf = nullptr;
    int32_t got = 0;
    if (EMResHashDecode(copy, uint32_t(size), header, buf, got) && (got <= 0 || buf[got] != 0)) {
        __builtin_trap();
    }
    EMPackageFreeBuffer(buf);
    std::free(copy);
    return 0;
}
