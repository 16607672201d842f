// The settings file's checks and the per-device key's: a file the user alone owns, well formed, or
// nothing at all (one log line, nothing sent or saved).
#include "../LumoFixture.h"

#include "DESUtils.h"
#include "LumoSettings.h"

using lumotest::LumoFixture;

// These tests write files into the fixture's folders with a chosen text and mode, then ask
// LumoSettings or DESUtils for the result. LumoSettings holds on to what it read, so a file
// changed by hand needs reload() before current() looks again. Failures surface in two ways: an
// empty result for the caller and a reason on stdout, which the tests capture around the calls.
// The secret tests build on the device key, since protectSecret and revealSecret both depend on
// the key file passing its checks.
class SettingsAndKeysTest : public LumoFixture
{
};

TEST_F(SettingsAndKeysTest, ReadsAWellFormedFile)
{
    auto s = LumoSettings::current();
    ASSERT_TRUE(s);
    EXPECT_EQ(lumotest::kDataKey, s->dataKey);
    // The settings hold the IV as eight raw bytes, while the file spells it as sixteen hex digits.
    EXPECT_EQ(std::string("\1\2\3\4\5\6\7\x8", 8), s->iv);
    EXPECT_EQ("http://127.0.0.1:9/passport/", s->passportReportServer);
    EXPECT_EQ(std::vector<std::string>{ "127.0.0.1" }, s->linkHosts);
    EXPECT_EQ("", s->simNetworkCode);
}

TEST_F(SettingsAndKeysTest, RefusesAFaultyFileWithOneLine)
{
    // Each row spoils one thing only: the mode rows keep a well-formed text and the text rows keep
    // mode 0600, so the logged reason can come from that fault alone.
    const struct
    {
        const char* name;
        std::string text;
        mode_t mode;
        const char* why;
    } cases[] = {
        { "0644", lumotest::SettingsText(), 0644, "is open to the group or others" },
        { "0640", lumotest::SettingsText(), 0640, "is open to the group or others" },
        { "not a plist", "key=value", 0600, "is not a property list" },
        { "short data key", lumotest::SettingsText({ { "DataKey", "seven77" } }), 0600, "malformed DataKey" },
        { "no report key", lumotest::SettingsText({ { "ReportKey", "" } }), 0600, "malformed ReportKey" },
        { "sign key not alnum", lumotest::SettingsText({ { "SignKey", "Sign20LettersDigits!" } }), 0600,
          "malformed SignKey" },
        { "iv not hex", lumotest::SettingsText({ { "IV", "01020304050607zz" } }), 0600, "malformed IV" },
        { "key with a tab", lumotest::SettingsText({ { "BodyKeySuffix", "a\tb" } }), 0600, "malformed BodyKeySuffix" },
        { "server not http", lumotest::SettingsText({ { "UserServer", "file:///etc/" } }), 0600,
          "malformed UserServer" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.text, c.mode);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(LumoSettings::current());
        // The second call must fail silently: the refusal is remembered, and a repeated check
        // would log a second line.
        EXPECT_FALSE(LumoSettings::current());
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, log.find(LumoSettings::path())) << log;
        EXPECT_NE(std::string::npos, log.find(c.why)) << log;
        // The first newline has to be the last character, so a second line fails here. An empty
        // log would slip through, because size() - 1 wraps round to npos, but the two searches
        // above already demand text.
        EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
        // No key value reaches the log.
        EXPECT_EQ(std::string::npos, log.find(lumotest::kDataKey));
    }
}

TEST_F(SettingsAndKeysTest, RefusesASymlinkedOrMissingFile)
{
    std::string real = m_dir + "elsewhere.plist";
    // The target is well formed and private, which leaves the link itself as the only reason to
    // refuse it.
    Write(real, lumotest::SettingsText());
    ::chmod(real.c_str(), 0600);
    std::filesystem::remove(LumoSettings::path());
    // Without this the settings already read would still be returned after the file has gone.
    LumoSettings::reload();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LumoSettings::current());
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("is missing"));

    // The path is free because the file was removed above; create_symlink fails on an existing
    // name. The target comes first, the link second.
    std::filesystem::create_symlink(real, LumoSettings::path());
    LumoSettings::reload();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LumoSettings::current());
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("is a symbolic link"));
}

TEST_F(SettingsAndKeysTest, TheDeviceKeyIsMadeOnceAndKept)
{
    // With false the key is only looked up, so a missing file gives an empty string; with true it
    // is made.
    EXPECT_EQ("", DESUtils::getDeviceKey(false));
    std::string key = DESUtils::getDeviceKey(true);
    ASSERT_EQ(8u, key.size());
    for (char c : key)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
    std::string path = KeyFolder() + "lumo_device.key";
    struct stat info;
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(0600u, info.st_mode & 0777);
    ASSERT_EQ(0, ::stat(KeyFolder().c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
    EXPECT_EQ(key, DESUtils::getDeviceKey(true));
    // The file holds the bare eight characters, with no newline or header.
    EXPECT_EQ(key, Read(path));

    auto stored = DESUtils::protectSecret("tok-1");
    // This one search rules out both an empty result and one made of spaces, since either gives
    // npos.
    EXPECT_NE(std::string::npos, stored.find_first_not_of(' '));
    EXPECT_NE("tok-1", stored);
    EXPECT_EQ("tok-1", DESUtils::revealSecret(stored).value_or(""));
}

TEST_F(SettingsAndKeysTest, AValueNotKeptUnderThisDevicesKeyRevealsNothingEvenWhenItsPaddingPasses)
{
    std::filesystem::create_directories(KeyFolder());
    std::string path = KeyFolder() + "lumo_device.key";
    Write(path, "dk8Chars");
    ::chmod(path.c_str(), 0600);
    // The hand-written key must be accepted first, or the refusals below would prove nothing about
    // foreign values.
    ASSERT_EQ("dk8Chars", DESUtils::getDeviceKey(false));
    // Values kept under another key: about one in 256 passes the padding check under this one.
    int passed = 0;
    for (int n = 0; n < 4096; ++n) {
        auto foreign = DESUtils::encryptUseDES("tok-" + std::to_string(n), "otherKey");
        ASSERT_TRUE(foreign.has_value());
        // Plain decryption goes by the padding alone, so it accepts some foreign values;
        // revealSecret has to refuse those same values too.
        if (DESUtils::decryptUseDES(*foreign, "dk8Chars"))
            ++passed;
        EXPECT_FALSE(DESUtils::revealSecret(*foreign).has_value()) << n;
    }
    // At one in 256, 4096 values give about 16 passes. With none, the loop would never have met
    // the case it is here for.
    EXPECT_GT(passed, 0);
    // The "?" fallback tells a failed reveal from the empty secret, which must come back as an
    // empty string.
    for (const char* secret : { "tok-1", "pass word 9", "pässwörd", "", "口令-1" })
        EXPECT_EQ(secret, DESUtils::revealSecret(DESUtils::protectSecret(secret)).value_or("?")) << secret;
}

TEST_F(SettingsAndKeysTest, AKeyFileThatFailsItsCheckSavesNothing)
{
    std::filesystem::create_directories(KeyFolder());
    std::string elsewhere = m_dir + "key.txt";
    Write(elsewhere, "AAAAAAAA");
    ::chmod(elsewhere.c_str(), 0600);
    const struct
    {
        const char* name;
        bool link;
        mode_t mode;
        const char* text;
        const char* why;
    } cases[] = {
        { "symlink", true, 0600, "", "is a symbolic link" },
        { "0644", false, 0644, "AAAAAAAA", "is open to the group or others" },
        { "malformed", false, 0600, "AAA", "is malformed" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = KeyFolder() + "lumo_device.key";
        // This removes a link and not its target. Were the first row's link left in place, the
        // next row's Write would follow it into the other file.
        std::filesystem::remove(path);
        if (c.link) {
            std::filesystem::create_symlink(elsewhere, path);
        } else {
            Write(path, c.text);
            ::chmod(path.c_str(), c.mode);
        }
        testing::internal::CaptureStdout();
        // An empty string tells the caller that there is nothing to store, so the secret is never
        // handed back unprotected.
        EXPECT_EQ("", DESUtils::protectSecret("tok"));
        EXPECT_FALSE(DESUtils::revealSecret("AAAAAAAAAAA=").has_value());
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, log.find(c.why)) << log;
        EXPECT_NE(std::string::npos, log.find("nothing is saved"));
        EXPECT_EQ(std::string::npos, log.find("AAAAAAAA"));
        // The file that failed is left as it was.
        EXPECT_EQ(c.link ? "AAAAAAAA" : c.text, Read(path));
    }
}
