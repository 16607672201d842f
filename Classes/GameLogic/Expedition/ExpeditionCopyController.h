// The expedition map ("ExpeditionCopyWnd", "ExpeditionCopy.xml"): the chain of fight and box nodes on
// a scrolling map, the box award and the gold box windows, the score ranking and the rule page, and a
// tool bar that slides away while the map scrolls. Not resident. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

// Declares a controller that is at once the data source of its four grids and the scroll listener
// of the map. The widgets must be found before initialisation, because the later steps work on the
// stored pointers. Click handlers, slide callbacks and fill methods are private and cooperate
// through the few state fields at the end of the class. OnAwardResult brings in rewards from
// outside, while the const getters merely report state.
struct ExpeditionCopyRow;
namespace ember { namespace brightwork { class BWUIAtlasLabel; class BWUIRichLabel; } }

class ExpeditionCopyController : public GameController,
                                 public ember::brightwork::BWUIGridViewDataSource,
                                 public ember::brightwork::BWUIGridViewDelegate
{
public:
    // Selects the score ranking in RankNewData. The request, the row count and the row contents
    // must use the same value.
    static constexpr uint32_t kScoreRankType = 104;

    ExpeditionCopyController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;
    void OnGridScrolled(ember::brightwork::BWUIGridView* grid) override;

    // The expedition processer's call when a box reward (0) or a gold box reward (1) has arrived.
    void OnAwardResult(uint32_t mode);

    bool IsToolBarShown() const { return m_toolBarShown; }
    uint32_t GetAwardMode() const { return m_awardMode; }
    uint32_t GetChosenBox() const { return m_chosenBox; }
    ember::brightwork::BWUIWidget* GetFocusLight() const { return m_focusLight; }

private:
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnCloseAwardDetail(ember::brightwork::BWUIEvent*);
    void OnPull(ember::brightwork::BWUIEvent*);
    void OnRule(ember::brightwork::BWUIEvent*);
    void OnCloseRule(ember::brightwork::BWUIEvent*);
    void OnConfirmAward(ember::brightwork::BWUIEvent*);
    void OnOpenGoldBox(ember::brightwork::BWUIEvent*);
    void OnExitGoldBox(ember::brightwork::BWUIEvent*);
    void OnShop(ember::brightwork::BWUIEvent*);
    void OnScoreRank(ember::brightwork::BWUIEvent*);
    void OnCloseScoreRank(ember::brightwork::BWUIEvent*);
    void OnNode(ember::brightwork::BWUIEvent* event);
    void OnToolBarAway(ember::EMNode*);
    void OnToolBarBack(ember::EMNode*);
    // Does nothing unless the tool bar is fully shown, so callers need no check of their own.
    void SlideAway();
    void FillMap(ember::brightwork::BWUIWidget* cell);
    void FillAwardCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillGoldBox();
    void FillScoreRank();
    void FillRankRow(ember::brightwork::BWUIWidget* cell, int index);
    void Bind(const char* tail, void (ExpeditionCopyController::*handler)(ember::brightwork::BWUIEvent*));

    // Holds the click bindings, those of the node buttons included, until _OnDestroy removes them.
    ember::brightwork::BWUIEventWedge<ExpeditionCopyController> m_wedge;
    ExpeditionCopyController* m_self = nullptr;
    ember::brightwork::BWUIGridView* m_nodeGrid = nullptr;
    ember::brightwork::BWUIWidget* m_toolBar = nullptr;
    ember::brightwork::BWUIWidget* m_pullPanel = nullptr;
    ember::brightwork::BWUIWidget* m_pullImage = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_score = nullptr;
    // Made by FillMap as a child of the map's road and replaced whenever the map is refilled, so
    // the pointer must not be kept across a reload. Null when no node follows the progress.
    ember::brightwork::BWUIWidget* m_focusLight = nullptr;
    ember::brightwork::BWUIWidget* m_awardDetail = nullptr;
    ember::brightwork::BWUIWidget* m_awardWnd = nullptr;
    ember::brightwork::BWUIGridView* m_awardGrid = nullptr;
    ember::brightwork::BWUIWidget* m_goldBoxWnd = nullptr;
    ember::brightwork::BWUIWidget* m_specialAwards[3] = {};
    ember::brightwork::BWUIWidget* m_basicAwards[2] = {};
    ember::brightwork::BWUIRichLabel* m_silver = nullptr;
    ember::brightwork::BWUIRichLabel* m_gold = nullptr;
    ember::brightwork::BWUIRichLabel* m_goldBoxPrice = nullptr;
    ember::brightwork::BWUIWidget* m_boxImage = nullptr;
    ember::brightwork::BWUIWidget* m_scoreRankWnd = nullptr;
    ember::brightwork::BWUIGridView* m_rankGrid = nullptr;
    // Index, Name, Score, PassNum, MyRank, MyScore, AwardTime.
    ember::brightwork::BWUIRichLabel* m_rankLabels[7] = {};
    ember::brightwork::BWUIWidget* m_ruleWnd = nullptr;
    ember::brightwork::BWUIGridView* m_ruleGrid = nullptr;
    // False from the start of the slide out until the slide back has ended, not just while the bar
    // is out of sight.
    bool m_toolBarShown = true;
    // 0 selects the silver and the award list, other values the gold box awards.
    uint32_t m_awardMode = 0;
    // Id of the box node last clicked while playable; 0 before the first.
    uint32_t m_chosenBox = 0;
    // True until the first map fill in _OnInit is over; scroll callbacks are ignored until then.
    bool m_notFilledYet = true;
};
