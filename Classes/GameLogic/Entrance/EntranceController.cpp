/*
 * Runs the entrance window from the resource update to entering the game. Its parts are the
 * sliding pictures, the loading panel with bar and text, the server choice and the login through
 * the channel. As the delegate of ResourceUpdate it turns reports into bar positions, texts and
 * question boxes, and the answers continue the update, end it or exit the game. Notifications
 * drive the rest: the server list must be in before a login is attempted, and a successful login
 * either enters the game or returns to the panel. m_state selects the panel; m_serverListDone,
 * m_sdkLoginWaiting and m_loggedIn hold back or release the login steps.
 */
#include "EntranceController.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "BWBundle.h"
#include "BWUIImageView.h"
#include "BWUIFrame.h"
#include "BWUIWindow.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "ClientDebugConfig.h"
#include "AccountCheck.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMCallFunc.h"
#include "EMDirector.h"
#include "EMFadeToEx.h"
#include "EMLightnessRestore.h"
#include "BWLog.h"
#include "EMMoveBy.h"
#include "EMNodeRGBA.h"
#include "EMSequence.h"
#include "EMSpawn.h"
#include "EMSprite.h"
#include "EntranceMessageProcesser.h"
#include "EntranceScene.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameMain.h"
#include "GameText.h"
#include "LanguageConfig.h"
#include "LoginState.h"
#include "MessageBoxController.h"
#include "MessageProcesserManager.h"
#include "ProfileData.h"

using ember::EMCoord;
using ember::EMNode;
using ember::EMObject;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

// A new picture starts about every 0.1 s and each moves for 0.25 s, so neighbouring pictures
// overlap in time.
constexpr float kIntroInterval = 0.1f;
constexpr float kIntroStepTime = 0.25f;
// Compared with both the application and the resource status. With this status, declining the
// update exits the game instead of going on without it.
constexpr uint32_t kRequiredStatus = 2;

bool Is(const char* name, const char* what)
{
    return !std::strcmp(name, what);
}

LanguageConfig* Language()
{
    return GameConfig::GetInstance()->GetConfig<LanguageConfig>();
}

Channel* CurrentChannel()
{
    return ChannelManager::HasInstance() ? ChannelManager::GetInstance()->GetChannel() : nullptr;
}

// Null when another kind of scene is running; the end of the update is then reported to nobody.
EntranceScene* RunningEntranceScene()
{
    return dynamic_cast<EntranceScene*>(ember::EMDirector::sharedDirector()->getRunningScene());
}

float Clamp(float value)
{
    return std::min(100.0f, std::max(0.0f, value));
}

} // namespace

EntranceController::EntranceController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // The order of the list is the order of appearance. The offset is where a picture starts
    // relative to its place in the layout: a target x of 400 starts at 250 here and slides right,
    // while the second group starts 150 to the right and slides left.
    for (int picture : { 1, 2, 0, 3, 4 }) {
        IntroStep step;
        step.offset = EMCoord(-150, 0);
        step.picture = picture;
        m_left.steps.push_back(step);
    }
    for (int picture : { 6, 5, 7 }) {
        IntroStep step;
        step.offset = EMCoord(150, 0);
        step.picture = picture;
        m_right.steps.push_back(step);
    }
    const char* const observed[] = {
        "get_server_list_done", "select_server_controller_closed", "account_controller_closed", "login_success",
        "close_entrance_controller", "show_entrance_characters", "on_sdk_login_success",
    };
    for (const char* name : observed) {
        AddObserver(name);
    }
}

// The update retains its delegate, so this screen outlives its window while the update may report.
EntranceController::~EntranceController() = default;

void EntranceController::_FindWidgets()
{
    m_loadingPanel = FindWidgetAs<BWUIPanel>("EntranceWnd/EntranceFrame/LoadingPanel");
    m_bar = FindWidgetAs<BWUIProgressView>("EntranceWnd/EntranceFrame/LoadingPanel/ProgressBar");
    m_loadingText = FindWidgetAs<BWUIRichLabel>("EntranceWnd/EntranceFrame/LoadingPanel/progress_text");
    for (int i = 0; i < kPictureCount; ++i) {
        char path[64];
        // The index is the number in the widget's name, so step picture 3 is "Char3".
        std::snprintf(path, sizeof(path), "EntranceWnd/EntranceFrame/Char%d", i);
        m_pictures[i] = FindWidgetAs<BWUIImageView>(path);
    }
    m_version = FindWidgetAs<BWUIRichLabel>("EntranceWnd/EntranceFrame/LabelVersion");
    m_entrancePanel = FindWidgetAs<BWUIPanel>("EntranceWnd/EntranceFrame/EntrancePanel");
    m_serverName = FindWidgetAs<BWUIRichLabel>("EntranceWnd/EntranceFrame/EntrancePanel/ServerPanel/Content/ServerName");
}

void EntranceController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    struct Binding
    {
        const char* path;
        void (EntranceController::*handler)(BWUIEvent*);
    };
    const Binding bindings[] = {
        { "EntranceWnd/EntranceFrame/EntrancePanel/ServerPanel/BtnChangeServer", &EntranceController::OnChangeServerClicked },
        { "EntranceWnd/EntranceFrame/EntrancePanel/BtnEnter", &EntranceController::OnEnterClicked },
        { "EntranceWnd/EntranceFrame/EntrancePanel/AccountPanel/BtnAccount", &EntranceController::OnAccountClicked },
    };
    for (const Binding& b : bindings) {
        if (BWUIWidget* widget = FindWidgetAs<BWUIWidget>(b.path)) {
            m_wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, b.handler);
        }
    }
}

void EntranceController::_OnInit()
{
    GameMain::GetInstance()->StartNetwork();
    if (ProfileData* profile = DynamicData::GetInstance()->GetData<ProfileData>()) {
        // Loaded here so that ChooseServer finds the accounts and their last server when the list
        // arrives.
        profile->Load();
    }
    Channel* channel = CurrentChannel();
    if (m_version && channel) {
        LanguageConfig* language = Language();
        const std::string text = language ? language->GetFormatString("100000", channel->GetAppVersionName()) : "";
        m_version->SetText(text.c_str());
    }
    PrepareIntro(m_left);
    PrepareIntro(m_right);
}

// Takes each picture's layout position as its target, then moves it to its starting point,
// transparent. It must run once per layout: a second run before the animation would take the
// shifted position as the target, turning 400 into 250. Missing pictures are skipped and get no
// target.
void EntranceController::PrepareIntro(IntroSequence& sequence)
{
    for (IntroStep& step : sequence.steps) {
        if (step.picture < 0 || step.picture >= kPictureCount || !m_pictures[step.picture]) {
            continue;
        }
        BWUIImageView* picture = m_pictures[step.picture];
        step.target = picture->getPosition();
        // The picture is set visible below but stays unseen at opacity 0 until its fade-in.
        ember::emSetOpacityRecursively(picture, 0);
        picture->setPosition(EMCoord(step.target.x + step.offset.x, step.target.y + step.offset.y));
        picture->SetVisible(true);
        if (ember::EMSprite* sprite = dynamic_cast<ember::EMSprite*>(picture->GetRenderNode())) {
            sprite->setLightness(1.0f);
        }
    }
}

void EntranceController::StartIntro(IntroSequence& sequence)
{
    if (sequence.steps.empty()) {
        return;
    }
    sequence.next = 0;
    // A full timer lets the first picture start at the next Update instead of one interval later.
    sequence.timer = kIntroInterval;
}

void EntranceController::StepIntro(IntroSequence& sequence, float dt)
{
    // INT_MAX marks a sequence that is not playing; StartIntro sets it back to 0.
    if (sequence.next == INT_MAX) {
        return;
    }
    sequence.timer += dt;
    if (sequence.timer < kIntroInterval) {
        return;
    }
    // Reset rather than reduced by the interval, so one call starts at most one picture: after a
    // frame of 0.5 s the others still follow one by one.
    sequence.timer = 0;
    if (sequence.next < static_cast<int32_t>(sequence.steps.size())) {
        const IntroStep& step = sequence.steps[sequence.next];
        // The same test as in PrepareIntro, so only steps with a stored target are played. A
        // missing picture still uses up its turn.
        if (step.picture >= 0 && step.picture < kPictureCount && m_pictures[step.picture]) {
            // Fade and movement run together; the callback follows when both are over.
            ember::EMFiniteTimeAction* fadeMove =
                ember::EMSpawn::createPair(ember::EMFadeInEx::create(kIntroStepTime),
                                           ember::EMMoveTo::create(kIntroStepTime, step.target));
            ember::EMCallFuncN* done = ember::EMCallFuncN::create(
                this, static_cast<ember::CallFuncSelectorN>(&EntranceController::OnIntroStepDone));
            m_pictures[step.picture]->runAction(ember::EMSequence::createPair(fadeMove, done));
        }
        ++sequence.next;
    } else {
        // Reached one interval after the last step: with five steps the sixth turn stops the
        // sequence.
        sequence.next = INT_MAX;
    }
}

// The action hands over the picture it ran on. Its sprite was given lightness 1 in PrepareIntro,
// and the restoring action starts only now that the picture stands in its place.
void EntranceController::OnIntroStepDone(EMNode* node)
{
    BWUIWidget* widget = dynamic_cast<BWUIWidget*>(node);
    if (!widget) {
        return;
    }
    if (ember::EMSprite* sprite = dynamic_cast<ember::EMSprite*>(widget->GetRenderNode())) {
        sprite->runAction(ember::EMLightnessRestore::create(kIntroStepTime));
    }
}

// Each sequence has its own timer and position, so both sides play at the same time.
void EntranceController::Update(float dt)
{
    StepIntro(m_left, dt);
    StepIntro(m_right, dt);
}

void EntranceController::SetEntranceState(int32_t state)
{
    // An unchanged state must not reach RefreshPanels, which would open the notice window again.
    if (state == m_state) {
        return;
    }
    m_state = state;
    RefreshPanels();
}

// State 1 shows the entrance panel and opens the notices, state 0 shows the loading panel; other
// values leave the panels as they are.
void EntranceController::RefreshPanels()
{
    if (m_state == 1) {
        ShowLoadingPanel(false);
        if (m_entrancePanel) {
            m_entrancePanel->SetVisible(true);
        }
        GameControllerManager::GetInstance()->OpenControllerWithEffect("NoticeWnd", ember::brightwork::kBWEffectScale,
                                                                       nullptr);
    } else if (m_state == 0) {
        if (m_entrancePanel) {
            m_entrancePanel->SetVisible(false);
        }
        ShowLoadingPanel(true);
    }
}

void EntranceController::ShowLoadingPanel(bool show)
{
    if (m_loadingPanel) {
        m_loadingPanel->SetVisible(show);
    }
    if (show) {
        // Showing the panel resets its text to the one used for update state 1, so no text from an
        // earlier stage remains.
        SetLoadingTextId(20100249);
    }
}

void EntranceController::SetLoadingText(const std::string& text)
{
    if (m_loadingText) {
        m_loadingText->SetText(text.c_str());
    }
}

void EntranceController::SetLoadingTextId(uint32_t id)
{
    SetLoadingText(GameText(id));
}

// The other methods move the bar through here, so it stays within 0 to 100 whatever they compute.
void EntranceController::SetBar(float value)
{
    if (m_bar) {
        m_bar->SetPercentage(Clamp(value), true);
    }
}

void EntranceController::SetUpdateProgress(float percent)
{
    if (!m_bar) {
        return;
    }
    ClientDebugConfig* debug = GameConfig::GetInstance()->GetConfig<ClientDebugConfig>();
    float value = percent;
    // While m_updatePhase is set, progress fills only the first half of the bar: 80 percent shows
    // as 40. BeginResourceUpdate clears the flag, and with the debug switch for ignoring the
    // update the value is not halved either.
    if (!(debug && debug->IsIgnoreUpdate()) && m_updatePhase) {
        value = percent * 50.0f / 100.0f;
    }
    SetBar(value);
}

// Works once per set flag: a second call finds m_updatePhase cleared and does nothing.
void EntranceController::BeginResourceUpdate()
{
    if (!m_updatePhase) {
        return;
    }
    m_updatePhase = false;
    ResourceUpdate* update = ResourceUpdate::GetInstance();
    // The delegate is set before the start, so that the first report already has a receiver.
    update->SetDelegate(this);
    update->Start();
}

void EntranceController::_OnOpened()
{
    // Each opening demands a new login before Enter leads into the game.
    m_loggedIn = false;
    // Called directly because SetEntranceState would do nothing when the state has not changed
    // since the last opening.
    RefreshPanels();
    PostNotification("on_entrance_controller_opened", nullptr);
    GameController::_OnOpened();
    // A fight the lost link took with it: the box comes first, any box of the update check after it.
    if (GameMain::GetInstance()->TakeFightLostToLink()) {
        ShowMessageBoxById(GameMain::kFightLostText, nullptr, nullptr, nullptr, nullptr);
    }
    // Sets the channel SDK up; Enter's user view needs it. Repeated calls are harmless.
    if (Channel* channel = CurrentChannel()) {
        channel->InitSDK();
    }
}

void EntranceController::_OnCloseBegin()
{
    m_loggedIn = false;
    GameController::_OnCloseBegin();
}

void EntranceController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void EntranceController::OnNotification(const char* name, EMObject*)
{
    if (!name) {
        return;
    }
    GameControllerManager* screens = GameControllerManager::GetInstance();
    if (Is(name, "get_server_list_done")) {
        // The server is chosen before a waiting login is released, so the login finds a selected
        // server.
        ChooseServer();
        m_serverListDone = true;
        if (m_sdkLoginWaiting) {
            // Cleared before the login, so that a later server list does not send the token again.
            m_sdkLoginWaiting = false;
            LoginWithSDKToken();
        }
    } else if (Is(name, "select_server_controller_closed")) {
        const ServerRecord& server = LoginState::Get().GetSelectedServer();
        ShowServer(server.GetServerNumber(), server);
        if (m_entrancePanel) {
            m_entrancePanel->SetVisible(true);
        }
    } else if (Is(name, "account_controller_closed")) {
        if (m_entrancePanel) {
            m_entrancePanel->SetVisible(true);
        }
    } else if (Is(name, "login_success")) {
        OnLoginSuccess();
    } else if (Is(name, "close_entrance_controller")) {
        if (IsOpened()) {
            screens->CloseController("EntranceWnd");
        }
    } else if (Is(name, "show_entrance_characters")) {
        StartIntro(m_left);
        StartIntro(m_right);
    } else if (Is(name, "on_sdk_login_success")) {
        // After a logout the channel's own login view is up before the entrance has its server
        // list, so before the login server is connected: the token goes once the list is in.
        if (m_serverListDone) {
            LoginWithSDKToken();
        } else {
            m_sdkLoginWaiting = true;
        }
    }
}

// With the account window open, the login only closes that window and the player stays at the
// entrance; m_loggedIn then lets Enter go straight into the game. Without it the game is entered
// at once if the selected server allows it.
void EntranceController::OnLoginSuccess()
{
    m_loggedIn = true;
    GameControllerManager* screens = GameControllerManager::GetInstance();
    if (screens->HasController("AccountWnd")) {
        ember::brightwork::BWUIController* account = screens->GetController("AccountWnd");
        if (account && account->IsOpened()) {
            // The waiting window is taken down on the two ways that stay here; on the way into the
            // game it is not hidden by this method.
            HideCommunicateWindow(kCommunicateLogin);
            PostNotification("close_account_controller_scale", nullptr);
            return;
        }
    }
    if (CheckServerEnterable(LoginState::Get().GetSelectedServer())) {
        PostNotification("enter_game", nullptr);
    } else {
        HideCommunicateWindow(kCommunicateLogin);
    }
}

void EntranceController::OnEnterClicked(BWUIEvent*)
{
    if (m_loggedIn) {
        PostNotification("enter_game", nullptr);
        return;
    }
    // Not logged in yet: Enter does the same as the account button, and OnLoginSuccess carries on
    // from there.
    OnAccountClicked(nullptr);
}

void EntranceController::OnAccountClicked(BWUIEvent*)
{
    Channel* channel = CurrentChannel();
    if (!channel) {
        return;
    }
    if (channel->IsLoggedIn()) {
        // The channel already has its user, so only the login to the game is left to do.
        LoginWithSDKToken();
    } else {
        ShowChannelUserView();
    }
}

void EntranceController::OnChangeServerClicked(BWUIEvent*)
{
    // The panel gives way to the server window and comes back with
    // "select_server_controller_closed".
    if (m_entrancePanel) {
        m_entrancePanel->SetVisible(false);
    }
    GameControllerManager::GetInstance()->OpenControllerWithEffect("SelectServerWnd", ember::brightwork::kBWEffectScale,
                                                                   nullptr);
}

void EntranceController::LoginWithSDKToken()
{
    Channel* channel = CurrentChannel();
    // The SDK must be set up and have a logged-in user; otherwise the call has no effect and
    // m_loggedIn stays as it was.
    if (channel && channel->IsSDKInited() && channel->IsLoggedIn()) {
        channel->SDKLogin();
    }
}

void EntranceController::ShowChannelUserView()
{
    Channel* channel = CurrentChannel();
    // Without the server list no login is offered yet, so an early click has no effect.
    if (!m_serverListDone || !channel) {
        return;
    }
    if (channel->IsSDKInited()) {
        channel->ShowUserCenter();
        return;
    }
    // No channel SDK to log in with: the game's own accounts on its login server. The panel shows
    // again when the account screen has closed.
    if (m_entrancePanel) {
        m_entrancePanel->SetVisible(false);
    }
    GameControllerManager::GetInstance()->OpenControllerWithEffect("AccountWnd", ember::brightwork::kBWEffectScale,
                                                                   nullptr);
}

// Prefers the last server of the first stored account and falls back to the final entry of the
// list. With ids 3, 5 and 9, a last server of 5 selects 5, while 7 is not found and selects 9. An
// empty list leaves the selection untouched.
void EntranceController::ChooseServer()
{
    EntranceMessageProcesser* entrance = MessageProcesserManager::GetInstance()->GetProcesser<EntranceMessageProcesser>();
    if (!entrance || entrance->GetServerList().empty()) {
        return;
    }
    const std::vector<ServerRecord>& list = entrance->GetServerList();
    const ServerRecord* chosen = nullptr;
    ProfileData* profile = DynamicData::GetInstance()->GetData<ProfileData>();
    if (profile && !profile->GetAccounts().empty()) {
        const int32_t last = profile->GetAccounts().front().GetLastServer();
        for (const ServerRecord& record : list) {
            if (static_cast<int32_t>(record.GetServerId()) == last) {
                chosen = &record;
                break;
            }
        }
    }
    if (!chosen) {
        chosen = &list.back();
    }
    LoginState& state = LoginState::Get();
    // Record and id are set together, so that the two parts of the login state name the same
    // server.
    state.SetSelectedServer(*chosen);
    state.SetSelectedServerId(chosen->GetServerId());
    ShowServer(chosen->GetServerNumber(), *chosen);
}

void EntranceController::ShowServer(uint16_t number, const ServerRecord& record)
{
    if (!m_serverName) {
        return;
    }
    // Cleared first, so a server with number 0 or an empty name leaves the label blank instead of
    // showing the previous server.
    m_serverName->ClearText();
    const std::string name = record.GetName();
    if (number != 0 && !name.empty()) {
        m_serverName->SetText(GameText(20000001, static_cast<uint32_t>(number), name.c_str()).c_str());
    }
}

// ---- the resource update's reports ----

void EntranceController::OnStateChanged(int state)
{
    // These stages have fixed bar positions of 60, 65 and 68, between the 55 of an application
    // update and the 70 where file checking begins. Other states change neither text nor bar.
    switch (state) {
    case 1:
        SetLoadingTextId(20100249);
        break;
    case 5:
        SetLoadingTextId(20100258);
        SetBar(60);
        break;
    case 7:
        SetLoadingTextId(20100258);
        SetBar(65);
        break;
    case 8:
        SetLoadingTextId(20100258);
        SetBar(68);
        break;
    default:
        break;
    }
}

void EntranceController::OnCheckProgress(int checked, int total)
{
    // A count of 0 would divide by zero: the bar stays.
    if (total == 0) {
        return;
    }
    // Checking fills the bar from 70 to 100: 50 of 200 files are 25 percent, which gives 70 + 7.5
    // = 77.5.
    SetBar(70.0f + 0.3f * (static_cast<float>(checked) * 100.0f / static_cast<float>(total)));
}

void EntranceController::OnCheckFinished(int filesToDownload, int64_t bytesToDownload, int resStatus)
{
    ResourceUpdate* update = ResourceUpdate::GetInstance();
    // Nothing to fetch: the resources are marked as not updated and the download step is started
    // without asking the player.
    if (filesToDownload == 0) {
        update->SetUpdated(false);
        update->StartDownload();
        return;
    }
    SetLoadingTextId(20100260);
    SetBar(100);
    const int64_t bytes = bytesToDownload > 0 ? bytesToDownload : 0;
    // Sizes use decimal units: 2,500,000 bytes become 2.5 with the text for millions, 850,000
    // become 850 with the one for thousands. Exactly 1,000,000 still counts as 1000 thousands.
    const bool millions = bytes >= 1000001;
    const double size = millions ? static_cast<double>(bytes) / 1000000.0 : static_cast<double>(bytes) / 1000.0;
    const bool required = static_cast<uint32_t>(resStatus) == kRequiredStatus;
    const uint32_t textId = required ? (millions ? 20100261 : 20100262) : (millions ? 20100253 : 20100257);
    BWBundle* bundle = BWBundle::Create();
    // Travels with the box, so that OnCompareAnswer knows whether declining means leaving the
    // game.
    bundle->PutUInt32("resCode", static_cast<uint32_t>(resStatus));
    ShowEntranceBox(GameText(textId, static_cast<double>(size)),
                    messagebox_selector(EntranceController::OnCompareAnswer), GameText(20100269),
                    GameText(required ? 20100271 : 20100270), bundle, 1);
}

void EntranceController::OnFileDownloadProgress(const std::string&, int, int filesTotal, int64_t bytesDone,
                                                int64_t bytesTotal)
{
    // A total of 0 would divide by zero: the bar stays.
    if (filesTotal == 0 || bytesTotal <= 0) {
        return;
    }
    // Capped at the total, so the percentage in the text cannot pass 100 either.
    const double done = static_cast<double>(std::min(bytesDone, bytesTotal));
    const float p = static_cast<float>(done * 100.0 / static_cast<double>(bytesTotal));
    SetLoadingText(GameText(20100250, static_cast<double>(p)));
    SetUpdateProgress(p);
}

void EntranceController::OnInstallStarted(int filesToInstall)
{
    if (filesToInstall == 0) {
        return;
    }
    char percent[32];
    // The same format as in OnInstallProgress, so the text begins at "0.0%" and keeps its form as
    // it counts up.
    std::snprintf(percent, sizeof(percent), "%0.1f%%", 0.0);
    SetLoadingText(GameText(20100251) + percent);
    SetUpdateProgress(0);
}

void EntranceController::OnInstallProgress(int filesInstalled, int filesToInstall)
{
    if (filesToInstall == 0) {
        return;
    }
    // 3 of 8 files give 37.5, shown as "37.5%" and passed to the bar.
    const float p = static_cast<float>(filesInstalled) * 100.0f / static_cast<float>(filesToInstall);
    char percent[32];
    std::snprintf(percent, sizeof(percent), "%0.1f%%", static_cast<double>(p));
    SetLoadingText(GameText(20100251) + percent);
    SetUpdateProgress(p);
}

// The update's own end: fills the bar and tells the scene whether resources changed.
void EntranceController::OnUpdateFinished()
{
    SetLoadingTextId(20100252);
    SetBar(100);
    if (EntranceScene* scene = RunningEntranceScene()) {
        scene->OnResourceUpdateDone(ResourceUpdate::GetInstance()->HasUpdatedResources());
    }
}

// Ends the update stage after an answer in a box. Unlike OnUpdateFinished it leaves the bar where
// it stands.
void EntranceController::FinishUpdate()
{
    SetLoadingTextId(20100252);
    if (EntranceScene* scene = RunningEntranceScene()) {
        scene->OnResourceUpdateDone(ResourceUpdate::GetInstance()->HasUpdatedResources());
    }
}

void EntranceController::OnAppUpdateAvailable(int appStatus, const char* appUrl)
{
    SetLoadingTextId(20100259);
    SetBar(55);
    const bool required = static_cast<uint32_t>(appStatus) == kRequiredStatus;
    BWBundle* bundle = BWBundle::Create();
    // Address and status are kept in the bundle for OnAppUpdateAnswer; a null address is stored as
    // an empty string.
    bundle->PutString("appUrl", appUrl ? appUrl : "");
    bundle->PutUInt32("appCode", static_cast<uint32_t>(appStatus));
    ShowEntranceBox(GameText(required ? 20100268 : 20100254), messagebox_selector(EntranceController::OnAppUpdateAnswer),
                    GameText(20100269), GameText(required ? 20100271 : 20100270), bundle, 1);
}

void EntranceController::OnUpdateInfoFailed()
{
    SetLoadingTextId(20100265);
    // No bundle is needed for the answer itself; ShowEntranceBox makes one, because HideBox finds
    // the box through it.
    ShowEntranceBox(GameText(20100255), messagebox_selector(EntranceController::OnCheckErrorAnswer), "", "", nullptr, 0);
}

void EntranceController::OnListDownloadFailed(int resStatus)
{
    SetLoadingTextId(20100264);
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt32("resCode", static_cast<uint32_t>(resStatus));
    const bool required = static_cast<uint32_t>(resStatus) == kRequiredStatus;
    // A full disk is the player's to mend: the box says so instead of "try again later".
    const bool diskFull = ResourceUpdate::GetInstance()->IsDiskFull();
    // Two questions pick the text: a full disk gives 20100267 or 20100266, another failure
    // 20100263 or 20100256, the first of each pair for a required update.
    const uint32_t textId = diskFull ? (required ? 20100267 : 20100266) : (required ? 20100263 : 20100256);
    ShowEntranceBox(GameText(textId), messagebox_selector(EntranceController::OnResourceErrorAnswer), "", "", bundle, 0);
}

void EntranceController::OnFileDownloadFailed(int resStatus)
{
    OnListDownloadFailed(resStatus);
}

// Shows a question in the shared message box and sends the answer to the given method of this
// screen. The box pointer is added to the bundle, which comes back as the answer's user object.
void EntranceController::ShowEntranceBox(const std::string& text, MessageBoxSelector answer, const std::string& yes,
                                         const std::string& cancel, BWBundle* bundle, int type)
{
    GameControllerManager* screens = GameControllerManager::GetInstance();
    MessageBoxController* box = dynamic_cast<MessageBoxController*>(screens->GetController("MessageBoxWnd"));
    if (!box) {
        BW_LOG_ERROR("EntranceController: no message box; the update waits");
        return;
    }
    if (!bundle) {
        bundle = BWBundle::Create();
    }
    // HideBox reads this pointer back with an unchecked cast, so it must be stored as a
    // MessageBoxController pointer under this same key.
    bundle->PutPointer("message_box_ctrl", box);
    // An earlier answer here hid the box's window; a box shown in it again must be seen.
    if (box->GetWindow()) {
        box->GetWindow()->SetVisible(true);
    }
    MessageBoxCallback callback;
    callback.target = this;
    callback.selector = answer;
    box->Show(text.c_str(), type, callback, yes.c_str(), "", cancel.c_str(), bundle);
}

// Hides the box that ShowEntranceBox noted in the bundle, with its frame too if asked. Without a
// bundle or a noted box nothing happens.
void EntranceController::HideBox(BWBundle* bundle, bool frameToo)
{
    MessageBoxController* box = bundle ? static_cast<MessageBoxController*>(bundle->GetPointer("message_box_ctrl")) : nullptr;
    if (!box) {
        return;
    }
    if (frameToo && box->GetFrame()) {
        box->GetFrame()->SetVisible(false);
    }
    if (box->GetWindow()) {
        box->GetWindow()->SetVisible(false);
    }
}

void EntranceController::OnCompareAnswer(int, int button, const char*, EMObject* user)
{
    BWBundle* bundle = dynamic_cast<BWBundle*>(user);
    if (!bundle) {
        return;
    }
    const uint32_t status = bundle->GetUInt32("resCode");
    HideBox(bundle, false);
    // Button 2 declines and 0 accepts; any other value only hides the box.
    if (button == 2) {
        if (status == kRequiredStatus) {
            if (Channel* channel = CurrentChannel()) {
                channel->ExitGame();
            }
            return;
        }
        // An optional update was declined: nothing counts as updated, and the entrance goes on
        // with the resources it has.
        ResourceUpdate::GetInstance()->SetUpdated(false);
        FinishUpdate();
    } else if (button == 0) {
        ResourceUpdate::GetInstance()->StartDownload();
    }
}

void EntranceController::OnAppUpdateAnswer(int, int button, const char*, EMObject* user)
{
    BWBundle* bundle = dynamic_cast<BWBundle*>(user);
    if (!bundle) {
        return;
    }
    HideBox(bundle, true);
    const uint32_t status = bundle->GetUInt32("appCode");
    Channel* channel = CurrentChannel();
    if (button == 0) {
        const char* url = bundle->GetString("appUrl");
        // This build's channel opens no address (answers false): the update goes on as after BtnC,
        // instead of waiting for ever.
        if (channel && channel->OpenURL(url ? url : "")) {
            // The address is open: nothing further is started from here, and the resource check
            // does not follow.
            return;
        }
        BW_LOG_ERROR("EntranceController: the application address could not be opened; going on");
    } else if (button != 2) {
        return;
    }
    // Reached after declining or when the address did not open. A required update exits the game;
    // an optional one goes on to the resource check.
    if (status == kRequiredStatus) {
        if (channel) {
            channel->ExitGame();
        }
        return;
    }
    ResourceUpdate::GetInstance()->CheckResources();
}

void EntranceController::OnCheckErrorAnswer(int, int button, const char*, EMObject* user)
{
    if (button != 0) {
        return;
    }
    // A user object that is no bundle becomes null, which HideBox accepts, so the update stage
    // ends in either case.
    HideBox(dynamic_cast<BWBundle*>(user), false);
    FinishUpdate();
}

void EntranceController::OnResourceErrorAnswer(int, int button, const char*, EMObject* user)
{
    BWBundle* bundle = dynamic_cast<BWBundle*>(user);
    if (button != 0 || !bundle) {
        return;
    }
    HideBox(bundle, false);
    // After a failed download a required update cannot be passed over, so the game exits;
    // otherwise the entrance goes on without it.
    if (bundle->GetUInt32("resCode") == kRequiredStatus) {
        if (Channel* channel = CurrentChannel()) {
            channel->ExitGame();
        }
        return;
    }
    FinishUpdate();
}
