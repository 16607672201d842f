// The arena ranking list ("ArenaRankListWnd", "ArenaRankList.xml"): the top of the arena, a row per
// player with rank, level and name, every row of one opening under one hero head drawn at random
// when the window is built. Each opening asks for the list. Not resident. Main thread only.
#pragma once

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

class ArenaRankListController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    ArenaRankListController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~ArenaRankListController() override = default;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    int GetAvatarIndex() const { return m_avatarIndex; }

private:
    void OnClose(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<ArenaRankListController> m_wedge;
    ember::brightwork::BWUIWidget* m_mask = nullptr;
    ember::brightwork::BWUIGridView* m_grid = nullptr;
    int m_avatarIndex = 0;
};
