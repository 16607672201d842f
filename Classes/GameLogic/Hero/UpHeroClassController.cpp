/*
 * Shows the result of an upgrade as a before and after comparison. m_mode picks the content: 0 is
 * a hero's class, 1 a hero's stars and 2 the player's own level. _FindWidgets gathers the widgets,
 * _OnInit hides the three titles and calls ShowHeroUpgrade or ShowPlayerLevelUp to fill the window
 * from snapshots held in CharacterData, and _OnOpened starts the animations. A click on the window
 * closes it and, depending on the mode, updates the player's level record or shows the backpack's
 * bonus.
 */
#include "UpHeroClassController.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "BaseDataConfig.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMCallFunc.h"
#include "EMActionInterval.h"
#include "EMRepeat.h"
#include "EMRotateTo.h"
#include "EMScaleTo.h"
#include "EMSequence.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "HeroConfig.h"
#include "GameText.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "NewbieGuideManager.h"
#include "SkillConfig.h"

using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kFrame = "UpHeroClassWnd/UpHeroClassFrame/";
// These stems are joined with "Title", "From" or "To" to form widget names, so their order fixes
// which row of m_rows each label lands in.
const char* const kRowNames[5] = { "Label1", "Label2", "Label3", "Label4", "Label5" };
const char* const kLevelRowNames[4] = { "LabelCharLv", "LabelStrength", "LabelStrengthUp", "LabelHeroLv" };

template <class T>
T* Find(const std::string& tail)
{
    return FindWidgetAs<T>((std::string(kFrame) + tail).c_str());
}

CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

// Accepts null, so a caller can hide a list of widgets without testing each one.
void Show(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

// Copies the value out with memcpy, so its place in the block need not be aligned for an unsigned
// int. The block must hold four bytes from that place on.
unsigned int StatsWord(const CharacterData::StatsBlock& block, size_t at)
{
    unsigned int value = 0;
    std::memcpy(&value, block + at, sizeof(value));
    return value;
}

// "Colour" text of a class record, with its grade when there is one. Colour 1's text is shared with
// the hero name, which formats it with the name alone, so it gets no grade.
std::string ColourText(const HeroClassRow& record)
{
    // Colour 3 takes its name from text 100013 and, with grade 2, is formatted through text
    // 20500144 with the name and the grade. With grade 0 the bare name is returned.
    const std::string colour = GameText(100010 + static_cast<unsigned int>(record.colour));
    if (record.grade == 0) {
        return colour;
    }
    const unsigned int id = 20500141 + static_cast<unsigned int>(record.colour);
    return record.colour == 1 ? GameText(id, colour) : GameText(id, colour, record.grade);
}

} // namespace

const char* UpHeroClassController::PlayerAvatar(unsigned int gender)
{
    // The word is the gender (1 or 2), so testing it against 0 gave both genders one picture.
    return gender == 2 ? "main_avatar_2.png" : "main_avatar_1.png";
}

void UpHeroClassController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    // Looked up by its full name because the window root lies above the kFrame prefix that Find
    // adds.
    if (BWUIWidget* window = FindWidgetAs<BWUIWidget>("UpHeroClassWnd")) {
        m_wedge.AddEventHandler(window, EventType::Click, &UpHeroClassController::OnWindowClicked);
    }
}

// Only collects pointers, and some may stay null when the layout lacks a widget. The methods that
// use them test them first, so a gap shows up there and not here.
void UpHeroClassController::_FindWidgets()
{
    m_wind = Find<BWUIWidget>("AnimationMask/PanelWind");
    m_light = Find<BWUIWidget>("AnimationMask/PanelLightR");
    m_fontCharUp = Find<BWUIWidget>("PanelFontCharUp");
    m_fontColorUp = Find<BWUIWidget>("PanelFontColorUp");
    m_fontStarUp = Find<BWUIWidget>("PanelFontStarUp");
    const std::string mask = "UpHeroWindowMask/";
    m_heroFrom = Find<BWUIWidget>(mask + "HeroFrom");
    m_heroTo = Find<BWUIWidget>(mask + "HeroTo");
    m_arrowBig = Find<BWUIWidget>(mask + "ArrowBig");
    m_changeInfo = Find<BWUIWidget>(mask + "PanelChangeInfo");
    const char* const columns[3] = { "Title", "From", "To" };
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
            // For r = 2 and c = 1 the name is "Label3From". Columns are 0 for the title, 1 for the
            // old value and 2 for the new one throughout.
            m_rows[r][c] = Find<BWUIRichLabel>(mask + "PanelChangeInfo/" + kRowNames[r] + columns[c]);
        }
    }
    for (int i = 0; i < 3; ++i) {
        // The arrows are named 3 to 5 after the rows they stand in, so the arrow for row r is
        // m_smallArrows[r - 3].
        m_smallArrows[i] = Find<BWUIWidget>(mask + "PanelChangeInfo/ArrowSmall" + std::to_string(i + 3));
    }
    for (int i = 0; i < 4; ++i) {
        m_lines[i] = Find<BWUIWidget>(mask + "PanelLine/PanelLine" + std::to_string(i + 1));
    }
    m_skillPanel = Find<BWUIWidget>(mask + "SkillPanel");
    m_skillIcon = Find<BWUIWidget>(mask + "SkillPanel/SkillIcon");
    m_skillTitle = Find<BWUIRichLabel>(mask + "SkillPanel/LabelSkillTitle");
    m_skillDesc = Find<BWUIRichLabel>(mask + "SkillPanel/LabelSkillDesc");
    m_charInfo = Find<BWUIWidget>(mask + "CharInfo");
    m_charAvatar = Find<BWUIWidget>(mask + "CharInfo/AvatarBg/HeroAvatar");
    m_changeInfo2 = Find<BWUIWidget>(mask + "PanelChangeInfo2");
    for (int r = 0; r < 4; ++r) {
        m_levelRows[r][0] = Find<BWUIRichLabel>(mask + "PanelChangeInfo2/" + kLevelRowNames[r] + "From");
        m_levelRows[r][1] = Find<BWUIRichLabel>(mask + "PanelChangeInfo2/" + kLevelRowNames[r] + "To");
    }
    m_award = Find<BWUIRichLabel>(mask + "PanelChangeInfo2/LabelAward");
}

void UpHeroClassController::_OnInit()
{
    // All three titles are required. Past this test ShowHeroUpgrade and ShowPlayerLevelUp use them
    // without testing again, so neither should be called without it.
    if (!m_fontCharUp || !m_fontColorUp || !m_fontStarUp) {
        return;
    }
    for (BWUIWidget* title : { m_fontCharUp, m_fontColorUp, m_fontStarUp }) {
        // Each title starts hidden and squeezed to 0.3 of its width. The method chosen below
        // reveals the right one, and PlayOpenEffect stretches it to full width.
        title->SetVisible(false);
        title->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
        title->setScaleX(0.3f);
        title->setScaleY(1.0f);
    }
    if (m_light) {
        m_light->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
    }
    if (m_mode == 2) {
        ShowPlayerLevelUp();
    } else if (m_mode == 0 || m_mode == 1) {
        ShowHeroUpgrade();
    }
}

// Rows count from 1 here, matching the label names, while m_rows counts from 0. A missing label is
// passed over.
void UpHeroClassController::SetRow(int row, int column, const std::string& text)
{
    if (BWUIRichLabel* label = GetRowLabel(row, column)) {
        label->SetText(text.c_str());
    }
}

// Fills the window for modes 0 and 1. It first checks every widget it will touch, then sets the
// layout, and last writes the values, so missing data can leave a laid out window without numbers
// but does not lead to a null widget in the code below.
void UpHeroClassController::ShowHeroUpgrade()
{
    if (!m_heroFrom || !m_heroTo || !m_arrowBig || !m_changeInfo || !m_skillPanel || !m_skillIcon || !m_skillTitle ||
        !m_skillDesc || !m_charInfo || !m_charAvatar || !m_changeInfo2) {
        return;
    }
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (!m_rows[r][c]) {
                return;
            }
        }
    }
    for (BWUIWidget* w : m_smallArrows) {
        if (!w) {
            return;
        }
    }
    for (BWUIWidget* w : m_lines) {
        if (!w) {
            return;
        }
    }
    m_fontCharUp->SetVisible(false);
    for (BWUIWidget* line : m_lines) {
        line->SetVisible(true);
    }
    const bool starMode = m_mode == 1;
    m_fontColorUp->SetVisible(!starMode);
    m_fontStarUp->SetVisible(starMode);
    // One title id per row, in row order; the two modes share the one for row 2.
    const unsigned int starTitles[5] = { 20500138, 20500152, 20500153, 20500154, 20500155 };
    const unsigned int classTitles[5] = { 20500137, 20500152, 20500133, 20500135, 20500134 };
    for (int r = 0; r < 5; ++r) {
        SetRow(r + 1, 0, GameText(starMode ? starTitles[r] : classTitles[r]));
    }
    // Rows 3 to 5 and their arrows are switched on here because the skill panel further down may
    // hide them again.
    for (int r = 3; r <= 5; ++r) {
        for (int c = 0; c < 3; ++c) {
            GetRowLabel(r, c)->SetVisible(true);
        }
        m_smallArrows[r - 3]->SetVisible(true);
    }
    // These two belong to the player level layout, and the skill panel stays hidden until a new
    // skill is found.
    m_charInfo->SetVisible(false);
    m_changeInfo2->SetVisible(false);
    m_skillPanel->SetVisible(false);
    m_heroFrom->SetVisible(true);
    m_heroTo->SetVisible(true);
    m_arrowBig->SetVisible(true);
    m_changeInfo->SetVisible(true);

    CharacterData* character = Characters();
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    if (!character || !heroes) {
        return;
    }
    // Two snapshots of the same hero, from before and after the upgrade. Places 8, 20, 24 and 36
    // give the config id, star, class and combat value; the first three serve as keys into the
    // hero tables.
    const CharacterData::StatsBlock& oldStats = character->GetUpgradeOldStats();
    const CharacterData::StatsBlock& newStats = character->GetUpgradeNewStats();
    const unsigned int oldCfg = StatsWord(oldStats, 8), newCfg = StatsWord(newStats, 8);
    const unsigned int oldStar = StatsWord(oldStats, 20), newStar = StatsWord(newStats, 20);
    const unsigned int oldClass = StatsWord(oldStats, 24), newClass = StatsWord(newStats, 24);
    const unsigned int oldCombat = StatsWord(oldStats, 36), newCombat = StatsWord(newStats, 36);
    const HeroRow* oldHero = heroes->GetHero(oldCfg);
    const HeroClassRow* oldClassRow = heroes->GetHeroClass(oldCfg, oldClass);
    const HeroStarRow* oldStarRow = heroes->GetHeroStar(oldCfg, oldStar);
    const HeroRow* newHero = heroes->GetHero(newCfg);
    const HeroClassRow* newClassRow = heroes->GetHeroClass(newCfg, newClass);
    const HeroStarRow* newStarRow = heroes->GetHeroStar(newCfg, newStar);
    // All six rows are required before anything is written to the cards, so the window does not
    // show one hero filled in and the other blank.
    if (!oldHero || !oldClassRow || !oldStarRow || !newHero || !newClassRow || !newStarRow) {
        return;
    }
    SetWidgetImage(m_heroFrom->FindWidgetByName("HeroAvatar"), oldHero->avatar);
    SetWidgetImage(m_heroTo->FindWidgetByName("HeroAvatar"), newHero->avatar);
    // The card pictures follow the class and the star row follows the star count, so each card
    // needs both calls with its own snapshot's values.
    CharacterData::SetHeroCardPictures(oldCfg, oldClass, m_heroFrom->FindWidgetByName("AvatarBg"),
                                       m_heroFrom->FindWidgetByName("ClassLevelPanel"));
    CharacterData::SetHeroCardPictures(newCfg, newClass, m_heroTo->FindWidgetByName("AvatarBg"),
                                       m_heroTo->FindWidgetByName("ClassLevelPanel"));
    LayoutStars(oldCfg, oldStar, m_heroFrom);
    LayoutStars(newCfg, newStar, m_heroTo);

    // The snapshots decide the branch, not m_mode: equal stars mean a class change. The titles
    // above were chosen by m_mode, so the two have to agree for titles and values to match.
    if (oldStar == newStar) {
        SetRow(1, 1, ColourText(*oldClassRow));
        SetRow(1, 2, ColourText(*newClassRow));
        const CharacterData::AttributeList& oldAttrs = character->GetUpgradeOldAttrs();
        const CharacterData::AttributeList& newAttrs = character->GetUpgradeNewAttrs();
        // Both lists must have exactly four pairs, although only the first three are shown. With
        // any other size just the first row is filled.
        if (oldAttrs.size() != 4 || newAttrs.size() != 4) {
            return;
        }
        SetRow(2, 1, GameText(20500162, oldCombat));
        SetRow(2, 2, GameText(20500162, newCombat));
        // Pairs 0, 1 and 2 go to rows 3, 5 and 4.
        const int rowOfPair[3] = { 3, 5, 4 };
        for (int p = 0; p < 3; ++p) {
            // A pair's two parts are shown as one total: 120 and 30 appear as 150.
            SetRow(rowOfPair[p], 1, GameText(20500161, static_cast<double>(oldAttrs[p].first + oldAttrs[p].second)));
            SetRow(rowOfPair[p], 2, GameText(20500161, static_cast<double>(newAttrs[p].first + newAttrs[p].second)));
        }
        SkillConfig* skills = GameConfig::GetInstance()->GetConfig<SkillConfig>();
        // A skill id of 0 means the new class brings no skill. Then the three attribute rows stay
        // as they are and the method is done.
        const SkillLevelRow* skill =
            skills && newClassRow->skill_id != 0 ? skills->GetSkillLevels(newClassRow->skill_id) : nullptr;
        if (!skill) {
            return;
        }
        // The skill panel takes the place of rows 3 to 5, so their labels, their arrows and the
        // last dividing line are hidden. The rows for class and combat value remain above it.
        for (int r = 3; r <= 5; ++r) {
            for (int c = 0; c < 3; ++c) {
                GetRowLabel(r, c)->SetVisible(false);
            }
            m_smallArrows[r - 3]->SetVisible(false);
        }
        m_skillTitle->SetText(GameText(20500151, skill->name).c_str());
        m_skillDesc->SetText(skill->base_dscp.c_str());
        SetWidgetImage(m_skillIcon, skill->tex);
        m_skillPanel->SetVisible(true);
        m_lines[3]->SetVisible(false);
        return;
    }
    // Reached only when the star count changed. The rows show growth values from the star table
    // rather than attribute totals.
    SetRow(1, 1, GameText(20500139, oldStar));
    SetRow(1, 2, GameText(20500139, newStar));
    SetRow(2, 1, GameText(20500162, oldCombat));
    SetRow(2, 2, GameText(20500162, newCombat));
    SetRow(3, 1, GameText(20500161, static_cast<double>(oldStarRow->grow_pow)));
    SetRow(4, 1, GameText(20500161, static_cast<double>(oldStarRow->grow_wit)));
    SetRow(5, 1, GameText(20500161, static_cast<double>(oldStarRow->grow_agi)));
    // The new column gets the value and the gain together: growth rising from 12 to 15 passes 15
    // and 3 to the text.
    SetRow(3, 2, GameText(20500156, static_cast<double>(newStarRow->grow_pow),
                        static_cast<double>(newStarRow->grow_pow - oldStarRow->grow_pow)));
    SetRow(4, 2, GameText(20500157, static_cast<double>(newStarRow->grow_wit),
                        static_cast<double>(newStarRow->grow_wit - oldStarRow->grow_wit)));
    SetRow(5, 2, GameText(20500158, static_cast<double>(newStarRow->grow_agi),
                        static_cast<double>(newStarRow->grow_agi - oldStarRow->grow_agi)));
}

// Shows n stars centred in the card. The stars are first all hidden, so a panel laid out before
// with more stars leaves none behind.
void UpHeroClassController::LayoutStars(unsigned int cfgId, unsigned int n, BWUIWidget* panel)
{
    // The table's own loaded flag is set by the client debug table alone: the hero's row is what
    // tells that the hero table holds its stars.
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    // An id of 0 or an unknown hero leaves the panel as it was, old stars included.
    if (cfgId == 0 || !panel || !heroes || !heroes->GetHero(cfgId)) {
        return;
    }
    BWUIImageView* background = dynamic_cast<BWUIImageView*>(panel->FindWidgetByName("HeroStarBkg"));
    if (background) {
        background->SetVisible(false);
    }
    std::vector<BWUIImageView*> stars;
    // Star widgets are named from "Star0" up to the hero's maximum. The search stops at the first
    // gap, so stars after a missing one are not used.
    for (unsigned int i = 0; i < heroes->GetMaxStar(cfgId); ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "Star%u", i);
        BWUIImageView* star = dynamic_cast<BWUIImageView*>(panel->FindWidgetByName(name));
        if (!star) {
            break;
        }
        star->SetVisible(false);
        stars.push_back(star);
    }
    // With no stars to show, the background stays hidden as well.
    if (stars.empty() || n == 0) {
        return;
    }
    // All stars are taken to be as wide as the first one.
    const float w = stars[0]->GetSize().width;
    BWUIWidget* parent = stars[0]->GetParentWidget();
    const float parentWidth = parent ? parent->GetSize().width : 0.0f;
    for (size_t i = 0; i < n && i < stars.size(); ++i) {
        // The group of n stars is centred in the parent, and the anchor term moves each star from
        // its left edge to its anchor. With w = 20, a parent 200 wide, n = 3 and an anchor of 0.5,
        // the offsets are 10 + 70 = 80, then 100 and 120.
        stars[i]->SetOffsetLeft(w * stars[i]->getAnchorPoint().x + (parentWidth - w * n) / 2 + w * i);
        stars[i]->SetVisible(true);
    }
    if (background) {
        background->SetVisible(true);
    }
}

// Fills the window for mode 2. As in ShowHeroUpgrade the widgets are tested first, so a gap in the
// layout stops it before the sound plays.
void UpHeroClassController::ShowPlayerLevelUp()
{
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    if (!m_charInfo || !m_charAvatar || !m_changeInfo || !m_changeInfo2 || !m_award || !m_heroFrom || !m_heroTo ||
        !m_arrowBig || !base) {
        return;
    }
    for (auto& row : m_levelRows) {
        if (!row[0] || !row[1]) {
            return;
        }
    }
    const char* sound = base->GetString("DEFAULT_UPGRADE_EFFECT", "");
    // A null or empty sound name plays nothing.
    if (sound && *sound) {
        PlayEffect(sound, false);
    }
    m_fontCharUp->SetVisible(true);
    // Goes through Show because the skill panel has not been tested in this method and may be
    // null.
    for (BWUIWidget* w : { m_fontColorUp, m_fontStarUp, m_heroFrom, m_heroTo, m_arrowBig, m_skillPanel, m_changeInfo }) {
        Show(w, false);
    }
    m_charInfo->SetVisible(true);
    m_changeInfo2->SetVisible(true);
    CharacterData* character = Characters();
    // Without character data the window keeps the player layout with its labels untouched, and the
    // pending mark is not cleared here.
    if (!character) {
        return;
    }
    const CharacterData::LevelBlock& before = character->GetPlayerLevelBefore();
    const CharacterData::LevelBlock& after = character->GetPlayerLevelAfter();
    // The face the main screen shows for the player; the gender's picture before the record has one.
    const LeadingActor* actor = CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
    const char* avatar = actor ? actor->GetAvatar() : nullptr;
    // Word 0 of the level block is the gender and picks the fallback picture. The actor's avatar
    // wins when it is neither null nor empty.
    SetWidgetImage(m_charAvatar, avatar && *avatar ? avatar : PlayerAvatar(before[0]));
    for (int r = 0; r < 4; ++r) {
        // Word 0 is taken by the gender, so label row r reads word r + 1: the character level in
        // row 0 comes from word 1 and the last row from word 4.
        m_levelRows[r][0]->SetText(GameText(20500007, before[r + 1]).c_str());
        m_levelRows[r][1]->SetText(GameText(20500007, after[r + 1]).c_str());
    }
    // The level-up has now been put on screen, so it no longer counts as waiting.
    character->SetClassUpPending(false);
}

void UpHeroClassController::_OnOpened()
{
    PlayOpenEffect();
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (guide->GetGuideId() == 1 && guide->GetStepId() == 0) {
        // Moving the step off 0 makes this a one-time greeting: the next opening no longer meets
        // the condition above.
        guide->SetStepId(1000);
        guide->ShowDialog(72, 1, 5.0f);
    }
}

// Starts three effects at once: the turning light, the wind pictures and the stretching title. If
// the wind or the light is missing, none of them starts and the title keeps its squeezed width.
void UpHeroClassController::PlayOpenEffect()
{
    using namespace ember;
    if (!m_fontCharUp || !m_wind || !m_light) {
        return;
    }
    SetWidgetImage(m_wind, "UHC_Wind_1.png");
    // Ninety per five seconds, repeated without end, makes a full turn every 20 seconds.
    m_light->runAction(EMRepeatForever::create(EMRotateBy::create(5.0f, 90.0f)));
    // Reset before the sequence starts, because OnWindStep relies on it to know which picture
    // comes next.
    m_windStep = 0;
    CallFuncSelector step = static_cast<CallFuncSelector>(&UpHeroClassController::OnWindStep);
    // The same callback runs twice, after 0.1 and 0.2 seconds, so picture 1 gives way to 2 and
    // then to 3. The closing nullptr ends the argument list.
    m_wind->runAction(EMSequence::create(EMDelayTime::create(0.1f), EMCallFunc::create(this, step), EMDelayTime::create(0.1f),
                                         EMCallFunc::create(this, step), nullptr));
    // All three titles are stretched although at most one of them is visible, which spares a test
    // of the mode here. Only the width changes, as the height was already 1.0.
    for (BWUIWidget* title : { m_fontCharUp, m_fontStarUp, m_fontColorUp }) {
        if (title) {
            title->runAction(EMScaleTo::create(0.25f, 1.0f, 1.0f));
        }
    }
}

// Takes no argument, so m_windStep tells the first call from the second. Once it reaches 2,
// further calls change nothing and the last picture stays.
void UpHeroClassController::OnWindStep()
{
    if (m_windStep == 0) {
        SetWidgetImage(m_wind, "UHC_Wind_2.png");
        m_windStep = 1;
    } else if (m_windStep == 1) {
        SetWidgetImage(m_wind, "UHC_Wind_3.png");
        m_windStep = 2;
    }
}

void UpHeroClassController::OnWindowClicked(ember::brightwork::BWUIEvent*)
{
    CharacterData* character = Characters();
    // Only the player level mode touches the level record, and only when the character data
    // exists; closing the window does not depend on either.
    if (m_mode == 2 && character) {
        character->SavePlayerLevelBefore();
        character->SetClassUpPending(false);
    }
    GameControllerManager::GetInstance()->CloseControllerWithEffect("UpHeroClassWnd", ember::brightwork::kBWEffectScale);
    // The bonus follows a class upgrade alone and is asked for after the close has been started;
    // modes 1 and 2 end with the close.
    if (m_mode == 0) {
        if (BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>()) {
            backpack->ShowBonus();
        }
    }
}

void UpHeroClassController::_OnDestroy()
{
    // Undoes _BindWidgetEvents, so no click can reach this controller through the wedge once it is
    // being destroyed.
    m_wedge.RemoveAllEventHandlers();
}
