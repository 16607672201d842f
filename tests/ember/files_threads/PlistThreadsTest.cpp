/*
 * Runs one parsing loop on a worker and on the main thread at once, sharing a single EMFileUtils
 * and one constant text, and counts the parses whose nested value comes out right.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "EMDictionary.h"
#include "EMFileUtils.h"
#include "EMPackage.h"
#include "EMString.h"

USING_NS_EM;

// The texture loader's worker parses sprite-sheet property lists while the main thread parses its
// own: each call builds its own document and objects.
TEST(PlistThreads, DictionariesFromDataOnTwoThreadsAtOnce)
{
    // Fetched before the worker starts, so the threads share the instance without racing to create
    // it.
    EMFileUtils* fu = EMFileUtils::sharedFileUtils();
    const std::string text = "<plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict>"
                             "<key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</key><true/></dict></dict>"
                             "<key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
    std::atomic<int> good{0};
    auto work = [&] {
        for (int i = 0; i < 200; ++i) {
            EMDictionary* d = fu->createEMDictionaryWithData(reinterpret_cast<const unsigned char*>(text.data()),
                                                             text.size());
            if (d && d->count() == 2) {
                auto* meta = dynamic_cast<EMDictionary*>(d->objectForKey(std::string("metadata")));
                if (meta && static_cast<EMString*>(meta->objectForKey(std::string("format")))->intValue() == 2) {
                    ++good;
                }
            }
            // Each thread releases its own dictionary, and a failed parse leaves a null that the
            // macro accepts.
            EM_SAFE_RELEASE(d);
        }
    };
    std::thread worker(work);
    work();
    worker.join();
    // Two threads of 200 rounds give 400 only if every parse succeeded.
    EXPECT_EQ(good.load(), 400);
    EMFileUtils::purgeFileUtils();
}
