// The game's one message box ("MessageBoxWnd", "MessageBox.xml"): a text with one, two or three
// buttons or with an input field, answered through a member function of the caller's object. Boxes
// wait in a first-in, first-out queue while the screen opens or closes, and while another box is
// shown: a box is never replaced before it is answered, so every caller hears back once. Resident,
// on the popup screen. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "EMObject.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIButton;
class BWUIPanel;
class BWUIRichLabel;
class BWUITextField;
} }

// (box type, pressed button 0 confirm / 1 middle / 2 cancel, typed text, user object)
typedef void (ember::EMObject::*MessageBoxSelector)(int boxType, int button, const char* typed, ember::EMObject* user);
#define messagebox_selector(_SELECTOR) static_cast<MessageBoxSelector>(&_SELECTOR)

// Set only when both the target (not retained) and the member function are.
struct MessageBoxCallback
{
    ember::EMObject* target = nullptr;
    MessageBoxSelector selector = nullptr;

    bool IsSet() const { return target && selector; }
};

struct MessageBoxItem
{
    ember::EMObject* user = nullptr; // retained until answered or discarded
    int type = 0;                    // 0 one button, 1 two, 2 three, 3 two with an input field
    MessageBoxCallback callback;
    std::string text;                // rich-text mark-up
    std::string buttons[3];          // by button index; empty keeps the default text
    uint32_t textId = 0;             // the language text id of ShowTextId, else 0
};

class MessageBoxController : public GameController
{
public:
    typedef MessageBoxItem Box;

    MessageBoxController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~MessageBoxController() override;

    // An empty text is dropped; null button texts are empty ones.
    void Show(const char* text, int type, const MessageBoxCallback& callback, const char* button0,
              const char* button1, const char* button2, ember::EMObject* user);
    // Id 0 is dropped; the language text of the id (empty without the table).
    void ShowTextId(uint32_t textId, int type, const MessageBoxCallback& callback, const char* button0,
                    const char* button1, const char* button2, ember::EMObject* user);
    // The shown box's answer: its callback once, then the next box in place or the close.
    void OnButton(int button);
    // The same for the oldest unanswered box, also while the screen could not open; false when none
    // waits.
    bool Answer(int button);

    // Every unanswered box, the shown one first.
    std::vector<Box> GetBoxes() const;
    bool HasCurrent() const { return m_hasCurrent; }
    int GetLaidOutType() const { return m_laidOutType; }
    const std::string& GetDefaultText(int button) const { return m_defaultTexts[button < 0 || button > 2 ? 0 : button]; }

    void Update(float dt) override;
    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override;
    void _OnCloseBegin() override;
    void _OnOpened() override;
    void _OnClosed() override {}
    void _OnDestroy() override;

private:
    void ShowNext();
    void Refresh();
    void SetBoxType(int type);
    void ShowInputPanel(bool show);
    void SetMessageText(const std::string& text);
    void ReleaseCurrent();
    void OnBtnY(ember::brightwork::BWUIEvent*) { OnButton(0); }
    void OnBtnN(ember::brightwork::BWUIEvent*) { OnButton(1); }
    void OnBtnC(ember::brightwork::BWUIEvent*) { OnButton(2); }

    ember::brightwork::BWUIEventWedge<MessageBoxController> m_wedge;
    std::deque<MessageBoxItem> m_queue;
    MessageBoxItem m_current;
    bool m_hasCurrent = false;
    std::string m_defaultTexts[3];
    int m_laidOutType = -1;
    ember::brightwork::BWUITextField* m_inputField = nullptr;
    ember::brightwork::BWUIRichLabel* m_messageLabel = nullptr;
    ember::brightwork::BWUIPanel* m_labelPanel = nullptr;
    ember::brightwork::BWUIPanel* m_inputPanel = nullptr;
    ember::brightwork::BWUIPanel* m_buttonPanel = nullptr;
    ember::brightwork::BWUIButton* m_buttons[3] = { nullptr, nullptr, nullptr };
};
