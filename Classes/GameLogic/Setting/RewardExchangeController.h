// The gift-code popup ("ExchangeWnd", "Exchange.xml"): a code field shown once the open effect has
// ended and hidden as the close begins, the exchange button that sends the typed code through the
// reward processer, and two ways out. The reward processer closes the popup on a redeemed code.
// Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUITextField;
} }

class RewardExchangeController : public GameController
{
public:
    static constexpr uint32_t kEmptyCodeText = 20000300;

    RewardExchangeController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void OnBtnClose(ember::brightwork::BWUIEvent* event);
    void OnBtnExchange(ember::brightwork::BWUIEvent* event);
    void OnBtnCancel(ember::brightwork::BWUIEvent* event);

    ember::brightwork::BWUITextField* GetCodeField() const { return m_codeField; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnOpened() override;
    void _OnCloseBegin() override;
    void _OnDestroy() override;

private:
    ember::brightwork::BWUIEventWedge<RewardExchangeController> m_wedge;
    ember::brightwork::BWUITextField* m_codeField = nullptr;
};
