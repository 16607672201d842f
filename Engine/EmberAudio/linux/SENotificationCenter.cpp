/*
 * Keeps a locked list of named observers and calls the matching ones in the order they were added.
 * A post copies the matching handlers under the lock, then checks before each call that the
 * observer is still registered. Observers added during a post wait for the next one.
 */
#include "SENotificationCenter.h"

#include <algorithm>

NS_EM_BEGIN

SENotificationCenter* SENotificationCenter::defaultCenter()
{
    // Lives to the end of the process: posts may come from a loader thread late in shutdown.
    static SENotificationCenter* s_center = new SENotificationCenter();
    return s_center;
}

void SENotificationCenter::addObserver(const void* owner, const std::string& name, Handler handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Entry entry;
    entry.owner = owner;
    entry.name = name;
    entry.handler = std::move(handler);
    // A fresh number per registration: if an owner is removed and added again during a post, the
    // old copy finds no match and is not run.
    entry.serial = ++m_serial;
    m_entries.push_back(std::move(entry));
}

void SENotificationCenter::removeObserver(const void* owner)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [owner](const Entry& e) { return e.owner == owner; }),
                    m_entries.end());
}

void SENotificationCenter::removeObserver(const void* owner, const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [owner, &name](const Entry& e) { return e.owner == owner && e.name == name; }),
                    m_entries.end());
}

void SENotificationCenter::postNotification(const std::string& name)
{
    std::vector<std::pair<uint64_t, Handler>> due;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const Entry& e : m_entries) {
            if (e.name == name) {
                due.emplace_back(e.serial, e.handler);
            }
        }
    }
    for (auto& d : due) {
        // An observer removed by an earlier handler of this post is not called.
        bool live = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (const Entry& e : m_entries) {
                if (e.serial == d.first) {
                    live = true;
                    break;
                }
            }
        }
        // The lock is released by now. `std::mutex` is not recursive, so a handler that adds,
        // removes or posts would otherwise block on its own thread.
        if (live) {
            d.second();
        }
    }
}

NS_EM_END
