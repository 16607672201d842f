// The store ("StoreWnd", "Store.xml"): the grid of one of the four server-kept offer lists with the
// shopkeeper's talk bubble, the player's currencies and, for the ordinary store, the refresh
// button with the time to the next free refresh. A tap on an offer opens the store detail, whose
// buy button sends the purchase. The grid is fed by the controller. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

class CountDown;

namespace ember { namespace brightwork {
class BWUIButton;
class BWUIRichLabel;
class BWUIWidget;
} } // namespace ember::brightwork

class StoreController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr uint32_t kRefreshText = 20600003;
    // The price mark of a money type (100 silver, 101 gold, 102 dragon coins), null for another.
    static const char* PriceIcon(uint32_t moneyType);

    StoreController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);
    ~StoreController() override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetSectionCount(ember::brightwork::BWUIGridView*) override { return 1; }
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;
    bool HasSectionTitle(ember::brightwork::BWUIGridView*, int section) override { return section != 0; }

    // The refresh box's answer: only its confirm, with the bundle back, asks for a refresh.
    void OnRefreshConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);

    uint32_t GetStoreType() const { return m_storeType; }
    CountDown* GetCountDown() const { return m_countDown; }
    ember::brightwork::BWUIGridView* GetGrid() const { return m_grid; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    void ShowBubble();
    // The labels of the open store's own currencies, or all three.
    void ShowCurrencies(bool all);
    void ReloadGrid();
    void GuideOnShown(bool showDialog);
    void OnReloadCalled(ember::EMNode*);

    void OnNothing(ember::brightwork::BWUIEvent*) {}
    void OnBuyObj(ember::brightwork::BWUIEvent* event);
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnRefresh(ember::brightwork::BWUIEvent*);
    void OnChangeDialog(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<StoreController> m_wedge;
    uint32_t m_storeType = 1;
    ember::brightwork::BWUIWidget* m_storeViewPanel = nullptr;
    ember::brightwork::BWUIGridView* m_grid = nullptr;
    ember::brightwork::BWUIRichLabel* m_refreshTime = nullptr;
    ember::brightwork::BWUIRichLabel* m_goldLabel = nullptr;
    ember::brightwork::BWUIRichLabel* m_silverLabel = nullptr;
    ember::brightwork::BWUIRichLabel* m_dragonLabel = nullptr;
    ember::brightwork::BWUIWidget* m_avatar = nullptr;
    ember::brightwork::BWUIRichLabel* m_talkLabel = nullptr;
    ember::brightwork::BWUIWidget* m_touchCatcher = nullptr;
    ember::brightwork::BWUIWidget* m_bubble = nullptr;
    ember::brightwork::BWUIWidget* m_silverBox = nullptr;
    ember::brightwork::BWUIWidget* m_goldBox = nullptr;
    ember::brightwork::BWUIWidget* m_dragonBox = nullptr;
    ember::brightwork::BWUIWidget* m_refreshButton = nullptr;
    ember::brightwork::BWUIWidget* m_refreshCaption = nullptr;
    CountDown* m_countDown = nullptr; // owned
};
