/*
 * Runs a button's press and release, its visual feedback and its optional title label. OnPress and
 * OnRelease change the touch state, call SetLook and then dispatch the event. SetLook either
 * switches the background's look or, depending on the touch style, keeps the normal one and scales
 * or tints it. The title label is a child widget made on demand, and its name and dimensions are
 * kept in step with the button's.
 */
#include "BWUIButton.h"

#include <string>

#include "BWUIRichLabel.h"
#include "BWUISystem.h"

namespace ember {
namespace brightwork {

BWUIButton* BWUIButton::create()
{
    BWUIButton* b = new BWUIButton();
    if (b->init()) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

void BWUIButton::SetTouchStyle(int style)
{
    if (style == m_touchStyle) {
        return;
    }
    m_touchStyle = style;
    // Styles other than image feedback work on top of the normal background, so a pressed look
    // left from before is reset.
    if (style != kBWTouchImage) {
        BWUIRenderer::SetLook(0);
    }
}

BWUIRichLabel* BWUIButton::GetTitleLabel()
{
    if (m_titleLabel) {
        return m_titleLabel;
    }
    // Made on first request, with the button's current size as its dimensions. SetTitleText does
    // not create it, so text set before the label exists is dropped.
    BWUIRichLabel* label = BWUIRichLabel::create();
    if (!label) {
        return nullptr;
    }
    label->SetName((m_name + "_Label").c_str());
    label->SetDimensions(m_contentSize, m_contentSize);
    label->setPosition(EMCoord(0, 0));
    label->SetTextAlign(2, 2);
    label->SetFontStyle(8);
    label->SetAcceptEvent(false);
    SetTitleLabel(label);
    return m_titleLabel;
}

void BWUIButton::SetTitleLabel(BWUIRichLabel* label)
{
    if (!label || label == m_titleLabel) {
        return;
    }
    // The old label leaves before the new one is joined, so the button holds one title at a time.
    RemoveTitleLabel();
    m_titleLabel = label;
    AddWidget(label);
}

void BWUIButton::RemoveTitleLabel()
{
    if (!m_titleLabel) {
        return;
    }
    BWUIRichLabel* label = m_titleLabel;
    // Cleared before the removal, so the button no longer points at a label that removeChild may
    // free.
    m_titleLabel = nullptr;
    removeChild(label, true);
}

void BWUIButton::SetTitleText(const char* text)
{
    if (m_titleLabel) {
        m_titleLabel->SetText(text);
    }
}

void BWUIButton::SetName(const char* name)
{
    if (!name || !*name) {
        return;
    }
    BWUIWidget::SetName(name);
    if (m_titleLabel) {
        m_titleLabel->SetName((std::string(name) + "_Label").c_str());
    }
}

void BWUIButton::SetSize(const EMExtent& size)
{
    if (m_titleLabel) {
        m_titleLabel->SetDimensions(size, size);
    }
    BWUIWidget::SetSize(size);
}

void BWUIButton::CopyExtraFrom(BWUIWidget* source)
{
    BWUIButton* b = dynamic_cast<BWUIButton*>(source);
    if (!b || !b->m_titleLabel) {
        return;
    }
    // The copy gets its own clone of the title, which replaces any title it already had.
    if (BWUIRichLabel* copy = dynamic_cast<BWUIRichLabel*>(b->m_titleLabel->Clone())) {
        SetTitleLabel(copy);
    }
}

// The scale that fits a stretched image to the button; 1 for every other background.
EMCoord BWUIButton::BaseScale()
{
    EMCoord base(1, 1);
    if (m_renderType == kBWRenderSingleSprite && !m_autoSize && m_renderNode) {
        const EMExtent& want = m_singleState.GetSize(0);
        const EMExtent& cs = m_renderNode->getContentSize();
        // An image 50 wide on a button 100 wide gives 2; an empty axis keeps 1 and avoids a
        // division by zero.
        if (cs.width > 0) {
            base.x = want.width / cs.width;
        }
        if (cs.height > 0) {
            base.y = want.height / cs.height;
        }
    }
    return base;
}

void BWUIButton::SetLook(int look)
{
    // Colour and gradient backgrounds switch looks whatever the touch style is.
    if (m_touchStyle == kBWTouchImage || m_renderType == kBWRenderColor || m_renderType == kBWRenderGradient) {
        BWUIRenderer::SetLook(look);
        return;
    }
    // The background keeps its normal look; the feedback goes on top of it.
    BWUIRenderer::SetLook(0);
    const EMCoord base = BaseScale();
    float factor = 0;
    emRgb8 tint{ 255, 255, 255 };
    // Normal and disabled both undo the feedback, with factor 1 and a white tint.
    if (look == 0 || look == 2) {
        factor = 1.0f;
    } else if (look == 1) {
        factor = m_touchStyle == kBWTouchSmall ? 0.95f : 1.1f;
        tint = emRgb8{ 128, 128, 128 };
    } else {
        return;
    }
    if (m_touchStyle == kBWTouchDark) {
        emSetColorRecursively(this, tint);
    } else if (m_renderNode && (m_touchStyle == kBWTouchSmall || m_touchStyle == kBWTouchLarge)) {
        // Worked out from the base scale each time, so repeated presses do not add up: a base of 2
        // gives 1.9 for small and 2.2 for large.
        m_renderNode->setScaleX(base.x * factor);
        m_renderNode->setScaleY(base.y * factor);
    }
}

void BWUIButton::OnPress(BWUIEvent* e)
{
    // A second press without a release between is ignored: no event, no sound. The state is set
    // before the dispatch, so a handler that presses again ends here.
    if (m_touchState == kBWTouchPressed) {
        return;
    }
    m_touchState = kBWTouchPressed;
    SetLook(1);
    DispatchEvent(e);
    if (BWUISystem::HasInstance()) {
        BWUISystem::GetInstance()->PlayClickSound();
    }
}

void BWUIButton::OnRelease(BWUIEvent* e)
{
    // Only a pressed button releases, so each press gives at most one release event.
    if (m_touchState == kBWTouchReleased) {
        return;
    }
    m_touchState = kBWTouchReleased;
    SetLook(0);
    DispatchEvent(e);
}

void BWUIButton::Pass(BWUIEvent* e)
{
    // Forwards an event without touching the press state or look. A disabled button still forwards
    // when its disabled trigger is on; a hidden one does not.
    if (IsVisible() && (IsEnabled() || IsTriggerDisableEvent())) {
        DispatchEvent(e);
    }
}

} // namespace brightwork
} // namespace ember
