// One sliding group of a corner menu: a clipping panel whose container holds the items in order-key
// order along one axis (0 horizontal, 1 vertical) away from the toggle, and slides between its
// unfolded place (0, 0) and its folded place. The owning bar is its delegate. Main thread only.
#pragma once

#include <map>

#include "BWUIFrame.h"

namespace ember {
namespace brightwork {

class BWUIMenuGroup;
class BWUIMenuItem;

class BWUIMenuGroupDelegate
{
public:
    virtual int GetCorner() = 0;
    virtual EMCoord GetTogglePosition() = 0;
    virtual EMExtent GetToggleSize() = 0;
    virtual void RegisterMenuItem(BWUIMenuItem* item, int eventType) = 0;
    virtual void OnGroupFoldChanged(BWUIMenuGroup* group) = 0;
    virtual void OnItemUnlocked(BWUIMenuGroup* group, BWUIMenuItem* item) = 0;
    virtual void QueueUnlock(int groupIndex, int identity) = 0;
};

class BWUIMenuGroupContainer : public BWUIPanel
{
public:
    static BWUIMenuGroupContainer* create();
    BWUIWidget* CreateInstance() override { return BWUIMenuGroupContainer::create(); }
};

enum BWUIMenuCorner { kBWMenuTopLeft = 0, kBWMenuTopRight = 1, kBWMenuBottomLeft = 2, kBWMenuBottomRight = 3 };

class BWUIMenuGroup : public BWUIPanel
{
public:
    static BWUIMenuGroup* create();
    bool init() override;
    BWUIWidget* CreateInstance() override { return BWUIMenuGroup::create(); }

    // Place and size from the bar's corner, toggle and the group offset, then container and items.
    void Layout() override;
    // Shows only the items wholly inside the group before drawing it.
    void visit() override;

    void AddMenuItem(BWUIMenuItem* item, int identity);
    void SetGroupOffset(const EMCoord& offset);
    void SetMenuItemSpace(float space);
    BWUIMenuItem* FindItem(int identity);
    // The first item of that identity, if still locked, turns normal and is reported.
    void UnlockItem(int identity);
    // Unlock every locked item inside the mask, without reports.
    void UnlockMatching(uint64_t mask);
    // Queue every locked item inside the mask with the delegate.
    void QueueMatching(uint64_t mask);

    // Whether the group is or will be open (closed for Fold).
    bool Unfold();
    bool Fold();
    void OnFoldAnimationDone();

    void SetGroupDelegate(BWUIMenuGroupDelegate* d) { m_delegate = d; }
    void SetAxis(int axis);
    int GetAxis() const { return m_axis; }
    bool IsUnfolded() const { return m_unfolded; }
    bool IsReady() const { return m_ready; }
    BWUIMenuGroupContainer* GetContainer() { return m_container; }
    const EMCoord& GetOverShootPosition() const { return m_overshootPosition; }
    const EMCoord& GetFoldedPosition() const { return m_foldedPosition; }
    const std::map<int, BWUIMenuItem*>& GetItems() const { return m_items; }
    int GetItemCount() const { return m_itemCount; }

    static bool Matches(int identity, uint64_t mask);

private:
    void LayoutContainer();
    void LayoutItems();
    void SetItemsEnabled(bool on);
    void ShowItemsClearOfEdge();

    // Owned by the container's child list.
    std::map<int, BWUIMenuItem*> m_items;
    BWUIMenuGroupDelegate* m_delegate = nullptr;
    BWUIMenuGroupContainer* m_container = nullptr;
    int m_axis = -1;
    EMCoord m_groupOffset;
    EMCoord m_overshootPosition;
    EMCoord m_unfoldedPosition;
    EMCoord m_foldedPosition;
    float m_running = 0;
    int m_itemCount = 0;
    float m_itemSpace = 0;
    bool m_unfolded = false;
    bool m_ready = true;
};

} // namespace brightwork
} // namespace ember
