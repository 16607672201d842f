// The skill detail popup ("SkillDetailWnd", "SkillDetail.xml"): one hero's skill with its icon, name
// and level over a list of titled sections built from the skill's level record (description,
// values at the hero's level, and the red opening condition while the hero lacks the skill). It
// only reads data. Not resident. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIRichLabel;
} } // namespace ember::brightwork

struct SkillLevelRow;

struct SkillDetailSection
{
    std::string title;
    std::string body;
    float bodyHeight = 0.0f;
};

class SkillDetailController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    SkillDetailController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
        : GameController(layoutFile, windowId, bundle)
    {
    }

    // Values count add in hundredths per level above 1; empty when nothing prints.
    static std::string FormatSkillValue(unsigned int base, unsigned int add, unsigned int level, const std::string& prefix);

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetSectionCount(ember::brightwork::BWUIGridView* grid) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;
    bool HasSectionTitle(ember::brightwork::BWUIGridView* grid, int) override { return grid == m_detailView; }
    ember::EMExtent GetVerticalGridSize(ember::brightwork::BWUIGridView* grid, int section) override;

    void _BindWidgetEvents() override;
    void _FindWidgets() override;
    void _OnInit() override;
    void _OnOpenBegin() override;
    void _OnOpened() override;
    void _OnCloseBegin() override {}
    void _OnClosed() override {}
    void _OnDestroy() override;

    void BuildSections();
    void ShowSkillLevel();
    const std::vector<SkillDetailSection>& GetSections() const { return m_sections; }
    ember::brightwork::BWUIGridView* GetDetailView() const { return m_detailView; }

private:
    void OnCloseClicked(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<SkillDetailController> m_wedge;
    uint64_t m_heroId = 0;
    unsigned int m_skillId = 0;
    const SkillLevelRow* m_skill = nullptr;
    // Copied: the hero's skill map may change while the popup is open.
    bool m_learned = false;
    unsigned int m_skillLevel = 0;
    std::vector<SkillDetailSection> m_sections;
    ember::brightwork::BWUIWidget* m_iconFrame = nullptr;
    ember::brightwork::BWUIWidget* m_icon = nullptr;
    ember::brightwork::BWUIRichLabel* m_name = nullptr;
    ember::brightwork::BWUIRichLabel* m_level = nullptr;
    ember::brightwork::BWUIGridView* m_detailView = nullptr;
};
