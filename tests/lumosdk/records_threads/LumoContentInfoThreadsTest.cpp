// The content map under writers and readers on several threads at once (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "LumoContentInfo.h"

TEST(LumoContentInfoTest, WritersAndReadersOnSeveralThreads)
{
    LumoContentInfo& c = LumoContentInfo::getContentIfo();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &c] {
            for (int i = 0; i < 500; ++i) {
                c.set("k" + std::to_string(t), std::to_string(i));
                c.text("k" + std::to_string((t + 1) % 4));
                c.get("token_key");
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ("499", c.text("k" + std::to_string(t)));
    c.clear();
}
