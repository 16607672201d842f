// The recharge screen ("RechargeWnd", "Recharge.xml"): under a summary strip of the player's VIP
// level, the next level and the recharged amount, either the grid of recharge offers (each buy
// button starts a payment through the distribution channel) or the VIP levels with their
// privileges, one page at a time. Closing it clears the channel's payment-in-progress flag. Not
// resident. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "BWUITableView.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIButton;
class BWUIImageView;
class BWUIProgressView;
class BWUIRichLabel;
} }

class RechargeController : public GameController,
                           public ember::brightwork::BWUIGridViewDataSource,
                           public ember::brightwork::BWUITableViewDataSource
{
public:
    static constexpr unsigned int kLeftText = 20620015;
    // The recharge page's arrows page by six offers.
    static constexpr int kPageItems = 6;
    static constexpr uint32_t kTopVipLevel = 15;

    RechargeController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void _OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;
    void _BindWidgetEvents() override;
    void _FindWidgets() override;
    void _OnInit() override;

    // Grid: the recharge offers.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetSectionCount(ember::brightwork::BWUIGridView*) override { return 1; }
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;
    bool HasSectionTitle(ember::brightwork::BWUIGridView*, int) override { return false; }
    // Table: the VIP pages, each as large as the table.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUITableView* table, int index) override;
    int GetCellCount(ember::brightwork::BWUITableView* table) override;
    float GetRowWidth(ember::brightwork::BWUITableView* table, int index) override;
    float GetRowHeight(ember::brightwork::BWUITableView* table, int index) override;

    void RequestRechargeInfo();
    void Refresh();
    void ShowRechargePage();
    void ShowVipPage();

    void OnBtnClose(ember::brightwork::BWUIEvent* event);
    void OnBtnShowVip(ember::brightwork::BWUIEvent* event);
    void OnBtnShowRecharge(ember::brightwork::BWUIEvent* event);
    void OnBtnVipFormal(ember::brightwork::BWUIEvent* event);
    void OnBtnVipNext(ember::brightwork::BWUIEvent* event);
    void OnBtnTurnLeft(ember::brightwork::BWUIEvent*) {}
    void OnBtnTurnRight(ember::brightwork::BWUIEvent*) {}
    void OnBtnBuy(ember::brightwork::BWUIEvent* event);

    int32_t GetVipPageIndex() const { return m_vipPage; }

private:
    void UpdateRechargeArrows();
    void UpdateVipButtons();
    int VipEntryCount() const;
    int ItemCount() const;

    ember::brightwork::BWUIEventWedge<RechargeController> m_wedge;
    int32_t m_vipPage = 0;
    int32_t m_rechargePage = 0;
    ember::brightwork::BWUIWidget* m_titleRecharge = nullptr;
    ember::brightwork::BWUIWidget* m_titleVip = nullptr;
    ember::brightwork::BWUIWidget* m_curVip = nullptr;
    ember::brightwork::BWUIWidget* m_nextVip = nullptr;
    ember::brightwork::BWUIRichLabel* m_progressText = nullptr;
    ember::brightwork::BWUIRichLabel* m_leftText = nullptr;
    ember::brightwork::BWUIProgressView* m_progress = nullptr;
    ember::brightwork::BWUIButton* m_showRecharge = nullptr;
    ember::brightwork::BWUIButton* m_showVip = nullptr;
    ember::brightwork::BWUIWidget* m_rechargePanel = nullptr;
    ember::brightwork::BWUIGridView* m_grid = nullptr;
    ember::brightwork::BWUIButton* m_turnLeft = nullptr;
    ember::brightwork::BWUIButton* m_turnRight = nullptr;
    ember::brightwork::BWUIWidget* m_vipPanel = nullptr;
    ember::brightwork::BWUITableView* m_table = nullptr;
    ember::brightwork::BWUIButton* m_vipFormal = nullptr;
    ember::brightwork::BWUIButton* m_vipNext = nullptr;
    // One per offer index; cells own them.
    std::vector<ember::brightwork::BWUIImageView*> m_selections;
};
