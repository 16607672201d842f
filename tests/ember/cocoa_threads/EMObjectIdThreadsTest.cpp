#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "EMObject.h"

USING_NS_EM;

namespace {

// Loader threads construct objects beside the main thread: every id must stay unique.
TEST(ObjectIdThreads, IdsStayUniqueAcrossConstructingThreads)
{
    const int kThreads = 4;
    const int kPerThread = 20000;
    std::vector<std::vector<uint32_t>> ids(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&ids, t] {
            ids[t].reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i) {
                // Each object stays on its thread from construction to its one release.
                EMObject* o = new EMObject();
                ids[t].push_back(o->getObjectId());
                o->release();
            }
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    std::vector<uint32_t> all;
    for (const auto& v : ids) {
        all.insert(all.end(), v.begin(), v.end());
    }
    std::sort(all.begin(), all.end());
    ASSERT_EQ(static_cast<size_t>(kThreads * kPerThread), all.size());
    EXPECT_EQ(all.end(), std::adjacent_find(all.begin(), all.end()));
    EXPECT_EQ(1u, all.front());
    EXPECT_EQ(static_cast<uint32_t>(kThreads * kPerThread), all.back());
}

}  // namespace
