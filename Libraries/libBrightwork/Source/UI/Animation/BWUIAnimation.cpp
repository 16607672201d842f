/*
 * Swaps the armature shown by a widget without a gap: the old one stays until the file set by
 * SetConfigFile has loaded and its armature has been created. SetConfigFile starts the load,
 * OnConfigFileLoaded finishes it, either later or inside the same call, and only then are the old
 * armature and its file let go. m_loading covers that span and blocks both a further file change
 * and Play.
 */
#include "BWUIAnimation.h"

#include "EMSpriteFrameCache.h"
#include "EMTextureCache.h"

namespace ember {
namespace brightwork {

using namespace ember::extension;

// The result is autoreleased, so a caller that wants to keep it must retain it or add it to a
// parent.
BWUIAnimation* BWUIAnimation::create()
{
    BWUIAnimation* animation = new BWUIAnimation();
    if (animation->init()) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

BWUIAnimation::~BWUIAnimation()
{
    // The armature goes first, so that it no longer uses the sheets and textures which the unloads
    // below remove.
    ReleaseArmature();
    if (!m_previousConfigFile.empty())
        UnloadConfigFile(m_previousConfigFile.c_str());
    if (!m_currentConfigFile.empty())
        UnloadConfigFile(m_currentConfigFile.c_str());
}

void BWUIAnimation::SetConfigFile(const char* file)
{
    if (!file || m_currentConfigFile == file)
        return;
    // A file set while another loads is dropped, not queued.
    if (m_loading)
        return;
    m_previousConfigFile = m_currentConfigFile;
    m_currentConfigFile = file;
    LoadConfigFile();
}

void BWUIAnimation::LoadConfigFile()
{
    if (m_currentConfigFile.empty())
        return;
    // Must be set before the request: a file that answers at once clears the flag inside the call,
    // and setting it afterwards would leave the widget loading for good.
    m_loading = true;
    // A file read before answers at once, inside this call.
    EMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfoAsync(
        m_currentConfigFile, this, armature_async_selector(BWUIAnimation::OnConfigFileLoaded));
}

void BWUIAnimation::OnConfigFileLoaded(const char* file, const char* key, const ArmatureSheetList& sheets,
                                       float progress)
{
    // An answer for a file other than the current one is ignored and leaves m_loading as it is.
    if (!file || m_currentConfigFile != file)
        return;
    m_loading = false;
    // emplace keeps the list already stored if this file was loaded before.
    m_sheetRegistry.emplace(m_currentConfigFile, sheets);

    // Only the last extension is cut and a folder stays in the name: "ui/hero.json" gives
    // "ui/hero".
    const size_t dot = m_currentConfigFile.rfind('.');
    const std::string name = dot == std::string::npos ? m_currentConfigFile : m_currentConfigFile.substr(0, dot);
    EMArmature* armature = EMArmature::create(name.c_str());
    if (!armature) {
        // The old armature stays; the same file may be set again to retry.
        m_currentConfigFile.clear();
        return;
    }

    // The new armature joins the old one's parent, which need not be this widget, so the parent
    // has to be read before ReleaseArmature detaches the old one. The first armature goes under
    // the widget itself.
    EMNode* parent = m_armature ? m_armature->getParent() : this;
    if (parent)
        parent->EMNode::addChild(armature);

    // The old file goes only now that the new armature stands.
    ReleaseArmature();
    if (!m_previousConfigFile.empty())
        UnloadConfigFile(m_previousConfigFile.c_str());

    m_armature = armature;
    // This reference is the widget's own; ReleaseArmature gives it back.
    m_armature->retain();
    // The anchor moves from the armature to the widget: the armature sits at the widget's origin
    // with a zero anchor, and the widget, now of the same size, takes over the original anchor.
    const EMCoord anchor = m_armature->getAnchorPoint();
    m_armature->setAnchorPoint(EMCoordZero);
    m_armature->setPosition(EMCoordZero);
    SetSize(m_armature->getContentSize());
    setAnchorPoint(anchor);

    if (m_delegate)
        m_delegate->OnAnimationLoaded(this);
    // m_armature is read again because the delegate may have set another file, and one that
    // answers at once has already replaced the armature.
    if (EMArmatureAnimation* animation = m_armature ? m_armature->getAnimation() : nullptr) {
        animation->setFrameEventCallback(this, frameEvent_selector(BWUIAnimation::OnFrameEvent));
        animation->setMovementEventCallback(this, movementEvent_selector(BWUIAnimation::OnMovementEvent));
    }
}

void BWUIAnimation::Play()
{
    if (m_playing || !m_armature || !m_armature->getAnimation() || m_loading)
        return;
    EMArmatureAnimation* animation = m_armature->getAnimation();
    // Without movements there is nothing to play, and the flag stays clear.
    if (!animation->getAnimationData() || animation->getAnimationData()->getMovementCount() == 0)
        return;
    animation->stop();
    animation->playByIndex(0, -1, -1, -1, 10000);
    m_playing = true;
}

void BWUIAnimation::Stop()
{
    if (!m_playing || !m_armature || !m_armature->getAnimation())
        return;
    m_armature->getAnimation()->stop();
    m_playing = false;
}

void BWUIAnimation::ReleaseArmature()
{
    if (!m_armature)
        return;
    if (EMArmatureAnimation* animation = m_armature->getAnimation()) {
        animation->stop();
        // Another holder may keep the armature alive, so it must not go on calling this widget.
        animation->setFrameEventCallback(nullptr, nullptr);
        animation->setMovementEventCallback(nullptr, nullptr);
    }
    m_armature->removeFromParentAndCleanup(true);
    m_armature->release();
    m_armature = nullptr;
}

void BWUIAnimation::UnloadConfigFile(const char* file)
{
    if (!file)
        return;
    EMArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(file);
    auto it = m_sheetRegistry.find(file);
    if (it == m_sheetRegistry.end())
        return;
    for (const auto& sheet : it->second)
        EMSpriteFrameCache::sharedSpriteFrameCache()->removeFramesFromPlist(sheet.first.c_str());
    // The sweep comes after the frames are dropped and takes no file name, so it is not limited to
    // this file's textures.
    EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

} // namespace brightwork
} // namespace ember
