/*
 * Fills the award window from the backpack data's bonus items and sizes its frames to the rows
 * shown. OnOpened calls ShowBonus, which first copies each item with its goods record into m_rows
 * and then places those rows on widgets the layout already holds, found by numbered names. The
 * frames get their height last, from the y the loop ends on. OnOk closes the window and empties
 * the bonus in BackPackData, the state that one opening leaves to the next.
 */
#include "MagicAwardController.h"

#include <cstdio>

#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GoodsConfig.h"
#include "LanguageConfig.h"

using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kWindowName = "MagicAwardWnd";
const char* const kFramePath = "MagicAwardWnd/MagicAwardFrame/Panel_Window_Frame";

BackPackData* Pack()
{
    return DynamicData::GetInstance()->GetData<BackPackData>();
}

// The picture of a row kind: 28 x 18 for kind 0, 26 x 26 for kinds 1 to 3.
bool RowSize(int kind, float& w, float& h, float& labelDrop)
{
    if (kind == 0) {
        w = 28;
        h = 18;
        labelDrop = 3;
        return true;
    }
    if (kind >= 1 && kind <= 3) {
        w = h = 26;
        labelDrop = 6;
        return true;
    }
    return false;
}

} // namespace

MagicAwardController::MagicAwardController(const char* layoutFile, const char* windowId,
                                           ember::brightwork::BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

void MagicAwardController::_FindWidgets()
{
    const std::string frame = kFramePath;
    m_innerFrame = FindWidgetAs<BWUIWidget>((frame + "/Panel_Window_Inner_Frame").c_str());
    m_outerFrame = FindWidgetAs<BWUIWidget>(frame.c_str());
    m_title = FindWidgetAs<BWUIRichLabel>((frame + "/Label_Title").c_str());
}

void MagicAwardController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* ok = FindWidgetAs<BWUIWidget>((std::string(kFramePath) + "/BtnOk").c_str())) {
        m_wedge.AddEventHandler(ok, EventType::Click, &MagicAwardController::OnOk);
    }
}

void MagicAwardController::OnOpened()
{
    if (m_innerFrame && Pack()) {
        ShowBonus();
    }
}

void MagicAwardController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void MagicAwardController::ShowBonus()
{
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    BackPackData* pack = Pack();
    if (!m_innerFrame || !m_outerFrame || !m_title || !goods || !pack) {
        return;
    }
    m_title->SetText(language ? language->GetFormatString(kTitleText).c_str() : "");
    m_rows.clear();
    // A goods id with no record still gets a row, with an empty picture and name, so its count is
    // shown. Row::kind is not set here, so its default of 3 gives each row the 26 x 26 picture.
    for (const BackPackItem& item : pack->GetBonusItems()) {
        Row row;
        const GoodsRow* record = goods->GetGoods(item.goodsId);
        row.tex = record ? record->tex : std::string();
        row.name = record ? record->name : std::string();
        row.count = item.count;
        m_rows.push_back(row);
    }
    // y is the top of the next row inside the inner frame. Two rows of 26 put the pictures at 15
    // and 49 and end at 75, which makes the inner frame 90 high and the outer one 245.
    float y = 15;
    for (size_t n = 0; n < m_rows.size(); ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "Bonus_%u", static_cast<unsigned int>(n));
        BWUIWidget* picture = FindChildAs<BWUIWidget>(m_innerFrame, name);
        std::snprintf(name, sizeof(name), "LabelBonus_%u", static_cast<unsigned int>(n));
        BWUIRichLabel* label = FindChildAs<BWUIRichLabel>(m_innerFrame, name);
        // The layout's numbered widgets limit the list: the first number without a picture or
        // label ends it, and the frames then fit the rows placed so far.
        if (!picture || !label) {
            break;
        }
        const Row& row = m_rows[n];
        float w = 0;
        float h = 0;
        float drop = 0;
        if (!RowSize(row.kind, w, h, drop)) {
            continue;
        }
        // The gap of 8 goes between rows only, so the first one starts at 15 exactly.
        if (n > 0) {
            y += 8;
        }
        label->SetDimensions(ember::EMExtent(0, 0), ember::EMExtent(0, 0));
        label->SetText(language ? language->GetFormatString(kCountText, row.count).c_str() : "");
        picture->SetSingleSpriteImage(row.tex.c_str(), 0);
        picture->SetSize(ember::EMExtent(w, h));
        picture->SetOffsetTop(y);
        label->SetOffsetTop(y + drop);
        // A reward says what it is beside its picture.
        std::snprintf(name, sizeof(name), "NameBonus_%u", static_cast<unsigned int>(n));
        // The name label is optional; without it the row still shows its picture and count.
        if (BWUIRichLabel* named = FindChildAs<BWUIRichLabel>(m_innerFrame, name)) {
            named->SetText(row.name.c_str());
            named->SetOffsetTop(y + drop);
        }
        y += h;
    }
    m_innerFrame->SetSize(ember::EMExtent(465, y + 15));
    m_outerFrame->SetSize(ember::EMExtent(520, y + 170));
    for (BWUIWidget* frame : { m_innerFrame, m_outerFrame }) {
        frame->SetAlign(2, 2);
        frame->SetOffset(0, 0, 0, 0);
    }
}

void MagicAwardController::OnOk(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
    if (BackPackData* pack = Pack()) {
        pack->SetBonusKind(0);
        pack->ClearBonusItems();
    }
}
