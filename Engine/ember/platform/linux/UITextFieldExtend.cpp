/*
 * Watches the keyboard on behalf of a text field: a show notice moves the superview up when the
 * field being edited would end below the visible part, and a hide notice puts the superview back
 * at (0, 0).
 */
#include "UITextFieldExtend.h"

#include <algorithm>

NS_EM_BEGIN

UITextFieldExtend::~UITextFieldExtend()
{
    observeKeyboard(false);
}

UITextFieldExtend* UITextFieldExtend::createWithFrame(const EMBounds& frame)
{
    UITextFieldExtend* field = new UITextFieldExtend();
    if (!field->initWithFrame(frame)) {
        field->release();
        return nullptr;
    }
    return field;
}

bool UITextFieldExtend::initWithFrame(const EMBounds& frame)
{
    // Written as negated comparisons so that a NaN size is refused along with a negative one; a
    // zero size passes.
    if (!(frame.size.width >= 0) || !(frame.size.height >= 0)) {
        return false;
    }
    UIView::initWithFrame(frame);
    observeKeyboard(true);
    return true;
}

void UITextFieldExtend::KeyboardWasShow(const EAGLViewKeyboardNotice& info)
{
    UIView* parent = superview();
    if (isHidden() || !isFirstResponder() || !isEditing() || !parent) {
        return;
    }
    EAGLView* view = EAGLView::sharedEGLView();
    if (!view) {
        return;
    }
    const float keyboard = std::min(info.end.size.width, info.end.size.height);
    const float screen = std::min(view->pointSize().width, view->pointSize().height);
    const float visible = screen - keyboard;
    const float bottom = frame().origin.y + frame().size.height - parent->frame().origin.x;
    if (bottom < visible) {
        return;
    }
    // The platform animates this over 0.25 s; the overlays move at once.
    EMBounds moved = parent->frame();
    // With a 320 point screen and a 162 point keyboard, 158 points stay visible; a field whose
    // lower edge is at 230 puts the superview at y = -(230 - 158) = -72.
    moved.origin = EMCoord(0, -(frame().origin.y + frame().size.height - visible));
    parent->setFrame(moved);
}

void UITextFieldExtend::KeyboardWasHide(const EAGLViewKeyboardNotice& info)
{
    UIView* parent = superview();
    if (isHidden() || !parent) {
        return;
    }
    EMBounds back = parent->frame();
    back.origin = EMCoord(0, 0);
    parent->setFrame(back);
}

NS_EM_END
