// The first scene: the channel's logos, one after the other on a black screen, then the entrance
// scene. Every logo texture loads first; a logo whose texture cannot be loaded is dropped, and
// with none left the entrance follows at once. While the screen stands still (black, or a logo
// fully shown) the GL programs are drawn in every state the screens draw them in, so that no
// screen waits for the GL driver to build a program's code; what is left when the logos end is
// drawn on the black screen before the entrance. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "BaseScene.h"
#include "GlobalAsyncCallback.h"

namespace ember {
class EMProgramWarmer;
}

class LaunchScene : public BaseScene, public AsyncCallbackDelegate
{
public:
    // Per logo: wait, fade the mask out, show, fade it in again (seconds).
    static constexpr float kLogoWait = 0.2f;
    static constexpr float kLogoShow = 2.0f;
    // The programs are drawn a slice a frame, and only while the screen stays still at least the
    // margin longer: one program state can take a software driver a good part of that.
    static constexpr double kWarmSlice = 0.05;
    static constexpr float kWarmMargin = 0.25f;

    static LaunchScene* create();
    ~LaunchScene() override;

    bool init() override;
    void InitSceneType() override { m_sceneType = kSceneLaunch; }
    void onEnterTransitionDidFinish() override;
    void OnTextureLoaded(ember::EMTexture2D* texture, const char* fileName, const char* plistName,
                         const char* resourceName, bool isSheet) override;

    int GetLogoCount() const { return m_logoCount; }
    int GetDeliveredCount() const { return m_deliveredCount; }
    ember::EMProgramWarmer* GetProgramWarmer() const { return m_warmer; }
    // Seconds the screen stays still from `clock` seconds after the logos began, with `logos`
    // logos (0 while fading or after the last one).
    static float StillTimeLeft(float clock, int logos);

private:
    void CheckDelivered();
    void PlayLogos();
    void OnShowLogo(ember::EMNode* node, void* logo);
    void OnLogosDone();
    void WarmPrograms(float dt);

    // Heap-held: the texture loader retains its target while a request is queued, so the target
    // may outlive the scene; the destructor cuts it off and later answers are dropped.
    GlobalAsyncCallback* m_asyncCallback = nullptr;
    int m_logoCount = 0;
    int m_deliveredCount = 0;
    std::vector<std::string> m_logos;
    std::vector<bool> m_logoLoaded;
    bool m_played = false;
    ember::EMProgramWarmer* m_warmer = nullptr; // retained
    // Seconds since the logos began to play; below zero before.
    float m_logoClock = -1.0f;
};
