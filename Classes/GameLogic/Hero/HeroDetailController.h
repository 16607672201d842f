// The hero detail hub ("HeroDetailWnd", "HeroDetail.xml"): one owned hero's card, its six class
// pieces with the class and star upgrades and the soul-stone bar, and a lower area switching
// between the attribute table and the skills table with the skill points line. The arrows step
// through the list the screen was opened from, never wrapping. The controller is the data source of
// both tables; the card and list live in HeroDetailController.cpp, the growth panel in
// HeroDetailGrowth.cpp, the two tables in HeroDetailTables.cpp. Not resident. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUITableView.h"
#include "GameController.h"

class Hero;

namespace ember {
class EMCoord;
class EMNode;
class EMParticleSystemQuad;
namespace brightwork {
class BWUIButton;
class BWUIImageView;
class BWUIProgressView;
class BWUIRichLabel;
class BWUIToggleButton;
class BWUIWidget;
} // namespace brightwork
} // namespace ember

// One row of the attribute table; a field a row does not set keeps its reset value.
struct HeroPropertyRow
{
    int kind = -1; // 0 description, 3 evaluation, 1 attribute
    float height = -1.0f;
    unsigned char title = 0;
    std::string text;
    int index = -1;
    float value = 0.0f;
};

class HeroDetailController : public GameController, public ember::brightwork::BWUITableViewDataSource
{
public:
    HeroDetailController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    // Table data source: PropertyTable and SkillTable; any other table is empty.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUITableView* table, int index) override;
    int GetCellCount(ember::brightwork::BWUITableView* table) override;
    float GetRowHeight(ember::brightwork::BWUITableView* table, int index) override;

    void Update(float dt) override;
    void _OnOpenBegin() override {}
    void _OnOpened() override;
    void _OnClosed() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;
    void _BindWidgetEvents() override;
    void _FindWidgets() override;
    void _OnInit() override;

    Hero* GetCurrentHero();
    void ReadBundle();
    unsigned int FindHeroIndex();
    uint64_t GetHeroIdAt(unsigned int index) const;
    void RefreshTurnArrows();
    void StartTurnArrowActions();
    void RefreshAll();
    void RefreshHeroCard();
    void RefreshClassFrame();
    void RefreshLevelAndExp();
    void ShowPropertyPanel();
    void ShowSkillPanel();

    // Growth panel.
    void RefreshEquipSlots();
    void RefreshSoulStones();
    void RefreshUpgradeTips();
    void StartClassTipEffect();
    void StartStarTipEffect();
    void OnStarUpConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);
    void OnSilverShortConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);

    // Attribute table.
    void BuildPropertyRows();
    void FillPropertyCell(ember::brightwork::BWUIWidget* cell, int index);
    const std::vector<HeroPropertyRow>& GetPropertyRows() const { return m_propertyRows; }
    static std::string FormatBonus(float bonus);

    // Skills table.
    static unsigned int SkillLevelUpCost(unsigned int basc, unsigned int add, unsigned int level);
    static bool SkillBelowCap(unsigned int heroLevel, unsigned int subLv, unsigned int skillLevel);
    // Whether some hero's listed skill can be raised now by this table's rule (learned, below its
    // cap, a skill point and the silver it costs): the skill guide leads to such a raise.
    static bool AnySkillToRaise();
    void FillSkillCell(ember::brightwork::BWUIWidget* cell, int index);
    std::string GetSkillOpenClassText(unsigned int skillId);
    void OnSkillLevelUp();
    bool ShowSkillValueFloat(unsigned int base, unsigned int add, unsigned int level, const std::string& caption,
                             ember::brightwork::BWUIWidget* icon, const ember::EMCoord& offset);
    void OnBuySkillPointInfo();
    void OnBuySkillPointConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);
    void OnFloatTextDone(ember::EMNode* node);

    unsigned int GetListKind() const { return m_listKind; }
    unsigned int GetListCount() const { return m_listCount; }
    unsigned int GetListIndex() const { return m_listIndex; }
    uint64_t GetCurrentId() const { return m_currentId; }
    unsigned int GetSkillPointMax() const { return m_skillPointMax; }
    unsigned int GetRaisingSkill() const { return m_raisingSkill; }
    ember::EMParticleSystemQuad* GetClassTip() const { return m_classTip; }
    ember::EMParticleSystemQuad* GetStarTip() const { return m_starTip; }
    ember::brightwork::BWUITableView* GetPropertyTable() const { return m_propertyTable; }
    ember::brightwork::BWUITableView* GetSkillTable() const { return m_skillTable; }

    // Click and toggle handlers.
    void OnCloseClicked(ember::brightwork::BWUIEvent* event);
    void OnEquipSlotClicked(ember::brightwork::BWUIEvent* event);
    void OnUpClassClicked(ember::brightwork::BWUIEvent* event);
    void OnUpStarClicked(ember::brightwork::BWUIEvent* event);
    void OnAddStoneClicked(ember::brightwork::BWUIEvent* event);
    void OnPropertyToggled(ember::brightwork::BWUIEvent* event);
    void OnSkillToggled(ember::brightwork::BWUIEvent* event);
    void OnBuySkillPointClicked(ember::brightwork::BWUIEvent* event);
    void OnViewClicked(ember::brightwork::BWUIEvent* event);
    void OnTurnLeftClicked(ember::brightwork::BWUIEvent* event);
    void OnTurnRightClicked(ember::brightwork::BWUIEvent* event);
    void OnSkillCellClicked(ember::brightwork::BWUIEvent* event);
    void OnSkillLevelUpClicked(ember::brightwork::BWUIEvent* event);

private:
    void StartTipEffect(ember::brightwork::BWUIWidget* button, ember::brightwork::BWUIWidget* marker,
                        ember::EMParticleSystemQuad*& tip);
    void StepTo(unsigned int index);

    ember::brightwork::BWUIEventWedge<HeroDetailController> m_wedge;
    uint64_t m_currentId = 0;
    unsigned int m_listKind = 0;
    unsigned int m_listCount = 0;
    unsigned int m_listIndex = 0;
    unsigned int m_skillPointMax = 0;
    unsigned int m_raisingSkill = 0;
    std::vector<HeroPropertyRow> m_propertyRows;
    // The points line of the last frame below the maximum: set every frame, formatted only when the
    // points or the seconds change.
    unsigned int m_linePoints = 0;
    int m_lineSeconds = -1;
    std::string m_pointsLine;
    ember::EMParticleSystemQuad* m_classTip = nullptr;
    ember::EMParticleSystemQuad* m_starTip = nullptr;

    ember::brightwork::BWUIWidget* m_windowMask = nullptr;
    ember::brightwork::BWUIWidget* m_heroBkg = nullptr;
    ember::brightwork::BWUIWidget* m_heroAvatar = nullptr;
    ember::brightwork::BWUIWidget* m_heroAvatarFrame = nullptr;
    ember::brightwork::BWUIRichLabel* m_heroName = nullptr;
    ember::brightwork::BWUIRichLabel* m_lvNum = nullptr;
    ember::brightwork::BWUIImageView* m_typeIcon = nullptr;
    ember::brightwork::BWUIImageView* m_stars[5] = {};
    ember::brightwork::BWUIWidget* m_classLevelPanel = nullptr;
    ember::brightwork::BWUIRichLabel* m_prop = nullptr;
    ember::brightwork::BWUIRichLabel* m_labelExp = nullptr;
    ember::brightwork::BWUIProgressView* m_expBar = nullptr;
    ember::brightwork::BWUIProgressView* m_soul = nullptr;
    ember::brightwork::BWUIRichLabel* m_stoneAmount = nullptr;
    ember::brightwork::BWUIButton* m_equipButtons[6] = {};
    ember::brightwork::BWUIWidget* m_equipFrames[6] = {};
    ember::brightwork::BWUIWidget* m_equipBgs[6] = {};
    ember::brightwork::BWUIWidget* m_equipStars[6] = {};
    ember::brightwork::BWUIImageView* m_stateIcons[6] = {};
    ember::brightwork::BWUIRichLabel* m_equipLabels[6] = {};
    ember::brightwork::BWUIButton* m_btnUpClass = nullptr;
    ember::brightwork::BWUIButton* m_btnUpStar = nullptr;
    ember::brightwork::BWUIButton* m_btnAddStone = nullptr;
    ember::brightwork::BWUIWidget* m_classTipMarker = nullptr;
    ember::brightwork::BWUIWidget* m_starTipMarker = nullptr;
    ember::brightwork::BWUIToggleButton* m_btnProperty = nullptr;
    ember::brightwork::BWUIToggleButton* m_btnUpSkill = nullptr;
    ember::brightwork::BWUIWidget* m_propMask = nullptr;
    ember::brightwork::BWUITableView* m_propertyTable = nullptr;
    ember::brightwork::BWUIWidget* m_skillMask = nullptr;
    ember::brightwork::BWUITableView* m_skillTable = nullptr;
    ember::brightwork::BWUIRichLabel* m_skillPointText = nullptr;
    ember::brightwork::BWUIWidget* m_buyPanel = nullptr;
    ember::brightwork::BWUIRichLabel* m_buyText = nullptr;
    ember::brightwork::BWUIButton* m_btnBuy = nullptr;
    ember::brightwork::BWUIButton* m_btnTurnLeft = nullptr;
    ember::brightwork::BWUIButton* m_btnTurnRight = nullptr;
    ember::brightwork::BWUIWidget* m_imgTurnLeft = nullptr;
    ember::brightwork::BWUIWidget* m_imgTurnRight = nullptr;
};
