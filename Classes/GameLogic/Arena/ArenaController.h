// The arena hub ("ArenaWnd", "Arena.xml"): the defence formation with its fight power, the current
// and best rank, the rank's award text, the challenge targets, and the challenges left or the
// cool-down until the next one. A challenge goes through the formation screen. Every opening asks
// for the whole arena state. Not resident. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "CountDown.h"
#include "FormationInfoData.h"
#include "GameController.h"

namespace ember { namespace brightwork { class BWUIAtlasLabel; class BWUIButton; class BWUIRichLabel; } }

class ArenaController : public GameController,
                        public ember::brightwork::BWUIGridViewDataSource,
                        public CoolDownDelegate
{
public:
    static constexpr int kDefenceCells = 5;

    ArenaController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~ArenaController() override;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;
    void OnCountDownFinished(ember::brightwork::BWUIRichLabel* label) override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    // defence power + the whole part of (2 t0 + 1.75 t1) x n, in double precision before the cut.
    static uint32_t FightPoint(uint32_t defencePower, uint32_t t0, uint32_t t1, size_t heroes);

    void Fill();
    const std::vector<FormationSlot>& GetDefenceSlots() const { return m_slots; }
    CountDown* GetCountDown() const { return m_countDown; }

private:
    void RebuildDefenceSlots();
    void RefreshRedPoint();
    void FillHeroCard(ember::brightwork::BWUIWidget* cell, size_t index);
    void FillTargetCard(ember::brightwork::BWUIWidget* cell, size_t index);

    void OnClose(ember::brightwork::BWUIEvent*);
    void OnChangeDefence(ember::brightwork::BWUIEvent*);
    void OnChangeTargets(ember::brightwork::BWUIEvent*);
    void OnRankList(ember::brightwork::BWUIEvent*);
    void OnFightHistory(ember::brightwork::BWUIEvent*);
    void OnAddTimes(ember::brightwork::BWUIEvent*);
    void OnRule(ember::brightwork::BWUIEvent*);
    void OnClearCoolTime(ember::brightwork::BWUIEvent*);
    void OnTargetAvatar(ember::brightwork::BWUIEvent* event);
    void OnChallenge(ember::brightwork::BWUIEvent* event);

    ember::brightwork::BWUIEventWedge<ArenaController> m_wedge;
    ember::brightwork::BWUIWidget* m_mask = nullptr;
    ember::brightwork::BWUIGridView* m_defenceGrid = nullptr;
    ember::brightwork::BWUIGridView* m_challengeGrid = nullptr;
    ember::brightwork::BWUIRichLabel* m_award = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_fightPoint = nullptr;
    ember::brightwork::BWUIRichLabel* m_remainTimes = nullptr;
    ember::brightwork::BWUIButton* m_addTimes = nullptr;
    ember::brightwork::BWUIRichLabel* m_remainWord = nullptr;
    ember::brightwork::BWUIRichLabel* m_coolTime = nullptr;
    ember::brightwork::BWUIButton* m_clearCool = nullptr;
    ember::brightwork::BWUIRichLabel* m_coolWord = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_curRank = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_historyRank = nullptr;
    std::vector<FormationSlot> m_slots;
    CountDown* m_countDown = nullptr;
    ember::brightwork::BWUIWidget* m_tipIcon = nullptr;
};
