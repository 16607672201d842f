/*
 * Queues posted data per name and hands it to the observers of that name when
 * DispatchNotifications runs. The registry maps a name to its observers and its queue, and a set
 * of pending names tells the dispatcher which queues to visit. While a delivery runs,
 * m_dispatching turns adds, removes and posts into deferred records, which keeps the lists being
 * walked unchanged. The records are replayed through the same public methods once the flag is
 * cleared.
 */
#include "BWNotificationCenter.h"

#include <algorithm>

#include "BWLog.h"
#include "EMObject.h"

NS_EM_BEGIN
namespace brightwork {

// The thread that builds the instance becomes the one CheckThread compares against, so it must be
// built on the main thread.
BWNotificationCenter::BWNotificationCenter() : m_ownerThread(pthread_self()) {}

BWNotificationCenter::~BWNotificationCenter()
{
    for (auto& item : m_registry) {
        for (EMObject* data : item.second.pending) {
            EM_SAFE_RELEASE(data);
        }
    }
    for (Deferred& op : m_deferred) {
        // Only deferred posts hold a reference; adds and removes carry null data.
        if (op.kind == DEFERRED_POST) {
            EM_SAFE_RELEASE(op.data);
        }
    }
}

bool BWNotificationCenter::CheckThread(const char* operation) const
{
    // Nothing here is locked; a call from another thread is a caller's fault worth a loud line.
    if (!pthread_equal(pthread_self(), m_ownerThread)) {
        BW_LOG_ERROR("BWNotificationCenter::%s called off the main thread.", operation);
        return false;
    }
    return true;
}

void BWNotificationCenter::Defer(DeferredKind kind, BWObserver* observer, EMObject* data, const char* name)
{
    Deferred op;
    op.kind = kind;
    op.observer = observer;
    op.data = data;
    op.name = name;
    m_deferred.push_back(op);
}

void BWNotificationCenter::AddObserver(BWObserver* observer, const char* name)
{
    if (!observer || !name || name[0] == '\0') {
        return;
    }
    CheckThread("AddObserver");
    if (m_dispatching) {
        Defer(DEFERRED_ADD, observer, nullptr, name);
        return;
    }
    // The first add creates the entry, and from then on posts under this name queue even with no
    // observer left.
    std::vector<BWObserver*>& observers = m_registry[name].observers;
    if (std::find(observers.begin(), observers.end(), observer) == observers.end()) {
        observers.push_back(observer);
    }
}

void BWNotificationCenter::RemoveObserver(BWObserver* observer, const char* name)
{
    if (!observer || !name || name[0] == '\0') {
        return;
    }
    CheckThread("RemoveObserver");
    // A deferred removal leaves the observer in its list, so it can still be called and must stay
    // alive until the delivery ends.
    if (m_dispatching) {
        Defer(DEFERRED_REMOVE, observer, nullptr, name);
        return;
    }
    auto it = m_registry.find(name);
    if (it == m_registry.end()) {
        return;
    }
    // The entry stays even when its list is now empty: later posts still queue.
    std::vector<BWObserver*>& observers = it->second.observers;
    auto found = std::find(observers.begin(), observers.end(), observer);
    if (found != observers.end()) {
        observers.erase(found);
    }
}

void BWNotificationCenter::RemoveObserverFromAll(BWObserver* observer)
{
    if (!observer) {
        return;
    }
    std::set<std::string> names;
    for (const auto& item : m_registry) {
        const std::vector<BWObserver*>& observers = item.second.observers;
        if (std::find(observers.begin(), observers.end(), observer) != observers.end()) {
            names.insert(item.first);
        }
    }
    // Going through RemoveObserver lets these removals be deferred too when a delivery is running.
    for (const std::string& name : names) {
        RemoveObserver(observer, name.c_str());
    }
}

void BWNotificationCenter::PostNotification(const char* name)
{
    PostNotification(name, nullptr);
}

void BWNotificationCenter::PostNotification(const char* name, EMObject* data)
{
    if (!name || name[0] == '\0') {
        return;
    }
    CheckThread("PostNotification");
    if (m_dispatching) {
        Defer(DEFERRED_POST, nullptr, data, name);
        return;
    }
    auto it = m_registry.find(name);
    if (it == m_registry.end()) {
        EM_SAFE_RELEASE(data);
        return;
    }
    // Between calls a name is in the pending set exactly while its queue holds something, null
    // data included; the dispatcher's front() relies on this.
    m_pendingNames.insert(it->first);
    it->second.pending.push_back(data);
}

// Each call takes one datum per name: with two queued under "A" and one under "B", the first call
// delivers A's first and B's, the second A's other one.
void BWNotificationCenter::DispatchNotifications()
{
    // A delivery started from inside a delivery would walk the pending set while it changes.
    if (m_dispatching) {
        return;
    }
    CheckThread("DispatchNotifications");
    m_dispatching = true;
    // Nothing below changes the registry or the pending set but this loop: every request made by
    // an observer is deferred.
    for (auto nameIt = m_pendingNames.begin(); nameIt != m_pendingNames.end();) {
        NameEntry& entry = m_registry[*nameIt];
        EMObject* data = entry.pending.front();
        for (BWObserver* observer : entry.observers) {
            observer->OnNotification(nameIt->c_str(), data);
        }
        // The queue's reference ends here, after the last observer, so an observer that keeps the
        // data needs a reference of its own.
        EM_SAFE_RELEASE(data);
        entry.pending.pop_front();
        if (entry.pending.empty()) {
            // erase returns the following name, so the walk never touches the removed iterator.
            nameIt = m_pendingNames.erase(nameIt);
        } else {
            ++nameIt;
        }
    }
    // Cleared before the replay, as the replayed calls would otherwise just be deferred again.
    m_dispatching = false;

    std::vector<Deferred> deferred;
    deferred.swap(m_deferred);
    // Requests run in the order they were made: an add for a new name followed by a post to it
    // creates the entry first, so the post queues for the next dispatch.
    for (const Deferred& op : deferred) {
        switch (op.kind) {
        case DEFERRED_POST:
            PostNotification(op.name.c_str(), op.data);
            break;
        case DEFERRED_REMOVE:
            RemoveObserver(op.observer, op.name.c_str());
            break;
        case DEFERRED_ADD:
            AddObserver(op.observer, op.name.c_str());
            break;
        }
    }
}

} // namespace brightwork
NS_EM_END
