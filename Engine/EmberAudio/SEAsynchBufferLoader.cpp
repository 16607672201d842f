/*
 * Works through the queued buffer loads and reports progress in equal shares, 0.25 each for four
 * requests.
 */
#include "SEAsynchBufferLoader.h"

#include "SENotificationCenter.h"
#include "SESoundEngine.h"

NS_EM_BEGIN

SEAsynchBufferLoader::SEAsynchBufferLoader(Requests loadRequests, SESoundEngine* soundEngine)
    : _loadRequests(std::move(loadRequests)), _soundEngine(soundEngine)
{
}

void SEAsynchBufferLoader::main()
{
    _soundEngine->setAsynchLoadProgress(0.0f);
    float step = _loadRequests.empty() ? 0.0f : 1.0f / float(_loadRequests.size());
    for (const auto& r : _loadRequests) {
        _soundEngine->loadBuffer(r.first, r.second);
        _soundEngine->setAsynchLoadProgress(_soundEngine->asynchLoadProgress() + step);
    }
    // Set outright, since summed shares may miss 1 by rounding and an empty list adds none;
    // observers of the notification then find it complete.
    _soundEngine->setAsynchLoadProgress(1.0f);
    SENotificationCenter::defaultCenter()->postNotification(SESoundEngine::kAsynchLoadCompleteNotification);
}

NS_EM_END
