/*
 * Checks a notification centre that queues posts and calls observers when it is dispatched. A
 * dispatch goes through the names in order and delivers one queued datum for each, so further
 * posts under a name wait for later dispatches. A post hands over one reference to its data, which
 * the centre releases after delivery or when nobody can receive it. Recording observers log the
 * calls and tracked data objects log their own destruction, so order and ownership can both be
 * compared. Changes made by an observer during a delivery take effect after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "EMAutoreleasePool.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Data object that records its own destruction.
class Tracked : public EMObject
{
public:
    Tracked(int id, std::vector<int>* freed) : m_id(id), m_freed(freed) {}
    // The destructor writes into the test's vector, so that vector must outlive each tracked
    // object.
    ~Tracked() override { m_freed->push_back(m_id); }
    int m_id;
    std::vector<int>* m_freed;
};

// Records "name:id" per call (id 0 for null data) and runs an optional reaction.
class Recorder : public BWObserver
{
public:
    explicit Recorder(std::vector<std::string>* log, std::string tag = "") : m_log(log), m_tag(tag) {}
    void OnNotification(const char* name, EMObject* data) override
    {
        // The cast is unchecked, so tests that use a Recorder may post tracked objects or null,
        // but no other type.
        Tracked* t = static_cast<Tracked*>(data);
        m_log->push_back(m_tag + name + ":" + std::to_string(t ? t->m_id : 0));
        if (m_react) m_react(name);
    }
    std::vector<std::string>* m_log;
    std::string m_tag;
    std::function<void(const char*)> m_react;
};

class Centre : public testing::Test
{
protected:
    // The centre is destroyed while the fixture's vectors still exist, because releasing queued
    // data appends to one of them.
    void TearDown() override { BWNotificationCenter::DestroyInstance(); }
    Tracked* Data(int id) { return new Tracked(id, &freed); } // one reference, handed to the post
    BWNotificationCenter* nc() { return BWNotificationCenter::GetInstance(); }
    std::vector<std::string> log;
    std::vector<int> freed;
};

} // namespace

TEST_F(Centre, NameOrderOneDatumPerNamePerFrame)
{
    Recorder r(&log);
    nc()->AddObserver(&r, "b");
    nc()->AddObserver(&r, "a");
    nc()->AddObserver(&r, "a"); // twice: delivered once
    nc()->PostNotification("a", Data(1));
    nc()->PostNotification("b", Data(2));
    // The second datum for the same name stays queued behind the first and comes out with the
    // second dispatch.
    nc()->PostNotification("a", Data(3));
    EXPECT_TRUE(log.empty()); // posts only queue
    nc()->DispatchNotifications();
    // The order is that of the names: a comes before b although b was registered first.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:2"}));
    EXPECT_EQ(freed, (std::vector<int>{1, 2}));
    nc()->DispatchNotifications();
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:2", "a:3"}));
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3}));
    nc()->DispatchNotifications(); // nothing queued
    EXPECT_EQ(log.size(), 3u);
    nc()->PostNotification("b");
    nc()->DispatchNotifications();
    EXPECT_EQ(log.back(), "b:0");
}

TEST_F(Centre, ObserverAddedDuringDeliveryStartsNextTimeWithOlderData)
{
    Recorder first(&log, "1:");
    Recorder late(&log, "2:");
    // Registering from inside the callback leaves the current delivery unchanged, so the late
    // observer misses datum 1. It does get datum 2, although that was posted before it registered.
    first.m_react = [&](const char*) { nc()->AddObserver(&late, "a"); };
    nc()->AddObserver(&first, "a");
    nc()->PostNotification("a", Data(1));
    nc()->PostNotification("a", Data(2)); // queued before `late` registers
    nc()->DispatchNotifications();
    EXPECT_EQ(log, (std::vector<std::string>{"1:a:1"}));
    first.m_react = nullptr;
    nc()->DispatchNotifications();
    EXPECT_EQ(log, (std::vector<std::string>{"1:a:1", "1:a:2", "2:a:2"}));
}

TEST_F(Centre, RemovalAndPostsDuringDeliveryAreDeferred)
{
    Recorder self(&log, "s:");
    Recorder other(&log, "o:");
    self.m_react = [&](const char* name) {
        if (std::string(name) == "a") {
            nc()->RemoveObserverFromAll(&self);
            // With the removal in force by the next dispatch, datum 9 reaches the other observer
            // alone and the log grows by one entry to four.
            nc()->PostNotification("a", Data(9)); // reaction post: next delivery at the earliest
        }
    };
    nc()->AddObserver(&self, "a");
    nc()->AddObserver(&other, "a");
    nc()->AddObserver(&self, "c");
    nc()->PostNotification("a", Data(1));
    nc()->PostNotification("c", Data(2));
    nc()->DispatchNotifications();
    // self removed itself from both names, yet stays for the rest of this delivery.
    EXPECT_EQ(log, (std::vector<std::string>{"s:a:1", "o:a:1", "s:c:2"}));
    nc()->DispatchNotifications();
    EXPECT_EQ(log.back(), "o:a:9");
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(Centre, DataReleasedForNamesWithoutObservers)
{
    Recorder r(&log);
    nc()->PostNotification("never", Data(1));
    EXPECT_EQ(freed, (std::vector<int>{1})); // released before returning
    nc()->AddObserver(&r, "left");
    nc()->RemoveObserver(&r, "left");
    // This name has had an observer, so the post is queued even though nobody is left; its data is
    // freed at the next dispatch and not at once.
    nc()->PostNotification("left", Data(2));
    EXPECT_TRUE(freed.size() == 1);
    nc()->DispatchNotifications();
    EXPECT_EQ(freed, (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.empty());
}

TEST_F(Centre, DestroyingReleasesQueuedDataWithoutCallingObservers)
{
    Recorder r(&log);
    r.m_react = [&](const char*) { nc()->PostNotification("x", Data(7)); }; // a deferred post
    nc()->AddObserver(&r, "x");
    nc()->AddObserver(&r, "y");
    nc()->PostNotification("y", Data(1));
    nc()->PostNotification("y", Data(2));
    // Datum 2 stays queued because one is delivered per name. With the replayed 7 and the 3 posted
    // next, three data are waiting when the centre is destroyed.
    nc()->DispatchNotifications(); // delivers y:1; the post of 7 replays into the queue
    nc()->PostNotification("x", Data(3));
    BWNotificationCenter::DestroyInstance();
    EXPECT_EQ(log, (std::vector<std::string>{"y:1"}));
    // Sorting keeps the test independent of the order in which the queued data are released.
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3, 7}));
    // A fresh centre has no registrations.
    nc()->PostNotification("y", Data(4));
    EXPECT_EQ(freed.back(), 4);
}

TEST_F(Centre, IgnoredArgumentsChangeNothing)
{
    Recorder r(&log);
    nc()->AddObserver(nullptr, "a");
    nc()->AddObserver(&r, "");
    nc()->AddObserver(&r, nullptr);
    // An ignored post does not take over the reference, so the caller still owns it and releases
    // it below.
    Tracked* kept = Data(1);
    nc()->PostNotification("", kept); // left untouched
    nc()->PostNotification(nullptr, kept);
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
    // The immediate release also proves that adding a null observer did not make the name known.
    nc()->PostNotification("a", Data(2)); // "a" never registered: released at once
    EXPECT_EQ(freed, (std::vector<int>{1, 2}));
    nc()->RemoveObserverFromAll(nullptr);
    nc()->DispatchNotifications();
    EXPECT_TRUE(log.empty());
}

TEST_F(Centre, RetainedBundleIsHandedOverAndReleasedAfterDelivery)
{
    EMAutoreleasePoolStack::sharedPoolManager()->push();
    struct Keeper : BWObserver {
        BWBundle* seen = nullptr;
        void OnNotification(const char*, EMObject* data) override
        {
            seen = static_cast<BWBundle*>(data);
            // The centre drops its reference after the call, so without this retain the keeper's
            // pointer would depend on the pool alone.
            seen->retain(); // an observer that keeps the data past the call retains it
        }
    } keeper;
    nc()->AddObserver(&keeper, "on_loading_percentage_changed");
    BWBundle* bundle = BWBundle::CreateRetained();
    bundle->PutInt32("loading_step", 5);
    EXPECT_EQ(bundle->retainCount(), 2u); // the pool's and the one handed to the post
    nc()->PostNotification("on_loading_percentage_changed", bundle);
    nc()->DispatchNotifications();
    ASSERT_EQ(keeper.seen, bundle);
    EXPECT_EQ(bundle->GetInt32("loading_step"), 5);
    EXPECT_EQ(bundle->retainCount(), 2u); // the centre let go of its reference, the keeper holds one
    // The pool's reference goes here and the keeper's is the last one, given back by the release
    // below.
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    EXPECT_EQ(bundle->retainCount(), 1u);
    bundle->release();
}

TEST_F(Centre, CallOffTheOwnerThreadIsLogged)
{
    // The first use creates the centre on the test's thread, so the later call from the new thread
    // is the foreign one.
    nc();
    testing::internal::CaptureStdout();
    std::thread t([&] { nc()->PostNotification("nobody"); });
    // The thread must have finished before the captured output is read, or its line could be
    // missed.
    t.join();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("PostNotification called off the main thread."), std::string::npos) << out;
}
