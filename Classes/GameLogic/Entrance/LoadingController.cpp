/*
 * Turns a reported loading step into the position of a progress bar and of an animation beside it,
 * and announces when the window has opened and closed. A step arrives as the "loading_step" number
 * of a bundle; OnNotification unpacks it and ShowStep places both widgets. _FindWidgets has to run
 * before _OnInit, which registers this object with the animation that was found. Any of the
 * widgets may be missing, so each use tests its pointer first.
 */
#include "LoadingController.h"

#include <algorithm>
#include <cstring>

#include "BWBundle.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "LanguageConfig.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAnimation;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;

namespace {

const char* const kBarPath = "LoadingWnd/LoadingFrame/LoadingPanel/ProgressBar";
const char* const kAnimationPath = "LoadingWnd/LoadingFrame/LoadingPanel/LoadingAnim";
const char* const kTipPath = "LoadingWnd/LoadingFrame/Label_Tip";

} // namespace

LoadingController::LoadingController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // Observed from construction on, so a step can arrive before the widgets are found; ShowStep
    // then returns at its null test.
    AddObserver("on_loading_percentage_changed");
}

void LoadingController::_FindWidgets()
{
    m_progressBar = FindWidgetAs<BWUIProgressView>(kBarPath);
    m_animation = FindWidgetAs<BWUIAnimation>(kAnimationPath);
    m_tipLabel = FindWidgetAs<BWUIRichLabel>(kTipPath);
}

void LoadingController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
}

void LoadingController::_OnInit()
{
    if (m_animation) {
        m_animation->SetDelegate(this);
    }
}

void LoadingController::OnNotification(const char* name, ember::EMObject* data)
{
    // The null test must come first, since strcmp can't take a null name.
    if (!name || std::strcmp(name, "on_loading_percentage_changed")) {
        return;
    }
    // The cast gives null both for missing data and for data of another type, and such a
    // notification is dropped.
    if (BWBundle* bundle = dynamic_cast<BWBundle*>(data)) {
        ShowStep(bundle->GetInt32("loading_step"));
    }
}

// Places the bar and the animation for one step. With a bar 400 wide, step 50 sets 50 percent and
// puts the animation at 0.5 * 400 - 40 = 160. Step 0 puts it at -40, left of the bar's start. Step
// 120 holds the bar at 100 percent but moves the animation to 440.
void LoadingController::ShowStep(int32_t step)
{
    if (!m_progressBar) {
        return;
    }
    m_progressBar->SetPercentage(static_cast<float>(std::min(100, std::max(0, step))), true);
    if (m_animation) {
        // Not clamped: past 100 the animation runs on beyond the bar's end.
        const float width = m_progressBar->GetSize().width;
        m_animation->SetOffsetLeft(static_cast<float>(step) / 100.0f * width - kAnimationLead);
    }
}

void LoadingController::_OnOpened()
{
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    if (m_tipLabel && character) {
        // The index counts from the first tip's text id: index 4 gives 20100205. Without a tip
        // label or character data the id keeps its earlier value.
        m_tipTextId = kFirstTipText + static_cast<uint32_t>(character->NextLoadingTipIndex());
        LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        m_tipLabel->SetText(language ? language->GetFormatString(m_tipTextId).c_str() : "");
    }
    if (m_animation) {
        m_animation->Play();
    }
    // Posted whatever is missing: the loading scene waits for it to fade its mask out.
    PostNotification("on_loading_controller_opened", nullptr);
    GameController::_OnOpened();
}

void LoadingController::_OnClosed()
{
    if (m_animation) {
        m_animation->Stop();
    }
    // Posted without the animation too: the loading scene switches to the map on it.
    PostNotification("on_loading_controller_closed", nullptr);
    GameController::_OnClosed();
}

void LoadingController::OnAnimationFinished(BWUIAnimation* animation)
{
    if (animation && animation == m_animation) {
        // Play does nothing while the finished movement still counts as playing.
        m_animation->Stop();
        m_animation->Play();
    }
}

void LoadingController::OnAnimationLoaded(BWUIAnimation* animation)
{
    // The armature may arrive after the window opened: it starts then.
    if (animation && animation == m_animation && IsOpened()) {
        m_animation->Play();
    }
}

void LoadingController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
    if (m_animation) {
        // Unhooks this object so that the animation doesn't call a controller that is going away.
        // Clearing the pointer afterwards makes the identity tests in the animation callbacks fail
        // as well.
        m_animation->SetDelegate(nullptr);
    }
    m_animation = nullptr;
}
