// A one-line text field drawn in GL over the game: text or bullets, placeholder, colour, alignment,
// caret and the input method's composition, in the system font (or a TTF path). Focus starts the
// platform's text input at the field's rectangle and raises the keyboard notices; every typed text
// or paste is one replacement that the delegate may refuse; Return asks the delegate. Lengths and
// ranges count UTF-16 units, as the platform's text fields do. The delegate is asked before the field
// takes and gives up the keyboard; targets hear of every accepted edit. Main thread only.
#pragma once

#include "UIView.h"

#include <string>
#include <vector>

NS_EM_BEGIN

class UITextField;

enum UITextAlignment { kUITextAlignmentLeft = 0, kUITextAlignmentCenter = 1, kUITextAlignmentRight = 2 };
enum UIControlContentVerticalAlignment
{
    kUIControlContentVerticalAlignmentCenter = 0,
    kUIControlContentVerticalAlignmentTop = 1,
    kUIControlContentVerticalAlignmentBottom = 2,
};

class UITextFieldDelegate
{
public:
    virtual ~UITextFieldDelegate() {}
    // Asked before the field takes the keyboard: false leaves it as it is.
    virtual bool textFieldShouldBeginEditing(UITextField* field) { return true; }
    // Asked before the field gives the keyboard up: false keeps it editing, while it still can (a
    // hidden, disabled or removed field gives it up all the same).
    virtual bool textFieldShouldEndEditing(UITextField* field) { return true; }
    // The text in [location, location + length) (UTF-16 units) is to become `replacement`.
    virtual bool textFieldShouldChangeCharactersInRange(UITextField* field, int location, int length,
                                                        const std::string& replacement)
    {
        return true;
    }
    virtual bool textFieldShouldReturn(UITextField* field) { return true; }
    // The clear button was tapped: true empties the field.
    virtual bool textFieldShouldClear(UITextField* field) { return true; }
    virtual void textFieldDidBeginEditing(UITextField* field) {}
    virtual void textFieldDidEndEditing(UITextField* field) {}
};

// The keyboards this platform tells apart: the number pad takes digits only.
enum UIKeyboardType { kUIKeyboardTypeDefault = 0, kUIKeyboardTypeNumberPad = 4 };
enum UIReturnKeyType { kUIReturnKeyDefault = 0, kUIReturnKeyDone = 9 };
enum UITextFieldViewMode
{
    kUITextFieldViewModeNever = 0,
    kUITextFieldViewModeWhileEditing = 1,
    kUITextFieldViewModeUnlessEditing = 2,
    kUITextFieldViewModeAlways = 3,
};
enum UITextBorderStyle { kUITextBorderStyleNone = 0 };
// The field's control events: the text changed by an edit (not by setText).
enum UITextFieldEvents { kUIControlEventEditingChanged = 0x20000 };

typedef void (EMObject::*UITextFieldAction)(UITextField* sender);
#define uitextfield_selector(_SELECTOR) static_cast<ember::UITextFieldAction>(&_SELECTOR)

class UITextField : public UIView
{
public:
    // The system font's size when none is given.
    static constexpr float kDefaultFontSize = 17.0f;

    UITextField() { setClipsToBounds(true); }
    ~UITextField() override;

    const std::string& text() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& text) { m_placeholder = text; }
    // The system font (fontconfig's sans) of this size in points.
    void setSystemFontSize(float points) { m_fontSize = points; m_fontPath.clear(); }
    // A TTF file; an empty path is the system font.
    void setFont(const std::string& path, float points) { m_fontPath = path; m_fontSize = points; }
    float fontSize() const { return m_fontSize; }
    const std::string& fontPath() const { return m_fontPath; }
    const emRgbaF& textColor() const { return m_textColor; }
    void setTextColor(const emRgbaF& c) { m_textColor = c; }
    int textAlignment() const { return m_alignment; }
    void setTextAlignment(int a) { m_alignment = a; }
    int contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(int a) { m_verticalAlignment = a; }
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool on) { m_secure = on; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    void setHidden(bool hidden) override;
    UITextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(UITextFieldDelegate* d) { m_delegate = d; }
    bool isEditing() const { return isFirstResponder(); }
    int keyboardType() const { return m_keyboardType; }
    void setKeyboardType(int type) { m_keyboardType = type; }
    int returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(int type) { m_returnKeyType = type; }
    int clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(int mode) { m_clearButtonMode = mode; }
    // Only "none" is drawn: the field's own background and the owner's layers make its look.
    int borderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style) { m_borderStyle = style; }
    // Where the clear button lies in the field's points; zero size while it is not shown.
    EMBounds clearButtonRect() const;
    const std::string& markedText() const { return m_markedText; }
    // The target is not retained (it owns the field, as the platform's callers do).
    void addTarget(EMObject* target, UITextFieldAction action, int events);
    // A null action removes all of the target's actions for those events.
    void removeTarget(EMObject* target, UITextFieldAction action, int events);
    // Where the text (placeholder, composition and caret included) is drawn in the field's bounds,
    // while it is not edited and while it is; the whole bounds here.
    virtual EMBounds textRectForBounds(const EMBounds& bounds) { return bounds; }
    virtual EMBounds editingRectForBounds(const EMBounds& bounds) { return bounds; }

    bool canBecomeFirstResponder() override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const char* text) override;
    void deleteBackward() override;
    void setMarkedText(const char* text) override;

    bool touchBegan(const EMCoord& point) override;
    void touchEnded(const EMCoord& point) override;
    void drawRect(UIOverlayPainter& painter, const EMBounds& rectInRoot) override;

    // UTF-16 helpers on UTF-8 text (invalid bytes count as one unit each).
    static int utf16Length(const std::string& text);
    // Bytes of the longest prefix of at most `units` UTF-16 units; a pair is never split.
    static size_t byteOffsetForUnits(const std::string& text, int units);
    static std::string prefixByUnits(const std::string& text, int units);
    // The text with [location, location + length) in UTF-16 units replaced (clamped to the text).
    static std::string replaceRange(const std::string& text, int location, int length, const std::string& with);

private:
    // One replacement of the range through the delegate.
    void replace(int location, int length, const std::string& with);
    void sendActions(int events);
    // The keyboard goes, without asking the delegate.
    bool endEditing();
    std::string displayedText() const;

    struct Target
    {
        EMObject* target;
        UITextFieldAction action;
        int events;
    };

    std::string m_text;
    std::string m_placeholder;
    std::string m_fontPath;
    std::string m_markedText;
    float m_fontSize = kDefaultFontSize;
    emRgbaF m_textColor = { 0, 0, 0, 1 };
    int m_alignment = kUITextAlignmentLeft;
    int m_verticalAlignment = kUIControlContentVerticalAlignmentCenter;
    UITextFieldDelegate* m_delegate = nullptr;
    bool m_secure = false;
    // A secure field's first edit after editing begins replaces its text whole, as a secure entry
    // does: nobody can see what a bullet stands for, so nobody appends to it.
    bool m_clearOnEdit = false;
    bool m_enabled = true;
    bool m_touchInside = false;
    bool m_touchOnClear = false;
    // Set while the delegate answers "should end": a resign from inside the answer is not asked again.
    bool m_askingToEnd = false;
    int m_keyboardType = kUIKeyboardTypeDefault;
    int m_returnKeyType = kUIReturnKeyDefault;
    int m_clearButtonMode = kUITextFieldViewModeNever;
    int m_borderStyle = kUITextBorderStyleNone;
    std::vector<Target> m_targets;
    UIOverlayText m_textBitmap;
    UIOverlayText m_markedBitmap;
    UIOverlayText m_placeholderBitmap;
};

NS_EM_END
