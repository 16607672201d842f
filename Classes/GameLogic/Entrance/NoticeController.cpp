/*
 * Loads a configured web page into a popup and keeps it hidden while another window lies over it.
 * Opening the window runs LoadPage, which builds the address and hands it to the web view.
 * Separately, the cover notifications fill m_covers, and UpdateWebView turns that list into the
 * page's visibility. Both paths use the same rule: the page is visible only while m_covers is
 * empty.
 */
#include "NoticeController.h"

#include "BWFormat.h"
#include "BWUIWebView.h"
#include "BaseDataConfig.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "CommonWidgetLookup.h"
#include "BWLog.h"
#include "GameConfig.h"
#include "GameControllerManager.h"

using ember::EMObject;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIWebView;
using ember::brightwork::BWUIWidget;

NoticeController::NoticeController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // Observed from construction, so windows that open before the notice does are already in
    // m_covers when LoadPage first reads it.
    AddObserver("on_communicate_opened");
    AddObserver("on_communicate_closed");
    AddObserver("on_message_box_opened");
    AddObserver("on_message_box_closed");
}

void NoticeController::_FindWidgets()
{
    m_page = FindWidgetAs<BWUIWebView>("NoticeWnd/NoticeFrame/NoticePage");
}

void NoticeController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>("NoticeWnd/NoticeFrame/BtnClose")) {
        m_wedge.AddEventHandler(close, ember::brightwork::BWUIEventType::Click, &NoticeController::OnCloseClicked);
    }
}

void NoticeController::OnCloseClicked(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("NoticeWnd", ember::brightwork::kBWEffectScale);
}

void NoticeController::UpdateWebView()
{
    // With no covers left and the notice not open, the page must stay as it is: showing it would
    // put it on screen without its window. Hiding it is allowed in either state.
    if (m_covers.IsEmpty() && !IsOpened()) {
        return;
    }
    if (m_page) {
        m_page->SetVisible(m_covers.IsEmpty());
    }
}

bool NoticeController::LoadPage()
{
    Channel* channel = ChannelManager::HasInstance() ? ChannelManager::GetInstance()->GetChannel() : nullptr;
    if (!m_page || !channel) {
        return false;
    }
    // Shown only when nothing covers it: the page would lie over the popup.
    m_page->SetVisible(m_covers.IsEmpty());
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    const char* format = base ? base->GetString("NOTICE_PAGE_URL", "") : "";
    if (!format || !*format) {
        return false;
    }
    // The format comes from an updatable file: it gets exactly one unsigned argument, and a format
    // that does not fit it loads nothing.
    char address[kAddressSize];
    // The cast gives the format its argument with exactly the unsigned 32-bit type it has to
    // match.
    const uint32_t gameId = static_cast<uint32_t>(channel->GetGameId());
    // Any result other than 0 counts as failure, and the buffer isn't used then.
    if (ember::brightwork::BWFormat(address, sizeof(address), format, gameId) != 0) {
        BW_LOG_ERROR("NoticeController: NOTICE_PAGE_URL does not take one number; no page loaded");
        return false;
    }
    // Stored only once the address is complete, so after a failed load GetLoadedAddress still
    // returns the previous one.
    m_address = address;
    m_page->SetURL(address);
    return true;
}

void NoticeController::_OnOpened()
{
    // The result is ignored on purpose of flow: the window finishes opening even when no page
    // could be loaded.
    LoadPage();
    GameController::_OnOpened();
}

void NoticeController::_OnCloseBegin()
{
    if (m_page) {
        // Hidden when closing begins, not when it ends: the page lies above the game's drawing and
        // would otherwise stay in view during the closing effect.
        m_page->SetVisible(false);
    }
    GameController::_OnCloseBegin();
}

void NoticeController::_OnClosed()
{
    PostNotification("on_notice_controller_closed", nullptr);
    GameController::_OnClosed();
}

void NoticeController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void NoticeController::OnNotification(const char* name, EMObject*)
{
    // The sign carries the action and the size names the cover: 2 adds cover 2, -2 removes cover
    // 2, and 0 means the notification isn't about covers. The page is updated only when Add or
    // Remove returns true.
    const int32_t cover = CoverList::FromNotification(name);
    if (cover > 0 ? m_covers.Add(cover) : cover < 0 ? m_covers.Remove(-cover) : false) {
        UpdateWebView();
    }
}
