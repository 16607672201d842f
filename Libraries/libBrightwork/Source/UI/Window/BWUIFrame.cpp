/*
 * Caps a frame at the UI size and ties the floating flag to that size: SetSize drops the flag once
 * the frame fills the UI, and SetFloating refuses to raise it there.
 */
#include "BWUIFrame.h"

#include <algorithm>

#include "BWUISystem.h"

namespace ember {
namespace brightwork {

BWUIFrame* BWUIFrame::create()
{
    BWUIFrame* f = new BWUIFrame();
    if (f->init()) {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

void BWUIFrame::SetSize(const EMExtent& size)
{
    const EMExtent& ui = BWUISystem::GetInstance()->GetUISize();
    const EMExtent cut(std::min(size.width, ui.width), std::min(size.height, ui.height));
    // With a 960x640 UI, 1200x640 is cut to 960x640 and stops floating; 1200x300 becomes 960x300
    // and keeps its flag.
    if (cut.equals(ui)) {
        SetFloating(false);
    }
    BWUIWidget::SetSize(cut);
}

void BWUIFrame::CopyExtraFrom(BWUIWidget* source)
{
    if (BWUIFrame* f = dynamic_cast<BWUIFrame*>(source)) {
        // SetFloating tests this frame's own size, so a copied true is lost unless the smaller
        // size is set first.
        SetFloating(f->IsFloating());
    }
}

void BWUIFrame::SetFloating(bool on)
{
    if (on == m_floating) {
        return;
    }
    const EMExtent& ui = BWUISystem::GetInstance()->GetUISize();
    if (on && m_contentSize.width >= ui.width && m_contentSize.height >= ui.height) {
        return;
    }
    m_floating = on;
}

BWUIPanel* BWUIPanel::create()
{
    BWUIPanel* p = new BWUIPanel();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

} // namespace brightwork
} // namespace ember
