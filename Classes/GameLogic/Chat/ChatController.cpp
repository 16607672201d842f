/*
 * Fills a chat table from the records ChatData holds and sends what the player types. The table
 * asks this controller, as its data source, for a row count, heights and cells; each answer goes
 * through the current view channel, and MessageAt turns a row into a record. A received-message
 * notification, a channel button or the opening of the window reloads the table. Send passes the
 * typed text through a chain of refusals before handing it to the message processer.
 */
#include "ChatController.h"

#include <cstring>

#include "BWBundle.h"
#include "BWUIRichLabel.h"
#include "BWUITextField.h"
#include "CharacterManager.h"
#include "CharacterNameConfig.h"
#include "ChatData.h"
#include "ChatMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMClock.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUITableView;
using ember::brightwork::BWUITextField;
using ember::brightwork::BWUIWidget;
namespace BWUIEventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kWindow = "ChatWnd";
const char* const kReceived = "on_receive_chat_message";

} // namespace

ChatController::ChatController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // The name must match the one OnNotification compares against, or new messages no longer
    // refresh the open table.
    AddObserver(kReceived);
}

void ChatController::_FindWidgets()
{
    m_chatField = FindWidgetAs<BWUITextField>("ChatWnd/ChatFrame/ChatMain/ChatField");
    m_chatTable = FindWidgetAs<BWUITableView>("ChatWnd/ChatFrame/ChatMain/ChatTable");
    // The overlay field would show over the open effect: it waits for the effect's end.
    if (m_chatField) {
        m_chatField->SetVisible(false);
        // Send takes the one tap that also closes the keyboard.
        m_chatField->SetConfirmButton(FindWidgetAs<BWUIWidget>("ChatWnd/ChatFrame/ChatMain/BtnSend"));
    }
}

void ChatController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    const struct
    {
        const char* path;
        int event;
        void (ChatController::*handler)(BWUIEvent*);
    } rows[] = {
        { "ChatWnd/ChatFrame/BtnClose", BWUIEventType::Click, &ChatController::OnClose },
        { "ChatWnd/ChatFrame/ChatMain/BtnSend", BWUIEventType::Click, &ChatController::OnSend },
        { "ChatWnd/ChatFrame/ChatMain/BtnChannelA", BWUIEventType::Selected, &ChatController::OnChannelA },
        { "ChatWnd/ChatFrame/ChatMain/BtnChannelW", BWUIEventType::Selected, &ChatController::OnChannelW },
        { "ChatWnd/ChatFrame/ChatMain/BtnChannelG", BWUIEventType::Selected, &ChatController::OnChannelG },
        { "ChatWnd/ChatFrame/ChatMain/BtnChannelP", BWUIEventType::Selected, &ChatController::OnChannelP },
        { "ChatWnd/ChatFrame/ChatMain/BtnChannelS", BWUIEventType::Selected, &ChatController::OnChannelS },
    };
    // A path the layout lacks is skipped, so the other buttons still get their handlers.
    for (const auto& row : rows) {
        if (BWUIWidget* w = FindWidgetAs<BWUIWidget>(row.path)) {
            m_wedge.AddEventHandler(w, row.event, row.handler);
        }
    }
}

void ChatController::_OnInit()
{
    m_chatData = DynamicData::GetInstance()->GetData<ChatData>();
    if (m_chatTable) {
        m_chatTable->SetDataSource(this);
    }
}

void ChatController::_OnOpenBegin()
{
    // OnNotification ignores messages until the window is open, so the lines that came in
    // meanwhile are picked up here.
    ReloadTable();
    GameController::_OnOpenBegin();
}

void ChatController::_OnOpened()
{
    if (m_chatField) {
        m_chatField->SetVisible(true);
    }
    GameController::_OnOpened();
}

void ChatController::_OnCloseBegin()
{
    // Hidden before the close effect starts, the counterpart of _OnOpened, since the field would
    // show over the effect.
    if (m_chatField) {
        m_chatField->SetVisible(false);
    }
    GameController::_OnCloseBegin();
}

void ChatController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
    if (m_chatTable) {
        // The table holds a plain pointer to this controller, so it is detached before the
        // controller goes away.
        m_chatTable->SetDataSource(nullptr);
    }
    m_chatTable = nullptr;
    m_chatField = nullptr;
}

void ChatController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindow, 1);
}

void ChatController::View(uint32_t channel)
{
    m_viewChannel = channel;
    ReloadTable();
}

void ChatController::ReloadTable()
{
    if (!m_chatTable) {
        return;
    }
    // Reload comes first so that the scroll goes to the end of the new rows, where the latest
    // record of the view stands.
    m_chatTable->ReloadData(true);
    m_chatTable->ScrollToEnd(false);
}

// Maps a table row to its record, or null when there is none. On view 5 the row is the index
// itself; on another view the channel's list holds indices into the full list, so with a list of
// 2, 7, 9, row 1 gives record 7. The pointer refers into ChatData's own storage, so use it at once
// and do not keep it.
const ChatRecord* ChatController::MessageAt(int row) const
{
    if (!m_chatData || row < 0) {
        return nullptr;
    }
    const auto& all = m_chatData->GetAllMessages();
    if (m_viewChannel == kAllChannels) {
        return static_cast<size_t>(row) < all.size() ? &all[static_cast<size_t>(row)] : nullptr;
    }
    const std::vector<uint32_t>* list = m_chatData->GetChannelMessages(m_viewChannel);
    // Both the row and the index stored under it are checked, since a list entry past the end of
    // the full list would read outside it.
    if (!list || static_cast<size_t>(row) >= list->size() || (*list)[static_cast<size_t>(row)] >= all.size()) {
        return nullptr;
    }
    return &all[(*list)[static_cast<size_t>(row)]];
}

// Must count by the same view rule as MessageAt, or rows would appear without a record. No data or
// no list for the channel gives 0 rows.
int ChatController::GetCellCount(BWUITableView*)
{
    if (!m_chatData) {
        return 0;
    }
    if (m_viewChannel == kAllChannels) {
        return static_cast<int>(m_chatData->GetAllMessages().size());
    }
    const std::vector<uint32_t>* list = m_chatData->GetChannelMessages(m_viewChannel);
    return list ? static_cast<int>(list->size()) : 0;
}

float ChatController::GetRowHeight(BWUITableView*, int index)
{
    const ChatRecord* record = MessageAt(index);
    // A row without a record takes no height instead of failing.
    return record ? ChatData::ChatHeightOf(*record) : 0.0f;
}

BWUIWidget* ChatController::GetCell(BWUITableView* table, int index)
{
    if (!table) {
        return nullptr;
    }
    ember::brightwork::BWUITableCell* cell = table->DequeueCell(index);
    auto* label = FindChildAs<BWUIRichLabel>(cell, "ChatText");
    const ChatRecord* record = MessageAt(index);
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    // The cell goes back as it is, possibly null, when anything needed for its text is missing;
    // the actor is needed because the line is built for that player's id.
    if (!cell || !label || !record || !actor) {
        return cell;
    }
    // One line builder for this table and the main screen's: both escape another player's words.
    label->SetText(ChatData::BuildChatLine(*record, actor->GetDbId()).c_str());
    return cell;
}

void ChatController::OnNotification(const char* name, ember::EMObject* data)
{
    // Messages that arrive while the window is not open need no reload here, as _OnOpenBegin makes
    // one.
    if (!name || std::strcmp(name, kReceived) != 0 || !IsOpened()) {
        return;
    }
    auto* bundle = dynamic_cast<BWBundle*>(data);
    if (!bundle) {
        return;
    }
    const int32_t channel = bundle->GetInt32("chat_message_channel");
    // The bundle gives a signed channel, so the view's unsigned one is cast to match. View 5 takes
    // messages of every channel.
    if (m_viewChannel == kAllChannels || static_cast<int32_t>(m_viewChannel) == channel) {
        ReloadTable();
    }
}

// Checks run in order: leading actor, chat ban, empty text, banned words, then ChatData's send
// check, which a text starting with '@' does not go through. Each refusal returns false and leaves
// the typed text in the field, so the player can change it and try again.
bool ChatController::Send()
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!actor) {
        return false;
    }
    // The ban is unsigned: all bits set is for ever and is tested first.
    const uint32_t ban = static_cast<uint32_t>(actor->GetChatBanTime());
    if (ban == 0xFFFFFFFFu) {
        ShowMessageBoxById(kBannedForeverText, nullptr, nullptr, nullptr, nullptr);
        return false;
    }
    ember::emTimeval clock;
    ember::EMClock::gettimeofday(&clock, nullptr);
    const uint32_t now = static_cast<uint32_t>(clock.tv_sec);
    // The ban is an end time in seconds. It still holds in the second it ends, and testing it
    // against now first keeps the unsigned subtraction from wrapping.
    if (ban >= now) {
        const uint32_t remaining = ban - now;
        LanguageConfig* texts = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        // Hours, minutes and seconds: 3725 seconds left gives 1, 2 and 5.
        const std::string text = texts ? texts->GetFormatString(kBannedUntilText, remaining / 3600,
                                                                remaining % 3600 / 60, remaining % 60)
                                       : std::string();
        ShowMessageBox(text.c_str(), nullptr, nullptr, nullptr, nullptr);
        return false;
    }
    const char* typed = m_chatField ? m_chatField->GetText() : nullptr;
    // Copied into a string because the field is cleared further down. A missing field or null text
    // counts as empty.
    const std::string text = typed ? typed : "";
    if (text.empty()) {
        return false;
    }
    CharacterNameConfig* names = GameConfig::GetInstance()->GetConfig<CharacterNameConfig>();
    // Check returns true for a text that may be sent.
    if (names && !names->GetNameFilter().Check(text.c_str())) {
        ShowToastById(kBannedWordText);
        return false;
    }
    // Only send type 1 is ever used here: it always passes, and its target is 0.
    if (text[0] != '@' && m_chatData && m_chatData->CheckSendBan()) {
        return false;
    }
    ChatMessageProcesser* chat = MessageProcesserManager::GetInstance()->GetProcesser<ChatMessageProcesser>();
    if (!chat) {
        return false;
    }
    const bool sent = chat->SendChat(text, actor->GetDbId(), 0, m_sendType);
    if (m_chatField) {
        // Cleared once the text has been handed over, whatever SendChat returned.
        m_chatField->SetText("");
    }
    return sent;
}
