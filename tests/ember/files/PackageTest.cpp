/*
 * Builds small packages and resource hash files in temporary folders, damages them in chosen
 * places, and checks what the readers return. The package tests go through readEntry, which turns
 * one EMPackageReadEntry call into a Read value; the resource hash tests do the same with decode
 * and ResHashRead. A failed read has one shape throughout: result 0, null buffer, size 0. Other
 * tests cover the index kept between reads, which must follow the file on disk, and the number of
 * open descriptors. File times matter there, so rest sets them back before a read that should meet
 * a settled file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>

#include "EMPackage.h"
#include "EMPlatformFileUtilsLinux.h"
#include "PackageWriter.h"
#include "TempDir.h"

USING_NS_EM;
using testpkg::Entry;

namespace {

// The bytes depend on nothing but n and seed, so two calls with the same arguments give equal
// data, and a failing comparison can be repeated.
std::string bytesOf(int n, unsigned seed)
{
    std::string s(size_t(n), '\0');
    for (int i = 0; i < n; ++i) {
        // Includes 0 and the key byte so the scramble's fixed points are exercised.
        s[size_t(i)] = char((i * 131u + seed * 7u + (i >> 3)) & 0xFF);
    }
    return s;
}

// The -1 defaults are values that neither a success nor a failure may leave behind, so a call that
// forgets to write its result or size shows up in the checks.
struct Read
{
    int rc = -1;
    std::string data;
    int32_t size = -1;
    bool terminated = false;
    bool nullBuffer = false;
};

// Copies the entry out before freeing the buffer, so a test can keep the result without owning
// memory. The look at buf[r.size] relies on the reader allocating one byte more than the entry's
// size and setting it to zero.
Read readEntry(const std::string& pkgPath, const char* name)
{
    Read r;
    unsigned char* buf = nullptr;
    r.rc = EMPackageReadEntry(name, pkgPath.c_str(), buf, r.size);
    r.nullBuffer = buf == nullptr;
    if (buf) {
        r.data.assign(reinterpret_cast<char*>(buf), size_t(r.size));
        r.terminated = buf[r.size] == 0;
    }
    EMPackageFreeBuffer(buf);
    return r;
}

void expectFailure(const Read& r)
{
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.nullBuffer);
    EXPECT_EQ(r.size, 0);
}

} // namespace

// A plain XOR would turn 0 into the key and the key into 0. Both are left alone instead, and since
// no other byte can XOR to either of them, the mapping stays one to one and a second pass restores
// the input.
TEST(Package, ScrambleIsItsOwnInverseAndKeepsZeroAndKey)
{
    unsigned char all[256];
    for (int i = 0; i < 256; ++i) {
        all[i] = (unsigned char)i;
    }
    unsigned char once[256];
    std::memcpy(once, all, 256);
    EMPackageUnscramble(once, 256);
    EXPECT_EQ(once[0], 0);
    EXPECT_EQ(once[kEMPackageScrambleKey], kEMPackageScrambleKey);
    for (int i = 1; i < 256; ++i) {
        if (i != kEMPackageScrambleKey) {
            EXPECT_EQ(once[i], (unsigned char)(i ^ kEMPackageScrambleKey)) << i;
        }
    }
    EMPackageUnscramble(once, 256);
    EXPECT_EQ(std::memcmp(once, all, 256), 0);
    // A null pointer must be tolerated even with a non-zero length, and freeing a null buffer must
    // leave it null.
    EMPackageUnscramble(nullptr, 5);
    unsigned char* p = nullptr;
    EMPackageFreeBuffer(p);
    EXPECT_EQ(p, nullptr);
}

TEST(Package, EntriesOfEveryKindReadBackByteForByte)
{
    testfs::TempDir dir;
    // The name field of an index record is 48 bytes, so 47 characters is the longest name that
    // still leaves room for its terminating zero.
    const std::string name47(47, 'n');
    std::vector<Entry> entries = {
        {"stored.bin", bytesOf(5000, 1), false, false},
        {"zipped.bin", bytesOf(70000, 2), true, false},
        {"mixed.txt", bytesOf(3000, 3), false, true},
        {"both.png", bytesOf(40000, 4), true, true},
        {name47, "forty-seven", true, true},
        {"empty", "", false, true},
        {"ui/button.png", "in a folder", false, false},
    };
    testfs::writeFile(dir / "a.pkg", testpkg::buildPackage(entries));
    for (const Entry& e : entries) {
        Read r = readEntry(dir / "a.pkg", e.name.c_str());
        ASSERT_EQ(r.rc, 1) << e.name;
        EXPECT_EQ(r.size, int32_t(e.data.size())) << e.name;
        EXPECT_EQ(r.data, e.data) << e.name;
        EXPECT_TRUE(r.terminated) << e.name;
    }
    // Misses: another case, a prefix, a longer name, a 48-character name.
    for (const char* miss : {"STORED.BIN", "stored", "stored.bin.x", "./stored.bin"}) {
        expectFailure(readEntry(dir / "a.pkg", miss));
    }
    expectFailure(readEntry(dir / "a.pkg", (name47 + "n").c_str()));
    expectFailure(readEntry(dir / "a.pkg", ""));
    expectFailure(readEntry(dir / "missing.pkg", "stored.bin"));
}

namespace {

// The file's time set back, as a package installed a while ago has it: its index is kept.
void rest(const std::string& path, int secondsAgo)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= secondsAgo;
    // utimensat takes the access time first and the modification time second; both get the same
    // moment in the past.
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

// The kept index answers only for the file it was read from: a package replaced by another of the
// same size (an install renames the new file over the old), rewritten in place, or removed is read
// anew; a new file that has not rested yet is read anew on every read.
TEST(Package, APackageReplacedOnDiskIsReadAnew)
{
    testfs::TempDir dir;
    const std::string path = dir / "a.pkg";
    // Same names and sizes in both: only the identity of the file tells them apart.
    const std::string first = testpkg::buildPackage({{"x", "first", false, true}, {"y", bytesOf(900, 1), true, false}});
    const std::string second = testpkg::buildPackage({{"x", "other", false, true}, {"z", bytesOf(900, 1), true, false}});
    // If the sizes differed, a reader that compared nothing but the size would pass the cases
    // below, so they would prove little.
    ASSERT_EQ(first.size(), second.size());

    testfs::writeFile(path, first);
    // The package must look settled before the first read, or its index would not be kept and the
    // replacements below would have no old index to expose.
    rest(path, 60);
    EXPECT_EQ(readEntry(path, "x").data, "first");
    EXPECT_EQ(readEntry(path, "y").rc, 1);

    struct Case
    {
        const char* how;
        std::function<void(const std::string&)> write;
    };
    const std::string staged = dir / "staged.pkg";
    const std::vector<Case> cases = {
        {"renamed over it, rested as long", [&](const std::string& bytes) {
             testfs::writeFile(staged, bytes);
             // The staged file gets the same age as the one it replaces, so a difference in size
             // or a clearly newer time cannot give the swap away.
             rest(staged, 60);
             ASSERT_EQ(std::rename(staged.c_str(), path.c_str()), 0);
         }},
        {"rewritten in place, rested", [&](const std::string& bytes) {
             std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
             rest(path, 30);
         }},
        {"rewritten in place just now", [&](const std::string& bytes) {
             std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
         }},
    };
    // Points at the contents now on disk and flips before each case: second after the rename,
    // first after the rested rewrite, second after the fresh one. Each write therefore changes the
    // contents, and an answer from the previous index would give the wrong text for x and the
    // wrong result for y and z.
    const std::string* now = &first;
    for (const Case& c : cases) {
        now = now == &first ? &second : &first;
        c.write(*now);
        const bool isSecond = now == &second;
        EXPECT_EQ(readEntry(path, "x").data, isSecond ? "other" : "first") << c.how;
        EXPECT_EQ(readEntry(path, "y").rc, isSecond ? 0 : 1) << c.how;
        EXPECT_EQ(readEntry(path, "z").rc, isSecond ? 1 : 0) << c.how;
    }
    // Not rested: a second rewrite within the same tick of the file's time is still seen.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << first;
    EXPECT_EQ(readEntry(path, "x").data, "first");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << second;
    EXPECT_EQ(readEntry(path, "x").data, "other");

    // A package removed after its index was kept answers nothing from that index.
    rest(path, 60);
    // This read matters for its side effect too: the file has rested, so its index is kept and the
    // removal below has something to contradict.
    EXPECT_EQ(readEntry(path, "x").data, "other");
    std::remove(path.c_str());
    expectFailure(readEntry(path, "x"));
    // A file at the path that is no package answers nothing the old one held.
    testfs::writeFile(path, std::string(first.size(), 'q'));
    rest(path, 60);
    expectFailure(readEntry(path, "x"));
}

namespace {

// Listing the folder opens a descriptor of its own, which is counted as well. It adds the same one
// to each call, so comparing two counts still works, though a single count is not exact.
int openDescriptors()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

} // namespace

// Every read opens its package and closes it again, a kept index or not: a thousand packages read
// (their indexes kept) leave no more descriptors open than before, and a pipe at a package's path
// is refused without waiting for a writer.
TEST(Package, ReadsOfAThousandPackagesLeaveNoDescriptorOpen)
{
    testfs::TempDir dir;
    const std::string bytes = testpkg::buildPackage({{"x", "one"}, {"y", bytesOf(300, 2), true, true}});
    std::vector<std::string> paths;
    for (int i = 0; i < 1000; ++i) {
        paths.push_back(dir / ("p" + std::to_string(i) + ".pkg"));
        testfs::writeFile(paths.back(), bytes);
        rest(paths.back(), 60);
    }
    const int before = openDescriptors();
    // The first round reads x from packages not seen before and the second reads y when their
    // indexes are already kept, so both paths through the reader are checked for leftover
    // descriptors.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& path : paths) {
            ASSERT_EQ(readEntry(path, round == 0 ? "x" : "y").rc, 1) << path;
        }
        EXPECT_EQ(openDescriptors(), before) << "round " << round;
    }
    // A name that is not found leaves the reader by another path than a success, and that path has
    // to close the package too.
    expectFailure(readEntry(paths.front(), "missing"));
    EXPECT_EQ(openDescriptors(), before);

    const std::string pipe = dir / "pipe.pkg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    expectFailure(readEntry(pipe, "x"));
    EXPECT_EQ(openDescriptors(), before);
}

TEST(Package, AReadFreesTheBufferItIsGiven)
{
    testfs::TempDir dir;
    testfs::writeFile(dir / "a.pkg", testpkg::buildPackage({{"x", "abc"}}));
    // The read takes over the buffer passed by reference and frees it even when the entry is not
    // found. A caller may therefore pass null or an array from new[], but never stack memory or a
    // pointer someone else still uses.
    unsigned char* buf = new unsigned char[10];
    int32_t size = 10;
    EXPECT_EQ(EMPackageReadEntry("nope", (dir / "a.pkg").c_str(), buf, size), 0);
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(size, 0);
}

TEST(Package, MalformedPackagesAreRejected)
{
    testfs::TempDir dir;
    const std::string good = testpkg::buildPackage({{"a", bytesOf(300, 5), false, true}, {"b", bytesOf(900, 6), true, false}});
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Each case starts from a fresh copy of the good package and changes one place, so a rejection
    // can be traced to that field.
    auto withWord = [&](size_t at, uint32_t v) {
        std::string s = good;
        testpkg::putLE32(s, at, v);
        return s;
    };
    auto withEntry = [&](uint32_t i, size_t field, uint32_t v) {
        std::string s = good;
        testpkg::patchEntry(s, i, field, v);
        return s;
    };
    const uint32_t len = uint32_t(good.size());
    // The words changed here are the total size at 16, the index offset at 20, the entry count at
    // 24 and the index length at 28. The count and index length must agree at 76 bytes for each
    // entry, so the case with 100000 entries patches both; otherwise the mismatch would be
    // rejected before the check against the file's end.
    std::vector<Case> cases = {
        {"magic", [&] { std::string s = good; s[0] = 'Y'; return s; }()},
        {"zero after magic", withWord(4, 1)},
        {"version", [&] { std::string s = good; s[11] = '1'; return s; }()},
        {"zero after version", withWord(12, 1)},
        {"total size one more", withWord(16, len + 1)},
        {"total size one less", withWord(16, len - 1)},
        {"file one byte longer", good + "x"},
        {"file one byte shorter", good.substr(0, good.size() - 1)},
        {"total size 0", withWord(16, 0)},
        {"index offset 37", withWord(20, 37)},
        {"index offset 0", withWord(20, 0)},
        {"count 0", withWord(24, 0)},
        {"index length not count x 76", withWord(28, 2 * 76 + 1)},
        {"count past the file", [&] { std::string s = withWord(24, 100000); testpkg::putLE32(s, 28, 100000 * 76); return s; }()},
        {"header only", good.substr(0, 20)},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        testfs::writeFile(dir / "bad.pkg", c.bytes);
        expectFailure(readEntry(dir / "bad.pkg", "a"));
        EMPackageHeader h;
        // The header count and the index array start out filled, so the checks below prove that a
        // failed open clears the header and frees the index rather than leaving the old values.
        h.entryCount = 9;
        unsigned char* index = new unsigned char[4];
        FILE* f = EMPackageOpen((dir / "bad.pkg").c_str(), h, index);
        EXPECT_EQ(f, nullptr) << c.what;
        EXPECT_EQ(index, nullptr) << c.what;
        EXPECT_EQ(h.entryCount, 0u) << c.what;
        EXPECT_EQ(h.totalSize, 0u) << c.what;
        if (f) {
            std::fclose(f);
        }
    }
    // Entries whose index lies about the data.
    std::vector<Case> entryCases = {
        {"stored entry runs past the end", withEntry(0, 48, len - 10)},
        {"stored entry size past the end", withEntry(0, 56, len)},
        {"offset + size wraps 32 bits", withEntry(0, 48, 0xFFFFFF00u)},
        {"claims 4 GiB unpacked", withEntry(0, 56, 0xFFFFFFFFu)},
        {"above INT32_MAX", withEntry(0, 56, 0x80000000u)},
    };
    for (const Case& c : entryCases) {
        testfs::writeFile(dir / "bad.pkg", c.bytes);
        expectFailure(readEntry(dir / "bad.pkg", "a"));
        // A bad record spoils only its own entry: the package still opens and its neighbour is
        // readable, so data ranges are judged when an entry is read.
        EXPECT_EQ(readEntry(dir / "bad.pkg", "b").rc, 1) << c.what;
    }
    // Field 60 is the compressed size. Entry b unpacks to 900 bytes, so with 899 recorded the
    // stream has one byte too many for its buffer and the read must fail instead of cutting the
    // data short.
    std::vector<Case> compressedCases = {
        {"compressed stream past the end", withEntry(1, 60, len)},
        {"compressed stream truncated", withEntry(1, 60, 20)},
        {"compressed with stored size 0", withEntry(1, 60, 0)},
        {"inflates to more than unpacked", withEntry(1, 56, 899)},
        {"tiny entry claims 4 GiB", withEntry(1, 56, 0xFFFFFFFFu)},
        {"offset inside the header", withEntry(1, 48, 0)},
    };
    for (const Case& c : compressedCases) {
        testfs::writeFile(dir / "bad.pkg", c.bytes);
        expectFailure(readEntry(dir / "bad.pkg", "b"));
        EXPECT_EQ(readEntry(dir / "bad.pkg", "a").rc, 1) << c.what;
    }
}

TEST(Package, ACompressedStreamShorterThanItsEntryLeavesZeros)
{
    testfs::TempDir dir;
    std::string pkg = testpkg::buildPackage({{"t", "hello", true, false}});
    // Raises the recorded size from 5 to 9 while the stream still yields 5 bytes. Too little data
    // is accepted and the four missing bytes read as zero, whereas too much data is an error.
    testpkg::patchEntry(pkg, 0, 56, 9);
    testfs::writeFile(dir / "a.pkg", pkg);
    Read r = readEntry(dir / "a.pkg", "t");
    ASSERT_EQ(r.rc, 1);
    EXPECT_EQ(r.size, 9);
    EXPECT_EQ(r.data, std::string("hello\0\0\0\0", 9));
}

TEST(Package, NameWithoutTerminatorInItsRecordNeverMatches)
{
    testfs::TempDir dir;
    // 48 non-zero name bytes: no requested name (at most 47 characters) may run into the offset.
    testfs::writeFile(dir / "a.pkg", testpkg::buildPackage({{std::string(48, 'q'), "x"}, {"ok", "y"}}));
    expectFailure(readEntry(dir / "a.pkg", std::string(47, 'q').c_str()));
    // The entry with the unterminated name is skipped without making the rest of the package
    // unreadable.
    EXPECT_EQ(readEntry(dir / "a.pkg", "ok").data, "y");
}

namespace {

struct ResHashRead
{
    int rc = -1;
    std::string text;
    int32_t size = -1;
    bool nullBuffer = false;
    EMResHashHeader header;
};

// Runs the decoder on bytes in memory, with no file involved. The terminator is checked here, so
// each successful decode in these tests also proves that the text can be read as a C string.
ResHashRead decode(const std::string& bytes)
{
    ResHashRead r;
    unsigned char* buf = nullptr;
    r.rc = EMResHashDecode(reinterpret_cast<const unsigned char*>(bytes.data()), uint32_t(bytes.size()), r.header, buf,
                           r.size);
    r.nullBuffer = buf == nullptr;
    if (buf) {
        r.text.assign(reinterpret_cast<char*>(buf), size_t(r.size));
        EXPECT_EQ(buf[r.size], 0);
    }
    EMPackageFreeBuffer(buf);
    return r;
}

} // namespace

TEST(ResHash, DecodesAndRejectsMalformedHeaders)
{
    const std::string json = "{\"a.png\":{\"Hash\":\"00ff\",\"Dst\":\"p1\",\"Src\":\"img/\",\"Size\":3}}";
    const std::string good = testpkg::buildResHash(json);
    ResHashRead ok = decode(good);
    ASSERT_EQ(ok.rc, 1);
    EXPECT_EQ(ok.text, json);
    EXPECT_EQ(ok.size, int32_t(json.size()));
    EXPECT_EQ(ok.header.words[0], 7u);
    EXPECT_EQ(ok.header.fileLength, good.size());

    auto withWord = [&](size_t at, uint32_t v) {
        std::string s = good;
        testpkg::putLE32(s, at, v);
        return s;
    };
    const uint32_t len = uint32_t(good.size());
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The header is 40 bytes: magic, version at 4, file length at 8, five words from 12 to 28,
    // unpacked size at 32 and compressed size at 36, with the payload behind it. In the wrapping
    // case 0xFFFFFFF0 plus 40 is 24 in 32 bits, which would pass as lying within the file, so the
    // sum must not be trusted at that width.
    std::vector<Case> cases = {
        {"magic", [&] { std::string s = good; s[1] = 'Q'; return s; }()},
        {"version", [&] { std::string s = good; s[4] = '1'; return s; }()},
        {"file length 0", withWord(8, 0)},
        {"file length one more", withWord(8, len + 1)},
        {"file length one less", withWord(8, len - 1)},
        {"first word 0", withWord(12, 0)},
        {"third word 0", withWord(20, 0)},
        {"fifth word 0", withWord(28, 0)},
        {"unpacked 0", withWord(32, 0)},
        {"unpacked too small", withWord(32, uint32_t(json.size()) - 1)},
        {"unpacked claims 4 GiB", withWord(32, 0xFFFFFFFFu)},
        {"compressed 0", withWord(36, 0)},
        {"compressed runs past the end", withWord(36, len)},
        {"compressed wraps", withWord(36, 0xFFFFFFF0u)},
        {"shorter than the header", good.substr(0, 39)},
        {"garbage payload", [&] { std::string s = good; s[41] ^= 0x55; s[42] ^= 0x55; return s; }()},
    };
    for (const Case& c : cases) {
        ResHashRead r = decode(c.bytes);
        EXPECT_EQ(r.rc, 0) << c.what;
        EXPECT_TRUE(r.nullBuffer) << c.what;
        EXPECT_EQ(r.size, 0) << c.what;
    }
    EXPECT_EQ(decode("").rc, 0);
}

TEST(ResHash, WritableRootShadowsResourceRootAndBundle)
{
    testfs::TempDir caches;
    testfs::TempDir bundle;
    setenv("EM_CACHES_PATH", caches.path().c_str(), 1);
    setenv("EM_BUNDLE_PATH", bundle.path().c_str(), 1);
    // The shared layer takes its folders from the environment when it is created, so an instance
    // left by an earlier test must go after the variables are set and before the first read.
    EMPlatformFileUtils::purgeSharedInstance();
    testfs::writeFile(bundle / "Resource/res_hash", testpkg::buildResHash("bundle"));
    testfs::writeFile(caches / "Resource/Resources/res_hash", testpkg::buildResHash("resource"));
    testfs::writeFile(bundle / "Resource/sub/res_hash", testpkg::buildResHash("bundle sub"));

    // Returns a marker for a failed read, so that one string comparison covers both the outcome
    // and the text.
    auto read = [](const char* sub) {
        EMResHashHeader h;
        unsigned char* buf = nullptr;
        int32_t size = 0;
        std::string text = EMResHashRead(h, buf, size, sub) ? std::string(reinterpret_cast<char*>(buf), size_t(size))
                                                             : std::string("<fail>");
        EMPackageFreeBuffer(buf);
        return text;
    };
    EXPECT_EQ(read(nullptr), "resource");
    testfs::writeFile(caches / "Resource/res_hash", testpkg::buildResHash("writable"));
    EXPECT_EQ(read(nullptr), "writable");
    // Neither folder under the caches has a sub directory, so the search goes on to the bundle.
    // The argument is a folder prefix and carries its own trailing slash.
    EXPECT_EQ(read("sub/"), "bundle sub");
    EXPECT_EQ(read("none/"), "<fail>");
    EXPECT_EQ(read("../"), "<fail>");
    // Drops the layer that points at this test's temporary folders, so a later test cannot pick it
    // up.
    EMPlatformFileUtils::purgeSharedInstance();
}
