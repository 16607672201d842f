// The effect buffer cache: one buffer id per file path (as given), freed ids handed out again
// last-in first-out. Main thread only.
#pragma once

#include <string>

#include "EMObject.h"

NS_EM_BEGIN

class EMArray;
class EMDictionary;
class SESoundEngine;

class SEBufferManager : public EMObject
{
public:
    // Owned by the caller.
    static SEBufferManager* createWithEngine(SESoundEngine* engine);
    ~SEBufferManager() override;

    // The file's buffer id, loading it when `create` is set; -1 when there is none.
    int32_t bufferForFile(const std::string& filePath, bool create);
    void releaseBufferForFile(const std::string& filePath);
    int32_t nextBufferId() const { return nextBufferId_; }

private:
    SEBufferManager() = default;

    EMDictionary* loadedBuffers = nullptr;
    EMArray* freedBuffers = nullptr;
    SESoundEngine* soundEngine = nullptr;
    int32_t nextBufferId_ = 0;
};

NS_EM_END
