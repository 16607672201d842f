/*
 * Wraps a rich label as a UI widget. The constructor makes the label and holds its own reference,
 * init adds it as a child node, and the setters and getters forward to it. Size travels the other
 * way: the label reports a layout through the delegate call, and the widget then takes over the
 * label's content size. The destructor breaks the delegate link before it lets the label go.
 */
#include "BWUIRichLabel.h"

#include "BWUISystem.h"

namespace ember {
namespace brightwork {

// Returns an autoreleased widget, so a caller that keeps it must retain it. A label that could not
// be made shows up here as a failed init and gives null.
BWUIRichLabel* BWUIRichLabel::create()
{
    BWUIRichLabel* w = new BWUIRichLabel();
    if (w->init()) {
        w->autorelease();
        return w;
    }
    delete w;
    return nullptr;
}

BWUIRichLabel::BWUIRichLabel()
{
    m_richLabel = BWRichLabel::Create();
    if (m_richLabel) {
        // This reference is separate from the one the parent node holds, so m_richLabel stays
        // valid even while it is not a child.
        m_richLabel->retain();
        m_richLabel->SetDelegate(this);
        m_richLabel->setAnchorPoint(EMCoord(0, 0));
        m_richLabel->setPosition(EMCoord(0, 0));
        // HasInstance is asked first so that GetInstance is not called without a UI system; the
        // label then receives a null name.
        m_richLabel->SetFontFile(BWUISystem::HasInstance() ? BWUISystem::GetInstance()->GetDefaultFontFile() : nullptr);
    }
}

BWUIRichLabel::~BWUIRichLabel()
{
    if (m_richLabel) {
        // Cleared first, so a label that others still retain cannot call back into a destroyed
        // widget.
        m_richLabel->SetDelegate(nullptr);
        // The label may have no parent if init failed, or may have been moved elsewhere. The
        // constructor's reference keeps it alive through removeChild until the release below.
        if (m_richLabel->getParent() == this) {
            removeChild(m_richLabel, true);
        }
        m_richLabel->release();
        m_richLabel = nullptr;
    }
}

bool BWUIRichLabel::init()
{
    if (!m_richLabel || !BWUIWidget::init()) {
        return false;
    }
    // The node init clears cascading, so it is switched on after it.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // Guards against adding the label a second time when init runs again.
    if (!m_richLabel->getParent()) {
        addChild(m_richLabel);
    }
    return true;
}

void BWUIRichLabel::SetText(const char* text)
{
    // A widget from create has a label, as init fails without one; this check and those in the
    // methods below cover a widget whose label could not be made.
    if (m_richLabel) {
        m_richLabel->SetText(text);
    }
}

void BWUIRichLabel::ClearText()
{
    if (m_richLabel) {
        m_richLabel->ClearText();
    }
}

void BWUIRichLabel::SetFontFile(const char* name)
{
    if (m_richLabel) {
        m_richLabel->SetFontFile(name);
    }
}

void BWUIRichLabel::SetFontSize(unsigned size)
{
    if (m_richLabel) {
        m_richLabel->SetFontSize(size);
    }
}

void BWUIRichLabel::SetFontColor(const emRgba8& color)
{
    if (m_richLabel) {
        m_richLabel->SetFontColor(color);
    }
}

void BWUIRichLabel::SetFontStyle(unsigned style)
{
    if (m_richLabel) {
        m_richLabel->SetFontStyle(style);
    }
}

void BWUIRichLabel::SetTextAlign(int horizontal, int vertical)
{
    if (m_richLabel) {
        m_richLabel->SetTextAlign(horizontal, vertical);
    }
}

void BWUIRichLabel::SetLineSpace(unsigned space)
{
    if (m_richLabel) {
        m_richLabel->SetLineSpace(space);
    }
}

void BWUIRichLabel::SetTextPadding(float left, float top, float right, float bottom)
{
    if (m_richLabel) {
        m_richLabel->SetTextPadding(left, top, right, bottom);
    }
}

// These are limits for the label's layout. The widget's own size is not touched here; it follows
// in OnRichLabelLayout.
void BWUIRichLabel::SetDimensions(const EMExtent& minSize, const EMExtent& maxSize)
{
    if (m_richLabel) {
        m_richLabel->SetDimensions(minSize, maxSize);
    }
}

std::string BWUIRichLabel::GetText() const
{
    return m_richLabel ? m_richLabel->GetText() : std::string();
}

std::string BWUIRichLabel::GetFontFile() const
{
    return m_richLabel ? m_richLabel->GetFontFile() : std::string();
}

EMExtent BWUIRichLabel::GetMinSize() const
{
    return m_richLabel ? m_richLabel->GetMinSize() : EMExtent(0, 0);
}

EMExtent BWUIRichLabel::GetMaxSize() const
{
    return m_richLabel ? m_richLabel->GetMaxSize() : EMExtent(0, 0);
}

int BWUIRichLabel::GetHorizontalAlign() const
{
    return m_richLabel ? m_richLabel->GetHorizontalAlign() : 1;
}

int BWUIRichLabel::GetVerticalAlign() const
{
    return m_richLabel ? m_richLabel->GetVerticalAlign() : 1;
}

// Without a label the getters answer with fixed values; white and size 18 match the defaults of
// BWRichStyle.
emRgba8 BWUIRichLabel::GetFontColor() const
{
    return m_richLabel ? m_richLabel->GetFontColor() : emRgba8{ 255, 255, 255, 255 };
}

unsigned BWUIRichLabel::GetFontSize() const
{
    return m_richLabel ? m_richLabel->GetFontSize() : 18;
}

unsigned BWUIRichLabel::GetFontStyle() const
{
    return m_richLabel ? m_richLabel->GetFontStyle() : 0;
}

unsigned BWUIRichLabel::GetLineSpace() const
{
    return m_richLabel ? m_richLabel->GetLineSpace() : 0;
}

BWRichPadding BWUIRichLabel::GetTextPadding() const
{
    return m_richLabel ? m_richLabel->GetTextPadding() : BWRichPadding();
}

void BWUIRichLabel::CopyExtraFrom(BWUIWidget* source)
{
    // The cast gives null for a null source or another kind of widget, and nothing is copied then.
    BWUIRichLabel* other = dynamic_cast<BWUIRichLabel*>(source);
    if (!other || other == this) {
        return;
    }
    // The text comes last: a new widget has none until then, so the copy lays out once.
    SetDimensions(other->GetMinSize(), other->GetMaxSize());
    // The getter returns a temporary string that lives until the end of this statement, which is
    // long enough for the call.
    SetFontFile(other->GetFontFile().c_str());
    SetFontSize(other->GetFontSize());
    SetFontColor(other->GetFontColor());
    SetFontStyle(other->GetFontStyle());
    SetTextAlign(other->GetHorizontalAlign(), other->GetVerticalAlign());
    SetLineSpace(other->GetLineSpace());
    const BWRichPadding p = other->GetTextPadding();
    SetTextPadding(p.left, p.top, p.right, p.bottom);
    SetText(other->GetText().c_str());
}

// Ignores reports from a label other than its own. The qualified SetSize runs the base version,
// bypassing an override, and Layout follows once the new size is set.
void BWUIRichLabel::OnRichLabelLayout(BWRichLabel* label)
{
    if (!label || label != m_richLabel) {
        return;
    }
    BWUIWidget::SetSize(label->getContentSize());
    Layout();
}

} // namespace brightwork
} // namespace ember
