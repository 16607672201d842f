/*
 * Covers the screen with a gradient layer that fades and with two cloud pictures that slide in
 * from the sides, alone or together. On init both textures are requested through a callback object
 * that has this layer as its delegate; the clouds are built once every request has answered.
 * FadeInMask and FadeOutMask then start action sequences whose last steps clear the busy flags.
 * Those flags refuse overlapping runs and decide whether a touch is claimed while something moves.
 */
#include "BlockLayer.h"

#include "BWLog.h"
#include "BWUISystem.h"
#include "EMCallFunc.h"
#include "EMDirector.h"
#include "EMFadeTo.h"
#include "EMMoveBy.h"
#include "EMResourceManager.h"
#include "EMSequence.h"
#include "EMSprite.h"
#include "EMTexture2D.h"
#include "EMTouchDispatcher.h"

using ember::EMCallFuncN;
using ember::EMCoord;
using ember::EMDelayTime;
using ember::EMDirector;
using ember::EMFadeIn;
using ember::EMFadeOut;
using ember::EMMoveTo;
using ember::EMNode;
using ember::EMObject;
using ember::EMResourceManager;
using ember::EMSequence;
using ember::EMSprite;
using ember::EMTexture2D;

namespace {

const char* const kLeftCloudFile = "mask_cloud_l.png";
const char* const kRightCloudFile = "mask_cloud_r.png";
constexpr int kCloudZOrder = 300;
// Where the halves end over the middle: the left one's right edge 134 right of the centre, the
// right one's left edge 234 left of it.
constexpr float kLeftInPastCentre = 134.0f;
constexpr float kRightInBeforeCentre = 234.0f;

// Makes an action step that calls a BlockLayer method with the node the action runs on, which is
// how one ShowSender or HideSender serves the layer and both clouds.
#define BLOCK_STEP(fn) EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&BlockLayer::fn))

float UIWidth()
{
    // The clouds are laid out in the UI's units when the UI system exists; the window's width is
    // the fallback.
    if (ember::brightwork::BWUISystem::HasInstance()) {
        return ember::brightwork::BWUISystem::GetInstance()->GetUISize().width;
    }
    return EMDirector::sharedDirector()->getWinSize().width;
}

} // namespace

// The layer comes back autoreleased, so a caller that keeps it must add it to a parent or retain
// it. A failed init gives null.
BlockLayer* BlockLayer::create()
{
    BlockLayer* layer = new BlockLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

BlockLayer::~BlockLayer()
{
    if (m_asyncCallback) {
        // A pending texture request may still hold the callback object, so its pointer to this
        // layer is cut before the layer's own reference is dropped.
        m_asyncCallback->SetDelegate(nullptr);
        m_asyncCallback->release();
        m_asyncCallback = nullptr;
    }
    ReleaseCallbackObject();
    Reset();
    removeAllChildrenWithCleanup(true);
}

bool BlockLayer::init()
{
    if (!EMLayerGradient::init()) {
        return false;
    }
    if (!m_asyncCallback) {
        m_asyncCallback = new GlobalAsyncCallback();
    }
    // Set before the requests go out, because an answer can come back inside the request.
    m_asyncCallback->SetDelegate(this);
    LoadResources();
    return true;
}

void BlockLayer::onEnter()
{
    EMLayerGradient::onEnter();
}

void BlockLayer::onExit()
{
    EMLayerGradient::onExit();
}

void BlockLayer::PrepareResources()
{
    Reset();
    m_requestedNames = { kLeftCloudFile, kRightCloudFile };
}

void BlockLayer::LoadResources()
{
    // Both name lists stand before the first request: a cached or unknown picture answers inside
    // the request itself.
    PrepareResources();
    EMResourceManager* manager = EMResourceManager::sharedResourceManager();
    if (m_requestedNames.empty() || !manager) {
        return;
    }
    m_loadedNames.clear();
    // The loop walks a copy, so a callback that runs inside a request cannot disturb the iteration
    // by changing the member list.
    const std::vector<std::string> names = m_requestedNames;
    for (const std::string& name : names) {
        manager->addTextureAsync(name.c_str(), m_asyncCallback,
                                 textureloaded_selector(GlobalAsyncCallback::OnTextureLoaded));
    }
}

void BlockLayer::OnTextureLoaded(EMTexture2D* texture, const char* fileName, const char*, const char*, bool)
{
    // Failures are counted too, so the total reaches the number requested even when a picture is
    // missing.
    m_loadedNames.emplace_back(fileName ? fileName : "");
    if (texture) {
        // Retained until ResetClouds, so that the textures stay alive between their arrival and
        // the building of the sprites.
        texture->retain();
        m_loadedTextures.push_back(texture);
    } else {
        BW_LOG_ERROR("Block Layer Cloud Texture %s Load Failure!", fileName ? fileName : "");
    }
    // With two names requested, the first answer gives 1 against 2 and waits; the second makes
    // them equal and builds the clouds.
    if (m_loadedNames.size() == m_requestedNames.size()) {
        m_cloudsReady = true;
        BuildClouds();
    }
}

void BlockLayer::BuildClouds()
{
    if (!m_cloudsReady || m_leftCloud || m_rightCloud) {
        return;
    }
    EMResourceManager* manager = EMResourceManager::sharedResourceManager();
    EMTexture2D* leftTexture = manager->getTexture(kLeftCloudFile);
    EMTexture2D* rightTexture = manager->getTexture(kRightCloudFile);
    EMSprite* left = leftTexture ? EMSprite::createFromTexture(leftTexture) : nullptr;
    EMSprite* right = rightTexture ? EMSprite::createFromTexture(rightTexture) : nullptr;
    // Both clouds or neither: with one picture missing the members stay null, and cloud modes move
    // nothing.
    if (!left || !right) {
        return;
    }
    const float width = UIWidth();
    left->setAnchorPoint(EMCoord(0, 0));
    right->setAnchorPoint(EMCoord(0, 0));
    m_leftOut = EMCoord(-left->getContentSize().width, 0);
    m_rightOut = EMCoord(width, 0);
    // Anchors are at the lower left, so positions are left edges. With a width of 960 and a left
    // cloud 500 wide, it slides from -500 to 114, its right edge at 614; the right one slides from
    // 960 to 246. The two overlap by 368 whatever the width.
    m_leftIn = EMCoord(width / 2 + kLeftInPastCentre - left->getContentSize().width, 0);
    m_rightIn = EMCoord(width / 2 - kRightInBeforeCentre, 0);
    left->setPosition(m_leftOut);
    right->setPosition(m_rightOut);
    left->setVisible(false);
    right->setVisible(false);
    addChild(left, kCloudZOrder);
    addChild(right, kCloudZOrder);
    // These references are the layer's own, beside those the child list takes, and ResetClouds
    // gives them back.
    left->retain();
    right->retain();
    m_leftCloud = left;
    m_rightCloud = right;
}

// With clouds built, a mode other than 0 is accepted even when the layer already has the wanted
// opacity, since the clouds still have to move. Otherwise the layer's need alone decides.
bool BlockLayer::Accepts(int mode, bool layerWanted) const
{
    if (mode != 0 && m_leftCloud) {
        return m_rightCloud || layerWanted;
    }
    return layerWanted;
}

// Mode 0 fades the layer only, mode 2 fades it and moves the clouds, and other modes move the
// clouds only. A layer already at opacity 255 has nothing to fade in, so mode 0 then returns
// without starting anything.
void BlockLayer::FadeInMask(float duration, float delay, EMObject* callbackObject, int mode)
{
    // A running fade-out does not refuse a fade-in.
    if (m_fadingIn || m_leftMoving || m_rightMoving) {
        return;
    }
    const bool layerMode = mode == 0 || mode == 2;
    const bool wanted = layerMode ? getOpacity() != 255 : true;
    if (!Accepts(mode, wanted)) {
        return;
    }
    TakeCallbackObject(callbackObject);
    if (layerMode) {
        // Raised before the delay begins, so a second call during the delay is refused as well.
        m_fadingIn = true;
        runAction(EMSequence::create(BLOCK_STEP(ShowSender), EMDelayTime::create(delay), EMFadeIn::create(duration),
                                     BLOCK_STEP(OnFadeInDone), nullptr));
    }
    if (mode != 0) {
        RunClouds(duration, delay, true);
    }
}

void BlockLayer::FadeOutMask(float duration, float delay, EMObject* callbackObject, int mode)
{
    if (m_fadingOut || m_leftMoving || m_rightMoving) {
        return;
    }
    const bool layerMode = mode == 0 || mode == 2;
    const bool wanted = layerMode ? getOpacity() != 0 : true;
    if (!Accepts(mode, wanted)) {
        return;
    }
    TakeCallbackObject(callbackObject);
    if (layerMode) {
        m_fadingOut = true;
        // The layer is hidden only after its fade has ended; hiding it earlier would cut the fade
        // short. The busy flag falls last.
        runAction(EMSequence::create(EMDelayTime::create(delay), EMFadeOut::create(duration), BLOCK_STEP(HideSender),
                                     BLOCK_STEP(OnFadeOutDone), nullptr));
    }
    if (mode != 0) {
        RunClouds(duration, delay, false);
    }
}

void BlockLayer::RunClouds(float duration, float delay, bool in)
{
    if (!m_leftCloud || !m_rightCloud) {
        return;
    }
    // Each cloud clears its own flag at the end of its sequence, so the pair counts as moving
    // until the slower one is done.
    m_leftMoving = true;
    m_rightMoving = true;
    if (in) {
        m_leftCloud->runAction(EMSequence::create(EMDelayTime::create(delay), BLOCK_STEP(ShowSender),
                                                  EMMoveTo::create(duration, m_leftIn), BLOCK_STEP(OnLeftCloudDone),
                                                  nullptr));
        m_rightCloud->runAction(EMSequence::create(EMDelayTime::create(delay), BLOCK_STEP(ShowSender),
                                                   EMMoveTo::create(duration, m_rightIn),
                                                   BLOCK_STEP(OnRightCloudDone), nullptr));
    } else {
        m_leftCloud->runAction(EMSequence::create(EMDelayTime::create(delay), EMMoveTo::create(duration, m_leftOut),
                                                  BLOCK_STEP(HideSender), BLOCK_STEP(OnLeftCloudDone), nullptr));
        m_rightCloud->runAction(EMSequence::create(EMDelayTime::create(delay), EMMoveTo::create(duration, m_rightOut),
                                                   BLOCK_STEP(HideSender), BLOCK_STEP(OnRightCloudDone), nullptr));
    }
}

void BlockLayer::SetSwallowTouches(bool on)
{
    // Keeps the layer from being registered or removed twice. The flag changes only after a
    // dispatcher was found, so a call made without one can be repeated.
    if (on == m_touchRegistered) {
        return;
    }
    ember::EMTouchDispatcher* dispatcher = EMDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher) {
        return;
    }
    if (on) {
        // The last argument asks the dispatcher to swallow each touch that emTouchBegan claims, so
        // lower-priority targets do not get it.
        dispatcher->addTargetedDelegate(this, m_touchPriority, true);
    } else {
        dispatcher->removeDelegate(this);
    }
    m_touchRegistered = on;
}

bool BlockLayer::emTouchBegan(ember::EMTouch*, ember::EMEvent*)
{
    // Touches are blocked only while a fade or a move runs; at rest they pass on, even with the
    // layer registered.
    return m_fadingIn || m_fadingOut || m_leftMoving || m_rightMoving;
}

void BlockLayer::ShowSender(EMNode* node)
{
    if (node) {
        node->setVisible(true);
    }
}

void BlockLayer::HideSender(EMNode* node)
{
    if (node) {
        node->setVisible(false);
    }
}

void BlockLayer::OnFadeInDone(EMNode*)
{
    m_fadingIn = false;
    ReleaseCallbackObject();
}

void BlockLayer::OnFadeOutDone(EMNode*)
{
    m_fadingOut = false;
    ReleaseCallbackObject();
}

void BlockLayer::OnLeftCloudDone(EMNode* node)
{
    // The flag falls only for the cloud the layer holds now; a step from another node changes
    // nothing.
    if (node && node == m_leftCloud) {
        m_leftMoving = false;
    }
}

void BlockLayer::OnRightCloudDone(EMNode* node)
{
    if (node && node == m_rightCloud) {
        m_rightMoving = false;
    }
}

void BlockLayer::TakeCallbackObject(EMObject* object)
{
    // The new object is retained before the old one is released: if both are the same object, the
    // other order could free it in between.
    if (object) {
        object->retain();
    }
    ReleaseCallbackObject();
    m_callbackObject = object;
}

void BlockLayer::ReleaseCallbackObject()
{
    EM_SAFE_RELEASE_NULL(m_callbackObject);
}

void BlockLayer::Reset()
{
    ResetClouds();
    m_requestedNames.clear();
    m_loadedNames.clear();
    // Stops BuildClouds until a new round of requests has answered in full.
    m_cloudsReady = false;
}

void BlockLayer::ResetClouds()
{
    // Gives back the layer's own references and leaves the child list alone, so sprites already
    // added stay there until they are removed as children.
    EM_SAFE_RELEASE_NULL(m_leftCloud);
    EM_SAFE_RELEASE_NULL(m_rightCloud);
    m_leftOut = m_rightOut = m_leftIn = m_rightIn = EMCoord(0, 0);
    for (EMObject* texture : m_loadedTextures) {
        texture->release();
    }
    m_loadedTextures.clear();
}
