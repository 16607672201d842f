// The texture and file loader threads: immediate answers, one delivery per frame, the drain
// scheduling itself off, sheets, failures, and shutting down with work still queued. Frames are
// stepped by hand; the tests wait only for the real workers to finish their reads.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "../images/ImageFixtures.h"
#include "../resource/ResourceFixture.h"
#include "../textures/PVRWriter.h"
#include "EMDirector.h"
#include "EMResourceManager.h"
#include "EMScheduler.h"
#include "EMSpriteFrame.h"
#include "EMSpriteFrameCache.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

using namespace ember;

namespace {

// Runs the texture and file loaders with their real worker threads while the test steps the
// scheduler by hand. A request goes through the resource manager to a loader; a worker queues the
// result, and a later scheduler update hands it to the Receiver, which records it for the checks.
// Some texture requests are answered inside the call instead. Tests that expect deliveries request
// first, then call startDrain, wait for the queued results and step one frame per result. Retain
// counts show whether a loader is scheduled and whether requests still hold their target.
struct TextureAnswer
{
    EMTexture2D* texture;
    std::string file, plist, resource;
    bool sheet;
};

// The contents are copied during the callback, so the checks do not depend on how long the
// loader's buffer lives. The null flag tells a missing buffer from an empty file, as both leave
// bytes empty.
struct FileAnswer
{
    std::string file;
    std::string bytes;
    bool null;
    int size;
    bool terminated;
};

// An EMObject, because requests retain their target; the fixture checks that these references are
// given back.
class Receiver : public EMObject
{
public:
    // The three names go straight into std::string, which must not be built from a null pointer. A
    // name that does not apply has to arrive as an empty string.
    void onTexture(EMTexture2D* texture, const char* file, const char* plist, const char* resource, bool sheet)
    {
        textures.push_back({texture, file, plist, resource, sheet});
    }
    void onFile(const char* file, unsigned char* bytes, int size)
    {
        // Reads bytes[size], one past the reported length, so the buffer must hold size + 1 bytes.
        // That extra byte is the terminator being tested.
        files.push_back({file, bytes ? std::string(reinterpret_cast<char*>(bytes), size_t(size)) : std::string(),
                         bytes == nullptr, size, bytes ? bytes[size] == 0 : false});
    }
    std::vector<TextureAnswer> textures;
    std::vector<FileAnswer> files;
};

// A 4 x 4 image with alpha 200, so it is translucent and premultiplying matters. The shade lets
// each file have different contents.
std::vector<unsigned char> png(unsigned char shade)
{
    return imgtest::encodePNG(imgtest::solid(4, 4, shade, shade, shade, 200), 4, 4, true);
}

class LoaderThreadsTest : public restest::ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        receiver = new Receiver();
        scheduler = EMDirector::sharedDirector()->getScheduler();
    }
    void TearDown() override
    {
        // The retain count is read only after the base teardown, so a reference still held by then
        // shows up as a count above 1. The fixture's own reference is dropped last.
        EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        ResourceFixture::TearDown();
        EXPECT_EQ(1u, receiver->retainCount()); // every request let its target go
        receiver->release();
    }

    EMResourceManager* manager() { return EMResourceManager::sharedResourceManager(); }
    EMTextureLoader& textures() { return manager()->getTextureLoader(); }
    EMFileLoader& files() { return manager()->getFileLoader(); }

    void request(const char* name)
    {
        manager()->addTextureAsync(name, receiver, textureloaded_selector(Receiver::onTexture));
    }
    void requestFile(const char* name)
    {
        manager()->loadFileAsync(name, receiver, fileloaded_selector(Receiver::onFile));
    }

    // Waits until n results are queued at this moment, not n since the test began; delivered ones
    // no longer count. It gives up after 20 seconds so a stuck worker fails the test instead of
    // hanging it. The ASSERT leaves only this helper, and the calling test goes on.
    template <class Loader> void waitForResults(Loader& loader, size_t n)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (loader.getQueuedResultCount() < n && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_EQ(n, loader.getQueuedResultCount());
    }

    // One scheduler step of a sixtieth of a second, in which a running drain delivers at most one
    // result per loader.
    void frame() { scheduler->update(1.0f / 60.0f); }
    // The first frame after the drain is scheduled only starts its timer.
    void startDrain()
    {
        // Compares with the counts from before the frame, so it also works when answers from an
        // earlier drain are already recorded.
        size_t t = receiver->textures.size(), f = receiver->files.size();
        frame();
        EXPECT_EQ(t, receiver->textures.size());
        EXPECT_EQ(f, receiver->files.size());
    }

    Receiver* receiver = nullptr;
    EMScheduler* scheduler = nullptr;
};

} // namespace

TEST_F(LoaderThreadsTest, ImmediateAnswersForCachedAndUnknownNames)
{
    addFile("a.png", png(10));
    // Loads the texture synchronously first, so the request finds it in the cache and no worker is
    // needed.
    EMTexture2D* cached = manager()->getTexture("a.png");
    ASSERT_NE(nullptr, cached);
    request("a.png");
    ASSERT_EQ(1u, receiver->textures.size()); // before addImageAsync returned
    EXPECT_EQ(cached, receiver->textures[0].texture);
    EXPECT_EQ("a.png", receiver->textures[0].resource);
    EXPECT_EQ("", receiver->textures[0].plist);
    EXPECT_FALSE(receiver->textures[0].sheet);

    // Cached but not in the catalogue: null at once.
    EMTexture2D* orphan = new EMTexture2D();
    // The name goes into the texture cache only. A request needs the catalogue entry too, so the
    // cached texture is not handed out.
    EMTextureCache::sharedTextureCache()->addTextureForName(orphan, "orphan.png");
    orphan->release();
    request("orphan.png");
    request("unknown.png");
    ASSERT_EQ(3u, receiver->textures.size());
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(nullptr, receiver->textures[i].texture);
        EXPECT_EQ("", receiver->textures[i].resource);
    }
    EXPECT_EQ(0, textures().getPendingCount());
    // A count of 1 is the idle state; a scheduled loader has 2, as the next test shows.
    EXPECT_EQ(1u, textures().retainCount()); // the drain was never scheduled
}

TEST_F(LoaderThreadsTest, ThreeRequestsTakeThreeFramesThenTheDrainStops)
{
    addFile("1.png", png(1));
    addFile("2.png", png(2));
    addFile("3.jpg", imgtest::encodeJPEG(std::vector<unsigned char>(4 * 4 * 3, 90), 4, 4));
    request("1.png");
    request("2.png");
    request("3.jpg");
    EXPECT_TRUE(receiver->textures.empty());
    EXPECT_EQ(3, textures().getPendingCount());
    EXPECT_EQ(2u, textures().retainCount()); // scheduled: the scheduler holds the loader
    // The timer is started before the wait, so each later frame delivers exactly one result.
    startDrain();
    waitForResults(textures(), 3);
    const char* order[] = {"1.png", "2.png", "3.jpg"};
    // Answers must keep the order of the requests, and each texture must be in the cache by the
    // time its answer has arrived.
    for (size_t i = 0; i < 3; ++i) {
        frame();
        ASSERT_EQ(i + 1, receiver->textures.size());
        const TextureAnswer& a = receiver->textures[i];
        EXPECT_EQ(order[i], a.file);
        ASSERT_NE(nullptr, a.texture);
        EXPECT_EQ(order[i], a.resource);
        EXPECT_EQ(a.texture, EMTextureCache::sharedTextureCache()->textureForName(order[i]));
    }
    EXPECT_EQ(0, textures().getPendingCount());
    // Back to 1: with nothing pending the drain has unscheduled itself, and the scheduler let the
    // loader go.
    EXPECT_EQ(1u, textures().retainCount());
    // The PNG has an alpha channel and is premultiplied; the JPEG has none.
    EXPECT_TRUE(receiver->textures[0].texture->hasPremultipliedAlpha());
    EXPECT_FALSE(receiver->textures[2].texture->hasPremultipliedAlpha());

    // The next request schedules the drain again.
    addFile("4.png", png(4));
    request("4.png");
    EXPECT_EQ(2u, textures().retainCount());
    startDrain();
    // Waits for 1, not 4, since the first three results have already left the queue.
    waitForResults(textures(), 1);
    frame();
    ASSERT_EQ(4u, receiver->textures.size());
    EXPECT_NE(nullptr, receiver->textures[3].texture);
    EXPECT_EQ(1u, textures().retainCount());
}

TEST_F(LoaderThreadsTest, DuplicatesShareOneTextureAndNullTargetsStillLoad)
{
    addFile("d.png", png(5));
    addFile("quiet.png", png(6));
    request("d.png");
    // Asked for again before any frame has run, so the cache cannot answer yet. Both requests
    // travel through the worker, and the second delivery must reuse the texture made by the first.
    request("d.png");
    // Without a target there is nobody to call, but the request still takes a result and a frame.
    // That is why three frames give only two answers.
    manager()->addTextureAsync("quiet.png", nullptr, nullptr);
    startDrain();
    waitForResults(textures(), 3);
    frame();
    frame();
    frame();
    ASSERT_EQ(2u, receiver->textures.size());
    EXPECT_NE(nullptr, receiver->textures[0].texture);
    EXPECT_EQ(receiver->textures[0].texture, receiver->textures[1].texture);
    EXPECT_NE(nullptr, EMTextureCache::sharedTextureCache()->textureForName("quiet.png"));
}

TEST_F(LoaderThreadsTest, FailuresDeliverNullAndCacheNothing)
{
    addFile("bad.png", {'n', 'o', 'p', 'e'});
    // Parses, but GL refuses level 15 of a 4x4 texture: no texture object may be left behind.
    std::vector<unsigned char> levels(64 + 16 * 19, 1);
    // Level 0 needs 4 * 4 * 4 = 64 bytes, and 16 are supplied for each of the 19 further levels,
    // 368 in all. The data is therefore long enough to parse, and the failure comes only at
    // upload.
    addFile("deep.pvr", pvrtest::v3(pvrtest::v3Code("rgba", 8, 8, 8, 8), 4, 4, 20, levels));
    addFile("good.pvr", pvrtest::v3(pvrtest::v3Code("rgba", 8, 8, 8, 8), 4, 4, 1, std::vector<unsigned char>(64, 1)));
    // Listed in the catalogue with no bytes added, so here the read fails rather than the
    // decoding.
    catalogue("unreadable.png");
    request("bad.png");
    request("deep.pvr");
    request("unreadable.png");
    // Comes last to show that three failures in a row do not stop the queue.
    request("good.pvr");
    startDrain();
    waitForResults(textures(), 4);
    for (int i = 0; i < 4; ++i) frame();
    ASSERT_EQ(4u, receiver->textures.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nullptr, receiver->textures[size_t(i)].texture) << receiver->textures[size_t(i)].file;
        EXPECT_EQ("", receiver->textures[size_t(i)].resource);
        EXPECT_EQ(nullptr, EMTextureCache::sharedTextureCache()->textureForName(receiver->textures[size_t(i)].file.c_str()));
    }
    ASSERT_NE(nullptr, receiver->textures[3].texture);
    EXPECT_NE(0u, receiver->textures[3].texture->getName());
    EXPECT_EQ(EMTextureCache::sharedTextureCache()->textureForName("good.pvr"), receiver->textures[3].texture);
}

TEST_F(LoaderThreadsTest, SheetsRecordTheirTextureFile)
{
    // Builds a sheet with a single 2 x 2 frame, f.png. The caller supplies the rest of the
    // metadata, which decides whether the sheet names its texture.
    auto plist = [](const char* metadata) {
        std::string s = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                    "<key>frames</key><dict><key>f.png</key><dict><key>frame</key>"
                                    "<string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</string>"
                                    "<key>sourceSize</key><string>{2,2}</string></dict></dict>"
                                    "<key>metadata</key><dict><key>format</key><integer>1</integer>") +
                        metadata + "</dict></dict></plist>\n";
        return std::vector<unsigned char>(s.begin(), s.end());
    };
    addFile("sheet.png", png(7));
    addFile("ui.plist", plist("<key>textureFileName</key><string>sheet.png</string>"));
    // Names no texture file, so its answer is null and nothing is recorded for the plist.
    addFile("bare.plist", plist("<key>size</key><string>{4,4}</string>"));
    request("ui.plist");
    request("bare.plist");
    startDrain();
    waitForResults(textures(), 2);
    frame();
    frame();
    ASSERT_EQ(2u, receiver->textures.size());
    const TextureAnswer& sheet = receiver->textures[0];
    EXPECT_TRUE(sheet.sheet);
    EXPECT_EQ("ui.plist", sheet.file);
    EXPECT_EQ("ui.plist", sheet.plist);
    ASSERT_NE(nullptr, sheet.texture);
    EXPECT_EQ("sheet.png", sheet.resource);
    EXPECT_STREQ("sheet.png", textures().textureFileForPlist("ui.plist"));
    // From here on this variable hides the fixture's frame() method, so all frames have to be
    // stepped above.
    EMSpriteFrame* frame = EMSpriteFrameCache::sharedSpriteFrameCache()->frameForName("f.png");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(sheet.texture, frame->getTexture());
    EXPECT_EQ(nullptr, receiver->textures[1].texture);
    EXPECT_EQ(nullptr, textures().textureFileForPlist("bare.plist"));

    // Recorded, but its texture left the catalogue: answered at once with null.
    manager()->removeAllResources();
    // Only the plist is listed again, not sheet.png. The remembered link from ui.plist to its
    // texture outlives removeAllResources, so the answer comes without a worker or a frame and
    // still carries the plist name.
    catalogue("ui.plist");
    request("ui.plist");
    ASSERT_EQ(3u, receiver->textures.size());
    EXPECT_EQ(nullptr, receiver->textures[2].texture);
    EXPECT_EQ("ui.plist", receiver->textures[2].plist);
    EXPECT_TRUE(receiver->textures[2].sheet);
}

TEST_F(LoaderThreadsTest, FilesArriveOnePerFrameInOrderAndTerminated)
{
    addFile("a.txt", {'a', 'b', 'c'});
    // Unlike a texture request, an unknown file name also goes through the queue and takes its
    // turn ahead of a.txt.
    requestFile("unknown.txt");
    requestFile("a.txt");
    manager()->loadFileAsync("a.txt", nullptr, nullptr);
    EXPECT_TRUE(receiver->files.empty()); // never answered at once
    EXPECT_EQ(2u, files().retainCount());
    startDrain();
    // All three requests yield a result, including the unknown name and the one without a target.
    waitForResults(files(), 3);
    frame();
    ASSERT_EQ(1u, receiver->files.size());
    EXPECT_EQ("unknown.txt", receiver->files[0].file);
    EXPECT_TRUE(receiver->files[0].null);
    EXPECT_EQ(0, receiver->files[0].size);
    frame();
    ASSERT_EQ(2u, receiver->files.size());
    EXPECT_EQ("abc", receiver->files[1].bytes);
    EXPECT_EQ(3, receiver->files[1].size);
    EXPECT_TRUE(receiver->files[1].terminated);
    // This frame uses up the result without a target: no new answer, but the pending count reaches
    // 0 and the drain stops.
    frame();
    EXPECT_EQ(2u, receiver->files.size());
    EXPECT_EQ(0, files().getPendingCount());
    EXPECT_EQ(1u, files().retainCount());
}

TEST_F(LoaderThreadsTest, ShutdownWithWorkStillQueuedIsClean)
{
    // All files are in place before the first request, because the workers may start reading at
    // once.
    for (int i = 0; i < 12; ++i) {
        std::string name = "q" + std::to_string(i) + ".png";
        addFile(name, png(uint8_t(i)));
    }
    // Both loaders get 12 requests, so up to 24 references to the receiver are outstanding.
    for (int i = 0; i < 12; ++i) {
        std::string name = "q" + std::to_string(i) + ".png";
        request(name.c_str());
        requestFile(name.c_str());
    }
    // Results may be ready, most requests are still queued or in hand.
    startDrain();
    // There is no wait for results here, so the number delivered depends on timing: nothing or one
    // texture. The checks below compare with that number instead of a fixed one.
    frame();
    size_t delivered = receiver->textures.size();
    EXPECT_LE(delivered, 1u);
    // Purges while requests are outstanding. The frame after it would deliver a late result if a
    // drain were still scheduled.
    EMResourceManager::purgeSharedManager();
    // The drains are gone from the scheduler; the targets were let go on this thread.
    frame();
    EXPECT_EQ(delivered, receiver->textures.size());
    // Only the fixture's reference is left, so undelivered requests gave up theirs as well.
    EXPECT_EQ(1u, receiver->retainCount());
}
