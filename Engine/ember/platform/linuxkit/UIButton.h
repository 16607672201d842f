// Controls: target-action on touch-up-inside (sender and event), fired by a release inside the
// bounds of a touch that began on the control; a cancelled touch (a scroll view's drag) fires
// nothing. The custom button draws its background image stretched, its image centred and its
// title label centred over both, for the normal state. Main thread only.
#pragma once

#include "UIImage.h"
#include "UILabel.h"
#include "UIView.h"

#include <vector>

NS_EM_BEGIN

class UIControl;

enum UIControlEvents { kUIControlEventTouchUpInside = 1 << 6 };
enum UIControlState { kUIControlStateNormal = 0, kUIControlStateHighlighted = 1, kUIControlStateDisabled = 2 };
enum UIButtonType { kUIButtonTypeCustom = 0 };

typedef void (EMObject::*UIControlAction)(UIControl* sender, UIEvent* event);
#define uicontrol_selector(_SELECTOR) static_cast<ember::UIControlAction>(&_SELECTOR)

class UIControl : public UIView
{
public:
    UIControl();
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    bool isHighlighted() const { return m_highlighted; }
    bool isTracking() const { return m_tracking; }
    // The target is not retained (it owns the control, as the platform's callers do).
    void addTarget(EMObject* target, UIControlAction action, int events);
    void removeTarget(EMObject* target, UIControlAction action, int events);
    void sendActionsForControlEvents(int events, UIEvent* event);

    bool touchBegan(const EMCoord& point) override;
    void touchesBegan(UITouch* touch, UIEvent* event) override;
    void touchesMoved(UITouch* touch, UIEvent* event) override;
    void touchesEnded(UITouch* touch, UIEvent* event) override;
    void touchesCancelled(UITouch* touch, UIEvent* event) override;

private:
    struct Target
    {
        EMObject* target;
        UIControlAction action;
        int events;
    };
    std::vector<Target> m_targets;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_tracking = false;
};

class UIButton : public UIControl
{
public:
    static UIButton* buttonWithType(int type);
    UIButton();
    ~UIButton() override;
    bool initWithFrame(const EMBounds& frame);

    // Normal state only: other states keep the normal look.
    void setTitle(const std::string& title, int state);
    std::string titleForState(int state) const { return m_titleLabel->text(); }
    void setTitleColor(const UIColor& colour, int state);
    void setImage(UIImage* image, int state);
    void setBackgroundImage(UIImage* image, int state);
    UIImage* imageForState(int state) const { return m_image; }
    UIImage* backgroundImageForState(int state) const { return m_background; }
    UILabel* titleLabel() const { return m_titleLabel; }

    void layoutSubviews() override;
    void drawRect(UIOverlayPainter& painter, const EMBounds& rectInRoot) override;
    using UIView::drawRect;

private:
    UILabel* m_titleLabel = nullptr;
    UIImage* m_image = nullptr;
    UIImage* m_background = nullptr;
};

NS_EM_END
