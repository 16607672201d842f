/*
 * Edits UTF-8 text fed by the IME and keeps what was typed apart from what the label shows. Typed
 * text and backspaces arrive through insertText and deleteBackward, are offered to the delegate
 * first, and otherwise change the text, mostly through setString, which stores the real text,
 * builds the masked or plain display and recounts the characters. Attaching and detaching go
 * through the EMIMEDelegate base, and the platform keyboard follows only when that succeeds.
 */
#include "EMTextFieldTTF.h"

#include <cstring>

#include "EMDirector.h"
#include "EMEGLView.h"

NS_EM_BEGIN

namespace {

bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// Counts the bytes that start a character: "aé" is 61 C3 A9, A9 is a continuation byte, so the
// answer is 2.
int countCharacters(const std::string& text)
{
    int count = 0;
    for (unsigned char byte : text) {
        if (!isContinuation(byte)) {
            ++count;
        }
    }
    return count;
}

void setKeyboardState(bool open)
{
    EMDirector* director = EMDirector::existingDirector();
    if (director && director->getOpenGLView()) {
        director->getOpenGLView()->setIMEKeyboardState(open);
    }
}

} // namespace

EMTextFieldTTF* EMTextFieldTTF::create()
{
    EMTextFieldTTF* field = new EMTextFieldTTF();
    if (field->init()) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

// When the IME moves here from another field, that field's detachWithIME is not called, so the
// keyboard is not told to close on the way.
bool EMTextFieldTTF::attachWithIME()
{
    bool attached = EMIMEDelegate::attachWithIME();
    if (attached) {
        setKeyboardState(true);
    }
    return attached;
}

bool EMTextFieldTTF::detachWithIME()
{
    bool detached = EMIMEDelegate::detachWithIME();
    if (detached) {
        setKeyboardState(false);
    }
    return detached;
}

// The delegate's true means it refuses, hence the negation; without a delegate the answer is yes.
bool EMTextFieldTTF::canAttachWithIME()
{
    return m_delegate ? !m_delegate->onAttachWithIME(this) : true;
}

bool EMTextFieldTTF::canDetachWithIME()
{
    return m_delegate ? !m_delegate->onDetachWithIME(this) : true;
}

void EMTextFieldTTF::insertText(const char* text, int length)
{
    if (!text || length <= 0) {
        return;
    }
    std::string copy(text, size_t(length));
    size_t lineFeed = copy.find('\n');
    bool hasLineFeed = lineFeed != std::string::npos;
    if (hasLineFeed) {
        // Of "ab\ncd" only "ab" is kept for insertion; what follows the line feed is dropped.
        copy.resize(lineFeed);
    }
    if (!copy.empty()) {
        if (m_delegate && m_delegate->onInsertText(this, copy.c_str(), int(copy.size()))) {
            return;
        }
        m_charCount += countCharacters(copy);
        std::string combined = m_inputText + copy;
        setString(combined.c_str());
    }
    if (!hasLineFeed) {
        return;
    }
    // The return key ends editing unless the delegate takes it.
    if (m_delegate && m_delegate->onInsertText(this, "\n", 1)) {
        return;
    }
    detachWithIME();
}

void EMTextFieldTTF::deleteBackward()
{
    size_t length = m_inputText.size();
    if (length == 0) {
        return;
    }
    // Steps back to the lead byte so that a whole character goes: with 61 C3 A9, start moves from
    // 2 to 1, k is 2 and "a" remains.
    size_t start = length - 1;
    while (start > 0 && isContinuation(static_cast<unsigned char>(m_inputText[start]))) {
        --start;
    }
    size_t k = length - start;
    if (m_delegate && m_delegate->onDeleteBackward(this, m_inputText.c_str() + start, int(k))) {
        return;
    }
    if (length > k) {
        std::string shorter = m_inputText.substr(0, start);
        setString(shorter.c_str());
    } else {
        m_inputText.clear();
        m_charCount = 0;
        EMLabelTTF::setString(m_placeholder.c_str());
    }
}

void EMTextFieldTTF::setString(const char* text)
{
    // Copied first: the text may be this field's own input text.
    std::string copy = text ? text : "";
    m_inputText = copy;
    std::string display;
    if (m_secureTextEntry) {
        for (size_t i = 0; i < m_inputText.size(); ++i) {
            display += "\xE2\x80\xA2";
        }
    } else {
        display = m_inputText;
    }
    EMLabelTTF::setString(m_inputText.empty() ? m_placeholder.c_str() : display.c_str());
    m_charCount = countCharacters(m_inputText);
}

void EMTextFieldTTF::setPlaceholder(const char* text)
{
    m_placeholder = text ? text : "";
    if (m_inputText.empty()) {
        EMLabelTTF::setString(m_placeholder.c_str());
    }
}

void EMTextFieldTTF::setSecureTextEntry(bool secure)
{
    if (secure != m_secureTextEntry) {
        m_secureTextEntry = secure;
        // The text stays the same; setting it again rebuilds the label as masked or plain.
        std::string current = m_inputText;
        setString(current.c_str());
    }
}

void EMTextFieldTTF::draw()
{
    if (m_delegate && m_delegate->onDraw(this)) {
        return;
    }
    if (!m_inputText.empty()) {
        EMSprite::draw();
        return;
    }
    // The placeholder colour is set for this draw only, so getColor still gives the text colour
    // afterwards.
    emRgb8 saved = getColor();
    setColor(m_placeholderColor);
    EMSprite::draw();
    setColor(saved);
}

NS_EM_END
