// The first scene: the channel's logos, one after the other on a black screen, then the entrance
// scene. Every logo texture loads first; a logo whose texture cannot be loaded is dropped, and
// with none left the entrance follows at once. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "BaseScene.h"
#include "GlobalAsyncCallback.h"

class LaunchScene : public BaseScene, public AsyncCallbackDelegate
{
public:
    // Per logo: wait, fade the mask out, show, fade it in again (seconds).
    static constexpr float kLogoWait = 0.2f;
    static constexpr float kLogoShow = 2.0f;

    static LaunchScene* create();
    ~LaunchScene() override;

    bool init() override;
    void InitSceneType() override { m_sceneType = kSceneLaunch; }
    void onEnterTransitionDidFinish() override;
    void OnTextureLoaded(ember::EMTexture2D* texture, const char* fileName, const char* plistName,
                         const char* resourceName, bool isSheet) override;

    int GetLogoCount() const { return m_logoCount; }
    int GetDeliveredCount() const { return m_deliveredCount; }

private:
    void CheckDelivered();
    void PlayLogos();
    void OnShowLogo(ember::EMNode* node, void* logo);
    void OnLogosDone();

    // Heap-held: the texture loader retains its target while a request is queued, so the target
    // may outlive the scene; the destructor cuts it off and later answers are dropped.
    GlobalAsyncCallback* m_asyncCallback = nullptr;
    int m_logoCount = 0;
    int m_deliveredCount = 0;
    std::vector<std::string> m_logos;
    std::vector<bool> m_logoLoaded;
    bool m_played = false;
};
