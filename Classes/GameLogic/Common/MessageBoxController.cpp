/*
 * Queues text boxes and shows them one at a time in a single window, passing each pressed button
 * on to the callback stored with the box. Show appends a box and ShowNext moves the front one into
 * m_current, either refreshing the open window in place or opening it, in which case the open step
 * fills in the widgets. OnButton runs the callback, drops the current box and calls ShowNext
 * again, which closes the window once nothing waits. Update picks up boxes left in the queue when
 * the window is neither open nor in transition. Each stored user object carries one reference,
 * which travels from the queue to m_current.
 */
#include "MessageBoxController.h"

#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "BWUIScreenOperator.h"
#include "BWUITextField.h"
#include "BWUIWindow.h"
#include "CommonWidgetLookup.h"
#include "GameConfig.h"
#include "LanguageConfig.h"

using ember::EMExtent;
using ember::EMObject;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEventType::Click;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIScreenOperatorManager;
using ember::brightwork::kBWEffectScale;
using ember::brightwork::BWUITextField;

namespace {

const char* const kInputFieldPath = "MessageBoxWnd/MessageBoxFrame/bg/TextPanel/Text";
const char* const kMessageLabelPath = "MessageBoxWnd/MessageBoxFrame/bg/LabelPanel/LabelText";
const char* const kLabelPanelPath = "MessageBoxWnd/MessageBoxFrame/bg/LabelPanel";
const char* const kInputPanelPath = "MessageBoxWnd/MessageBoxFrame/bg/TextPanel";
const char* const kButtonPanelPath = "MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel";
const char* const kButtonPaths[3] = { "MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY",
                                      "MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnN",
                                      "MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnC" };
// Default captions of BtnY, BtnN and BtnC.
const uint32_t kDefaultTextIds[3] = { 100001, 100006, 100002 };
// The input panel's gap to the label above it.
constexpr float kInputPanelGap = 10.0f;

// Without the language table the result is empty, and Show drops an empty text, so ShowTextId then
// queues nothing.
std::string LanguageText(uint32_t id)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    return language ? language->GetFormatString(id) : std::string();
}

// A negative amount shrinks the widget. The width is kept, and a null widget is ignored so callers
// can pass GetFrame() unchecked.
void GrowHeight(ember::brightwork::BWUIWidget* widget, float by)
{
    if (widget) {
        const EMExtent& size = widget->GetSize();
        widget->SetSize(EMExtent(size.width, size.height + by));
    }
}

} // namespace

MessageBoxController::MessageBoxController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    SetResident(true);
}

// Releases the users of boxes that were never answered; their callbacks are not called. If
// _OnDestroy has already emptied the queue, the loop finds nothing and no user is released twice.
MessageBoxController::~MessageBoxController()
{
    for (MessageBoxItem& item : m_queue) {
        EM_SAFE_RELEASE(item.user);
    }
    m_queue.clear();
    ReleaseCurrent();
}

void MessageBoxController::Show(const char* text, int type, const MessageBoxCallback& callback, const char* button0,
                                const char* button1, const char* button2, EMObject* user)
{
    if (!text || !*text) {
        return;
    }
    MessageBoxItem item;
    item.type = type;
    item.callback = callback;
    item.text = text;
    item.buttons[0] = button0 ? button0 : "";
    item.buttons[1] = button1 ? button1 : "";
    item.buttons[2] = button2 ? button2 : "";
    item.user = user;
    // The box may wait long after the caller has returned, so it holds its own reference until
    // ReleaseCurrent or the queue clean-up gives it back.
    if (user) {
        user->retain();
    }
    // The box must be in the queue before ShowNext runs, because ShowNext closes the window when
    // it finds neither a current box nor a waiting one.
    m_queue.push_back(item);
    ShowNext();
}

void MessageBoxController::ShowTextId(uint32_t textId, int type, const MessageBoxCallback& callback,
                                      const char* button0, const char* button1, const char* button2, EMObject* user)
{
    if (textId == 0) {
        return;
    }
    // Show does not report where the box went, so the state before the call is kept for
    // comparison. With an empty queue and no current box, the size goes 0, 1, 0 when the box is
    // taken at once, and the id then belongs on m_current. With a box already shown, the size
    // grows by one and the id goes on the back of the queue.
    const size_t before = m_queue.size();
    const bool hadCurrent = m_hasCurrent;
    Show(LanguageText(textId).c_str(), type, callback, button0, button1, button2, user);
    // The box may already have left the queue to be shown.
    if (m_queue.size() > before) {
        m_queue.back().textId = textId;
    } else if (!hadCurrent && m_hasCurrent) {
        m_current.textId = textId;
    }
}

void MessageBoxController::ShowNext()
{
    if (!m_hasCurrent && m_queue.empty()) {
        Close(kBWEffectScale);
        return;
    }
    // During a transition the box stays queued. Update calls again once a close has finished.
    if (IsOpening() || IsClosing()) {
        return;
    }
    bool taken = false;
    // A shown box waits for its answer: replacing it would lose its caller's callback.
    if (!m_hasCurrent) {
        // The copy takes over the reference the queue item held, so there is no second retain and
        // the pop must not release.
        m_current = m_queue.front();
        m_queue.pop_front();
        m_hasCurrent = true;
        taken = true;
    }
    if (IsOpened()) {
        // An open window is redrawn only for a newly taken box; a call that merely queued another
        // one leaves the shown box untouched.
        if (taken) {
            Refresh();
        }
    } else {
        Open(kBWEffectScale);
    }
}

// Restarts the queue for boxes that arrived while the window was closing. An open window needs no
// help here, since OnButton moves it on to the next box.
void MessageBoxController::Update(float)
{
    if (!IsOpened() && !IsOpening() && !IsClosing() && !m_queue.empty()) {
        ShowNext();
    }
}

// Writes m_current into the widgets, so a box must have been taken first. The captions are set for
// all three buttons, even those the box type then hides.
void MessageBoxController::Refresh()
{
    for (int i = 0; i < 3; ++i) {
        if (m_buttons[i]) {
            const std::string& text = m_current.buttons[i].empty() ? m_defaultTexts[i] : m_current.buttons[i];
            m_buttons[i]->SetTitleText(text.c_str());
        }
    }
    SetBoxType(m_current.type);
    SetMessageText(m_current.text);
}

void MessageBoxController::SetBoxType(int type)
{
    // An unknown type keeps the layout already applied, and a repeated type needs no work. Since a
    // repeat ends here, the field's visibility after a reopening depends on _OnOpened.
    if (type < 0 || type > 3 || type == m_laidOutType) {
        return;
    }
    m_laidOutType = type;
    if (type != 3 && m_inputField) {
        m_inputField->SetText("");
    }
    BWUIButton* y = m_buttons[0];
    BWUIButton* n = m_buttons[1];
    BWUIButton* c = m_buttons[2];
    if (m_buttonPanel && y && n && c) {
        if (type == 0) {
            y->SetHorizontalAlign(2);
            y->SetOffsetLeft(0.0f);
            y->SetVisible(true);
            n->SetVisible(false);
            // Both two-button types use the first and last buttons, so the second choice reports 2
            // and not 1. Each is moved in by a quarter of its own width: 50 for a button 200 wide.
            c->SetVisible(false);
        } else if (type == 1 || type == 3) {
            y->SetHorizontalAlign(1);
            y->SetOffsetLeft(y->GetSize().width / 4.0f);
            y->SetVisible(true);
            n->SetVisible(false);
            c->SetHorizontalAlign(3);
            c->SetOffsetRight(c->GetSize().width / 4.0f);
            c->SetVisible(true);
        } else {
            y->SetHorizontalAlign(1);
            n->SetHorizontalAlign(2);
            c->SetHorizontalAlign(3);
            y->SetVisible(true);
            n->SetVisible(true);
            c->SetVisible(true);
        }
    }
    ShowInputPanel(type == 3);
    // The platform field lies over the view on its own, so it follows the panel: a box shown in place
    // of an input box gives up the keyboard, and an input box shown in place gets its field (the
    // first one shows it once the open effect has ended).
    if (m_inputField) {
        if (type != 3) {
            m_inputField->SetVisible(false);
        } else if (IsOpened()) {
            m_inputField->SetVisible(true);
        }
    }
}

void MessageBoxController::ShowInputPanel(bool show)
{
    // The frame changes only when the visibility really does, which keeps growing and shrinking in
    // balance. A panel 60 high adds 70 to the frame when shown and takes the same 70 away when
    // hidden.
    if (!m_inputPanel || m_inputPanel->IsVisible() == show) {
        return;
    }
    m_inputPanel->SetVisible(show);
    const float by = m_inputPanel->GetSize().height + kInputPanelGap;
    GrowHeight(GetFrame(), show ? by : -by);
}

// An empty text leaves the previous message and size in place.
void MessageBoxController::SetMessageText(const std::string& text)
{
    if (text.empty() || !m_messageLabel || !m_labelPanel) {
        return;
    }
    m_messageLabel->SetText(text.c_str());
    // The height is read after the text is set, because it depends on the new text. With a label
    // of 180 in a panel of 120, the panel becomes 180 and the frame grows by 60.
    const float labelHeight = m_messageLabel->GetSize().height;
    const float panelHeight = m_labelPanel->GetSize().height;
    // The box only ever grows: a short message after a long one keeps the taller box.
    if (labelHeight > panelHeight) {
        m_labelPanel->SetSize(EMExtent(m_labelPanel->GetSize().width, labelHeight));
        GrowHeight(GetFrame(), labelHeight - panelHeight);
    }
}

// The current box stays in place until its callback has returned. The user object is therefore
// still retained during the call, and a Show made from inside the callback queues its box instead
// of replacing this one.
void MessageBoxController::OnButton(int button)
{
    if (!m_hasCurrent) {
        return;
    }
    if (m_current.callback.IsSet()) {
        // The typed text is copied into a string, so the callback gets its own characters and not
        // the field's. Box types without input pass an empty string, never null.
        std::string typed;
        if (m_laidOutType == 3 && m_inputField) {
            const char* t = m_inputField->GetText();
            typed = t ? t : "";
        }
        // Before a layout was applied (no window) the box's own type stands for the laid-out one.
        const int type = m_laidOutType >= 0 ? m_laidOutType : m_current.type;
        MessageBoxCallback callback = m_current.callback;
        (callback.target->*callback.selector)(type, button, typed.c_str(), m_current.user);
    }
    ReleaseCurrent();
    if (m_inputField) {
        m_inputField->SetText("");
    }
    ShowNext();
}

// Takes the oldest box straight from the queue if none is current, without needing an open window,
// and then follows the same path as a pressed button.
bool MessageBoxController::Answer(int button)
{
    if (!m_hasCurrent) {
        if (m_queue.empty()) {
            return false;
        }
        m_current = m_queue.front();
        m_queue.pop_front();
        m_hasCurrent = true;
    }
    OnButton(button);
    return true;
}

std::vector<MessageBoxController::Box> MessageBoxController::GetBoxes() const
{
    std::vector<Box> boxes;
    if (m_hasCurrent) {
        boxes.push_back(m_current);
    }
    boxes.insert(boxes.end(), m_queue.begin(), m_queue.end());
    return boxes;
}

// The flag guards the release, and clearing it lets ShowNext take the next box. The reset also
// drops the old callback target, which is not retained.
void MessageBoxController::ReleaseCurrent()
{
    if (m_hasCurrent) {
        EM_SAFE_RELEASE(m_current.user);
    }
    m_current = MessageBoxItem();
    m_hasCurrent = false;
}

void MessageBoxController::_FindWidgets()
{
    m_inputField = FindWidgetAs<BWUITextField>(kInputFieldPath);
    if (m_inputField) {
        m_inputField->SetConfirmButton(FindWidgetAs<ember::brightwork::BWUIWidget>(kButtonPaths[0]));
    }
    m_messageLabel = FindWidgetAs<BWUIRichLabel>(kMessageLabelPath);
    m_labelPanel = FindWidgetAs<BWUIPanel>(kLabelPanelPath);
    m_inputPanel = FindWidgetAs<BWUIPanel>(kInputPanelPath);
    m_buttonPanel = FindWidgetAs<BWUIPanel>(kButtonPanelPath);
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = FindWidgetAs<BWUIButton>(kButtonPaths[i]);
    }
}

void MessageBoxController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    static void (MessageBoxController::*const handlers[3])(ember::brightwork::BWUIEvent*) = {
        &MessageBoxController::OnBtnY, &MessageBoxController::OnBtnN, &MessageBoxController::OnBtnC
    };
    for (int i = 0; i < 3; ++i) {
        if (m_buttons[i]) {
            m_wedge.AddEventHandler(m_buttons[i], Click, handlers[i]);
        }
    }
}

// Needs the button pointers from _FindWidgets. The buttons start hidden until SetBoxType picks the
// ones to show, and the default captions must be loaded before the first Refresh uses them.
void MessageBoxController::_OnInit()
{
    if (!GetWindow() || !GetFrame()) {
        return;
    }
    if (auto* popup = BWUIScreenOperatorManager::GetInstance()->GetPopupOperator()) {
        popup->AddWindow(GetWindow());
    }
    for (BWUIButton* button : m_buttons) {
        if (button) {
            button->SetVisible(false);
        }
    }
    for (int i = 0; i < 3; ++i) {
        m_defaultTexts[i] = LanguageText(kDefaultTextIds[i]);
    }
}

// ShowNext has already set m_current before calling Open, so Refresh fills the widgets before the
// open effect is seen.
void MessageBoxController::_OnOpenBegin()
{
    PostNotification("on_message_box_opened", nullptr);
    Refresh();
    GameController::_OnOpenBegin();
}

void MessageBoxController::_OnCloseBegin()
{
    PostNotification("on_message_box_closed", nullptr);
    if (m_inputField) {
        m_inputField->SetVisible(false);
    }
    GameController::_OnCloseBegin();
}

// Shows the field here because SetBoxType leaves it alone while the window is not yet open, and
// skips it altogether when the previous box was also an input box.
void MessageBoxController::_OnOpened()
{
    // The guide's hand-over at this box waits for the guide's step state, which is not built yet.
    if (m_laidOutType == 3 && m_inputField) {
        m_inputField->SetVisible(true);
    }
    GameController::_OnOpened();
}

// Discards the waiting boxes without answering them and clears the widget pointers, which the
// other methods test before use. The current box is kept; its user is released through
// ReleaseCurrent.
void MessageBoxController::_OnDestroy()
{
    for (MessageBoxItem& item : m_queue) {
        EM_SAFE_RELEASE(item.user);
    }
    m_queue.clear();
    m_wedge.RemoveAllEventHandlers();
    m_inputField = nullptr;
    m_messageLabel = nullptr;
    m_labelPanel = nullptr;
    m_inputPanel = nullptr;
    m_buttonPanel = nullptr;
    for (BWUIButton*& button : m_buttons) {
        button = nullptr;
    }
}
