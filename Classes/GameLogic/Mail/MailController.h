// The mail screen ("MailWnd", "Mail.xml"): the player's mails newest first, the selected mail's
// title, text, sender, attachments and expiry, and the button that takes the attachments. The
// selection is an index into the mail list, so a newer mail arriving moves the selection to what
// then lies at that index. The content row's height is measured on the template cell with
// temporary labels, so measuring changes nothing on screen. Not resident. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUITableView.h"
#include "GameController.h"

struct MailEntry;

namespace ember { namespace brightwork {
class BWUIButton;
class BWUIRichLabel;
class BWUIWidget;
} } // namespace ember::brightwork

class MailController : public GameController, public ember::brightwork::BWUITableViewDataSource
{
public:
    static constexpr uint32_t kSenderText = 20690031;
    static constexpr uint32_t kTakeBeforeText = 20690052;
    static constexpr uint32_t kExpiresText = 20690055;
    static constexpr uint32_t kDaysText = 20690056;
    static constexpr uint32_t kHoursText = 20690057;
    static constexpr int kContentWaitMode = 19;
    static constexpr int kTakeWaitMode = 22;

    MailController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUITableView* table, int index) override;
    int GetCellCount(ember::brightwork::BWUITableView* table) override;
    float GetRowHeight(ember::brightwork::BWUITableView* table, int index) override;

    void RefreshList(int scrollToTop);
    void Select(uint32_t index);
    void ShowContent(uint64_t mailId);
    void TakeAttachments();
    // The remaining time's text: whole days from a day on, else hours with a started hour counting
    // as one; an expiry already past reads 0 hours.
    static std::string LeftTimeText(uint32_t expiry, uint32_t now);
    // Fills (mode 0) or only measures (mode 1) the content cell; its height, 0 without a mail.
    float FillContentCell(ember::brightwork::BWUIWidget* cell, ember::brightwork::BWUITableView* table, int index,
                          int mode);

    uint32_t GetSelectedIndex() const { return m_selectedIndex; }
    ember::brightwork::BWUITableView* GetMailTable() const { return m_mailTable; }
    ember::brightwork::BWUITableView* GetContentTable() const { return m_contentTable; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    const MailEntry* SelectedMail() const;
    void FillListCell(ember::brightwork::BWUIWidget* cell, int index);
    void AddAttachments(ember::brightwork::BWUIWidget* itemBg, const MailEntry& mail, float g, float f);

    void OnClose(ember::brightwork::BWUIEvent*);
    void OnTake(ember::brightwork::BWUIEvent*);
    void OnCellClicked(ember::brightwork::BWUIEvent* event);
    void OnAttachmentDown(ember::brightwork::BWUIEvent* event);
    void OnAttachmentUp(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<MailController> m_wedge;
    ember::brightwork::BWUITableView* m_mailTable = nullptr;
    ember::brightwork::BWUIRichLabel* m_title = nullptr;
    ember::brightwork::BWUITableView* m_contentTable = nullptr;
    ember::brightwork::BWUIWidget* m_emptyPanel = nullptr;
    ember::brightwork::BWUIRichLabel* m_emptyText = nullptr;
    ember::brightwork::BWUIButton* m_takeButton = nullptr;
    uint32_t m_selectedIndex = 0;
    uint32_t m_previousIndex = 0;
};
