/*
 * Fills three grids with servers (last used, recommended and all) and stores the one the player
 * picks in LoginState. The grids pull their content: a reload leads to GetCellCount and GetCell,
 * which read the lists held by EntranceMessageProcesser. A server is passed around as its position
 * in the full server list; GetCell stores that position on the button and OnServerCellClicked
 * reads it back. For the last-used grid, GetCellCount must run before GetCell, because it looks up
 * the position that GetCell then shows.
 */
#include "SelectServerController.h"

#include <cstring>

#include "AccountCheck.h"
#include "BWUIButton.h"
#include "BWUIEvent.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EntranceMessageProcesser.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "LanguageConfig.h"
#include "LoginState.h"
#include "MessageProcesserManager.h"
#include "ProfileData.h"

using ember::EMObject;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

EntranceMessageProcesser* Entrance()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<EntranceMessageProcesser>();
}

// Lets callers reload a grid without checking whether the layout contained it.
void Reload(BWUIGridView* grid)
{
    if (grid) {
        grid->ReloadData(false);
    }
}

} // namespace

SelectServerController::SelectServerController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    AddObserver("get_server_list_done");
    AddObserver("close_select_server_controller");
    AddObserver("close_select_server_controller_scale");
}

void SelectServerController::_FindWidgets()
{
    m_lastGrid = FindWidgetAs<BWUIGridView>("SelectServerWnd/SelectServerFrame/MainFrame/LastServerPanel/LastServer");
    m_recommendGrid =
        FindWidgetAs<BWUIGridView>("SelectServerWnd/SelectServerFrame/MainFrame/RecommendServerPanel/RecommendServer");
    m_allGrid = FindWidgetAs<BWUIGridView>("SelectServerWnd/SelectServerFrame/MainFrame/AllServerPanel/AllServer");
    m_tip = FindWidgetAs<BWUIRichLabel>("SelectServerWnd/SelectServerFrame/MainFrame/AllServerPanel/LastServerTip");
}

void SelectServerController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>("SelectServerWnd/SelectServerFrame/BtnClose")) {
        m_wedge.AddEventHandler(close, ember::brightwork::BWUIEventType::Click, &SelectServerController::OnCloseClicked);
    }
}

void SelectServerController::_OnInit()
{
    // The same object serves all three grids, so GetCellCount and GetCell tell them apart by
    // comparing pointers.
    for (BWUIGridView* grid : { m_lastGrid, m_recommendGrid, m_allGrid }) {
        if (grid) {
            grid->SetDataSource(this);
        }
    }
}

void SelectServerController::OnCloseClicked(BWUIEvent*)
{
    // Goes through the notification instead of closing directly, so the button and other senders
    // share the one path in OnNotification with its test for an open window.
    PostNotification("close_select_server_controller_scale", nullptr);
}

// Looks up the last server of the first account in the profile and notes its position in the
// server list. With ids 11, 12 and 13 in the list and 13 as the last server, m_lastServerIndex
// becomes 2 and the result is true. Callers must go by the result: position 0 is both the reset
// value and a valid position.
bool SelectServerController::FindLastServer()
{
    m_lastServerId = kNoServerId;
    m_lastServerIndex = 0;
    ProfileData* profile = DynamicData::GetInstance()->GetData<ProfileData>();
    if (!profile || profile->GetAccounts().empty()) {
        return false;
    }
    // The account is looked up by name to get the record that SetLastServer can change further
    // down.
    AccountRecord* account = profile->FindAccount(profile->GetAccounts().front().GetAccountName());
    if (!account) {
        return false;
    }
    m_lastServerId = account->GetLastServer();
    const std::vector<ServerRecord>& list = Entrance()->GetServerList();
    bool found = false;
    // The loop runs to the end, so if an id occurs twice the later position wins.
    for (size_t i = 0; i < list.size(); ++i) {
        if (static_cast<int32_t>(list[i].GetServerId()) == m_lastServerId) {
            m_lastServerIndex = static_cast<int32_t>(i);
            found = true;
        }
    }
    if (found) {
        return true;
    }
    // Only a list that has arrived and lacks the server may forget it: before the list there is
    // nothing to compare against.
    if (!list.empty()) {
        account->SetLastServer(kNoServerId);
    }
    // Undoes the id taken from the account, so every failing path leaves the same reset values.
    m_lastServerId = kNoServerId;
    m_lastServerIndex = 0;
    return false;
}

// Gives the number of cells per grid. For the last-used grid this is more than a query: it runs
// FindLastServer again, which may clear the account's stored server, and shows the tip exactly
// when there is no cell to show.
int SelectServerController::GetCellCount(BWUIGridView* grid, int)
{
    EntranceMessageProcesser* entrance = Entrance();
    if (!entrance) {
        return 0;
    }
    // The grid is tested for null first because a member whose widget wasn't found is null too,
    // and the two would compare equal.
    if (grid && grid == m_recommendGrid) {
        return static_cast<int>(entrance->GetRecommendedServers().size());
    }
    if (grid && grid == m_allGrid) {
        return static_cast<int>(entrance->GetServerList().size());
    }
    if (grid && grid == m_lastGrid) {
        const bool found = FindLastServer();
        if (m_tip) {
            m_tip->SetVisible(!found);
        }
        return found ? 1 : 0;
    }
    return 0;
}

// Builds one cell in two stages: it first turns the grid and index into a position in the full
// server list, then fills the cell from that record. A cell without a "CellButton" or without a
// valid record is returned as dequeued, with no caption or click handler set here.
BWUIWidget* SelectServerController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                            int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    BWUIButton* button = FindChildAs<BWUIButton>(cell, "CellButton");
    if (!button) {
        return cell;
    }
    EntranceMessageProcesser* entrance = Entrance();
    const std::vector<ServerRecord>& list = entrance->GetServerList();
    int32_t recordIndex = -1;
    if (grid == m_lastGrid) {
        // This grid has one cell at most, so only index 0 maps to a server.
        recordIndex = index == 0 ? m_lastServerIndex : -1;
    } else if (grid == m_recommendGrid) {
        const std::vector<uint32_t>& recommended = entrance->GetRecommendedServers();
        if (index >= 0 && static_cast<size_t>(index) < recommended.size()) {
            // The recommended list holds positions in the server list, not server ids. With
            // recommended = {4, 0}, the first cell shows record 4 and the second record 0.
            recordIndex = static_cast<int32_t>(recommended[static_cast<size_t>(index)]);
        }
    } else if (grid == m_allGrid) {
        recordIndex = index;
    }
    // Catches the -1 of an unmatched index as well as positions past the end, for example a
    // recommended position of 10 in a list of 8.
    if (recordIndex < 0 || static_cast<size_t>(recordIndex) >= list.size()) {
        return cell;
    }
    const ServerRecord& record = list[static_cast<size_t>(recordIndex)];
    const char* picture = nullptr;
    // Bit 0 selects the first picture and bit 1 the second. The tests run in this order so that
    // the second wins when both are set: flags 3 end with "SS_Font_HotS.png". With neither bit set
    // the picture stays null and the status image isn't touched.
    if (record.GetFlags() & 1) {
        picture = "SS_Font_NewS.png";
    }
    if (record.GetFlags() & 2) {
        picture = "SS_Font_HotS.png";
    }
    if (picture) {
        if (BWUIImageView* status = FindChildAs<BWUIImageView>(cell, "Status")) {
            // All three looks get the same picture, so the mark doesn't change when the look does.
            for (int look = 0; look < 3; ++look) {
                status->SetSingleSpriteImage(picture, look);
            }
            if (grid == m_lastGrid) {
                status->SetVisible(true);
            }
        }
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    const std::string name = record.GetName();
    // The text takes the server number first and the name second, so the arguments must keep this
    // order. Without a language config the caption is empty, but the cell can still be clicked.
    const std::string caption =
        language ? language->GetFormatString("20000001", static_cast<uint32_t>(record.GetServerNumber()), name.c_str())
                 : std::string();
    button->SetTitleText(caption.c_str());
    // Keeps the position in the full list, whichever grid the cell belongs to, so one click
    // handler can serve all three.
    button->SetUserIntB(recordIndex);
    m_wedge.AddEventHandler(button, ember::brightwork::BWUIEventType::Click, &SelectServerController::OnServerCellClicked);
    return cell;
}

// Takes a click from the button's stored position to the chosen server. A server that
// CheckServerEnterable turns down changes nothing: the window stays open and the earlier selection
// remains.
void SelectServerController::OnServerCellClicked(BWUIEvent* event)
{
    BWUIButton* button = event ? dynamic_cast<BWUIButton*>(event->GetSender()) : nullptr;
    if (!button) {
        return;
    }
    const std::vector<ServerRecord>& list = Entrance()->GetServerList();
    const int32_t index = button->GetUserIntB();
    // Checked again because the list may have changed since the cell was filled.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        return;
    }
    const ServerRecord& record = list[static_cast<size_t>(index)];
    if (!CheckServerEnterable(record)) {
        return;
    }
    LoginState& state = LoginState::Get();
    // Stored before closing starts, so whoever reacts to "select_server_controller_closed" already
    // finds the new server.
    state.SetSelectedServer(record);
    GameControllerManager::GetInstance()->CloseControllerWithEffect("SelectServerWnd", ember::brightwork::kBWEffectScale);
    ProfileData* profile = DynamicData::GetInstance()->GetData<ProfileData>();
    // The id is set only when the profile's first account has a record. Otherwise the server
    // itself is selected and the stored id stays as it was.
    if (profile && !profile->GetAccounts().empty() &&
        profile->FindAccount(profile->GetAccounts().front().GetAccountName())) {
        state.SetSelectedServerId(record.GetServerId());
    }
}

void SelectServerController::OnNotification(const char* name, EMObject*)
{
    if (!name) {
        return;
    }
    GameControllerManager* screens = GameControllerManager::GetInstance();
    if (!std::strcmp(name, "get_server_list_done")) {
        Reload(m_recommendGrid);
        Reload(m_allGrid);
    } else if (!std::strcmp(name, "close_select_server_controller")) {
        // A request that arrives while the window isn't open is dropped, so senders needn't know
        // its state. The two close names differ only in whether the scale effect is played.
        if (IsOpened()) {
            screens->CloseController("SelectServerWnd");
        }
    } else if (!std::strcmp(name, "close_select_server_controller_scale")) {
        if (IsOpened()) {
            screens->CloseControllerWithEffect("SelectServerWnd", ember::brightwork::kBWEffectScale);
        }
    }
}

void SelectServerController::_OnOpened()
{
    Reload(m_recommendGrid);
    Reload(m_allGrid);
    // Reloading this grid also brings the tip up to date, since its cell count is what decides the
    // tip's visibility.
    Reload(m_lastGrid);
    GameController::_OnOpened();
}

void SelectServerController::_OnClosed()
{
    PostNotification("select_server_controller_closed", nullptr);
    GameController::_OnClosed();
}

void SelectServerController::_OnDestroy()
{
    // The handlers point at this object's methods, so they have to go before it does.
    m_wedge.RemoveAllEventHandlers();
}
