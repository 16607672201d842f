// The single child of a window, holding the screen's widgets; its size never exceeds the UI size.
// Main thread only.
#pragma once

#include "BWUIWidget.h"

namespace ember {
namespace brightwork {

class BWUIFrame : public BWUIWidget
{
public:
    static BWUIFrame* create();

    using BWUIWidget::SetSize;
    void SetSize(const EMExtent& size) override;
    void CopyExtraFrom(BWUIWidget* source) override;
    BWUIWidget* CreateInstance() override { return BWUIFrame::create(); }
    void onEnter() override { BWUIWidget::onEnter(); }
    void onEnterTransitionDidFinish() override { BWUIWidget::onEnterTransitionDidFinish(); }
    void onExit() override { BWUIWidget::onExit(); }

    // Refused while the frame covers the whole UI.
    virtual void SetFloating(bool on);
    virtual bool IsFloating() { return m_floating; }

private:
    bool m_floating = false;
};

// The plain container widget.
class BWUIPanel : public BWUIWidget
{
public:
    static BWUIPanel* create();
    BWUIWidget* CreateInstance() override { return BWUIPanel::create(); }
};

} // namespace brightwork
} // namespace ember
