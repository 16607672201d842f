// Scroll views: the content offset is the bounds' origin, clamped to the content size and inset
// (no bouncing, no deceleration, no indicators). A drag that moves past the slop takes the touch
// from the content (a button under it fires nothing) and scrolls with the finger; with paging
// the release settles on the nearest page by the frame clock (0.3 s) and then reports
// scrollViewDidEndDecelerating once. Page controls draw their dots. Main thread only.
#pragma once

#include "UIGestureRecognizer.h"
#include "UIKitBase.h"
#include "UIView.h"

NS_EM_BEGIN

class UIScrollView;

struct UIEdgeInsets
{
    float top = 0, left = 0, bottom = 0, right = 0;
    UIEdgeInsets() {}
    UIEdgeInsets(float t, float l, float b, float r) : top(t), left(l), bottom(b), right(r) {}
};

class UIScrollViewDelegate
{
public:
    virtual ~UIScrollViewDelegate() {}
    virtual void scrollViewDidScroll(UIScrollView* view) {}
    virtual void scrollViewWillBeginDragging(UIScrollView* view) {}
    virtual void scrollViewDidEndDragging(UIScrollView* view, bool willDecelerate) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView* view) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView* view) {}
};

class UIScrollView : public UIView
{
public:
    static constexpr float kSlop = 10.0f;
    static constexpr float kAnimationSeconds = 0.3f;

    static UIScrollView* create(const EMBounds& frame);
    UIScrollView();
    ~UIScrollView() override;

    const EMExtent& contentSize() const { return m_contentSize; }
    void setContentSize(const EMExtent& size) { m_contentSize = size; }
    EMCoord contentOffset() const { return bounds().origin; }
    void setContentOffset(const EMCoord& offset) { setContentOffset(offset, false); }
    // Animated: over 0.3 s of frames, then scrollViewDidEndScrollingAnimation.
    void setContentOffset(const EMCoord& offset, bool animated);
    const UIEdgeInsets& contentInset() const { return m_inset; }
    void setContentInset(const UIEdgeInsets& inset) { m_inset = inset; }
    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool on) { m_paging = on; }
    // The offset never leaves the content: turning bouncing off changes nothing here.
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }
    UIScrollViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(UIScrollViewDelegate* d) { m_delegate = d; }
    bool isDragging() const { return m_dragging; }
    bool isAnimating() const { return m_animating; }

    // The frame clock's step while an offset animates.
    void update(float dt) override;
    // Drag phases from the scroll view's own recognizer.
    int dragBegan(UITouch* touch);
    int dragMoved(UITouch* touch);
    void dragEnded(UITouch* touch, bool cancelled);

private:
    EMCoord clamped(const EMCoord& offset) const;
    void moveTo(const EMCoord& offset);
    void startAnimation(const EMCoord& target, bool fromPaging);

    EMExtent m_contentSize;
    UIEdgeInsets m_inset;
    UIScrollViewDelegate* m_delegate = nullptr;
    UIGestureRecognizer* m_pan = nullptr;
    EMCoord m_touchStart;
    EMCoord m_offsetAtTouch;
    EMCoord m_animFrom;
    EMCoord m_animTo;
    float m_animElapsed = 0;
    bool m_animating = false;
    bool m_animFromPaging = false;
    bool m_scheduled = false;
    bool m_paging = false;
    bool m_bounces = true;
    bool m_scrollEnabled = true;
    bool m_dragging = false;
};

class UIPageControl : public UIView
{
public:
    static constexpr float kDot = 7.0f;
    static constexpr float kSpacing = 16.0f;

    static UIPageControl* create(const EMBounds& frame);
    UIPageControl();
    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int n) { m_pages = std::max(0, n); m_current = std::min(m_current, std::max(0, m_pages - 1)); }
    int currentPage() const { return m_current; }
    void setCurrentPage(int p) { m_current = std::max(0, std::min(p, m_pages - 1)); }
    const UIColor& pageIndicatorTintColor() const { return m_tint; }
    void setPageIndicatorTintColor(const UIColor& c) { m_tint = c; }
    const UIColor& currentPageIndicatorTintColor() const { return m_currentTint; }
    void setCurrentPageIndicatorTintColor(const UIColor& c) { m_currentTint = c; }
    // The centre of a page's dot in the control's bounds.
    EMCoord dotCentre(int page) const;
    void drawRect(UIOverlayPainter& painter, const EMBounds& rectInRoot) override;
    using UIView::drawRect;

private:
    int m_pages = 0;
    int m_current = 0;
    UIColor m_tint = UIColor(1, 1, 1, 0.3f);
    UIColor m_currentTint = UIColor::whiteColor();
};

NS_EM_END
