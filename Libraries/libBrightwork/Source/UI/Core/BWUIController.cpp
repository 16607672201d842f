/*
 * Carries a screen through its life. Open starts the layout read or, once the window exists, a
 * fresh request for its images; the answers in _OnLayoutFileRead and _OnTextureLoaded lead through
 * _AyalysisConfig to RunOpenAction, and the steps of that sequence finish the open. Close runs a
 * second sequence, whose last step gives the textures back while the window stays for the next
 * open. The state flags decide which calls are accepted, and after Destroy a late load answer does
 * nothing but lift the input block.
 */
#include "BWUIController.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "BWBundle.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BWUIFrame.h"
#include "BWUILayer.h"
#include "BWUILoader.h"
#include "BWUIScreen.h"
#include "BWUIScreenOperator.h"
#include "BWUISystem.h"
#include "BWUIWindow.h"
#include "BWXmlUtil.h"
#include "EMCallFunc.h"
#include "EMDirector.h"
#include "EMFadeTo.h"
#include "EMResourceManager.h"
#include "EMScaleTo.h"
#include "EMScheduler.h"
#include "EMSequence.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

namespace ember {
namespace brightwork {

namespace {

// A step of an effect sequence that calls the controller without retaining it: the controller
// holds its sequences, and a retaining step would keep both alive for good.
class ControllerStep : public EMCallFunc
{
public:
    static ControllerStep* create(EMObject* target, CallFuncSelector selector)
    {
        ControllerStep* s = new ControllerStep();
        s->m_pSelectorTarget = target;
        s->m_pCallFunc = selector;
        s->autorelease();
        return s;
    }
    // The target was never retained, so it is cleared here to keep the base part from giving back
    // a reference that was not taken.
    ~ControllerStep() override { m_pSelectorTarget = nullptr; }
};

#define BW_STEP(fn) ControllerStep::create(this, static_cast<CallFuncSelector>(&BWUIController::fn))

} // namespace

void BWUIController::Observer::OnNotification(const char* name, EMObject* data)
{
    m_owner->HandleNotification(name, data);
}

BWUIController::BWUIController(const char* layoutFile, const char* windowId, BWBundle* bundle)
{
    if (layoutFile && *layoutFile && windowId && *windowId) {
        m_layoutFile = layoutFile;
        m_windowId = windowId;
    }
    SetBundle(bundle);
    RebuildOpenAction();
    RebuildCloseAction();
}

BWUIController::~BWUIController()
{
    EM_SAFE_RELEASE(m_bundle);
    EM_SAFE_RELEASE(m_openAction);
    EM_SAFE_RELEASE(m_closeAction);
    ReleaseLoadedTextures();
    FreeLayoutText();
    if (m_window) {
        m_window->removeFromParentAndCleanup(true);
        EM_SAFE_RELEASE_NULL(m_window);
    }
    // Comes last, once the textures and the window have been let go, so that images nobody else
    // holds can leave the cache too.
    EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

void BWUIController::HandleNotification(const char* name, EMObject* data)
{
    if (!m_destroyed) {
        OnNotification(name, data);
    }
}

void BWUIController::SetBundle(BWBundle* bundle)
{
    // The new bundle is retained before the old one is released, so passing the bundle already
    // held cannot free it.
    if (bundle) {
        bundle->retain();
    }
    EM_SAFE_RELEASE(m_bundle);
    m_bundle = bundle;
}

// ---- input block and window state ----

void BWUIController::SetInputBlocked(bool on)
{
    if (!BWUISystem::HasInstance()) {
        return;
    }
    BWUILayer* root = BWUISystem::GetInstance()->GetRootLayer();
    if (root && root->getParent()) {
        root->SetInputBlocked(on);
    }
}

void BWUIController::DisableWindow()
{
    if (m_window) {
        m_window->SetEnabled(false, false, false);
    }
}

void BWUIController::ReleaseLoadedTextures()
{
    for (EMTexture2D* t : m_loadedTextures) {
        t->release();
    }
    m_loadedTextures.clear();
}

void BWUIController::FreeLayoutText()
{
    delete[] m_layoutText;
    m_layoutText = nullptr;
}

void BWUIController::RequestImages()
{
    EMResourceManager* rm = EMResourceManager::sharedResourceManager();
    // A cached image answers at once, so the last answer may open the window inside this loop:
    // walk a copy of the names.
    const std::vector<std::string> names = m_imageList;
    for (const std::string& name : names) {
        rm->addTextureAsync(name.c_str(), this, textureloaded_selector(BWUIController::_OnTextureLoaded));
    }
}

// ---- open and close ----

bool BWUIController::Open(int effect)
{
    if (m_opened || m_destroyed || m_opening || m_closing) {
        return false;
    }
    m_opening = true;
    // The sequence is kept and run again on later opens; only another effect needs a new one.
    if (effect != m_openEffect) {
        m_openEffect = effect;
        RebuildOpenAction();
    }
    // One call after 3 seconds that logs images still outstanding; the open itself does not wait
    // for it.
    EMDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(BWUIController::_OnCheckTextureLoaded), this, 0, 0, 3.0f, false);
    SetInputBlocked(true);
    // A later open: the window is still there, but StepCloseEnd gave the textures back, so the
    // images are requested again before the effect runs.
    if (m_layoutLoaded && m_window) {
        DisableWindow();
        ReleaseLoadedTextures();
        m_failedImages.clear();
        if (m_imageList.empty()) {
            RunOpenAction();
        } else {
            RequestImages();
        }
        return true;
    }
    LoadLayout();
    return true;
}

bool BWUIController::Close(int effect)
{
    if (!m_opened || m_destroyed || m_opening || m_closing) {
        return false;
    }
    DisableWindow();
    m_closing = true;
    if (effect != m_closeEffect) {
        m_closeEffect = effect;
        RebuildCloseAction();
    }
    RunCloseAction();
    return true;
}

void BWUIController::LoadLayout()
{
    if (m_window) {
        return;
    }
    EMResourceManager::sharedResourceManager()->loadFileAsync(m_layoutFile.c_str(), this,
                                                              fileloaded_selector(BWUIController::_OnLayoutFileRead));
}

// ---- loads ----

void BWUIController::_OnLayoutFileRead(const char* name, unsigned char* data, int size)
{
    // After Destroy nothing is kept; the block that the open set is let go.
    if (m_destroyed || !name || !data || size <= 0) {
        SetInputBlocked(false);
        return;
    }
    FreeLayoutText();
    // One byte more for the closing zero: 5 bytes read give an array of 6 with the zero at index
    // 5. The copy is taken before the parse below, which may write into the delivered bytes.
    m_layoutText = new char[size_t(size) + 1];
    std::memcpy(m_layoutText, data, size_t(size));
    m_layoutText[size] = '\0';

    // The delivered bytes are parsed in place for the image names only: the loader frees them
    // when this returns; the window is built from the copy.
    {
        std::unique_ptr<BWXmlUtil::Document> doc(new BWXmlUtil::Document());
        if (!BWXmlUtil::ParseXml(doc.get(), reinterpret_cast<char*>(data))) {
            SetInputBlocked(false);
            return;
        }
        BWUILoader::GetInstance()->GetWindowTextureFiles(doc.get(), m_windowId.c_str(), m_imageList);
    }
    // _OnTextureLoaded compares the number of answers with the length of this list, so each name
    // may stand in it only once. The first of its kind keeps its place: a, b, a becomes a, b. The
    // set stores its own copy, so n is still whole when it is moved.
    std::unordered_set<std::string> seen;
    std::vector<std::string> unique;
    for (std::string& n : m_imageList) {
        if (seen.insert(n).second) {
            unique.push_back(std::move(n));
        }
    }
    m_imageList.swap(unique);
    ReleaseLoadedTextures();
    m_failedImages.clear();
    if (m_imageList.empty()) {
        _AyalysisConfig();
        RunOpenAction();
    } else {
        RequestImages();
    }
}

void BWUIController::_OnTextureLoaded(EMTexture2D* texture, const char* path, const char* plistName,
                                      const char* resourceName, bool isSheet)
{
    if (m_destroyed) {
        SetInputBlocked(false);
        return;
    }
    if (texture) {
        texture->retain();
        m_loadedTextures.push_back(texture);
    } else {
        m_failedImages.emplace_back(path ? path : "");
        BW_LOG_ERROR("Texture File %s Load Failure!", path ? path : "");
    }
    // Each answer adds one entry to one of the two lists, so the sum counts answers. With 3 images
    // and 1 failure, 1 + 2 equals 3 and the open goes on without that picture. _AyalysisConfig has
    // to run first, since it builds the window whose frame the effect needs.
    if (m_failedImages.size() + m_loadedTextures.size() == m_imageList.size()) {
        _AyalysisConfig();
        RunOpenAction();
    }
}

// Builds the window from the kept text the first time; on a later open it only hides and disables
// the one it has. Without a window or a frame it lifts the input block and leaves, and the
// RunOpenAction that follows in the callers then does nothing.
void BWUIController::_AyalysisConfig()
{
    bool built = false;
    if (!m_window) {
        if (!m_layoutText) {
            SetInputBlocked(false);
            return;
        }
        std::unique_ptr<BWXmlUtil::Document> doc(new BWXmlUtil::Document());
        if (BWXmlUtil::ParseXml(doc.get(), m_layoutText)) {
            if (BWUIWindow* w = BWUILoader::GetInstance()->LoadWindow(doc.get(), m_windowId.c_str())) {
                w->retain();
                m_window = w;
                built = true;
            }
            // The document was parsed in place and may point into m_layoutText, so it has to go
            // before the text is freed.
            doc.reset();
            FreeLayoutText();
        }
        if (m_window) {
            m_frame = nullptr;
            // A frame is taken only when it is the window's sole widget; with 2 widgets, or 1 of
            // another type, m_frame stays null and no effect can run.
            if (m_window->GetWidgetCount() == 1) {
                m_frame = dynamic_cast<BWUIFrame*>(m_window->GetFirstWidget());
            }
            m_layoutLoaded = true;
        } else {
            BW_LOG_ERROR("Layout Config [%s] Analysis Fail! Window ID : [%s].", m_layoutFile.c_str(),
                         m_windowId.c_str());
        }
    }
    if (!m_window || !m_frame) {
        SetInputBlocked(false);
        return;
    }
    m_window->SetVisible(false);
    m_frame->SetVisible(false);
    if (!m_window->GetParentWidget() && !m_window->getParent()) {
        BWUIContainScreenOperator* op = BWUIScreenOperatorManager::GetInstance()->GetContainOperator();
        if (BWUIScreen* screen = op ? op->GetScreen() : nullptr) {
            screen->AddWidget(m_window);
        }
    }
    DisableWindow();
    // Only for a window just built: it is enabled while _OnLayoutLoaded runs, then disabled again
    // until StepOpenEnd.
    if (built) {
        m_window->SetEnabled(true, false, false);
        _OnLayoutLoaded();
        DisableWindow();
    }
}

void BWUIController::_OnCheckTextureLoaded(float dt)
{
    if (!m_imageList.empty() && m_imageList.size() != m_loadedTextures.size()) {
        for (const std::string& name : m_imageList) {
            const bool loaded = std::any_of(m_loadedTextures.begin(), m_loadedTextures.end(),
                                            [&](EMTexture2D* t) { return name == t->getResourceName(); });
            if (!loaded) {
                BW_LOG_ERROR("Texute loaded time more than 3 seconds: %s in controller:%s", name.c_str(),
                             m_windowId.c_str());
            }
        }
    }
    EMDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(BWUIController::_OnCheckTextureLoaded), this);
}

// ---- destruction ----

void BWUIController::Destroy()
{
    m_destroyed = true;
    if (BWNotificationCenter::HasInstance()) {
        BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&m_observer);
    }
    // The hook runs while the window still stands, so an override can still reach its widgets.
    _OnDestroy();
    if (m_window && m_frame) {
        m_frame->stopAllActions();
    }
    // A stopped open effect never reaches its end, which lets the block go.
    if (m_opening) {
        SetInputBlocked(false);
    }
    EM_SAFE_RELEASE_NULL(m_openAction);
    EM_SAFE_RELEASE_NULL(m_closeAction);
    FreeLayoutText();
    if (m_window) {
        m_window->removeFromParentAndCleanup(true);
        EM_SAFE_RELEASE_NULL(m_window);
        m_frame = nullptr;
    }
    ReleaseLoadedTextures();
    m_imageList.clear();
}

// ---- effects ----

void BWUIController::RunOpenAction()
{
    if (m_window && m_frame && m_openAction && !m_effectRunning) {
        m_frame->runAction(m_openAction);
    }
}

void BWUIController::RunCloseAction()
{
    if (m_window && m_frame && m_closeAction && !m_effectRunning) {
        m_frame->runAction(m_closeAction);
    }
}

void BWUIController::RebuildOpenAction()
{
    // The frame may still be running the old sequence, so its actions stop before that sequence is
    // released.
    if (m_window && m_frame) {
        m_frame->stopAllActions();
    }
    EM_SAFE_RELEASE_NULL(m_openAction);
    m_openAction = BuildOpenAction(m_openEffect);
    EM_SAFE_RETAIN(m_openAction);
}

void BWUIController::RebuildCloseAction()
{
    if (m_window && m_frame) {
        m_frame->stopAllActions();
    }
    EM_SAFE_RELEASE_NULL(m_closeAction);
    m_closeAction = BuildCloseAction(m_closeEffect);
    EM_SAFE_RETAIN(m_closeAction);
}

EMFiniteTimeAction* BWUIController::BuildOpenAction(int effect)
{
    switch (effect) {
    case kBWEffectScale:
        // Grows from the 0 set by StepShowScaled to 1.1 in 0.15 seconds and settles at 1.0 in
        // another 0.05, so 0.2 in all. StepOpenEnd has to come last, since it enables the window
        // and lifts the input block.
        return EMSequence::create(BW_STEP(StepOpenBegin), BW_STEP(StepShowScaled), EMScaleTo::create(0.15f, 1.1f),
                                  EMScaleTo::create(0.05f, 1.0f), BW_STEP(StepOpenEnd), nullptr);
    case kBWEffectFade:
        return EMSequence::create(BW_STEP(StepOpenBegin), BW_STEP(StepShowFaded), EMFadeIn::create(0.1f),
                                  BW_STEP(StepOpenEnd), nullptr);
    default:
        return EMSequence::create(BW_STEP(StepOpenBegin), BW_STEP(StepShow), BW_STEP(StepOpenEnd), nullptr);
    }
}

EMFiniteTimeAction* BWUIController::BuildCloseAction(int effect)
{
    switch (effect) {
    case kBWEffectScale:
        // Swells to 1.1 in 0.05 seconds, then shrinks to 0 in 0.15. The anchor is centred first,
        // because the screen may have been opened with an effect that left it elsewhere.
        return EMSequence::create(BW_STEP(StepCloseBegin), BW_STEP(StepCloseAnchor), EMScaleTo::create(0.05f, 1.1f),
                                  EMScaleTo::create(0.15f, 0.0f), BW_STEP(StepHide), BW_STEP(StepCloseEnd), nullptr);
    case kBWEffectFade:
        return EMSequence::create(BW_STEP(StepCloseBegin), EMFadeOut::create(0.1f), BW_STEP(StepHide),
                                  BW_STEP(StepCloseEnd), nullptr);
    default:
        return EMSequence::create(BW_STEP(StepCloseBegin), BW_STEP(StepHide), BW_STEP(StepCloseEnd), nullptr);
    }
}

void BWUIController::StepOpenBegin()
{
    m_effectRunning = true;
    _OnOpenBegin();
}

void BWUIController::StepShow()
{
    if (BWUIWidget* w = m_frame ? m_frame->GetParentWidget() : nullptr) {
        w->SetVisible(true);
    }
    if (m_frame) {
        m_frame->SetVisible(true);
    }
}

namespace {

// The scale effects grow and shrink the frame about its centre; a frame placed by another anchor
// (a full-screen one at its corner) keeps its place, else it would jump by half its size.
void CentreAnchorInPlace(BWUIWidget* frame)
{
    // Moving the anchor alone would shift the frame, so the position moves by the same distance,
    // scale included. A 960 by 640 frame at (0, 0) with anchor (0, 0) and scale 1 goes to (480,
    // 320) and covers the same area.
    const EMCoord anchor = frame->getAnchorPoint();
    if (anchor.x == 0.5f && anchor.y == 0.5f) {
        return;
    }
    const EMExtent& size = frame->getContentSize();
    const EMCoord at = frame->getPosition();
    frame->setAnchorPoint(EMCoord(0.5f, 0.5f));
    frame->setPosition(EMCoord(at.x + (0.5f - anchor.x) * size.width * frame->getScaleX(),
                               at.y + (0.5f - anchor.y) * size.height * frame->getScaleY()));
}

} // namespace

void BWUIController::StepShowScaled()
{
    if (BWUIWidget* w = m_frame ? m_frame->GetParentWidget() : nullptr) {
        w->SetVisible(true);
    }
    if (m_frame) {
        // Has to come before the scale drops to 0: the shift is multiplied by the scale and would
        // be 0 afterwards. The scale in turn is set before the frame is shown, so no full-size
        // picture flashes up.
        CentreAnchorInPlace(m_frame);
        m_frame->setScale(0.0f);
        m_frame->SetVisible(true);
    }
}

void BWUIController::StepShowFaded()
{
    if (BWUIWidget* w = m_frame ? m_frame->GetParentWidget() : nullptr) {
        w->SetVisible(true);
    }
    if (m_frame) {
        m_frame->setOpacity(0);
        m_frame->SetVisible(true);
    }
}

void BWUIController::StepOpenEnd()
{
    // The flags change before _OnOpened, so the hook finds IsOpened true and IsOpening false.
    // Input is let through last, once the hook is done.
    m_opened = true;
    m_opening = false;
    if (m_window) {
        m_window->SetEnabled(true, false, false);
    }
    _OnOpened();
    m_effectRunning = false;
    SetInputBlocked(false);
}

void BWUIController::StepCloseBegin()
{
    m_effectRunning = true;
    _OnCloseBegin();
}

void BWUIController::StepCloseAnchor()
{
    if (m_frame) {
        CentreAnchorInPlace(m_frame);
    }
}

void BWUIController::StepHide()
{
    if (m_window) {
        m_window->SetVisible(false);
    }
    if (m_frame) {
        m_frame->SetVisible(false);
    }
}

void BWUIController::StepCloseEnd()
{
    // Only the image references go; the window stays for the next Open. m_effectRunning falls
    // last, so IsActive still answers true while _OnClosed runs.
    ReleaseLoadedTextures();
    m_opened = false;
    m_closing = false;
    _OnClosed();
    m_effectRunning = false;
}

} // namespace brightwork
} // namespace ember
