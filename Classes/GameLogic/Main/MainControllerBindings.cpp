// The main screen's binding half: the widgets it keeps and what each of its buttons does.
#include "MainController.h"

#include <string>

#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIFrame.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMClock.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "LeadingActor.h"
#include "ActivityMessageProcesser.h"
#include "MessageProcesserManager.h"
#include "Network.h"
#include "NewbieGuideManager.h"
#include "ProfileData.h"

using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIWidget;

namespace {

constexpr uint32_t kOpPlayerTest = 15001;
// Names the waiting window that OnActivityButton shows. The number given on showing is also the
// one needed to hide it, as CheckGuide does with its own.
constexpr int kCommunicateActivity = 17;

// Puts the common root in front, so the paths in this file stay relative to the main frame:
// "CharInfo/Nick" becomes "MainWnd/MainFrame/CharInfo/Nick".
std::string Path(const char* tail)
{
    return std::string("MainWnd/MainFrame/") + tail;
}

template <class T>
T* Find(const char* tail)
{
    // The temporary string from Path lives until the end of this full expression, so its pointer
    // is valid for the whole lookup but must not be kept afterwards.
    return FindWidgetAs<T>(Path(tail).c_str());
}

// Made on first use, as the guide's records may come before or after the screen opens.
NewbieGuideManager* Guide()
{
    return NewbieGuideManager::GetInstance();
}

// The handlers test the result for null and then let the click pass without sending anything.
CharacterMessageProcesser* CharacterProcesser()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
}

ActivityMessageProcesser* ActivityProcesser()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<ActivityMessageProcesser>();
}

} // namespace

// Fills the widget members only. _BindWidgetEvents looks its buttons up again by path instead of
// using these members, so renaming a widget in the layout can mean a change in both places;
// "activityBg/BtnPray", for one, stands in both.
void MainController::_FindWidgets()
{
    using namespace ember::brightwork;
    m_menuBar = Find<BWUIMenuBar>("MenuBar");
    m_btnVip = Find<BWUIButton>("CharInfo/BtnVip");
    m_avatar = Find<BWUIImageView>("CharInfo/CharAvatar");
    m_handleArrow = Find<BWUIImageView>("HandleArrow");
    m_level = Find<BWUIAtlasLabel>("ExpFrame/Level");
    m_nick = Find<BWUIRichLabel>("CharInfo/Nick");
    m_mapName = Find<BWUIRichLabel>("MapName");
    m_gold = Find<BWUIRichLabel>("CharInfo/Gold");
    m_silver = Find<BWUIRichLabel>("CharInfo/Silver");
    m_expBar = Find<BWUIProgressView>("ExpBar");
    m_strengthBar = Find<BWUIProgressView>("StateInfo/StrengthPanel/ProgressBar");
    m_strengthLabel = Find<BWUIRichLabel>("StateInfo/StrengthPanel/LabelStrength");
    m_chatTable = Find<BWUITableView>("ChatTable");
    m_mailBadge = Find<BWUIPanel>("StateInfo/MailNum");
    m_mailCount = Find<BWUIAtlasLabel>("StateInfo/MailNum/LabelMailNum");
    m_btnDailySign = Find<BWUIButton>("activityBg/BtnDailySign");
    m_btnPray = Find<BWUIButton>("activityBg/BtnPray");
    m_btnMidasHand = Find<BWUIButton>("activityBg/BtnMidasHand");
    m_btnActivity = Find<BWUIButton>("activityBg/BtnActivity");
    m_btnMonthCard = Find<BWUIButton>("activityBg/BtnMonthCard");
    // With kSlotCount at 7 this looks up pos_0 to pos_6; raising the count needs matching panels
    // in the layout.
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string slot = "activityBg/pos_" + std::to_string(i);
        m_slots[i] = Find<BWUIPanel>(slot.c_str());
    }
    m_dailySignHint = Find<BWUIImageView>("activityBg/BtnDailySign/ImgDailySignHint");
    m_prayHint = Find<BWUIImageView>("activityBg/BtnPray/ImgPrayHint");
    m_copyCircle = Find<BWUIPanel>("CopyInfo/BtnCopyCircle");
    m_activityHint = Find<BWUIImageView>("activityBg/BtnActivity/ImgHint");
    m_vipInfo = Find<BWUIPanel>("CharInfo/VipInfo");
    m_autoPath = Find<BWUIAnimation>("CommunicateAutoPath");
    m_btnChannelCenter = Find<BWUIButton>("BtnChannelCenter");
}

// Attaches the click handlers from one table of relative paths and member functions. Several
// widgets may share a handler, as SilverAdd and BtnMidasHand do, so a handler can't assume which
// button was pressed.
void MainController::_BindWidgetEvents()
{
    // The handlers in the table are member function pointers, which need an object to be called
    // on; the wedge gets this controller before the first of them is added.
    m_wedge.SetOwner(this);
    struct Binding
    {
        const char* path;
        void (MainController::*handler)(BWUIEvent*);
    };
    // A second binding of a widget replaces the first, so the doubled rows act once.
    const Binding bindings[] = {
        { "CharInfo/BtnRecharge", &MainController::OnRechargeButton },
        { "CharInfo/BtnRecharge", &MainController::OnRechargeButton },
        { "CopyInfo/BtnCopy", &MainController::OnCopyButton },
        { "CharInfo/BtnPlayerTest", &MainController::OnPlayerTestButton },
        { "CharInfo/BtnMario", &MainController::OnMarioButton },
        { "BtnChat", &MainController::OnChatButton },
        { "StateInfo/BtnMail", &MainController::OnMailButton },
        { "activityBg/BtnDailySign", &MainController::OnDailySignButton },
        { "activityBg/BtnPray", &MainController::OnPrayButton },
        { "activityBg/BtnMidasHand", &MainController::OnMidasButton },
        { "activityBg/BtnMidasHand", &MainController::OnMidasButton },
        { "CharInfo/SilverAdd", &MainController::OnMidasButton },
        { "activityBg/BtnActivity", &MainController::OnActivityButton },
        { "activityBg/BtnMonthCard", &MainController::OnMonthCardButton },
        { "CharInfo/BtnRole", &MainController::OnRoleButton },
        { "StateInfo/BtnBuyStrength", &MainController::OnBuyStrengthButton },
        { "StateInfo/StrengthPanel/StrengthAdd", &MainController::OnBuyStrengthButton },
        { "BtnChannelCenter", &MainController::OnChannelCenterButton },
    };
    for (const Binding& b : bindings) {
        // A path that finds no widget is skipped, so one missing button doesn't keep the rows
        // after it from being bound.
        if (BWUIWidget* widget = Find<BWUIWidget>(b.path)) {
            m_wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, b.handler);
        }
    }
}

void MainController::Open(const char* window)
{
    GameControllerManager::GetInstance()->OpenControllerWithEffect(window, ember::brightwork::kBWEffectScale, nullptr);
}

void MainController::OnRechargeButton(BWUIEvent*)
{
    Open("RechargeWnd");
}

void MainController::OnCopyButton(BWUIEvent*)
{
    // The dungeon window is asked for before the guide moves on, so the step that follows begins
    // after the open call, not before it.
    Open("CopyWnd");
    OnDungeonButton();
}

// Moves the opening guide on when the dungeon button is what its current step waits for. With no
// active guide, with a guide other than 0 or at a step not named below, the click leaves the guide
// untouched.
void MainController::OnDungeonButton()
{
    NewbieGuideManager* guide = Guide();
    if (!guide || !guide->IsGuideActive() || guide->GetGuideId() != 0) {
        return;
    }
    // Read once, before NextStep can change it: the test for 71 further down must see the step at
    // which the button was pressed.
    const unsigned int step = guide->GetStepId();
    // CheckGuide can start the guide at step 10 and StartGuideRow at kChestLeadStep, so both
    // entries need this click to get any further. These two go on without asking whether a next
    // step exists.
    if (step == 10 || step == kChestLeadStep) {
        guide->NextStep();
    } else if (step == 31 || step == 71) {
        // Steps 31 and 71 may be the last of their run. If nothing follows, the guide layer is
        // cleared instead, so that it doesn't stay over the screen.
        if (guide->HasNextStep()) {
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
        }
        if (step == 71) {
            guide->HideDialog();
        }
    }
}

void MainController::OnPlayerTestButton(BWUIEvent*)
{
    // What 15001 does is the server's to decide.
    const uint32_t operation = kOpPlayerTest;
    // The body is just the four bytes of the operation number, without a surrounding struct.
    SendMessageEx(CharacterMessageProcesser::kRequestType, &operation, static_cast<int32_t>(sizeof(operation)));
}

void MainController::OnMarioButton(BWUIEvent*)
{
    Open("MarioWnd");
}

void MainController::OnChatButton(BWUIEvent*)
{
    Open("ChatWnd");
}

void MainController::OnMailButton(BWUIEvent*)
{
    Open("MailWnd");
}

void MainController::OnDailySignButton(BWUIEvent*)
{
    Open("DaySignWnd");
}

void MainController::OnPrayButton(BWUIEvent*)
{
    Open("LotteryWnd");
}

// Serves both the midas button and the SilverAdd button. It only sends the request for the info
// and opens no window itself.
void MainController::OnMidasButton(BWUIEvent*)
{
    if (CharacterMessageProcesser* processer = CharacterProcesser()) {
        processer->RequestMidasInfo();
    }
}

void MainController::OnActivityButton(BWUIEvent*)
{
    if (ActivityMessageProcesser* processer = ActivityProcesser()) {
        processer->RequestActivity(9107);
        // Shown only after a request has gone out; without a processer there would be no reply to
        // wait for.
        ShowCommunicateWindow(kCommunicateActivity, kRequestTimeOut);
    }
}

// Sends the activity request first, whatever the local data holds, then stamps the current time
// into the leading actor's stored profile and lays the activity buttons out again.
void MainController::OnMonthCardButton(BWUIEvent*)
{
    if (ActivityMessageProcesser* processer = ActivityProcesser()) {
        processer->RequestActivity(9107);
    }
    // HasInstance is asked first, so the manager is only fetched when it already exists.
    LeadingActor* actor = CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
    ProfileData* profiles = DynamicData::GetInstance()->GetData<ProfileData>();
    AccountRecord* account = profiles ? profiles->GetCurrentAccount() : nullptr;
    // Reads as (account && actor) ? lookup : nullptr. A missing account, a missing actor or an
    // account without a profile for this id all end in the same early return.
    ProfileRecord* profile = account && actor ? account->GetProfile(actor->GetDbId()) : nullptr;
    if (!profile) {
        return;
    }
    ember::emTimeval now;
    ember::EMClock::gettimeofday(&now, nullptr);
    // Keeps whole seconds only, cut to the 32 bits of the record; the microseconds are dropped.
    profile->lastLoginTime = static_cast<uint32_t>(now.tv_sec);
    profiles->Save();
    // Comes after the stamp, so the layout runs with the profile already up to date.
    LayoutActivityButtons();
}

// Moves guide 5, which StartGuideRow starts, on from whichever step it is at, then opens the role
// window. The window opens with or without a guide.
void MainController::OnRoleButton(BWUIEvent*)
{
    NewbieGuideManager* guide = Guide();
    if (guide && guide->IsGuideActive() && guide->GetGuideId() == 5) {
        // The dialogue is closed before the guide moves on, so this call can't close a line that
        // belongs to the next step.
        guide->HideDialog();
        if (guide->HasNextStep()) {
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
        }
    }
    Open("RoleWnd");
}

// Shared by BtnBuyStrength and the StrengthAdd button beside the bar; like the midas handler it
// only asks for the info.
void MainController::OnBuyStrengthButton(BWUIEvent*)
{
    if (CharacterMessageProcesser* processer = CharacterProcesser()) {
        processer->RequestStrengthBuyInfo();
    }
}

void MainController::OnChannelCenterButton(BWUIEvent*)
{
    // Without a channel the button does nothing.
    if (Channel* channel = ChannelManager::GetInstance()->GetChannel()) {
        channel->ShowAccountSettings();
    }
}
