// A screen: a widget as large as the UI holding the windows of one kind, with the touch capture a
// dragging scroll view takes. Six kinds stacked by the UI system. Main thread only.
#pragma once

#include "BWUIWidget.h"

namespace ember {
namespace brightwork {

class BWUIScreen : public BWUIWidget
{
public:
    ~BWUIScreen() override;
    static BWUIScreen* create();

    using BWUIWidget::SetSize;
    // A screen always has the UI size.
    void SetSize(const EMExtent& size) override;
    BWUIWidget* GetParentWidget() override { return nullptr; }
    BWUIWidget* HitTest(const EMCoord& worldPoint) override;
    BWUIWidget* CreateInstance() override { return BWUIScreen::create(); }

    BWUIWidget* GetCapturedWidget() const { return m_capturedWidget; }
    bool SetCapturedWidget(BWUIWidget* widget);
    bool ReleaseCapturedWidget();
    // Drops the capture when it is this widget (a widget being destroyed).
    void ForgetWidget(BWUIWidget* widget);

protected:
    BWUIWidget* m_capturedWidget = nullptr;
};

template <class Self>
class BWUIScreenKind : public BWUIScreen
{
public:
    static Self* create()
    {
        Self* s = new Self();
        if (s->init()) {
            s->autorelease();
            return s;
        }
        delete s;
        return nullptr;
    }
    BWUIWidget* CreateInstance() override { return Self::create(); }
};

class BWUIContainScreen : public BWUIScreenKind<BWUIContainScreen> {};
class BWUIGuideScreen : public BWUIScreenKind<BWUIGuideScreen> {};
class BWUIHintScreen : public BWUIScreenKind<BWUIHintScreen> {};
class BWUIPopupScreen : public BWUIScreenKind<BWUIPopupScreen> {};
class BWUIModalScreen : public BWUIScreenKind<BWUIModalScreen> {};
class BWUIDragScreen : public BWUIScreenKind<BWUIDragScreen> {};

} // namespace brightwork
} // namespace ember
