// The formation screen ("FormationWnd", "Formation.xml"): the gate to every fight. The player
// places up to five owned heroes, at most three of one stand, sees their combat values and the
// talent bonus, and presses Fight, which sends the fight mode's request; the start reply's processer
// calls EnterBattle. In mode 2 the save button stores the arena defence formation instead. A fight
// request is sent once until its reply, a refusal, the close or 30 s: a second reply would refill
// the entered battle's data and the server would charge twice. Not resident. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "FormationGuideView.h"
#include "FormationInfoData.h"
#include "GameController.h"
#include "Hero.h"

namespace ember { namespace brightwork {
class BWUIRichLabel;
class BWUIWidget;
} } // namespace ember::brightwork

class FormationController : public GameController,
                            public ember::brightwork::BWUIGridViewDataSource,
                            public FormationGuideView
{
public:
    static constexpr unsigned int kMaxPlaces = 5;
    static constexpr unsigned int kMaxOfOneStand = 3;
    static constexpr unsigned int kFullText = 20400014;
    static constexpr unsigned int kStandFullText = 20400011; // + stand - 1
    static constexpr unsigned int kNoPlaceText = 20400028;
    static constexpr unsigned int kCombatText = 20400008;
    // How long a sent fight request waits for its reply before Fight sends again.
    static constexpr long kFightWaitSeconds = 30;

    FormationController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    // Data source of both grids.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetSectionCount(ember::brightwork::BWUIGridView*) override { return 1; }
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    // Called by the fight start replies' processers while the screen is open.
    void EnterBattle(unsigned int waveCount);
    // Called by those processers on a result other than 10000: Fight may send again.
    void OnFightRefused(unsigned int result);

    // Exchange sort, descending, used for every hero order of this screen.
    template <class T, class Key>
    static void ExchangeSort(std::vector<T>& items, Key key)
    {
        for (size_t i = 0; i < items.size(); ++i) {
            for (size_t j = i + 1; j < items.size(); ++j) {
                if (key(items[j]) > key(items[i])) {
                    std::swap(items[i], items[j]);
                }
            }
        }
    }

    const std::vector<FormationSlot>& GetPlaces() const { return m_places; }
    const std::vector<Hero>& GetAllHeroes() const { return m_allHeroes; }
    const std::vector<uint64_t>& GetStandList() const { return m_standList; }
    unsigned int GetStandFilter() const { return m_standFilter; }
    unsigned int GetCopyNodeId() const { return m_copyNodeId; }
    bool IsWaitingForFight() const { return m_fightPending; }
    ember::brightwork::BWUIGridView* GetHeroGrid() const { return m_heroGrid; }
    ember::brightwork::BWUIGridView* GetPlaceGrid() const { return m_placeGrid; }

    // FormationGuideView.
    unsigned int GetGuideFormationType() const override;
    int GetGuideHeroListSize() const override { return static_cast<int>(m_allHeroes.size()); }
    int GetGuideFilledPlaces() const override { return static_cast<int>(m_places.size()); }
    int GetGuideFirstUnplacedHero() const override;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void OnOpenBegin() override;
    void OnOpened() override;
    void _OnDestroy() override;

private:
    unsigned int FightMode() const;
    bool IsPlaced(uint64_t heroId) const;
    void RebuildHeroList();
    void LoadPlaces();
    void PlaceHero(const Hero& hero);
    void RemoveHero(uint64_t heroId);
    void AfterPlacesChanged();
    void RefreshCombat();
    void FillHeroCard(ember::brightwork::BWUIWidget* cell, const Hero& hero, int gridIndex);
    void FillPlaceCard(ember::brightwork::BWUIWidget* cell, int index);
    void FillStarsAndClass(ember::brightwork::BWUIWidget* cell, const Hero& hero);
    void FillLifeAndMana(ember::brightwork::BWUIWidget* cell, const Hero* hero);
    void HeroIdBlock(uint64_t (&ids)[kMaxPlaces]) const;
    bool SendFight();
    void GuideAfterHeroTap(int b);
    void GuideOnOpened();

    void OnClose(ember::brightwork::BWUIEvent*);
    void OnFight(ember::brightwork::BWUIEvent*);
    void OnSaveDefence(ember::brightwork::BWUIEvent*);
    void OnFilterAll(ember::brightwork::BWUIEvent*);
    void OnFilterFront(ember::brightwork::BWUIEvent*);
    void OnFilterMiddle(ember::brightwork::BWUIEvent*);
    void OnFilterBack(ember::brightwork::BWUIEvent*);
    void SetFilter(unsigned int filter);
    void OnShowCombatTotal(ember::brightwork::BWUIEvent*);
    void OnShowCombatParts(ember::brightwork::BWUIEvent*);
    void OnOpenTalents(ember::brightwork::BWUIEvent*);
    void OnChangeRune(ember::brightwork::BWUIEvent*) {}
    void OnHeroTapped(ember::brightwork::BWUIEvent* event);
    void OnPlaceTapped(ember::brightwork::BWUIEvent* event);

    ember::brightwork::BWUIEventWedge<FormationController> m_wedge;
    ember::brightwork::BWUIGridView* m_heroGrid = nullptr;
    ember::brightwork::BWUIGridView* m_placeGrid = nullptr;
    ember::brightwork::BWUIRichLabel* m_runeTitle = nullptr;
    ember::brightwork::BWUIRichLabel* m_runeAdd = nullptr;
    ember::brightwork::BWUIRichLabel* m_combat = nullptr;
    ember::brightwork::BWUIWidget* m_saveButton = nullptr;
    ember::brightwork::BWUIWidget* m_fightButton = nullptr;
    ember::brightwork::BWUIWidget* m_combatPanel1 = nullptr;
    ember::brightwork::BWUIWidget* m_combatPanel2 = nullptr;
    ember::brightwork::BWUIRichLabel* m_combatNum = nullptr;
    ember::brightwork::BWUIRichLabel* m_heroCombatNum = nullptr;
    ember::brightwork::BWUIRichLabel* m_giftNum = nullptr;
    ember::brightwork::BWUIRichLabel* m_combatAllNum = nullptr;
    unsigned int m_copyNodeId = 10001;
    unsigned int m_soundId = 0;
    unsigned int m_standFilter = 4;
    std::vector<FormationSlot> m_places;
    std::vector<Hero> m_allHeroes;
    std::vector<uint64_t> m_standList;
    bool m_fightPending = false;
    long m_fightSentAt = 0;
    bool m_entered = false;
};
