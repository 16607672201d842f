// The scene between the entrance (or a map) and the next map: it shows "LoadingWnd", lets the map
// manager prepare the map scene and load the map, and gives way to that map scene when loading
// reaches 100. Main thread only.
#pragma once

#include "BaseScene.h"

class MapScene;

class LoadingScene : public BaseScene
{
public:
    static constexpr int kFirstStep = 5;
    static constexpr int kLastStep = 100;

    static LoadingScene* create();
    ~LoadingScene() override;

    void InitSceneType() override { m_sceneType = kSceneLoading; }
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void OnNotification(const char* name, ember::EMObject* data) override;
    virtual void OnMaskFadeInFinished(ember::brightwork::BWBundle* bundle);
    virtual void OnMaskFadeOutFinished(ember::brightwork::BWBundle* bundle);
    void OnMaskFadedIn(ember::brightwork::BWBundle* bundle) override { OnMaskFadeInFinished(bundle); }
    void OnMaskFadedOut(ember::brightwork::BWBundle* bundle) override { OnMaskFadeOutFinished(bundle); }

    // Retains the new bundle, releases the old one.
    void SetMapBundle(ember::brightwork::BWBundle* bundle);
    ember::brightwork::BWBundle* GetMapBundle() const { return m_mapBundle; }
    MapScene* GetNextScene() const { return m_nextScene; }

private:
    MapScene* m_nextScene = nullptr; // held by the map manager
    ember::brightwork::BWBundle* m_mapBundle = nullptr;
};
