#include "MaskLayer.h"

#include <cstring>

#include "EMCallFunc.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMFadeTo.h"
#include "EMSequence.h"
#include "EntranceScene.h"

using ember::brightwork::BWBundle;

MaskLayer* MaskLayer::create()
{
    MaskLayer* layer = new MaskLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool MaskLayer::init()
{
    // Opaque black, hidden until the first fade.
    if (!initWithColor(ember::emc4(0, 0, 0, 255), 0, 0)) {
        return false;
    }
    setVisible(false);
    return true;
}

MaskLayer::~MaskLayer()
{
    ReleaseBundle();
}

void MaskLayer::ReleaseBundle()
{
    if (m_bundle) {
        m_bundle->release();
        m_bundle = nullptr;
    }
}

void MaskLayer::onExit()
{
    // A fade stopped with the scene never ends: its bundle goes now.
    stopAllActions();
    m_fading = false;
    ReleaseBundle();
    ember::EMLayerColor::onExit();
}

bool MaskLayer::FadeInMask(float duration, float delay, BWBundle* bundle, int mode)
{
    return Fade(true, duration, delay, bundle, mode);
}

bool MaskLayer::FadeOutMask(float duration, float delay, BWBundle* bundle, int mode)
{
    return Fade(false, duration, delay, bundle, mode);
}

bool MaskLayer::Fade(bool in, float duration, float delay, BWBundle* bundle, int mode)
{
    if (m_fading) {
        return false;
    }
    m_fading = true;
    m_lastMode = mode;
    m_lastDuration = duration;
    m_lastDelay = delay;
    if (bundle) {
        bundle->retain();
    }
    ReleaseBundle();
    m_bundle = bundle;
    if (!isVisible()) {
        // A hidden mask starts from the other end: clear before a fade-in, black before a fade-out.
        setOpacity(in ? 0 : 255);
        setVisible(true);
    }
    ember::EMFiniteTimeAction* fade = ember::EMFadeTo::create(duration, in ? 255 : 0);
    ember::EMFiniteTimeAction* done = ember::EMCallFuncND::create(
        this, static_cast<ember::CallFuncSelectorND>(&MaskLayer::OnFadeDone), in ? this : nullptr);
    ember::EMFiniteTimeAction* steps = delay > 0.0f
                                           ? ember::EMSequence::create(ember::EMDelayTime::create(delay), fade, done, nullptr)
                                           : ember::EMSequence::create(fade, done, nullptr);
    runAction(steps);
    return true;
}

void MaskLayer::OnFadeDone(ember::EMNode*, void* in)
{
    m_fading = false;
    BWBundle* bundle = m_bundle;
    m_bundle = nullptr;
    // Kept alive through the delegate's call, which may start the next fade with it.
    const bool fadeIn = in != nullptr;
    const char* restart = bundle ? bundle->GetString("bundle_restart_game") : nullptr;
    if (fadeIn && restart && !std::strcmp(restart, "on_restart_game")) {
        EntranceScene* entrance = EntranceScene::create();
        if (entrance) {
            ember::EMDirector::sharedDirector()->replaceScene(entrance);
        } else {
            ember::EMMessageBox("Entrance Scene Create Fail!", "");
        }
    } else if (m_delegate) {
        if (fadeIn) {
            m_delegate->OnFadeInFinished(bundle);
        } else {
            m_delegate->OnFadeOutFinished(bundle);
        }
    }
    if (bundle) {
        bundle->release();
    }
}
