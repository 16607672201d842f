/*
 * Shows one language text as the only cell of a grid. The widget lookup has to run first, because
 * the later steps use the grid it stores and skip their work when it is null. Every opening asks
 * the grid for a reload, and the grid then calls back into GetCell for the text.
 */
#include "TalentRuleController.h"

#include "BWUIRichLabel.h"
#include "CommonWidgetLookup.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "LanguageConfig.h"

using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

void TalentRuleController::_FindWidgets()
{
    m_grid = FindWidgetAs<BWUIGridView>("TalentRuleWnd/TalentRuleFrame/Panel_Windows/ItemGrid");
}

void TalentRuleController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>("TalentRuleWnd/TalentRuleFrame/BtnClose")) {
        m_wedge.AddEventHandler(close, ember::brightwork::BWUIEventType::Click, &TalentRuleController::OnBtnCloseClicked);
    }
}

void TalentRuleController::_OnInit()
{
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
}

void TalentRuleController::OnOpened()
{
    if (m_grid) {
        m_grid->ReloadDataDelayed(false, 0.0f);
    }
}

// A null grid gives no cell. The text is looked up at each fill, and without a language config the
// label is emptied, so a reused cell keeps no old text.
BWUIWidget* TalentRuleController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                          int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (BWUIRichLabel* label = FindChildAs<BWUIRichLabel>(cell, "Label_Desc")) {
        LanguageConfig* texts = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        label->SetText(texts ? texts->GetFormatString(kRuleText).c_str() : "");
    }
    return cell;
}

void TalentRuleController::OnBtnCloseClicked(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("TalentRuleWnd", ember::brightwork::kBWEffectScale);
}
