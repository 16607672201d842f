// The edit box's overlay text field: its text, editing or not, keeps a margin of 5 design points
// (in the GL view's points) from every side of the field. Main thread only.
#pragma once

// The platform layer's overlay field (the GUI widget set has a header of the same name).
#include "platform/linux/UITextField.h"

NS_EM_BEGIN
namespace extension {

class CustomUITextField : public UITextField
{
public:
    CustomUITextField() {}

    // Null (with a log line) when the frame's size is negative or not a number.
    static CustomUITextField* createWithFrame(const EMBounds& frame);
    bool initWithFrame(const EMBounds& frame);

    EMBounds textRectForBounds(const EMBounds& bounds) override;
    EMBounds editingRectForBounds(const EMBounds& bounds) override;

    // 5 × the GL view's horizontal scale ÷ the platform view's content scale factor.
    static float textInset();
};

} // namespace extension
NS_EM_END
