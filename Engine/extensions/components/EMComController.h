// A component with the input switches of EMInputDelegate; every component step is the base's.
// Main thread only.
#pragma once

#include "EMComponent.h"
#include "EMInputDelegate.h"

NS_EM_BEGIN
namespace extension {

class EMComController : public EMComponent, public EMInputDelegate
{
public:
    EMComController();
    ~EMComController() override {}

    static EMComController* create();
};

} // namespace extension
NS_EM_END
