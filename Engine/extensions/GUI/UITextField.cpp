/*
 * Provides an editable text node and the widget that wraps it. The node is its own delegate: its
 * callbacks only set flags, and the widget's update turns those into listener events on the next
 * frame, so update must be scheduled for any event to arrive. In password mode the real text stays
 * in m_inputText while the label shows a mask, which is rewritten after each edit. Changes to the
 * text or font end in fitRendererToSize, since they can alter the measured size.
 */
#include "UITextField.h"

#include <cstring>

#include "EMTouch.h"

NS_EM_BEGIN
namespace gui {

namespace {
// The longest prefix of `text` of at most `bytes` bytes that ends on a whole UTF-8 character.
size_t wholeCharacters(const char* text, size_t length, size_t bytes)
{
    if (length <= bytes) {
        return length;
    }
    size_t cut = bytes;
    // text[cut] is the first byte left out; if it is a continuation byte (binary 10xxxxxx) the cut
    // is inside a character and moves back. For "éé", four bytes, and a bound of 3, byte 3 is a
    // continuation, so the result is 2, one whole "é".
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}
} // namespace

// ---- the text field node ----

UIEMTextField* UIEMTextField::create(const char* placeholder, const char* fontName, float fontSize)
{
    UIEMTextField* field = new UIEMTextField();
    if (!field->initWithStringFontSize("", fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    if (placeholder) {
        field->setPlaceholder(placeholder);
    }
    field->autorelease();
    return field;
}

void UIEMTextField::onEnter()
{
    // Makes the callbacks below arrive at this same object.
    setDelegate(this);
}

bool UIEMTextField::onAttachWithIME(EMTextFieldTTF*)
{
    m_attachWithIME = true;
    return false;
}

bool UIEMTextField::onDetachWithIME(EMTextFieldTTF*)
{
    m_detachWithIME = true;
    return false;
}

bool UIEMTextField::onInsertText(EMTextFieldTTF*, const char* text, int length)
{
    // A lone newline returns before the flag is set, so it produces no insert event.
    if (length == 1 && std::strcmp(text, "\n") == 0) {
        return false;
    }
    m_insertText = true;
    return m_maxLengthEnabled && getCharCount() >= m_maxLength;
}

bool UIEMTextField::onDeleteBackward(EMTextFieldTTF*, const char*, int)
{
    m_deleteBackward = true;
    return false;
}

void UIEMTextField::insertText(const char* text, int length)
{
    if (!text || length <= 0) {
        return;
    }
    // A copy, because the caller's text comes with a length and may have to be shortened.
    std::string input(text, size_t(length));
    if (input != "\n" && m_maxLengthEnabled) {
        const size_t m = static_cast<unsigned char>(input[0]) >= 0x80 ? 3 : 1;
        // The byte allowance depends on the first byte: a maximum of 5 gives 15 bytes if the input
        // starts with a non-ASCII character, otherwise 5. A negative maximum counts as 0 instead
        // of wrapping to a huge size_t.
        const size_t bound = size_t(std::max(m_maxLength, 0)) * m;
        if (m_inputText.size() + input.size() > bound) {
            // The byte bound may fall inside a character: the cut keeps only whole ones.
            input.resize(wholeCharacters(input.data(), input.size(), bound));
        }
    }
    // The cut can leave nothing, for example with a maximum of 0.
    if (input.empty()) {
        return;
    }
    EMTextFieldTTF::insertText(input.c_str(), int(input.size()));
    // The mask is rebuilt from the stored text after the base has handled the insertion. With no
    // characters it is not written, so whatever the base put on the label remains.
    if (m_passwordEnabled && getCharCount() > 0) {
        setPasswordText(m_inputText.c_str());
    }
}

void UIEMTextField::deleteBackward()
{
    EMTextFieldTTF::deleteBackward();
    if (m_passwordEnabled && getCharCount() > 0) {
        setPasswordText(m_inputText.c_str());
    }
}

// Accepts exactly one visible ASCII character, codes 33 to 126, so a space is refused. Anything
// else, including null, keeps the current mark.
void UIEMTextField::setPasswordStyleText(const char* styleText)
{
    if (!styleText || std::strlen(styleText) != 1) {
        return;
    }
    const unsigned char c = static_cast<unsigned char>(styleText[0]);
    if (c < 33 || c > 126) {
        return;
    }
    m_passwordStyleText = styleText;
}

// Builds one mark per byte, so "abc" with the mark "*" shows "***". The label's own setString is
// called so that only the drawn string changes; the real text is needed again for the next mask.
void UIEMTextField::setPasswordText(const char* text)
{
    std::string mask;
    for (size_t i = 0, n = std::strlen(text); i < n; ++i) {
        mask += m_passwordStyleText;
    }
    EMLabelTTF::setString(mask.c_str());
}

// ---- the widget ----

TextField::~TextField()
{
    m_textFieldEventListener = nullptr;
    m_textFieldEventSelector = nullptr;
}

TextField* TextField::create()
{
    TextField* field = new TextField();
    if (field->init()) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

void TextField::initRenderer()
{
    m_textFieldRenderer = UIEMTextField::create("input words here", "Thonburi", 20);
    EMNodeRGBA::addChild(m_textFieldRenderer, -1, -1);
}

void TextField::setText(const std::string& text)
{
    std::string value = text;
    if (m_textFieldRenderer->isMaxLengthEnabled()) {
        const size_t bound = size_t(std::max(m_textFieldRenderer->getMaxLength(), 0));
        value.resize(wholeCharacters(value.data(), value.size(), bound));
    }
    if (m_textFieldRenderer->isPasswordEnabled()) {
        // Replaces the entered text, as without a password; the insertion still raises its event.
        m_textFieldRenderer->EMTextFieldTTF::setString("");
        m_textFieldRenderer->setPasswordText(value.c_str());
        // insertText appends to the stored text, which is why the field was emptied first. An
        // empty value returns from it at once and sets no insert flag.
        m_textFieldRenderer->insertText(value.c_str(), int(value.size()));
    } else {
        m_textFieldRenderer->setString(value.c_str());
    }
    fitRendererToSize();
}

void TextField::setPlaceHolder(const std::string& value)
{
    m_textFieldRenderer->setPlaceholder(value.c_str());
    fitRendererToSize();
}

void TextField::setFontSize(int size)
{
    m_textFieldRenderer->setFontSize(float(size));
    fitRendererToSize();
}

void TextField::setFontName(const std::string& name)
{
    m_textFieldRenderer->setFontName(name.c_str());
    fitRendererToSize();
}

void TextField::setTouchSize(const EMExtent& size)
{
    m_useTouchArea = true;
    m_touchWidth = size.width;
    m_touchHeight = size.height;
}

void TextField::setPasswordStyleText(const char* styleText)
{
    m_textFieldRenderer->setPasswordStyleText(styleText);
    // Null is stored as an empty string, because building a std::string from a null pointer is
    // undefined.
    m_passwordStyleText = styleText ? styleText : "";
}

void TextField::addEventListenerTextField(EMObject* target, SEL_TextFieldEvent selector)
{
    m_textFieldEventListener = target;
    m_textFieldEventSelector = selector;
}

void TextField::raise(TextFieldEventType type)
{
    if (m_textFieldEventListener && m_textFieldEventSelector) {
        (m_textFieldEventListener->*m_textFieldEventSelector)(this, type);
    }
}

// Events go out in this fixed order, whatever order they happened in, and several insertions
// within one frame give a single event.
void TextField::update(float)
{
    UIEMTextField* r = m_textFieldRenderer;
    if (r->getAttachWithIME()) {
        // Each flag is cleared before its event is raised, so if the listener triggers the same
        // action again, the new flag is kept for a later update.
        r->setAttachWithIME(false);
        raise(TextFieldEventAttachWithIME);
    }
    if (r->getDetachWithIME()) {
        r->setDetachWithIME(false);
        raise(TextFieldEventDetachWithIME);
    }
    if (r->getInsertText()) {
        r->setInsertText(false);
        raise(TextFieldEventInsertText);
        // Typed text changes the measured size, so the renderer is fitted again.
        fitRendererToSize();
    }
    if (r->getDeleteBackward()) {
        r->setDeleteBackward(false);
        raise(TextFieldEventDeleteBackward);
    }
}

void TextField::setAnchorPoint(const EMCoord& point)
{
    Widget::setAnchorPoint(point);
    // The anchor may be set before initRenderer has created the text node.
    if (m_textFieldRenderer) {
        m_textFieldRenderer->setAnchorPoint(point);
    }
}

void TextField::onEnter()
{
    Widget::onEnter();
    // Without this update would not run and the flags set by the text node would never reach the
    // listener.
    scheduleUpdate();
}

bool TextField::onTouchBegan(EMTouch* touch)
{
    const bool pass = Widget::onTouchBegan(touch);
    // m_hit is read after the base call, and only a touch that hit the widget opens the keyboard.
    if (m_hit) {
        m_textFieldRenderer->attachWithIME();
    }
    return pass;
}

void TextField::detachFromIME()
{
    m_textFieldRenderer->detachWithIME();
}

// Either the widget takes the text's size, or the text is stretched to the widget: 100 by 20 text
// in a 200 by 40 widget gets scale 2 both ways. Empty content keeps scale 1, avoiding a division
// by zero.
void TextField::fitRendererToSize()
{
    const EMExtent content = m_textFieldRenderer->getContentSize();
    if (m_ignoreSize) {
        m_textFieldRenderer->setScale(1.0f);
        m_size = content;
    } else if (content.width > 0.0f && content.height > 0.0f) {
        m_textFieldRenderer->setScaleX(m_size.width / content.width);
        m_textFieldRenderer->setScaleY(m_size.height / content.height);
    } else {
        m_textFieldRenderer->setScale(1.0f);
    }
}

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    if (m_textFieldRenderer) {
        fitRendererToSize();
    }
}

void TextField::copyOwnProperties(Widget* widget)
{
    TextField* model = dynamic_cast<TextField*>(widget);
    if (!model) {
        return;
    }
    UIEMTextField* other = model->m_textFieldRenderer;
    setText(other->getShownString());
    setPlaceHolder(other->getShownString());
    setFontSize(int(other->getFontSize()));
    setFontName(other->getFontName());
    setMaxLengthEnabled(other->isMaxLengthEnabled());
    setMaxLength(other->getMaxLength());
    setPasswordEnabled(other->isPasswordEnabled());
    setPasswordStyleText(model->m_passwordStyleText.c_str());
    // Pending flags are copied last, replacing any that the setters above left, so the clone's
    // next update raises what the model had not yet reported.
    m_textFieldRenderer->setAttachWithIME(other->getAttachWithIME());
    m_textFieldRenderer->setDetachWithIME(other->getDetachWithIME());
    m_textFieldRenderer->setInsertText(other->getInsertText());
    m_textFieldRenderer->setDeleteBackward(other->getDeleteBackward());
}

} // namespace gui
NS_EM_END
