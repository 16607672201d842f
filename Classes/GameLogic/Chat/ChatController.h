// The chat screen ("ChatWnd", "Chat.xml"): every chat line kept by ChatData in a table filtered by
// a view channel (5 shows all), the field the player types in and the send button behind the ban,
// banned-word and flood checks. Not resident: a new screen starts on view 5 with send type 1, the
// only type it sends. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUITableView.h"
#include "GameController.h"

class ChatData;
struct ChatRecord;

namespace ember { namespace brightwork {
class BWUITextField;
} }

class ChatController : public GameController, public ember::brightwork::BWUITableViewDataSource
{
public:
    static constexpr uint32_t kBannedForeverText = 20400055;
    static constexpr uint32_t kBannedUntilText = 20400054;
    static constexpr uint32_t kBannedWordText = 20000167;
    static constexpr uint32_t kAllChannels = 5;

    ChatController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    // The send button's work; false when nothing went out.
    bool Send();
    void ReloadTable();
    const ChatRecord* MessageAt(int row) const;

    uint32_t GetViewChannel() const { return m_viewChannel; }
    uint32_t GetSendType() const { return m_sendType; }
    ember::brightwork::BWUITextField* GetChatField() const { return m_chatField; }
    ember::brightwork::BWUITableView* GetChatTable() const { return m_chatTable; }

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUITableView* table, int index) override;
    int GetCellCount(ember::brightwork::BWUITableView* table) override;
    float GetRowHeight(ember::brightwork::BWUITableView* table, int index) override;

    void OnNotification(const char* name, ember::EMObject* data) override;
    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override;
    void _OnOpened() override;
    void _OnCloseBegin() override;
    void _OnDestroy() override;

private:
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnSend(ember::brightwork::BWUIEvent*) { Send(); }
    void OnChannelA(ember::brightwork::BWUIEvent*) { View(5); }
    void OnChannelW(ember::brightwork::BWUIEvent*) { View(1); }
    void OnChannelG(ember::brightwork::BWUIEvent*) { View(2); }
    void OnChannelP(ember::brightwork::BWUIEvent*) { View(3); }
    void OnChannelS(ember::brightwork::BWUIEvent*) { View(4); }
    void View(uint32_t channel);

    ember::brightwork::BWUIEventWedge<ChatController> m_wedge;
    uint32_t m_viewChannel = kAllChannels;
    uint32_t m_sendType = 1;
    ChatData* m_chatData = nullptr;
    ember::brightwork::BWUITextField* m_chatField = nullptr;
    ember::brightwork::BWUITableView* m_chatTable = nullptr;
};
