/*
 * Shows the player's mails in a list next to a reading pane and requests mail bodies and
 * attachments as they are needed. This object is the data source of both tables and tells them
 * apart by pointer, while the selected index decides what the reading pane holds. Selecting a mail
 * whose body is still empty sends a request, and the notification "on_mail_content_received" later
 * fills the pane; changes to the mails reload the list and select again. The content cell is
 * measured and filled by the same function, so its row height and its layout come from one
 * calculation.
 */
#include "MailController.h"

#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>

#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DetailTipController.h"
#include "DynamicData.h"
#include "EMClock.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "GameText.h"
#include "LanguageConfig.h"
#include "MailData.h"
#include "MailMessageProcesser.h"
#include "MessageProcesserManager.h"
#include "Network.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUITableView;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kWindowName = "MailWnd";
const char* const kFramePath = "MailWnd/MailFrame/";
constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kSecondsPerHour = 3600;
constexpr float kAttachmentSize = 80;

template <class T>
T* Part(const char* tail)
{
    return FindWidgetAs<T>((std::string(kFramePath) + tail).c_str());
}

MailData* Mails()
{
    return DynamicData::GetInstance()->GetData<MailData>();
}

uint32_t Now()
{
    // The engine clock's time cut to whole 32-bit seconds, the unit LeftTimeText subtracts in.
    ember::emTimeval now;
    ember::EMClock::gettimeofday(&now, nullptr);
    return static_cast<uint32_t>(now.tv_sec);
}

// Breaks a time down in the device's own time zone. localtime_r writes to the caller's struct, so
// a second call can't overwrite an earlier result.
std::tm LocalTime(uint32_t seconds)
{
    const time_t t = static_cast<time_t>(seconds);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

// The text's height on a label like the template (width, font, colour, style, alignment,
// padding, spacing), or on the template itself when filling.
float TextHeight(BWUIRichLabel* label, const std::string& text, bool measure)
{
    // Filling puts the text on the real label and reads the height that results; only measuring
    // needs the probe below.
    if (!measure) {
        label->SetText(text.c_str());
        return label->getContentSize().height;
    }
    // A label of its own is laid out for measuring, so the template cell keeps its text.
    BWUIRichLabel* probe = BWUIRichLabel::create();
    // The width decides where lines break and with that the height: the label's maximum width if
    // it has one, otherwise its present width.
    const float width = label->GetMaxSize().width > 0 ? label->GetMaxSize().width : label->GetSize().width;
    probe->SetDimensions(ember::EMExtent(width, 0), ember::EMExtent(width, 0));
    // Whatever affects line breaks or line height has to be copied before the text is set. A
    // property left out here would make the measured row height differ from the filled cell.
    probe->SetFontFile(label->GetFontFile().c_str());
    probe->SetFontSize(label->GetFontSize());
    probe->SetFontColor(label->GetFontColor());
    probe->SetFontStyle(label->GetFontStyle());
    probe->SetTextAlign(label->GetHorizontalAlign(), label->GetVerticalAlign());
    const ember::brightwork::BWRichPadding padding = label->GetTextPadding();
    probe->SetTextPadding(padding.left, padding.top, padding.right, padding.bottom);
    probe->SetLineSpace(label->GetLineSpace());
    probe->SetText(text.c_str());
    return probe->getContentSize().height;
}

} // namespace

MailController::MailController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    AddObserver("on_mail_changed");
    AddObserver("on_mail_content_received");
    AddObserver("on_mail_read_time_changed");
}

void MailController::_FindWidgets()
{
    m_mailTable = Part<BWUITableView>("MailTable");
    m_title = Part<BWUIRichLabel>("content_bg/title");
    m_contentTable = Part<BWUITableView>("content_bg/ContentTable");
    m_emptyPanel = Part<BWUIWidget>("list_bg");
    m_emptyText = Part<BWUIRichLabel>("list_bg/empty_word");
    m_takeButton = Part<BWUIButton>("content_bg/get");
}

void MailController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = Part<BWUIWidget>("BtnClose")) {
        m_wedge.AddEventHandler(close, EventType::Click, &MailController::OnClose);
    }
    if (m_takeButton) {
        m_wedge.AddEventHandler(m_takeButton, EventType::Click, &MailController::OnTake);
    }
}

void MailController::_OnInit()
{
    if (m_mailTable) {
        m_mailTable->SetDataSource(this);
    }
    if (m_contentTable) {
        m_contentTable->SetDataSource(this);
    }
}

void MailController::OnOpened()
{
    RefreshList(1);
}

void MailController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void MailController::OnNotification(const char* name, ember::EMObject* data)
{
    // What is dropped while the window is closed isn't lost to the list, because OnOpened rebuilds
    // it from MailData.
    if (!name || !IsOpened()) {
        return;
    }
    if (!std::strcmp(name, "on_mail_read_time_changed") || !std::strcmp(name, "on_mail_changed")) {
        RefreshList(0);
    } else if (!std::strcmp(name, "on_mail_content_received")) {
        BWBundle* bundle = dynamic_cast<BWBundle*>(data);
        // A missing or foreign payload gives id 0, which stands for no mail and is ignored, as it
        // is in ShowContent.
        const uint64_t mailId = bundle ? bundle->GetUInt64("mail_db_id") : 0;
        if (mailId != 0) {
            ShowContent(mailId);
        }
    }
}

void MailController::OnClose(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseController(kWindowName);
}

void MailController::OnTake(ember::brightwork::BWUIEvent*)
{
    TakeAttachments();
}

// Looks the mail up afresh on each call instead of keeping a pointer that a change of the list
// could leave dangling. The result may be null, and each caller checks for that.
const MailEntry* MailController::SelectedMail() const
{
    MailData* mails = Mails();
    return mails ? mails->GetMail(m_selectedIndex) : nullptr;
}

// Opening passes 1 to start at the top; the refreshes caused by notifications pass 0, so the list
// isn't thrown back to its start while the player reads.
void MailController::RefreshList(int scrollToTop)
{
    MailData* mails = Mails();
    if (!mails) {
        return;
    }
    // The list may have shrunk below the selection: with index 4 selected and 4 mails left, 4 >= 4
    // sends it back to 0. An empty list also counts as beyond, and Select then finds no mail and
    // clears the pane.
    const bool beyond = m_selectedIndex >= mails->GetCount();
    if (beyond) {
        m_selectedIndex = 0;
    }
    if (m_mailTable) {
        m_mailTable->ReloadData(!beyond);
        if (scrollToTop == 1) {
            m_mailTable->ScrollToStart(false);
        }
    }
    // Selecting comes after the reload, since it marks the row's present cell and brings the
    // reading pane in line with the list.
    Select(m_selectedIndex);
}

void MailController::Select(uint32_t index)
{
    if (m_mailTable) {
        // The old mark is hidden before the new one is shown. When the same row is selected again,
        // the other order would leave it unmarked. A row without a cell at this moment gets its
        // mark from FillListCell.
        BWUIWidget* before = FindChildAs<BWUIWidget>(m_mailTable->CellAtIndex(static_cast<int>(m_previousIndex)), "bg");
        if (BWUIWidget* mark = FindChildAs<BWUIWidget>(before, "bg_sel")) {
            mark->SetVisible(false);
        }
        BWUIWidget* now = FindChildAs<BWUIWidget>(m_mailTable->CellAtIndex(static_cast<int>(index)), "bg");
        if (BWUIWidget* mark = FindChildAs<BWUIWidget>(now, "bg_sel")) {
            mark->SetVisible(true);
        }
    }
    // Stored before ShowContent is called, because the content table's reload asks SelectedMail
    // for its row.
    m_selectedIndex = index;
    m_previousIndex = index;
    MailData* mails = Mails();
    const MailEntry* mail = mails ? mails->GetMail(index) : nullptr;
    if (mail) {
        // Bodies are fetched when a mail is selected. A first byte of zero means there is no text
        // yet, and ShowContent then runs from the notification that brings it.
        if (mail->content[0] != '\0') {
            ShowContent(mail->mailId);
        } else if (MailMessageProcesser* processer =
                       MessageProcesserManager::GetInstance()->GetProcesser<MailMessageProcesser>()) {
            processer->RequestContent(mail->mailId);
        }
        return;
    }
    // With no mail at the index the title and the take button go, and the reload drops the pane's
    // single row because GetCellCount now gives 0.
    if (m_title) {
        m_title->ClearText();
    }
    if (m_takeButton) {
        m_takeButton->SetVisible(false);
    }
    if (m_contentTable) {
        m_contentTable->ReloadData(false);
    }
}

void MailController::ShowContent(uint64_t mailId)
{
    MailData* mails = Mails();
    const MailEntry* mail = mails && mailId != 0 ? mails->FindMail(mailId) : nullptr;
    if (!mail) {
        return;
    }
    if (m_takeButton) {
        m_takeButton->SetVisible(!mail->attachments.empty());
    }
    if (m_title) {
        // The title is a fixed-size array; strnlen stops at its end even if the text fills it
        // without a terminator. The content and the sender's name are read the same way.
        m_title->SetText(std::string(mail->title, strnlen(mail->title, sizeof(mail->title))).c_str());
    }
    if (m_contentTable) {
        m_contentTable->ReloadData(false);
    }
}

void MailController::TakeAttachments()
{
    const MailEntry* mail = SelectedMail();
    if (!mail) {
        return;
    }
    ShowCommunicateWindow(kTakeWaitMode, kRequestTimeOut);
    // The 64-bit mail id travels as two 32-bit words, the low one first: an id of
    // 0x0000000500000007 is sent as 7, then 5. With the operation code in front the body is 12
    // bytes long.
    uint32_t body[3] = { MailMessageProcesser::kOpReceive, static_cast<uint32_t>(mail->mailId),
                         static_cast<uint32_t>(mail->mailId >> 32) };
    SendMessageEx(MailMessageProcesser::kRequestType, body, sizeof(body));
}

int MailController::GetCellCount(BWUITableView* table)
{
    if (table == m_contentTable) {
        // Without a mail the reading pane is empty: a cell kept from the last mail would still show it.
        return SelectedMail() ? 1 : 0;
    }
    if (table != m_mailTable) {
        return 0;
    }
    MailData* mails = Mails();
    const int count = mails ? static_cast<int>(mails->GetCount()) : 0;
    // The empty-list panel and its text are switched as part of the count, so each reload that
    // asks for it keeps them in step with the list.
    if (m_emptyPanel) {
        m_emptyPanel->SetVisible(count == 0);
    }
    if (m_emptyText) {
        m_emptyText->SetVisible(count == 0);
    }
    return count;
}

float MailController::GetRowHeight(BWUITableView* table, int index)
{
    if (table == m_mailTable) {
        return m_mailTable->GetVerticalHeight();
    }
    if (table == m_contentTable) {
        // Mode 1 runs the layout on the template cell without altering it and returns the height
        // that the filled cell will take up.
        return FillContentCell(m_contentTable->GetTemplateCell(), m_contentTable, index, 1);
    }
    return BWUITableViewDataSource::GetRowHeight(table, index);
}

BWUIWidget* MailController::GetCell(BWUITableView* table, int index)
{
    if (!table || (table != m_mailTable && table != m_contentTable)) {
        return nullptr;
    }
    BWUIWidget* cell = table->DequeueCell(index);
    if (!cell) {
        return nullptr;
    }
    if (table == m_mailTable) {
        FillListCell(cell, index);
    } else {
        FillContentCell(cell, table, index, 0);
    }
    return cell;
}

std::string MailController::LeftTimeText(uint32_t expiry, uint32_t now)
{
    // An expiry already past would wrap in unsigned seconds to about 49,710 days.
    const uint32_t left = expiry > now ? expiry - now : 0;
    // Full days are rounded down: 90,000 s give 1 day, while 86,399 s fall through to the hours
    // and give 23.
    if (left >= kSecondsPerDay) {
        return GameText(kDaysText, left / kSecondsPerDay);
    }
    // Hours are rounded down too, except that a remainder under one hour shows as 1: 1,800 s give
    // 1 hour, 7,000 s also give 1. Only an expired mail shows 0.
    const uint32_t hours = left > 0 && left < kSecondsPerHour ? 1 : left / kSecondsPerHour;
    return GameText(kHoursText, hours);
}

// Fills one row from top to bottom and stops at the first widget it can't find, so the parts after
// that one keep what the reused cell held before.
void MailController::FillListCell(BWUIWidget* cell, int index)
{
    MailData* mails = Mails();
    const MailEntry* mail = mails && index >= 0 ? mails->GetMail(static_cast<size_t>(index)) : nullptr;
    BWUIWidget* bg = FindChildAs<BWUIWidget>(cell, "bg");
    if (!mail || !bg) {
        return;
    }
    BWUIWidget* read = FindChildAs<BWUIWidget>(bg, "read");
    BWUIWidget* unread = FindChildAs<BWUIWidget>(bg, "read_yet");
    if (!read || !unread) {
        return;
    }
    // A read time of 0 marks the mail as unread; exactly one of the two icons is visible.
    read->SetVisible(mail->readTime != 0);
    unread->SetVisible(mail->readTime == 0);
    BWUIRichLabel* title = FindChildAs<BWUIRichLabel>(bg, "title");
    BWUIRichLabel* sender = FindChildAs<BWUIRichLabel>(bg, "sender");
    if (!title || !sender) {
        return;
    }
    title->SetText(std::string(mail->title, strnlen(mail->title, sizeof(mail->title))).c_str());
    const std::string name(mail->senderName, strnlen(mail->senderName, sizeof(mail->senderName)));
    sender->SetText(GameText(kSenderText, name.c_str()).c_str());
    BWUIRichLabel* date = FindChildAs<BWUIRichLabel>(bg, "date");
    if (!date) {
        return;
    }
    char text[100];
    const std::tm sent = LocalTime(mail->sendTime);
    std::strftime(text, sizeof(text), "%Y-%m-%d", &sent);
    date->SetText(text);
    BWUIWidget* button = FindChildAs<BWUIWidget>(bg, "BtnClick");
    if (!button) {
        return;
    }
    // The button carries the row's index for OnCellClicked and has to be given it on each fill,
    // since a reused cell may have stood for another row.
    button->SetUserIntB(index);
    m_wedge.AddEventHandler(button, EventType::Click, &MailController::OnCellClicked);
    BWUIWidget* mark = FindChildAs<BWUIWidget>(bg, "bg_sel");
    if (!mark) {
        return;
    }
    // Select can mark only rows that have a cell, so a row scrolled into view gets its mark here
    // from the selected index.
    mark->SetVisible(static_cast<uint32_t>(index) == m_selectedIndex);
    BWUIRichLabel* left = FindChildAs<BWUIRichLabel>(bg, "left_time");
    if (!left) {
        return;
    }
    // mailWord3 serves as the expiry time, both here and in the content cell's date line.
    left->SetText(LeftTimeText(mail->mailWord3, Now()).c_str());
}

void MailController::OnCellClicked(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (sender && sender->GetUserIntB() >= 0) {
        Select(static_cast<uint32_t>(sender->GetUserIntB()));
    }
}

// Lays out body, sender, attachments and date line from top to bottom and returns the full height,
// or 0 without a mail or with a part missing. Mode 1 only adds up the heights, any other mode also
// places the widgets. Both modes must go through the same sums: a distance added for one of them
// alone would make the row too short or too tall for its content.
float MailController::FillContentCell(BWUIWidget* cell, BWUITableView*, int, int mode)
{
    const MailEntry* mail = SelectedMail();
    if (!mail || !cell) {
        return 0;
    }
    const bool measure = mode == 1;
    BWUIRichLabel* content = FindChildAs<BWUIRichLabel>(cell, "content");
    BWUIRichLabel* sender = FindChildAs<BWUIRichLabel>(cell, "sender");
    BWUIWidget* line = FindChildAs<BWUIWidget>(cell, "line");
    BWUIWidget* awardBg = FindChildAs<BWUIWidget>(cell, "award_bg");
    BWUIWidget* itemBg = FindChildAs<BWUIWidget>(awardBg, "item_bg");
    BWUIRichLabel* overdue = FindChildAs<BWUIRichLabel>(cell, "overdue_date");
    if (!content || !sender || !line || !awardBg || !itemBg || !overdue) {
        return 0;
    }
    const std::string text(mail->content, strnlen(mail->content, sizeof(mail->content)));
    // From here on, running is the y just below the last piece placed, so each widget takes it as
    // its top before its own height is added.
    float running = content->GetOffsetTop() + TextHeight(content, text, measure);
    const std::string name(mail->senderName, strnlen(mail->senderName, sizeof(mail->senderName)));
    const float senderHeight = TextHeight(sender, name, measure);
    if (!measure) {
        sender->SetOffsetTop(running);
    }
    running += senderHeight;
    const bool hasAttachments = !mail->attachments.empty();
    if (!hasAttachments) {
        if (!measure) {
            // A reused cell may still show these parts from a mail that had attachments; the other
            // branch makes them visible again.
            line->SetVisible(false);
            awardBg->SetVisible(false);
        }
    } else {
        if (!measure) {
            line->SetVisible(true);
            awardBg->SetVisible(true);
            line->SetOffsetTop(running);
        }
        running += line->GetSize().height;
        // Four buttons to a row leave five equal gaps across the width: a width of 420 gives (420
        // - 320) / 5 = 20. The vertical gap is half of that, 10.
        const float g = (awardBg->GetSize().width - 4 * kAttachmentSize) / 5;
        const float f = g / 2;
        // Rounds up to whole rows, so 4 attachments take one row and 6 take two.
        const size_t rows = (mail->attachments.size() + 3) / 4;
        // One gap on top, then a button and a gap for each row: two rows with a vertical gap of 10
        // come to 10 + 2 * 90 = 190.
        const float e = f + static_cast<float>(rows) * (f + kAttachmentSize);
        const float awardTop = running + 8;
        if (!measure) {
            awardBg->SetOffsetTop(awardTop);
            itemBg->SetSize(ember::EMExtent(itemBg->GetSize().width, e));
            itemBg->SetClip(true);
            AddAttachments(itemBg, *mail, g, f);
            awardBg->SetSize(ember::EMExtent(awardBg->GetSize().width, e + itemBg->GetOffsetTop() + 8));
        }
        // Adds the same height that awardBg is given when filling: the grid, its offset inside the
        // panel and 8 below it. A grid of 190 at an offset of 30 gives 228.
        running = awardTop + e + itemBg->GetOffsetTop() + 8;
    }
    char date[256];
    const std::tm expiry = LocalTime(mail->mailWord3);
    // The struct counts years from 1900 and months from 0, hence the two corrections.
    std::snprintf(date, sizeof(date), "%d-%d-%d %02d:%02d:%02d", expiry.tm_year + 1900, expiry.tm_mon + 1,
                  expiry.tm_mday, expiry.tm_hour, expiry.tm_min, expiry.tm_sec);
    const float top = running + 10;
    const float height = TextHeight(overdue, GameText(hasAttachments ? kTakeBeforeText : kExpiresText, date), measure);
    if (!measure) {
        overdue->SetOffsetTop(top);
    }
    // The 10 above the date line is already in top, the last 10 is the margin at the bottom of the
    // row.
    return top + height + 10;
}

void MailController::AddAttachments(BWUIWidget* itemBg, const MailEntry& mail, float g, float f)
{
    // A reused cell starts from an empty grid.
    itemBg->removeAllChildrenWithCleanup(true);
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    int i = 0;
    for (const auto& attachment : mail.attachments) {
        // Positions run from left to right, then down. The sixth attachment, i = 5, lands in
        // column 1 of row 1; with gaps of 20 and 10 that is x = 80 + 40 = 120 and y = 80 + 20 =
        // 100.
        const int c = i % 4;
        const int r = i / 4;
        const float x = static_cast<float>(c) * kAttachmentSize + g * static_cast<float>(c + 1);
        const float y = static_cast<float>(r) * kAttachmentSize + f * static_cast<float>(r + 1);
        ++i;
        const GoodsRow* row = goods ? goods->GetGoods(attachment.first) : nullptr;

        BWUIButton* button = BWUIButton::create();
        button->SetName("Attachment");
        button->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
        // Goods without a config row still get a button with a stand-by picture, so the player
        // sees that something is attached.
        button->SetSingleSpriteImage(row ? row->tex.c_str() : "unknow.png");
        button->SetSize(ember::EMExtent(kAttachmentSize, kAttachmentSize));
        // OnAttachmentDown reads the goods id back from here to choose the tip.
        button->SetUserIntB(static_cast<int>(attachment.first));
        itemBg->AddWidget(button, 0);
        button->SetPositionType(ember::brightwork::kBWPositionRelative);
        button->SetAlign(1, 1);
        button->SetOffset(x, y, 0, 0);
        // The tip belongs to the touch, so lifting the finger outside the button has to be
        // reported just like lifting it inside.
        m_wedge.AddEventHandler(button, EventType::TouchBegan, &MailController::OnAttachmentDown);
        m_wedge.AddEventHandler(button, EventType::TouchEndedInside, &MailController::OnAttachmentUp);
        m_wedge.AddEventHandler(button, EventType::TouchEndedOutside, &MailController::OnAttachmentUp);

        for (int layer = 0; layer < 2; ++layer) {
            BWUIPanel* panel = BWUIPanel::create();
            // The frame lies over the button and would catch its touches if it accepted events.
            panel->SetAcceptEvent(false);
            panel->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
            // Four more than the button each way; together with the offset of minus 2 below, this
            // leaves an edge of 2 on every side.
            panel->SetSize(ember::EMExtent(84, 84));
            // The background lies below the button, the frame over it.
            itemBg->AddWidget(panel, layer == 0 ? -1 : 1);
            panel->SetPositionType(ember::brightwork::kBWPositionRelative);
            panel->SetAlign(1, 1);
            panel->SetOffset(x - 2, y - 2, 0, 0);
            if (layer == 0) {
                CharacterData::SetGoodsBackground(panel, attachment.first);
            } else {
                CharacterData::SetGoodsFrame(panel, attachment.first);
            }
        }

        BWUIPanel* box = BWUIPanel::create();
        box->SetAcceptEvent(false);
        box->SetRenderType(ember::brightwork::kBWRenderNineSprite);
        box->SetNineSprite("activity_obj_num_box.png", ember::EMBounds(25, 25, 4, 4));
        // The count's strip spans the button's width and is added to the button itself, so it
        // moves with it and needs no grid position of its own.
        box->SetSize(ember::EMExtent(button->GetSize().width, 26));
        button->AddWidget(box, -1);
        box->SetPositionType(ember::brightwork::kBWPositionRelative);
        box->SetAlign(1, 3);
        box->SetOffsetBottom(-2);

        BWUIAtlasLabel* count = BWUIAtlasLabel::create();
        // An int takes at most 11 characters with its sign, so it fits together with the
        // terminator.
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%d", static_cast<int>(attachment.second));
        count->SetCharMap(digits, "daysign_nums.png", 24, 33, 47);
        count->SetAcceptEvent(false);
        count->SetSize(ember::EMExtent(box->GetSize().width + 10, 18));
        box->AddWidget(count);
        count->SetPositionType(ember::brightwork::kBWPositionRelative);
        count->SetAlign(2, 2);
    }
}

void MailController::OnAttachmentDown(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* button = event ? event->GetSender() : nullptr;
    if (button) {
        DetailTipController::ShowObjectTip(static_cast<unsigned int>(button->GetUserIntB()), button);
    }
}

// Only announces that the touch has ended; the tip isn't closed directly from here.
void MailController::OnAttachmentUp(ember::brightwork::BWUIEvent*)
{
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_btn_touch_end");
}
