// The role card ("RoleWnd", "Role.xml"): the player's own character as an animated model of the
// worn look with level, nickname, money, experience, heroes owned and the hero level limit, and a
// chooser that changes the leading actor's look to a hero of three stars or more or back to the
// default look. Leads to the settings screen, the role centre and the channel's account settings. The look change's
// reply closes the card. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIAtlasLabel;
class BWUIButton;
class BWUIPanel;
class BWUIProgressView;
class BWUIRichLabel;
} }

class CharacterView;

class RoleController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    // The id a worn look that matches no owned hero is confirmed with.
    static constexpr uint64_t kNoHero = 2147483647;
    static constexpr float kModelScale = 1.35f;

    RoleController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void OnOpenBegin() override;
    void OnOpened() override;
    void _OnDestroy() override;
    void Update(float dt) override;

    void RefreshInfo();
    void CreateModel();
    void ShowLook(uint32_t viewId);
    void ShowCurrentLook();
    void OpenLookChooser();
    void ConfirmLook();

    void OnClose(ember::brightwork::BWUIEvent* event);
    void OnSetting(ember::brightwork::BWUIEvent* event);
    void OnRoleCenter(ember::brightwork::BWUIEvent* event);
    void OnAccount(ember::brightwork::BWUIEvent* event);
    void OnChange(ember::brightwork::BWUIEvent* event);
    void OnConfirm(ember::brightwork::BWUIEvent* event);
    void OnCancel(ember::brightwork::BWUIEvent* event);
    void OnLookCell(ember::brightwork::BWUIEvent* event);

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    CharacterView* GetModel() const { return m_model; }
    uint64_t GetChosenHero() const { return m_chosenHero; }
    uint32_t GetShownViewId() const { return m_shownViewId; }
    int32_t GetSelectedCell() const { return m_selectedCell; }
    const std::vector<int>& GetLookHeroes() const { return m_lookHeroes; }
    const std::vector<std::string>& GetLoadedFiles() const { return m_loadedFiles; }
    unsigned int GetVoice() const { return m_voice; }

private:
    void FillCell(ember::brightwork::BWUIWidget* cell, int index);

    ember::brightwork::BWUIEventWedge<RoleController> m_wedge;
    ember::brightwork::BWUIPanel* m_modelPanel = nullptr;
    ember::brightwork::BWUIPanel* m_modelAnchor = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_level = nullptr;
    ember::brightwork::BWUIRichLabel* m_nick = nullptr;
    ember::brightwork::BWUIRichLabel* m_silver = nullptr;
    ember::brightwork::BWUIRichLabel* m_gold = nullptr;
    ember::brightwork::BWUIRichLabel* m_expText = nullptr;
    ember::brightwork::BWUIRichLabel* m_heroCountText = nullptr;
    ember::brightwork::BWUIRichLabel* m_heroLevelLimit = nullptr;
    ember::brightwork::BWUIProgressView* m_expBar = nullptr;
    ember::brightwork::BWUIProgressView* m_heroCountBar = nullptr;
    ember::brightwork::BWUIPanel* m_lookPanel = nullptr;
    ember::brightwork::BWUIGridView* m_lookGrid = nullptr;
    ember::brightwork::BWUIButton* m_confirm = nullptr;
    ember::brightwork::BWUIButton* m_account = nullptr;
    int32_t m_selectedCell = 0;
    std::vector<int> m_lookHeroes;
    CharacterView* m_model = nullptr;
    uint64_t m_chosenHero = 0;
    uint32_t m_shownViewId = 0;
    unsigned int m_voice = 0;
    std::vector<std::string> m_loadedFiles;
};
