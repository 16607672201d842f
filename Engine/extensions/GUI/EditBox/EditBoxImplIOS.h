// The platform side of an edit box: one overlay text field laid over the GL view while the box is
// edited. It holds the box's maximum length, and forwards the field's editing steps (began, changed,
// ended, return) to the box, its delegate and the box node's script handler. Main thread only.
#pragma once

#include "CustomUITextField.h"
#include "EMObject.h"
#include "EditBoxOwner.h"

NS_EM_BEGIN
namespace extension {

class EditBoxImplIOS : public EMObject, public UITextFieldDelegate
{
public:
    EditBoxImplIOS() {}
    // The field is let go without telling the box, which may be going away itself.
    ~EditBoxImplIOS() override;

    // A hidden field of the frame (points of the GL view), white text in the system font 2/3 of the
    // frame's height, vertically centred, on a clear background without border. False (with a log
    // line) when the field cannot be made.
    bool initWithFrame(const EMBounds& frame, EditBoxOwner* editBox);

    void setPosition(const EMCoord& position);
    void setContentSize(const EMExtent& size);
    // Shows the field on the shared GL view and gives it the keyboard.
    void openKeyboard();
    // Takes the keyboard from the field and the field from the GL view.
    void closeKeyboard();
    // The field draws itself over the GL view.
    void visit() {}
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);

    CustomUITextField* textField() const { return textField_; }
    // Retains the new field; a field let go stops reporting to this impl.
    void setTextField(CustomUITextField* field);
    EditBoxOwner* editBox() const { return editBox_; }
    void setEditBox(EditBoxOwner* editBox) { editBox_ = editBox; }
    bool isEditState() const { return editState_; }

    bool textFieldShouldBeginEditing(UITextField* field) override;
    bool textFieldShouldEndEditing(UITextField* field) override;
    // Allowed while the text stays within the box's maximum length (UTF-16 units).
    bool textFieldShouldChangeCharactersInRange(UITextField* field, int location, int length,
                                                const std::string& replacement) override;
    // Return resigns the field and never types a line break.
    bool textFieldShouldReturn(UITextField* field) override;
    // The field's editing-changed action.
    void textChanged(UITextField* sender);
    // Run on a coming frame after this field took the focus while the keyboard was up.
    void animationSelector(float dt);

private:
    void sendScriptEvent(const char* name);

    CustomUITextField* textField_ = nullptr;
    EditBoxOwner* editBox_ = nullptr;
    bool editState_ = false;
};

} // namespace extension
NS_EM_END
