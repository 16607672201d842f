// A clipped view onto a larger content panel that the player drags: rubber-band overshoot at the
// edges, flick inertia, optional page snapping, a short spring back into bounds and animated
// offsets. Presses and clicks go on to the widget under the finger inside the content until a drag
// starts. The base of the grid, table and page grid views. Main thread only.
#pragma once

#include <deque>

#include "BWUIFrame.h"
#include "EMClock.h"

namespace ember {
namespace brightwork {

class BWUIScrollView;

// Direction codes of every scroll view.
enum BWUIScrollDirection { kBWScrollHorizontal = 0, kBWScrollVertical = 1, kBWScrollBoth = 2 };

class BWUIScrollViewDelegate
{
public:
    virtual ~BWUIScrollViewDelegate() {}

    virtual void OnScrolled(BWUIScrollView* view, const EMCoord& delta) {}
    virtual void OnDragBegin(BWUIScrollView* view) {}
    virtual void OnDragEnd(BWUIScrollView* view) {}
    virtual void OnDecelerateBegin(BWUIScrollView* view) {}
    virtual void OnDecelerateEnd(BWUIScrollView* view) {}
    virtual void OnAnimationBegin(BWUIScrollView* view) {}
    virtual void OnAnimationEnd(BWUIScrollView* view) {}
    virtual void OnScrollEnd(BWUIScrollView* view) {}
    virtual void OnPageTurned(BWUIScrollView* view) {}
};

// The content panel; its bottom-left corner is the scroll offset.
class BWUIScrollViewContainer : public BWUIPanel
{
public:
    static BWUIScrollViewContainer* create();
    BWUIWidget* CreateInstance() override { return BWUIScrollViewContainer::create(); }
};

class BWUIScrollView : public BWUIWidget
{
public:
    ~BWUIScrollView() override;
    static BWUIScrollView* create();
    bool init() override;

    using BWUIWidget::AddWidget;
    void AddWidget(BWUIWidget* widget) override;
    void AddWidget(BWUIWidget* widget, int z) override;
    void AddWidget(BWUIWidget* widget, int z, int tag) override;
    void CopyExtraFrom(BWUIWidget* source) override;
    void CloneChildrenFrom(BWUIWidget*) override {}
    BWUIWidget* CreateInstance() override { return BWUIScrollView::create(); }

    void OnTouchBegan(BWUIEvent* e) override;
    void OnTouchMovedInside(BWUIEvent* e) override;
    void OnTouchEndedInside(BWUIEvent* e) override { OnTouchEnded(e); }
    void OnTouchEndedOutside(BWUIEvent* e) override { OnTouchEnded(e); }

    virtual void SetDirection(int direction);
    virtual void StopScroll();
    virtual void BeginTouchTracking();
    virtual void RecordTouch(const EMCoord& position, const EMCoord& delta);
    virtual void OnRelease();
    virtual void Decelerate(float dt);
    virtual void AnimateStep(float dt);
    virtual void ScrollByAnimated(EMCoord distance);
    virtual bool IsBouncing() { return m_bouncing; }
    virtual bool IsAnimating() { return m_animating; }
    virtual bool IsDecelerating() { return m_decelerating; }
    virtual void BounceBack();
    virtual void ReleaseWithInertia();
    virtual void ReleaseWithPaging();
    virtual void FindSwipeStart(EMCoord& start, EMCoord& newest);
    virtual void SetPageTurnPending(bool on) { m_pageTurnPending = on; }

    BWUIScrollViewContainer* GetContainer() { return m_container; }
    void SetDelegate(BWUIScrollViewDelegate* delegate) { m_delegate = delegate; }
    BWUIScrollViewDelegate* GetDelegate() { return m_delegate; }
    void SetAllowScroll(bool on) { m_allowScroll = on; }
    bool IsAllowScroll() const { return m_allowScroll; }
    int GetDirection() const { return m_direction; }
    void SetContentSize(const EMExtent& size);
    void SetContentOffset(EMCoord offset, bool animated);
    void MoveBy(EMCoord delta);
    const EMCoord& GetStartLimit() const { return m_startLimit; }
    const EMCoord& GetEndLimit() const { return m_endLimit; }
    const EMCoord& GetScrollOffset() const { return m_scrollOffset; }
    bool IsDragging() const { return m_dragging; }
    bool IsPaging() const { return m_paging; }
    const EMCoord& GetVelocity() const { return m_velocity; }
    const EMCoord& GetDeceleration() const { return m_deceleration; }
    BWUIWidget* GetPressedChild() const { return m_pressedChild; }

    float GetOverscrollFactorX();
    float GetOverscrollFactorY();

protected:
    void OnTouchEnded(BWUIEvent* e);
    void UpdateScrollLimits();
    void SetPressedChild(BWUIWidget* child);
    bool IsOutOfBounds(const EMCoord& p) const;
    // Seconds since the stroke time (never negative); the stroke time becomes now.
    float TakeStrokeTime();
    static emTimeval Now();
    bool IsDragCaptured();
    bool CaptureDrag();
    bool ReleaseDragCapture();

    std::deque<EMCoord> m_history;
    BWUIScrollViewDelegate* m_delegate = nullptr;
    BWUIScrollViewContainer* m_container = nullptr;
    // Retained while set: a container refilled during the touch would leave it dangling.
    BWUIWidget* m_pressedChild = nullptr;
    int m_direction = kBWScrollBoth;
    EMCoord m_touchDown;
    EMCoord m_lastTouch;
    EMCoord m_startLimit;
    EMCoord m_endLimit;
    EMCoord m_scrollOffset;
    EMCoord m_animDistance;
    EMCoord m_animProgress;
    emTimeval m_strokeTime;
    uint32_t m_historyCapacity = 0;
    bool m_dragging = false;
    bool m_allowScroll = true;
    bool m_paging = false;
    bool m_pageTurnPending = false;
    bool m_movingUp = false;
    bool m_movingLeft = false;
    bool m_animating = false;
    bool m_decelerating = false;
    bool m_bouncing = false;
    EMCoord m_velocity;
    EMCoord m_deceleration;
    float m_animDuration = 0.0f;
    float m_animElapsed = 0.0f;
};

} // namespace brightwork
} // namespace ember
