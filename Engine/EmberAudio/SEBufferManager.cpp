/*
 * Maps file paths to sound engine buffer ids, so a file is loaded once and later requests share
 * its id. On a miss with `create` set, an id comes from the freed list or, when that is empty,
 * from the counter, and the engine loads the file into it. The path enters the map only after that
 * load succeeds. Releasing a file unloads its buffer and puts the id back on the list.
 */
#include "SEBufferManager.h"

#include "EMArray.h"
#include "EMDictionary.h"
#include "EMInteger.h"
#include "SESoundEngine.h"

NS_EM_BEGIN

SEBufferManager* SEBufferManager::createWithEngine(SESoundEngine* engine)
{
    SEBufferManager* manager = new SEBufferManager();
    manager->soundEngine = engine;
    manager->loadedBuffers = EMDictionary::create();
    manager->loadedBuffers->retain();
    manager->freedBuffers = EMArray::create();
    manager->freedBuffers->retain();
    return manager;
}

SEBufferManager::~SEBufferManager()
{
    EM_SAFE_RELEASE(loadedBuffers);
    EM_SAFE_RELEASE(freedBuffers);
}

int32_t SEBufferManager::bufferForFile(const std::string& filePath, bool create)
{
    if (EMInteger* known = static_cast<EMInteger*>(loadedBuffers->objectForKey(filePath))) {
        return known->getValue();
    }
    if (!create || !soundEngine) {
        return -1;
    }
    int32_t id = 0;
    if (freedBuffers->count() > 0) {
        EMInteger* last = static_cast<EMInteger*>(freedBuffers->lastObject());
        id = last->getValue();
        freedBuffers->removeObjectAtIndex(freedBuffers->count() - 1);
    } else {
        id = nextBufferId_++;
    }
    if (soundEngine->loadBuffer(id, filePath)) {
        loadedBuffers->setObject(EMInteger::create(id), filePath);
        return id;
    }
    // The id goes back even though the load failed, so ids stay dense: if the first load, id 0,
    // fails, the next new file gets 0 again.
    freedBuffers->addObject(EMInteger::create(id));
    return -1;
}

void SEBufferManager::releaseBufferForFile(const std::string& filePath)
{
    int32_t id = bufferForFile(filePath, false);
    if (id < 0) {
        return;
    }
    soundEngine->unloadBuffer(id);
    loadedBuffers->removeObjectForKey(filePath);
    freedBuffers->addObject(EMInteger::create(id));
}

NS_EM_END
