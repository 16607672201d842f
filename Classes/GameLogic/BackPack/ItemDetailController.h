// The item detail ("ItemDetailWnd", "ItemDetail.xml"): the backpack's selected item in full, its
// picture in its quality frame and its name, with either its description or up to three grid
// sections of what it is good for: the equipment it combines into, the hero classes that wear it
// and the dungeon nodes it drops from, each section on a framed background built behind the
// cells. Display only. Not resident. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIRichLabel;
class BWUIWidget;
} } // namespace ember::brightwork

// One grid cell of a section.
struct ItemDetailEntry
{
    std::string picture;
    std::string text;
    std::string secondPicture;
    std::string framePicture;
    unsigned int key = 0;
    unsigned int colour = 0;
    unsigned int grade = 0;
};

class ItemDetailController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr int kSectionCount = 3;
    static constexpr unsigned int kEliteText = 20500181;

    ItemDetailController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~ItemDetailController() override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetSectionCount(ember::brightwork::BWUIGridView*) override { return kSectionCount; }
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;
    bool HasSectionTitle(ember::brightwork::BWUIGridView* grid, int section) override;

    void Fill(uint64_t itemId);
    const std::vector<ItemDetailEntry>& GetList(int section) const { return m_lists[section]; }
    const std::vector<ember::brightwork::BWUIWidget*>& GetSectionBackgrounds() const { return m_backgrounds; }
    ember::brightwork::BWUIGridView* GetGrid() const { return m_grid; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void OnOpenBegin() override;
    void OnOpened() override;
    void _OnDestroy() override;

private:
    const std::vector<ItemDetailEntry>* List(int section) const;
    void BuildSectionBackgrounds();
    void ClearSectionBackgrounds();
    void FillTitle(ember::brightwork::BWUIWidget* content, int section);
    void FillEntry(ember::brightwork::BWUIWidget* content, int section, int index);
    void OnClose(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<ItemDetailController> m_wedge;
    ember::brightwork::BWUIGridView* m_grid = nullptr;
    ember::brightwork::BWUIWidget* m_icon = nullptr;
    ember::brightwork::BWUIWidget* m_frame = nullptr;
    ember::brightwork::BWUIWidget* m_iconBg = nullptr;
    ember::brightwork::BWUIRichLabel* m_name = nullptr;
    std::vector<ItemDetailEntry> m_lists[kSectionCount];
    // Retained: the grid's container holds them too.
    std::vector<ember::brightwork::BWUIWidget*> m_backgrounds;
    ember::brightwork::BWUIRichLabel* m_desc = nullptr;
    ember::brightwork::BWUIWidget* m_title = nullptr;
};
