// The game's top singleton: it owns the network processer, starts the network thread and moves the
// connection along the login road. Main thread only.
#pragma once

#include "BWSingletonClass.h"
#include "Network.h"
#include "NetworkProcesser.h"

class GameMain : public ember::brightwork::BWSingletonClass<GameMain>, public INetworkStatusListener
{
public:
    GameMain();
    ~GameMain() override;

    NetworkProcesser& GetNetworkProcesser() { return m_networkProcesser; }

    // Starts the network thread; called by the entrance screen's first fill.
    bool StartNetwork();
    // States 1 to 4; each answers what NetworkProcesser::SetState answers.
    bool ConnectCenterServer();
    bool ConnectLoginServer();
    bool ConnectCharacterServer();
    bool ConnectGameServer();

    void OnConnectionLost() override;
    void OnConnectionAlive() override;

private:
    NetworkProcesser m_networkProcesser;
};
