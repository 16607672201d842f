// The node panel, the sweeps and their results, the grids' answers and the guide hooks of the
// dungeon map.
#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "BaseDataConfig.h"
#include "BattleInfoData.h"
#include "BattleMessageProcesser.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "CopyConfig.h"
#include "CopyConfirm.h"
#include "CopyController.h"
#include "CopyInfoData.h"
#include "DetailTipController.h"
#include "DynamicData.h"
#include "EMActionInterval.h"
#include "EMRepeat.h"
#include "EMSequence.h"
#include "EMCallFunc.h"
#include "EMScaleTo.h"
#include "EMShow.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "HeroDetailController.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"
#include "TaskData.h"

using ember::EMCoord;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIController;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

// The declaration stays outside the unnamed namespace below; inside it, the name would get
// internal linkage and stand for a different function.
const CopyNodeRow* CopyControllerNodeRow(int type, uint32_t node);

namespace {

CopyConfig* Copies()
{
    return GameConfig::GetInstance()->GetConfig<CopyConfig>();
}

LanguageConfig* Language()
{
    return GameConfig::GetInstance()->GetConfig<LanguageConfig>();
}

LeadingActor* Actor()
{
    return CharacterManager::GetInstance()->GetLeadingActor();
}

// The format must take exactly one int-sized argument. The text is cut at 31 characters, which is
// ample for a single number with a sign.
std::string Format(const char* format, unsigned value)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// Moves the guide on, or takes its layer away when the current step was the last, so that no
// finished guide is left covering the screen.
void Advance(NewbieGuideManager* guide)
{
    if (guide->HasNextStep()) {
        guide->NextStep();
    } else {
        guide->ClearGuideLayer();
    }
}

// Guide 0 is the one whose step numbers the code below compares. The same step number can occur in
// another guide, so this test has to come before such a comparison.
bool MainGuide(NewbieGuideManager* guide)
{
    return guide->IsGuideActive() && guide->GetGuideId() == 0;
}

// Shared by OnFight and Sweep. The answer goes to the shared CopyConfirm object and not to the
// controller, so the callback needs nothing from this screen.
void ShowStrengthBox()
{
    ShowConfirmBoxById(20690054, CopyConfirm::GetShared(), messagebox_selector(CopyConfirm::OnStrengthConfirmed),
                       nullptr, nullptr, nullptr);
}

// The goods frame of a drop or a sweep's goods: hidden for types 3 and 5.
void SetQualityFrame(BWUIWidget* panel, const GoodsRow& goods)
{
    if (!panel) {
        return;
    }
    // The panel is hidden first because a reused cell may still show the frame of its former
    // goods; it comes back only for the framed types.
    panel->setVisible(false);
    if (goods.type != 3 && goods.type != 5) {
        // Colours 1 to 4 pick the files 0 to 3, and a value outside that range falls back to 3.
        // Colour 2 gives comm_frame_obj_1.png, while 0 or 7 gives comm_frame_obj_3.png.
        const unsigned colour = goods.color >= 1 && goods.color <= 4 ? goods.color - 1 : 3;
        char file[32];
        std::snprintf(file, sizeof(file), "comm_frame_obj_%u.png", colour);
        panel->SetNineSprite(file, ember::EMBounds(30, 30, 2, 2));
        panel->setVisible(true);
    }
}

} // namespace

// The row is looked up anew from the type and the node id on each call, so it follows a change of
// either at once. The result can be null, and the callers test for that.
const CopyNodeRow* CopyController::SelectedRow() const
{
    return CopyControllerNodeRow(m_copyType, m_selectedNode);
}

void CopyController::RefreshSelectedNode()
{
    RefreshNodeInfo();
}

// Fills the panel from three sources: the node's config row, the player's progress and the
// backpack. The monster list has to be rebuilt before the grids reload, because GetCellCount and
// FillMonsterCell read it during the reload.
void CopyController::RefreshNodeInfo()
{
    const CopyNodeRow* node = SelectedRow();
    CopyConfig* copies = Copies();
    if (!node || !copies) {
        return;
    }
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    SetLabelText(m_name, node->name);
    SetLabelText(m_dscp, node->dscp);
    SetLabelText(m_cost, Format("%u", node->action));
    SetLabelText(m_tickets, Format("%u", backpack ? backpack->GetItemCount(kSweepTicket) : 0));
    if (m_btnRushTen) {
        if (LanguageConfig* language = Language()) {
            // The label carries the number of sweeps as its format argument: 3 for copy type 1, 10
            // for the others.
            m_btnRushTen->SetTitleText(language->GetFormatString(20400016u, m_copyType == 1 ? 3u : 10u).c_str());
        }
    }
    if (m_leftTimesPanel) {
        m_leftTimesPanel->setVisible(m_copyType == 1);
    }
    CopyInfoData* progress = DynamicData::GetInstance()->GetData<CopyInfoData>();
    // Type 1 keeps its progress apart from the other nodes, so the type decides which record is
    // read. Without progress data a default record stands in, and the code below needs no null
    // test.
    const CopyNodeProgress record = !progress ? CopyNodeProgress()
                                              : (m_copyType == 1 ? progress->GetEliteNodeProgress(m_selectedNode)
                                                                 : progress->GetNodeProgress(m_selectedNode));
    // With a record of 2 stars, the stars at 0 and 1 get the normal shader and the one at 2 turns
    // gray. Both cases set a shader, so nothing is left over from the node shown before.
    for (uint32_t i = 0; i < 3; ++i) {
        if (m_stars[i]) {
            if (i < record.stars) {
                m_stars[i]->ApplyNormalShader();
            } else {
                m_stars[i]->ApplyGrayShader();
            }
        }
    }
    m_monsters.clear();
    // The monsters listed are those of the node's end_wave alone; earlier waves do not appear in
    // the panel.
    const CopyWaveRow* wave = copies->GetCopyWave(node->end_wave);
    if (!wave) {
        return;
    }
    for (unsigned int enemy : wave->enemies) {
        // An enemy without a config row is left out, so the list has no null entries and
        // FillMonsterCell can use its pointers untested. The list holds plain pointers to config
        // rows and owns none of them.
        if (const MonsterRow* monster = copies->GetMonster(enemy)) {
            m_monsters.push_back(monster);
        }
    }
    // The attempts made today sit in the record's first word.
    const uint32_t made = record.words[0] > kEliteAttempts ? kEliteAttempts : record.words[0];
    // The cap on the attempts made keeps the number left from dropping below zero when the record
    // holds more than the limit; the label then shows none left.
    char left[24];
    std::snprintf(left, sizeof(left), "%d/%d", int(kEliteAttempts - made), int(kEliteAttempts));
    SetLabelText(m_leftTimes, left);
    if (m_monsterGrid) {
        // Scrolling is allowed from six monsters on; a shorter list stays fixed.
        m_monsterGrid->SetAllowScroll(m_monsters.size() >= 6);
        m_monsterGrid->ReloadData(false);
    }
    if (m_awardGrid) {
        // A node row has six item slots, so the count equals 6 just when all of them are filled.
        // With five drops or fewer the grid does not scroll.
        m_awardGrid->SetAllowScroll(CountDrops() == 6);
        m_awardGrid->ReloadData(false);
    }
}

// Counts the slots that hold an item. An item id of 0 marks an empty slot, and such a slot may lie
// between filled ones, so DropAt has to skip the same slots for cell numbers to match.
uint32_t CopyController::CountDrops() const
{
    const CopyNodeRow* node = SelectedRow();
    if (!node) {
        return 0;
    }
    uint32_t n = 0;
    for (unsigned int item : { node->item_1, node->item_2, node->item_3, node->item_4, node->item_5, node->item_6 }) {
        n += item != 0 ? 1 : 0;
    }
    return n;
}

// Turns a cell's position into an item id by counting filled slots only. With the slots 5, 0, 9,
// 0, 0, 0, index 0 gives 5 and index 1 gives 9; index 2 runs off the end and gives 0.
uint32_t CopyController::DropAt(int index) const
{
    const CopyNodeRow* node = SelectedRow();
    if (!node) {
        return 0;
    }
    int seen = 0;
    for (unsigned int item : { node->item_1, node->item_2, node->item_3, node->item_4, node->item_5, node->item_6 }) {
        // The order of the two tests matters: the short circuit keeps the counter from moving on
        // an empty slot.
        if (item != 0 && seen++ == index) {
            return item;
        }
    }
    return 0;
}

// The sweep grid grows by a section at a time: those already revealed plus the one being revealed.
// With 10 sweeps and 3 revealed it has 4 sections; once all 10 are revealed, the eleventh is the
// closing section with the extra goods.
int CopyController::GetSectionCount(BWUIGridView* grid)
{
    if (grid != m_rushGrid) {
        return 1;
    }
    return m_sweepCount == 0 ? 1 : int(m_revealedSweeps + 1);
}

bool CopyController::HasSectionTitle(BWUIGridView* grid, int)
{
    return grid == m_rushGrid;
}

int CopyController::GetCellCount(BWUIGridView* grid, int section)
{
    if (grid == m_monsterGrid) {
        return int(m_monsters.size());
    }
    if (grid == m_awardGrid) {
        return int(CountDrops());
    }
    if (grid == m_detailGrid) {
        return int(m_taskDetails.size());
    }
    if (grid == m_rushGrid) {
        BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
        if (!battle) {
            return 0;
        }
        if (uint32_t(section) < m_sweepCount) {
            // Sections count from 0 but the drops are keyed from 1, so section 2 reads the drops
            // of key 3.
            auto it = battle->GetSweepDrops().find(uint32_t(section) + 1);
            const size_t n = it == battle->GetSweepDrops().end() ? 0 : it->second.size();
            // A sweep without drops still gets one cell. That cell shows the text in place of
            // goods, and its timer is what moves the reveal on.
            return n == 0 ? 1 : int(n);
        }
        // The closing section has the number m_sweepCount, so the extra goods are read at key 0.
        // Here an empty list really gives no cell, and ReloadRush deals with that case.
        auto it = battle->GetSweepExtraDrops().find(uint32_t(section) - m_sweepCount);
        return it == battle->GetSweepExtraDrops().end() ? 0 : int(it->second.size());
    }
    return 0;
}

// The controller serves as data source for four grids, so the grid's pointer decides how the
// dequeued cell is filled. A dequeued cell may carry the looks of an earlier use, which is why the
// fill methods set or hide parts explicitly.
BWUIWidget* CopyController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                    int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (grid == m_monsterGrid) {
        FillMonsterCell(cell, indexInSection);
    } else if (grid == m_awardGrid) {
        FillAwardCell(cell, indexInSection);
    } else if (grid == m_detailGrid) {
        FillTaskDetailCell(cell, indexInSection);
    } else if (grid == m_rushGrid) {
        FillRushCell(cell, section, indexInSection, isTitle);
    }
    return cell;
}

void CopyController::FillMonsterCell(BWUIWidget* cell, int index)
{
    if (index < 0 || size_t(index) >= m_monsters.size()) {
        return;
    }
    const MonsterRow& monster = *m_monsters[size_t(index)];
    // The last monster of the list counts as the boss, so a wave with a single monster shows just
    // a boss.
    const bool boss = size_t(index) == m_monsters.size() - 1;
    const char* parts[2][3] = { { "ImgBox_1", "Img_1", "ClassPanel_1" }, { "ImgBox_2", "Img_2", "ClassPanel_2" } };
    for (int kind = 0; kind < 2; ++kind) {
        // The cell holds two sets of parts, and the set with suffix 2 belongs to the boss. The
        // other set is hidden explicitly, since a reused cell may have shown it for its former
        // monster.
        const bool shown = (kind == 1) == boss;
        BWUIWidget* box = FindChildAs<BWUIWidget>(cell, parts[kind][0]);
        BWUIWidget* img = FindChildAs<BWUIWidget>(cell, parts[kind][1]);
        BWUIWidget* frame = FindChildAs<BWUIWidget>(cell, parts[kind][2]);
        for (BWUIWidget* w : { box, img, frame }) {
            if (w) {
                w->setVisible(shown);
            }
        }
        if (!shown) {
            continue;
        }
        if (box) {
            box->SetSingleSpriteImage(CharacterData::GetHeroBackgroundFile(monster.class_).c_str());
        }
        if (img) {
            img->SetSingleSpriteImage(monster.tex.c_str());
        }
        if (frame) {
            frame->SetSingleSpriteImage(CharacterData::GetHeroFrameFile(monster.class_).c_str());
        }
    }
    if (BWUIWidget* look = FindChildAs<BWUIWidget>(cell, "BtnLookInfo")) {
        BWBundle* info = BWBundle::Create();
        info->PutUInt32("id", monster.hero_id);
        info->PutUInt32("lv", monster.lv);
        info->PutUInt32("star", monster.star);
        info->PutUInt32("class", monster.class_);
        // The press handler passes on nothing but the sender, so what the tip needs to know about
        // the monster has to travel on the widget itself.
        look->SetUserObject(info);
        m_wedge.AddEventHandler(look, EventType::TouchBegan, &CopyController::OnMonsterPressed);
        // Both ends of a touch are bound, so the end is announced even when the finger slides off
        // the button before it lifts.
        m_wedge.AddEventHandler(look, EventType::TouchEndedInside, &CopyController::OnTouchEnd);
        m_wedge.AddEventHandler(look, EventType::TouchEndedOutside, &CopyController::OnTouchEnd);
    }
}

// Shows one drop of the selected node. An index past the last drop gives item id 0 from DropAt;
// when no goods row is found, the cell is left as it was dequeued.
void CopyController::FillAwardCell(BWUIWidget* cell, int index)
{
    const uint32_t goodsId = DropAt(index);
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    const GoodsRow* row = goods ? goods->GetGoods(goodsId) : nullptr;
    if (!row) {
        return;
    }
    const bool framed = row->type != 3 && row->type != 5;
    if (BWUIWidget* box = FindChildAs<BWUIWidget>(cell, "ImgBox")) {
        box->setVisible(goodsId != 0 && framed);
    }
    if (BWUIWidget* img = FindChildAs<BWUIWidget>(cell, "Img")) {
        img->SetSingleSpriteImage(row->tex.c_str());
    }
    SetQualityFrame(FindChildAs<BWUIWidget>(cell, "ColorPanel"), *row);
    if (BWUIWidget* look = FindChildAs<BWUIWidget>(cell, "BtnLookInfo")) {
        // The object id rides on the widget's integer, from where the tip can read it through the
        // event's sender.
        look->SetUserIntB(int(row->objId));
        m_wedge.AddEventHandler(look, EventType::TouchBegan, &CopyController::OnAwardPressed);
        m_wedge.AddEventHandler(look, EventType::TouchEndedInside, &CopyController::OnTouchEnd);
        m_wedge.AddEventHandler(look, EventType::TouchEndedOutside, &CopyController::OnTouchEnd);
    }
}

void CopyController::OnMonsterPressed(BWUIEvent* event)
{
    DetailTipController::ShowHeroTipOf(event ? event->GetSender() : nullptr);
}

void CopyController::OnAwardPressed(BWUIEvent* event)
{
    DetailTipController::ShowObjectTipOf(event ? event->GetSender() : nullptr);
}

// Announces the end of the touch by name and leaves the reaction to whoever listens; no tip is
// closed here directly.
void CopyController::OnTouchEnd(BWUIEvent*)
{
    PostNotification("on_btn_touch_end", nullptr);
}

// Only visibility changes here. The selected node and the lists stay as they are, so the panel can
// be shown again without a new selection.
void CopyController::OnCloseNode(BWUIEvent*)
{
    if (m_nodeWnd) {
        m_nodeWnd->setVisible(false);
    }
    if (m_nodeClose) {
        m_nodeClose->setVisible(false);
    }
    if (m_mapWnd) {
        m_mapWnd->setVisible(true);
    }
}

// Checks the strength first and then the elite attempts, so a player short of both gets the
// strength box. If both pass, the formation screen takes over with the node's id and type in its
// bundle.
void CopyController::OnFight(BWUIEvent*)
{
    const CopyNodeRow* node = SelectedRow();
    LeadingActor* actor = Actor();
    if (!node || !actor) {
        return;
    }
    // Strength equal to the node's cost is enough: with a cost of 6, a player with 6 may fight and
    // one with 5 gets the box.
    if (actor->GetStrength() < node->action) {
        ShowStrengthBox();
        return;
    }
    CopyInfoData* progress = DynamicData::GetInstance()->GetData<CopyInfoData>();
    if (m_copyType == 1 && progress && progress->GetEliteNodeProgress(m_selectedNode).words[0] >= kEliteAttempts) {
        ShowToastById(20400044);
        return;
    }
    GameControllerManager* screens = GameControllerManager::GetInstance();
    // The formation screen is not resident: GetController builds it when no instance is left.
    BWUIController* formation = screens->GetController("FormationWnd");
    // A formation screen that is already active is left alone, so a second press neither opens it
    // again nor replaces its bundle.
    if (formation && !formation->IsActive()) {
        screens->CloseControllerWithEffect("HeroDetailWnd", 1);
        screens->CloseControllerWithEffect("EquipWnd", 1);
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt32("formation_type", 1);
        bundle->PutUInt32("copy_node_id", m_selectedNode);
        bundle->PutInt32("open_controller_id", 17);
        bundle->PutInt32("copy_type", m_copyType);
        bundle->PutInt32("need_focus", m_focusNode != 0 ? 1 : 0);
        screens->OpenControllerWithEffect("FormationWnd", 0, bundle);
        // The node id and the type are in the bundle by now. What follows works on the guide's
        // singleton and not on members, and should stay that way once the map has been closed.
        screens->CloseController("CopyWnd");
    }
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // The guide moves on at steps 12 and 73 whether or not the formation screen was opened just
    // above. Step 73 also hides the dialog after the change of step.
    if (MainGuide(guide) && guide->GetStepId() == 12) {
        Advance(guide);
    } else if (MainGuide(guide) && guide->GetStepId() == 73) {
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->HideDialog();
        } else {
            guide->ClearGuideLayer();
        }
    }
}

// Tests strength, tickets and stars in this order, each with its own message, and sends the
// request only when all three pass. Nothing is changed locally before the last test, so a refused
// sweep leaves no trace.
void CopyController::Sweep(uint32_t count)
{
    const CopyNodeRow* node = SelectedRow();
    LeadingActor* actor = Actor();
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    if (!node || !actor || !character) {
        return;
    }
    if (actor->GetStrength() < node->action * count) {
        ShowStrengthBox();
        return;
    }
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    if (!backpack || backpack->GetItemCount(kSweepTicket) == 0) {
        ShowToastById(20400048);
        return;
    }
    CopyInfoData* progress = DynamicData::GetInstance()->GetData<CopyInfoData>();
    const CopyNodeProgress record = !progress ? CopyNodeProgress()
                                              : (m_copyType == 1 ? progress->GetEliteNodeProgress(m_selectedNode)
                                                                 : progress->GetNodeProgress(m_selectedNode));
    // A node without a star cannot be swept; one star is enough.
    if (record.stars == 0) {
        ShowToastById(20400043);
        return;
    }
    // The snapshot has to be taken before the cost comes off it: saving afterwards would write the
    // full strength over the reduced value.
    character->SavePlayerLevelBefore();
    // The level snapshot's strength (its third word) pays for the sweeps before the reply comes.
    CharacterData::LevelBlock& before = character->GetPlayerLevelBefore();
    // The words are unsigned, so the subtraction stops at 0 instead of wrapping round. An action
    // cost of 6 and 10 sweeps make 60: a strength of 70 becomes 10. The reference makes the change
    // land in the stored block itself.
    const unsigned int cost = node->action * count;
    before[2] = before[2] > cost ? before[2] - cost : 0;
    if (auto* battle = MessageProcesserManager::GetInstance()->GetProcesser<BattleMessageProcesser>()) {
        battle->RequestRushCopyNode(m_selectedNode, count);
    }
}

// More attempts can be bought only once the day's are used up; before that a toast refuses. No box
// opens here, because its text needs the price that OnBuyTimesInfo receives.
void CopyController::OnBuyLeftTimes(BWUIEvent*)
{
    CopyInfoData* progress = DynamicData::GetInstance()->GetData<CopyInfoData>();
    const uint32_t made = progress ? progress->GetEliteNodeProgress(m_selectedNode).words[0] : 0;
    if (made >= kEliteAttempts) {
        if (auto* character = MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()) {
            character->RequestPriceAndTimes(1);
        }
    } else {
        ShowToastById(20400050);
    }
}

// Carries on the purchase once price and counts are known. When the number bought equals the
// limit, a toast ends it; otherwise the box quotes the price.
void CopyController::OnBuyTimesInfo(uint32_t price, uint32_t bought, uint32_t limit)
{
    if (bought == limit) {
        ShowToastById(20400045);
        return;
    }
    LanguageConfig* language = Language();
    if (!language) {
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    // The answer is handled by CopyConfirm, which does not see this controller's selection, so the
    // node id goes along in the bundle.
    bundle->PutUInt32("copy_node_id", m_selectedNode);
    ShowConfirmBox(language->GetFormatString(20400046u, unsigned(price)).c_str(), CopyConfirm::GetShared(),
                   messagebox_selector(CopyConfirm::OnBuyTimesConfirmed), nullptr, nullptr, bundle);
}

void CopyController::OnBuyTickets(BWUIEvent*)
{
    LanguageConfig* language = Language();
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    if (!language || !base) {
        return;
    }
    // The format takes the price first and the number of tickets second; swapping the two would
    // still compile and quote a wrong offer.
    ShowConfirmBox(language
                       ->GetFormatString(20400049u, base->GetUInt("BUY_MOP_PER_PRICE", 0),
                                         base->GetUInt("BUY_MOP_PER_NUM", 0))
                       .c_str(),
                   CopyConfirm::GetShared(), messagebox_selector(CopyConfirm::OnBuyTicketsConfirmed), nullptr, nullptr,
                   nullptr);
}

// Starts the reveal of the sweep results. From here ReloadRush builds the newest section,
// FillRushCell runs its animation, and the end of that calls OnRushSectionShown, which adds the
// next section. Scrolling and the close button stay off until the chain has ended.
void CopyController::ShowRushResult()
{
    BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
    if (!battle || !m_rushWnd || !m_rushGrid) {
        return;
    }
    m_revealedSweeps = 0;
    m_sweepCount = uint32_t(battle->GetSweepGains().size());
    m_rushWnd->setVisible(true);
    // The flag has to be set before the reload, since FillRushCell decides by it whether a cell
    // pops in or simply appears.
    m_revealRunning = true;
    m_rushGrid->SetAllowScroll(false);
    if (m_rushClose) {
        m_rushClose->SetEnabled(false, true, true);
    }
    ReloadRush();
}

// The grid builds only the cells in view and the reveal keeps it from scrolling, so the section being
// revealed is brought into view (without animation) after each reload: its last cell's pop-in is what
// moves the reveal on, and a section left below the view would never end it.
void CopyController::ReloadRush()
{
    if (!m_rushGrid) {
        return;
    }
    m_rushGrid->ReloadData(true);
    // The section being revealed is always the last: the end of the content holds its last cell.
    m_rushGrid->SetContentOffset(m_rushGrid->GetEndLimit(), false);
    // A closing section without goods has no cell to wait for.
    if (m_revealRunning && m_revealedSweeps == m_sweepCount && GetCellCount(m_rushGrid, int(m_sweepCount)) == 0) {
        // The call does not lead back into ReloadRush: with all sweeps revealed,
        // OnRushSectionShown goes straight to ending the reveal.
        OnRushSectionShown();
    }
}

// Fills one of three kinds of cell: a section's title, the single cell of a section without goods,
// or one drop. In the section being revealed, the cell also has the duty of reporting when the
// section is done.
void CopyController::FillRushCell(BWUIWidget* cell, int section, int index, bool isTitle)
{
    BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
    if (!battle || !cell) {
        return;
    }
    BWUIWidget* title = FindChildAs<BWUIWidget>(cell, "TitleBkg");
    BWUIWidget* award = FindChildAs<BWUIWidget>(cell, "AwardBkg");
    const uint32_t k = uint32_t(section);
    if (isTitle) {
        if (award) {
            award->setVisible(false);
        }
        if (title) {
            title->setVisible(true);
        }
        if (BWUIWidget* nums = FindChildAs<BWUIWidget>(cell, "RushNums")) {
            char file[40];
            // Section 0 shows copy_rush_index_1.png. The section after the last sweep shows the
            // finish picture instead of a number.
            if (k < m_sweepCount) {
                std::snprintf(file, sizeof(file), "copy_rush_index_%u.png", unsigned(k + 1));
            } else {
                std::snprintf(file, sizeof(file), "copy_rush_finish_word.png");
            }
            nums->SetSingleSpriteImage(file);
        }
        // The test keeps the index inside the gains list, whose size m_sweepCount was taken from;
        // the closing section gets a default entry instead.
        const BattleDropEntry gain = k < m_sweepCount ? battle->GetSweepGains()[k] : BattleDropEntry();
        SetLabelText(FindChildAs<BWUIRichLabel>(cell, "Exp"), Format("+%d", gain.exp));
        SetLabelText(FindChildAs<BWUIRichLabel>(cell, "Silver"), Format("+%d", gain.silver));
        // The closing row lists the extra goods alone: it pays no experience or silver, so it shows
        // no "+0" figures for them.
        for (const char* part : { "Exp", "ExpMark", "Silver", "SilverMark" }) {
            if (BWUIWidget* w = FindChildAs<BWUIWidget>(cell, part)) {
                w->setVisible(k < m_sweepCount);
            }
        }
        return;
    }
    // A reused cell may have been a title or another drop, so its parts are all hidden first and
    // each case below shows just what it needs.
    for (const char* part : { "TitleBkg", "Dscp", "ImgBox", "Img", "NumBkg", "ColorPanel", "AwardBkg", "BtnLookInfo" }) {
        if (BWUIWidget* w = FindChildAs<BWUIWidget>(cell, part)) {
            w->setVisible(false);
        }
    }
    const BattleInfoData::DropMap& drops = k < m_sweepCount ? battle->GetSweepDrops() : battle->GetSweepExtraDrops();
    // With 10 sweeps, section 2 looks up key 3 among the sweep drops, and section 10 looks up key
    // 0 among the extra goods.
    auto it = drops.find(k < m_sweepCount ? k + 1 : k - m_sweepCount);
    // Each reload fills the earlier sections again as well. They appear at once, and just the
    // newest one is animated.
    const bool revealing = m_revealRunning && k == m_revealedSweeps;
    if (it == drops.end() || it->second.empty()) {
        for (BWUIWidget* w : { award, FindChildAs<BWUIWidget>(cell, "Dscp") }) {
            if (w) {
                w->setVisible(k < m_sweepCount);
            }
        }
        // There is no drop to pop in, so the text stands for one second and then reports the
        // section as shown. Without this call the reveal would stop at the first sweep that won
        // nothing.
        if (revealing && award) {
            award->runAction(ember::EMSequence::createPair(
                ember::EMDelayTime::create(1.0f),
                ember::EMCallFunc::create(this, static_cast<ember::CallFuncSelector>(&CopyController::OnRushSectionShown))));
        }
        return;
    }
    if (index < 0 || size_t(index) >= it->second.size()) {
        return;
    }
    const BattleRewardEntry& entry = it->second[size_t(index)];
    for (const char* part : { "NumBkg", "Img" }) {
        if (BWUIWidget* w = FindChildAs<BWUIWidget>(cell, part)) {
            w->setVisible(true);
        }
    }
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    // A drop without a goods row skips its picture and count but still reaches the animation
    // below, because the last cell has to end the section in that case too.
    if (const GoodsRow* row = goods ? goods->GetGoods(entry.goodsId) : nullptr) {
        if (BWUIWidget* box = FindChildAs<BWUIWidget>(cell, "ImgBox")) {
            box->setVisible(row->type != 3 && row->type != 5);
        }
        if (BWUIWidget* img = FindChildAs<BWUIWidget>(cell, "Img")) {
            img->SetSingleSpriteImage(row->tex.c_str());
        }
        SetLabelText(FindChildAs<BWUIRichLabel>(cell, "Num"), Format("%d", entry.count));
        SetQualityFrame(FindChildAs<BWUIWidget>(cell, "ColorPanel"), *row);
        // A press shows the drop's tip, as on the node's award cells.
        if (BWUIWidget* look = FindChildAs<BWUIWidget>(cell, "BtnLookInfo")) {
            look->setVisible(true);
            look->SetUserIntB(int(row->objId));
            m_wedge.AddEventHandler(look, EventType::TouchBegan, &CopyController::OnAwardPressed);
            m_wedge.AddEventHandler(look, EventType::TouchEndedInside, &CopyController::OnTouchEnd);
            m_wedge.AddEventHandler(look, EventType::TouchEndedOutside, &CopyController::OnTouchEnd);
        }
    }
    if (!award) {
        return;
    }
    // A reused cell may still be running an earlier pop-in. Left alone, that sequence would fight
    // over the scale, and its closing call could move the reveal on too soon.
    award->stopAllActions();
    if (!revealing) {
        award->setScale(1.0f);
        award->setVisible(true);
        return;
    }
    award->setScale(0.0f);
    ember::EMArray* steps = ember::EMArray::create();
    // The drops appear one after another: index 0 waits 0.5 seconds and index 3 waits 0.5 + 0.6 =
    // 1.1 seconds.
    steps->addObject(ember::EMDelayTime::create(0.5f + 0.2f * float(index)));
    // The background was hidden at the top, so the sequence has to show it after the delay. It
    // then starts at three times its size, shrinks to 0.8, swells to 1.2 and settles at 1.0, in
    // 0.4 seconds altogether.
    steps->addObject(ember::EMShow::create());
    steps->addObject(ember::EMScaleTo::create(0.0f, 3.0f));
    steps->addObject(ember::EMScaleTo::create(0.2f, 0.8f));
    steps->addObject(ember::EMScaleTo::create(0.1f, 1.2f));
    steps->addObject(ember::EMScaleTo::create(0.1f, 1.0f));
    // The last cell has the longest delay, so the others are done when it ends, and it alone
    // reports. With three drops that comes after 0.9 + 0.4 + 0.5 = 1.8 seconds. A report from each
    // cell would skip sections.
    if (size_t(index) == it->second.size() - 1) {
        steps->addObject(ember::EMDelayTime::create(0.5f));
        steps->addObject(ember::EMCallFunc::create(this, static_cast<ember::CallFuncSelector>(&CopyController::OnRushSectionShown)));
    }
    award->runAction(ember::EMSequence::createFromArray(steps));
}

// Moves the reveal on by one section or ends it. With 2 sweeps it is called three times: the first
// call adds the second sweep, the second adds the closing section, and the third unlocks the
// window.
void CopyController::OnRushSectionShown()
{
    // An animation can still report after OnCloseRush has ended the reveal; the flag makes such a
    // late call do nothing.
    if (!m_revealRunning) {
        return;
    }
    if (m_revealedSweeps < m_sweepCount) {
        ++m_revealedSweeps;
        ReloadRush();
        return;
    }
    m_revealRunning = false;
    if (m_rushGrid) {
        m_rushGrid->SetAllowScroll(true);
    }
    if (m_rushClose) {
        m_rushClose->SetEnabled(true, true, true);
    }
}

void CopyController::OnCloseRush(BWUIEvent*)
{
    if (m_rushWnd) {
        m_rushWnd->setVisible(false);
    }
    // Clearing the flag before the reload keeps the cells built by it from starting new
    // animations, and makes reports still under way come to nothing.
    m_revealRunning = false;
    m_revealedSweeps = 0;
    m_sweepCount = 0;
    if (m_rushGrid) {
        m_rushGrid->ReloadData(false);
    }
    if (CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>()) {
        // A pending class-up is shown at this point, after the results have been hidden, so the
        // two do not overlap.
        character->ShowPendingClassUp();
    }
    PostNotification("on_need_reload_hero_detail", nullptr);
}

// Picks what the guide shows when the map opens. The steps of guide 0 come first, then two starts
// that depend on tasks, and TriggerGuide(6) as the last resort. Each match returns, so at most one
// of them acts. An active guide 0 on a step not listed falls through to the later rules.
void CopyController::OpenedGuide()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    guide->SetInBattleMap(false);
    const int step = guide->GetStepId();
    if (MainGuide(guide)) {
        const bool pending = guide->IsStepPending();
        // The pending mark is cleared once the step has been shown, so opening the map again on
        // the same step does not repeat it.
        if (step == 11 && pending) {
            guide->ShowCurrentStep();
            guide->SetStepPending(0);
            guide->ShowDialog(22, 0, 2.0f);
            return;
        }
        if (step == 19 && pending) {
            guide->ShowCurrentStep();
            guide->ShowDialog(24, 0, 2.0f);
            guide->SetStepPending(0);
            return;
        }
        if (step == 40 || step == 45 || step == 104 || step == 106) {
            guide->ShowCurrentStep();
            // These steps ignore the pending mark and show again on each opening. Step 40 goes
            // with dialog 34, 45 with 36, 104 with 55 and 106 with 57; a step added to the
            // condition needs its own place here, or it gets 57.
            guide->ShowDialog(step == 40 ? 34 : step == 45 ? 36 : step == 104 ? 55 : 57, 0, 2.0f);
            return;
        }
        if (step == 72 && pending) {
            guide->ShowCurrentStep();
            guide->SetStepPending(0);
            return;
        }
        if (step == 31 && guide->GetGuideFlag(3)) {
            guide->ShowDialog(33, 1, 2.0f);
            // Step 1000 is the value by which ClosedGuide knows that it may hand over to
            // SkillGuideRule.
            guide->SetStepId(1000);
            return;
        }
        if (step == 119) {
            guide->ShowDialog(64, 1, 3.5f);
            return;
        }
    }
    TaskData* tasks = DynamicData::GetInstance()->GetData<TaskData>();
    CopyInfoData* progress = DynamicData::GetInstance()->GetData<CopyInfoData>();
    // Flag 2 has to be set and flag 3 still unset. This start does not need an active guide, so it
    // sets the guide active and puts it on step 19 itself.
    if (tasks && tasks->GetCopyNodeTaskState(10001) == 1 && guide->GetGuideFlag(2) && !guide->GetGuideFlag(3)) {
        guide->SetGuideActive(1);
        guide->SetStepId(19);
        guide->ShowCurrentStep();
        guide->ShowDialog(24, 0, 2.0f);
        guide->SetStepPending(0);
        return;
    }
    if (tasks && progress && progress->GetLatestNodeProgress().nodeId == 10016 && tasks->GetTaskState(157) == 1) {
        guide->SetGuideActive(1);
        guide->SetGuideId(0);
        // The guide is put on step 115, which ClosedGuide picks up when the map closes.
        guide->SetStepId(115);
        guide->ShowDialog(61, 0, 2.0f);
        guide->ShowCurrentStep();
        return;
    }
    guide->TriggerGuide(6);
}

// Moves the guide on when the map closes. A branch that has advanced or cleared a guide returns,
// so that SkillGuideRule does not start another on top of it; in the remaining cases that rule
// gets its turn.
void CopyController::ClosedGuide()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    const int step = guide->GetStepId();
    if (MainGuide(guide)) {
        if (step == 24 || step == 47 || step == 108) {
            if (guide->HasNextStep()) {
                guide->NextStep();
                // The step number was read before NextStep, so the dialog is chosen by the step
                // just left: 24 gives dialog 27, 47 gives 39 and 108 gives 59.
                guide->ShowDialog(step == 24 ? 27 : step == 47 ? 39 : 59, 0, 2.0f);
            } else {
                if (step == 47) {
                    guide->HideDialog();
                }
                guide->ClearGuideLayer();
            }
            return;
        }
        if (step == 115) {
            if (guide->HasNextStep()) {
                guide->ShowDialog(62, 0, 2.0f);
                guide->NextStep();
            } else {
                guide->HideDialog();
                guide->ClearGuideLayer();
            }
            return;
        }
        if (step == 119 || step == 1000) {
            // Step 119 is turned into 1000 here, so later closings take this same branch again.
            guide->SetStepId(1000);
            SkillGuideRule();
            return;
        }
    } else if (guide->IsGuideActive() && guide->GetGuideId() == 6 && step == 0) {
        if (guide->HasNextStep()) {
            guide->HideDialog();
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
        }
        return;
    }
    SkillGuideRule();
}

// Starts the skill guide if its conditions hold, and otherwise offers the other guides their turn.
// It runs at the end of ClosedGuide, when no other step has claimed the closing.
void CopyController::SkillGuideRule()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    LeadingActor* actor = Actor();
    // The guide starts once, from level 5 on, for a player who has raised no hero's skill yet but
    // could raise one now. Marking the trigger as done is what keeps it from starting again.
    if (!guide->IsTriggerDone(6) && actor && actor->GetLevel() >= 5 && character &&
        character->CountHeroesWithSkillUpgraded() == 0 && HeroDetailController::AnySkillToRaise()) {
        guide->SetGuideActive(1);
        guide->SetGuideId(6);
        guide->SetStepId(1);
        guide->ShowDialog(66, 0, 2.0f);
        guide->ShowCurrentStep();
        guide->SetTriggerDone(6, 1);
        return;
    }
    GameControllerManager* screens = GameControllerManager::GetInstance();
    // HasController has to be asked first: GetController would build the screen if there were
    // none, merely to find out that it is not open.
    if (screens->HasController("EquipWnd") && screens->GetController("EquipWnd")->IsOpened()) {
        return;
    }
    // The order is the priority: the first kind that starts ends the search, so at most one guide
    // begins.
    for (int kind : { 4, 11, 10, 9, 8, 7 }) {
        if (guide->TriggerGuide(kind)) {
            return;
        }
    }
}
