// The passport login's background queue against the main thread: the content dictionary and the
// database are used from both while the login stores its user after queueing its delivery.
#include "../user/LumoUserFixture.h"

using namespace lumotest;

TEST_F(LumoUserTest, LoginsStoreFromTheQueueWhileTheMainThreadWrites)
{
    const char* reply =
        R"({"code":1,"data":{"user_name":"alice","passport_id":"p1","token":"pt-1",)"
        R"("sub_guid_list":[{"sub_guid":"s1","refer_type":1,"refer_name":"a","sub_user_name":"A"}]}})";
    std::vector<std::string> bodies;
    for (int i = 0; i < 6; ++i) {
        bodies.push_back(reply);
        bodies.push_back(R"({"code":1,"data":{"token_key":"tk","guid":"s1","user_name":"alice","token":"pt-1"}})");
    }
    answer(bodies);
    for (int round = 0; round < 3; ++round) {
        LumoUserHandle::request4182Log(recorder, "done:", "Alice", std::string("pw"));
        // The main thread writes the same tables and reads the shared values meanwhile.
        for (int i = 0; i < 20; ++i) {
            LumoHandleDataBase::updateUser("main" + std::to_string(i), "t");
            content.set("isShowSendSMS", std::string("1"));
            (void)content.text("sub_guid");
            (void)LumoHandleDataBase::getUserList();
        }
        ASSERT_TRUE(until([&] { return recorder->got.size() == size_t(round + 1); }));
    }
    ASSERT_TRUE(until([&] { return LumoHandleDataBase::getUserTokenByName("alice").has_value(); }));
    EXPECT_EQ("tk", content.text("token_key"));
    EXPECT_EQ("pt-1", *LumoHandleDataBase::getUserTokenByName("alice"));
}
