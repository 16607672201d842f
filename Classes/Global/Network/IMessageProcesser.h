// Base of the per-feature message processers. Processers are created by MessageProcesserManager
// on first use and used on the main thread only.
#pragma once

class IMessageProcesser
{
public:
    virtual ~IMessageProcesser() = default;
};
