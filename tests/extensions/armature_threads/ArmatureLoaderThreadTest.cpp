// The armature loader thread: batches handed over one file per frame with their progress, immediate
// answers for repeated requests, loads beside main-thread registry work, and purging with work queued.
#include "../../ember/resource/ResourceFixture.h"

#include "EMArmatureDataManager.h"
#include "EMDataReaderHelper.h"
#include "EMDirector.h"
#include "EMScheduler.h"
#include "EMSpriteFrameCache.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace ember;
using namespace ember::extension;

namespace {

// Drives asynchronous armature loading end to end: a request queues a file for the loader thread,
// the read result waits in the reader, and a scheduler frame registers it and answers the
// receiver. Because the hand-over runs only when a test updates the scheduler, a test can look at
// the state between reading and registering. Reference counts serve as evidence throughout: the
// receiver's shows how many requests are pending, the reader's whether the hand-over step is
// scheduled. Files are added before the first request for them, since the loader may read as soon
// as it is asked.
struct Answer
{
    std::string path;
    std::string key;
    ArmatureSheetList sheets;
    // Lies outside the 0 to 1 range the tests expect, so an unset value cannot pass for a real
    // answer.
    float progress = -1.0f;
};

// An EMObject, so that pending requests can retain it as their target. Answers are kept in order
// of arrival, which the tests index directly.
class Receiver : public EMObject
{
public:
    void onLoaded(const char* path, const char* key, const ArmatureSheetList& sheets, float progress)
    {
        // Copies the C strings and the sheet list, so that answers can be checked long after the
        // callback has returned.
        answers.push_back(Answer{ path, key, sheets, progress });
    }
    std::vector<Answer> answers;
};

std::vector<unsigned char> bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Builds a minimal file with one armature, one animation and one sheet, all derived from the name:
// "a" gives armature "a", animation "a" and the sheet entry "a.png".
std::string armatureFile(const std::string& name)
{
    return R"({"armature_data":[{"name":")" + name + R"(","bone_data":[{"name":"b"}]}],
              "animation_data":[{"name":")" + name + R"(","mov_data":[{"name":"m"}]}],
              "config_file_path":[")" + name + R"(.png"]})";
}

class ArmatureLoaderThreadTest : public restest::ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        // The fixture owns this first reference and each pending request adds one, so six queued
        // requests give a count of seven.
        receiver = new Receiver();
        scheduler = EMDirector::sharedDirector()->getScheduler();
    }
    void TearDown() override
    {
        // Purging drops requests that are still queued along with their references to the
        // receiver, which the count check below depends on.
        EMArmatureDataManager::purge();
        EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        ResourceFixture::TearDown();
        EXPECT_EQ(1u, receiver->retainCount());  // every request let its target go
        receiver->release();
    }

    // Fetched anew on each call and not cached, because tests purge the manager and then go on
    // with its successor.
    EMArmatureDataManager* manager() { return EMArmatureDataManager::sharedArmatureDataManager(); }
    EMDataReaderHelper* reader() { return EMDataReaderHelper::sharedDataReaderHelper(); }

    void request(const std::string& path)
    {
        manager()->addArmatureFileInfoAsync(path, receiver, armature_async_selector(Receiver::onLoaded));
    }

    // Waits until n files are read but not yet handed over. Frames take results out of this count,
    // so none may run between the requests and this call.
    void waitForResults(size_t n)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (reader()->getQueuedResultCount() < n && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // A failure here leaves only this helper and the test goes on; the frame loops that follow
        // the calls are bounded, so it still finishes.
        ASSERT_EQ(n, reader()->getQueuedResultCount());
    }

    void frame() { scheduler->update(1.0f / 60.0f); }

    Receiver* receiver = nullptr;
    EMScheduler* scheduler = nullptr;
};

} // namespace

TEST_F(ArmatureLoaderThreadTest, BatchIsHandedOverOnePerFrameWithProgress)
{
    for (const char* name : { "a", "b", "c" })
        addFile(std::string("Hero/") + name + ".ExportJson", bytes(armatureFile(name)));
    for (const char* name : { "a", "b", "c" })
        request(std::string("Hero/") + name + ".ExportJson");
    EXPECT_EQ(2u, reader()->retainCount());  // the scheduler holds the hand-over step
    // With all three results ready before the first frame, the one-per-frame limit seen below
    // comes from the hand-over and not from the speed of reading.
    waitForResults(3);

    // One file per frame at most; the first frame after scheduling may only start the timer.
    size_t previous = 0;
    // Eight frames leave room for three hand-overs and for a first frame that delivers nothing.
    for (int i = 0; i < 8 && receiver->answers.size() < 3; ++i) {
        frame();
        EXPECT_LE(receiver->answers.size(), previous + 1);
        previous = receiver->answers.size();
    }
    ASSERT_EQ(3u, receiver->answers.size());
    // Progress is files handed over divided by files requested: after the second of three it is
    // 2/3.
    const float progress[] = { 1.0f / 3.0f, 2.0f / 3.0f, 1.0f };
    const char* names[] = { "a", "b", "c" };
    for (int i = 0; i < 3; ++i) {
        const Answer& answer = receiver->answers[i];
        EXPECT_FLOAT_EQ(answer.progress, progress[i]);
        EXPECT_EQ(answer.path, std::string("Hero/") + names[i] + ".ExportJson");
        EXPECT_EQ(answer.key, answer.path);
        ASSERT_EQ(1u, answer.sheets.size());
        // The file lists only "a.png"; the folder of the requesting file is put in front, and the
        // plist name comes from swapping the extension.
        EXPECT_EQ(answer.sheets[0].first, std::string("Hero/") + names[i] + ".plist");
        EXPECT_EQ(answer.sheets[0].second, std::string("Hero/") + names[i] + ".png");
        EXPECT_NE(nullptr, manager()->getArmatureData(names[i]));
    }
    EXPECT_EQ(1u, reader()->retainCount());  // unscheduled after the last
    // Asynchronous sheets are recorded under the empty path.
    EXPECT_EQ(3u, manager()->getRelativeData("")->sheets.size());

    // Removed, the file is read again; its sheet stays one entry of the empty path's record however
    // often the file comes and goes.
    for (int round = 0; round < 3; ++round) {
        // Without the removal the file would count as loaded, and the request would be answered at
        // once instead of queuing a read.
        manager()->removeArmatureFileInfo("Hero/a.ExportJson");
        EXPECT_EQ(nullptr, manager()->getArmatureData("a"));
        request("Hero/a.ExportJson");
        waitForResults(1);
        // The first batch left three answers and each round adds one: round 0 expects 4, round 2
        // expects 6.
        const size_t expected = 4u + size_t(round);
        for (int i = 0; i < 4 && receiver->answers.size() < expected; ++i)
            frame();
        ASSERT_EQ(expected, receiver->answers.size());
        EXPECT_FLOAT_EQ(1.0f, receiver->answers.back().progress);
        EXPECT_NE(nullptr, manager()->getArmatureData("a"));
        EXPECT_EQ(3u, manager()->getRelativeData("")->sheets.size());
    }
}

TEST_F(ArmatureLoaderThreadTest, RepeatedRequestsAnswerAtOnce)
{
    addFile("new.json", bytes(armatureFile("fresh")));
    addFile("sync.json", bytes(armatureFile("done")));
    // No frame runs before the repeat, so the file is certain to be still pending then, even if
    // the thread has already read it.
    request("new.json");
    EXPECT_EQ(2u, receiver->retainCount());
    request("new.json");
    ASSERT_EQ(1u, receiver->answers.size());  // inside the call
    // The file is known but not handed over, so the repeat is told 0. The real answer follows
    // later as answers[1].
    EXPECT_FLOAT_EQ(0.0f, receiver->answers[0].progress);
    EXPECT_EQ(2u, receiver->retainCount());   // the repeated request holds no reference

    // A synchronous load of the pending file returns without data.
    manager()->addArmatureFileInfo("new.json");
    // Exactly one result shows that neither the repeated request nor the synchronous call queued a
    // second read.
    waitForResults(1);
    for (int i = 0; i < 4 && receiver->answers.size() < 2; ++i)
        frame();
    ASSERT_EQ(2u, receiver->answers.size());
    EXPECT_FLOAT_EQ(1.0f, receiver->answers[1].progress);
    EXPECT_NE(nullptr, manager()->getArmatureData("fresh"));

    manager()->addArmatureFileInfo("sync.json");
    manager()->addArmatureFileInfoAsync("sync.json", receiver, armature_async_selector(Receiver::onLoaded));
    // No frame has run since the request, so this answer too came inside the call.
    ASSERT_EQ(3u, receiver->answers.size());
    EXPECT_FLOAT_EQ(1.0f, receiver->answers[2].progress);
    // An answer for a file that is already loaded carries no sheets, only the finished progress.
    EXPECT_TRUE(receiver->answers[2].sheets.empty());

    // Unreadable and unknown-kind files still complete.
    request("absent.json");
    request("notes.txt");
    // Failed reads also reach the result queue; otherwise the batch could not get to progress 1
    // and the receiver would stay retained.
    waitForResults(2);
    for (int i = 0; i < 6 && receiver->answers.size() < 5; ++i)
        frame();
    ASSERT_EQ(5u, receiver->answers.size());
    EXPECT_FLOAT_EQ(1.0f, receiver->answers[4].progress);
}

// Does not wait for the results, so that the main thread adds, looks up and removes entries while
// the loader may still be reading.
TEST_F(ArmatureLoaderThreadTest, LoadsBesideMainThreadRegistryWork)
{
    const int files = 12;
    for (int i = 0; i < files; ++i) {
        addFile("async" + std::to_string(i) + ".json", bytes(armatureFile("async" + std::to_string(i))));
        addFile("sync" + std::to_string(i) + ".json", bytes(armatureFile("sync" + std::to_string(i))));
    }
    for (int i = 0; i < files; ++i)
        request("async" + std::to_string(i) + ".json");
    for (int i = 0; i < files; ++i) {
        manager()->addArmatureFileInfo("sync" + std::to_string(i) + ".json");
        // The result is ignored: no frame has run, so nothing asynchronous is registered yet. The
        // lookup is there to use the registry beside the loader.
        manager()->getArmatureData("async" + std::to_string(i));
        manager()->getAnimationData("async0");
        // Odd steps remove the file before them: i = 1 removes sync0 and i = 11 removes sync10.
        // The odd-numbered files stay, which the last two checks rely on.
        if (i % 2)
            manager()->removeArmatureFileInfo("sync" + std::to_string(i - 1) + ".json");
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (receiver->answers.size() < size_t(files) && std::chrono::steady_clock::now() < deadline) {
        frame();
        std::this_thread::yield();
    }
    ASSERT_EQ(size_t(files), receiver->answers.size());
    // All twelve requests were made before the first frame, so they form one batch and the last
    // answer is 12/12.
    EXPECT_FLOAT_EQ(1.0f, receiver->answers.back().progress);
    for (int i = 0; i < files; ++i)
        EXPECT_NE(nullptr, manager()->getArmatureData("async" + std::to_string(i))) << i;
    EXPECT_EQ(nullptr, manager()->getArmatureData("sync0"));
    EXPECT_NE(nullptr, manager()->getArmatureData("sync11"));
}

TEST_F(ArmatureLoaderThreadTest, PurgeWithRequestsQueuedCallsNothingBack)
{
    // The catalogue is written before the loader thread reads it.
    for (int i = 0; i < 6; ++i)
        addFile("q" + std::to_string(i) + ".json", bytes(armatureFile("q" + std::to_string(i))));
    for (int i = 0; i < 6; ++i)
        request("q" + std::to_string(i) + ".json");
    EXPECT_EQ(7u, receiver->retainCount());
    EMArmatureDataManager::purge();
    // Checked before any frame runs: the purge itself has to release the targets.
    EXPECT_EQ(1u, receiver->retainCount());
    // These frames would deliver leftover results if the hand-over step were still scheduled.
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_TRUE(receiver->answers.empty());

    // A new manager starts empty and loads every file again.
    EXPECT_EQ(nullptr, manager()->getArmatureData("q5"));
    manager()->addArmatureFileInfo("q5.json");
    EXPECT_NE(nullptr, manager()->getArmatureData("q5"));
}

TEST_F(ArmatureLoaderThreadTest, ReplacementsAreRegisteredOnTheMainThread)
{
    addFile("old.json", bytes(armatureFile("hero")));
    // Has the same armature name but a different bone, so "cape" tells the new definition from the
    // old one.
    addFile("new.json", bytes(R"({"armature_data":[{"name":"hero","bone_data":[{"name":"cape"}]}]})"));
    manager()->addArmatureFileInfo("old.json");
    EMArmatureData* old = manager()->getArmatureData("hero");
    ASSERT_NE(nullptr, old);
    old->retain();  // a main-thread user of the old definition
    request("new.json");
    waitForResults(1);
    // Read, but not yet in place: the old entry keeps the registry's reference until the hand-over.
    EXPECT_EQ(old, manager()->getArmatureData("hero"));
    // One reference is the registry's, the other the test's own.
    EXPECT_EQ(2u, old->retainCount());
    for (int i = 0; i < 4 && receiver->answers.empty(); ++i)
        frame();
    ASSERT_EQ(1u, receiver->answers.size());
    EMArmatureData* fresh = manager()->getArmatureData("hero");
    ASSERT_NE(nullptr, fresh);
    EXPECT_NE(nullptr, fresh->getBoneData("cape"));
    // The registry has let go of the old definition. The test's reference kept it alive, which is
    // what makes reading the count valid.
    EXPECT_EQ(1u, old->retainCount());
    // Unlike the sheets, which go under the empty path, the armature is recorded under the path of
    // its file.
    EXPECT_EQ(manager()->getRelativeData("new.json")->armatures, std::vector<std::string>{ "hero" });
    old->release();
}

TEST_F(ArmatureLoaderThreadTest, DirectorEndStopsTheLoaderBeforeFreeingWhatItReads)
{
    // The director's end frees the file layer and the resource manager that the loader thread reads
    // through; it must stop the thread first. Repeated, since the reads race with the purge.
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 6; ++i)
            addFile("e" + std::to_string(i) + ".json", bytes(armatureFile("e" + std::to_string(i))));
        // Nothing waits for the results, so the end can meet the loader at any stage of its work.
        for (int i = 0; i < 6; ++i)
            request("e" + std::to_string(i) + ".json");
        EMDirector* director = EMDirector::sharedDirector();
        director->end();
        director->mainLoop();
        EXPECT_EQ(nullptr, EMDirector::existingDirector());
        // The manager has not been purged yet in this round, so ending the director must itself
        // have released the six requests.
        EXPECT_EQ(1u, receiver->retainCount()) << round;
        EXPECT_TRUE(receiver->answers.empty()) << round;
        // Lets the next round start with an empty manager.
        EMArmatureDataManager::purge();
    }
    // The scheduler taken in SetUp went away with the first director, so the fixture's pointer has
    // to be replaced.
    scheduler = EMDirector::sharedDirector()->getScheduler();
}

TEST_F(ArmatureLoaderThreadTest, DeeplyNestedFileIsRefusedOnTheLoaderThread)
{
    // Deep enough to overflow the loader thread's stack under a recursive parse.
    addFile("deep.json", bytes(R"({"armature_data":[{"name":"deep","bone_data":)" + std::string(100000, '[') +
                               std::string(100000, ']') + "}]}"));
    // Requested after the refused file, it shows that the loader thread survives and carries on
    // with its queue.
    addFile("fine.json", bytes(armatureFile("fine")));
    // Capturing starts before the requests, because the loader thread may print its message at any
    // moment after them.
    testing::internal::CaptureStdout();
    request("deep.json");
    request("fine.json");
    waitForResults(2);
    for (int i = 0; i < 6 && receiver->answers.size() < 2; ++i)
        frame();
    // Read only after both results were queued, so the message about the first file has already
    // been printed.
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(2u, receiver->answers.size());
    EXPECT_EQ(nullptr, manager()->getArmatureData("deep"));
    EXPECT_NE(nullptr, manager()->getArmatureData("fine"));
    EXPECT_NE(out.find("deep.json is not valid JSON: The document is nested deeper than 256 levels."),
              std::string::npos)
        << out;
}
