// The award list ("ShowAwardWnd", "ShowAward.xml"): goods with their counts in goods-id order, a
// line of description and an OK button. The opener passes a new award map under "award_list"; the
// window owns it from then on and frees it exactly once. Not resident. Main thread only.
#pragma once

#include <map>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIRichLabel;
} }

// Goods id to count: the value behind the bundle's "award_list" pointer, made with new.
typedef std::map<unsigned int, unsigned int> AwardList;

class ShowAwardController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    ShowAwardController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~ShowAwardController() override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetSectionCount(ember::brightwork::BWUIGridView*) override { return 1; }
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    ember::brightwork::BWUIGridView* GetGrid() const { return m_grid; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnDestroy() override;

private:
    void FillCell(ember::brightwork::BWUIWidget* cell, int index);
    void TakeAwardList();
    void FreeAwardLists();
    void OnOk(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<ShowAwardController> m_wedge;
    ember::brightwork::BWUIGridView* m_grid = nullptr;
    ember::brightwork::BWUIRichLabel* m_description = nullptr;
    // The map taken at the last open. The bundle can be replaced without this controller seeing it,
    // so a different map found later is the new owner's, and this one is freed then.
    AwardList* m_awardList = nullptr;
};
