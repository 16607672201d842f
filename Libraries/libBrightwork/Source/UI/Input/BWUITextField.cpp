/*
 * Keeps the settings of a text entry in members and mirrors them into a platform text field that
 * may not exist yet. The setters store their value, and CreateNativeField later hands the stored
 * values to the new field, so a widget can be filled in before its field is made. Text also flows
 * back, as GetText reads what the user typed. The widget owns the delegate and holds one reference
 * to the field; the destructor gives up both. A confirm button is registered with BWUISystem for
 * as long as it is set here.
 */
#include "BWUITextField.h"

#include "BWLog.h"
#include "BWUISystem.h"
#include "EAGLView.h"
#include "UITextFieldDelegateEx.h"
#include "UITextFieldExtend.h"

namespace ember {
namespace brightwork {

namespace {

float UIScale()
{
    return BWUISystem::HasInstance() ? BWUISystem::GetInstance()->GetUIScale() : 1.0f;
}

bool IsRetina()
{
    EAGLView* view = EAGLView::sharedEGLView();
    return view && view->isRetina();
}

} // namespace

BWUITextField* BWUITextField::create()
{
    BWUITextField* w = new BWUITextField();
    if (w->init()) {
        w->autorelease();
        return w;
    }
    delete w;
    return nullptr;
}

BWUITextField::~BWUITextField()
{
    // Takes the button out of BWUISystem's set, which would otherwise keep an entry made for a
    // field that is gone.
    SetConfirmButton(nullptr);
    if (m_nativeField) {
        // A touch in flight may still hold the field: it must not reach the delegate freed below.
        m_nativeField->setDelegate(nullptr);
        m_nativeField->removeFromSuperview();
        m_nativeField->release();
        m_nativeField = nullptr;
    }
    // Deleted last, once the field no longer points to it through setDelegate.
    delete m_nativeDelegate;
    m_nativeDelegate = nullptr;
}

int BWUITextField::NativeFontSize(int size, float uiScale, bool retina)
{
    int points = int(float(size) * uiScale);
    return retina ? points / 2 : points;
}

// Unregisters the old button before registering the new one, so setting the same button twice
// leaves it registered. The pointer is stored without a retain.
void BWUITextField::SetConfirmButton(BWUIWidget* button)
{
    if (BWUISystem::HasInstance() && m_confirmButton) {
        BWUISystem::GetInstance()->RemoveKeyboardConfirm(m_confirmButton);
    }
    m_confirmButton = button;
    if (button) {
        BWUISystem::GetInstance()->AddKeyboardConfirm(button);
    }
}

void BWUITextField::SetText(const char* text)
{
    m_text = text ? text : "";
    if (m_nativeField) {
        m_nativeField->setText(m_text);
    }
}

// The returned pointer belongs to m_text, so copy the text if it must outlive the next SetText or
// GetText.
const char* BWUITextField::GetText()
{
    if (m_nativeField) {
        m_text = m_nativeField->text();
    }
    return m_text.c_str();
}

void BWUITextField::SetHintText(const char* text)
{
    m_hintText = text ? text : "";
    m_hasHint = true;
}

// A null name keeps the earlier one, while the size is replaced in both cases.
void BWUITextField::SetFont(const char* name, int size)
{
    if (name) {
        m_fontName = name;
    }
    m_fontSize = size;
    if (m_nativeField) {
        ApplyFont();
    }
}

void BWUITextField::ApplyFont()
{
    // The name is kept for the layouts, but the field always shows the system font.
    m_nativeField->setSystemFontSize(float(NativeFontSize(m_fontSize, UIScale(), IsRetina())));
}

void BWUITextField::SetTextColor(uint32_t argb)
{
    m_textColor = argb;
    if (m_nativeField) {
        ApplyTextColor();
    }
}

// Needs an existing native field. 0xFF804000 gives red 128/255 (about 0.50), green 64/255 (about
// 0.25) and blue 0.
void BWUITextField::ApplyTextColor()
{
    // The alpha byte is not used: the text is always opaque.
    m_nativeField->setTextColor({ float((m_textColor >> 16) & 0xFF) / 255.0f, float((m_textColor >> 8) & 0xFF) / 255.0f,
                                  float(m_textColor & 0xFF) / 255.0f, 1.0f });
}

void BWUITextField::SetTextAlign(int horizontal, int vertical)
{
    m_hTextAlign = horizontal;
    m_vTextAlign = vertical;
    if (m_nativeField) {
        ApplyAlign();
    }
}

// Horizontally 2 is centre, 3 is right and other values fall back to left; vertically 1 is top, 3
// is bottom and other values fall back to centre.
void BWUITextField::ApplyAlign()
{
    int h = kUITextAlignmentLeft;
    int v = kUIControlContentVerticalAlignmentCenter;
    switch (m_hTextAlign) {
    case 2: h = kUITextAlignmentCenter; break;
    case 3: h = kUITextAlignmentRight; break;
    default: break;
    }
    switch (m_vTextAlign) {
    case 1: v = kUIControlContentVerticalAlignmentTop; break;
    case 3: v = kUIControlContentVerticalAlignmentBottom; break;
    default: break;
    }
    m_nativeField->setTextAlignment(h);
    m_nativeField->setContentVerticalAlignment(v);
}

void BWUITextField::SetMaxLength(int length)
{
    m_maxLength = length;
    if (m_nativeDelegate) {
        m_nativeDelegate->nMaxLength = length;
    }
}

void BWUITextField::SetPassword(bool on)
{
    m_password = on;
    if (m_nativeField) {
        m_nativeField->setSecureTextEntry(on);
    }
}

void BWUITextField::CreateNativeField()
{
    if (m_nativeField) {
        return;
    }
    EAGLView* view = EAGLView::sharedEGLView();
    if (!view) {
        BW_LOG_ERROR("text field: no GL view to place the native field on");
        return;
    }
    const float scale = UIScale();
    EMExtent frameSize = BWUISystem::HasInstance() ? BWUISystem::GetInstance()->GetFrameSize() : view->surfaceSize();
    EMCoord uiOrigin = BWUISystem::HasInstance() ? BWUISystem::GetInstance()->GetUIOrigin() : EMCoord(0, 0);
    EMCoord world = GetWorldPosition();
    // Until creation m_nativeFrame carries just the size from SetNativeSize; one zero side is
    // enough to use the widget's size instead.
    EMExtent size = m_nativeFrame.size;
    if (size.width == 0 || size.height == 0) {
        size = GetSize();
    }
    EMBounds r(world.x * scale, world.y * scale + uiOrigin.y, size.width * scale, size.height * scale);
    // The platform's views have their origin top left.
    r.origin.y = frameSize.height - r.origin.y - r.size.height;
    // With a frame height of 640, a field at y 100 and 40 high flips to 640 - 100 - 40 = 500, then
    // halves to y 250 and height 20.
    if (view->isRetina()) {
        r = EMBounds(r.origin.x / 2, r.origin.y / 2, r.size.width / 2, r.size.height / 2);
    }
    UITextFieldExtend* field = UITextFieldExtend::createWithFrame(r);
    if (!field) {
        BW_LOG_ERROR("text field: the native field cannot be made");
        return;
    }
    // From here on this is the placed rectangle in the view's units, no longer the requested size.
    m_nativeFrame = r;
    m_nativeDelegate = new UITextFieldDelegateEx();
    m_nativeDelegate->init();
    // Must be set before ApplyFont, which uses m_nativeField without a check, as ApplyAlign and
    // ApplyTextColor do.
    m_nativeField = field;
    field->setDelegate(m_nativeDelegate);
    ApplyFont();
    view->addSubview(field);
    view->bringSubviewToFront(field);
    // The GL view holds the field from here on. The widget keeps the creator's reference as well:
    // the GL view may go first at shut-down, and the widget must not touch a freed field then.
    field->setShadow(0.7f, 1.0f, EMCoord(0, 1.0f));
    if (!m_text.empty()) {
        field->setText(m_text);
    }
    if (m_hasHint) {
        field->setPlaceholder(m_hintText);
    }
    // The widget may have been hidden or disabled while it had no field, so both states are caught
    // up here.
    if (!IsVisible()) {
        field->setHidden(true);
    }
    if (!IsEnabled()) {
        field->setEnabled(false);
    }
    if (m_password) {
        field->setSecureTextEntry(true);
    }
    ApplyAlign();
    m_nativeDelegate->nMaxLength = m_maxLength;
    ApplyTextColor();
}

void BWUITextField::SetEnabled(bool enabled, bool updateLook, bool recursive)
{
    BWUIWidget::SetEnabled(enabled, updateLook, recursive);
    if (m_nativeField) {
        // Disabling resigns the keyboard as well.
        m_nativeField->setEnabled(enabled);
    }
}

void BWUITextField::SetVisible(bool on)
{
    BWUIWidget::SetVisible(on);
    if (!m_nativeField) {
        return;
    }
    if (on) {
        // A field still being edited when it is shown again loses the keyboard.
        m_nativeField->resignFirstResponder();
        m_nativeField->setHidden(false);
    } else {
        // Hiding resigns a field that is being edited.
        m_nativeField->setHidden(true);
    }
}

// Names BWUIRenderer's version directly, so a BWUIWidget override of visit is bypassed.
void BWUITextField::visit()
{
    BWUIRenderer::visit();
}

void BWUITextField::CopyExtraFrom(BWUIWidget* source)
{
    BWUITextField* s = dynamic_cast<BWUITextField*>(source);
    if (!s) {
        return;
    }
    // Made before the setters run, so the font, text, colour and alignment go straight to the
    // field. The confirm button is not copied; a clone needs its own SetConfirmButton call.
    CreateNativeField();
    SetFont(s->m_fontName.c_str(), s->m_fontSize);
    SetHintText(s->m_hintText.c_str());
    // As a layout does: the hint is the clone's starting text.
    SetText(s->m_hintText.c_str());
    SetTextColor(s->m_textColor);
    SetTextAlign(s->m_hTextAlign, s->m_vTextAlign);
    SetMaxLength(s->m_maxLength);
    SetPassword(s->m_password);
}

} // namespace brightwork
} // namespace ember
