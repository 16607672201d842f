// A plain (non-recursive) POSIX mutex. It has no constructor or destructor of its own: the owner
// calls Init before the first use and Destroy after the last, so static instances can be set up by
// their unit's static initialiser. Any thread may lock it; never twice from the same thread.
#pragma once

#include <pthread.h>

#include "EMPlatformMacros.h"

NS_EM_BEGIN
namespace brightwork {

class BWMutex
{
public:
    void Init() { pthread_mutex_init(&m_mutex, nullptr); }
    void Destroy() { pthread_mutex_destroy(&m_mutex); }
    int Lock() { return pthread_mutex_lock(&m_mutex); }
    int Unlock() { return pthread_mutex_unlock(&m_mutex); }

private:
    pthread_mutex_t m_mutex = PTHREAD_MUTEX_INITIALIZER;
};

} // namespace brightwork
NS_EM_END
