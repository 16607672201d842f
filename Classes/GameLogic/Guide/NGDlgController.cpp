/*
 * Plays the guide story's dialogue lines in one window and decides where a tap leads.
 * NewbieGuideManager remembers the current line, mode and seconds; _OnOpened passes them to
 * ShowDialog, which picks a layout by the row's type, starts the voice and arms a timer that
 * Update counts down. The full-screen texts go on through Reveal, whose end sets a completion flag
 * that their continue handlers test. The handlers chain on through GoOn or leave through End, and
 * both move the manager's line id forward. Widgets are kept by enum index and may be null, so
 * _FindWidgets has to run before _OnInit and ShowDialog.
 */
#include "NGDlgController.h"

#include "BWBundle.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "BWUIWindow.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "EMCallFunc.h"
#include "EMClippingNode.h"
#include "EMDirector.h"
#include "EMDrawNode.h"
#include "EMFadeTo.h"
#include "EMMoveBy.h"
#include "EMRepeat.h"
#include "EMSequence.h"
#include "EMSpawn.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "HeroConfig.h"
#include "LeadingActor.h"
#include "NgDlgConfig.h"

using ember::EMClippingNode;
using ember::EMCoord;
using ember::EMDrawNode;
using ember::EMExtent;
using ember::EMObject;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

// The widget paths in _FindWidgets are added to this prefix; the empty first entry there yields
// the mask panel itself, which is why kMask is index 0.
const char* const kPrefix = "NGDlgWnd/NGFrame/WindowMask";
constexpr unsigned int kShowcaseHero = 40019;

// Null while the manager has no instance. The continue handlers test the result before they call
// GoOn or End, which use it unchecked.
NewbieGuideManager* Guide()
{
    return NewbieGuideManager::HasInstance() ? NewbieGuideManager::GetInstance() : nullptr;
}

// Tolerates null, so callers can pass P(...) for a widget the layout lacks.
void Show(BWUIWidget* w, bool on)
{
    if (w) {
        w->SetVisible(on);
    }
}

// A move by (0, 10) and back, with a fade out and in, for ever.
ember::EMAction* Pulse()
{
    // The two moves cancel out, so the arrow does not drift however often the cycle repeats. Moves
    // and fades both take 0.8 + 0.8 = 1.6 seconds, which keeps them in step.
    auto* move = ember::EMSequence::createPair(ember::EMMoveBy::create(0.8f, EMCoord(0, 10)),
                                               ember::EMMoveBy::create(0.8f, EMCoord(0, -10)));
    auto* fade = ember::EMSequence::createPair(ember::EMFadeOut::create(0.8f), ember::EMFadeIn::create(0.8f));
    return ember::EMRepeatForever::create(ember::EMSpawn::createPair(move, fade));
}

ember::EMAction* Blink()
{
    return ember::EMRepeatForever::create(
        ember::EMSequence::createPair(ember::EMFadeOut::create(0.8f), ember::EMFadeIn::create(0.8f)));
}

} // namespace

// The two names registered here have to match the strings compared in OnNotification.
NGDlgController::NGDlgController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    AddObserver("on_msg_close_ng_dlg");
    AddObserver("on_battle_controller_opened");
}

void NGDlgController::_OnInit()
{
    if (GetWindow()) {
        GetWindow()->setZOrder(kZOrder);
    }
    // Inclusive ranges of the Panel enum, one per layout, with the layout's root panel first:
    // kNormal to kNameBgR is 1 to 7. A panel added to the enum must stay inside the range of its
    // layout.
    const int kinds[][2] = { { kNormal, kNameBgR }, { kSmall, kBubbleRoleR }, { kFont, kFontArrow },
                             { kPreFont, kPreLoading } };
    for (const auto& kind : kinds) {
        bool all = true;
        for (int i = kind[0]; i <= kind[1]; ++i) {
            all = all && P(i);
        }
        // An incomplete layout ends the loop, so it and the layouts after it keep the visibility
        // their layout file gave them.
        if (!all) {
            break;
        }
        P(kind[0])->SetVisible(false);
    }
    // The actions repeat for ever and are started once; showing or hiding an arrow later only
    // changes its visibility.
    for (int arrow : { kNormalArrow, kFontArrow, kPreArrow }) {
        if (P(arrow)) {
            P(arrow)->runAction(Pulse());
        }
    }
    // Both text labels move under clipping nodes here. The pointers in m_labels stay usable
    // because the labels are moved, not made anew.
    WrapInClipping(P(kFont), L(kFontText), m_fontClip, m_fontStencil);
    WrapInClipping(P(kPreFont), L(kPreText), m_preClip, m_preStencil);
    if (P(kPreLoading)) {
        P(kPreLoading)->runAction(Blink());
    }
}

// Puts an inverted clipping node between the dialog panel and its label. On failure the stencil
// stays null, and Reveal then shows the text as complete at once.
void NGDlgController::WrapInClipping(BWUIPanel* dialog, BWUIRichLabel* label, EMClippingNode*& clip, EMDrawNode*& stencil)
{
    if (!dialog || !label || !GetWindow()) {
        return;
    }
    stencil = EMDrawNode::create();
    clip = EMClippingNode::create(stencil);
    if (!stencil || !clip) {
        stencil = nullptr;
        clip = nullptr;
        return;
    }
    stencil->setContentSize(GetWindow()->GetSize());
    // The text shows where the stencil is not: the stencil covers it and slides away downwards.
    clip->setInverted(true);
    dialog->AddNode(clip);
    // The extra reference keeps the label alive between leaving its old parent and joining the
    // clipping node; it is given back once the node holds the label.
    label->retain();
    label->removeFromParentAndCleanup(false);
    clip->addChild(label);
    label->release();
}

// The line comes from the manager because its ShowDialog stores id, mode and seconds before it
// opens this window. The notification goes out last, when the line has already been set up.
void NGDlgController::_OnOpened()
{
    GameController::_OnOpened();
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    ShowDialog(guide->GetDialogId(), guide->GetDialogMode(), guide->GetDialogSeconds());
    PostNotification("on_ng_dlg_opened", nullptr);
}

// A null name becomes an empty string and matches neither case. Both cases are ignored while the
// window is not open.
void NGDlgController::OnNotification(const char* name, EMObject*)
{
    const std::string n = name ? name : "";
    if (n == "on_msg_close_ng_dlg" && IsOpened()) {
        GameControllerManager::GetInstance()->CloseControllerWithEffect("NGDlgWnd", ember::brightwork::kBWEffectNone);
    } else if (n == "on_battle_controller_opened" && IsOpened()) {
        // The battle screen and the end of the reveal may come in either order. If the text ended
        // first, the loading mark gives way to the arrow here; if not, OnPreTextRevealed finds
        // this flag set and shows the arrow itself.
        m_preFontReady = true;
        if (m_preFontComplete) {
            Show(P(kPreLoading), false);
            Show(P(kPreArrow), true);
        }
    }
}

void NGDlgController::_FindWidgets()
{
    // The order has to follow the Panel enum, since P(i) indexes this list: entry 8, "/SmallDlg",
    // is kSmall. The labels below follow the Label enum in the same way.
    const char* const panels[] = {
        "", "/NormalDlg", "/NormalDlg/DlgBg", "/NormalDlg/DlgBg/NG_Arrow", "/NormalDlg/DlgRoleTexL",
        "/NormalDlg/DlgRoleTexR", "/NormalDlg/NameBgL", "/NormalDlg/NameBgR", "/SmallDlg", "/SmallDlg/DlgBgL",
        "/SmallDlg/DlgBgL/RoleTexL", "/SmallDlg/DlgBgR", "/SmallDlg/DlgBgR/RoleTexR", "/FontDlg", "/FontDlg/NG_Arrow",
        "/PreFontDlg", "/PreFontDlg/NG_Pre_Arrow", "/PreFontDlg/NG_Pre_Font_Loading",
    };
    const char* const labels[] = {
        "/NormalDlg/NameBgL/NameLabelL", "/NormalDlg/NameBgR/NameLabelR", "/NormalDlg/DlgBg/DlgContent",
        "/SmallDlg/DlgBgL/DlgContentBgL/DlgContentL", "/SmallDlg/DlgBgR/DlgContentBgR/DlgContentR",
        "/FontDlg/Content", "/PreFontDlg/PreContent",
    };
    m_panels.clear();
    m_labels.clear();
    for (const char* p : panels) {
        // A widget that is not found is stored as null rather than skipped, so the entries after
        // it keep their index.
        m_panels.push_back(FindWidgetAs<BWUIPanel>((std::string(kPrefix) + p).c_str()));
    }
    for (const char* l : labels) {
        m_labels.push_back(FindWidgetAs<BWUIRichLabel>((std::string(kPrefix) + l).c_str()));
    }
}

void NGDlgController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    struct Binding
    {
        const char* path;
        void (NGDlgController::*handler)(BWUIEvent*);
    };
    const Binding bindings[] = {
        { "NGDlgWnd/NGFrame/BtnClose", &NGDlgController::OnClose },
        { "NGDlgWnd/NGFrame/WindowMask/NormalDlg/BtnNormalDlgContinue", &NGDlgController::OnNormalContinue },
        { "NGDlgWnd/NGFrame/WindowMask/SmallDlg/BtnSmallDlgContinue", &NGDlgController::OnSmallContinue },
        { "NGDlgWnd/NGFrame/WindowMask/FontDlg/BtnFontDlgContinue", &NGDlgController::OnFontContinue },
        { "NGDlgWnd/NGFrame/WindowMask/PreFontDlg/BtnPreFontDlgContinue", &NGDlgController::OnPreFontContinue },
    };
    for (const Binding& b : bindings) {
        // A button missing from the layout simply gets no handler.
        if (BWUIWidget* widget = FindWidgetAs<BWUIWidget>(b.path)) {
            m_wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, b.handler);
        }
    }
}

void NGDlgController::_OnDestroy()
{
    // Stops both countdowns and drops the click handlers, which point back at this controller.
    StopTimers();
    m_wedge.RemoveAllEventHandlers();
}

void NGDlgController::ShowDialog(unsigned int id, int mode, float seconds)
{
    // Recorded before the checks, so GetShown also holds lines that had no row or whose widgets
    // were missing.
    m_shown.push_back({ id, mode, seconds });
    NgDlgConfig* dialogs = GameConfig::GetInstance()->GetConfig<NgDlgConfig>();
    const NgDlgRow* line = dialogs ? dialogs->GetDialog(id) : nullptr;
    bool normal = true;
    for (int i = kNormal; i <= kNameBgR; ++i) {
        normal = normal && P(i);
    }
    normal = normal && L(kNameL) && L(kNameR) && L(kNormalText);
    // Nothing on screen, no timer and no lock has changed up to here, so a line that cannot be
    // shown leaves the former one as it was. The pre-battle panel is not required; ShowText copes
    // without it.
    if (!line || !normal || !P(kSmall) || !P(kFont) || !P(kMask)) {
        return;
    }
    // A small line lets the screen below stay usable: the window and the layers over the screen
    // take no touches then, only the bubble's continue button does.
    const bool blocking = line->type != 1;
    // Set both ways for each line shown, so that a blocking line after a small one takes touches
    // again.
    for (BWUIWidget* layer : { static_cast<BWUIWidget*>(GetWindow()), static_cast<BWUIWidget*>(GetFrame()),
                               static_cast<BWUIWidget*>(P(kMask)), static_cast<BWUIWidget*>(P(kSmall)) }) {
        if (layer) {
            layer->SetAcceptEvent(blocking);
        }
    }
    // A blocking line dims the screen it stops, so its box does not read as part of that screen; a
    // small line's lighter mask leaves the screen it points at to be read.
    P(kMask)->SetColor(ember::emRgba8{ 0, 0, 0, static_cast<unsigned char>(blocking ? 0xA0 : 0x60) });
    // The dialogue's close belongs to a line that stops the screen: over a usable screen it would
    // stand on that screen's own close and take its tap.
    Show(FindWidgetAs<BWUIWidget>("NGDlgWnd/NGFrame/BtnClose"), blocking);
    switch (line->type) {
    case 0: ShowNormal(*line); break;
    case 1: ShowSmall(*line); break;
    case 2: ShowText(*line, false); break;
    case 3: ShowText(*line, true); break;
    default: break;
    }
    // The former voice is stopped before the new one starts, so two lines do not speak at once. A
    // line without audio does not stop a voice that is still playing.
    if (!line->audio.empty()) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        guide->StopDialogVoice();
        guide->SetDialogVoice(PlayEffect(line->audio.c_str(), false));
    }
    // Clears what the former line left behind; otherwise its countdown could close or unlock the
    // new line too early.
    StopTimers();
    m_continueLock = false;
    // With mode 1 and 3 seconds the line closes itself after 3; with mode 0 and 2 seconds taps on
    // the normal layout are ignored for 2. Mode 1 with 0 seconds closes at the next Update, while
    // 0 seconds in other modes means no lock.
    if (mode == 1) {
        m_seconds = seconds;
        m_autoCloseLeft = seconds;
    } else if (seconds != 0) {
        m_seconds = seconds;
        m_continueLock = true;
        m_unblockLeft = seconds;
    }
    // Undoes an earlier HideDialog, which leaves the controller open but its window invisible.
    if (GetWindow()) {
        GetWindow()->SetVisible(true);
    }
}

void NGDlgController::ShowNormal(const NgDlgRow& line)
{
    Show(P(kSmall), false);
    Show(P(kFont), false);
    Show(P(kPreFont), false);
    Show(P(kTextBox), true);
    // Direction 0 puts the speaker on the left and 1 on the right. Any other value changes only
    // the text and leaves portrait and name plate as the line before set them.
    if (line.direction == 0 || line.direction == 1) {
        const bool right = line.direction == 1;
        Show(P(right ? kNameBgR : kNameBgL), true);
        L(right ? kNameR : kNameL)->SetText(line.name.c_str());
        Show(P(right ? kNameBgL : kNameBgR), false);
        L(right ? kNameL : kNameR)->ClearText();
        P(right ? kRoleR : kRoleL)->SetSingleSpriteImage(line.role_tex.c_str());
        Show(P(right ? kRoleR : kRoleL), true);
        Show(P(right ? kRoleL : kRoleR), false);
    }
    L(kNormalText)->SetText(line.content.c_str());
    // A line's posy lifts the box, portrait and name plate clear of what the screen keeps at its
    // bottom (a map's tabs); the continue button stays over the whole screen.
    if (BWUIPanel* normal = P(kNormal)) {
        // The button is a child of the panel that moves, so it is shifted back by the same amount.
        // With the panel at y 0 and posy 100 the lift is 100, and a button at y 50 goes to -50 and
        // stays in place on screen. Showing the same posy again gives a lift of 0, so repeated
        // lines do not add up.
        const float lift = float(line.posy) - normal->getPosition().y;
        normal->setPosition(EMCoord(normal->getPosition().x, float(line.posy)));
        if (BWUIWidget* button = FindWidgetAs<BWUIWidget>(
                (std::string(kPrefix) + "/NormalDlg/BtnNormalDlgContinue").c_str())) {
            button->setPosition(EMCoord(button->getPosition().x, button->getPosition().y - lift));
        }
    }
    Show(P(kNormal), true);
}

void NGDlgController::ShowSmall(const NgDlgRow& line)
{
    Show(P(kNormal), false);
    Show(P(kFont), false);
    Show(P(kPreFont), false);
    // Both bubbles are hidden first, so a change of side leaves no old bubble standing.
    Show(P(kBubbleL), false);
    Show(P(kBubbleR), false);
    if (line.direction == 0 || line.direction == 1) {
        const bool right = line.direction == 1;
        BWUIPanel* bubble = P(right ? kBubbleR : kBubbleL);
        if (BWUIRichLabel* text = L(right ? kBubbleTextR : kBubbleTextL)) {
            text->SetText(line.content.c_str());
        }
        if (BWUIRichLabel* other = L(right ? kBubbleTextL : kBubbleTextR)) {
            other->ClearText();
        }
        if (BWUIPanel* role = P(right ? kBubbleRoleR : kBubbleRoleL)) {
            role->SetSingleSpriteImage(line.role_tex.c_str());
        }
        Show(bubble, true);
        Show(P(kSmall), true);
        if (bubble) {
            bubble->setPosition(EMCoord(float(line.posx), float(line.posy)));
        }
        // The continue button covers the bubble only, so taps beside it reach the screen below.
        if (BWUIWidget* button = FindWidgetAs<BWUIWidget>(
                (std::string(kPrefix) + "/SmallDlg/BtnSmallDlgContinue").c_str())) {
            if (bubble) {
                // The button must stop taking its size from its parent before it is given the
                // bubble's size. Anchor and position are copied after the bubble has been moved to
                // the line's place.
                button->SetWidthParentSize(false);
                button->SetHeightParentSize(false);
                button->SetSize(bubble->GetSize());
                button->setAnchorPoint(bubble->getAnchorPoint());
                button->setPosition(bubble->getPosition());
            }
        }
        return;
    }
    // Reached for a direction other than 0 or 1: the layer is shown with neither bubble.
    Show(P(kSmall), true);
}

void NGDlgController::ShowText(const NgDlgRow& line, bool preBattle)
{
    Show(P(kNormal), false);
    Show(P(kSmall), false);
    // Only the other text layout is hidden; the one in use is shown further down once its label is
    // known to exist.
    Show(P(preBattle ? kFont : kPreFont), false);
    BWUIRichLabel* label = L(preBattle ? kPreText : kFontText);
    if (!label) {
        return;
    }
    label->SetText(line.content.c_str());
    if (preBattle) {
        label->setPosition(EMCoord(0, 0));
        // The completion flag is reset before Reveal is called, because Reveal may complete the
        // text at once and set it. Resetting it afterwards would leave the finished text marked as
        // unfinished.
        m_preFontComplete = false;
        Show(P(kPreFont), true);
        Show(P(kPreArrow), false);
        Show(P(kPreLoading), false);
    } else {
        m_fontComplete = false;
        Show(P(kFont), true);
        Show(P(kFontArrow), false);
    }
    Reveal(preBattle ? m_preStencil : m_fontStencil, label, preBattle);
}

void NGDlgController::Reveal(EMDrawNode* stencil, BWUIRichLabel* label, bool preBattle)
{
    // Without a stencil there is nothing to slide away, so the text counts as revealed straight
    // away and the continue button works as usual.
    if (!stencil || !GetWindow()) {
        if (preBattle) {
            OnPreTextRevealed();
        } else {
            OnTextRevealed();
        }
        return;
    }
    const EMExtent size = label->GetSize();
    const EMExtent window = GetWindow()->GetSize();
    const EMCoord centre(window.width / 2, window.height / 2);
    // Ends a reveal still running for the former line, whose callback would otherwise mark the new
    // text as complete.
    stencil->stopAllActions();
    // FinishText and FinishPreText hide the stencil, so it has to be made visible again for the
    // next text.
    stencil->setVisible(true);
    stencil->setContentSize(size);
    // Stencil and label get the same size, anchor and position, so at the start the stencil covers
    // the text exactly.
    stencil->setAnchorPoint(EMCoord(0.5f, 0.5f));
    stencil->setPosition(centre);
    label->setIgnoreAnchorPointForPosition(false);
    label->setAnchorPoint(EMCoord(0.5f, 0.5f));
    label->setPosition(centre);
    stencil->clear();
    const EMCoord corners[4] = { EMCoord(0, 0), EMCoord(size.width, 0), EMCoord(size.width, size.height),
                                 EMCoord(0, size.height) };
    const ember::emRgbaF white = { 1, 1, 1, 1 };
    stencil->drawPolygon(corners, 4, white, 0, white);
    // 60 points a second from the top.
    const float seconds = size.height / kRevealSpeed;
    auto done = preBattle ? static_cast<ember::CallFuncSelector>(&NGDlgController::OnPreTextRevealed)
                          : static_cast<ember::CallFuncSelector>(&NGDlgController::OnTextRevealed);
    stencil->runAction(ember::EMSequence::createPair(ember::EMMoveBy::create(seconds, EMCoord(0, -size.height)),
                                                     ember::EMCallFunc::create(this, done)));
}

// The one place that marks the full-screen text complete, reached from the end of the slide, from
// Reveal without a stencil, and from FinishText.
void NGDlgController::OnTextRevealed()
{
    Show(P(kFontArrow), true);
    m_fontComplete = true;
}

void NGDlgController::OnPreTextRevealed()
{
    // The text is complete either way; the arrow waits for the battle screen, and until then the
    // loading mark blinks in its place.
    if (m_preFontReady) {
        Show(P(kPreLoading), false);
        Show(P(kPreArrow), true);
    } else {
        Show(P(kPreLoading), true);
    }
    m_preFontComplete = true;
}

void NGDlgController::FinishText()
{
    // Counts each call, also those that find the text already complete.
    ++m_finishTextCalls;
    if (m_fontComplete) {
        return;
    }
    if (m_fontStencil) {
        // Stopping the slide also drops its callback, so OnTextRevealed does not run a second
        // time. Hiding the stencil uncovers the whole text.
        m_fontStencil->stopAllActions();
        m_fontStencil->setVisible(false);
    }
    OnTextRevealed();
}

// Works as FinishText does, but completing the text does not yet let the player leave:
// OnPreFontContinue also waits for m_preFontReady.
void NGDlgController::FinishPreText()
{
    ++m_finishPreTextCalls;
    if (m_preFontComplete) {
        return;
    }
    if (m_preStencil) {
        m_preStencil->stopAllActions();
        m_preStencil->setVisible(false);
    }
    OnPreTextRevealed();
}

void NGDlgController::HideDialog()
{
    if (GetWindow()) {
        GetWindow()->SetVisible(false);
    }
}

// Sets the countdown to -1 so that Update, which runs it from 0 upwards, leaves it alone from now
// on.
void NGDlgController::OnUnblock(float)
{
    m_unblockLeft = -1.0f;
    m_continueLock = false;
}

// Stops the countdowns but does not lift m_continueLock; ShowDialog clears that itself right after
// calling this.
void NGDlgController::StopTimers()
{
    m_autoCloseLeft = -1.0f;
    m_unblockLeft = -1.0f;
}

void NGDlgController::Update(float dt)
{
    // The two timers run on the frames the controller manager steps.
    if (m_unblockLeft >= 0.0f) {
        // A long frame may overshoot: 0.05 left and a dt of 0.1 gives -0.05, which still ends the
        // lock in this frame.
        m_unblockLeft -= dt;
        if (m_unblockLeft <= 0.0f) {
            OnUnblock(0.0f);
        }
    }
    if (m_autoCloseLeft >= 0.0f) {
        m_autoCloseLeft -= dt;
        if (m_autoCloseLeft <= 0.0f) {
            OnAutoClose(0.0f);
        }
    }
}

void NGDlgController::OnAutoClose(float)
{
    // Has to come first: the ShowDialog calls below return to this controller through the manager
    // and arm a new lock timer, which stopping the timers later would kill.
    StopTimers();
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // At step 0 of guides 7 and 11 the closing line leads to another line and moves the guide on a
    // step. Elsewhere the window is only hidden and the controller stays open.
    const bool atStart = guide->IsGuideActive() && guide->GetStepId() == 0;
    if (atStart && guide->GetGuideId() == 7) {
        guide->ShowDialog(83, 0, 2.0f);
        guide->NextStep();
    } else if (atStart && guide->GetGuideId() == 11) {
        guide->ShowDialog(94, 0, 2.0f);
        guide->NextStep();
    } else {
        HideDialog();
    }
}

// The next id is looked up from the current line, so it must be read before SetDialogId replaces
// that line. Mode 0 is passed, so a chained line does not close itself.
void NGDlgController::GoOn(float lockSeconds)
{
    NewbieGuideManager* guide = Guide();
    guide->SetDialogId(guide->GetNextDialogId());
    ShowDialog(guide->GetDialogId(), 0, lockSeconds);
}

// Moves the line id on before closing. The id may become 0 when the current line has no row.
void NGDlgController::End()
{
    NewbieGuideManager* guide = Guide();
    guide->SetDialogId(guide->GetNextDialogId());
    GameControllerManager::GetInstance()->CloseController("NGDlgWnd");
}

void NGDlgController::OnClose(BWUIEvent*)
{
    PostNotification("on_cut_scene_fight_ended", nullptr);
    GameControllerManager::GetInstance()->CloseControllerWithEffect("NGDlgWnd", ember::brightwork::kBWEffectScale);
}

// Writes the player's name, portrait and voice into the table row of a line still to come. It has
// to run before GoOn, since ShowDialog reads the row at that moment.
void NGDlgController::PrepareLeadingActorLine(unsigned int line, const char* maleAudio, const char* femaleAudio)
{
    LeadingActor* actor = CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
    const std::string name = actor ? actor->GetName() : std::string();
    const uint32_t gender = actor ? actor->GetGender() : 0;
    NewbieGuideManager* guide = Guide();
    guide->SetDialogSpeaker(line, name.c_str(),
                            gender == 2 ? "NG_LeadingActor_Female.png" : "NG_LeadingActor_Male.png");
    // Gender 1 takes the male voice and 2 the female one. With no actor gender is 0: the male
    // picture is used, the name is empty and the row's audio stays as it was.
    if (gender == 1) {
        guide->SetDialogAudio(line, maleAudio);
    } else if (gender == 2) {
        guide->SetDialogAudio(line, femaleAudio);
    }
}

void NGDlgController::OnNormalContinue(BWUIEvent*)
{
    NewbieGuideManager* guide = Guide();
    if (m_continueLock || !guide) {
        return;
    }
    const unsigned int line = guide->GetDialogId();
    if (guide->CurrentDialogHasNext()) {
        if (line == 12) {
            PrepareLeadingActorLine(13, "ng_audio_13_m.mp3", "ng_audio_13_fm.mp3");
        } else if (line == 101) {
            PrepareLeadingActorLine(102, "ng_audio_102_m.mp3", "ng_audio_102_fm.mp3");
        }
        float lock = 0;
        if (line == 12 || line == 14 || line == 101) {
            lock = 1;
        } else if (line == 13 || line == 102) {
            lock = 2;
        }
        GoOn(lock);
        return;
    }
    if (line == 14) {
        HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
        if (const HeroRow* hero = heroes ? heroes->GetHero(kShowcaseHero) : nullptr) {
            BWBundle* bundle = BWBundle::Create();
            bundle->PutUInt32("have_hero", 0);
            bundle->PutString("hero_name", hero->name.c_str());
            bundle->PutUInt32("hero_view_id", hero->view_id);
            bundle->PutUInt32("hero_star", 2);
            bundle->PutUInt32("hero_stone", 0);
            GameControllerManager::GetInstance()->OpenController("ShowHeroWnd", bundle);
        }
    } else if (line == 2) {
        PostNotification("on_ng_dlg_played", nullptr);
    } else {
        guide->SetBattlePaused(false);
    }
    End();
}

void NGDlgController::OnSmallContinue(BWUIEvent*)
{
    NewbieGuideManager* guide = Guide();
    if (!guide) {
        return;
    }
    if (guide->CurrentDialogHasNext()) {
        GoOn(0);
        return;
    }
    const unsigned int line = guide->GetDialogId();
    if (line == 4 || line == 6) {
        guide->SetBattlePaused(false);
    }
    End();
}

void NGDlgController::OnFontContinue(BWUIEvent*)
{
    NewbieGuideManager* guide = Guide();
    if (!guide) {
        return;
    }
    // The first tap during the reveal only completes the text; it takes another tap to leave the
    // line.
    if (!m_fontComplete) {
        FinishText();
        return;
    }
    if (guide->CurrentDialogHasNext()) {
        GoOn(0);
        return;
    }
    if (guide->GetDialogId() == 11) {
        guide->SetBattlePaused(false);
        PostNotification("on_cut_scene_fight_ended", nullptr);
    }
    End();
}

void NGDlgController::OnPreFontContinue(BWUIEvent*)
{
    NewbieGuideManager* guide = Guide();
    if (!guide) {
        return;
    }
    if (!m_preFontComplete) {
        FinishPreText();
        return;
    }
    // The text is complete but the battle screen has not opened, so the tap is dropped while the
    // loading mark shows.
    if (!m_preFontReady) {
        return;
    }
    if (guide->CurrentDialogHasNext()) {
        GoOn(0);
        return;
    }
    guide->SetDialogId(1);
    guide->ShowDialog(1, 0, 2.0f);
}
