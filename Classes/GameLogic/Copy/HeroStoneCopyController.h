// The hero-stone dungeons ("HeroStoneCopyWnd", "HeroStoneCopy.xml"): the stone a hero's next star
// needs, how many the player owns, and up to three dungeon nodes that drop it; a node already reached
// opens the dungeon map on its panel. Not resident. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

namespace ember { namespace brightwork { class BWUIRichLabel; } }

class HeroStoneCopyController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    HeroStoneCopyController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~HeroStoneCopyController() override;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnDestroy() override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView*, int) override { return int(m_nodes.size()); }

    // The chapter number a node's row shows: the third digit of its id, read within the id.
    static uint32_t ChapterOf(uint32_t node);

    uint32_t GetStone() const { return m_stone; }
    const std::vector<uint32_t>& GetNodes() const { return m_nodes; }

private:
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnNodeClicked(ember::brightwork::BWUIEvent* event);
    void Reload(float);

    ember::brightwork::BWUIEventWedge<HeroStoneCopyController> m_wedge;
    ember::brightwork::BWUIWidget* m_content = nullptr;
    ember::brightwork::BWUIGridView* m_copies = nullptr;
    ember::brightwork::BWUIRichLabel* m_title = nullptr;
    ember::brightwork::BWUIRichLabel* m_num = nullptr;
    ember::brightwork::BWUIWidget* m_stoneImg = nullptr;
    ember::brightwork::BWUIWidget* m_stoneFrame = nullptr;
    ember::brightwork::BWUIRichLabel* m_tip = nullptr;
    ember::brightwork::BWUIRichLabel* m_copyTip = nullptr;
    uint32_t m_stone = 0;
    std::vector<uint32_t> m_nodes;
};
