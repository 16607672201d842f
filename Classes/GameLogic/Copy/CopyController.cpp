/*
 * Runs the chapter map of the dungeon screen: it works out which chapter to show, draws one page
 * per chapter with its node, task and star widgets, and leads from a node click to the node panel.
 * Opening comes in two steps: the bundle and the player's progress first settle the copy type,
 * focus node and current chapter, then the grid is loaded and scrolled. The copy type, 1 for elite
 * and 0 for normal, selects the tables and progress nearly everywhere, so it has to be set before
 * a chapter is looked up. The open page count found along with the current chapter later limits
 * the page arrows.
 */
#include "CopyController.h"

#include <cstdio>
#include <string>

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "CopyConfig.h"
#include "CopyConfirm.h"
#include "CopyInfoData.h"
#include "DynamicData.h"
#include "EMActionInterval.h"
#include "EMRepeat.h"
#include "EMSequence.h"
#include "EMMoveBy.h"
#include "EMSprite.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MapConfig.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"
#include "TaskConfig.h"
#include "TaskData.h"
#include "TaskMessageProcesser.h"

using ember::EMCoord;
using ember::EMExtent;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIEventType::Click;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIPageGridView;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

const char kFrame[] = "CopyWnd/CopyFrame/";

template <class T>
T* Widget(const char* tail)
{
    // The tail is relative to the frame: "TaskDetailWnd" is looked up as
    // "CopyWnd/CopyFrame/TaskDetailWnd". The joined string lives only until the end of this
    // statement.
    return FindWidgetAs<T>((std::string(kFrame) + tail).c_str());
}

CopyConfig* Copies()
{
    return GameConfig::GetInstance()->GetConfig<CopyConfig>();
}

CopyInfoData* Progress()
{
    return DynamicData::GetInstance()->GetData<CopyInfoData>();
}

LanguageConfig* Language()
{
    return GameConfig::GetInstance()->GetConfig<LanguageConfig>();
}

LeadingActor* Actor()
{
    return CharacterManager::GetInstance()->GetLeadingActor();
}

// Without a leading actor the level reads as 0, so every level requirement above 0 counts as not
// met.
uint32_t PlayerLevel()
{
    LeadingActor* actor = Actor();
    return actor ? actor->GetLevel() : 0;
}

// Node 0 means no node and counts as not passed, as does any node while the progress data is
// absent. Callers can therefore pass a row's prerequisite or first node without testing it.
bool Passed(uint32_t node)
{
    CopyInfoData* progress = Progress();
    return node != 0 && progress && progress->IsNodePassed(node);
}

// A picture's size, read through a sprite of it; zero for a missing picture.
EMExtent PictureSize(const char* file)
{
    ember::EMSprite* sprite = file && *file ? ember::EMSprite::createFromFile(file) : nullptr;
    return sprite ? sprite->getContentSize() : EMExtent(0, 0);
}

BWUIButton* MakeButton(const char* name, const char* picture)
{
    BWUIButton* button = BWUIButton::create();
    button->SetName(name);
    button->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
    button->SetSingleSpriteImage(picture);
    button->SetLook(0);
    // The size comes from the picture itself, so a missing picture gives a button of size zero.
    // With the anchor at the lower left corner, callers place the button by that corner.
    button->SetSize(PictureSize(picture));
    button->setAnchorPoint(EMCoord(0, 0));
    return button;
}

} // namespace

CopyController::CopyController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

// Picks the node table by copy type: 1 reads the elite nodes, any other value the normal ones. The
// result is null when the config is absent, and callers also test it for ids without a row.
const CopyNodeRow* CopyControllerNodeRow(int type, uint32_t node)
{
    CopyConfig* copies = Copies();
    if (!copies) {
        return nullptr;
    }
    return type == 1 ? copies->GetEliteCopyNode(node) : copies->GetCopyNode(node);
}

// Looks up every widget once and keeps the pointers. A lookup may yield null when the layout lacks
// the widget or it has another type, which is why the other methods test these members before use.
void CopyController::_FindWidgets()
{
    m_mapWnd = Widget<BWUIWidget>("CopyMapWnd");
    m_mapGrid = Widget<BWUIPageGridView>("CopyMapWnd/CopyMapGrid");
    m_sectionLabel = Widget<BWUIRichLabel>("CopyMapWnd/TitleBkg/Section");
    m_sectionName = Widget<BWUIRichLabel>("CopyMapWnd/TitleBkg/Name");
    m_btnAbyss = Widget<BWUIButton>("CopyMapWnd/BtnAbyss");
    const char* tabs[4] = { "CopyMapWnd/ImgNormal_1", "CopyMapWnd/ImgNormal_2", "CopyMapWnd/ImgElite_1",
                            "CopyMapWnd/ImgElite_2" };
    for (int i = 0; i < 4; ++i) {
        m_tabs[i] = Widget<ember::brightwork::BWUIImageView>(tabs[i]);
    }
    m_btnPrev = Widget<BWUIButton>("CopyMapWnd/BtnVipFormal");
    m_btnNext = Widget<BWUIButton>("CopyMapWnd/BtnVipNext");
    m_nodeWnd = Widget<BWUIWidget>("CopyNodeWnd");
    m_monsterGrid = Widget<BWUIGridView>("CopyNodeWnd/CopyDefHeroGrid");
    m_awardGrid = Widget<BWUIGridView>("CopyNodeWnd/CopyAwardGrid");
    m_name = Widget<BWUIRichLabel>("CopyNodeWnd/Name");
    m_dscp = Widget<BWUIRichLabel>("CopyNodeWnd/Dscp");
    m_cost = Widget<BWUIRichLabel>("CopyNodeWnd/Cost");
    m_tickets = Widget<BWUIRichLabel>("CopyNodeWnd/Tickets");
    m_leftTimesPanel = Widget<BWUIWidget>("CopyNodeWnd/LeftTimesPanel");
    m_leftTimes = Widget<BWUIRichLabel>("CopyNodeWnd/LeftTimesPanel/LeftTimes");
    m_stars[0] = Widget<BWUIWidget>("CopyNodeWnd/star_1");
    m_stars[1] = Widget<BWUIWidget>("CopyNodeWnd/star_2");
    m_stars[2] = Widget<BWUIWidget>("CopyNodeWnd/star_3");
    m_btnRushTen = Widget<BWUIButton>("CopyNodeWnd/BtnRushTen");
    m_nodeClose = Widget<BWUIButton>("CopyNodeWnd/BtnClose");
    m_rushWnd = Widget<BWUIWidget>("RushWnd");
    m_rushGrid = Widget<BWUIGridView>("RushWnd/Bkg/InfoBkg/RushAwardGrid");
    m_rushClose = Widget<BWUIButton>("RushWnd/Bkg/InfoBkg/BtnClose");
    m_taskWnd = Widget<BWUIWidget>("TaskDetailWnd");
    m_taskBg = Widget<BWUIWidget>("TaskDetailWnd/Bg");
    m_detailGrid = Widget<BWUIGridView>("TaskDetailWnd/Bg/DetailGrid");
    m_taskIcon = Widget<BWUIWidget>("TaskDetailWnd/Bg/Icon_bg/Icon");
    m_taskName = Widget<BWUIRichLabel>("TaskDetailWnd/Bg/Name");
    m_taskDscp = Widget<BWUIRichLabel>("TaskDetailWnd/Bg/Dscp");
}

void CopyController::_BindWidgetEvents()
{
    // The handlers are member functions, so the wedge needs this object to call them on.
    m_wedge.SetOwner(this);
    const struct {
        const char* path;
        void (CopyController::*handler)(BWUIEvent*);
    } clicks[] = {
        { "CopyMapWnd/BtnClose", &CopyController::OnClose },
        { "CopyMapWnd/BtnNormal", &CopyController::OnNormal },
        { "CopyMapWnd/BtnElite", &CopyController::OnElite },
        { "CopyMapWnd/BtnAbyss", &CopyController::OnAbyss },
        { "CopyMapWnd/BtnVipFormal", &CopyController::OnPrevSection },
        { "CopyMapWnd/BtnVipNext", &CopyController::OnNextSection },
        { "TaskDetailWnd/close", &CopyController::OnCloseTaskDetail },
        { "CopyNodeWnd/BtnClose", &CopyController::OnCloseNode },
        { "CopyNodeWnd/BtnFight", &CopyController::OnFight },
        { "CopyNodeWnd/BtnRush", &CopyController::OnRush },
        { "CopyNodeWnd/BtnRushTen", &CopyController::OnRushTen },
        { "CopyNodeWnd/LeftTimesPanel/BtnBuyLeftTimes", &CopyController::OnBuyLeftTimes },
        { "CopyNodeWnd/BtnBuyTickets", &CopyController::OnBuyTickets },
        { "RushWnd/Bkg/InfoBkg/BtnClose", &CopyController::OnCloseRush },
    };
    for (const auto& click : clicks) {
        // A path that is not in the layout is skipped, so one absent button does not stop the
        // others from being bound.
        if (BWUIWidget* widget = Widget<BWUIWidget>(click.path)) {
            m_wedge.AddEventHandler(widget, Click, click.handler);
        }
    }
}

// Makes this object the data source of all five grids, so the cell methods must tell by the grid
// which content is wanted. The map grid also reports its page changes here, which OnPageChanged
// needs to unlock the arrows.
void CopyController::_OnInit()
{
    for (BWUIGridView* grid : { m_monsterGrid, m_awardGrid, m_rushGrid, m_detailGrid }) {
        if (grid) {
            grid->SetDataSource(this);
        }
    }
    if (m_mapGrid) {
        m_mapGrid->SetDataSource(this);
        m_mapGrid->SetPageGridDelegate(this);
    }
}

void CopyController::_OnDestroy()
{
    // The wedge calls back into this object, so its handlers go first. The shown task is a row
    // borrowed from TaskConfig; the pointer is dropped, not deleted.
    m_wedge.RemoveAllEventHandlers();
    m_monsters.clear();
    m_taskShown = nullptr;
}

// Puts the screen back to the map view and clears what an earlier opening left, then reads the
// bundle. The chapter searches come last because FindCurrentSection depends on the copy type
// chosen here.
void CopyController::_OnOpenBegin()
{
    for (BWUIWidget* hidden : { m_nodeWnd, static_cast<BWUIWidget*>(m_nodeClose), m_rushWnd, m_taskWnd }) {
        if (hidden) {
            hidden->setVisible(false);
        }
    }
    if (m_mapWnd) {
        m_mapWnd->setVisible(true);
    }
    if (m_btnAbyss) {
        m_btnAbyss->SetEnabled(false, true, true);
    }
    // One arrow picture serves both arrows.
    if (m_btnNext) {
        // Scaling works about the anchor, so with the anchor in the centre the picture is mirrored
        // within its own box instead of being thrown over to one side.
        m_btnNext->setAnchorPoint(EMCoord(0.5f, 0.5f));
        m_btnNext->setScaleX(-1.0f);
    }
    m_fromEquipment = false;
    m_copyType = 0;
    m_focusNode = 0;
    m_selectedNode = 0;
    if (BWBundle* bundle = GetBundle()) {
        m_fromEquipment = bundle->GetInt32("is_equip_material") == 1;
        m_copyType = bundle->GetInt32("is_elite") == 1 ? 1 : 0;
        m_focusNode = bundle->GetUInt32("copy_node_id");
        // Without a focus node the replay type decides and overrides "is_elite". For example,
        // "is_elite" 1 with "copy_node_id" 0 and "replay_copy_type" 0 opens the normal map.
        if (m_focusNode == 0) {
            m_copyType = bundle->GetUInt32("replay_copy_type") == 1 ? 1 : 0;
        }
    }
    m_focusSection = FindFocusSection();
    m_currentSection = FindCurrentSection();
}

// Finds the chapter whose node range holds the focus node, both ends included. Chapters of both
// types are searched and the first match wins; a chapter with a zero bound is passed over. The
// result is 0 without a focus node or a match.
uint32_t CopyController::FindFocusSection() const
{
    CopyConfig* copies = Copies();
    if (!copies || m_focusNode == 0) {
        return 0;
    }
    for (const auto& kv : copies->GetCopySections()) {
        const CopySectionRow& s = kv.second;
        if (s.begin_copy != 0 && s.end_copy != 0 && s.begin_copy <= m_focusNode && m_focusNode <= s.end_copy) {
            return s.id;
        }
    }
    return 0;
}

// The furthest node reached in the current copy type, or 0 when there is no progress data. Callers
// take 0 as not started and fall back to FirstNode.
uint32_t CopyController::LatestNode() const
{
    CopyInfoData* progress = Progress();
    if (!progress) {
        return 0;
    }
    return m_copyType == 1 ? progress->GetLatestEliteNodeProgress().nodeId : progress->GetLatestNodeProgress().nodeId;
}

// The node where a new player starts. For elite it is the first entry of the table, whatever its
// prerequisite, so FindCurrentSection checks that itself; for normal it is the first node that has
// no prerequisite.
uint32_t CopyController::FirstNode() const
{
    CopyConfig* copies = Copies();
    if (!copies) {
        return 0;
    }
    if (m_copyType == 1) {
        return copies->GetEliteCopyNodes().empty() ? 0 : copies->GetEliteCopyNodes().begin()->first;
    }
    for (const auto& kv : copies->GetCopyNodes()) {
        if (kv.second.super_copy_node == 0) {
            return kv.first;
        }
    }
    return 0;
}

// Walks the chapters in table order, counting the open ones into m_pageCount, and returns the one
// to show, or 0 when none is open. The walk stops at the chapter in progress, so the count covers
// the pages up to that chapter and not the whole table. Because it rewrites m_pageCount, it has to
// run again whenever the copy type changes.
uint32_t CopyController::FindCurrentSection()
{
    m_pageCount = 0;
    CopyConfig* copies = Copies();
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    if (!copies) {
        return 0;
    }
    uint32_t latest = LatestNode();
    if (latest == 0) {
        latest = FirstNode();
        if (m_copyType == 1) {
            const CopyNodeRow* first = copies->GetEliteCopyNode(latest);
            // A player with no elite progress gets in only after passing the normal node that the
            // first elite node depends on. Otherwise no elite chapter is open and the page count
            // stays 0.
            if (!first || !Passed(first->super_copy_node)) {
                return 0;
            }
        }
    }
    const unsigned int wanted = m_copyType == 1 ? 2 : 1;
    const uint32_t mapId = character ? character->GetCurrentMapId() : 0;
    const uint32_t level = PlayerLevel();
    uint32_t result = 0;
    bool takeNext = false;
    for (const auto& kv : copies->GetCopySections()) {
        const CopySectionRow& s = kv.second;
        if (s.type != wanted) {
            // Once the finished chapter is found, its successor has to be the very next row. A row
            // of the other type ends the search, and the last counted chapter remains the result.
            if (takeNext) {
                break;
            }
            continue;
        }
        // The main map and the level both gate a chapter, and the first closed one ends the walk.
        // A chapter whose first node is already passed stays open even if the requirements are not
        // met.
        if ((mapId < s.req_main || level < s.req_lev) && !Passed(s.begin_copy)) {
            break;
        }
        if (wanted == 1) {
            ++m_pageCount;
            result = s.id;
            if (takeNext) {
                break;
            }
        } else {
            const CopyNodeRow* begin = copies->GetEliteCopyNode(s.begin_copy);
            if (!begin) {
                break;
            }
            // An elite chapter counts as a page only when the normal node required by its first
            // node is passed. One that fails this test is not counted, but the walk goes on unless
            // it was the successor being looked for.
            const bool counted = Passed(begin->super_copy_node);
            if (counted) {
                ++m_pageCount;
                result = s.id;
            }
            if (takeNext) {
                if (counted) {
                    return s.id;
                }
                break;
            }
        }
        // The upper end is left out on purpose: a player whose latest node is the chapter's last
        // has finished it. With chapters 1 to 10 and 11 to 20, latest 10 fails here and sets
        // takeNext below. The second chapter is then returned if it is open; if its level
        // requirement is not met, the walk ends and the first is returned.
        if (s.begin_copy != 0 && s.end_copy != 0 && s.begin_copy <= latest && latest < s.end_copy) {
            return s.id;
        }
        if (latest == s.end_copy) {
            takeNext = true;
        }
    }
    return result;
}

// Settles the chapter from the replay node and then from the focus node, which wins when it has a
// chapter. The grid is loaded before it is scrolled, and the node panel is opened after that
// because it hides the map. Opening from an equipment's material takes precedence over reopening
// the replayed node's panel.
void CopyController::_OnOpened()
{
    BWBundle* bundle = GetBundle();
    CopyConfig* copies = Copies();
    const uint32_t replayNode = bundle ? bundle->GetUInt32("replay_copy_node_id") : 0;
    if (replayNode != 0 && copies) {
        m_currentSection = copies->GetNodeSection(replayNode, m_copyType);
        // A replay node other than 0 can only have come from the bundle, so the bundle needs no
        // further null test here or below.
        if (bundle->GetInt32("need_focus") != 0) {
            m_focusNode = replayNode;
            m_focusSection = FindFocusSection();
        }
    }
    if (m_focusNode != 0 && copies) {
        const uint32_t section = copies->GetNodeSection(m_focusNode, m_copyType);
        if (section != 0) {
            m_currentSection = section;
        }
    }
    if (m_mapGrid) {
        m_mapGrid->ReloadData(false);
    }
    ScrollToCurrentSection();
    m_pageTurnReady = true;
    RefreshPageArrows();
    if (m_fromEquipment && m_focusNode != 0) {
        m_selectedNode = m_focusNode;
        ShowNodePanel();
    } else if (replayNode != 0 && bundle->GetUInt32("replay_copy_node_wnd_open") == 1) {
        m_selectedNode = replayNode;
        ShowNodePanel();
    }
    RefreshTypeTabs();
    OpenedGuide();
    PostNotification("on_waiting_controller_opened", nullptr);
    GameController::_OnOpened();
}

// Turns the current chapter into its page and jumps there without animation. OnPageChanged is
// called directly, so the title and arrows are right whether or not such a jump reports a page
// change.
void CopyController::ScrollToCurrentSection()
{
    CopyConfig* copies = Copies();
    if (!m_mapGrid || !copies) {
        return;
    }
    const int page = int(copies->GetSectionIndex(m_currentSection, m_copyType));
    m_mapGrid->ScrollToPage(page, false);
    OnPageChanged(m_mapGrid, page);
}

// Swaps the map for the node panel. m_selectedNode must be set before the call, since
// RefreshNodeInfo gets no node passed in.
void CopyController::ShowNodePanel()
{
    if (m_nodeWnd) {
        m_nodeWnd->setVisible(true);
    }
    if (m_nodeClose) {
        m_nodeClose->setVisible(true);
    }
    if (m_mapWnd) {
        m_mapWnd->setVisible(false);
    }
    RefreshNodeInfo();
}

// The type is stored first because FindCurrentSection reads it to choose the progress and the
// chapters. Only when a chapter is found are the pages reloaded, since the same page number stands
// for another chapter in the other type.
void CopyController::SwitchCopyType(int type)
{
    m_copyType = type;
    m_currentSection = FindCurrentSection();
    if (m_currentSection == 0) {
        ShowToastById(20400052);
        m_copyType = 0;
        RefreshTypeTabs();
        return;
    }
    RefreshTypeTabs();
    if (m_mapGrid) {
        m_mapGrid->ReloadData(false);
    }
    ScrollToCurrentSection();
}

void CopyController::RefreshTypeTabs()
{
    // All four pictures are checked before any is changed, so an incomplete layout leaves the tabs
    // as they are instead of half switched.
    for (BWUIWidget* tab : m_tabs) {
        if (!tab) {
            return;
        }
    }
    for (BWUIWidget* tab : m_tabs) {
        tab->setVisible(false);
    }
    // Entries 0 and 1 are the two looks of the normal tab, 2 and 3 those of the elite tab. Elite
    // shows 0 and 3, normal shows 1 and 2, so each tab has one look visible.
    m_tabs[m_copyType == 1 ? 0 : 1]->setVisible(true);
    m_tabs[m_copyType == 1 ? 3 : 2]->setVisible(true);
}

BWUIWidget* CopyController::GetCell(BWUIPageGridView* pageGrid, int page, int row, int column, int index)
{
    if (!pageGrid) {
        return nullptr;
    }
    BWUIWidget* cell = pageGrid->DequeueCell(page, row, column, index);
    // The page number is used only to fetch the cell; the chapter to draw is chosen by index.
    FillMapPage(cell, index);
    return cell;
}

// Draws one chapter into a page cell. Cells are reused, so the pictures and all old buttons are
// removed first; if the page has no chapter, the cell is left blank rather than showing the
// previous one.
void CopyController::FillMapPage(BWUIWidget* cell, int page)
{
    BWUIPanel* map = FindChildAs<BWUIPanel>(cell, "Map");
    BWUIPanel* road = FindChildAs<BWUIPanel>(cell, "Road");
    CopyConfig* copies = Copies();
    if (!map || !road || !copies) {
        return;
    }
    map->SetSingleSpriteImage("");
    road->SetSingleSpriteImage("");
    road->removeAllChildrenWithCleanup(true);
    const CopySectionRow* section = copies->GetCopySection(copies->GetSectionIdAt(uint32_t(page), m_copyType));
    if (!section) {
        return;
    }
    map->SetSingleSpriteImage(section->map_tex.c_str());
    road->SetSingleSpriteImage(section->map_road_tex.c_str());
    // The tables give node positions from the top of the page, so AddNodeButton needs the page
    // height to convert them.
    const float height = cell->GetSize().height;
    int index = 0;
    // Walks the id range with both ends included. An id without a row gets no button but still
    // uses up an index: if the second id of a chapter is absent, the third is still named
    // "NodeBtn2".
    for (uint32_t id = section->begin_copy; id != 0 && id <= section->end_copy; ++id, ++index) {
        if (const CopyNodeRow* node = CopyControllerNodeRow(m_copyType, id)) {
            AddNodeButton(road, *node, index, height);
        }
    }
}

// Adds everything that belongs to one node: its button, the task button, the moving light and the
// stars. The handlers receive no node argument, so the node id travels in the widget's UserIntB,
// and UserIntA tells them what a click may do.
void CopyController::AddNodeButton(BWUIWidget* road, const CopyNodeRow& node, int index, float pageHeight)
{
    CopyInfoData* progress = Progress();
    const uint32_t latest = LatestNode();
    uint32_t next = 0;
    if (latest != 0) {
        const CopyNodeRow* latestRow = CopyControllerNodeRow(m_copyType, latest);
        // If the latest node has no row or no successor, next is 0 and no unpassed node on the
        // page is open.
        next = latestRow ? latestRow->next_copy_node : 0;
    } else {
        next = FirstNode();
    }
    const bool passed = progress && progress->IsNodePassed(node.id);
    const char* picture = node.node_class == 2 ? node.tex.c_str()
                                               : (node.id == next || passed ? "copy_elite_1.png" : "copy_elite_2.png");
    bool open = false;
    // A passed node can be entered again only if its class is 2; other classes close once passed.
    // Of the nodes not yet passed, only the next one is open.
    if (passed) {
        open = node.node_class == 2;
    } else {
        open = node.id == next;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "NodeBtn%u", unsigned(index));
    BWUIButton* button = MakeButton(name, picture);
    SetWidgetGray(button, !open);
    // OnNodeClicked ignores a sender with 0 here, so this value and not the grey look is what
    // blocks a closed node.
    button->SetUserIntA(open ? 1 : 0);
    button->SetUserIntB(int(node.id));
    const EMExtent size = button->GetSize();
    // The table measures down from the top while the widget is placed up from the bottom by its
    // lower edge. With a page height of 600, tex_y 100 and a button 80 high, the lower edge is at
    // 600 - 100 - 80 = 420.
    button->setPosition(EMCoord(float(node.tex_x), pageHeight - float(node.tex_y) - size.height));
    road->AddWidget(button, 0, int(node.id));
    m_wedge.AddEventHandler(button, Click, &CopyController::OnNodeClicked);

    // The task button of the node, kept in step with the task lists.
    TaskData* tasks = DynamicData::GetInstance()->GetData<TaskData>();
    // State 2 means no task button, and absent task data is treated the same way. State 1 is a
    // task whose award can be claimed; other states show a grey button that opens the details.
    const int state = tasks ? tasks->GetCopyNodeTaskState(node.id) : 2;
    const int taskTag = int(node.id + kTaskButtonTag);
    if (state == 2) {
        if (road->getChildByTag(taskTag)) {
            road->removeChildByTag(taskTag, true);
        }
    } else {
        std::snprintf(name, sizeof(name), "TaskAwardBtn%u", unsigned(index));
        BWUIButton* task = MakeButton(name, "copy_getTaskAward_btn.png");
        task->SetUserIntB(int(node.id));
        // OnTaskButton reads this value: 3 requests the award, 2 opens the detail window.
        task->SetUserIntA(state == 1 ? 3 : 2);
        SetWidgetGray(task, state != 1);
        task->setPosition(EMCoord(float(node.task_tex_x), pageHeight - float(node.task_tex_y) - task->GetSize().height));
        road->AddWidget(task, 1, taskTag);
        m_wedge.AddEventHandler(task, Click, &CopyController::OnTaskButton);
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        if (state == 1) {
            const uint32_t guided[4] = { 10004, 10007, 10010, 10013 };
            const int steps[4] = { 40, 45, 104, 106 };
            const uint32_t latestNormal = progress ? progress->GetLatestNodeProgress().nodeId : 0;
            for (int i = 0; i < 4; ++i) {
                // Starts the guide step for claiming this node's award, unless the player is
                // already past the node or the guide has moved on to the following step. For node
                // 10004 the latest normal node may be at most 10004, and step 40 is set unless the
                // guide stands at 41.
                if (node.id == guided[i] && latestNormal < node.id + 1 && guide->GetStepId() != steps[i] + 1) {
                    guide->SetGuideActive(1);
                    guide->SetGuideId(0);
                    guide->SetStepId(steps[i]);
                }
            }
        } else if (progress && progress->GetLatestNodeProgress().nodeId == 10009) {
            guide->ShowDialog(54, 1, 2.0f);
        }
    }

    // A requested focus node takes the light away from the next node to fight, so a page has at
    // most one light.
    const uint32_t lit = m_focusNode != 0 ? m_focusNode : next;
    if (lit == node.id) {
        BWUIPanel* light = BWUIPanel::create();
        light->SetName("FocusLight");
        light->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
        light->SetSingleSpriteImage("copy_fightLight.png");
        light->SetLook(0);
        light->SetSize(PictureSize("copy_fightLight.png"));
        light->setAnchorPoint(EMCoord(0, 0));
        // The light overlaps the button, so it must not take the presses meant for it.
        light->SetAcceptEvent(false);
        const EMExtent lightSize = light->GetSize();
        // Centres the light across the button and sets its lower edge at half the button's height.
        // With tex_x 100, a button 80 wide and a light 40 wide, x is 100 + 40 - 20 = 120.
        light->setPosition(EMCoord(float(node.tex_x) + size.width / 2 - lightSize.width / 2,
                                   pageHeight - float(node.tex_y) - size.height / 2));
        road->AddWidget(light, 1);
        ember::EMMoveBy* up = ember::EMMoveBy::create(0.5f, EMCoord(0, 20));
        // The move is relative and is followed by its reverse, so each one-second round ends where
        // it began and the light does not drift.
        light->runAction(ember::EMRepeatForever::create(ember::EMSequence::createPair(up, up->reverse())));
    }

    CopyNodeProgress record = m_copyType == 1 && progress ? progress->GetEliteNodeProgress(node.id)
                                                          : (progress ? progress->GetNodeProgress(node.id) : CopyNodeProgress());
    // The button has room for three stars, so a larger record is cut to 3.
    const uint32_t stars = record.stars > 3 ? 3 : record.stars;
    if (node.node_class == 2 && stars != 0) {
        for (uint32_t k = 0; k < 3; ++k) {
            ember::brightwork::BWUIImageView* star = ember::brightwork::BWUIImageView::create();
            char starName[4];
            std::snprintf(starName, sizeof(starName), "%u", unsigned(k));
            star->SetName(starName);
            star->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
            star->SetSingleSpriteImage("copy_star.png");
            star->SetSize(PictureSize("copy_star.png"));
            // Three star children are always added, and those beyond the record stay hidden.
            star->setVisible(false);
            button->AddWidget(star);
            if (k < stars) {
                const float w = star->GetSize().width;
                star->setAnchorPoint(EMCoord(0.5f, 0));
                // Centres the row of earned stars on the button; the half width is added because
                // the anchor is the star's middle. With a button 100 wide and two stars 20 wide,
                // the row starts at 30 and the stars stand at 40 and 60.
                star->setPosition(EMCoord((size.width - w * float(stars)) / 2 + w * float(k) + w * 0.5f, 0));
                star->setVisible(true);
            }
        }
    }
}

// Decides which arrows show on the current page. The next arrow also appears on the last open page
// when its chapter is finished and another exists, so that a click can tell the player what the
// next chapter requires. With 3 open pages of 10, page index 1 always has it, while index 2 has it
// only once the chapter's last node is passed.
void CopyController::RefreshPageArrows()
{
    CopyConfig* copies = Copies();
    if (!m_mapGrid || !m_btnPrev || !m_btnNext || !copies) {
        return;
    }
    const int total = int(copies->GetSectionCount(m_copyType));
    const int cur = m_mapGrid->GetCurrentPage();
    const int pages = int(m_pageCount);
    const CopySectionRow* chapter = copies->GetCopySection(copies->GetSectionIdAt(uint32_t(cur), m_copyType));
    if (!chapter) {
        return;
    }
    const bool passed = Passed(chapter->end_copy);
    m_btnPrev->setVisible(cur > 0);
    m_btnNext->setVisible(cur < pages - 1 || (cur == pages - 1 && passed && cur < total - 1));
}

void CopyController::OnPageChanged(BWUIPageGridView*, int page)
{
    CopyConfig* copies = Copies();
    LanguageConfig* language = Language();
    if (m_sectionLabel && m_sectionName && copies && language) {
        // Pages count from 0, but the chapter number shown starts at 1.
        m_sectionLabel->SetText(language->GetFormatString(20400027u, unsigned(page + 1)).c_str());
        const CopySectionRow* chapter = copies->GetCopySection(copies->GetSectionIdAt(uint32_t(page), m_copyType));
        m_sectionName->SetText(chapter ? chapter->name.c_str() : "");
    }
    // The scroll has arrived, so the arrows accept clicks again.
    m_pageTurnReady = true;
    RefreshPageArrows();
}

void CopyController::OnPrevSection(BWUIEvent*)
{
    // While a page is still turning, further clicks are dropped; otherwise quick clicks would
    // start new scrolls from a page that is not settled.
    if (!m_mapGrid || !m_pageTurnReady) {
        return;
    }
    const int cur = m_mapGrid->GetCurrentPage();
    if (cur > 0) {
        // Cleared before the scroll starts, so a page change reported during the call is not
        // overwritten and the arrows cannot stay locked.
        m_pageTurnReady = false;
        m_mapGrid->ScrollToPage(cur - 1, true);
    }
}

// Turns to the next page if it is open. Otherwise it explains what keeps the chapter closed, one
// reason at a time: the level for its map, the chapter's own level, then the required node. When
// all of these are met, only the journey to the map is left, and a confirm box offers it.
void CopyController::OnNextSection(BWUIEvent*)
{
    CopyConfig* copies = Copies();
    if (!m_mapGrid || !m_pageTurnReady || !copies) {
        return;
    }
    const int n = m_mapGrid->GetCurrentPage() + 1;
    if (n <= int(m_pageCount) - 1) {
        m_pageTurnReady = false;
        m_mapGrid->ScrollToPage(n, true);
        return;
    }
    const CopySectionRow* chapter = copies->GetCopySection(copies->GetSectionIdAt(uint32_t(n), m_copyType));
    MapConfig* maps = GameConfig::GetInstance()->GetConfig<MapConfig>();
    const MapRow* map = chapter && maps ? maps->GetMap(chapter->req_main) : nullptr;
    const CopyNodeRow* begin = chapter ? CopyControllerNodeRow(m_copyType, chapter->begin_copy) : nullptr;
    LanguageConfig* language = Language();
    if (!map || !begin || !language) {
        return;
    }
    const uint32_t level = PlayerLevel();
    if (int(level) < map->req_level) {
        ShowToast(language->GetFormatString(20500194u, unsigned(map->req_level)).c_str());
    } else if (level < chapter->req_lev) {
        ShowToast(language->GetFormatString(20500194u, unsigned(chapter->req_lev)).c_str());
    } else if (Passed(begin->super_copy_node)) {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt32("target_map_id", chapter->req_main);
        // After this journey the dungeon is not reopened, unlike the one offered by OnNodeClicked.
        bundle->PutUInt32("need_open_controller", 0);
        bundle->PutUInt32("copy_type", uint32_t(m_copyType));
        ShowConfirmBox(language->GetFormatString(20500193u, map->name.c_str()).c_str(), CopyConfirm::GetShared(),
                       messagebox_selector(CopyConfirm::OnGoToMapConfirmed),
                       language->GetFormatString(20500039u).c_str(), nullptr, bundle);
    } else {
        // The required node is looked up among the normal chapters whatever the current type,
        // because elite nodes depend on normal ones. The chapter number in the message is again
        // the index plus 1.
        const uint32_t sectionId = copies->GetNodeSection(begin->super_copy_node, 0);
        const CopySectionRow* before = copies->GetCopySection(sectionId);
        if (before) {
            ShowToast(language
                          ->GetFormatString(20500195u, unsigned(copies->GetSectionIndex(sectionId, 0) + 1),
                                            before->name.c_str())
                          .c_str());
        }
    }
}

// Opens the node panel for an open node, or offers the journey to its main map when the player has
// not got that far. Map ids are compared by size, so a higher id counts as further on. A node
// already passed skips the map check.
void CopyController::OnNodeClicked(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (!sender || sender->GetUserIntB() == 0 || sender->GetUserIntA() == 0) {
        return;
    }
    const uint32_t node = uint32_t(sender->GetUserIntB());
    CopyConfig* copies = Copies();
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    const uint32_t reqMain = copies ? copies->GetNodeMainMap(node, m_copyType) : 0;
    const uint32_t mapId = character ? character->GetCurrentMapId() : 0;
    if (!Passed(node) && mapId < reqMain) {
        MapConfig* maps = GameConfig::GetInstance()->GetConfig<MapConfig>();
        const MapRow* map = maps ? maps->GetMap(reqMain) : nullptr;
        LanguageConfig* language = Language();
        if (map && language) {
            BWBundle* bundle = BWBundle::Create();
            bundle->PutUInt32("target_map_id", reqMain);
            // Asks for the dungeon to be reopened after the map change, with the copy type sent
            // along so that it returns to the same kind of map.
            bundle->PutUInt32("need_open_controller", 1);
            bundle->PutUInt32("copy_type", uint32_t(m_copyType));
            ShowConfirmBox(language->GetFormatString(20500193u, map->name.c_str()).c_str(), CopyConfirm::GetShared(),
                           messagebox_selector(CopyConfirm::OnGoToMapConfirmed),
                           language->GetFormatString(20500039u).c_str(), nullptr, bundle);
        }
        return;
    }
    // The selection comes before ShowNodePanel, which fills the panel at once.
    m_selectedNode = node;
    ShowNodePanel();
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (guide->IsGuideActive() && guide->GetGuideId() == 0) {
        const int step = guide->GetStepId();
        if (step == 11 || step == 72) {
            // Kept in a local because NextStep moves the guide on, and the test after it still
            // needs the answer for the step that was clicked.
            const bool next = guide->HasNextStep();
            if (next) {
                guide->NextStep();
            } else {
                guide->ClearGuideLayer();
            }
            if (step == 11 && next) {
                guide->HideDialog();
            }
        } else if (step == 119) {
            guide->ShowDialog(65, 1, 2.5f);
            guide->SetStepId(1000);
        }
    }
}

// Serves both kinds of task button that AddNodeButton makes. The task is looked up again from the
// node id at the time of the click, and nothing happens if it no longer has a row.
void CopyController::OnTaskButton(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    TaskData* tasks = DynamicData::GetInstance()->GetData<TaskData>();
    TaskConfig* config = GameConfig::GetInstance()->GetConfig<TaskConfig>();
    if (!sender || !tasks || !config) {
        return;
    }
    const TaskRow* task = config->GetTask(tasks->GetCopyNodeTaskId(uint32_t(sender->GetUserIntB())));
    if (!task) {
        return;
    }
    m_taskShown = task;
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    if (task->exp != 0 && character) {
        // Saved before the award is requested, so it is the level from before the task's
        // experience is added.
        character->SavePlayerLevelBefore();
    }
    if (sender->GetUserIntA() == 2) {
        if (m_taskBg) {
            m_taskBg->setPosition(sender->getPosition());
        }
        ShowTaskDetail();
    } else if (sender->GetUserIntA() == 3) {
        if (auto* processer = MessageProcesserManager::GetInstance()->GetProcesser<TaskMessageProcesser>()) {
            processer->RequestTaskAward(task->task_id);
        }
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        const int step = guide->GetStepId();
        if (guide->IsGuideActive() && guide->GetGuideId() == 0 &&
            (step == 19 || step == 40 || step == 45 || step == 104 || step == 106)) {
            if (guide->HasNextStep()) {
                guide->NextStep();
            } else {
                guide->ClearGuideLayer();
            }
        }
    }
}

// Fills the detail window from m_taskShown, which must be set beforehand. Rewards become pairs of
// kind and amount, and zero amounts are left out, so the grid has no empty rows. A task with 500
// silver and 20 experience gives (0, 500) and (2, 20).
void CopyController::ShowTaskDetail()
{
    if (!m_taskWnd || !m_taskShown) {
        return;
    }
    m_taskWnd->setVisible(true);
    if (m_taskIcon) {
        m_taskIcon->SetSingleSpriteImage(m_taskShown->icon.c_str());
    }
    if (m_taskName) {
        m_taskName->SetText(m_taskShown->name.c_str());
    }
    if (m_taskDscp) {
        m_taskDscp->SetText(m_taskShown->dscp.c_str());
    }
    m_taskDetails.clear();
    if (m_taskShown->silver != 0) {
        m_taskDetails.emplace_back(0, m_taskShown->silver);
    }
    if (m_taskShown->gold != 0) {
        m_taskDetails.emplace_back(1, m_taskShown->gold);
    }
    if (m_taskShown->exp != 0) {
        m_taskDetails.emplace_back(2, m_taskShown->exp);
    }
    // Goods need both an id and a count; the id is not stored in the pair, so the cell reads it
    // from m_taskShown.
    if (m_taskShown->obj != 0 && m_taskShown->obj_num != 0) {
        m_taskDetails.emplace_back(3, m_taskShown->obj_num);
    }
    if (m_detailGrid) {
        m_detailGrid->ReloadData(false);
    }
}

void CopyController::FillTaskDetailCell(BWUIWidget* cell, int index)
{
    if (index < 0 || size_t(index) >= m_taskDetails.size() || !m_taskShown) {
        return;
    }
    const char* parts[4] = { "Silver", "Gold", "Exp", "Icon_bg" };
    // Cells are reused, so every part is hidden before the one for this reward is shown.
    for (const char* part : parts) {
        if (BWUIWidget* w = FindChildAs<BWUIWidget>(cell, part)) {
            w->setVisible(false);
        }
    }
    const auto& entry = m_taskDetails[size_t(index)];
    // The reward kind is the index into parts, so this order must match the numbers 0 to 3 written
    // by ShowTaskDetail.
    BWUIWidget* shown = FindChildAs<BWUIWidget>(cell, parts[entry.first]);
    if (shown) {
        shown->setVisible(true);
    }
    if (entry.first == 3 && shown) {
        GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
        const GoodsRow* row = goods ? goods->GetGoods(m_taskShown->obj) : nullptr;
        if (BWUIWidget* icon = FindChildAs<BWUIWidget>(shown, "Icon")) {
            icon->SetSingleSpriteImage(row ? row->tex.c_str() : "");
        }
        CharacterData::SetGoodsBackground(FindChildAs<BWUIWidget>(shown, "Box"), m_taskShown->obj);
        CharacterData::SetGoodsFrame(FindChildAs<BWUIWidget>(shown, "ClassPanel"), m_taskShown->obj);
    }
    if (BWUIRichLabel* num = FindChildAs<BWUIRichLabel>(cell, "Num")) {
        char text[24];
        std::snprintf(text, sizeof(text), "x%d", int(entry.second));
        num->SetText(text);
    }
}

void CopyController::OnCloseTaskDetail(BWUIEvent*)
{
    if (m_taskWnd) {
        m_taskWnd->setVisible(false);
    }
}

// Redraws the map after progress or tasks change while keeping the player on the same page. The
// page is read before the reload, which may move the grid. The current chapter and the open page
// count are not worked out again here.
void CopyController::RefreshMapPage()
{
    if (!m_mapGrid) {
        return;
    }
    const int page = m_mapGrid->GetCurrentPage();
    m_mapGrid->ReloadData(true);
    m_mapGrid->ScrollToPage(page, false);
}

void CopyController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseController("CopyWnd");
    // Runs after the close request, so this object must still exist when CloseController returns.
    ClosedGuide();
}
