// The GUI one-line text input: a TTF text field with a maximum length and a password mode, whose
// input-method steps are noted by flags and raised to one listener once a frame, in a fixed order.
// Main thread only.
#pragma once

#include <string>

#include "EMTextFieldTTF.h"
#include "UIWidget.h"

NS_EM_BEGIN
namespace gui {

// The two attach and detach values mark the input method being joined to and left by the field;
// the other two mark edits. The value reaches the listener as the second argument of its selector.
enum TextFieldEventType {
    TextFieldEventAttachWithIME = 0,
    TextFieldEventDetachWithIME = 1,
    TextFieldEventInsertText = 2,
    TextFieldEventDeleteBackward = 3,
};

// A pointer to a member function taking the sender and the event. The macro below casts a derived
// class's method to this type, so the target stored with it must really be an object of that
// class: the call goes through an EMObject pointer and nothing checks it at run time.
typedef void (EMObject::*SEL_TextFieldEvent)(EMObject* sender, TextFieldEventType type);
#define textfieldeventselector(_SELECTOR) static_cast<ember::gui::SEL_TextFieldEvent>(&_SELECTOR)

// The text field node; it is its own delegate.
class UIEMTextField : public EMTextFieldTTF, public EMTextFieldDelegate
{
public:
    static UIEMTextField* create(const char* placeholder, const char* fontName, float fontSize);

    void onEnter() override;
    bool onAttachWithIME(EMTextFieldTTF* field) override;
    bool onDetachWithIME(EMTextFieldTTF* field) override;
    bool onInsertText(EMTextFieldTTF* field, const char* text, int length) override;
    bool onDeleteBackward(EMTextFieldTTF* field, const char* deleted, int length) override;
    void insertText(const char* text, int length) override;
    void deleteBackward() override;

    void setMaxLengthEnabled(bool enable) { m_maxLengthEnabled = enable; }
    bool isMaxLengthEnabled() const { return m_maxLengthEnabled; }
    void setMaxLength(int length) { m_maxLength = length; }
    int getMaxLength() const { return m_maxLength; }
    void setPasswordEnabled(bool enable) { m_passwordEnabled = enable; }
    bool isPasswordEnabled() const { return m_passwordEnabled; }
    // One printable ASCII character; anything else is ignored.
    void setPasswordStyleText(const char* styleText);
    const std::string& getPasswordStyleText() const { return m_passwordStyleText; }
    // Shows the style text once per byte of `text`.
    void setPasswordText(const char* text);

    // Reading a flag does not clear it, so whoever handles it must set it back to false or the
    // same step is seen again. A flag cannot count either: set twice between two reads, it still
    // tells of one step.
    bool getAttachWithIME() const { return m_attachWithIME; }
    void setAttachWithIME(bool v) { m_attachWithIME = v; }
    bool getDetachWithIME() const { return m_detachWithIME; }
    void setDetachWithIME(bool v) { m_detachWithIME = v; }
    bool getInsertText() const { return m_insertText; }
    void setInsertText(bool v) { m_insertText = v; }
    bool getDeleteBackward() const { return m_deleteBackward; }
    void setDeleteBackward(bool v) { m_deleteBackward = v; }

    // The shown string (the mask in password mode).
    const char* getShownString() { return EMLabelTTF::getString(); }

private:
    bool m_maxLengthEnabled = false;
    int m_maxLength = 0;
    bool m_passwordEnabled = false;
    std::string m_passwordStyleText = "*";
    bool m_attachWithIME = false;
    bool m_detachWithIME = false;
    bool m_insertText = false;
    bool m_deleteBackward = false;
};

// The widget wraps one UIEMTextField and hands it the length and password settings. Layout, touch
// and cloning come from Widget, through the overrides below.
class TextField : public Widget
{
public:
    TextField() {}
    ~TextField() override;

    static TextField* create();
    void initRenderer() override;

    void setText(const std::string& text);
    // Like the other inline forwards here, this uses the renderer without a null test, so it may
    // be called only once the renderer exists.
    const char* getStringValue() { return m_textFieldRenderer->getString(); }
    void setPlaceHolder(const std::string& value);
    void setFontSize(int size);
    void setFontName(const std::string& name);
    void setTouchSize(const EMExtent& size);
    void setMaxLengthEnabled(bool enable) { m_textFieldRenderer->setMaxLengthEnabled(enable); }
    void setMaxLength(int length) { m_textFieldRenderer->setMaxLength(length); }
    void setPasswordEnabled(bool enable) { m_textFieldRenderer->setPasswordEnabled(enable); }
    void setPasswordStyleText(const char* styleText);
    void addEventListenerTextField(EMObject* target, SEL_TextFieldEvent selector);

    void update(float dt) override;
    void setAnchorPoint(const EMCoord& point) override;
    // Widget::init calls initRenderer and later setIgnoreSize(true), which reads this size. The
    // renderer must therefore be set by the time initRenderer returns. While the size is ignored,
    // the widget takes the size of the text node.
    const EMExtent& getContentSize() const override { return m_textFieldRenderer->getContentSize(); }
    void onEnter() override;
    bool onTouchBegan(EMTouch* touch) override;
    EMNode* getVirtualRenderer() override { return m_textFieldRenderer; }
    std::string getDescription() const override { return "TextField"; }
    void onSizeChanged() override;
    // Widget::clone calls this to get a copy of the right class, then fills it through
    // copyProperties, which calls copyOwnProperties for what only a text field has.
    Widget* createCloneInstance() override { return TextField::create(); }
    void copyOwnProperties(Widget* model) override;
    virtual void detachFromIME();

    UIEMTextField* getRenderer() { return m_textFieldRenderer; }

protected:
    void fitRendererToSize();
    void raise(TextFieldEventType type);

    // Null until a renderer is made; the inline methods above rely on it being set.
    UIEMTextField* m_textFieldRenderer = nullptr;
    float m_touchWidth = 0.0f;
    float m_touchHeight = 0.0f;
    bool m_useTouchArea = false;
    EMObject* m_textFieldEventListener = nullptr;
    SEL_TextFieldEvent m_textFieldEventSelector = nullptr;
    // Separate from the member of the same name in UIEMTextField, which starts as "*"; a change to
    // one does not reach the other by itself.
    std::string m_passwordStyleText;
};

} // namespace gui
NS_EM_END
