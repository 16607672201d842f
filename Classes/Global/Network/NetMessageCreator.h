// Turns one cut frame into the message object of its type. Network thread; touches nothing shared.
#pragma once

#include <cstdint>

class CNetMsg;

class NetMessageCreator
{
public:
    // The caller owns the result. None, silently, when the frame's length field is smaller than
    // length; none, with an error line, for a type without a class or a frame its class refuses.
    static CNetMsg* CreateNetMessage(const void* bytes, uint32_t length);
};
