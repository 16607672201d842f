/*
 * Brings the game's services up, drives them once a frame and takes them down again. The stages
 * are gated by flags: _Initialize refuses without m_created, Update does nothing without
 * m_initialized, and it dispatches messages and updates the managers only with m_started. The link
 * check reports back through OnConnectionAlive and OnConnectionLost, which share the
 * m_connectionLost latch; a loss ends either in a new state for m_networkProcesser or in a message
 * box. Destroy resets the game and leaves this object in use, while the destructor also purges the
 * engine's shared objects.
 */
#include "GameMain.h"

#include <csignal>
#include <cstdio>

#include "Analytics.h"
#include "AudioEngine.h"
#include "BWDebugConfig.h"
#include "BWJsonUtil.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BWRichFontFactory.h"
#include "BWUISystem.h"
#include "ArmatureHelper.h"
#include "BWXmlUtil.h"
#include "BaseDataConfig.h"
#include "BattleController.h"
#include "BattleHeroManager.h"
#include "BattleManager.h"
#include "BattleLayer.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "CharacterManager.h"
#include "ClientDebugConfig.h"
#include "CreateRoleScene.h"
#include "DeviceKind.h"
#include "DynamicData.h"
#include "EffectManager.h"
#include "EMArmatureDataManager.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMFileUtils.h"
#include "EMPlatformFileUtils.h"
#include "EMResourceManager.h"
#include "EMScriptHost.h"
#include "EMShaderCache.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameMapManager.h"
#include "GlobalConfirmCallback.h"
#include "JsonValueHelper.h"
#include "LanguageConfig.h"
#include "LoadingScene.h"
#include "MapScene.h"
#include "MessageBoxController.h"
#include "MessageProcesserManager.h"
#include "NetworkData.h"
#include "NewbieGuideManager.h"
#include "ResourceLoader.h"
#include "ResourceUpdate.h"
#include "SkillManager.h"
#include "SystemData.h"

using ember::brightwork::BWDebugConfig;
using ember::brightwork::BWNotificationCenter;
using ember::brightwork::BWUISystem;

namespace {

// The language text of a lost link.
constexpr uint32_t kConnectionLostText = 20000126;
// The notice reason with which the server lets the client come back.
constexpr int32_t kReasonReconnect = 1;

// May be null. The callers only pass the result to dynamic_cast, which gives null for null, so a
// missing scene counts as none of the kinds asked for.
ember::EMScene* RunningScene()
{
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    return director ? director->getRunningScene() : nullptr;
}

} // namespace

GameMain::GameMain()
{
    Network::SetStatusListener(this);
}

GameMain::~GameMain()
{
    // The listener is this object, so it is taken away before any member or service goes; a status
    // report during the teardown would otherwise reach a half-dismantled game.
    Network::SetStatusListener(nullptr);
    m_initialized = false;
    m_started = false;
    m_hasLastFrameTime = false;
    AnalyticsEnd();
    m_started = false;
    // State 0 parks the network thread, which has to happen before Network and the message
    // processers are destroyed.
    m_networkProcesser.SetState(0);
    // The update's query, transfer and workers read the loader's list and the file layer: they
    // stop before anything is freed.
    if (ResourceUpdate::HasInstance()) {
        ResourceUpdate::GetInstance()->StopWorkers();
    }

    // Unlike Destroy, this list also drops the configuration, the resource loader, the channels
    // and the UI system, so the game cannot carry on afterwards. The game's singletons go before
    // the engine's shared managers purged further down.
    Network::DestroyInstance();
    MessageProcesserManager::DestroyInstance();
    BattleManager::DestroyInstance();
    BattleHeroManager::DestroyInstance();
    EffectManager::DestroyInstance();
    SkillManager::DestroyInstance();
    GameMapManager::DestroyInstance();
    GameConfig::DestroyInstance();
    DynamicData::DestroyInstance();
    ResourceLoader::DestroyInstance();
    CharacterManager::DestroyInstance();
    ArmatureHelper::DestroyInstance();
    NewbieGuideManager::DestroyInstance();
    ResourceUpdate::DestroyInstance();
    GameControllerManager::DestroyInstance();
    BWUISystem::DestroyInstance();
    BWDebugConfig::DestroyInstance();
    ChannelManager::DestroyInstance();
    BWNotificationCenter::DestroyInstance();
    ember::brightwork::BWRichFontFactory::DestroyInstance();
    ember::brightwork::BWXmlUtil::DestroyInstance();
    ember::brightwork::BWJsonUtil::DestroyInstance();

    ember::extension::EMArmatureDataManager::purge();
    ember::extension::JsonValueHelper::purge();
    // The music's stream and the effects' sources go, and the audio device closes with its
    // contexts: the sound library would otherwise find it open at the process's exit.
    ember::AudioEngine::end();
    // The loader threads stop (with the resource manager) before the file layer they read through.
    ember::EMResourceManager::purgeSharedManager();
    ember::EMTextureCache::sharedTextureCache()->removeAllTextures();
    ember::EMTextureCache::purgeSharedTextureCache();
    ember::EMShaderCache::purgeSharedShaderCache();
    ember::EMPlatformFileUtils::purgeSharedInstance();
    ember::EMFileUtils::purgeFileUtils();
    ember::EMScriptHost::purgeSharedManager();
    // The network processer member goes last, with the object.
}

bool GameMain::Create()
{
    // A repeated call answers true and loads nothing again.
    if (m_created) {
        ember::EMMessageBox("GameMain Is Already Created.", "");
        return true;
    }
    // Writing to a socket whose peer has closed raises SIGPIPE, and its default action ends the
    // process. Ignored, the write fails with an error instead and the game lives on to handle the
    // lost link.
    std::signal(SIGPIPE, SIG_IGN);
    BWDebugConfig* debug = BWDebugConfig::GetInstance();
    ember::EMFileUtils::sharedFileUtils()->setPackageMode(debug->IsReadPackageData());
    // An install a stopped process left half done is finished or undone before the list is read.
    ResourceUpdate::RecoverInstall();
    m_created = debug->Initialize() && ResourceLoader::GetInstance()->Initialize();
    // DropInstalledSet is asked only after a failure. When it answers false there is no second
    // try, and the failure stands.
    if (!m_created && ResourceUpdate::DropInstalledSet()) {
        // An installed set that cannot start the game (a release without its start tables) would
        // close it at every start before the update check could bring a mended one: the bundle's
        // own set starts it, and the entrance's update installs the server's set again.
        BW_LOG_ERROR("GameMain: the installed resources cannot start the game; the bundle's own set is used and "
                     "the update installs them again.");
        // What was read from the dropped set must not survive into the second try, so the
        // configuration, the loader and the loaded resources go first, and GetInstance then hands
        // out a fresh loader.
        GameConfig::DestroyInstance();
        ResourceLoader::DestroyInstance();
        ember::EMResourceManager::sharedResourceManager()->removeAllResources();
        m_created = ResourceLoader::GetInstance()->Initialize();
    }
    if (!m_created) {
        BW_LOG_ERROR("GameMain Create Fail!");
    }
    return m_created;
}

bool GameMain::_Initialize()
{
    if (m_initialized) {
        ember::EMMessageBox("GameMain Already Initialized.", "");
        return true;
    }
    if (!m_created) {
        ember::EMMessageBox("GameMain Must Be Created First.", "");
        return false;
    }
    DetectDeviceKind();
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    ember::EMEGLView* view = ember::EMEGLView::sharedOpenGLView();
    // Each failing return leaves m_initialized false, so Update stays idle.
    if (!director || !view) {
        return false;
    }
    if (BWDebugConfig::GetInstance()->IsShowFPS()) {
        director->setDisplayStats(true);
    }
    ember::EMTexture2D::setPVRImagesHavePremultipliedAlpha(true);
    const ember::EMExtent frame = view->getFrameSize();
    BWUISystem* ui = BWUISystem::GetInstance();
    if (!ui->Initialize(frame.width, frame.height, 1)) {
        BW_LOG_ERROR("UI System Initialize Fail!");
        return false;
    }
    // A missing base configuration is no failure: the UI system simply keeps the font and click
    // sound it already has.
    if (BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>()) {
        ui->SetDefaultFontFile(base->GetString("DEFAULT_FONT_FILE", ""));
        ui->SetClickSoundFile(base->GetString("DEFAULT_CLICK_AUDIO_EFFECT", ""));
    }
    // Set only once the UI system is up. From here Update measures time and checks the link, even
    // if Start never succeeds.
    m_initialized = true;
    if (ClientDebugConfig* clientDebug = GameConfig::GetInstance()->GetConfig<ClientDebugConfig>()) {
        ui->SetShowUIDebugInfo(clientDebug->IsShowUIDebugInfo());
    }
    return true;
}

// Reports no failure to the caller: without a channel m_started stays false, no launch scene is
// shown, and Update stops after the link check. AppDelegate still counts the launch as good, since
// its answer comes from Create and _Initialize.
void GameMain::Start()
{
    ChannelManager* channels = ChannelManager::GetInstance();
    if (!channels->Initialize()) {
        return;
    }
    Channel* channel = channels->GetChannel();
    if (!channel) {
        ember::EMMessageBox("Get Channel Fail!", "");
        return;
    }
    // From now on the channel hears of background, foreground and restart; before this the pointer
    // is null unless a test has set one, so its users check it.
    m_gameStatusDelegate = channel;
    m_started = true;
    // A 32-bit id has at most 10 digits, so with the terminator it fits well within 30 characters.
    char text[30] = {};
    std::snprintf(text, sizeof(text), "%u", static_cast<unsigned int>(channel->GetMainChannelId()));
    AnalyticsStart(text);
    channel->ShowLaunchScene();
}

void GameMain::UpdateDeltaTime()
{
    ember::emTimeval now;
    // Read through EMClock, which AppDelegate moves by 1/60 s before each Update of a scripted
    // run, so such a run does not depend on the wall clock.
    ember::EMClock::gettimeofday(&now, nullptr);
    if (!m_hasLastFrameTime) {
        m_frameDelta = 0.0f;
    } else {
        // The integers are subtracted before the conversion, because a float cannot hold a large
        // count of seconds exactly. The microsecond part may be negative: from 10 s 900000 us to
        // 11 s 100000 us gives 1 - 0.8 = 0.2 s.
        const float delta = static_cast<float>(now.tv_sec - m_lastFrameTime.tv_sec) +
                            static_cast<float>(now.tv_usec - m_lastFrameTime.tv_usec) / 1000000.0f;
        // A clock stepped back counts as no time.
        m_frameDelta = delta > 0.0f ? delta : 0.0f;
    }
    // Stored after a step back too, so the next delta counts from the new time instead of staying
    // 0 until the clock has caught up.
    m_lastFrameTime = now;
    m_hasLastFrameTime = true;
}

void GameMain::Update()
{
    if (!m_initialized) {
        return;
    }
    UpdateDeltaTime();
    // The link is checked before the game has started: a loss at the entrance is handled too.
    Network::GetInstance()->CheckStatus();
    if (!m_started) {
        return;
    }
    const float dt = m_frameDelta;
    // Messages, the network processer and notifications come before the managers, so the managers'
    // updates already work on what arrived for this frame.
    Network::GetInstance()->DispatchMessages();
    m_networkProcesser.Update();
    BWNotificationCenter::GetInstance()->DispatchNotifications();
    GameMapManager::GetInstance()->Update(dt);
    CharacterManager::GetInstance()->Update(dt);
    DynamicData::GetInstance()->UpdateAll(dt);
    GameControllerManager::GetInstance()->Update(dt);
}

// Runs after the frame is drawn, outside the controllers' own Update pass, so removing a
// controller cannot disturb that pass.
void GameMain::AfterFrame()
{
    if (m_initialized && m_started) {
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

void GameMain::OnEnterBackground()
{
    AnalyticsEnterBackground();
    if (m_gameStatusDelegate) {
        m_gameStatusDelegate->OnGameEnterBackground();
    }
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->stopAnimation();
    }
    // Must be read before the zeros are set below, as OnEnterForeground puts these values back.
    // They start at 0, so the foreground hook relies on a background call having come first.
    m_savedMusicVolume = GetBackgroundMusicVolume();
    m_savedEffectVolume = GetEffectsVolume();
    SetBackgroundMusicVolume(0.0f);
    SetEffectsVolume(0.0f);
}

void GameMain::OnEnterForeground()
{
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->startAnimation();
    }
    SetBackgroundMusicVolume(m_savedMusicVolume);
    SetEffectsVolume(m_savedEffectVolume);
    AnalyticsEnterForeground();
    // Told last, so the delegate finds the animation running and the volumes restored.
    if (m_gameStatusDelegate) {
        m_gameStatusDelegate->OnGameEnterForeground();
    }
}

bool GameMain::StartNetwork()
{
    return m_networkProcesser.Start();
}

// The four connect methods differ only in the state they ask for: 1 center, 2 login, 3 character,
// 4 game. OnConnectionLost and Reconnect use states 1 and 2 directly.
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

void GameMain::OnConnectionAlive()
{
    // Arms the latch again: the next loss is handled only after such a healthy report.
    m_connectionLost = false;
}

void GameMain::OnConnectionLost()
{
    // The link is checked every frame, so a dead link is reported again and again. Only the first
    // report gets through, which gives one message box or one reconnect per loss.
    if (m_connectionLost) {
        return;
    }
    m_connectionLost = true;
    NetworkData* network = DynamicData::GetInstance()->GetData<NetworkData>();
    ember::EMScene* scene = RunningScene();
    const bool inMap = dynamic_cast<MapScene*>(scene) != nullptr;
    if (!network) {
        ShowConnectionLostMessage();
        return;
    }
    // Kinds count from 0, one below the states: 0 center, 1 login, 2 character, 3 game, and -1
    // before any connection. Kind 1 outside a map scene therefore asks for state 2, which
    // reconnects without a message.
    const int32_t kind = network->GetCurrentKind();
    if (kind > kConnectionGame) {
        ShowConnectionLostMessage();
    } else if (dynamic_cast<LoadingScene*>(scene)) {
        // Tested before the kinds, so a loss during loading is shown to the player even where the
        // same kind would otherwise reconnect silently.
        ShowConnectionLostMessage();
    } else if (kind == kConnectionCenter && !inMap) {
        m_networkProcesser.SetState(1);
    } else if (kind == kConnectionLogin && !inMap) {
        m_networkProcesser.SetState(2);
    } else if (kind == kConnectionCharacter && dynamic_cast<CreateRoleScene*>(scene)) {
        // Kind 2 sends Reconnect back to the login server, state 2, with the re-login mark set and
        // the dynamic data cleared.
        Reconnect();
    } else {
        // Kind 0 or 1 in a map scene, kind 2 anywhere but character creation, kind 3, and a loss
        // before anything was connected (kind -1).
        ShowConnectionLostMessage();
    }
}

// Picks the text in rising priority: the language's general line, then the notice held by
// SystemData, then the fight's own words. The notice's reason also decides what confirming the box
// does.
void GameMain::ShowConnectionLostMessage()
{
    std::string text;
    if (LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>()) {
        text = language->GetFormatString(kConnectionLostText);
    }
    int32_t reason = kReasonReconnect;
    if (SystemData* system = DynamicData::GetInstance()->GetData<SystemData>()) {
        text = system->GetConnectionNotice();
        reason = system->GetConnectionNoticeReason();
    }
    BattleLayer* fight = BattleController::RunningBattleLayer();
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    if (fight && fight->isVisible()) {
        // Set whatever the reason is, and kept until TakeFightLostToLink reads it.
        m_fightLostToLink = true;
        const std::string fightLost = language ? language->GetFormatString(kFightLostText) : std::string();
        // For any other reason the notice stays, so the player still reads the notice itself.
        if (reason == kReasonReconnect && !fightLost.empty()) {
            text = fightLost;
        }
    }
    MessageBoxSelector selector = reason == kReasonReconnect
                                      ? messagebox_selector(GlobalConfirmCallback::OnConfirmReconnect)
                                      : messagebox_selector(GlobalConfirmCallback::OnConfirmLogout);
    ShowMessageBox(text.c_str(), GlobalConfirmCallback::GetShared(), selector, nullptr, nullptr);
    // The channel's logout answers later; its own logout callback brings the player back.
    if (ChannelManager::HasInstance()) {
        if (Channel* channel = ChannelManager::GetInstance()->GetChannel()) {
            channel->Logout();
        }
    }
    if (NewbieGuideManager::HasInstance()) {
        NewbieGuideManager::GetInstance()->HideMapGuideLayer();
        // Asked for anew, as the message box and the channel's logout came in between. A hidden
        // battle is marked as cut off but not paused.
        if (BattleLayer* battle = BattleController::RunningBattleLayer()) {
            BattleHeroManager::GetInstance()->SetConnectionLost(true);
            if (battle->isVisible()) {
                battle->SetPaused(true);
            }
        }
    }
}

unsigned int GameMain::Reconnect()
{
    NetworkData* network = DynamicData::GetInstance()->GetData<NetworkData>();
    if (!network) {
        return 0;
    }
    // Copied now, because ClearAllData below wipes the dynamic data that network belongs to.
    const int32_t kind = network->GetCurrentKind();
    if (kind > kConnectionGame) {
        return static_cast<unsigned int>(kind);
    }
    if (kind < 0) {
        // Nothing was connected yet: there is no link to restart.
        return 0;
    }
    bool changed;
    if (kind == kConnectionCenter) {
        DynamicData::GetInstance()->ClearAllData();
        changed = m_networkProcesser.SetState(1);
    } else {
        // True for kinds 2 and 3 anywhere, and for kind 1 in a map scene. Kind 1 elsewhere is a
        // login still under way and starts over as an ordinary one. The mark is set before the
        // state changes, so the processer has it when state 2 begins.
        if (kind != kConnectionLogin || dynamic_cast<MapScene*>(RunningScene())) {
            m_networkProcesser.SetReLogin(true);
        }
        DynamicData::GetInstance()->ClearAllData();
        changed = m_networkProcesser.SetState(2);
    }
    return changed ? 1u : 0u;
}

void GameMain::OnChannelLogout()
{
    if (!m_gameStatusDelegate) {
        return;
    }
    // The channel is marked as logged out before the restart, so whatever OnGameRestart sets off
    // already finds it so.
    if (Channel* channel = ChannelManager::GetInstance()->GetChannel()) {
        channel->SetLoggedIn(false);
    }
    m_gameStatusDelegate->OnGameRestart();
}

bool GameMain::Destroy()
{
    m_started = false;
    // Returns once the network thread is parked: nothing it holds is in use below.
    m_networkProcesser.SetState(0);
    // The controllers go while the managers and dynamic data still exist.
    GameControllerManager::GetInstance()->DestroyAllControllers(false);
    Network::DestroyInstance();
    MessageProcesserManager::DestroyInstance();
    GameMapManager::DestroyInstance();
    BattleManager::DestroyInstance();
    BattleHeroManager::DestroyInstance();
    EffectManager::DestroyInstance();
    SkillManager::DestroyInstance();
    CharacterManager::DestroyInstance();
    ArmatureHelper::DestroyInstance();
    BWNotificationCenter::DestroyInstance();
    ember::brightwork::BWXmlUtil::DestroyInstance();
    ember::brightwork::BWJsonUtil::DestroyInstance();
    // Cleared, not destroyed: the object stays for the next login.
    DynamicData::GetInstance()->ClearAllData();
    // Start is not called here, so the flag is restored by hand; without it Update would stop
    // after the link check and no message would be dispatched again.
    m_started = true;
    return true;
}
