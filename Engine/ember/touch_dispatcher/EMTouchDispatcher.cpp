#include "EMTouchDispatcher.h"

NS_EM_BEGIN

bool EMTouchDispatcher::init()
{
    m_bDispatchEvents = true;
    return true;
}

void EMTouchDispatcher::removeAllDelegates()
{
}

NS_EM_END
