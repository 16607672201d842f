/*
 * Stages a hero reveal from values passed in a bundle. _OnOpened copies the bundle into members
 * and calls Show, which starts the panel actions, fills the texts, lays out the stars and asks for
 * the hero's armature. Two things finish later: OnArmatureLoaded attaches the loaded animation,
 * and OnRevealDelayDone clears m_busy, the flag that makes OnMaskClicked ignore clicks. The delay
 * callback and the mask click also move the newbie guide along while guide 0 is active.
 * ReleaseArmature undoes the loading when the window is destroyed.
 */
#include "ShowHeroController.h"

#include <cstdio>

#include "ArmatureHelper.h"
#include "BWBundle.h"
#include "BWUIRichLabel.h"
#include "BWUISystem.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMActionInterval.h"
#include "EMArmature.h"
#include "EMCallFunc.h"
#include "EMFadeToEx.h"
#include "EMRepeat.h"
#include "EMRotateTo.h"
#include "EMScaleTo.h"
#include "EMSequence.h"
#include "EMSpawn.h"
#include "EMTextureCache.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameRandom.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "NewbieGuideManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kWindowName = "ShowHeroWnd";
const char* const kRevealPath = "ShowHeroWnd/ShowHeroFrame/PanelLotteryHero";
// Stars are spread over the width of five 50-point panels.
constexpr unsigned int kStarPanelWidth = 50;

// Takes a path relative to the reveal panel and may return null when the layout lacks the widget,
// so callers test the result.
BWUIWidget* Part(const char* tail)
{
    std::string path = std::string(kRevealPath) + "/" + tail;
    return FindWidgetAs<BWUIWidget>(path.c_str());
}

NewbieGuideManager* Guide()
{
    return NewbieGuideManager::GetInstance();
}

// Id 0 is a real guide here, so a zero id alone proves nothing: the guide must also be active.
bool GuideZero()
{
    return Guide()->IsGuideActive() && Guide()->GetGuideId() == 0;
}

} // namespace

ShowHeroController::ShowHeroController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

void ShowHeroController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* mask = Part("BtnLotteryHeroMask")) {
        m_wedge.AddEventHandler(mask, ember::brightwork::BWUIEventType::Click, &ShowHeroController::OnMaskClicked);
    }
}

void ShowHeroController::_OnOpened()
{
    GameController::_OnOpened();
    BWBundle* bundle = GetBundle();
    if (!bundle) {
        return;
    }
    m_haveHero = bundle->GetUInt32("have_hero");
    const char* name = bundle->GetString("hero_name");
    // A missing name becomes empty text, because assigning a null pointer to a std::string is
    // undefined.
    m_heroName = name ? name : "";
    m_viewId = bundle->GetUInt32("hero_view_id");
    m_star = bundle->GetUInt32("hero_star");
    m_stone = bundle->GetUInt32("hero_stone");
    // Only panels that are found go into the list, so its size, not a fixed five, drives the star
    // layout in Show. Clearing first keeps a second opening from doubling the entries.
    m_starPanels.clear();
    for (int i = 1; i <= 5; ++i) {
        char tail[64];
        std::snprintf(tail, sizeof(tail), "PanelLotteryHeroStarAll/PanelLotteryHeroStar%d", i);
        if (BWUIWidget* panel = Part(tail)) {
            m_starPanels.push_back(panel);
        }
    }
    Show();
}

// Reads only the members that _OnOpened filled, so it must run after the bundle has been copied.
void ShowHeroController::Show()
{
    BWUIWidget* reveal = FindWidgetAs<BWUIWidget>(kRevealPath);
    if (auto* name = dynamic_cast<BWUIRichLabel*>(Part("RichLabelLotteryHeroName"))) {
        name->SetText(m_heroName.c_str());
    }
    if (reveal) {
        reveal->runAction(ember::EMFadeToEx::create(0.0f, 255));
        reveal->SetVisible(true);
    }
    // A missing light, star background or stone line stops the show here: no armature, no stars,
    // and no busy second, so the mask closes at once.
    BWUIWidget* light = Part("PanelLotteryHeroLightingBg");
    if (!light) {
        return;
    }
    light->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
    // Each 0.1 second round adds 1 to both angles, which makes a steady turn of 10 per second for
    // as long as the panel runs actions.
    light->runAction(ember::EMRepeatForever::create(ember::EMRotateBy::create(0.1f, 1.0f, 1.0f)));
    // All four backgrounds are looked up before one of them starts to pulse, so a layout with a
    // gap shows no partial set of pulses.
    BWUIWidget* backgrounds[4] = {};
    for (int i = 0; i < 4; ++i) {
        char tail[40];
        std::snprintf(tail, sizeof(tail), "PanelLotteryHeroStarBg%d", i + 1);
        backgrounds[i] = Part(tail);
        if (!backgrounds[i]) {
            return;
        }
    }
    for (BWUIWidget* background : backgrounds) {
        StartPulse(background);
    }
    auto* stoneLine = dynamic_cast<BWUIRichLabel*>(Part("RichLabelLotteryHeroChange"));
    if (!stoneLine) {
        return;
    }
    if (m_haveHero != 0) {
        LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        // Without the language table the line still appears, but with empty text.
        const std::string text = language ? language->GetFormatString(kStoneLineText, m_stone) : std::string();
        stoneLine->SetText(text.c_str());
        stoneLine->SetVisible(true);
    } else {
        stoneLine->SetVisible(false);
    }
    // The holder may be null here: ShowHeroArmature tests it itself, after it has dealt with the
    // guide.
    ShowHeroArmature(m_viewId, Part("PanelLotteryHeroSurface"));

    const unsigned int n = m_star;
    const unsigned int k = static_cast<unsigned int>(m_starPanels.size());
    // Whole-number division puts n stars at equal steps with a gap at both ends. With five panels
    // the width is 250, so three stars step by 250 / 4 = 62 and sit at 62, 124 and 186, while five
    // stars step by 41. Zero stars skips the division and hides all panels.
    const unsigned int spacing = n != 0 ? (k * kStarPanelWidth) / (n + 1) : 0;
    for (unsigned int i = 0; i < k; ++i) {
        BWUIWidget* panel = m_starPanels[i];
        // A star count above the number of panels found just shows all of them.
        if (i < n) {
            panel->SetOffset(static_cast<float>(spacing * (i + 1)), 0.0f, 0.0f, 0.0f);
            panel->SetVisible(true);
        } else {
            panel->SetVisible(false);
        }
    }

    m_busy = 1;
    if (reveal) {
        // The one second delay runs as an action on the reveal panel and ends in
        // OnRevealDelayDone, which lets the mask close the window. The closing nullptr ends the
        // variable argument list and must stay last.
        reveal->runAction(ember::EMSequence::create(
            ember::EMDelayTime::create(1.0f),
            ember::EMCallFuncND::create(this, static_cast<ember::CallFuncSelectorND>(&ShowHeroController::OnRevealDelayDone),
                                        this),
            nullptr));
    }
}

// Makes the panel shrink and dim, then grow and brighten, without end. Each call draws its own
// random half period, so the backgrounds drift out of step with each other.
void ShowHeroController::StartPulse(BWUIWidget* panel)
{
    if (!panel) {
        return;
    }
    panel->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
    // The game's generator gives 0 .. 2^31 - 2: d lies in [0, 2) seconds.
    const float d = static_cast<float>(GameRandom::Next() * (1.0 / 2147483648.0) * 2.0);
    // The factors 0.5 and 2.0 multiply to 1, so each round ends at the size it began with; any
    // other pair would make the panel creep larger or smaller. With d = 1.2 a full round takes 2.4
    // seconds.
    auto* scale = ember::EMSequence::create(ember::EMScaleBy::create(d, 0.5f), ember::EMScaleBy::create(d, 2.0f), nullptr);
    // Uses the same d as the scaling, so the panel is dimmest exactly when it is smallest.
    auto* fade = ember::EMSequence::create(ember::EMFadeToEx::create(d, 50), ember::EMFadeToEx::create(d, 255), nullptr);
    auto* both = ember::EMSpawn::create(scale, fade, nullptr);
    // The repeat needs an interval action. The cast also yields null if the spawn could not be
    // made, and then the panel simply stays still.
    if (auto* interval = dynamic_cast<ember::EMActionInterval*>(both)) {
        panel->runAction(ember::EMRepeatForever::create(interval));
    }
}

void ShowHeroController::ShowHeroArmature(unsigned int viewId, BWUIWidget* holder)
{
    NewbieGuideManager* guide = Guide();
    // The guide moves on before the holder and view id are tested, so a reveal with no hero to
    // draw still advances steps 5 and 11.
    if (guide->IsGuideActive() && (guide->GetStepId() == 5 || guide->GetStepId() == 11) && guide->HasNextStep()) {
        guide->NextStep();
    }
    if (!holder || viewId == 0) {
        return;
    }
    holder->setAnchorPoint(ember::EMCoord(0.5f, 0.0f));
    // The holder starts at a tenth of its size before it becomes visible, and scaling by 10 over
    // 0.2 seconds brings it back to 0.1 * 10 = 1.0.
    holder->setScale(0.1f);
    holder->SetVisible(true);
    holder->runAction(ember::EMScaleBy::create(0.2f, 10.0f));
    char file[64];
    // View id 1234 gives "1234_0_run", and the file asked for is "1234_0_run.ExportJson". The full
    // name is kept because ReleaseArmature must hand the same one back.
    std::snprintf(file, sizeof(file), "%d_0_run", static_cast<int>(viewId));
    m_armatureFile = std::string(file) + ".ExportJson";
    CharacterManager::GetInstance()->LoadArmatureAsync(m_armatureFile.c_str(), this,
                                                       armature_async_selector(ShowHeroController::OnArmatureLoaded));
}

// Receives the result of the load started in ShowHeroArmature. The armature's name is the file
// name without its extension, so "1234_0_run.ExportJson" becomes "1234_0_run"; the key is
// preferred to the path.
void ShowHeroController::OnArmatureLoaded(const char* path, const char* key,
                                          const ember::extension::ArmatureSheetList&, float)
{
    const std::string file = key ? key : (path ? path : "");
    const size_t dot = file.rfind('.');
    const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    // The holder is looked up again rather than remembered, since the load ends later and the
    // window may have changed meanwhile.
    BWUIWidget* holder = Part("PanelLotteryHeroSurface");
    // An armature that already exists makes a further callback do nothing, so the holder gets one
    // hero and the retained pointer is not overwritten.
    if (m_armature || !holder || !ArmatureHelper::IsArmatureExist(name.c_str())) {
        return;
    }
    m_armature = ember::extension::EMArmature::create(name.c_str());
    if (!m_armature) {
        return;
    }
    // Kept beside the holder's reference: the window may be gone before the destroy hook runs.
    m_armature->retain();
    m_armature->getAnimation()->playByIndex(0, -1, -1, -1, 10000);
    // This multiplies with the holder's own scale, so a hero attached while the holder is still
    // growing grows along with it, from as little as 0.13 up to 1.3.
    m_armature->setScale(1.3f);
    // The holder grows from its bottom middle; the hero stands there, not on its left edge.
    m_armature->setPosition(ember::EMCoord(holder->GetSize().width * 0.5f, 0.0f));
    holder->addChild(m_armature);
}

void ShowHeroController::OnRevealDelayDone(ember::EMNode*, void*)
{
    // Cleared before the guide is looked at, so the mask works again whether or not a guide is
    // running.
    m_busy = 0;
    if (!GuideZero()) {
        return;
    }
    NewbieGuideManager* guide = Guide();
    const int32_t step = guide->GetStepId();
    if (step == 0) {
        // Step 100 marks that the reveal has been shown in guide 0; OnMaskClicked looks for it to
        // carry on after the window closes.
        guide->SetStepId(100);
        guide->ShowCurrentStep();
    } else if (step == 51 && guide->IsStepPending()) {
        guide->ShowCurrentStep();
        // The pending mark is dropped once the step is on screen, so the same step is not shown
        // again from here.
        guide->SetStepPending(0);
    } else if (step == 112 && guide->IsStepPending()) {
        guide->ShowDialog(60, 1, 2.0f);
        guide->ShowCurrentStep();
        guide->SetStepPending(0);
    }
}

void ShowHeroController::OnMaskClicked(ember::brightwork::BWUIEvent*)
{
    if (m_busy) {
        return;
    }
    // The code after this point works only with the guide and the managers and uses no member of
    // this controller. Keep it so, since closing leads to the window's end.
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
    if (!GuideZero()) {
        return;
    }
    NewbieGuideManager* guide = Guide();
    const int32_t step = guide->GetStepId();
    if (step == 100) {
        // The finished step is saved first, then the guide's step returns to 0. Walking to the
        // map's NPC needs both the leading actor and the character data.
        guide->SaveStep(0, 100);
        guide->SetStepId(0);
        if (LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor()) {
            guide->ShowDialog(15, 1, 1.0f);
            guide->ResetGuideLayer();
            if (CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>()) {
                actor->GoToNpc(character->GetCurrentMapNpc(1));
                actor->ShowAutoPath(true);
            }
        }
    } else if (step == 51 || step == 112) {
        // At steps 51 and 112 the guide goes on if it can; otherwise its layer is cleared so that
        // it does not stay over the screen.
        if (guide->HasNextStep()) {
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
        }
    }
}

void ShowHeroController::ReleaseArmature()
{
    if (m_armature) {
        // Leaving the parent drops the holder's reference, and release then drops the one taken by
        // retain in OnArmatureLoaded. The pointer is cleared so that GetArmature does not hand out
        // a dead object.
        m_armature->removeFromParentAndCleanup(true);
        m_armature->release();
        m_armature = nullptr;
    }
    if (!m_armatureFile.empty()) {
        CharacterManager::GetInstance()->ReleaseArmature(m_armatureFile);
    }
    // Comes last because the hero's textures can only count as unused once the armature is gone.
    // It sweeps the whole shared cache, not just this hero's pictures.
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

void ShowHeroController::_OnDestroy()
{
    ReleaseArmature();
    m_wedge.RemoveAllEventHandlers();
}
