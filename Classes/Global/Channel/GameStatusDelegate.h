// What the game tells about its life: background, foreground and restart. The channel is the
// game's one such delegate. Main thread only.
#pragma once

class GameStatusDelegate
{
public:
    virtual ~GameStatusDelegate() = default;
    virtual void OnGameEnterBackground() = 0;
    virtual void OnGameEnterForeground() = 0;
    virtual void OnGameReserved() = 0;
    virtual void OnGameRestart() = 0;
};
