// The hero reveal: the star row's spacing, the busy first second, the armature's one load and its
// release at destroy, the stone line, the show stopping at a missing part, and the opening guide's
// steps 0 and 100 with the save they send.
#include <gtest/gtest.h>

#include "CharacterManager.h"
#include "HeroScreensFixture.h"
#include "NewbieGuideConfig.h"
#include "ShowHeroController.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIWidget;

namespace {

// The path ends in a slash because Part() appends a tail straight to it; a tail that began with
// its own slash would double it.
const char* const kReveal = "ShowHeroWnd/ShowHeroFrame/PanelLotteryHero/";

// Builds the bundle the reveal is opened with. The defaults describe a hero not yet owned, with
// view 1203 and no stones; tests that do not look at the armature pass view 0 instead.
BWBundle* RevealBundle(unsigned int star, unsigned int view = 1203, unsigned int have = 0, unsigned int stone = 0)
{
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt32("have_hero", have);
    bundle->PutString("hero_name", "Ash Archer");
    bundle->PutUInt32("hero_view_id", view);
    bundle->PutUInt32("hero_star", star);
    bundle->PutUInt32("hero_stone", stone);
    return bundle;
}

class ShowHeroTest : public herotest::HeroScreensFixture
{
protected:
    static BWUIWidget* Part(const std::string& tail) { return Find((std::string(kReveal) + tail).c_str()); }
    // The index starts at 1, like the panel names in the layout, so Star(5) is the last of the
    // five.
    static BWUIWidget* Star(int i)
    {
        return Part("PanelLotteryHeroStarAll/PanelLotteryHeroStar" + std::to_string(i));
    }
    // An empty layout is the default; the missing-part test passes its own edited XML text here
    // instead.
    ShowHeroController* Open(BWBundle* bundle, const std::string& layout = std::string())
    {
        return OpenScreen<ShowHeroController>("ShowHero", bundle, 0, layout);
    }
};

TEST_F(ShowHeroTest, StarsAreSpreadOverTheFivePanelsAndTheRestHidden)
{
    struct Case
    {
        unsigned int star;
        std::vector<float> offsets;
    };
    // The expected offsets fit a whole-number step of 250 / (stars + 1) multiplied by the panel's
    // index. Three stars give 250 / 4 = 62, so 62, 124, 186; one star gives 125. The step is cut
    // before it is multiplied: with five stars it is 41, and the third panel stands at 123, not
    // 125.
    const Case cases[] = { { 3, { 62, 124, 186 } }, { 5, { 41, 82, 123, 164, 205 } }, { 0, {} }, { 1, { 125 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        ShowHeroController* reveal = Open(RevealBundle(c.star, 0));
        ASSERT_NE(reveal, nullptr);
        for (int i = 1; i <= 5; ++i) {
            BWUIWidget* panel = Star(i);
            ASSERT_NE(panel, nullptr);
            // The length of offsets doubles as the number of stars shown. Panels past it are
            // checked for being hidden and not for their place, so star 0 with its empty list
            // expects five hidden panels.
            const bool shown = static_cast<size_t>(i) <= c.offsets.size();
            EXPECT_EQ(panel->IsVisible(), shown) << i;
            if (shown) {
                EXPECT_FLOAT_EQ(panel->GetOffsetLeft(), c.offsets[i - 1]) << i;
            }
        }
        // Passes the busy first second before closing. The controller is then removed as well, so
        // the next star count starts from a newly made one.
        Frame(1.1f);
        GameControllerManager::GetInstance()->CloseController("ShowHeroWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(ShowHeroTest, TheFirstSecondIgnoresTheMaskAndTheArmatureLoadsOnceAndIsReleasedAtDestroy)
{
    // Keeps the default view 1203, from which the armature file name below is formed.
    ShowHeroController* reveal = Open(RevealBundle(2));
    ASSERT_NE(reveal, nullptr);
    CharacterManager* characters = CharacterManager::GetInstance();
    EXPECT_EQ(reveal->GetArmatureFile(), "1203_0_run.ExportJson");
    EXPECT_TRUE(characters->IsArmatureRequested("1203_0_run.ExportJson"));
    EXPECT_EQ(characters->GetArmatureRecordCount(), 1u);
    EXPECT_TRUE(reveal->IsBusy());

    // This tap falls inside the busy second. After another 0.5 s the reveal must still be open,
    // and it must still be open for the second tap, so the early tap is dropped rather than kept
    // for later.
    TapWidget(Part("BtnLotteryHeroMask"));
    Frame(0.5f);
    EXPECT_TRUE(reveal->IsOpened()) << "a tap in the first second does nothing";
    // Brings the total to 1.1 s, just past the busy second.
    Frame(0.6f);
    EXPECT_FALSE(reveal->IsBusy());
    EXPECT_EQ(characters->GetArmatureRecordCount(), 1u) << "loaded once";

    TapWidget(Part("BtnLotteryHeroMask"));
    Settle();
    EXPECT_FALSE(reveal->IsOpened());
    // Closing leaves the controller with the manager; this call destroys it. The armature is
    // therefore checked after it, once HasController has confirmed that the controller is gone.
    GameControllerManager::GetInstance()->RemoveUnusedController();
    EXPECT_FALSE(GameControllerManager::GetInstance()->HasController("ShowHeroWnd"));
    EXPECT_FALSE(characters->IsArmatureRequested("1203_0_run.ExportJson")) << "released at destroy";
}

TEST_F(ShowHeroTest, TheStoneLineShowsOnlyForAHeroAlreadyOwned)
{
    PutTexts({ { ShowHeroController::kStoneLineText, "Turned into %u stones" } });
    ShowHeroController* reveal = Open(RevealBundle(1, 0, 1, 30));
    ASSERT_NE(reveal, nullptr);
    // The cast gives null for a missing widget and for one of another type, so the assert below
    // covers both.
    auto* line = dynamic_cast<ember::brightwork::BWUIRichLabel*>(Part("RichLabelLotteryHeroChange"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsVisible());
    EXPECT_EQ(line->GetText(), "Turned into 30 stones");
    Frame(1.1f);
    GameControllerManager::GetInstance()->CloseController("ShowHeroWnd");
    Settle();
    GameControllerManager::GetInstance()->RemoveUnusedController();

    // The same 30 stones with have_hero at 0: the line depends on the hero being owned, not on the
    // stone count.
    Open(RevealBundle(1, 0, 0, 30));
    EXPECT_FALSE(Part("RichLabelLotteryHeroChange")->IsVisible());
}

TEST_F(ShowHeroTest, AMissingStarBackgroundStopsTheShowAndTheMaskClosesAtOnce)
{
    std::string layout = commontest::ReadLayout("ShowHero.xml");
    const size_t at = layout.find("<Panel ID=\"PanelLotteryHeroStarBg3\"");
    ASSERT_NE(at, std::string::npos);
    // Cuts from the start of the tag to the end of its line and keeps the line break. This leaves
    // valid XML as long as the element stands on one line of the layout; split over several lines,
    // it would leave a broken rest behind.
    layout.erase(at, layout.find('\n', at) - at);
    ShowHeroController* reveal = Open(RevealBundle(3), layout);
    ASSERT_NE(reveal, nullptr);
    // The show stops before it becomes busy, so the tap below needs no wait of a second first. The
    // armature name stays empty too, although the bundle carries view 1203.
    EXPECT_FALSE(reveal->IsBusy());
    EXPECT_TRUE(reveal->GetArmatureFile().empty());
    TapWidget(Part("BtnLotteryHeroMask"));
    Settle();
    EXPECT_FALSE(reveal->IsOpened());
}

TEST_F(ShowHeroTest, TheRevealDrawsItsLightAndOnlyTheShownStars)
{
    // The colours are chosen so that blue tells the images apart: 60 for the light, 250 for the
    // star and 0 for the star background. The pixel checks below rely on that gap.
    AddImage("show_hero_light.png", 250, 220, 60, 8, 8);
    AddImage("comm_star.png", 40, 220, 250, 8, 8);
    AddImage("show_hero_star_bg.png", 0, 0, 0, 8, 8);
    Open(RevealBundle(1, 0));
    Draw();
    // The centre of the rotating light.
    const auto light = Pixel(480, 360);
    EXPECT_GT(light[0], 200);
    EXPECT_LT(light[2], 120);
    auto centre = [](BWUIWidget* w) { return commontest::CommonFixture::Centre(w); };
    const auto shown = centre(Star(1));
    const auto hidden = centre(Star(5));
    const auto s = Pixel(shown.x, shown.y);
    const auto h = Pixel(hidden.x, hidden.y);
    EXPECT_GT(s[2], 200) << "star 1 is drawn";
    EXPECT_LT(h[2], 200) << "star 5 is hidden";
    // Beyond the light the reveal's own opaque ground, so nothing under it shows through the rays.
    const auto ground = Pixel(40, 40);
    EXPECT_NEAR(ground[0], 0x14, 3);
    EXPECT_NEAR(ground[1], 0x0E, 3);
    EXPECT_NEAR(ground[2], 0x0A, 3);
}

class ShowHeroGuideTest : public ShowHeroTest
{
protected:
    // Writes a guide table of one row, whose NeedSave is the value under test, loads it, and then
    // puts the guide manager at guide 0, step 0. Call it before the reveal opens.
    void PutGuide(int needSave)
    {
        Put("newbieguide_cfg.xml",
            "<root><s ID=\"1\" StepID=\"0\" StepType=\"1\" StepIndex=\"100\" NextStep=\"0\" NeedBegin=\"1\" NeedSave=\"" +
                std::to_string(needSave) +
                "\" Remark=\"0\" OperateType=\"NPCTalk\" DrawType=\"Circle\" ControllerID=\"\" ControlID=\"\" "
                "ControlType=\"\" ControlSubControl=\"\" ControlIndex=\"0\"/></root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>()->LoadSync());
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        guide->SetGuideActive(1);
        guide->SetGuideId(0);
        guide->SetStepId(0);
    }
    void RunStepZero(int needSave);
};

// Guide 0 at step 0: one second after the show the step is 100 and shown; the tap resets it to 0
// and saves step 100 (18001) only when the table says NeedSave.
void ShowHeroGuideTest::RunStepZero(int needSave)
{
    PutGuide(needSave);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    ShowHeroController* reveal = Open(RevealBundle(2, 0));
    ASSERT_NE(reveal, nullptr);
    // Half a second in, the step must not have moved yet; the next 0.6 s carries it past the
    // one-second mark.
    Frame(0.5f);
    EXPECT_EQ(guide->GetStepId(), 0);
    Frame(0.6f);
    EXPECT_EQ(guide->GetStepId(), 100);
    TapWidget(Part("BtnLotteryHeroMask"));
    Settle();
    EXPECT_FALSE(reveal->IsOpened());
    EXPECT_EQ(guide->GetStepId(), 0);
    Network::GetInstance()->SendQueued();
    // Asks for one frame more than have arrived so far, which gives a save time to come in. The
    // wait's own result is not checked, because without NeedSave no save is due; the count below
    // decides.
    peer.WaitForFrames(peer.GetFrames().size() + 1, 300);
    EXPECT_EQ(peer.GetFramesOfType(18001).size(), needSave ? 1u : 0u);
}

TEST_F(ShowHeroGuideTest, AtStepZeroTheTapSavesStepOneHundredWhenItsRowSaves)
{
    RunStepZero(1);
}

TEST_F(ShowHeroGuideTest, AtStepZeroTheTapSendsNothingWhenItsRowDoesNotSave)
{
    RunStepZero(0);
}

} // namespace
