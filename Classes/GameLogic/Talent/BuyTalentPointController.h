// The talent point purchase ("BuyTalentPointWnd", "BuyTalentPoint.xml"): how many points to buy
// with gold, between 1 and what the gold covers within the level's limit, their price, and the
// purchase behind the waiting window. The purchase reply closes it. Not resident; the counts are
// taken afresh each time the window is built. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember { namespace brightwork { class BWUIRichLabel; } }

class BuyTalentPointController : public GameController
{
public:
    static constexpr uint32_t kTipText = 20500201;
    static constexpr uint32_t kAtMaximumText = 20500198;
    static constexpr int kWaitMode = 24;

    BuyTalentPointController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void RefreshTip();
    void InitCount();
    void RefreshPrice();

    unsigned int GetChosenCount() const { return m_chosen; }
    unsigned int GetMaximumCount() const { return m_maximum; }
    unsigned int GetRemainingCount() const { return m_remaining; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnDestroy() override { m_wedge.RemoveAllEventHandlers(); }
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    void ShowCount();
    // False (with the toast) when the count is at its maximum already.
    bool BelowMaximum();

    void OnBtnCloseClicked(ember::brightwork::BWUIEvent*);
    void OnBtnDecreaseClicked(ember::brightwork::BWUIEvent*);
    void OnBtnIncreaseClicked(ember::brightwork::BWUIEvent*);
    void OnBtnMaxClicked(ember::brightwork::BWUIEvent*);
    void OnBtnAdd10Clicked(ember::brightwork::BWUIEvent*);
    void OnBtnConfirmClicked(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<BuyTalentPointController> m_wedge;
    ember::brightwork::BWUIRichLabel* m_tip = nullptr;
    ember::brightwork::BWUIRichLabel* m_count = nullptr;
    ember::brightwork::BWUIRichLabel* m_price = nullptr;
    unsigned int m_chosen = 1;
    unsigned int m_maximum = 1;
    unsigned int m_remaining = 1;
};
