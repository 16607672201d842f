// The growth panel of the hero detail hub: the six class pieces and their states, the class and star
// upgrades with their checks and boxes, the soul-stone bar and the two particle tips running round
// the upgrade buttons.
#include "HeroDetailController.h"

#include <cstdio>

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMCommon.h"
#include "EMMoveBy.h"
#include "EMParticleSystemQuad.h"
#include "EMRepeat.h"
#include "EMSequence.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "GameText.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageBoxController.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIWidget;

namespace {

// Looks the store up on each call instead of keeping a pointer. Each caller tests the result for
// null before using it, and new callers should do the same.
CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

BackPackData* BackPack()
{
    return DynamicData::GetInstance()->GetData<BackPackData>();
}

// Server requests for class up, star up and the silver offer go out through this object. Callers
// fetch it inside an if, so a null result means the click sends nothing.
CharacterMessageProcesser* Requests()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
}

// Maps a slot position 0 to 5 onto the record's six separate item fields: position 2 gives item_3.
// A null record or a position such as 6 gives 0, which OnEquipSlotClicked treats as nothing to
// open.
unsigned int RequiredItem(const HeroClassRow* record, int position)
{
    if (!record) {
        return 0;
    }
    const unsigned int items[6] = { record->item_1, record->item_2, record->item_3,
                                    record->item_4, record->item_5, record->item_6 };
    return position >= 0 && position < 6 ? items[position] : 0;
}

// The null test lets the refresh code run when the layout did not supply the button; SetVisible
// below does the same for widgets.
void SetCaption(ember::brightwork::BWUIButton* button, unsigned int textId)
{
    if (button) {
        button->SetTitleText(GameText(textId).c_str());
    }
}

void SetVisible(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

// True only while a guide is running and stands at exactly this guide and step, so a click or
// refresh at another moment leaves the guide alone.
bool GuideAt(int guideId, int step)
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    return guide->IsGuideActive() && guide->GetGuideId() == guideId && guide->GetStepId() == step;
}

// Stones held and stones the next star needs; false without the current star record.
bool StoneCounts(const Hero& hero, unsigned int& stones, unsigned int& need)
{
    // The two values come from different rows: the item id from the current star's row, the amount
    // from the next star's row. OnUpStarClicked reads them the same way, so the bar and the
    // upgrade check agree.
    const HeroStarRow* current = hero.GetStarConfig();
    BackPackData* backpack = BackPack();
    if (!current || !backpack) {
        return false;
    }
    const HeroStarRow* next = hero.GetNextStarConfig();
    stones = backpack->GetItemCount(current->next_star_req_item_id);
    // Without a next row the need is 0, and the function still returns true. Callers must
    // therefore be ready for a zero need, above all before dividing by it.
    need = next ? next->next_star_req_item_amount : 0;
    return true;
}

} // namespace

// Redraws the six slots from the current hero's class record. A worn piece is shown in colour with
// its stars; any other piece is grey with a label telling whether it is held, composable or
// neither. If the hero, its record or one of the stores is absent, the slots keep what they showed
// before.
void HeroDetailController::RefreshEquipSlots()
{
    CharacterData* character = Characters();
    Hero* hero = GetCurrentHero();
    const HeroClassRow* record = hero ? hero->GetClassConfig() : nullptr;
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    BackPackData* backpack = BackPack();
    if (!character || !record || !goods || !backpack) {
        return;
    }
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    bool allWorn = true;
    bool guidePointed = false;
    for (int n = 0; n < 6; ++n) {
        // A slot lacking one of these widgets is passed over whole, so it has no say in allWorn
        // either.
        if (!m_equipFrames[n] || !m_equipBgs[n] || !m_equipStars[n] || !m_stateIcons[n]) {
            continue;
        }
        // Everything is hidden before the lookups below, because several paths leave the loop body
        // early and would otherwise keep the marks of the hero shown before.
        SetVisible(m_equipLabels[n], false);
        m_stateIcons[n]->SetVisible(false);
        m_equipFrames[n]->SetVisible(false);
        m_equipStars[n]->SetVisible(false);
        BWUIWidget* button = m_equipButtons[n];
        if (!button) {
            continue;
        }
        button->ReleaseSingleSprite();
        const unsigned int required = RequiredItem(record, n);
        const HeroEquipEntry* entry = character->GetHeroEquip(hero->GetDbId(), static_cast<unsigned int>(n));
        // Some piece in the slot is not enough: it must be the one the current class record asks
        // for. After a class up the record changes, so a piece of the former class no longer
        // counts unless both ask for the same item.
        const bool worn = entry && entry->goodsId == required;
        // Noted before the goods lookup, so a missing piece whose goods row is unknown still keeps
        // the class guide from starting.
        if (!worn) {
            allWorn = false;
        }
        const GoodsRow* row = goods->GetGoods(required);
        if (!row) {
            continue;
        }
        SetWidgetImage(button, row->tex);
        CharacterData::SetGoodsFrame(m_equipFrames[n], required);
        SetWidgetGray(button, !worn);
        SetWidgetGray(m_equipFrames[n], !worn);
        SetWidgetGray(m_equipBgs[n], !worn);
        if (worn) {
            CharacterData::ShowEquipStars(entry, m_equipStars[n], 1);
        }
        if (!m_equipLabels[n]) {
            continue;
        }
        if (worn) {
            m_stateIcons[n]->SetVisible(false);
            continue;
        }
        const char* picture = "";
        // The starting values stand for a piece neither held nor composable: a text and no
        // picture. The branches below replace them.
        unsigned int textId = 20000030;
        if (backpack->GetItemCount(required) > 0) {
            // A held piece splits on hero level, and the limit itself is enough: with lvLimit 20,
            // level 19 takes the first branch and level 20 the second.
            if (hero->GetLevel() < row->lvLimit) {
                picture = "hd_equip_i.png";
                textId = 20000031;
            } else {
                picture = "hd_equip_a.png";
                textId = 20000032;
                // Only the first wearable slot gets the guide's pointer. The flag stops later
                // slots from moving it on, so with slots 1 and 4 both wearable the path names
                // Equip1.
                if (!guidePointed) {
                    if (GuideAt(0, 27)) {
                        char path[96];
                        std::snprintf(path, sizeof(path), "Panel_Window_Mask/DetailMask/EquipPanel/Equip%d/Cell_Frame", n);
                        guide->SetStepControlId(0, 27, path);
                        // The step's control path has to be set before the step is shown, since it
                        // is built here from the slot found. Clearing the pending mark keeps later
                        // refreshes from showing the step and its dialog again.
                        if (guide->IsStepPending()) {
                            guide->ShowCurrentStep();
                            guide->ShowDialog(29, 0, 2.0f);
                            guide->SetStepPending(0);
                        }
                        guidePointed = true;
                    } else {
                        guidePointed = false;
                    }
                }
            }
        } else if (backpack->CanCompose(required, 1)) {
            picture = "hd_equip_a.png";
            textId = 20000033;
        }
        m_equipLabels[n]->SetText(GameText(textId).c_str());
        if (*picture) {
            SetWidgetImage(m_stateIcons[n], picture);
            m_stateIcons[n]->SetVisible(true);
        }
    }
    // Reached on every refresh with all pieces worn, not just on the one that completes the set.
    if (allWorn) {
        guide->TriggerGuide(1);
    }
}

// Opens the equipment window for the clicked slot, whether or not the piece is worn. The slot
// number travels in the button's user value A, which must be 0 to 5 and match the order of the
// class record's items.
void HeroDetailController::OnEquipSlotClicked(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    GameControllerManager* manager = GameControllerManager::GetInstance();
    ember::brightwork::BWUIController* equip = manager->GetController("EquipWnd");
    // A window already active is left as it is, so a second quick click does not replace its
    // bundle.
    if (!sender || !equip || equip->IsActive()) {
        return;
    }
    Hero* hero = GetCurrentHero();
    const int position = sender->GetUserIntA();
    const unsigned int required = hero ? RequiredItem(hero->GetClassConfig(), position) : 0;
    if (position < 0 || required == 0) {
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt64("sel_hero_db_id", hero->GetDbId());
    bundle->PutInt32("equip_pos", position);
    bundle->PutUInt32("equip_cfg_id", required);
    // The bundle is handed over before Open, so hero, slot and item are in place when the window
    // starts.
    equip->SetBundle(bundle);
    equip->Open(ember::brightwork::kBWEffectScale);
    if (GuideAt(0, 27)) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->HideDialog();
        } else {
            guide->ClearGuideLayer();
        }
    }
}

// Checks locally, then only sends the request; nothing on the panel changes here.
void HeroDetailController::OnUpClassClicked(ember::brightwork::BWUIEvent*)
{
    CharacterData* character = Characters();
    Hero* hero = GetCurrentHero();
    if (!character || !hero) {
        return;
    }
    // Tested before the equipment, so a hero at its top class gets that message even when pieces
    // are missing.
    if (hero->GetClass() >= hero->GetMaxClass()) {
        ShowToastById(20500187);
        return;
    }
    if (!character->HasAllClassEquipment(hero->GetDbId())) {
        ShowToastById(20000035);
        return;
    }
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (guide->GetGuideId() == 1 && guide->GetStepId() == 0) {
        if (guide->HasNextStep()) {
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
        }
        guide->HideDialog();
    }
    if (CharacterMessageProcesser* requests = Requests()) {
        requests->RequestHeroClassUp(hero->GetDbId());
    }
}

// Runs the checks in a fixed order: stones, silver, star limit. A player short of both stones and
// silver hears about the stones only. Nothing is sent from here; the request waits for the answer
// to the box.
void HeroDetailController::OnUpStarClicked(ember::brightwork::BWUIEvent*)
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    Hero* hero = GetCurrentHero();
    const HeroStarRow* current = hero ? hero->GetStarConfig() : nullptr;
    const HeroStarRow* next = hero ? hero->GetNextStarConfig() : nullptr;
    if (!actor || !current || !next || !BackPack()) {
        return;
    }
    // The guide layer is removed before the checks, so it does not lie over the toast or box that
    // follows.
    if (GuideAt(4, 2)) {
        NewbieGuideManager::GetInstance()->HideDialog();
        NewbieGuideManager::GetInstance()->ClearGuideLayer();
    }
    const unsigned int stones = BackPack()->GetItemCount(current->next_star_req_item_id);
    if (stones < next->next_star_req_item_amount) {
        ShowToastById(20000036);
        return;
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    // Being short of silver is not a dead end: the box leads to OnSilverShortConfirmed. Holding
    // exactly the price passes.
    if (actor->GetSilver() < next->next_star_req_silver) {
        const std::string text = language ? language->GetFormatString(20500191, next->next_star_req_silver) : std::string();
        ShowConfirmBox(text.c_str(), this, messagebox_selector(HeroDetailController::OnSilverShortConfirmed), nullptr,
                       nullptr, nullptr);
        return;
    }
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    if (!heroes) {
        return;
    }
    if (heroes->GetMaxStar(hero->GetCfgId()) > current->star) {
        BWBundle* user = BWBundle::Create();
        // The hero's id travels with the box, so the confirmation upgrades the hero it was asked
        // about and does not depend on which one is current by then.
        user->PutUInt64("up_star_hero_db_id", hero->GetDbId());
        const std::string text = language ? language->GetFormatString(20000101, next->next_star_req_item_amount,
                                                                      next->next_star_req_silver)
                                          : std::string();
        ShowConfirmBox(text.c_str(), this, messagebox_selector(HeroDetailController::OnStarUpConfirmed), nullptr, nullptr,
                       user);
    } else {
        ShowToastById(20500140);
    }
}

// Button 0 is the consent. A null or foreign user object makes the cast give null and the id 0,
// and then no request is sent.
void HeroDetailController::OnStarUpConfirmed(int, int button, const char*, ember::EMObject* user)
{
    BWBundle* bundle = dynamic_cast<BWBundle*>(user);
    const uint64_t id = bundle ? bundle->GetUInt64("up_star_hero_db_id") : 0;
    if (button != 0 || id == 0) {
        return;
    }
    if (CharacterMessageProcesser* requests = Requests()) {
        requests->RequestHeroStarUp(id);
    }
}

void HeroDetailController::OnSilverShortConfirmed(int, int button, const char*, ember::EMObject*)
{
    if (button != 0) {
        return;
    }
    if (CharacterMessageProcesser* requests = Requests()) {
        requests->RequestMidasInfo();
    }
}

void HeroDetailController::OnAddStoneClicked(ember::brightwork::BWUIEvent*)
{
    Hero* hero = GetCurrentHero();
    GameControllerManager* manager = GameControllerManager::GetInstance();
    ember::brightwork::BWUIController* copy = hero ? manager->GetController("HeroStoneCopyWnd") : nullptr;
    if (!copy) {
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt32("sel_hero_cfg_id", hero->GetCfgId());
    copy->SetBundle(bundle);
    copy->Open(ember::brightwork::kBWEffectScale);
}

// Fills the bar and its count from StoneCounts. Run it before RefreshUpgradeTips, which puts the
// maximum text over the count for a hero at full stars; in the reverse order the plain numbers
// would come back.
void HeroDetailController::RefreshSoulStones()
{
    Hero* hero = GetCurrentHero();
    unsigned int stones = 0;
    unsigned int need = 0;
    if (!m_soul || !hero || !StoneCounts(*hero, stones, need)) {
        return;
    }
    if (m_stoneAmount) {
        // Two unsigned values take at most 10 digits each, so with the separator and the
        // terminator 24 characters are enough.
        char text[32];
        std::snprintf(text, sizeof(text), "%u / %u", stones, need);
        m_stoneAmount->SetText(text);
    }
    // A need of 0 is met: a full bar, as the experience bar does, where the ratio would divide by 0.
    const float percent = need == 0 ? 100.0f : static_cast<float>(stones) / static_cast<float>(need) * 100.0f;
    // Surplus stones are cut off at a full bar: 15 of 20 gives 75, while 30 of 20 gives 150 and is
    // shown as 100.
    m_soul->SetPercentage(percent > 100.0f ? 100.0f : percent, true);
}

// Hides both tips first and then shows only those whose upgrade is ready, so an early return
// leaves none showing. The tips themselves are made by the Start functions; until then their
// pointers are null and just the captions change.
void HeroDetailController::RefreshUpgradeTips()
{
    SetVisible(m_classTipMarker, false);
    SetVisible(m_starTipMarker, false);
    if (m_classTip) {
        m_classTip->setVisible(false);
    }
    if (m_starTip) {
        m_starTip->setVisible(false);
    }
    CharacterData* character = Characters();
    Hero* hero = GetCurrentHero();
    if (!character || !hero || !hero->GetClassConfig() || !GameConfig::GetInstance()->GetConfig<GoodsConfig>() ||
        !BackPack()) {
        return;
    }
    const bool atMaxClass = hero->GetClass() >= hero->GetMaxClass();
    if (character->HasAllClassEquipment(hero->GetDbId())) {
        if (!atMaxClass) {
            if (m_classTip) {
                m_classTip->setVisible(true);
            }
            SetCaption(m_btnUpClass, 20000113);
        } else {
            SetCaption(m_btnUpClass, 20500184);
        }
    }
    // Covers a hero at top class that does not wear the full set, which the block above does not
    // reach.
    if (atMaxClass) {
        SetCaption(m_btnUpClass, 20500184);
    }
    unsigned int stones = 0;
    unsigned int need = 0;
    if (!StoneCounts(*hero, stones, need)) {
        return;
    }
    // Below the star limit the star tip needs enough stones only. Silver is not looked at, so a
    // lit button can still lead to the silver box.
    if (hero->GetStar() < hero->GetMaxStar()) {
        if (stones >= need) {
            if (m_starTip) {
                m_starTip->setVisible(true);
            }
            SetCaption(m_btnUpStar, 20000114);
            SetVisible(m_btnAddStone, true);
        }
        return;
    }
    // From here on the hero is at its star limit: the bar is forced full, a text replaces the
    // count and the button for getting more stones goes away.
    SetCaption(m_btnUpStar, 20500185);
    if (m_soul) {
        m_soul->SetPercentage(100.0f, true);
    }
    if (m_stoneAmount) {
        m_stoneAmount->SetText(GameText(20500186).c_str());
    }
    SetVisible(m_btnAddStone, false);
}

void HeroDetailController::StartClassTipEffect()
{
    StartTipEffect(m_btnUpClass, m_classTipMarker, m_classTip);
}

void HeroDetailController::StartStarTipEffect()
{
    StartTipEffect(m_btnUpStar, m_starTipMarker, m_starTip);
}

// The tip is passed by reference so that one body serves both buttons: the particle system made
// here is stored in the caller's member and reused on later calls.
void HeroDetailController::StartTipEffect(BWUIWidget* button, BWUIWidget* marker, ember::EMParticleSystemQuad*& tip)
{
    using namespace ember;
    if (!button || !marker || !marker->GetParentWidget()) {
        return;
    }
    marker->SetVisible(false);
    marker->setAnchorPoint(EMCoord(0.5f, 0.5f));
    marker->setPosition(EMCoord(5, 5));
    const float w = button->GetSize().width;
    const float h = button->GetSize().height;
    // Builds an endless lap along the button's edge, 5 units inside it. Each leg's time is the
    // full side divided by 220, so both directions run at about the same pace: a button 220 by 66
    // takes 1 second across and 0.3 seconds up or down.
    auto path = [w, h]() {
        return EMRepeatForever::create(static_cast<EMActionInterval*>(
            EMSequence::create(EMMoveTo::create(h / 220.0f, EMCoord(5, h - 5)), EMMoveTo::create(w / 220.0f, EMCoord(w - 5, h - 5)),
                               EMMoveTo::create(h / 220.0f, EMCoord(w - 5, 5)), EMMoveTo::create(w / 220.0f, EMCoord(5, 5)),
                               nullptr)));
    };
    if (!tip) {
        tip = EMParticleSystemQuad::create("box_blink_particle.plist");
        if (!tip) {
            ember::EMLog("Tip effect: box_blink_particle.plist did not load");
            return;
        }
        tip->setBlendAdditive(false);
        // The lap's last move ends at this same corner, so the first round and the repeats join
        // without a jump.
        tip->setPosition(EMCoord(5, 5));
        tip->setPositionType(kEMPositionTypeRelative);
        // As a child of the button the tip uses the button's own coordinates, which the path above
        // relies on, and it moves along with the button.
        button->AddNode(tip);
    }
    tip->runAction(path());
}
