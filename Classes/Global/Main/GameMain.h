// The game's top singleton: brings the game's services up in three steps (create, initialise,
// start), runs the game's work once per frame on both sides of the engine's drawing, handles the
// background and the foreground, reacts when the server link is lost, resets the game for a new
// login and tears everything down at the end of the process. It owns the network processer and
// moves the connection along the login road. Main thread only.
#pragma once

#include <cstdint>

#include "BWSingletonClass.h"
#include "EMClock.h"
#include "Network.h"
#include "NetworkProcesser.h"

class GameStatusDelegate;

class GameMain : public ember::brightwork::BWSingletonClass<GameMain>, public INetworkStatusListener
{
public:
    GameMain();
    ~GameMain() override;
    GameMain(const GameMain&) = delete;
    GameMain& operator=(const GameMain&) = delete;

    NetworkProcesser& GetNetworkProcesser() { return m_networkProcesser; }

    // The three start-up steps, called once each by the application object, in this order.
    bool Create();
    bool _Initialize();
    void Start();

    // Before and after every drawn frame.
    void Update();
    void AfterFrame();
    void UpdateDeltaTime();
    float GetFrameDelta() const { return m_frameDelta; }

    void OnEnterBackground();
    void OnEnterForeground();

    // Starts the network thread; called by the entrance screen's first fill.
    bool StartNetwork();
    // States 1 to 4; each answers what NetworkProcesser::SetState answers.
    bool ConnectCenterServer();
    bool ConnectLoginServer();
    bool ConnectCharacterServer();
    bool ConnectGameServer();

    // Network::CheckStatus, every frame: lost for a negative socket status, alive otherwise.
    void OnConnectionLost() override;
    void OnConnectionAlive() override;
    // Restarts the link after a loss; what NetworkProcesser::SetState answered (0 when nothing was
    // connected yet, the kind itself for a kind above 3).
    unsigned int Reconnect();
    // The channel's logout: the game starts over from a new entrance scene.
    void OnChannelLogout();
    // The soft reset of all game state; always true.
    bool Destroy();

    bool IsCreated() const { return m_created; }
    bool IsInitialized() const { return m_initialized; }
    bool IsStarted() const { return m_started; }
    // The words of a link lost in a fight.
    static constexpr uint32_t kFightLostText = 20000461;
    bool IsConnectionLostLatched() const { return m_connectionLost; }
    // Whether the last link was lost in a fight, taken once: the restart that follows the loss
    // replaces the battle screen, so the entrance says what became of the fight.
    bool TakeFightLostToLink()
    {
        const bool lost = m_fightLostToLink;
        m_fightLostToLink = false;
        return lost;
    }
    GameStatusDelegate* GetGameStatusDelegate() const { return m_gameStatusDelegate; }
    // Start sets the channel; a test that runs no start sets its own.
    void SetGameStatusDelegate(GameStatusDelegate* delegate) { m_gameStatusDelegate = delegate; }
    float GetSavedMusicVolume() const { return m_savedMusicVolume; }
    float GetSavedEffectVolume() const { return m_savedEffectVolume; }

private:
    void ShowConnectionLostMessage();

    NetworkProcesser m_networkProcesser;
    GameStatusDelegate* m_gameStatusDelegate = nullptr; // the channel's; not owned
    ember::emTimeval m_lastFrameTime;
    // The first measurement has no time to compare with.
    bool m_hasLastFrameTime = false;
    float m_frameDelta = 0.0f;
    float m_savedMusicVolume = 0.0f;
    float m_savedEffectVolume = 0.0f;
    bool m_initialized = false;
    bool m_created = false;
    bool m_started = false;
    // Set while a loss has been handled and no healthy frame has been seen since; set at
    // construction, so a link that was never up reports nothing until its first healthy frame.
    bool m_connectionLost = true;
    bool m_fightLostToLink = false;
};
