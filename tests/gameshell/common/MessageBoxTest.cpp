// The message box on its own layout: boxes queued while the screen opens and while another box is
// shown, the answers of the button indexes through real touches, the default captions, the input
// box's text typed into the platform field, and the frame and buttons of a one-button box after an input box, read back.
#include <string>
#include <vector>

#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "BWUITextField.h"
#include "CommonFixture.h"
#include "EMObject.h"
#include "GameHelper.h"
#include "MessageBoxController.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

struct Answer
{
    int type;
    int button;
    std::string typed;
    std::string user;
};

// The callback target: every answer in order, with the user object's name.
struct Listener : EMObject
{
    void OnBox(int type, int button, const char* typed, EMObject* user)
    {
        std::string name;
        if (Named* n = dynamic_cast<Named*>(user)) {
            name = n->name;
        }
        answers.push_back({ type, button, typed ? typed : "", name });
    }
    struct Named : EMObject
    {
        explicit Named(const char* n) : name(n) {}
        std::string name;
    };
    std::vector<Answer> answers;
};

const char* const kBtnY = "MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY";
const char* const kBtnN = "MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnN";
const char* const kBtnC = "MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnC";
const char* const kLabel = "MessageBoxWnd/MessageBoxFrame/bg/LabelPanel/LabelText";
const char* const kField = "MessageBoxWnd/MessageBoxFrame/bg/TextPanel/Text";

class MessageBoxTest : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutTexts({ { 100001, "Confirm" }, { 100002, "Cancel" }, { 100006, "No" } });
        Register("MessageBox");
        box = dynamic_cast<MessageBoxController*>(GameControllerManager::GetInstance()->GetController("MessageBoxWnd"));
        ASSERT_NE(box, nullptr);
        callback.target = &listener;
        callback.selector = messagebox_selector(Listener::OnBox);
    }

    // The layout's load, then the open effect.
    void Opened()
    {
        ASSERT_TRUE(PumpUntil([this] { return box->GetWindow() != nullptr || !box->IsOpening(); }));
        Settle();
        ASSERT_TRUE(box->IsOpened());
    }
    std::string Shown() { return static_cast<BWUIRichLabel*>(Find(kLabel))->GetText(); }
    static std::string Caption(const char* path)
    {
        BWUIButton* b = dynamic_cast<BWUIButton*>(Find(path));
        return b && b->PeekTitleLabel() ? b->PeekTitleLabel()->GetText() : std::string("?");
    }

    MessageBoxController* box = nullptr;
    Listener listener;
    MessageBoxCallback callback;
};

TEST_F(MessageBoxTest, BoxesWaitForTheShownOneAndTheLastAnswerCloses)
{
    Listener::Named* a = new Listener::Named("a");
    Listener::Named* b = new Listener::Named("b");
    box->Show("first", 0, callback, nullptr, nullptr, nullptr, a);
    box->Show("second", 0, callback, nullptr, nullptr, nullptr, b);
    EXPECT_EQ(a->retainCount(), 2u);
    Opened();
    EXPECT_EQ(Shown(), "first");
    // A box asked for while one is shown waits behind it: the shown box's caller still hears back.
    box->Show("third", 0, callback, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Shown(), "first");

    TapWidget(Find(kBtnY));
    ASSERT_EQ(listener.answers.size(), 1u);
    EXPECT_EQ(listener.answers[0].user, "a");
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_TRUE(box->IsOpened());
    EXPECT_EQ(Shown(), "second");
    TapWidget(Find(kBtnY));
    EXPECT_EQ(Shown(), "third");
    TapWidget(Find(kBtnY));
    ASSERT_EQ(listener.answers.size(), 3u);
    EXPECT_EQ(listener.answers[1].user, "b");
    Settle();
    EXPECT_FALSE(box->IsOpened());
    a->release();
    b->release();
}

TEST_F(MessageBoxTest, ConfirmBoxAnswersZeroOrTwoWithDefaultCaptions)
{
    struct Case
    {
        const char* button;
        int index;
    };
    const Case cases[] = { { kBtnY, 0 }, { kBtnC, 2 } };
    for (const Case& c : cases) {
        ShowConfirmBox("sure?", &listener, messagebox_selector(Listener::OnBox), nullptr, "", nullptr);
        if (!box->IsOpened()) {
            Opened();
        }
        EXPECT_EQ(Caption(kBtnY), "Confirm");
        EXPECT_EQ(Caption(kBtnC), "Cancel");
        EXPECT_TRUE(Find(kBtnC)->IsVisible());
        EXPECT_FALSE(Find(kBtnN)->IsVisible());
        const size_t before = listener.answers.size();
        TapWidget(Find(c.button));
        ASSERT_EQ(listener.answers.size(), before + 1) << c.index;
        EXPECT_EQ(listener.answers.back().button, c.index);
        EXPECT_EQ(listener.answers.back().type, 1);
        Settle();
    }
}

TEST_F(MessageBoxTest, InputBoxReturnsTheTextAndAOneButtonBoxShrinksBackWithBtnYCentred)
{
    box->Show("your name?", 3, callback, "Take", nullptr, nullptr, nullptr);
    box->Show("done", 0, callback, nullptr, nullptr, nullptr, nullptr);
    Opened();
    BWUITextField* field = dynamic_cast<BWUITextField*>(Find(kField));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->IsVisible());
    EXPECT_EQ(Caption(kBtnY), "Take");
    const float inputHeight = Find("MessageBoxWnd/MessageBoxFrame/bg/TextPanel")->GetSize().height;
    const float tallHeight = box->GetFrame()->GetSize().height;
    // The platform field lies over the box once it has opened; a tap on it brings up the keyboard.
    ASSERT_NE(field->GetNativeField(), nullptr);
    const EMBounds& native = field->GetNativeFrame(); // the platform's frame, origin top left
    ViewTap(native.origin.x + native.size.width / 2, float(m_height) - native.origin.y - native.size.height / 2);
    ASSERT_TRUE(view->isKeyboardShown());
    view->insertText("Alice");
    TapWidget(Find(kBtnY));
    ASSERT_EQ(listener.answers.size(), 1u);
    EXPECT_EQ(listener.answers[0].type, 3);
    EXPECT_EQ(listener.answers[0].typed, "Alice");

    // The one-button box in place: the frame loses the input panel and its gap, the field is empty.
    EXPECT_EQ(Shown(), "done");
    EXPECT_FLOAT_EQ(box->GetFrame()->GetSize().height, tallHeight - inputHeight - 10);
    EXPECT_STREQ(field->GetText(), "");
    EXPECT_FALSE(field->IsVisible());
    EXPECT_FALSE(view->isKeyboardShown());
    Settle();
    Draw();
    BWUIWidget* panel = Find("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel");
    BWUIWidget* yes = Find(kBtnY);
    const EMCoord panelCorner = panel->convertToWorldSpace(EMCoord(0, 0));
    const EMCoord yesCorner = yes->convertToWorldSpace(EMCoord(0, 0));
    // BtnY's corner sits half the free width in; its flat colour is drawn there.
    EXPECT_FLOAT_EQ(yesCorner.x - panelCorner.x, (panel->GetSize().width - yes->GetSize().width) / 2);
    EXPECT_TRUE(test::EMTestNear(Pixel(yesCorner.x + 4, yesCorner.y + 4), 32, 176, 64, 6));
    // Where a two-button box puts BtnC only the frame body shows.
    EXPECT_TRUE(test::EMTestNear(Pixel(panelCorner.x + panel->GetSize().width - 40, yesCorner.y + 4), 80, 80, 80, 6));
    EXPECT_FALSE(Find(kBtnC)->IsVisible());

    // An input box shown in place of a one-button box gets its field back.
    box->Show("again?", 3, callback, nullptr, nullptr, nullptr, nullptr);
    TapWidget(Find(kBtnY));
    Settle();
    ASSERT_TRUE(box->IsOpened());
    EXPECT_EQ(Shown(), "again?");
    EXPECT_TRUE(field->IsVisible());
    EXPECT_FLOAT_EQ(box->GetFrame()->GetSize().height, tallHeight);
}

TEST_F(MessageBoxTest, ATallerMessageGrowsTheBoxForGood)
{
    std::string longText;
    for (int i = 0; i < 12; ++i) {
        longText += "a rather long line of words ";
    }
    box->Show("short", 0, callback, nullptr, nullptr, nullptr, nullptr);
    box->Show(longText.c_str(), 0, callback, nullptr, nullptr, nullptr, nullptr);
    box->Show("short again", 0, callback, nullptr, nullptr, nullptr, nullptr);
    Opened();
    BWUIWidget* panel = Find("MessageBoxWnd/MessageBoxFrame/bg/LabelPanel");
    const float frameHeight = box->GetFrame()->GetSize().height;
    const float panelHeight = panel->GetSize().height;
    TapWidget(Find(kBtnY));
    const float labelHeight = Find(kLabel)->GetSize().height;
    ASSERT_GT(labelHeight, panelHeight);
    EXPECT_FLOAT_EQ(panel->GetSize().height, labelHeight);
    EXPECT_FLOAT_EQ(box->GetFrame()->GetSize().height, frameHeight + labelHeight - panelHeight);
    TapWidget(Find(kBtnY));
    EXPECT_EQ(Shown(), "short again");
    EXPECT_FLOAT_EQ(box->GetFrame()->GetSize().height, frameHeight + labelHeight - panelHeight);
}

TEST_F(MessageBoxTest, EmptyTextsAndIdZeroAreDropped)
{
    box->Show("", 0, callback, nullptr, nullptr, nullptr, nullptr);
    box->Show(nullptr, 0, callback, nullptr, nullptr, nullptr, nullptr);
    box->ShowTextId(0, 0, callback, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(box->GetBoxes().empty());
    EXPECT_FALSE(box->IsOpening());
}

} // namespace
