// Character creation: the layer's seven pictures and its scene in place (read back from the GL
// surface), the carousel turned by swipes through the dispatcher past the open window, and the
// screen following the choice: random names, descriptions, the create button and request 400 on a
// loopback game-server peer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "BWUITextField.h"
#include "CreateCharacterController.h"
#include "CreateCharacterLayer.h"
#include "EMSprite.h"
#include "GameServerPeer.h"
#include "GlueFixture.h"
#include "Network.h"

using namespace ember;
using namespace ember::brightwork;
using gluetest::Heard;

namespace {

// Distinct colours per picture, so a readback tells them apart.
struct Picture
{
    const char* name;
    int w, h;
    unsigned char r, g, b;
};
const Picture kPictures[] = {
    { "cc_ico_f.png", 8, 8, 250, 250, 0 },   { "cc_ico_m.png", 8, 8, 0, 250, 250 },
    { "cc_ico_u.png", 8, 8, 250, 0, 250 },   { "cc_char_f.png", 40, 60, 250, 0, 0 },
    { "cc_char_m.png", 40, 60, 0, 250, 0 },  { "cc_char_u.png", 40, 60, 0, 0, 250 },
};
constexpr int kBackgroundWidth = 1000;

class CreateCharacterTest : public gluetest::GlueFixture
{
protected:
    void PutPictures(bool withBackground = true)
    {
        if (withBackground) {
            const std::vector<unsigned char> jpeg =
                imgtest::encodeJPEG(std::vector<unsigned char>(kBackgroundWidth * 640 * 3, 40), kBackgroundWidth, 640);
            Put("cc_bkg.jpg", std::string(jpeg.begin(), jpeg.end()));
        }
        for (const Picture& p : kPictures) {
            AddImage(p.name, p.r, p.g, p.b, p.w, p.h);
        }
    }

    // The layer at the scene's z of the creation layer, its pictures arrived.
    void MakeLayer(bool wait = true)
    {
        layer = CreateCharacterLayer::create();
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer, 1000);
        if (wait) {
            ASSERT_TRUE(PumpUntil([this] { return layer->IsTexturesLoaded(); }));
        }
    }

    void OpenScreen()
    {
        PutNames();
        Register("CreateCharacter");
        GameControllerManager::GetInstance()->OpenController("CreateCharacterWnd", nullptr);
        screen = dynamic_cast<CreateCharacterController*>(GameControllerManager::GetInstance()->GetController("CreateCharacterWnd"));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(PumpOpen(screen));
    }

    // Turns and lets the pictures settle (0.3 s).
    void Turn(float fromX, float toX)
    {
        Swipe(fromX, 300, toX, 300);
        Frame(0);
        for (int i = 0; i < 4; ++i) {
            Frame(0.1f);
        }
    }

    int AtCentre() const
    {
        for (int g = 1; g <= 3; ++g) {
            const EMCoord p = layer->GetGenderSprite(g)->getPosition();
            if (p.x == layer->GetCentrePlace().x && p.y == layer->GetCentrePlace().y) {
                return g;
            }
        }
        return 0;
    }

    CreateCharacterLayer* layer = nullptr;
    CreateCharacterController* screen = nullptr;
};

TEST_F(CreateCharacterTest, TheSceneStandsOnTheBackgroundsRightEdgeWithTheThreeFiguresInPlace)
{
    PutPictures();
    MakeLayer();
    EXPECT_EQ(layer->GetRequestedNames(),
              (std::vector<std::string>{ "cc_bkg.jpg", "cc_ico_f.png", "cc_ico_m.png", "cc_ico_u.png", "cc_char_f.png",
                                         "cc_char_m.png", "cc_char_u.png" }));
    ASSERT_NE(layer->GetBackground(), nullptr);
    EXPECT_FLOAT_EQ(layer->GetBackground()->getPosition().x, 960.0f - kBackgroundWidth);
    ASSERT_NE(layer->GetPanel(), nullptr);
    EXPECT_FLOAT_EQ(layer->GetPanel()->getPosition().x, kBackgroundWidth - 904.0f);
    EXPECT_FLOAT_EQ(layer->GetPanel()->getPosition().y, 18.0f);
    EXPECT_FLOAT_EQ(layer->GetPanel()->getContentSize().width, 736.0f);
    EXPECT_FLOAT_EQ(layer->GetPanel()->getContentSize().height, 342.0f);

    struct Case { int gender; float x, y, scale; int z; };
    const Case cases[] = { { 1, 368, 110, 1.0f, 100 }, { 2, 120, 220, 0.7f, 50 }, { 3, 616, 220, 0.7f, 50 } };
    for (const Case& c : cases) {
        EMSprite* s = layer->GetGenderSprite(c.gender);
        ASSERT_NE(s, nullptr) << c.gender;
        EXPECT_FLOAT_EQ(s->getPosition().x, c.x) << c.gender;
        EXPECT_FLOAT_EQ(s->getPosition().y, c.y) << c.gender;
        EXPECT_FLOAT_EQ(s->getScale(), c.scale) << c.gender;
        EXPECT_EQ(s->getZOrder(), c.z) << c.gender;
        // The badge stands 10 points above the figure's head, centred.
        ASSERT_EQ(s->getChildrenCount(), 1u) << c.gender;
        EMNode* badge = static_cast<EMNode*>(s->getChildren()->objectAtIndex(0));
        EXPECT_FLOAT_EQ(badge->getPosition().x, 20.0f);
        EXPECT_FLOAT_EQ(badge->getPosition().y, 70.0f);
    }
    EXPECT_EQ(layer->GetGenderSprite(0), nullptr);
    EXPECT_EQ(layer->GetGenderSprite(4), nullptr);

    // A reset dims the sides; the male figure shows in full colour in the middle.
    Heard heard({ "on_character_gender_select_changed" }, "character_selected_gender");
    layer->SelectGender();
    Frame(0);
    EXPECT_EQ(heard.Values(), (std::vector<int64_t>{ 1 }));
    Draw();
    const float panelX = 960.0f - kBackgroundWidth + kBackgroundWidth - 904.0f;
    const auto male = Pixel(panelX + 368, 18 + 110 + 30);
    EXPECT_LT(male[0], 10);
    EXPECT_GT(male[1], 240);
    const auto female = Pixel(panelX + 120, 18 + 220 + 21);
    EXPECT_GT(female[0], 80);
    EXPECT_LT(female[0], 120); // 250 dimmed to 100/255
    const auto badge = Pixel(panelX + 368, 18 + 110 + 60 + 10 + 4);
    EXPECT_LT(badge[0], 10);
    EXPECT_GT(badge[2], 240);
}

TEST_F(CreateCharacterTest, APictureThatNeverArrivesLeavesTheLayerWithoutItsScene)
{
    PutPictures(false);
    MakeLayer(false);
    ASSERT_TRUE(PumpUntil([this] { return layer->GetLoadedNames().size() == 6; }));
    for (int i = 0; i < 10; ++i) {
        Frame(0);
    }
    EXPECT_FALSE(layer->IsTexturesLoaded());
    EXPECT_EQ(layer->GetBackground(), nullptr);
    EXPECT_EQ(layer->GetGenderSprite(1), nullptr);
    // Nothing to turn: a swipe and a reset change nothing and stay quiet about the figures.
    layer->SetSwallowTouches(true);
    Swipe(500, 300, 100, 300);
    EXPECT_FALSE(layer->IsMoving());
}

TEST_F(CreateCharacterTest, SwipesTurnTheCarouselPastTheOpenWindowButNotWhileItMoves)
{
    PutPictures();
    MakeLayer();
    OpenScreen();
    layer->SelectGender();
    Frame(0); // the reset's own choice goes out before the recorder listens
    layer->SetSwallowTouches(true);
    layer->SetSwallowTouches(true);
    EXPECT_TRUE(layer->IsSwallowTouches());
    Heard heard({ "on_character_gender_select_changed" }, "character_selected_gender");

    // Two left turns bring 3 and then 2 to the middle; a swipe while they move does nothing.
    Swipe(600, 300, 300, 300);
    Frame(0);
    EXPECT_TRUE(layer->IsMoving());
    Swipe(600, 300, 300, 300);
    Frame(0.1f);
    Swipe(300, 300, 600, 300);
    for (int i = 0; i < 3; ++i) {
        Frame(0.1f);
    }
    EXPECT_FALSE(layer->IsMoving());
    EXPECT_EQ(AtCentre(), 3);
    EXPECT_EQ(layer->GetGenderSprite(3)->getZOrder(), 100);
    EXPECT_EQ(layer->GetGenderSprite(1)->getZOrder(), 50);
    EXPECT_EQ(layer->GetGenderSprite(1)->getScale(), 0.7f);
    Turn(600, 300);
    EXPECT_EQ(AtCentre(), 2);
    EXPECT_EQ(heard.Values(), (std::vector<int64_t>{ 3, 2 }));

    // Half a point is a turn (left again: 1 comes round); no difference is none.
    Turn(401.0f, 400.5f);
    EXPECT_EQ(AtCentre(), 1);
    Turn(401.0f, 401.0f);
    EXPECT_EQ(AtCentre(), 1);
    EXPECT_EQ(heard.Values(), (std::vector<int64_t>{ 3, 2, 1 }));
    EXPECT_EQ(layer->GetGenderSprite(1)->getColor().r, 255);
    EXPECT_EQ(layer->GetGenderSprite(2)->getColor().r, 128);

    // A tap on the screen's button is the window's: the carousel stays.
    TapWidget(Find("CreateCharacterWnd/CreateCharacterFrame/NickPanel/BtnRandom"));
    Frame(0);
    EXPECT_FALSE(layer->IsMoving());
    EXPECT_EQ(heard.Values().size(), 3u);

    // A right turn brings back the figure that stood there before.
    Turn(300, 600);
    EXPECT_EQ(AtCentre(), 2);
    EXPECT_EQ(heard.Values(), (std::vector<int64_t>{ 3, 2, 1, 2 }));

    // Touches off: the layer hears nothing more.
    layer->SetSwallowTouches(false);
    Turn(600, 300);
    EXPECT_EQ(AtCentre(), 2);
}

TEST_F(CreateCharacterTest, TheScreenFollowsTheChoiceWithNamesTextsAndTheCreateButton)
{
    OpenScreen();
    BWUITextField* field = screen->GetNameField();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(screen->GetCreateButton(), nullptr);
    ASSERT_NE(screen->GetIntroLabel(), nullptr);
    // The first random name fills the field; the description waits for the layer's choice.
    const std::string first = field->GetText();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(std::string(screen->GetIntroLabel()->GetText()), "");
    EXPECT_TRUE(field->IsVisible());

    auto choose = [&](int gender) {
        BWBundle* bundle = BWBundle::CreateRetained();
        bundle->PutInt32("character_selected_gender", gender);
        BWNotificationCenter::GetInstance()->PostNotification("on_character_gender_select_changed", bundle);
        Frame(0);
    };
    struct Case { int gender; const char* text; bool enabled; };
    const Case cases[] = { { 1, "Intro one", true }, { 3, "Intro three", false }, { 2, "Intro two", true } };
    for (const Case& c : cases) {
        field->SetText("typed");
        ++commontest::FakeSeconds(); // names are seeded by the whole second
        choose(c.gender);
        EXPECT_EQ(screen->GetGender(), c.gender);
        EXPECT_EQ(std::string(screen->GetIntroLabel()->GetText()), c.text) << c.gender;
        EXPECT_EQ(screen->GetCreateButton()->IsEnabled(), c.enabled) << c.gender;
        // Choice 3 keeps the typed name; the others get a new random one.
        EXPECT_EQ(std::string(field->GetText()) == "typed", c.gender == 3) << c.gender;
    }
    // Outside 1..3: ignored.
    for (int bad : { 0, 4, -1 }) {
        choose(bad);
        EXPECT_EQ(screen->GetGender(), 2);
    }
    // The random button gives names of the table.
    for (int i = 0; i < 4; ++i) {
        ++commontest::FakeSeconds();
        TapWidget(Find("CreateCharacterWnd/CreateCharacterFrame/NickPanel/BtnRandom"));
        Frame(0);
        const std::string name = field->GetText();
        EXPECT_TRUE(name == "StoneBrook" || name == "StoneFen" || name == "StoneMoor" || name == "AshBrook" ||
                    name == "AshFen" || name == "AshMoor" || name == "Brook" || name == "Fen" || name == "Moor")
            << name;
    }
    // With choice 3 the button changes nothing.
    choose(3);
    field->SetText("kept");
    TapWidget(Find("CreateCharacterWnd/CreateCharacterFrame/NickPanel/BtnRandom"));
    EXPECT_EQ(std::string(field->GetText()), "kept");

    // The way back is a notification.
    Heard heard({ "close_create_character_controller", "create_character_controller_closed" });
    TapWidget(Find("CreateCharacterWnd/CreateCharacterFrame/BtnReturn"));
    Frame(0);
    EXPECT_EQ(heard.Count("close_create_character_controller"), 1u);
    GameControllerManager::GetInstance()->CloseController("CreateCharacterWnd");
    Settle();
    EXPECT_FALSE(field->IsVisible());
    EXPECT_EQ(heard.Count("create_character_controller_closed"), 1u);
}

class CreateRequestTest : public CreateCharacterTest
{
protected:
    void SetUp() override
    {
        CreateCharacterTest::SetUp();
        ASSERT_TRUE(peer.IsListening());
        ASSERT_TRUE(Network::GetInstance()->Connect("127.0.0.1", peer.GetPort()));
        ASSERT_TRUE(peer.WaitForConnections(1, 5000));
    }
    // What reached the peer of the type, after the queue was written (bounded).
    std::vector<GameServerPeer::Frame> Sent(uint16_t type, size_t count)
    {
        Network::GetInstance()->SendQueued();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<GameServerPeer::Frame> frames = peer.GetFramesOfType(type);
        while (frames.size() < count && std::chrono::steady_clock::now() < end) {
            peer.WaitForFrames(peer.GetFrames().size() + 1, 50);
            frames = peer.GetFramesOfType(type);
        }
        return frames;
    }
    void Create(const char* name)
    {
        screen->GetNameField()->SetText(name);
        // The toast window's opening leaves the UI root's input blocked in this fixture's frames.
        Root()->SetInputBlocked(false);
        TapWidget(Find("CreateCharacterWnd/CreateCharacterFrame/BtnCreate"));
        Frame(0);
        // A toast opening blocks the UI's input until its window is in.
        Settle(3);
    }

    GameServerPeer peer;
};

TEST_F(CreateRequestTest, CreateSendsFourHundredOnlyForAnAllowedNameOfAChoosableFigure)
{
    OpenScreen();
    auto choose = [&](int gender) {
        BWBundle* bundle = BWBundle::CreateRetained();
        bundle->PutInt32("character_selected_gender", gender);
        BWNotificationCenter::GetInstance()->PostNotification("on_character_gender_select_changed", bundle);
        Frame(0);
    };
    // Choice 3: the disabled button still answers, with the toast, and nothing goes out.
    choose(3);
    ASSERT_FALSE(screen->GetCreateButton()->IsEnabled());
    Create("Stone");
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "Not this one" }));
    // A banned word: the screen's own toast.
    choose(1);
    Create("xGmx");
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "Not this one", "Banned word" }));
    EXPECT_TRUE(Sent(400, 1).empty());

    // Forty bytes go as their first 31 and a 0, then the gender.
    const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    choose(2);
    Create(forty.c_str());
    const auto frames = Sent(400, 1);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].body.size(), 36u);
    EXPECT_EQ(std::string(frames[0].body.begin(), frames[0].body.begin() + 31), forty.substr(0, 31));
    EXPECT_EQ(frames[0].body[31], 0);
    const uint8_t gender[4] = { 2, 0, 0, 0 };
    EXPECT_EQ(0, std::memcmp(frames[0].body.data() + 32, gender, 4));

    // A short name is zero-filled to 32 bytes.
    choose(1);
    Create("Ash");
    const auto both = Sent(400, 2);
    ASSERT_EQ(both.size(), 2u);
    std::vector<uint8_t> expected(36, 0);
    std::memcpy(expected.data(), "Ash", 3);
    expected[32] = 1;
    EXPECT_EQ(both[1].body, expected);
}

} // namespace
