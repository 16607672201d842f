// The hero roster ("HeroListWnd", "HeroList.xml"): one sectioned grid of the heroes the player can
// recruit now and owns, then, under a title line, the heroes still locked, with a stand filter.
// An owned hero opens the hero detail; a hero not owned is recruited for silver after a
// confirmation, or, with its soul stones short, opens the screen of where they drop. The cells
// carry the hero's database id, never a pointer into the player's hero list, which the hero
// notifications rebuild. Not resident. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

class Hero;

namespace ember { namespace brightwork {
class BWUIWidget;
} } // namespace ember::brightwork

class HeroListController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr unsigned int kStonesReadyText = 20000109;
    static constexpr unsigned int kRecruitText = 20000118;

    HeroListController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetSectionCount(ember::brightwork::BWUIGridView*) override { return 2; }
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;
    bool HasSectionTitle(ember::brightwork::BWUIGridView*, int section) override { return section == 1; }

    // The star row of a hero card: "HeroStarBkg" hidden, the images "Star0", "Star1", ... (at most
    // the hero's highest star) hidden, the first n centred in their parent and shown, un-greyed when
    // asked, then "HeroStarBkg" shown when asked. The roster, the formation and the hero selection
    // draw their stars with it.
    static void ShowCardStars(ember::brightwork::BWUIWidget* cell, unsigned int cfgId, unsigned int n, bool unGrey,
                              bool showBackground);
    // The class frame of a card: "comm_frame_hero_%d_%u.png" of the class record's colour and grade
    // (0 and 0 without a hero or record) on the three looks of a nine-slice panel, keeping its insets.
    static void SetClassFrame(ember::brightwork::BWUIWidget* panel, const Hero* hero);

    // The Yes of the recruit box.
    void OnRecruitConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);

    unsigned int GetStandFilter() const { return m_standFilter; }
    ember::brightwork::BWUIGridView* GetGrid() const { return m_grid; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void OnOpenBegin() override;
    void OnOpened() override;
    void OnClosed() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    void FillCell(ember::brightwork::BWUIWidget* cell, int section, int indexInSection);
    void FillOwnedCard(ember::brightwork::BWUIWidget* cell, const Hero& hero);
    void FillUnownedCard(ember::brightwork::BWUIWidget* cell, unsigned int heroId);
    void FillEquipIcons(ember::brightwork::BWUIWidget* cell, const Hero& hero);
    void ChooseRecruit(unsigned int heroId);
    void GuideOnOpened();
    int RecruitableCount() const;

    void OnClose(ember::brightwork::BWUIEvent*);
    void OnFilterAll(ember::brightwork::BWUIEvent*);
    void OnFilterFront(ember::brightwork::BWUIEvent*);
    void OnFilterMiddle(ember::brightwork::BWUIEvent*);
    void OnFilterBack(ember::brightwork::BWUIEvent*);
    void SetFilter(unsigned int filter);
    void OnRecruitButton(ember::brightwork::BWUIEvent*);
    void OnLotteryMask(ember::brightwork::BWUIEvent*);
    void OnLotteryPanelFaded(ember::EMNode* node);
    void OnHeroTapped(ember::brightwork::BWUIEvent* event);

    ember::brightwork::BWUIEventWedge<HeroListController> m_wedge;
    ember::brightwork::BWUIGridView* m_grid = nullptr;
    unsigned int m_standFilter = 4;
    ember::brightwork::BWUIWidget* m_lotteryPanel = nullptr;
    ember::brightwork::BWUIWidget* m_lotteryParts[8] = {};
};
