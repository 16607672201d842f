// Feeds arbitrary bytes to the package reader as a package file: open it, then read every entry
// the index names (and one name that is not there).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "EMPackage.h"

USING_NS_EM;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    struct Scratch
    {
        std::string path;
        Scratch()
        {
            const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
            path = std::string(dir) + "/fuzz_package_" + std::to_string(getpid()) + ".pkg";
        }
        ~Scratch() { std::remove(path.c_str()); }
    };
    static const Scratch scratch;
    const std::string& path = scratch.path;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        return 0;
    }
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    EMPackageHeader header;
    unsigned char* index = nullptr;
    FILE* f = EMPackageOpen(path.c_str(), header, index);
    if (f) {
        std::fclose(f);
        const uint32_t n = header.entryCount < 64 ? header.entryCount : 64;
        for (uint32_t i = 0; i < n; ++i) {
            EMPackageEntry e = EMPackageDecodeEntry(index + size_t(i) * kEMPackageEntrySize);
            std::string name(e.name, strnlen(e.name, sizeof(e.name)));
            unsigned char* buf = nullptr;
            int32_t got = 0;
            if (!name.empty() && EMPackageReadEntry(name.c_str(), path.c_str(), buf, got)) {
                // The first record of a name wins, so only the terminator is checked.
                if (got < 0 || !buf || buf[got] != 0) {
                    __builtin_trap();
                }
            }
            EMPackageFreeBuffer(buf);
        }
        EMPackageFreeBuffer(index);
    }
    unsigned char* buf = nullptr;
    int32_t got = 0;
    EMPackageReadEntry("a", path.c_str(), buf, got);
    EMPackageFreeBuffer(buf);
    return 0;
}
