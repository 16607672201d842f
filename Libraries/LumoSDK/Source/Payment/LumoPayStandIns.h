// What this platform has in place of the phone's message composer, the wallet payment package and
// the bank-card payment plug-in: honest panels that show what would be sent or paid and let the
// player answer. Nothing leaves the machine and no money moves; the composer's Send appends the
// message to "sms_outbox.jsonl" (0600) in the documents folder. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "LumoValue.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UIWindow.h"

// A white panel with a title, a text and a row of buttons; `pressed` hears the button's index once.
class LumoStandInPanelVC : public ember::UIViewController
{
public:
    static LumoStandInPanelVC* create(const std::string& title, const std::string& text,
                                      const std::vector<std::string>& buttons, std::function<void(int)> pressed);
    ~LumoStandInPanelVC() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void buttonClicked(ember::UIControl* sender, ember::UIEvent* event);

    ember::UILabel* textLabel() const { return m_text; }
    ember::UIButton* button(size_t index) const { return index < m_buttons.size() ? m_buttons[index] : nullptr; }

private:
    LumoStandInPanelVC() = default;
    std::string m_titleText;
    std::string m_bodyText;
    std::vector<std::string> m_names;
    std::function<void(int)> m_pressed;
    ember::UIView* m_panel = nullptr;
    ember::UILabel* m_title = nullptr;
    ember::UILabel* m_text = nullptr;
    std::vector<ember::UIButton*> m_buttons;
};

class LumoMessageComposer
{
public:
    enum Result { kCancelled = 0, kSent = 1, kFailed = 2 };
    // Only when the SDK's settings turn the composer on.
    static bool canSendText();
    // Presents the composer over the presenter; `done` hears how it finished (the presenter dismisses).
    static LumoStandInPanelVC* present(ember::UIViewController* presenter, const std::string& number,
                                       const std::string& text, std::function<void(int)> done);
    static std::string outboxPath();
};

class LumoWalletService
{
public:
    // A panel in its own window over everything: the completion gets {"status": "success" | "failed"
    // | "cancel"} after the panel has gone.
    static void pay(const std::string& orderText, const std::string& scheme,
                    std::function<void(const LumoValue&)> completion);
    // The panel while it shows (tests).
    static LumoStandInPanelVC* panel();
};

class LumoCardPlugin
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void UPPayPluginResult(const std::string& result) = 0;
    };
    // Presents the plug-in modally over the controller; the delegate hears "success", "fail" or
    // "cancel". False (nothing shown) without a controller or a transaction number.
    static bool start(const std::string& tn, const std::string& mode, ember::UIViewController* controller,
                      Delegate* delegate);
};
