// A clipping layout that shows one full-size page at a time, follows the finger horizontally and,
// on release, settles on the nearest page in 0.2 s, reporting the turn. Main thread only.
#pragma once

#include "UILayout.h"
#include "UIScrollInterface.h"

NS_EM_BEGIN
namespace gui {

enum PageViewTouchDirection {
    PageViewTouchLeft = 0,
    PageViewTouchRight = 1,
};

enum PageViewEventType {
    PageViewEventTurning = 0,
};

typedef void (EMObject::*SEL_PageViewEvent)(EMObject* sender, PageViewEventType type);
#define pagevieweventselector(_SELECTOR) static_cast<ember::gui::SEL_PageViewEvent>(&_SELECTOR)

class PageView : public Layout, public UIScrollInterface
{
public:
    PageView() {}
    ~PageView() override;

    static PageView* create();
    bool init() override;

    void handlePress(const EMCoord& point) override;
    void handleMove(const EMCoord& point) override;
    void handleRelease(const EMCoord& point) override;
    void interceptTouch(int state, Widget* sender, const EMCoord& point) override;
    // Moves every page by offset within the first and last page's limits; false when clamped.
    virtual bool scrollPages(float offset);

    void onEnter() override;
    void update(float dt) override;
    void onSizeChanged() override;
    bool onTouchBegan(EMTouch* touch) override;
    void onTouchMoved(EMTouch* touch) override;
    void onTouchEnded(EMTouch* touch) override;
    void onTouchCancelled(EMTouch* touch) override;
    void onChildTouch(int state, Widget* sender, const EMCoord& point) override;
    using Layout::removeChild;
    void removeChild(EMNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setLayoutType(LayoutType type) override {}
    LayoutType getLayoutType() const override { return LayoutTypeAbsolute; }
    void doLayout() override;
    std::string getDescription() const override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void cloneChildrenFrom(Widget* model) override;

    // Ignored unless a container that is not a page yet.
    void addPage(Widget* page);
    void scrollToPage(int index);
    int getCurPageIndex() const { return m_curPageIdx; }
    EMArray* getPages() { return m_pages; }

    // The one listener (target not retained).
    void addPageViewEventListener(EMObject* target, SEL_PageViewEvent selector);

protected:
    void updateBoundaryPages();
    void movePages(float offset);

    int m_curPageIdx = 0;
    EMArray* m_pages = nullptr;
    PageViewTouchDirection m_touchMoveDir = PageViewTouchLeft;
    float m_touchStartLocation = 0.0f;
    float m_touchMoveStartLocation = 0.0f;
    EMCoord m_movePagePoint;
    Layout* m_leftChild = nullptr;
    Layout* m_rightChild = nullptr;
    float m_leftBoundary = 0.0f;
    float m_rightBoundary = 0.0f;
    bool m_isAutoScrolling = false;
    float m_autoScrollDistance = 0.0f;
    float m_autoScrollSpeed = 0.0f;
    int m_autoScrollDir = 0;
    float m_childFocusCancelOffset = 5.0f;
    EMObject* m_pageViewEventListener = nullptr;
    SEL_PageViewEvent m_pageViewEventSelector = nullptr;
};

} // namespace gui
NS_EM_END
