// The talent rules ("TalentRuleWnd", "TalentRule.xml"): one long language text in a grid of one
// cell, shown from the top at every opening. Not resident. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

// Window and data source in one object: the grid asks this class how much to show and gets its
// cell from it. The fixed answers of one section, one cell and no title mean that GetCell needs
// none of its position arguments to choose a text.
class TalentRuleController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr uint32_t kRuleText = 20500127;

    TalentRuleController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
        : GameController(layoutFile, windowId, bundle)
    {
    }

    int GetSectionCount(ember::brightwork::BWUIGridView*) override { return 1; }
    int GetCellCount(ember::brightwork::BWUIGridView*, int) override { return 1; }
    bool HasSectionTitle(ember::brightwork::BWUIGridView*, int) override { return false; }
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;

    ember::brightwork::BWUIGridView* GetGrid() const { return m_grid; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void OnOpened() override;
    // The handlers were registered with this object as their owner, so they are removed before it
    // goes away.
    void _OnDestroy() override { m_wedge.RemoveAllEventHandlers(); }

private:
    void OnBtnCloseClicked(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<TalentRuleController> m_wedge;
    // Null until _FindWidgets has run, so callers of GetGrid must check it.
    ember::brightwork::BWUIGridView* m_grid = nullptr;
};
