/*
 * Runs the gift-code popup: finds the code field, binds the buttons and passes the typed text to
 * the reward processer. The field's visibility follows the window's life: hidden when found, shown
 * in _OnOpened, hidden again in _OnCloseBegin. Field and buttons may be missing from the layout,
 * and each use of the field checks for that.
 */
#include "RewardExchangeController.h"

#include "BWUITextField.h"
#include "CommonWidgetLookup.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "MessageProcesserManager.h"
#include "RewardMessageProcesser.h"

using ember::brightwork::BWUIEvent;
namespace BWUIEventType = ember::brightwork::BWUIEventType;
using ember::brightwork::BWUITextField;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kWindow = "ExchangeWnd";
const char* const kFieldPath = "ExchangeWnd/ExchangeFrame/ExchangePanel/ExchangeField";

} // namespace

RewardExchangeController::RewardExchangeController(const char* layoutFile, const char* windowId,
                                                   ember::brightwork::BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

void RewardExchangeController::_FindWidgets()
{
    m_codeField = FindWidgetAs<BWUITextField>(kFieldPath);
    // The overlay field would show over the open effect: it waits for the effect's end.
    if (m_codeField) {
        m_codeField->SetVisible(false);
        m_codeField->SetConfirmButton(FindWidgetAs<BWUIWidget>("ExchangeWnd/ExchangeFrame/BtnExcnange"));
    }
}

void RewardExchangeController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    const struct
    {
        const char* path;
        void (RewardExchangeController::*handler)(BWUIEvent*);
    } rows[] = {
        { "ExchangeWnd/ExchangeFrame/BtnClose", &RewardExchangeController::OnBtnClose },
        // The button's name is the layout's own spelling.
        { "ExchangeWnd/ExchangeFrame/BtnExcnange", &RewardExchangeController::OnBtnExchange },
        { "ExchangeWnd/ExchangeFrame/BtnCancel", &RewardExchangeController::OnBtnCancel },
    };
    for (const auto& row : rows) {
        // A button the layout lacks is skipped; the remaining rows are still bound.
        if (BWUIWidget* w = FindWidgetAs<BWUIWidget>(row.path)) {
            m_wedge.AddEventHandler(w, BWUIEventType::Click, row.handler);
        }
    }
}

void RewardExchangeController::OnBtnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindow, 1);
}

void RewardExchangeController::OnBtnCancel(BWUIEvent*)
{
    // Same way out as the close button: the typed code is dropped without a request.
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindow, 1);
}

void RewardExchangeController::OnBtnExchange(BWUIEvent*)
{
    if (!m_codeField) {
        return;
    }
    const char* code = m_codeField->GetText();
    // An empty field is answered here with a toast, so the processer is not asked to send an empty
    // code. Other text goes on unchecked, spaces included.
    if (!code || !*code) {
        ShowToastById(kEmptyCodeText);
        return;
    }
    if (RewardMessageProcesser* rewards = MessageProcesserManager::GetInstance()->GetProcesser<RewardMessageProcesser>()) {
        // The popup stays open after the request, so a refused code can be corrected and sent
        // again.
        rewards->RequestExchange(code);
    }
}

void RewardExchangeController::_OnOpened()
{
    if (m_codeField) {
        m_codeField->SetVisible(true);
    }
    GameController::_OnOpened();
}

void RewardExchangeController::_OnCloseBegin()
{
    if (m_codeField) {
        // Hidden before the base class goes on with the close, so the field does not hang over the
        // shrinking window.
        m_codeField->SetVisible(false);
    }
    GameController::_OnCloseBegin();
}

void RewardExchangeController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
    // GetCodeField is public: after this it returns null instead of a widget that has gone.
    m_codeField = nullptr;
}
