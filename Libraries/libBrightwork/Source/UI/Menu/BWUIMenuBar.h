// The corner menu of the main screen: a toggle in one screen corner that slides out up to two menu
// groups (one running horizontally away from it, one vertically) and back. Items unlock by bit
// masks; unlocks found while a group is folded wait in a queue until both groups have settled, so
// the player sees the items light up. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIMenuGroup.h"
#include "BWUIWidget.h"

namespace ember {
namespace brightwork {

class BWUIMenuBar;
class BWUIMenuItem;
class BWUIToggleButton;

class BWUIMenuBarDelegate
{
public:
    virtual void OnMenuOpened(BWUIMenuBar* bar, BWUIToggleButton* toggle) {}
    virtual void OnMenuClosed(BWUIMenuBar* bar, BWUIToggleButton* toggle) {}
    virtual void OnMenuItemClicked(BWUIMenuBar* bar, BWUIMenuItem* item, int identity) {}
    virtual void OnMenuFoldFinished(BWUIMenuBar* bar, bool allUnfolded) {}
    virtual void OnUnlocksPending(BWUIMenuBar* bar) {}
    virtual void OnUnlocksApplied(BWUIMenuBar* bar) {}
    virtual void OnMenuItemUnlocked(BWUIMenuBar* bar, BWUIMenuItem* item) {}
};

class BWUIMenuBar : public BWUIWidget, public BWUIMenuGroupDelegate
{
public:
    struct UnlockEntry
    {
        int group;
        int sequence;
        int identity;
    };

    ~BWUIMenuBar() override;
    static BWUIMenuBar* create();
    bool init() override;
    BWUIWidget* CreateInstance() override { return BWUIMenuBar::create(); }

    int GetCorner() override { return m_corner; }
    EMCoord GetTogglePosition() override;
    EMExtent GetToggleSize() override { return m_toggleSize; }
    void RegisterMenuItem(BWUIMenuItem* item, int eventType) override;
    void OnGroupFoldChanged(BWUIMenuGroup* group) override;
    void OnItemUnlocked(BWUIMenuGroup* group, BWUIMenuItem* item) override;
    void QueueUnlock(int groupIndex, int identity) override;

    void SetDelegate(BWUIMenuBarDelegate* d) { m_delegate = d; }
    BWUIToggleButton* GetToggleButton() { return m_toggle; }
    void SetCorner(int corner);
    void SetToggleSize(const EMExtent& size);
    void SetCornerOffset(const EMCoord& offset);
    const EMCoord& GetCornerOffset() const { return m_cornerOffset; }
    // Group 0 (horizontal) or 1 (vertical), made on first use.
    BWUIMenuGroup* GetMenuGroup(int index);
    BWUIMenuGroup* PeekMenuGroup(int index) const { return index == 0 || index == 1 ? m_groups[index] : nullptr; }
    bool AreAllGroupsUnfolded();
    BWUIMenuItem* FindMenuItem(int identity);
    // The first mask only, unlocked at once without animation or reports.
    void SetUnlockMasksOnce(uint32_t low, uint32_t high);
    void UnlockByMask(uint32_t low, uint32_t high);
    void OnToggleSelected();
    void OnToggleUnselected();
    const std::vector<UnlockEntry>& GetUnlockQueue() const { return m_unlockQueue; }
    uint64_t GetUnlockMask() const { return (uint64_t(m_unlockMask[1]) << 32) | m_unlockMask[0]; }

private:
    void CreateToggle();
    void PlaceToggle();
    void ProcessUnlockQueue();
    bool AnyGroupFolded();
    bool AllGroupsReady();
    void OnToggleSelectedEvent(BWUIEvent*) { OnToggleSelected(); }
    void OnToggleUnselectedEvent(BWUIEvent*) { OnToggleUnselected(); }
    void OnMenuItemClick(BWUIEvent* e);

    std::vector<UnlockEntry> m_unlockQueue;
    BWUIMenuBarDelegate* m_delegate = nullptr;
    BWUIToggleButton* m_toggle = nullptr;
    BWUIMenuGroup* m_groups[2] = { nullptr, nullptr };
    BWUIEventWedge<BWUIMenuBar> m_wedge;
    int m_corner = kBWMenuBottomRight;
    EMExtent m_toggleSize = EMExtent(100, 100);
    EMCoord m_cornerOffset = EMCoord(0, 0);
    uint32_t m_unlockMask[2] = { 0, 0 };
};

} // namespace brightwork
} // namespace ember
