// The touch dispatcher: priorities, swallowing, the targeted-then-standard split, claimed touches
// and the registration changes deferred while a dispatch runs.
#include "EMArray.h"
#include "EMAutoreleasePool.h"
#include "EMSet.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"
#include "EMTouchHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ember;

namespace {

// Drives the touch dispatcher with two fixed touches and compares the order of callbacks with an
// expected log. Each delegate writes its name, the callback and the touch ids into the fixture's
// shared log, and one class serves both targeted and standard registration, so an entry tells
// which route a touch took. A delegate can also run a hook from inside a callback, which is how
// the tests change registrations while a dispatch is running. The tests register delegates first,
// then send touches, then read the log and the handlers.
typedef std::vector<std::string> Log;

// Single-touch entries read like "first.began0" and set entries like "std.touchesBegan0". m_claims
// is the answer given to began, which decides whether the touch's later events come to this
// delegate.
class Delegate : public EMObject, public EMTouchDelegate
{
public:
    Delegate(Log* log, std::string name, bool claims = true) : m_log(log), m_name(std::move(name)), m_claims(claims) {}

    // The hook runs before the answer is returned, so it acts while the dispatcher has yet to
    // learn whether the touch is claimed.
    bool emTouchBegan(EMTouch* t, EMEvent*) override
    {
        m_log->push_back(m_name + ".began" + std::to_string(t->getID()));
        run();
        return m_claims;
    }
    void emTouchMoved(EMTouch* t, EMEvent*) override
    {
        m_log->push_back(m_name + ".moved" + std::to_string(t->getID()));
        run();
    }
    void emTouchEnded(EMTouch* t, EMEvent*) override
    {
        m_log->push_back(m_name + ".ended" + std::to_string(t->getID()));
        run();
    }
    // Unlike the other single-touch callbacks, this one leaves the hook unfired.
    void emTouchCancelled(EMTouch* t, EMEvent*) override
    {
        m_log->push_back(m_name + ".cancelled" + std::to_string(t->getID()));
    }
    void emTouchesBegan(EMSet* s, EMEvent*) override { logSet("Began", s); }
    void emTouchesMoved(EMSet* s, EMEvent*) override { logSet("Moved", s); }
    void emTouchesEnded(EMSet* s, EMEvent*) override { logSet("Ended", s); }
    void emTouchesCancelled(EMSet* s, EMEvent*) override { logSet("Cancelled", s); }

    // Fires once, at the next callback that runs it; a test sets it just before the send it should
    // act in.
    std::function<void()> onCall;

private:
    void run()
    {
        if (onCall) {
            // The hook is copied out and cleared before the call, so it cannot fire again from a
            // nested callback, may set a new hook, and stays alive while it runs.
            auto f = onCall;
            onCall = nullptr;
            f();
        }
    }
    // Ids are joined without a separator in the set's order, so touches 0 and 1 could read
    // "touchesBegan01". Each set must hold only EMTouch objects because the cast is unchecked.
    void logSet(const char* what, EMSet* s)
    {
        std::string ids;
        for (EMObject* o : *s) {
            ids += std::to_string(static_cast<EMTouch*>(o)->getID());
        }
        m_log->push_back(m_name + ".touches" + what + ids);
        run();
    }

    // Not owned: the fixture's log must outlive the delegate.
    Log* m_log;
    std::string m_name;
    bool m_claims;
};

struct Fixture : public ::testing::Test
{
    void SetUp() override
    {
        dispatcher = new EMTouchDispatcher();
        dispatcher->init();
        t0 = new EMTouch();
        t0->setTouchInfo(0, 1, 1);
        t1 = new EMTouch();
        t1->setTouchInfo(1, 2, 2);
    }
    // The dispatcher goes first so its handlers let go of the delegates, then the pool drops what
    // is pending, and only then does the fixture give up its own references.
    void TearDown() override
    {
        dispatcher->release();
        EMAutoreleasePoolStack::sharedPoolManager()->getCurrentPool()->clear();
        for (Delegate* d : owned) {
            d->release();
        }
        t0->release();
        t1->release();
    }
    // The fixture keeps the creating reference and releases it in TearDown, so tests must not
    // release the result.
    Delegate* make(const std::string& name, bool claims = true)
    {
        Delegate* d = new Delegate(&log, name, claims);
        owned.push_back(d);
        return d;
    }
    // type is 0 for began, 1 for moved, 2 for ended and anything else for cancelled. The set lives
    // only for this call and the event is null, so a delegate must not use the event.
    void send(int type, std::vector<EMTouch*> touches)
    {
        EMSet set;
        for (EMTouch* t : touches) {
            set.addObject(t);
        }
        switch (type) {
        case 0: dispatcher->touchesBegan(&set, nullptr); break;
        case 1: dispatcher->touchesMoved(&set, nullptr); break;
        case 2: dispatcher->touchesEnded(&set, nullptr); break;
        default: dispatcher->touchesCancelled(&set, nullptr); break;
        }
    }

    EMTouchDispatcher* dispatcher = nullptr;
    EMTouch* t0 = nullptr;
    EMTouch* t1 = nullptr;
    Log log;
    std::vector<Delegate*> owned;
};

} // namespace

TEST(EMTouchTest, FirstInfoFixesTheStartAndLeavesPreviousAtZero)
{
    EMTouch t;
    // The first call sets the start and the location; the second keeps the start at (10, 20) and
    // moves the old location into previous.
    t.setTouchInfo(3, 10, 20);
    EXPECT_EQ(t.getID(), 3);
    EXPECT_FLOAT_EQ(t.getStartLocationInView().x, 10);
    EXPECT_FLOAT_EQ(t.getPreviousLocationInView().x, 0);
    t.setTouchInfo(3, 30, 40);
    EXPECT_FLOAT_EQ(t.getStartLocationInView().y, 20);
    EXPECT_FLOAT_EQ(t.getPreviousLocationInView().y, 20);
    EXPECT_FLOAT_EQ(t.getLocationInView().y, 40);
}

TEST_F(Fixture, SwallowingDelegateAtLowerPriorityKeepsTheTouchFromTheOthers)
{
    Delegate* first = make("first");
    Delegate* second = make("second");
    Delegate* standard = make("std");
    // Added before the -128 delegate, so running first must come from the lower number and not
    // from the order of adding.
    dispatcher->addTargetedDelegate(second, 0, true);
    dispatcher->addTargetedDelegate(first, -128, true);
    dispatcher->addStandardDelegate(standard, 0);
    send(0, { t0 });
    send(1, { t0 });
    send(2, { t0 });
    EXPECT_EQ(log, (Log{ "first.began0", "first.moved0", "first.ended0" }));
    // The ended event takes the touch out of the claimed set, which would otherwise hold 1.
    EXPECT_EQ(static_cast<EMTargetedTouchHandler*>(dispatcher->findHandler(first))->getClaimedSet()->count(), 0u);
}

TEST_F(Fixture, RefusedBeganGoesToTheNextHandlerAndUnclaimedMovesOnlyToStandard)
{
    Delegate* first = make("first", false);
    Delegate* second = make("second", false);
    Delegate* standard = make("std");
    dispatcher->addTargetedDelegate(first, -128, true);
    dispatcher->addTargetedDelegate(second, 0, true);
    dispatcher->addStandardDelegate(standard, 0);
    send(0, { t0 });
    send(1, { t0 });
    // Nobody claimed the touch, so the moved event skips both targeted delegates.
    EXPECT_EQ(log, (Log{ "first.began0", "second.began0", "std.touchesBegan0", "std.touchesMoved0" }));
}

TEST_F(Fixture, EqualPrioritiesRunLastAddedFirst)
{
    Delegate* a = make("A", false);
    Delegate* b = make("B", false);
    Delegate* c = make("C", false);
    dispatcher->addTargetedDelegate(a, 0, true);
    dispatcher->addTargetedDelegate(b, 0, true);
    dispatcher->addTargetedDelegate(c, 0, true);
    // A second registration of the same delegate is ignored.
    dispatcher->addTargetedDelegate(a, -5, true);
    send(0, { t0 });
    // Had the second registration counted, A at -5 would have come first.
    EXPECT_EQ(log, (Log{ "C.began0", "B.began0", "A.began0" }));
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 3u);
}

TEST_F(Fixture, SwallowedTouchLeavesTheStandardSetAndANonSwallowerPassesItOn)
{
    Delegate* picky = make("picky");
    Delegate* watcher = make("watch");
    Delegate* standard = make("std");
    // Priority 10 puts the watcher behind picky at 0, although it is added earlier.
    dispatcher->addTargetedDelegate(watcher, 10, false);
    dispatcher->addStandardDelegate(standard, 0);
    dispatcher->addTargetedDelegate(picky, 0, true);
    send(0, { t0 });
    // Swallowed before the watcher; the standard set is then empty and not dispatched.
    EXPECT_EQ(log, (Log{ "picky.began0" }));
    log.clear();

    // Outside a dispatch the removal takes effect at once, so the next touch already misses picky.
    dispatcher->removeDelegate(picky);
    send(0, { t1 });
    // The watcher does not swallow: the standard set keeps the touch.
    EXPECT_EQ(log, (Log{ "watch.began1", "std.touchesBegan1" }));
}

TEST_F(Fixture, TwoTouchBeganWithOneSwallowedGivesTheStandardSetTheOther)
{
    // Claims only touch 0.
    class OnlyZero : public Delegate
    {
    public:
        using Delegate::Delegate;
        bool emTouchBegan(EMTouch* t, EMEvent* e) override
        {
            // Called for its log entry; the id, not the base's answer, decides the claim.
            Delegate::emTouchBegan(t, e);
            return t->getID() == 0;
        }
    };
    OnlyZero* z = new OnlyZero(&log, "zero");
    // make builds only plain Delegates, so this one is handed to the fixture by hand for release.
    owned.push_back(z);
    Delegate* standard = make("std");
    dispatcher->addTargetedDelegate(z, 0, true);
    dispatcher->addStandardDelegate(standard, 0);
    send(0, { t0, t1 });
    // One began for each touch plus a single standard call. The order of the two began entries is
    // left open.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back(), "std.touchesBegan1");
}

TEST_F(Fixture, ChangesInsideACallbackWaitForTheEndOfTheDispatch)
{
    Delegate* self = make("self");
    Delegate* late = make("late");
    Delegate* standard = make("std");
    dispatcher->addTargetedDelegate(self, 0, false);
    dispatcher->addStandardDelegate(standard, 0);
    // self must claim the touch here, or the ended event below would never reach it and the hook
    // would not run.
    send(0, { t0 });
    log.clear();

    self->onCall = [&] {
        dispatcher->removeDelegate(self);
        dispatcher->addTargetedDelegate(late, -1, false);
        // Still registered during the dispatch.
        EXPECT_NE(dispatcher->findHandler(self), nullptr);
        EXPECT_EQ(dispatcher->findHandler(late), nullptr);
    };
    send(2, { t0 });
    EXPECT_EQ(log, (Log{ "self.ended0", "std.touchesEnded0" }));
    // Both queued changes have been applied by the time the send returns.
    EXPECT_EQ(dispatcher->findHandler(self), nullptr);
    EXPECT_NE(dispatcher->findHandler(late), nullptr);
}

TEST_F(Fixture, RemoveThenAddInOneDispatchKeepsTheEarlierRegistration)
{
    Delegate* d = make("d");
    Delegate* first = make("first");
    Delegate* late = make("late");
    // Priority 7 puts d after first, so the log can show that d still gets the touch once its
    // removal is queued.
    dispatcher->addStandardDelegate(d, 7);
    dispatcher->addStandardDelegate(first, 0);
    first->onCall = [&] {
        dispatcher->removeDelegate(d);
        dispatcher->addTargetedDelegate(d, -50, false);
        // Queued for adding, then removed: dropped from the queue.
        dispatcher->addTargetedDelegate(late, 0, false);
        dispatcher->removeDelegate(late);
    };
    send(0, { t0 });
    EXPECT_EQ(log, (Log{ "first.touchesBegan0", "d.touchesBegan0" }));
    EMTouchHandler* h = dispatcher->findHandler(d);
    ASSERT_NE(h, nullptr);
    // The old entry survives as it was: priority 7 rather than -50, and still a standard handler,
    // so the cast to the targeted type gives null.
    EXPECT_EQ(h->getPriority(), 7);
    EXPECT_EQ(dynamic_cast<EMTargetedTouchHandler*>(h), nullptr);
    EXPECT_EQ(dispatcher->findHandler(late), nullptr);
}

TEST_F(Fixture, RemoveAllDuringADispatchEmptiesBothListsAfterIt)
{
    Delegate* d = make("d");
    Delegate* s = make("s");
    dispatcher->addTargetedDelegate(d, 0, false);
    dispatcher->addStandardDelegate(s, 0);
    d->onCall = [&] {
        dispatcher->removeAllDelegates();
        // The list is still full inside the callback, which is why s gets its call below.
        EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 1u);
    };
    send(0, { t0 });
    EXPECT_EQ(log, (Log{ "d.began0", "s.touchesBegan0" }));
    EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 0u);
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 0u);
}

TEST_F(Fixture, DispatchOffDropsTouchesWithoutClaiming)
{
    Delegate* d = make("d");
    dispatcher->addTargetedDelegate(d, 0, true);
    dispatcher->setDispatchEvents(false);
    send(0, { t0 });
    EXPECT_TRUE(log.empty());
    // With dispatch off, began never asks the delegate, so no claim is left behind.
    EXPECT_EQ(static_cast<EMTargetedTouchHandler*>(dispatcher->findHandler(d))->getClaimedSet()->count(), 0u);
}

TEST_F(Fixture, HandlerHoldsTheDelegateWhileRegistered)
{
    Delegate* d = make("d");
    uint32_t before = d->retainCount();
    dispatcher->addStandardDelegate(d, 0);
    // Drained so that references waiting in the pool do not blur the count.
    EMAutoreleasePoolStack::sharedPoolManager()->getCurrentPool()->clear();
    EXPECT_EQ(d->retainCount(), before + 1);
    dispatcher->removeDelegate(d);
    // Removal drops the handler's reference at once, without another drain.
    EXPECT_EQ(d->retainCount(), before);
    dispatcher->removeDelegate(d);  // not registered: nothing happens
    dispatcher->removeDelegate(nullptr);
}
