// The text-input dispatcher and the text field: attach order, typing, return, UTF-8 counting,
// backspace, secure entry, placeholder colour and delegate vetoes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sprites/SpriteFixture.h"
#include "EMTextFieldTTF.h"
#include "EMTextInputDispatcher.h"

using namespace ember;

namespace {

// Checks the text-input dispatcher and the text field through two kinds of fake delegate,
// comparing call order, stored text and rendered pixels. Recorder objects append to this one log,
// so calls on different delegates can be compared as a single sequence, while Veto answers a
// field's questions from preset flags. Typed text enters through the dispatcher and reaches only
// the current IME holder, so tests attach before they type. The log outlives a test, hence it is
// cleared in SetUp and again before each compared sequence.
std::vector<std::string> g_log;

struct Recorder : EMIMEDelegate
{
    explicit Recorder(std::string n) : name(std::move(n)) {}
    bool canAttachWithIME() override { g_log.push_back(name + ".canAttach"); return allowAttach; }
    bool canDetachWithIME() override { g_log.push_back(name + ".canDetach"); return allowDetach; }
    void didAttachWithIME() override { g_log.push_back(name + ".didAttach"); }
    void didDetachWithIME() override { g_log.push_back(name + ".didDetach"); }
    void insertText(const char* text, int length) override { typed.append(text, size_t(length)); }
    void deleteBackward() override { ++deletes; }
    void keyboardWillShow(EMKeyboardNotificationInfo&) override { g_log.push_back(name + ".willShow"); }

    std::string name;
    bool allowAttach = true;
    bool allowDetach = true;
    std::string typed;
    int deletes = 0;
};

// Returning true refuses the action. The text is recorded before the answer, so refused input is
// visible too, and it is cut by length because the pointer may lead into a longer string.
struct Veto : EMTextFieldDelegate
{
    bool onInsertText(EMTextFieldTTF*, const char* text, int length) override
    {
        seen.push_back(std::string(text, size_t(length)));
        return vetoInsert;
    }
    bool onDeleteBackward(EMTextFieldTTF*, const char* text, int length) override
    {
        deleted = std::string(text, size_t(length));
        return vetoDelete;
    }
    bool onDetachWithIME(EMTextFieldTTF*) override { return vetoDetach; }
    bool onDraw(EMTextFieldTTF*) override { return vetoDraw; }

    std::vector<std::string> seen;
    std::string deleted;
    bool vetoInsert = false;
    bool vetoDelete = false;
    bool vetoDetach = false;
    bool vetoDraw = false;
};

class TextFieldTest : public spritetest::Fixture
{
protected:
    void SetUp() override
    {
        spritetest::Fixture::SetUp();
        g_log.clear();
    }

    EMTextFieldTTF* field()
    {
        EMTextFieldTTF* f = EMTextFieldTTF::create();
        f->setPlaceholder("name");
        return f;
    }

    // The length is in bytes, so one three-byte character is passed as 3.
    void type(const char* text) { EMTextInputDispatcher::sharedDispatcher()->dispatchInsertText(text, int(strlen(text))); }
};

} // namespace

TEST_F(TextFieldTest, DispatcherAttachOrderAndRefusals)
{
    EMTextInputDispatcher* d = EMTextInputDispatcher::sharedDispatcher();
    Recorder a("A"), b("B");
    // Only the constructor has run so far: constructing a delegate is enough to list it.
    EXPECT_TRUE(d->isListed(&a));
    EXPECT_FALSE(d->attachDelegateWithIME(nullptr));
    ASSERT_TRUE(a.attachWithIME());
    EXPECT_EQ(&a, d->getIMEHolder());
    g_log.clear();

    ASSERT_TRUE(b.attachWithIME());
    // Both sides are asked before either is told, so a refusal leaves the holder as it was.
    EXPECT_EQ((std::vector<std::string>{"A.canDetach", "B.canAttach", "A.didDetach", "B.didAttach"}), g_log);
    type("x");
    d->dispatchDeleteBackward();
    EXPECT_EQ("x", b.typed);
    EXPECT_EQ("", a.typed);
    EXPECT_EQ(1, b.deletes);
    d->dispatchInsertText("y", 0);
    EXPECT_EQ("x", b.typed);

    // A holder that refuses detaching keeps the IME.
    b.allowDetach = false;
    EXPECT_FALSE(a.attachWithIME());
    EXPECT_FALSE(b.detachWithIME());
    // A's own flag allows detaching, but A is not the holder, so there is nothing to detach.
    EXPECT_FALSE(a.detachWithIME());
    EXPECT_EQ(&b, d->getIMEHolder());

    // Keyboard notifications reach everyone, newest first.
    g_log.clear();
    EMKeyboardNotificationInfo info;
    d->dispatchKeyboardWillShow(info);
    EXPECT_EQ((std::vector<std::string>{"B.willShow", "A.willShow"}), g_log);

    // A destroyed holder leaves no dangling holder behind.
    {
        Recorder c("C");
        // B has to let go again, or C could not take the IME and then be destroyed while holding
        // it.
        b.allowDetach = true;
        ASSERT_TRUE(c.attachWithIME());
    }
    EXPECT_EQ(nullptr, d->getIMEHolder());
    // With no holder the text goes nowhere; B does not get the IME back.
    type("z");
    EXPECT_EQ("x", b.typed);
}

TEST_F(TextFieldTest, TypingReturnAndBackspace)
{
    EMTextFieldTTF* f = field();
    ASSERT_TRUE(f->attachWithIME());
    type("a");
    type("b");
    EXPECT_STREQ("ab", f->getString());
    EXPECT_EQ(2, f->getCharCount());
    // The line feed is not stored; it ends the entry by detaching, so the "c" below is lost.
    type("\n");
    EXPECT_EQ(nullptr, EMTextInputDispatcher::sharedDispatcher()->getIMEHolder());
    type("c");
    EXPECT_STREQ("ab", f->getString());

    // Text after a line feed in one insert is dropped; the field detaches.
    ASSERT_TRUE(f->attachWithIME());
    // Three bytes form one character here, so the count goes from 2 to 3.
    type("\xE4\xB8\xAD\nzz");
    EXPECT_STREQ("ab\xE4\xB8\xAD", f->getString());
    EXPECT_EQ(3, f->getCharCount());
    EXPECT_EQ(nullptr, EMTextInputDispatcher::sharedDispatcher()->getIMEHolder());

    // Called on the field itself, as it no longer holds the IME. One call removes all three bytes
    // of the last character.
    f->deleteBackward();
    EXPECT_STREQ("ab", f->getString());
    EXPECT_EQ(2, f->getCharCount());
    f->deleteBackward();
    f->deleteBackward();
    EXPECT_STREQ("", f->getString());
    EXPECT_EQ(0, f->getCharCount());
    // Deleting from an empty field changes nothing, and the placeholder does not count as content.
    f->deleteBackward();
    EXPECT_STREQ("", f->getContentText());
}

TEST_F(TextFieldTest, SecureEntryAndPlaceholderDisplay)
{
    EMTextFieldTTF* f = field();
    f->setSecureTextEntry(true);
    // Four bytes but three characters: the last one takes two bytes. The field's getString keeps
    // the real text, while the qualified EMLabelTTF call reads what is displayed.
    f->setString("pa\xC3\xA9");
    EXPECT_STREQ("pa\xC3\xA9", f->getString());
    EXPECT_EQ(3, f->getCharCount());
    // One bullet per byte of the input.
    EXPECT_STREQ("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2", f->EMLabelTTF::getString());
    f->setSecureTextEntry(false);
    EXPECT_STREQ("pa\xC3\xA9", f->EMLabelTTF::getString());
    // Null empties the field, which brings the placeholder back.
    f->setString(nullptr);
    EXPECT_STREQ("name", f->EMLabelTTF::getString());
    f->setPlaceholder("other");
    EXPECT_STREQ("other", f->EMLabelTTF::getString());
}

TEST_F(TextFieldTest, PlaceholderDrawsInItsColourAndRestoresTheLabelColour)
{
    EMTextFieldTTF* f = EMTextFieldTTF::create();
    f->setPlaceholder("MMMM");
    f->setPlaceholderColor({255, 0, 0});
    f->setColor({0, 255, 0});
    f->setAnchorPoint(EMCoord(0, 0));
    f->setPosition(EMCoord(0, 0));
    clear();
    f->visit();
    std::vector<uint8_t> px = gl.pixels();
    int red = 0, green = 0;
    // Loose thresholds still count antialiased edge pixels that are not pure red or green.
    for (size_t i = 0; i < px.size(); i += 4) {
        red += px[i] > 100 && px[i + 1] < 50;
        green += px[i + 1] > 100 && px[i] < 50;
    }
    EXPECT_GT(red, 0);
    EXPECT_EQ(0, green);
    // The red was used for drawing only; the label's own colour is still green.
    EXPECT_EQ(0, f->getColor().r);
    EXPECT_EQ(255, f->getColor().g);

    // The same letters as the placeholder, so only the colour can differ.
    f->setString("MMMM");
    clear();
    f->visit();
    px = gl.pixels();
    red = green = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        red += px[i] > 100 && px[i + 1] < 50;
        green += px[i + 1] > 100 && px[i] < 50;
    }
    EXPECT_EQ(0, red);
    EXPECT_GT(green, 0);

    Veto veto;
    veto.vetoDraw = true;
    f->setDelegate(&veto);
    clear();
    f->visit();
    EXPECT_EQ(0, gl.pixel(4, 4)[3]);
    // The delegate is a local of this test, so the field must drop it before it goes out of scope.
    f->setDelegate(nullptr);
}

TEST_F(TextFieldTest, DelegateVetoes)
{
    EMTextFieldTTF* f = field();
    Veto veto;
    f->setDelegate(&veto);
    ASSERT_TRUE(f->attachWithIME());

    veto.vetoInsert = true;
    // The delegate is offered only the part before the line feed, and its refusal also keeps the
    // field attached.
    type("q\n");
    EXPECT_STREQ("", f->getString());
    EXPECT_EQ(f, EMTextInputDispatcher::sharedDispatcher()->getIMEHolder());
    EXPECT_EQ((std::vector<std::string>{"q"}), veto.seen);

    veto.vetoInsert = false;
    type("x\xE4\xB8\xAD");
    veto.vetoDelete = true;
    f->deleteBackward();
    // The delegate sees the whole character about to go, not just its last byte.
    EXPECT_EQ("\xE4\xB8\xAD", veto.deleted);
    EXPECT_STREQ("x\xE4\xB8\xAD", f->getString());

    veto.vetoDetach = true;
    EXPECT_FALSE(f->detachWithIME());
    // A line feed also has to ask before detaching, so the refusal leaves the field as holder.
    type("\n");
    EXPECT_EQ(f, EMTextInputDispatcher::sharedDispatcher()->getIMEHolder());
    veto.vetoDetach = false;
    EXPECT_TRUE(f->detachWithIME());
    f->setDelegate(nullptr);
}
