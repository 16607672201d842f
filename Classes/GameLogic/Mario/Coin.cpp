/*
 * Runs one coin through its cycle by means of actions on a panel. SetArea and SetMove must come
 * first, then RandomPlace puts the coin right of the area and StartMove sends it left without end.
 * CheckCollect tests it against the runner and places it anew on a hit. FlyTo is a single flight
 * instead of the endless step, and OnFlyEnded returns the coin to the usual cycle.
 */
#include "Coin.h"

#include "EMCallFunc.h"
#include "EMMoveBy.h"
#include "EMRepeat.h"
#include "EMSequence.h"
#include "GameControllerManager.h"
#include "GameRandom.h"
#include "MainChar.h"
#include "MarioController.h"

namespace {

constexpr float kFlySeconds = 0.3f;

// A draw of the game's generator in [0, 1).
double Draw()
{
    return static_cast<double>(GameRandom::Next()) / 2147483648.0;
}

} // namespace

Coin* Coin::create(const char* picture)
{
    Coin* coin = new Coin();
    if (coin->InitCoin(picture)) {
        coin->autorelease();
        return coin;
    }
    delete coin;
    return nullptr;
}

bool Coin::InitCoin(const char* picture)
{
    if (!BWUIPanel::init()) {
        return false;
    }
    SetSize(kSize, kSize);
    setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
    if (picture && *picture) {
        SetRenderType(ember::brightwork::kBWRenderSingleSprite);
        SetSingleSpriteImage(picture);
    }
    return true;
}

void Coin::StartMove()
{
    runAction(ember::EMRepeatForever::create(
        ember::EMMoveBy::create(m_moveDuration, ember::EMCoord(static_cast<float>(m_moveStep), 0.0f))));
}

void Coin::RandomPlace()
{
    // With an area of 960 x 640 and the 50 wide coin, x runs from 960 to 1919 and y from 25 to
    // 614, so the whole coin stays within the height.
    const double r1 = Draw();
    const double r2 = Draw();
    const float width = getContentSize().width;
    const int32_t x = static_cast<int32_t>(m_areaWidth + r1 * m_areaWidth);
    const int32_t y = static_cast<int32_t>(r2 * (m_areaHeight - width) + width * 0.5);
    setPosition(static_cast<float>(x), static_cast<float>(y));
}

bool Coin::CheckCollect(MainChar* runner)
{
    if (!runner) {
        return false;
    }
    const ember::EMExtent& rs = runner->getContentSize();
    const ember::EMExtent& cs = getContentSize();
    const ember::EMCoord& rp = runner->getPosition();
    const ember::EMCoord& cp = getPosition();
    // The margins shift the runner's rectangle left and down without resizing it. At (190, 60)
    // with size 80 and margins of 1 its corner is (149, 19), so a coin centred at x 250 (left edge
    // 225) meets the right edge at 229 and one at 255 does not.
    const int32_t rx = static_cast<int32_t>(rp.x - (rs.width * 0.5f + runner->GetMarginLeft()));
    const int32_t ry = static_cast<int32_t>(rp.y - (rs.height * 0.5f + runner->GetMarginDown()));
    const int32_t cx = static_cast<int32_t>(cp.x - cs.width * 0.5f);
    const int32_t cy = static_cast<int32_t>(cp.y - cs.height * 0.5f);
    // Rectangles that only touch still meet.
    const bool meet = cx <= rx + rs.width && rx <= cx + cs.width && cy <= ry + rs.height && ry <= cy + cs.height;
    if (!meet) {
        return false;
    }
    GameControllerManager* screens = GameControllerManager::HasInstance() ? GameControllerManager::GetInstance() : nullptr;
    if (screens && screens->HasController("MarioWnd")) {
        if (auto* game = dynamic_cast<MarioController*>(screens->GetController("MarioWnd"))) {
            game->AddScore(1);
        }
    }
    // Placed anew even when no screen took the point, so the same meeting is not counted again on
    // the next frame.
    RandomPlace();
    return true;
}

// The target is the runner's position at take-off; a runner that moves later is not followed. The
// caller stops the endless step first, or both actions would move the coin. No point is given
// here, only by CheckCollect.
void Coin::FlyTo(MainChar* runner)
{
    if (!runner) {
        return;
    }
    m_flying = true;
    runAction(ember::EMSequence::createPair(
        ember::EMMoveTo::create(kFlySeconds, runner->getPosition()),
        ember::EMCallFunc::create(this, static_cast<ember::CallFuncSelector>(&Coin::OnFlyEnded))));
}

void Coin::OnFlyEnded()
{
    RandomPlace();
    StartMove();
    m_flying = false;
}
