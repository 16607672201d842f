/*
 * Turns presses of the corner toggle into slides of the menu groups and applies item unlocks
 * around those slides. A toggle event asks each group to unfold or fold; the groups report back
 * through OnGroupFoldChanged, and once both agree the unlock queue is run and the delegate is
 * told. UnlockByMask fills that queue by having the groups call QueueUnlock, and runs it at once
 * if no group is folded. The groups read the corner, toggle position and toggle size from the bar,
 * so a change to one of these has to end in PlaceToggle.
 */
#include "BWUIMenuBar.h"

#include "BWUIMenuItem.h"
#include "BWUISystem.h"
#include "BWUIToggleButton.h"

namespace ember {
namespace brightwork {

BWUIMenuBar* BWUIMenuBar::create()
{
    BWUIMenuBar* b = new BWUIMenuBar();
    if (b->init()) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

BWUIMenuBar::~BWUIMenuBar()
{
    // The toggle and the items outlive this body (the widget base removes them): unbind them from
    // the wedge now, or their slots would reach it after it is gone.
    m_wedge.RemoveAllEventHandlers();
}

bool BWUIMenuBar::init()
{
    if (!BWUIWidget::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(EMCoord(0, 0));
    setPosition(EMCoord(0, 0));
    SetSize(BWUISystem::GetInstance()->GetUISize());
    SetAcceptEvent(false);
    // The owner is set before CreateToggle binds the bar's methods through the wedge.
    m_wedge.SetOwner(this);
    CreateToggle();
    return m_toggle != nullptr;
}

void BWUIMenuBar::CreateToggle()
{
    BWUIToggleButton* toggle = BWUIToggleButton::create();
    if (!toggle) {
        return;
    }
    m_toggle = toggle;
    m_wedge.AddEventHandler(toggle, BWUIEventType::Selected, &BWUIMenuBar::OnToggleSelectedEvent);
    m_wedge.AddEventHandler(toggle, BWUIEventType::Unselected, &BWUIMenuBar::OnToggleUnselectedEvent);
    AddWidget(toggle);
    toggle->SetSize(m_toggleSize);
    toggle->SetPositionType(kBWPositionRelative);
    PlaceToggle();
}

// The first align value is horizontal and the second vertical: 1 means left or top, 3 means right
// or bottom, so the bottom right corner is (3, 3). The groups are laid out last because their
// rectangles start from the toggle's edges.
void BWUIMenuBar::PlaceToggle()
{
    if (m_toggle) {
        const EMCoord& o = m_cornerOffset;
        switch (m_corner) {
        case kBWMenuTopLeft:
            m_toggle->SetAlign(1, 1);
            m_toggle->SetOffsetLeft(o.x);
            m_toggle->SetOffsetTop(o.y);
            break;
        case kBWMenuTopRight:
            m_toggle->SetAlign(3, 1);
            m_toggle->SetOffsetRight(o.x);
            m_toggle->SetOffsetTop(o.y);
            break;
        case kBWMenuBottomLeft:
            m_toggle->SetAlign(1, 3);
            m_toggle->SetOffsetLeft(o.x);
            m_toggle->SetOffsetBottom(o.y);
            break;
        case kBWMenuBottomRight:
            m_toggle->SetAlign(3, 3);
            m_toggle->SetOffsetRight(o.x);
            m_toggle->SetOffsetBottom(o.y);
            break;
        default:
            break;
        }
    }
    for (BWUIMenuGroup* g : m_groups) {
        if (g) {
            g->Layout();
        }
    }
}

EMCoord BWUIMenuBar::GetTogglePosition()
{
    return m_toggle ? m_toggle->getPosition() : EMCoord(0, 0);
}

void BWUIMenuBar::SetCorner(int corner)
{
    if (corner == m_corner) {
        return;
    }
    m_corner = corner;
    PlaceToggle();
}

void BWUIMenuBar::SetToggleSize(const EMExtent& size)
{
    if (size.equals(m_toggleSize)) {
        return;
    }
    m_toggleSize = size;
    if (m_toggle) {
        m_toggle->SetSize(size);
    }
    PlaceToggle();
}

void BWUIMenuBar::SetCornerOffset(const EMCoord& offset)
{
    if (offset.equals(m_cornerOffset)) {
        return;
    }
    m_cornerOffset = offset;
    PlaceToggle();
}

BWUIMenuGroup* BWUIMenuBar::GetMenuGroup(int index)
{
    if (index < 0 || index >= 2 || !m_toggle) {
        return nullptr;
    }
    if (m_groups[index]) {
        return m_groups[index];
    }
    BWUIMenuGroup* g = BWUIMenuGroup::create();
    if (!g) {
        return nullptr;
    }
    AddWidget(g);
    m_groups[index] = g;
    // SetAxis runs Layout, which returns early without a delegate, so the delegate has to be in
    // place first. The index becomes the group's axis, and QueueMatching later hands it back as
    // the group index.
    g->SetGroupDelegate(this);
    g->SetAxis(index);
    return g;
}

// Missing groups are skipped, so a bar without groups counts as unfolded.
bool BWUIMenuBar::AreAllGroupsUnfolded()
{
    for (BWUIMenuGroup* g : m_groups) {
        if (g && !g->IsUnfolded()) {
            return false;
        }
    }
    return true;
}

bool BWUIMenuBar::AnyGroupFolded() { return !AreAllGroupsUnfolded(); }

bool BWUIMenuBar::AllGroupsReady()
{
    for (BWUIMenuGroup* g : m_groups) {
        if (g && !g->IsReady()) {
            return false;
        }
    }
    return true;
}

BWUIMenuItem* BWUIMenuBar::FindMenuItem(int identity)
{
    for (BWUIMenuGroup* g : m_groups) {
        if (g) {
            if (BWUIMenuItem* item = g->FindItem(identity)) {
                return item;
            }
        }
    }
    return nullptr;
}

void BWUIMenuBar::RegisterMenuItem(BWUIMenuItem* item, int eventType)
{
    if (item) {
        m_wedge.AddEventHandler(item, eventType, &BWUIMenuBar::OnMenuItemClick);
    }
}

void BWUIMenuBar::OnMenuItemClick(BWUIEvent* e)
{
    BWUIMenuItem* item = e ? dynamic_cast<BWUIMenuItem*>(e->GetSender()) : nullptr;
    if (item && m_delegate) {
        m_delegate->OnMenuItemClicked(this, item, item->GetIdentity());
    }
}

void BWUIMenuBar::OnToggleSelected()
{
    if (!m_toggle) {
        return;
    }
    // A change while a group still moves is refused: the toggle is forced back.
    if (!AllGroupsReady()) {
        m_toggle->SetPressedSilent(false, true);
        return;
    }
    // Each group is asked even after one has refused. A missing group, or one already in place,
    // counts as accepting but starts no slide.
    bool accepted = true;
    for (BWUIMenuGroup* g : m_groups) {
        if (g && !g->Unfold()) {
            accepted = false;
        }
    }
    if (accepted) {
        // This report comes as the slides begin; OnMenuFoldFinished is the one sent after the
        // groups have come to rest.
        if (m_delegate) {
            m_delegate->OnMenuOpened(this, m_toggle);
        }
        m_toggle->SetPressedSilent(true, true);
    } else {
        m_toggle->SetPressedSilent(false, true);
    }
}

void BWUIMenuBar::OnToggleUnselected()
{
    if (!m_toggle) {
        return;
    }
    if (!AllGroupsReady()) {
        m_toggle->SetPressedSilent(true, true);
        return;
    }
    bool accepted = true;
    for (BWUIMenuGroup* g : m_groups) {
        if (g && !g->Fold()) {
            accepted = false;
        }
    }
    if (accepted) {
        if (m_delegate) {
            m_delegate->OnMenuClosed(this, m_toggle);
        }
        m_toggle->SetPressedSilent(false, true);
    } else {
        m_toggle->SetPressedSilent(true, true);
    }
}

void BWUIMenuBar::OnGroupFoldChanged(BWUIMenuGroup*)
{
    // A missing group counts as folded.
    const bool a = m_groups[0] && m_groups[0]->IsUnfolded();
    const bool b = m_groups[1] && m_groups[1]->IsUnfolded();
    // When two groups slide together they still finish one by one. After an unfold the first
    // callback finds one true and one false and stops here; the second finds both true and goes
    // on, so the queue runs once for the pair.
    if (a != b) {
        return;
    }
    ProcessUnlockQueue();
    if (m_delegate) {
        m_delegate->OnMenuFoldFinished(this, AreAllGroupsUnfolded());
    }
}

void BWUIMenuBar::OnItemUnlocked(BWUIMenuGroup*, BWUIMenuItem* item)
{
    if (m_delegate) {
        m_delegate->OnMenuItemUnlocked(this, item);
    }
}

void BWUIMenuBar::QueueUnlock(int groupIndex, int identity)
{
    // An identity is queued once, whatever group it comes from.
    for (const UnlockEntry& e : m_unlockQueue) {
        if (e.identity == identity) {
            return;
        }
    }
    // Entries are only appended, so the numbers run 0, 1, 2 and equal the entry's place in the
    // queue.
    const int sequence = m_unlockQueue.empty() ? 0 : m_unlockQueue.back().sequence + 1;
    m_unlockQueue.push_back(UnlockEntry{ groupIndex, sequence, identity });
}

void BWUIMenuBar::UnlockByMask(uint32_t low, uint32_t high)
{
    if (low == 0 && high == 0) {
        return;
    }
    // Stops when the call brings no new bit. With 0x6 stored and high at 0, a low word of 0x2
    // gives 0x2 & ~0x6 = 0 and returns, while 0x8 stays 0x8 and goes on.
    if ((low & ~m_unlockMask[0]) == 0 && (high & ~m_unlockMask[1]) == 0) {
        return;
    }
    m_unlockMask[0] |= low;
    m_unlockMask[1] |= high;
    // The words passed in, not the stored total.
    const uint64_t mask = (uint64_t(high) << 32) | low;
    for (BWUIMenuGroup* g : m_groups) {
        if (g) {
            g->QueueMatching(mask);
        }
    }
    if (AnyGroupFolded()) {
        if (m_delegate) {
            m_delegate->OnUnlocksPending(this);
        }
        return;
    }
    ProcessUnlockQueue();
}

void BWUIMenuBar::ProcessUnlockQueue()
{
    // Entries stay queued: a later pass finds their items unlocked.
    for (size_t i = 0; i < m_unlockQueue.size(); ++i) {
        // The entry is copied and the size read again on each pass because UnlockItem reports to
        // the delegate, which may queue more entries; the vector could then reallocate and leave a
        // reference dangling.
        const UnlockEntry e = m_unlockQueue[i];
        if (BWUIMenuGroup* g = PeekMenuGroup(e.group)) {
            g->UnlockItem(e.identity);
        }
    }
    if (m_delegate) {
        m_delegate->OnUnlocksApplied(this);
    }
}

void BWUIMenuBar::SetUnlockMasksOnce(uint32_t low, uint32_t high)
{
    // Bits stored by UnlockByMask also close this path, while a call with two zero words leaves it
    // open for a later one.
    if (m_unlockMask[0] != 0 || m_unlockMask[1] != 0) {
        return;
    }
    m_unlockMask[0] = low;
    m_unlockMask[1] = high;
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 0x1 and low 0x5 give 0x100000005.
    const uint64_t mask = (uint64_t(high) << 32) | low;
    for (BWUIMenuGroup* g : m_groups) {
        if (g) {
            g->UnlockMatching(mask);
        }
    }
}

} // namespace brightwork
} // namespace ember
