/*
 * Looks up the window's widgets by path, draws the selected hero with its rune positions, and
 * turns clicks into redraws, window switches or an open request. Widgets have to be found before
 * they are bound, initialised or drawn, and OnOpened then shows the first hero. Avatar clicks and
 * paging meet in ShowHero, which resets the selection and redraws through ShowHeroRunes and
 * SelectRunePosition. ShowHeroRunes leaves each position's rune ids on its button, and
 * OnRuneSlotClicked reads them back from there. m_selectedHero and m_selectedPosition are the
 * shared state: the property list, the refresh notification, the refresh window and the open
 * request all work from them.
 */
#include "RuneController.h"

#include <cstdio>
#include <cstring>

#include "BWBundle.h"
#include "BWFormat.h"
#include "BWUIAtlasLabel.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMCommon.h"
#include "EMFadeToEx.h"
#include "EMRepeat.h"
#include "EMSequence.h"
#include "EMTextureCache.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "Network.h"
#include "NewbieGuideManager.h"
#include "RuneConfig.h"
#include "RuneData.h"
#include "RuneMessageProcesser.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUITableView;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kWindowName = "RuneWnd";
// The path strings are built from one another. Within one source file such objects are initialised
// in the order they are written, so kFrame has to stay above kWindows, and kWindows above the
// paths that extend it.
const std::string kFrame = "RuneWnd/RuneFrame/";
const std::string kWindows = kFrame + "PanelWindows/";
const std::string kSurfacePath = kWindows + "LeftPanel/PanelHeroSurface/";
const std::string kRightTop = kWindows + "RightRunePanel/PanelRightTop/";
const std::string kBottom = kWindows + "RightRunePanel/PanelRightBottom";
const std::string kBottomOpen = kWindows + "RightRunePanel/PanelRightBottomOpenRune";
const char* const kRuleContent = "<img src='rune_rule_pic.png'></img>";
constexpr float kRuneSide = 80.0f;
constexpr float kLockWidth = 132.0f;
constexpr float kLockHeight = 130.0f;

template <class T>
T* At(const std::string& path)
{
    return FindWidgetAs<T>(path.c_str());
}

// The index goes in twice, once for the enclosing panel and once for the widget:
// "BtnChangeRuneSelect" with i = 2 gives prefix + "PanelRune2/BtnChangeRuneSelect2". The tail
// holds 63 characters; snprintf cuts a longer one silently, and the path would then name another
// widget or none.
std::string Indexed(const std::string& prefix, const char* name, int i)
{
    char tail[64];
    std::snprintf(tail, sizeof(tail), "PanelRune%d/%s%d", i, name, i);
    return prefix + tail;
}

RuneData* Runes()
{
    return DynamicData::GetInstance()->GetData<RuneData>();
}

RuneConfig* RuneTable()
{
    return GameConfig::GetInstance()->GetConfig<RuneConfig>();
}

CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

LanguageConfig* Texts()
{
    return GameConfig::GetInstance()->GetConfig<LanguageConfig>();
}

// The picture again at the widget's own size, so that the sprite takes the layout's size.
void SetPicture(BWUIWidget* widget, const std::string& file)
{
    if (!widget) {
        return;
    }
    SetWidgetImage(widget, file);
    widget->SetSize(widget->GetSize());
}

// "dscp" + the extra text: what the detail and the list show of a rune.
std::string RuneText(const RuneRow& row, unsigned int extraId)
{
    std::string text = row.dscp;
    AppendRuneExtraText(extraId, row.rune_class, text);
    return text;
}

// runeClass must be 1..8, which the caller checks first: class 3 reads levels[2], that is
// class_to_lv_3, while class 0 would wrap round in the unsigned subtraction and read far outside
// the array.
unsigned int ClassLevel(const RuneExtraRow& row, unsigned int runeClass)
{
    const unsigned int levels[] = { row.class_to_lv_1, row.class_to_lv_2, row.class_to_lv_3, row.class_to_lv_4,
                                    row.class_to_lv_5, row.class_to_lv_6, row.class_to_lv_7, row.class_to_lv_8 };
    return levels[runeClass - 1];
}

} // namespace

void AppendRuneExtraText(unsigned int extraId, unsigned int runeClass, std::string& text)
{
    RuneConfig* table = RuneTable();
    const RuneExtraRow* row = table ? table->GetRuneExtra(extraId) : nullptr;
    if (!row) {
        return;
    }
    text += "<br/>";
    if (runeClass < 1 || runeClass > 8) {
        text += row->dscp;
        return;
    }
    const ember::brightwork::BWFormatArg arg = ember::brightwork::BWMakeFormatArg(ClassLevel(*row, runeClass));
    // A growing buffer: the walker cuts at its capacity, so a text that filled it is formatted again
    // into twice the room.
    std::vector<char> buffer(256);
    size_t length = 0;
    int faults = 0;
    for (;;) {
        faults = ember::brightwork::BWFormatWalk(buffer.data(), buffer.size(), row->dscp.c_str(), &arg, 1, &length);
        // A length that reaches the last usable byte counts as filled, because it cannot be told
        // from a cut text. With 256 bytes, 254 characters end the loop, while 255 or more lead to
        // a second pass with 512. At 1 MiB the loop stops whatever the length, so a broken text
        // cannot make the buffer grow without end.
        if (length + 1 < buffer.size() || buffer.size() >= (1u << 20)) {
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // faults holds the result of the last pass only, so a mismatch is logged once however often
    // the buffer grew. The text is appended all the same.
    if (faults > 0) {
        ember::EMLog("Rune Extra %u Text Does Not Match Its Level", extraId);
    }
    // The buffer is longer than the text, so the length is given explicitly; strnlen also ends the
    // text at a zero byte should one come earlier.
    text.append(buffer.data(), strnlen(buffer.data(), length));
}

RuneController::RuneController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // This name has to match the one OnNotification compares with, otherwise the window would
    // ignore the refresh.
    AddObserver("on_refresh_rune_panel");
}

// Has to run before the binding, initialising and drawing code, which works on these pointers.
// That code tests them for null, so a widget absent from the layout costs its own function and not
// the whole window.
void RuneController::_FindWidgets()
{
    m_close = At<BWUIWidget>(kFrame + "BtnClose");
    m_avatarTable = At<BWUITableView>(kWindows + "LeftPanel/PanelHeroSelect/HeroAvatarTable");
    m_avatarFormal = At<BWUIWidget>(kWindows + "LeftPanel/PanelHeroSelect/BtnAvatarFormal");
    m_avatarNext = At<BWUIWidget>(kWindows + "LeftPanel/PanelHeroSelect/BtnAvatarNext");
    m_surface = At<BWUIWidget>(kSurfacePath + "PanelSurface");
    m_professionIcon = At<BWUIWidget>(kSurfacePath + "PanelSurfaceProfession/PanelSurfaceProfessionIcon");
    m_name = At<BWUIRichLabel>(kSurfacePath + "RichLabelSurfaceName");
    m_level = At<BWUIAtlasLabel>(kSurfacePath + "AtlasLabelSurfaceLevel");
    m_turnToProperty = At<BWUIWidget>(kSurfacePath + "BtnTurnToProperty");
    m_runePanel = At<BWUIWidget>(kWindows + "RightRunePanel");
    m_propertyPanel = At<BWUIWidget>(kWindows + "RightPropertyPanel");
    m_turnToRune = At<BWUIWidget>(kWindows + "RightPropertyPanel/BtnTurnToRune");
    m_propertyTable = At<BWUITableView>(kWindows + "RightPropertyPanel/RunePropertyTable");
    for (int i = 0; i < kPositions; ++i) {
        m_runeSurfaces[i] = At<BWUIWidget>(Indexed(kRightTop, "PanelRuneSurface", i));
        m_runeButtons[i] = At<BWUIWidget>(Indexed(kRightTop, "BtnChangeRuneSelect", i));
    }
    // The two bottom panels stand for the same place: SelectRunePosition shows one and hides the
    // other, depending on whether the selected position still has to be opened.
    m_bottom = At<BWUIWidget>(kBottom);
    m_selectSurface = At<BWUIWidget>(kBottom + "/PanelSelectRune/PanelSelectRuneSurface");
    m_runeName = At<BWUIRichLabel>(kBottom + "/RichLabelRuneName");
    m_runeProperty = At<BWUIRichLabel>(kBottom + "/RichLabelRuneProperty");
    m_refresh = At<BWUIWidget>(kBottom + "/BtnRefreshRune");
    m_bottomOpen = At<BWUIWidget>(kBottomOpen);
    m_openTitle = At<BWUIRichLabel>(kBottomOpen + "/RichLabelOpenTitle");
    m_openSilver = At<BWUIRichLabel>(kBottomOpen + "/RichLabelOpenResCondi");
    m_openSeal = At<BWUIRichLabel>(kBottomOpen + "/RichLabelOpenPropCondi");
    m_openLevel = At<BWUIRichLabel>(kBottomOpen + "/RichLabelOpenHeroLvCondi");
    m_openPos = At<BWUIWidget>(kBottomOpen + "/BtnOpenRunePos");
    m_rule = At<BWUIWidget>(kWindows + "RightRunePanel/RuneRule");
    m_pageFormal = At<BWUIWidget>(kFrame + "BtnPageFormal");
    m_pageNext = At<BWUIWidget>(kFrame + "BtnPageNext");
    m_pageFormalPic = At<BWUIWidget>(kFrame + "PanelPageFormalPic");
    m_pageNextPic = At<BWUIWidget>(kFrame + "PanelPageNextPic");
    m_windows = At<BWUIWidget>(kFrame + "PanelWindows");
}

void RuneController::_BindWidgetEvents()
{
    // The handlers are member function pointers, so the wedge needs the object to call them on.
    m_wedge.SetOwner(this);
    struct Binding
    {
        BWUIWidget* widget;
        void (RuneController::*handler)(ember::brightwork::BWUIEvent*);
    };
    const Binding bindings[] = {
        { m_close, &RuneController::OnClose },
        { m_turnToProperty, &RuneController::OnTurnToProperty },
        { m_turnToRune, &RuneController::OnTurnToRune },
        { m_refresh, &RuneController::OnRefreshRuneClicked },
        { m_openPos, &RuneController::OnOpenRunePosClicked },
        { m_pageFormal, &RuneController::OnPageFormalClicked },
        { m_pageNext, &RuneController::OnPageNextClicked },
        { m_rule, &RuneController::OnRuleClicked },
    };
    for (const Binding& b : bindings) {
        if (b.widget) {
            m_wedge.AddEventHandler(b.widget, EventType::Click, b.handler);
        }
    }
    // The position buttons share one handler, which tells them apart by the values ShowHeroRunes
    // stores on them. The avatar buttons are missing here because they live in table cells and are
    // bound in FillAvatarCell.
    for (BWUIWidget* button : m_runeButtons) {
        if (button) {
            m_wedge.AddEventHandler(button, EventType::Click, &RuneController::OnRuneSlotClicked);
        }
    }
}

void RuneController::_OnInit()
{
    // Both tables use this object as their data source; GetCellCount and GetCell tell them apart
    // by comparing the table pointer.
    if (m_avatarTable) {
        m_avatarTable->SetDataSource(this);
    }
    if (m_propertyTable) {
        m_propertyTable->SetDataSource(this);
    }
    for (BWUIWidget* arrow : { m_pageFormalPic, m_pageNextPic }) {
        if (arrow) {
            // The two fades run one after the other and repeat for ever, so the page arrows keep
            // pulsing between 100 and 255.
            arrow->runAction(ember::EMRepeatForever::create(ember::EMSequence::createPair(
                ember::EMFadeToEx::create(1.0f, 100), ember::EMFadeToEx::create(1.0f, 255))));
        }
    }
    const std::string star = kSurfacePath + "PanelSurfaceStar/PanelSurfaceStar";
    // Emptied first so that a second initialisation does not append a second set. Widgets that
    // were not found are pushed as null on purpose: the index carries the meaning, with m_stars[0]
    // for star 1 and m_selects[i] for position i.
    m_stars.clear();
    m_selects.clear();
    for (int k = 1; k <= 5; ++k) {
        m_stars.push_back(At<BWUIWidget>(star + std::to_string(k)));
    }
    for (int i = 0; i < kPositions; ++i) {
        m_selects.push_back(At<BWUIWidget>(Indexed(kRightTop, "PanelRuneSelect", i)));
    }
    // Kept hidden until OnOpened has drawn the first hero, so that the bare layout does not show.
    for (BWUIWidget* w : { m_windows, m_pageFormalPic, m_pageNextPic }) {
        if (w) {
            w->SetVisible(false);
        }
    }
}

void RuneController::OnOpened()
{
    if (m_avatarTable) {
        m_avatarTable->ReloadData(false);
    }
    // The anchor is put in the middle so that the half turn goes round the widget's centre and not
    // round a corner.
    for (BWUIWidget* w : { m_avatarFormal, m_pageFormalPic }) {
        if (w) {
            w->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
            w->setRotation(180.0f);
        }
    }
    // Both start hidden; ShowHero below brings up the right one through SelectRunePosition.
    // Without a hero neither appears.
    for (BWUIWidget* w : { m_bottom, m_bottomOpen }) {
        if (w) {
            w->SetVisible(false);
        }
    }
    CharacterData* character = Characters();
    // The count is tested first because front() on an empty list is undefined. ShowHero leaves
    // m_pagedIndex alone; in a new controller it is 0, which is this hero's index, so the
    // next-page button goes on to index 1.
    if (character && character->GetHeroCount() > 0) {
        const Hero& first = character->GetHeroes().front();
        ShowHero(first.GetDbId(), first.GetCfgId());
    }
    for (BWUIWidget* w : { m_windows, m_pageFormalPic, m_pageNextPic }) {
        if (w) {
            w->SetVisible(true);
        }
    }
    GuideOnOpened();
}

// Called at the end of OnOpened, when the panels are visible. All the conditions have to hold
// together, so in any other guide state opening the window leaves the guide untouched.
void RuneController::GuideOnOpened()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (guide->IsGuideActive() && guide->GetGuideId() == 9 && guide->GetStepId() == 1 && guide->IsStepPending()) {
        guide->ShowDialog(88, 0, 2.0f);
        guide->ShowCurrentStep();
    }
}

void RuneController::_OnDestroy()
{
    // This covers the handlers added later by FillAvatarCell too, since they go through the same
    // wedge; a click must not reach a controller that is being destroyed.
    m_wedge.RemoveAllEventHandlers();
}

void RuneController::OnNotification(const char* name, ember::EMObject*)
{
    if (!name || std::strcmp(name, "on_refresh_rune_panel") != 0) {
        return;
    }
    // Redrawing the positions also renews the rune ids stored on their buttons; without it a later
    // click would bring back the old rune.
    ShowHeroRunes(m_selectedHero);
    RuneData* runes = Runes();
    // The record is looked up again because the data may have changed since the selection. Hero
    // and position stay as they were, so the player remains at the same place; without a record
    // both ids go on as 0.
    const RuneRecord* rune = runes ? runes->FindRune(m_selectedHero, m_selectedPosition) : nullptr;
    SelectRunePosition(m_selectedHero, rune ? rune->runeId : 0, m_selectedPosition, rune ? rune->extraId : 0);
}

int RuneController::GetCellCount(BWUITableView* table)
{
    if (table && table == m_avatarTable) {
        CharacterData* character = Characters();
        return character ? static_cast<int>(character->GetHeroCount()) : 0;
    }
    // Records with runeId 0 are not counted, and FillPropertyCell has to skip the same ones. With
    // runes at positions 0 and 3 and a record with id 0 at position 1, the list has two rows.
    if (table && table == m_propertyTable) {
        RuneData* runes = Runes();
        if (!runes) {
            return 0;
        }
        RuneData::PositionMap map;
        runes->GetHeroRunes(m_selectedHero, map);
        int n = 0;
        for (const auto& kv : map) {
            n += kv.second.runeId != 0 ? 1 : 0;
        }
        return n;
    }
    return 0;
}

BWUIWidget* RuneController::GetCell(BWUITableView* table, int index)
{
    if (!table || (table != m_avatarTable && table != m_propertyTable)) {
        return nullptr;
    }
    BWUIWidget* cell = table->DequeueCell(index);
    if (!cell) {
        return nullptr;
    }
    if (table == m_avatarTable) {
        FillAvatarCell(cell, index);
    } else {
        FillPropertyCell(cell, index);
    }
    return cell;
}

void RuneController::FillAvatarCell(BWUIWidget* cell, int index)
{
    CharacterData* character = Characters();
    // The index is checked against the hero list as it is now, since the indexing below does no
    // check of its own.
    if (!character || index < 0 || static_cast<size_t>(index) >= character->GetHeroCount()) {
        return;
    }
    BWUIWidget* avatar = FindChildAs<BWUIWidget>(cell, "PanelAvatar");
    BWUIWidget* background = FindChildAs<BWUIWidget>(cell, "PanelAvatarBg");
    BWUIWidget* frame = FindChildAs<BWUIWidget>(cell, "PanelAvatarFrame");
    if (!avatar || !background || !frame) {
        return;
    }
    const Hero& hero = character->GetHeroes()[static_cast<size_t>(index)];
    const HeroRow* row = hero.GetHeroConfig();
    SetPicture(avatar, row ? row->avatar : std::string());
    SetWidgetImage(frame, CharacterData::GetHeroFrameFile(hero.GetClass()));
    CharacterData::SetHeroCardBackground(background, hero.GetCfgId(), hero.GetClass());
    // The button carries all that OnAvatarClicked needs: the list index, the config id and the
    // database id, which is cast to signed here and back to unsigned there.
    if (BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "BtnChangeAvatar")) {
        m_wedge.AddEventHandler(button, EventType::Click, &RuneController::OnAvatarClicked);
        button->SetUserIntA(index);
        button->SetUserIntB(static_cast<int>(hero.GetCfgId()));
        button->SetUserInt64B(static_cast<int64_t>(hero.GetDbId()));
    }
    if (BWUIWidget* select = FindChildAs<BWUIWidget>(cell, "PanelAvatarSelect")) {
        select->SetVisible(false);
    }
}

void RuneController::FillPropertyCell(BWUIWidget* cell, int index)
{
    RuneData* runes = Runes();
    RuneConfig* table = RuneTable();
    if (!runes || !table || index < 0) {
        return;
    }
    RuneData::PositionMap map;
    runes->GetHeroRunes(m_selectedHero, map);
    // seen counts only records with a rune, so index means the index-th of those in the map's
    // order and not a position. With runes at 0 and 3 and a record with id 0 at 1, index 1 passes
    // position 0, skips position 1 and draws the rune at position 3.
    int seen = 0;
    for (const auto& kv : map) {
        if (kv.second.runeId == 0) {
            continue;
        }
        if (seen++ != index) {
            continue;
        }
        const RuneRow* row = table->GetRune(kv.second.runeId);
        if (!row) {
            return;
        }
        SetPicture(FindChildAs<BWUIWidget>(cell, "PanelRuneProperty"), row->tex);
        SetLabelText(FindChildAs<BWUIRichLabel>(cell, "RichLabelRunePropertyName"), row->name);
        SetLabelText(FindChildAs<BWUIRichLabel>(cell, "RichLabelRuneDetail"), RuneText(*row, kv.second.extraId));
        return;
    }
}

// Draws the hero's picture, type, name, level and stars on the left, then selects position 0 and
// redraws the right side. If the picture widget, the config row or the hero is missing, it returns
// before anything changes, and the previous hero stays both on screen and selected.
void RuneController::ShowHero(uint64_t heroId, unsigned int cfgId)
{
    CharacterData* character = Characters();
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    const HeroRow* row = heroes ? heroes->GetHero(cfgId) : nullptr;
    const Hero* hero = character ? character->GetHero(heroId) : nullptr;
    if (!m_surface || !row || !hero) {
        return;
    }
    SetPicture(m_surface, row->illustrate);
    SetPicture(m_professionIcon, Hero::TypeIconFile(row->type));
    if (m_name) {
        char text[512];
        ember::brightwork::BWFormat(text, sizeof(text), "<font color=\"FF935d28\">%s</font>", row->name.c_str());
        m_name->SetText(text);
    }
    if (m_level) {
        m_level->SetText(std::to_string(static_cast<int>(hero->GetLevel())).c_str());
    }
    // k starts at 0 while stars count from 1: a hero with 3 stars shows k = 0, 1 and 2, and the
    // other two are hidden, which also clears what a previous hero with more stars left.
    for (size_t k = 0; k < m_stars.size(); ++k) {
        if (m_stars[k]) {
            m_stars[k]->SetVisible(hero->GetStar() >= k + 1);
        }
    }
    if (!m_avatarTable) {
        return;
    }
    for (int i = 0; i < GetCellCount(m_avatarTable); ++i) {
        BWUIWidget* cell = m_avatarTable->CellAtIndex(i);
        if (cell && cell->IsVisible() && FindChildAs<BWUIWidget>(cell, "PanelAvatarSelect")) {
            cell->setScale(1.0f);
        }
    }
    if (m_bottom) {
        m_bottom->SetVisible(false);
    }
    // The position goes back to 0 with every new hero; otherwise a position picked on the previous
    // hero would go into the open request or the refresh window for this one.
    m_selectedHero = heroId;
    m_selectedPosition = 0;
    RuneData* runes = Runes();
    const RuneRecord* first = runes ? runes->FindRune(heroId, 0) : nullptr;
    if (first) {
        SelectRunePosition(heroId, first->runeId, 0, first->extraId);
        ShowHeroRunes(heroId);
        return;
    }
    // Without a rune at position 0 the new hero's positions are drawn all the same: the open
    // request goes to this hero, so the screen must not show the previous one's.
    ShowHeroRunes(heroId);
    SelectRunePosition(heroId, 0, 0, 0);
}

// Redraws the positions of one hero and makes that hero the selected one. It does not touch the
// selection mark or the bottom panels, which belong to SelectRunePosition, so the callers here
// pair the two.
void RuneController::ShowHeroRunes(uint64_t heroId)
{
    m_selectedHero = heroId;
    // All are hidden first and the loop below shows only those that have something to draw. An
    // open position without a record matches neither case and so stays empty.
    for (BWUIWidget* surface : m_runeSurfaces) {
        if (surface) {
            surface->SetVisible(false);
        }
    }
    RuneData* runes = Runes();
    RuneConfig* table = RuneTable();
    RuneData::PositionMap map;
    if (runes) {
        runes->GetHeroRunes(heroId, map);
    }
    for (int i = 0; i < kPositions; ++i) {
        BWUIWidget* surface = m_runeSurfaces[i];
        BWUIWidget* button = m_runeButtons[i];
        const auto found = map.find(static_cast<unsigned int>(i));
        // The button keeps position, rune id, hero and extra id for the click, with 0 for both ids
        // when there is no record. This comes before the surface check so that a position without
        // a picture widget still answers clicks with fresh values.
        if (button) {
            button->SetUserIntA(i);
            button->SetUserIntB(found != map.end() ? static_cast<int>(found->second.runeId) : 0);
            button->SetUserInt64B(static_cast<int64_t>(heroId));
            button->SetUserInt64A(found != map.end() ? static_cast<int64_t>(found->second.extraId) : 0);
        }
        if (!surface) {
            continue;
        }
        if (found != map.end()) {
            const RuneRow* row = table ? table->GetRune(found->second.runeId) : nullptr;
            if (row) {
                surface->SetVisible(true);
                surface->SetSingleSpriteImage(row->tex.c_str());
                // The same widget shows either a rune or the lock, and the two differ in size: 80
                // by 80 against 132 by 130. Each case therefore sets its own size; otherwise a
                // newly opened position would draw its rune at the size of the lock.
                surface->SetSize(kRuneSide, kRuneSide);
                surface->setAnchorPoint(ember::EMCoord(0.0f, 0.0f));
                surface->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
            }
            continue;
        }
        // Only positions without a record get here. A nonzero default_open means that the position
        // has to be opened first, so it gets the lock, as does one without a table row.
        // SelectRunePosition tests the same flag, and the two have to agree, or a locked position
        // would show no opening conditions.
        const RuneSlotRow* slot = table ? table->GetRunePropertyByPos(static_cast<unsigned int>(i)) : nullptr;
        if (!slot || slot->default_open != 0) {
            surface->SetVisible(true);
            surface->SetSingleSpriteImage("rune_lock.png");
            surface->SetSize(kLockWidth, kLockHeight);
            surface->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
            surface->setAnchorPoint(ember::EMCoord(0.0f, 0.0f));
        }
    }
    // The list reads m_selectedHero through GetCellCount and FillPropertyCell, so it may be
    // reloaded only after that member has been set above.
    if (m_propertyTable) {
        m_propertyTable->ReloadData(false);
    }
    // Comes last, when the new pictures are already set: their textures are then in use, and only
    // those no longer needed are dropped.
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

// Marks the position and fills the bottom panel for it. propertyId is the rune's id, the key for
// GetRune. The position is not stored here: the callers in this class set m_selectedPosition
// themselves, and the buttons of the bottom panels act on that member.
void RuneController::SelectRunePosition(uint64_t heroId, unsigned int propertyId, unsigned int position,
                                        unsigned int extraId)
{
    for (size_t k = 0; k < m_selects.size(); ++k) {
        // A position beyond the last index matches no entry and simply clears every mark.
        if (m_selects[k]) {
            m_selects[k]->SetVisible(k == position);
        }
    }
    RuneConfig* table = RuneTable();
    const RuneSlotRow* slot = table ? table->GetRunePropertyByPos(position) : nullptr;
    if (!slot) {
        return;
    }
    RuneData* runes = Runes();
    const RuneRecord* rune = runes ? runes->FindRune(heroId, position) : nullptr;
    // Three cases follow. No record and a nonzero default_open shows the opening conditions and
    // ends here; a record shows its rune; an open position without a record shows the rune panel
    // with its fields blank.
    if (!rune && slot->default_open != 0) {
        if (m_bottom) {
            m_bottom->SetVisible(false);
        }
        if (m_bottomOpen) {
            m_bottomOpen->SetVisible(true);
        }
        if (LanguageConfig* texts = Texts()) {
            SetLabelText(m_openTitle, texts->GetFormatString(kOpenTitleText));
            SetLabelText(m_openSilver, texts->GetFormatString(kSilverText, slot->silver_need));
            SetLabelText(m_openSeal, texts->GetFormatString(kSealText, slot->seal_need));
            SetLabelText(m_openLevel, texts->GetFormatString(kHeroLevelText, slot->hero_lv_need));
        }
        return;
    }
    if (m_bottom) {
        m_bottom->SetVisible(true);
    }
    if (m_bottomOpen) {
        m_bottomOpen->SetVisible(false);
    }
    const RuneRow* row = table->GetRune(propertyId);
    if (row) {
        if (m_selectSurface) {
            m_selectSurface->SetVisible(true);
            SetPicture(m_selectSurface, row->tex);
            m_selectSurface->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
        }
        SetLabelText(m_runeName, row->name);
        SetLabelText(m_runeProperty, RuneText(*row, extraId));
    } else {
        // Without a table row the picture and both texts are cleared, otherwise the rune selected
        // before would still appear to belong to this position.
        if (m_selectSurface) {
            m_selectSurface->SetVisible(false);
        }
        SetLabelText(m_runeName, std::string());
        SetLabelText(m_runeProperty, std::string());
    }
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

void RuneController::OnClose(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
}

void RuneController::OnTurnToProperty(ember::brightwork::BWUIEvent*)
{
    // The two right-hand panels take turns. No reload is needed on the switch, because
    // ShowHeroRunes reloads the property list even while it is hidden.
    if (m_runePanel) {
        m_runePanel->SetVisible(false);
    }
    if (m_propertyPanel) {
        m_propertyPanel->SetVisible(true);
    }
}

void RuneController::OnTurnToRune(ember::brightwork::BWUIEvent*)
{
    if (m_runePanel) {
        m_runePanel->SetVisible(true);
    }
    if (m_propertyPanel) {
        m_propertyPanel->SetVisible(false);
    }
}

void RuneController::OnRuneSlotClicked(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* button = event ? event->GetSender() : nullptr;
    if (!button) {
        return;
    }
    // Stored before the redraw because the refresh and open buttons send this member. The rune and
    // extra ids come from the button as ShowHeroRunes left them, so no lookup is made here.
    m_selectedPosition = static_cast<unsigned int>(button->GetUserIntA());
    SelectRunePosition(m_selectedHero, static_cast<unsigned int>(button->GetUserIntB()), m_selectedPosition,
                       static_cast<unsigned int>(button->GetUserInt64A()));
}

void RuneController::OnRefreshRuneClicked(ember::brightwork::BWUIEvent*)
{
    ember::brightwork::BWUIController* refresh = GameControllerManager::GetInstance()->GetController("RuneRefreshWnd");
    if (!refresh) {
        return;
    }
    // The bundle is created only once the target window is known to exist, and handed over before
    // Open so that the window has its hero and position when it opens.
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt64("select_hero_db_id", m_selectedHero);
    bundle->PutUInt32("select_rune_pos", m_selectedPosition);
    refresh->SetBundle(bundle);
    refresh->Open(ember::brightwork::kBWEffectScale);
}

void RuneController::OnOpenRunePosClicked(ember::brightwork::BWUIEvent*)
{
    // The body is packed by hand: 4 bytes of operation at offset 0, 8 of hero id at 4 and 4 of
    // position at 12, 16 in all. A struct with these fields would usually be padded to 24 bytes.
    // The values go out in the machine's own byte order. Nothing is redrawn here; that is left to
    // the refresh notification.
    uint8_t body[16];
    const uint32_t op = RuneMessageProcesser::kOpOpenSlot;
    std::memcpy(body, &op, 4);
    std::memcpy(body + 4, &m_selectedHero, 8);
    std::memcpy(body + 12, &m_selectedPosition, 4);
    SendMessageEx(RuneMessageProcesser::kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

void RuneController::OnAvatarClicked(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* button = event ? event->GetSender() : nullptr;
    // A zero config id or database id means that the button does not stand for a hero, so the
    // click is dropped.
    if (!button || button->GetUserIntB() == 0 || button->GetUserInt64B() == 0) {
        return;
    }
    // The paging state follows the click, so that the page buttons go on from the clicked hero and
    // not from the last paged one.
    m_pagedIndex = button->GetUserIntA();
    m_pagedCfgId = static_cast<unsigned int>(button->GetUserIntB());
    m_pagedHero = static_cast<uint64_t>(button->GetUserInt64B());
    ShowHero(m_pagedHero, m_pagedCfgId);
}

void RuneController::OnPageFormalClicked(ember::brightwork::BWUIEvent*)
{
    // There is no wrapping round: at index 0 the click does nothing.
    if (m_pagedIndex > 0) {
        PageTo(m_pagedIndex - 1, false);
    }
}

void RuneController::OnPageNextClicked(ember::brightwork::BWUIEvent*)
{
    CharacterData* character = Characters();
    // Stops at the last hero: with 5 heroes and index 4, 5 < 5 fails and nothing moves.
    if (character && static_cast<size_t>(m_pagedIndex + 1) < character->GetHeroCount()) {
        PageTo(m_pagedIndex + 1, true);
    }
}

// Goes to a hero by list index, keeping the paging members, the drawn hero and the avatar list in
// step. The range is checked here as well, so the method does not depend on its callers. Paging
// back calls it without animation and paging forward with it.
void RuneController::PageTo(int index, bool animated)
{
    CharacterData* character = Characters();
    if (!character || index < 0 || static_cast<size_t>(index) >= character->GetHeroCount()) {
        return;
    }
    m_pagedIndex = index;
    const Hero& hero = character->GetHeroes()[static_cast<size_t>(index)];
    m_pagedHero = hero.GetDbId();
    m_pagedCfgId = hero.GetCfgId();
    ShowHero(m_pagedHero, m_pagedCfgId);
    if (m_avatarTable) {
        m_avatarTable->ScrollToIndex(index, animated);
    }
}

void RuneController::OnRuleClicked(ember::brightwork::BWUIEvent*)
{
    // The content is just an image tag, so the rules the player reads are in the picture itself,
    // and changing them means changing that picture.
    BWBundle* bundle = BWBundle::Create();
    bundle->PutString("rule_content", kRuleContent);
    GameControllerManager::GetInstance()->OpenControllerWithEffect("RuleWnd", ember::brightwork::kBWEffectScale, bundle);
}
