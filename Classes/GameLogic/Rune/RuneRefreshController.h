// The reroll popup of one rune position ("RuneRefreshWnd", "RuneRefresh.xml"): the rune that sits
// there beside the rune the last reroll offered, rerolls paid with silver or gold, and taking the
// offer. The hero and position come in the bundle the rune page sets before each opening; closing
// tells the rune page to redraw. Not resident. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIWidget;
class BWUIRichLabel;
} } // namespace ember::brightwork

class RuneRefreshController : public GameController
{
public:
    static constexpr uint32_t kNoOfferCode = 91003;

    RuneRefreshController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void ShowRunes();
    // Currency 0 is silver, 1 gold.
    void OnRefreshClicked(uint32_t currency);
    void OnReplaceClicked();

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    bool ReadBundle(uint64_t& heroId, uint32_t& position);
    void ShowSide(unsigned int runeId, unsigned int extraId, ember::brightwork::BWUIWidget* surface,
                  ember::brightwork::BWUIRichLabel* name, ember::brightwork::BWUIRichLabel* text);
    void GuideOnOpened();

    void OnClose(ember::brightwork::BWUIEvent*);
    void OnSilver(ember::brightwork::BWUIEvent*) { OnRefreshClicked(0); }
    void OnGold(ember::brightwork::BWUIEvent*) { OnRefreshClicked(1); }
    void OnReplace(ember::brightwork::BWUIEvent*) { OnReplaceClicked(); }

    ember::brightwork::BWUIEventWedge<RuneRefreshController> m_wedge;
    ember::brightwork::BWUIWidget* m_curSurface = nullptr;
    ember::brightwork::BWUIRichLabel* m_curName = nullptr;
    ember::brightwork::BWUIRichLabel* m_curText = nullptr;
    ember::brightwork::BWUIWidget* m_newSurface = nullptr;
    ember::brightwork::BWUIRichLabel* m_newName = nullptr;
    ember::brightwork::BWUIRichLabel* m_newText = nullptr;
};
