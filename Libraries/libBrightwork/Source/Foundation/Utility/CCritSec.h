// A recursive POSIX mutex (the holder may lock it again) and its scoped locker. Any thread.
#pragma once

#include <pthread.h>

#include "EMPlatformMacros.h"

NS_EM_BEGIN
namespace brightwork {

class CCritSec
{
public:
    CCritSec();
    virtual ~CCritSec();

    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;

    int Lock() { return pthread_mutex_lock(&m_mutex); }
    int Unlock() { return pthread_mutex_unlock(&m_mutex); }

private:
    pthread_mutex_t m_mutex;
};

// Locks the section at construction and unlocks it at destruction.
class CCritSecLocker
{
public:
    explicit CCritSecLocker(CCritSec* section) : m_section(section)
    {
        if (m_section) {
            m_section->Lock();
        }
    }
    explicit CCritSecLocker(CCritSec& section) : CCritSecLocker(&section) {}
    ~CCritSecLocker()
    {
        if (m_section) {
            m_section->Unlock();
        }
    }

    CCritSecLocker(const CCritSecLocker&) = delete;
    CCritSecLocker& operator=(const CCritSecLocker&) = delete;

private:
    CCritSec* m_section = nullptr;
};

} // namespace brightwork
NS_EM_END
