// The engine-object target that background loads of textures, files and armature data call back,
// forwarding each completion to an AsyncCallbackDelegate, so classes that are not engine objects
// can receive them. A loader retains its target while a request is queued; the owner of the
// delegate clears it (SetDelegate(nullptr)) before it goes, and later completions are dropped.
// Main thread only: the loaders deliver on the main thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "EMObject.h"

namespace ember {
class EMTexture2D;
}

// Sprite sheets an armature load added: pairs of sheet ".plist" path and image path.
typedef std::vector<std::pair<std::string, std::string>> ArmatureSheetList;

class AsyncCallbackDelegate
{
public:
    // texture (or null), requested file name, plist name, the texture's resource name, sheet flag.
    virtual void OnTextureLoaded(ember::EMTexture2D* texture, const char* fileName, const char* plistName,
                                 const char* resourceName, bool isSheet) {}
    // The bytes are NUL-terminated and belong to the loader, which frees them after the call.
    virtual void OnFileDataLoaded(const char* path, unsigned char* data, int size) {}
    // The loaded export's path, the requester's key (the asked name; the path differs when a
    // stand-in file was loaded for it), the sheets the load added (valid during the call only),
    // progress 0 to 1.
    virtual void OnArmatureLoaded(const char* path, const char* key, const ArmatureSheetList& sheets, float progress)
    {
    }
    virtual ~AsyncCallbackDelegate() = default;
};

class GlobalAsyncCallback : public ember::EMObject
{
public:
    void SetDelegate(AsyncCallbackDelegate* delegate) { m_delegate = delegate; }
    AsyncCallbackDelegate* GetDelegate() const { return m_delegate; }

    // The loaders' callback selectors; each does nothing without a delegate.
    void OnTextureLoaded(ember::EMTexture2D* texture, const char* fileName, const char* plistName,
                         const char* resourceName, bool isSheet);
    void OnFileDataLoaded(const char* path, unsigned char* data, int size);
    // The armature loader's callback form, passed with armature_async_selector.
    void OnArmatureLoaded(const char* path, const char* key, const ArmatureSheetList& sheets, float progress);

private:
    // Not owned, not retained.
    AsyncCallbackDelegate* m_delegate = nullptr;
};
