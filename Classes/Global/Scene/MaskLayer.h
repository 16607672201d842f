// The black full-screen layer every scene fades in (to black) and out (to clear) before its next
// step; the end of a fade goes to the scene's MaskLayerDelegate with the bundle given to it, and a
// fade-in whose bundle asks for a restart replaces the running scene by a new entrance scene. A
// stand-in of the common screens' mask layer: one fade at a time, the modes recorded (the sliding
// clouds of mode 2 come with the common screens). Main thread only.
#pragma once

#include "BWBundle.h"
#include "EMLayerColor.h"

class MaskLayerDelegate
{
public:
    virtual ~MaskLayerDelegate() = default;
    virtual void OnFadeInFinished(ember::brightwork::BWBundle* bundle) {}
    virtual void OnFadeOutFinished(ember::brightwork::BWBundle* bundle) {}
};

class MaskLayer : public ember::EMLayerColor
{
public:
    static constexpr int kTouchPriority = -1500;

    static MaskLayer* create();
    bool init() override;
    ~MaskLayer() override;

    void SetDelegate(MaskLayerDelegate* delegate) { m_delegate = delegate; }
    MaskLayerDelegate* GetDelegate() const { return m_delegate; }
    void SetSwallowTouches(bool on) { m_swallowTouches = on; }
    bool IsSwallowTouches() const { return m_swallowTouches; }

    // To opaque black / to clear over duration seconds after delay; the bundle (retained until the
    // end) goes back to the delegate. False, nothing started, while a fade runs.
    bool FadeInMask(float duration, float delay, ember::brightwork::BWBundle* bundle, int mode);
    bool FadeOutMask(float duration, float delay, ember::brightwork::BWBundle* bundle, int mode);
    bool IsFading() const { return m_fading; }
    int GetLastMode() const { return m_lastMode; }
    float GetLastDuration() const { return m_lastDuration; }
    float GetLastDelay() const { return m_lastDelay; }

    void onExit() override;

private:
    bool Fade(bool in, float duration, float delay, ember::brightwork::BWBundle* bundle, int mode);
    void OnFadeDone(ember::EMNode* node, void* in);
    void ReleaseBundle();

    MaskLayerDelegate* m_delegate = nullptr; // not owned
    ember::brightwork::BWBundle* m_bundle = nullptr;
    bool m_swallowTouches = false;
    bool m_fading = false;
    int m_lastMode = -1;
    float m_lastDuration = 0.0f;
    float m_lastDelay = 0.0f;
};
