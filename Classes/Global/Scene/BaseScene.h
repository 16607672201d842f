// The base of every game scene: a colour layer (z 0) into which the map scenes hang their map, the
// newbie guide's layer (z 250000) and a black mask layer (z 300000) that fades to black and back
// before the scene's next step; the scene observes named notifications. The scenes that show
// screens move the UI root layer into themselves (z 200000), so open screens survive a scene
// change. Main thread only.
#pragma once

#include "BWNotificationCenter.h"
#include "EMLayerColor.h"
#include "EMScene.h"
#include "MaskLayer.h"

class GuideLayer;

class BaseScene : public ember::EMScene, public MaskLayerDelegate, public ember::brightwork::BWObserver
{
public:
    enum SceneType
    {
        kSceneNone = 0,
        kSceneLaunch = 1,
        kSceneEntrance = 2,
        kSceneLoading = 3,
        kSceneMap = 4,
        kSceneCreateRole = 6,
    };
    static constexpr int kColorLayerZ = 0;
    static constexpr int kUIRootZ = 200000;
    static constexpr int kGuideLayerZ = 250000;
    static constexpr int kMaskLayerZ = 300000;
    // The fade of every scene step unless told otherwise.
    static constexpr float kFadeTime = 0.3f;

    ~BaseScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual void AddObserver(const char* name);
    virtual void RemoveObserver(const char* name);
    virtual void RemoveAllObservers();
    // Hands over one reference of data.
    virtual void PostNotification(const char* name, ember::EMObject* data);
    virtual void InitSceneType() = 0;

    MaskLayer* GetMaskLayer() const { return m_maskLayer; }
    GuideLayer* GetGuideLayer() const { return m_guideLayer; }
    ember::EMLayerColor* GetColorLayer() const { return m_colorLayer; }
    int GetSceneType() const { return m_sceneType; }

protected:
    // Moves the UI root layer into this scene, keeping its running actions and timers.
    void AttachUIRoot();
    // True when the fade runs after the request (a mask already at the end asked for refuses it).
    bool FadeInMask(float duration = kFadeTime)
    {
        if (!m_maskLayer) {
            return false;
        }
        m_maskLayer->FadeInMask(duration, 0, nullptr, 0);
        return m_maskLayer->IsFadingIn();
    }
    bool FadeOutMask(float duration = kFadeTime)
    {
        if (!m_maskLayer) {
            return false;
        }
        m_maskLayer->FadeOutMask(duration, 0, nullptr, 0);
        return m_maskLayer->IsFadingOut();
    }

    ember::EMLayerColor* m_colorLayer = nullptr;
    GuideLayer* m_guideLayer = nullptr;
    MaskLayer* m_maskLayer = nullptr;
    int m_sceneType = kSceneNone;
};

// The scene class's static create: construct, init, autorelease; null (deleted) on failure.
template <class T>
T* CreateScene()
{
    T* scene = new T();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}
