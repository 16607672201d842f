// The navigation controller at the root of the game's window: a stack of view controllers over the
// GL view, whose bottom is the root view controller; a pushed page shows its view (and its own
// bar) over the game, a pop takes it off. The game runs with the controller's bar hidden. Main
// thread only.
#pragma once

#include <vector>

#include "GameViewController.h"

class GameNavigationController : public GameViewController
{
public:
    // The window's navigation controller, made with a root view controller on first use.
    static GameNavigationController* GetShared();
    static void PurgeShared();

    // Retains the root as the stack's bottom.
    explicit GameNavigationController(GameViewController* root);
    ~GameNavigationController() override;

    // Retains the controller and lays its view over the game.
    void pushViewController(GameViewController* controller, bool animated);
    // The top page goes (the root stays); null when only the root is left.
    GameViewController* popViewControllerAnimated(bool animated);

    GameViewController* topViewController() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    const std::vector<GameViewController*>& viewControllers() const { return m_stack; }
    bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden) { m_navigationBarHidden = hidden; }

private:
    std::vector<GameViewController*> m_stack;
    bool m_navigationBarHidden = true;
};
