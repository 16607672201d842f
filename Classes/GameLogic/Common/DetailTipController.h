// The detail tip ("DetailTipWnd", "DetailTip.xml"): a small window that explains a goods item, a
// hero or a skill while a finger rests on its icon; filled when it starts opening, placed next to
// the touched widget inside its frame, closed when the finger lifts ("on_btn_touch_end") or its
// close widget is touched. Not resident. Main thread only.
#pragma once

#include "BWUIEventWedge.h"
#include "BWUITableView.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIPanel;
class BWUIRichLabel;
class BWUIWidget;
} }

class DetailTipController : public GameController, public ember::brightwork::BWUITableViewDataSource
{
public:
    enum Mode { kModeGoods = 1, kModeHero = 2, kModeSkill = 3 };

    DetailTipController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    // Each answers the open result, or false without the controller.
    static bool ShowObjectTip(unsigned int goodsId, ember::brightwork::BWUIWidget* anchor);
    static bool ShowHeroTip(unsigned int heroId, ember::brightwork::BWUIWidget* anchor, unsigned int level,
                            unsigned int star, unsigned int heroClass);
    static bool ShowSkillTip(unsigned int skillId, ember::brightwork::BWUIWidget* anchor);
    static bool ShowSignAwardTip(unsigned int goodsId, unsigned int day);
    // A pressed cell's tip: a monster's from the bundle it carries ("id", "lv", "star", "class"), a
    // goods' from its user number B (0: none).
    static bool ShowHeroTipOf(ember::brightwork::BWUIWidget* sender);
    static bool ShowObjectTipOf(ember::brightwork::BWUIWidget* sender);

    int GetMode() const { return m_mode; }
    ember::brightwork::BWUIPanel* GetBackground() const { return m_background; }

    void OnNotification(const char* name, ember::EMObject* data) override;
    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnOpenBegin() override;
    void _OnDestroy() override;

private:
    static DetailTipController* Get();
    void FillGoods();
    void FillHero();
    void FillSkill();
    void LayOut();
    void PlaceAtAnchor();
    void OnClose(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<DetailTipController> m_wedge;
    unsigned int m_id = 0;
    unsigned int m_level = 0;
    unsigned int m_star = 0;
    unsigned int m_class = 0;
    unsigned int m_signDay = 0;
    ember::brightwork::BWUIWidget* m_anchor = nullptr; // not owned; read only at the open
    int m_mode = 0;
    bool m_closeWithEffect = false;
    ember::brightwork::BWUIPanel* m_background = nullptr;
    ember::brightwork::BWUIPanel* m_box = nullptr;
    ember::brightwork::BWUIPanel* m_icon = nullptr;
    ember::brightwork::BWUIPanel* m_classPanel = nullptr;
    ember::brightwork::BWUIRichLabel* m_name = nullptr;
    ember::brightwork::BWUIRichLabel* m_levelLabel = nullptr;
    ember::brightwork::BWUIPanel* m_silverIcon = nullptr;
    ember::brightwork::BWUIRichLabel* m_silver = nullptr;
    ember::brightwork::BWUIPanel* m_detailBackground = nullptr;
    ember::brightwork::BWUIRichLabel* m_detail = nullptr;
    ember::brightwork::BWUIRichLabel* m_signText = nullptr;
};
