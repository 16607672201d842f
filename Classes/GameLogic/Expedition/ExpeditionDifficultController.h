// The expedition difficulty ("ExpeditionDifficultyWnd", "ExpeditionDifficulty.xml"): the three
// opponents of a fight node side by side, one cell per difficulty with its heroes' cards, leading to
// the formation screen with the chosen difficulty. Not resident. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "ExpeditionCopyInfoData.h"
#include "GameController.h"

namespace ember { namespace brightwork { class BWUIAtlasLabel; class BWUIButton; class BWUIRichLabel; } }

class ExpeditionDifficultController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr int kControllerType = 71;

    ExpeditionDifficultController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override;
    void _OnOpened() override;
    void _OnDestroy() override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    // An opponent's hero state as this screen reads its 16 bytes: configuration id, class, star and
    // remaining health in ten-thousandths.
    struct HeroCard
    {
        uint32_t heroId = 0;
        uint32_t grade = 0;
        uint32_t star = 0;
        uint32_t health = 0;
    };
    static HeroCard CardOf(const ExpeditionHeroState& state);

    const ExpeditionEnemyInfo& GetOpponent(int n) const { return m_opponents[n - 1]; }

private:
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnFight(ember::brightwork::BWUIEvent* event);
    uint32_t NodeId();
    int GridIndex(ember::brightwork::BWUIGridView* grid) const;
    void FillCard(ember::brightwork::BWUIWidget* cell, const ExpeditionEnemyInfo& opponent, int index);

    ember::brightwork::BWUIEventWedge<ExpeditionDifficultController> m_wedge;
    ExpeditionDifficultController* m_self = nullptr;
    ember::brightwork::BWUIGridView* m_grids[3] = {};
    ember::brightwork::BWUIWidget* m_avatars[3] = {};
    ember::brightwork::BWUIAtlasLabel* m_levels[3] = {};
    ember::brightwork::BWUIRichLabel* m_names[3] = {};
    ember::brightwork::BWUIRichLabel* m_powers[3] = {};
    ember::brightwork::BWUIRichLabel* m_scores[3] = {};
    ember::brightwork::BWUIWidget* m_stars[9] = {};
    ember::brightwork::BWUIButton* m_fights[3] = {};
    ExpeditionEnemyInfo m_opponents[3];
};
