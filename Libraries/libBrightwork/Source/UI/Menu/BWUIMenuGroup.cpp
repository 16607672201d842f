/*
 * Slides a strip of menu items out from the toggle and back by moving one container inside a
 * clipped rectangle. Layout derives that rectangle from the corner and toggle reported by the
 * delegate, then sets the container's folded and overshoot positions and the item offsets. Unfold
 * and Fold clear m_ready, disable the items and start a slide; OnFoldAnimationDone settles the
 * state, sets m_ready again and tells the delegate. Until then further requests are refused, and
 * visit hides items that are not fully inside the rectangle.
 */
#include "BWUIMenuGroup.h"

#include <cfloat>
#include <cmath>

#include "BWUIMenuItem.h"
#include "BWUISystem.h"
#include "EMActionEase.h"
#include "EMCallFunc.h"
#include "EMMoveBy.h"
#include "EMSequence.h"

namespace ember {
namespace brightwork {

namespace {
// The tolerance is absolute, about 1.2e-7. From 2 upwards neighbouring floats lie farther apart
// than that, so for such coordinates this amounts to exact equality.
bool SamePlace(const EMCoord& a, const EMCoord& b)
{
    return std::fabs(a.x - b.x) <= FLT_EPSILON && std::fabs(a.y - b.y) <= FLT_EPSILON;
}
} // namespace

BWUIMenuGroupContainer* BWUIMenuGroupContainer::create()
{
    BWUIMenuGroupContainer* c = new BWUIMenuGroupContainer();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

BWUIMenuGroup* BWUIMenuGroup::create()
{
    BWUIMenuGroup* g = new BWUIMenuGroup();
    if (g->init()) {
        g->autorelease();
        return g;
    }
    delete g;
    return nullptr;
}

bool BWUIMenuGroup::init()
{
    if (!BWUIPanel::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(EMCoord(0, 0));
    SetAcceptEvent(false);
    // The container is parked outside this rectangle when folded and crosses its edge while
    // sliding; the clip keeps the part outside from being drawn.
    SetClipType(kBWClipScissor);
    SetClip(true);
    m_container = BWUIMenuGroupContainer::create();
    if (!m_container) {
        return false;
    }
    m_container->setIgnoreAnchorPointForPosition(true);
    m_container->setAnchorPoint(EMCoord(0, 0));
    m_container->setPosition(EMCoord(0, 0));
    m_container->SetAcceptEvent(false);
    AddWidget(m_container);
    return true;
}

void BWUIMenuGroup::SetAxis(int axis)
{
    m_axis = axis;
    Layout();
}

// An identity is a set of bits, and all of them must be in the mask. Identity 6 (bits 4 and 2)
// matches mask 7 but not mask 4, because 6 & ~4 leaves 2.
bool BWUIMenuGroup::Matches(int identity, uint64_t mask)
{
    const uint64_t bits = uint64_t(int64_t(identity));
    return (bits & ~mask) == 0;
}

// P is the toggle's bottom-left corner and y grows upwards. For the bottom right corner with a
// 1000 x 600 UI, a 100 x 100 toggle at (900, 0) and no offset, the horizontal group gets position
// (0, 0) and size 900 x 600, ending at the toggle's left edge; the vertical one gets (0, 100) and
// 1000 x 500, starting at its top edge.
void BWUIMenuGroup::Layout()
{
    if (!m_delegate) {
        return;
    }
    const EMExtent& S = BWUISystem::GetInstance()->GetUISize();
    const EMCoord P = m_delegate->GetTogglePosition();
    const EMExtent Z = m_delegate->GetToggleSize();
    const EMCoord& O = m_groupOffset;
    EMCoord g(0, 0);
    EMExtent s;
    const bool horizontal = m_axis == 0;
    switch (m_delegate->GetCorner()) {
    case kBWMenuTopLeft:
        if (horizontal) {
            g = EMCoord(P.x + Z.width + O.x, 0);
            s = EMExtent(S.width - g.x, P.y + Z.height - O.y);
        } else {
            g = EMCoord(P.x + O.x, 0);
            s = EMExtent(S.width - g.x, P.y - O.y);
        }
        break;
    case kBWMenuTopRight:
        g = EMCoord(0, 0);
        s = horizontal ? EMExtent(P.x - O.x, P.y + Z.height - O.y) : EMExtent(P.x + Z.width - O.x, P.y - O.y);
        break;
    case kBWMenuBottomLeft:
        g = horizontal ? EMCoord(P.x + Z.width + O.x, P.y + O.y) : EMCoord(P.x + O.x, P.y + Z.height + O.y);
        s = EMExtent(S.width - g.x, S.height - g.y);
        break;
    case kBWMenuBottomRight:
        if (horizontal) {
            g = EMCoord(0, P.y + O.y);
            s = EMExtent(P.x - O.x, S.height - g.y);
        } else {
            g = EMCoord(0, P.y + Z.height + O.y);
            s = EMExtent(P.x + Z.width - O.x, S.height - g.y);
        }
        break;
    default:
        break;
    }
    setPosition(g);
    SetSize(s);
    LayoutContainer();
    LayoutItems();
}

void BWUIMenuGroup::LayoutContainer()
{
    if (!m_container) {
        return;
    }
    m_container->SetSize(m_contentSize);
    const float w = m_container->getContentSize().width;
    const float h = m_container->getContentSize().height;
    m_overshootPosition = EMCoord(0, 0);
    m_foldedPosition = EMCoord(0, 0);
    // Without a delegate the corner is -1, no branch below applies, and both positions stay at the
    // origin.
    const int corner = m_delegate ? m_delegate->GetCorner() : -1;
    const bool left = corner == kBWMenuTopLeft || corner == kBWMenuBottomLeft;
    const bool right = corner == kBWMenuTopRight || corner == kBWMenuBottomRight;
    const bool bottom = corner == kBWMenuBottomLeft || corner == kBWMenuBottomRight;
    const bool top = corner == kBWMenuTopLeft || corner == kBWMenuTopRight;
    // A horizontal group on the left with a container 300 wide is folded at x = -300 and
    // overshoots to x = 35 before it settles.
    if (m_axis == 0 && left) {
        m_overshootPosition = EMCoord(35, 0);
        m_foldedPosition = EMCoord(-w, 0);
    } else if (m_axis == 0 && right) {
        m_overshootPosition = EMCoord(-35, 0);
        m_foldedPosition = EMCoord(2 * w, 0);
    } else if (m_axis == 1 && bottom) {
        m_overshootPosition = EMCoord(0, 35);
        m_foldedPosition = EMCoord(0, -h);
    } else if (m_axis == 1 && top) {
        // The top corners' vertical groups slide sideways, as the layouts were made for.
        m_overshootPosition = EMCoord(-35, 0);
        m_foldedPosition = EMCoord(2 * h, 0);
    }
    // Placed at once, without a slide, by the last settled state: m_unfolded changes only when a
    // slide has finished.
    m_container->setPosition(m_unfolded ? m_unfoldedPosition : m_foldedPosition);
}

void BWUIMenuGroup::visit()
{
    // Done before the panel draws its children, so the visibility fits the container's position in
    // this same frame.
    ShowItemsClearOfEdge();
    BWUIPanel::visit();
}

void BWUIMenuGroup::ShowItemsClearOfEdge()
{
    // Mid-slide an item crossing the group's edge (the toggle's side) would show a cut icon and a label
    // cut off at the toggle: it shows once wholly out. Settled, every item shows.
    const EMExtent& size = getContentSize();
    // Items move with the container while the group's rectangle stays put, so both are compared in
    // world space. The slack of half a unit lets an item lying flush with the edge still count as
    // inside.
    const EMCoord low = convertToWorldSpace(EMCoord(0, 0));
    const EMCoord high = convertToWorldSpace(EMCoord(size.width, size.height));
    const float slack = 0.5f;
    for (auto& kv : m_items) {
        BWUIMenuItem* item = kv.second;
        bool show = true;
        if (!m_ready) {
            const EMExtent& box = item->getContentSize();
            const EMCoord a = item->convertToWorldSpace(EMCoord(0, 0));
            const EMCoord b = item->convertToWorldSpace(EMCoord(box.width, box.height));
            show = a.x >= low.x - slack && a.y >= low.y - slack && b.x <= high.x + slack && b.y <= high.y + slack;
        }
        // This overrides visibility set elsewhere: once the group is settled, a hidden item is
        // shown again at the next visit.
        if (item->IsVisible() != show) {
            item->SetVisible(show);
        }
    }
}

// Stacks the items away from the toggle's corner in order of their keys. Horizontal items 80 and
// 100 wide with a space of 10 get offsets 0 and 90, and m_running ends at 200. Gaps in the keys
// take no room, but an item whose key is not below m_itemCount gets no offset.
void BWUIMenuGroup::LayoutItems()
{
    if (m_items.empty() || !m_delegate) {
        return;
    }
    const int corner = m_delegate->GetCorner();
    const bool left = corner == kBWMenuTopLeft || corner == kBWMenuBottomLeft;
    const bool top = corner == kBWMenuTopLeft || corner == kBWMenuTopRight;
    m_running = 0;
    for (int key = 0; key < m_itemCount; ++key) {
        auto it = m_items.find(key);
        if (it == m_items.end()) {
            continue;
        }
        BWUIMenuItem* item = it->second;
        item->SetAlign(left ? 1 : 3, top ? 1 : 3);
        if (m_axis == 0) {
            if (left) {
                item->SetOffsetLeft(m_running);
            } else {
                item->SetOffsetRight(m_running);
            }
            m_running += item->getContentSize().width + m_itemSpace;
        } else {
            if (top) {
                item->SetOffsetTop(m_running);
            } else {
                item->SetOffsetBottom(m_running);
            }
            m_running += item->getContentSize().height + m_itemSpace;
        }
    }
}

void BWUIMenuGroup::AddMenuItem(BWUIMenuItem* item, int identity)
{
    if (!item || identity <= 0) {
        return;
    }
    const int before = m_itemCount++;
    // A key below 1 counts as unset and becomes the number of earlier additions, so the first such
    // item gets 0. Likewise, an identity of 1 or more already on the item wins over the argument.
    if (item->GetOrderKey() < 1) {
        item->SetOrderKey(before);
    }
    if (item->GetIdentity() < 1) {
        item->SetIdentity(identity);
    }
    item->SetVisible(true);
    item->SetLocked(true);
    item->ShowLocked();
    // An existing key keeps its item.
    m_items.emplace(item->GetOrderKey(), item);
    Layout();
    if (m_delegate) {
        m_delegate->RegisterMenuItem(item, 7);
    }
    if (item->GetParentWidget() != m_container) {
        // Removal drops the old parent's reference, which may be the last one; the extra retain
        // keeps the item alive until the container has taken it.
        item->retain();
        if (EMNode* parent = item->EMNode::getParent()) {
            parent->removeChild(item, false);
        }
        m_container->AddWidget(item);
        item->release();
    }
}

void BWUIMenuGroup::SetGroupOffset(const EMCoord& offset)
{
    if (offset.equals(m_groupOffset)) {
        return;
    }
    m_groupOffset = offset;
    Layout();
}

void BWUIMenuGroup::SetMenuItemSpace(float space)
{
    // A space of zero is ignored and keeps the current spacing.
    if (space == 0 || space == m_itemSpace) {
        return;
    }
    m_itemSpace = space;
    Layout();
}

BWUIMenuItem* BWUIMenuGroup::FindItem(int identity)
{
    // The map is keyed by order, not identity, so this has to walk the items.
    for (auto& kv : m_items) {
        if (kv.second->GetIdentity() == identity) {
            return kv.second;
        }
    }
    return nullptr;
}

void BWUIMenuGroup::UnlockItem(int identity)
{
    BWUIMenuItem* item = FindItem(identity);
    // An item already unlocked is left alone, so running the bar's queue again neither repeats its
    // unlock nor reports it twice.
    if (!item || !item->IsLocked()) {
        return;
    }
    item->SetLocked(false);
    item->ShowUnlocked();
    if (m_delegate) {
        m_delegate->OnItemUnlocked(this, item);
    }
    Layout();
}

void BWUIMenuGroup::UnlockMatching(uint64_t mask)
{
    for (auto& kv : m_items) {
        BWUIMenuItem* item = kv.second;
        if (item->IsLocked() && Matches(item->GetIdentity(), mask)) {
            item->SetLocked(false);
            item->ShowUnlocked();
        }
    }
    // One layout serves all items changed above; unlike UnlockItem, this path sends no
    // OnItemUnlocked.
    Layout();
}

void BWUIMenuGroup::QueueMatching(uint64_t mask)
{
    if (!m_delegate) {
        return;
    }
    for (auto& kv : m_items) {
        BWUIMenuItem* item = kv.second;
        if (item->IsLocked() && Matches(item->GetIdentity(), mask)) {
            // The item stays locked until the bar runs its queue. The axis serves as the group
            // index there.
            m_delegate->QueueUnlock(m_axis, item->GetIdentity());
        }
    }
}

void BWUIMenuGroup::SetItemsEnabled(bool on)
{
    for (auto& kv : m_items) {
        kv.second->SetEnabled(on, false, true);
    }
}

// Returns false only while a slide is running. A group already unfolded returns true without a
// slide, and so without a call to OnFoldAnimationDone.
bool BWUIMenuGroup::Unfold()
{
    if (!m_container) {
        return true;
    }
    if (!m_ready) {
        return false;
    }
    if (SamePlace(m_container->getPosition(), m_unfoldedPosition)) {
        return true;
    }
    m_container->stopAllActions();
    SetItemsEnabled(false);
    m_ready = false;
    // The end of a fold hid the container, so it must be shown before it slides in.
    m_container->SetVisible(true);
    // Runs 0.15 seconds to the overshoot position and 0.5 seconds back to rest; the callback comes
    // last so that it finds the container at its final place.
    m_container->runAction(EMSequence::create(
        EMEaseSineOut::create(EMMoveTo::create(0.15f, m_overshootPosition)),
        EMEaseSineOut::create(EMMoveTo::create(0.5f, m_unfoldedPosition)),
        EMCallFunc::create(this, static_cast<CallFuncSelector>(&BWUIMenuGroup::OnFoldAnimationDone)), nullptr));
    return true;
}

bool BWUIMenuGroup::Fold()
{
    if (!m_container) {
        return true;
    }
    if (!m_ready) {
        return false;
    }
    if (SamePlace(m_container->getPosition(), m_foldedPosition)) {
        return true;
    }
    m_container->stopAllActions();
    SetItemsEnabled(false);
    m_ready = false;
    // Folding goes straight to its target in 0.2 seconds, with no overshoot.
    m_container->runAction(EMSequence::create(
        EMMoveTo::create(0.2f, m_foldedPosition),
        EMCallFunc::create(this, static_cast<CallFuncSelector>(&BWUIMenuGroup::OnFoldAnimationDone)), nullptr));
    return true;
}

void BWUIMenuGroup::OnFoldAnimationDone()
{
    if (m_container) {
        // The new state is read from where the container came to rest, which lets both slides
        // share this callback. Items are enabled again only when unfolded.
        if (SamePlace(m_container->getPosition(), m_unfoldedPosition)) {
            SetItemsEnabled(true);
            m_unfolded = true;
        } else if (SamePlace(m_container->getPosition(), m_foldedPosition)) {
            m_container->SetVisible(false);
            m_unfolded = false;
        }
    }
    // Set before the delegate is told, so that a fold or unfold requested from within that call is
    // not refused by this group.
    m_ready = true;
    if (m_delegate) {
        m_delegate->OnGroupFoldChanged(this);
    }
}

} // namespace brightwork
} // namespace ember
