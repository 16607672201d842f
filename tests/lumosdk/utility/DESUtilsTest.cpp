// The SDK's cipher, digests, canonical text and escaping, checked against OpenSSL's own command.
#include "../LumoFixture.h"

#include <cstdio>

#include "DESUtils.h"

using lumotest::LumoFixture;

namespace {

// `openssl enc -des-cbc` over the bytes: Base64 of the cipher text, one line.
std::string OpensslDes(const std::string& bytes, const std::string& keyHex, const std::string& ivHex,
                       const std::string& dir)
{
    // The command reads its input from a file, so arbitrary bytes need no shell quoting. The
    // directory has to exist and end in a slash.
    std::string in = dir + "plain.bin";
    FILE* f = std::fopen(in.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // OpenSSL 3 keeps single DES in its legacy provider, which has to be named; naming it drops
    // the automatic default one, so that is listed as well. Error output is discarded, so a failed
    // command shows up as a text that does not match.
    std::string cmd = "openssl enc -des-cbc -K " + keyHex + " -iv " + ivHex +
                      " -provider legacy -provider default -base64 -A -in " + in + " 2>/dev/null";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    char buffer[4096];
    size_t n;
    while (p && (n = std::fread(buffer, 1, sizeof(buffer), p)) > 0)
        out.append(buffer, n);
    if (p)
        ::pclose(p);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Lower-case hex for the command's -K argument. The bytes are taken as unsigned char, because a
// negative char would print as ffffffe4 instead of e4.
std::string HexOf(const std::string& bytes)
{
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof(two), "%02x", c);
        out += two;
    }
    return out;
}

} // namespace

class DESUtilsTest : public LumoFixture
{
};

TEST_F(DESUtilsTest, MatchesTheOpensslCommandAndRoundTrips)
{
    // Nine characters on purpose: the cipher uses the first eight, so the command below is given
    // the hex of "rpt9Char".
    const std::string key = "rpt9Chars";
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        { "empty", "" },
        { "one block", "abcdefg" },
        { "report", "programme=4182sdk&appid=a.b&report=start&result=0" },
        { "utf-8", "登录中..." },
        { "1,023 bytes", std::string(1023, 'x') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cipher = DESUtils::encryptUseDES(c.text, key);
        // Ends the test on a refusal, as the following lines dereference the result.
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(OpensslDes(c.text, HexOf(key.substr(0, 8)), lumotest::kIvHex, m_dir), *cipher);
        auto clear = DESUtils::decryptUseDES(*cipher, key);
        ASSERT_TRUE(clear.has_value());
        EXPECT_EQ(c.text, *clear);
    }
    // "" is one padding block; 1,023 bytes fill the 1,024-byte buffer.
    EXPECT_EQ(12u, DESUtils::encryptUseDES("", key)->size());
    // cipherDES returns the raw cipher bytes, 1,023 + 1 of padding = 1,024; in Base64 they would
    // be 1,368 characters. The last argument selects encryption.
    EXPECT_EQ(1024u, DESUtils::cipherDES(std::string(1023, 'x'), key, std::string("\1\2\3\4\5\6\7\x8", 8), true)->size());
}

TEST_F(DESUtilsTest, RefusesWhatDoesNotFitOrDoesNotDecrypt)
{
    const std::string key = "dk8Chars";
    testing::internal::CaptureStdout();
    // 1,024 bytes already fill whole blocks, so the padding adds another 8, and 1,032 no longer
    // fit the 1,024-byte buffer.
    EXPECT_FALSE(DESUtils::encryptUseDES(std::string(1024, 'x'), key).has_value());
    // A key under eight bytes is refused, not filled up.
    EXPECT_FALSE(DESUtils::encryptUseDES("text", "short").has_value());
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("DES加密失败"));

    // Refused for different reasons: characters outside the alphabet, a length that is no multiple
    // of four, and "AAAA", which is good Base64 but gives three bytes, not a whole 8-byte block.
    // Empty text is refused too, since even "" encrypts to one block.
    const char* notCipher[] = { "not base64!", "abc", "AAAA", "====", "QUJD\n", "" };
    for (const char* text : notCipher) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DESUtils::decryptUseDES(text, key).has_value());
    }
    // 1,032 cipher bytes are more than the buffer takes.
    std::string big(1032, 'a');
    auto wrapped = DESUtils::cipherDES(big, key, std::string(8, '\0'), false);
    EXPECT_FALSE(wrapped.has_value());
    // A wrong key fails the padding check (or, rarely, yields other bytes): never the clear text.
    auto cipher = DESUtils::encryptUseDES("secret", key);
    auto other = DESUtils::decryptUseDES(*cipher, "otherKey");
    // The order matters: the value is looked at only when there is one.
    EXPECT_TRUE(!other || *other != "secret");
}

TEST_F(DESUtilsTest, WithoutSettingsNothingIsEncrypted)
{
    // Mode 0644 lets the group and others read the settings, which is enough for them to be
    // refused.
    WriteSettings(lumotest::SettingsText(), 0644);
    testing::internal::CaptureStdout();
    // Two calls with different texts, so that the log can show whether the fault is reported a
    // second time.
    EXPECT_FALSE(DESUtils::encryptUseDES("a", "dk8Chars").has_value());
    EXPECT_FALSE(DESUtils::encryptUseDES("b", "dk8Chars").has_value());
    std::string log = testing::internal::GetCapturedStdout();
    // The settings fault is told once, naming the file.
    EXPECT_EQ(log.find("lumo_sdk.plist"), log.rfind("lumo_sdk.plist"));
    // find and rfind also agree when the name is absent, so it takes this line to show that the
    // message was written at all.
    EXPECT_NE(std::string::npos, log.find("lumo_sdk.plist is open to the group or others"));
}

TEST_F(DESUtilsTest, DigestsAndCanonicalText)
{
    EXPECT_EQ("900150983CD24FB0D6963F7D28E17F72", DESUtils::getMD5("abc"));
    EXPECT_EQ("D41D8CD98F00B204E9800998ECF8427E", DESUtils::getMD5ForData("", 0));
    // The pairs come out in key order, whatever order they were given in.
    EXPECT_EQ("a=1&b=2", DESUtils::getMD5Str({ { "b", "2" }, { "a", "1" } }));
    EXPECT_EQ("", DESUtils::getMD5Str({}));
    // The order is by byte value, so capital B (0x42) comes before a (0x61), and values go in
    // unescaped, even with a space or an ampersand.
    EXPECT_EQ("B=1&a=a b&c", DESUtils::getMD5Str({ { "a", "a b&c" }, { "B", "1" } }));
}

TEST_F(DESUtilsTest, PercentEscaping)
{
    // Letters, digits and - . _ ~ pass unchanged, and the other bytes listed become % and two
    // capital hex digits. Text beyond ASCII is escaped byte by byte, so one Chinese character
    // gives three groups.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        { "a b&c", "a%20b%26c" },
        { "AZaz09-._~", "AZaz09-._~" },
        { "!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D" },
        { "中", "%E4%B8%AD" },
        { "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, DESUtils::encodeToPercentEscapeString(c.in)) << c.in;
        // Both functions are held to the same table, so a change to one must keep them in step for
        // these inputs.
        EXPECT_EQ(c.out, DESUtils::encodeToPercentEscapeStringUser(c.in)) << c.in;
    }
}
