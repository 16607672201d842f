// The body of an asynchronous buffer load: loads each request into its buffer id in order and
// advances the engine's progress, then posts "kSEN_AsynchLoadComplete". It runs on its own thread
// and holds plain copies of the requests and no reference on the engine (reference counts belong
// to the main thread); the engine joins the thread before it goes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class SESoundEngine;

class SEAsynchBufferLoader
{
public:
    typedef std::vector<std::pair<int32_t, std::string>> Requests;

    SEAsynchBufferLoader(Requests loadRequests, SESoundEngine* soundEngine);
    void main();

private:
    Requests _loadRequests;
    SESoundEngine* _soundEngine = nullptr;
};

NS_EM_END
