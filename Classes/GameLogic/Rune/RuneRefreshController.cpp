/*
 * Fills the two sides of the reroll popup and turns its buttons into requests. Each path starts by
 * reading the hero id and rune position afresh from the bundle. ShowRunes finds the record for
 * that pair and hands its current and its offered ids to ShowSide, while the refresh and replace
 * clicks pack the same pair into a byte body and send it. The clicks redraw nothing themselves:
 * the new state is drawn when "on_refresh_rune" arrives. Widget pointers may be null and are
 * checked before use.
 */
#include "RuneRefreshController.h"

#include <cstring>
#include <string>

#include "BWBundle.h"
#include "BWUIRichLabel.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMTextureCache.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "Network.h"
#include "NewbieGuideManager.h"
#include "RuneConfig.h"
#include "RuneController.h"
#include "RuneData.h"
#include "RuneMessageProcesser.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kWindowName = "RuneRefreshWnd";
// These strings are built at program start in the order they stand here, so kFrame has to come
// before the two paths that begin with it.
const std::string kFrame = "RuneRefreshWnd/RuneRefreshFrame/";
const std::string kButtons = kFrame + "PanelRuneRefresh/PanelButton/";
const std::string kReplace = kFrame + "PanelRuneRefresh/PanelRuneReplace/";

template <class T>
T* At(const std::string& path)
{
    return FindWidgetAs<T>(path.c_str());
}

} // namespace

RuneRefreshController::RuneRefreshController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // The name has to match the one compared in OnNotification, or the popup keeps showing the
    // runes from before the reroll.
    AddObserver("on_refresh_rune");
}

void RuneRefreshController::_FindWidgets()
{
    m_curSurface = At<BWUIWidget>(kReplace + "PanelCurRune/PanelCurRunePic/PanelCurRuneSurface");
    m_curName = At<BWUIRichLabel>(kReplace + "PanelCurRune/RichLabelCurRuneName");
    m_curText = At<BWUIRichLabel>(kReplace + "PanelCurRune/RichLabelCurRuneProperty");
    m_newSurface = At<BWUIWidget>(kReplace + "PanelNewRune/PanelNewRunePic/PanelNewRuneSurface");
    m_newName = At<BWUIRichLabel>(kReplace + "PanelNewRune/RichLabelNewRuneName");
    m_newText = At<BWUIRichLabel>(kReplace + "PanelNewRune/RichLabelNewRuneProperty");
}

void RuneRefreshController::_BindWidgetEvents()
{
    // The handlers in the table are member pointers, so the wedge needs this object to call them
    // on.
    m_wedge.SetOwner(this);
    struct Binding
    {
        const std::string path;
        void (RuneRefreshController::*handler)(ember::brightwork::BWUIEvent*);
    };
    const Binding bindings[] = {
        { kFrame + "BtnClose", &RuneRefreshController::OnClose },
        { kButtons + "BtnSilverRefresh", &RuneRefreshController::OnSilver },
        { kButtons + "BtnGoldRefresh", &RuneRefreshController::OnGold },
        { kButtons + "BtnRuneReplace", &RuneRefreshController::OnReplace },
    };
    for (const Binding& b : bindings) {
        // A button the layout lacks is passed over and the others still get their handlers.
        if (BWUIWidget* widget = At<BWUIWidget>(b.path)) {
            m_wedge.AddEventHandler(widget, EventType::Click, b.handler);
        }
    }
}

void RuneRefreshController::OnOpened()
{
    ShowRunes();
    GuideOnOpened();
}

void RuneRefreshController::GuideOnOpened()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Acts at step 1 of guide 9 alone; an opening at another moment leaves the guide as it is.
    if (!guide->IsGuideActive() || guide->GetGuideId() != 9 || guide->GetStepId() != 1) {
        return;
    }
    guide->ShowDialog(89, 1, 5.5f);
    if (guide->HasNextStep()) {
        guide->NextStep();
    } else {
        guide->ClearGuideLayer();
        // Moving the step away from 1 makes the test above fail at a later opening, so the
        // finished guide does not start its dialog again.
        guide->SetStepId(1000);
    }
}

void RuneRefreshController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void RuneRefreshController::OnNotification(const char* name, ember::EMObject*)
{
    if (name && !std::strcmp(name, "on_refresh_rune")) {
        ShowRunes();
    }
}

// False means there is no bundle, and then both outputs keep the caller's values. True says no
// more than that a bundle was there: an id missing from it is not reported.
bool RuneRefreshController::ReadBundle(uint64_t& heroId, uint32_t& position)
{
    BWBundle* bundle = GetBundle();
    if (!bundle) {
        return false;
    }
    heroId = bundle->GetUInt64("select_hero_db_id");
    position = bundle->GetUInt32("select_rune_pos");
    return true;
}

// Draws one side from a rune id. An id without a table row hides the picture and blanks both
// labels, which is also how an empty offer looks as long as the table has no row for id 0.
void RuneRefreshController::ShowSide(unsigned int runeId, unsigned int extraId, BWUIWidget* surface,
                                     BWUIRichLabel* name, BWUIRichLabel* text)
{
    RuneConfig* table = GameConfig::GetInstance()->GetConfig<RuneConfig>();
    const RuneRow* row = table ? table->GetRune(runeId) : nullptr;
    if (row) {
        if (surface) {
            surface->SetVisible(true);
            surface->SetSingleSpriteImage(row->tex.c_str());
        }
        // A copy, because the extra text is appended to it and the table row has to stay as it was
        // loaded.
        std::string line = row->dscp;
        AppendRuneExtraText(extraId, row->rune_class, line);
        if (name) {
            name->SetText(row->name.c_str());
        }
        if (text) {
            text->SetText(line.c_str());
        }
        return;
    }
    if (surface) {
        surface->SetVisible(false);
    }
    for (BWUIRichLabel* label : { name, text }) {
        if (label) {
            label->SetText(" ");
        }
    }
}

void RuneRefreshController::ShowRunes()
{
    RuneData* runes = DynamicData::GetInstance()->GetData<RuneData>();
    uint64_t heroId = 0;
    uint32_t position = 0;
    // The table is checked here although ShowSide checks it too: without it this method leaves the
    // popup unchanged, where ShowSide would blank both sides.
    if (!runes || !ReadBundle(heroId, position) || !GameConfig::GetInstance()->GetConfig<RuneConfig>()) {
        return;
    }
    const RuneRecord* rune = runes->FindRune(heroId, position);
    if (!rune) {
        return;
    }
    ShowSide(rune->runeId, rune->extraId, m_curSurface, m_curName, m_curText);
    ShowSide(rune->offeredRuneId, rune->offeredExtraId, m_newSurface, m_newName, m_newText);
    // Comes after both sides have their new pictures, so that the ones just replaced can be
    // dropped as well.
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

void RuneRefreshController::OnRefreshClicked(uint32_t currency)
{
    uint64_t heroId = 0;
    uint32_t position = 0;
    if (!ReadBundle(heroId, position)) {
        return;
    }
    // Layout: op at 0, hero id at 4, position at 12, currency at 16, so 4 + 8 + 4 + 4 = 20 bytes
    // in the machine's own byte order. memcpy is used because the 8-byte id starts at offset 4,
    // where a direct 64-bit store could be misaligned.
    uint8_t body[20];
    const uint32_t op = RuneMessageProcesser::kOpRefresh;
    std::memcpy(body, &op, 4);
    std::memcpy(body + 4, &heroId, 8);
    std::memcpy(body + 12, &position, 4);
    std::memcpy(body + 16, &currency, 4);
    SendMessageEx(RuneMessageProcesser::kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

void RuneRefreshController::OnReplaceClicked()
{
    RuneData* runes = DynamicData::GetInstance()->GetData<RuneData>();
    uint64_t heroId = 0;
    uint32_t position = 0;
    if (!runes || !ReadBundle(heroId, position)) {
        return;
    }
    const RuneRecord* rune = runes->FindRune(heroId, position);
    if (!rune) {
        return;
    }
    // An offered id of 0 stands for no offer: the player gets the error text and no request goes
    // out.
    if (rune->offeredRuneId == 0) {
        ShowErrorCode(kNoOfferCode);
        return;
    }
    // The first three fields lie as in the refresh request, 4 + 8 + 4 = 16 bytes; there is no
    // currency here.
    uint8_t body[16];
    const uint32_t op = RuneMessageProcesser::kOpKeep;
    std::memcpy(body, &op, 4);
    std::memcpy(body + 4, &heroId, 8);
    std::memcpy(body + 12, &position, 4);
    SendMessageEx(RuneMessageProcesser::kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

void RuneRefreshController::OnClose(ember::brightwork::BWUIEvent*)
{
    // Posted as the close starts, without waiting for the closing effect.
    PostNotification("on_refresh_rune_panel", nullptr);
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
}
