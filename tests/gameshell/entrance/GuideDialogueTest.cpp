// The guide dialogue's continue buttons through real taps on its layout: the leading actor's line
// prepared from line 12 with the dialogue lock that follows, a font line's two presses and the last
// pre-font line leading back to line 1.
#include <string>

#include "../common/CommonFixture.h"
#include "BWUIWidget.h"
#include "CharacterManager.h"
#include "GameConfig.h"
#include "LeadingActor.h"
#include "NGDlgController.h"
#include "NewbieGuideManager.h"
#include "NgDlgConfig.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Paths of the three line layouts. Continue appends a slash and the button's name, so they must
// not end in a slash.
const char* const kNormal = "NGDlgWnd/NGFrame/WindowMask/NormalDlg";
const char* const kFont = "NGDlgWnd/NGFrame/WindowMask/FontDlg";
const char* const kPreFont = "NGDlgWnd/NGFrame/WindowMask/PreFontDlg";

class GuideDialogueTest : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Put("ngdlgcfg.xml",
            "<root>\n"
            "  <d id=\"12\" type=\"1\" role_tex=\"a.png\" name=\"Elder\" next_id=\"13\" has_next=\"1\" content=\"who?\"/>\n"
            "  <d id=\"13\" type=\"1\" role_tex=\"b.png\" name=\"\" next_id=\"14\" has_next=\"1\" content=\"me\"/>\n"
            "  <d id=\"14\" type=\"1\" role_tex=\"a.png\" name=\"Elder\" next_id=\"0\" has_next=\"0\" content=\"go\"/>\n"
            "  <d id=\"30\" type=\"3\" next_id=\"31\" has_next=\"1\" content=\"long ago\"/>\n"
            "  <d id=\"31\" type=\"3\" next_id=\"0\" has_next=\"0\" content=\"the end\"/>\n"
            "  <d id=\"40\" type=\"4\" next_id=\"0\" has_next=\"0\" content=\"before the fight\"/>\n"
            "</root>\n");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NgDlgConfig>()->LoadSync());
        Register("NGDlg");
        dialogue = dynamic_cast<NGDlgController*>(GameControllerManager::GetInstance()->GetController("NGDlgWnd"));
        ASSERT_NE(dialogue, nullptr);
        ASSERT_TRUE(GameControllerManager::GetInstance()->OpenController("NGDlgWnd", nullptr));
        ASSERT_TRUE(PumpOpen(dialogue));
        guide = NewbieGuideManager::GetInstance();
    }
    // The guide manager holds the current line and mode. It is destroyed after each test so that
    // the next one does not start on the line this one ended with.
    void TearDown() override
    {
        NewbieGuideManager::DestroyInstance();
        CommonFixture::TearDown();
    }
    // The layout of the line is up (the dialogue's own logic shows it), then one tap on its button.
    void Continue(const char* layout, const char* button)
    {
        Find(layout)->SetVisible(true);
        TapWidget(Find((std::string(layout) + "/" + button).c_str()));
    }
    // Looks the row up afresh on each call, so a change made to the table after loading is seen.
    // The test checks for null before using the row.
    const NgDlgRow* Line(unsigned id) { return GameConfig::GetInstance()->GetConfig<NgDlgConfig>()->GetDialog(id); }

    // Both pointers are borrowed from their managers; the fixture does not delete them through
    // these fields.
    NGDlgController* dialogue = nullptr;
    NewbieGuideManager* guide = nullptr;
};

TEST_F(GuideDialogueTest, AFemaleActorLeavingLineTwelveGetsHerLineThirteenAndASecondsLock)
{
    // The record starts as zeros, which also end the four-byte name copied to offset 16. Byte 128
    // set to 2 is what makes the actor female and leads to the female picture and sound below.
    uint8_t record[LeadingActor::kRecordSize] = {};
    std::memcpy(record + 16, "Ayla", 4);
    record[128] = 2;
    ASSERT_NE(CharacterManager::GetInstance()->CreateLeadingActor(record), nullptr);
    guide->SetDialogId(12);
    Continue(kNormal, "BtnNormalDlgContinue");
    EXPECT_EQ(guide->GetDialogId(), 13u);
    ASSERT_NE(Line(13), nullptr);
    EXPECT_EQ(Line(13)->name, "Ayla");
    EXPECT_EQ(Line(13)->role_tex, "NG_LeadingActor_Female.png");
    EXPECT_EQ(Line(13)->audio, "ng_audio_13_fm.mp3");
    ASSERT_FALSE(dialogue->GetShown().empty());
    EXPECT_EQ(dialogue->GetShown().back().id, 13u);
    EXPECT_FLOAT_EQ(dialogue->GetShown().back().seconds, 1.0f);
    // Locked for a second: a press does nothing, then it goes on with line 13's 2 s.
    Frame(0.5f);
    Continue(kNormal, "BtnNormalDlgContinue");
    EXPECT_EQ(guide->GetDialogId(), 13u);
    // The two frames add up to 0.5 + 0.6 = 1.1 seconds, just past the lock of 1 second, so the
    // same press that was ignored now moves on.
    Frame(0.6f);
    Continue(kNormal, "BtnNormalDlgContinue");
    EXPECT_EQ(guide->GetDialogId(), 14u);
    EXPECT_FLOAT_EQ(dialogue->GetShown().back().seconds, 2.0f);
    EXPECT_TRUE(dialogue->IsContinueLocked());
}

TEST_F(GuideDialogueTest, AFontLineNeedsTwoPressesAndTheLastPreFontLineShowsLineOne)
{
    guide->SetDialogId(30);
    // The first press just completes the text that is still being written, and the line stays 30.
    // The second press finds it complete and follows next_id to 31.
    Continue(kFont, "BtnFontDlgContinue");
    EXPECT_EQ(dialogue->GetFinishTextCalls(), 1);
    EXPECT_EQ(guide->GetDialogId(), 30u);
    Continue(kFont, "BtnFontDlgContinue");
    EXPECT_EQ(guide->GetDialogId(), 31u);

    guide->SetDialogId(40);
    // Puts the pre-font line into the state where a press is accepted, without waiting for the
    // dialogue's own preparation.
    dialogue->SetPreFontReady(true);
    Continue(kPreFont, "BtnPreFontDlgContinue");
    EXPECT_EQ(dialogue->GetFinishPreTextCalls(), 1);
    // Taken between the two presses, so the count below proves that the second one showed exactly
    // one line.
    const size_t shown = dialogue->GetShown().size();
    Continue(kPreFont, "BtnPreFontDlgContinue");
    EXPECT_EQ(guide->GetDialogId(), 1u);
    EXPECT_EQ(guide->GetDialogMode(), 0);
    EXPECT_FLOAT_EQ(guide->GetDialogSeconds(), 2.0f);
    // The open dialogue is told the line.
    ASSERT_EQ(dialogue->GetShown().size(), shown + 1);
    EXPECT_EQ(dialogue->GetShown().back().id, 1u);
    EXPECT_EQ(dialogue->GetShown().back().mode, 0);
    EXPECT_FLOAT_EQ(dialogue->GetShown().back().seconds, 2.0f);
    // The dialogue stays open for line 1.
    EXPECT_TRUE(dialogue->IsOpened());
}

} // namespace
