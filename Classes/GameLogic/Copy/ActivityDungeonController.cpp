/*
 * Runs an activity dungeon screen in three stages: a list of activities with count-downs, a
 * difficulty panel, and a node panel with monsters and drops. One data source serves all four
 * grids and tells them apart by pointer, while m_activity, m_difficulty and m_node carry the
 * choice from stage to stage and on to the formation screen. The choice must be set before the
 * grids that read it are reloaded. Rows store ids and flags in their widgets' user integers, which
 * the click handlers read back. Two subclasses supply their own Design, and one adds guide hooks.
 */
#include "ActivityDungeonController.h"

#include <cstdio>

#include "ActivityCopyData.h"
#include "ActivityCopyMessageProcesser.h"
#include "BWBundle.h"
#include "BWUIAtlasLabel.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "CoolingData.h"
#include "CopyConfig.h"
#include "CopyConfirm.h"
#include "DetailTipController.h"
#include "DynamicData.h"
#include "EMDirector.h"
#include "EMScheduler.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIController;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

constexpr unsigned int kActivityCooling = 8;

const ActivityDungeonController::Design kCaverns = { "CavernsOfTimeWnd", "CavernsOfTimeWnd/CavernsOfTimeFrame/",
                                                     "CavernsOfTimeWnd/BtnClose", "CavernsOfTimeWnd/CavernsOfTimeGrid",
                                                     100, 54 };
const ActivityDungeonController::Design kTrial = { "HeroTrialWnd", "HeroTrialWnd/HeroTrialFrame/", "HeroTrialWnd/BtnClose",
                                                   "HeroTrialWnd/HeroTrialGrid", 200, 55 };

ActivityCopyData* Activities()
{
    return DynamicData::GetInstance()->GetData<ActivityCopyData>();
}

LanguageConfig* Language()
{
    return GameConfig::GetInstance()->GetConfig<LanguageConfig>();
}

uint32_t PlayerLevel()
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    // Without an actor the level counts as 0, which locks each difficulty that needs level 1 or
    // more.
    return actor ? actor->GetLevel() : 0;
}

// The remaining seconds of an activity's cool-down; 0 without an entry.
int Remaining(uint32_t activity)
{
    CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
    const CoolingEntry* entry = cooling ? cooling->GetCooling(kActivityCooling, activity) : nullptr;
    return entry ? entry->secondsLeft : 0;
}

void SetPicture(BWUIWidget* widget, const std::string& file)
{
    if (widget) {
        widget->SetSingleSpriteImage(file.c_str());
    }
}

} // namespace

ActivityDungeonController::ActivityDungeonController(const char* layoutFile, const char* windowId, BWBundle* bundle,
                                                     const Design& design)
    : GameController(layoutFile, windowId, bundle), m_design(design)
{
}

ActivityDungeonController::~ActivityDungeonController()
{
    StopTimer();
}

BWUIWidget* ActivityDungeonController::Find(const char* tail) const
{
    // Paths are given as tails behind the design's frame: "DifficultWnd" in the caverns design
    // becomes "CavernsOfTimeWnd/CavernsOfTimeFrame/DifficultWnd". The temporary string lives until
    // the full expression ends, so the c_str pointer holds for the call.
    return FindWidgetAs<BWUIWidget>((std::string(m_design.frame) + tail).c_str());
}

void ActivityDungeonController::_FindWidgets()
{
    // The list lies in the frame as well, like every other path here.
    m_listGrid = dynamic_cast<BWUIGridView*>(Find(m_design.listGrid));
    m_difficultyWnd = Find("DifficultWnd");
    // A missing widget, or one of another type, leaves the pointer null, and the code that uses it
    // tests for that.
    m_difficultyGrid = dynamic_cast<BWUIGridView*>(Find("DifficultWnd/Bkg/DifficultGrid"));
    m_leftTimes = dynamic_cast<BWUIRichLabel*>(Find("DifficultWnd/Bkg/LeftTimesBkg/LeftTimes"));
    m_nodeWnd = Find("CopyNodeWnd");
    m_monsterGrid = dynamic_cast<BWUIGridView*>(Find("CopyNodeWnd/CopyDefHeroGrid"));
    m_awardGrid = dynamic_cast<BWUIGridView*>(Find("CopyNodeWnd/CopyAwardGrid"));
    m_name = dynamic_cast<BWUIRichLabel*>(Find("CopyNodeWnd/Name"));
    m_cost = dynamic_cast<BWUIRichLabel*>(Find("CopyNodeWnd/Cost"));
    m_dscp = dynamic_cast<BWUIRichLabel*>(Find("CopyNodeWnd/Dscp"));
    m_nodeClose = Find("CopyNodeWnd/BtnClose");
}

void ActivityDungeonController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    // Each click tail is tied to its handler in one table, so a new button needs only a row; a
    // tail that finds no widget is skipped.
    const struct {
        const char* tail;
        void (ActivityDungeonController::*handler)(BWUIEvent*);
    } clicks[] = {
        { m_design.listClose, &ActivityDungeonController::OnCloseList },
        { "DifficultWnd/Bkg/BtnClose", &ActivityDungeonController::OnCloseDifficulty },
        { "CopyNodeWnd/BtnClose", &ActivityDungeonController::OnCloseNode },
        { "CopyNodeWnd/BtnFight", &ActivityDungeonController::OnFight },
    };
    for (const auto& click : clicks) {
        if (BWUIWidget* widget = Find(click.tail)) {
            m_wedge.AddEventHandler(widget, EventType::Click, click.handler);
        }
    }
}

void ActivityDungeonController::_OnInit()
{
    for (BWUIGridView* grid : { m_listGrid, m_difficultyGrid, m_monsterGrid, m_awardGrid }) {
        if (grid) {
            grid->SetDataSource(this);
        }
    }
}

void ActivityDungeonController::_OnOpenBegin()
{
    // A later opening of the same window starts at the list again, as the panels may have been
    // left visible by the last use.
    for (BWUIWidget* hidden : { m_difficultyWnd, m_nodeWnd, m_nodeClose }) {
        if (hidden) {
            hidden->setVisible(false);
        }
    }
}

void ActivityDungeonController::_OnOpened()
{
    if (auto* processer = MessageProcesserManager::GetInstance()->GetProcesser<ActivityCopyMessageProcesser>()) {
        // The list is not filled here: the row reload and the count-down timer start in
        // OnCopyInfoReceived.
        processer->RequestCopyInfo(m_design.kind);
    }
    OnOpenedGuide();
    PostNotification("on_waiting_controller_opened", nullptr);
    GameController::_OnOpened();
}

void ActivityDungeonController::_OnClosed()
{
    // The timer stops with the window; the next OnCopyInfoReceived starts it again.
    StopTimer();
}

void ActivityDungeonController::_OnDestroy()
{
    StopTimer();
    m_wedge.RemoveAllEventHandlers();
    // m_monsters holds pointers to config rows, so clearing it frees none of them.
    m_monsters.clear();
}

void ActivityDungeonController::StopTimer()
{
    // m_ticking mirrors whether OnTick is scheduled, so closing, destroying and the destructor can
    // each call this without unscheduling twice.
    if (m_ticking) {
        ember::EMDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            static_cast<ember::ScheduleSelector>(&ActivityDungeonController::OnTick), this);
        m_ticking = false;
    }
}

void ActivityDungeonController::OnCopyInfoReceived()
{
    if (m_listGrid) {
        m_listGrid->ReloadData(false);
    }
    RefreshCountDowns();
    // If copy info arrives again while the timer runs, the flag keeps OnTick at one schedule,
    // called once a second.
    if (!m_ticking) {
        ember::EMDirector::sharedDirector()->getScheduler()->scheduleSelector(
            static_cast<ember::ScheduleSelector>(&ActivityDungeonController::OnTick), this, 1.0f, false);
        m_ticking = true;
    }
}

std::string ActivityDungeonController::SecondsText(int remaining)
{
    // Run out is 0 or less: a cool-down passed while the screen was closed reads as zero.
    const int r = remaining > 0 ? remaining : 0;
    // Only the part below a minute is shown: 125 seconds give 5 and the text "05", 130 give "10".
    const int s = r % 60;
    char text[16];
    if (s == 0) {
        return "00";
    }
    std::snprintf(text, sizeof(text), s > 9 ? "%d" : "0%d", s);
    return text;
}

std::string ActivityDungeonController::MinutesText(int remaining)
{
    const int r = remaining > 0 ? remaining : 0;
    if (r <= 59) {
        return "00";
    }
    char text[16];
    // The limit is in seconds: 599 is still 9 minutes and gets a leading zero, "09", while 600
    // gives "10". From 6000 on the text has three digits.
    std::snprintf(text, sizeof(text), r > 599 ? "%d" : "0%d", r / 60);
    return text;
}

// Walks the live rows rather than keeping labels: a row recycled or rebuilt leaves nothing behind.
void ActivityDungeonController::RefreshCountDowns()
{
    if (!m_listGrid) {
        return;
    }
    const int rows = GetCellCount(m_listGrid, 0);
    for (int i = 0; i < rows; ++i) {
        // Rows without a live cell are skipped; FillActivityRow writes the current time when such
        // a row is built.
        BWUIWidget* cell = m_listGrid->CellAtIndex(i);
        if (!cell) {
            continue;
        }
        auto* minutes = FindChildAs<BWUIAtlasLabel>(cell, "Minute");
        auto* seconds = FindChildAs<BWUIAtlasLabel>(cell, "Second");
        if (!minutes || !seconds) {
            continue;
        }
        // FillActivityRow left the activity id on the minute label, so a reused cell yields the id
        // of the activity it shows now.
        const int r = Remaining(uint32_t(minutes->GetUserIntB()));
        minutes->SetText(MinutesText(r).c_str());
        seconds->SetText(SecondsText(r).c_str());
    }
}

int ActivityDungeonController::GetCellCount(BWUIGridView* grid, int)
{
    ActivityCopyData* data = Activities();
    if (grid == m_listGrid) {
        return data ? int(data->GetActivityCopies().size()) : 0;
    }
    if (grid == m_difficultyGrid) {
        return data ? int(data->GetActivityCopy(m_activity).nodes.size()) : 0;
    }
    if (grid == m_monsterGrid) {
        return int(m_monsters.size());
    }
    if (grid == m_awardGrid) {
        return int(CountDrops());
    }
    return 0;
}

BWUIWidget* ActivityDungeonController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                               int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    // The cell may have served another row before, so the fill methods set both states of shaders
    // and visibility instead of just the special one.
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (grid == m_listGrid) {
        FillActivityRow(cell, indexInSection);
    } else if (grid == m_difficultyGrid) {
        FillDifficultyRow(cell, indexInSection);
    } else if (grid == m_monsterGrid) {
        FillMonsterCell(cell, indexInSection);
    } else if (grid == m_awardGrid) {
        FillAwardCell(cell, indexInSection);
    }
    return cell;
}

void ActivityDungeonController::FillActivityRow(BWUIWidget* cell, int index)
{
    ActivityCopyData* data = Activities();
    if (!data || index < 0 || size_t(index) >= data->GetActivityCopies().size()) {
        return;
    }
    const ActivityCopyInfo& activity = data->GetActivityCopies()[size_t(index)];
    if (BWUIWidget* click = FindChildAs<BWUIWidget>(cell, "BtnClick")) {
        // The click handler sees only its sender, so the id and the open flag travel in the user
        // integers; OnActivityClicked reads them back.
        click->SetUserIntB(int(activity.id));
        click->SetUserIntA(int(activity.open));
        m_wedge.AddEventHandler(click, EventType::Click, &ActivityDungeonController::OnActivityClicked);
    }
    if (BWUIWidget* picture = FindChildAs<BWUIWidget>(cell, "ActBkg")) {
        SetPicture(picture, activity.picture);
        if (activity.open == 0) {
            picture->ApplyGrayShader();
        } else {
            picture->ApplyNormalShader();
        }
    }
    auto* minutes = FindChildAs<BWUIAtlasLabel>(cell, "Minute");
    auto* seconds = FindChildAs<BWUIAtlasLabel>(cell, "Second");
    if (minutes && seconds) {
        minutes->SetUserIntB(int(activity.id));
        minutes->SetUserIntA(1);
        seconds->SetUserIntB(int(activity.id));
        seconds->SetUserIntA(2);
        const int r = Remaining(activity.id);
        minutes->SetText(MinutesText(r).c_str());
        seconds->SetText(SecondsText(r).c_str());
    }
}

void ActivityDungeonController::OnActivityClicked(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    ActivityCopyData* data = Activities();
    if (!sender || !data) {
        return;
    }
    const uint32_t activity = uint32_t(sender->GetUserIntB());
    // The open flag is tested before the cool-down, so a closed activity gets its own message even
    // while it is cooling.
    if (sender->GetUserIntA() == 0) {
        ShowToastById(20400036);
        return;
    }
    // Ready means 0 or less: the count-down may run past zero before new data comes.
    if (Remaining(activity) > 0) {
        ShowToastById(20400051);
        return;
    }
    // Set before the reload below: GetCellCount and FillDifficultyRow look up the chosen activity
    // through it.
    m_activity = activity;
    if (m_difficultyWnd) {
        m_difficultyWnd->setVisible(true);
    }
    if (m_difficultyGrid) {
        m_difficultyGrid->ReloadData(false);
    }
    if (m_leftTimes && Language()) {
        // word1 is the number put into the LeftTimes text; OnDifficultyClicked refuses to go on
        // when it is 0.
        m_leftTimes->SetText(Language()->GetFormatString(20400030u, unsigned(data->GetActivityCopy(activity).word1)).c_str());
    }
}

void ActivityDungeonController::FillDifficultyRow(BWUIWidget* cell, int index)
{
    ActivityCopyData* data = Activities();
    LanguageConfig* language = Language();
    if (!data || !language) {
        return;
    }
    // A copy is taken, and the difficulty reference below points into its nodes, so the copy must
    // outlive each use of that reference.
    const ActivityCopyInfo activity = data->GetActivityCopy(m_activity);
    if (index < 0 || size_t(index) >= activity.nodes.size()) {
        return;
    }
    const ActivityCopyNode& difficulty = activity.nodes[size_t(index)];
    // The level test decides the row's look and, stored as 1 or 0 on the button, the outcome of a
    // click.
    const bool levelOk = PlayerLevel() >= difficulty.GetLevelNeeded();
    if (BWUIWidget* fight = FindChildAs<BWUIWidget>(cell, "BtnFight")) {
        fight->SetUserIntB(int(difficulty.difficulty));
        fight->SetUserIntA(levelOk ? 1 : 0);
        m_wedge.AddEventHandler(fight, EventType::Click, &ActivityDungeonController::OnDifficultyClicked);
    }
    // The cost is the difficulty's elite node's; "6" stays without that node's row.
    CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
    const CopyNodeRow* node = copies ? copies->GetEliteCopyNode(difficulty.nodeId) : nullptr;
    char cost[16];
    // 16 bytes hold the 10 digits of the largest 32-bit number and the terminator.
    std::snprintf(cost, sizeof(cost), "%u", node ? node->action : 6u);
    auto* costNum = FindChildAs<BWUIRichLabel>(cell, "CostNum");
    if (costNum) {
        costNum->SetText(cost);
    }
    BWUIWidget* picture = FindChildAs<BWUIWidget>(cell, "Difficult");
    SetPicture(picture, difficulty.picture);
    BWUIWidget* chicken = FindChildAs<BWUIWidget>(cell, "CostChicken");
    auto* dscp = FindChildAs<BWUIRichLabel>(cell, "Dscp");
    if (levelOk) {
        if (picture) {
            picture->ApplyNormalShader();
        }
        if (chicken) {
            chicken->setVisible(true);
        }
        const uint32_t d = difficulty.difficulty;
        if (dscp) {
            // Difficulties 1 to 4 have consecutive texts, so 2 gives 20400032; another value falls
            // back to 20400035, the text that a locked row shows as well.
            dscp->SetText(language->GetFormatString(d >= 1 && d <= 4 ? 20400030u + d : 20400035u).c_str());
        }
    } else {
        if (picture) {
            picture->ApplyGrayShader();
        }
        if (chicken) {
            chicken->setVisible(false);
        }
        // In a locked row the level needed replaces the cost that was written to this label above.
        if (costNum) {
            costNum->SetText(language->GetFormatString(20400038u, unsigned(difficulty.GetLevelNeeded())).c_str());
        }
        if (dscp) {
            dscp->SetText(language->GetFormatString(20400035u).c_str());
        }
    }
}

void ActivityDungeonController::OnDifficultyClicked(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    ActivityCopyData* data = Activities();
    if (!sender || !data) {
        return;
    }
    if (sender->GetUserIntA() == 0) {
        ShowToastById(20400037);
        return;
    }
    const ActivityCopyInfo activity = data->GetActivityCopy(m_activity);
    // Tested after the level lock: a player too low in level sees that message even when word1 is
    // 0.
    if (activity.word1 == 0) {
        ShowToastById(20400053);
        return;
    }
    m_difficulty = uint32_t(sender->GetUserIntB());
    // 0 stands for no match. FillNodePanel, DropAt and OnFight look the node up anew and stop
    // early when it has no row.
    m_node = 0;
    for (const ActivityCopyNode& d : activity.nodes) {
        if (d.difficulty == m_difficulty) {
            m_node = d.nodeId;
        }
    }
    if (m_nodeWnd) {
        m_nodeWnd->setVisible(true);
    }
    if (m_nodeClose) {
        m_nodeClose->setVisible(true);
    }
    FillNodePanel();
}

void ActivityDungeonController::FillNodePanel()
{
    CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
    const CopyNodeRow* node = copies ? copies->GetEliteCopyNode(m_node) : nullptr;
    if (!node) {
        return;
    }
    if (m_name) {
        m_name->SetText(node->name.c_str());
    }
    if (m_dscp) {
        m_dscp->SetText(node->dscp.c_str());
    }
    if (m_cost) {
        char cost[16];
        std::snprintf(cost, sizeof(cost), "%u", node->action);
        m_cost->SetText(cost);
    }
    // Emptied first, as the loop below appends; the old node's monsters would otherwise stay in
    // front of the new ones. The pointers refer to rows of CopyConfig and are not owned.
    m_monsters.clear();
    // The panel shows the enemies of the node's end_wave alone. Ids without a monster row are
    // dropped, so the grid can have fewer cells than the wave has enemies.
    const CopyWaveRow* wave = copies->GetCopyWave(node->end_wave);
    if (!wave) {
        return;
    }
    for (unsigned int enemy : wave->enemies) {
        if (const MonsterRow* monster = copies->GetMonster(enemy)) {
            m_monsters.push_back(monster);
        }
    }
    if (m_monsterGrid) {
        m_monsterGrid->SetAllowScroll(m_monsters.size() >= 6);
        m_monsterGrid->ReloadData(false);
    }
    if (m_awardGrid) {
        // Six is the most a node can list, so the award grid scrolls only when full, while the
        // monster grid scrolls from six up.
        m_awardGrid->SetAllowScroll(CountDrops() == 6);
        m_awardGrid->ReloadData(false);
    }
}

uint32_t ActivityDungeonController::DropAt(int index) const
{
    CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
    const CopyNodeRow* node = copies ? copies->GetEliteCopyNode(m_node) : nullptr;
    if (!node) {
        return 0;
    }
    int seen = 0;
    for (unsigned int item : { node->item_1, node->item_2, node->item_3, node->item_4, node->item_5, node->item_6 }) {
        // Empty slots are passed over: with items 0, 11, 0, 12, index 0 gives 11 and index 1 gives
        // 12. The short circuit matters, as seen may count only filled slots.
        if (item != 0 && seen++ == index) {
            return item;
        }
    }
    return 0;
}

uint32_t ActivityDungeonController::CountDrops() const
{
    uint32_t n = 0;
    // DropAt packs the filled slots to the front, so the first 0 marks the end. The limit of 6 is
    // the number of item slots.
    while (n < 6 && DropAt(int(n)) != 0) {
        ++n;
    }
    return n;
}

void ActivityDungeonController::FillMonsterCell(BWUIWidget* cell, int index)
{
    if (index < 0 || size_t(index) >= m_monsters.size()) {
        return;
    }
    const MonsterRow& monster = *m_monsters[size_t(index)];
    // The last monster of the list counts as the boss, so a single monster is one too. The range
    // test above ensures a non-empty list, and size() - 1 cannot wrap.
    const bool boss = size_t(index) == m_monsters.size() - 1;
    const char* parts[2][3] = { { "ImgBox_1", "Img_1", "ClassPanel_1" }, { "ImgBox_2", "Img_2", "ClassPanel_2" } };
    for (int kind = 0; kind < 2; ++kind) {
        // The cell holds two sets of widgets, _1 for ordinary monsters and _2 for the boss. In a
        // list of three, index 2 shows set _2 and hides _1; the comparison is true for just one
        // kind.
        const bool shown = (kind == 1) == boss;
        BWUIWidget* box = FindChildAs<BWUIWidget>(cell, parts[kind][0]);
        BWUIWidget* img = FindChildAs<BWUIWidget>(cell, parts[kind][1]);
        BWUIWidget* frame = FindChildAs<BWUIWidget>(cell, parts[kind][2]);
        for (BWUIWidget* w : { box, img, frame }) {
            if (w) {
                w->setVisible(shown);
            }
        }
        if (shown) {
            SetPicture(box, CharacterData::GetHeroBackgroundFile(monster.class_));
            SetPicture(img, monster.tex);
            SetPicture(frame, CharacterData::GetHeroFrameFile(monster.class_));
        }
    }
    if (BWUIWidget* look = FindChildAs<BWUIWidget>(cell, "BtnLookInfo")) {
        // The hero's values ride on the button as its user object, since OnMonsterPressed passes
        // on only the sender.
        BWBundle* info = BWBundle::Create();
        info->PutUInt32("id", monster.hero_id);
        info->PutUInt32("lv", monster.lv);
        info->PutUInt32("star", monster.star);
        info->PutUInt32("class", monster.class_);
        look->SetUserObject(info);
        m_wedge.AddEventHandler(look, EventType::TouchBegan, &ActivityDungeonController::OnMonsterPressed);
        m_wedge.AddEventHandler(look, EventType::TouchEndedInside, &ActivityDungeonController::OnTouchEnd);
        // Release is handled both inside and outside the button, so sliding off before letting go
        // also posts the end notification.
        m_wedge.AddEventHandler(look, EventType::TouchEndedOutside, &ActivityDungeonController::OnTouchEnd);
    }
}

void ActivityDungeonController::FillAwardCell(BWUIWidget* cell, int index)
{
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    // DropAt gives 0 past the last drop; without a goods row the cell is left as it is.
    const GoodsRow* row = goods ? goods->GetGoods(DropAt(index)) : nullptr;
    if (!row) {
        return;
    }
    const bool framed = row->type != 3 && row->type != 5;
    if (BWUIWidget* box = FindChildAs<BWUIWidget>(cell, "ImgBox")) {
        box->setVisible(framed);
    }
    SetPicture(FindChildAs<BWUIWidget>(cell, "Img"), row->tex);
    if (BWUIWidget* frame = FindChildAs<BWUIWidget>(cell, "ColorPanel")) {
        frame->setVisible(framed);
        if (framed) {
            // Colours 1 to 4 map to files 0 to 3, so 2 uses comm_frame_obj_1.png; a colour out of
            // range falls back to 3.
            const unsigned colour = row->color >= 1 && row->color <= 4 ? row->color - 1 : 3;
            char file[32];
            std::snprintf(file, sizeof(file), "comm_frame_obj_%u.png", colour);
            frame->SetNineSprite(file, ember::EMBounds(30, 30, 2, 2));
        }
    }
    if (BWUIWidget* look = FindChildAs<BWUIWidget>(cell, "BtnLookInfo")) {
        look->SetUserIntB(int(row->objId));
        m_wedge.AddEventHandler(look, EventType::TouchBegan, &ActivityDungeonController::OnAwardPressed);
        m_wedge.AddEventHandler(look, EventType::TouchEndedInside, &ActivityDungeonController::OnTouchEnd);
        m_wedge.AddEventHandler(look, EventType::TouchEndedOutside, &ActivityDungeonController::OnTouchEnd);
    }
}

void ActivityDungeonController::OnMonsterPressed(BWUIEvent* event)
{
    DetailTipController::ShowHeroTipOf(event ? event->GetSender() : nullptr);
}

void ActivityDungeonController::OnAwardPressed(BWUIEvent* event)
{
    DetailTipController::ShowObjectTipOf(event ? event->GetSender() : nullptr);
}

void ActivityDungeonController::OnTouchEnd(BWUIEvent*)
{
    PostNotification("on_btn_touch_end", nullptr);
}

void ActivityDungeonController::OnCloseList(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseController(m_design.window);
    // A hook for subclasses: HeroTrialController uses it to try its guides.
    OnListClosed();
}

void ActivityDungeonController::OnCloseDifficulty(BWUIEvent*)
{
    if (m_difficultyWnd) {
        m_difficultyWnd->setVisible(false);
    }
}

void ActivityDungeonController::OnCloseNode(BWUIEvent*)
{
    // The difficulty panel was left visible when this one opened, so closing returns the player to
    // it.
    if (m_nodeWnd) {
        m_nodeWnd->setVisible(false);
    }
    if (m_nodeClose) {
        m_nodeClose->setVisible(false);
    }
}

void ActivityDungeonController::OnFight(BWUIEvent*)
{
    CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
    const CopyNodeRow* node = copies ? copies->GetEliteCopyNode(m_node) : nullptr;
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!node || !actor) {
        return;
    }
    // Too little strength ends here with a confirm box whose answer goes to CopyConfirm, so this
    // click does not open the formation screen.
    if (actor->GetStrength() < node->action) {
        ShowConfirmBoxById(20690054, CopyConfirm::GetShared(), messagebox_selector(CopyConfirm::OnStrengthConfirmed),
                           nullptr, nullptr, nullptr);
        return;
    }
    GameControllerManager* screens = GameControllerManager::GetInstance();
    // The formation screen is not resident: GetController builds it when no instance is left.
    BWUIController* formation = screens->GetController("FormationWnd");
    // The check for an active screen keeps a second click from opening it again with a new bundle.
    if (formation && !formation->IsActive()) {
        BWBundle* bundle = BWBundle::Create();
        // formation_type carries the activity id, and open_controller_id tells which design's
        // screen asked, 54 or 55.
        bundle->PutUInt32("formation_type", m_activity);
        bundle->PutInt32("open_controller_id", m_design.controllerId);
        bundle->PutUInt32("activity_difficult", m_difficulty);
        bundle->PutUInt32("copy_node_id", m_node);
        screens->OpenControllerWithEffect("FormationWnd", 0, bundle);
    }
}

CavernsOfTimeController::CavernsOfTimeController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : ActivityDungeonController(layoutFile, windowId, bundle, kCaverns)
{
}

HeroTrialController::HeroTrialController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : ActivityDungeonController(layoutFile, windowId, bundle, kTrial)
{
}

void HeroTrialController::OnListClosed()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // The order is the priority: the first kind that triggers ends the search, so at most one
    // guide starts here.
    for (int kind : { 4, 11, 10, 9, 8, 7 }) {
        if (guide->TriggerGuide(kind)) {
            return;
        }
    }
}

void HeroTrialController::OnOpenedGuide()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Runs only for guide 8 at step 0. Moving the step to 1000 at the end keeps the block from
    // running again at the next opening.
    if (guide->IsGuideActive() && guide->GetGuideId() == 8 && guide->GetStepId() == 0) {
        guide->HideMapGuideLayer();
        guide->HideDialog();
        guide->ShowDialog(86, 1, 8.5f);
        guide->ClearGuideLayer();
        guide->SetStepId(1000);
    }
}
