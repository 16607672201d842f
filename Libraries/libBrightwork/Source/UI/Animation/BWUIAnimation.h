// The widget that shows a skeletal animation in a window layout: loads an armature export file through
// the armature data manager, builds the armature named after the file, sizes itself to it, tells its
// delegate, and unloads what the previous file brought in once the new armature stands. Main thread.
#pragma once

#include "BWUIWidget.h"
#include "EMArmature.h"
#include "EMArmatureDataManager.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ember {
namespace brightwork {

class BWUIAnimation;

class BWUIAnimationDelegate
{
public:
    virtual void OnAnimationLoaded(BWUIAnimation* animation) = 0;
};

class BWUIAnimation : public BWUIWidget
{
public:
    static BWUIAnimation* create();
    ~BWUIAnimation() override;
    BWUIWidget* CreateInstance() override { return BWUIAnimation::create(); }

    void SetConfigFile(const char* file);
    void SetDelegate(BWUIAnimationDelegate* delegate) { m_delegate = delegate; }
    void Play();
    void Stop();

    extension::EMArmature* GetArmature() { return m_armature; }
    const std::string& GetConfigFile() const { return m_currentConfigFile; }
    const std::string& GetPreviousConfigFile() const { return m_previousConfigFile; }
    bool IsLoading() const { return m_loading; }
    bool IsPlaying() const { return m_playing; }

protected:
    void LoadConfigFile();
    void OnConfigFileLoaded(const char* file, const char* key, const extension::ArmatureSheetList& sheets,
                            float progress);
    void ReleaseArmature();
    void UnloadConfigFile(const char* file);
    void OnFrameEvent(extension::EMBone* bone, const char* eventName, int originFrameIndex, int currentFrameIndex) {}
    void OnMovementEvent(extension::EMArmature* armature, extension::MovementEventType type, const char* movementId)
    {
    }

    extension::EMArmature* m_armature = nullptr;
    BWUIAnimationDelegate* m_delegate = nullptr;
    std::map<std::string, extension::ArmatureSheetList> m_sheetRegistry;
    std::string m_previousConfigFile;
    std::string m_currentConfigFile;
    bool m_loading = false;
    bool m_playing = false;
};

} // namespace brightwork
} // namespace ember
