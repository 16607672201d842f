// The coin mini-game ("MarioWnd", "Mario.xml"): a runner near the left of the game area, two
// scrolling backgrounds and five coins moving left; jumps touch coins for a point each, the big
// skill pulls near coins to the runner. No server traffic; the score lives while the screen is open.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIButton;
class BWUIPanel;
class BWUIRichLabel;
} }

class Coin;
class MainChar;

class MarioController : public GameController
{
public:
    static constexpr int kCoinCount = 5;
    static constexpr float kAttractReach = 200.0f;

    MarioController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~MarioController() override;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void OnOpened() override { StartScrolling(); }
    void _OnDestroy() override;
    void Update(float dt) override;

    void AddScore(int32_t points);
    void ResetScore();
    void StopGame();
    void ResumeGame();
    void RestartGame();

    int32_t GetScore() const { return m_score; }
    bool IsStopped() const { return m_stopped; }
    MainChar* GetRunner() const { return m_runner; }
    const std::vector<Coin*>& GetCoins() const { return m_coins; }

    void OnClose(ember::brightwork::BWUIEvent* event);
    void OnJump(ember::brightwork::BWUIEvent* event);
    void OnBigSkill(ember::brightwork::BWUIEvent* event);
    void OnPause(ember::brightwork::BWUIEvent* event);
    void OnResume(ember::brightwork::BWUIEvent* event);
    void OnReplay(ember::brightwork::BWUIEvent* event);

private:
    void CreateRunner();
    void CreateCoins();
    void StartScrolling();
    void WrapBackgrounds();
    void RecycleCoins();
    void CheckCollisions();
    void AttractCoins();
    void CheckRunnerOut();
    void ShowScore();

    ember::brightwork::BWUIEventWedge<MarioController> m_wedge;
    ember::brightwork::BWUIPanel* m_background1 = nullptr;
    ember::brightwork::BWUIPanel* m_background2 = nullptr;
    ember::brightwork::BWUIPanel* m_game = nullptr;
    ember::brightwork::BWUIButton* m_jump = nullptr;
    ember::brightwork::BWUIButton* m_bigSkill = nullptr;
    ember::brightwork::BWUIButton* m_pause = nullptr;
    ember::brightwork::BWUIButton* m_resume = nullptr;
    ember::brightwork::BWUIButton* m_replay = nullptr;
    ember::brightwork::BWUIRichLabel* m_scoreLabel = nullptr;
    // Owned through the game panel.
    MainChar* m_runner = nullptr;
    // Each retained here as well as by the game panel.
    std::vector<Coin*> m_coins;
    bool m_stopped = false;
    int32_t m_score = 0;
};
