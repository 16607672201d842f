// The rank ladder ("RankWnd", "Rank.xml"): three challenge targets under hero heads and the arena
// attack formation; its ranking and fight log buttons open the arena's, its other action buttons do
// nothing. Its rule page ("RankRuleWnd") and promotion notice
// ("RankPromoteWnd") show what their layouts hold. None is resident. Main thread only.
#pragma once

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "BWUITableView.h"
#include "GameController.h"

// Declares three window controllers built alike: each owns an event wedge that ties widget events
// to its own member handlers. RankController is also the data source for two grids, so GetCell and
// GetCellCount receive the grid pointer along with the position to tell which one is asking. The
// rule window has no data source. The promotion window is a table data source that reports zero
// cells. In the rule and promotion classes, _OnDestroy releases the handlers bound in
// _BindWidgetEvents.
class RankController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr int kChallengeCells = 3;
    static constexpr int kFormationCells = 5;

    RankController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~RankController() override = default;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void OnOpenBegin() override;
    void _OnDestroy() override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

private:
    void FillTarget(ember::brightwork::BWUIWidget* cell, size_t index);
    void FillHero(ember::brightwork::BWUIWidget* cell, size_t index);
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnRule(ember::brightwork::BWUIEvent*);
    void OnRankList(ember::brightwork::BWUIEvent*);
    void OnFightRecord(ember::brightwork::BWUIEvent*);
    // Empty on purpose of binding: a widget tied to this handler takes the event and changes
    // nothing.
    void OnNothing(ember::brightwork::BWUIEvent*) {}

    ember::brightwork::BWUIEventWedge<RankController> m_wedge;
    ember::brightwork::BWUIGridView* m_challengeGrid = nullptr;
    ember::brightwork::BWUIGridView* m_formationGrid = nullptr;
};

class RankRuleController : public GameController
{
public:
    RankRuleController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
        : GameController(layoutFile, windowId, bundle)
    {
    }
    void _BindWidgetEvents() override;
    // The handlers point at members of this object, so they are dropped before it goes away.
    void _OnDestroy() override { m_wedge.RemoveAllEventHandlers(); }

private:
    void OnClose(ember::brightwork::BWUIEvent*);
    ember::brightwork::BWUIEventWedge<RankRuleController> m_wedge;
};

class RankPromoteController : public GameController, public ember::brightwork::BWUITableViewDataSource
{
public:
    RankPromoteController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
        : GameController(layoutFile, windowId, bundle)
    {
    }
    void _BindWidgetEvents() override;
    void _OnDestroy() override { m_wedge.RemoveAllEventHandlers(); }
    // Null is consistent with GetCellCount below, which returns 0 and so gives a table no index to
    // ask for.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUITableView*, int) override { return nullptr; }
    int GetCellCount(ember::brightwork::BWUITableView*) override { return 0; }

private:
    void OnClose(ember::brightwork::BWUIEvent*);
    ember::brightwork::BWUIEventWedge<RankPromoteController> m_wedge;
};
