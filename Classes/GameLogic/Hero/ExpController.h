// The experience screen ("ExpWnd", "Exp.xml"): one hero's card, level and experience bar and the
// three experience item boxes (goods 22001..22003). A tap on a box uses one item on the hero, a hold
// one every 0.3 s; each success animates the bar and, on a level gain, plays the level-up sound
// and floats "Lv Up!". The hero comes in the bundle ("sel_hero_db_id"). Not resident. Main thread
// only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember {
class EMNode;
namespace brightwork {
class BWUIWidget;
class BWUIRichLabel;
class BWUIProgressView;
} // namespace brightwork
} // namespace ember

// "Lv Up!" over a screen: a centred shadowed label at the given point of the frame (in the
// frame's space), rising by rise in 0.6 s, fading in 0.2 s, then removed. passThrough leaves it
// disabled and letting touches through.
void FloatLevelUpText(ember::brightwork::BWUIWidget* frame, const ember::EMCoord& at, float rise, bool passThrough);
// The bottom-left corner of a widget in the space of another (its anchor point times its size off
// its position).
ember::EMCoord WidgetCornerIn(ember::brightwork::BWUIWidget* widget, ember::brightwork::BWUIWidget* space);
// experience x 100 / need, clamped to 0..100; a need of 0 (level 0) is a full bar.
float ExpShare(unsigned int exp, unsigned int need);

class ExpController : public GameController
{
public:
    static constexpr unsigned int kFirstItem = 22001;
    static constexpr int kBoxes = 3;
    static constexpr uint32_t kNoItemCode = 141;
    static constexpr uint32_t kCappedText = 20500179;
    static constexpr uint32_t kItemExpText = 20690037;
    static constexpr uint32_t kLevelText = 20690038;
    static constexpr float kRepeatInterval = 0.3f;

    ExpController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~ExpController() override;

    bool UseOneItem();
    void StartRepeat();
    void StopRepeat();
    void OnRepeatTick(float dt);
    void RefreshHeroInfo();
    void RefreshItemBoxes();
    void RefreshLevelAndExp(ember::EMNode* node);

    unsigned int GetCurrentItem() const { return m_currentItem; }
    bool IsRepeating() const { return m_repeating != 0; }
    unsigned int GetShownLevel() const { return m_shownLevel; }
    unsigned int GetShownNeed() const { return m_shownNeed; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnOpenBegin() override;
    void _OnOpened() override;
    void _OnClosed() override {}
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    uint64_t HeroId();
    void EnableBoxes();
    void OnExpItemSuccess(ember::EMObject* data);
    int BoxOf(ember::brightwork::BWUIEvent* event) const;

    void OnCloseClicked(ember::brightwork::BWUIEvent*);
    void OnBoxClicked(ember::brightwork::BWUIEvent* event);
    void OnBoxPressed(ember::brightwork::BWUIEvent* event);
    void OnBoxReleased(ember::brightwork::BWUIEvent*) { StopRepeat(); }

    ember::brightwork::BWUIEventWedge<ExpController> m_wedge;
    ember::brightwork::BWUIWidget* m_frame = nullptr;
    ember::brightwork::BWUIWidget* m_avatar = nullptr;
    ember::brightwork::BWUIWidget* m_cardBackground = nullptr;
    ember::brightwork::BWUIWidget* m_cardFrame = nullptr;
    ember::brightwork::BWUIRichLabel* m_name = nullptr;
    ember::brightwork::BWUIRichLabel* m_level = nullptr;
    ember::brightwork::BWUIRichLabel* m_expLabel = nullptr;
    ember::brightwork::BWUIProgressView* m_bar = nullptr;
    ember::brightwork::BWUIRichLabel* m_boxExp[kBoxes] = {};
    ember::brightwork::BWUIRichLabel* m_boxCount[kBoxes] = {};
    ember::brightwork::BWUIWidget* m_boxPicture[kBoxes] = {};
    ember::brightwork::BWUIWidget* m_boxFrame[kBoxes] = {};
    ember::brightwork::BWUIWidget* m_boxButton[kBoxes] = {};
    unsigned int m_shownLevel = 0;
    unsigned int m_shownExp = 0;
    unsigned int m_shownNeed = 1;
    unsigned int m_currentItem = kFirstItem;
    unsigned char m_repeating = 0;
};
