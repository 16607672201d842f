// The equipment screen ("EquipWnd", "Equip.xml"): one equipment position of one hero — the piece the
// hero's class calls for there, its picture, frame, name, attributes and level need, and, when worn,
// its enchant stars — with the wear and enchant buttons. Its second face, the combine view, slides
// in beside it and walks the piece's recipe down a three-entry breadcrumb, or lists the dungeon
// nodes where a piece without recipe drops (EquipCombine.cpp). The hero, position and piece come in
// the bundle. Not resident. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

namespace ember {
namespace brightwork {
class BWUIButton;
class BWUIRichLabel;
} // namespace brightwork
} // namespace ember

class Hero;

class EquipController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr int kEnchantLevelLimit = 29;
    static constexpr int kParts = 4;
    static constexpr int kEntries = 3;

    EquipController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    // Drop-node grid.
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

    // A bundle with a piece and a position 0..5.
    bool IsBundleValid();
    void RefreshEquipInfo(unsigned int goodsId);
    void RefreshEnchantButton();

    void ShowCombineView();
    void HideCombineView();
    void ShowCombineLevel(int level, unsigned int goodsId);
    void GoBack();

    int GetCombineLevel() const { return m_combineLevel; }
    unsigned int GetCombineTarget() const { return m_combineTarget; }
    unsigned int GetDropTarget() const { return m_dropTarget; }
    const std::vector<unsigned int>& GetDropNodes() const { return m_dropNodes; }
    ember::brightwork::BWUIGridView* GetDropGrid() const { return m_dropGrid; }

private:
    Hero* SelectedHero();
    int BundlePosition();
    unsigned int BundleGoods();

    void FindCombineWidgets();
    void BindCombineEvents();
    void FillMainSlot(unsigned int goodsId);
    void ShowRecipeTree(unsigned int goodsId);
    void LayOutTree(int parts);
    void ShowDropSources(unsigned int goodsId);
    void LoadDropNodes(unsigned int goodsId);
    void OnCombineSuccess();
    void ShowMadeToast();

    void OnCloseClicked(ember::brightwork::BWUIEvent*);
    void OnWearClicked(ember::brightwork::BWUIEvent*);
    void OnEnchantClicked(ember::brightwork::BWUIEvent*);
    void OnCombineFormularClicked(ember::brightwork::BWUIEvent*) { ShowCombineView(); }
    void OnCascadeClicked(ember::brightwork::BWUIEvent* event);
    void OnPartClicked(ember::brightwork::BWUIEvent* event);
    void OnReturnClicked(ember::brightwork::BWUIEvent*) { GoBack(); }
    void OnCombineClicked(ember::brightwork::BWUIEvent*);
    void OnDropNodeClicked(ember::brightwork::BWUIEvent* event);

    ember::brightwork::BWUIEventWedge<EquipController> m_wedge;
    // Detail view.
    ember::brightwork::BWUIWidget* m_detail = nullptr;
    ember::brightwork::BWUIWidget* m_combine = nullptr;
    ember::brightwork::BWUIWidget* m_picture = nullptr;
    ember::brightwork::BWUIWidget* m_frame = nullptr;
    ember::brightwork::BWUIWidget* m_stars = nullptr;
    ember::brightwork::BWUIRichLabel* m_name = nullptr;
    ember::brightwork::BWUIRichLabel* m_ownNum = nullptr;
    ember::brightwork::BWUIRichLabel* m_tip = nullptr;
    // The light ground under the tip's dark "level reached" colour.
    ember::brightwork::BWUIWidget* m_tipGround = nullptr;
    ember::brightwork::BWUIRichLabel* m_attributes = nullptr;
    ember::brightwork::BWUIRichLabel* m_description = nullptr;
    ember::brightwork::BWUIButton* m_wearButton = nullptr;
    ember::brightwork::BWUIButton* m_combineButton = nullptr;
    ember::brightwork::BWUIButton* m_okButton = nullptr;
    ember::brightwork::BWUIButton* m_returnButton = nullptr;
    ember::brightwork::BWUIButton* m_enchantButton = nullptr;
    // Combine view: breadcrumb.
    ember::brightwork::BWUIWidget* m_entries[kEntries] = {};
    ember::brightwork::BWUIButton* m_entryButtons[kEntries] = {};
    ember::brightwork::BWUIWidget* m_entryFrames[kEntries] = {};
    ember::brightwork::BWUIWidget* m_entryBackgrounds[kEntries] = {};
    ember::brightwork::BWUIWidget* m_markers[kEntries] = {};
    ember::brightwork::BWUIWidget* m_smallArrows[2] = {};
    ember::brightwork::BWUIRichLabel* m_combineName = nullptr;
    ember::brightwork::BWUIWidget* m_main = nullptr;
    ember::brightwork::BWUIButton* m_mainButton = nullptr;
    // Recipe tree.
    ember::brightwork::BWUIWidget* m_tree = nullptr;
    ember::brightwork::BWUIWidget* m_barTop = nullptr;
    ember::brightwork::BWUIWidget* m_barHorizontal[3] = {};
    ember::brightwork::BWUIWidget* m_barVertical[kParts] = {};
    ember::brightwork::BWUIWidget* m_treeArrow = nullptr;
    ember::brightwork::BWUIWidget* m_parts[kParts] = {};
    ember::brightwork::BWUIButton* m_partButtons[kParts] = {};
    ember::brightwork::BWUIWidget* m_partFrames[kParts] = {};
    ember::brightwork::BWUIWidget* m_partBackgrounds[kParts] = {};
    ember::brightwork::BWUIRichLabel* m_partCounts[kParts] = {};
    ember::brightwork::BWUIRichLabel* m_cost = nullptr;
    // Drop sources.
    ember::brightwork::BWUIWidget* m_drop = nullptr;
    ember::brightwork::BWUIButton* m_dropButton = nullptr;
    ember::brightwork::BWUIWidget* m_dropFrame = nullptr;
    ember::brightwork::BWUIWidget* m_dropBackground = nullptr;
    ember::brightwork::BWUIGridView* m_dropGrid = nullptr;
    ember::brightwork::BWUIRichLabel* m_copyTip = nullptr;

    int m_combineLevel = 0;
    unsigned int m_combineTarget = 0;
    unsigned int m_dropTarget = 0;
    std::vector<unsigned int> m_dropNodes;
};
