// The system-message choice: priority, the repeat rules against the database with days stepped on
// the engine clock, the login token only on links to the channel's own hosts, and unusable replies.
#include "../LumoFixture.h"

#include "DESUtils.h"
#include "LumoContentInfo.h"
#include "LumoHandleDataBase.h"
#include "LumoMessageHandle.h"

using lumotest::LumoFixture;

namespace {

// Message builds one message as JSON text; the cases wrap it in a reply's data, have it parsed and
// hand it to checkValueMap, then compare the chosen message's name, link or absence. SetUp
// initialises the database before each test and TearDown clears the content info after it. A
// choice under repeat way "2" or "3" affects later calls, so the order of the expectations
// matters. Ids and links go in unescaped and must hold no quotes or backslashes.
std::string Message(const std::string& id, int type, const std::string& way, const std::string& link = "",
                    int linkType = 1)
{
    return R"({"msg_id":")" + id + R"(","msg_type":)" + std::to_string(type) + R"(,"msg_name":"n)" + id +
           R"(","msg_detail":"d","msg_pic_url":"","msg_pic_ipad_url":"","msg_tourl":")" + link +
           R"(","msg_tourl_type":)" + std::to_string(linkType) + R"(,"msg_repeat_way":")" + way + R"("})";
}

} // namespace

class LumoMessageTest : public LumoFixture
{
protected:
    void SetUp() override
    {
        LumoFixture::SetUp();
        LumoHandleDataBase::initDataBase();
    }
    void TearDown() override
    {
        // The content info is shared by the whole process, so a passport_id or token_key set here
        // would otherwise reach the next test.
        LumoContentInfo::getContentIfo().clear();
        LumoFixture::TearDown();
    }
    std::optional<LumoValue> choose(const std::string& json)
    {
        LumoValue v;
        if (!LumoValue::parse(json.data(), json.size(), &v))
            return std::nullopt;
        return LumoMessageHandle::checkValueMap(&v);
    }
    std::string chosenName(const std::string& json)
    {
        auto m = choose(json);
        return m ? (*m)["msg_name"].asText() : std::string("<none>");
    }
    LumoContentInfo& content = LumoContentInfo::getContentIfo();
};

TEST_F(LumoMessageTest, TheSmallestTypeWinsAndUnusableRepliesGiveNothing)
{
    // On equal types the first message wins, and data may be a single object instead of an array.
    // Flag "n", an unknown repeat way such as "7", and a name that is absent or a number each
    // leave nothing to choose. The usable messages have repeat way "1", so ids a and b can come
    // back in later cases.
    const struct
    {
        std::string reply;
        const char* chosen;
    } cases[] = {
        { "{\"data\":[" + Message("a", 3, "1") + "," + Message("b", 1, "1") + "]}", "nb" },
        { "{\"data\":[" + Message("a", 1, "1") + "," + Message("b", 3, "1") + "]}", "na" },
        { "{\"data\":[" + Message("a", 2, "1") + "," + Message("b", 2, "1") + "]}", "na" },
        { "{\"data\":" + Message("c", 9, "1") + "}", "nc" },
        { "{\"flag\":\"n\",\"data\":[" + Message("a", 1, "1") + "]}", "<none>" },
        { "{\"data\":\"\"}", "<none>" },
        { "{\"data\":[]}", "<none>" },
        { "{}", "<none>" },
        { "{\"data\":" + Message("d", 1, "7") + "}", "<none>" },
        { R"({"data":{"msg_id":"e","msg_type":1,"msg_detail":"d","msg_tourl_type":1,"msg_repeat_way":"1"}})", "<none>" },
        { R"({"data":{"msg_id":"e","msg_type":1,"msg_name":5,"msg_detail":"d","msg_tourl_type":1,"msg_repeat_way":"1"}})",
          "<none>" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.chosen, chosenName(c.reply)) << c.reply;
    EXPECT_FALSE(LumoMessageHandle::checkValueMap(nullptr).has_value());
}

TEST_F(LumoMessageTest, RepeatRulesCountPerPassportAndPerDay)
{
    const std::string once = "{\"data\":" + Message("m2", 1, "2") + "}";
    const std::string daily = "{\"data\":" + Message("m3", 1, "3") + "}";
    // Without a passport id the rules count for the empty one.
    EXPECT_EQ("nm2", chosenName(once));
    EXPECT_EQ("<none>", chosenName(once));
    content.set("passport_id", std::string("p1"));
    EXPECT_EQ("nm2", chosenName(once));
    EXPECT_EQ("<none>", chosenName(once));
    content.set("passport_id", std::string("p2"));
    EXPECT_EQ("nm2", chosenName(once));

    EXPECT_EQ("nm3", chosenName(daily));
    EXPECT_EQ("<none>", chosenName(daily));
    // An hour's step may cross midnight. The refusal is therefore expected only if the recorded
    // date is still today's, the first ten characters of nowText().
    lumotest::FakeSeconds() += 3600;
    const std::string today = LumoHandleDataBase::nowText().substr(0, 10);
    if (LumoHandleDataBase::getMessageWithPassportid("p2", "m3").front()["date"] == today)
        EXPECT_EQ("<none>", chosenName(daily));
    // A further 86400 seconds brings a new date, so the daily message is due again and its first
    // row must then carry that date.
    lumotest::FakeSeconds() += 86400;
    EXPECT_EQ("nm3", chosenName(daily));
    EXPECT_EQ(LumoHandleDataBase::nowText().substr(0, 10),
              LumoHandleDataBase::getMessageWithPassportid("p2", "m3").front()["date"]);
    EXPECT_EQ("<none>", chosenName(daily));
    // Every time.
    const std::string always = "{\"data\":" + Message("m1", 1, "1") + "}";
    EXPECT_EQ("nm1", chosenName(always));
    EXPECT_EQ("nm1", chosenName(always));
}

TEST_F(LumoMessageTest, TheLoginTokenGoesOnlyToTheChannelsOwnHosts)
{
    content.set("token_key", std::string("TOK"));
    const std::string g = DESUtils::getAppid();
    const struct
    {
        std::string link;
        int type;
        std::string expect;
    } cases[] = {
        { "http://127.0.0.1/p?x=1", 2, "http://127.0.0.1/p?x=1&g=" + g + "&tk=TOK" },
        { "http://127.0.0.1:8080/p", 2, "http://127.0.0.1:8080/p?g=" + g + "&tk=TOK" },
        { "https://user@127.0.0.1/p", 2, "https://user@127.0.0.1/p?g=" + g + "&tk=TOK" },
        { "http://example.test/p?x=1", 2, "http://example.test/p?x=1&g=" + g },
        { "http://a127.0.0.1/p", 2, "http://a127.0.0.1/p?g=" + g },
        { "http://127.0.0.1.example.test/p", 2, "http://127.0.0.1.example.test/p?g=" + g },
        { "ftp://127.0.0.1/p", 2, "ftp://127.0.0.1/p?g=" + g },
        { "http://127.0.0.1/p", 1, "http://127.0.0.1/p" },
    };
    for (const auto& c : cases) {
        // Repeat way "1" lets the same id "l" be chosen for each link.
        auto m = choose("{\"data\":" + Message("l", 1, "1", c.link, c.type) + "}");
        ASSERT_TRUE(m.has_value()) << c.link;
        EXPECT_EQ(c.expect, (*m)["msg_tourl"].asText()) << c.link;
    }
    auto none = choose("{\"data\":" + Message("l", 1, "1") + "}");
    ASSERT_TRUE(none.has_value());
    // An empty link is taken out of the message, while an empty picture address becomes "0".
    EXPECT_FALSE(none->has("msg_tourl"));
    EXPECT_EQ("0", (*none)["msg_pic_url"].asText());
}

TEST_F(LumoMessageTest, TheBodyIsTheCanonicalTextOfTheArea)
{
    content.set("passport_id", std::string("p9"));
    // The fields stand in alphabetical order; the argument becomes msg_area and the passport id
    // user_account.
    EXPECT_EQ("activity_id=0&device=iphone&game_id=" + DESUtils::getAppid() + "&msg_area=7&sdkver=1.7.3&user_account=p9",
              LumoMessageHandle::makeData("7"));
}
