/*
 * Packs strings with zlib in memory and checks what emInflateMemory and emInflateMemoryWithHint
 * make of the result. The tests build a zlib or gzip stream, hand it over with a size hint, and
 * compare the returned bytes, length and status. On success the caller owns the output and
 * releases it with std::free; on failure the pointer comes back null and the length 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>
#include <string>
#include <zlib.h>

#include "EMInflate.h"

USING_NS_EM;

namespace {

// windowBits picks the wrapper: 15 gives a zlib stream, and 15 + 16 tells zlib to write gzip
// instead. There is a single deflate call, so the buffer must hold the finished stream at once,
// which is why it is sized from deflateBound.
std::string pack(const std::string& data, int windowBits)
{
    z_stream s = {};
    deflateInit2(&s, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, data.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = unsigned(data.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = unsigned(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::string pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = char((i * 7 + i / 1000) & 0xFF);
    }
    return s;
}

const unsigned char* bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

} // namespace

TEST(Inflate, GzipGrowsTheBufferByDoublingFromTheHint)
{
    const std::string data = pattern(600000);
    const std::string gz = pack(data, 15 + 16);
    unsigned char* out = nullptr;
    ASSERT_EQ(emInflateMemory(bytes(gz), unsigned(gz.size()), &out), 600000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 600000), data);
    // 262,144 -> 524,288 -> 1,048,576.
    EXPECT_EQ(malloc_usable_size(out), 1048576u);
    std::free(out);
}

TEST(Inflate, ZlibAndStatusForms)
{
    const std::string data = "hello hello hello";
    const std::string z = pack(data, 15);
    unsigned char* out = nullptr;
    unsigned int length = 0;
    // The hint of 4 is smaller than the 17 bytes of text, so the call succeeds only if the buffer
    // grows.
    ASSERT_EQ(emInflateMemoryWithHint(bytes(z), unsigned(z.size()), &out, &length, 4), Z_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), data);
    std::free(out);
    // A stream that ends in the middle answers a data error instead of growing forever.
    out = reinterpret_cast<unsigned char*>(1);
    // Five bytes less cuts off the four-byte checksum and the last byte of the deflate data. The
    // pointer holds 1 on entry, so the call must overwrite it with null and must not try to free
    // it.
    EXPECT_EQ(emInflateMemoryWithHint(bytes(z), unsigned(z.size() - 5), &out, &length, 1024), Z_DATA_ERROR);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(length, 0u);
}

TEST(Inflate, BytesThatAreNeitherZlibNorGzipGiveNothing)
{
    const std::string junk = "this is plain text, not a stream";
    unsigned char* out = nullptr;
    EXPECT_EQ(emInflateMemoryWithHint(bytes(junk), unsigned(junk.size()), &out, 1024u), 0u);
    EXPECT_EQ(out, nullptr);
    unsigned int length = 9;
    EXPECT_EQ(emInflateMemoryWithHint(bytes(junk), unsigned(junk.size()), &out, &length, 1024), Z_DATA_ERROR);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(emInflateMemory(nullptr, 0, &out), 0u);
}

TEST(Inflate, OutputBeyondTheCeilingIsRefused)
{
    // 300 MiB of zeros squeeze into about 300 KB.
    const size_t n = 300u * 1024u * 1024u;
    z_stream s = {};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
    std::string zeros(1 << 20, '\0');
    std::string out;
    char chunk[1 << 16];
    for (size_t fed = 0; fed < n; fed += zeros.size()) {
        s.next_in = reinterpret_cast<Bytef*>(&zeros[0]);
        s.avail_in = unsigned(zeros.size());
        int flush = fed + zeros.size() >= n ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled chunk can mean that deflate still holds output, so it is called
        // again until it leaves room in the chunk.
        do {
            s.next_out = reinterpret_cast<Bytef*>(chunk);
            s.avail_out = sizeof(chunk);
            deflate(&s, flush);
            out.append(chunk, sizeof(chunk) - s.avail_out);
        } while (s.avail_out == 0);
    }
    deflateEnd(&s);
    unsigned char* result = nullptr;
    unsigned int length = 1;
    EXPECT_EQ(emInflateMemoryWithHint(bytes(out), unsigned(out.size()), &result, &length, 64u << 20), Z_MEM_ERROR);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(length, 0u);
}
