// The leaderboards ("RankNewWnd", "RankNew.xml"): a tab per ranking type the server lists and the
// chosen type's ranking with two value columns and the player's own line. Each type is asked for at
// most once per opening; a row whose player can be looked at opens the opponent detail. Not
// resident. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "BWUIEventWedge.h"
#include "BWUITableView.h"
#include "GameController.h"

namespace ember { namespace brightwork { class BWUIRichLabel; } }

class RankNewController : public GameController, public ember::brightwork::BWUITableViewDataSource
{
public:
    RankNewController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~RankNewController() override = default;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUITableView* table, int index) override;
    int GetCellCount(ember::brightwork::BWUITableView* table) override;

    uint32_t GetCurrentType() const { return m_currentType; }
    size_t GetRequestedCount() const { return m_requested.size(); }

private:
    void SelectCurrentType();
    void ShowCurrentData();
    void FillTab(ember::brightwork::BWUIWidget* cell, int index);
    void FillRow(ember::brightwork::BWUIWidget* cell, int index);
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnTab(ember::brightwork::BWUIEvent* event);
    void OnFormation(ember::brightwork::BWUIEvent* event);

    ember::brightwork::BWUIEventWedge<RankNewController> m_wedge;
    uint32_t m_currentType = 0;
    ember::brightwork::BWUITableView* m_titleTable = nullptr;
    ember::brightwork::BWUITableView* m_rankTable = nullptr;
    ember::brightwork::BWUIRichLabel* m_value1Word = nullptr;
    ember::brightwork::BWUIRichLabel* m_value2Word = nullptr;
    ember::brightwork::BWUIRichLabel* m_myRank = nullptr;
    ember::brightwork::BWUIRichLabel* m_myValueWord = nullptr;
    ember::brightwork::BWUIRichLabel* m_myValue = nullptr;
    std::map<uint32_t, int> m_requested;
};
