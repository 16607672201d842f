/*
 * Finds which armature can be shown for a view id, direction and motion, and creates it.
 * GetArmatureFileName tries the exact export, then the placeholder, and starts the placeholder's
 * load when neither is registered; CreateArmature builds on that answer. The two flags follow the
 * placeholder's load from its request to OnDefaultMotionLoaded.
 */
#include "ArmatureHelper.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "BWLog.h"
#include "EMResourceManager.h"
#include "TargetedTouchArmature.h"

bool ArmatureHelper::FormatName(char* out, uint32_t viewId, uint32_t direction, const char* motion)
{
    // snprintf returns the length the whole name needs: 99 characters still fit beside the
    // terminator, 100 do not.
    const int n = std::snprintf(out, kNameSize, "%u_%u_%s", viewId, direction, motion ? motion : "stand");
    if (n < 0 || static_cast<size_t>(n) >= kNameSize) {
        // A cut name could name another export: such a motion has none.
        out[0] = '\0';
        return false;
    }
    return true;
}

const char* ArmatureHelper::GetArmatureFileName(uint32_t viewId, uint32_t direction, const char* motion)
{
    if (FormatName(m_name, viewId, direction, motion) && IsArmatureExist(m_name)) {
        return m_name;
    }
    if (IsArmatureExist(kDefaultMotion)) {
        std::snprintf(m_name, kNameSize, "%s", kDefaultMotion);
        return m_name;
    }
    m_name[0] = '\0';
    // The caller gets the empty name this time and has to ask again once the placeholder is there.
    if (!m_defaultLoaded) {
        LoadDefaultMotion();
    }
    return m_name;
}

TargetedTouchArmature* ArmatureHelper::CreateArmature(uint32_t viewId, uint32_t direction, const char* motion)
{
    const char* name = GetArmatureFileName(viewId, direction, motion);
    if (!name[0] || (!m_defaultLoaded && std::strcmp(name, kDefaultMotion) == 0)) {
        return nullptr;
    }
    return TargetedTouchArmature::create(name);
}

bool ArmatureHelper::IsArmatureExist(const char* name)
{
    if (!name || !name[0]) {
        return false;
    }
    ember::extension::EMArmatureDataManager* data = ember::extension::EMArmatureDataManager::sharedArmatureDataManager();
    // Both halves are needed: an armature without its animation data could be built but not
    // played.
    return data && data->getArmatureData(name) && data->getAnimationData(name);
}

void ArmatureHelper::LoadDefaultMotion()
{
    // Guards only while a load is under way, since OnDefaultMotionLoaded clears the flag;
    // GetArmatureFileName checks m_defaultLoaded before it calls here.
    if (m_defaultRequested) {
        return;
    }
    // Requested only once the load is under way: a missing file leaves a later call free to try.
    m_defaultRequested =
        LoadArmatureFileAsync(kDefaultMotionFile, this, armature_async_selector(ArmatureHelper::OnDefaultMotionLoaded));
    if (!m_defaultRequested) {
        BW_LOG_WARN("Default Motion %s Not Found.", kDefaultMotionFile);
    }
}

bool ArmatureHelper::LoadArmatureFileAsync(const char* file, ember::EMObject* target,
                                           ember::extension::ArmatureAsyncLoadCallback callback)
{
    if (!file || !file[0]) {
        return false;
    }
    ember::EMResourceManager* resources = ember::EMResourceManager::sharedResourceManager();
    const char* path = nullptr;
    if (resources->findResource(file)) {
        path = file;
    } else if (resources->findResource(kDefaultMotionFile)) {
        path = kDefaultMotionFile;
    } else {
        return false;
    }
    // The key stays the requested file even when the path is the placeholder's, so the load is
    // still known by the name that was asked for.
    ember::extension::EMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfoAsyncWithKey(
        path, file, target, callback);
    return true;
}

void ArmatureHelper::OnDefaultMotionLoaded(const char* path, const char*, const ember::extension::ArmatureSheetList&,
                                           float)
{
    // Only the placeholder's own path moves the flags on.
    if (path && std::strcmp(path, kDefaultMotionFile) == 0) {
        m_defaultRequested = false;
        m_defaultLoaded = true;
    }
}
