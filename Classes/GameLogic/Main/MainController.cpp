/*
 * Keeps the main screen's widgets in step with the player's data, the chat, the mails and the
 * unlocked functions. _OnInit records the resting layout and fills the widgets; _OnOpened
 * refreshes the map name, mail count, tips and activity buttons, and OnNotification leads the
 * observed events to the same Refresh methods. The screen is also the chat table's data source and
 * the menu bar's delegate: menu clicks open or close windows and move the newbie guide on, and
 * unlocks show particles. The slot positions and the chat margin must be recorded before
 * LayoutActivityButtons and RefreshChat use them.
 */
#include "MainController.h"

#include <cstdio>
#include <string>

#include "BWBundle.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIImageView.h"
#include "BWUIMenuItem.h"
#include "BWUIFrame.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUIToggleButton.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "ChatData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMParticleSystemQuad.h"
#include "EMRepeat.h"
#include "EMRotateTo.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "LevelExpConfig.h"
#include "MapConfig.h"
#include "MainScreenData.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"
#include "NpcTalkController.h"
#include "TaskData.h"

using ember::EMCoord;
using ember::EMObject;
using ember::EMParticleSystemQuad;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIMenuBar;
using ember::brightwork::BWUIMenuItem;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUITableView;
using ember::brightwork::BWUIToggleButton;
using ember::brightwork::BWUIWidget;

namespace {

constexpr uint32_t kStrengthText = 20500006;
// Menu item identities, equal to the TaskWnd and HeroListWnd entries of kMenuTargets; the icon
// refreshes find their menu items by them.
constexpr uint32_t kIdentityTasks = 256;
constexpr uint32_t kIdentityHeroes = 1;
constexpr uint32_t kIdentityArena = LeadingActor::kArenaSwitch;

// The constructor registers each of these and OnNotification compares against the same strings, so
// a new event needs an entry here and a branch there.
const char* const kObserved[] = {
    "on_map_clicked", "on_character_property_changed", "on_receive_chat_message", "on_main_chat_message_changed",
    "on_func_switch_changed", "on_func_rove_flag_changed", "on_mail_changed", "on_mail_read_time_changed",
    "on_avatar_changed", "on_ng_data_received", "on_arena_red_point", "on_enter_map",
};

// Ties a menu item's identity to the window its click opens or closes.
struct MenuTarget
{
    int identity;
    const char* window;
    // "store_type" = 1 for the store.
    bool storeBundle;
};

// The identities are distinct powers of two. One without an entry, such as 2048, does nothing when
// its unlocked item is clicked.
const MenuTarget kMenuTargets[] = {
    { 1, "HeroListWnd", false },   { 2, "BackPackWnd", false },  { 4, "TalentWnd", false },
    { 8, "RuneWnd", false },       { 16, "EnchantWnd", false },  { 32, "LotteryWnd", false },
    { 64, "StoreWnd", true },      { 128, "SettingWnd", false }, { 256, "TaskWnd", false },
    { 512, "RankWnd", false },     { 1024, "ArenaWnd", false },  { 8192, "ExpeditionCopyWnd", false },
    { 16384, "RankNewWnd", false },
};

// Null while the character manager or the leading actor does not exist yet. HasInstance comes
// first so that asking does not create the manager, and callers must test the result.
LeadingActor* Actor()
{
    return CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
}

// Made on first use, as the guide's records may come before or after the screen opens.
NewbieGuideManager* Guide()
{
    return NewbieGuideManager::GetInstance();
}

LanguageConfig* Language()
{
    return GameConfig::GetInstance()->GetConfig<LanguageConfig>();
}

// Guide g active at step s.
bool GuideAt(NewbieGuideManager* guide, int32_t g, int32_t s)
{
    // Safe to call with a null or inactive guide, as both are tested before the ids are read.
    return guide && guide->IsGuideActive() && guide->GetGuideId() == g && guide->GetStepId() == s;
}

// Ends the guide by clearing its layer when the current step is the last. The guide is not tested
// here, so callers pass one they have already checked.
void Advance(NewbieGuideManager* guide)
{
    if (guide->HasNextStep()) {
        guide->NextStep();
    } else {
        guide->ClearGuideLayer();
    }
}

// A level the table lacks reads a need and a limit of 0, which the bars show full.
LevelExpConfig* LoadedLevels()
{
    return GameConfig::GetInstance()->GetConfig<LevelExpConfig>();
}

void SetButtonPicture(ember::brightwork::BWUIButton* button, const char* picture)
{
    if (button) {
        button->SetSingleSpriteImage(picture);
    }
}

} // namespace

MainController::MainController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    SetResident(true);
    // Observing starts at construction, not at opening, so a notification can come before the
    // screen is set up; the handlers therefore test their widgets and data.
    for (const char* name : kObserved) {
        AddObserver(name);
    }
}

// Covers a particle still held when _OnDestroy has not removed it; after that removal the pointer
// is null and this does nothing.
MainController::~MainController()
{
    RemoveMenuHintParticle();
}

void MainController::_OnInit()
{
    HideChannelButton();
    if (m_menuBar) {
        // The delegate is set before the unlock masks, so any callback the masks cause finds this
        // screen.
        m_menuBar->SetDelegate(this);
        if (LeadingActor* actor = Actor()) {
            const uint64_t flags = actor->GetFuncSwitch();
            // The 64 switch bits go over as a low and a high half: bit 33 alone gives masks 0 and
            // 2.
            m_menuBar->SetUnlockMasksOnce(static_cast<uint32_t>(flags), static_cast<uint32_t>(flags >> 32));
        }
    }
    if (m_chatTable) {
        m_chatTable->SetDataSource(this);
        // Read before the first RefreshChat, which moves this same offset. Every later refresh
        // starts from the value kept here.
        m_initialChatMargin = m_chatTable->GetOffsetBottom();
    }
    // Must be fetched before RefreshChat, which does nothing without it.
    m_chatData = DynamicData::GetInstance()->GetData<ChatData>();
    RefreshChat();
    RefreshAvatar();
    RefreshVipBadge();
    RefreshNick();
    RefreshLevel();
    RefreshMoney();
    RefreshStrength();
    RefreshExp();
    // LayoutActivityButtons places the buttons by these positions, so they are taken once here,
    // before an opening moves any button.
    for (int i = 0; i < kSlotCount; ++i) {
        if (m_slots[i]) {
            m_slotPositions[i] = m_slots[i]->getPosition();
        }
    }
    if (m_autoPath) {
        m_autoPath->SetDelegate(this);
    }
}

void MainController::_OnOpenBegin()
{
    // Each opening starts with the menu unfolded; the test keeps an already unfolded menu from
    // being toggled again.
    if (m_menuBar && !m_menuBar->AreAllGroupsUnfolded()) {
        m_menuBar->OnToggleSelected();
    }
}

void MainController::_OnOpened()
{
    GameController::_OnOpened();
    BWBundle* copy = nullptr;
    BWBundle* own = GetBundle();
    const char* openType = own ? own->GetString("open_type") : nullptr;
    // Only an opening that comes from closing the world map hands its bundle on with the
    // notification; otherwise listeners get null.
    if (openType && std::string(openType) == "close_world_map") {
        // Cloned before the screen's own bundle is dropped on the line after next, since the own
        // pointer may not outlive that.
        copy = BWBundle::Clone(own);
        copy->retain();
        // Cleared so that a later opening without a new bundle does not read the same open_type
        // again.
        SetBundle(nullptr);
    }
    PostNotification("on_main_controller_opened", copy);
    RefreshMapName();
    LayoutActivityButtons();
    RefreshMailCount();
    RefreshAwardIcon();
    StartCopyCircle();
    RefreshHeroTip();
    RefreshArenaTip();
    if (!m_autoPath) {
        return;
    }
    // A walk the guide started before this screen opened keeps its sign.
    if (LeadingActor* actor = Actor()) {
        m_autoPath->SetVisible(actor->IsAutoPathShown());
    }
    // Play is called even if the sign is hidden, so SetAutoPathVisible only has to change
    // visibility. OnAnimationLoaded repeats the call when loading ends later.
    m_autoPath->Play();
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    // A talk that was left pending opens over the main screen as soon as it is up.
    if (character && character->IsNpcTalkPending()) {
        auto* talk = dynamic_cast<NpcTalkController*>(GameControllerManager::GetInstance()->GetController("NpcTalkWnd"));
        if (!talk) {
            return;
        }
        // The bundle goes in before OpenDefault, so the talk window has its data while it opens.
        talk->SetBundle(character->GetPendingNpcTalk());
        talk->OpenDefault();
    }
    if (CharacterMessageProcesser* processer =
            MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()) {
        processer->RequestRedPoints();
    }
    NewbieGuideManager* guide = Guide();
    // If the guide's data has not come yet, nothing is checked here and "on_ng_data_received" runs
    // CheckGuide later.
    if (guide && guide->IsGuideDataReady()) {
        CheckGuide();
    }
}

void MainController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
    if (m_menuHintParticle) {
        if (m_autoPath) {
            m_autoPath->Stop();
        }
        RemoveMenuHintParticle();
    }
}

// Undoes the retain in OnUnlocksPending. It is called from several places, so it must stay
// harmless when no particle is held.
void MainController::RemoveMenuHintParticle()
{
    if (!m_menuHintParticle) {
        return;
    }
    // Detached while this screen's reference still keeps it alive, then released, then set to null
    // so that a second call cannot release it again.
    m_menuHintParticle->removeFromParentAndCleanup(true);
    m_menuHintParticle->release();
    m_menuHintParticle = nullptr;
}

void MainController::OnNotification(const char* name, EMObject* data)
{
    // A null name becomes an empty string, which matches no branch below.
    const std::string n = name ? name : "";
    // Null when the data is missing or of another type; the branches that read flags test it.
    auto* bundle = dynamic_cast<BWBundle*>(data);
    if (n == "on_map_clicked" && m_menuBar) {
        m_menuBar->OnToggleUnselected();
    }
    // One event stands for any changed property, so everything drawn from the character is
    // redrawn. A new level, for instance, also changes the strength limit and the experience
    // needed.
    if (n == "on_character_property_changed") {
        RefreshAvatar();
        RefreshVipBadge();
        RefreshNick();
        RefreshLevel();
        RefreshMoney();
        RefreshStrength();
        RefreshExp();
        RefreshAwardIcon();
        RefreshHeroTip();
    }
    if (n == "on_receive_chat_message" || n == "on_main_chat_message_changed") {
        RefreshChat();
    }
    if (n == "on_func_switch_changed") {
        LayoutActivityButtons();
        if (bundle && m_menuBar) {
            // Here the key holds a full 64-bit mask, while "on_func_rove_flag_changed" below reads
            // the same key as 32 bits. Zero means nothing to unlock.
            const uint64_t flags = bundle->GetUInt64("uRoveFlag");
            if (flags != 0) {
                m_menuBar->UnlockByMask(static_cast<uint32_t>(flags), static_cast<uint32_t>(flags >> 32));
            }
        }
    }
    if (n == "on_func_rove_flag_changed") {
        LayoutActivityButtons();
        if (bundle && m_menuBar) {
            const int32_t bit = bundle->GetInt32("uRoveFlag");
            // Zero and negative values unlock nothing, so the high mask passed below is 0 here: a
            // value of 256 gives masks 256 and 0.
            if (bit > 0) {
                // Widened with its sign, as the 64-bit flags take it.
                const uint64_t flags = static_cast<uint64_t>(static_cast<int64_t>(bit));
                m_menuBar->UnlockByMask(static_cast<uint32_t>(flags), static_cast<uint32_t>(flags >> 32));
            }
        }
    }
    if (n == "on_mail_changed" || n == "on_mail_read_time_changed") {
        RefreshMailCount();
    }
    if (n == "on_avatar_changed") {
        RefreshAvatar();
    }
    if (n == "on_ng_data_received") {
        CheckGuide();
    }
    if (n == "on_arena_red_point") {
        RefreshArenaTip();
    }
    if (n == "on_enter_map") {
        RefreshMapName();
    }
}

void MainController::SetPrayHintVisible(bool on)
{
    if (m_prayHint) {
        m_prayHint->SetVisible(on);
    }
}

void MainController::SetDailySignHintVisible(bool on)
{
    if (m_dailySignHint) {
        m_dailySignHint->SetVisible(on);
    }
}

void MainController::SetActivityHintVisible(bool on)
{
    if (m_activityHint) {
        m_activityHint->SetVisible(on);
    }
}

void MainController::SetAutoPathVisible(bool on)
{
    if (m_autoPath) {
        m_autoPath->SetVisible(on);
    }
}

void MainController::HideChannelButton()
{
    if (m_btnChannelCenter) {
        m_btnChannelCenter->SetSingleSpriteImage("btn_channel_lumo.png");
        m_btnChannelCenter->SetVisible(false);
    }
}

// Without an actor the earlier picture stays, as with the nick and the level.
void MainController::RefreshAvatar()
{
    LeadingActor* actor = Actor();
    if (m_avatar && actor) {
        m_avatar->SetSingleSpriteImage(actor->GetAvatar());
    }
}

void MainController::RefreshVipBadge()
{
    LeadingActor* actor = Actor();
    if (!m_btnVip || !actor) {
        return;
    }
    // The longest name, with a ten-digit level, takes 7 + 10 + 4 characters and the end mark, 22
    // in all, so 30 is enough.
    char picture[30];
    snprintf(picture, sizeof(picture), "mn_vip_%u.png", actor->GetVipLevel());
    SetButtonPicture(m_btnVip, picture);
}

// The name of the map the player stands on (map.xml), so each map a player reaches says where it is;
// a map the table lacks leaves the name empty.
void MainController::RefreshMapName()
{
    if (!m_mapName) {
        return;
    }
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    MapConfig* maps = GameConfig::GetInstance()->GetConfig<MapConfig>();
    const MapRow* row = character && maps ? maps->GetMap(character->GetCurrentMapId()) : nullptr;
    m_mapName->SetText(row ? row->name.c_str() : "");
}

void MainController::RefreshNick()
{
    LeadingActor* actor = Actor();
    if (m_nick && actor) {
        m_nick->SetText(actor->GetName());
    }
}

void MainController::RefreshLevel()
{
    LeadingActor* actor = Actor();
    if (m_level && actor) {
        m_level->SetText(U32ToString(actor->GetLevel()));
    }
}

void MainController::RefreshMoney()
{
    LeadingActor* actor = Actor();
    // Gold and silver are shown together or not at all: a layout with only one of the labels gets
    // neither amount.
    if (!m_gold || !m_silver || !actor) {
        return;
    }
    std::string text;
    U32ToGroupedString(text, actor->GetGold());
    m_gold->SetText(text.c_str());
    U32ToGroupedString(text, actor->GetSilver());
    m_silver->SetText(text.c_str());
}

void MainController::RefreshStrength()
{
    LeadingActor* actor = Actor();
    LevelExpConfig* levels = LoadedLevels();
    if (!m_strengthBar || !m_strengthLabel || !actor || !levels) {
        return;
    }
    const uint32_t limit = levels->GetStrengthLimit(actor->GetLevel());
    const uint32_t strength = actor->GetStrength();
    // A limit of 0 (an unknown level) reads as a full bar rather than a division by zero.
    float percent = 100.0f;
    if (limit != 0) {
        // Converted to float before dividing, as whole numbers would cut the result to 0 below the
        // limit. Strength 30 of 120 gives 25.
        percent = float(strength) / float(limit) * 100.0f;
    }
    // Strength above the limit, say 150 of 120, would give 125 and is held at 100, while the label
    // still shows both real numbers.
    m_strengthBar->SetPercentage(percent < 0 ? 0 : percent > 100 ? 100 : percent, false);
    LanguageConfig* language = Language();
    // The strength goes first and the limit second, so the language text's placeholders must keep
    // that order.
    m_strengthLabel->SetText(language ? language->GetFormatString(kStrengthText, strength, limit).c_str() : "");
}

void MainController::RefreshExp()
{
    LeadingActor* actor = Actor();
    LevelExpConfig* levels = LoadedLevels();
    if (!m_expBar || !actor || !levels) {
        return;
    }
    const uint32_t needed = levels->GetPlayerExp(actor->GetLevel());
    // The bar's visible part runs from 37 to 81; a need of 0 shows it full without dividing.
    float percent = 100.0f;
    if (needed != 0) {
        // Half the needed experience gives 37 + 22 = 59, and exactly the needed amount gives 81.
        // Experience beyond the need can pass 81 and is held at 100 below.
        percent = 37.0f + 44.0f * float(actor->GetExp()) / float(needed);
    }
    m_expBar->SetPercentage(percent < 0 ? 0 : percent > 100 ? 100 : percent, false);
}

void MainController::RefreshMailCount()
{
    if (!m_mailBadge) {
        return;
    }
    // Counted afresh on each call rather than kept here, so the badge cannot drift from the mail
    // data.
    const uint32_t count = MainScreenData::CountUnreadMails();
    if (count == 0) {
        m_mailBadge->SetVisible(false);
        return;
    }
    m_mailBadge->SetVisible(true);
    if (m_mailCount) {
        m_mailCount->SetText(U32ToString(count));
    }
}

// Shows the icon on the menu's task item while a finished task waits. A locked item shows none, so
// OnMenuItemUnlocked calls this again after the unlock.
void MainController::RefreshAwardIcon()
{
    BWUIMenuItem* item = m_menuBar ? m_menuBar->FindMenuItem(kIdentityTasks) : nullptr;
    BWUIPanel* icon = FindChildAs<BWUIPanel>(item, "AwardIcon");
    // The item has no null test of its own: this relies on FindChildAs giving null for a null
    // item, and the item is used below.
    if (!icon) {
        return;
    }
    TaskData* tasks = DynamicData::GetInstance()->GetData<TaskData>();
    icon->SetVisible(tasks && tasks->CountFinishedTasks() != 0 && !item->IsLocked());
}

// Works as RefreshAwardIcon does, with the character's hero hint as the condition, and likewise
// depends on the lock.
void MainController::RefreshHeroTip()
{
    BWUIMenuItem* item = m_menuBar ? m_menuBar->FindMenuItem(kIdentityHeroes) : nullptr;
    BWUIPanel* icon = FindChildAs<BWUIPanel>(item, "HeroTipIcon");
    if (!icon) {
        return;
    }
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    icon->SetVisible(character && character->HasHeroHint() && !item->IsLocked());
}

void MainController::RefreshArenaTip()
{
    BWUIMenuItem* item = m_menuBar ? m_menuBar->FindMenuItem(kIdentityArena) : nullptr;
    BWUIPanel* icon = FindChildAs<BWUIPanel>(item, "tip_icon");
    if (!icon) {
        return;
    }
    // The lock is tested first, so the red point is not looked up for an item that is still
    // locked.
    icon->SetVisible(!item->IsLocked() && MainScreenData::ArenaHasRedPoint());
}

void MainController::StartCopyCircle()
{
    if (!m_copyCircle) {
        return;
    }
    // One turn per 1.3 s however often the screen opens: the earlier turn stops first, and the new
    // one starts upright, so where the ring stands between turns does not follow when it last opened.
    m_copyCircle->stopAllActions();
    m_copyCircle->setRotation(0.0f);
    m_copyCircle->setIgnoreAnchorPointForPosition(false);
    // The ring turns about its anchor point, which lies slightly off the middle in y; the line
    // before makes the position refer to that point too.
    m_copyCircle->setAnchorPoint(EMCoord(0.5f, 0.55f));
    m_copyCircle->runAction(ember::EMRepeatForever::create(ember::EMRotateBy::create(1.3f, 360.0f)));
}

// Packs the buttons into the slots from the first on, leaving no gap. With the activity switch on,
// the activity, sign and pray buttons take slots 0, 1 and 2; with it off, sign and pray move up to
// 0 and 1.
void MainController::LayoutActivityButtons()
{
    LeadingActor* actor = Actor();
    // Without an actor no switch counts as on, so the activity button is hidden.
    const uint64_t flags = actor ? actor->GetFuncSwitch() : 0;
    int next = 0;
    if (m_btnActivity) {
        if (flags & kActivitySwitch) {
            m_btnActivity->setPosition(m_slotPositions[0]);
            m_btnActivity->SetVisible(true);
            next = 1;
        } else {
            m_btnActivity->SetVisible(false);
        }
    }
    if (m_btnDailySign) {
        m_btnDailySign->setPosition(m_slotPositions[next]);
        m_btnDailySign->SetVisible(true);
        ++next;
    }
    // Keeps the index inside m_slotPositions when the buttons before it have used up the slots.
    if (m_btnPray && next < kSlotCount) {
        m_btnPray->setPosition(m_slotPositions[next]);
        m_btnPray->SetVisible(true);
    }
}

void MainController::RefreshChat()
{
    // An emptied list reloads too, so the last line goes once it has expired.
    if (!m_chatTable || !m_chatData) {
        return;
    }
    // Reloading comes first, because the scroll and the content height read below depend on the
    // new rows.
    m_chatTable->ReloadData(true);
    m_chatTable->ScrollToEnd(false);
    // Starts from the recorded margin, not the current one; otherwise each refresh would push the
    // table further.
    float target = m_initialChatMargin;
    const float content = m_chatTable->GetContentHeight();
    const float height = m_chatTable->GetSize().height;
    if (content < height) {
        // Lowers the offset by the unused height when the lines do not fill the table. With a
        // margin of 10, a height of 100 and content of 60, the target is 10 - 40 = -30.
        target -= height - content;
    }
    // An unchanged offset is not set again, which spares needless layout work.
    if (target != m_chatTable->GetOffsetBottom()) {
        m_chatTable->SetOffsetBottom(target);
    }
}

BWUIWidget* MainController::GetCell(BWUITableView* table, int index)
{
    if (!table) {
        return nullptr;
    }
    ember::brightwork::BWUITableCell* cell = table->DequeueCell(index);
    auto* label = FindChildAs<ember::brightwork::BWUIRichLabel>(cell, "ChatText");
    // The negative test must come before the cast, which would turn -1 into a huge index. A cell
    // without a matching record goes back as it was dequeued.
    if (!cell || !label || !m_chatData || index < 0 ||
        static_cast<size_t>(index) >= m_chatData->GetMainMessages().size()) {
        return cell;
    }
    LeadingActor* actor = Actor();
    const ChatRecord& record = m_chatData->GetMainMessages()[static_cast<size_t>(index)];
    // The player's id is passed so the line can be built from the player's point of view; 0 stands
    // in when there is no actor.
    label->SetText(ChatData::BuildChatLine(record, actor ? actor->GetDbId() : 0).c_str());
    return cell;
}

int MainController::GetCellCount(BWUITableView*)
{
    // _OnInit sets the data source before it fetches the chat data, so a table that asks in
    // between gets 0 rows. Rows, cells and heights must all come from this same list.
    return m_chatData ? static_cast<int>(m_chatData->GetMainMessages().size()) : 0;
}

float MainController::GetRowHeight(BWUITableView*, int index)
{
    if (!m_chatData || index < 0 || static_cast<size_t>(index) >= m_chatData->GetMainMessages().size()) {
        return 0.0f;
    }
    const float height = ChatData::MainHeightOf(m_chatData->GetMainMessages()[static_cast<size_t>(index)]);
    // Short lines still get the minimum row height; a record measured above it keeps its own.
    return height > kMinChatRowHeight ? height : kMinChatRowHeight;
}

void MainController::OnAnimationLoaded(ember::brightwork::BWUIAnimation* animation)
{
    // Starts the sign when its animation finishes loading after _OnOpened's Play. Other animations
    // and a hidden sign are ignored.
    if (animation && animation == m_autoPath && m_autoPath->IsVisible()) {
        m_autoPath->Play();
    }
}

void MainController::OnMenuOpened(BWUIMenuBar*, BWUIToggleButton*)
{
    if (m_handleArrow) {
        // An unfinished closing turn is stopped first, or both would drive the arrow. The new turn
        // goes to a fixed angle, so it ends right from wherever the old one broke off.
        m_handleArrow->stopAllActions();
        m_handleArrow->runAction(ember::EMRotateTo::create(0.2f, 180.0f));
    }
    NewbieGuideManager* guide = Guide();
    // Step 1 of guide 0 waits for the menu to be opened, so opening it moves the guide on.
    if (GuideAt(guide, 0, 1)) {
        Advance(guide);
    }
}

void MainController::OnMenuClosed(BWUIMenuBar*, BWUIToggleButton*)
{
    if (m_handleArrow) {
        m_handleArrow->stopAllActions();
        m_handleArrow->runAction(ember::EMRotateTo::create(0.2f, 0.0f));
    }
}

// A locked item only shows its lock notice. An unlocked one closes its window if it is open and
// otherwise opens it, and only the opening can move the guide on.
void MainController::OnMenuItemClicked(BWUIMenuBar*, BWUIMenuItem* item, int identity)
{
    LeadingActor* actor = Actor();
    if (!actor || !item) {
        return;
    }
    if (item->IsLocked()) {
        actor->ShowFunctionLock(static_cast<uint32_t>(identity));
        return;
    }
    const MenuTarget* target = nullptr;
    for (const MenuTarget& t : kMenuTargets) {
        // The loop runs on after a match, which changes nothing while each identity stands in the
        // table once.
        if (t.identity == identity) {
            target = &t;
        }
    }
    if (!target) {
        return;
    }
    GameControllerManager* manager = GameControllerManager::GetInstance();
    // HasController is asked first, so GetController's result is used only for a window that
    // exists.
    if (manager->HasController(target->window) && manager->GetController(target->window)->IsOpened()) {
        manager->CloseControllerWithEffect(target->window, ember::brightwork::kBWEffectScale);
        return;
    }
    BWBundle* bundle = nullptr;
    // Only the store gets a bundle; the other windows open with null.
    if (target->storeBundle) {
        bundle = BWBundle::Create();
        bundle->PutInt32("store_type", 1);
    }
    // The window is opened before the guide moves, so the next step begins with it already asked
    // for.
    manager->OpenControllerWithEffect(target->window, ember::brightwork::kBWEffectScale, bundle);
    NewbieGuideManager* guide = Guide();
    if (!guide || !guide->IsGuideActive()) {
        return;
    }
    // A std::string, so the comparisons below test the text and not the pointers.
    const std::string window = target->window;
    const unsigned int g = guide->GetGuideId();
    const unsigned int s = guide->GetStepId();
    if (window == "HeroListWnd") {
        // Guide 0 goes straight to the next step here, while guides 6 and 4 go through Advance,
        // which clears the layer if no step follows.
        if (g == 0 && s == 2) {
            guide->NextStep();
        } else if (g == 0 && (s == 25 || s == 48 || s == 109)) {
            guide->HideDialog();
            guide->NextStep();
        } else if ((g == 6 && s == 1) || (g == 4 && s == 0)) {
            guide->HideDialog();
            Advance(guide);
        }
    } else if (window == "BackPackWnd" && g == 0 && s == 65) {
        Advance(guide);
    } else if (window == "TaskWnd" && g == 0 && (s == 15 || s == 34)) {
        Advance(guide);
    } else if (window == "TaskWnd" && g == 0 && s == 116) {
        guide->HideDialog();
        Advance(guide);
    } else if ((window == "TalentWnd" && g == 10 && s == 0) || (window == "RuneWnd" && g == 9 && s == 0)) {
        guide->HideDialog();
        Advance(guide);
    }
}

// Shows a guide step that was held back until the menu's items were all in place. A partly folded
// menu leaves the step pending.
void MainController::OnMenuFoldFinished(BWUIMenuBar*, bool allUnfolded)
{
    NewbieGuideManager* guide = Guide();
    if (!allUnfolded || !guide || !guide->IsGuideActive()) {
        return;
    }
    const unsigned int g = guide->GetGuideId();
    const unsigned int s = guide->GetStepId();
    // These steps need a menu item in view and largely match those OnMenuItemClicked completes.
    // Steps 15 and 34 of guide 0 stand only there and guide 11 only here, so renumbering a step
    // means looking at both.
    const bool waiting = (g == 0 && (s == 2 || s == 25 || s == 48 || s == 65 || s == 109 || s == 116)) ||
                         (g == 6 && s == 1) || ((g == 4 || g == 9 || g == 10 || g == 11) && s == 0);
    if (waiting && guide->IsStepPending()) {
        guide->ShowCurrentStep();
        // Cleared once shown, so the next unfolding does not show the same step again.
        guide->SetStepPending(false);
    }
}

// Marks the menu's handle with a particle while unlocks wait to be applied. It stays until
// OnUnlocksApplied or the screen's end removes it.
void MainController::OnUnlocksPending(BWUIMenuBar* bar)
{
    BWUIToggleButton* handle = bar ? bar->GetToggleButton() : nullptr;
    ember::brightwork::BWUIFrame* frame = GetFrame();
    if (!frame || !handle) {
        return;
    }
    if (!m_menuHintParticle) {
        m_menuHintParticle = EMParticleSystemQuad::create("particle_rotate_main.plist");
        if (!m_menuHintParticle) {
            return;
        }
        // This reference keeps the pointer valid even if the frame drops the particle;
        // RemoveMenuHintParticle gives it back.
        m_menuHintParticle->retain();
        m_menuHintParticle->setAnchorPoint(EMCoord(0.5f, 0.5f));
        const EMCoord at = handle->getPosition();
        const ember::EMExtent size = handle->GetSize();
        // The handle's middle, moved 7 along x: a handle at (100, 40) sized 60 by 50 gives (137,
        // 65). It is worked out only at creation, so a kept particle does not follow a handle that
        // moves.
        m_menuHintParticle->setPosition(EMCoord(at.x + size.width / 2 + 7, at.y + size.height / 2));
    }
    // Repeated calls find the particle already attached and do not add it twice.
    if (!m_menuHintParticle->getParent()) {
        frame->AddNode(m_menuHintParticle);
    }
}

void MainController::OnUnlocksApplied(BWUIMenuBar*)
{
    RemoveMenuHintParticle();
}

void MainController::OnMenuItemUnlocked(BWUIMenuBar*, BWUIMenuItem* item)
{
    if (!item) {
        return;
    }
    // The task and hero icons are hidden while their items are locked, so their state is worked
    // out again now that the lock is gone.
    if (item->GetIdentity() == static_cast<int>(kIdentityTasks)) {
        RefreshAwardIcon();
    }
    if (item->GetIdentity() == static_cast<int>(kIdentityHeroes)) {
        RefreshHeroTip();
    }
    // A one-off effect: no pointer is kept, so the item alone holds the ring. If it cannot be
    // created, the unlock goes on without it.
    if (EMParticleSystemQuad* ring = EMParticleSystemQuad::create("particle_exploding_ring.plist")) {
        ring->setAnchorPoint(EMCoord(0.5f, 0.5f));
        const ember::EMExtent size = item->GetSize();
        // The position is relative to the item, so half its size is the middle: (40, 40) for an
        // item of 80 by 80.
        ring->setPosition(EMCoord(size.width / 2, size.height / 2));
        item->AddNode(ring);
    }
}
