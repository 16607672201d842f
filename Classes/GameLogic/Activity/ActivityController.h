// The activity hub ("ActivityWnd", "Activity.xml"): the list of the server's running activities and
// the page of the selected one, one controller for the nine kinds (month card, first recharge,
// growth plan, recharge goals, online and login awards, the hero showcase with its lucky box, the
// notice board and the elite awards). Every page is redrawn from ActivityData after the activity
// processer stored a reply. Not resident. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "BWUITableView.h"
#include "CharacterView.h"
#include "GameController.h"

namespace ember { namespace brightwork {
// Forward declarations are enough here because these three types appear only as pointers. Code
// that calls their methods needs the full headers. The grid view, table view and character view
// headers are included because this class derives from interfaces they supply.
class BWUIAtlasLabel;
class BWUIProgressView;
class BWUIRichLabel;
} } // namespace ember::brightwork


// One object is the data source for all its grids and tables and also the delegate of the hero
// view. Those views call back into it, so it must outlive them or be detached from them first.
class ActivityController : public GameController,
                           public ember::brightwork::BWUIGridViewDataSource,
                           public CharacterViewDelegate,
                           public ember::brightwork::BWUITableViewDataSource
{
public:
    ActivityController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~ActivityController() override;

    void Update(float dt) override;
    void OnOpenBegin() override;
    void OnOpened() override;
    void OnClosed() override;
    void _OnDestroy() override;
    // Binding needs the widget pointers, which start as null, so the lookup in _FindWidgets has to
    // come first.
    void _BindWidgetEvents() override;
    void _FindWidgets() override;
    void _OnInit() override;

    // Several grids share this data source, so the grid pointer decides which data an index refers
    // to. Compare it with the stored grid members before using the index.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    // Has to agree with the grid overload of GetCell: a count larger than the data behind that
    // grid would ask for cells past its end.
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;
    // Table counterpart of the grid overload, chosen by the type of the first argument. The
    // online, login and elite tables each have their own pointer to compare against.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUITableView* table, int index) override;
    int GetCellCount(ember::brightwork::BWUITableView* table) override;

    void OnMovementEvent(CharacterView* view, ember::extension::EMArmature* armature,
                         ember::extension::MovementEventType type, const char* movementId) override;

    // Called by the activity processer once a reply is stored.
    void RefreshActivityPage();
    void RefreshAwardList();
    // All five arguments have the same type, so the compiler won't catch two that are swapped.
    // Their number matches the five slots of m_boxResult.
    void PlayBoxOpen(uint32_t heroFlag, uint32_t heroId, uint32_t star, uint32_t goodsId, uint32_t count);

    // Returns nothing, so ActivityData can't be taken as current right after the call; the page is
    // redrawn once the reply has been stored.
    void RequestActivityInfo();
    void RequestHeroLottery();
    // The label sits between the two time stamps: start comes first and end last. Both are
    // unsigned, so subtracting a later stamp from an earlier one wraps to a huge value instead of
    // going negative.
    void ShowActivityTime(uint32_t start, ember::brightwork::BWUIRichLabel* label, uint32_t end);
    // A server time stamp as its UTC+8 date and time, whatever the device's zone.
    static std::string FormatServerTime(uint32_t seconds);
    static std::string FormatServerDate(uint32_t seconds);
    // The period label and charge1Grid's first offset the first goal's type picks: 0 left, 1 middle,
    // 2 right, -1 none.
    static int ChargeTimePlace(uint32_t goalType, float* offset);

    // Gives -1 until a kind has been selected, so check for that before using the result as an
    // index or converting it to unsigned.
    int GetSelectedKind() const { return m_selectedKind; }
    uint32_t GetSelectedActivityId() const { return m_selectedActivityId; }
    // The pointer is lent, not handed over: the controller keeps its own reference. It can be
    // null, and a caller shouldn't hold on to it across a page change.
    CharacterView* GetHeroView() const { return m_heroView; }
    uint32_t GetShownHeroId() const { return m_shownHeroId; }

private:
    void OnBtnClose(ember::brightwork::BWUIEvent*);
    void OnBtnActivityInfo(ember::brightwork::BWUIEvent* event);
    void OnMonthCardGetAward(ember::brightwork::BWUIEvent*);
    void OnMonthCardGeted(ember::brightwork::BWUIEvent*);
    void OnMonthCardMoreAward(ember::brightwork::BWUIEvent*);
    void OnAwardInfoClose(ember::brightwork::BWUIEvent*);
    void OnFirstRechargeGetAward(ember::brightwork::BWUIEvent*);
    void OnOpenRecharge(ember::brightwork::BWUIEvent*);
    void OnGrowthPlanGet(ember::brightwork::BWUIEvent* event);
    void OnGoalGet(ember::brightwork::BWUIEvent* event);
    void OnTimedAwardGet(ember::brightwork::BWUIEvent* event);
    void OnBtnGo(ember::brightwork::BWUIEvent* event);
    void OnGoodsPressed(ember::brightwork::BWUIEvent* event);
    void OnSkillPressed(ember::brightwork::BWUIEvent* event);
    void OnTouchEnd(ember::brightwork::BWUIEvent*);
    void OnBtnLottery(ember::brightwork::BWUIEvent*);
    void OnBtnFree(ember::brightwork::BWUIEvent*);
    void OnHideAward(ember::brightwork::BWUIEvent*);
    void OnNothing(ember::brightwork::BWUIEvent*) {}
    void OnOnlineTick(float dt);
    // Takes no arguments, so whatever it needs about the draw has to be in member state before the
    // shake starts.
    void OnBoxShaken();

    // A new page has to be covered here as well, or it would stay visible beneath the next one
    // selected.
    void HidePages();
    void ShowMonthCardPage();
    void ShowFirstRechargePage();
    void ShowGrowthPlanPage();
    void ShowRechargeGoalPage();
    void ShowOnlineAwardPage();
    void ShowLoginAwardPage();
    void ShowHeroActivityPage();
    void ShowBroadcastPage();
    void ShowEliteAwardPage();
    void UpdateOnlineTime();
    // m_heroView is retained, so an earlier view has to be released before the pointer is
    // overwritten, or it leaks.
    void CreateHeroView(uint32_t viewId);
    void PlayRandomHeroMotion();
    void ShowLotteryAward();

    void FillListCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillGoodsCell(ember::brightwork::BWUIWidget* cell, uint32_t goodsId, uint32_t count);
    void FillAwardTableCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillGrowthPlanCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillGoalCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillRewardSlot(ember::brightwork::BWUIWidget* container, uint32_t goodsId, uint32_t count, int slot);
    // The kind is unsigned here while m_selectedKind is signed: passing the unselected value -1
    // would arrive as 4294967295 and match no kind.
    void FillAwardRow(ember::brightwork::BWUIWidget* cell, int index, uint32_t kind);
    void FillNoticeCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillEliteRow(ember::brightwork::BWUIWidget* cell, int index);
    // The player record is a bare byte pointer with no length, so the caller must guarantee a
    // complete record that stays valid during the call.
    void FillElitePlayer(ember::brightwork::BWUIWidget* panel, const uint8_t* player, int row);
    // OnGoodsPressed receives only the event, so the goods id has to be tied to the button here
    // for the handler to recover it.
    void BindGoodsTip(ember::brightwork::BWUIWidget* button, uint32_t goodsId);

    // Held by value, so it lives exactly as long as the controller's own members and is still
    // intact while the destructor body runs.
    ember::brightwork::BWUIEventWedge<ActivityController> m_wedge;

    // This and the widget pointers below are plain pointers that own nothing by themselves and are
    // null until looked up.
    ember::brightwork::BWUIGridView* m_listGrid = nullptr;
    ember::brightwork::BWUIWidget* m_monthCardPage = nullptr;
    ember::brightwork::BWUIGridView* m_monthCardGrid = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_leftDayNum = nullptr;
    ember::brightwork::BWUIWidget* m_monthCardGet = nullptr;
    ember::brightwork::BWUIWidget* m_monthCardGeted = nullptr;
    ember::brightwork::BWUIRichLabel* m_monthCardPrice = nullptr;
    ember::brightwork::BWUIWidget* m_awardInfoWnd = nullptr;
    ember::brightwork::BWUIGridView* m_awardInfoGrid = nullptr;
    ember::brightwork::BWUIWidget* m_firstRechargePage = nullptr;
    ember::brightwork::BWUIGridView* m_firstRechargeGrid = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_getGoldNum = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_getGoldNumEng = nullptr;
    ember::brightwork::BWUIWidget* m_firstRechargeGet = nullptr;
    ember::brightwork::BWUIWidget* m_goRecharge = nullptr;
    ember::brightwork::BWUIWidget* m_growthPlanPage = nullptr;
    ember::brightwork::BWUIGridView* m_growthPlanGrid = nullptr;

    ember::brightwork::BWUIWidget* m_chargePage = nullptr;
    ember::brightwork::BWUIWidget* m_chargeDscp = nullptr;
    ember::brightwork::BWUIGridView* m_chargeGrid = nullptr;
    // Indexed by the result of ChargeTimePlace: 0, 1 and 2 are the left, middle and right labels.
    // A result of -1 must be filtered out first, since it would read before the array.
    ember::brightwork::BWUIRichLabel* m_chargeTimes[3] = {};
    ember::brightwork::BWUIWidget* m_onlinePage = nullptr;
    ember::brightwork::BWUIWidget* m_onlineDscp = nullptr;
    ember::brightwork::BWUITableView* m_onlineTable = nullptr;
    ember::brightwork::BWUIRichLabel* m_onlineTime = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_hour = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_minutes = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_second = nullptr;
    ember::brightwork::BWUIWidget* m_loginPage = nullptr;
    ember::brightwork::BWUIWidget* m_loginDscp = nullptr;
    ember::brightwork::BWUITableView* m_loginTable = nullptr;
    ember::brightwork::BWUIRichLabel* m_loginTime = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_loginDay = nullptr;
    ember::brightwork::BWUIWidget* m_broadcastPage = nullptr;
    ember::brightwork::BWUIGridView* m_broadcastGrid = nullptr;
    ember::brightwork::BWUIWidget* m_elitePage = nullptr;
    ember::brightwork::BWUIWidget* m_eliteDscp = nullptr;
    ember::brightwork::BWUIRichLabel* m_eliteTime = nullptr;
    ember::brightwork::BWUITableView* m_eliteTable = nullptr;

    ember::brightwork::BWUIWidget* m_heroPage = nullptr;
    ember::brightwork::BWUIWidget* m_heroDscp = nullptr;
    ember::brightwork::BWUIWidget* m_heroImg = nullptr;
    ember::brightwork::BWUIRichLabel* m_heroName = nullptr;
    ember::brightwork::BWUIRichLabel* m_heroTime = nullptr;
    // Four entries, as in m_skillIcons, so valid indexes are 0 to 3 in both.
    ember::brightwork::BWUIProgressView* m_bars[4] = {};
    ember::brightwork::BWUIWidget* m_skillIcons[4] = {};
    ember::brightwork::BWUIRichLabel* m_needGold = nullptr;
    ember::brightwork::BWUIWidget* m_lottery = nullptr;
    ember::brightwork::BWUIWidget* m_free = nullptr;
    ember::brightwork::BWUIWidget* m_awardPanel = nullptr;
    ember::brightwork::BWUIWidget* m_awardBg = nullptr;
    ember::brightwork::BWUIRichLabel* m_awardName = nullptr;
    ember::brightwork::BWUIRichLabel* m_awardNum = nullptr;
    ember::brightwork::BWUIRichLabel* m_awardNeedGold = nullptr;
    ember::brightwork::BWUIWidget* m_awardIconBg = nullptr;
    ember::brightwork::BWUIWidget* m_awardIcon = nullptr;
    ember::brightwork::BWUIWidget* m_awardIconClass = nullptr;
    ember::brightwork::BWUIWidget* m_showAward = nullptr;
    ember::brightwork::BWUIWidget* m_box = nullptr;

    int m_selectedKind = -1;
    // Identifies the activity itself, whereas m_selectedIndex is only a position: if a new reply
    // changes the list, the same index can point at a different activity.
    uint32_t m_selectedActivityId = 0;
    int m_selectedIndex = 0;
    int m_highlightedIndex = 0;
    // Retained; a child of the showcase page while shown.
    CharacterView* m_heroView = nullptr;
    // Keeps the result of a draw between PlayBoxOpen and the later steps, OnBoxShaken and
    // ShowLotteryAward, neither of which takes parameters.
    uint32_t m_boxResult[5] = {};
    uint32_t m_shownHeroId = 0;
};
