/*
 * Shows one arena opponent in a window whose contents stay hidden until the answer to its request
 * arrives. Opening reads the bundle for the opponent's id and the look-only flag, chooses the
 * buttons and sends the request through the arena processer. The answer comes back as a
 * notification and goes to Fill, which keeps the id and copies of the hero entries, writes the
 * labels and schedules a reload of the hero grid. The grid then calls back for its cells, which
 * are drawn from those copies. The Fight button uses the id that Fill stored, so it depends on a
 * detail having arrived.
 */
#include "ArenaCharDetailController.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "ArenaCommon.h"
#include "ArenaData.h"
#include "ArenaMessageProcesser.h"
#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "HeroConfig.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char kWindows[] = "ArenaCharDetailWnd/ArenaCharDetailFrame/Panel_Windows";
const char kMask[] = "ArenaCharDetailWnd/ArenaCharDetailFrame/Panel_Windows/Panel_Window_Mask";
// Fixed number of cells, whatever the number of heroes received; cells beyond the entries are
// handed out unfilled.
constexpr int kHeroCells = 5;

template <class T>
T* Part(const char* tail)
{
    return FindWidgetAs<T>((std::string(kMask) + "/" + tail).c_str());
}

// Copies the bytes because a byte array has no alignment guarantee for a 32-bit read. The value is
// taken in the machine's own byte order, and `at` may be 12 at most in a 16-byte entry.
uint32_t EntryU32(const ArenaCharDetailController::HeroEntry& entry, size_t at)
{
    uint32_t v;
    std::memcpy(&v, entry.data() + at, 4);
    return v;
}

void Show(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

} // namespace

ArenaCharDetailController::ArenaCharDetailController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // The name must stay equal to the one compared in OnNotification, or the window never gets its
    // detail.
    AddObserver("on_arena_char_detail_back_success");
}

void ArenaCharDetailController::_FindWidgets()
{
    m_mask = FindWidgetAs<BWUIWidget>(kMask);
    m_heroGrid = Part<BWUIGridView>("FormationGridView");
    m_avatar = Part<BWUIPanel>("AvatarPanel/Hero_Avatar");
    m_name = Part<BWUIRichLabel>("RichLabelMainCharName");
    m_level = Part<BWUIRichLabel>("RichLabelMainCharLv");
    m_rank = Part<BWUIRichLabel>("RichLabelMainCharRank");
    m_wins = Part<BWUIRichLabel>("RichLabelMainCharWin");
    m_capacity = Part<BWUIRichLabel>("RichLabelMainCharFightCapacity");
    m_fight = Part<BWUIButton>("BtnFight");
    m_cancel = Part<BWUIButton>("BtnCancel");
    m_cancelMiddle = Part<BWUIButton>("BtnCancelMiddle");
}

void ArenaCharDetailController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    // These paths start at kWindows and not at kMask, because BtnClose lies outside the mask
    // panel.
    const arena::ClickBinding<ArenaCharDetailController> bindings[] = {
        { "BtnClose", &ArenaCharDetailController::OnClose },
        { "Panel_Window_Mask/BtnCancel", &ArenaCharDetailController::OnClose },
        { "Panel_Window_Mask/BtnCancelMiddle", &ArenaCharDetailController::OnClose },
        { "Panel_Window_Mask/BtnFight", &ArenaCharDetailController::OnFight },
    };
    arena::BindClicks(m_wedge, kWindows, bindings);
}

void ArenaCharDetailController::_OnInit()
{
    // Hidden until Fill shows it, so the layout's placeholder contents are not seen while the
    // request is under way.
    Show(m_mask, false);
    if (m_heroGrid) {
        m_heroGrid->SetDataSource(this);
    }
}

void ArenaCharDetailController::_OnOpened()
{
    GameController::_OnOpened();
    BWBundle* bundle = GetBundle();
    // Without a bundle there is no opponent id, so nothing is requested.
    if (!bundle) {
        return;
    }
    // A flag of 1 leaves just the middle cancel button; 0 shows Fight and the ordinary cancel
    // button instead.
    const bool lookOnly = bundle->GetUInt32("only_look") != 0;
    Show(m_fight, !lookOnly);
    Show(m_cancel, !lookOnly);
    Show(m_cancelMiddle, lookOnly);
    if (ArenaMessageProcesser* processer = arena::Processer()) {
        processer->RequestCharDetail(bundle->GetUInt64("challenger_db_id"));
    }
}

void ArenaCharDetailController::_OnDestroy()
{
    m_heroes.clear();
    m_wedge.RemoveAllEventHandlers();
}

void ArenaCharDetailController::OnNotification(const char* name, ember::EMObject* data)
{
    // An answer that comes after the window has closed is ignored. The cast yields null for an
    // object of another type, which Fill accepts.
    if (IsOpened() && name && !std::strcmp(name, "on_arena_char_detail_back_success")) {
        Fill(dynamic_cast<BWBundle*>(data));
    }
}

void ArenaCharDetailController::Fill(BWBundle* detail)
{
    // Comes before the null check, so a failed detail still reveals the panel and its buttons
    // instead of leaving the window blank.
    Show(m_mask, true);
    if (!detail) {
        return;
    }
    // The id and the count are stored before the widget check below, so they are up to date even
    // when a label is missing from the layout.
    m_characterId = detail->GetUInt64("db_id");
    m_heroCount = detail->GetUInt32("hero_num");
    const char* avatar = detail->GetString("avatar");
    const char* nick = detail->GetString("nick");
    const uint32_t level = detail->GetUInt32("lv");
    const uint64_t rank = detail->GetUInt64("rank");
    const uint32_t wins = detail->GetUInt32("win_num");
    const uint32_t capacity = detail->GetUInt32("capacity");
    // Copied, not taken over: the entries stay the processer's, which frees them at its next
    // detail, so a detail that arrives after this screen closed loses nothing and leaks nothing.
    m_heroes.clear();
    for (uint32_t i = 0; i < m_heroCount; ++i) {
        // Large enough for any index: 8 letters, at most 10 digits and the NUL make 19 bytes.
        char key[24];
        std::snprintf(key, sizeof(key), "heroList%u", i);
        const auto* entry = static_cast<const uint8_t*>(detail->GetPointer(key));
        // The first gap ends the list, which also bounds the loop when the count is too large.
        // With a count of 5 and entries 0 to 2 present, m_heroes holds 3.
        if (!entry) {
            break;
        }
        HeroEntry copy;
        // The processer must supply at least kHeroEntrySize readable bytes behind each pointer, as
        // the bundle carries no length.
        std::memcpy(copy.data(), entry, kHeroEntrySize);
        m_heroes.push_back(copy);
    }
    if (!m_avatar || !m_name || !m_level || !m_rank || !m_capacity) {
        return;
    }
    m_avatar->SetRenderType(ember::brightwork::kBWRenderNone);
    arena::SetLooks(m_avatar, avatar ? avatar : "");
    m_avatar->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
    m_name->SetText(nick ? nick : "");
    // The longest text is a 64-bit rank: 20 digits and the NUL.
    char text[32];
    std::snprintf(text, sizeof(text), "%u", level);
    m_level->SetText(text);
    std::snprintf(text, sizeof(text), "%" PRIu64, rank);
    m_rank->SetText(text);
    if (m_wins) {
        std::snprintf(text, sizeof(text), "%u", wins);
        m_wins->SetText(text);
    }
    std::snprintf(text, sizeof(text), "%u", capacity);
    m_capacity->SetText(text);
    if (m_heroGrid) {
        // The entries must be in place by now, since the reload makes the grid ask GetCell for
        // them again.
        m_heroGrid->ReloadDataDelayed(false, 0.05f);
    }
    arena::DropUnusedTextures();
}

int ArenaCharDetailController::GetCellCount(BWUIGridView* grid, int)
{
    return grid && grid == m_heroGrid && DynamicData::GetInstance()->GetData<ArenaData>() ? kHeroCells : 0;
}

BWUIWidget* ArenaCharDetailController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                               int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    // The cell is returned even when no entry belongs to it. With 3 entries, cells 3 and 4 come
    // back as the grid supplied them.
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    // The hero count is the server's; only the entries actually received are shown.
    if (cell && indexInSection >= 0 && uint32_t(indexInSection) < m_heroCount &&
        size_t(indexInSection) < m_heroes.size()) {
        FillHeroCard(cell, m_heroes[size_t(indexInSection)]);
    }
    return cell;
}

void ArenaCharDetailController::FillHeroCard(BWUIWidget* cell, const HeroEntry& entry)
{
    auto* background = FindChildAs<BWUIPanel>(cell, "PanelHeroAvatarBg");
    auto* frame = FindChildAs<BWUIPanel>(cell, "PanelHeroAvatarFrame");
    auto* avatar = FindChildAs<BWUIImageView>(cell, "ImgHeroAvatar");
    if (!background || !frame || !avatar) {
        return;
    }
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    // Offset 0 holds the hero's config id and offset 12 its class; the eight bytes between are not
    // read here.
    const uint32_t configId = EntryU32(entry, 0);
    const uint32_t heroClass = EntryU32(entry, 12);
    const HeroRow* record = heroes ? heroes->GetHero(configId) : nullptr;
    // A hero unknown to the configuration leaves the card untouched, because the picture name
    // comes from its row.
    if (!record) {
        return;
    }
    if (DynamicData::GetInstance()->GetData<CharacterData>()) {
        frame->SetVisible(true);
        arena::SetLooks(frame, CharacterData::GetHeroFrameFile(heroClass).c_str());
        CharacterData::SetHeroCardBackground(background, configId, heroClass);
    }
    avatar->SetRenderType(ember::brightwork::kBWRenderNone);
    arena::SetLooks(avatar, record->avatar.c_str());
    avatar->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
    arena::DropUnusedTextures();
}

void ArenaCharDetailController::OnClose(BWUIEvent*)
{
    Close(1);
}

// MayChallenge reports its own refusals, so a false result needs no message here. The last
// argument, 0, marks a plain challenge and not a revenge.
void ArenaCharDetailController::OnFight(BWUIEvent*)
{
    if (!arena::MayChallenge()) {
        return;
    }
    arena::OpenChallengeFormation(arena::kDetailControllerType, m_characterId, 0);
}
