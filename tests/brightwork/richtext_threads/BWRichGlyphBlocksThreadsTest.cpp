// Glyph elements come from per-thread lists of recycled blocks: glyphs made on several threads at
// once, and freed on a thread other than the one that made them, keep their own contents and never
// share a block.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "BWRichElement.h"

using namespace ember::brightwork;

TEST(BWRichGlyphBlocksThreads, GlyphsMadeAndFreedOnDifferentThreadsStayApart)
{
    const int kThreads = 4;
    const int kRounds = 3;
    const int kGlyphs = 2000; // several chunks of blocks per thread and round
    std::mutex lock;
    std::vector<BWRichGlyph*> handed; // made by the workers, freed by this thread
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t) {
            workers.emplace_back([&, t] {
                std::vector<BWRichGlyph*> mine;
                for (int i = 0; i < kGlyphs; ++i) {
                    mine.push_back(new BWRichGlyph(static_cast<uint16_t>(t * kGlyphs + i)));
                }
                // Half go to the main thread; the other half die here, so this thread's list
                // holds blocks for the next round.
                std::lock_guard<std::mutex> guard(lock);
                for (int i = 0; i < kGlyphs; ++i) {
                    ASSERT_EQ(mine[i]->GetCharacter(), static_cast<uint16_t>(t * kGlyphs + i));
                    if (i % 2) {
                        handed.push_back(mine[i]);
                    } else {
                        delete mine[i];
                    }
                }
            });
        }
        for (std::thread& w : workers) {
            w.join();
        }
        std::set<const void*> blocks;
        for (BWRichGlyph* g : handed) {
            EXPECT_TRUE(blocks.insert(g).second) << "two live glyphs in one block";
            EXPECT_EQ(g->GetCharacter() % 2, 1); // odd indexes were handed over
        }
        // Freed here, made there: the main thread's list takes these blocks over.
        for (BWRichGlyph* g : handed) {
            delete g;
        }
        handed.clear();
        std::vector<BWRichGlyph*> again;
        for (int i = 0; i < kGlyphs; ++i) {
            again.push_back(new BWRichGlyph(static_cast<uint16_t>(i)));
        }
        for (int i = 0; i < kGlyphs; ++i) {
            EXPECT_EQ(again[i]->GetCharacter(), static_cast<uint16_t>(i));
            delete again[i];
        }
    }
}
