/*
 * Keeps an ordered list of item widgets beside the scroll view's children and turns the list's
 * gravity and margin into a linear layout parameter on each item. Adding an item or changing
 * gravity, margin or size only raises m_refreshViewDirty; the next sortAllChildren runs
 * refreshView, which renumbers the items, renews their parameters and resizes the inner container.
 * Touches are traced from the touched widget up to its item, whose index is stored before the
 * listener is called. The item array is made in init, so init must succeed before items are added.
 */
#include "UIListView.h"

NS_EM_BEGIN
namespace gui {

ListView::~ListView()
{
    m_listViewEventListener = nullptr;
    m_listViewEventSelector = nullptr;
    // Still null when init failed before making the array, as create deletes such a view.
    if (m_items) {
        m_items->removeAllObjects();
    }
    EM_SAFE_RELEASE(m_items);
    EM_SAFE_RELEASE(m_model);
}

ListView* ListView::create()
{
    ListView* view = new ListView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ListView::init()
{
    if (!ScrollView::init()) {
        return false;
    }
    m_items = EMArray::create();
    // This reference belongs to the view and is given back in the destructor.
    m_items->retain();
    setLayoutType(LayoutTypeLinearVertical);
    return true;
}

void ListView::addListViewEventListener(EMObject* target, SEL_ListViewEvent selector)
{
    m_listViewEventListener = target;
    m_listViewEventSelector = selector;
}

void ListView::setDirection(ScrollViewDirection direction)
{
    switch (direction) {
    case ScrollViewDirectionVertical: setLayoutType(LayoutTypeLinearVertical); break;
    case ScrollViewDirectionHorizontal: setLayoutType(LayoutTypeLinearHorizontal); break;
    // Returns before the base call, so a refused direction leaves both the layout type and the
    // stored direction as they were.
    default: return;
    }
    ScrollView::setDirection(direction);
}

void ListView::setItemModel(Widget* model)
{
    if (!model) {
        return;
    }
    // Retain comes before release so that setting the same model again cannot destroy it in
    // between.
    model->retain();
    EM_SAFE_RELEASE(m_model);
    m_model = model;
}

void ListView::setGravity(ListViewGravity gravity)
{
    if (gravity == m_gravity) {
        return;
    }
    m_gravity = gravity;
    m_refreshViewDirty = true;
}

void ListView::setItemsMargin(float margin)
{
    if (margin == m_itemsMargin) {
        return;
    }
    m_itemsMargin = margin;
    m_refreshViewDirty = true;
}

void ListView::pushBackCustomItem(Widget* item)
{
    if (!item) {
        return;
    }
    // Must precede applyItemLayoutParameter, which looks up the item's index to decide whether it
    // is the first.
    m_items->addObject(item);
    applyItemLayoutParameter(item);
    addChild(item);
    m_refreshViewDirty = true;
}

void ListView::applyItemLayoutParameter(Widget* item)
{
    if (m_direction != ScrollViewDirectionVertical && m_direction != ScrollViewDirectionHorizontal) {
        return;
    }
    const bool vertical = m_direction == ScrollViewDirectionVertical;
    const bool first = m_items->indexOfObject(item) == 0;
    Margin margin;
    // The margin goes on the leading side (top or left) of each item but the first, so n items
    // have n - 1 gaps.
    if (!first) {
        margin = vertical ? Margin(0.0f, m_itemsMargin, 0.0f, 0.0f) : Margin(m_itemsMargin, 0.0f, 0.0f, 0.0f);
    }
    LinearGravity gravity = LinearGravityNone;
    bool fits = true;
    if (vertical) {
        switch (m_gravity) {
        case ListViewGravityLeft: gravity = LinearGravityLeft; break;
        case ListViewGravityRight: gravity = LinearGravityRight; break;
        case ListViewGravityCenterHorizontal: gravity = LinearGravityCenterHorizontal; break;
        // A gravity meant for the other direction, such as Top in a vertical list, does not fit: a
        // new parameter then gets LinearGravityNone, while an existing one keeps the gravity it
        // had.
        default: fits = false; break;
        }
    } else {
        switch (m_gravity) {
        case ListViewGravityTop: gravity = LinearGravityTop; break;
        case ListViewGravityBottom: gravity = LinearGravityBottom; break;
        case ListViewGravityCenterVertical: gravity = LinearGravityCenterVertical; break;
        default: fits = false; break;
        }
    }
    LinearLayoutParameter* parameter =
        dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter(LayoutParameterLinear));
    if (!parameter) {
        parameter = LinearLayoutParameter::create();
        parameter->setGravity(gravity);
        parameter->setMargin(margin);
        item->setLayoutParameter(parameter);
        return;
    }
    parameter->setMargin(margin);
    if (fits) {
        parameter->setGravity(gravity);
    }
}

void ListView::refreshView()
{
    const uint32_t n = m_items->count();
    // Gaps first, then the item sizes: three items 100 high with a margin of 10 give 20 + 300 =
    // 320.
    float length = m_itemsMargin * (float(n) - 1.0f);
    for (uint32_t i = 0; i < n; ++i) {
        Widget* item = static_cast<Widget*>(m_items->objectAtIndex(i));
        // Z order equal to the index makes the children sort in item order.
        item->setZOrder(int(i));
        applyItemLayoutParameter(item);
        length += m_direction == ScrollViewDirectionHorizontal ? item->getSize().width : item->getSize().height;
    }
    switch (m_direction) {
    case ScrollViewDirectionHorizontal: setInnerContainerSize(EMExtent(length, m_size.height)); break;
    case ScrollViewDirectionVertical: setInnerContainerSize(EMExtent(m_size.width, length)); break;
    default: break;
    }
}

void ListView::sortAllChildren()
{
    ScrollView::sortAllChildren();
    if (m_refreshViewDirty) {
        refreshView();
        // Cleared after the refresh, so a flag raised while refreshView runs is dropped too and
        // does not cause another pass.
        m_refreshViewDirty = false;
    }
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    m_refreshViewDirty = true;
}

void ListView::interceptTouch(int state, Widget* sender, const EMCoord& point)
{
    ScrollView::interceptTouch(state, sender, point);
    if (state == TouchEventMoved) {
        return;
    }
    // The sender may be nested deep inside an item, so climb until the widget sits directly in the
    // inner container.
    for (Widget* w = sender; w; w = w->getWidgetParent()) {
        if (w->getParent() == m_innerContainer) {
            const uint32_t index = m_items->indexOfObject(w);
            // A child that is not in m_items leaves the previous index in place; the listener is
            // called either way.
            if (index < m_items->count()) {
                m_curSelectedIndex = int(index);
            }
            break;
        }
    }
    if (m_listViewEventListener && m_listViewEventSelector) {
        (m_listViewEventListener->*m_listViewEventSelector)(this, ListViewEventSelectedItem);
    }
}

std::string ListView::getDescription() const
{
    return "ListView";
}

Widget* ListView::createCloneInstance()
{
    return ListView::create();
}

void ListView::copyOwnProperties(Widget* widget)
{
    ListView* model = dynamic_cast<ListView*>(widget);
    if (!model) {
        return;
    }
    ScrollView::copyOwnProperties(widget);
    // The item model is shared with the source, not cloned, and a null one leaves this list's
    // model unchanged.
    setItemModel(model->m_model);
    setItemsMargin(model->m_itemsMargin);
    setGravity(model->m_gravity);
}

void ListView::cloneChildrenFrom(Widget* widget)
{
    ListView* model = dynamic_cast<ListView*>(widget);
    if (!model) {
        return;
    }
    for (uint32_t i = 0; i < model->m_items->count(); ++i) {
        if (Widget* copy = static_cast<Widget*>(model->m_items->objectAtIndex(i))->clone()) {
            // Going through pushBackCustomItem enters the copy in m_items as well as among the
            // children.
            pushBackCustomItem(copy);
        }
    }
}

} // namespace gui
NS_EM_END
