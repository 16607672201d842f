// The strength buying popup ("StrengthBuyWnd", "StrengthBuy.xml"): buys strength for gold a
// limited number of times a day, and counts down to the next recovered strength point, or says
// that strength is full. Opened by the character processer with the purchase's figures in its
// bundle, redrawn after each purchase and on every new recovery time. Not resident. Main thread only.
#pragma once

#include <cstdint>

#include "CountDown.h"
#include "MidasController.h"

class StrengthBuyController : public GameController,
                              public ember::brightwork::BWUITableViewDataSource,
                              public CoolDownDelegate,
                              public PurchasePopup
{
public:
    StrengthBuyController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~StrengthBuyController() override;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

    void SetInfo(uint32_t used, uint32_t allowed, uint32_t price);
    void RefreshRecoverTime();
    void OnCountDownFinished(ember::brightwork::BWUIRichLabel* label) override;

    void OnBtnClose(ember::brightwork::BWUIEvent* event);
    void OnBtnUse(ember::brightwork::BWUIEvent* event);
    void OnBtnVip(ember::brightwork::BWUIEvent* event);

    CountDown* GetCountDown() const { return m_countDown; }

private:
    ember::brightwork::BWUIEventWedge<StrengthBuyController> m_wedge;
    ember::brightwork::BWUIRichLabel* m_recoverTime = nullptr;
    ember::brightwork::BWUIRichLabel* m_recoverWord = nullptr;
    ember::brightwork::BWUIRichLabel* m_fullTip = nullptr;
    CountDown* m_countDown = nullptr;
};
