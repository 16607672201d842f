/*
 * Shows one shared tip window for a goods item, a hero or a skill. The static Show calls store the
 * request in the registered controller and then open it; as it opens, the stored mode picks the
 * fill method, which reads the config row, sets the widgets and ends in the layout. The request
 * must therefore be stored before Open. The layout grows the panels around the text and, when
 * there is an anchor widget, moves the background beside it. The close widget or a touch-end
 * notice closes the tip.
 */
#include "DetailTipController.h"

#include <algorithm>
#include <string>

#include "BWBundle.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "BWUIWindow.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "SkillConfig.h"

using ember::EMCoord;
using ember::EMExtent;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kWindowName = "DetailTipWnd";
const char* const kTouchEndNotice = "on_btn_touch_end";

// The two overloads exist because the argument must match the placeholder in the language text: a
// number here, a string below. Without a language config both give an empty text, which SetLabel
// turns into a cleared label.
std::string Text(uint32_t id, unsigned int value)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    return language ? language->GetFormatString(id, value) : std::string();
}

std::string Text(uint32_t id, const char* value)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    return language ? language->GetFormatString(id, value) : std::string();
}

// Clears the label on an empty text, so words from the tip shown before do not stay in the reused
// window.
void SetLabel(BWUIRichLabel* label, const std::string& text)
{
    if (!label) {
        return;
    }
    if (text.empty()) {
        label->ClearText();
    } else {
        label->SetText(text.c_str());
    }
}

// Keeps the width. The widget must not be null; LayOut checks its panels before calling.
void SetHeight(BWUIWidget* widget, float height)
{
    widget->SetSize(EMExtent(widget->GetSize().width, height));
}

} // namespace

DetailTipController::DetailTipController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // Observed from construction on, so the notice also arrives while the tip is closed;
    // OnNotification checks for that.
    AddObserver(kTouchEndNotice);
}

// Null when no controller is registered under the window name or it is of another type; the Show
// calls then return false and open nothing.
DetailTipController* DetailTipController::Get()
{
    return dynamic_cast<DetailTipController*>(GameControllerManager::GetInstance()->GetController(kWindowName));
}

bool DetailTipController::ShowObjectTip(unsigned int goodsId, BWUIWidget* anchor)
{
    DetailTipController* tip = Get();
    if (!tip) {
        return false;
    }
    tip->m_id = goodsId;
    tip->m_anchor = anchor;
    tip->m_mode = kModeGoods;
    return tip->Open(ember::brightwork::kBWEffectNone);
}

bool DetailTipController::ShowHeroTip(unsigned int heroId, BWUIWidget* anchor, unsigned int level, unsigned int star,
                                      unsigned int heroClass)
{
    DetailTipController* tip = Get();
    if (!tip) {
        return false;
    }
    tip->m_id = heroId;
    tip->m_anchor = anchor;
    tip->m_level = level;
    tip->m_star = star;
    tip->m_class = heroClass;
    tip->m_mode = kModeHero;
    return tip->Open(ember::brightwork::kBWEffectNone);
}

// For a widget that carries the hero's values in a bundle as its user object. The sender doubles
// as the anchor. False when there is no sender or its user object is not a bundle.
bool DetailTipController::ShowHeroTipOf(BWUIWidget* sender)
{
    auto* info = sender ? dynamic_cast<BWBundle*>(sender->GetUserObject()) : nullptr;
    return info && ShowHeroTip(info->GetUInt32("id"), sender, info->GetUInt32("lv"), info->GetUInt32("star"),
                               info->GetUInt32("class"));
}

// The goods id travels in the sender's second user integer, where 0 means no goods and opens
// nothing.
bool DetailTipController::ShowObjectTipOf(BWUIWidget* sender)
{
    return sender && sender->GetUserIntB() != 0 && ShowObjectTip(unsigned(sender->GetUserIntB()), sender);
}

bool DetailTipController::ShowSkillTip(unsigned int skillId, BWUIWidget* anchor)
{
    DetailTipController* tip = Get();
    if (!tip) {
        return false;
    }
    tip->m_id = skillId;
    tip->m_anchor = anchor;
    tip->m_mode = kModeSkill;
    return tip->Open(ember::brightwork::kBWEffectNone);
}

bool DetailTipController::ShowSignAwardTip(unsigned int goodsId, unsigned int day)
{
    DetailTipController* tip = Get();
    if (!tip) {
        return false;
    }
    tip->m_id = goodsId;
    tip->m_signDay = day;
    // With no anchor LayOut skips the placing step.
    tip->m_anchor = nullptr;
    tip->m_mode = kModeGoods;
    // Makes OnClose use the scale effect, to match the opening. A close by the touch-end notice
    // still goes without an effect.
    tip->m_closeWithEffect = true;
    return tip->Open(ember::brightwork::kBWEffectScale);
}

void DetailTipController::OnNotification(const char* name, ember::EMObject*)
{
    if (name && std::string(name) == kTouchEndNotice && IsOpened()) {
        Close(ember::brightwork::kBWEffectNone);
    }
}

// A path that is missing or leads to another kind of widget gives null, so the fill methods test
// each pointer before use.
void DetailTipController::_FindWidgets()
{
    m_background = FindWidgetAs<BWUIPanel>("DetailTipWnd/DetailTipFrame/bg");
    m_box = FindWidgetAs<BWUIPanel>("DetailTipWnd/DetailTipFrame/bg/icon_bg/box");
    m_icon = FindWidgetAs<BWUIPanel>("DetailTipWnd/DetailTipFrame/bg/icon_bg/icon");
    m_classPanel = FindWidgetAs<BWUIPanel>("DetailTipWnd/DetailTipFrame/bg/icon_bg/ClassPanel");
    m_name = FindWidgetAs<BWUIRichLabel>("DetailTipWnd/DetailTipFrame/bg/name");
    m_levelLabel = FindWidgetAs<BWUIRichLabel>("DetailTipWnd/DetailTipFrame/bg/lv");
    m_silverIcon = FindWidgetAs<BWUIPanel>("DetailTipWnd/DetailTipFrame/bg/silver_icon");
    m_silver = FindWidgetAs<BWUIRichLabel>("DetailTipWnd/DetailTipFrame/bg/silver");
    m_detailBackground = FindWidgetAs<BWUIPanel>("DetailTipWnd/DetailTipFrame/bg/detail_bg");
    m_detail = FindWidgetAs<BWUIRichLabel>("DetailTipWnd/DetailTipFrame/bg/detail_bg/detail");
    m_signText = FindWidgetAs<BWUIRichLabel>("DetailTipWnd/DetailTipFrame/bg/day_sign_dscp");
}

void DetailTipController::_BindWidgetEvents()
{
    // The handler below is a member function, so the wedge needs its owner before a click can
    // arrive.
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>("DetailTipWnd/DetailTipFrame/close")) {
        m_wedge.AddEventHandler(close, ember::brightwork::BWUIEventType::Click, &DetailTipController::OnClose);
    }
}

void DetailTipController::OnClose(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(
        kWindowName, m_closeWithEffect ? ember::brightwork::kBWEffectScale : ember::brightwork::kBWEffectNone);
}

void DetailTipController::_OnOpenBegin()
{
    // The widgets are filled and sized before the base class carries on with the opening.
    switch (m_mode) {
    case kModeGoods: FillGoods(); break;
    case kModeHero: FillHero(); break;
    case kModeSkill: FillSkill(); break;
    default: break;
    }
    GameController::_OnOpenBegin();
}

void DetailTipController::FillGoods()
{
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    const GoodsRow* row = goods ? goods->GetGoods(m_id) : nullptr;
    // An unknown id returns before any widget is touched or laid out.
    if (!row) {
        return;
    }
    if (m_icon) {
        m_icon->SetSingleSpriteImage(row->tex.c_str());
    }
    if (m_box) {
        CharacterData::SetGoodsBackground(m_box, m_id);
    }
    if (m_classPanel) {
        CharacterData::SetGoodsFrame(m_classPanel, m_id);
    }
    SetLabel(m_name, row->name);
    // Goods of a type other than 0 show a level limit and a price; type 0 gets an empty level line
    // and no silver icon.
    if (row->type != 0) {
        SetLabel(m_levelLabel, Text(20690041, row->lvLimit));
        if (m_silverIcon) {
            m_silverIcon->SetVisible(true);
        }
        SetLabel(m_silver, std::to_string(row->price));
    } else {
        SetLabel(m_levelLabel, std::string());
        if (m_silverIcon) {
            m_silverIcon->SetVisible(false);
        }
    }
    SetLabel(m_detail, row->dscp);
    LayOut();
}

void DetailTipController::FillHero()
{
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    const HeroRow* row = heroes ? heroes->GetHero(m_id) : nullptr;
    if (!row) {
        return;
    }
    if (m_box) {
        m_box->SetVisible(true);
        CharacterData::SetHeroCardBackground(m_box, m_id, m_class);
    }
    if (m_icon) {
        m_icon->SetSingleSpriteImage(row->avatar.c_str());
    }
    if (m_classPanel) {
        CharacterData::SetHeroCardFrame(m_classPanel, m_id, m_class);
    }
    SetLabel(m_name, row->name);
    SetLabel(m_levelLabel, Text(20690040, m_level));
    SetLabel(m_detail, row->dscp);
    LayOut();
}

void DetailTipController::FillSkill()
{
    SkillConfig* skills = GameConfig::GetInstance()->GetConfig<SkillConfig>();
    const SkillRow* skill = skills ? skills->GetSkill(m_id) : nullptr;
    // Two lookups: the id finds the skill row, and that row's skill_id finds the level row with
    // the picture, name and text. A miss in either, or no config, ends with level null.
    const SkillLevelRow* level = skill ? skills->GetSkillLevels(skill->skill_id) : nullptr;
    if (!level) {
        return;
    }
    if (m_box) {
        m_box->SetVisible(true);
    }
    if (m_icon) {
        m_icon->SetSingleSpriteImage(level->tex.c_str());
    }
    SetLabel(m_name, Text(20000156, level->name.c_str()));
    SetLabel(m_detail, level->base_dscp);
    LayOut();
}

// Works from the top down, since each height depends on the one before, and must run after the
// labels are set because it measures the detail text. The background and both detail widgets are
// required.
void DetailTipController::LayOut()
{
    if (!m_background || !m_detailBackground || !m_detail) {
        return;
    }
    // The top offset is counted twice to leave the same margin under the text: a text 90 high at
    // offset 8 needs 106.
    const float needed = m_detail->GetSize().height + 2 * m_detail->GetOffsetTop();
    if (needed > m_detailBackground->GetSize().height) {
        SetHeight(m_detailBackground, needed);
    }
    // From here y is the bottom edge of the content so far, measured from the top of the
    // background.
    float y = m_detailBackground->GetOffsetTop() + m_detailBackground->GetSize().height;
    if (m_signDay != 0 && m_signText) {
        m_signText->SetVisible(true);
        m_signText->SetOffsetTop(y + 10);
        SetLabel(m_signText, Text(20690042, m_signDay));
        y = m_signText->GetOffsetTop() + m_signText->GetSize().height + 10;
    } else {
        if (m_signText) {
            m_signText->SetVisible(false);
        }
        y += 20;
    }
    if (y > m_background->GetSize().height) {
        SetHeight(m_background, y);
    }
    if (m_anchor) {
        // Comes last because the placing uses the background's final height.
        PlaceAtAnchor();
    }
}

void DetailTipController::PlaceAtAnchor()
{
    BWUIWidget* parent = m_background->GetParentWidget();
    BWUIWidget* window = GetWindow();
    if (!parent || !window) {
        return;
    }
    // The frame sits at the window's origin, so the window's space is the background's parent's.
    const EMCoord corner = window->convertToNodeSpace(m_anchor->convertToWorldSpace(EMCoord(0, 0)));
    const EMExtent& a = m_anchor->GetSize();
    const EMExtent& b = m_background->GetSize();
    const EMExtent& p = parent->GetSize();
    // Centred on the anchor, then kept inside the parent. An anchor at 700 of width 80 and a tip
    // 300 wide give 590; in a parent 800 wide that would end at 890, so x becomes 500.
    float x = std::max(0.0f, corner.x + a.width / 2 - b.width / 2);
    if (x + b.width > p.width) {
        x = p.width - b.width;
    }
    // Starts at the anchor's far edge and flips to its other side if the tip would pass the
    // parent's height. With the anchor at 500 and 80 high, a tip 250 high would reach 830 in a
    // parent of 640, so y becomes 250.
    float y = corner.y + a.height;
    if (y + b.height > p.height) {
        y = corner.y - b.height;
    }
    const EMCoord anchorPoint = m_background->getAnchorPoint();
    // setPosition places the node's anchor point, not its corner, so that share of the size is
    // added: x 500 with an anchor point of 0.5 and width 300 gives 650.
    m_background->setPosition(EMCoord(x + anchorPoint.x * b.width, y + anchorPoint.y * b.height));
}

void DetailTipController::_OnDestroy()
{
    // Handlers go first, so no click reaches this controller once its widget pointers are cleared.
    m_wedge.RemoveAllEventHandlers();
    m_anchor = nullptr;
    m_background = m_box = m_icon = m_classPanel = m_silverIcon = m_detailBackground = nullptr;
    m_name = m_levelLabel = m_silver = m_detail = m_signText = nullptr;
}
