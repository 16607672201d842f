// The enchanting screen ("EnchantWnd", "Enchant.xml"): one hero with its six equipment slots and
// their enchant stars, the selected piece's attributes with its star's bonus, an NPC with a random
// tip, and the working half (EquipEnchantMaterials.cpp): the material grid, the selection taken
// from it, the predicted star and experience with the animated bar, the silver cost and the enchant
// request. The hero comes in the bundle, else the first of the hero list; "SelHeroWnd" changes it.
// The selected piece is kept as its hero and position and read again from the player data each
// time, so a cleared player data leaves nothing dangling. Not resident. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"
#include "HeroRecords.h"
#include "ProgressAuto.h"

namespace ember {
namespace brightwork {
class BWUIButton;
class BWUIProgressView;
class BWUIRichLabel;
} // namespace brightwork
} // namespace ember

class Hero;

class EquipEnchantController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr int kSlots = 6;
    static constexpr uint32_t kOpEnchant = 7005;
    static constexpr uint32_t kFirstTip = 20100001;
    static constexpr uint32_t kEndTip = 20100010;

    EquipEnchantController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~EquipEnchantController() override;

    // Material grid.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override;
    void _OnOpened() override;
    void _OnClosed() override {}
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

    // The screen.
    void OnHeroChanged();
    void FillHeroView(const Hero& hero);
    void FillEquipSlots(const Hero& hero);
    void ShowEquipAttributes(const HeroEquipEntry& entry);
    void ShowSlotStars(const HeroEquipEntry& entry);
    void ShowNpcTip();

    // The rules of enchanting, by colour (at most 4), star and experience.
    static unsigned int NextEnchantStar(unsigned int colour, unsigned int star);
    static unsigned int PredictEnchantStar(unsigned int colour, unsigned int star, int64_t exp, int64_t added);
    static unsigned int PredictEnchantExp(const HeroEquipEntry& entry, int64_t added);
    static bool IsEnchantMaxReached(const HeroEquipEntry& entry, int64_t added);
    static uint64_t ComputeEnchantCost(unsigned int colour, unsigned int star, int64_t exp, int64_t added);
    static unsigned int EntryColour(const HeroEquipEntry& entry);

    // The working half.
    void UpdateEnchantProgress(const HeroEquipEntry& entry);
    void ShowEnchantCost(const HeroEquipEntry& entry);
    void ClearSelection();
    void RefreshAfterEnchant();
    bool SendEnchantRequest();

    const HeroEquipEntry* GetSelectedEntry() const;
    int GetSelectedSlot() const { return m_slotIndex; }
    int GetSelectedExp() const { return m_selectedExp; }
    int GetSelectionCount(uint64_t itemId) const;
    const std::vector<std::string>& GetTips() const { return m_tips; }
    void SetTips(const std::vector<std::string>& tips) { m_tips = tips; }
    int GetLastTip() const { return m_lastTip; }
    ProgressAuto* GetProgress() const { return m_progress; }
    ember::brightwork::BWUIGridView* GetMaterialGrid() const { return m_grid; }

private:
    Hero* BundleHero();
    void Select(const HeroEquipEntry& entry);

    void OnCloseClicked(ember::brightwork::BWUIEvent*);
    void OnChooseHeroClicked(ember::brightwork::BWUIEvent*);
    void OnSlotClicked(ember::brightwork::BWUIEvent* event);
    void OnNpcClicked(ember::brightwork::BWUIEvent*) { ShowNpcTip(); }
    void OnMaterialBgClicked(ember::brightwork::BWUIEvent*);
    void OnEnchantClicked(ember::brightwork::BWUIEvent*);
    void OnOneKeyEnchantClicked(ember::brightwork::BWUIEvent*) {}
    void OnAddMaterial(ember::brightwork::BWUIEvent* event);
    void OnRemoveMaterial(ember::brightwork::BWUIEvent* event);
    std::string CountText(uint64_t itemId, unsigned int owned);

    ember::brightwork::BWUIEventWedge<EquipEnchantController> m_wedge;
    // Hero view.
    ember::brightwork::BWUIWidget* m_avatar = nullptr;
    ember::brightwork::BWUIWidget* m_heroBackground = nullptr;
    ember::brightwork::BWUIWidget* m_heroFrame = nullptr;
    ember::brightwork::BWUIRichLabel* m_level = nullptr;
    ember::brightwork::BWUIWidget* m_typeIcon = nullptr;
    ember::brightwork::BWUIRichLabel* m_heroName = nullptr;
    ember::brightwork::BWUIWidget* m_heroStars[5] = {};
    // Slots and attributes.
    ember::brightwork::BWUIWidget* m_slotsPanel = nullptr;
    ember::brightwork::BWUIWidget* m_slots[kSlots] = {};
    ember::brightwork::BWUIButton* m_slotButtons[kSlots] = {};
    ember::brightwork::BWUIWidget* m_slotFrames[kSlots] = {};
    ember::brightwork::BWUIWidget* m_slotStars[kSlots] = {};
    ember::brightwork::BWUIWidget* m_attributePanel = nullptr;
    ember::brightwork::BWUIRichLabel* m_equipName = nullptr;
    ember::brightwork::BWUIRichLabel* m_enchantLevel = nullptr;
    ember::brightwork::BWUIRichLabel* m_attributes = nullptr;
    ember::brightwork::BWUIWidget* m_dialogPanel = nullptr;
    ember::brightwork::BWUIRichLabel* m_tipLabel = nullptr;
    // Bottom.
    ember::brightwork::BWUIGridView* m_grid = nullptr;
    ember::brightwork::BWUIWidget* m_progressPanel = nullptr;
    ember::brightwork::BWUIProgressView* m_bar = nullptr;
    ember::brightwork::BWUIRichLabel* m_materialExp = nullptr;
    ember::brightwork::BWUIRichLabel* m_levelCurrent = nullptr;
    ember::brightwork::BWUIRichLabel* m_levelNext = nullptr;
    ember::brightwork::BWUIRichLabel* m_cost = nullptr;
    ember::brightwork::BWUIRichLabel* m_oneKeyCost = nullptr;

    // The selected record, by its hero and position.
    bool m_hasSelected = false;
    uint64_t m_selectedHero = 0;
    unsigned int m_selectedPosition = 0;
    int m_slotIndex = 0;
    unsigned int m_position = 0;
    std::vector<std::string> m_tips;
    int m_lastTip = 0;
    ProgressAuto* m_progress = nullptr;
    std::map<uint64_t, int> m_selection;
    int m_selectedExp = 0;
    int m_animatedExp = 0;
    int m_pendingExp = 0;
    ProgressAuto::LevelTable m_levelTable;
};
