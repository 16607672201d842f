/*
 * Drives the mini-game from the controller's callbacks. The widgets are looked up first, then
 * bound, then the runner and coins are created, and scrolling starts once the screen has opened.
 * From then on actions do the moving, while Update corrects positions each frame: it wraps
 * backgrounds, recycles coins, tests for hits and starts flights. One stopped flag halts Update
 * and the play buttons, and the actions are paused alongside it. Coins report their points back
 * through AddScore.
 */
#include "MarioController.h"

#include <algorithm>
#include <cstdio>

#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "Coin.h"
#include "CommonWidgetLookup.h"
#include "EMAction.h"
#include "EMMoveBy.h"
#include "EMRepeat.h"
#include "GameControllerManager.h"
#include "MainChar.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIPanel;

namespace {

const char* const kCoinPicture = "mario_coin.png";
constexpr float kStepSeconds = 0.1f;
constexpr int32_t kStep = -30;
// The left offset plus half the 80 wide figure, 150 + 40, equals MainChar::kHomeX (190), where
// jumps land. Change them together, or the first jump shifts the figure sideways.
constexpr float kOffsetLeft = 150.0f;
constexpr float kOffsetTop = 300.0f;

template <class T>
T* Find(const char* tail)
{
    return FindWidgetAs<T>((std::string("MarioWnd/MarioFrame/PanelWindows/") + tail).c_str());
}

} // namespace

MarioController::MarioController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

MarioController::~MarioController()
{
    // Gives back the reference taken in CreateCoins.
    for (Coin* coin : m_coins) {
        coin->release();
    }
}

void MarioController::_FindWidgets()
{
    // Everything found here is checked for null before use, so a layout lacking a widget loses
    // that feature only.
    m_background1 = Find<BWUIPanel>("PanelMainBg/PanelMainBg1");
    m_background2 = Find<BWUIPanel>("PanelMainBg/PanelMainBg2");
    m_game = Find<BWUIPanel>("PanelGame");
    m_jump = Find<BWUIButton>("PanelControll/BtnJump");
    m_bigSkill = Find<BWUIButton>("PanelControll/BtnBigSkill");
    m_pause = Find<BWUIButton>("PanelState/BtnPauseGame");
    m_resume = Find<BWUIButton>("PanelState/BtnResumeGame");
    m_replay = Find<BWUIButton>("PanelState/BtnReplyGame");
    m_scoreLabel = Find<ember::brightwork::BWUIRichLabel>("PanelState/LabelScore");
}

void MarioController::_BindWidgetEvents()
{
    using ember::brightwork::BWUIEventType::Click;
    m_wedge.SetOwner(this);
    m_wedge.AddEventHandler(Find<BWUIButton>("BtnClose"), Click, &MarioController::OnClose);
    m_wedge.AddEventHandler(m_jump, Click, &MarioController::OnJump);
    m_wedge.AddEventHandler(m_bigSkill, Click, &MarioController::OnBigSkill);
    m_wedge.AddEventHandler(m_pause, Click, &MarioController::OnPause);
    m_wedge.AddEventHandler(m_resume, Click, &MarioController::OnResume);
    m_wedge.AddEventHandler(m_replay, Click, &MarioController::OnReplay);
}

void MarioController::_OnInit()
{
    if (m_background1) {
        // WrapBackgrounds takes the position for the panel's centre, so both need this anchor. It
        // also lets the second panel be mirrored in place, as the flip turns about its centre.
        m_background1->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
    }
    if (m_background2) {
        m_background2->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
        m_background2->setScaleX(-1.0f);
    }
    ResetScore();
    CreateRunner();
    CreateCoins();
    if (!m_game || !m_runner) {
        return;
    }
    // The figure the runner's follow action keeps in view; it never moves.
    if (MainChar* still = MainChar::create()) {
        still->SetOffset(kOffsetLeft, kOffsetTop, 0, 0);
        m_game->AddWidget(still);
        still->setPosition(200.0f, 40.0f);
        m_runner->runAction(ember::EMFollow::create(still, ember::EMBounds(0, 0, 960, 640)));
    }
}

void MarioController::_OnDestroy()
{
    // The handlers point at this controller, so they go before it does.
    m_wedge.RemoveAllEventHandlers();
}

void MarioController::CreateRunner()
{
    if (!m_game) {
        return;
    }
    m_runner = MainChar::create();
    if (!m_runner) {
        return;
    }
    m_runner->SetOffset(kOffsetLeft, kOffsetTop, 0, 0);
    m_runner->SetCollisionMargins(1, 1);
    m_game->AddWidget(m_runner);
    m_runner->LayoutRelative();
}

void MarioController::CreateCoins()
{
    if (!m_game) {
        return;
    }
    const ember::EMExtent& area = m_game->getContentSize();
    for (int i = 0; i < kCoinCount; ++i) {
        Coin* coin = Coin::create(kCoinPicture);
        if (!coin) {
            // A coin that could not be made is left out, so the list may be shorter than
            // kCoinCount but holds no null and the loops over it need no check.
            continue;
        }
        coin->SetMove(kStepSeconds, kStep);
        // Must precede RandomPlace, which computes from the area; with the area still zero the
        // coin would start at x 0. The size is read once, so a later resize of the panel does not
        // reach the coins.
        coin->SetArea(static_cast<int32_t>(area.width), static_cast<int32_t>(area.height));
        coin->RandomPlace();
        // Keeps the coin valid for this list whatever the panel does with its children.
        coin->retain();
        m_coins.push_back(coin);
        m_game->AddWidget(coin);
    }
}

// Meant to run once per opening, since a second call would add another endless move to each panel
// and coin. Backgrounds and coins share the step, so the coins seem fixed to the scenery.
void MarioController::StartScrolling()
{
    for (BWUIPanel* background : { m_background1, m_background2 }) {
        if (background) {
            background->runAction(ember::EMRepeatForever::create(
                ember::EMMoveBy::create(kStepSeconds, ember::EMCoord(static_cast<float>(kStep), 0.0f))));
        }
    }
    for (Coin* coin : m_coins) {
        coin->StartMove();
    }
}

void MarioController::Update(float)
{
    if (m_stopped || !m_game || !m_runner) {
        return;
    }
    WrapBackgrounds();
    // Before the collision test, so a coin that has left on the left side is judged at its new
    // place.
    RecycleCoins();
    CheckCollisions();
    AttractCoins();
    CheckRunnerOut();
}

void MarioController::WrapBackgrounds()
{
    if (!m_background1 || !m_background2) {
        return;
    }
    const int32_t w = static_cast<int32_t>(m_background1->getContentSize().width);
    const int32_t x1 = static_cast<int32_t>(m_background1->getPosition().x);
    const int32_t x2 = static_cast<int32_t>(m_background2->getPosition().x);
    // A centre beyond minus half the width means the panel is wholly off the left edge. With a
    // width of 960, panels at -490 and 470 put the first at 960 + 470 = 1430, exactly one width
    // right of the other.
    if (x1 < w / -2) {
        m_background1->setPositionX(static_cast<float>(w + x2));
    }
    if (x2 < w / -2) {
        m_background2->setPositionX(static_cast<float>(w + x1));
    }
}

void MarioController::RecycleCoins()
{
    for (Coin* coin : m_coins) {
        if (coin->getPosition().x < 0) {
            coin->RandomPlace();
        }
    }
}

void MarioController::CheckCollisions()
{
    for (Coin* coin : m_coins) {
        coin->CheckCollect(m_runner);
    }
}

void MarioController::AttractCoins()
{
    if (!m_runner->IsBigSkillOn()) {
        return;
    }
    // For a runner at home the reach is 190 + 200 = 390. There is no lower limit, so coins already
    // behind the runner are drawn back too.
    const float reach = m_runner->getPosition().x + kAttractReach;
    for (Coin* coin : m_coins) {
        // Without the flying test a coin in flight would be stopped and launched again every frame
        // and its end callback would never run.
        if (!coin->IsFlying() && coin->getPosition().x <= reach) {
            // Ends the endless step left; OnFlyEnded starts it again after the flight.
            coin->stopAllActions();
            coin->FlyTo(m_runner);
        }
    }
}

void MarioController::CheckRunnerOut()
{
    if (m_runner->getPosition().x < 0) {
        StopGame();
    }
}

void MarioController::AddScore(int32_t points)
{
    // The score does not fall below zero: 2 points and a change of -5 give 0.
    m_score = std::max(0, m_score + points);
    ShowScore();
}

void MarioController::ResetScore()
{
    m_score = 0;
    ShowScore();
}

void MarioController::ShowScore()
{
    if (!m_scoreLabel) {
        return;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "Score:%d", m_score);
    m_scoreLabel->SetText(text);
}

// Pauses the actions instead of removing them, so ResumeGame carries on a jump or a flight from
// the point it had reached. The flag is needed as well, because Update and the jump and skill
// buttons do not depend on the actions.
void MarioController::StopGame()
{
    m_stopped = true;
    if (m_runner) {
        m_runner->pauseSchedulerAndActions();
    }
    for (BWUIPanel* background : { m_background1, m_background2 }) {
        if (background) {
            background->pauseSchedulerAndActions();
        }
    }
    for (Coin* coin : m_coins) {
        coin->pauseSchedulerAndActions();
    }
}

void MarioController::ResumeGame()
{
    m_stopped = false;
    if (m_runner) {
        m_runner->resumeSchedulerAndActions();
    }
    for (BWUIPanel* background : { m_background1, m_background2 }) {
        if (background) {
            background->resumeSchedulerAndActions();
        }
    }
    for (Coin* coin : m_coins) {
        coin->resumeSchedulerAndActions();
    }
}

void MarioController::RestartGame()
{
    ResetScore();
    m_stopped = false;
    if (m_runner) {
        m_runner->Reset();
    }
    // A replay may come while the game is paused, and the runner, backgrounds and coins would then
    // stay frozen without this. The coins keep their running actions, so they only need new
    // places.
    ResumeGame();
    for (Coin* coin : m_coins) {
        coin->RandomPlace();
    }
}

void MarioController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("MarioWnd", 1);
}

void MarioController::OnJump(BWUIEvent*)
{
    // One jump at a time: a second one started in mid-air would move the figure against the first.
    if (!m_stopped && m_runner && !m_runner->IsJumping()) {
        m_runner->Jump();
    }
}

void MarioController::OnBigSkill(BWUIEvent*)
{
    if (!m_stopped && m_runner) {
        m_runner->ToggleBigSkill();
    }
}

// StopGame leaves the buttons alone, so the swap of pause for resume is made here and undone in
// OnResume.
void MarioController::OnPause(BWUIEvent*)
{
    StopGame();
    if (m_pause) {
        m_pause->SetVisible(false);
    }
    if (m_resume) {
        m_resume->SetVisible(true);
    }
}

void MarioController::OnResume(BWUIEvent*)
{
    ResumeGame();
    if (m_pause) {
        m_pause->SetVisible(true);
    }
    if (m_resume) {
        m_resume->SetVisible(false);
    }
}

void MarioController::OnReplay(BWUIEvent*)
{
    RestartGame();
}
