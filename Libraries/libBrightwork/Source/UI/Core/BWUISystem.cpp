/*
 * Scales a 960 by 640 design to the frame, builds the root layer with six stacked screens, and
 * answers lookups across them. Initialize must run before lookups can find anything; it works out
 * scale, size and origin first, because AddScreen applies them to each new screen. The screen list
 * runs from bottom to top, so hit tests and path searches walk it backwards. The system also keeps
 * unowned widget pointers, cleared through ForgetWidget, and finds and plays the click sound.
 */
#include "BWUISystem.h"

#include "BWUIInputManager.h"
#include "BWUILoader.h"
#include "BWUIWidgetBuilderFactory.h"
#include "BWUILayerNode.h"
#include "BWUIScreen.h"
#include "BWUIScreenOperator.h"
#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "EmberAudio.h"

namespace ember {
namespace brightwork {

const EMExtent& BWUISystem::GetDesignSize()
{
    static const EMExtent kDesign(960, 640);
    return kDesign;
}

BWUISystem::~BWUISystem()
{
    // Off the list first: a screen's own destruction asks every listed screen to forget it.
    std::vector<BWUIScreen*> screens;
    screens.swap(m_screens);
    for (BWUIScreen* s : screens) {
        s->removeAllChildrenWithCleanup(true);
        s->removeFromParentAndCleanup(true);
        s->release();
    }
    if (EMNode* root = BWUILayerAsNode(m_rootLayer)) {
        root->removeAllChildrenWithCleanup(true);
        root->removeFromParentAndCleanup(true);
        root->release();
        m_rootLayer = nullptr;
    }
    // Destroyed after the root layer, whose onExit may still cancel held touches through the input
    // manager and the dispatcher.
    BWUIInputManager::DestroyInstance();
    BWUIEventDispatcher::DestroyInstance();
    BWUILoader::DestroyInstance();
    BWUIWidgetBuilderFactory::DestroyInstance();
    BWUIScreenOperatorManager::DestroyInstance();
    UnloadClickSound();
}

bool BWUISystem::Initialize(float frameWidth, float frameHeight, int fitMode)
{
    // Later calls change nothing, even with another frame size.
    if (m_initialized) {
        return true;
    }
    const EMExtent& design = GetDesignSize();
    m_fitMode = fitMode;
    m_frameSize = EMExtent(frameWidth, frameHeight);
    m_landscape = frameWidth < frameHeight ? 0 : 1;
    m_scaleX = frameWidth / design.width;
    m_scaleY = frameHeight / design.height;
    if (!m_frameSize.equals(design)) {
        // The smaller of the two scales is taken, so the whole design fits: 1920x1080 gives 2 and
        // 1.6875, and 1.6875 is used.
        m_uiScale = (frameWidth / frameHeight <= design.width / design.height) ? m_scaleX : m_scaleY;
    }
    m_uiSize = design;
    // The axis with room to spare grows in UI units: at 1920x1080 the width becomes 2 * 960 /
    // 1.6875, about 1138, and fills the frame. A 1024x768 frame has scales 1.067 and 1.2, so mode
    // 0 raises the height to 720, while other modes leave it at 640.
    if (m_scaleX < m_scaleY) {
        if (fitMode == 0) {
            m_uiSize.height = m_scaleY * design.height / m_uiScale;
        }
    } else {
        m_uiSize.width = m_scaleX * design.width / m_uiScale;
    }
    // At 1024x768 the 640 units cover about 682.7 pixels, so y starts at (768 - 682.7) / 2, about
    // 43.
    if (fitMode == 1) {
        if (m_landscape) {
            m_uiOrigin.y = (frameHeight - m_uiSize.height * m_uiScale) * 0.5f;
        } else {
            m_uiOrigin.x = (frameWidth - m_uiSize.width * m_uiScale) * 0.5f;
        }
    }
    if (!m_rootLayer) {
        m_rootLayer = BWUILayerCreateRetained();
        if (EMNode* root = BWUILayerAsNode(m_rootLayer)) {
            root->setAnchorPoint(EMCoord(0, 0));
        }
    }
    BWUIScreenOperatorManager* ops = BWUIScreenOperatorManager::GetInstance();
    int z = 0;
    for (int kind = 1; kind <= 6; ++kind) {
        BWUIScreenOperator* op = ops->GetOperator(kind);
        BWUIScreen* screen = nullptr;
        switch (kind) {
        case 1: screen = BWUIContainScreen::create(); break;
        case 2: screen = BWUIGuideScreen::create(); break;
        case 3: screen = BWUIHintScreen::create(); break;
        case 4: screen = BWUIPopupScreen::create(); break;
        case 5: screen = BWUIModalScreen::create(); break;
        default: screen = BWUIDragScreen::create(); break;
        }
        // A screen whose class does not fit its operator is left out and uses up no z-order.
        if (op && screen && op->Attach(screen)) {
            AddScreen(screen, ++z);
        }
    }
    m_initialized = true;
    return true;
}

void BWUISystem::AddScreen(BWUIScreen* screen, int zOrder)
{
    if (!screen || !m_rootLayer) {
        return;
    }
    // This reference belongs to m_screens and is given back in the destructor.
    screen->retain();
    screen->SetSize(m_uiSize);
    screen->setAnchorPoint(EMCoord(0, 0));
    screen->setScale(m_uiScale);
    screen->setPosition(m_uiOrigin);
    m_screens.push_back(screen);
    BWUILayerAsNode(m_rootLayer)->addChild(screen, zOrder);
}

BWUIWidget* BWUISystem::HitTest(const EMCoord& point)
{
    // Topmost screen first; a capture in a lower screen counts only when no visible screen above
    // it is hit.
    for (auto it = m_screens.rbegin(); it != m_screens.rend(); ++it) {
        BWUIScreen* s = *it;
        if (!s->IsVisible()) {
            continue;
        }
        if (BWUIWidget* hit = s->HitTest(point)) {
            return hit;
        }
    }
    return nullptr;
}

BWUIWidget* BWUISystem::FindWidget(const char* path)
{
    for (auto it = m_screens.rbegin(); it != m_screens.rend(); ++it) {
        // Hidden screens are searched too, and the topmost match wins if a path occurs twice.
        if (BWUIWidget* w = (*it)->GetWidgetByPath(path)) {
            return w;
        }
    }
    return nullptr;
}

void BWUISystem::ForgetWidget(BWUIWidget* widget)
{
    for (BWUIScreen* s : m_screens) {
        s->ForgetWidget(widget);
    }
    m_keyboardConfirms.erase(widget);
}

void BWUISystem::AddKeyboardConfirm(const BWUIWidget* widget)
{
    if (widget) {
        m_keyboardConfirms.insert(widget);
    }
}

void BWUISystem::RemoveKeyboardConfirm(const BWUIWidget* widget)
{
    m_keyboardConfirms.erase(widget);
}

void BWUISystem::SetDefaultFontFile(const char* file)
{
    // Null or empty keeps the file set before.
    if (file && *file) {
        m_defaultFontFile = file;
    }
}

void BWUISystem::SetClickSoundFile(const char* file)
{
    if (file && *file) {
        m_clickSoundFile = file;
    }
}

std::string BWUISystem::GetSoundFilePath(const char* name)
{
    if (!name || !*name) {
        return std::string();
    }
    const EMResourceInfo* info = EMResourceManager::sharedResourceManager()->findResource(name);
    EMFileUtils* fileUtils = EMFileUtils::sharedFileUtils();
    EMPlatformFileProtocol* files = fileUtils;
    if (!info || !files) {
        return std::string();
    }
    // A sound's catalogue entry names its own file as its package: the audio engine opens it by
    // path. (The source path is the loose-file name in the build's folders, not in the bundle.)
    std::string path = files->getResourceRootPath() + files->getPackageDirectory(7) + info->package;
    // The resource root takes precedence over the bundle when both hold the file.
    if (files->isFileExist(path.c_str())) {
        return path;
    }
    path = files->getBundleRootPath() + info->package;
    if (files->isResourceExist(path.c_str())) {
        return path;
    }
    return std::string();
}

unsigned int BWUISystem::PlayClickSound()
{
    // Zero is returned without calling the audio engine when the sound is off or its file is not
    // found.
    if (!m_clickSoundEnabled) {
        return 0;
    }
    const std::string path = GetSoundFilePath(m_clickSoundFile.c_str());
    if (path.empty()) {
        return 0;
    }
    return ::EmberAudio::AudioEngine::sharedEngine()->playEffect(path.c_str(), false);
}

void BWUISystem::UnloadClickSound()
{
    // Looked up as in PlayClickSound, so that the engine is given the same path to unload.
    const std::string path = GetSoundFilePath(m_clickSoundFile.c_str());
    if (!path.empty()) {
        ::EmberAudio::AudioEngine::sharedEngine()->unloadEffect(path.c_str());
    }
}

} // namespace brightwork
} // namespace ember
