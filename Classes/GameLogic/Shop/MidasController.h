// The gold exchange popup ("MidasWnd", "Midas.xml"): spends gold for silver a limited number of
// times a day; once the day's uses are spent it leads to the recharge screen instead. Opened by the
// character processer with the exchange's figures in its bundle, and redrawn by it after each
// exchange. Not resident. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUITableView.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIButton;
class BWUIRichLabel;
class BWUIWidget;
} }

// What the gold exchange and the strength purchase share: the frame, the price and gain, the uses
// left, and the use and VIP buttons.
class PurchasePopup
{
public:
    static constexpr unsigned int kTimesText = 20690017;
    static constexpr unsigned int kVipTipText = 20690018;

    void FindPopupWidgets(const char* prefix);
    // Shows "use" while uses remain, else "vip"; the tip and "times" texts; the cost with "%u".
    void FillPopup(uint32_t used, uint32_t allowed, uint32_t cost);
    // Opens the recharge screen and asks for its figures (the screen asks once more itself).
    static void OpenRecharge();

    ember::brightwork::BWUIWidget* m_frame = nullptr;
    ember::brightwork::BWUIRichLabel* m_diamond = nullptr;
    ember::brightwork::BWUIRichLabel* m_silver = nullptr;
    ember::brightwork::BWUIRichLabel* m_times = nullptr;
    ember::brightwork::BWUIButton* m_use = nullptr;
    ember::brightwork::BWUIRichLabel* m_vipTip = nullptr;
    ember::brightwork::BWUIButton* m_vip = nullptr;
};

class MidasController : public GameController, public ember::brightwork::BWUITableViewDataSource, public PurchasePopup
{
public:
    MidasController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnOpened() override;
    void _OnDestroy() override;

    void SetInfo(uint32_t used, uint32_t allowed, uint32_t gold, uint32_t silver);

    void OnBtnClose(ember::brightwork::BWUIEvent* event);
    void OnBtnUse(ember::brightwork::BWUIEvent* event);
    void OnBtnVip(ember::brightwork::BWUIEvent* event);

private:
    ember::brightwork::BWUIEventWedge<MidasController> m_wedge;
};
