// The dungeon map ("CopyWnd", "Copy.xml"): one page per open chapter of the normal or elite dungeon
// with its node, task and light widgets, the node panel with its monsters, drops and sweep buttons,
// the sweep results revealed section by section, and the dungeon task bubble. CopyController.cpp
// holds the map, CopyControllerNode.cpp the node panel and the sweeps. Not resident. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "BWUIPageGridView.h"
#include "GameController.h"

// One controller object serves as the screen, the data source of its grids and the delegate of its
// page grid, so the grids pull counts and cells from it while widget events arrive through the
// private handlers. The map, node panel, sweep results and task bubble share its members instead
// of passing state between separate objects. The dungeon type is the main shared value: the tab
// handlers choose it through SwitchCopyType, and the larger sweep button reads it to pick its
// batch size. Before a page count has been set, the page grid is told there are no pages.
struct CopyNodeRow;
struct CopySectionRow;
struct MonsterRow;
struct TaskRow;

namespace ember { namespace brightwork { class BWUIButton; class BWUIPanel; class BWUIRichLabel; } }

// The two data source interfaces both ask for GetCell and GetCellCount, and only the type of the
// first parameter separates the overloads. A call must therefore pass a typed grid pointer; a bare
// nullptr to GetCell would still resolve by argument count, but the intent is clearer with the
// real grid.
class CopyController : public GameController,
                       public ember::brightwork::BWUIGridViewDataSource,
                       public ember::brightwork::BWUIPageGridViewDataSource,
                       public ember::brightwork::BWUIPageGridViewDelegate
{
public:
    static constexpr uint32_t kTaskButtonTag = 100000;
    // OnRushTen writes its elite batch of 3 as a separate literal, so changing this constant alone
    // leaves the size of that sweep as it was.
    static constexpr uint32_t kEliteAttempts = 3;
    static constexpr uint32_t kSweepTicket = 105;

    CopyController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override;
    void _OnOpened() override;
    // Nothing is reset in this hook, so the selection, dungeon type and sweep counters keep their
    // values past it unless another method changes them.
    void _OnClosed() override {}
    void _OnDestroy() override;

    // Grids of the node panel, the sweep results and the task bubble.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    // One override answers for several grids, so the grid argument has to be compared with the
    // stored grid pointers to know which list is being asked about.
    int GetSectionCount(ember::brightwork::BWUIGridView* grid) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;
    bool HasSectionTitle(ember::brightwork::BWUIGridView* grid, int section) override;
    // The chapter pages.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIPageGridView* pageGrid, int page, int row,
                                           int column, int index) override;
    // The argument is unnamed because a single page grid uses this source. The count starts at 0
    // and is set by FindCurrentSection, so that call has to come before the grid loads its pages.
    int GetCellCount(ember::brightwork::BWUIPageGridView*) override { return int(m_pageCount); }
    void OnPageChanged(ember::brightwork::BWUIPageGridView* pageGrid, int page) override;

    // Called by the processers while the screen is open.
    void RefreshMapPage();
    void RefreshSelectedNode();
    void ShowRushResult();
    // All three values are unsigned and of one type, so swapped arguments compile silently. A
    // subtraction of bought from limit wraps when bought is larger: 5 minus 6 gives 4294967295,
    // not -1.
    void OnBuyTimesInfo(uint32_t price, uint32_t bought, uint32_t limit);

    // The chapter the map opens on for a dungeon type; sets the page count.
    uint32_t FindCurrentSection();
    void SwitchCopyType(int type);

    uint32_t GetCurrentSection() const { return m_currentSection; }
    uint32_t GetSelectedNode() const { return m_selectedNode; }
    uint32_t GetPageCount() const { return m_pageCount; }
    int GetCopyType() const { return m_copyType; }
    uint32_t GetRevealedSweeps() const { return m_revealedSweeps; }
    bool IsRevealRunning() const { return m_revealRunning; }

private:
    // Map.
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnNormal(ember::brightwork::BWUIEvent*) { SwitchCopyType(0); }
    void OnElite(ember::brightwork::BWUIEvent*) { SwitchCopyType(1); }
    void OnAbyss(ember::brightwork::BWUIEvent*) {}
    void OnPrevSection(ember::brightwork::BWUIEvent*);
    void OnNextSection(ember::brightwork::BWUIEvent*);
    void OnCloseTaskDetail(ember::brightwork::BWUIEvent*);
    void OnNodeClicked(ember::brightwork::BWUIEvent* event);
    void OnTaskButton(ember::brightwork::BWUIEvent* event);
    uint32_t FindFocusSection() const;
    uint32_t FirstNode() const;
    uint32_t LatestNode() const;
    void FillMapPage(ember::brightwork::BWUIWidget* cell, int page);
    void AddNodeButton(ember::brightwork::BWUIWidget* road, const CopyNodeRow& node, int index, float pageHeight);
    void RefreshTypeTabs();
    void RefreshPageArrows();
    void ScrollToCurrentSection();
    void ShowTaskDetail();
    void FillTaskDetailCell(ember::brightwork::BWUIWidget* cell, int index);
    void ShowNodePanel();
    void OpenedGuide();
    void ClosedGuide();
    void SkillGuideRule();

    // Node panel and sweeps.
    void OnCloseNode(ember::brightwork::BWUIEvent*);
    void OnFight(ember::brightwork::BWUIEvent*);
    void OnRush(ember::brightwork::BWUIEvent*) { Sweep(1); }
    // Type 1 asks for 3 sweeps and any other type for 10. With m_copyType at 1 this calls
    // Sweep(3), at 0 it calls Sweep(10). The type is read at the moment of the click.
    void OnRushTen(ember::brightwork::BWUIEvent*) { Sweep(m_copyType == 1 ? 3 : 10); }
    void OnBuyLeftTimes(ember::brightwork::BWUIEvent*);
    void OnBuyTickets(ember::brightwork::BWUIEvent*);
    void OnCloseRush(ember::brightwork::BWUIEvent*);
    void OnMonsterPressed(ember::brightwork::BWUIEvent* event);
    void OnAwardPressed(ember::brightwork::BWUIEvent* event);
    void OnTouchEnd(ember::brightwork::BWUIEvent*);
    void Sweep(uint32_t count);
    const CopyNodeRow* SelectedRow() const;
    void RefreshNodeInfo();
    void FillMonsterCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillAwardCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillRushCell(ember::brightwork::BWUIWidget* cell, int section, int index, bool isTitle);
    void OnRushSectionShown();
    void ReloadRush();
    // The count is unsigned while DropAt takes a signed index. Comparing the two directly converts
    // a negative index to a huge value, so -1 would count as past the end.
    uint32_t CountDrops() const;
    uint32_t DropAt(int index) const;

    ember::brightwork::BWUIEventWedge<CopyController> m_wedge;
    ember::brightwork::BWUIWidget* m_mapWnd = nullptr;
    ember::brightwork::BWUIPageGridView* m_mapGrid = nullptr;
    ember::brightwork::BWUIRichLabel* m_sectionLabel = nullptr;
    ember::brightwork::BWUIRichLabel* m_sectionName = nullptr;
    ember::brightwork::BWUIButton* m_btnAbyss = nullptr;
    ember::brightwork::BWUIWidget* m_tabs[4] = {};
    ember::brightwork::BWUIButton* m_btnPrev = nullptr;
    ember::brightwork::BWUIButton* m_btnNext = nullptr;
    ember::brightwork::BWUIWidget* m_nodeWnd = nullptr;
    ember::brightwork::BWUIGridView* m_monsterGrid = nullptr;
    ember::brightwork::BWUIGridView* m_awardGrid = nullptr;
    ember::brightwork::BWUIRichLabel* m_name = nullptr;
    ember::brightwork::BWUIRichLabel* m_dscp = nullptr;
    ember::brightwork::BWUIRichLabel* m_cost = nullptr;
    ember::brightwork::BWUIRichLabel* m_tickets = nullptr;
    ember::brightwork::BWUIWidget* m_leftTimesPanel = nullptr;
    ember::brightwork::BWUIRichLabel* m_leftTimes = nullptr;
    ember::brightwork::BWUIWidget* m_stars[3] = {};
    ember::brightwork::BWUIButton* m_btnRushTen = nullptr;
    ember::brightwork::BWUIButton* m_nodeClose = nullptr;
    ember::brightwork::BWUIWidget* m_rushWnd = nullptr;
    ember::brightwork::BWUIGridView* m_rushGrid = nullptr;
    ember::brightwork::BWUIButton* m_rushClose = nullptr;
    ember::brightwork::BWUIWidget* m_taskWnd = nullptr;
    ember::brightwork::BWUIWidget* m_taskBg = nullptr;
    ember::brightwork::BWUIGridView* m_detailGrid = nullptr;
    ember::brightwork::BWUIWidget* m_taskIcon = nullptr;
    ember::brightwork::BWUIRichLabel* m_taskName = nullptr;
    ember::brightwork::BWUIRichLabel* m_taskDscp = nullptr;
    uint32_t m_currentSection = 0;
    uint32_t m_selectedNode = 0;
    uint32_t m_pageCount = 0;
    // Holds 0 for the normal dungeon and 1 for the elite one, the values OnNormal and OnElite pass
    // to SwitchCopyType.
    int m_copyType = 0;
    uint32_t m_focusNode = 0;
    uint32_t m_focusSection = 0;
    bool m_fromEquipment = false;
    bool m_pageTurnReady = false;
    uint32_t m_revealedSweeps = 0;
    uint32_t m_sweepCount = 0;
    bool m_revealRunning = false;
    // Points at a row this class does not own, and null means no row is set. The row has to
    // outlive the pointer.
    const TaskRow* m_taskShown = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> m_taskDetails;
    // The vector owns only the pointers, so clearing it frees no rows. The rows must stay in place
    // for as long as the list is used.
    std::vector<const MonsterRow*> m_monsters;
};
