// The game-wide helpers: the JSON form of a bundle, GB2312 texts, language references in server
// texts, numbers as text, bounded copies, and the dialogs of server error codes on the common
// screens' stand-ins.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "../ShellFixture.h"
#include "BWBundle.h"
#include "GameHelper.h"
#include "GlobalConfirmCallback.h"

using ember::brightwork::BWBundle;

namespace {

struct HelperTest : shelltest::ShellFixture
{
};

} // namespace

TEST_F(HelperTest, JsonToBundleReadsEachTypeAndSkipsUnknownOnes)
{
    BWBundle* bundle = nullptr;
    // The type "bool" is not known to the reader: the entry is skipped without failing the call,
    // and the getters for its key give 0 or null.
    ASSERT_TRUE(JsonToBundle(bundle, R"({"data":[{"key":"a","type":"u32","value":"7"},
        {"key":"b","type":"bool","value":"1"}]})"));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetUInt32("a"), 7u);
    EXPECT_EQ(bundle->GetInt32("b"), 0);
    EXPECT_EQ(bundle->GetUInt8("b"), 0);
    EXPECT_EQ(bundle->GetString("b"), nullptr);

    BWBundle* all = nullptr;
    // The values sit at or beyond the next smaller type's range, such as -5000000000 for s64, so a
    // narrowed read would show. The 8-bit types take the first character's code, not a number:
    // "Az" gives 65.
    ASSERT_TRUE(JsonToBundle(all, R"({"data":[
        {"key":"s8","type":"s8","value":"5"}, {"key":"u8","type":"u8","value":"Az"},
        {"key":"s16","type":"s16","value":"-12"}, {"key":"u16","type":"u16","value":"65535"},
        {"key":"s32","type":"s32","value":"-70000"}, {"key":"s64","type":"s64","value":"-5000000000"},
        {"key":"u64","type":"u64","value":"18446744073709551615"}, {"key":"f","type":"float","value":"1.5"},
        {"key":"d","type":"double","value":"2.25"}, {"key":"t","type":"string","value":"hello"},
        {"key":"bad","type":"u32","value":"x"}, {"key":"","type":"u32","value":"3"},
        {"key":"novalue","type":"u32"}, {"key":"num","type":"u32","value":4}]})"));
    EXPECT_EQ(all->GetInt8("s8"), 53); // the code of the character 5
    EXPECT_EQ(all->GetUInt8("u8"), 'A');
    EXPECT_EQ(all->GetInt16("s16"), -12);
    EXPECT_EQ(all->GetUInt16("u16"), 65535);
    EXPECT_EQ(all->GetInt32("s32"), -70000);
    EXPECT_EQ(all->GetInt64("s64"), -5000000000LL);
    EXPECT_EQ(all->GetUInt64("u64"), 18446744073709551615ULL);
    EXPECT_FLOAT_EQ(all->GetFloat("f"), 1.5f);
    EXPECT_DOUBLE_EQ(all->GetDouble("d"), 2.25);
    EXPECT_STREQ(all->GetString("t"), "hello");
    EXPECT_EQ(all->GetUInt32("bad"), 0u); // unreadable: stored as 0
    EXPECT_EQ(all->GetUInt32("novalue"), 0u);
    EXPECT_EQ(all->GetUInt32("num"), 0u); // a number value is no text: skipped
}

TEST_F(HelperTest, JsonToBundleRefusesWithoutData)
{
    struct Case { const char* text; };
    const Case cases[] = { { nullptr }, { "" }, { R"({"data":[]})" }, { R"({"other":[1]})" }, { "{not json" } };
    for (const Case& c : cases) {
        // The marker address is only compared, never dereferenced. It shows that a refused call
        // leaves the pointer as it was, which a null start could not tell from a reset to null.
        BWBundle* before = reinterpret_cast<BWBundle*>(0x1);
        BWBundle* out = before;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(JsonToBundle(out, c.text)) << (c.text ? c.text : "null");
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, before);
    }
}

TEST_F(HelperTest, Gb2312TextsBecomeUtf8)
{
    std::string out;
    // Two characters of two bytes each; in UTF-8 they take three bytes each.
    Gb2312ToUtf8(out, "\xC4\xE3\xBA\xC3");
    EXPECT_EQ(out, "你好");
    Gb2312ToUtf8(out, "abc");
    EXPECT_EQ(out, "abc");
    // A lead byte without its second byte is no GB2312.
    Gb2312ToUtf8(out, "\xC4");
    // The string still held "abc" from the call before, so a failed conversion clears it.
    EXPECT_EQ(out, "");

    char small[4];
    // The result needs 6 bytes and the buffer has 4, so the call fails instead of reporting a cut
    // text.
    EXPECT_EQ(ConvertCharset("gb2312", "utf-8", "\xC4\xE3\xBA\xC3", 4, small, sizeof(small)), -1);
    EXPECT_EQ(ConvertCharset("no-such-set", "utf-8", "a", 1, small, sizeof(small)), -1);
}

TEST_F(HelperTest, ServerTextsNameALanguageText)
{
    PutTexts({ { 30001, "The road to the east" } });
    struct Case { const char* text; const char* expected; };
    // A reference replaces the whole text, so the words around it are lost. An id without a text
    // gives an empty string, and a text without a reference is converted from GB2312.
    const Case cases[] = {
        { "talk: #Str(30001) and more", "The road to the east" },
        { "#Str(30001)", "The road to the east" },
        { "#Str(123)", "" },
        { "plain text", "plain text" },
        { "\xC4\xE3", "你" },
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        testing::internal::CaptureStdout();
        ResolveStrTag(out, c.text);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST_F(HelperTest, NumbersAsText)
{
    struct Case { const char* digits; const char* grouped; };
    // The grouping works on the digits as text, counted from the right: "1234567" becomes
    // "1,234,567". Empty and null read as "0".
    const Case cases[] = { { "", "0" }, { nullptr, "0" }, { "7", "7" }, { "123", "123" }, { "1234", "1,234" },
                           { "123456", "123,456" }, { "1234567", "1,234,567" }, { "4294967295", "4,294,967,295" } };
    for (const Case& c : cases) {
        std::string out;
        GroupThousands(out, c.digits);
        EXPECT_EQ(out, c.grouped) << (c.digits ? c.digits : "null");
    }
    std::string grouped;
    U32ToGroupedString(grouped, 1000000);
    EXPECT_EQ(grouped, "1,000,000");
    EXPECT_STREQ(UIntToString(4294967295u), "4294967295");
    EXPECT_STREQ(IntToString(-5), "-5");
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int before
    // the minus is applied.
    EXPECT_STREQ(S32ToString(-2147483647 - 1), "-2147483648");
    EXPECT_STREQ(U64ToString(18446744073709551615ULL), "18446744073709551615");
    // Each helper has its own buffer.
    const char* a = U32ToString(1);
    const char* b = UIntToString(2);
    // The first result is read only after the second helper has run, so a shared buffer would show
    // "2" here.
    EXPECT_STREQ(a, "1");
    EXPECT_STREQ(b, "2");
}

TEST_F(HelperTest, BoundedCopies)
{
    char dest[8];
    std::memset(dest, 'x', sizeof(dest));
    // The size counts the terminator: with 4, three characters and the zero are written, and
    // dest[4] keeps its fill.
    SafeStrCopy(dest, 4, "abcdef");
    EXPECT_STREQ(dest, "abc");
    EXPECT_EQ(dest[4], 'x');
    SafeStrCopy(dest, sizeof(dest), nullptr);
    EXPECT_STREQ(dest, "");
    SafeStrCopy(dest, 0, "abc"); // nothing written
    EXPECT_STREQ(dest, "");

    char memory[8] = {};
    const char nine[9] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    // A source larger than the destination is refused whole, with nothing copied; an equal size
    // passes.
    EXPECT_EQ(SafeMemCopy(memory, 8, nine, 9), 0);
    EXPECT_EQ(memory[0], 0);
    EXPECT_EQ(SafeMemCopy(memory, 8, nine, 8), 1);
    EXPECT_EQ(memory[7], 8);
}

TEST_F(HelperTest, ErrorCodesShowBoxesOrToasts)
{
    RegisterCommonScreens();
    // Code 17 finds its text at 20000000 + 17. Code 42 leads to 20000042, which has no text here,
    // so the toast names that id instead.
    PutTexts({ { 20500165, "Not enough gold. Recharge?" }, { 20500164, "See the exchange?" },
               { 20000017, "That name is taken." } });
    testing::internal::CaptureStdout();
    ShowErrorCode(15002);
    ShowErrorCode(15001);
    ShowErrorCode(17);
    ShowErrorCode(42);
    testing::internal::GetCapturedStdout();

    const auto& boxes = Boxes()->GetBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Not enough gold. Recharge?");
    EXPECT_EQ(boxes[0].type, 1);
    EXPECT_EQ(boxes[0].callback.target, GlobalConfirmCallback::GetShared());
    EXPECT_EQ(boxes[1].text, "See the exchange?");
    // The helper gives no captions for buttons 0 and 2 and no user object.
    for (const auto& box : boxes) {
        EXPECT_EQ(box.buttons[0], "");
        EXPECT_EQ(box.buttons[2], "");
        EXPECT_EQ(box.user, nullptr);
    }
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "That name is taken.", "ErrorCode Not Configed:  ID:20000042" }));

    // The recharge box's confirm opens the recharge screen (not in this build: nothing opens), its
    // cancel does nothing.
    EXPECT_TRUE(Boxes()->Answer(2));
    EXPECT_TRUE(Boxes()->Answer(0));
    EXPECT_FALSE(GameControllerManager::GetInstance()->HasController("RechargeWnd"));
}

TEST_F(HelperTest, DialogsWithoutTheirScreensDoNothing)
{
    // The common screens are not registered here, which the factory count of 0 at the end
    // confirms. Each call must still return, and the waiting window reports false.
    testing::internal::CaptureStdout();
    ShowToast("lost");
    ShowErrorCode(15002);
    EXPECT_FALSE(ShowCommunicateWindow(kCommunicateLogin, kRequestTimeOut));
    HideCommunicateWindow(kCommunicateLogin);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(GameControllerManager::GetInstance()->GetFactoryCount(), 0u);
}

TEST_F(HelperTest, WaitingWindowAndBoxesHoldWhatTheyWereGiven)
{
    RegisterCommonScreens();
    EXPECT_TRUE(ShowCommunicateWindow(kCommunicatePayOrder, kRequestTimeOut));
    EXPECT_TRUE(Waiting()->IsWaiting(21));
    HideCommunicateWindow(kCommunicatePayOrder);
    EXPECT_FALSE(Waiting()->IsAnyWaiting());
    // A time-out of 0 is not kept: the entry gets 30 seconds.
    EXPECT_TRUE(ShowCommunicateWindow(3, 0.0f));
    ASSERT_TRUE(Waiting()->IsWaiting(3));
    EXPECT_FLOAT_EQ(Waiting()->GetEntries().at(3).timeOut, 30.0f);

    ember::EMObject* user = new ember::EMObject();
    ShowMessageBox("hello", nullptr, nullptr, nullptr, user);
    ShowConfirmBox("sure?", nullptr, nullptr, "Yes", nullptr, nullptr);
    ASSERT_EQ(Boxes()->GetBoxes().size(), 2u);
    EXPECT_EQ(Boxes()->GetBoxes()[0].type, 0);
    EXPECT_EQ(Boxes()->GetBoxes()[1].buttons[0], "Yes");
    // One reference is the test's own and one is held by the open box. The single answer below
    // brings the count back to 1, so it closed the first box, the one given this object.
    EXPECT_EQ(user->retainCount(), 2u);
    EXPECT_TRUE(Boxes()->Answer(0));
    EXPECT_EQ(user->retainCount(), 1u);
    user->release();
}

TEST_F(HelperTest, SoundResourcesResolveToTheResourceRootThenTheBundle)
{
    ember::EMPlatformFileProtocol* files = ember::EMFileUtils::sharedFileUtils();
    // The package field carries the path relative to a root, and the name serves as the lookup
    // key.
    auto catalogue = [](const char* name, const char* destination) {
        ember::EMResourceInfo info;
        info.name = name;
        info.sourcePath = name;
        info.package = destination;
        ember::EMResourceManager::sharedResourceManager()->addResource(name, nullptr, info);
    };
    catalogue("hit.ogg", "sfx/hit.ogg");
    catalogue("theme.ogg", "music/theme.ogg");
    // This one is catalogued but gets no file under either root, so it must resolve to an empty
    // path, just like a name that was never added.
    catalogue("gone.ogg", "sfx/gone.ogg");
    std::filesystem::create_directories(files->getResourceRootPath() + "sfx");
    // The temporary stream closes at the end of the statement, so the file exists before the
    // lookups below.
    std::ofstream(files->getResourceRootPath() + "sfx/hit.ogg") << "x";
    std::filesystem::create_directories(files->getBundleRootPath() + "music");
    std::ofstream(files->getBundleRootPath() + "music/theme.ogg") << "x";

    EXPECT_EQ(ResolveAudioPath("hit.ogg"), files->getResourceRootPath() + "sfx/hit.ogg");
    EXPECT_EQ(ResolveAudioPath("theme.ogg"), files->getBundleRootPath() + "music/theme.ogg");
    EXPECT_EQ(ResolveAudioPath("gone.ogg"), "");
    EXPECT_EQ(ResolveAudioPath("unknown.ogg"), "");
    EXPECT_EQ(ResolveAudioPath(""), "");
    EXPECT_EQ(ResolveAudioPath(nullptr), "");
    // Nothing resolves: nothing plays.
    EXPECT_EQ(PlayEffect("unknown.ogg", false), 0u);
    EXPECT_EQ(GetCurrentProfile(), nullptr);
}
