/*
 * Drives the window where a worn piece of one hero is picked and enchanted: it draws the hero, the
 * equipment slots with their enchant stars, the chosen piece's attributes and a random tip. The
 * hero's id lives in the bundle; a change of hero arrives as the notification
 * on_enchant_sel_hero_changed, upon which OnHeroChanged redraws everything and picks a slot. A
 * slot click ends in the same steps: m_slotIndex is set, the entry is copied, then
 * ShowEquipAttributes and UpdateEnchantProgress run. The selection is kept as hero id and
 * position, so reading it looks the entry up afresh.
 */
#include "EquipEnchantController.h"

#include <cstdio>

#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "BWUIButton.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BaseDataConfig.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMFadeToEx.h"
#include "EMNodeRGBA.h"
#include "EquipConfig.h"
#include "EquipEnchantConfig.h"
#include "EquipWidgets.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameRandom.h"
#include "GoodsConfig.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "NewbieGuideManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
using equip::SetLabel;
using equip::SetShown;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

// The three prefixes build on one another during static initialisation, so they must stay in this
// order within this file.
const std::string kFrame = "EnchantWnd/EnchantFrame/";
const std::string kWindows = kFrame + "Panel_Windows/";
const std::string kBottom = kWindows + "Panel_Bottom/";

// The result can be null when the layout lacks the widget, which is why the methods below test
// their members before use.
template <class T>
T* At(const std::string& path)
{
    return FindWidgetAs<T>(path.c_str());
}

std::string N(int i)
{
    return std::to_string(i);
}

CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

// Positions count from 0 while the row's columns count from 1, so position 2 yields item_3. A null
// row or a position outside 0..5 yields 0, which FillEquipSlots then looks up like any other goods
// id.
unsigned int ClassItem(const HeroClassRow* row, int position)
{
    if (!row || position < 0 || position > 5) {
        return 0;
    }
    const unsigned int items[6] = { row->item_1, row->item_2, row->item_3, row->item_4, row->item_5, row->item_6 };
    return items[position];
}

// True while the given guide is running at the given step; a negative step matches whatever step
// it has reached.
bool GuideAt(int guideId, int step)
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    return guide->IsGuideActive() && guide->GetGuideId() == guideId && (step < 0 || guide->GetStepId() == step);
}

} // namespace

// Both names observed here are told apart by string in OnNotification, so a name added or changed
// in one place needs the same change in the other.
EquipEnchantController::EquipEnchantController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    AddObserver("on_enchant_sel_hero_changed");
    AddObserver("on_equip_enchant_success");
}

EquipEnchantController::~EquipEnchantController()
{
    // Does the same clean-up as _OnDestroy. Whichever runs first sets the pointer to null, so the
    // reference taken in _OnInit is given back only once.
    if (m_progress) {
        m_progress->Stop();
        m_progress->release();
        m_progress = nullptr;
    }
}

// Resolves the hero from the bundle's id at every call instead of keeping a pointer. Gives null
// without character data or a bundle, so callers test the result.
Hero* EquipEnchantController::BundleHero()
{
    CharacterData* character = Characters();
    BWBundle* bundle = GetBundle();
    return character && bundle ? character->GetHero(bundle->GetUInt64("sel_hero_db_id")) : nullptr;
}

// Looks the entry up by the stored hero id and position, so it reflects the hero's present
// equipment. Null when nothing is selected.
const HeroEquipEntry* EquipEnchantController::GetSelectedEntry() const
{
    CharacterData* character = Characters();
    return m_hasSelected && character ? character->GetHeroEquip(m_selectedHero, m_selectedPosition) : nullptr;
}

// Keeps only the key of the entry, not its address, so a caller may pass a local copy that dies
// soon after.
void EquipEnchantController::Select(const HeroEquipEntry& entry)
{
    m_hasSelected = true;
    m_selectedHero = entry.heroId;
    m_selectedPosition = entry.position;
    m_position = entry.position;
}

void EquipEnchantController::_FindWidgets()
{
    const std::string view = kWindows + "ViewBkg/";
    m_avatar = At<BWUIWidget>(view + "HeroAvatar");
    m_heroBackground = At<BWUIWidget>(view + "HeroBkg");
    m_heroFrame = At<BWUIWidget>(view + "HeroAvatarFrame");
    m_level = At<BWUIRichLabel>(view + "Lv/LvNum");
    m_typeIcon = At<BWUIWidget>(view + "PropType/TypeIcon");
    m_heroName = At<BWUIRichLabel>(view + "HeroName");
    // Widget names are numbered from 0, so the array index is also the suffix: m_heroStars[4] is
    // "Star4". The slots below follow the same scheme.
    for (int i = 0; i < 5; ++i) {
        m_heroStars[i] = At<BWUIWidget>(view + "Star" + N(i));
    }
    m_slotsPanel = At<BWUIWidget>(kWindows + "PanelHeroEquips");
    for (int i = 0; i < kSlots; ++i) {
        const std::string slot = kWindows + "PanelHeroEquips/Panel_Equip_" + N(i);
        m_slots[i] = At<BWUIWidget>(slot);
        m_slotButtons[i] = At<BWUIButton>(slot + "/Equip_Btn_" + N(i));
        m_slotFrames[i] = At<BWUIWidget>(slot + "/Equip_Frame_" + N(i));
        m_slotStars[i] = At<BWUIWidget>(slot + "/Stars");
    }
    m_attributePanel = At<BWUIWidget>(kWindows + "Panel_Equip_Attribute");
    m_equipName = At<BWUIRichLabel>(kWindows + "Panel_Equip_Attribute/Panel_Equip_Name_Bg/LabelEquipName");
    m_enchantLevel = At<BWUIRichLabel>(kWindows + "Panel_Equip_Attribute/LabelEquipEnchantLv");
    m_attributes = At<BWUIRichLabel>(kWindows + "Panel_Equip_Attribute/LabelAttribute");
    m_dialogPanel = At<BWUIWidget>(kWindows + "Panel_Dlg_Bkg");
    m_tipLabel = At<BWUIRichLabel>(kWindows + "Panel_Dlg_Bkg/Label_Tip");
    m_grid = At<ember::brightwork::BWUIGridView>(kBottom + "MaterialGrid");
    m_progressPanel = At<BWUIWidget>(kBottom + "PregressPanel");
    m_bar = At<BWUIProgressView>(kBottom + "PregressPanel/ProgressBar");
    m_materialExp = At<BWUIRichLabel>(kBottom + "PregressPanel/Label_Material_Exp");
    m_levelCurrent = At<BWUIRichLabel>(kBottom + "PregressPanel/Label_Enchant_LvCurrent");
    m_levelNext = At<BWUIRichLabel>(kBottom + "PregressPanel/Label_Enchant_LvNext");
    m_cost = At<BWUIRichLabel>(kBottom + "LabelEnchantCost");
    m_oneKeyCost = At<BWUIRichLabel>(kBottom + "LabelOneKeyEnchantCost");
}

void EquipEnchantController::_BindWidgetEvents()
{
    // The wedge needs its owner before handlers are added, since they are member functions called
    // on that owner.
    m_wedge.SetOwner(this);
    // Looks the widget up by path and skips it when the layout has none, so a missing button
    // merely loses its click.
    auto bind = [this](const std::string& path, void (EquipEnchantController::*handler)(ember::brightwork::BWUIEvent*)) {
        if (BWUIWidget* widget = At<BWUIWidget>(path)) {
            m_wedge.AddEventHandler(widget, EventType::Click, handler);
        }
    };
    bind(kFrame + "BtnClose", &EquipEnchantController::OnCloseClicked);
    bind(kWindows + "Btn_ChooseHero", &EquipEnchantController::OnChooseHeroClicked);
    for (BWUIButton* button : m_slotButtons) {
        if (button) {
            m_wedge.AddEventHandler(button, EventType::Click, &EquipEnchantController::OnSlotClicked);
        }
    }
    bind(kBottom + "Btn_MaterialBg", &EquipEnchantController::OnMaterialBgClicked);
    bind(kBottom + "Btn_Enchant", &EquipEnchantController::OnEnchantClicked);
    bind(kBottom + "Btn_OneKeyEnchant", &EquipEnchantController::OnOneKeyEnchantClicked);
    bind(kWindows + "Btn_NPC", &EquipEnchantController::OnNpcClicked);
}

void EquipEnchantController::_OnInit()
{
    // If the progress object already exists when this runs again, it is only stopped and then
    // reused; creating another would lose the retained one.
    if (m_progress) {
        m_progress->Stop();
    } else if (m_bar) {
        m_progress = ProgressAuto::create(m_bar);
        if (m_progress) {
            // Keeps the object alive beyond its creation; the matching release is in _OnDestroy or
            // the destructor.
            m_progress->retain();
        }
    }
    for (int i = 0; i < kSlots; ++i) {
        if (m_slotButtons[i]) {
            // The slot index travels on the button itself, and OnSlotClicked reads it back to know
            // which slot was hit.
            m_slotButtons[i]->SetUserIntA(i);
        }
    }
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
}

void EquipEnchantController::_OnOpenBegin()
{
    // Both panels start hidden; OnHeroChanged shows the slots once a hero is found, and
    // ShowEquipAttributes shows the attributes once a piece qualifies.
    if (m_slotsPanel && m_attributePanel && m_grid && m_tipLabel && m_dialogPanel) {
        m_slotsPanel->setVisible(false);
        m_attributePanel->setVisible(false);
    }
    // A caller that brought a bundle has already named the hero, so only the notification is
    // needed to draw it.
    if (GetBundle()) {
        ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_enchant_sel_hero_changed");
        return;
    }
    CharacterData* character = Characters();
    // Opened without a bundle, the window falls back on the first hero in the list. With no heroes
    // nothing is posted and the panels stay hidden.
    if (character && character->GetHeroCount() > 0) {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt64("sel_hero_db_id", character->GetHeroes()[0].GetDbId());
        // The bundle must be in place before the notification goes out, because OnHeroChanged
        // finds its hero through it.
        SetBundle(bundle);
        PostNotification("on_enchant_sel_hero_changed", nullptr);
    }
}

void EquipEnchantController::_OnOpened()
{
    m_levelTable.clear();
    // Emptied first so that opening the window again does not add the same tips twice. The id
    // range is half open: kEndTip itself is not loaded.
    m_tips.clear();
    for (uint32_t id = kFirstTip; id < kEndTip; ++id) {
        m_tips.push_back(GameText(id));
    }
    ShowNpcTip();
    // The -1 accepts guide 11 at any step.
    if (GuideAt(11, -1)) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        guide->ShowDialog(93, 1, 7.5f);
        guide->ResetGuideLayer();
    }
}

void EquipEnchantController::_OnDestroy()
{
    // Stopped before it is released, so that a running animation does not go on driving the bar
    // while the window is torn down.
    if (m_progress) {
        m_progress->Stop();
        m_progress->release();
        m_progress = nullptr;
    }
    m_wedge.RemoveAllEventHandlers();
}

void EquipEnchantController::OnNotification(const char* name, ember::EMObject*)
{
    // A null name becomes an empty string, since building a std::string from null is undefined.
    const std::string event = name ? name : "";
    if (event == "on_enchant_sel_hero_changed") {
        OnHeroChanged();
    } else if (event == "on_equip_enchant_success") {
        BaseDataConfig* base = equip::Table<BaseDataConfig>();
        const char* sound = base ? base->GetString("DEFAULT_SAGECTAFT_EFFECT", "") : "";
        PlayEffect(sound ? sound : "", false);
        RefreshAfterEnchant();
    }
}

// Redraws the window for the bundle's hero and then picks a slot: the one the bundle asks for,
// else the first whose piece has a colour above 1, else none.
void EquipEnchantController::OnHeroChanged()
{
    // The old selection belongs to the previous hero. Dropping it first also makes
    // GetSelectedEntry return null, so the next click on a filled slot is not mistaken for a
    // repeat.
    m_hasSelected = false;
    Hero* hero = BundleHero();
    CharacterData* character = Characters();
    if (!hero || !character) {
        return;
    }
    FillHeroView(*hero);
    FillEquipSlots(*hero);
    if (m_slotsPanel && m_attributePanel) {
        m_slotsPanel->setVisible(true);
        m_attributePanel->setVisible(false);
    }
    BWBundle* bundle = GetBundle();
    // A slot requested by the bundle is final: if nothing is worn there, the method returns
    // without searching the other slots.
    if (bundle && bundle->GetInt32("is_equip_selected") == 1) {
        const unsigned int position = bundle->GetUInt32("sel_equip_pos");
        if (const HeroEquipEntry* entry = character->GetHeroEquip(hero->GetDbId(), position)) {
            // Set before ShowEquipAttributes, which uses m_slotIndex to decide which slot stays
            // bright.
            m_slotIndex = static_cast<int>(position);
            // A copy gives both calls the same values, even if the hero's equipment changes while
            // they run.
            const HeroEquipEntry copy = *entry;
            ShowEquipAttributes(copy);
            UpdateEnchantProgress(copy);
        }
        return;
    }
    for (int n = 0; n < kSlots; ++n) {
        const HeroEquipEntry* entry = character->GetHeroEquip(hero->GetDbId(), static_cast<unsigned int>(n));
        const GoodsRow* goods = entry ? equip::Goods(entry->goodsId) : nullptr;
        // Colours 0 and 1 are passed over because ShowEquipAttributes refuses them with a red
        // toast, which should not greet the player on opening.
        if (goods && goods->color != 0 && goods->color != 1) {
            m_slotIndex = n;
            const HeroEquipEntry copy = *entry;
            ShowEquipAttributes(copy);
            UpdateEnchantProgress(copy);
            return;
        }
    }
    ClearSelection();
    SetShown(m_attributePanel, false);
    // With no piece chosen, every slot returns to full brightness, undoing the dimming to 180 left
    // by an earlier selection.
    for (BWUIWidget* slot : m_slots) {
        equip::Tint(slot, 255);
    }
    SetShown(m_progressPanel, false);
    SetLabel(m_cost, "0");
}

void EquipEnchantController::FillHeroView(const Hero& hero)
{
    const HeroRow* row = hero.GetHeroConfig();
    if (!row) {
        return;
    }
    SetWidgetImage(m_typeIcon, Hero::TypeIconFile(int(row->type)));
    SetLabel(m_heroName, hero.GetDisplayName());
    char level[16];
    std::snprintf(level, sizeof(level), "%d", static_cast<int>(hero.GetLevel()));
    SetLabel(m_level, level);
    if (m_heroBackground && m_heroFrame) {
        CharacterData::SetHeroCardPictures(hero.GetCfgId(), hero.GetClass(), m_heroBackground, m_heroFrame);
    }
    SetWidgetImage(m_avatar, row->avatar);
    HeroConfig* heroes = equip::Table<HeroConfig>();
    unsigned int count = heroes ? heroes->GetMaxStar(hero.GetCfgId()) : 0;
    // m_heroStars holds five widgets, so a higher maximum from the table is cut to 5 to keep the
    // loop within the array.
    count = count > 5 ? 5 : count;
    BWUIWidget* first = m_heroStars[0];
    BWUIWidget* parent = first ? first->GetParentWidget() : nullptr;
    if (!first || !parent) {
        return;
    }
    const float starWidth = first->GetSize().width;
    const float anchor = first->getAnchorPoint().x;
    const float parentWidth = parent->GetSize().width;
    // The row is centred on the stars the hero has, not on the maximum. With a parent 200 wide,
    // stars 20 wide, anchor 0.5 and 3 stars, the margin is (200 - 60) * 0.5 = 70, and the offsets
    // come to 80, 100 and 120.
    const float star = static_cast<float>(hero.GetStar());
    for (unsigned int i = 0; i < count; ++i) {
        BWUIWidget* widget = m_heroStars[i];
        if (!widget) {
            continue;
        }
        widget->setVisible(false);
        widget->setVisible(hero.GetStar() >= i + 1);
        // The shown stars centred in their parent.
        widget->SetOffsetLeft((parentWidth - starWidth * star) * 0.5f + starWidth * static_cast<float>(i) +
                              starWidth * anchor);
    }
}

// Draws each slot from the item the hero's class calls for at that position, and uses the hero's
// entry to tell whether it is worn.
void EquipEnchantController::FillEquipSlots(const Hero& hero)
{
    CharacterData* character = Characters();
    const HeroClassRow* row = hero.GetClassConfig();
    if (!character || !row) {
        return;
    }
    for (int n = 0; n < kSlots; ++n) {
        BWUIButton* button = m_slotButtons[n];
        if (!button) {
            continue;
        }
        const unsigned int goodsId = ClassItem(row, n);
        const HeroEquipEntry* entry = character->GetHeroEquip(hero.GetDbId(), static_cast<unsigned int>(n));
        // An entry with a different goods id does not count as worn, so the picture is set but the
        // button and frame stay hidden.
        const bool worn = entry && entry->goodsId == goodsId;
        const GoodsRow* goods = equip::Goods(goodsId);
        // Without a goods row there is neither picture nor quality to draw, so the whole slot is
        // blanked.
        if (!goods) {
            button->setVisible(false);
            SetShown(m_slotFrames[n], false);
            SetShown(m_slotStars[n], false);
            continue;
        }
        equip::SetPicture(button, goods->tex);
        button->setVisible(worn);
        if (m_slotFrames[n]) {
            equip::SetQualityFrame(m_slotFrames[n], goodsId);
            m_slotFrames[n]->setVisible(worn);
        }
        if (entry) {
            ShowSlotStars(*entry);
        } else {
            SetShown(m_slotStars[n], false);
        }
    }
}

void EquipEnchantController::ShowSlotStars(const HeroEquipEntry& entry)
{
    // The position indexes m_slotStars, so it is checked against kSlots before use. It is
    // unsigned, so no test for negatives is needed.
    if (entry.position >= static_cast<unsigned int>(kSlots) || !m_slotStars[entry.position]) {
        return;
    }
    BWUIWidget* panel = m_slotStars[entry.position];
    panel->setVisible(true);
    std::vector<BWUIWidget*> stars;
    for (int i = 0; i < 5; ++i) {
        BWUIWidget* star = panel->FindWidgetByName(("Star" + N(i)).c_str());
        if (!star) {
            // Stops at the first missing name, so the list has no gaps or nulls and its size
            // bounds the loop below.
            break;
        }
        // All stars are hidden first, so a piece with fewer stars does not keep those of the one
        // drawn before.
        star->setVisible(false);
        stars.push_back(star);
    }
    if (entry.enchantStar > 0) {
        // Shows one star per enchant level, up to the number of widgets found. At level 3 the
        // bottom offsets are 6, 19 and 32.
        for (size_t i = 0; i < entry.enchantStar && i < stars.size(); ++i) {
            // Stacked 13 apart.
            stars[i]->SetOffsetBottom(13.0f * static_cast<float>(i) + 6.0f);
            stars[i]->setVisible(true);
        }
    } else if (equip::Goods(entry.goodsId)) {
        panel->setVisible(false);
    }
}

// Expects m_slotIndex to be set to the entry's slot already. Returns early, without showing the
// panel, when a widget or table is missing or the piece's colour is 1 or lower.
void EquipEnchantController::ShowEquipAttributes(const HeroEquipEntry& entry)
{
    EquipConfig* equips = equip::Table<EquipConfig>();
    if (!m_attributes || !m_enchantLevel || !m_equipName || !equip::Table<GoodsConfig>() ||
        !equip::Table<EquipEnchantConfig>() || !equips) {
        return;
    }
    const GoodsRow* goods = equip::Goods(entry.goodsId);
    if (!goods || goods->color <= 1) {
        equip::ShowRedToast(GameText(20500023));
        return;
    }
    // Slots are tinted only if all of them were found; otherwise none is touched, so the highlight
    // is never half applied.
    bool allSlots = true;
    for (BWUIWidget* slot : m_slots) {
        allSlots = allSlots && slot;
    }
    if (allSlots) {
        for (int i = 0; i < kSlots; ++i) {
            equip::Tint(m_slots[i], i == m_slotIndex ? 255 : 180);
        }
    }
    m_equipName->SetText(goods->name.c_str());
    m_enchantLevel->SetText(GameText(20500019, CharacterData::GetEnchantLevelName(entry.enchantStar).c_str()).c_str());
    if (!equips->GetEquipProperty(entry.goodsId)) {
        return;
    }
    // The text is first laid out at width 200 and then measured; the measured size is fixed as
    // both size and dimensions. GetSize must therefore follow SetText.
    m_attributes->SetDimensions(ember::EMExtent(200, 0), ember::EMExtent(200, 0));
    m_attributes->SetText(CharacterData::GetEquipPropertyText(&entry).c_str());
    const ember::EMExtent size = m_attributes->GetSize();
    m_attributes->SetSize(size);
    m_attributes->SetDimensions(size, size);
    m_attributes->SetOffset(0, 110, 0, 0);
    m_attributes->SetAlign(2, 1);
    SetShown(m_attributePanel, true);
}

void EquipEnchantController::ShowNpcTip()
{
    if (m_tips.empty()) {
        return;
    }
    int index = 0;
    const int count = static_cast<int>(m_tips.size());
    // With a single tip the redraw loop would never end once m_lastTip is 0, so index 0 is used
    // directly.
    if (count >= 2) {
        do {
            // Draws again until the tip differs from the last one. With 5 tips and m_lastTip 3, a
            // draw of 13 gives 3 and is rejected, while 14 gives 4 and is taken.
            index = static_cast<int>(GameRandom::Next() % static_cast<uint32_t>(count));
        } while (index == m_lastTip);
    }
    m_lastTip = index;
    if (m_tipLabel) {
        m_tipLabel->SetText(m_tips[static_cast<size_t>(index)].c_str());
        m_tipLabel->setVisible(true);
    }
    if (m_dialogPanel) {
        // The previous fade may have left the panel transparent, so opacity is restored before it
        // is shown again.
        ember::emSetOpacityRecursively(m_dialogPanel, 255);
        m_dialogPanel->setVisible(true);
        // Ends a fade still running from an earlier tip; otherwise it would go on fading the panel
        // alongside the new one.
        m_dialogPanel->stopAllActions();
        m_dialogPanel->runAction(ember::EMFadeOutEx::create(2.0f));
    }
}

void EquipEnchantController::OnSlotClicked(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    // The tag becomes m_slotIndex and then an unsigned position, so values outside 0..5 are
    // dropped here.
    if (!sender || sender->GetUserIntA() < 0 || sender->GetUserIntA() > 5) {
        return;
    }
    m_slotIndex = sender->GetUserIntA();
    Hero* hero = BundleHero();
    CharacterData* character = Characters();
    if (!hero || !character) {
        return;
    }
    const HeroEquipEntry* entry = character->GetHeroEquip(hero->GetDbId(), static_cast<unsigned int>(m_slotIndex));
    // Compares addresses, both obtained from GetHeroEquip, so clicking the selected slot again
    // does nothing. An empty slot is ignored too.
    if (entry && entry != GetSelectedEntry()) {
        const HeroEquipEntry copy = *entry;
        ShowEquipAttributes(copy);
        UpdateEnchantProgress(copy);
    }
}

void EquipEnchantController::OnChooseHeroClicked(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->OpenControllerWithEffect("SelHeroWnd", ember::brightwork::kBWEffectScale,
                                                                   nullptr);
    // Choosing a hero is what step 1 of guide 11 waits for, so the click also moves the guide on,
    // or clears its layer if that was the last step.
    if (GuideAt(11, 1)) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        guide->HideDialog();
        if (guide->HasNextStep()) {
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
        }
    }
}

void EquipEnchantController::OnCloseClicked(ember::brightwork::BWUIEvent*)
{
    GameControllerManager* manager = GameControllerManager::GetInstance();
    manager->CloseControllerWithEffect("EnchantWnd", ember::brightwork::kBWEffectScale);
    // The windows beneath may still show values from before the enchanting, so each one that is
    // open is told to refresh. HasController is asked first because the result of GetController is
    // dereferenced at once.
    if (manager->HasController("EquipWnd") && manager->GetController("EquipWnd")->IsOpened()) {
        PostNotification("on_hero_equipment_bind_magic_success", nullptr);
    }
    if (manager->HasController("HeroDetailWnd") && manager->GetController("HeroDetailWnd")->IsOpened()) {
        PostNotification("on_hero_equipment_prop_changed", nullptr);
    }
}
