// The backpack ("BackPackWnd", "BackPack.xml"): the player's items in four tabs on one grid fed by
// the controller, one item kept selected, and its detail panel (picture, frame, name, total count,
// level, price, up to six equipment properties and the description) with the action button that
// fits the goods type. The sale, use, detail and combine buttons store the selection in the
// backpack data and open their windows, which read it when they open. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "BackPackData.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIRichLabel;
class BWUIWidget;
} } // namespace ember::brightwork

class BackPackController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr int kTabCount = 4;
    static constexpr int kRowCount = 6;
    static constexpr uint32_t kCountText = 20500007;
    static constexpr uint32_t kTotalText = 20500106;
    static constexpr uint32_t kLevelText = 20500109;

    BackPackController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetSectionCount(ember::brightwork::BWUIGridView*) override { return 1; }
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;
    bool HasSectionTitle(ember::brightwork::BWUIGridView*, int) override { return false; }

    void SelectCurrent();
    void ShowItemDetail(unsigned int goodsId);
    static void MarkCellSelected(ember::brightwork::BWUIGridView* grid, int index);
    static void MarkCellNormal(ember::brightwork::BWUIGridView* grid, int index);
    // Tab t: the detail hidden, the selection and highlight cleared, the grid from its start.
    void SelectTab(int tab);

    int GetCurrentTab() const { return m_tab; }
    uint64_t GetSelectedItemId() const { return m_selectedItemId; }
    unsigned int GetSelectedGoodsId() const { return m_selectedGoodsId; }
    int GetCurrentIndex() const { return m_currentIndex; }
    int GetPreviousIndex() const { return m_previousIndex; }
    ember::brightwork::BWUIGridView* GetGrid() const { return m_grid; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    // The current tab's list; null without backpack data or for a tab outside 0-3.
    const BackPackData::ItemList* TabItems() const;
    void ClearSelection();
    void StoreSelection();

    void OnClose(ember::brightwork::BWUIEvent*);
    void OnEquipTab(ember::brightwork::BWUIEvent*);
    void OnCombineBookTab(ember::brightwork::BWUIEvent*);
    void OnBookPartTab(ember::brightwork::BWUIEvent*);
    void OnConsumeTab(ember::brightwork::BWUIEvent*);
    void OnSale(ember::brightwork::BWUIEvent*);
    void OnUse(ember::brightwork::BWUIEvent*);
    void OnDetail(ember::brightwork::BWUIEvent*);
    void OnCombine(ember::brightwork::BWUIEvent*);
    void OnCellClicked(ember::brightwork::BWUIEvent* event);

    ember::brightwork::BWUIEventWedge<BackPackController> m_wedge;
    int m_tab = 0;
    uint64_t m_selectedItemId = 0;
    unsigned int m_selectedGoodsId = 0;
    int m_currentIndex = -1;
    int m_previousIndex = -1;
    ember::brightwork::BWUIRichLabel* m_attributeNames[kRowCount] = {};
    ember::brightwork::BWUIRichLabel* m_attributeValues[kRowCount] = {};
    ember::brightwork::BWUIWidget* m_attributeValueBgs[kRowCount] = {};
    bool m_rowsBuilt = false;

    ember::brightwork::BWUIGridView* m_grid = nullptr;
    ember::brightwork::BWUIWidget* m_objImg = nullptr;
    ember::brightwork::BWUIRichLabel* m_objName = nullptr;
    ember::brightwork::BWUIRichLabel* m_objNum = nullptr;
    ember::brightwork::BWUIRichLabel* m_objMagic = nullptr;
    ember::brightwork::BWUIWidget* m_colorFrame = nullptr;
    ember::brightwork::BWUIWidget* m_frameBg = nullptr;
    ember::brightwork::BWUIWidget* m_useButton = nullptr;
    ember::brightwork::BWUIWidget* m_detailButton = nullptr;
    ember::brightwork::BWUIWidget* m_combineButton = nullptr;
    ember::brightwork::BWUIWidget* m_descBg = nullptr;
    ember::brightwork::BWUIRichLabel* m_desc = nullptr;
    ember::brightwork::BWUIRichLabel* m_price = nullptr;
    ember::brightwork::BWUIWidget* m_windowMask = nullptr;
    ember::brightwork::BWUIWidget* m_detailPanel = nullptr;
};
