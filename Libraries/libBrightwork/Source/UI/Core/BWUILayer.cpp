/*
 * Receives the engine's touches for the whole UI and passes them to the input manager, which
 * decides whether a new touch is claimed. The layer is registered with the touch dispatcher only
 * between onEnter and onExit, and leaving also ends a touch still held. A block layer made in init
 * sits far above the screens and is switched and coloured through the setters. The free functions
 * at the end serve code that knows the layer only as a node.
 */
#include "BWUILayer.h"

#include "BWUIBlockLayer.h"
#include "BWUIInputManager.h"
#include "CCritSec.h"
#include "EMDirector.h"
#include "EMTouchDispatcher.h"

namespace ember {
namespace brightwork {

namespace {
// The one lock of the four touch handlers; nothing else takes it.
CCritSec& TouchLock()
{
    // A widget handler runs under this lock; if it takes the layer out of the scene, onExit locks
    // again, which works because the lock is recursive.
    static CCritSec lock;
    return lock;
}
} // namespace

BWUILayer* BWUILayer::create()
{
    BWUILayer* l = new BWUILayer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool BWUILayer::init()
{
    // Without a block layer m_blockLayer stays null and both setters below do nothing.
    if (BWUIBlockLayer* block = BWUIBlockLayer::create()) {
        block->setTouchMode(emTouchesOneByOne);
        block->setTouchEnabled(true);
        block->setTouchPriority(-1000);
        addChild(block, 2000000);
        m_blockLayer = block;
    }
    return initWithColor(emRgba8{ 0, 0, 0, 0 });
}

void BWUILayer::onEnter()
{
    EMLayerColor::onEnter();
    if (EMDirector* d = EMDirector::sharedDirector()) {
        if (d->getTouchDispatcher()) {
            d->getTouchDispatcher()->addTargetedDelegate(this, -500, true);
        }
    }
}

void BWUILayer::onExit()
{
    if (EMDirector* d = EMDirector::sharedDirector()) {
        if (d->getTouchDispatcher()) {
            d->getTouchDispatcher()->removeDelegate(this);
        }
    }
    // The dispatcher drops the claimed touch with the delegate, so its end would never come and the
    // held entry would swallow every later touch: end it here, outside the UI.
    if (BWUIInputManager::HasInstance()) {
        CCritSecLocker lock(TouchLock());
        BWUIInputManager::GetInstance()->CancelHeldTouches();
    }
    EMLayerColor::onExit();
}

bool BWUILayer::emTouchBegan(EMTouch* touch, EMEvent*)
{
    if (!touch) {
        return false;
    }
    CCritSecLocker lock(TouchLock());
    return BWUIInputManager::GetInstance()->OnTouchBegan(touch);
}

void BWUILayer::emTouchMoved(EMTouch* touch, EMEvent*)
{
    if (!touch) {
        return;
    }
    CCritSecLocker lock(TouchLock());
    BWUIInputManager::GetInstance()->OnTouchMoved(touch);
}

void BWUILayer::emTouchEnded(EMTouch* touch, EMEvent*)
{
    if (!touch) {
        return;
    }
    CCritSecLocker lock(TouchLock());
    BWUIInputManager::GetInstance()->OnTouchEnded(touch);
}

void BWUILayer::emTouchCancelled(EMTouch* touch, EMEvent*)
{
    if (!touch) {
        return;
    }
    CCritSecLocker lock(TouchLock());
    BWUIInputManager::GetInstance()->OnTouchCancelled(touch);
}

void BWUILayer::SetInputBlocked(bool blocked)
{
    if (!m_blockLayer) {
        return;
    }
    m_blockLayer->setTouchMode(emTouchesOneByOne);
    m_blockLayer->setTouchPriority(-1000);
    m_blockLayer->setTouchEnabled(blocked);
    // Visibility follows the touch state, so the block colour shows only while blocking.
    m_blockLayer->setVisible(blocked);
}

void BWUILayer::SetBlockColor(unsigned int value)
{
    if (!m_blockLayer) {
        return;
    }
    // For example 0x80FF0000 gives opacity 128, red 0, green 0 and blue 255.
    m_blockLayer->setOpacity((unsigned char)((value >> 24) & 0xFF));
    m_blockLayer->setColor(emRgb8{ (unsigned char)(value & 0xFF), (unsigned char)((value >> 8) & 0xFF),
                                   (unsigned char)((value >> 16) & 0xFF) });
}

} // namespace brightwork
} // namespace ember

namespace ember {
namespace brightwork {

BWUILayer* BWUILayerCreateRetained()
{
    BWUILayer* l = BWUILayer::create();
    if (l) {
        l->retain();
    }
    return l;
}

// The conversion needs the full class, which BWUILayerNode.h only declares; null stays null.
EMNode* BWUILayerAsNode(BWUILayer* layer) { return layer; }

} // namespace brightwork
} // namespace ember
