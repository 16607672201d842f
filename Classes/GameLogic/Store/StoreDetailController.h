// The store's offer detail ("StoreDetailWnd", "StoreDetail.xml"): the goods' name, picture,
// description, equipment text and price from the bundle the store opens it with ("obj_cfg_id",
// "store_type", "pos"); its buy button sends the purchase and closes the popup without waiting for
// the answer. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIImageView;
class BWUIRichLabel;
class BWUIWidget;
} } // namespace ember::brightwork

class StoreDetailController : public GameController
{
public:
    StoreDetailController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void OnOpened() override;
    void _OnDestroy() override;
    void _BindWidgetEvents() override;
    void _FindWidgets() override;

    void OnBtnBuy(ember::brightwork::BWUIEvent*);

private:
    void OnClose(ember::brightwork::BWUIEvent*);
    void ShowPrice(uint32_t storeType, uint32_t pos);

    ember::brightwork::BWUIEventWedge<StoreDetailController> m_wedge;
    ember::brightwork::BWUIWidget* m_icon = nullptr;
    ember::brightwork::BWUIWidget* m_frame = nullptr;
    ember::brightwork::BWUIRichLabel* m_name = nullptr;
    ember::brightwork::BWUIRichLabel* m_num = nullptr;
    ember::brightwork::BWUIRichLabel* m_detail = nullptr;
    ember::brightwork::BWUIRichLabel* m_dscp = nullptr;
    ember::brightwork::BWUIImageView* m_priceIcon = nullptr;
    ember::brightwork::BWUIRichLabel* m_price = nullptr;
};
