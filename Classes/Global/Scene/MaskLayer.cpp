#include "MaskLayer.h"

#include <cstring>

#include "EMCommon.h"
#include "EMDirector.h"
#include "EntranceScene.h"

using ember::EMObject;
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
    m_touchPriority = kTouchPriority;
    if (!BlockLayer::init()) {
        return false;
    }
    // A new mask covers its scene until the scene's first screen has opened.
    setStartColor(ember::emRgb8{ 0, 0, 0 });
    setEndColor(ember::emRgb8{ 0, 0, 0 });
    setOpacity(255);
    return true;
}

void MaskLayer::Record(float duration, float delay, int mode)
{
    m_lastMode = mode;
    m_lastDuration = duration;
    m_lastDelay = delay;
}

void MaskLayer::FadeInMask(float duration, float delay, EMObject* callbackObject, int mode)
{
    Record(duration, delay, mode);
    BlockLayer::FadeInMask(duration, delay, callbackObject, mode);
}

void MaskLayer::FadeOutMask(float duration, float delay, EMObject* callbackObject, int mode)
{
    Record(duration, delay, mode);
    BlockLayer::FadeOutMask(duration, delay, callbackObject, mode);
}

EMObject* MaskLayer::TakeKept()
{
    EMObject* kept = m_callbackObject;
    m_callbackObject = nullptr;
    return kept;
}

bool MaskLayer::TryRestart(BWBundle* bundle)
{
    const char* restart = bundle ? bundle->GetString("bundle_restart_game") : nullptr;
    if (!restart || std::strcmp(restart, "on_restart_game")) {
        return false;
    }
    EntranceScene* entrance = EntranceScene::create();
    if (!entrance) {
        ember::EMMessageBox("Entrance Scene Create Fail!", "");
        if (m_delegate) {
            m_delegate->OnMaskFadedIn(nullptr);
        }
        return true;
    }
    ember::EMDirector::sharedDirector()->replaceScene(entrance);
    return true;
}

void MaskLayer::OnFadeInDone(ember::EMNode* node)
{
    // The mask owns the kept object from here and releases it once; the base step, which would
    // release it again, finds nothing held. It runs before the scene hears of the end, so a fade the
    // scene starts from its answer keeps its own object.
    EMObject* kept = TakeKept();
    BlockLayer::OnFadeInDone(node);
    BWBundle* bundle = dynamic_cast<BWBundle*>(kept);
    if (!TryRestart(bundle)) {
        BWBundle* copy = bundle ? BWBundle::Clone(bundle) : nullptr;
        if (kept) {
            kept->release();
            kept = nullptr;
        }
        if (m_delegate) {
            m_delegate->OnMaskFadedIn(copy);
        }
    }
    if (kept) {
        kept->release();
    }
}

void MaskLayer::OnFadeOutDone(ember::EMNode* node)
{
    EMObject* kept = TakeKept();
    BlockLayer::OnFadeOutDone(node);
    if (m_delegate) {
        m_delegate->OnMaskFadedOut(dynamic_cast<BWBundle*>(kept));
    }
    if (kept) {
        kept->release();
    }
}
