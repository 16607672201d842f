// A coin of the mini-game: a 50 x 50 picture that steps left forever, reappears right of the game
// area when placed anew, counts a point when it meets the runner and flies to the runner under
// the big skill. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIFrame.h"

class MainChar;

class Coin : public ember::brightwork::BWUIPanel
{
public:
    static constexpr float kSize = 50.0f;

    // Autoreleased; the picture is shown on all three looks.
    static Coin* create(const char* picture);
    bool InitCoin(const char* picture);

    void SetArea(int32_t width, int32_t height)
    {
        m_areaWidth = width;
        m_areaHeight = height;
    }
    void SetMove(float duration, int32_t step)
    {
        m_moveDuration = duration;
        m_moveStep = step;
    }
    void StartMove();
    void RandomPlace();
    // True when it met the runner (and has been placed anew).
    bool CheckCollect(MainChar* runner);
    bool IsFlying() const { return m_flying; }
    void FlyTo(MainChar* runner);

private:
    void OnFlyEnded();

    float m_moveDuration = 0.0f;
    int32_t m_moveStep = 0;
    int32_t m_areaWidth = 0;
    int32_t m_areaHeight = 0;
    bool m_flying = false;
};
