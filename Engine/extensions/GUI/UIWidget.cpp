/*
 * Implements the behaviour shared by GUI widgets. Children are held twice: in the node's own child
 * list for drawing, and in m_widgetChildren or m_nodes, which tell widget children from renderer
 * nodes. Size changes run down the tree, as onSizeChanged makes each child widget work out its
 * size and position again from its parent, while touch steps climb it through onChildTouch.
 * Percentages and absolute values are kept in step while the widget is running; what was set
 * earlier is settled in onEnter.
 */
#include "UIWidget.h"

#include "EMDictionary.h"
#include "EMTouch.h"
#include "UILayout.h"
#include "UILayoutParameter.h"

NS_EM_BEGIN
namespace gui {

namespace {
// Insertion sort by z order, ties by order of arrival: the node's own order, so widget children
// and their nodes agree.
void sortByZOrder(EMArray* array)
{
    // Sorts the array's storage in place by moving pointers, so no reference count changes. With z
    // orders 0, 2, 1 the last item is lifted out, 2 moves up one slot and the result is 0, 1, 2.
    emArray* data = array->getData();
    EMObject** items = data->items;
    const int length = static_cast<int>(data->count);
    for (int i = 1; i < length; ++i) {
        EMNode* tmp = static_cast<EMNode*>(items[i]);
        int j = i - 1;
        while (j >= 0) {
            EMNode* other = static_cast<EMNode*>(items[j]);
            const bool before = tmp->getZOrder() < other->getZOrder() ||
                                (tmp->getZOrder() == other->getZOrder() &&
                                 tmp->getOrderOfArrival() < other->getOrderOfArrival());
            if (!before) {
                break;
            }
            items[j + 1] = items[j];
            --j;
        }
        items[j + 1] = tmp;
    }
}

// a ÷ b per axis, 0 where the divisor is not positive.
EMCoord percentOf(const EMExtent& size, const EMExtent& parent)
{
    // A size of 50 by 20 in a parent of 200 by 0 gives 0.25 and 0: each axis is guarded on its
    // own.
    return EMCoord(parent.width > 0.0f ? size.width / parent.width : 0.0f,
                   parent.height > 0.0f ? size.height / parent.height : 0.0f);
}
} // namespace

Widget::Widget() {}

// The null tests matter when init failed before the arrays were made and create deletes the
// widget.
Widget::~Widget()
{
    m_touchEventListener = nullptr;
    m_touchEventSelector = nullptr;
    if (m_widgetChildren) {
        m_widgetChildren->removeAllObjects();
    }
    EM_SAFE_RELEASE(m_widgetChildren);
    if (m_layoutParameterDictionary) {
        m_layoutParameterDictionary->removeAllObjects();
    }
    EM_SAFE_RELEASE(m_layoutParameterDictionary);
    if (m_nodes) {
        m_nodes->removeAllObjects();
    }
    EM_SAFE_RELEASE(m_nodes);
}

Widget* Widget::create()
{
    Widget* widget = new Widget();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool Widget::init()
{
    if (!EMNodeRGBA::init()) {
        return false;
    }
    // The arrays come first because the steps below reach onSizeChanged, which walks
    // m_widgetChildren without a null test.
    m_widgetChildren = EMArray::create();
    m_widgetChildren->retain();
    m_layoutParameterDictionary = EMDictionary::create();
    m_layoutParameterDictionary->retain();
    m_nodes = EMArray::create();
    m_nodes->retain();
    // Renderers must exist before setBright and setIgnoreSize, which call the subclass's state
    // hooks and getContentSize.
    initRenderer();
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setBright(true);
    setIgnoreSize(true);
    setAnchorPoint(EMCoord(0.5f, 0.5f));
    return true;
}

// ---- enabled, bright and focus ----

void Widget::setEnabled(bool enabled)
{
    // The flag is pushed down the whole subtree and overwrites what the children had, so enabling
    // a parent also enables a child that was disabled on its own.
    m_enabled = enabled;
    for (uint32_t i = 0; i < m_widgetChildren->count(); ++i) {
        static_cast<Widget*>(m_widgetChildren->objectAtIndex(i))->setEnabled(enabled);
    }
}

void Widget::setTouchEnabled(bool enabled)
{
    m_touchEnabled = enabled;
}

void Widget::setBright(bool bright)
{
    m_bright = bright;
    if (m_bright) {
        // Clearing the style first gets past the early return in setBrightStyle, so onStateNormal
        // runs even when the style was already normal.
        m_brightStyle = BrightStyleNone;
        setBrightStyle(BrightStyleNormal);
    } else {
        onStateDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style)
{
    if (m_brightStyle == style) {
        return;
    }
    m_brightStyle = style;
    switch (m_brightStyle) {
    case BrightStyleNormal: onStateNormal(); break;
    case BrightStyleHighlight: onStatePressed(); break;
    default: break;
    }
}

void Widget::setFocused(bool focused)
{
    if (focused == m_focus) {
        return;
    }
    m_focus = focused;
    // A widget that is not bright keeps its disabled look whether or not it has the focus.
    if (m_bright) {
        setBrightStyle(m_focus ? BrightStyleHighlight : BrightStyleNormal);
    } else {
        onStateDisabled();
    }
}

void Widget::addTouchEventListener(EMObject* target, SEL_TouchEvent selector)
{
    m_touchEventListener = target;
    m_touchEventSelector = selector;
}

void Widget::raiseTouchEvent(TouchEventType type)
{
    if (m_touchEventListener && m_touchEventSelector) {
        (m_touchEventListener->*m_touchEventSelector)(this, type);
    }
}

// ---- widget children ----

void Widget::addChild(EMNode* child)
{
    if (!child) {
        return;
    }
    // The shorter overloads end in the one with three arguments, the only place where both child
    // lists are filled.
    addChild(child, child->getZOrder(), child->getTag());
}

void Widget::addChild(EMNode* child, int zOrder)
{
    if (!child) {
        return;
    }
    addChild(child, zOrder, child->getTag());
}

void Widget::addChild(EMNode* child, int zOrder, int tag)
{
    if (!child) {
        return;
    }
    EMNodeRGBA::addChild(child, zOrder, tag);
    m_widgetChildren->addObject(child);
}

EMNode* Widget::getChildByTag(int tag)
{
    // Looks at direct widget children only; nodes added through addNode are found with
    // getNodeByTag.
    for (uint32_t i = 0; i < m_widgetChildren->count(); ++i) {
        EMNode* child = static_cast<EMNode*>(m_widgetChildren->objectAtIndex(i));
        if (child->getTag() == tag) {
            return child;
        }
    }
    return nullptr;
}

Widget* Widget::getChildByName(const char* name)
{
    if (!name) {
        return nullptr;
    }
    // The search does not go into grandchildren. Widgets start out named "default", so that name
    // finds whichever comes first.
    for (uint32_t i = 0; i < m_widgetChildren->count(); ++i) {
        Widget* child = dynamic_cast<Widget*>(m_widgetChildren->objectAtIndex(i));
        if (child && child->m_name == name) {
            return child;
        }
    }
    return nullptr;
}

// This is the live array, not a copy, and it leaves out the nodes added through addNode.
EMArray* Widget::getChildren()
{
    return m_widgetChildren;
}

uint32_t Widget::getChildrenCount() const
{
    return m_widgetChildren ? m_widgetChildren->count() : 0;
}

void Widget::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Widget::removeFromParentAndCleanup(bool cleanup)
{
    EMNodeRGBA::removeFromParentAndCleanup(cleanup);
}

void Widget::removeChild(EMNode* child, bool cleanup)
{
    if (!child) {
        return;
    }
    // The array's reference keeps the child alive through the node's removal.
    EMNodeRGBA::removeChild(child, cleanup);
    m_widgetChildren->removeObject(child);
}

void Widget::removeChildByTag(int tag, bool cleanup)
{
    if (EMNode* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Widget::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Widget::removeAllChildrenWithCleanup(bool cleanup)
{
    // The base removal leaves m_widgetChildren alone, so the indices hold during the walk. Calling
    // the widget's own removeChild would shrink the array and skip every second child. Nodes from
    // addNode stay attached.
    for (uint32_t i = 0; i < m_widgetChildren->count(); ++i) {
        EMNodeRGBA::removeChild(static_cast<EMNode*>(m_widgetChildren->objectAtIndex(i)), cleanup);
    }
    m_widgetChildren->removeAllObjects();
}

void Widget::sortAllChildren()
{
    // Copied before the base sort, so that the widget sort does not depend on what that call
    // leaves in the node's flag.
    m_reorderWidgetChildDirty = m_reorderChildDirty;
    EMNodeRGBA::sortAllChildren();
    if (m_reorderWidgetChildDirty) {
        sortByZOrder(m_widgetChildren);
        m_reorderWidgetChildDirty = false;
    }
}

// ---- plain nodes ----

void Widget::addNode(EMNode* node)
{
    if (!node) {
        return;
    }
    addNode(node, node->getZOrder(), node->getTag());
}

void Widget::addNode(EMNode* node, int zOrder)
{
    if (!node) {
        return;
    }
    addNode(node, zOrder, node->getTag());
}

void Widget::addNode(EMNode* node, int zOrder, int tag)
{
    if (!node) {
        return;
    }
    // The node is drawn as a child but stays out of m_widgetChildren, so layout, touch dispatch,
    // cloning and removeAllChildren pass it by.
    EMNodeRGBA::addChild(node, zOrder, tag);
    m_nodes->addObject(node);
}

EMNode* Widget::getNodeByTag(int tag)
{
    for (uint32_t i = 0; i < m_nodes->count(); ++i) {
        EMNode* node = static_cast<EMNode*>(m_nodes->objectAtIndex(i));
        if (node->getTag() == tag) {
            return node;
        }
    }
    return nullptr;
}

EMArray* Widget::getNodes()
{
    return m_nodes;
}

void Widget::removeNode(EMNode* node)
{
    if (!node) {
        return;
    }
    EMNodeRGBA::removeChild(node, true);
    m_nodes->removeObject(node);
}

void Widget::removeNodeByTag(int tag)
{
    if (EMNode* node = getNodeByTag(tag)) {
        removeNode(node);
    }
}

void Widget::removeAllNodes()
{
    for (uint32_t i = 0; i < m_nodes->count(); ++i) {
        EMNodeRGBA::removeChild(static_cast<EMNode*>(m_nodes->objectAtIndex(i)), true);
    }
    m_nodes->removeAllObjects();
}

// ---- life and drawing ----

void Widget::onEnter()
{
    // Percentages set before the widget was running were only stored; here they are applied to the
    // parent's actual size.
    updateSizeAndPosition();
    EMNodeRGBA::onEnter();
}

void Widget::onExit()
{
    // An update scheduled earlier does not survive leaving the scene; it has to be scheduled again
    // after the next entry.
    unscheduleUpdate();
    EMNodeRGBA::onExit();
}

void Widget::visit()
{
    // Disabling a widget also hides it with its whole subtree, since the base visit draws the
    // children too.
    if (m_enabled) {
        EMNodeRGBA::visit();
    }
}

EMNode* Widget::getVirtualRenderer()
{
    return this;
}

std::string Widget::getDescription() const
{
    return "Widget";
}

// ---- size and position ----

EMExtent Widget::parentSize()
{
    if (Widget* parent = getWidgetParent()) {
        return parent->getSize();
    }
    return m_parent ? m_parent->getContentSize() : EMExtent();
}

// The type decides which value is the source and which is derived. In a parent of 200 by 100, an
// absolute custom size of 50 by 50 gives percentages 0.25 and 0.5, while percentages of 0.5 and
// 0.5 give a custom size of 100 by 50. With the ignore flag set, m_size is the content size in
// both cases and the custom size is only kept for later.
void Widget::updateSizeAndPosition()
{
    const EMExtent pSize = parentSize();
    switch (m_sizeType) {
    case SizeTypeAbsolute:
        m_size = m_ignoreSize ? getContentSize() : m_customSize;
        m_sizePercent = percentOf(m_customSize, pSize);
        break;
    case SizeTypePercent:
        m_customSize = EMExtent(pSize.width * m_sizePercent.x, pSize.height * m_sizePercent.y);
        m_size = m_ignoreSize ? getContentSize() : m_customSize;
        break;
    }
    // Children are laid out from here, so m_size must be final by now.
    onSizeChanged();
    EMCoord position = getPosition();
    switch (m_positionType) {
    case PositionTypeAbsolute:
        // One side that is not positive clears both percentages, unlike percentOf, which treats
        // each axis alone.
        if (pSize.width <= 0.0f || pSize.height <= 0.0f) {
            m_positionPercent = EMCoord(0.0f, 0.0f);
        } else {
            m_positionPercent = EMCoord(position.x / pSize.width, position.y / pSize.height);
        }
        break;
    case PositionTypePercent:
        position = EMCoord(pSize.width * m_positionPercent.x, pSize.height * m_positionPercent.y);
        break;
    }
    setPosition(position);
}

void Widget::setSize(const EMExtent& size)
{
    // Kept even while the size is ignored, so a later setIgnoreSize(false) brings it into force.
    m_customSize = size;
    m_size = m_ignoreSize ? getContentSize() : size;
    // Before the widget runs its parent may not be settled, so the percentage is left for onEnter
    // to work out.
    if (m_running) {
        m_sizePercent = percentOf(m_customSize, parentSize());
    }
    onSizeChanged();
}

void Widget::setSizePercent(const EMCoord& percent)
{
    m_sizePercent = percent;
    EMExtent customSize = m_customSize;
    // Off a running scene only the percentage changes; the custom size keeps its old value until
    // updateSizeAndPosition derives it, which it does for the percent size type.
    if (m_running) {
        const EMExtent pSize = parentSize();
        customSize = EMExtent(pSize.width * percent.x, pSize.height * percent.y);
    }
    m_size = m_ignoreSize ? getContentSize() : customSize;
    m_customSize = customSize;
    onSizeChanged();
}

void Widget::setIgnoreSize(bool ignore)
{
    m_ignoreSize = ignore;
    m_size = m_ignoreSize ? getContentSize() : m_customSize;
    onSizeChanged();
}

void Widget::switchScale9IgnoreSize(bool scale9, bool keepShownSize, bool& savedIgnore)
{
    if (!scale9) {
        setIgnoreSize(savedIgnore);
        return;
    }
    const bool ignore = m_ignoreSize;
    // Taking the shown size as custom size keeps the widget from jumping when the flag is cleared.
    // A widget showing 80 by 30 with a custom size of 10 by 10 stays at 80 by 30.
    if (ignore && keepShownSize) {
        m_customSize = m_size;
    }
    // The widget's own switch: the subclass's would overwrite the flag saved here.
    Widget::setIgnoreSize(false);
    // Call this only when nine-slice really changes: a second call with scale9 true would find the
    // flag already cleared and save false over the true value.
    savedIgnore = ignore;
}

void Widget::setIgnoreSizeUnlessScale9(bool scale9, bool ignore, bool& savedIgnore)
{
    if (scale9 && ignore) {
        return;
    }
    Widget::setIgnoreSize(ignore);
    savedIgnore = ignore;
}

// Each child's updateSizeAndPosition calls its own onSizeChanged, so one change reaches the whole
// widget subtree. Children that are not widgets are skipped.
void Widget::onSizeChanged()
{
    for (uint32_t i = 0; i < m_widgetChildren->count(); ++i) {
        if (Widget* child = dynamic_cast<Widget*>(m_widgetChildren->objectAtIndex(i))) {
            child->updateSizeAndPosition();
        }
    }
}

void Widget::setPosition(const EMCoord& position)
{
    // The percentage follows the position only when running under a widget parent; otherwise it
    // keeps its value until updateSizeAndPosition runs.
    if (m_running) {
        if (Widget* parent = getWidgetParent()) {
            const EMExtent pSize = parent->getSize();
            if (pSize.width <= 0.0f || pSize.height <= 0.0f) {
                m_positionPercent = EMCoord(0.0f, 0.0f);
            } else {
                m_positionPercent = EMCoord(position.x / pSize.width, position.y / pSize.height);
            }
        }
    }
    EMNodeRGBA::setPosition(position);
}

void Widget::setPositionPercent(const EMCoord& percent)
{
    m_positionPercent = percent;
    if (m_running) {
        if (Widget* parent = getWidgetParent()) {
            const EMExtent pSize = parent->getSize();
            // setPosition divides the percentage back out: 0.25 of a width of 200 places x at 50,
            // and 50 / 200 stores 0.25 again.
            setPosition(EMCoord(pSize.width * percent.x, pSize.height * percent.y));
        }
    }
}

float Widget::getLeftInParent()
{
    // With x at 200, an anchor of 0.5 and a width of 100, the left edge is 150 and the right edge
    // 250. The widget's scale is not taken into account.
    return getPosition().x - getAnchorPoint().x * m_size.width;
}

float Widget::getBottomInParent()
{
    return getPosition().y - getAnchorPoint().y * m_size.height;
}

float Widget::getRightInParent()
{
    return getLeftInParent() + m_size.width;
}

float Widget::getTopInParent()
{
    return getBottomInParent() + m_size.height;
}

Widget* Widget::getWidgetParent()
{
    return dynamic_cast<Widget*>(m_parent);
}

// ---- touches ----

bool Widget::hitTest(const EMCoord& point)
{
    const EMCoord p = convertToNodeSpace(point);
    // The box is laid around the anchor, which is taken as the origin of node space. At 100 by 40
    // with anchor 0.5 it runs from -50, -20 to 50, 20.
    const EMBounds box(-getAnchorPoint().x * m_size.width, -getAnchorPoint().y * m_size.height, m_size.width,
                       m_size.height);
    return box.containsPoint(p);
}

bool Widget::isInsideClippingParents(const EMCoord& point)
{
    m_affectByClipping = false;
    Layout* clippingParent = nullptr;
    // Finds only the nearest clipping layout; the recursive call below makes that layout check the
    // ones above it. The climb ends at the first parent that is not a widget.
    for (Widget* parent = getWidgetParent(); parent; parent = parent->getWidgetParent()) {
        Layout* layout = dynamic_cast<Layout*>(parent);
        if (layout && layout->isClippingEnabled()) {
            clippingParent = layout;
            break;
        }
    }
    if (!clippingParent) {
        return true;
    }
    m_affectByClipping = true;
    return clippingParent->hitTest(point) && clippingParent->isInsideClippingParents(point);
}

bool Widget::onTouchBegan(EMTouch* touch)
{
    // Cleared before the early returns, because TouchGroup reads isHit afterwards and would
    // otherwise select the widget on a hit left from an earlier touch.
    m_hit = false;
    if (!m_enabled) {
        return false;
    }
    if (m_touchEnabled) {
        m_touchStartPos = touch->getLocation();
        m_hit = hitTest(m_touchStartPos) && isInsideClippingParents(m_touchStartPos);
    }
    if (!m_hit) {
        return false;
    }
    setFocused(true);
    // The parent hears of the touch before the listener does, and the same order holds for moves
    // and ends.
    if (Widget* parent = getWidgetParent()) {
        parent->onChildTouch(TouchEventBegan, this, m_touchStartPos);
    }
    raiseTouchEvent(TouchEventBegan);
    return true;
}

void Widget::onTouchMoved(EMTouch* touch)
{
    m_touchMovePos = touch->getLocation();
    // Sliding off the widget drops the pressed look and sliding back restores it; the focus left
    // by the last move decides how the touch ends.
    setFocused(hitTest(m_touchMovePos));
    if (Widget* parent = getWidgetParent()) {
        parent->onChildTouch(TouchEventMoved, this, m_touchMovePos);
    }
    raiseTouchEvent(TouchEventMoved);
}

void Widget::onTouchEnded(EMTouch* touch)
{
    m_touchEndPos = touch->getLocation();
    // Read before the focus is cleared, or each touch would finish as cancelled. The parent is
    // told of an end either way; only the listener sees the difference.
    const bool focused = m_focus;
    setFocused(false);
    if (Widget* parent = getWidgetParent()) {
        parent->onChildTouch(TouchEventEnded, this, m_touchEndPos);
    }
    raiseTouchEvent(focused ? TouchEventEnded : TouchEventCanceled);
}

void Widget::onTouchCancelled(EMTouch* touch)
{
    // Unlike the other steps, a cancel is not passed to the parent widget.
    setFocused(false);
    raiseTouchEvent(TouchEventCanceled);
}

void Widget::onChildTouch(int state, Widget* sender, const EMCoord& point)
{
    if (Widget* parent = getWidgetParent()) {
        parent->onChildTouch(state, sender, point);
    }
}

// ---- layout parameters ----

void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (!parameter) {
        return;
    }
    // The layout type is the key, so the dictionary holds one parameter for each type.
    m_layoutParameterDictionary->setObject(parameter, intptr_t(parameter->getLayoutType()));
}

LayoutParameter* Widget::getLayoutParameter(int type)
{
    return dynamic_cast<LayoutParameter*>(m_layoutParameterDictionary->objectForKey(intptr_t(type)));
}

// ---- cloning ----

Widget* Widget::createCloneInstance()
{
    return Widget::create();
}

Widget* Widget::clone()
{
    Widget* copy = createCloneInstance();
    if (!copy) {
        return nullptr;
    }
    // Properties go first because copyProperties calls setEnabled, which would overwrite the flags
    // of children already added. Each child then brings its own flag from its own clone.
    copy->copyProperties(this);
    copy->cloneChildrenFrom(this);
    return copy;
}

void Widget::cloneChildrenFrom(Widget* model)
{
    EMArray* children = model->getChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        if (Widget* child = dynamic_cast<Widget*>(children->objectAtIndex(i))) {
            if (Widget* copy = child->clone()) {
                // The copy already carries its model's z order and tag, which this overload reads
                // from it.
                addChild(copy);
            }
        }
    }
}

void Widget::copyProperties(Widget* model)
{
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    m_bright = model->m_bright;
    if (m_bright) {
        // The same reset as in setBright, so the look is applied again even if the style would not
        // change.
        m_brightStyle = BrightStyleNone;
        setBrightStyle(BrightStyleNormal);
    } else {
        onStateDisabled();
    }
    setTouchEnabled(model->isTouchEnabled());
    setZOrder(model->getZOrder());
    setTag(model->getTag());
    setName(model->getName().c_str());
    setActionTag(model->getActionTag());
    // Assigned directly, without the setters, so that no layout runs on half-copied values and
    // copyOwnProperties already finds the model's sizes.
    m_ignoreSize = model->m_ignoreSize;
    m_size = model->m_size;
    m_customSize = model->m_customSize;
    copyOwnProperties(model);
    // Written after copyOwnProperties, so the model's types and percentages win over whatever that
    // hook changed.
    m_sizeType = model->m_sizeType;
    m_sizePercent = model->m_sizePercent;
    m_positionType = model->m_positionType;
    m_positionPercent = model->m_positionPercent;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationX(model->getRotationX());
    setRotationY(model->getRotationY());
    setFlipX(model->isFlipX());
    setFlipY(model->isFlipY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    // Comes last, so that any widget children are laid out from the finished values.
    onSizeChanged();
}

} // namespace gui
NS_EM_END
