// The hero selection of the enchanting screen ("SelHeroWnd", "SelHero.xml"): every owned hero as a
// card; a tap hands the hero's database id to "EnchantWnd" in a new bundle, tells it so and closes.
// It keeps no selection of its own. Not resident. Main thread only.
#pragma once

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

class Hero;

class SelHeroController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    SelHeroController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
        : GameController(layoutFile, windowId, bundle)
    {
    }

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override {}
    void _OnOpened() override;
    void _OnClosed() override {}
    void _OnDestroy() override;

    ember::brightwork::BWUIGridView* GetGrid() const { return m_grid; }
    void OnHeroTapped(ember::brightwork::BWUIEvent* event);

private:
    void FillCard(ember::brightwork::BWUIWidget* cell, const Hero& hero);
    void OnCloseClicked(ember::brightwork::BWUIEvent* event);

    ember::brightwork::BWUIEventWedge<SelHeroController> m_wedge;
    ember::brightwork::BWUIGridView* m_grid = nullptr;
};
