/*
 * A widget of UI size whose hit test lets one widget capture the touches that reach it.
 */
#include "BWUIScreen.h"

#include "BWUISystem.h"

namespace ember {
namespace brightwork {

BWUIScreen* BWUIScreen::create()
{
    BWUIScreen* s = new BWUIScreen();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

BWUIScreen::~BWUIScreen() {}

void BWUIScreen::SetSize(const EMExtent&)
{
    // The argument is ignored; without a UI system the current size is kept.
    const EMExtent ui = BWUISystem::HasInstance() ? BWUISystem::GetInstance()->GetUISize() : m_contentSize;
    BWUIWidget::SetSize(ui);
}

BWUIWidget* BWUIScreen::HitTest(const EMCoord& worldPoint)
{
    if (m_capturedWidget) {
        return m_capturedWidget;
    }
    BWUIWidget* hit = BWUIWidget::HitTest(worldPoint);
    // A screen is never its own hit, so touches on its empty area fall through to the screens
    // below.
    return hit == this ? nullptr : hit;
}

bool BWUIScreen::SetCapturedWidget(BWUIWidget* widget)
{
    // The first holder keeps the capture until it is released or forgotten.
    if (!widget || m_capturedWidget) {
        return false;
    }
    m_capturedWidget = widget;
    return true;
}

bool BWUIScreen::ReleaseCapturedWidget()
{
    if (!m_capturedWidget) {
        return false;
    }
    m_capturedWidget = nullptr;
    return true;
}

void BWUIScreen::ForgetWidget(BWUIWidget* widget)
{
    if (widget && m_capturedWidget == widget) {
        m_capturedWidget = nullptr;
    }
}

} // namespace brightwork
} // namespace ember
