// The loading spinner of the web view: a 60 x 60 box of translucent black with rounded corners
// around a white activity indicator, hidden until playAnimation. UIActivityIndicatorView is the
// spinning wheel itself (twelve spokes, the bright one turning once a second by the frame clock).
// Main thread only.
#pragma once

#include "UIView.h"

NS_EM_BEGIN

class UIActivityIndicatorView : public UIView
{
public:
    // The platform's large white wheel.
    static constexpr float kSize = 37.0f;

    UIActivityIndicatorView() {}
    bool init();
    void startAnimating() { m_animating = true; }
    void stopAnimating() { m_animating = false; }
    bool isAnimating() const { return m_animating; }
    void drawRect(UIOverlayPainter& painter, const EMBounds& rectInRoot) override;

private:
    bool m_animating = false;
};

class UIIndicatorViewEx : public UIView
{
public:
    static constexpr float kBoxSize = 60.0f;

    UIIndicatorViewEx() {}
    ~UIIndicatorViewEx() override;

    bool init();
    void playAnimation();
    void stopAnimation();
    UIActivityIndicatorView* indicator() const { return m_pIndicatorView; }
    void drawRect(UIOverlayPainter& painter, const EMBounds& rectInRoot) override;

private:
    UIActivityIndicatorView* m_pIndicatorView = nullptr;
};

NS_EM_END
