// The platform's one-button alert: a title, a message and one button in a white box centred in a
// window of its own over every other window (the touches outside the box go nowhere). The button
// tells the delegate its index (0) and closes the alert. Main thread only.
#pragma once

#include "UIButton.h"
#include "UILabel.h"
#include "UIWindow.h"

#include <string>

NS_EM_BEGIN

class UIAlertView;

class UIAlertViewDelegate
{
public:
    virtual ~UIAlertViewDelegate() {}
    virtual void alertViewClickedButtonAtIndex(UIAlertView* alert, int buttonIndex) {}
};

class UIAlertView : public UIView
{
public:
    static constexpr float kLevel = 4000.0f;
    static constexpr float kWidth = 270.0f;

    static UIAlertView* create(const std::string& title, const std::string& message, UIAlertViewDelegate* delegate,
                               const std::string& cancelButtonTitle);
    ~UIAlertView() override;

    void show();
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool isVisible() const { return m_window != nullptr; }
    UIButton* button() const { return m_button; }
    UILabel* titleLabel() const { return m_title; }
    UILabel* messageLabel() const { return m_message; }
    void layoutSubviews() override;

private:
    UIAlertView() {}
    void onButton(UIControl* sender, UIEvent* event);
    struct Relay;

    UIAlertViewDelegate* m_delegate = nullptr;
    UILabel* m_title = nullptr;
    UILabel* m_message = nullptr;
    UIButton* m_button = nullptr;
    UIWindow* m_window = nullptr;
    EMObject* m_relay = nullptr;
};

NS_EM_END
