/*
 * Pins a window to the UI size, admits one frame as its child and switches between the plain and
 * the modal state, where SetModal moves the accept bit, the mask colour and the render type
 * together. Apart from that, it maps positive group ids to toggles by widget name. Registering
 * fills this map, and ApplyRepulsion walks it to flip the other members according to one toggle's
 * state.
 */
#include "BWUIWindow.h"

#include <vector>

#include "BWUIFrame.h"
#include "BWUISystem.h"

namespace ember {
namespace brightwork {

BWUIWindow* BWUIWindow::create()
{
    BWUIWindow* w = new BWUIWindow();
    if (w->init()) {
        w->autorelease();
        return w;
    }
    delete w;
    return nullptr;
}

BWUIWindow::BWUIWindow()
{
    // Straight on the word: the window's own SetAcceptEvent does nothing.
    SetStatusFlag(kBWUIStatusAcceptEvent, false);
    BWUIWidget::SetRenderType(kBWRenderNone);
    SetModalMaskColor(m_maskColor);
    BWUIWidget::SetSize(BWUISystem::GetInstance()->GetUISize());
}

BWUIWindow::~BWUIWindow()
{
    // Drops bare pointers only; the members are not deleted here.
    m_groups.clear();
}

void BWUIWindow::SetSize(const EMExtent&)
{
    // The requested size is ignored; a call merely picks up the current UI size.
    BWUIWidget::SetSize(BWUISystem::GetInstance()->GetUISize());
}

void BWUIWindow::SetRenderType(int type)
{
    if (type == kBWRenderNone || type == kBWRenderColor) {
        BWUIWidget::SetRenderType(type);
    }
}

void BWUIWindow::AddWidget(BWUIWidget* widget, int z, int tag)
{
    // A null widget fails the cast too. A refused widget is dropped silently, so the caller still
    // has to deal with it.
    if (!dynamic_cast<BWUIFrame*>(widget) || GetWidgetCount() > 0) {
        return;
    }
    BWUIWidget::AddWidget(widget, z, tag);
}

void BWUIWindow::CopyExtraFrom(BWUIWidget* source)
{
    BWUIWindow* w = dynamic_cast<BWUIWindow*>(source);
    if (!w) {
        return;
    }
    SetModalMaskColor(w->GetColorState().GetColor(0));
    SetModal(w->IsModal());
}

void BWUIWindow::SetModalMaskColor(const emRgba8& color)
{
    m_maskColor = color;
    SetColor(color);
}

void BWUIWindow::SetModal(bool on)
{
    if (on == m_modal) {
        return;
    }
    m_modal = on;
    SetStatusFlag(kBWUIStatusAcceptEvent, on);
    if (on) {
        // Leaving the modal state reset the colour entries; a second modal turn shows the mask again.
        SetColor(m_maskColor);
    }
    SetRenderType(on ? kBWRenderColor : kBWRenderNone);
}

void BWUIWindow::Forward(BWUIEvent* e)
{
    if (IsVisible() && IsEnabled()) {
        DispatchEvent(e);
    }
}

const char* BWUIWindow::MemberName(BWUIGroupObject* object)
{
    BWUIWidget* w = dynamic_cast<BWUIWidget*>(object);
    return w ? w->GetName().c_str() : nullptr;
}

void BWUIWindow::RegisterGroupObject(int kind, int groupId, BWUIGroupObject* object)
{
    if (kind != 0 || !object || groupId <= 0) {
        return;
    }
    const char* name = MemberName(object);
    if (!name) {
        return;
    }
    // An existing member of the same name stays.
    m_groups[groupId].emplace(name, object);
}

void BWUIWindow::UnregisterGroupObject(int kind, int groupId, const char* name)
{
    if (kind != 0 || groupId <= 0 || !name || !*name || m_groups.empty()) {
        return;
    }
    auto g = m_groups.find(groupId);
    if (g != m_groups.end()) {
        g->second.erase(name);
    }
}

void BWUIWindow::UnregisterGroupMember(int kind, int groupId, BWUIGroupObject* object)
{
    if (const char* name = object ? MemberName(object) : nullptr) {
        UnregisterGroupObject(kind, groupId, name);
    }
}

// Mode 1 flips members whose state equals the caller's, mode 2 those whose state differs. With A
// pressed, B pressed and C released, A in mode 1 releases B and leaves C; in mode 2 it presses C
// and leaves B. Mode 1 also works the other way: a released A presses each released member.
void BWUIWindow::ApplyRepulsion(int kind, BWUIGroupObject* object)
{
    if (kind != 0 || !object || object->GetRepulsion() == 0) {
        return;
    }
    auto g = m_groups.find(object->GetGroupId());
    if (g == m_groups.end()) {
        return;
    }
    const char* own = MemberName(object);
    const std::string ownName = own ? own : "";
    // State and mode are read once, so every member is compared with the same values even if an
    // event changes the caller midway.
    const bool pressed = object->IsPressed();
    const int mode = object->GetRepulsion();
    // The toggle events raised below may change the group: walk a copy of the names and look each up again.
    std::vector<std::string> names;
    for (auto& kv : g->second) {
        names.push_back(kv.first);
    }
    for (const std::string& name : names) {
        auto group = m_groups.find(object->GetGroupId());
        if (group == m_groups.end()) {
            return;
        }
        auto it = group->second.find(name);
        if (it == group->second.end()) {
            continue;
        }
        BWUIGroupObject* member = it->second;
        BWUIWidget* w = dynamic_cast<BWUIWidget*>(member);
        // Disabled or hidden members keep their state; the caller is recognised by its name and
        // skipped.
        if (!w || !w->IsEnabled() || !w->IsVisible() || name == ownName) {
            continue;
        }
        const bool flip = (mode == 1 && member->IsPressed() == pressed) || (mode == 2 && member->IsPressed() != pressed);
        if (flip) {
            member->SetPressed(!member->IsPressed(), true);
        }
    }
}

size_t BWUIWindow::GetGroupMemberCount(int groupId) const
{
    auto g = m_groups.find(groupId);
    return g == m_groups.end() ? 0 : g->second.size();
}

BWUIGroupObject* BWUIWindow::GetGroupMember(int groupId, const char* name) const
{
    auto g = m_groups.find(groupId);
    // The null test must come before the lookup, which would build a std::string from the pointer.
    if (g == m_groups.end() || !name) {
        return nullptr;
    }
    auto it = g->second.find(name);
    return it == g->second.end() ? nullptr : it->second;
}

} // namespace brightwork
} // namespace ember
