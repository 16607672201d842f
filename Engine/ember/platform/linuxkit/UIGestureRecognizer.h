// Gesture recognizers: attached to a view, they see each touch that begins on the view or below it
// (after the delegate's gestureRecognizerShouldReceiveTouch sees the touched view), before the
// touched view hears of its end. A tap recognizer fires its action on a release that moved no more
// than the tap's slop. A recognizer that takes a touch over cancels it for the view. Main thread only.
#pragma once

#include "EMObject.h"
#include "UIView.h"

NS_EM_BEGIN

class UIGestureRecognizer;

class UIGestureRecognizerDelegate
{
public:
    virtual ~UIGestureRecognizerDelegate() {}
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) { return true; }
};

typedef void (EMObject::*UIGestureAction)(UIGestureRecognizer* recognizer);
#define uigesture_selector(_SELECTOR) static_cast<ember::UIGestureAction>(&_SELECTOR)

enum UIGestureRecognizerState
{
    kUIGestureRecognizerStatePossible = 0,
    kUIGestureRecognizerStateBegan = 1,
    kUIGestureRecognizerStateChanged = 2,
    kUIGestureRecognizerStateEnded = 3,
    kUIGestureRecognizerStateCancelled = 4,
    kUIGestureRecognizerStateFailed = 5,
};

class UIGestureRecognizer : public EMObject
{
public:
    UIGestureRecognizer();
    ~UIGestureRecognizer() override;
    // The target is not retained (it owns the view that holds the recognizer).
    bool initWithTarget(EMObject* target, UIGestureAction action);

    UIView* view() const { return m_view; }
    UIGestureRecognizerDelegate* delegate() const { return m_delegate; }
    void setDelegate(UIGestureRecognizerDelegate* d) { m_delegate = d; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    int state() const { return m_state; }
    EMCoord locationInView(const UIView* view) const { return m_touch.locationInView(view); }

    // The overlay's touch phases (UIViewToolkit answers).
    virtual int touchBegan(UITouch* touch);
    virtual int touchMoved(UITouch* touch) { return UIViewToolkit::kFollowed; }
    virtual int touchEnded(UITouch* touch) { return UIViewToolkit::kFollowed; }
    virtual void touchCancelled(UITouch* touch) { m_state = kUIGestureRecognizerStateCancelled; }

    // Set by the view it is added to.
    void attach(UIView* view) { m_view = view; }

protected:
    void sendAction();

    UIView* m_view = nullptr;
    EMObject* m_target = nullptr;
    UIGestureAction m_action = nullptr;
    UIGestureRecognizerDelegate* m_delegate = nullptr;
    UITouch m_touch;
    EMCoord m_start;
    int m_state = kUIGestureRecognizerStatePossible;
    bool m_enabled = true;
};

class UITapGestureRecognizer : public UIGestureRecognizer
{
public:
    static constexpr float kSlop = 10.0f;
    static UITapGestureRecognizer* create(EMObject* target, UIGestureAction action);
    int touchMoved(UITouch* touch) override;
    int touchEnded(UITouch* touch) override;
};

NS_EM_END
