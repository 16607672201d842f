// A scroll view whose items stand in one line, laid out by the inner container's linear layout with
// a gravity across the line and a fixed margin between items; it reports the item a touch was on.
// Main thread only.
#pragma once

#include "UIScrollView.h"

NS_EM_BEGIN
namespace gui {

enum ListViewGravity {
    ListViewGravityLeft = 0,
    ListViewGravityRight = 1,
    ListViewGravityCenterHorizontal = 2,
    ListViewGravityTop = 3,
    ListViewGravityBottom = 4,
    ListViewGravityCenterVertical = 5,
};

enum ListViewEventType {
    ListViewEventSelectedItem = 0,
};

typedef void (EMObject::*SEL_ListViewEvent)(EMObject* sender, ListViewEventType type);
#define listvieweventselector(_SELECTOR) static_cast<ember::gui::SEL_ListViewEvent>(&_SELECTOR)

class ListView : public ScrollView
{
public:
    ListView() {}
    ~ListView() override;

    static ListView* create();
    bool init() override;

    // Only vertical (1) and horizontal (2); the others change nothing.
    void setDirection(ScrollViewDirection direction) override;
    void interceptTouch(int state, Widget* sender, const EMCoord& point) override;
    void sortAllChildren() override;
    void onSizeChanged() override;
    std::string getDescription() const override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void cloneChildrenFrom(Widget* model) override;

    void pushBackCustomItem(Widget* item);
    // Kept (one reference) as the default item; null is ignored.
    void setItemModel(Widget* model);
    Widget* getItemModel() { return m_model; }
    void setGravity(ListViewGravity gravity);
    ListViewGravity getGravity() const { return m_gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_itemsMargin; }
    EMArray* getItems() { return m_items; }
    int getCurSelectedIndex() const { return m_curSelectedIndex; }
    // Places the items and sizes the inner container to them.
    void refreshView();

    // The one listener (target not retained).
    void addListViewEventListener(EMObject* target, SEL_ListViewEvent selector);

protected:
    void applyItemLayoutParameter(Widget* item);

    Widget* m_model = nullptr;
    ListViewGravity m_gravity = ListViewGravityCenterHorizontal;
    float m_itemsMargin = 0.0f;
    EMObject* m_listViewEventListener = nullptr;
    SEL_ListViewEvent m_listViewEventSelector = nullptr;
    int m_curSelectedIndex = 0;
    bool m_refreshViewDirty = true;
    EMArray* m_items = nullptr;
};

} // namespace gui
NS_EM_END
