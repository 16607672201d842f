/*
 * Keeps the pages in a row, one view width apart, and slides the whole row sideways. m_pages holds
 * the row in order beside the ordinary child list, so pages have to enter through addPage and
 * leave through the removal methods here. The view's own touches and those of descendants end in
 * handleRelease, which picks a page; scrollToPage then sets up a settle that update carries out
 * frame by frame and reports. Both dragging and settling move the row through scrollPages, which
 * limits it at its ends.
 */
#include "UIPageView.h"

#include <cmath>

#include "EMTouch.h"

NS_EM_BEGIN
namespace gui {

namespace {
// A settle onto a page takes this long whatever the distance.
const float kSettleDuration = 0.2f;
} // namespace

PageView::~PageView()
{
    m_pageViewEventListener = nullptr;
    m_pageViewEventSelector = nullptr;
    if (m_pages) {
        m_pages->removeAllObjects();
    }
    EM_SAFE_RELEASE(m_pages);
    m_leftChild = m_rightChild = nullptr;
}

PageView* PageView::create()
{
    PageView* view = new PageView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool PageView::init()
{
    if (!Layout::init()) {
        return false;
    }
    // Made after Layout::init, so a size change during that call finds m_pages null, which
    // onSizeChanged allows for. The retain is matched by the release in the destructor.
    m_pages = EMArray::create();
    m_pages->retain();
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::addPageViewEventListener(EMObject* target, SEL_PageViewEvent selector)
{
    m_pageViewEventListener = target;
    m_pageViewEventSelector = selector;
}

void PageView::onEnter()
{
    Layout::onEnter();
    scheduleUpdate();
}

// ---- pages ----

void PageView::addPage(Widget* widget)
{
    if (!widget || widget->getWidgetType() != WidgetTypeContainer) {
        return;
    }
    Layout* page = dynamic_cast<Layout*>(widget);
    if (!page || m_pages->containsObject(page)) {
        return;
    }
    if (!page->getSize().equals(m_size)) {
        page->setSize(m_size);
    }
    // The count is read before the page is added, so it is the new page's index: with a width of
    // 300, two pages and page 1 current, the third goes to 300 * (2 - 1) = 300.
    page->setPosition(EMCoord(m_size.width * float(int(m_pages->count()) - m_curPageIdx), 0.0f));
    m_pages->addObject(page);
    addChild(page);
    updateBoundaryPages();
}

void PageView::updateBoundaryPages()
{
    if (!m_pages || m_pages->count() == 0) {
        m_leftChild = m_rightChild = nullptr;
        return;
    }
    m_leftChild = static_cast<Layout*>(m_pages->objectAtIndex(0));
    m_rightChild = static_cast<Layout*>(m_pages->lastObject());
}

void PageView::removeChild(EMNode* child, bool cleanup)
{
    if (child && m_pages->containsObject(child)) {
        m_pages->removeObject(child);
    }
    Layout::removeChild(child, cleanup);
    // The first and last pages are not owned: they must follow the array, or a removed one
    // would be used after it is gone; so must the current index, which a release reads.
    updateBoundaryPages();
    const int count = int(m_pages->count());
    if (m_curPageIdx >= count) {
        m_curPageIdx = count > 0 ? count - 1 : 0;
    }
}

void PageView::removeAllChildrenWithCleanup(bool cleanup)
{
    // The array and the boundary pointers are emptied before the children go, so neither is left
    // pointing at a removed page.
    m_pages->removeAllObjects();
    updateBoundaryPages();
    m_curPageIdx = 0;
    Layout::removeAllChildrenWithCleanup(cleanup);
}

void PageView::onSizeChanged()
{
    Layout::onSizeChanged();
    m_rightBoundary = m_size.width;
    if (!m_pages) {
        return;
    }
    const int count = int(m_pages->count());
    for (int i = 0; i < count; ++i) {
        static_cast<Layout*>(m_pages->objectAtIndex(uint32_t(i)))->setSize(m_size);
    }
    if (count == 0) {
        m_curPageIdx = 0;
    } else if (m_curPageIdx >= count) {
        m_curPageIdx = count - 1;
    }
    // The current page returns to x = 0 and the others line up around it: width 300 and index 1
    // give -300, 0 and 300. A partly dragged row is squared up by this too.
    for (int i = 0; i < count; ++i) {
        static_cast<Layout*>(m_pages->objectAtIndex(uint32_t(i)))
            ->setPosition(EMCoord(m_size.width * float(i - m_curPageIdx), 0.0f));
    }
}

void PageView::doLayout()
{
    m_doLayoutDirty = false;
}

// ---- moving and settling ----

void PageView::movePages(float offset)
{
    for (uint32_t i = 0; i < m_pages->count(); ++i) {
        Layout* page = static_cast<Layout*>(m_pages->objectAtIndex(i));
        m_movePagePoint = EMCoord(page->getPositionX() + offset, page->getPositionY());
        page->setPosition(m_movePagePoint);
    }
}

bool PageView::scrollPages(float offset)
{
    if (m_pages->count() == 0 || !m_leftChild || !m_rightChild) {
        return false;
    }
    // Only one end of the row is checked, chosen by the direction of the last drag. With a right
    // boundary of 300, a last page ending at 310 and an offset of -20, the row moves by -10 and
    // false is returned.
    switch (m_touchMoveDir) {
    case PageViewTouchLeft:
        if (m_rightChild->getRightInParent() + offset <= m_rightBoundary) {
            movePages(m_rightBoundary - m_rightChild->getRightInParent());
            return false;
        }
        break;
    case PageViewTouchRight:
        if (m_leftChild->getLeftInParent() + offset >= m_leftBoundary) {
            movePages(m_leftBoundary - m_leftChild->getLeftInParent());
            return false;
        }
        break;
    }
    movePages(offset);
    return true;
}

void PageView::scrollToPage(int index)
{
    if (index < 0 || index >= int(m_pages->count())) {
        return;
    }
    m_curPageIdx = index;
    // The page's x is the distance left to cover: at 140 the distance is -140, the speed 700 per
    // second and the direction 0, which moves the row left. A page already at 0 finishes, with its
    // event, on the next update.
    const float x = static_cast<Layout*>(m_pages->objectAtIndex(uint32_t(index)))->getPositionX();
    m_autoScrollDistance = -x;
    m_autoScrollSpeed = std::fabs(x) / kSettleDuration;
    m_autoScrollDir = x < 0.0f ? 1 : 0;
    m_isAutoScrolling = true;
}

void PageView::update(float dt)
{
    if (!m_isAutoScrolling) {
        return;
    }
    float step = m_autoScrollSpeed * dt;
    if (m_autoScrollDir == 0) {
        if (m_autoScrollDistance + step >= 0.0f) {
            // The last step is cut to what remains, so the page lands on 0 instead of
            // overshooting.
            step = -m_autoScrollDistance;
            m_autoScrollDistance = 0.0f;
            m_isAutoScrolling = false;
        } else {
            m_autoScrollDistance += step;
        }
        scrollPages(-step);
    } else {
        if (m_autoScrollDistance - step <= 0.0f) {
            step = m_autoScrollDistance;
            m_autoScrollDistance = 0.0f;
            m_isAutoScrolling = false;
        } else {
            m_autoScrollDistance -= step;
        }
        scrollPages(step);
    }
    // Reported once per settle, after the final move, and also when the row went back to the same
    // page. The current index has named the target since scrollToPage was called.
    if (!m_isAutoScrolling && m_pageViewEventListener && m_pageViewEventSelector) {
        (m_pageViewEventListener->*m_pageViewEventSelector)(this, PageViewEventTurning);
    }
}

// ---- the drag ----

void PageView::handlePress(const EMCoord& point)
{
    const EMCoord p = convertToNodeSpace(point);
    m_touchMoveStartLocation = m_touchStartLocation = p.x;
}

void PageView::handleMove(const EMCoord& point)
{
    const EMCoord p = convertToNodeSpace(point);
    const float offset = p.x - m_touchMoveStartLocation;
    // Offsets run from one handled move to the next, not from the press; a move of zero keeps the
    // former direction.
    m_touchMoveStartLocation = p.x;
    if (offset < 0.0f) {
        m_touchMoveDir = PageViewTouchLeft;
    } else if (offset > 0.0f) {
        m_touchMoveDir = PageViewTouchRight;
    }
    scrollPages(offset);
}

void PageView::handleRelease(const EMCoord& point)
{
    const int count = int(m_pages->count());
    if (count == 0) {
        return;
    }
    // The current page's x tells how far the row was dragged. At a width of 300, -160 is past the
    // half, so the next page, now at 140, is settled on; at -100 the current one comes back.
    const float p = static_cast<Layout*>(m_pages->objectAtIndex(uint32_t(m_curPageIdx)))->getPositionX();
    const float half = m_size.width / 2.0f;
    if (p <= -half) {
        if (m_curPageIdx >= count - 1) {
            scrollPages(-p);
        } else {
            scrollToPage(m_curPageIdx + 1);
        }
    } else if (p >= half) {
        if (m_curPageIdx <= 0) {
            scrollPages(-p);
        } else {
            scrollToPage(m_curPageIdx - 1);
        }
    } else {
        scrollToPage(m_curPageIdx);
    }
}

void PageView::interceptTouch(int state, Widget* sender, const EMCoord& point)
{
    switch (state) {
    case TouchEventBegan: handlePress(point); break;
    case TouchEventMoved:
        // Only the horizontal distance counts: pages turn sideways.
        if (std::fabs(sender->getTouchStartPos().x - point.x) > m_childFocusCancelOffset) {
            // Moves within the offset leave the start location alone, so the first one past it
            // carries the whole distance.
            sender->setFocused(false);
            handleMove(point);
        }
        break;
    case TouchEventEnded: handleRelease(point); break;
    default: break;
    }
}

bool PageView::onTouchBegan(EMTouch* touch)
{
    const bool pass = Layout::onTouchBegan(touch);
    if (m_hit) {
        handlePress(touch->getLocation());
    }
    return pass;
}

void PageView::onTouchMoved(EMTouch* touch)
{
    // Not the widget's step: the page view keeps its focus while the finger drags the pages.
    m_touchMovePos = touch->getLocation();
    handleMove(m_touchMovePos);
    // Passed on so that a scrolling container around this one can intercept the drag.
    if (Widget* parent = getWidgetParent()) {
        parent->onChildTouch(TouchEventMoved, this, m_touchMovePos);
    }
    raiseTouchEvent(TouchEventMoved);
}

void PageView::onTouchEnded(EMTouch* touch)
{
    Layout::onTouchEnded(touch);
    handleRelease(m_touchEndPos);
}

void PageView::onTouchCancelled(EMTouch* touch)
{
    Layout::onTouchCancelled(touch);
    handleRelease(touch->getLocation());
}

void PageView::onChildTouch(int state, Widget* sender, const EMCoord& point)
{
    interceptTouch(state, sender, point);
}

std::string PageView::getDescription() const
{
    return "PageView";
}

// ---- cloning ----

Widget* PageView::createCloneInstance()
{
    return PageView::create();
}

void PageView::copyOwnProperties(Widget* widget)
{
    if (dynamic_cast<PageView*>(widget)) {
        Layout::copyOwnProperties(widget);
    }
}

void PageView::cloneChildrenFrom(Widget* widget)
{
    PageView* model = dynamic_cast<PageView*>(widget);
    if (!model) {
        return;
    }
    for (uint32_t i = 0; i < model->m_pages->count(); ++i) {
        Widget* copy = static_cast<Layout*>(model->m_pages->objectAtIndex(i))->clone();
        // Copies go through addPage so that they reach m_pages and get the view's size and a place
        // in the row.
        if (dynamic_cast<Layout*>(copy)) {
            addPage(copy);
        }
    }
}

} // namespace gui
NS_EM_END
