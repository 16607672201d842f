// The text field: the maximum length in characters and bytes (cut on whole UTF-8 characters), the
// password mask and its style, return closing the keyboard, and the frame's events in fixed order.
#include "GUIFixture.h"

#include "UITextField.h"

namespace guitest {
namespace {

// Checks what a text field stores, shows and reports when text comes in through its renderer.
// Events reach the listener on a scheduler step and not at the call that caused them, so the tests
// step once before they read the log. In the log f0 stands for opening the keyboard, f1 for
// closing it, f2 for an insertion and f3 for a deletion.
class FieldRecorder : public Recorder
{
public:
    void onField(EMObject*, TextFieldEventType type) { log.push_back("f" + std::to_string(int(type))); }
};

class TextFieldTest : public GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        rec = new FieldRecorder();
        field = TextField::create();
        ASSERT_NE(field, nullptr);
        field->setTouchEnabled(true);
        field->setPosition(EMCoord(32, 32));
        field->addEventListenerTextField(rec, textfieldeventselector(FieldRecorder::onField));
        group->addWidget(field);
    }
    void TearDown() override
    {
        // The field may still hold the keyboard, so it lets go while it and its listener are
        // alive, before the base TearDown runs.
        if (field) {
            field->detachFromIME();
        }
        if (rec) {
            rec->release();
        }
        GUIFixture::TearDown();
    }
    // The length is in bytes, so one of the wide characters used here is passed as 3.
    void type(const std::string& text) { field->getRenderer()->insertText(text.c_str(), int(text.size())); }

    FieldRecorder* rec = nullptr;
    TextField* field = nullptr;
};

TEST_F(TextFieldTest, MaximumLengthCutsOnWholeCharacters)
{
    // The bound is 10. A full field refuses one more letter, while one at 8 still takes 5. Nine
    // letters and a 3-byte character make 12 bytes, and the cut drops the whole character instead
    // of leaving one byte of it.
    struct Case {
        const char* name;
        std::string before, typed, after;
    } cases[] = {
        { "full of ASCII refuses typing", "abcdefghij", "k", "abcdefghij" },
        { "at 8 a paste of 5 is taken whole", "abcdefgh", "12345", "abcdefgh12345" },
        { "nine letters and a wide character", "", "abcdefghi\xE4\xB8\xAD", "abcdefghi" },
        { "wide characters within the bound", "", "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87" },
    };
    field->setMaxLengthEnabled(true);
    field->setMaxLength(10);
    for (const Case& c : cases) {
        field->setText(c.before);
        type(c.typed);
        EXPECT_EQ(std::string(field->getStringValue()), c.after) << c.name;
    }
    // Four characters of 3 bytes are 12; the last whole one within 10 ends at byte 9.
    field->setText("\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(std::string(field->getStringValue()), "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD");
}

TEST_F(TextFieldTest, PasswordShowsOneMarkPerByte)
{
    field->setPasswordEnabled(true);
    struct Case {
        std::string text, shown;
    } cases[] = { { "abc", "***" }, { "\xE4\xB8\xAD", "***" } };
    for (const Case& c : cases) {
        field->setText("");
        type(c.text);
        EXPECT_EQ(std::string(field->getRenderer()->getShownString()), c.shown) << c.text;
        EXPECT_EQ(std::string(field->getStringValue()), c.text);
    }
    // setText replaces the entered text and still raises the insertion on the next frame.
    field->setText("ab");
    field->setText("cd");
    EXPECT_EQ(std::string(field->getStringValue()), "cd");
    EXPECT_EQ(std::string(field->getRenderer()->getShownString()), "**");
    rec->log.clear();
    // The insertions since the last step are reported as one event.
    step(0.016f);
    EXPECT_EQ(rec->log, (Log{ "f2" }));

    // Each style starts from the one kept before it. A single visible character replaces the mark;
    // two characters, a space, an empty text and a control character leave "#" in place.
    struct Style {
        const char* text;
        const char* kept;
    } styles[] = { { "#", "#" }, { "ab", "#" }, { " ", "#" }, { "", "#" }, { "\x7f", "#" }, { "!", "!" } };
    for (const Style& s : styles) {
        field->setPasswordStyleText(s.text);
        EXPECT_EQ(field->getRenderer()->getPasswordStyleText(), s.kept) << "'" << s.text << "'";
    }
}

TEST_F(TextFieldTest, ReturnInsertsNothingAndClosesTheKeyboard)
{
    // The tap opens the keyboard; its event is read and cleared so that the next log holds only
    // what return causes.
    send(0, 32, 32);
    send(2, 32, 32);
    step(0.016f);
    EXPECT_EQ(rec->log, (Log{ "f0" }));
    rec->log.clear();
    // Return ends editing: the detach below is the keyboard closing.
    type("\n");
    EXPECT_EQ(std::string(field->getStringValue()), "");
    step(0.016f);
    EXPECT_EQ(rec->log, (Log{ "f1" }));
}

TEST_F(TextFieldTest, AFramesEventsArriveInFixedOrder)
{
    // The calls run in the order insert, delete, open, close, but are reported as open, close,
    // insert, delete.
    type("ab");
    field->getRenderer()->deleteBackward();
    field->getRenderer()->attachWithIME();
    field->getRenderer()->detachWithIME();
    step(0.016f);
    EXPECT_EQ(rec->log, (Log{ "f0", "f1", "f2", "f3" }));
    EXPECT_EQ(std::string(field->getStringValue()), "a");
}

} // namespace
} // namespace guitest
