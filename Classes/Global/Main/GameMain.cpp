#include "GameMain.h"

GameMain::GameMain() = default;

GameMain::~GameMain() = default;

bool GameMain::StartNetwork()
{
    return m_networkProcesser.Start();
}

bool GameMain::ConnectCenterServer()
{
    return m_networkProcesser.SetState(1);
}

bool GameMain::ConnectLoginServer()
{
    return m_networkProcesser.SetState(2);
}

bool GameMain::ConnectCharacterServer()
{
    return m_networkProcesser.SetState(3);
}

bool GameMain::ConnectGameServer()
{
    return m_networkProcesser.SetState(4);
}

// The loss handling comes with the start-up; until then a loss is only seen.
void GameMain::OnConnectionLost() {}

void GameMain::OnConnectionAlive() {}
