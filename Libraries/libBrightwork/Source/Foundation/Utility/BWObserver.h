// What an object implements to receive notifications from BWNotificationCenter. Observers register
// the address of this part and must unregister before they are destroyed.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMObject;

namespace brightwork {

class BWObserver
{
public:
    virtual ~BWObserver() {}
    // name: valid only during the call. data: the posted object or null; retain it to keep it.
    virtual void OnNotification(const char* name, EMObject* data) {}
};

} // namespace brightwork
NS_EM_END
