// Names and creates the armatures of the character views: one export per view id, direction and
// motion ("%u_%u_%s"), with the placeholder "default_motion" while an export is not loaded, which it
// loads itself once. Main thread only (the name buffer is shared: a name is valid until the next call).
#pragma once

#include <cstdint>

#include "BWSingletonClass.h"
#include "EMArmatureDataManager.h"
#include "EMObject.h"

class TargetedTouchArmature;

class ArmatureHelper : public ember::EMObject, public ember::brightwork::BWSingletonClass<ArmatureHelper>
{
public:
    static constexpr const char* kDefaultMotion = "default_motion";
    static constexpr const char* kDefaultMotionFile = "default_motion.ExportJson";

    // The armature's name when it is loaded, else "default_motion" when that is, else "" (and the
    // placeholder is asked for). A null motion is "stand".
    const char* GetArmatureFileName(uint32_t viewId, uint32_t direction, const char* motion);
    // Null for an empty name, or for the placeholder before its own load finished.
    TargetedTouchArmature* CreateArmature(uint32_t viewId, uint32_t direction, const char* motion);
    static bool IsArmatureExist(const char* name);
    void LoadDefaultMotion();
    // Loads the file, or the placeholder's export under the file's name when the resource index has
    // no such file; false when neither is there.
    static bool LoadArmatureFileAsync(const char* file, ember::EMObject* target,
                                      ember::extension::ArmatureAsyncLoadCallback callback);
    void OnDefaultMotionLoaded(const char* path, const char* key, const ember::extension::ArmatureSheetList& sheets,
                               float progress);

    // "%u_%u_%s" into `out` (100 bytes); false when it does not fit.
    static bool FormatName(char* out, uint32_t viewId, uint32_t direction, const char* motion);

    bool IsDefaultMotionRequested() const { return m_defaultRequested; }
    bool IsDefaultMotionLoaded() const { return m_defaultLoaded; }

    static constexpr size_t kNameSize = 100;

private:
    bool m_defaultRequested = false;
    bool m_defaultLoaded = false;
    char m_name[kNameSize] = {};
};
