// The two tables of the hero detail hub: the attribute rows (description, evaluation bars, every
// computed attribute with its bonus), measured once per rebuild; and the four skills with their
// level-up costs and buttons, the skill points line driven every frame, the point purchase and the
// values floating up after a level-up.
#include "HeroDetailController.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "BWBundle.h"
#include "BWRichLabel.h"
#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BaseDataConfig.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "CoolingData.h"
#include "DynamicData.h"
#include "EMCallFunc.h"
#include "EMFadeToEx.h"
#include "EMMoveBy.h"
#include "EMSequence.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "GameText.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageBoxController.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"
#include "RuneData.h"
#include "SkillConfig.h"

using ember::EMCoord;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

// The one attribute the table never lists.
constexpr unsigned int kUnlistedAttribute = 18;
// The order is fixed by the evaluations array in BuildPropertyRows: physical attack, physical
// defence, magic attack, magic defence. FillPropertyCell picks an image by the row's index, so
// reordering one list means reordering the other.
const char* const kBarImages[] = { "hd_att_bar_phy_atk.png", "hd_att_bar_phy_def.png", "hd_att_bar_magic _atk.png",
                                   "hd_att_bar_magic_def.png" };

// Looked up on each call rather than cached. The callers test the result for null before using it.
CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

LanguageConfig* Language()
{
    return GameConfig::GetInstance()->GetConfig<LanguageConfig>();
}

SkillConfig* Skills()
{
    return GameConfig::GetInstance()->GetConfig<SkillConfig>();
}

CharacterMessageProcesser* Requests()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
}

// Accepts null so that a FindChildAs result can be passed straight in, even for a child the layout
// may lack.
void Show(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

// Maps a table row to a skill id: index 0 gives skill_1 and index 3 gives skill_4. skill_0 has no
// row here, which is why OnSkillLevelUp subtracts one when it goes the other way. A null row or an
// index outside 0 to 3 gives 0, which the click handlers treat as "no skill".
unsigned int RowSkill(const HeroRow* row, int index)
{
    if (!row) {
        return 0;
    }
    const unsigned int skills[4] = { row->skill_1, row->skill_2, row->skill_3, row->skill_4 };
    return index >= 0 && index < 4 ? skills[index] : 0;
}

// Keeps a configured evaluation within the percentage range of the bar: 130 becomes 100, -5
// becomes 0, 64 stays 64.
float Clamp100(float v)
{
    return v < 0.0f ? 0.0f : (v > 100.0f ? 100.0f : v);
}

} // namespace

// Gives the text that follows an attribute value, or an empty string when there is nothing to add.
// Whole bonuses lose their decimals: 12.0 gives "+ 12" and 3.5 gives "+ 3.50".
std::string HeroDetailController::FormatBonus(float bonus)
{
    // Written as a negated "greater than" so that NaN also ends here, together with zero and
    // negative values.
    if (!(bonus > 0.0f)) {
        return std::string();
    }
    char text[48];
    if (bonus - std::trunc(bonus) == 0.0f) {
        std::snprintf(text, sizeof(text), "+ %d", static_cast<int>(bonus));
    } else {
        std::snprintf(text, sizeof(text), "+ %.2f", static_cast<double>(bonus));
    }
    return text;
}

// Rebuilds the whole row list in display order: free texts, evaluation bars, then attributes, each
// group led by a title row. The list is cleared before the hero is checked, so without a hero or
// its config the table ends up empty instead of keeping the previous hero's rows.
void HeroDetailController::BuildPropertyRows()
{
    m_propertyRows.clear();
    Hero* hero = GetCurrentHero();
    const HeroRow* row = hero ? hero->GetHeroConfig() : nullptr;
    if (!m_propertyTable || !row) {
        return;
    }
    // This label is never shown; it only measures the free texts. It takes the table's width so
    // that the lines wrap there, and its height after SetText becomes the row height.
    BWUIRichLabel* scratch = BWUIRichLabel::create();
    const ember::EMExtent bounds(m_propertyTable->GetSize().width, 0);
    scratch->SetDimensions(bounds, bounds);
    scratch->SetFontColor(ember::emRgba8{ 93, 43, 11, 255 });
    scratch->SetTextAlign(1, 2);
    scratch->SetTextPadding(15, 0, 15, 0);
    scratch->SetLineSpace(10);
    LanguageConfig* language = Language();
    auto add = [this](int kind, float height, unsigned char title, const std::string& text, int index, float value) {
        HeroPropertyRow r;
        r.kind = kind;
        r.height = height;
        r.title = title;
        r.text = text;
        r.index = index;
        r.value = value;
        m_propertyRows.push_back(r);
    };
    // The description title appears only if at least one of the two texts exists, so no heading
    // stands over an empty section.
    if (!row->dscp.empty() || !row->hero_say.empty()) {
        add(0, 40.0f, 1, GameText(20000115), -1, 0.0f);
        for (const std::string* free : { &row->dscp, &row->hero_say }) {
            if (!free->empty()) {
                scratch->SetText(free->c_str());
                add(0, scratch->GetSize().height, 0, *free, -1, 0.0f);
            }
        }
    }
    add(3, 60.0f, 1, GameText(20000116), -1, 0.0f);
    // Position i selects three things at once: the value here, the caption id (20500129 + i) and,
    // through the row's index, the bar image.
    const unsigned int evaluations[4] = { row->evaluate_phy_atk, row->evaluate_phy_def, row->evaluate_magic_atk,
                                          row->evaluate_magic_def };
    for (int i = 0; i < 4; ++i) {
        add(3, 36.0f, 0, GameText(20500129 + i), i, static_cast<float>(evaluations[i]));
    }
    add(1, 60.0f, 1, GameText(20500115), -1, 0.0f);
    const float height = m_propertyTable->GetVerticalHeight();
    for (unsigned int i = 0; i < hero->GetAttributeCount(); ++i) {
        const Hero::AttributePair* pair = hero->GetAttribute(i);
        // The loop index is also the attribute's number and the offset of its text id, so a
        // skipped attribute does not shift the rest: attribute 19 still uses text 20000059.
        if (i == kUnlistedAttribute || !pair) {
            continue;
        }
        // An attribute is dropped only if both its value and its bonus are zero or less. A value
        // of 0 with a bonus of 5 is still listed.
        if (pair->first <= 0.0f && pair->second <= 0.0f) {
            continue;
        }
        const std::string text = language ? language->GetFormatString(20000040 + i, static_cast<double>(pair->first),
                                                                      FormatBonus(pair->second))
                                          : std::string();
        add(1, height, 0, text, -1, 0.0f);
    }
}

// Shows one entry of m_propertyRows in one of the cell's three parts: title, bar or plain text.
// Each branch sets the visibility of all three, so a cell that held another kind of row before
// shows nothing left over from it.
void HeroDetailController::FillPropertyCell(BWUIWidget* cell, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_propertyRows.size()) {
        return;
    }
    auto* text = FindChildAs<BWUIRichLabel>(cell, "PropertyText");
    auto* bar = FindChildAs<BWUIWidget>(cell, "PropertyBar");
    auto* title = FindChildAs<BWUIWidget>(cell, "PropertyTitle");
    if (!text || !bar || !title) {
        return;
    }
    const HeroPropertyRow& row = m_propertyRows[index];
    // Title is tested before kind because the heading of the evaluation section also has kind 3
    // and would otherwise be drawn as a bar.
    if (row.title) {
        text->SetVisible(false);
        bar->SetVisible(false);
        title->SetVisible(true);
        auto* label = dynamic_cast<BWUIRichLabel*>(title->GetWidgetByPath("TitleLabel"));
        if (!label) {
            return;
        }
        label->SetText(row.text.c_str());
        // The line above a heading separates it from the section before, so the first row of the
        // table goes without it.
        Show(FindChildAs<BWUIWidget>(cell, "DelimeterTop"), index != 0);
    } else if (row.kind == 3) {
        text->SetVisible(false);
        bar->SetVisible(true);
        title->SetVisible(false);
        auto* caption = FindChildAs<BWUIRichLabel>(cell, "LabelAtt");
        auto* attBar = FindChildAs<BWUIProgressView>(cell, "AttBar");
        if (!caption || !attBar) {
            return;
        }
        caption->SetText(row.text.c_str());
        attBar->SetProgressImage(row.index >= 0 && row.index < 4 ? kBarImages[row.index] : kBarImages[0]);
        attBar->SetPercentage(Clamp100(row.value), true);
    } else {
        text->SetVisible(true);
        bar->SetVisible(false);
        title->SetVisible(false);
        text->SetText(row.text.empty() ? " " : row.text.c_str());
    }
}

// Silver needed to raise a skill from the given level. With basc 100 and add 50, level 1 costs 100
// and level 3 costs 100 + 50 * 2 = 200. Level 0 is handled apart because level - 1 would wrap
// around in unsigned arithmetic.
unsigned int HeroDetailController::SkillLevelUpCost(unsigned int basc, unsigned int add, unsigned int level)
{
    return level == 0 ? basc : basc + add * (level - 1);
}

// True while the skill may still rise. A hero at level 20 with sub_lv 5 allows a skill at 14 to go
// up but not one at 15. With sub_lv 30 the difference is -10, so the answer is false at every
// skill level.
bool HeroDetailController::SkillBelowCap(unsigned int heroLevel, unsigned int subLv, unsigned int skillLevel)
{
    // Signed: a "sub_lv" above the hero's level leaves nothing to raise.
    return static_cast<int64_t>(heroLevel) - static_cast<int64_t>(subLv) > static_cast<int64_t>(skillLevel);
}

// Fills one skill row in one of three states: no skill (all hidden), not learned (gray icon and
// the text of the class that opens it), or learned (level, cost and level-up button). The skill id
// is stored on both buttons, and the click handlers read it back from there.
void HeroDetailController::FillSkillCell(BWUIWidget* cell, int index)
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    CharacterData* character = Characters();
    Hero* hero = GetCurrentHero();
    const HeroRow* row = hero ? hero->GetHeroConfig() : nullptr;
    SkillConfig* skills = Skills();
    const unsigned int skillId = RowSkill(row, index);
    // The level row is requested only for a skill the config knows. A null result here is what
    // marks the row as empty below.
    const SkillLevelRow* level = skills && skills->GetSkill(skillId) ? skills->GetSkillLevels(skillId) : nullptr;
    auto* icon = FindChildAs<BWUIImageView>(cell, "SkillIcon");
    auto* iconSilver = FindChildAs<BWUIImageView>(cell, "IconSilver");
    auto* silverText = FindChildAs<BWUIRichLabel>(cell, "UpSkillSilver");
    auto* name = FindChildAs<BWUIRichLabel>(cell, "SkillName");
    auto* info = FindChildAs<BWUIRichLabel>(cell, "SkillInfo");
    auto* btnSkill = FindChildAs<BWUIButton>(cell, "BtnSkill");
    auto* btnUp = FindChildAs<BWUIButton>(cell, "BtnUpSkillLevel");
    if (!actor || !character || !icon || !iconSilver || !silverText || !name || !info || !btnSkill || !btnUp) {
        return;
    }
    // A row the hero.xml record leaves without a skill shows nothing: the layout's own level-up button
    // and silver would otherwise stand there with no skill behind them.
    const bool shown = level != nullptr;
    for (BWUIWidget* widget : std::initializer_list<BWUIWidget*>{ icon, btnSkill, name, info }) {
        Show(widget, shown);
    }
    if (!shown) {
        // These three are hidden here but not shown in the loop above, because for an existing
        // skill their visibility depends on whether it is learned and on the actor's level.
        for (BWUIWidget* widget : std::initializer_list<BWUIWidget*>{ iconSilver, silverText, btnUp }) {
            Show(widget, false);
        }
        // An id of 0 makes both click handlers return at once, so a cell that held a skill before
        // cannot act on its old id.
        btnUp->SetUserIntB(0);
        btnSkill->SetUserIntB(0);
        return;
    }
    SetWidgetImage(icon, level->tex);
    btnUp->SetUserIntB(static_cast<int>(skillId));
    btnSkill->SetUserIntB(static_cast<int>(skillId));
    m_wedge.AddEventHandler(btnSkill, EventType::Click, &HeroDetailController::OnSkillCellClicked);
    name->SetText(level->name.c_str());
    LanguageConfig* language = Language();
    const HeroSkillEntry* learned = character->GetHeroSkill(hero->GetDbId(), skillId);
    // The detail button stays visible and bound for a skill not yet learned, so its window can
    // still be opened; only the level-up part is hidden.
    if (!learned) {
        icon->ApplyGrayShader();
        iconSilver->SetVisible(false);
        silverText->SetVisible(false);
        btnUp->SetVisible(false);
        info->SetText(language ? language->GetFormatString(20000039, GetSkillOpenClassText(skillId)).c_str() : "");
        return;
    }
    // Undoes the gray shader an earlier fill may have left on this icon.
    icon->ApplyNormalShader();
    const bool unlocked = actor->GetLevel() >= actor->GetUnlockLevel(2048, 0);
    iconSilver->SetVisible(unlocked);
    silverText->SetVisible(unlocked);
    btnUp->SetVisible(unlocked);
    const unsigned int cost = SkillLevelUpCost(level->basc_silver, level->add_silver, learned->level);
    // Enabled only if the silver covers the cost and the skill is below its cap.
    // OnSkillLevelUpClicked repeats both tests to tell the player which one failed.
    btnUp->SetEnabled(actor->GetSilver() >= cost && SkillBelowCap(hero->GetLevel(), level->sub_lv, learned->level), true,
                      true);
    m_wedge.AddEventHandler(btnUp, EventType::Click, &HeroDetailController::OnSkillLevelUpClicked);
    std::string suffix;
    RuneData* runes = DynamicData::GetInstance()->GetData<RuneData>();
    // The rune bonus is only displayed beside the level, for example " + 3". The cost and the cap
    // are worked out from the learned level without it.
    const unsigned int bonus = runes ? runes->ComputeHeroRuneBonus(hero->GetDbId(), skillId) : 0;
    if (bonus != 0) {
        char text[24];
        std::snprintf(text, sizeof(text), " + %u", bonus);
        suffix = text;
    }
    info->SetText(language ? language->GetFormatString(20000142, learned->level, suffix).c_str() : "");
    char costText[16];
    std::snprintf(costText, sizeof(costText), "%u", cost);
    silverText->SetText(costText);
}

// Finds the first class of the current hero that has this skill and returns the text for its
// colour: colour 2 reads text 100012. The result is empty if there is no hero, no class map or no
// matching class.
std::string HeroDetailController::GetSkillOpenClassText(unsigned int skillId)
{
    Hero* hero = GetCurrentHero();
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    if (!hero || !heroes) {
        return std::string();
    }
    const HeroConfig::ClassMap* classes = heroes->GetHeroClasses(hero->GetCfgId());
    if (!classes) {
        return std::string();
    }
    for (const auto& entry : *classes) {
        if (entry.second.skill_id == skillId) {
            return GameText(static_cast<unsigned int>(entry.second.colour) + 100010);
        }
    }
    return std::string();
}

// Opens the detail window for the id stored on the clicked button. The bundle carries the hero's
// database id along with the skill id, so the window is told which hero the skill belongs to.
void HeroDetailController::OnSkillCellClicked(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    const unsigned int skillId = sender ? static_cast<unsigned int>(sender->GetUserIntB()) : 0;
    Hero* hero = GetCurrentHero();
    if (skillId == 0 || !Characters() || !hero || !Skills() || !Skills()->GetSkill(skillId)) {
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt64("hero_db_id", hero->GetDbId());
    bundle->PutUInt32("skill_config_id", skillId);
    GameControllerManager::GetInstance()->OpenControllerWithEffect("SkillDetailWnd", ember::brightwork::kBWEffectScale,
                                                                  bundle);
}

// Checks the request locally before sending it. The order of the tests decides which message
// appears when several conditions fail: skill points, skill learned, level cap, then silver.
void HeroDetailController::OnSkillLevelUpClicked(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    const unsigned int skillId = sender ? static_cast<unsigned int>(sender->GetUserIntB()) : 0;
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (skillId == 0 || !actor) {
        return;
    }
    if (actor->GetSkillPoints() == 0) {
        ShowErrorCode(15004);
        return;
    }
    CharacterData* character = Characters();
    Hero* hero = GetCurrentHero();
    if (!character || !hero) {
        return;
    }
    const HeroSkillEntry* learned = character->GetHeroSkill(hero->GetDbId(), skillId);
    if (!learned) {
        ShowToastById(20000097);
        return;
    }
    const SkillLevelRow* level = Skills() ? Skills()->GetSkillLevels(skillId) : nullptr;
    if (!level) {
        return;
    }
    if (!SkillBelowCap(hero->GetLevel(), level->sub_lv, learned->level)) {
        ShowToastById(20000098);
        return;
    }
    if (actor->GetSilver() < SkillLevelUpCost(level->basc_silver, level->add_silver, learned->level)) {
        ShowErrorCode(15001);
        return;
    }
    // The button answers while disabled (it triggers its disable event) so that the checks above
    // still toast; a request already on its way stops here.
    if (!sender->IsEnabled()) {
        return;
    }
    // Blocks a second press while the request is under way. The button gets its proper state back
    // when FillSkillCell refills the cell or OnSkillLevelUp updates it.
    sender->SetEnabled(false, true, true);
    // Set before the request goes out, because OnSkillLevelUp relies on it to know which skill was
    // raised.
    m_raisingSkill = skillId;
    if (CharacterMessageProcesser* requests = Requests()) {
        requests->RequestSkillLevelUp(hero->GetDbId(), skillId);
    }
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // The press moves the newbie guide on only if it stands at guide 6, step 4. The step is
    // changed to 1000 before HasNextStep is asked, so the answer refers to the new step.
    if (guide->GetGuideId() == 6 && guide->GetStepId() == 4) {
        guide->ShowDialog(70, 1, 2.5f);
        guide->SetStepId(1000);
        if (guide->HasNextStep()) {
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
        }
    }
}

// Refreshes the skill table after a level-up and floats the new values over the icon of the raised
// skill. It works from m_raisingSkill, left by OnSkillLevelUpClicked, and does nothing while that
// is 0 or if the current hero does not have the skill.
void HeroDetailController::OnSkillLevelUp()
{
    CharacterData* character = Characters();
    Hero* hero = GetCurrentHero();
    if (m_raisingSkill == 0 || !m_skillTable || !hero || !character) {
        return;
    }
    const HeroSkillEntry* learned = character->GetHeroSkill(hero->GetDbId(), m_raisingSkill);
    if (!learned) {
        return;
    }
    // Reloading comes before CellAtIndex, so the button and icon used below belong to the table as
    // it stands after the reload.
    m_skillTable->ReloadData(false);
    const HeroRow* row = hero->GetHeroConfig();
    int p = 0;
    if (row) {
        const unsigned int skills[5] = { row->skill_0, row->skill_1, row->skill_2, row->skill_3, row->skill_4 };
        for (int i = 0; i < 5; ++i) {
            if (skills[i] == m_raisingSkill) {
                p = i;
                break;
            }
        }
    }
    // The search counts from skill_0 but the table starts at skill_1, so the position drops by
    // one: skill_3 is found at 3 and sits in row 2. skill_0, or a skill not found, falls to row 0.
    const int rowIndex = p == 0 ? 0 : p - 1;
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    const SkillLevelRow* level = Skills() ? Skills()->GetSkillLevels(m_raisingSkill) : nullptr;
    BWUIWidget* cell = m_skillTable->CellAtIndex(rowIndex);
    // A level of 0 must not go further: ShowSkillValueFloat computes level - 1 in unsigned
    // arithmetic.
    if (learned->level == 0 || !actor || !level || !cell) {
        return;
    }
    if (auto* button = FindChildAs<BWUIWidget>(cell, "BtnUpSkillLevel")) {
        button->SetEnabled(actor->GetSilver() >= level->basc_silver &&
                               SkillBelowCap(hero->GetLevel(), level->sub_lv, learned->level),
                           true, true);
    }
    BWUIWidget* icon = FindChildAs<BWUIWidget>(cell, "SkillIcon");
    if (!icon) {
        return;
    }
    EMCoord offset(10, 0);
    // The second value is placed 30 units higher only if the first was really shown; otherwise it
    // takes the first one's place and leaves no gap.
    if (ShowSkillValueFloat(level->base_val_1, level->add_val_1, learned->level, level->add_dscp_1, icon, offset)) {
        offset = EMCoord(10, 30);
    }
    ShowSkillValueFloat(level->base_val_2, level->add_val_2, learned->level, level->add_dscp_2, icon, offset);
}

// Floats one caption with its value at the given level up from the icon. Returns true only if a
// label was added, which the caller uses to place the next one. An empty caption means the skill
// has no such value. The level must be at least 1.
bool HeroDetailController::ShowSkillValueFloat(unsigned int base, unsigned int add, unsigned int level,
                                               const std::string& caption, BWUIWidget* icon, const EMCoord& offset)
{
    using namespace ember;
    BWUIWidget* frame = GetFrame();
    if (caption.empty() || !icon || !icon->GetParentWidget() || !frame) {
        return false;
    }
    char markup[512];
    // The growth per level is stored in hundredths. With base 10, add 250 and level 3 the value is
    // 10 + 2 * 2.5, shown as "15.0". With add 300 the other branch stays in whole numbers and
    // shows "16".
    if (add % 100 != 0) {
        const float x = static_cast<float>(base) + static_cast<float>(level - 1) * (static_cast<float>(add) / 100.0f);
        if (x <= 0.0f) {
            return false;
        }
        // The CDATA section keeps characters such as "<" or "&" in the caption from being read as
        // markup.
        std::snprintf(markup, sizeof(markup),
                      "<font color=\"FFf0e9cf\"><![CDATA[%s]]></font><font color=\"FF68b030\"><![CDATA[%.1f]]></font>",
                      caption.c_str(), static_cast<double>(x));
    } else {
        const unsigned int v = base + (add / 100) * (level - 1);
        if (v == 0) {
            return false;
        }
        std::snprintf(markup, sizeof(markup),
                      "<font color=\"FFf0e9cf\"><![CDATA[%s]]></font><font color=\"FF68b030\"><![CDATA[%u]]></font>",
                      caption.c_str(), v);
    }
    brightwork::BWRichLabel* label = brightwork::BWRichLabel::Create();
    if (!label) {
        return false;
    }
    label->SetTextAlign(1, 2);
    label->SetFontSize(20);
    label->SetFontStyle(16);
    label->SetFontColor(emRgba8{ 255, 255, 255, 255 });
    label->SetDimensions(EMExtent(600, 0), EMExtent(600, 0));
    label->SetText(markup);
    label->setAnchorPoint(EMCoord(0, 0));
    // The icon and the frame sit at different depths, so both corners are converted into one
    // common space before they are subtracted.
    EMNode* space = frame->getParent() ? frame->getParent() : frame;
    auto lowerLeft = [space](BWUIWidget* w) {
        const EMCoord at = space->convertToNodeSpace(w->GetWorldPosition());
        // Steps back from the anchor to the lower left corner: a 60 by 60 widget anchored in its
        // middle at (100, 100) gives (70, 70).
        return at - EMCoord(w->getAnchorPoint().x * w->GetSize().width, w->getAnchorPoint().y * w->GetSize().height);
    };
    const float third = icon->GetSize().height / 3.0f;
    // The difference of the corners is the icon's place inside the frame, where the label is
    // added. For an icon 90 high the label starts 30 above the icon's lower edge plus the offset,
    // then rises another 36.
    const EMCoord start = lowerLeft(icon) - lowerLeft(frame) + offset + EMCoord(0, third);
    label->setPosition(start);
    frame->AddNode(label, 100);
    // The steps run one after another: rise, fade, then OnFloatTextDone, which takes the label off
    // the frame. Without the last step each level-up would leave an invisible label behind.
    label->runAction(EMSequence::create(
        EMMoveTo::create(0.8f, start + EMCoord(0, third * 1.2f)), EMFadeOutEx::create(0.2f),
        EMCallFuncN::create(this, static_cast<CallFuncSelectorN>(&HeroDetailController::OnFloatTextDone)), nullptr));
    return true;
}

// Receives the label at the end of its action sequence and removes it along with any actions still
// attached to it.
void HeroDetailController::OnFloatTextDone(ember::EMNode* node)
{
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
}

// Switches between two views of the skill points. With points left, the points line is shown, with
// the countdown to the next point or a fixed text once the maximum is reached. With none left, the
// buy panel takes its place with its own countdown.
void HeroDetailController::Update(float)
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!m_skillPointText || !m_buyText || !m_buyPanel || !actor) {
        return;
    }
    CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
    const CoolingEntry* timer = cooling ? cooling->GetCooling(1, 0) : nullptr;
    // A missing or expired timer counts as 0, so the minutes and seconds below are never negative.
    const int t = timer && timer->secondsLeft > 0 ? timer->secondsLeft : 0;
    LanguageConfig* language = Language();
    if (!language) {
        return;
    }
    const unsigned int points = actor->GetSkillPoints();
    if (points > 0) {
        m_skillPointText->SetVisible(true);
        m_buyPanel->SetVisible(false);
        if (points < m_skillPointMax) {
            if (timer) {
                // The line is formatted again only if the points or the seconds have changed, or
                // nothing has been built yet, which spares the string work on most frames. 125
                // seconds are passed on as 2 and 5.
                if (points != m_linePoints || t != m_lineSeconds || m_pointsLine.empty()) {
                    const std::string next = language->GetFormatString(20000095, t / 60, t % 60);
                    m_pointsLine = language->GetFormatString(20000091, points, next);
                    m_linePoints = points;
                    m_lineSeconds = t;
                }
                m_skillPointText->SetText(m_pointsLine.c_str());
            }
        } else {
            const std::string text = language->GetFormatString(20000091, points, language->GetFormatString(20000094));
            // The full line has no countdown, so it is compared with what the label already holds
            // and set only when it differs.
            if (text != m_skillPointText->GetText()) {
                m_skillPointText->SetText(text.c_str());
            }
        }
        return;
    }
    m_skillPointText->SetVisible(false);
    m_buyPanel->SetVisible(true);
    if (timer) {
        m_buyText->SetText(language->GetFormatString(20000092, t / 60, t % 60).c_str());
    }
}

// Buys nothing yet; it asks for the price and the count. OnBuySkillPointInfo shows them for
// confirmation, and only OnBuySkillPointConfirmed sends the purchase.
void HeroDetailController::OnBuySkillPointClicked(ember::brightwork::BWUIEvent*)
{
    if (CharacterMessageProcesser* requests = Requests()) {
        requests->RequestPriceAndTimes(3);
    }
}

// Builds the confirmation from the price and amount held in CharacterData, so those must be up to
// date before this is called.
void HeroDetailController::OnBuySkillPointInfo()
{
    CharacterData* character = Characters();
    LanguageConfig* language = Language();
    if (!character) {
        return;
    }
    const std::string text = language ? language->GetFormatString(20000139, character->GetSkillPointPrice(),
                                                                  character->GetSkillPointAmount())
                                      : std::string();
    ShowConfirmBox(text.c_str(), this, messagebox_selector(HeroDetailController::OnBuySkillPointConfirmed), nullptr,
                   nullptr, nullptr);
}

// Goes on only for button 0. Points and gold are tested here, at the moment of confirming, since
// both may have changed while the box was open.
void HeroDetailController::OnBuySkillPointConfirmed(int, int button, const char*, ember::EMObject*)
{
    CharacterData* character = Characters();
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    if (button != 0 || !character || !actor || !base) {
        return;
    }
    // A missing SKILL_MAX reads as 0 and ends the purchase, since there is no limit to compare
    // with.
    const unsigned int maximum = base->GetUInt("SKILL_MAX", 0);
    if (maximum == 0) {
        return;
    }
    // Being at the maximum is reported before a lack of gold, so a player with full points is not
    // told to find more gold.
    if (actor->GetSkillPoints() >= maximum) {
        ShowToastById(20000136);
        return;
    }
    if (actor->GetGold() < character->GetSkillPointPrice()) {
        LanguageConfig* language = Language();
        ShowToast(language ? language->GetFormatString(20000137, character->GetSkillPointPrice()).c_str() : "");
        return;
    }
    if (CharacterMessageProcesser* requests = Requests()) {
        requests->RequestBuySkillPoint();
    }
}
