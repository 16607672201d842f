// The director's keypad dispatcher (back and menu keys). Its delegate list comes with the keypad code;
// the director owns it now. Main thread only.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMKeypadDispatcher : public EMObject
{
public:
    EMKeypadDispatcher() = default;
    ~EMKeypadDispatcher() override = default;
};

NS_EM_END
