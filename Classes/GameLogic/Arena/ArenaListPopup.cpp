/*
 * Carries a list popup from request to display, with the subclass supplying Request and the grid's
 * rows. The constructor subscribes to the reply, _OnInit hides the mask, _OnOpened sends the
 * request, and OnNotification reveals the mask and reloads the grid. _FindWidgets has to run
 * before these steps, which skip a widget that was not found.
 */
#include "ArenaListPopup.h"

#include "ArenaCommon.h"
#include "ArenaData.h"
#include "ArenaMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameControllerManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

// A null windowId becomes an empty string, since a std::string cannot be built from null.
ArenaListPopup::ArenaListPopup(const char* layoutFile, const char* windowId, BWBundle* bundle, const char* panel,
                               const char* grid, const char* replyNotification)
    : GameController(layoutFile, windowId, bundle), m_window(windowId ? windowId : ""), m_panel(panel),
      m_gridName(grid), m_reply(replyNotification)
{
    AddObserver(replyNotification);
}

void ArenaListPopup::_FindWidgets()
{
    // For the ranking list the grid's path ends in
    // "Panel_Windows/Panel_Window_Mask/RankListGridView".
    const std::string mask = m_panel + "/Panel_Window_Mask";
    m_mask = FindWidgetAs<BWUIWidget>(mask.c_str());
    m_grid = FindWidgetAs<BWUIGridView>((mask + "/" + m_gridName).c_str());
}

void ArenaListPopup::_BindWidgetEvents()
{
    m_closeWedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>((m_panel + "/BtnClose").c_str())) {
        m_closeWedge.AddEventHandler(close, EventType::Click, &ArenaListPopup::OnClose);
    }
}

void ArenaListPopup::_OnInit()
{
    if (m_mask) {
        m_mask->SetVisible(false);
    }
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
}

void ArenaListPopup::_OnOpened()
{
    GameController::_OnOpened();
    if (ArenaMessageProcesser* processer = arena::Processer()) {
        Request(*processer);
    }
}

// An override has to call this as well, or the close handler stays registered.
void ArenaListPopup::_OnDestroy()
{
    m_closeWedge.RemoveAllEventHandlers();
}

void ArenaListPopup::OnNotification(const char* name, ember::EMObject*)
{
    // The null test comes first because m_reply != name compares the text and needs a valid
    // pointer.
    if (!IsOpened() || !name || m_reply != name || !DynamicData::GetInstance()->GetData<ArenaData>()) {
        return;
    }
    if (m_mask) {
        m_mask->SetVisible(true);
    }
    if (m_grid) {
        m_grid->ReloadDataDelayed(false, 0.05f);
    }
}

void ArenaListPopup::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(m_window.c_str(), 1);
}
