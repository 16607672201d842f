// The sell popup ("SaleItemWnd", "SaleItem.xml"): a chosen number of the backpack's selected item
// sold for silver. Every opening starts at a count of one of the current selection; the popup stays
// open while the sale is on its way and closes only on its success. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIRichLabel;
class BWUIWidget;
} } // namespace ember::brightwork

class SaleItemController : public GameController
{
public:
    static constexpr uint32_t kPairText = 20500006;
    static constexpr uint32_t kCountText = 20500007;
    static constexpr uint32_t kOwnedText = 20500106;
    static constexpr uint32_t kSoldText = 20500180;

    SaleItemController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void ShowItem(uint64_t itemId);
    void SetSaleCount(uint32_t count);

    uint32_t GetSaleCount() const { return m_saleCount; }
    uint32_t GetMaxCount() const { return m_maxCount; }
    uint64_t GetItemId() const { return m_itemId; }
    uint32_t GetExpectedMoney() const { return m_expectedMoney; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void OnOpenBegin() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnDecrease(ember::brightwork::BWUIEvent*);
    void OnIncrease(ember::brightwork::BWUIEvent*);
    void OnMax(ember::brightwork::BWUIEvent*);
    void OnConfirm(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<SaleItemController> m_wedge;
    uint64_t m_itemId = 0;
    unsigned int m_goodsId = 0;
    uint32_t m_maxCount = 0;
    uint32_t m_unitPrice = 0;
    uint32_t m_saleCount = 1;
    uint32_t m_expectedMoney = 0;

    ember::brightwork::BWUIWidget* m_texture = nullptr;
    ember::brightwork::BWUIWidget* m_frame = nullptr;
    ember::brightwork::BWUIRichLabel* m_name = nullptr;
    ember::brightwork::BWUIRichLabel* m_owned = nullptr;
    ember::brightwork::BWUIRichLabel* m_unit = nullptr;
    ember::brightwork::BWUIRichLabel* m_count = nullptr;
    ember::brightwork::BWUIRichLabel* m_money = nullptr;
    ember::brightwork::BWUIWidget* m_textureBg = nullptr;
    ember::brightwork::BWUIWidget* m_title = nullptr;
};
