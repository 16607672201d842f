// The platform's default notification centre as the audio layer uses it: observers by name, posts
// delivered synchronously on the posting thread (the buffer loader posts its completion from its
// own thread). Threads: any; observers run outside the lock, so one may add or remove others.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class SENotificationCenter
{
public:
    typedef std::function<void()> Handler;

    static SENotificationCenter* defaultCenter();

    // `owner` only identifies the observer for removal.
    void addObserver(const void* owner, const std::string& name, Handler handler);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);
    void postNotification(const std::string& name);

private:
    struct Entry
    {
        const void* owner = nullptr;
        std::string name;
        Handler handler;
        uint64_t serial = 0;
    };

    std::mutex m_lock;
    std::vector<Entry> m_entries;
    uint64_t m_serial = 0;
};

NS_EM_END
