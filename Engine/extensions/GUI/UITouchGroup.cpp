/*
 * Hosts a widget tree under one root widget and routes each touch into it. A touch that begins
 * walks the tree, and the widget that is hit goes into m_selectedWidgets. Moves are sent to the
 * widgets in that array, and an end or a cancel takes them out one at a time, so the array is what
 * links the steps of a touch. Listeners run in the middle of these loops and may change the tree
 * or the array, which is why the code holds references and reads the counts again.
 */
#include "UITouchGroup.h"

#include "UIWidget.h"

NS_EM_BEGIN
namespace gui {

TouchGroup::~TouchGroup()
{
    if (m_selectedWidgets) {
        m_selectedWidgets->removeAllObjects();
    }
    EM_SAFE_RELEASE(m_selectedWidgets);
    EM_SAFE_RELEASE(m_rootWidget);
}

TouchGroup* TouchGroup::create()
{
    TouchGroup* group = new TouchGroup();
    if (group->init()) {
        group->autorelease();
        return group;
    }
    delete group;
    return nullptr;
}

bool TouchGroup::init()
{
    if (!EMLayer::init()) {
        return false;
    }
    // The array comes back autoreleased, so it is retained here and released in the destructor.
    m_selectedWidgets = EMArray::create();
    m_selectedWidgets->retain();
    m_rootWidget = Widget::create();
    if (!m_rootWidget) {
        return false;
    }
    m_rootWidget->retain();
    addChild(m_rootWidget);
    return true;
}

void TouchGroup::onEnter()
{
    setTouchMode(emTouchesOneByOne);
    setTouchEnabled(true);
    EMLayer::onEnter();
}

void TouchGroup::onExit()
{
    setTouchEnabled(false);
    EMLayer::onExit();
}

void TouchGroup::onEnterTransitionDidFinish()
{
    EMLayer::onEnterTransitionDidFinish();
}

void TouchGroup::addWidget(Widget* widget)
{
    // Touches are looked for from the root widget down, so a widget added to the layer itself
    // would not be found.
    m_rootWidget->addChild(widget);
}

void TouchGroup::clear()
{
    m_rootWidget->removeAllChildren();
}

bool TouchGroup::checkTouchEvent(Widget* root, EMTouch* touch)
{
    // A listener may take its own widget out of the tree during its event: the reference held here
    // keeps the widget (and the children array being walked) alive until this step is done.
    root->retain();
    EMArray* children = root->getChildren();
    for (int i = children ? int(children->count()) - 1 : -1; i >= 0; --i) {
        // Listeners may have shrunk the array. If five children drop to two while index 4 is
        // handled, indices 3 and 2 are skipped and the walk goes on at 1.
        if (uint32_t(i) >= children->count()) {
            continue;
        }
        Widget* child = dynamic_cast<Widget*>(children->objectAtIndex(uint32_t(i)));
        if (child && checkTouchEvent(child, touch)) {
            root->release();
            return true;
        }
    }
    const bool pass = root->onTouchBegan(touch);
    // The hit flag, not the return value, decides who is selected. An override may return true
    // without a hit, which ends the walk but selects nobody.
    if (root->isHit()) {
        m_selectedWidgets->addObject(root);
        root->release();
        return true;
    }
    root->release();
    return pass;
}

bool TouchGroup::emTouchBegan(EMTouch* touch, EMEvent* event)
{
    checkTouchEvent(m_rootWidget, touch);
    return m_selectedWidgets->count() > 0;
}

void TouchGroup::emTouchMoved(EMTouch* touch, EMEvent* event)
{
    for (uint32_t i = 0; i < m_selectedWidgets->count(); ++i) {
        static_cast<Widget*>(m_selectedWidgets->objectAtIndex(i))->onTouchMoved(touch);
    }
}

void TouchGroup::emTouchEnded(EMTouch* touch, EMEvent* event)
{
    const uint32_t length = m_selectedWidgets->count();
    // The count is tested each time because a nested end may already have emptied the array; the
    // starting length keeps the loop from running on if widgets are added meanwhile.
    for (uint32_t i = 0; i < length && m_selectedWidgets->count() > 0; ++i) {
        Widget* widget = static_cast<Widget*>(m_selectedWidgets->objectAtIndex(0));
        // Out of the array first, so the call may end the touch again; the reference held here
        // outlives a listener that removes the widget from the tree.
        widget->retain();
        m_selectedWidgets->removeObjectAtIndex(0);
        widget->onTouchEnded(touch);
        widget->release();
    }
}

void TouchGroup::emTouchCancelled(EMTouch* touch, EMEvent* event)
{
    const uint32_t length = m_selectedWidgets->count();
    for (uint32_t i = 0; i < length && m_selectedWidgets->count() > 0; ++i) {
        Widget* widget = static_cast<Widget*>(m_selectedWidgets->objectAtIndex(0));
        widget->retain();
        m_selectedWidgets->removeObjectAtIndex(0);
        widget->onTouchCancelled(touch);
        widget->release();
    }
}

} // namespace gui
NS_EM_END
