// The upgrade result popup ("UpHeroClassWnd", "UpHeroClass.xml"): mode 0 a class upgrade, mode 1 a
// star upgrade, mode 2 the player's level-up. It compares the before and after snapshots the
// character data keeps; the star comparison picks the content, the mode only the titles. A tap on
// the window closes it. Callers set the mode right before opening. Not resident. Main thread only.
#pragma once

#include <string>

#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIRichLabel;
class BWUIWidget;
} } // namespace ember::brightwork

class UpHeroClassController : public GameController
{
public:
    UpHeroClassController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
        : GameController(layoutFile, windowId, bundle)
    {
    }

    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    // The picture of the player card: "main_avatar_2.png" for gender 2, "main_avatar_1.png" else.
    static const char* PlayerAvatar(unsigned int gender);

    void _BindWidgetEvents() override;
    void _FindWidgets() override;
    void _OnInit() override;
    void _OnOpenBegin() override {}
    void _OnOpened() override;
    void _OnClosed() override {}
    void _OnDestroy() override;

    void ShowHeroUpgrade();
    void ShowPlayerLevelUp();
    static void LayoutStars(unsigned int cfgId, unsigned int n, ember::brightwork::BWUIWidget* panel);
    void PlayOpenEffect();
    void OnWindStep();
    void OnWindowClicked(ember::brightwork::BWUIEvent* event);

    ember::brightwork::BWUIRichLabel* GetRowLabel(int row, int column) const
    {
        return row >= 1 && row <= 5 && column >= 0 && column < 3 ? m_rows[row - 1][column] : nullptr;
    }
    ember::brightwork::BWUIWidget* GetSkillPanel() const { return m_skillPanel; }

private:
    void SetRow(int row, int column, const std::string& text);

    ember::brightwork::BWUIEventWedge<UpHeroClassController> m_wedge;
    int m_mode = 0;
    int m_windStep = 0;
    ember::brightwork::BWUIWidget* m_wind = nullptr;
    ember::brightwork::BWUIWidget* m_light = nullptr;
    ember::brightwork::BWUIWidget* m_fontCharUp = nullptr;
    ember::brightwork::BWUIWidget* m_fontColorUp = nullptr;
    ember::brightwork::BWUIWidget* m_fontStarUp = nullptr;
    ember::brightwork::BWUIWidget* m_heroFrom = nullptr;
    ember::brightwork::BWUIWidget* m_heroTo = nullptr;
    ember::brightwork::BWUIWidget* m_arrowBig = nullptr;
    ember::brightwork::BWUIWidget* m_changeInfo = nullptr;
    // Rows 1-5: title, from, to.
    ember::brightwork::BWUIRichLabel* m_rows[5][3] = {};
    ember::brightwork::BWUIWidget* m_smallArrows[3] = {};
    ember::brightwork::BWUIWidget* m_lines[4] = {};
    ember::brightwork::BWUIWidget* m_skillPanel = nullptr;
    ember::brightwork::BWUIWidget* m_skillIcon = nullptr;
    ember::brightwork::BWUIRichLabel* m_skillTitle = nullptr;
    ember::brightwork::BWUIRichLabel* m_skillDesc = nullptr;
    ember::brightwork::BWUIWidget* m_charInfo = nullptr;
    ember::brightwork::BWUIWidget* m_charAvatar = nullptr;
    ember::brightwork::BWUIWidget* m_changeInfo2 = nullptr;
    // LabelCharLv, LabelStrength, LabelStrengthUp, LabelHeroLv: from, to.
    ember::brightwork::BWUIRichLabel* m_levelRows[4][2] = {};
    ember::brightwork::BWUIRichLabel* m_award = nullptr;
};
