// How a received message of the login road hands its body to its processer: the processer found
// (or made) in the registry, the body read through a copy of the network layer's cursor. Nothing
// happens when the processer cannot be had. Main thread only.
#pragma once

#include "CBufferResolve.h"
#include "CNetMsg.h"
#include "MessageProcesserManager.h"
#include "Network.h"

template <class Processer>
void ProcessReply(const CNetMsg& msg, void (Processer::*handler)(CBufferResolve&))
{
    Processer* processer = MessageProcesserManager::GetInstance()->GetProcesser<Processer>();
    if (!processer) {
        return;
    }
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(msg);
    (processer->*handler)(body);
}
