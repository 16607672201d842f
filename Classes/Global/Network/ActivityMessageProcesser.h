// Activities: the requests of type 9001, as far as the main screen sends them (the activity list,
// operation 9107). The replies and the activity pages come with the activity screens. Main thread
// only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class ActivityMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 9001;
    static constexpr uint32_t kOpActivityList = 9107;

    // Message 9001 with the 4-byte operation.
    bool SendOperation(uint32_t operation);
    bool RequestActivity() { return SendOperation(kOpActivityList); }
};
