// The local account and password checks with their toasts, the server entry check on the engine's
// stepped clock, and the confirm-box targets acting on the confirm button only.
#include <gtest/gtest.h>

#include <string>

#include "../ShellFixture.h"
#include "AccountCheck.h"
#include "Channel.h"
#include "EMClock.h"
#include "GlobalConfirmCallback.h"

namespace {

// Runs the account input checks and the server entry check against tables of inputs with their
// expected codes or toasts. The current time is g_now: the fixture installs FakeTime as the engine
// clock's source, so a test moves time by assigning the variable. Toasts pile up within a test and
// are read back through the fixture, so the checks compare counts as well as the last text. Tests
// that expect a toast register the common screens and put their texts first.
long g_now = 0;

void FakeTime(ember::emTimeval* tp)
{
    tp->tv_sec = g_now;
    tp->tv_usec = 0;
}

struct AccountCheckTest : shelltest::ShellFixture
{
    void SetUp() override
    {
        ShellFixture::SetUp();
        ember::EMClock::setTimeSource(&FakeTime);
        // The server rules test moves the time to 900000000, so it is set again for each test.
        g_now = 1700000000;
    }
    void TearDown() override
    {
        // The time source is static: left in place, it would feed g_now to later tests in the same
        // process.
        ember::EMClock::setTimeSource(nullptr);
        ShellFixture::TearDown();
    }

    // Every text of the entry check: the id, then its arguments.
    void PutEntryTexts()
    {
        PutTexts({ { 20000163, "closed" }, { 20000164, "soon" }, { 20000165, "unscheduled" }, { 20000166, "unset" },
                   { 20000400, "%u d %u h %u min %u s" }, { 20000401, "%u h %u min %u s" },
                   { 20000402, "%u min %u s" }, { 20000403, "%u s" }, { 20000404, "now" } });
    }

    static ServerRecord Record(uint32_t open, int32_t opening)
    {
        ServerRecord r;
        r.SetOpenFlag(open);
        r.SetOpeningTime(opening);
        return r;
    }
};

} // namespace

TEST_F(AccountCheckTest, AccountNamesAndPasswords)
{
    struct Case { const char* text; int code; };
    // Lengths 2 to 10 pass: one and eleven characters give 6, ten give 0. Null counts as empty.
    const Case names[] = { { "ab", 0 }, { "a", 6 }, { "abcdefghijk", 6 }, { "a-b", 4 }, { "ab_12Cd", 0 },
                           { "", 1 }, { nullptr, 1 }, { "abcdefghij", 0 }, { "ab cd", 4 } };
    for (const Case& c : names) {
        EXPECT_EQ(CheckAccountName(c.text), c.code) << (c.text ? c.text : "null");
    }
    // Six to eight bytes pass. The literals are split after a hex escape because d, e and f are
    // hex digits and would be read into it.
    const Case passwords[] = { { "secret1", 0 }, { "abcdef", 0 }, { "abcdefgh", 0 }, { "abc def", 5 },
                               { "abcdefghi", 7 }, { "abcde", 7 }, { "", 2 }, { "abc\tdef", 5 },
                               { "abc\x01" "def", 0 }, { "abc\xC3\xA9" "d", 5 } };
    for (const Case& c : passwords) {
        EXPECT_EQ(CheckPassword(c.text), c.code) << (c.text ? c.text : "null");
    }
    // The name is judged first, so two empty inputs give 1 and not the password's 2.
    EXPECT_EQ(CheckAccountInput("", ""), 1);
    EXPECT_EQ(CheckAccountInput("ab", ""), 2);
    EXPECT_EQ(CheckAccountInput("ab", "secret1"), 0);
}

TEST_F(AccountCheckTest, InputErrorsToastTheirTexts)
{
    RegisterCommonScreens();
    PutTexts({ { 20000024, "t1" }, { 20000025, "t2" }, { 20000026, "t4" }, { 20000027, "t5" }, { 20000028, "t6" },
               { 20000029, "t7" } });
    // Codes 0, 3 and 8 must add no toast, so nine calls leave six texts.
    for (int code : { 1, 2, 4, 5, 6, 7, 0, 3, 8 }) {
        ShowAccountInputError(code);
    }
    const std::vector<std::string> expected = { "t1", "t2", "t4", "t5", "t6", "t7" };
    EXPECT_EQ(ShownToasts(), expected);
}

TEST_F(AccountCheckTest, ServerEntryRulesInOrder)
{
    RegisterCommonScreens();
    PutEntryTexts();
    struct Case { uint32_t open; int32_t opening; bool enterable; const char* toast; };
    const long now = g_now;
    // The first row lies 90061 s ahead. Leading zero units are dropped but inner ones stay: 7205 s
    // reads "2 h 0 min 5 s". An opening equal to now is already open.
    const Case cases[] = {
        { 1, int32_t(now + 86400 + 3600 + 60 + 1), false, "1 d 1 h 1 min 1 s" },
        { 1, int32_t(now + 3600 * 2 + 5), false, "2 h 0 min 5 s" },
        { 1, int32_t(now + 61), false, "1 min 1 s" },
        { 1, int32_t(now + 59), false, "59 s" },
        { 1, int32_t(now), true, nullptr },
        { 1, int32_t(now - 100), true, nullptr },
        { 0, 0, false, "closed" }, // the first rule wins
        { 1, 0, false, "unset" },
        { 1, ServerRecord::kNotScheduled, false, "unscheduled" },
    };
    for (const Case& c : cases) {
        const size_t before = ShownToasts().size();
        EXPECT_EQ(CheckServerEnterable(Record(c.open, c.opening)), c.enterable) << c.opening;
        if (c.toast) {
            ASSERT_EQ(ShownToasts().size(), before + 1);
            EXPECT_EQ(ShownToasts().back(), c.toast);
        } else {
            EXPECT_EQ(ShownToasts().size(), before);
        }
    }
    // Later than now but below 1000000001 (the clock stands early).
    g_now = 900000000;
    // The opening is 50000000 s ahead, yet the toast is the plain text and no countdown.
    EXPECT_FALSE(CheckServerEnterable(Record(1, 950000000)));
    EXPECT_EQ(ShownToasts().back(), "soon");
}

TEST_F(AccountCheckTest, AnEmptyTextTriesTheNextRule)
{
    RegisterCommonScreens();
    // Only the countdown texts: closed and unset servers fall through to the time rule.
    PutTexts({ { 20000403, "%u s" } });
    testing::internal::CaptureStdout();
    // The closed flag has no text here, so the 9 s left decide. The next record has opening time
    // 0, which is not later than now, and may be entered.
    EXPECT_FALSE(CheckServerEnterable(Record(0, int32_t(g_now + 9))));
    EXPECT_TRUE(CheckServerEnterable(Record(0, 0)));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(ShownToasts().size(), 1u);
    EXPECT_EQ(ShownToasts()[0], "9 s");
}

namespace {

struct RecordingChannel : Channel
{
    int exits = 0;
    int logouts = 0;
    void ExitGame() override { ++exits; }
    void Logout() override { ++logouts; }
    bool ShowLogo(ember::EMNode*, const char*) override { return false; }
    void CollectLogos() override {}
};

} // namespace

TEST_F(AccountCheckTest, ConfirmTargetsActOnTheConfirmButtonOnly)
{
    RecordingChannel* channel = new RecordingChannel();
    ChannelManager::GetInstance()->SetChannel(channel);
    GlobalConfirmCallback* callbacks = GlobalConfirmCallback::GetShared();
    // Each button value reaches both targets once, so totals of 1 mean that one value acts and the
    // other two are ignored.
    for (int button : { 2, 1, 0 }) {
        callbacks->OnConfirmLogout(1, button, "", nullptr);
        callbacks->OnConfirmExitGame(1, button, "", nullptr);
    }
    EXPECT_EQ(channel->logouts, 1);
    EXPECT_EQ(channel->exits, 1);
}
