// The book-part combining popup ("Combine_Book_Part_Wnd", "CombineBookParts.xml"): the chosen part
// beside the book it belongs to, the parts owned against those needed, the silver cost, and the
// confirm or the "not enough" line. A combine reported done refills it and names the book in a
// toast. It has no grid: the data-source answers stay empty. Main thread only.
#pragma once

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIRichLabel;
class BWUIWidget;
} } // namespace ember::brightwork

class CombineBookPartsController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr unsigned int kCountText = 20500006;
    static constexpr unsigned int kCostText = 20500007;
    static constexpr unsigned int kTipText = 20500014;
    static constexpr unsigned int kDoneText = 20500182;

    CombineBookPartsController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    // The book a part makes: the first compound listing it; 0 when none.
    static unsigned int FindCompound(unsigned int partId);
    static unsigned int GetBookOfPart(unsigned int partId) { return FindCompound(partId); }
    static unsigned int GetPartsNeeded(unsigned int partId, unsigned int bookId);
    static unsigned int GetCombineCost(unsigned int bookId);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    void Fill();
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnConfirm(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<CombineBookPartsController> m_wedge;
    ember::brightwork::BWUIWidget* m_arrow = nullptr;
    ember::brightwork::BWUIWidget* m_partImg = nullptr;
    ember::brightwork::BWUIWidget* m_bookImg = nullptr;
    ember::brightwork::BWUIWidget* m_partFrame = nullptr;
    ember::brightwork::BWUIWidget* m_bookFrame = nullptr;
    ember::brightwork::BWUIWidget* m_partBkg = nullptr;
    ember::brightwork::BWUIWidget* m_title = nullptr;
    ember::brightwork::BWUIRichLabel* m_partNum = nullptr;
    ember::brightwork::BWUIRichLabel* m_bookName = nullptr;
    ember::brightwork::BWUIRichLabel* m_tip = nullptr;
    ember::brightwork::BWUIRichLabel* m_cost = nullptr;
    ember::brightwork::BWUIRichLabel* m_notEnough = nullptr;
    ember::brightwork::BWUIWidget* m_confirm = nullptr;
};
