/*
 * Checks a streaming MD5 context against known digests and against itself. Input goes in through
 * Update, Final closes the context, and Hex reads the digest back as text. The same bytes must
 * give the same digest however they are divided among the Update calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MD5.h"

namespace {

std::string Hex(const MD5& md5)
{
    // HexDigest hands over an array, so the owner here frees it with delete[] once its text is
    // copied into the string.
    std::unique_ptr<char[]> text(md5.HexDigest());
    return text.get();
}

struct Vector {
    const char* input;
    const char* digest;
};

// The RFC 1321 test suite.
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

} // namespace

TEST(MD5, RfcVectorsWholeAndInEveryTwoPieceSplit)
{
    for (const Vector& v : kVectors) {
        std::string input = v.input;
        MD5 whole;
        whole.Update(input.data(), input.size());
        whole.Final();
        EXPECT_EQ(Hex(whole), v.digest) << input;
        // Both ends are included: cut 0 and cut == size give one empty Update. The 80-character
        // input also crosses the 64-byte block boundary.
        for (size_t cut = 0; cut <= input.size(); ++cut) {
            MD5 split;
            split.Update(input.data(), cut);
            split.Update(input.data() + cut, input.size() - cut);
            split.Final();
            ASSERT_EQ(Hex(split), v.digest) << input << " cut at " << cut;
        }
    }
}

TEST(MD5, ByteByByteOverManyBlocksMatchesWhole)
{
    std::string input;
    // 1000 bytes make 15 full blocks of 64 and 40 bytes left over.
    for (int i = 0; i < 1000; ++i) input += char(i * 7);
    MD5 whole, bytes;
    whole.Update(input.data(), input.size());
    for (char c : input) bytes.Update(&c, 1);
    whole.Final();
    bytes.Final();
    EXPECT_EQ(Hex(whole), Hex(bytes));
    EXPECT_EQ(Hex(whole).size(), 32u);
}

TEST(MD5, HexBeforeFinalIsEmptyAndFinishedContextIgnoresInput)
{
    MD5 md5;
    md5.Init();
    md5.Update("abc", 3);
    EXPECT_EQ(Hex(md5), "");
    md5.Final();
    // Neither call may disturb the finished digest; only Init opens the context again.
    md5.Update("more", 4);
    md5.Final();
    EXPECT_EQ(Hex(md5), "900150983cd24fb0d6963f7d28e17f72");
    md5.Init();
    md5.Final();
    EXPECT_EQ(Hex(md5), "d41d8cd98f00b204e9800998ecf8427e");
}
