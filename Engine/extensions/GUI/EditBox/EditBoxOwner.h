// What the platform edit field needs of the edit box that owns it: the box's delegate with its four
// notices, the box's node (which may carry a script handler), its maximum length, its text and its
// keyboard. No edit box of the engine is built on this platform; a box implements these to host
// the field. Main thread only.
#pragma once

#include <string>

#include "EMNode.h"

NS_EM_BEGIN
namespace extension {

class EditBoxDelegate
{
public:
    virtual ~EditBoxDelegate() {}
    virtual void editBoxEditingDidBegin(EMNode* editBox) {}
    virtual void editBoxEditingDidEnd(EMNode* editBox) {}
    virtual void editBoxTextChanged(EMNode* editBox, const std::string& text) {}
    virtual void editBoxReturn(EMNode* editBox) {}
};

class EditBoxOwner
{
public:
    virtual ~EditBoxOwner() {}
    // Null when nobody listens.
    virtual EditBoxDelegate* getDelegate() = 0;
    // The box's node, handed to every notice; null when there is none.
    virtual EMNode* getEditBox() = 0;
    // Negative: unlimited. Counted in the field's units (UTF-16).
    virtual int getMaxLength() = 0;
    virtual void setText(const char* text) = 0;
    virtual const char* getText() = 0;
    virtual void closeKeyboard() = 0;
};

} // namespace extension
NS_EM_END
