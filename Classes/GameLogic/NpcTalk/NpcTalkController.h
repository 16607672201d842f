// The NPC talk window ("NpcTalkWnd", "NpcTalk.xml"): what a map NPC says (its bust, its name and
// the text of the server's 702) and one button per option; an option sends its function back
// (701) and closes the window, a tap anywhere else, or on the map, closes it without a word.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUITableView.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIImageView;
class BWUIRichLabel;
} }

class NpcTalkController : public GameController, public ember::brightwork::BWUITableViewDataSource
{
public:
    static constexpr int kZOrder = 10000;

    NpcTalkController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override { FillTalk(); }
    void _OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

    // A new talk while the window is open: it replaces the text and the options at once.
    void ShowTalk(ember::brightwork::BWBundle* bundle);
    void FillTalk();
    void ShowNpc(uint32_t npcId, const char* text);
    void OnOption(ember::brightwork::BWUIEvent* event);
    void OnClose(ember::brightwork::BWUIEvent* event);

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUITableView* table, int index) override;
    int GetCellCount(ember::brightwork::BWUITableView*) override { return static_cast<int>(m_optionTexts.size()); }

    uint32_t GetNpcId() const { return m_npcId; }
    const std::vector<std::string>& GetOptionTexts() const { return m_optionTexts; }

private:
    void GuideAfterOption();

    ember::brightwork::BWUIEventWedge<NpcTalkController> m_wedge;
    std::vector<std::string> m_optionTexts;
    std::vector<std::string> m_optionFunctions;
    ember::brightwork::BWUIRichLabel* m_text = nullptr;
    ember::brightwork::BWUITableView* m_options = nullptr;
    ember::brightwork::BWUIImageView* m_bust = nullptr;
    uint32_t m_npcId = 0;
};
