// The rule page ("RuleWnd", "Rule.xml"): one block of rich text (a game mode's rules, often a single
// picture) in a scrollable grid of one cell, closed with its close button. Not resident. Main
// thread only.
#pragma once

#include <string>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

class RuleController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    RuleController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetSectionCount(ember::brightwork::BWUIGridView*) override { return 1; }
    int GetCellCount(ember::brightwork::BWUIGridView*, int) override { return 1; }

    const std::string& GetRuleText() const { return m_ruleText; }
    ember::brightwork::BWUIGridView* GetGrid() const { return m_grid; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnDestroy() override;

private:
    void OnClose(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<RuleController> m_wedge;
    ember::brightwork::BWUIGridView* m_grid = nullptr;
    std::string m_ruleText;
};
