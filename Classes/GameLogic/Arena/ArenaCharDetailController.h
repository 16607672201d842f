// The arena opponent detail ("ArenaCharDetailWnd", "ArenaCharDetail.xml"): another player's avatar,
// name, level, rank, wins, fight capacity and defence heroes, with a Fight button from the hub and
// only a close button from the leaderboards. Each opening asks for the detail. Not resident. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

namespace ember { namespace brightwork { class BWUIButton; class BWUIPanel; class BWUIRichLabel; } }

class ArenaCharDetailController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr size_t kHeroEntrySize = 16;
    typedef std::array<uint8_t, kHeroEntrySize> HeroEntry;

    ArenaCharDetailController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~ArenaCharDetailController() override = default;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    void Fill(ember::brightwork::BWBundle* detail);
    uint64_t GetCharacterId() const { return m_characterId; }
    uint32_t GetHeroCount() const { return m_heroCount; }
    const std::vector<HeroEntry>& GetHeroes() const { return m_heroes; }

private:
    void FillHeroCard(ember::brightwork::BWUIWidget* cell, const HeroEntry& entry);
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnFight(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<ArenaCharDetailController> m_wedge;
    ember::brightwork::BWUIWidget* m_mask = nullptr;
    ember::brightwork::BWUIGridView* m_heroGrid = nullptr;
    ember::brightwork::BWUIPanel* m_avatar = nullptr;
    ember::brightwork::BWUIRichLabel* m_name = nullptr;
    ember::brightwork::BWUIRichLabel* m_level = nullptr;
    ember::brightwork::BWUIRichLabel* m_rank = nullptr;
    ember::brightwork::BWUIRichLabel* m_wins = nullptr;
    ember::brightwork::BWUIRichLabel* m_capacity = nullptr;
    uint64_t m_characterId = 0;
    uint32_t m_heroCount = 0;
    // Copies of the detail's hero entries: the bundle's pointers belong to the processer.
    std::vector<HeroEntry> m_heroes;
    ember::brightwork::BWUIButton* m_fight = nullptr;
    ember::brightwork::BWUIButton* m_cancel = nullptr;
    ember::brightwork::BWUIButton* m_cancelMiddle = nullptr;
};
