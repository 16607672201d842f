// The rune page of the player's heroes ("RuneWnd", "Rune.xml"): the heroes paged on the left with
// their picture, type, name, level and stars; on the right the six rune positions (a rune, a lock
// or nothing), the selected position's rune or its opening conditions, and a list of the hero's
// runes with their texts. It sends the open-position request itself and redraws in place on
// "on_refresh_rune_panel". Not resident. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUITableView.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIWidget;
class BWUIRichLabel;
class BWUIAtlasLabel;
} } // namespace ember::brightwork

// Appends "<br/>" and the rune_extra row's "dscp" to text, the row's class_to_lv value of the rune
// class formatted into it; for a class outside 1..8 the "dscp" goes in as written. Nothing without
// the row. The "dscp" comes with the table update, so it is walked with its one argument and never
// trusted as a format.
void AppendRuneExtraText(unsigned int extraId, unsigned int runeClass, std::string& text);

class RuneController : public GameController, public ember::brightwork::BWUITableViewDataSource
{
public:
    static constexpr uint32_t kOpenTitleText = 20620001;
    static constexpr uint32_t kSealText = 20620003;
    static constexpr uint32_t kSilverText = 20620004;
    static constexpr uint32_t kHeroLevelText = 20620005;
    static constexpr int kPositions = 6;

    RuneController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    int GetCellCount(ember::brightwork::BWUITableView* table) override;
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUITableView* table, int index) override;

    void ShowHero(uint64_t heroId, unsigned int cfgId);
    void ShowHeroRunes(uint64_t heroId);
    void SelectRunePosition(uint64_t heroId, unsigned int propertyId, unsigned int position, unsigned int extraId);

    uint64_t GetSelectedHero() const { return m_selectedHero; }
    unsigned int GetSelectedPosition() const { return m_selectedPosition; }
    int GetPagedIndex() const { return m_pagedIndex; }
    ember::brightwork::BWUITableView* GetAvatarTable() const { return m_avatarTable; }
    ember::brightwork::BWUITableView* GetPropertyTable() const { return m_propertyTable; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    void FillAvatarCell(ember::brightwork::BWUIWidget* cell, int index);
    void FillPropertyCell(ember::brightwork::BWUIWidget* cell, int index);
    void GuideOnOpened();

    void OnClose(ember::brightwork::BWUIEvent*);
    void OnTurnToProperty(ember::brightwork::BWUIEvent*);
    void OnTurnToRune(ember::brightwork::BWUIEvent*);
    void OnRuneSlotClicked(ember::brightwork::BWUIEvent* event);
    void OnRefreshRuneClicked(ember::brightwork::BWUIEvent*);
    void OnOpenRunePosClicked(ember::brightwork::BWUIEvent*);
    void OnPageFormalClicked(ember::brightwork::BWUIEvent*);
    void OnPageNextClicked(ember::brightwork::BWUIEvent*);
    void OnAvatarClicked(ember::brightwork::BWUIEvent* event);
    void OnRuleClicked(ember::brightwork::BWUIEvent*);
    void PageTo(int index, bool animated);

    ember::brightwork::BWUIEventWedge<RuneController> m_wedge;
    uint64_t m_selectedHero = 0;
    unsigned int m_selectedPosition = 0;
    int m_pagedIndex = 0;
    unsigned int m_pagedCfgId = 0;
    uint64_t m_pagedHero = 0;
    std::vector<ember::brightwork::BWUIWidget*> m_stars;
    std::vector<ember::brightwork::BWUIWidget*> m_selects;

    ember::brightwork::BWUIWidget* m_close = nullptr;
    ember::brightwork::BWUITableView* m_avatarTable = nullptr;
    ember::brightwork::BWUIWidget* m_avatarFormal = nullptr;
    ember::brightwork::BWUIWidget* m_avatarNext = nullptr;
    ember::brightwork::BWUIWidget* m_surface = nullptr;
    ember::brightwork::BWUIWidget* m_professionIcon = nullptr;
    ember::brightwork::BWUIRichLabel* m_name = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_level = nullptr;
    ember::brightwork::BWUIWidget* m_turnToProperty = nullptr;
    ember::brightwork::BWUIWidget* m_runePanel = nullptr;
    ember::brightwork::BWUIWidget* m_propertyPanel = nullptr;
    ember::brightwork::BWUIWidget* m_turnToRune = nullptr;
    ember::brightwork::BWUITableView* m_propertyTable = nullptr;
    ember::brightwork::BWUIWidget* m_runeSurfaces[kPositions] = {};
    ember::brightwork::BWUIWidget* m_runeButtons[kPositions] = {};
    ember::brightwork::BWUIWidget* m_bottom = nullptr;
    ember::brightwork::BWUIWidget* m_selectSurface = nullptr;
    ember::brightwork::BWUIRichLabel* m_runeName = nullptr;
    ember::brightwork::BWUIRichLabel* m_runeProperty = nullptr;
    ember::brightwork::BWUIWidget* m_refresh = nullptr;
    ember::brightwork::BWUIWidget* m_bottomOpen = nullptr;
    ember::brightwork::BWUIRichLabel* m_openTitle = nullptr;
    ember::brightwork::BWUIRichLabel* m_openSilver = nullptr;
    ember::brightwork::BWUIRichLabel* m_openSeal = nullptr;
    ember::brightwork::BWUIRichLabel* m_openLevel = nullptr;
    ember::brightwork::BWUIWidget* m_openPos = nullptr;
    ember::brightwork::BWUIWidget* m_rule = nullptr;
    ember::brightwork::BWUIWidget* m_pageFormal = nullptr;
    ember::brightwork::BWUIWidget* m_pageNext = nullptr;
    ember::brightwork::BWUIWidget* m_pageFormalPic = nullptr;
    ember::brightwork::BWUIWidget* m_pageNextPic = nullptr;
    ember::brightwork::BWUIWidget* m_windows = nullptr;
};
