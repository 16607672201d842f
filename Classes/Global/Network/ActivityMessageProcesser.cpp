#include "ActivityMessageProcesser.h"

#include "Network.h"

bool ActivityMessageProcesser::SendOperation(uint32_t operation)
{
    // The wire is little-endian, as this host is.
    return SendMessageEx(kRequestType, &operation, static_cast<int32_t>(sizeof(operation)));
}
