/*
 * Checks the frame size before the base field is set up, and derives both text rectangles from one
 * inset computed afresh on each call.
 */
#include "CustomUITextField.h"

#include "EAGLView.h"
#include "EMCommon.h"
#include "EMEGLView.h"

NS_EM_BEGIN
namespace extension {

CustomUITextField* CustomUITextField::createWithFrame(const EMBounds& frame)
{
    // Returned with the reference from `new`, not autoreleased, so the caller must release it.
    CustomUITextField* field = new CustomUITextField();
    if (!field->initWithFrame(frame)) {
        field->release();
        return nullptr;
    }
    return field;
}

bool CustomUITextField::initWithFrame(const EMBounds& frame)
{
    // Written as a negated >= so that NaN, for which >= is false, is refused too.
    if (!(frame.size.width >= 0) || !(frame.size.height >= 0)) {
        EMLog("CustomUITextField: unusable frame size %f x %f", frame.size.width, frame.size.height);
        return false;
    }
    return UITextField::initWithFrame(frame);
}

float CustomUITextField::textInset()
{
    EMEGLView* gl = EMEGLView::sharedOpenGLView();
    const float scaleX = gl ? gl->getScaleX() : 1.0f;
    EAGLView* view = EAGLView::sharedEGLView();
    const float content = view ? view->contentScaleFactor() : 1.0f;
    // Scale 1.5 and content factor 2 give 5 * 1.5 / 2 = 3.75; a missing view counts as 1.
    return 5.0f * scaleX / (content > 0 ? content : 1.0f);
}

EMBounds CustomUITextField::textRectForBounds(const EMBounds& bounds)
{
    const float inset = textInset();
    return EMBounds(bounds.origin.x + inset, bounds.origin.y + inset, bounds.size.width - 2 * inset,
                    bounds.size.height - 2 * inset);
}

EMBounds CustomUITextField::editingRectForBounds(const EMBounds& bounds)
{
    return textRectForBounds(bounds);
}

} // namespace extension
NS_EM_END
