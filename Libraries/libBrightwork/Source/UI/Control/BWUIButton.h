// The pressable widget of every screen: feedback while a finger is on it (a smaller or larger
// background, a darker tint of the whole button, or a pressed image), the UI system's click sound
// on each press, an optional rich-label title among its children, and its touch events handed to
// the controllers bound to its event slot. Main thread only.
#pragma once

#include "BWUIWidget.h"

namespace ember {
namespace brightwork {

class BWUIRichLabel;

enum BWUITouchStyle { kBWTouchSmall = 0, kBWTouchLarge = 1, kBWTouchDark = 2, kBWTouchImage = 3 };
enum BWUITouchState { kBWTouchPressed = 1, kBWTouchReleased = 2 };

class BWUIButton : public BWUIWidget
{
public:
    static BWUIButton* create();

    using BWUIWidget::SetSize;
    void SetSize(const EMExtent& size) override;
    void SetLook(int look) override;
    void SetName(const char* name) override;
    void OnScaleChanged() override {}
    void CopyExtraFrom(BWUIWidget* source) override;
    // A copy carries only its title (made by CopyExtraFrom), no other children.
    void CloneChildrenFrom(BWUIWidget*) override {}
    BWUIWidget* CreateInstance() override { return BWUIButton::create(); }

    void OnPress(BWUIEvent* e) override;
    void OnRelease(BWUIEvent* e) override;
    void OnTouchBegan(BWUIEvent* e) override { Pass(e); }
    void OnTouchMovedInside(BWUIEvent* e) override { Pass(e); }
    void OnTouchEndedInside(BWUIEvent* e) override { Pass(e); }
    void OnTouchEndedOutside(BWUIEvent* e) override { Pass(e); }
    void OnClick(BWUIEvent* e) override { Pass(e); }

    // The label must not be the current title.
    virtual void SetTitleLabel(BWUIRichLabel* label);
    virtual void RemoveTitleLabel();
    // Created on first use; null only when the rich label cannot be made.
    virtual BWUIRichLabel* GetTitleLabel();

    void SetTitleText(const char* text);
    void SetTouchStyle(int style);
    int GetTouchStyle() const { return m_touchStyle; }
    int GetTouchState() const { return m_touchState; }
    // The title if there is one, without making it.
    BWUIRichLabel* PeekTitleLabel() const { return m_titleLabel; }

protected:
    void Pass(BWUIEvent* e);
    EMCoord BaseScale();

    // Owned through the child-widget list.
    BWUIRichLabel* m_titleLabel = nullptr;
    int m_touchStyle = kBWTouchSmall;
    int m_touchState = kBWTouchReleased;
};

} // namespace brightwork
} // namespace ember
