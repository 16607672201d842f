// The NPC talk window from the server's 702 (over the main screen, or kept until it opens), its
// options sending 701 against the loopback peer, and the broadcast strip's phases in stepped
// frames.
#include "MainScreenFixture.h"

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIWindow.h"
#include "BWUIRichLabel.h"
#include "BWUISystem.h"
#include "BWUITableView.h"
#include "BroadcastController.h"
#include "CharacterData.h"
#include "DynamicData.h"
#include "NpcConfig.h"
#include "NpcTalkController.h"
#include "SystemData.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::U32s;

namespace {

// Builds the body of a 702: the text, a 0, the NPC's id, then the strings of pairs, each ended by
// a 0. The list is flat and goes label, function, label, function, so { "Fight", "f_fight" } is
// one option and an odd count would leave a label without its function. No option count is
// written, and an empty list ends the body after the id.
std::vector<uint8_t> Talk(const std::string& text, uint32_t npc, const std::vector<std::string>& pairs)
{
    std::vector<uint8_t> body(text.begin(), text.end());
    body.push_back(0);
    const std::vector<uint8_t> id = U32s({ npc });
    body.insert(body.end(), id.begin(), id.end());
    for (const std::string& p : pairs) {
        body.insert(body.end(), p.begin(), p.end());
        body.push_back(0);
    }
    return body;
}

class NpcTalkTest : public maintest::MainScreenFixture
{
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function, so without this
        // check the steps below would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        // The first %s takes the NPC's name and the second the talk's text: NPC 1 saying "Welcome"
        // reads "Elder says: Welcome".
        PutTexts({ { 20000120, "%s says: %s" } });
        Put("npc.xml", "<root><n npc_id=\"1\" view_id=\"3\" name=\"Elder\" bust=\"elder.png\" npc_music=\"\"/></root>");
        // Loaded only after Put has supplied npc.xml; the talks below use npc_id 1 and expect its
        // name, Elder.
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NpcConfig>()->LoadSync());
        Put("NpcTalk.xml", commontest::ReadLayout("NpcTalk.xml"));
        GameControllerManager::GetInstance()->RegisterControllerFactory(
            FindGameScreenFactoryMaker("NpcTalkWnd")("NpcTalk.xml", "NpcTalkWnd"));
        MakeActor({});
    }
    NpcTalkController* TalkScreen()
    {
        return dynamic_cast<NpcTalkController*>(GameControllerManager::GetInstance()->GetController("NpcTalkWnd"));
    }
    BWUIRichLabel* Text() { return dynamic_cast<BWUIRichLabel*>(Find("NpcTalkWnd/NpcTalkFrame/Text")); }
    BWUITableView* Options() { return dynamic_cast<BWUITableView*>(Find("NpcTalkWnd/NpcTalkFrame/Options")); }
    BWUIWidget* OptionButton(int index)
    {
        BWUITableCell* cell = Options()->CellAtIndex(index);
        return cell ? cell->FindWidgetByName("CellButton") : nullptr;
    }
    std::string OptionLabel(int index)
    {
        BWUITableCell* cell = Options()->CellAtIndex(index);
        auto* label = cell ? dynamic_cast<BWUIRichLabel*>(cell->FindWidgetByName("OptionText")) : nullptr;
        return label ? label->GetText() : "(no OptionText label)";
    }
};

TEST_F(NpcTalkTest, ATalkOverTheMainScreenSendsTheChosenFunctionAndCloses)
{
    ASSERT_NE(OpenMain(), nullptr);
    // Longer than the 63 characters a 701 carries, so the cut is exercised.
    const std::string longFunction(80, 'f');
    Play(702, Talk("Welcome", 1, { "Fight", "f_fight", "Leave", longFunction }));
    ASSERT_TRUE(PumpOpen(TalkScreen()));
    EXPECT_EQ(Text()->GetText(), "Elder says: Welcome");
    // Only the labels, the even entries of the list, become option texts; the functions stay out
    // of sight until one is sent.
    EXPECT_EQ(TalkScreen()->GetOptionTexts(), (std::vector<std::string>{ "Fight", "Leave" }));
    EXPECT_EQ(GameControllerManager::GetInstance()->GetController("NpcTalkWnd")->GetWindow()->getZOrder(), 10000);
    // A new talk replaces the text and the options at once.
    Play(702, Talk("Again", 1, { "Only", "f_only", "Leave", longFunction }));
    EXPECT_EQ(Text()->GetText(), "Elder says: Again");
    EXPECT_EQ(TalkScreen()->GetOptionTexts(), (std::vector<std::string>{ "Only", "Leave" }));
    // The shipped layout's cells show their labels.
    EXPECT_EQ(OptionLabel(0), "Only");
    EXPECT_EQ(OptionLabel(1), "Leave");
    ASSERT_NE(OptionButton(1), nullptr);
    // Index 1 is "Leave" of the second talk, whose function is the long one; index 0 would send
    // "f_only" instead.
    TapWidget(OptionButton(1));
    Settle();
    const auto frames = Sent(701);
    ASSERT_EQ(frames.size(), 1u);
    // 68 bytes: the NPC, then the function cut to 63 characters and a 0.
    std::vector<uint8_t> expected = U32s({ 1 });
    expected.insert(expected.end(), 63, 'f');
    // Four bytes of id and 63 characters make 67; the resize adds the closing 0 as the 68th.
    expected.resize(68, 0);
    EXPECT_EQ(frames[0].body, expected);
    EXPECT_FALSE(TalkScreen()->IsOpened());
}

// Each pass plays the talk anew, so the second also shows that a window closed by the first way
// opens again.
TEST_F(NpcTalkTest, ATapBesideTheOptionsOrOnTheMapClosesWithoutAWord)
{
    ASSERT_NE(OpenMain(), nullptr);
    for (int way = 0; way < 2; ++way) {
        Play(702, Talk("Hm", 1, { "Fight", "f_fight" }));
        ASSERT_TRUE(PumpOpen(TalkScreen())) << way;
        if (way == 0) {
            Tap(480, 600);
        } else {
            BWNotificationCenter::GetInstance()->PostNotification("on_map_clicked", nullptr);
            Frame(0);
        }
        Settle();
        EXPECT_FALSE(TalkScreen()->IsOpened()) << way;
    }
    // Checked after both passes, so a 701 from either way of closing fails it.
    EXPECT_TRUE(NoneSent(701));
}

TEST_F(NpcTalkTest, ATalkWhileTheMainScreenIsShutWaitsForItsOpening)
{
    // Played before OpenMain, so the talk has to be kept; with no pairs it also covers a talk
    // without options.
    Play(702, Talk("Later", 1, {}));
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    ASSERT_TRUE(character->IsNpcTalkPending());
    // HasController is asked first, so TalkScreen() is dereferenced only when the controller
    // exists.
    EXPECT_FALSE(GameControllerManager::GetInstance()->HasController("NpcTalkWnd") && TalkScreen()->IsOpened());
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(PumpOpen(TalkScreen()));
    EXPECT_EQ(Text()->GetText(), "Elder says: Later");
    EXPECT_TRUE(TalkScreen()->GetOptionTexts().empty());
    // Showing the kept talk uses it up; the flag was set before the main screen opened and must be
    // clear now.
    EXPECT_FALSE(character->IsNpcTalkPending());
}

class BroadcastTest : public maintest::MainScreenFixture
{
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Put("Broadcast.xml", commontest::ReadLayout("Broadcast.xml"));
        GameControllerManager::GetInstance()->RegisterControllerFactory(
            FindGameScreenFactoryMaker("BroadcastWnd")("Broadcast.xml", "BroadcastWnd"));
        strip = dynamic_cast<BroadcastController*>(GameControllerManager::GetInstance()->GetController("BroadcastWnd"));
        ASSERT_NE(strip, nullptr);
        system = DynamicData::GetInstance()->GetData<SystemData>();
    }
    // Frames of dt until the strip shows a text other than the one it showed, or closes.
    std::string NextShown(float dt, int& frames)
    {
        const std::string before = strip->GetText() ? strip->GetText()->GetText() : std::string();
        for (frames = 0; frames < 20000; ++frames) {
            Frame(dt);
            if (!strip->IsOpened() || (strip->IsShowing() && strip->GetText()->GetText() != before)) {
                break;
            }
        }
        return strip->IsOpened() ? strip->GetText()->GetText() : std::string();
    }

    // Both are borrowed from their managers in SetUp and are not deleted here.
    BroadcastController* strip = nullptr;
    SystemData* system = nullptr;
};

TEST_F(BroadcastTest, TwoLinesRunOldestFirstAndTheLastOneClosesTheStrip)
{
    // Both lines are queued before the strip opens, so the order in which they show comes from the
    // queue alone.
    system->AddBroadcast("first");
    system->AddBroadcast("second");
    ASSERT_TRUE(PumpOpen(strip));
    Frame(0.125f);
    ASSERT_TRUE(strip->IsShowing());
    EXPECT_EQ(strip->GetText()->GetText(), "first");
    // The rise: the text's background's height (the band inside the ground, 24 points) per second,
    // from below its resting place.
    ember::brightwork::BWUIWidget* band =
        ember::brightwork::BWUISystem::GetInstance()->FindWidget("BroadcastWnd/BroadcastFrame/BroadcastBg");
    ASSERT_NE(band, nullptr);
    EXPECT_FLOAT_EQ(band->GetSize().height, 24.0f);
    const float y0 = strip->GetText()->getPosition().y;
    ASSERT_LT(y0, 0.0f);
    Frame(0.125f);
    // At 24 points a second, 0.125 s lifts the text 3 points, and the rise stops at 0: from -10 it
    // goes to -7, from -2 to 0.
    EXPECT_FLOAT_EQ(strip->GetText()->getPosition().y, y0 < -3.0f ? y0 + 3.0f : 0.0f);
    // Bounded at 100 frames, so a text that never rises fails the check below instead of hanging
    // the test.
    for (int rise = 0; strip->GetText()->getPosition().y < 0 && rise < 100; ++rise) {
        Frame(0.125f);
    }
    ASSERT_FLOAT_EQ(strip->GetText()->getPosition().y, 0.0f);
    // Two seconds of rest (16 frames), then one point a frame whatever the frame's length.
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(strip->GetText()->getPosition().x, 0.0f) << i;
        Frame(0.125f);
    }
    // Takes the text past the rest, so x0 is read once the scroll is under way.
    Frame(0.125f);
    const float x0 = strip->GetText()->getPosition().x;
    Frame(0.5f);
    Frame(0.001f);
    // Frames of 0.5 s and 0.001 s move it one point each; a speed scaled by time would not give 2.
    EXPECT_FLOAT_EQ(strip->GetText()->getPosition().x, x0 - 2.0f);
    int frames = 0;
    EXPECT_EQ(NextShown(0.1f, frames), "second");
    EXPECT_TRUE(strip->IsOpened());
    EXPECT_EQ(NextShown(0.1f, frames), "");
    Frame(0);
    EXPECT_FALSE(strip->IsOpened());
}

TEST_F(BroadcastTest, ALineQueuedInTheLastRestKeepsTheStripOpen)
{
    system->AddBroadcast("only");
    ASSERT_TRUE(PumpOpen(strip));
    // One frame runs before the width is read, so that the text shown is "only".
    const float width = [this] {
        Frame(0.1f);
        return strip->GetText()->GetSize().width;
    }();
    ember::brightwork::BWUIWidget* ground =
        ember::brightwork::BWUISystem::GetInstance()->FindWidget("BroadcastWnd/BroadcastFrame/BroadcastGround");
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->IsVisible());
    EXPECT_TRUE(strip->GetText()->IsVisible());
    // Into the ending rest: the text stands at minus its width, out of its band, and the strip shows
    // nothing, not its empty ground, while the window stays open for the rest.
    for (int i = 0; i < 20000 && strip->GetText()->getPosition().x > -width; ++i) {
        Frame(0.1f);
    }
    Frame(0.1f);
    EXPECT_TRUE(strip->IsOpened());
    EXPECT_FALSE(ground->IsVisible());
    EXPECT_FALSE(strip->GetText()->IsVisible());
    // Lets part of the ending rest pass, so the new line arrives during it and not at its start.
    Frame(1.0f);
    system->AddBroadcast("late");
    int frames = 0;
    // NextShown stops with an empty text as soon as it sees the strip closed, so getting "late"
    // shows the window stayed open across the rest.
    EXPECT_EQ(NextShown(0.5f, frames), "late");
    EXPECT_TRUE(strip->IsOpened());
    EXPECT_TRUE(ground->IsVisible());
}

} // namespace
