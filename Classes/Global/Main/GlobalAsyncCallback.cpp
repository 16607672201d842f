/*
 * Passes finished texture, file and armature loads on to m_delegate with their arguments
 * unchanged; while no delegate is set, a result is dropped silently.
 */
#include "GlobalAsyncCallback.h"

void GlobalAsyncCallback::OnTextureLoaded(ember::EMTexture2D* texture, const char* fileName, const char* plistName,
                                          const char* resourceName, bool isSheet)
{
    if (m_delegate) {
        m_delegate->OnTextureLoaded(texture, fileName, plistName, resourceName, isSheet);
    }
}

// The data pointer is handed on as it came; nothing is copied or freed here.
void GlobalAsyncCallback::OnFileDataLoaded(const char* path, unsigned char* data, int size)
{
    if (m_delegate) {
        m_delegate->OnFileDataLoaded(path, data, size);
    }
}

void GlobalAsyncCallback::OnArmatureLoaded(const char* path, const char* key, const ArmatureSheetList& sheets,
                                           float progress)
{
    if (m_delegate) {
        m_delegate->OnArmatureLoaded(path, key, sheets, progress);
    }
}
