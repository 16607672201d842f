/*
 * Connects an overlay text field with the edit box that owns it. initWithFrame makes the field and
 * registers this object as its delegate and change target; from then on the field's callbacks
 * track the editing state and pass events first to the box's delegate, then to the script handler.
 * The owner is a plain pointer that is not retained. Outside code run from a callback may drop
 * this object, so the callbacks that call out hold a reference to it meanwhile.
 */
#include "EditBoxImplIOS.h"

#include "EAGLView.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMScheduler.h"
#include "EMScriptHost.h"

NS_EM_BEGIN
namespace extension {

EditBoxImplIOS::~EditBoxImplIOS()
{
    // Resigning asks the delegate whether editing may end, and the owner is already going: the
    // field forgets this impl before it gives up the keyboard.
    setTextField(nullptr);
}

bool EditBoxImplIOS::initWithFrame(const EMBounds& frame, EditBoxOwner* editBox)
{
    editState_ = false;
    CustomUITextField* field = CustomUITextField::createWithFrame(frame);
    if (!field) {
        EMLog("EditBoxImplIOS: no text field for the edit box");
        return false;
    }
    field->setTextColor({ 1, 1, 1, 1 });
    // A frame 30 points high gives a 20 point font.
    field->setSystemFontSize(frame.size.height * 2.0f / 3.0f);
    field->setContentVerticalAlignment(kUIControlContentVerticalAlignmentCenter);
    field->setBackgroundColor({ 0, 0, 0, 0 });
    field->setBorderStyle(kUITextBorderStyleNone);
    field->setDelegate(this);
    field->setHidden(true);
    field->setReturnKeyType(kUIReturnKeyDefault);
    field->addTarget(this, uitextfield_selector(EditBoxImplIOS::textChanged), kUIControlEventEditingChanged);
    setTextField(field);
    // setTextField has taken its own reference, so the one from creation is given up here.
    field->release();
    editBox_ = editBox;
    return true;
}

void EditBoxImplIOS::setTextField(CustomUITextField* field)
{
    if (field == textField_) {
        return;
    }
    if (field) {
        field->retain();
    }
    // The member already points to the new field while the old one is torn down. The delegate is
    // cleared before resigning, so the old field's end of editing does not reach this object.
    CustomUITextField* old = textField_;
    textField_ = field;
    if (old) {
        if (old->delegate() == this) {
            old->setDelegate(nullptr);
        }
        old->removeTarget(this, nullptr, kUIControlEventEditingChanged);
        old->resignFirstResponder();
        old->removeFromSuperview();
        old->release();
    }
}

void EditBoxImplIOS::setPosition(const EMCoord& position)
{
    if (!textField_) {
        return;
    }
    EMBounds frame = textField_->frame();
    frame.origin = position;
    textField_->setFrame(frame);
}

void EditBoxImplIOS::setContentSize(const EMExtent& size)
{
    if (!textField_) {
        return;
    }
    EMBounds frame = textField_->frame();
    frame.size = size;
    textField_->setFrame(frame);
}

void EditBoxImplIOS::openKeyboard()
{
    EAGLView* view = EAGLView::sharedEGLView();
    if (!textField_ || !view) {
        EMLog("EditBoxImplIOS: no %s to open the keyboard on", textField_ ? "GL view" : "text field");
        return;
    }
    view->addSubview(textField_);
    // The field starts hidden, and a hidden field cannot hold the keyboard: it shows while edited.
    textField_->setHidden(false);
    textField_->becomeFirstResponder();
}

void EditBoxImplIOS::closeKeyboard()
{
    if (!textField_) {
        return;
    }
    // Held: resigning may reach the owner, which may let this impl go.
    retain();
    CustomUITextField* field = textField_;
    // The field needs its own hold: a callback during resigning may replace textField_ and release
    // this one before removeFromSuperview.
    field->retain();
    field->resignFirstResponder();
    field->removeFromSuperview();
    field->release();
    release();
}

void EditBoxImplIOS::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance)
{
    if (EAGLView* view = EAGLView::sharedEGLView()) {
        view->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
    }
}

bool EditBoxImplIOS::textFieldShouldBeginEditing(UITextField* field)
{
    editState_ = true;
    EAGLView* view = EAGLView::sharedEGLView();
    if (view && view->isKeyboardShown()) {
        // Once this focus change has settled: a one-shot timer of the engine's clock.
        EMDirector::sharedDirector()->getScheduler()->scheduleSelector(
            schedule_selector(EditBoxImplIOS::animationSelector), this, 0.0f, 0, 0.0f, false);
    }
    // The delegate or script may release the last outside reference; without this hold the lines
    // after the call would touch a destroyed object.
    retain();
    if (editBox_) {
        if (EditBoxDelegate* delegate = editBox_->getDelegate()) {
            delegate->editBoxEditingDidBegin(editBox_->getEditBox());
        }
    }
    sendScriptEvent("began");
    release();
    return true;
}

bool EditBoxImplIOS::textFieldShouldEndEditing(UITextField* field)
{
    editState_ = false;
    retain();
    if (editBox_) {
        // A copy: the owner's text may live in the buffer it is about to set.
        const char* current = editBox_->getText();
        const std::string text = current ? current : "";
        editBox_->setText(text.c_str());
        if (EditBoxDelegate* delegate = editBox_->getDelegate()) {
            delegate->editBoxEditingDidEnd(editBox_->getEditBox());
            delegate->editBoxReturn(editBox_->getEditBox());
        }
    }
    sendScriptEvent("ended");
    sendScriptEvent("return");
    // Tested again, as the delegate or script may have cleared the owner through setEditBox.
    if (editBox_) {
        editBox_->closeKeyboard();
    }
    release();
    return true;
}

bool EditBoxImplIOS::textFieldShouldChangeCharactersInRange(UITextField* field, int location, int length,
                                                            const std::string& replacement)
{
    // Without an owner, or with a negative maximum, any length is accepted.
    const int maxLength = editBox_ ? editBox_->getMaxLength() : -1;
    if (maxLength < 0) {
        return true;
    }
    const long current = field ? UITextField::utf16Length(field->text()) : 0;
    // Length after the edit. With a maximum of 10 and 9 units present, replacing 2 by 3 gives 10
    // and is allowed, while replacing 2 by 4 gives 11 and is refused; a character outside the BMP
    // counts as 2.
    return current - long(length) + UITextField::utf16Length(replacement) <= long(maxLength);
}

bool EditBoxImplIOS::textFieldShouldReturn(UITextField* field)
{
    // Resigning is what ends the editing: it leads to textFieldShouldEndEditing, which sends the
    // ended and return events.
    if (field && field == textField_) {
        textField_->resignFirstResponder();
    }
    return false;
}

void EditBoxImplIOS::textChanged(UITextField* sender)
{
    retain();
    if (editBox_) {
        if (EditBoxDelegate* delegate = editBox_->getDelegate()) {
            // The text comes from the owner, not from the sender; a null becomes an empty string
            // for the delegate.
            const char* text = editBox_->getText();
            delegate->editBoxTextChanged(editBox_->getEditBox(), text ? text : "");
        }
    }
    sendScriptEvent("changed");
    release();
}

void EditBoxImplIOS::animationSelector(float dt)
{
    if (EAGLView* view = EAGLView::sharedEGLView()) {
        view->doAnimationWhenAnotherEditBeClicked();
    }
}

void EditBoxImplIOS::sendScriptEvent(const char* name)
{
    // With no owner, no node or a script handler of 0 no event is sent, and without a script
    // engine it is dropped.
    EMNode* node = editBox_ ? editBox_->getEditBox() : nullptr;
    if (!node || node->getScriptHandler() == 0) {
        return;
    }
    if (EMScriptEngineProtocol* engine = EMScriptHost::sharedManager()->getScriptEngine()) {
        engine->executeEvent(node->getScriptHandler(), name, node);
    }
}

} // namespace extension
NS_EM_END
