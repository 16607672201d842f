// The scrolling container: a clipping layout holding one inner container that follows the finger
// vertically, horizontally or freely, with optional elastic overscroll (bounce), decelerating inertia
// after a flick, and nine scroll events. It takes over a drag that began on a descendant once the
// finger is more than 5 points from where that touch began. Child operations reach the inner
// container. Main thread only.
#pragma once

#include "UILayout.h"
#include "UIScrollInterface.h"

NS_EM_BEGIN
namespace gui {

enum ScrollViewDirection {
    ScrollViewDirectionNone = 0,
    ScrollViewDirectionVertical = 1,
    ScrollViewDirectionHorizontal = 2,
    ScrollViewDirectionBoth = 3,
};

enum ScrollViewEventType {
    ScrollViewEventScrollToTop = 0,
    ScrollViewEventScrollToBottom = 1,
    ScrollViewEventScrollToLeft = 2,
    ScrollViewEventScrollToRight = 3,
    ScrollViewEventScrolling = 4,
    ScrollViewEventBounceTop = 5,
    ScrollViewEventBounceBottom = 6,
    ScrollViewEventBounceLeft = 7,
    ScrollViewEventBounceRight = 8,
};

typedef void (EMObject::*SEL_ScrollViewEvent)(EMObject* sender, ScrollViewEventType type);
#define scrollvieweventselector(_SELECTOR) static_cast<ember::gui::SEL_ScrollViewEvent>(&_SELECTOR)

class ScrollView : public Layout, public UIScrollInterface
{
public:
    ScrollView() {}
    ~ScrollView() override;

    static ScrollView* create();
    bool init() override;

    virtual void setDirection(ScrollViewDirection direction);
    // Moves the inner container by (dx, dy) within the edges; false when an edge stopped it.
    virtual bool scrollChildren(float dx, float dy);
    virtual void endSlide();
    void handlePress(const EMCoord& point) override;
    void handleMove(const EMCoord& point) override;
    void handleRelease(const EMCoord& point) override;
    void interceptTouch(int state, Widget* sender, const EMCoord& point) override;

    void initRenderer() override;
    void update(float dt) override;
    void onEnter() override;
    void onSizeChanged() override;
    bool onTouchBegan(EMTouch* touch) override;
    void onTouchMoved(EMTouch* touch) override;
    void onTouchEnded(EMTouch* touch) override;
    void onTouchCancelled(EMTouch* touch) override;
    void onChildTouch(int state, Widget* sender, const EMCoord& point) override;
    void addChild(EMNode* child) override;
    void addChild(EMNode* child, int zOrder) override;
    void addChild(EMNode* child, int zOrder, int tag) override;
    using Layout::removeChild;
    void removeChild(EMNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    EMArray* getChildren() override;
    uint32_t getChildrenCount() const override;
    EMNode* getChildByTag(int tag) override;
    Widget* getChildByName(const char* name) override;
    void setLayoutType(LayoutType type) override;
    LayoutType getLayoutType() const override;
    void doLayout() override;
    std::string getDescription() const override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void cloneChildrenFrom(Widget* model) override;

    ScrollViewDirection getDirection() const { return m_direction; }
    Layout* getInnerContainer() { return m_innerContainer; }
    // Never smaller than the view.
    void setInnerContainerSize(const EMExtent& size);
    const EMExtent& getInnerContainerSize() const;
    void setBounceEnabled(bool enabled) { m_bounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { m_inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return m_inertiaScrollEnabled; }
    bool isAutoScrolling() const { return m_autoScroll; }
    bool isBouncing() const { return m_bouncing; }

    // The one listener (target not retained).
    void addScrollViewEventListener(EMObject* target, SEL_ScrollViewEvent selector);

protected:
    void moveChildren(float dx, float dy);
    void autoScrollChildren(float dt);
    void stopAutoScrollChildren();
    void startAutoScrollChildren(const EMCoord& direction, float initialSpeed);
    bool checkNeedBounce();
    void checkBounceBoundary();
    void bounceChildren(float dt);
    void stopBounceChildren();
    bool bounceScrollChildren(float dx, float dy);
    // One limit of an axis: the container's edge now and the limit a step may carry it to (above: the
    // limit is reached at or above it, else at or below it).
    struct ScrollLimit
    {
        float edge;
        float limit;
        bool above;
        ScrollViewEventType event;
    };
    // A step that carries the edge to its limit stops there and raises the limit's event.
    void stopAtLimit(const ScrollLimit& limit, float delta, float& real, bool& unclamped);
    // The step's sign picks the limit ahead of it; no step, no limit.
    void stopAtLimitAhead(float delta, const ScrollLimit& forward, const ScrollLimit& backward, float& real,
                          bool& unclamped);
    void raiseEvent(ScrollViewEventType type);

    Layout* m_innerContainer = nullptr;
    ScrollViewDirection m_direction = ScrollViewDirectionVertical;
    EMCoord m_touchBeganPoint;
    EMCoord m_touchMovedPoint;
    EMCoord m_touchEndedPoint;
    EMCoord m_touchMovingPoint;
    EMCoord m_autoScrollDir;
    float m_topBoundary = 0.0f;
    float m_bottomBoundary = 0.0f;
    float m_leftBoundary = 0.0f;
    float m_rightBoundary = 0.0f;
    float m_bounceTopBoundary = 0.0f;
    float m_bounceBottomBoundary = 0.0f;
    float m_bounceLeftBoundary = 0.0f;
    float m_bounceRightBoundary = 0.0f;
    bool m_autoScroll = false;
    float m_autoScrollAddUpTime = 0.0f;
    float m_autoScrollOriginalSpeed = 0.0f;
    float m_autoScrollAcceleration = -1000.0f;
    bool m_isAutoScrollSpeedAttenuated = false;
    bool m_bePressed = false;
    float m_slidTime = 0.0f;
    EMCoord m_moveChildPoint;
    float m_childFocusCancelOffset = 5.0f;
    bool m_leftBounceNeeded = false;
    bool m_topBounceNeeded = false;
    bool m_rightBounceNeeded = false;
    bool m_bottomBounceNeeded = false;
    bool m_bounceEnabled = false;
    bool m_bouncing = false;
    EMCoord m_bounceDir;
    float m_bounceOriginalSpeed = 0.0f;
    bool m_inertiaScrollEnabled = true;
    EMObject* m_scrollViewEventListener = nullptr;
    SEL_ScrollViewEvent m_scrollViewEventSelector = nullptr;
};

} // namespace gui
NS_EM_END
