// The full-screen black layer that covers a scene during scene changes and guide steps: it fades
// in and out on request, slides two cloud halves in from the screen edges to meet over the middle
// and back out, swallows touches while any of this moves, and tells subclasses (the scene's mask
// layer, the guide layer) through virtual hooks when a fade has ended. Main thread; the texture
// loader's answers reach it on the main thread through its async callback.
#pragma once

#include <string>
#include <vector>

#include "EMLayerColor.h"
#include "GlobalAsyncCallback.h"

namespace ember {
class EMSprite;
}

class BlockLayer : public ember::EMLayerGradient, public AsyncCallbackDelegate
{
public:
    static BlockLayer* create();
    ~BlockLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Mode 0 the layer only, 1 the clouds only, 2 both; any other non-zero mode acts as 1.
    void FadeInMask(float duration, float delay, ember::EMObject* callbackObject, int mode);
    void FadeOutMask(float duration, float delay, ember::EMObject* callbackObject, int mode);
    void SetSwallowTouches(bool on);

    bool emTouchBegan(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchMoved(ember::EMTouch*, ember::EMEvent*) override {}
    void emTouchEnded(ember::EMTouch*, ember::EMEvent*) override {}
    void emTouchCancelled(ember::EMTouch*, ember::EMEvent*) override {}
    void emTouchesBegan(ember::EMSet*, ember::EMEvent*) override {}
    void emTouchesMoved(ember::EMSet*, ember::EMEvent*) override {}
    void emTouchesEnded(ember::EMSet*, ember::EMEvent*) override {}
    void emTouchesCancelled(ember::EMSet*, ember::EMEvent*) override {}

    // The loaded-texture answer of the async callback.
    void OnTextureLoaded(ember::EMTexture2D* texture, const char* fileName, const char* plistName,
                         const char* resourceName, bool isSheet) override;
    virtual void PrepareResources();
    virtual void ShowSender(ember::EMNode* node);
    virtual void HideSender(ember::EMNode* node);
    virtual void OnFadeInDone(ember::EMNode* node);
    virtual void OnFadeOutDone(ember::EMNode* node);
    virtual void OnLeftCloudDone(ember::EMNode* node);
    virtual void OnRightCloudDone(ember::EMNode* node);

    bool IsFadingIn() const { return m_fadingIn; }
    bool IsFadingOut() const { return m_fadingOut; }
    bool IsLeftCloudMoving() const { return m_leftMoving; }
    bool IsRightCloudMoving() const { return m_rightMoving; }
    bool IsCloudsReady() const { return m_cloudsReady; }
    bool IsTouchRegistered() const { return m_touchRegistered; }
    int GetTouchPriority() const { return m_touchPriority; }
    ember::EMSprite* GetLeftCloud() const { return m_leftCloud; }
    ember::EMSprite* GetRightCloud() const { return m_rightCloud; }
    ember::EMObject* GetCallbackObject() const { return m_callbackObject; }
    const ember::EMCoord& GetLeftOutPosition() const { return m_leftOut; }
    const ember::EMCoord& GetRightOutPosition() const { return m_rightOut; }
    const ember::EMCoord& GetLeftInPosition() const { return m_leftIn; }
    const ember::EMCoord& GetRightInPosition() const { return m_rightIn; }

protected:
    void LoadResources();
    void BuildClouds();
    void Reset();
    void ResetClouds();
    void TakeCallbackObject(ember::EMObject* object);
    void ReleaseCallbackObject();
    // Refusal and the layer's wish, shared by both directions.
    bool Accepts(int mode, bool layerWanted) const;
    void RunClouds(float duration, float delay, bool in);

    // On the heap and reference counted: the texture loader keeps its target while a request is
    // queued, so a layer that goes first clears the delegate and the late answer is dropped.
    GlobalAsyncCallback* m_asyncCallback = nullptr;
    std::vector<std::string> m_requestedNames;
    std::vector<std::string> m_loadedNames;
    std::vector<ember::EMObject*> m_loadedTextures;
    ember::EMCoord m_leftOut;
    ember::EMCoord m_rightOut;
    ember::EMCoord m_leftIn;
    ember::EMCoord m_rightIn;
    ember::EMObject* m_callbackObject = nullptr;
    ember::EMSprite* m_leftCloud = nullptr;
    ember::EMSprite* m_rightCloud = nullptr;
    int m_touchPriority = -1000;
    bool m_cloudsReady = false;
    bool m_touchRegistered = false;
    bool m_fadingIn = false;
    bool m_fadingOut = false;
    bool m_leftMoving = false;
    bool m_rightMoving = false;
};
