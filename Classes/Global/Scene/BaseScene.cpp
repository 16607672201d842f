/*
 * Builds the layers common to the scenes, guards them as a scene enters and leaves, and carries
 * the shared UI root from scene to scene. The layers are made in init and laid out from the UI
 * system's size, scale and origin. Entering turns touch swallowing on for mask and guide, and
 * leaving turns it off. Observer calls go to the notification centre, where the destructor drops
 * what is still registered.
 */
#include "BaseScene.h"

#include "BWUILayer.h"
#include "BWUISystem.h"
#include "EMActionManager.h"
#include "EMDirector.h"
#include "EMScheduler.h"
#include "EMSet.h"
#include "EMTextureCache.h"
#include "GuideLayer.h"

using ember::brightwork::BWNotificationCenter;
using ember::brightwork::BWUISystem;

BaseScene::~BaseScene()
{
    // A scene made and dropped without running would otherwise leave its registrations behind.
    RemoveAllObservers();
    removeAllChildren();
}

bool BaseScene::init()
{
    if (!ember::EMScene::init()) {
        return false;
    }
    // The derived class must set m_sceneType here; left at kSceneNone, init fails and CreateScene
    // returns null.
    InitSceneType();
    if (m_sceneType == kSceneNone) {
        return false;
    }
    // The UI system is made on first use; before its start it has the design size and scale 1.
    BWUISystem* ui = BWUISystem::GetInstance();
    if (!ui) {
        return false;
    }
    ember::EMLayerColor* color = ember::EMLayerColor::create();
    if (!color) {
        return false;
    }
    color->setColor(ember::emRgb8{ 255, 255, 255 });
    color->setOpacity(128);
    GuideLayer* guide = GuideLayer::create();
    if (!guide) {
        return false;
    }
    MaskLayer* mask = MaskLayer::create();
    if (!mask) {
        return false;
    }
    for (ember::EMNode* layer : { static_cast<ember::EMNode*>(color), static_cast<ember::EMNode*>(guide),
                                  static_cast<ember::EMNode*>(mask) }) {
        // Size, scale and position together make each layer cover the UI area: a UI size of 960 x
        // 640 at scale 2 covers 1920 x 1280 from the UI origin.
        layer->setIgnoreAnchorPointForPosition(true);
        layer->setContentSize(ui->GetUISize());
        layer->setAnchorPoint(ember::EMCoord(0, 0));
        layer->setScale(ui->GetUIScale());
        layer->setPosition(ui->GetUIOrigin());
    }
    // The guide's mask and indicator layers take the guide layer's size when they are built.
    if (!guide->CreateMask()) {
        return false;
    }
    // These plain pointers hold no reference of their own; the layers live as children of the
    // scene.
    m_colorLayer = color;
    m_guideLayer = guide;
    m_maskLayer = mask;
    mask->SetSwallowTouches(true);
    mask->SetDelegate(this);
    guide->SetSwallowTouches(true);
    addChild(color, kColorLayerZ);
    addChild(guide, kGuideLayerZ);
    addChild(mask, kMaskLayerZ);
    return true;
}

void BaseScene::onEnter()
{
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
    if (m_maskLayer) {
        // Needed again although init set it, because onExit switches it off and a scene can be
        // entered more than once.
        m_maskLayer->SetSwallowTouches(true);
    }
    if (m_guideLayer) {
        m_guideLayer->SetSwallowTouches(true);
    }
    ember::EMScene::onEnter();
}

void BaseScene::onExit()
{
    if (m_maskLayer) {
        // A fade or other action still running on the layer ends here without completing.
        m_maskLayer->stopAllActions();
        m_maskLayer->SetSwallowTouches(false);
    }
    if (m_guideLayer) {
        m_guideLayer->stopAllActions();
        m_guideLayer->SetSwallowTouches(false);
    }
    ember::EMScene::onExit();
}

void BaseScene::AddObserver(const char* name)
{
    BWNotificationCenter::GetInstance()->AddObserver(this, name);
}

void BaseScene::RemoveObserver(const char* name)
{
    BWNotificationCenter::GetInstance()->RemoveObserver(this, name);
}

void BaseScene::RemoveAllObservers()
{
    // A centre deleted by the soft reset took every registration with it.
    if (BWNotificationCenter::HasInstance()) {
        BWNotificationCenter::GetInstance()->RemoveObserverFromAll(this);
    }
}

void BaseScene::PostNotification(const char* name, ember::EMObject* data)
{
    BWNotificationCenter::GetInstance()->PostNotification(name, data);
}

void BaseScene::AttachUIRoot()
{
    if (!BWUISystem::HasInstance()) {
        return;
    }
    ember::brightwork::BWUILayer* root = BWUISystem::GetInstance()->GetRootLayer();
    if (!root) {
        return;
    }
    ember::EMDirector* director = ember::EMDirector::sharedDirector();
    // Both calls act on the whole director, not just on the root's nodes, and return the targets
    // they stopped. The sets are retained so that they last until the resume below.
    ember::EMSet* actions = director->getActionManager()->pauseAllRunningActions();
    ember::EMSet* timers = director->getScheduler()->pauseAllTargets();
    if (actions) {
        actions->retain();
    }
    if (timers) {
        timers->retain();
    }
    // Leaving the old parent drops that parent's reference; without this one the root could be
    // deleted before addChild takes it.
    root->retain();
    if (root->getParent()) {
        // Passing true would stop the root's actions and timers for good, and the move has to keep
        // them.
        root->removeFromParentAndCleanup(false);
    }
    // Between the guide at 250000 and the colour layer at 0, so the black mask at 300000 also
    // covers open screens.
    addChild(root, kUIRootZ);
    root->release();
    // Only what the pause stopped goes on: targets paused before stay paused.
    if (actions) {
        director->getActionManager()->resumeTargets(actions);
        actions->release();
    }
    if (timers) {
        director->getScheduler()->resumeTargets(timers);
        timers->release();
    }
}
