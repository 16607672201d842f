// The black full-screen layer above every game scene's content: it fades in to cover a scene step
// and out to uncover the next one, blocks touches while it moves (at priority -1500, before any
// other blocking layer) and tells its scene when a fade has ended, with a copy of the bundle given
// to the fade. A fade-in whose bundle holds {"bundle_restart_game": "on_restart_game"} restarts the
// game: the running scene gives way to a new entrance scene. Main thread only.
#pragma once

#include "BWBundle.h"
#include "BlockLayer.h"

class MaskLayerDelegate
{
public:
    virtual ~MaskLayerDelegate() = default;
    // A fade-in has ended and was no restart; the bundle is a copy, or null.
    virtual void OnMaskFadedIn(ember::brightwork::BWBundle* bundle) {}
    // A fade-out has ended, with the fade's own bundle, or null.
    virtual void OnMaskFadedOut(ember::brightwork::BWBundle* bundle) {}
};

class MaskLayer : public BlockLayer
{
public:
    static constexpr int kTouchPriority = -1500;

    static MaskLayer* create();
    bool init() override;

    void SetDelegate(MaskLayerDelegate* delegate) { m_delegate = delegate; }
    MaskLayerDelegate* GetDelegate() const { return m_delegate; }
    bool IsSwallowTouches() const { return IsTouchRegistered(); }

    // The base's fades, with the last request's mode, duration and delay kept for the scenes'
    // checks. The callback object is read as a bundle when the fade ends.
    void FadeInMask(float duration, float delay, ember::EMObject* callbackObject, int mode);
    void FadeOutMask(float duration, float delay, ember::EMObject* callbackObject, int mode);
    bool IsFading() const { return IsFadingIn() || IsFadingOut(); }
    int GetLastMode() const { return m_lastMode; }
    float GetLastDuration() const { return m_lastDuration; }
    float GetLastDelay() const { return m_lastDelay; }

    void OnFadeInDone(ember::EMNode* node) override;
    void OnFadeOutDone(ember::EMNode* node) override;
    // True when the bundle asked for a restart; the restart (or its failure) is then done.
    bool TryRestart(ember::brightwork::BWBundle* bundle);

private:
    void Record(float duration, float delay, int mode);
    // The fade's callback object, taken over from the base: it is released once, by the caller.
    ember::EMObject* TakeKept();

    MaskLayerDelegate* m_delegate = nullptr; // not owned
    int m_lastMode = -1;
    float m_lastDuration = 0.0f;
    float m_lastDelay = 0.0f;
};
