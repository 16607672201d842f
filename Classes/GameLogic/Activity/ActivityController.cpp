/*
 * Runs the activity hub window: a grid of activities on one side of the data and one page for each
 * activity kind. Choosing an entry stores its index, kind and activity id, and RequestActivityInfo
 * asks the server for that kind's page; RefreshActivityPage then hides every page and draws the
 * chosen one from the ActivityData kept in DynamicData. The grids and tables pull their cells from
 * this controller, so a page is redrawn by reloading its grid. Buttons in cells carry their ids as
 * user ints, which the click handlers read back. A hero draw runs its own chain, from PlayBoxOpen
 * through OnBoxShaken to ShowLotteryAward.
 */
#include "ActivityController.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ActivityData.h"
#include "ActivityMessageProcesser.h"
#include "BWBundle.h"
#include "BWRichParser.h"
#include "BWUIAtlasLabel.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BaseDataConfig.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "CopyConfig.h"
#include "DetailTipController.h"
#include "DynamicData.h"
#include "EMCallFunc.h"
#include "EMClock.h"
#include "EMDirector.h"
#include "EMFadeToEx.h"
#include "EMMoveBy.h"
#include "EMNodeRGBA.h"
#include "EMScaleTo.h"
#include "EMScheduler.h"
#include "EMSequence.h"
#include "EMTextureCache.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameRandom.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "GameText.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "GameScreenTable.h"
#include "MapScene.h"
#include "MessageProcesserManager.h"
#include "SkillConfig.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUITableView;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

// The hub is looked up under this id by LotteryConfirm and closed under it by OnBtnClose and
// OnBtnGo, so it has to match the id the window is registered with.
const char kWindow[] = "ActivityWnd";
// Ends in a slash, so the tails given to Part start without one: Part("BtnClose") looks for
// "ActivityWnd/ActivityFrame/BtnClose".
const char kFrame[] = "ActivityWnd/ActivityFrame/";
// Eight hours in seconds (8 * 3600), added to a UTC time before it is split into a date, so that
// periods read in the server's zone whatever zone the device is set to.
constexpr long kServerZone = 28800;
// The month card's own goods. It is not part of the stored award lists, so the month card grid and
// the award table each put it in front, with a count taken from a separate field.
constexpr uint32_t kMonthCardGoods = 101;
constexpr float kHeroScale = 1.35f;
// PlayRandomHeroMotion picks from this list with a mask of 3, so the list must keep four entries
// unless the mask changes with it.
const char* const kHeroMotions[4] = { "run", "wait", "attack0", "attack1" };

// Joins the frame's path and the tail and looks the widget up by that full path. The joined string
// is a temporary that lives until the call has returned, so its c_str() stays valid during the
// lookup.
template <class T>
T* Part(const std::string& tail)
{
    return FindWidgetAs<T>((std::string(kFrame) + tail).c_str());
}

template <class T>
T* Data()
{
    return DynamicData::GetInstance()->GetData<T>();
}

template <class T>
T* Config()
{
    return GameConfig::GetInstance()->GetConfig<T>();
}

ActivityMessageProcesser* Activities()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<ActivityMessageProcesser>();
}

// A char[N] field of a stored record: records are kept as received, so the text ends at N.
std::string Field(const uint8_t* bytes, size_t offset, size_t size)
{
    // The copy stops at the first zero byte or at the field's size, whichever comes first, so a
    // field filled to its last byte needs no terminator. Field(notice, 4, 100) reads bytes 4 to
    // 103 at most.
    const char* text = reinterpret_cast<const char*>(bytes + offset);
    return std::string(text, strnlen(text, size));
}

// Reads four bytes as a little-endian number, one byte at a time, so the offset need not be
// aligned and the device's byte order does not matter. The bytes 10 0E 00 00 in hex give 0x0E10,
// which is 3600. Each byte is widened before its shift, so the top one cannot run into a sign bit.
uint32_t Word(const uint8_t* bytes, size_t offset)
{
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

// Takes null quietly, so the result of a child lookup can be passed straight in without a test at
// each call.
void Show(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->setVisible(on);
    }
}

// The picture of a widget on its three looks, the widget keeping its laid-out size.
void SetPicture(BWUIWidget* widget, const std::string& file)
{
    // An empty name keeps the picture the widget already has, so a block that brings no picture
    // name leaves the page's look alone.
    if (!widget || file.empty()) {
        return;
    }
    const ember::EMExtent size = widget->GetSize();
    widget->SetSingleSpriteImage(file.c_str());
    widget->SetSize(size);
}

// The format must hold exactly one %lld, as the value is passed on as a long long; "%02lld" and
// "/%lld" are both used. The buffer cuts the text at 31 characters.
void SetLabel(BWUIAtlasLabel* label, const char* format, long long value)
{
    if (!label) {
        return;
    }
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    label->SetText(text);
}

// Follows the same rule as SetLabel, one %lld in the format, but returns the text for rich labels
// and file names. The longest use is "recharge_vip_%lld.png": 17 fixed characters and up to 11 for
// a 32-bit number make 28, which fits the buffer.
std::string Number(const char* format, long long value)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// Whole seconds of the device's clock. The online counter subtracts the time its block was
// received from this, so both must come from the same clock.
long Now()
{
    ember::emTimeval now;
    ember::EMClock::gettimeofday(&now, nullptr);
    return now.tv_sec;
}

// Gives null when the goods table itself is absent, so callers have one null test for that case
// and for an id that has no row.
const GoodsRow* Goods(uint32_t id)
{
    GoodsConfig* goods = Config<GoodsConfig>();
    return goods ? goods->GetGoods(id) : nullptr;
}

// The confirmation of a paid draw answers here, not on the hub, which may be gone by then.
class LotteryConfirm : public ember::EMObject
{
public:
    static LotteryConfirm* GetShared()
    {
        // Never released: boxes may still answer at exit.
        static LotteryConfirm* shared = new LotteryConfirm();
        return shared;
    }
    // Button 0 is the answer that goes ahead with the draw; the others do nothing. The hub is
    // looked up again by its id instead of being remembered from the question, and HasInstance is
    // asked before GetInstance, so an answer that comes after the hub or the manager has gone is
    // dropped.
    void OnAnswer(int, int button, const char*, ember::EMObject*)
    {
        if (button != 0 || !GameControllerManager::HasInstance() ||
            !GameControllerManager::GetInstance()->HasController(kWindow)) {
            return;
        }
        // The manager hands out a base controller, so the cast checks the type. A hub that exists
        // but is not open is passed over as well, and no draw is sent.
        auto* hub = dynamic_cast<ActivityController*>(GameControllerManager::GetInstance()->GetController(kWindow));
        if (hub && hub->IsOpened()) {
            hub->RequestHeroLottery();
        }
    }
};

} // namespace

ActivityController::ActivityController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

ActivityController::~ActivityController()
{
    // The window may have gone first; the view is held, so it is still there to be taken out.
    if (m_heroView) {
        // Removal comes before release. CreateHeroView took a hold of its own, and if the page has
        // gone already that hold is the last one: releasing first would destroy the view and leave
        // this call working on a dead pointer.
        m_heroView->removeFromParentAndCleanup(true);
        m_heroView->release();
        m_heroView = nullptr;
    }
    // _OnDestroy does the same; repeating it here covers a controller deleted without that call,
    // whose handlers would otherwise still point at it.
    m_wedge.RemoveAllEventHandlers();
}

// Has to run before _BindWidgetEvents and _OnInit: the first goes through m_skillIcons and the
// second through the grids and tables found here.
void ActivityController::_FindWidgets()
{
    m_listGrid = Part<BWUIGridView>("ActivityBkg/ActivityListGrid");
    m_monthCardPage = Part<BWUIWidget>("ActivityBkg/MonthCardsActivity");
    m_monthCardGrid = Part<BWUIGridView>("ActivityBkg/MonthCardsActivity/MonthCardsGrid");
    m_leftDayNum = Part<BWUIAtlasLabel>("ActivityBkg/MonthCardsActivity/LeftDayNum");
    m_monthCardGet = Part<BWUIWidget>("ActivityBkg/MonthCardsActivity/BtnGetAward");
    m_monthCardGeted = Part<BWUIWidget>("ActivityBkg/MonthCardsActivity/BtnGeted");
    m_monthCardPrice = Part<BWUIRichLabel>("ActivityBkg/MonthCardsActivity/BuyPrice");
    m_awardInfoWnd = Part<BWUIWidget>("MonthCardsAllAwardInfoWnd");
    m_awardInfoGrid = Part<BWUIGridView>("MonthCardsAllAwardInfoWnd/Bkg/MonthCardsAllAwardGrid");
    m_firstRechargePage = Part<BWUIWidget>("ActivityBkg/FirstRechargeActivity");
    m_firstRechargeGrid = Part<BWUIGridView>("ActivityBkg/FirstRechargeActivity/FirstRechargeGrid");
    m_getGoldNum = Part<BWUIAtlasLabel>("ActivityBkg/FirstRechargeActivity/GetGoldNum");
    m_getGoldNumEng = Part<BWUIAtlasLabel>("ActivityBkg/FirstRechargeActivity/GetGoldNum_eng");
    m_firstRechargeGet = Part<BWUIWidget>("ActivityBkg/FirstRechargeActivity/BtnGetAward");
    m_goRecharge = Part<BWUIWidget>("ActivityBkg/FirstRechargeActivity/BtnGoRecharge");
    m_growthPlanPage = Part<BWUIWidget>("ActivityBkg/GrowthPlanActivity");
    m_growthPlanGrid = Part<BWUIGridView>("ActivityBkg/GrowthPlanActivity/GrowthPlanGrid");

    m_chargePage = Part<BWUIWidget>("ActivityBkg/ChargeAct1Wnd");
    m_chargeDscp = Part<BWUIWidget>("ActivityBkg/ChargeAct1Wnd/dscp");
    m_chargeGrid = Part<BWUIGridView>("ActivityBkg/ChargeAct1Wnd/charge1Grid");
    // The order left, middle, right is the index that ChargeTimePlace returns, so these three
    // lines and that method must change together.
    m_chargeTimes[0] = Part<BWUIRichLabel>("ActivityBkg/ChargeAct1Wnd/dscp/activity_time_left");
    m_chargeTimes[1] = Part<BWUIRichLabel>("ActivityBkg/ChargeAct1Wnd/dscp/activity_time_middle");
    m_chargeTimes[2] = Part<BWUIRichLabel>("ActivityBkg/ChargeAct1Wnd/dscp/activity_time_right");
    m_onlinePage = Part<BWUIWidget>("ActivityBkg/OnlineAwardWnd");
    m_onlineDscp = Part<BWUIWidget>("ActivityBkg/OnlineAwardWnd/dscp");
    m_onlineTable = Part<BWUITableView>("ActivityBkg/OnlineAwardWnd/OnlineGrid");
    m_onlineTime = Part<BWUIRichLabel>("ActivityBkg/OnlineAwardWnd/dscp/activity_time");
    m_hour = Part<BWUIAtlasLabel>("ActivityBkg/OnlineAwardWnd/hour");
    m_minutes = Part<BWUIAtlasLabel>("ActivityBkg/OnlineAwardWnd/minutes");
    m_second = Part<BWUIAtlasLabel>("ActivityBkg/OnlineAwardWnd/second");
    m_loginPage = Part<BWUIWidget>("ActivityBkg/LoginAwardWnd");
    m_loginDscp = Part<BWUIWidget>("ActivityBkg/LoginAwardWnd/dscp");
    m_loginTable = Part<BWUITableView>("ActivityBkg/LoginAwardWnd/LoginGrid");
    m_loginTime = Part<BWUIRichLabel>("ActivityBkg/LoginAwardWnd/dscp/activity_time");
    m_loginDay = Part<BWUIAtlasLabel>("ActivityBkg/LoginAwardWnd/login_day");
    // Only the full path tells this page from the broadcast line's window of the same name.
    m_broadcastPage = Part<BWUIWidget>("ActivityBkg/BroadcastWnd");
    m_broadcastGrid = Part<BWUIGridView>("ActivityBkg/BroadcastWnd/BroadcastGrid");
    m_elitePage = Part<BWUIWidget>("ActivityBkg/EliteAwardWnd");
    m_eliteDscp = Part<BWUIWidget>("ActivityBkg/EliteAwardWnd/dscp");
    m_eliteTime = Part<BWUIRichLabel>("ActivityBkg/EliteAwardWnd/dscp/activity_time");
    m_eliteTable = Part<BWUITableView>("ActivityBkg/EliteAwardWnd/EliteTable");

    m_heroPage = Part<BWUIWidget>("ActivityBkg/ActivityHeroWnd");
    m_heroDscp = Part<BWUIWidget>("ActivityBkg/ActivityHeroWnd/dscp");
    m_heroImg = Part<BWUIWidget>("ActivityBkg/ActivityHeroWnd/img");
    m_heroName = Part<BWUIRichLabel>("ActivityBkg/ActivityHeroWnd/name");
    m_heroTime = Part<BWUIRichLabel>("ActivityBkg/ActivityHeroWnd/dscp/activity_time");
    // The order of these names matches the values array in ShowHeroActivityPage, which fills
    // m_bars by the same index. Swapping two names would put one rating on another's bar.
    const char* const bars[4] = { "phy_atk", "phy_def", "magic_atk", "magic_def" };
    for (int i = 0; i < 4; ++i) {
        m_bars[i] = Part<BWUIProgressView>(std::string("ActivityBkg/ActivityHeroWnd/") + bars[i] + "/pro_bg/pro");
        // Skill widgets are numbered from 1 in the layout, so index 0 is "skill_1/icon" and takes
        // the hero's skill_1, up to index 3 for skill_4.
        m_skillIcons[i] = Part<BWUIWidget>("ActivityBkg/ActivityHeroWnd/skill_" + std::to_string(i + 1) + "/icon");
    }
    m_needGold = Part<BWUIRichLabel>("ActivityBkg/ActivityHeroWnd/tip/need_gold");
    m_lottery = Part<BWUIWidget>("ActivityBkg/ActivityHeroWnd/lottery");
    m_free = Part<BWUIWidget>("ActivityBkg/ActivityHeroWnd/free");
    m_awardPanel = Part<BWUIWidget>("award_panel");
    m_awardBg = Part<BWUIWidget>("award_panel/bg");
    m_awardName = Part<BWUIRichLabel>("award_panel/bg/name");
    m_awardNum = Part<BWUIRichLabel>("award_panel/bg/num");
    m_awardNeedGold = Part<BWUIRichLabel>("award_panel/bg/need_gold");
    m_awardIconBg = Part<BWUIWidget>("award_panel/bg/icon_bg/bg");
    m_awardIcon = Part<BWUIWidget>("award_panel/bg/icon_bg/icon");
    m_awardIconClass = Part<BWUIWidget>("award_panel/bg/icon_bg/icon_class");
    m_showAward = Part<BWUIWidget>("show_award");
    m_box = Part<BWUIWidget>("show_award/box");
}

void ActivityController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    // Pairs each button's path with its handler. A path that finds no widget is skipped in the
    // loop below, so a layout without one of these buttons loses that button and nothing else.
    // Buttons inside grid and table cells are not listed here; the Fill methods bind those as
    // cells are made.
    const struct
    {
        const char* tail;
        void (ActivityController::*handler)(BWUIEvent*);
    } clicks[] = {
        { "BtnClose", &ActivityController::OnBtnClose },
        { "ActivityBkg/MonthCardsActivity/BtnGetAward", &ActivityController::OnMonthCardGetAward },
        { "ActivityBkg/MonthCardsActivity/BtnGeted", &ActivityController::OnMonthCardGeted },
        { "ActivityBkg/MonthCardsActivity/BtnMoreAward", &ActivityController::OnMonthCardMoreAward },
        { "MonthCardsAllAwardInfoWnd/Bkg/BtnClose", &ActivityController::OnAwardInfoClose },
        { "ActivityBkg/FirstRechargeActivity/BtnGetAward", &ActivityController::OnFirstRechargeGetAward },
        { "ActivityBkg/GrowthPlanActivity/BtnBuy", &ActivityController::OnOpenRecharge },
        { "ActivityBkg/FirstRechargeActivity/BtnGoRecharge", &ActivityController::OnOpenRecharge },
        { "ActivityBkg/MonthCardsActivity/BtnBuy", &ActivityController::OnOpenRecharge },
        { "ActivityBkg/ActivityHeroWnd/btn_img", &ActivityController::OnNothing },
        { "ActivityBkg/ActivityHeroWnd/lottery", &ActivityController::OnBtnLottery },
        { "ActivityBkg/ActivityHeroWnd/free", &ActivityController::OnBtnFree },
        { "award_panel/bg/BtnOk", &ActivityController::OnBtnFree },
        { "award_panel/bg/BtnBack", &ActivityController::OnHideAward },
        { "award_panel/BtnClose", &ActivityController::OnHideAward },
        { "award_panel/bg/BtnClose", &ActivityController::OnHideAward },
        { "show_award/BtnClose", &ActivityController::OnHideAward },
    };
    for (const auto& c : clicks) {
        if (BWUIWidget* widget = Part<BWUIWidget>(c.tail)) {
            m_wedge.AddEventHandler(widget, EventType::Click, c.handler);
        }
    }
    // Skill icons explain on a press and close the tip on a release outside only.
    for (BWUIWidget* icon : m_skillIcons) {
        if (icon) {
            m_wedge.AddEventHandler(icon, EventType::TouchBegan, &ActivityController::OnSkillPressed);
            m_wedge.AddEventHandler(icon, EventType::TouchEndedOutside, &ActivityController::OnTouchEnd);
        }
    }
}

// Makes this controller the source of cells for each grid and table. GetCellCount and GetCell tell
// them apart by comparing pointers with these members, so a new grid needs an entry here and a
// branch in both of those methods.
void ActivityController::_OnInit()
{
    for (BWUIGridView* grid : { m_listGrid, m_monthCardGrid, m_awardInfoGrid, m_firstRechargeGrid, m_growthPlanGrid,
                                m_chargeGrid, m_broadcastGrid }) {
        if (grid) {
            grid->SetDataSource(this);
        }
    }
    for (BWUITableView* table : { m_onlineTable, m_loginTable, m_eliteTable }) {
        if (table) {
            table->SetDataSource(this);
        }
    }
}

// Starts a tick of one second that keeps the online counter moving. It is registered with this
// object as its target, so it must be taken back before the controller goes; OnClosed and
// _OnDestroy both do so.
void ActivityController::OnOpenBegin()
{
    ember::EMDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(ActivityController::OnOnlineTick), this, 1.0f, false);
    // The result is m_getGoldNum shown and m_getGoldNumEng hidden. ShowFirstRechargePage writes
    // the same number to both, so a change of which one is shown needs no change there.
    Show(m_getGoldNum, false);
    Show(m_getGoldNumEng, false);
    Show(m_getGoldNum, true);
}

void ActivityController::OnOpened()
{
    HideCommunicateWindow(ActivityMessageProcesser::kListWaitMode);
    if (m_monthCardGrid) {
        m_monthCardGrid->ReloadData(false);
    }
    if (m_firstRechargeGrid) {
        m_firstRechargeGrid->ReloadData(false);
    }
    // These pages start hidden, and so does the award window; the chosen page comes up when
    // RefreshActivityPage runs.
    Show(m_monthCardPage, false);
    Show(m_firstRechargePage, false);
    Show(m_growthPlanPage, false);
    Show(m_awardInfoWnd, false);
    if (ActivityData* data = Data<ActivityData>()) {
        const ActivityNotice first = data->GetNotice(0);
        // Kind 0 marks an entry that is not there. With an empty list the stored kind and id stay
        // as they were.
        if (first.kind != 0) {
            m_selectedKind = int(first.kind);
            m_selectedActivityId = first.activityId;
        }
    }
    // A freshly built grid has no offset to keep (a kept one is its far end): it starts at the first
    // entry.
    if (m_listGrid) {
        m_listGrid->ReloadData(false);
    }
    // Comes last because it sends for m_selectedKind and m_selectedActivityId, which are set just
    // above.
    RequestActivityInfo();
}

void ActivityController::OnClosed()
{
    // existingDirector can return null, for instance when the window closes while the program is
    // ending, so it is tested. OnOpenBegin takes the shared director without a test, as a window
    // that opens has one.
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->getScheduler()->unscheduleSelector(schedule_selector(ActivityController::OnOnlineTick), this);
    }
}

void ActivityController::_OnDestroy()
{
    // Here and not in the destructor, which may run while the director itself goes.
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        // Covers a hub that is destroyed without having been closed first; after OnClosed there is
        // no tick left to take back.
        director->getScheduler()->unscheduleSelector(schedule_selector(ActivityController::OnOnlineTick), this);
    }
    m_wedge.RemoveAllEventHandlers();
}

// Drives the hero's animation from the window's own update. The view exists once
// ShowHeroActivityPage has made it, so until then there is nothing to pass the time to.
void ActivityController::Update(float dt)
{
    if (m_heroView) {
        m_heroView->ProcessLoop(dt);
    }
}

void ActivityController::RequestActivityInfo()
{
    ActivityMessageProcesser* activities = Activities();
    if (activities) {
        const uint32_t id = m_selectedActivityId;
        // Kinds 1 to 3 are asked for by an operation number alone, while kinds 4 to 9 also send
        // the chosen activity's id. Both members must therefore be set before this method is
        // called. A kind outside 1 to 9 sends nothing.
        switch (m_selectedKind) {
        case 1: activities->SendOperation(9109); break;
        case 2: activities->SendOperation(9113); break;
        case 3: activities->SendOperation(9117); break;
        case 4: activities->RequestChargeAwardPage(id); break;
        case 5: activities->RequestOnlineAwardPage(id); break;
        case 6: activities->RequestLoginAwardPage(id); break;
        case 7: activities->RequestHeroDrawPage(id); break;
        case 8: activities->RequestBroadcastPage(id); break;
        case 9: activities->RequestEliteAwardPage(id); break;
        default: break;
        }
    }
    ActivityData* data = Data<ActivityData>();
    // Marks the chosen entry as seen without waiting for the reply. The write goes through the
    // pointer into the stored entry, unlike the copies taken from GetNotice, so the hint stays off
    // when FillListCell draws the cell again.
    if (ActivityNotice* entry = data ? data->FindVisibleEntry(uint32_t(m_selectedIndex)) : nullptr) {
        entry->viewed = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Data sources.

int ActivityController::GetCellCount(BWUIGridView* grid, int)
{
    // Without data each grid counts as empty, so a reload then asks for no cells.
    ActivityData* data = Data<ActivityData>();
    if (!data || !grid) {
        return 0;
    }
    if (grid == m_listGrid) {
        return int(data->CountVisibleEntries());
    }
    if (grid == m_monthCardGrid) {
        // One cell more than the stored awards, for the month card's own goods in cell 0. With
        // three awards there are four cells, and cell 3 shows awards[2]; GetCell subtracts the
        // same one.
        return int(data->m_monthCard.awards.size()) + 1;
    }
    if (grid == m_firstRechargeGrid) {
        return int(data->m_firstRecharge.awards.size());
    }
    if (grid == m_growthPlanGrid) {
        return int(data->m_growthPlan.size());
    }
    if (grid == m_awardInfoGrid) {
        return int(data->m_monthCardAwards.size());
    }
    if (grid == m_chargeGrid) {
        return int(data->m_chargeBlock.chargeItems.size());
    }
    if (grid == m_broadcastGrid) {
        return int(data->m_broadcast.entries.size());
    }
    return 0;
}

int ActivityController::GetCellCount(BWUITableView* table)
{
    ActivityData* data = Data<ActivityData>();
    if (!data || !table) {
        return 0;
    }
    if (table == m_onlineTable) {
        return int(data->m_onlineBlock.onlineItems.size());
    }
    if (table == m_loginTable) {
        return int(data->m_loginBlock.loginItems.size());
    }
    if (table == m_eliteTable) {
        return int(data->m_eliteAwards.entries.size());
    }
    return 0;
}

// Asks the grid for a cell and fills it by the grid it belongs to. The content is chosen by
// indexInSection; the other position arguments go to the grid untouched.
BWUIWidget* ActivityController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                        int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    ActivityData* data = Data<ActivityData>();
    // Without data the cell goes back as the grid gave it. The Fill methods for grids rely on this
    // test: those that need ActivityData fetch it again and use it without a check of their own.
    if (!cell || !data) {
        return cell;
    }
    const int i = indexInSection;
    if (grid == m_listGrid) {
        FillListCell(cell, i);
    } else if (grid == m_monthCardGrid) {
        const ActivityItem& card = data->m_monthCard;
        if (i == 0) {
            FillGoodsCell(cell, kMonthCardGoods, card.thirdValue);
        } else if (size_t(i - 1) < card.awards.size()) {
            // Cell i shows award i - 1, since cell 0 is taken by the month card goods. The bound
            // is tested again because the stored list may have changed since the grid asked for
            // its count.
            FillGoodsCell(cell, card.awards[i - 1].goodsId, card.awards[i - 1].count);
        }
    } else if (grid == m_firstRechargeGrid) {
        const auto& awards = data->m_firstRecharge.awards;
        if (size_t(i) < awards.size()) {
            FillGoodsCell(cell, awards[i].goodsId, awards[i].count);
        }
    } else if (grid == m_growthPlanGrid) {
        FillGrowthPlanCell(cell, i);
    } else if (grid == m_awardInfoGrid) {
        FillAwardTableCell(cell, i);
    } else if (grid == m_chargeGrid) {
        FillGoalCell(cell, i);
    } else if (grid == m_broadcastGrid) {
        FillNoticeCell(cell, i);
    }
    return cell;
}

// The same work for the three tables, which ask by a single index.
BWUIWidget* ActivityController::GetCell(BWUITableView* table, int index)
{
    if (!table) {
        return nullptr;
    }
    BWUIWidget* cell = table->DequeueCell(index);
    if (!cell) {
        return cell;
    }
    if (table == m_onlineTable) {
        // The last argument is the activity kind, 5 for online and 6 for login. FillAwardRow uses
        // it to choose the block and the unit, and OnTimedAwardGet to choose the request.
        FillAwardRow(cell, index, 5);
    } else if (table == m_loginTable) {
        FillAwardRow(cell, index, 6);
    } else if (table == m_eliteTable) {
        FillEliteRow(cell, index);
    }
    return cell;
}

// ---------------------------------------------------------------------------------------------
// The list and the pages of kinds 1 to 3.

void ActivityController::FillListCell(BWUIWidget* cell, int index)
{
    ActivityData* data = Data<ActivityData>();
    const ActivityNotice entry = data->GetNotice(uint32_t(index));
    if (entry.kind == 0) {
        return;
    }
    if (BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "BtnActivityInfo")) {
        // The list index travels on the button and comes back as m_selectedIndex in
        // OnBtnActivityInfo. It counts visible entries, the same numbering that GetNotice and
        // FindVisibleEntry are given.
        button->SetUserIntB(index);
        m_wedge.AddEventHandler(button, EventType::Click, &ActivityController::OnBtnActivityInfo);
    }
    BWUIWidget* img = FindChildAs<BWUIWidget>(cell, "Img");
    // The entry's name is the file name of its picture, not a text to print.
    SetPicture(img, entry.name);
    Show(FindChildAs<BWUIWidget>(img, "hint"), entry.viewed == 0);
    Show(FindChildAs<BWUIWidget>(cell, "select_box"), index == m_selectedIndex);
}

void ActivityController::OnBtnActivityInfo(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    ActivityData* data = Data<ActivityData>();
    if (!sender || !data) {
        return;
    }
    // Stores the choice and sends the request, but does not move the selection box;
    // RefreshActivityPage does that and still needs m_highlightedIndex to know the old cell. If
    // the entry has gone, its kind is 0 and no page is asked for.
    m_selectedIndex = sender->GetUserIntB();
    const ActivityNotice entry = data->GetNotice(uint32_t(m_selectedIndex));
    m_selectedKind = int(entry.kind);
    m_selectedActivityId = entry.activityId;
    RequestActivityInfo();
}

void ActivityController::HidePages()
{
    // A page for a new kind has to be added to this list, or it would stay visible under the next
    // page chosen. The month card award window is not in it; it is shown and hidden on its own.
    for (BWUIWidget* page : { m_monthCardPage, m_firstRechargePage, m_growthPlanPage, m_onlinePage, m_loginPage,
                              m_chargePage, m_heroPage, m_elitePage, m_broadcastPage }) {
        Show(page, false);
    }
}

void ActivityController::RefreshActivityPage()
{
    if (m_listGrid) {
        // Moves the selection box without reloading the list, which would disturb its scroll
        // position. Going from entry 2 to entry 5, cell 2 loses the box, cell 5 gains it and loses
        // its hint, and then the highlighted index becomes 5. A cell that is not found is skipped;
        // FillListCell sets its box from m_selectedIndex when it is next filled.
        if (BWUIWidget* cell = m_listGrid->CellAtIndex(m_highlightedIndex)) {
            Show(cell->FindWidgetByName("select_box"), false);
        }
        if (BWUIWidget* cell = m_listGrid->CellAtIndex(m_selectedIndex)) {
            Show(cell->FindWidgetByName("select_box"), true);
            Show(cell->FindWidgetByName("hint"), false);
        }
    }
    m_highlightedIndex = m_selectedIndex;
    HidePages();
    // If one of these pages is missing, none is shown and all stay hidden. The broadcast page is
    // left out of the test because ShowBroadcastPage checks it itself.
    if (!m_monthCardPage || !m_firstRechargePage || !m_growthPlanPage || !m_onlinePage || !m_loginPage ||
        !m_chargePage || !m_heroPage || !m_elitePage) {
        return;
    }
    switch (m_selectedKind) {
    case 1: ShowMonthCardPage(); break;
    case 2: ShowFirstRechargePage(); break;
    case 3: ShowGrowthPlanPage(); break;
    case 4: ShowRechargeGoalPage(); break;
    case 5: ShowOnlineAwardPage(); break;
    case 6: ShowLoginAwardPage(); break;
    case 7: ShowHeroActivityPage(); break;
    case 8: ShowBroadcastPage(); break;
    case 9: ShowEliteAwardPage(); break;
    default: break;
    }
}

void ActivityController::ShowMonthCardPage()
{
    ActivityData* data = Data<ActivityData>();
    if (!data) {
        return;
    }
    Show(m_monthCardPage, true);
    if (m_monthCardGrid) {
        m_monthCardGrid->ReloadData(false);
    }
    const ActivityItem& card = data->m_monthCard;
    // The Buy leads to the recharge screen's month card offer: its price in the offers' own money.
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    // The price comes from the base data table, and a missing entry prints as 0. Without the table
    // or the label the text is left as laid out.
    if (m_monthCardPrice && base) {
        char price[32];
        std::snprintf(price, sizeof(price), "¥%d", base->GetInt("MONTH_CARD_PRICE", 0));
        m_monthCardPrice->SetText(price);
    }
    // Without the day label the method ends here and the two buttons keep their present state.
    if (!m_leftDayNum) {
        return;
    }
    SetLabel(m_leftDayNum, "%lld", card.leftDays);
    // With days left, one of the two buttons shows: BtnGetAward while today's award is untaken,
    // BtnGeted after that. With 12 days left and awardTaken 0 it is BtnGetAward; with no days left
    // both are hidden.
    Show(m_monthCardGet, card.leftDays > 0 && card.awardTaken == 0);
    Show(m_monthCardGeted, card.leftDays > 0 && card.awardTaken != 0);
}

void ActivityController::ShowFirstRechargePage()
{
    ActivityData* data = Data<ActivityData>();
    if (!data) {
        return;
    }
    Show(m_firstRechargePage, true);
    if (m_firstRechargeGrid) {
        m_firstRechargeGrid->ReloadData(false);
    }
    const ActivityAward& award = data->m_firstRecharge;
    SetLabel(m_getGoldNum, "%lld", award.values[3]);
    SetLabel(m_getGoldNumEng, "%lld", award.values[3]);
    // Three states follow from these two flags. Progress 30 of 100 shows the recharge button, 100
    // of 100 shows the claim button, and once values[1] is set both are hidden whatever the
    // progress is.
    const bool claimed = award.values[1] != 0;
    const bool short_ = !claimed && award.progress < award.target;
    Show(m_firstRechargeGet, !claimed && !short_);
    Show(m_goRecharge, short_);
}

void ActivityController::ShowGrowthPlanPage()
{
    Show(m_growthPlanPage, true);
    if (m_growthPlanGrid) {
        m_growthPlanGrid->ReloadData(false);
    }
}

void ActivityController::FillGrowthPlanCell(BWUIWidget* cell, int index)
{
    ActivityData* data = Data<ActivityData>();
    // The index is checked against the list as it is now, since it may have become shorter after
    // the grid counted it.
    if (size_t(index) >= data->m_growthPlan.size()) {
        return;
    }
    const ActivityGiftEntry& row = data->m_growthPlan[size_t(index)];
    SetLabelText(FindChildAs<BWUIRichLabel>(cell, "Num"), Number("%lld", int32_t(row.gold)));
    SetLabelText(FindChildAs<BWUIRichLabel>(cell, "VipNum"), Number("%lld", int32_t(row.vipGold)));
    BWUIWidget* get = FindChildAs<BWUIWidget>(cell, "BtnGet");
    BWUIWidget* notDone = FindChildAs<BWUIWidget>(cell, "BtnNotDone");
    if (get) {
        get->setVisible(false);
        // The entry's id, not its row index, goes on the button; OnGrowthPlanGet sends it as the
        // value of operation 9119.
        get->SetUserIntB(int(row.entryId));
        m_wedge.AddEventHandler(get, EventType::Click, &ActivityController::OnGrowthPlanGet);
    }
    Show(notDone, false);
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    // A row is open when the player's level is at least the row's level and the VIP level is not
    // 0. The row's own vipLevel is printed below but takes no part in the test. For a row of level
    // 30, a player of level 30 with VIP 1 sees BtnGet, and with VIP 0 sees BtnNotDone.
    const bool reached = actor && actor->GetLevel() >= row.level && actor->GetVipLevel() != 0;
    Show(reached ? get : notDone, true);
    SetLabel(FindChildAs<BWUIAtlasLabel>(cell, "LvNum"), "%lld", row.level);
    SetLabel(FindChildAs<BWUIAtlasLabel>(cell, "DscpLvNum"), "%lld", row.level);
    SetLabel(FindChildAs<BWUIAtlasLabel>(cell, "DscpGoldNum"), "%lld", row.gold);
    SetLabel(FindChildAs<BWUIAtlasLabel>(cell, "DscpVipLvNum"), "%lld", row.vipLevel);
    SetLabel(FindChildAs<BWUIAtlasLabel>(cell, "DscpVipGoldNum"), "%lld", row.vipGold);
}

// Opens the month card award window over the page and reloads its grid, whose rows
// FillAwardTableCell reads from m_monthCardAwards.
void ActivityController::RefreshAwardList()
{
    Show(m_awardInfoWnd, true);
    if (m_awardInfoGrid) {
        m_awardInfoGrid->ReloadData(false);
    }
}

void ActivityController::FillAwardTableCell(BWUIWidget* cell, int index)
{
    ActivityData* data = Data<ActivityData>();
    if (size_t(index) >= data->m_monthCardAwards.size()) {
        return;
    }
    const ActivityGoal& goal = data->m_monthCardAwards[size_t(index)];
    SetPicture(FindChildAs<BWUIWidget>(cell, "vip_icon"), Number("recharge_vip_%lld.png", int32_t(goal.vipLevel)));
    BWUIWidget* imgs[4];
    BWUIAtlasLabel* nums[4];
    // Finds all four picture and number pairs before writing to any of them, so a cell that lacks
    // one has no slot half filled. The widgets are named from 1: n = 0 finds Img_1 and Num_1.
    for (int n = 0; n < 4; ++n) {
        imgs[n] = FindChildAs<BWUIWidget>(cell, ("Img_" + std::to_string(n + 1)).c_str());
        nums[n] = FindChildAs<BWUIAtlasLabel>(cell, ("Num_" + std::to_string(n + 1)).c_str());
        if (!imgs[n] || !nums[n]) {
            return;
        }
    }
    // Each slot names its goods under its picture; a tap's tip alone left the picture unexplained.
    auto name = [cell](int slot, const std::string& text) {
        SetLabelText(FindChildAs<BWUIRichLabel>(cell, ("Name_" + std::to_string(slot + 1)).c_str()), text);
    };
    // Slot 0 is the month card's own goods, with its count from secondValue; slots 1 to 3 take
    // goal.awards[0] to goal.awards[2].
    SetLabel(nums[0], "/%lld", (long long)int32_t(goal.secondValue));
    const GoodsRow* daily = Goods(kMonthCardGoods);
    name(0, daily ? daily->name : std::string());
    BindGoodsTip(FindChildAs<BWUIWidget>(imgs[0], "btn"), kMonthCardGoods);
    // With one award, slot 1 is filled and slots 2 and 3 are hidden with their texts emptied.
    // Awards after the third have no slot and are not drawn.
    for (size_t a = 0; a < 3; ++a) {
        // A slot past the row's awards shows nothing: the cell may be a reused one that showed more.
        const bool filled = a < goal.awards.size();
        imgs[a + 1]->SetVisible(filled);
        if (!filled) {
            nums[a + 1]->SetText("");
            name(int(a + 1), std::string());
            continue;
        }
        const ActivityEntry& award = goal.awards[a];
        const GoodsRow* row = Goods(award.goodsId);
        if (row) {
            SetPicture(imgs[a + 1], row->tex);
        }
        name(int(a + 1), row ? row->name : std::string());
        SetLabel(nums[a + 1], "/%lld", (long long)int32_t(award.count));
        BindGoodsTip(FindChildAs<BWUIWidget>(imgs[a + 1], "btn"), award.goodsId);
    }
}

void ActivityController::FillGoodsCell(BWUIWidget* cell, uint32_t goodsId, uint32_t count)
{
    const GoodsRow* row = Goods(goodsId);
    // Goods with no row leave the cell untouched, as there is neither a picture nor a name to put
    // in it.
    if (!row) {
        return;
    }
    SetPicture(FindChildAs<BWUIWidget>(cell, "Img"), row->tex);
    SetLabelText(FindChildAs<BWUIRichLabel>(cell, "Num"), Number("%lld", int32_t(count)));
    // The goods' name beside its count, as the other award cells say what they give.
    SetLabelText(FindChildAs<BWUIRichLabel>(cell, "Name"), row->name);
    BindGoodsTip(FindChildAs<BWUIWidget>(cell, "BtnLook"), goodsId);
}

void ActivityController::BindGoodsTip(BWUIWidget* button, uint32_t goodsId)
{
    if (!button) {
        return;
    }
    // The button carries the goods id until OnGoodsPressed reads it back, so its user int B is not
    // free for other uses. The tip opens on the press, and both kinds of release are bound because
    // the finger may slide off the button before it lifts.
    button->SetUserIntB(int(goodsId));
    m_wedge.AddEventHandler(button, EventType::TouchBegan, &ActivityController::OnGoodsPressed);
    m_wedge.AddEventHandler(button, EventType::TouchEndedInside, &ActivityController::OnTouchEnd);
    m_wedge.AddEventHandler(button, EventType::TouchEndedOutside, &ActivityController::OnTouchEnd);
}

void ActivityController::OnGoodsPressed(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (sender) {
        DetailTipController::ShowObjectTip(unsigned(sender->GetUserIntB()), sender);
    }
}

void ActivityController::OnSkillPressed(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (sender) {
        DetailTipController::ShowSkillTip(unsigned(sender->GetUserIntB()), sender);
    }
}

void ActivityController::OnTouchEnd(BWUIEvent*)
{
    // The hub keeps no pointer to the tip it opened. It announces the release instead, so it need
    // not know whether the tip is still there.
    PostNotification("on_btn_touch_end", nullptr);
}

// ---------------------------------------------------------------------------------------------
// Periods.

std::string ActivityController::FormatServerTime(uint32_t seconds)
{
    // The zone is added first and the sum is then split as if it were UTC, which keeps the
    // device's own zone out of the result. A value of 0 becomes 28800 and prints as 1970-01-01
    // 08:00:00, 19 characters that fit the buffer.
    const time_t t = time_t(seconds) + kServerZone;
    struct tm parts = {};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

std::string ActivityController::FormatServerDate(uint32_t seconds)
{
    // The same shift as in FormatServerTime matters for the day as well: 20:00 UTC already belongs
    // to the next date in the server's zone.
    const time_t t = time_t(seconds) + kServerZone;
    struct tm parts = {};
    gmtime_r(&t, &parts);
    char text[16];
    std::strftime(text, sizeof(text), "%Y-%m-%d", &parts);
    return text;
}

// Writes a period into a label and makes the label visible. The label stands between the two times
// in the argument list, so take care with the order at each call.
void ActivityController::ShowActivityTime(uint32_t start, BWUIRichLabel* label, uint32_t end)
{
    if (!label) {
        return;
    }
    label->setVisible(true);
    // A start of 0 stands for an activity without a period, so a fixed text replaces the two dates
    // and the end is not looked at.
    if (start == 0) {
        SetLabelText(label, GameText(20100403));
        return;
    }
    SetLabelText(label, GameText(20000144, FormatServerTime(start).c_str(), FormatServerTime(end).c_str()));
}

// Turns a goal type into the index of its time label in m_chargeTimes and the left offset of the
// goal grid. Type 2 gives label 1 and offset 135. For any other type than 1 to 3 it returns -1 and
// leaves the offset as the caller set it.
int ActivityController::ChargeTimePlace(uint32_t goalType, float* offset)
{
    switch (goalType) {
    case 3: *offset = 0.0f; return 0;
    case 2: *offset = 135.0f; return 1;
    case 1: *offset = 227.0f; return 2;
    default: return -1;
    }
}

// ---------------------------------------------------------------------------------------------
// Kind 4, recharge goals.

void ActivityController::ShowRechargeGoalPage()
{
    ActivityData* data = Data<ActivityData>();
    if (!data) {
        return;
    }
    const ActivityBlock& block = data->m_chargeBlock;
    Show(m_chargePage, true);
    SetPicture(m_chargePage, block.texts[1]);
    SetPicture(m_chargeDscp, block.texts[2]);
    if (m_chargeTimes[0] && m_chargeTimes[1] && m_chargeTimes[2]) {
        for (BWUIRichLabel* label : m_chargeTimes) {
            // All three are hidden first, since an earlier visit may have shown the label of
            // another goal type.
            label->setVisible(false);
        }
        if (block.chargeItems.empty()) {
            return;
        }
        float offset = 0.0f;
        // The type of the first goal, at byte 4 of its record, places the time label and the grid
        // for the whole page. With an unknown type the grid keeps its offset and no time is shown.
        const int place = ChargeTimePlace(block.chargeItems[0].GetU32(4), &offset);
        if (place >= 0) {
            if (m_chargeGrid) {
                m_chargeGrid->SetOffsetLeft(offset);
            }
            ShowActivityTime(block.startTime, m_chargeTimes[place], block.endTime);
        }
    }
    if (m_chargeGrid) {
        m_chargeGrid->ReloadData(false);
    }
}

void ActivityController::FillGoalCell(BWUIWidget* cell, int index)
{
    ActivityData* data = Data<ActivityData>();
    const ActivityBlock& block = data->m_chargeBlock;
    if (size_t(index) >= block.chargeItems.size() || !Config<GoodsConfig>() || !Data<CharacterData>()) {
        return;
    }
    const ActivityChargeItem& goal = block.chargeItems[size_t(index)];
    // Layout of the stored record as it is read here: goal id at byte 0, type at 4, description in
    // the 512 bytes from 12, target at 524, then three pairs of goods id and count from 528.
    const uint32_t goalId = goal.GetU32(0);
    const uint32_t type = goal.GetU32(4);
    const uint32_t target = goal.GetU32(524);
    BWUIWidget* purple = FindChildAs<BWUIWidget>(cell, "bg_purple");
    BWUIWidget* blue = FindChildAs<BWUIWidget>(cell, "bg_blue");
    BWUIWidget* orange = FindChildAs<BWUIWidget>(cell, "bg_orange");
    BWUIWidget* bg = FindChildAs<BWUIWidget>(cell, "bg");
    BWUIRichLabel* dscp = FindChildAs<BWUIRichLabel>(bg, "dscp");
    BWUIWidget* objBg = FindChildAs<BWUIWidget>(bg, "obj_bg");
    BWUIWidget* get = FindChildAs<BWUIWidget>(cell, "get");
    BWUIWidget* notDone = FindChildAs<BWUIWidget>(cell, "BtnNotDone");
    BWUIWidget* geted = FindChildAs<BWUIWidget>(cell, "geted");
    BWUIWidget* charge = FindChildAs<BWUIWidget>(cell, "charge");
    BWUIWidget* complete = FindChildAs<BWUIWidget>(bg, "complete");
    BWUIWidget* overDue = FindChildAs<BWUIWidget>(bg, "over_due");
    BWUIWidget* doing = FindChildAs<BWUIWidget>(bg, "doing");
    BWUIWidget* notOpen = FindChildAs<BWUIWidget>(bg, "not_open");
    // The row needs every part; it keeps the template's look otherwise.
    if (!purple || !blue || !orange || !bg || !dscp || !objBg || !get || !notDone || !geted || !charge || !complete ||
        !overDue || !doing || !notOpen) {
        return;
    }
    // One of the three backgrounds is shown by goal type: purple for 1, orange for 2, blue for 3.
    purple->setVisible(type == 1);
    blue->setVisible(type == 3);
    orange->setVisible(type == 2);
    // The stored description ends before the target word at 524.
    dscp->SetText(Field(goal.bytes, 12, 512).c_str());
    for (int slot = 1; slot <= 3; ++slot) {
        // Each reward takes eight bytes, the goods id and then its count: slot 1 is read at 528
        // and 532, slot 2 at 536 and 540, slot 3 at 544 and 548.
        const size_t at = 528 + size_t(slot - 1) * 8;
        FillRewardSlot(objBg, goal.GetU32(at), goal.GetU32(at + 4), slot);
    }
    // All buttons and marks are hidden before the state below turns on its own pair, so a reused
    // cell does not keep those of the goal it showed before.
    get->setVisible(false);
    get->ApplyNormalShader();
    get->SetUserIntB(int(goalId));
    m_wedge.AddEventHandler(get, EventType::Click, &ActivityController::OnGoalGet);
    notDone->setVisible(false);
    geted->setVisible(false);
    charge->setVisible(false);
    m_wedge.AddEventHandler(charge, EventType::Click, &ActivityController::OnOpenRecharge);
    for (BWUIWidget* mark : { complete, overDue, doing, notOpen }) {
        mark->setVisible(false);
    }
    const uint32_t state = block.GetAwardState(goalId);
    // Goals of type 2 are drawn from their award state alone, one mark and one button for each
    // state, and return before the comparison with the target. A state above 5 shows neither.
    if (type == 2) {
        switch (state) {
        case 0:
        case 1: complete->setVisible(true); geted->setVisible(true); break;
        case 2: overDue->setVisible(true); get->setVisible(true); break;
        case 3: notOpen->setVisible(true); get->setVisible(true); break;
        case 4: doing->setVisible(true); charge->setVisible(true); break;
        case 5: complete->setVisible(true); get->setVisible(true); break;
        default: break;
        }
        return;
    }
    // Types 1 and 3 compare the block's value with the target. With target 500 and value 300 the
    // row is still in progress, with the charge button for type 1 and BtnNotDone for type 3. At
    // 500 it is complete and shows the claim button, or geted once the award state is not 0.
    if (block.serverValue < target) {
        doing->setVisible(true);
        (type == 3 ? notDone : charge)->setVisible(true);
    } else {
        complete->setVisible(true);
        (state != 0 ? geted : get)->setVisible(true);
    }
}

void ActivityController::FillRewardSlot(BWUIWidget* container, uint32_t goodsId, uint32_t count, int slot)
{
    BWUIWidget* panel = FindChildAs<BWUIWidget>(container, ("img_bg_" + std::to_string(slot)).c_str());
    if (!panel) {
        return;
    }
    panel->setVisible(true);
    // Sets the panel's right edge at a third, two thirds or the whole of the container's width.
    // With a container 300 wide and a panel 80 wide, slots 1 to 3 start at 20, 120 and 220. Slots
    // are counted from 1, and slot 0 would land left of the container.
    panel->SetOffsetLeft(float(slot) * (container->GetSize().width / 3.0f) - panel->GetSize().width);
    CharacterData::SetGoodsBackground(panel, goodsId);
    CharacterData::SetGoodsFrame(FindChildAs<BWUIWidget>(panel, "class_panel"), goodsId);
    const GoodsRow* row = Goods(goodsId);
    SetPicture(FindChildAs<BWUIWidget>(panel, "img"), row ? row->tex : std::string("unknow.png"));
    SetLabelText(FindChildAs<BWUIRichLabel>(FindChildAs<BWUIWidget>(panel, "num_bg"), "num"), Number("%lld", count));
    BindGoodsTip(FindChildAs<BWUIWidget>(panel, "btn"), goodsId);
}

// ---------------------------------------------------------------------------------------------
// Kinds 5 and 6, online and login awards.

namespace {

// Counts the items whose award state is not 0. Both timed pages use the count as the row to scroll
// to: with the first two of five awards taken it is 2, the index of the first award still open.
int CountTaken(const ActivityBlock& block, const std::vector<ActivityTimedItem>& items)
{
    int taken = 0;
    for (const ActivityTimedItem& item : items) {
        if (block.GetAwardState(item.GetU32(0)) != 0) {
            ++taken;
        }
    }
    return taken;
}

} // namespace

void ActivityController::ShowOnlineAwardPage()
{
    ActivityData* data = Data<ActivityData>();
    if (!data) {
        return;
    }
    const ActivityBlock& block = data->m_onlineBlock;
    Show(m_onlinePage, true);
    SetPicture(m_onlinePage, block.texts[1]);
    SetPicture(m_onlineDscp, block.texts[2]);
    if (m_onlineTable) {
        // The reload comes before the scroll, so that the scroll works on the rows of the new
        // block and not on those of an earlier one.
        m_onlineTable->ReloadData(false);
        m_onlineTable->ScrollToIndex(CountTaken(block, block.onlineItems), false);
    }
    ShowActivityTime(block.startTime, m_onlineTime, block.endTime);
}

void ActivityController::ShowLoginAwardPage()
{
    ActivityData* data = Data<ActivityData>();
    if (!data) {
        return;
    }
    const ActivityBlock& block = data->m_loginBlock;
    Show(m_loginPage, true);
    SetPicture(m_loginPage, block.texts[1]);
    SetPicture(m_loginDscp, block.texts[2]);
    if (m_loginTable) {
        m_loginTable->ReloadData(false);
        m_loginTable->ScrollToIndex(CountTaken(block, block.loginItems), false);
    }
    ShowActivityTime(block.startTime, m_loginTime, block.endTime);
    // For the login block the stored value is printed as it is, as the day number; the online
    // block's value is a number of seconds.
    SetLabel(m_loginDay, "%lld", block.serverValue);
}

void ActivityController::OnOnlineTick(float)
{
    UpdateOnlineTime();
}

void ActivityController::UpdateOnlineTime()
{
    ActivityData* data = Data<ActivityData>();
    // The tick runs as long as the hub is open, but there is work for it only while the online
    // page is visible.
    if (!data || !m_onlinePage || !m_onlinePage->isVisible() || !m_hour || !m_minutes || !m_second) {
        return;
    }
    const ActivityBlock& block = data->m_onlineBlock;
    // Adds the time passed since the block arrived to the value the server sent, instead of
    // counting ticks, so a late or lost tick causes no drift. A value of 3700 received 25 seconds
    // ago gives 3725, shown as 01, 02 and 05.
    const long long seconds = (long long)block.serverValue + (Now() - block.receivedAt);
    SetLabel(m_hour, "%02lld", (long long)(seconds / 3600));
    SetLabel(m_minutes, "%02lld", (long long)(seconds % 3600 / 60));
    SetLabel(m_second, "%02lld", (long long)(seconds % 60));
}

void ActivityController::FillAwardRow(BWUIWidget* cell, int index, uint32_t kind)
{
    ActivityData* data = Data<ActivityData>();
    // Kind 5 reads the online block and any other kind the login block. Both lists hold the same
    // record: award id at byte 0, requirement at 4, goods id at 8 and count at 12.
    const ActivityBlock& block = kind == 5 ? data->m_onlineBlock : data->m_loginBlock;
    const std::vector<ActivityTimedItem>& items = kind == 5 ? block.onlineItems : block.loginItems;
    if (size_t(index) >= items.size()) {
        return;
    }
    const ActivityTimedItem& item = items[size_t(index)];
    const uint32_t awardId = item.GetU32(0);
    const uint32_t requirement = item.GetU32(4);
    const uint32_t goodsId = item.GetU32(8);
    SetLabel(FindChildAs<BWUIAtlasLabel>(cell, "time"), "%lld", requirement);
    BWUIWidget* bg = FindChildAs<BWUIWidget>(cell, "bg");
    if (BWUIWidget* imgBg = FindChildAs<BWUIWidget>(bg, "img_bg")) {
        CharacterData::SetGoodsBackground(imgBg, goodsId);
        const GoodsRow* row = Goods(goodsId);
        SetPicture(FindChildAs<BWUIWidget>(imgBg, "img"), row ? row->tex : std::string("unknow.png"));
        CharacterData::SetGoodsFrame(FindChildAs<BWUIWidget>(imgBg, "class_panel"), goodsId);
    }
    BWUIWidget* geted = FindChildAs<BWUIWidget>(bg, "geted");
    BWUIWidget* get = FindChildAs<BWUIWidget>(bg, "get");
    BWUIWidget* wait = FindChildAs<BWUIWidget>(bg, "wait");
    Show(geted, false);
    Show(get, false);
    Show(wait, false);
    // Online minutes compare with the counter as stored, not the running clock of the labels.
    const uint64_t needed = kind == 5 ? uint64_t(requirement) * 60 : requirement;
    if (block.serverValue < needed) {
        Show(wait, true);
    } else if (block.GetAwardState(awardId) == 1) {
        Show(geted, true);
    } else {
        Show(get, true);
    }
    SetLabelText(FindChildAs<BWUIRichLabel>(cell, "num"), "X" + Number("%lld", item.GetU32(12)));
    if (BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "btn_get")) {
        // Both user ints are used here: B holds the award id and A the kind. OnTimedAwardGet needs
        // both, as one handler serves the two tables.
        button->SetUserIntB(int(awardId));
        button->SetUserIntA(int(kind));
        m_wedge.AddEventHandler(button, EventType::Click, &ActivityController::OnTimedAwardGet);
    }
}

// ---------------------------------------------------------------------------------------------
// Kind 8, the notice board, and the go buttons.

void ActivityController::ShowBroadcastPage()
{
    ActivityData* data = Data<ActivityData>();
    if (!data || !m_broadcastPage) {
        return;
    }
    Show(m_broadcastPage, true);
    // The board's title is a picture file that becomes the page's background, not a text.
    SetPicture(m_broadcastPage, data->m_broadcast.title);
    if (m_broadcastGrid) {
        m_broadcastGrid->ReloadData(false);
    }
}

void ActivityController::FillNoticeCell(BWUIWidget* cell, int index)
{
    ActivityData* data = Data<ActivityData>();
    const auto& entries = data->m_broadcast.entries;
    if (size_t(index) >= entries.size() || !FindChildAs<BWUIWidget>(cell, "bg")) {
        return;
    }
    // Layout of the stored notice as read below: name in 100 bytes from 4, text in 500 bytes from
    // 104, target screen at 604, first and last day at 608 and 612, daily start and end at 616 and
    // 620.
    const uint8_t* notice = entries[size_t(index)].bytes;
    SetLabelText(FindChildAs<BWUIRichLabel>(cell, "name"), Field(notice, 4, 100));
    SetLabelText(FindChildAs<BWUIRichLabel>(cell, "dscp"), Field(notice, 104, 500));
    const uint32_t start = Word(notice, 608);
    const uint32_t end = Word(notice, 612);
    // The daily times are seconds within a day and are cut to whole hours: 36000 becomes 10, and
    // so does 37800.
    const uint32_t dailyStart = Word(notice, 616) / 3600;
    const uint32_t dailyEnd = Word(notice, 620) / 3600;
    const std::string from = FormatServerDate(start);
    const std::string to = FormatServerDate(end);
    // A notice that runs all day, 0 to 86400 seconds or hours 0 to 24, prints its dates alone. One
    // from 36000 to 79200 also prints the hours 10 and 22.
    if (dailyEnd - dailyStart == 24) {
        SetLabelText(FindChildAs<BWUIRichLabel>(cell, "time"), GameText(20100402, from.c_str(), to.c_str()));
    } else {
        SetLabelText(FindChildAs<BWUIRichLabel>(cell, "time"),
                GameText(20100401, from.c_str(), to.c_str(), unsigned(dailyStart), unsigned(dailyEnd)));
    }
    if (BWUIWidget* go = FindChildAs<BWUIWidget>(cell, "btn_go")) {
        go->SetUserIntB(int(Word(notice, 604)));
        // Bound to the press and not to the click, so OnBtnGo runs as soon as the button is
        // touched.
        m_wedge.AddEventHandler(go, EventType::TouchBegan, &ActivityController::OnBtnGo);
    }
}

void ActivityController::OnBtnGo(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (!sender) {
        return;
    }
    const int screen = sender->GetUserIntB();
    GameControllerManager* screens = GameControllerManager::GetInstance();
    // Screen 0 means that the notice leads nowhere: the button does nothing and the hub stays
    // open.
    if (screen == 0) {
        return;
    }
    // For these two numbers no window is opened here. A request for the screen's data is sent and
    // the hub closes; if there is no processer to send it, the hub stays open.
    if (screen == 59 || screen == 48) {
        CharacterMessageProcesser* characters =
            MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
        if (!characters) {
            return;
        }
        if (screen == 59) {
            characters->RequestStrengthBuyInfo();
        } else {
            characters->RequestMidasInfo();
        }
        screens->CloseControllerWithEffect(kWindow, 1);
        return;
    }
    // 50 is a retired number, and one outside the table names nothing: the hub closes all the same.
    const char* window = screen > 0 ? GetControllerWindow(static_cast<uint32_t>(screen)) : nullptr;
    if (window) {
        screens->OpenControllerWithEffect(window, 1, nullptr);
    }
    screens->CloseControllerWithEffect(kWindow, 1);
}

// ---------------------------------------------------------------------------------------------
// Kind 9, elite awards.

void ActivityController::ShowEliteAwardPage()
{
    ActivityData* data = Data<ActivityData>();
    if (!data) {
        return;
    }
    const EliteAwardInfo& info = data->m_eliteAwards;
    Show(m_elitePage, true);
    // Title and description are both picture files here, one for the page and one for its
    // description area.
    SetPicture(m_elitePage, info.title);
    SetPicture(m_eliteDscp, info.description);
    if (m_eliteTable) {
        m_eliteTable->ReloadData(false);
    }
    ShowActivityTime(info.startTime, m_eliteTime, info.endTime);
}

void ActivityController::FillEliteRow(BWUIWidget* cell, int index)
{
    ActivityData* data = Data<ActivityData>();
    const auto& entries = data->m_eliteAwards.entries;
    if (size_t(index) >= entries.size()) {
        return;
    }
    const EliteAwardEntry& entry = entries[size_t(index)];
    // The three fields read from the row are 120 bytes each: the prize's name from 4, its icon
    // file from 124 and the title picture from 252.
    SetPicture(FindChildAs<BWUIWidget>(cell, "title"), Field(entry.row.bytes, 252, 120));
    SetPicture(FindChildAs<BWUIWidget>(cell, "obj_icon"), Field(entry.row.bytes, 124, 120));
    SetLabelText(FindChildAs<BWUIRichLabel>(cell, "obj_name"), Field(entry.row.bytes, 4, 120));
    // The panels form three arrangements in one array: index 0 for a single player, 1 and 2 for a
    // pair, 3 to 5 for three. The order of the names is what makes the start index below work.
    const char* const names[6] = { "player_1_1", "player_2_1", "player_2_2", "player_3_1", "player_3_2", "player_3_3" };
    BWUIWidget* panels[6];
    for (int p = 0; p < 6; ++p) {
        panels[p] = FindChildAs<BWUIWidget>(cell, names[p]);
        if (!panels[p]) {
            return;
        }
    }
    for (BWUIWidget* panel : panels) {
        // All panels are hidden first, as a reused cell may still show the arrangement of another
        // row.
        panel->setVisible(false);
    }
    const size_t count = entry.details.size();
    // One player starts at panel 0, two at 1 and three or more at 3. The loop stops after three
    // players, so the highest index is 3 + 2 = 5, the last panel. With no players it does not run
    // and the row shows none.
    const int first = count == 1 ? 0 : count == 2 ? 1 : 3;
    for (size_t p = 0; p < count && p < 3; ++p) {
        FillElitePlayer(panels[first + int(p)], entry.details[p].bytes, index);
    }
}

void ActivityController::FillElitePlayer(BWUIWidget* panel, const uint8_t* player, int row)
{
    panel->setVisible(true);
    SetPicture(FindChildAs<BWUIWidget>(panel, "icon"), Field(player, 12, 100));
    // Another player's name is shown as text, never as mark-up.
    SetLabelText(FindChildAs<BWUIRichLabel>(panel, "name"), ember::brightwork::BWRichParser::EscapeText(Field(player, 112, 60)));
    // The row here is the table's row, not the player's place within it: the mask shows in the
    // first two rows for each of their players.
    Show(FindChildAs<BWUIWidget>(panel, "mask"), row < 2);
    BWUIRichLabel* dscp = FindChildAs<BWUIRichLabel>(panel, "dscp");
    CopyConfig* copies = Config<CopyConfig>();
    const std::string nodeText = Field(player, 172, 120);
    char* end = nullptr;
    // The node id is stored as decimal text and must be a number to its end: "1203" is accepted,
    // while "12a" leaves end on the letter and the description is not written. An empty text is
    // refused as well, so the 0 it gets here is not looked up.
    const unsigned long node = nodeText.empty() ? 0 : std::strtoul(nodeText.c_str(), &end, 10);
    if (!dscp || !copies || nodeText.empty() || (end && *end != '\0')) {
        return;
    }
    const CopyNodeRow* nodeRow = copies->GetEliteCopyNode(unsigned(node));
    // The section is looked up before its index is asked for, so the index below belongs to a
    // section that exists. One is added to that index for the text.
    if (!nodeRow || !copies->GetCopySection(nodeRow->big_copy_id)) {
        return;
    }
    dscp->SetText(GameText(20100400, unsigned(copies->GetSectionIndex(nodeRow->big_copy_id, 1) + 1), nodeRow->name.c_str()).c_str());
}

// ---------------------------------------------------------------------------------------------
// Kind 7, the hero showcase and the lucky box.

void ActivityController::ShowHeroActivityPage()
{
    ActivityData* data = Data<ActivityData>();
    if (!data) {
        return;
    }
    const ActivityBlock& block = data->m_heroDrawBlock;
    if (m_heroPage) {
        m_heroPage->setVisible(true);
        SetPicture(m_heroPage, block.texts[1]);
    }
    SetPicture(m_heroDscp, block.texts[2]);
    ShowActivityTime(block.startTime, m_heroTime, block.endTime);
    // One of the two buttons is shown at a time: the free one while free draws are left, the paid
    // one otherwise. The paid one goes through a confirmation, the free one does not.
    Show(m_free, block.freeDraws != 0);
    Show(m_lottery, block.freeDraws == 0);
    SetLabelText(m_needGold, Number("%lld", block.drawPrice));
    // The view is thrown away when the hero has changed and kept otherwise, so coming back to the
    // page does not build it again. Setting the pointer to null is what lets the step below make a
    // new one.
    if (block.heroId != m_shownHeroId && m_heroView) {
        m_heroView->removeFromParentAndCleanup(true);
        m_heroView->release();
        m_heroView = nullptr;
    }
    HeroConfig* heroes = Config<HeroConfig>();
    const HeroRow* hero = heroes ? heroes->GetHero(block.heroId) : nullptr;
    // The picture widget gives the view its position, so without it no view is made. A hero that
    // is not in the table passes view id 0, and CreateHeroView then keeps the default look.
    if (m_heroImg && !m_heroView) {
        CreateHeroView(hero ? hero->view_id : 0);
        m_shownHeroId = block.heroId;
    }
    SkillConfig* skills = Config<SkillConfig>();
    if (!hero || !skills) {
        return;
    }
    SetLabelText(m_heroName, hero->name);
    const unsigned int values[4] = { hero->evaluate_phy_atk, hero->evaluate_phy_def, hero->evaluate_magic_atk,
                                     hero->evaluate_magic_def };
    const unsigned int ids[4] = { hero->skill_1, hero->skill_2, hero->skill_3, hero->skill_4 };
    for (int i = 0; i < 4; ++i) {
        if (!m_bars[i]) {
            return;
        }
        // A rating above 100 is drawn as a full bar: 130 gives 100 per cent.
        m_bars[i]->SetPercentage(values[i] > 100 ? 100.0f : float(values[i]), true);
        const SkillRow* skill = skills->GetSkill(ids[i]);
        if (!skill) {
            return;
        }
        if (m_skillIcons[i]) {
            SetPicture(m_skillIcons[i], skill->skill_item_tex);
            // OnSkillPressed reads this id back to show the tip of the right skill.
            m_skillIcons[i]->SetUserIntB(int(skill->skill_id));
        }
    }
}

void ActivityController::CreateHeroView(uint32_t viewId)
{
    m_heroView = CharacterManager::GetInstance()->CreateView(0, DirectionInfo(), "run");
    if (!m_heroView) {
        return;
    }
    // The hub's own hold, besides the one the page gets through addChild. The destructor and the
    // change of hero in ShowHeroActivityPage each give it back; a new place that drops the view
    // must do so too.
    m_heroView->retain();
    // Being the delegate brings the view's movement events to OnMovementEvent, which keeps the
    // showcase going.
    m_heroView->SetDelegate(this);
    // A new view starts idle whatever motion it is made with; the showcase keeps its motion.
    m_heroView->SetReturnToIdle(false);
    m_heroView->Update("run");
    // The position can be copied as it is because the picture widget is a child of the same page
    // the view is added to.
    m_heroView->setPosition(m_heroImg->getPosition());
    m_heroView->setScale(kHeroScale);
    m_heroPage->addChild(m_heroView);
    if (viewId != 0) {
        m_heroView->SetViewId(viewId);
    }
}

void ActivityController::OnMovementEvent(CharacterView*, ember::extension::EMArmature*,
                                         ember::extension::MovementEventType type, const char*)
{
    // Type 0 is passed over and any other movement event picks the next motion, so the hero keeps
    // moving without a timer.
    if (int(type) != 0) {
        PlayRandomHeroMotion();
    }
}

void ActivityController::PlayRandomHeroMotion()
{
    if (!m_heroView) {
        return;
    }
    // The seed is the time in whole seconds, so two calls within one second start from the same
    // seed.
    GameRandom::Seed(uint32_t(Now()));
    // The mask keeps the lowest two bits, which gives an index from 0 to 3 for the four motions.
    m_heroView->Update(kHeroMotions[GameRandom::Next() & 3]);
}

void ActivityController::OnBtnLottery(BWUIEvent*)
{
    ActivityData* data = Data<ActivityData>();
    // The price is read for the question's text alone; the request sent after a yes carries the
    // activity id and no price. Without data the text says 0.
    const uint32_t price = data ? data->m_heroDrawBlock.drawPrice : 0;
    const std::string text = GameText(20100245, unsigned(price));
    ShowConfirmBox(text.c_str(), LotteryConfirm::GetShared(), messagebox_selector(LotteryConfirm::OnAnswer), nullptr,
                   nullptr, nullptr);
}

void ActivityController::OnBtnFree(BWUIEvent*)
{
    // Draws without asking. The award panel's BtnOk is bound here too, and that panel already
    // shows the price of the next draw.
    RequestHeroLottery();
}

void ActivityController::RequestHeroLottery()
{
    // The panel with the last award is hidden first, so it does not stay up while the next draw is
    // on its way.
    Show(m_awardPanel, false);
    if (ActivityMessageProcesser* activities = Activities()) {
        activities->DrawHero(m_selectedActivityId);
    }
}

void ActivityController::OnHideAward(BWUIEvent*)
{
    // Hides both the panel and the box layer, since the close buttons of both lead here.
    Show(m_awardPanel, false);
    Show(m_showAward, false);
}

void ActivityController::PlayBoxOpen(uint32_t heroFlag, uint32_t heroId, uint32_t star, uint32_t goodsId,
                                     uint32_t count)
{
    // The result is kept in members because it is shown after two animations, and the selector
    // calls between them take no arguments. ShowLotteryAward reads it by these positions: hero
    // flag, hero id, star, goods id, count.
    m_boxResult[0] = heroFlag;
    m_boxResult[1] = heroId;
    m_boxResult[2] = star;
    m_boxResult[3] = goodsId;
    m_boxResult[4] = count;
    // Without the box nothing plays, and the award waits for no box to open.
    if (!m_showAward || !m_box) {
        return;
    }
    m_showAward->setVisible(true);
    m_box->setVisible(true);
    // Puts the box back in its place, as a shake that was cut short would have left it up to 20 to
    // the left.
    m_box->SetOffset(0, 0, 0, 0);
    SetPicture(m_box, "lottery_new_award_box_close.png");
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
    // Stops a sequence that is still running from an earlier draw; otherwise its callback would
    // open the box during the new shake.
    m_box->stopAllActions();
    // Eight moves of 20 left and right cancel out in pairs, so the box ends where it began after 8
    // * 0.07 = 0.56 seconds. OnBoxShaken comes last in the sequence and starts the second half.
    m_box->runAction(ember::EMSequence::create(
        ember::EMMoveBy::create(0.07f, ember::EMCoord(-20, 0)), ember::EMMoveBy::create(0.07f, ember::EMCoord(20, 0)),
        ember::EMMoveBy::create(0.07f, ember::EMCoord(-20, 0)), ember::EMMoveBy::create(0.07f, ember::EMCoord(20, 0)),
        ember::EMMoveBy::create(0.07f, ember::EMCoord(-20, 0)), ember::EMMoveBy::create(0.07f, ember::EMCoord(20, 0)),
        ember::EMMoveBy::create(0.07f, ember::EMCoord(-20, 0)), ember::EMMoveBy::create(0.07f, ember::EMCoord(20, 0)),
        ember::EMCallFunc::create(this, static_cast<ember::CallFuncSelector>(&ActivityController::OnBoxShaken)),
        nullptr));
}

void ActivityController::OnBoxShaken()
{
    if (!m_box || !m_showAward) {
        return;
    }
    SetPicture(m_box, "lottery_new_award_box_open.png");
    // The open box starts fully transparent, children included, so that it can fade in over 0.8
    // seconds. With the shake before it, the award appears about 1.36 seconds after PlayBoxOpen.
    ember::emSetOpacityRecursively(m_box, 0);
    m_box->runAction(ember::EMSequence::create(
        ember::EMFadeInEx::create(0.8f),
        ember::EMCallFunc::create(this, static_cast<ember::CallFuncSelector>(&ActivityController::ShowLotteryAward)),
        nullptr));
}

void ActivityController::ShowLotteryAward()
{
    // Box and layer go before any test, so the window is usable again even when there is no data
    // to show an award from.
    Show(m_box, false);
    Show(m_showAward, false);
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
    ActivityData* data = Data<ActivityData>();
    if (!data || !Data<CharacterData>()) {
        return;
    }
    // The price of another draw, shown beside the award because BtnOk on this panel draws again.
    SetLabelText(m_awardNeedGold, GameText(20100247, unsigned(data->m_heroDrawBlock.drawPrice)));
    if (m_boxResult[0] != 0) {
        HeroConfig* heroes = Config<HeroConfig>();
        const HeroRow* hero = heroes ? heroes->GetHero(m_boxResult[1]) : nullptr;
        if (hero) {
            SetPicture(m_awardIcon, hero->avatar);
        }
        // The card pictures of the stored goods id, as the reply gives it, at class 1.
        const ember::EMExtent bgSize = m_awardIconBg ? m_awardIconBg->GetSize() : ember::EMExtent();
        const ember::EMExtent frameSize = m_awardIconClass ? m_awardIconClass->GetSize() : ember::EMExtent();
        CharacterData::SetHeroCardPictures(m_boxResult[3], 1, m_awardIconBg, m_awardIconClass);
        if (m_awardIconBg) {
            m_awardIconBg->SetSize(bgSize);
        }
        if (m_awardIconClass) {
            m_awardIconClass->SetSize(frameSize);
        }
        SetLabelText(m_awardName, hero ? hero->name : std::string());
        // A hero counts as one, whatever count came with the result; the count is used in the
        // goods branch.
        SetLabelText(m_awardNum, GameText(20100248, 1u));
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt32("have_hero", 0);
        // A hero that is not in the table still opens the window, with an empty name and view id
        // 0, so the bundle has each of its keys in every case.
        bundle->PutString("hero_name", hero ? hero->name.c_str() : "");
        bundle->PutUInt32("hero_view_id", hero ? hero->view_id : 0);
        bundle->PutUInt32("hero_star", m_boxResult[2]);
        bundle->PutUInt32("hero_stone", 0);
        GameControllerManager::GetInstance()->OpenControllerWithEffect("ShowHeroWnd", 0, bundle);
    } else {
        const GoodsRow* row = Goods(m_boxResult[3]);
        // Goods without a row end the method here, and the award panel stays hidden.
        if (!row) {
            return;
        }
        SetPicture(m_awardIcon, row->tex);
        CharacterData::SetGoodsBackground(m_awardIconBg, m_boxResult[3]);
        CharacterData::SetGoodsFrame(m_awardIconClass, m_boxResult[3]);
        SetLabelText(m_awardName, row->name);
        SetLabelText(m_awardNum, GameText(20100248, unsigned(m_boxResult[4])));
    }
    // Both branches arrive here: a hero gets this panel as well as the ShowHeroWnd opened above.
    if (m_awardPanel) {
        if (m_awardBg) {
            // The background springs from a tenth of its size to 1.2 in 0.2 seconds and settles at
            // 1.0 in another 0.1. The scale is set before the panel becomes visible, so it is not
            // seen at full size first.
            m_awardBg->setScale(0.1f);
            m_awardBg->runAction(ember::EMSequence::create(ember::EMScaleTo::create(0.2f, 1.2f),
                                                           ember::EMScaleTo::create(0.1f, 1.0f), nullptr));
        }
        m_awardPanel->setVisible(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons.

void ActivityController::OnBtnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseController(kWindow);
}

void ActivityController::OnMonthCardGetAward(BWUIEvent*)
{
    if (ActivityMessageProcesser* activities = Activities()) {
        // Claims today's month card award; 9109 in RequestActivityInfo is the number that asks for
        // the page itself.
        activities->SendOperation(9111);
    }
}

void ActivityController::OnMonthCardGeted(BWUIEvent*)
{
    // This button shows once the day's award is taken, so a tap reports a code and sends nothing.
    ShowErrorCode(12003);
}

void ActivityController::OnMonthCardMoreAward(BWUIEvent*)
{
    if (ActivityMessageProcesser* activities = Activities()) {
        // Asks for the award table of the month cards. The window is not opened here;
        // RefreshAwardList does that.
        activities->SendOperation(9121);
    }
}

void ActivityController::OnAwardInfoClose(BWUIEvent*)
{
    Show(m_awardInfoWnd, false);
}

void ActivityController::OnFirstRechargeGetAward(BWUIEvent*)
{
    if (ActivityMessageProcesser* activities = Activities()) {
        activities->SendOperation(9115);
    }
}

void ActivityController::OnOpenRecharge(BWUIEvent*)
{
    // Serves the buy buttons of the month card and growth plan pages, the first recharge button
    // and the charge button of a goal. The hub is not closed, so it is still there afterwards.
    GameControllerManager::GetInstance()->OpenControllerWithEffect("RechargeWnd", 1, nullptr);
}

void ActivityController::OnGrowthPlanGet(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    ActivityMessageProcesser* activities = Activities();
    if (sender && activities) {
        // The value is the entry id that FillGrowthPlanCell put on the button.
        activities->SendOperationWithValue(9119, uint32_t(sender->GetUserIntB()));
    }
}

void ActivityController::OnGoalGet(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    ActivityMessageProcesser* activities = Activities();
    if (sender && activities) {
        // Sends the goal id from the button together with the activity chosen in the list, since a
        // goal is claimed within its activity.
        activities->TakeChargeAward(m_selectedActivityId, uint32_t(sender->GetUserIntB()));
    }
}

void ActivityController::OnTimedAwardGet(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    ActivityMessageProcesser* activities = Activities();
    if (!sender || !activities) {
        return;
    }
    // Sent whatever the row shows; the server refuses what is not due.
    if (sender->GetUserIntA() == 5) {
        activities->TakeOnlineAward(m_selectedActivityId, uint32_t(sender->GetUserIntB()));
    } else {
        activities->TakeLoginAward(m_selectedActivityId, uint32_t(sender->GetUserIntB()));
    }
}
