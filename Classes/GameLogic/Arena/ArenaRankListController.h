// The arena ranking list ("ArenaRankListWnd", "ArenaRankList.xml"): the top of the arena, a row per
// player with rank, level and name, every row of one opening under one hero head drawn at random
// when the window is built. Each opening asks for the list. Not resident. Main thread only.
#pragma once

#include "ArenaListPopup.h"

class ArenaRankListController : public ArenaListPopup
{
public:
    ArenaRankListController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~ArenaRankListController() override = default;

    void _OnInit() override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    int GetAvatarIndex() const { return m_avatarIndex; }

protected:
    void Request(ArenaMessageProcesser& processer) override;

private:
    int m_avatarIndex = 0;
};
