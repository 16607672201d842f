// The one design of the two activity dungeon screens (caverns of time, hero trial): the list of the
// server's activity dungeons of a kind with their count-downs, the difficulty choice and the node
// panel from which the fight starts. Each screen is a subclass that names its window, frame, kind
// and controller number and its closing guide. Not resident. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

struct MonsterRow;

namespace ember { namespace brightwork { class BWUIRichLabel; } }

class ActivityDungeonController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    struct Design
    {
        const char* window;
        // Frame path F, ending in '/'.
        const char* frame;
        const char* listClose;
        const char* listGrid;
        uint32_t kind;
        int controllerId;
    };

    ActivityDungeonController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle,
                              const Design& design);
    ~ActivityDungeonController() override;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override;
    void _OnOpened() override;
    void _OnClosed() override;
    void _OnDestroy() override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    // By the activity-dungeon processer after a new list.
    void OnCopyInfoReceived();
    // Writes every live row's minutes and seconds.
    void RefreshCountDowns();

    uint32_t GetActivity() const { return m_activity; }
    uint32_t GetDifficulty() const { return m_difficulty; }
    uint32_t GetNode() const { return m_node; }

    // "00" ... as the labels show r remaining seconds (0 or less reads as run out).
    static std::string MinutesText(int remaining);
    static std::string SecondsText(int remaining);

protected:
    virtual void OnListClosed() {}
    virtual void OnOpenedGuide() {}

private:
    void OnCloseList(ember::brightwork::BWUIEvent*);
    void OnCloseDifficulty(ember::brightwork::BWUIEvent*);
    void OnCloseNode(ember::brightwork::BWUIEvent*);
    void OnFight(ember::brightwork::BWUIEvent*);
    void OnActivityClicked(ember::brightwork::BWUIEvent* event);
    void OnDifficultyClicked(ember::brightwork::BWUIEvent* event);
    void OnMonsterPressed(ember::brightwork::BWUIEvent* event);
    void OnAwardPressed(ember::brightwork::BWUIEvent* event);
    void OnTouchEnd(ember::brightwork::BWUIEvent*);
    void OnTick(float) { RefreshCountDowns(); }
    void FillActivityRow(ember::brightwork::BWUIWidget* cell, int index);
    void FillDifficultyRow(ember::brightwork::BWUIWidget* cell, int index);
    void FillMonsterCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillAwardCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillNodePanel();
    void StopTimer();
    uint32_t DropAt(int index) const;
    uint32_t CountDrops() const;
    ember::brightwork::BWUIWidget* Find(const char* tail) const;

    Design m_design;
    ember::brightwork::BWUIEventWedge<ActivityDungeonController> m_wedge;
    ember::brightwork::BWUIGridView* m_listGrid = nullptr;
    ember::brightwork::BWUIWidget* m_difficultyWnd = nullptr;
    ember::brightwork::BWUIGridView* m_difficultyGrid = nullptr;
    ember::brightwork::BWUIRichLabel* m_leftTimes = nullptr;
    ember::brightwork::BWUIWidget* m_nodeWnd = nullptr;
    ember::brightwork::BWUIGridView* m_monsterGrid = nullptr;
    ember::brightwork::BWUIGridView* m_awardGrid = nullptr;
    ember::brightwork::BWUIRichLabel* m_name = nullptr;
    ember::brightwork::BWUIRichLabel* m_cost = nullptr;
    ember::brightwork::BWUIRichLabel* m_dscp = nullptr;
    ember::brightwork::BWUIWidget* m_nodeClose = nullptr;
    uint32_t m_activity = 0;
    uint32_t m_difficulty = 0;
    uint32_t m_node = 0;
    std::vector<const MonsterRow*> m_monsters;
    bool m_ticking = false;
};

// The caverns of time ("CavernsOfTimeWnd", "CavernsOfTime.xml"), activity kind 100.
class CavernsOfTimeController : public ActivityDungeonController
{
public:
    CavernsOfTimeController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
};

// The hero trial ("HeroTrialWnd", "HeroTrial.xml"), activity kind 200, with its guide hooks.
class HeroTrialController : public ActivityDungeonController
{
public:
    HeroTrialController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

protected:
    void OnListClosed() override;
    void OnOpenedGuide() override;
};
