// The talent screen ("TalentWnd", "Talent.xml"): the talents of the three types as three titled
// sections of one grid on their background panels, the selected talent's detail (icon, level bar,
// effect now and next, cost or opening condition), the free points and the talent fight power; and
// its actions: raise the selected talent one level, reset a section, buy points, read the rules,
// close. The selection survives every refresh the talent replies cause. Not resident. Main thread
// only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

struct TalentRow;

namespace ember { namespace brightwork {
class BWUIWidget;
class BWUIRichLabel;
class BWUIProgressView;
} } // namespace ember::brightwork

class TalentController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr uint32_t kLevelText = 20500006;
    // The chosen talent's level under its picture, said as a level.
    static constexpr uint32_t kLevelOfText = 20500097;
    static constexpr uint32_t kPointsText = 20500056;
    static constexpr uint32_t kSectionPointsText = 20500057;
    static constexpr uint32_t kSectionNameTexts[3] = { 20500058, 20500059, 20500060 };
    static constexpr uint32_t kLockedTipText = 20500065;
    static constexpr uint32_t kCostText = 20500069;
    static constexpr uint32_t kAbsoluteEffectText = 20500072;
    static constexpr uint32_t kPercentEffectText = 20500073;
    static constexpr uint32_t kTopLevelText = 20500074;
    static constexpr uint32_t kNotLearnedText = 20500075;
    static constexpr uint32_t kUpgradeText = 20500076;
    static constexpr uint32_t kClosedText = 20500079;
    static constexpr uint32_t kNothingToResetText = 20500080;
    static constexpr uint32_t kResetQuestionText = 20500082;
    static constexpr uint32_t kPointsShortText = 20500175;
    static constexpr uint32_t kFightPowerText = 20500183;
    static constexpr uint32_t kBuyLimitText = 20500197;
    static constexpr uint32_t kGoldShortText = 20500199;
    static constexpr float kPanelWidth = 567.0f;

    TalentController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    int GetSectionCount(ember::brightwork::BWUIGridView*) override { return 3; }
    bool HasSectionTitle(ember::brightwork::BWUIGridView*, int) override { return true; }
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;

    bool IsTalentOpen(unsigned int talentId) const;
    void BuildSectionBackgrounds();
    void RefreshPointsLabel();
    void RefreshFightPowerLabel();
    void FillDetailPanel(bool fade);
    void Refresh(bool fade);

    // The box's answer; button 0 confirms.
    void OnResetConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);

    unsigned int GetSelectedTalent() const { return m_selectedTalent; }
    int GetSelectedCell() const { return m_selectedCell; }
    int GetFramedCell() const { return m_framedCell; }
    unsigned int GetCachedPoints() const { return m_cachedPoints; }
    ember::brightwork::BWUIGridView* GetGrid() const { return m_grid; }
    // Outer and inner panel of a section, null when the section got none.
    ember::brightwork::BWUIWidget* GetSectionPanel(int section, bool inner) const
    {
        return section >= 0 && section < 3 ? m_sectionPanels[section][inner ? 1 : 0] : nullptr;
    }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    void FillSectionTitle(ember::brightwork::BWUIWidget* cell, int section);
    void FillTalentCell(ember::brightwork::BWUIWidget* cell, int section, int index);
    void ShowCellFrame(int index, bool show);
    void GuideOnOpened();

    void OnCellClicked(ember::brightwork::BWUIEvent* event);
    void OnBtnResetClicked(ember::brightwork::BWUIEvent* event);
    void OnBtnCloseClicked(ember::brightwork::BWUIEvent*);
    void OnBtnUpgradeClicked(ember::brightwork::BWUIEvent*);
    void OnBtnAddClicked(ember::brightwork::BWUIEvent*);
    void OnBtnQuesClicked(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<TalentController> m_wedge;
    ember::brightwork::BWUIGridView* m_grid = nullptr;
    ember::brightwork::BWUIRichLabel* m_points = nullptr;
    ember::brightwork::BWUIRichLabel* m_fightPower = nullptr;
    ember::brightwork::BWUIWidget* m_add = nullptr;
    ember::brightwork::BWUIWidget* m_detail = nullptr;
    ember::brightwork::BWUIRichLabel* m_name = nullptr;
    ember::brightwork::BWUIWidget* m_icon = nullptr;
    ember::brightwork::BWUIRichLabel* m_level = nullptr;
    ember::brightwork::BWUIProgressView* m_bar = nullptr;
    ember::brightwork::BWUIRichLabel* m_currentEffect = nullptr;
    ember::brightwork::BWUIRichLabel* m_nextEffect = nullptr;
    ember::brightwork::BWUIRichLabel* m_costTip = nullptr;
    ember::brightwork::BWUIRichLabel* m_upgradeRemark = nullptr;
    ember::brightwork::BWUIWidget* m_upgrade = nullptr;
    ember::brightwork::BWUIWidget* m_sectionPanels[3][2] = {};
    unsigned int m_cachedPoints = 0;
    unsigned int m_selectedTalent = 0;
    int m_selectedCell = -1;
    int m_framedCell = -1;
};
