/*
 * Keeps one line of UTF-8 text, edits it at its end and paints it with a caret, an input method's
 * composition, a placeholder and a clear button. Ranges passed to the delegate count UTF-16 units,
 * so the helpers at the top translate between those and byte offsets. Typing and deleting take
 * effect only while the field is first responder, and they pass through replace, which asks the
 * delegate before changing the text and then notifies the targets. Calls that can run outside code
 * hold a reference to the field meanwhile.
 */
#include "UITextField.h"

#include "EAGLView.h"
#include "EMTexture2D.h"

#include <algorithm>
#include <cmath>

NS_EM_BEGIN

namespace {

// Length of the UTF-8 sequence starting at s[i] and its UTF-16 units; broken bytes count alone.
void sequenceAt(const std::string& s, size_t i, size_t& bytes, int& units)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xE2 >> 4 is 0xE, so 3 bytes. A continuation byte or an
    // impossible lead gives 0, and a sequence running past the end is treated the same way.
    // Reporting one byte then keeps the callers' loops moving.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        bytes = 1;
        units = 1;
        return;
    }
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            bytes = 1;
            units = 1;
            return;
        }
    }
    bytes = n;
    // Four-byte sequences encode code points above U+FFFF, which UTF-16 writes as a surrogate
    // pair.
    units = n == 4 ? 2 : 1;
}

const char* const kBullet = "\xE2\x80\xA2";

} // namespace

int UITextField::utf16Length(const std::string& text)
{
    int units = 0;
    for (size_t i = 0; i < text.size();) {
        size_t b;
        int u;
        sequenceAt(text, i, b, u);
        i += b;
        units += u;
    }
    return units;
}

// Never lands inside a character: with a two-unit character after "a", 2 units give offset 1 and 3
// units give offset 5. A count past the end gives the text's size, a negative one gives 0.
size_t UITextField::byteOffsetForUnits(const std::string& text, int units)
{
    size_t i = 0;
    int taken = 0;
    while (i < text.size()) {
        size_t b;
        int u;
        sequenceAt(text, i, b, u);
        if (taken + u > units) {
            break;
        }
        taken += u;
        i += b;
    }
    return i;
}

std::string UITextField::prefixByUnits(const std::string& text, int units)
{
    return text.substr(0, byteOffsetForUnits(text, std::max(0, units)));
}

// Replaces `length` UTF-16 units from `location`: "hello" with 1, 3 and "a" becomes "hao".
// Negative values count as 0, and a location past the end appends.
std::string UITextField::replaceRange(const std::string& text, int location, int length, const std::string& with)
{
    location = std::max(0, location);
    length = std::max(0, length);
    size_t from = byteOffsetForUnits(text, location);
    size_t to = byteOffsetForUnits(text, location + length);
    return text.substr(0, from) + with + text.substr(std::max(from, to));
}

UITextField::~UITextField()
{
    // Going away: nobody is told (the field could not be held for the call).
    m_delegate = nullptr;
    // With the delegate gone, resigning goes straight to endEditing, which then hides the keyboard
    // without a retain and release on an object being destroyed.
    if (isFirstResponder()) {
        resignFirstResponder();
    }
}

void UITextField::setEnabled(bool on)
{
    // Set before resigning: a disabled field can no longer become first responder, so the
    // delegate's refusal to end editing is overruled.
    m_enabled = on;
    if (!on && isFirstResponder()) {
        resignFirstResponder();
    }
}

void UITextField::setHidden(bool hidden)
{
    // Hidden first, for the same reason as in setEnabled: a refusal from the delegate cannot keep
    // the keyboard on a field that is out of sight.
    UIView::setHidden(hidden);
    if (hidden && isFirstResponder()) {
        resignFirstResponder();
    }
}

bool UITextField::canBecomeFirstResponder()
{
    return m_enabled && !isHidden() && superview() != nullptr;
}

bool UITextField::becomeFirstResponder()
{
    if (isFirstResponder()) {
        return true;
    }
    if (!canBecomeFirstResponder()) {
        return false;
    }
    // Held for the calls: the delegate may drop the field's last other reference.
    retain();
    // The delegate is asked before the base class takes the focus, so a refusal leaves the focus
    // as it was.
    bool took = (!m_delegate || m_delegate->textFieldShouldBeginEditing(this)) && UIView::becomeFirstResponder();
    if (took) {
        m_markedText.clear();
        // A secure field that already holds text is replaced as a whole by the first edit, since
        // the user cannot see what is there. insertText and deleteBackward use up the flag.
        m_clearOnEdit = m_secure && !m_text.empty();
        if (EAGLView* view = EAGLView::sharedEGLView()) {
            EMCoord o = originInRoot();
            view->showOverlayKeyboard(EMBounds(o.x, o.y, frame().size.width, frame().size.height));
        }
        if (m_delegate) {
            m_delegate->textFieldDidBeginEditing(this);
        }
    }
    release();
    return took;
}

// Returns true when the field is no longer editing afterwards, which includes the case where it
// was not editing to begin with.
bool UITextField::resignFirstResponder()
{
    if (!isFirstResponder()) {
        return true;
    }
    if (!m_delegate || m_askingToEnd) {
        return endEditing();
    }
    // The delegate may close the keyboard itself while it answers (resigning and removing the field):
    // that inner resign is not asked again, and the field lives to the end of this call.
    retain();
    m_askingToEnd = true;
    bool allow = m_delegate->textFieldShouldEndEditing(this);
    m_askingToEnd = false;
    bool ended = true;
    // A refusal counts only while the field is still editing and could still take the focus. If
    // the delegate already ended editing itself, endEditing returns at once and the end is not
    // announced twice.
    if (!allow && isFirstResponder() && canBecomeFirstResponder()) {
        ended = false;
    } else {
        endEditing();
    }
    release();
    return ended;
}

bool UITextField::endEditing()
{
    if (!isFirstResponder()) {
        return true;
    }
    // Gives up the focus before the delegate is told, so a resign from inside that call finds
    // nothing left to do.
    UIView::resignFirstResponder();
    // Composition in flight is dropped, as closing the keyboard drops it.
    m_markedText.clear();
    if (EAGLView* view = EAGLView::sharedEGLView()) {
        view->hideOverlayKeyboard();
    }
    if (m_delegate) {
        retain();
        m_delegate->textFieldDidEndEditing(this);
        release();
    }
    return true;
}

void UITextField::addTarget(EMObject* target, UITextFieldAction action, int events)
{
    if (!target || !action || events == 0) {
        return;
    }
    // The same target and action pair is kept once and its events are merged, so one event does
    // not call it twice.
    for (Target& t : m_targets) {
        if (t.target == target && t.action == action) {
            t.events |= events;
            return;
        }
    }
    m_targets.push_back(Target{ target, action, events });
}

// Clears the given events from the target's entries; a null action matches all its actions. An
// entry goes away once it has no events left.
void UITextField::removeTarget(EMObject* target, UITextFieldAction action, int events)
{
    for (Target& t : m_targets) {
        if (t.target == target && (!action || t.action == action)) {
            t.events &= ~events;
        }
    }
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(), [](const Target& t) { return t.events == 0; }),
                    m_targets.end());
}

void UITextField::sendActions(int events)
{
    // A copy: a target may remove itself while it is told.
    std::vector<Target> list = m_targets;
    retain();
    for (const Target& t : list) {
        if (t.events & events) {
            (t.target->*t.action)(this);
        }
    }
    release();
}

// Location and length are in UTF-16 units. A composition is dropped even when the delegate
// refuses. The range is applied to the text as it stands after the delegate's answer.
void UITextField::replace(int location, int length, const std::string& with)
{
    m_markedText.clear();
    // The delegate sees the field as it was; it may change the text itself and refuse.
    retain();
    bool allow = !m_delegate || m_delegate->textFieldShouldChangeCharactersInRange(this, location, length, with);
    if (allow) {
        m_text = replaceRange(m_text, location, length, with);
        sendActions(kUIControlEventEditingChanged);
    }
    release();
}

void UITextField::insertText(const char* text)
{
    if (!text || !isFirstResponder()) {
        return;
    }
    std::string in(text);
    // A lone line end is the Return key: the delegate is told and the text stays as it is.
    if (in == "\n" || in == "\r") {
        retain();
        if (m_delegate) {
            m_delegate->textFieldShouldReturn(this);
        }
        release();
        return;
    }
    // One line: line ends inside a paste become spaces.
    std::replace(in.begin(), in.end(), '\n', ' ');
    std::replace(in.begin(), in.end(), '\r', ' ');
    if (m_keyboardType == kUIKeyboardTypeNumberPad) {
        // The number pad has no other keys: what a desktop keyboard types besides digits is dropped.
        in.erase(std::remove_if(in.begin(), in.end(), [](char c) { return c < '0' || c > '9'; }), in.end());
    }
    // Leaves before m_clearOnEdit is touched, so a key that was filtered out does not use up the
    // clearing of a secure field.
    if (in.empty()) {
        return;
    }
    if (m_clearOnEdit && m_secure) {
        m_clearOnEdit = false;
        replace(0, utf16Length(m_text), in);
        return;
    }
    m_clearOnEdit = false;
    // Text goes in at the end, where the caret is drawn.
    replace(utf16Length(m_text), 0, in);
}

void UITextField::deleteBackward()
{
    if (!isFirstResponder()) {
        return;
    }
    // While a composition is open, deleting drops all of it and leaves the committed text alone.
    if (!m_markedText.empty()) {
        m_markedText.clear();
        return;
    }
    int units = utf16Length(m_text);
    if (units == 0) {
        return;
    }
    if (m_clearOnEdit && m_secure) {
        m_clearOnEdit = false;
        replace(0, units, std::string());
        return;
    }
    m_clearOnEdit = false;
    // The last character, both halves of a pair.
    size_t lastStart = 0;
    for (size_t i = 0; i < m_text.size();) {
        size_t b;
        int u;
        sequenceAt(m_text, i, b, u);
        lastStart = i;
        i += b;
    }
    // For "a" followed by a two-unit character, the total is 3 and the part before it is 1, so the
    // range is location 1, length 2.
    int length = units - utf16Length(m_text.substr(0, lastStart));
    replace(units - length, length, std::string());
}

// Text still being composed is kept apart from m_text and reaches neither the delegate nor the
// targets. Null clears it.
void UITextField::setMarkedText(const char* text)
{
    if (!isFirstResponder()) {
        return;
    }
    m_markedText = text ? text : "";
}

// In the field's own coordinates; a zero width means the button is not shown, which the callers
// test. A field of 200 x 30 gives a 19-point square at (176, 5.5).
EMBounds UITextField::clearButtonRect() const
{
    const bool editing = isFirstResponder();
    bool shown = m_clearButtonMode == kUITextFieldViewModeAlways ||
                 (m_clearButtonMode == kUITextFieldViewModeWhileEditing && editing) ||
                 (m_clearButtonMode == kUITextFieldViewModeUnlessEditing && !editing);
    if (!shown || m_text.empty()) {
        return EMBounds(0, 0, 0, 0);
    }
    const float side = std::min(19.0f, frame().size.height);
    return EMBounds(frame().size.width - side - 5, (frame().size.height - side) / 2, side, side);
}

bool UITextField::touchBegan(const EMCoord& point)
{
    if (!m_enabled) {
        return false;
    }
    m_touchInside = true;
    EMBounds c = clearButtonRect();
    // The touch area is 5 points wider than the button on both sides and as tall as the field,
    // since the button itself is small.
    m_touchOnClear = c.size.width > 0 && point.x >= c.getMinX() - 5 && point.x <= c.getMaxX() + 5 &&
                     point.y >= 0 && point.y <= frame().size.height;
    return true;
}

void UITextField::touchEnded(const EMCoord& point)
{
    bool inside = m_touchInside && point.x >= 0 && point.y >= 0 && point.x <= frame().size.width &&
                  point.y <= frame().size.height;
    m_touchInside = false;
    // Checked again because the text or the editing state may have changed since the touch began
    // and taken the button away.
    const bool onClear = m_touchOnClear && clearButtonRect().size.width > 0;
    m_touchOnClear = false;
    if (inside && onClear) {
        retain();
        if (!m_delegate || m_delegate->textFieldShouldClear(this)) {
            m_text.clear();
            m_markedText.clear();
            sendActions(kUIControlEventEditingChanged);
        }
        release();
    }
    // Tapping the clear button also starts editing, even when the delegate refused to clear.
    if (inside) {
        becomeFirstResponder();
    }
}

std::string UITextField::displayedText() const
{
    if (!m_secure) {
        return m_text;
    }
    // One bullet per character.
    std::string out;
    for (size_t i = 0; i < m_text.size();) {
        size_t b;
        int u;
        sequenceAt(m_text, i, b, u);
        i += b;
        out += kBullet;
    }
    return out;
}

void UITextField::drawRect(UIOverlayPainter& painter, const EMBounds& field)
{
    UIView::drawRect(painter, field);
    const float scale = painter.scale();
    const float points = m_fontSize > 0 ? m_fontSize : kDefaultFontSize;
    // Text is rasterised in device pixels and its size divided by the scale afterwards, so it
    // stays sharp on a scaled display.
    const int pixels = std::max(1, int(std::lround(points * scale)));
    const bool editing = isFirstResponder();
    // The text lies in (and is clipped to) the text rectangle that a subclass may inset.
    const EMBounds b = bounds();
    const EMBounds area = editing ? editingRectForBounds(b) : textRectForBounds(b);
    // Moves the text rectangle from the field's bounds to the painter's coordinates. An inset
    // larger than the field gives a size of 0, not a negative one.
    const EMBounds r(field.origin.x + area.origin.x - b.origin.x, field.origin.y + area.origin.y - b.origin.y,
                     std::max(0.0f, area.size.width), std::max(0.0f, area.size.height));
    // Must be matched by the popClip below, or the clip would stay on for whatever is painted
    // next.
    painter.pushClip(r);
    std::string shown = displayedText();

    EMTexture2D* main = m_textBitmap.texture(shown, m_fontPath, pixels, m_textColor, shadowOpacity());
    EMTexture2D* marked = m_markedBitmap.texture(m_markedText, m_fontPath, pixels, m_textColor, 0.0f);
    EMTexture2D* hint = nullptr;
    if (!main && !marked && !m_placeholder.empty()) {
        hint = m_placeholderBitmap.texture(m_placeholder, m_fontPath, pixels, { 0.7f, 0.7f, 0.7f, 1.0f }, 0.0f);
    } else {
        m_placeholderBitmap.clear();
    }
    auto extent = [scale](EMTexture2D* t) {
        return t ? EMExtent(t->getContentSize().width / scale, t->getContentSize().height / scale) : EMExtent(0, 0);
    };
    EMExtent mainSize = extent(hint ? hint : main);
    EMExtent markedSize = extent(marked);
    // Two pixels wide but at least one point: 2 points at scale 1, 1 point at scale 2 and above.
    const float caretWidth = editing ? std::max(1.0f, 2.0f / scale) : 0.0f;
    float width = mainSize.width + markedSize.width + caretWidth;
    // The minimum of 1.2 times the font size gives the caret a height when there is no text.
    float lineHeight = std::max({ mainSize.height, markedSize.height, points * 1.2f });

    float x = r.getMinX();
    if (width > r.size.width) {
        // Too long: while editing the end shows (the caret stays in sight), otherwise the start.
        if (editing) {
            // The start of the text then lies left of the rectangle, where the clip hides it.
            x = r.getMaxX() - width;
        }
    } else if (m_alignment == kUITextAlignmentCenter) {
        x += (r.size.width - width) / 2;
    } else if (m_alignment == kUITextAlignmentRight) {
        x += r.size.width - width;
    }
    float y = r.getMinY();
    if (m_verticalAlignment == kUIControlContentVerticalAlignmentCenter) {
        y += (r.size.height - lineHeight) / 2;
    } else if (m_verticalAlignment == kUIControlContentVerticalAlignmentBottom) {
        y += r.size.height - lineHeight;
    }
    const emRgbaF white = { 1, 1, 1, 1 };
    if (hint) {
        painter.drawTexture(hint, EMBounds(x, y + (lineHeight - mainSize.height) / 2, mainSize.width, mainSize.height),
                            white);
        // The caret sits before the placeholder.
        mainSize.width = 0;
    } else if (main) {
        painter.drawTexture(main, EMBounds(x, y + (lineHeight - mainSize.height) / 2, mainSize.width, mainSize.height),
                            white);
    }
    // Runs along the line: first the committed text, then the composition, then the caret.
    float cx = x + mainSize.width;
    if (marked) {
        painter.drawTexture(marked, EMBounds(cx, y + (lineHeight - markedSize.height) / 2, markedSize.width,
                                             markedSize.height),
                            white);
        // The composition is underlined until it is committed.
        painter.fillRect(EMBounds(cx, y + lineHeight - 1.0f, markedSize.width, 1.0f), m_textColor);
        cx += markedSize.width;
    }
    if (editing) {
        painter.fillRect(EMBounds(cx, y + lineHeight * 0.1f, caretWidth, lineHeight * 0.8f), m_textColor);
    }
    painter.popClip();
    // Comes after popClip because the button is placed from the field's frame and may lie outside
    // the text rectangle.
    EMBounds c = clearButtonRect();
    if (c.size.width > 0) {
        // A grey disc with a white bar across, where the platform puts its clear button.
        EMBounds at(field.getMinX() + c.origin.x, field.getMinY() + c.origin.y, c.size.width, c.size.height);
        painter.fillRoundedRect(at, c.size.width / 2, { 0.7f, 0.7f, 0.7f, 1.0f });
        painter.fillRect(EMBounds(at.origin.x + at.size.width * 0.25f, at.origin.y + at.size.height / 2 - 1,
                                  at.size.width * 0.5f, 2), { 1, 1, 1, 1 });
    }
}

NS_EM_END
