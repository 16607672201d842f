/*
 * Sets up the mutex as recursive, so each Lock by the holding thread needs its own matching
 * Unlock.
 */
#include "CCritSec.h"

NS_EM_BEGIN
namespace brightwork {

CCritSec::CCritSec()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

CCritSec::~CCritSec()
{
    pthread_mutex_destroy(&m_mutex);
}

} // namespace brightwork
NS_EM_END
