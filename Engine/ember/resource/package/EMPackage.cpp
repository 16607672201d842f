#include "EMPackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <zlib.h>

#include "EMPlatformFileUtilsLinux.h"

NS_EM_BEGIN

namespace {

uint32_t readLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

EMPackageHeader decodeHeader(const unsigned char* p)
{
    EMPackageHeader h;
    std::memcpy(h.magic, p, 4);
    h.zero0 = readLE32(p + 4);
    std::memcpy(h.version, p + 8, 4);
    h.zero1 = readLE32(p + 12);
    h.totalSize = readLE32(p + 16);
    h.indexOffset = readLE32(p + 20);
    h.entryCount = readLE32(p + 24);
    h.indexLength = readLE32(p + 28);
    h.reserved = readLE32(p + 32);
    return h;
}

// A seek or length beyond what `long` holds cannot be a valid package on this platform.
bool fileLength(FILE* f, uint64_t& length)
{
    if (std::fseek(f, 0, SEEK_END) != 0) {
        return false;
    }
    long end = std::ftell(f);
    if (end < 0) {
        return false;
    }
    length = uint64_t(end);
    return true;
}

} // namespace

void EMPackageUnscramble(unsigned char* buffer, unsigned int length)
{
    if (!buffer || length == 0) {
        return;
    }
    const unsigned char k = kEMPackageScrambleKey;
    // Branch-free so the loop vectorises; whole entries pass through it on every read.
    for (unsigned int i = 0; i < length; ++i) {
        unsigned char b = buffer[i];
        unsigned char flip = (unsigned char)(-(unsigned char)((b != 0) & (b != k)));
        buffer[i] = (unsigned char)(b ^ (k & flip));
    }
}

void EMPackageFreeBuffer(unsigned char*& buffer)
{
    delete[] buffer;
    buffer = nullptr;
}

EMPackageEntry EMPackageDecodeEntry(const unsigned char* record)
{
    EMPackageEntry e;
    std::memcpy(e.name, record, kEMPackageNameSize);
    e.dataOffset = readLE32(record + 48);
    e.reserved0 = readLE32(record + 52);
    e.unpackedSize = readLE32(record + 56);
    e.storedSize = readLE32(record + 60);
    e.compressed = readLE32(record + 64);
    e.scrambled = readLE32(record + 68);
    e.reserved1 = readLE32(record + 72);
    return e;
}

FILE* EMPackageOpen(const char* packagePath, EMPackageHeader& header, unsigned char*& index)
{
    header = EMPackageHeader();
    EMPackageFreeBuffer(index);
    if (!packagePath || !*packagePath) {
        return nullptr;
    }
    FILE* f = std::fopen(packagePath, "rb");
    if (!f) {
        return nullptr;
    }
    unsigned char raw[kEMPackageHeaderSize];
    if (std::fread(raw, 1, sizeof(raw), f) != sizeof(raw)) {
        std::fclose(f);
        return nullptr;
    }
    EMPackageHeader h = decodeHeader(raw);
    bool ok = std::memcmp(h.magic, "XPKG", 4) == 0 && h.zero0 == 0
        && std::memcmp(h.version, "0090", 4) == 0 && h.zero1 == 0
        && h.totalSize != 0 && h.entryCount != 0 && h.indexOffset == kEMPackageHeaderSize
        && uint64_t(h.indexLength) == uint64_t(h.entryCount) * kEMPackageEntrySize;
    uint64_t length = 0;
    // The index must lie inside the file before it is allocated.
    ok = ok && fileLength(f, length) && length == h.totalSize
        && uint64_t(h.indexOffset) + h.indexLength <= length
        && std::fseek(f, long(h.indexOffset), SEEK_SET) == 0;
    if (!ok) {
        std::fclose(f);
        return nullptr;
    }
    unsigned char* block = new unsigned char[h.indexLength]();
    if (std::fread(block, 1, h.indexLength, f) != h.indexLength) {
        delete[] block;
        std::fclose(f);
        return nullptr;
    }
    EMPackageUnscramble(block, h.indexLength);
    header = h;
    index = block;
    return f;
}

namespace {

// One package file's index as read from it, with the identity of the file it was read from: a file
// replaced (an install writes a new one and renames it over the old: a new inode) or rewritten
// (another size or time) no longer matches and is read anew. While it matches, a read costs an open,
// a stat of the descriptor, one read of the entry's bytes and the close: no descriptor is kept, so
// any number of packages read leaves none open.
struct PackageIndex
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {};
    // The unscrambled index block; the names below point into it.
    std::unique_ptr<unsigned char[]> block;
    // Name -> record; the first record of a name in file order wins, as the linear scan did.
    std::unordered_map<std::string_view, EMPackageEntry> entries;
};

const time_t kRestSeconds = 2;

bool sameFile(const PackageIndex& index, const struct stat& st)
{
    return index.device == st.st_dev && index.inode == st.st_ino && index.size == st.st_size &&
           index.modified.tv_sec == st.st_mtim.tv_sec && index.modified.tv_nsec == st.st_mtim.tv_nsec;
}

// The loader threads read entries beside the main thread: the map is guarded, and an index once
// made is shared read-only, so a reader keeps its copy while another thread replaces the entry.
std::mutex s_indexLock;
std::unordered_map<std::string, std::shared_ptr<const PackageIndex>>& indexes()
{
    static auto* byPath = new std::unordered_map<std::string, std::shared_ptr<const PackageIndex>>();
    return *byPath;
}

bool readAt(int fd, unsigned char* into, size_t length, uint64_t offset)
{
    size_t done = 0;
    while (done < length) {
        ssize_t got = ::pread(fd, into + done, length - done, off_t(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += size_t(got);
    }
    return true;
}

// The header and index checks of EMPackageOpen on an open descriptor of `st`.
std::shared_ptr<const PackageIndex> readIndex(int fd, const struct stat& st)
{
    auto index = std::make_shared<PackageIndex>();
    unsigned char raw[kEMPackageHeaderSize];
    if (!readAt(fd, raw, sizeof(raw), 0)) {
        return nullptr;
    }
    const EMPackageHeader h = decodeHeader(raw);
    const uint64_t length = uint64_t(st.st_size);
    const bool ok = std::memcmp(h.magic, "XPKG", 4) == 0 && h.zero0 == 0
        && std::memcmp(h.version, "0090", 4) == 0 && h.zero1 == 0
        && h.totalSize != 0 && h.entryCount != 0 && h.indexOffset == kEMPackageHeaderSize
        && uint64_t(h.indexLength) == uint64_t(h.entryCount) * kEMPackageEntrySize
        && length == h.totalSize && uint64_t(h.indexOffset) + h.indexLength <= length;
    if (!ok) {
        return nullptr;
    }
    index->block.reset(new unsigned char[h.indexLength]());
    unsigned char* block = index->block.get();
    if (!readAt(fd, block, h.indexLength, h.indexOffset)) {
        return nullptr;
    }
    EMPackageUnscramble(block, h.indexLength);
    index->device = st.st_dev;
    index->inode = st.st_ino;
    index->size = st.st_size;
    index->modified = st.st_mtim;
    index->entries.reserve(h.entryCount);
    for (uint32_t i = 0; i < h.entryCount; ++i) {
        const unsigned char* r = block + size_t(i) * kEMPackageEntrySize;
        // A name that fills all 48 bytes has no terminator and matches no request.
        const void* end = std::memchr(r, 0, kEMPackageNameSize);
        if (!end) {
            continue;
        }
        const size_t nameLength = size_t(static_cast<const unsigned char*>(end) - r);
        if (nameLength == 0) {
            continue;
        }
        index->entries.emplace(std::string_view(reinterpret_cast<const char*>(r), nameLength), EMPackageDecodeEntry(r));
    }
    return index;
}

// The index of the package at `packagePath`, open as `fd` whose stat is `st`: the kept one while the
// file is the one it was read from, else one read from `fd` now.
std::shared_ptr<const PackageIndex> indexOf(const char* packagePath, int fd, const struct stat& st)
{
    const std::string path(packagePath);
    {
        std::lock_guard<std::mutex> lock(s_indexLock);
        auto found = indexes().find(path);
        if (found != indexes().end() && sameFile(*found->second, st)) {
            return found->second;
        }
    }
    // Read outside the lock: another thread's read of another package need not wait for this one.
    std::shared_ptr<const PackageIndex> index = readIndex(fd, st);
    // A file's time has the file system's coarse tick: one written again within the tick of this
    // read would keep its size and time. An index is kept only for a file that has rested longer
    // than any tick (two seconds); a newer one is read anew on every read until then.
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const bool rested = st.st_mtim.tv_sec + kRestSeconds < now.tv_sec;
    std::lock_guard<std::mutex> lock(s_indexLock);
    if (index && rested) {
        indexes()[path] = index;
    } else {
        // A file that is no package now answers nothing from what an earlier one held.
        indexes().erase(path);
    }
    return index;
}

// A path with no package file now: its kept index goes.
void forget(const char* packagePath)
{
    std::shared_ptr<const PackageIndex> dropped;
    std::lock_guard<std::mutex> lock(s_indexLock);
    auto found = indexes().find(std::string(packagePath));
    if (found != indexes().end()) {
        dropped = std::move(found->second);
        indexes().erase(found);
    }
}

} // namespace

int EMPackageReadEntry(const char* entryName, const char* packagePath, unsigned char*& buffer, int32_t& size)
{
    EMPackageFreeBuffer(buffer);
    size = 0;
    if (!entryName || !*entryName || !packagePath || !*packagePath) {
        return 0;
    }
    // Opened for this read and closed when it ends, whatever its answer; never waiting on a path that
    // is a pipe, which the regular-file check then refuses.
    struct Descriptor
    {
        ~Descriptor()
        {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        int fd;
    } file{ ::open(packagePath, O_RDONLY | O_CLOEXEC | O_NONBLOCK) };
    const int fd = file.fd;
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        forget(packagePath);
        return 0;
    }
    std::shared_ptr<const PackageIndex> index = indexOf(packagePath, fd, st);
    const size_t nameLength = std::strlen(entryName);
    const EMPackageEntry* record = nullptr;
    if (index && nameLength < kEMPackageNameSize) {
        auto found = index->entries.find(std::string_view(entryName, nameLength));
        record = found != index->entries.end() ? &found->second : nullptr;
    }
    if (!record) {
        return 0;
    }
    const EMPackageEntry e = *record;

    // Every size is checked against the file before anything is allocated; the index was read from
    // a file whose length is the header's total size.
    const uint64_t fileSize = uint64_t(index->size);
    const uint64_t span = e.compressed ? e.storedSize : e.unpackedSize;
    bool ok = e.unpackedSize <= kEMPackageMaxUnpackedSize && uint64_t(e.dataOffset) + span <= fileSize
        && (!e.compressed || e.storedSize != 0);
    unsigned char* result = nullptr;
    if (ok && e.compressed) {
        std::unique_ptr<unsigned char[]> stored(new unsigned char[size_t(e.storedSize) + 1]);
        ok = readAt(fd, stored.get(), e.storedSize, e.dataOffset);
        if (ok) {
            // Inflated straight into the result; only what the stream leaves short is zeroed.
            result = new unsigned char[size_t(e.unpackedSize) + 1];
            uLongf destLength = e.unpackedSize;
            int rc = ::uncompress(result, &destLength, stored.get(), e.storedSize);
            ok = rc == Z_OK;
            if (ok) {
                std::memset(result + destLength, 0, size_t(e.unpackedSize - destLength));
            }
        }
    } else if (ok) {
        // Every byte comes from the read: a short read means the index lies about the file, and the
        // read fails rather than hand out zero-filled bytes as the entry.
        result = new unsigned char[size_t(e.unpackedSize) + 1];
        ok = readAt(fd, result, e.unpackedSize, e.dataOffset);
    }
    if (!ok) {
        delete[] result;
        return 0;
    }
    result[e.unpackedSize] = 0;
    if (e.scrambled && e.unpackedSize != 0) {
        EMPackageUnscramble(result, e.unpackedSize);
    }
    buffer = result;
    size = int32_t(e.unpackedSize);
    return 1;
}

int EMResHashDecode(const unsigned char* data, uint32_t length, EMResHashHeader& header, unsigned char*& buffer,
                    int32_t& size)
{
    EMPackageFreeBuffer(buffer);
    size = 0;
    header = EMResHashHeader();
    if (!data || length == 0) {
        return 0;
    }
    // A file shorter than its header is not a catalogue; nothing beyond `length` is read.
    if (length < kEMResHashHeaderSize) {
        return 0;
    }
    EMResHashHeader h;
    std::memcpy(h.magic, data, 4);
    std::memcpy(h.version, data + 4, 4);
    h.fileLength = readLE32(data + 8);
    for (int i = 0; i < 5; ++i) {
        h.words[i] = readLE32(data + 12 + 4 * i);
    }
    h.unpackedLength = readLE32(data + 32);
    h.compressedLength = readLE32(data + 36);
    header = h;

    bool ok = std::memcmp(h.magic, "XPKG", 4) == 0 && std::memcmp(h.version, "0090", 4) == 0 && h.fileLength != 0;
    for (int i = 0; i < 5; ++i) {
        ok = ok && h.words[i] != 0;
    }
    ok = ok && h.unpackedLength != 0 && h.compressedLength != 0 && h.fileLength == length
        && h.compressedLength <= length - kEMResHashHeaderSize && h.unpackedLength <= kEMPackageMaxUnpackedSize;
    if (!ok) {
        return 0;
    }
    unsigned char* result = new unsigned char[size_t(h.unpackedLength) + 1]();
    uLongf destLength = h.unpackedLength;
    if (::uncompress(result, &destLength, data + kEMResHashHeaderSize, h.compressedLength) != Z_OK) {
        delete[] result;
        return 0;
    }
    result[h.unpackedLength] = 0;
    EMPackageUnscramble(result, h.unpackedLength);
    buffer = result;
    size = int32_t(h.unpackedLength);
    return 1;
}

int EMResHashRead(EMResHashHeader& header, unsigned char*& buffer, int32_t& size, const char* subDirectory)
{
    EMPackageFreeBuffer(buffer);
    size = 0;
    EMPlatformFileUtils* files = EMPlatformFileUtilsLinux::sharedPlatformFileUtils();
    if (!files->isReady()) {
        return 0;
    }
    std::string path = files->getPackageDirectory(1);
    if (subDirectory) {
        path += subDirectory;
    }
    path += "res_hash";
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!files->getFileData(path.c_str(), data, dataSize) || !data || dataSize <= 0) {
        files->releaseFileData(data);
        return 0;
    }
    int rc = EMResHashDecode(data, uint32_t(dataSize), header, buffer, size);
    files->releaseFileData(data);
    return rc;
}

NS_EM_END
