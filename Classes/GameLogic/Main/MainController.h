// The main screen ("MainWnd", "Main.xml"): the player's figures over the map, the latest chat lines,
// the unread-mail badge, the function menu whose items unlock with the function switches, the
// activity buttons with their hint marks and the auto-path sign; the hub from which the feature
// screens open. Resident. MainController.cpp holds its state and logic, MainControllerBindings.cpp
// the widget lookup and the buttons, MainControllerGuide.cpp the guide starts. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIAnimation.h"
#include "BWUIEventWedge.h"
#include "BWUIMenuBar.h"
#include "BWUITableView.h"
#include "EMGeometry.h"
#include "GameController.h"
#include "GlobalConfirmCallback.h"

namespace ember {
class EMParticleSystemQuad;
namespace brightwork {
class BWUIAtlasLabel;
class BWUIButton;
class BWUIImageView;
class BWUIPanel;
class BWUIProgressView;
class BWUIRichLabel;
} // namespace brightwork
} // namespace ember

class MainController : public GameController,
                       public ember::brightwork::BWUIMenuBarDelegate,
                       public ember::brightwork::BWUITableViewDataSource,
                       public ember::brightwork::BWUIAnimationDelegate
{
public:
    static constexpr int kSlotCount = 7;
    static constexpr uint64_t kActivitySwitch = 0x1000;
    static constexpr float kMinChatRowHeight = 41.0f;
    // The opening guide's lead back to the den's chest through the dungeon button, and its line.
    static constexpr unsigned int kChestLeadStep = 21;
    static constexpr unsigned int kChestLeadLine = 25;

    MainController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~MainController() override;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override;
    void _OnOpened() override;
    void _OnClosed() override {}
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

    // Called by the character processer on red-point replies and by the leading actor.
    void SetPrayHintVisible(bool on);
    void SetDailySignHintVisible(bool on);
    void SetActivityHintVisible(bool on);
    void SetAutoPathVisible(bool on);
    void LayoutActivityButtons();
    // The guide starts of a first opening with the guide data present.
    void CheckGuide();

    // Menu bar.
    void OnMenuOpened(ember::brightwork::BWUIMenuBar* bar, ember::brightwork::BWUIToggleButton* toggle) override;
    void OnMenuClosed(ember::brightwork::BWUIMenuBar* bar, ember::brightwork::BWUIToggleButton* toggle) override;
    void OnMenuItemClicked(ember::brightwork::BWUIMenuBar* bar, ember::brightwork::BWUIMenuItem* item,
                           int identity) override;
    void OnMenuFoldFinished(ember::brightwork::BWUIMenuBar* bar, bool allUnfolded) override;
    void OnUnlocksPending(ember::brightwork::BWUIMenuBar* bar) override;
    void OnUnlocksApplied(ember::brightwork::BWUIMenuBar* bar) override;
    void OnMenuItemUnlocked(ember::brightwork::BWUIMenuBar* bar, ember::brightwork::BWUIMenuItem* item) override;

    // Chat table.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUITableView* table, int index) override;
    int GetCellCount(ember::brightwork::BWUITableView* table) override;
    float GetRowHeight(ember::brightwork::BWUITableView* table, int index) override;

    // The auto-path animation plays again whenever its export has (re)loaded while it is shown.
    void OnAnimationLoaded(ember::brightwork::BWUIAnimation* animation) override;

    // Buttons.
    void OnRechargeButton(ember::brightwork::BWUIEvent* event);
    void OnCopyButton(ember::brightwork::BWUIEvent* event);
    void OnPlayerTestButton(ember::brightwork::BWUIEvent* event);
    void OnMarioButton(ember::brightwork::BWUIEvent* event);
    void OnChatButton(ember::brightwork::BWUIEvent* event);
    void OnMailButton(ember::brightwork::BWUIEvent* event);
    void OnDailySignButton(ember::brightwork::BWUIEvent* event);
    void OnPrayButton(ember::brightwork::BWUIEvent* event);
    void OnMidasButton(ember::brightwork::BWUIEvent* event);
    void OnActivityButton(ember::brightwork::BWUIEvent* event);
    void OnMonthCardButton(ember::brightwork::BWUIEvent* event);
    void OnRoleButton(ember::brightwork::BWUIEvent* event);
    void OnBuyStrengthButton(ember::brightwork::BWUIEvent* event);
    void OnChannelCenterButton(ember::brightwork::BWUIEvent* event);

    bool IsGuideEvaluated() const { return m_guideEvaluated; }
    ember::EMParticleSystemQuad* GetMenuHintParticle() const { return m_menuHintParticle; }
    float GetInitialChatMargin() const { return m_initialChatMargin; }

private:
    void HideChannelButton();
    void RefreshAvatar();
    void RefreshVipBadge();
    void RefreshNick();
    void RefreshMapName();
    void RefreshLevel();
    void RefreshMoney();
    void RefreshStrength();
    void RefreshExp();
    void RefreshChat();
    void RefreshMailCount();
    void RefreshAwardIcon();
    void RefreshHeroTip();
    void RefreshArenaTip();
    void StartCopyCircle();
    void RemoveMenuHintParticle();
    void OnDungeonButton();
    bool StartGuideRow();
    void Open(const char* window);

    ember::brightwork::BWUIEventWedge<MainController> m_wedge;
    ember::brightwork::BWUIMenuBar* m_menuBar = nullptr;
    ember::brightwork::BWUIButton* m_btnVip = nullptr;
    ember::brightwork::BWUIImageView* m_avatar = nullptr;
    ember::brightwork::BWUIImageView* m_handleArrow = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_level = nullptr;
    ember::brightwork::BWUIRichLabel* m_nick = nullptr;
    ember::brightwork::BWUIRichLabel* m_mapName = nullptr;
    ember::brightwork::BWUIRichLabel* m_gold = nullptr;
    ember::brightwork::BWUIRichLabel* m_silver = nullptr;
    ember::brightwork::BWUIRichLabel* m_strengthLabel = nullptr;
    ember::brightwork::BWUIProgressView* m_expBar = nullptr;
    ember::brightwork::BWUIProgressView* m_strengthBar = nullptr;
    ember::brightwork::BWUITableView* m_chatTable = nullptr;
    ember::brightwork::BWUIPanel* m_mailBadge = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_mailCount = nullptr;
    ember::brightwork::BWUIImageView* m_dailySignHint = nullptr;
    ember::brightwork::BWUIImageView* m_prayHint = nullptr;
    ember::brightwork::BWUIPanel* m_vipInfo = nullptr;
    bool m_guideEvaluated = false;
    class ChatData* m_chatData = nullptr;
    ember::EMParticleSystemQuad* m_menuHintParticle = nullptr;
    GlobalConfirmCallback m_confirmCallbacks;
    float m_initialChatMargin = 0.0f;
    ember::brightwork::BWUIButton* m_btnDailySign = nullptr;
    ember::brightwork::BWUIButton* m_btnPray = nullptr;
    ember::brightwork::BWUIButton* m_btnMidasHand = nullptr;
    ember::brightwork::BWUIButton* m_btnActivity = nullptr;
    ember::brightwork::BWUIButton* m_btnMonthCard = nullptr;
    ember::brightwork::BWUIImageView* m_activityHint = nullptr;
    ember::brightwork::BWUIPanel* m_copyCircle = nullptr;
    ember::brightwork::BWUIPanel* m_slots[kSlotCount] = {};
    ember::brightwork::BWUIAnimation* m_autoPath = nullptr;
    ember::brightwork::BWUIButton* m_btnChannelCenter = nullptr;
    ember::EMCoord m_slotPositions[kSlotCount];
};
