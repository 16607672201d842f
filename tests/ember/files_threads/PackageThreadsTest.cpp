#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <fcntl.h>
#include <thread>
#include <vector>

#include "../files/PackageWriter.h"
#include "../files/TempDir.h"
#include "EMPackage.h"

USING_NS_EM;

namespace {

std::string version(int n)
{
    // Every version's entries carry its number: a read that mixed two files' index and data would
    // give an entry of one version's size with another's bytes.
    std::vector<testpkg::Entry> entries;
    for (int i = 0; i < 40; ++i) {
        std::string data(size_t(200 + 37 * i), char('a' + n % 26));
        entries.push_back({"e" + std::to_string(i), data, i % 2 == 0, i % 3 == 0});
    }
    return testpkg::buildPackage(entries);
}

void restFile(const std::string& path)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

} // namespace

// The loader threads read entries of the packages the main thread reads, while an install renames
// new packages over the old: every read answers one whole file's entry, and the kept indexes are
// shared without a race.
TEST(PackageThreads, ReadersMeetPackagesReplacedUnderThem)
{
    testfs::TempDir dir;
    const std::string path = dir / "ui.pkg";
    testfs::writeFile(path, version(0));
    restFile(path);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> bad{0};
    auto reader = [&](int seed) {
        for (int k = 0; !done.load() || k < 200; ++k) {
            const int i = (k * 7 + seed) % 40;
            unsigned char* buf = nullptr;
            int32_t size = 0;
            const std::string name = "e" + std::to_string(i);
            if (EMPackageReadEntry(name.c_str(), path.c_str(), buf, size) != 1 || size != 200 + 37 * i) {
                ++bad;
            } else {
                for (int32_t b = 1; b < size; ++b) {
                    if (buf[b] != buf[0]) {
                        ++bad;
                        break;
                    }
                }
            }
            EMPackageFreeBuffer(buf);
            ++reads;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back(reader, t);
    }
    for (int n = 1; n <= 30; ++n) {
        const std::string staged = dir / ("staged" + std::to_string(n));
        testfs::writeFile(staged, version(n));
        // Half of them rested, so kept indexes are replaced as well as read anew.
        if (n % 2 == 0) {
            restFile(staged);
        }
        ASSERT_EQ(std::rename(staged.c_str(), path.c_str()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    done = true;
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_GE(reads.load(), 600);
    EXPECT_EQ(bad.load(), 0);
}
