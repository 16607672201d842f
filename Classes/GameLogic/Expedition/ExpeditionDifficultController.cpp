/*
 * Offers three opponents for one map node, one per difficulty, and hands the choice to the
 * formation window. The node id comes in the window's bundle; _OnInit uses it to fetch the
 * opponents into m_opponents, from which the later steps read. The hero grids are loaded as the
 * window begins to open, the texts, stars and buttons once it is open. Index i of the member
 * arrays belongs to difficulty i + 1, with three entries per difficulty in m_stars.
 */
#include "ExpeditionDifficultController.h"

#include <string>
#include <vector>

#include "BWBundle.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char kBkg[] = "ExpeditionDifficultyWnd/ExpeditionDifficultyFrame/ExpeditionDifficultyBkgWnd/";

// The layout numbers its cells from 1, so callers pass the difficulty and not the array index.
template <class T>
T* CellPart(int n, const std::string& tail)
{
    return FindWidgetAs<T>((std::string(kBkg) + "ExpeditionDifficultyCell_" + std::to_string(n) + "/" + tail).c_str());
}

} // namespace

ExpeditionDifficultController::ExpeditionDifficultController(const char* layoutFile, const char* windowId,
                                                             BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

// Unpacks a hero state. The id carries two values, the hero in the low 32 bits and the grade in
// the high 32: 0x0000000300000065 gives hero 101 with grade 3. The field hp supplies the star
// count and mana the health, which FillCard reads in ten-thousandths.
ExpeditionDifficultController::HeroCard ExpeditionDifficultController::CardOf(const ExpeditionHeroState& state)
{
    HeroCard card;
    card.heroId = uint32_t(state.id & 0xFFFFFFFFu);
    card.grade = uint32_t(state.id >> 32);
    card.star = state.hp;
    card.health = state.mana;
    return card;
}

void ExpeditionDifficultController::_FindWidgets()
{
    for (int n = 1; n <= 3; ++n) {
        const int i = n - 1;
        m_grids[i] = CellPart<BWUIGridView>(n, "ExpeditionDifficcultHeroGrid");
        m_avatars[i] = CellPart<BWUIWidget>(n, "Img");
        m_levels[i] = CellPart<BWUIAtlasLabel>(n, "lv_bg/lv");
        m_names[i] = CellPart<BWUIRichLabel>(n, "Name");
        m_powers[i] = CellPart<BWUIRichLabel>(n, "CombatItem");
        m_scores[i] = CellPart<BWUIRichLabel>(n, "ScoreItem");
        for (int s = 0; s < 3; ++s) {
            // Three stars per cell in one flat array: star_3 of cell 2 is entry 1 * 3 + 2 = 5.
            m_stars[i * 3 + s] = CellPart<BWUIWidget>(n, "star_" + std::to_string(s + 1));
        }
        m_fights[i] = CellPart<BWUIButton>(n, "FightBtn");
    }
}

void ExpeditionDifficultController::_BindWidgetEvents()
{
    m_self = this;
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>((std::string(kBkg) + "BtnClose").c_str())) {
        m_wedge.AddEventHandler(close, EventType::Click, &ExpeditionDifficultController::OnClose);
    }
    for (int i = 0; i < 3; ++i) {
        if (m_fights[i]) {
            // The button carries its difficulty, 1 to 3, which OnFight passes on.
            m_fights[i]->SetUserIntB(i + 1);
            m_wedge.AddEventHandler(m_fights[i], EventType::Click, &ExpeditionDifficultController::OnFight);
        }
    }
}

// Id of the map node that the window was opened for, or 0 when there is no bundle.
uint32_t ExpeditionDifficultController::NodeId()
{
    BWBundle* bundle = GetBundle();
    return bundle ? bundle->GetUInt32("copy_node_id") : 0;
}

// The opponents must be in place before the grids are reloaded in _OnOpenBegin, since the cell
// counts come from their hero lists.
void ExpeditionDifficultController::_OnInit()
{
    for (BWUIGridView* grid : m_grids) {
        if (grid) {
            grid->SetDataSource(this);
        }
    }
    if (ExpeditionCopyInfoData* expedition = DynamicData::GetInstance()->GetData<ExpeditionCopyInfoData>()) {
        for (uint32_t n = 1; n <= 3; ++n) {
            m_opponents[n - 1] = expedition->GetEnemy(NodeId(), n);
        }
    }
}

void ExpeditionDifficultController::_OnOpenBegin()
{
    GameController::_OnOpenBegin();
    for (BWUIGridView* grid : m_grids) {
        if (grid) {
            grid->ReloadData(false);
        }
    }
}

void ExpeditionDifficultController::_OnOpened()
{
    GameController::_OnOpened();
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    // One opponent in state 1 closes off those still in state 0: with states 0, 1, 0 the first and
    // third fight buttons are disabled and the second stays usable. With 0, 0, 0 all three can be
    // chosen.
    bool anyFought = false;
    for (const ExpeditionEnemyInfo& opponent : m_opponents) {
        anyFought = anyFought || opponent.state == 1;
    }
    for (int i = 0; i < 3; ++i) {
        const ExpeditionEnemyInfo& opponent = m_opponents[i];
        if (m_avatars[i]) {
            m_avatars[i]->SetSingleSpriteImage(opponent.firstText.c_str(), 0);
        }
        if (m_levels[i]) {
            // The numbers go by position: words[0] is the power, words[1] the score and words[2]
            // the level.
            m_levels[i]->SetText(U32ToString(opponent.words[2]));
        }
        if (m_names[i]) {
            m_names[i]->SetText(opponent.secondText.c_str());
        }
        if (m_powers[i]) {
            m_powers[i]->SetText(language ? language->GetFormatString(20400057u, unsigned(opponent.words[0])).c_str() : "");
        }
        if (m_scores[i]) {
            m_scores[i]->SetText(language ? language->GetFormatString(20400058u, unsigned(opponent.words[1])).c_str() : "");
        }
        // Cell n keeps n stars coloured.
        for (int s = i + 1; s < 3; ++s) {
            SetWidgetGray(m_stars[i * 3 + s], true);
        }
        if (anyFought && opponent.state == 0 && m_fights[i]) {
            m_fights[i]->SetEnabled(false, true, true);
        }
    }
}

void ExpeditionDifficultController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

// Gives the array index of a grid, or -1 if it is not one of the three. The null test matters
// because a grid that was not found is stored as null and would otherwise match.
int ExpeditionDifficultController::GridIndex(BWUIGridView* grid) const
{
    for (int i = 0; i < 3; ++i) {
        if (grid && grid == m_grids[i]) {
            return i;
        }
    }
    return -1;
}

int ExpeditionDifficultController::GetCellCount(BWUIGridView* grid, int)
{
    const int i = GridIndex(grid);
    return i < 0 ? 0 : int(m_opponents[i].heroes.size());
}

BWUIWidget* ExpeditionDifficultController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                                   int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    const int i = GridIndex(grid);
    if (i >= 0) {
        FillCard(cell, m_opponents[i], indexInSection);
    }
    return cell;
}

// Fills one hero card. An index beyond the list, hero id 0 or a hero without a config row ends it
// before anything in the cell is changed.
void ExpeditionDifficultController::FillCard(BWUIWidget* cell, const ExpeditionEnemyInfo& opponent, int index)
{
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    if (!cell || !heroes || index < 0 || size_t(index) >= opponent.heroes.size()) {
        return;
    }
    const HeroCard card = CardOf(opponent.heroes[size_t(index)]);
    auto* avatar = FindChildAs<BWUIImageView>(cell, "HeroAvatar");
    if (card.heroId == 0 || !avatar) {
        return;
    }
    const HeroRow* hero = heroes->GetHero(card.heroId);
    if (!hero) {
        return;
    }
    avatar->SetSingleSpriteImage(hero->avatar.c_str(), 0);
    BWUIWidget* grade = FindChildAs<BWUIWidget>(cell, "ClassLevelPanel");
    BWUIWidget* background = FindChildAs<BWUIWidget>(cell, "AvatarPanel");
    if (!grade || !background || !DynamicData::GetInstance()->GetData<CharacterData>()) {
        return;
    }
    grade->SetSingleSpriteImage(CharacterData::GetHeroFrameFile(card.grade).c_str());
    background->SetSingleSpriteImage(CharacterData::GetHeroBackgroundFile(card.grade).c_str());
    if (auto* starBkg = FindChildAs<BWUIImageView>(cell, "HeroStarBkg")) {
        starBkg->setVisible(false);
    }
    std::vector<BWUIWidget*> stars;
    const unsigned int maxStar = heroes->GetMaxStar(card.heroId);
    // Collects the star widgets by name, Star0 upwards, and stops at the first gap. Each is hidden
    // on the way, so a reused cell does not keep stars of the hero it showed before.
    for (unsigned int s = 0; s < maxStar; ++s) {
        BWUIWidget* star = cell->FindWidgetByName(("Star" + std::to_string(s)).c_str());
        if (!star) {
            break;
        }
        star->setVisible(false);
        stars.push_back(star);
    }
    if (stars.empty() || card.star == 0) {
        return;
    }
    const float w = stars[0]->GetSize().width;
    BWUIWidget* parent = stars[0]->GetParentWidget();
    const float W = parent ? parent->GetSize().width : 0.0f;
    const float s = float(card.star);
    // Centres the row of stars in its parent. With W 100, w 20 and three stars the row begins at
    // (100 - 60) / 2 = 20, so the left edges are 20, 40 and 60; the last term adds the anchor's
    // share of the width.
    for (size_t i = 0; i < stars.size() && i < card.star; ++i) {
        stars[i]->SetOffsetLeft((W - w * s) / 2.0f + w * float(i) + w * stars[i]->getAnchorPoint().x);
        stars[i]->setVisible(true);
    }
    if (auto* health = FindChildAs<BWUIProgressView>(cell, "HpCell")) {
        // Health of 2500 gives 25 percent. The clamp keeps values outside 0 to 10000 within the
        // bar.
        float percent = float(card.health) / 10000.0f * 100.0f;
        percent = percent < 0.0f ? 0.0f : (percent > 100.0f ? 100.0f : percent);
        health->SetPercentage(percent, false);
    }
}

void ExpeditionDifficultController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseController("ExpeditionDifficultyWnd");
}

// Opens the formation window with the node, the difficulty from the button and this window's own
// type id. Nothing happens if that window is not registered or already active.
void ExpeditionDifficultController::OnFight(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    GameControllerManager* screens = GameControllerManager::GetInstance();
    if (!sender || !screens->GetController("FormationWnd") || screens->GetController("FormationWnd")->IsActive()) {
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt32("formation_type", 3);
    bundle->PutUInt32("copy_node_id", NodeId());
    bundle->PutInt32("open_controller_id", kControllerType);
    bundle->PutInt32("copy_difficult", sender->GetUserIntB());
    screens->OpenController("FormationWnd", bundle);
}
