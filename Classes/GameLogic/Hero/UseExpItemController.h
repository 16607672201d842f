// The experience item screen ("UseExpItemWnd", "UseExpItem.xml"): the item chosen in the backpack
// used on one of the player's heroes, picked from a grid of hero cards with level, stars and
// experience bar. A tap uses one item, a hold one every 0.3 s; a success redraws the hero's cell
// and animates its bar, with "Lv Up!" on a level gain. Not resident. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

class Hero;

class UseExpItemController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr uint32_t kNoItemText = 20500178;
    static constexpr uint32_t kCappedText = 20500179;
    static constexpr unsigned int kGuideHeroId = 40003;
    static constexpr float kRepeatInterval = 0.3f;

    UseExpItemController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~UseExpItemController() override;

    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;

    void FillHeroCell(const Hero& hero, ember::brightwork::BWUIWidget* cell);
    static void ShowHeroStars(unsigned int cfgId, unsigned int star, ember::brightwork::BWUIWidget* cell);
    static void ShowHeroExp(const Hero& hero, ember::brightwork::BWUIWidget* cell, bool setBar);
    void RefreshHeroCell(ember::brightwork::BWBundle* result);
    void OnRepeatTick(float dt);

    ember::brightwork::BWUIGridView* GetGrid() const { return m_grid; }
    uint64_t GetPressedHero() const { return m_pressedHero; }
    bool IsRepeating() const { return m_repeating != 0; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override {}
    void _OnOpened() override;
    void _OnClosed() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    int FindHeroIndex(uint64_t heroId) const;
    void ShowLevelUpText(int index, unsigned int levelBefore, unsigned int levelNow);
    void AnimateHeroExp(const Hero& hero, int index, unsigned int levelBefore, unsigned int levelNow);
    void StopRepeat();
    // The toast that refuses a use, or 0 when the selected item can go to the hero.
    uint32_t Refusal(uint64_t heroId) const;
    bool Request(uint64_t heroId);

    void OnCloseClicked(ember::brightwork::BWUIEvent*);
    void OnHeroClicked(ember::brightwork::BWUIEvent* event);
    void OnHeroPressed(ember::brightwork::BWUIEvent* event);
    void OnHeroReleased(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<UseExpItemController> m_wedge;
    ember::brightwork::BWUIGridView* m_grid = nullptr;
    uint64_t m_pressedHero = 0;
    unsigned char m_repeating = 0;
};
