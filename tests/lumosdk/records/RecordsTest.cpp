// The shared records: the content map (one for the process, copies out, safe across threads), the
// back stack, the error texts, the payment records and the bounded reply parse.
#include <gtest/gtest.h>

#include "EMAutoreleasePool.h"
#include "LumoContentInfo.h"
#include "LumoPaymentRecords.h"
#include "LumoUserErrorUtil.h"
#include "LumoUserMsg.h"
#include "LumoVDataCacheEnt.h"
#include "LumoValue.h"

namespace {

// A failed parse is only recorded, with the text that caused it, and the test goes on: the fatal
// ASSERT macros cannot be used in a function that returns a value.
LumoValue Parse(const std::string& text)
{
    LumoValue v;
    EXPECT_TRUE(LumoValue::parse(text.data(), text.size(), &v)) << text;
    return v;
}

} // namespace

TEST(LumoContentInfoTest, OneMapWhoseReadsAreCopies)
{
    LumoContentInfo& a = LumoContentInfo::getContentIfo();
    LumoContentInfo& b = LumoContentInfo::getContentIfo();
    EXPECT_EQ(&a, &b);
    a.set("option", std::string("0"));
    EXPECT_EQ("0", b.text("option"));
    // An entry holds either a string or a list of users, so get returns an optional variant, and
    // the caller must check it before reading.
    a.set("gameArray", std::vector<LumoUserListEnt>{ { "n", "p" } });
    auto copy = b.get("gameArray");
    ASSERT_TRUE(copy.has_value());
    a.set("gameArray", std::vector<LumoUserListEnt>{});
    // The copy was taken before the list was replaced by an empty one, so it still has its one
    // user.
    EXPECT_EQ(1u, std::get<std::vector<LumoUserListEnt>>(*copy).size());
    // text gives an empty string for an entry of another kind, just as for a missing one; has
    // tells the two apart.
    EXPECT_EQ("", b.text("gameArray"));
    a.remove("option");
    EXPECT_FALSE(b.has("option"));
    EXPECT_EQ("", b.text("option"));
    // The map outlives the test, so what is left in it would be visible to the next one.
    a.clear();
}

TEST(LumoRecordsTest, BackStackAndErrorTexts)
{
    // The records made by create belong to this pool, so the pointers below must not be used after
    // the matching pop.
    ember::EMAutoreleasePoolStack::sharedPoolManager()->push();
    LumoVDataCacheEnt* stack = LumoVDataCacheEnt::create();
    EXPECT_EQ(nullptr, stack->popViewCache());
    EXPECT_EQ(nullptr, stack->pop2RootViewCache());
    LumoVDataCacheEnt* data = LumoVDataCacheEnt::create();
    // pushViewFlag builds the item from a flag and its data, while pushViewCache takes a finished
    // item; both end up on the same stack.
    stack->pushViewFlag(1, data);
    stack->pushViewFlag(2, nullptr);
    stack->pushViewCache(LumoVDataCacheItemEnt::create(3, nullptr));
    // Going back to the root returns the bottom item, flag 1, and empties the stack, root
    // included: the pop that follows finds nothing.
    LumoVDataCacheItemEnt* root = stack->pop2RootViewCache();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(1, root->viewFlag());
    EXPECT_EQ(data, root->cacheData());
    EXPECT_EQ(nullptr, stack->popViewCache());
    stack->pushViewFlag(4, nullptr);
    stack->pushViewFlag(5, nullptr);
    // The last one pushed comes off first, which leaves only flag 4.
    EXPECT_EQ(5, stack->popViewCache()->viewFlag());
    EXPECT_EQ(1u, stack->count());
    ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();

    // -1 and 404 share one text and 501 has its own; the other two codes, 0 and 500, give "none".
    const struct
    {
        int code;
        const char* text;
    } cases[] = { { -1, "网络异常" }, { 404, "网络异常" }, { 501, "获取用户列表失败" }, { 0, "none" }, { 500, "none" } };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, LumoUserErrorUtil::getCodeStr(c.code)) << c.code;

    LumoUserMsg msg;
    EXPECT_TRUE(msg.code.empty());
    EXPECT_FALSE(msg.isShowMessage || msg.isShowSubView || msg.isShowGamePwdView || msg.isGameNO);
}

TEST(LumoPaymentRecordsTest, PayInitReplyAndTextCopies)
{
    ember::EMAutoreleasePoolStack::sharedPoolManager()->push();
    LumoValue reply = Parse("{\"token\":\"t1\",\"oid\":\"o1\",\"subject\":\"60 gold\",\"fee\":\"6.00\",\"n\":6.50,\"gname\":\"g\","
                            "\"gsvc\":\"svc\",\"ptype\":[{\"code\":\"SMS\",\"fmin\":\"1\",\"fmax\":\"30\",\"exp\":\"5\","
                            "\"payScale\":\"1.5\"},{\"code\":\"JUNNET\",\"cfl\":\"10元,20元\"}]}");
    LumoPaymentServerInfoEnt* info = LumoPaymentServerInfoEnt::initWithDictionary(reply);
    EXPECT_EQ("t1", info->token());
    EXPECT_EQ("6.00", info->fee());
    // A quoted amount keeps its text, "6.00", but a bare number is formatted anew and loses its
    // trailing zero: 6.50 becomes "6.5".
    EXPECT_EQ("6.5", reply["n"].asText());
    EXPECT_EQ("svc", info->gsvc());
    ASSERT_EQ(2u, info->payType().size());
    EXPECT_EQ("SMS", info->payType()[0]->code());
    EXPECT_EQ("1.5", info->payType()[0]->payScale());
    EXPECT_EQ("JUNNET", info->payType()[1]->code());
    // No "payScale": empty (the flow reads it as 1).
    EXPECT_EQ("", info->payType()[1]->payScale());
    EXPECT_EQ("10元,20元", info->payType()[1]->cfl());
    info->removePayTypeAt(0);
    // Removing an entry moves the later ones down, so an index taken before the removal now names
    // another pay type.
    EXPECT_EQ("JUNNET", info->payType()[0]->code());

    LumoPaymentServerInfoEnt* bare = LumoPaymentServerInfoEnt::initWithDictionary(Parse("{\"token\":\"t\"}"));
    // A reply without "ptype" gives an empty list, not a failure.
    EXPECT_TRUE(bare->payType().empty());
    EXPECT_TRUE(bare->messageData().isNull());

    LumoPaymentApplyInfoEnt* order = LumoPaymentApplyInfoEnt::create();
    std::string text = "order-1";
    order->setDealseq(text);
    // The record must hold its own copy: the caller's string is now "Xrder-1", the record's is
    // unchanged.
    text[0] = 'X';
    EXPECT_EQ("order-1", order->dealseq());
    EXPECT_EQ("", order->gsvc());
    LumoSMSPaymentEnt* sms = LumoSMSPaymentEnt::create();
    sms->setFee(9.0f);
    EXPECT_FLOAT_EQ(9.0f, sms->fee());
    EXPECT_EQ("", LumoCardPaymentEnt::create()->cardfee());
    EXPECT_EQ("", LumoSMSPayResultEnt::create()->csl());
    ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
}

TEST(LumoValueTest, RepliesParseWithinTheDepthBound)
{
    // The innermost object counts as a level: 63 brackets plus "{}" make 64 and pass, one more
    // bracket makes 65 and fails. The 100000 open brackets must come back as an error as well,
    // without exhausting the stack.
    const struct
    {
        const char* name;
        std::string text;
        bool ok;
    } cases[] = {
        { "object", "{\"code\":\"1\",\"n\":2,\"b\":true,\"a\":[1,\"x\",null]}", true },
        { "64 levels", std::string(63, '[') + "{}" + std::string(63, ']'), true },
        { "65 levels", std::string(64, '[') + "{}" + std::string(64, ']'), false },
        { "very deep", std::string(100000, '['), false },
        { "truncated", "{\"code\":", false },
        { "empty", "", false },
        { "garbage", "\xff\xfe", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The value starts out filled, which shows that a failed parse resets it to null and does
        // not leave the old content.
        LumoValue v = LumoValue::text("before");
        std::string error;
        EXPECT_EQ(c.ok, LumoValue::parse(c.text.data(), c.text.size(), &v, &error));
        if (!c.ok) {
            EXPECT_TRUE(v.isNull());
            EXPECT_FALSE(error.empty());
        }
    }
    LumoValue v = Parse("{\"code\":1,\"s\":\"t\",\"b\":false,\"a\":[1,2]}");
    EXPECT_EQ("1", v["code"].asText());
    EXPECT_EQ("false", v["b"].asText());
    EXPECT_EQ("", v["missing"].asText());
    EXPECT_EQ("2", v["a"].at(1).asText());
    // An index past the end and a key looked up in a string both give a null value, so lookups can
    // be chained without checking each step.
    EXPECT_TRUE(v["a"].at(5).isNull());
    EXPECT_TRUE(v["s"]["x"].isNull());
}
