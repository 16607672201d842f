// The message board between the parts of the client: posts only queue; DispatchNotifications, once
// per frame, delivers the oldest queued datum of every pending name, names in byte order. Adds,
// removes and posts asked for during a delivery are replayed after it. Main thread only, no lock:
// other threads hand their data to the main thread first (a call from another thread is logged).
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <pthread.h>

#include "BWObserver.h"
#include "BWSingletonClass.h"

NS_EM_BEGIN

class EMObject;

namespace brightwork {

class BWNotificationCenter : public BWSingletonClass<BWNotificationCenter>
{
public:
    BWNotificationCenter();
    // Releases the data still queued, once each, without calling observers.
    ~BWNotificationCenter() override;

    void AddObserver(BWObserver* observer, const char* name);
    void RemoveObserver(BWObserver* observer, const char* name);
    void RemoveObserverFromAll(BWObserver* observer);
    void PostNotification(const char* name);
    // Takes over one reference of data (BWBundle::CreateRetained, filled, posted). A name nobody
    // ever observed releases it at once.
    void PostNotification(const char* name, EMObject* data);
    void DispatchNotifications();

private:
    struct NameEntry
    {
        std::vector<BWObserver*> observers; // registration order; not owned
        std::deque<EMObject*> pending;      // first in, first out; one reference each
    };

    enum DeferredKind
    {
        DEFERRED_ADD = 0,
        DEFERRED_REMOVE = 1,
        DEFERRED_POST = 2,
    };

    struct Deferred
    {
        DeferredKind kind = DEFERRED_ADD;
        BWObserver* observer = nullptr;
        EMObject* data = nullptr;
        std::string name;
    };

    bool CheckThread(const char* operation) const;
    // Queues a request made while dispatching; it runs when the delivery ends.
    void Defer(DeferredKind kind, BWObserver* observer, EMObject* data, const char* name);

    std::map<std::string, NameEntry> m_registry;
    std::set<std::string> m_pendingNames;
    std::vector<Deferred> m_deferred;
    bool m_dispatching = false;
    pthread_t m_ownerThread;
};

} // namespace brightwork
NS_EM_END
