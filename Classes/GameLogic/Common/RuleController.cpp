/*
 * Shows one rich text in a single grid cell. The text arrives in the bundle under "rule_content"
 * and is copied when the window opens; the reload that follows makes the grid ask GetCell for the
 * cell that displays it. The close button closes the window by name through the controller
 * manager.
 */
#include "RuleController.h"

#include "BWBundle.h"
#include "BWUIRichLabel.h"
#include "CommonWidgetLookup.h"
#include "GameControllerManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

RuleController::RuleController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

void RuleController::_FindWidgets()
{
    m_grid = FindWidgetAs<BWUIGridView>("RuleWnd/RuleFrame/Panel_Windows/ItemGrid");
}

void RuleController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>("RuleWnd/RuleFrame/BtnClose")) {
        m_wedge.AddEventHandler(close, ember::brightwork::BWUIEventType::Click, &RuleController::OnClose);
    }
}

void RuleController::OnClose(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("RuleWnd", ember::brightwork::kBWEffectScale);
}

void RuleController::_OnInit()
{
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
}

void RuleController::_OnOpened()
{
    if (BWBundle* bundle = GetBundle()) {
        const char* text = bundle->GetString("rule_content");
        // A missing string becomes an empty one, as a std::string must not be assigned null. The
        // copy has to be made before the reload below, since GetCell reads it.
        m_ruleText = text ? text : "";
    }
    if (m_grid) {
        m_grid->ReloadData(false);
    }
    GameController::_OnOpened();
}

BWUIWidget* RuleController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                    int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (BWUIRichLabel* content = FindChildAs<BWUIRichLabel>(cell, "LabelContent")) {
        // A reused cell may still carry earlier text, so the empty case clears it.
        if (m_ruleText.empty()) {
            content->ClearText();
        } else {
            content->SetText(m_ruleText.c_str());
        }
    }
    return cell;
}

void RuleController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
    m_grid = nullptr;
}
