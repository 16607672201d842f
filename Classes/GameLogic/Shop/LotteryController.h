// The hero and item draw ("LotteryWnd", "Lottery.xml"): a silver and a gold lottery side by side,
// each with a single and a ten-fold draw, free single draws once their cool-downs run out, and the
// reveal of a draw's awards: the box shakes and opens, each award flies into a grid of cells, and
// a hero stops the reveal with its presentation until the player taps it away. The lottery
// processer calls in with the prices, the free draws and each draw's awards. Not resident. Main
// thread only (the hero's armature loads in the background and answers here).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "BWUIEventWedge.h"
#include "EMArmatureDataManager.h"
#include "GameController.h"

class CountDown;

namespace ember {
class EMNode;
namespace extension { class EMArmature; }
namespace brightwork {
class BWUIAtlasLabel;
class BWUIButton;
class BWUIImageView;
class BWUIRichLabel;
class BWUIWidget;
} // namespace brightwork
} // namespace ember

// One award of a draw reply, as the reply carries it.
struct LotteryAward
{
    // 1 an item, 2 a hero, any other value the hero id of a hero converted into pieces.
    uint32_t type = 0;
    uint32_t id = 0;
    uint32_t count = 0;
    uint32_t star = 0;
};
static_assert(sizeof(LotteryAward) == 16, "a draw award is four words");

class LotteryController : public GameController
{
public:
    static constexpr unsigned int kConvertedText = 20690016;
    static constexpr int kCoolingSilver = 6;
    static constexpr int kCoolingGold = 7;
    // Cells of the reveal: five to a row, 150 apart.
    static constexpr float kCellStep = 150.0f;

    LotteryController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~LotteryController() override;

    void Update(float dt) override;
    void _OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;
    void _BindWidgetEvents() override;
    void _FindWidgets() override;
    void _OnInit() override;

    // What the lottery processer calls.
    void SetPrices(uint32_t silverSingle, uint32_t silverTen, uint32_t goldSingle, uint32_t goldTen);
    void SetFreeDraws(uint32_t left, uint32_t perPeriod);
    void SetLastKind(uint32_t kind) { m_lastKind = kind; }
    void ShowResult(const std::vector<LotteryAward>& awards);
    void UpdateTenDrawHint(uint32_t kind);
    void RefreshFreeDraws();

    // Buttons.
    void OnBtnClose(ember::brightwork::BWUIEvent* event);
    void OnBtnSilverSingle(ember::brightwork::BWUIEvent* event);
    void OnBtnSilverTen(ember::brightwork::BWUIEvent* event);
    void OnBtnGoldSingle(ember::brightwork::BWUIEvent* event);
    void OnBtnGoldTen(ember::brightwork::BWUIEvent* event);
    void OnBtnContinue(ember::brightwork::BWUIEvent* event);
    void OnBtnBack(ember::brightwork::BWUIEvent* event);
    void OnBtnHeroMask(ember::brightwork::BWUIEvent* event);
    void OnBtnSilverView(ember::brightwork::BWUIEvent* event);
    void OnBtnGoldView(ember::brightwork::BWUIEvent* event);
    void OnBtnSilverArrow(ember::brightwork::BWUIEvent* event);
    void OnBtnGoldArrow(ember::brightwork::BWUIEvent* event);
    void OnBtnSpeedUp(ember::brightwork::BWUIEvent* event);

    // The reveal's steps (action callbacks).
    void PlayBoxShake();
    void OnBoxShaken(ember::EMNode* node);
    void OnBoxOpened(ember::EMNode* node);
    void RevealNext();
    void ShowCell(ember::EMNode* cell);
    void OnCellLanded(ember::EMNode* cell);
    void OnItemCellLanded(ember::EMNode* cell);
    void ShowHeroReveal(bool converted);
    void OnHeroArmatureLoaded(const char* path, const char* key, const ember::extension::ArmatureSheetList& sheets,
                              float progress);
    void OnHeroShown(ember::EMNode* node);
    void OnHeroPanelHidden(ember::EMNode* node);
    void OnSlideEnded(ember::EMNode* node);
    void ShowSelection();

    uint32_t GetLastKind() const { return m_lastKind; }
    uint32_t GetSpeedFactor() const { return m_speed; }
    bool IsClosingAllowed() const { return m_closingAllowed; }
    bool IsRevealRunning() const { return m_revealRunning != 0; }
    bool IsHeroReady() const { return m_heroReady != 0; }
    uint32_t GetRevealIndex() const { return m_revealIndex; }
    size_t GetReadyCount() const { return m_readySet.size(); }
    const std::vector<ember::brightwork::BWUIWidget*>& GetCells() const { return m_cells; }
    const std::string& GetArmatureFile() const { return m_armatureFile; }
    ember::extension::EMArmature* GetHeroArmature() const { return m_heroArmature; }
    uint32_t GetFreeDrawsLeft() const { return m_freeLeft; }

private:
    enum { kSilverFront, kGoldFront, kSilverBase, kGoldBase, kCountDowns };

    void LoadHeroArmature(uint32_t viewId, ember::brightwork::BWUIWidget* surface);
    void ReleaseHeroArmature();
    void TwinkleStar(ember::brightwork::BWUIWidget* star);
    void BlinkLight();
    void SlideDetail(ember::brightwork::BWUIWidget* front, ember::brightwork::BWUIWidget* base,
                     ember::brightwork::BWUIWidget* mask, float dy);
    void RefreshCoolDown(int which, ember::brightwork::BWUIRichLabel* label, ember::brightwork::BWUIWidget* coolPanel,
                         ember::brightwork::BWUIWidget* freePanel, ember::brightwork::BWUIRichLabel* freeLabel);
    bool SilverFree() const;
    bool GoldFree() const;
    std::string FreeTimesText() const;
    void MarkReady(uint32_t index) { m_readySet[index] = 1; }
    bool AllReady() const;
    void GuideOnOpened();
    void GuideOnClose();
    void GuideOnHeroShown();
    void GuideOnHeroDismissed();
    void GuideOnBack();
    void GuideOnSlid(bool silver);

    ember::brightwork::BWUIEventWedge<LotteryController> m_wedge;
    uint32_t m_silverPrice = 0;
    uint32_t m_silverTenPrice = 0;
    uint32_t m_goldPrice = 0;
    uint32_t m_goldTenPrice = 0;
    uint32_t m_freeLeft = 0;
    uint32_t m_freePerPeriod = 0;
    bool m_boxAnimated = false;
    uint32_t m_lastKind = 0;
    std::vector<LotteryAward> m_awards;

    ember::brightwork::BWUIRichLabel* m_resultSilver = nullptr;
    ember::brightwork::BWUIRichLabel* m_resultGold = nullptr;
    ember::brightwork::BWUIRichLabel* m_selectionSilver = nullptr;
    ember::brightwork::BWUIRichLabel* m_selectionGold = nullptr;
    ember::brightwork::BWUIWidget* m_resultPage = nullptr;
    ember::brightwork::BWUIWidget* m_selectionPage = nullptr;
    ember::brightwork::BWUIWidget* m_awardPanel = nullptr;
    ember::brightwork::BWUIWidget* m_light = nullptr;
    ember::brightwork::BWUIWidget* m_heroPanel = nullptr;
    ember::brightwork::BWUIWidget* m_heroLighting = nullptr;
    ember::brightwork::BWUIWidget* m_heroStarBg[4] = {};
    ember::brightwork::BWUIWidget* m_heroSurface = nullptr;
    ember::brightwork::BWUIRichLabel* m_heroName = nullptr;
    ember::brightwork::BWUIRichLabel* m_heroChange = nullptr;
    ember::brightwork::BWUIWidget* m_heroStars[5] = {};
    ember::brightwork::BWUIWidget* m_boxPage = nullptr;
    ember::brightwork::BWUIWidget* m_box = nullptr;
    ember::brightwork::BWUIButton* m_continue = nullptr;
    ember::brightwork::BWUIButton* m_back = nullptr;
    ember::brightwork::BWUIButton* m_speedUp = nullptr;
    ember::brightwork::BWUIImageView* m_silverBox = nullptr;
    ember::brightwork::BWUIImageView* m_goldBox = nullptr;
    ember::brightwork::BWUIWidget* m_silverBase = nullptr;
    ember::brightwork::BWUIWidget* m_silverFront = nullptr;
    ember::brightwork::BWUIWidget* m_goldBase = nullptr;
    ember::brightwork::BWUIWidget* m_goldFront = nullptr;
    ember::brightwork::BWUIWidget* m_silverMask = nullptr;
    ember::brightwork::BWUIWidget* m_goldMask = nullptr;
    // Front then base of each: labels, cool-time frames, free-times frames and labels.
    ember::brightwork::BWUIRichLabel* m_coolLabels[kCountDowns] = {};
    ember::brightwork::BWUIWidget* m_coolPanels[2] = {};
    ember::brightwork::BWUIWidget* m_freePanels[2] = {};
    ember::brightwork::BWUIRichLabel* m_freeLabels[2] = {};
    ember::brightwork::BWUIRichLabel* m_silverPriceLabels[2] = {};
    ember::brightwork::BWUIRichLabel* m_goldPriceLabels[2] = {};
    ember::brightwork::BWUIRichLabel* m_silverTenLabel = nullptr;
    ember::brightwork::BWUIRichLabel* m_goldTenLabel = nullptr;
    ember::brightwork::BWUIButton* m_silverSingle = nullptr;
    ember::brightwork::BWUIButton* m_goldSingle = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_remain = nullptr;

    // Children of the award panel, which owns them.
    std::vector<ember::brightwork::BWUIWidget*> m_cells;
    uint32_t m_heroViewId = 0;
    uint32_t m_heroStarCount = 0;
    uint32_t m_convertedCount = 0;
    ember::extension::EMArmature* m_heroArmature = nullptr;
    std::vector<ember::brightwork::BWUIWidget*> m_starPanels;
    uint32_t m_heroReady = 0;
    uint32_t m_speed = 1;
    std::string m_armatureFile;
    uint32_t m_revealRunning = 0;
    uint32_t m_revealIndex = 0xFFFFFFFFu;
    std::vector<LotteryAward> m_revealAwards;
    std::map<uint32_t, uint32_t> m_readySet;
    bool m_closingAllowed = true;
    CountDown* m_countDowns[kCountDowns] = {};
};
