/*
 * Turns one skill's level record into titled text sections and feeds them to a grid view as its
 * data source. _FindWidgets must run before _OnInit, which connects the grid. _OnOpenBegin then
 * reads the ids from the bundle, looks up the record and the hero's level, has BuildSections make
 * and measure the sections, and reloads the grid. From there the grid pulls counts, heights and
 * cells out of m_sections through the callbacks at the end, while _OnOpened fills the icon, name
 * and level.
 */
#include "SkillDetailController.h"

#include <cstdio>

#include "BWBundle.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameText.h"
#include "LanguageConfig.h"
#include "RuneData.h"
#include "SkillConfig.h"

using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kFrame = "SkillDetailWnd/SkillDetailFrame/";

template <class T>
T* Find(const char* tail)
{
    return FindWidgetAs<T>((std::string(kFrame) + tail).c_str());
}

} // namespace

// The level counts from 1, so level 1 gives the bare base. An add that is no multiple of 100 is
// printed with one decimal: base 10, add 150, level 3 gives 10 + 2 * 1.5 = "13.0". Otherwise whole
// numbers are used: base 10, add 200, level 4 gives 10 + 2 * 3 = "16". A zero value returns an
// empty string without the prefix, which tells BuildSections to leave it out.
std::string SkillDetailController::FormatSkillValue(unsigned int base, unsigned int add, unsigned int level,
                                                    const std::string& prefix)
{
    char text[32];
    if (add % 100 != 0) {
        const float x = static_cast<float>(base) + static_cast<float>(level - 1) * (static_cast<float>(add) / 100.0f);
        // Written as a negated test so that a value that is not a number would be turned away too.
        if (!(x > 0.0f)) {
            return std::string();
        }
        std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(x));
    } else {
        const unsigned int v = base + (add / 100) * (level - 1);
        if (v == 0) {
            return std::string();
        }
        std::snprintf(text, sizeof(text), "%u", v);
    }
    return prefix + text;
}

void SkillDetailController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    // The button is looked up here and not in _FindWidgets, so binding does not depend on which of
    // the two runs first.
    if (BWUIWidget* close = Find<BWUIWidget>("BtnClose")) {
        m_wedge.AddEventHandler(close, EventType::Click, &SkillDetailController::OnCloseClicked);
    }
}

void SkillDetailController::_FindWidgets()
{
    m_iconFrame = Find<BWUIWidget>("SkillIconFrame");
    m_icon = Find<BWUIWidget>("SkillIconFrame/SkillIcon");
    m_name = Find<BWUIRichLabel>("SkillName");
    m_level = Find<BWUIRichLabel>("SkillLevelFrame/SkillLevelBkg/SkillLevel");
    m_detailView = Find<BWUIGridView>("DetailView");
}

void SkillDetailController::_OnInit()
{
    if (m_detailView) {
        m_detailView->SetDataSource(this);
    }
}

void SkillDetailController::_OnOpenBegin()
{
    ember::brightwork::BWBundle* bundle = GetBundle();
    const uint64_t heroId = bundle ? bundle->GetUInt64("hero_db_id") : 0;
    const unsigned int skillId = bundle ? bundle->GetUInt32("skill_config_id") : 0;
    // Both ids are needed. If either is zero the members keep their values, and a fresh controller
    // then has no skill and builds no sections.
    if (heroId != 0 && skillId != 0) {
        m_heroId = heroId;
        m_skillId = skillId;
        SkillConfig* skills = GameConfig::GetInstance()->GetConfig<SkillConfig>();
        m_skill = skills ? skills->GetSkillLevels(skillId) : nullptr;
        CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
        const HeroSkillEntry* entry = character ? character->GetHeroSkill(heroId, skillId) : nullptr;
        // No entry means the hero lacks the skill; the level 0 stored then is not used for values,
        // as BuildSections takes level 1 instead.
        m_learned = entry != nullptr;
        m_skillLevel = entry ? entry->level : 0;
    }
    // Must come before ReloadData, because the grid reads its counts and heights from m_sections.
    BuildSections();
    if (m_detailView) {
        m_detailView->ReloadData(false);
    }
}

void SkillDetailController::_OnOpened()
{
    if (m_skill) {
        if (m_iconFrame && m_icon) {
            SetWidgetImage(m_icon, m_skill->tex);
        }
        if (m_name) {
            m_name->SetText(m_skill->name.c_str());
        }
    }
    ShowSkillLevel();
}

void SkillDetailController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void SkillDetailController::OnCloseClicked(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("SkillDetailWnd", ember::brightwork::kBWEffectScale);
}

void SkillDetailController::BuildSections()
{
    // Emptied before the skill is tested, so without a record the grid finds no sections rather
    // than old ones.
    m_sections.clear();
    if (!m_skill) {
        return;
    }
    auto add = [this](const std::string& title, const std::string& body) {
        SkillDetailSection section;
        section.title = title;
        section.body = body;
        m_sections.push_back(section);
    };
    if (!m_skill->base_dscp.empty()) {
        add(GameText(20000122), m_skill->base_dscp);
    }
    // A skill not yet learned shows the values it would have at level 1.
    const unsigned int level = m_learned ? m_skillLevel : 1;
    const std::string one = FormatSkillValue(m_skill->base_val_1, m_skill->add_val_1, level, m_skill->add_dscp_1);
    const std::string two = FormatSkillValue(m_skill->base_val_2, m_skill->add_val_2, level, m_skill->add_dscp_2);
    if (!one.empty() && !two.empty()) {
        // The CDATA wrapping makes the rich label take the values as plain text, so a character
        // such as < in a prefix is not read as markup. The line break stays outside it because it
        // has to work as a tag.
        add(GameText(20000123), "<![CDATA[" + one + "]]><br /><![CDATA[" + two + "]]>");
    } else if (!one.empty() || !two.empty()) {
        add(GameText(20000123), "<![CDATA[" + (one.empty() ? two : one) + "]]>");
    }
    if (!m_learned && !m_skill->open_dscp.empty()) {
        // Added only while the skill is not learned, and coloured through markup in the body
        // itself.
        add(GameText(20000124), "<font color=\"FFFF0000\">" + m_skill->open_dscp + "</font>");
    }
    if (m_sections.empty() || !m_detailView) {
        return;
    }
    // An off-screen label with the grid's width lays out each body to find its height, which
    // GetVerticalGridSize later returns. Without this step the sections would keep a height of 0.
    BWUIRichLabel* scratch = BWUIRichLabel::create();
    const ember::EMExtent bounds(m_detailView->GetVerticalGridSize().width, 0);
    scratch->SetLineSpace(10);
    scratch->SetDimensions(bounds, bounds);
    scratch->SetTextAlign(1, 2);
    for (SkillDetailSection& section : m_sections) {
        if (section.body.empty()) {
            continue;
        }
        // Must equal the body size that GetCell sets, or the measured height will not match the
        // text drawn.
        scratch->SetFontSize(20);
        scratch->SetText(section.body.c_str());
        section.bodyHeight = scratch->GetSize().height;
    }
}

void SkillDetailController::ShowSkillLevel()
{
    if (!m_level) {
        return;
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    if (!m_learned) {
        m_level->SetText(GameText(20000022).c_str());
        return;
    }
    RuneData* runes = DynamicData::GetInstance()->GetData<RuneData>();
    // Runes add to the shown level as a separate part: a bonus of 3 gives the suffix " + 3", and a
    // bonus of 0 gives none. The stored skill level itself is not changed.
    const unsigned int bonus = runes && m_heroId && m_skillId ? runes->ComputeHeroRuneBonus(m_heroId, m_skillId) : 0;
    std::string suffix;
    if (bonus != 0) {
        char text[24];
        std::snprintf(text, sizeof(text), " + %u", bonus);
        suffix = text;
    }
    m_level->SetText(language ? language->GetFormatString(20000143, m_skillLevel, suffix).c_str() : "");
}

int SkillDetailController::GetSectionCount(BWUIGridView* grid)
{
    return grid == m_detailView ? static_cast<int>(m_sections.size()) : 0;
}

// Each section is one body cell; its title comes on top of that through HasSectionTitle.
int SkillDetailController::GetCellCount(BWUIGridView* grid, int)
{
    return grid == m_detailView ? 1 : 0;
}

ember::EMExtent SkillDetailController::GetVerticalGridSize(BWUIGridView* grid, int section)
{
    // Null is tested apart from the comparison, since a null grid would equal m_detailView when
    // the view was not found.
    if (grid != m_detailView || !grid || section < 0 || static_cast<size_t>(section) >= m_sections.size()) {
        return ember::EMExtent(0, 0);
    }
    return ember::EMExtent(grid->GetVerticalGridSize().width, m_sections[section].bodyHeight);
}

// Serves titles and bodies alike, told apart by isTitle. Size and text are both set on every call,
// so a cell used before carries nothing over.
BWUIWidget* SkillDetailController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                           int indexInSection, bool isTitle)
{
    if (!grid || grid != m_detailView || section < 0 || static_cast<size_t>(section) >= m_sections.size()) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    BWUIRichLabel* label = FindChildAs<BWUIRichLabel>(cell, "DetailLabel");
    if (!label) {
        return cell;
    }
    const SkillDetailSection& entry = m_sections[section];
    label->SetFontSize(isTitle ? 22 : 20);
    label->SetText((isTitle ? entry.title : entry.body).c_str());
    return cell;
}
