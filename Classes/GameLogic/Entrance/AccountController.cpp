/*
 * Runs the account window: what is typed as name and password goes to the current channel as a
 * login or a registration, and quick login is handed to the same channel. Clicks arrive through
 * the event wedge bound in _BindWidgetEvents, and the state of other windows arrives through
 * notifications. The two text fields are shown once the window has opened and hidden when closing
 * begins. While it is open, a change in the cover list also shows or hides them. The widget
 * pointers are looked up once and tested before each use.
 */
#include "AccountController.h"

#include <cstring>

#include "BWUIButton.h"
#include "BWUIEvent.h"
#include "BWUITextField.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "ProfileData.h"

using ember::EMObject;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUITextField;
using ember::brightwork::BWUIWidget;

namespace {

// Asks HasInstance first, so a missing manager gives null like a missing channel does; callers
// test the result.
Channel* CurrentChannel()
{
    return ChannelManager::HasInstance() ? ChannelManager::GetInstance()->GetChannel() : nullptr;
}

} // namespace

AccountController::AccountController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // The first four names are those CoverList::FromNotification turns into covers; the last two
    // are compared by name in OnNotification.
    const char* const observed[] = {
        "on_communicate_opened", "on_message_box_opened", "on_communicate_closed", "on_message_box_closed",
        "close_account_controller", "close_account_controller_scale",
    };
    for (const char* name : observed) {
        AddObserver(name);
    }
}

void AccountController::_FindWidgets()
{
    m_account = FindWidgetAs<BWUITextField>("AccountWnd/AccountFrame/MainFrame/AccField");
    m_password = FindWidgetAs<BWUITextField>("AccountWnd/AccountFrame/MainFrame/PwdField");
    m_quick = FindWidgetAs<BWUIButton>("AccountWnd/AccountFrame/MainFrame/BtnQuick");
    // Both fields confirm with the login.
    BWUIWidget* login = FindWidgetAs<BWUIWidget>("AccountWnd/AccountFrame/MainFrame/BtnLogin");
    for (BWUITextField* field : { m_account, m_password }) {
        if (field) {
            field->SetConfirmButton(login);
        }
    }
}

void AccountController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    struct Binding
    {
        const char* path;
        void (AccountController::*handler)(BWUIEvent*);
    };
    const Binding bindings[] = {
        { "AccountWnd/AccountFrame/BtnClose", &AccountController::OnCloseClicked },
        { "AccountWnd/AccountFrame/MainFrame/BtnQuick", &AccountController::OnQuickClicked },
        { "AccountWnd/AccountFrame/MainFrame/BtnLogin", &AccountController::OnLoginClicked },
        { "AccountWnd/AccountFrame/MainFrame/BtnRegister", &AccountController::OnRegisterClicked },
    };
    // A path that yields no widget is skipped, and the other buttons are still bound.
    for (const Binding& b : bindings) {
        if (BWUIWidget* widget = FindWidgetAs<BWUIWidget>(b.path)) {
            m_wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, b.handler);
        }
    }
}

// Fills the fields from the first stored account, the same record EntranceController::ChooseServer
// takes the last server from. With no account both fields stay as they are.
void AccountController::_OnInit()
{
    ProfileData* profile = DynamicData::GetInstance()->GetData<ProfileData>();
    if (!m_account || !m_password || !profile || profile->GetAccounts().empty()) {
        return;
    }
    const AccountRecord& first = profile->GetAccounts().front();
    m_account->SetText(first.GetAccountName().c_str());
    m_password->SetText(first.GetPassword().c_str());
}

void AccountController::OnCloseClicked(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("AccountWnd", ember::brightwork::kBWEffectScale);
}

void AccountController::OnQuickClicked(BWUIEvent* event)
{
    // _OnOpenBegin disables this button, and a click on it while disabled gets a toast instead of
    // reaching the channel. A call without an event or sender counts as enabled.
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (sender && !sender->IsEnabled()) {
        ShowToastById(100003);
        return;
    }
    if (Channel* channel = CurrentChannel()) {
        channel->QuickLogin();
    }
}

void AccountController::OnLoginClicked(BWUIEvent*)
{
    Channel* channel = CurrentChannel();
    if (m_account && m_password && channel) {
        channel->Login(m_account->GetText(), m_password->GetText());
    }
}

void AccountController::OnRegisterClicked(BWUIEvent*)
{
    Channel* channel = CurrentChannel();
    if (m_account && m_password && channel) {
        channel->Register(m_account->GetText(), m_password->GetText());
    }
}

void AccountController::_OnOpenBegin()
{
    if (m_quick) {
        m_quick->SetEnabled(false, true, true);
    }
    GameController::_OnOpenBegin();
}

void AccountController::_OnCloseBegin()
{
    // The fields go before the base class handles the closing, so they do not stay up over it.
    ShowFields(false);
    GameController::_OnCloseBegin();
}

void AccountController::_OnOpened()
{
    ShowFields(true);
    GameController::_OnOpened();
}

void AccountController::_OnClosed()
{
    // EntranceController waits for this to show its entrance panel again.
    PostNotification("account_controller_closed", nullptr);
    GameController::_OnClosed();
}

void AccountController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void AccountController::ShowFields(bool show)
{
    if (m_account) {
        m_account->SetVisible(show);
    }
    if (m_password) {
        m_password->SetVisible(show);
    }
}

// Refreshes only when the list really changed. With kinds 8 and 21 both listed, removing 21 leaves
// 8, so the fields stay hidden until that goes too.
void AccountController::AddCover(int32_t kind)
{
    if (m_covers.Add(kind)) {
        RefreshFields();
    }
}

void AccountController::RemoveCover(int32_t kind)
{
    if (m_covers.Remove(kind)) {
        RefreshFields();
    }
}

void AccountController::RefreshFields()
{
    // A cover that goes while the window is not open must not bring the fields up; hiding them is
    // allowed at any time.
    if (m_covers.IsEmpty() && !IsOpened()) {
        return;
    }
    ShowFields(m_covers.IsEmpty());
}

void AccountController::OnNotification(const char* name, EMObject*)
{
    if (!name) {
        return;
    }
    // The sign carries the direction: "on_message_box_opened" gives 21 and adds it,
    // "on_message_box_closed" gives -21 and removes 21. Zero means the name concerns no cover.
    const int32_t cover = CoverList::FromNotification(name);
    if (cover > 0) {
        AddCover(cover);
    } else if (cover < 0) {
        RemoveCover(-cover);
    } else if (!std::strcmp(name, "close_account_controller")) {
        if (IsOpened()) {
            GameControllerManager::GetInstance()->CloseController("AccountWnd");
        }
    } else if (!std::strcmp(name, "close_account_controller_scale")) {
        // EntranceController::OnLoginSuccess posts this one after a login made with the window
        // open.
        if (IsOpened()) {
            GameControllerManager::GetInstance()->CloseControllerWithEffect("AccountWnd", ember::brightwork::kBWEffectScale);
        }
    }
}
