// The coin mini-game through its layout: the coins placed right of the game area from the seeded
// generator, the jump that cannot restart in the air and always lands at (190, 60), the big skill's
// reach of exactly 200, a coin that only touches the runner scoring, nothing collected while paused,
// play again after a pause, the backgrounds' wrap, and the coins drawn where they are.
#include "RoleFixture.h"

#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "Coin.h"
#include "GameRandom.h"
#include "MainChar.h"
#include "MarioController.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

struct At2
{
    float x, y;
    bool operator==(const At2& o) const { return x == o.x && y == o.y; }
};
std::ostream& operator<<(std::ostream& out, const At2& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}
At2 Pos(BWUIWidget* w)
{
    return { w->getPosition().x, w->getPosition().y };
}

const std::string kPanels = "MarioWnd/MarioFrame/PanelWindows/";

class MarioTest : public roletest::RoleFixture
{
protected:
    void SetUp() override
    {
        RoleFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Picture("mario_coin.png", 250, 200, 30);
        Picture("mario_bkg.png", 20, 40, 160);
        GameRandom::Seed(12345);
        BeforeOpen();
        game = OpenScreen<MarioController>("Mario");
    }
    virtual void BeforeOpen() {}

    static BWUIButton* Button(const char* tail) { return At<BWUIButton>(kPanels + tail); }
    static std::string Score() { return At<BWUIRichLabel>(kPanels + "PanelState/LabelScore")->GetText(); }
    // Coins set aside where the runner never reaches, except the ones a case places.
    void ParkCoins()
    {
        for (Coin* coin : game->GetCoins()) {
            coin->stopAllActions();
            coin->setPosition(5000.0f, 375.0f);
        }
    }

    MarioController* game = nullptr;
};

TEST_F(MarioTest, CoinsStartRightOfTheAreaWhereTheSeededGeneratorPutsThem)
{
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Score(), "Score:0");
    ASSERT_NE(game->GetRunner(), nullptr);
    EXPECT_EQ(Pos(game->GetRunner()), (At2{ 190, 60 }));
    ASSERT_EQ(game->GetCoins().size(), 5u);
    for (Coin* coin : game->GetCoins()) {
        EXPECT_GE(coin->getPosition().x, 960.0f);
        EXPECT_LT(coin->getPosition().x, 1920.0f);
        EXPECT_GE(coin->getPosition().y, 25.0f);
        EXPECT_LE(coin->getPosition().y, 375.0f);
    }
    // x = floor(w + r1 w), y = floor(r2 (h - 50) + 25) from two draws of the game's generator.
    for (uint32_t seed : { 1u, 777u, 2026u }) {
        GameRandom::Seed(seed);
        const double r1 = GameRandom::Next() / 2147483648.0;
        const double r2 = GameRandom::Next() / 2147483648.0;
        GameRandom::Seed(seed);
        Coin* coin = game->GetCoins()[0];
        coin->RandomPlace();
        EXPECT_EQ(Pos(coin), (At2{ float(int(960 + r1 * 960)), float(int(r2 * 350 + 25)) })) << seed;
    }
}

TEST_F(MarioTest, AJumpDuringAJumpDoesNothingAndItLandsAtItsHome)
{
    ASSERT_NE(game, nullptr);
    ParkCoins();
    MainChar* runner = game->GetRunner();
    TapWidget(Button("PanelControll/BtnJump"));
    ASSERT_TRUE(runner->IsJumping());
    // An action's first step only starts its clock.
    Frame(0.0f);
    Frame(0.4f);
    EXPECT_GT(runner->getPosition().y, 200.0f);
    // Halfway: a second tap neither restarts nor lengthens the jump.
    TapWidget(Button("PanelControll/BtnJump"));
    Frame(0.39f);
    EXPECT_TRUE(runner->IsJumping());
    Frame(0.02f);
    Frame(0.0f);
    EXPECT_FALSE(runner->IsJumping());
    EXPECT_EQ(Pos(runner), (At2{ 190, 60 }));
}

TEST_F(MarioTest, TheBigSkillPullsCoinsWithinTwoHundredToTheRunner)
{
    ASSERT_NE(game, nullptr);
    ParkCoins();
    const std::vector<Coin*>& coins = game->GetCoins();
    // Far above the runner, so nothing is collected on the way.
    coins[0]->setPosition(390.0f, 375.0f);
    coins[1]->setPosition(391.0f, 375.0f);
    coins[2]->setPosition(20.0f, 375.0f);
    Frame(0.0f);
    EXPECT_FALSE(coins[0]->IsFlying());
    TapWidget(Button("PanelControll/BtnBigSkill"));
    ASSERT_TRUE(game->GetRunner()->IsBigSkillOn());
    Frame(0.0f);
    EXPECT_TRUE(coins[0]->IsFlying());
    EXPECT_FALSE(coins[1]->IsFlying());
    // Coins left of the runner fly too.
    EXPECT_TRUE(coins[2]->IsFlying());
    // On the way the coins meet the runner, which collects them.
    for (int i = 0; i < 20; ++i) {
        Frame(0.02f);
    }
    EXPECT_FALSE(coins[0]->IsFlying());
    EXPECT_GE(game->GetScore(), 2);
    // Switched off, a near coin stays where it is.
    TapWidget(Button("PanelControll/BtnBigSkill"));
    ParkCoins();
    coins[3]->setPosition(300.0f, 375.0f);
    Frame(0.0f);
    EXPECT_FALSE(coins[3]->IsFlying());
}

TEST_F(MarioTest, ACoinThatOnlyTouchesTheRunnerScoresAndNothingScoresWhilePaused)
{
    ASSERT_NE(game, nullptr);
    ParkCoins();
    Coin* coin = game->GetCoins()[0];
    // The runner's box with its margin of 1 spans x 149..229 and y 19..99.
    struct Case
    {
        EMCoord at;
        int score;
    } cases[] = {
        { EMCoord(255, 60), 0 }, { EMCoord(254, 60), 1 }, { EMCoord(190, 125), 1 }, { EMCoord(190, 126), 1 },
        { EMCoord(124, 60), 2 }, { EMCoord(123, 60), 2 },
    };
    for (const Case& c : cases) {
        coin->setPosition(c.at);
        Frame(0.0f);
        EXPECT_EQ(game->GetScore(), c.score) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(Score(), "Score:2");
    TapWidget(Button("PanelState/BtnPauseGame"));
    EXPECT_TRUE(game->IsStopped());
    EXPECT_FALSE(Button("PanelState/BtnPauseGame")->IsVisible());
    ASSERT_TRUE(Button("PanelState/BtnResumeGame")->IsVisible());
    coin->setPosition(190.0f, 60.0f);
    Frame(0.0f);
    EXPECT_EQ(game->GetScore(), 2);
    // Jump and big skill do nothing while stopped.
    TapWidget(Button("PanelControll/BtnJump"));
    TapWidget(Button("PanelControll/BtnBigSkill"));
    EXPECT_FALSE(game->GetRunner()->IsJumping());
    EXPECT_FALSE(game->GetRunner()->IsBigSkillOn());
    // Play again runs from 0 and leaves the pause and resume buttons as they are.
    TapWidget(Button("PanelState/BtnReplyGame"));
    EXPECT_FALSE(game->IsStopped());
    EXPECT_EQ(Score(), "Score:0");
    EXPECT_FALSE(Button("PanelState/BtnPauseGame")->IsVisible());
    EXPECT_TRUE(Button("PanelState/BtnResumeGame")->IsVisible());
    game->AddScore(-5);
    EXPECT_EQ(game->GetScore(), 0);
    EXPECT_EQ(Score(), "Score:0");
}

TEST_F(MarioTest, TheBackgroundsWrapAndTheCoinsDrawWhereTheyAre)
{
    ASSERT_NE(game, nullptr);
    ParkCoins();
    BWUIWidget* first = At<BWUIWidget>(kPanels + "PanelMainBg/PanelMainBg1");
    BWUIWidget* second = At<BWUIWidget>(kPanels + "PanelMainBg/PanelMainBg2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getScaleX(), -1.0f);
    first->stopAllActions();
    second->stopAllActions();
    first->setPositionX(-480.0f);
    second->setPositionX(480.0f);
    Frame(0.0f);
    EXPECT_EQ(first->getPositionX(), -480.0f);
    first->setPositionX(-481.0f);
    Frame(0.0f);
    EXPECT_EQ(first->getPositionX(), 1440.0f);
    // A coin in the open sky shows its gold over the blue background.
    Coin* coin = game->GetCoins()[0];
    coin->setPosition(600.0f, 300.0f);
    Draw();
    const EMCoord c = coin->convertToWorldSpace(EMCoord(25, 25));
    const auto gold = Pixel(c.x, c.y);
    EXPECT_GT(gold[0], 200);
    EXPECT_GT(gold[1], 150);
    EXPECT_LT(gold[2], 80);
    const auto sky = Pixel(c.x, c.y + 60);
    EXPECT_GT(sky[2], sky[0]);
    // The coins keep moving left, 30 every 0.1 s.
    coin->StartMove();
    Frame(0.0f);
    Frame(0.1f);
    EXPECT_EQ(coin->getPosition().x, 570.0f);
}

TEST_F(MarioTest, WithoutItsExportTheRunnerIsAnEmptyPanel)
{
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->GetRunner()->HasArmature());
    EXPECT_EQ(game->GetRunner()->getContentSize().width, 80.0f);
}

// The runner's export in the package from the start.
class MarioArmatureTest : public MarioTest
{
protected:
    void BeforeOpen() override
    {
        Put("240037_0_run.ExportJson", commontest::ReadResource("armature/240037_0_run.ExportJson"));
        Put("240037_0_run.plist", commontest::ReadResource("armature/240037_0_run.plist"));
        AddImage("240037_0_run.png", 230, 70, 90, 48, 96);
    }
};

TEST_F(MarioArmatureTest, TheRunnerShowsItsArmatureAtHalfSize)
{
    ASSERT_NE(game, nullptr);
    MainChar* runner = game->GetRunner();
    ASSERT_TRUE(runner->HasArmature());
    EMArray* children = runner->getNodeChildren();
    ASSERT_NE(children, nullptr);
    EMNode* armature = static_cast<EMNode*>(children->lastObject());
    EXPECT_EQ(armature->getScale(), 0.5f);
    EXPECT_EQ(armature->getPositionX(), 60.0f);
    EXPECT_FALSE(runner->IsJumping());
    EXPECT_FALSE(runner->IsBigSkillOn());
}

} // namespace
