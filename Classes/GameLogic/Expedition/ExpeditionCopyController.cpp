/*
 * Runs the expedition map screen: draws the node chain from the configuration and the player's
 * progress, and turns clicks into requests or other windows. The controller is the data source of
 * its grids, so their contents pass through GetCellCount and GetCell. Clicking a playable box
 * sends a request whose outcome returns through OnAwardResult; the player then moves on to the
 * gold box window and, on leaving it, to a redrawn map. The ranking window opens only when the
 * rank notification arrives. m_chosenBox, m_awardMode and m_toolBarShown carry state between these
 * steps.
 */
#include "ExpeditionCopyController.h"

#include <cstdio>
#include <string>

#include "BWBundle.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMCallFunc.h"
#include "EMFadeTo.h"
#include "EMMoveBy.h"
#include "EMRepeat.h"
#include "EMRotateTo.h"
#include "EMSequence.h"
#include "EMSpawn.h"
#include "EMActionInterval.h"
#include "EMSprite.h"
#include "ExpeditionCopyConfig.h"
#include "ExpeditionCopyInfoData.h"
#include "ExpeditionCopyMessageProcesser.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "RankNewData.h"
#include "RankNewProcesser.h"

using ember::EMCoord;
using ember::EMExtent;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

// Prefix that Part puts before a path. The closing slash is needed because the tail is appended as
// it stands.
const char kFrame[] = "ExpeditionCopyWnd/ExpeditionCopyFrame/";

// Looks up a widget by its path below kFrame, so "RuleWnd" is searched as
// "ExpeditionCopyWnd/ExpeditionCopyFrame/RuleWnd". Callers treat the result as possibly null and
// test it before use.
template <class T>
T* Part(const std::string& tail)
{
    return FindWidgetAs<T>((std::string(kFrame) + tail).c_str());
}

ExpeditionCopyInfoData* Expedition()
{
    return DynamicData::GetInstance()->GetData<ExpeditionCopyInfoData>();
}

ExpeditionCopyConfig* Nodes()
{
    return GameConfig::GetInstance()->GetConfig<ExpeditionCopyConfig>();
}

// Measures a picture by loading it into a sprite that serves no other purpose. A null or empty
// name, or a file that yields no sprite, gives 0 x 0.
EMExtent PictureSize(const char* file)
{
    ember::EMSprite* sprite = file && *file ? ember::EMSprite::createFromFile(file) : nullptr;
    return sprite ? sprite->getContentSize() : EMExtent(0, 0);
}

// The goods picture of a cell: icon always, the quality frame and its box only for goods that are not
// of types 3 or 5 (which carry their own frame).
void ShowGoods(BWUIWidget* cell, uint32_t goodsId)
{
    // If the config or one of the children is missing, the cell stays untouched. An unknown goods
    // id hides frame and box but leaves the old picture in Img; FillAwardCell covers that case by
    // hiding Img beforehand.
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    BWUIWidget* box = FindChildAs<BWUIWidget>(cell, "ImgBox");
    BWUIWidget* img = FindChildAs<BWUIWidget>(cell, "Img");
    BWUIWidget* colour = FindChildAs<BWUIWidget>(cell, "ColorPanel");
    if (!goods || !box || !img || !colour) {
        return;
    }
    box->setVisible(false);
    colour->setVisible(false);
    const GoodsRow* row = goods->GetGoods(goodsId);
    if (!row) {
        return;
    }
    if (row->type != 3 && row->type != 5) {
        box->setVisible(true);
        colour->setVisible(true);
    }
    img->SetSingleSpriteImage(row->tex.c_str());
    char frame[32];
    // Colours 1 to 4 map to pictures 0 to 3 and other values fall back to 3: colour 2 gives
    // comm_frame_obj_1.png, colour 9 gives comm_frame_obj_3.png.
    std::snprintf(frame, sizeof(frame), "comm_frame_obj_%u.png", row->color >= 1 && row->color <= 4 ? row->color - 1 : 3u);
    colour->SetNineSprite(frame, ember::EMBounds(30, 30, 2, 2));
}

} // namespace

ExpeditionCopyController::ExpeditionCopyController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // OnNotification compares against the same string, so the two have to change together.
    AddObserver("receive_rank_data");
}

// Resolves the widgets once and keeps raw pointers for the other methods. A failed lookup leaves
// null, which is why users test first. _OnInit needs these pointers, whereas Bind does its own
// lookups.
void ExpeditionCopyController::_FindWidgets()
{
    m_nodeGrid = Part<BWUIGridView>("ExpeditionCopyMapWnd/ExpeditionNodeGrid");
    m_toolBar = Part<BWUIWidget>("ExpeditionCopyMapWnd/ToolBkg");
    m_pullPanel = Part<BWUIWidget>("ExpeditionCopyMapWnd/PullBkg");
    m_pullImage = Part<BWUIWidget>("ExpeditionCopyMapWnd/PullBkg/PullImg");
    m_score = Part<BWUIAtlasLabel>("ExpeditionCopyMapWnd/ToolBkg/Score");
    m_awardDetail = Part<BWUIWidget>("AwardDetailWnd");
    m_awardWnd = Part<BWUIWidget>("GetAwardWnd");
    m_awardGrid = Part<BWUIGridView>("GetAwardWnd/GetAwardGrid");
    m_goldBoxWnd = Part<BWUIWidget>("GetMoreAwardWnd");
    // Layout names count from 1 and the arrays from 0, so SpecialAward_3 lands in
    // m_specialAwards[2].
    for (int i = 0; i < 3; ++i) {
        m_specialAwards[i] = Part<BWUIWidget>("GetMoreAwardWnd/SpecialAward_" + std::to_string(i + 1));
    }
    for (int i = 0; i < 2; ++i) {
        m_basicAwards[i] = Part<BWUIWidget>("GetMoreAwardWnd/BasicAward_" + std::to_string(i + 1));
    }
    m_silver = Part<BWUIRichLabel>("GetMoreAwardWnd/Silver");
    m_gold = Part<BWUIRichLabel>("GetMoreAwardWnd/Gold");
    m_goldBoxPrice = Part<BWUIRichLabel>("GetMoreAwardWnd/GoldBox/Gold");
    m_boxImage = Part<BWUIWidget>("GetMoreAwardWnd/Box");
    m_scoreRankWnd = Part<BWUIWidget>("ScoreRankWnd");
    m_rankGrid = Part<BWUIGridView>("ScoreRankWnd/Bkg/RankGrid");
    // FillScoreRank addresses these labels by number (2 is Score, 4 is MyRank, 6 is AwardTime), so
    // the order must not change on its own.
    const char* labels[7] = { "Index", "Name", "Score", "PassNum", "MyRank", "MyScore", "AwardTime" };
    for (int i = 0; i < 7; ++i) {
        m_rankLabels[i] = Part<BWUIRichLabel>(std::string("ScoreRankWnd/Bkg/") + labels[i]);
    }
    m_ruleWnd = Part<BWUIWidget>("RuleWnd");
    m_ruleGrid = Part<BWUIGridView>("RuleWnd/Bkg/RuleGrid");
}

// Connects one click handler by path. A widget that is not found is skipped silently and its
// button then does nothing.
void ExpeditionCopyController::Bind(const char* tail, void (ExpeditionCopyController::*handler)(BWUIEvent*))
{
    if (BWUIWidget* widget = Part<BWUIWidget>(tail)) {
        m_wedge.AddEventHandler(widget, EventType::Click, handler);
    }
}

// Binds the fixed buttons only; node buttons are created and bound in FillMap. The owner is set
// before the first binding because the handlers are member function pointers and need an object to
// be called on.
void ExpeditionCopyController::_BindWidgetEvents()
{
    m_self = this;
    m_wedge.SetOwner(this);
    Bind("ExpeditionCopyMapWnd/BtnClose", &ExpeditionCopyController::OnClose);
    Bind("AwardDetailWnd/Close", &ExpeditionCopyController::OnCloseAwardDetail);
    Bind("ExpeditionCopyMapWnd/PullBkg/PullBtn", &ExpeditionCopyController::OnPull);
    Bind("ExpeditionCopyMapWnd/ToolBkg/RuleBtn", &ExpeditionCopyController::OnRule);
    Bind("ScoreRankWnd/Bkg/RankInfoBtn", &ExpeditionCopyController::OnRule);
    Bind("RuleWnd/Bkg/BtnClose", &ExpeditionCopyController::OnCloseRule);
    Bind("GetAwardWnd/ConfirmBtn", &ExpeditionCopyController::OnConfirmAward);
    Bind("GetMoreAwardWnd/OpenBtn", &ExpeditionCopyController::OnOpenGoldBox);
    Bind("GetMoreAwardWnd/ExitBtn", &ExpeditionCopyController::OnExitGoldBox);
    Bind("ExpeditionCopyMapWnd/ToolBkg/ShopBtn", &ExpeditionCopyController::OnShop);
    Bind("ExpeditionCopyMapWnd/ToolBkg/ScoreRankBtn", &ExpeditionCopyController::OnScoreRank);
    Bind("ScoreRankWnd/Bkg/BtnClose", &ExpeditionCopyController::OnCloseScoreRank);
}

// Puts the window in its starting state, with the inner windows hidden and the map drawn. The
// award, rank and rule grids only receive their data source here and are loaded when their windows
// are shown.
void ExpeditionCopyController::_OnInit()
{
    if (m_nodeGrid) {
        m_nodeGrid->SetDataSource(this);
        m_nodeGrid->SetGridDelegate(this);
    }
    if (m_awardDetail) {
        m_awardDetail->setVisible(false);
    }
    if (m_awardGrid) {
        m_awardGrid->SetDataSource(this);
    }
    if (m_awardWnd) {
        m_awardWnd->setVisible(false);
    }
    // The data source must be attached by now, since the reload asks it for the map cell.
    // m_notFilledYet is still true at this point, so a scroll callback raised by the first fill
    // does not slide the tool bar away.
    if (m_nodeGrid) {
        m_nodeGrid->ReloadData(false);
    }
    m_notFilledYet = false;
    if (m_pullPanel) {
        m_pullPanel->setVisible(false);
    }
    if (m_pullImage) {
        // One blink lasts 1.6 seconds and repeats without end, so nothing has to restart it when
        // the pull panel is shown.
        m_pullImage->runAction(ember::EMRepeatForever::create(
            ember::EMSequence::createPair(ember::EMFadeIn::create(0.8f), ember::EMFadeOut::create(0.8f))));
    }
    if (m_goldBoxWnd) {
        m_goldBoxWnd->setVisible(false);
    }
    if (m_rankGrid) {
        m_rankGrid->SetDataSource(this);
    }
    if (m_scoreRankWnd) {
        m_scoreRankWnd->setVisible(false);
    }
    if (m_ruleGrid) {
        m_ruleGrid->SetDataSource(this);
    }
    if (m_ruleWnd) {
        m_ruleWnd->setVisible(false);
    }
}

// The score is written here, on opening, and not refreshed by the other methods.
void ExpeditionCopyController::_OnOpened()
{
    GameController::_OnOpened();
    PostNotification("on_waiting_controller_opened", nullptr);
    ExpeditionCopyInfoData* expedition = Expedition();
    if (m_score && expedition) {
        m_score->SetText(U32ToString(expedition->GetScore()));
    }
}

// Drops the fixed bindings as well as those FillMap added, so that bound widgets cannot call into
// the controller afterwards.
void ExpeditionCopyController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

// The name is tested first because building a std::string from null is undefined. Rank data that
// arrives while the window is not opened is ignored, since FillScoreRank would show the ranking
// straight away.
void ExpeditionCopyController::OnNotification(const char* name, ember::EMObject*)
{
    if (name && std::string(name) == "receive_rank_data" && IsOpened()) {
        FillScoreRank();
    }
}

// Tells the four grids apart by pointer. Null is rejected first because a grid that was not found
// is null as well and would match. The map is one single cell, and the award grid reports three
// cells however many awards there are.
int ExpeditionCopyController::GetCellCount(BWUIGridView* grid, int)
{
    if (!grid) {
        return 0;
    }
    if (grid == m_nodeGrid || grid == m_ruleGrid) {
        return 1;
    }
    if (grid == m_awardGrid) {
        return 3;
    }
    if (grid == m_rankGrid) {
        RankNewData* ranks = DynamicData::GetInstance()->GetData<RankNewData>();
        return ranks ? int(ranks->GetRowCount(kScoreRankType)) : 0;
    }
    return 0;
}

// Takes a cell from the grid and fills it according to which grid asks. The rule cell is handed
// back just as the grid supplies it.
BWUIWidget* ExpeditionCopyController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                              int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (grid == m_nodeGrid) {
        FillMap(cell);
    } else if (grid == m_awardGrid) {
        FillAwardCell(cell, indexInSection);
    } else if (grid == m_rankGrid) {
        FillRankRow(cell, indexInSection);
    }
    return cell;
}

// The callback can come repeatedly during one drag; SlideAway acts on the first and ignores the
// rest.
void ExpeditionCopyController::OnGridScrolled(BWUIGridView* grid)
{
    if (grid == m_nodeGrid && !m_notFilledYet) {
        SlideAway();
    }
}

// Rebuilds the road from nothing: a button for each configured node, placed by its coordinates and
// tagged with its id and whether it can be played. Nodes that follow directly on the current
// progress get the focus light, and boxes among them also swing. If a panel or data object is
// missing, the cell stays as it was.
void ExpeditionCopyController::FillMap(BWUIWidget* cell)
{
    auto* background = dynamic_cast<BWUIPanel*>(cell ? cell->FindWidgetByName("MapBkg") : nullptr);
    auto* road = dynamic_cast<BWUIPanel*>(cell ? cell->FindWidgetByName("MapRoad") : nullptr);
    ExpeditionCopyInfoData* expedition = Expedition();
    ExpeditionCopyConfig* nodes = Nodes();
    if (!background || !road || !expedition || !nodes) {
        return;
    }
    const float H = cell->GetSize().height;
    // The focus light of the previous fill is a child of the road and goes with it, so the pointer
    // is cleared too. Otherwise the code below would move a light that is no longer on the map.
    road->removeAllChildrenWithCleanup(true);
    m_focusLight = nullptr;
    const uint32_t progress = expedition->GetProgressNode();
    const uint32_t count = uint32_t(nodes->GetExpeditionNodes().size());
    // Ids are tried from 1 up to the row count, so rows must be numbered within that range to be
    // drawn; an id without a row is skipped.
    for (uint32_t id = 1; id <= count; ++id) {
        const ExpeditionCopyRow* node = nodes->GetExpeditionNode(id);
        if (!node) {
            continue;
        }
        // With progress 4, nodes 1 to 4 are passed. Node 5 with super_copy_node 4 is neither
        // passed nor locked and can be played, while node 6 with super_copy_node 5 is locked.
        const bool passed = id <= progress;
        const bool locked = progress < node->super_copy_node;
        const bool box = node->node_class == 2;
        char name[32];
        std::snprintf(name, sizeof(name), "NodeBtn%u", unsigned(id));
        BWUIButton* button = BWUIButton::create();
        button->SetName(name);
        button->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
        button->SetSingleSpriteImage(node->tex.c_str());
        button->SetLook(0);
        // The id travels in UserIntB and the playable flag in UserIntA; OnNode reads both back
        // from the sender.
        button->SetUserIntB(int(id));
        button->SetSize(PictureSize(node->tex.c_str()));
        button->setAnchorPoint(EMCoord(0, 0));
        float height = button->GetSize().height;
        // tex_y counts from the top of the map while positions count from the bottom, hence the
        // flip: with H 1000, tex_y 200 and height 100 the button stands at y 700.
        button->setPosition(EMCoord(float(node->tex_x), H - float(node->tex_y) - height));
        // Boxes are drawn at 0.3 of their size and so are lowered by only two fifths of the
        // height; in the example above a box stands at 1000 - 200 - 40 = 760. The height is that
        // of the closed picture even when the opened one is shown.
        if (box) {
            button->setScale(0.3f);
            if (passed) {
                button->SetSingleSpriteImage(node->tex_openbox.c_str());
            }
            button->setPosition(EMCoord(float(node->tex_x), H - float(node->tex_y) - 2.0f / 5.0f * height));
        }
        if (locked) {
            SetWidgetGray(button, true);
            button->SetUserIntA(0);
        } else {
            SetWidgetGray(button, false);
            // A passed node keeps its colours but cannot be played again; 1 is set only for a node
            // that is reached and not yet passed.
            button->SetUserIntA(passed ? 0 : 1);
        }
        road->AddWidget(button, 0, int(id));
        m_wedge.AddEventHandler(button, EventType::Click, &ExpeditionCopyController::OnNode);
        // What follows is only for nodes whose super_copy_node equals the progress, the ones to
        // play next.
        if (node->super_copy_node != progress) {
            continue;
        }
        const float width = button->GetSize().width;
        if (box) {
            // The box has to turn about its middle; with the anchor in the corner it would swing
            // around that corner. The position is worked out again because it now refers to the
            // middle.
            button->setAnchorPoint(EMCoord(0.5f, 0.5f));
            button->setPosition(EMCoord(float(node->tex_x) + width / 6.0f, H - float(node->tex_y) - 2.0f / 7.0f * height));
            // Each swing goes 20 units and 20 degrees out and back in 0.3 seconds, ending where it
            // began, so endless repetition causes no drift. Four swings and the pause make a cycle
            // of 1.7 seconds.
            auto* swing = ember::EMSequence::createPair(
                ember::EMSpawn::createPair(ember::EMMoveBy::create(0.15f, EMCoord(20, 0)), ember::EMRotateBy::create(0.15f, 20)),
                ember::EMSpawn::createPair(ember::EMMoveBy::create(0.15f, EMCoord(-20, 0)), ember::EMRotateBy::create(0.15f, -20)));
            button->runAction(ember::EMRepeatForever::create(
                ember::EMSequence::createPair(ember::EMRepeat::create(swing, 4), ember::EMDelayTime::create(0.5f))));
        }
        // One light is shared: if several nodes follow the progress, it is moved to each in turn
        // and stays at the last. It refuses events so that it does not take clicks meant for the
        // node, and order 1 puts it above the buttons at 0.
        if (!m_focusLight) {
            BWUIPanel* light = BWUIPanel::create();
            light->SetName("FocusLight");
            light->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
            light->SetSingleSpriteImage("copy_fightLight.png");
            light->SetLook(0);
            light->SetSize(PictureSize("copy_fightLight.png"));
            light->setAnchorPoint(EMCoord(0, 0));
            light->SetAcceptEvent(false);
            road->AddWidget(light, 1);
            m_focusLight = light;
        }
        // Without this, a second matching node would start another endless bobbing on top of the
        // first.
        m_focusLight->stopAllActions();
        if (box) {
            m_focusLight->setPosition(EMCoord(float(node->tex_x) + 15, H - float(node->tex_y) - 2.0f / 5.0f * height + 70));
        } else {
            m_focusLight->setPosition(EMCoord(float(node->tex_x) + 40, H - float(node->tex_y) - height + 80));
        }
        ember::EMMoveBy* up = ember::EMMoveBy::create(0.5f, EMCoord(0, 20));
        m_focusLight->runAction(ember::EMRepeatForever::create(ember::EMSequence::createPair(up, up->reverse())));
    }
}

// The tool bar slides away even for a passed or locked node, because the flag in UserIntA is
// tested afterwards. Class 1 opens the difficulty window, class 2 asks for the box.
void ExpeditionCopyController::OnNode(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    ExpeditionCopyConfig* nodes = Nodes();
    const ExpeditionCopyRow* node = sender && nodes ? nodes->GetExpeditionNode(uint32_t(sender->GetUserIntB())) : nullptr;
    if (!node) {
        return;
    }
    SlideAway();
    if (sender->GetUserIntA() == 0) {
        return;
    }
    GameControllerManager* screens = GameControllerManager::GetInstance();
    if (node->node_class == 1) {
        // A window that is already active is left alone, so a second click does not open it again
        // with another bundle.
        if (screens->GetController("ExpeditionDifficultyWnd") && !screens->GetController("ExpeditionDifficultyWnd")->IsActive()) {
            BWBundle* bundle = BWBundle::Create();
            bundle->PutUInt32("copy_node_id", node->id);
            screens->OpenController("ExpeditionDifficultyWnd", bundle);
        }
        return;
    }
    ExpeditionCopyInfoData* expedition = Expedition();
    if (node->node_class != 2 || !expedition) {
        return;
    }
    auto* boxes = MessageProcesserManager::GetInstance()->GetProcesser<ExpeditionCopyMessageProcesser>();
    // The box depends on the fight at its super_copy_node. The first difficulty in state 1 or 2
    // counts: with states 0, 2, 1 the request names difficulty 2 and the loop ends, so at most one
    // request is sent.
    for (uint32_t difficulty = 1; difficulty <= 3; ++difficulty) {
        const uint32_t state = expedition->GetEnemy(node->super_copy_node, difficulty).state;
        if (state == 1 || state == 2) {
            boxes->RequestOpenBox(node->id, difficulty);
            break;
        }
    }
    // Kept for FillGoldBox and OnOpenGoldBox, which run later and have no node button to read the
    // id from.
    m_chosenBox = node->id;
}

void ExpeditionCopyController::SlideAway()
{
    if (!m_toolBarShown || !m_toolBar) {
        return;
    }
    // Cleared before the move starts, not after it: scroll callbacks can go on during the half
    // second, and each further relative move would push the bar down by another height.
    m_toolBarShown = false;
    const float height = m_toolBar->GetSize().height;
    m_toolBar->runAction(ember::EMSequence::createPair(
        ember::EMMoveBy::create(0.5f, EMCoord(0, -height)),
        ember::EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&ExpeditionCopyController::OnToolBarAway))));
}

void ExpeditionCopyController::OnToolBarAway(ember::EMNode*)
{
    if (m_pullPanel) {
        m_pullPanel->setVisible(true);
    }
}

// Raises the bar by the same height that SlideAway lowered it, so the two moves cancel out. The
// pull button lies inside the panel and is hidden with it, which keeps a second press from
// starting another move.
void ExpeditionCopyController::OnPull(BWUIEvent*)
{
    if (m_pullPanel) {
        m_pullPanel->setVisible(false);
    }
    if (!m_toolBar) {
        return;
    }
    const float height = m_toolBar->GetSize().height;
    m_toolBar->runAction(ember::EMSequence::createPair(
        ember::EMMoveBy::create(0.5f, EMCoord(0, height)),
        ember::EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&ExpeditionCopyController::OnToolBarBack))));
}

// From here on SlideAway may act again. Scrolling during the return is ignored, so the two moves
// do not overlap.
void ExpeditionCopyController::OnToolBarBack(ember::EMNode*)
{
    m_toolBarShown = true;
}

// The mode is stored before the reload because FillAwardCell reads it to choose its list. The gold
// box window hidden here comes back in OnConfirmAward.
void ExpeditionCopyController::OnAwardResult(uint32_t mode)
{
    m_awardMode = mode;
    if (m_goldBoxWnd) {
        m_goldBoxWnd->setVisible(false);
    }
    if (m_awardWnd) {
        m_awardWnd->setVisible(true);
    }
    if (m_awardGrid) {
        m_awardGrid->ReloadData(false);
    }
}

// Fills one of the three award cells. The goods config is tested up front, so the lookup further
// down can use it directly.
void ExpeditionCopyController::FillAwardCell(BWUIWidget* cell, int index)
{
    BWUIWidget* box = FindChildAs<BWUIWidget>(cell, "ImgBox");
    BWUIWidget* img = FindChildAs<BWUIWidget>(cell, "Img");
    BWUIWidget* colour = FindChildAs<BWUIWidget>(cell, "ColorPanel");
    auto* num = FindChildAs<BWUIRichLabel>(cell, "Num");
    ExpeditionCopyInfoData* expedition = Expedition();
    if (!box || !img || !colour || !num || !expedition || !GameConfig::GetInstance()->GetConfig<GoodsConfig>()) {
        return;
    }
    box->setVisible(false);
    colour->setVisible(false);
    // The grid keeps three cells: one past the awards shows nothing, not a picture left from before.
    img->setVisible(false);
    num->SetText("");
    uint32_t goodsId = 0;
    int32_t count = 0;
    // Mode 0 puts the silver first, as goods 100, and shifts the list by one: with a single award,
    // cell 0 shows silver, cell 1 shows award 0 and cell 2 stays blank. The gold box list has no
    // silver cell, so cell and list index agree.
    if (m_awardMode == 0) {
        if (index == 0) {
            goodsId = 100;
            count = expedition->GetSilverGained();
        } else if (index > 0 && size_t(index - 1) < expedition->GetAwardList().size()) {
            goodsId = expedition->GetAwardList()[size_t(index - 1)].goodsId;
            count = expedition->GetAwardList()[size_t(index - 1)].count;
        } else {
            return;
        }
    } else {
        const auto pairs = expedition->GetGoldBoxAwards();
        if (index < 0 || size_t(index) >= pairs.size()) {
            return;
        }
        goodsId = pairs[size_t(index)].goodsId;
        count = pairs[size_t(index)].count;
    }
    const GoodsRow* row = GameConfig::GetInstance()->GetConfig<GoodsConfig>()->GetGoods(goodsId);
    if (!row) {
        return;
    }
    ShowGoods(cell, goodsId);
    img->setVisible(true);
    // The goods' name with its count: the box's awards say what they are.
    num->SetText((row->name + " x " + std::to_string(count)).c_str());
}

// Both award modes lead on to the gold box window. It is refilled each time because silver, gold
// and price are only read when FillGoldBox runs.
void ExpeditionCopyController::OnConfirmAward(BWUIEvent*)
{
    if (m_awardWnd) {
        m_awardWnd->setVisible(false);
    }
    if (m_goldBoxWnd) {
        m_goldBoxWnd->setVisible(true);
    }
    FillGoldBox();
}

void ExpeditionCopyController::FillGoldBox()
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    ExpeditionCopyInfoData* expedition = Expedition();
    if (!actor || !expedition) {
        return;
    }
    if (m_silver) {
        m_silver->SetText(UIntToString(actor->GetSilver()));
    }
    if (m_gold) {
        m_gold->SetText(UIntToString(actor->GetGold()));
    }
    if (m_goldBoxPrice) {
        m_goldBoxPrice->SetText(UIntToString(expedition->GetGoldBoxPrice()));
    }
    const std::vector<uint32_t> items = expedition->GetBoxAwardItems();
    // Fixes the meaning of the item order: entries 0 and 1 go to the basic slots, 2 to 4 to the
    // special ones. A missing slot is skipped without shifting the others.
    BWUIWidget* slots[5] = { m_basicAwards[0], m_basicAwards[1], m_specialAwards[0], m_specialAwards[1],
                             m_specialAwards[2] };
    for (int i = 0; i < 5; ++i) {
        if (slots[i]) {
            ShowGoods(slots[i], items[size_t(i)]);
        }
    }
    ExpeditionCopyConfig* nodes = Nodes();
    const ExpeditionCopyRow* box = nodes ? nodes->GetExpeditionNode(m_chosenBox) : nullptr;
    if (m_boxImage && box) {
        m_boxImage->SetSingleSpriteImage(box->tex.c_str());
    }
}

// Only sends the request; the display changes when OnAwardResult is called with the reward.
void ExpeditionCopyController::OnOpenGoldBox(BWUIEvent*)
{
    MessageProcesserManager::GetInstance()->GetProcesser<ExpeditionCopyMessageProcesser>()->RequestOpenGoldBox(m_chosenBox);
}

// The reload runs FillMap again, so the map is redrawn from the progress as it stands after the
// box.
void ExpeditionCopyController::OnExitGoldBox(BWUIEvent*)
{
    if (m_goldBoxWnd && m_goldBoxWnd->isVisible()) {
        m_goldBoxWnd->setVisible(false);
    }
    if (m_nodeGrid) {
        m_nodeGrid->ReloadData(true);
    }
}

void ExpeditionCopyController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseController("ExpeditionCopyWnd");
}

void ExpeditionCopyController::OnCloseAwardDetail(BWUIEvent*)
{
    if (m_awardDetail) {
        m_awardDetail->setVisible(false);
    }
}

// Serves both the rule button on the tool bar and the info button of the ranking window.
void ExpeditionCopyController::OnRule(BWUIEvent*)
{
    if (m_ruleWnd) {
        m_ruleWnd->setVisible(true);
    }
    if (m_ruleGrid) {
        m_ruleGrid->ReloadData(false);
    }
}

void ExpeditionCopyController::OnCloseRule(BWUIEvent*)
{
    if (m_ruleWnd) {
        m_ruleWnd->setVisible(false);
    }
}

// As in OnNode, the bundle is created only once it is certain that the window will be opened.
void ExpeditionCopyController::OnShop(BWUIEvent*)
{
    GameControllerManager* screens = GameControllerManager::GetInstance();
    if (screens->GetController("StoreWnd") && !screens->GetController("StoreWnd")->IsActive()) {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutInt32("store_type", 4);
        screens->OpenController("StoreWnd", bundle);
    }
}

// Shows nothing by itself: FillScoreRank brings up the window once the notification has come, so
// an outdated list is not shown first.
void ExpeditionCopyController::OnScoreRank(BWUIEvent*)
{
    // The processer's request shows waiting window 26 before it sends {4025, 104}.
    MessageProcesserManager::GetInstance()->GetProcesser<RankNewProcesser>()->RequestRankData(kScoreRankType);
}

void ExpeditionCopyController::OnCloseScoreRank(BWUIEvent*)
{
    if (m_scoreRankWnd) {
        m_scoreRankWnd->setVisible(false);
    }
}

// The rows are loaded before the labels are checked, so they appear even if a label is missing.
// The labels are written only if all seven were found.
void ExpeditionCopyController::FillScoreRank()
{
    if (m_scoreRankWnd) {
        m_scoreRankWnd->setVisible(true);
    }
    if (m_rankGrid) {
        m_rankGrid->ReloadData(false);
    }
    for (BWUIRichLabel* label : m_rankLabels) {
        if (!label) {
            return;
        }
    }
    RankNewData* ranks = DynamicData::GetInstance()->GetData<RankNewData>();
    const RankData* data = ranks ? ranks->GetRankData(kScoreRankType) : nullptr;
    ExpeditionCopyInfoData* expedition = Expedition();
    if (!data || !expedition) {
        return;
    }
    // The titles of the Score and PassNum columns come with the received data.
    m_rankLabels[2]->SetText(data->headers[0].c_str());
    m_rankLabels[3]->SetText(data->headers[1].c_str());
    // An own value of 0 is replaced by a text from the language config; other values are printed
    // as the rank.
    if (data->ownValue == 0) {
        LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        m_rankLabels[4]->SetText(language ? language->GetFormatString(20100407u).c_str() : "");
    } else {
        m_rankLabels[4]->SetText(UIntToString(data->ownValue));
    }
    m_rankLabels[5]->SetText(U32ToString(expedition->GetScore()));
    m_rankLabels[6]->SetText("00:00");
}

// Works through the row's children and stops at the first required one that is missing, leaving
// the later ones as they were. Only PassNum is optional.
void ExpeditionCopyController::FillRankRow(BWUIWidget* cell, int index)
{
    RankNewData* ranks = DynamicData::GetInstance()->GetData<RankNewData>();
    const RankData* data = ranks ? ranks->GetRankData(kScoreRankType) : nullptr;
    if (!cell || !data || index < 0 || size_t(index) >= data->rows.size()) {
        return;
    }
    const RankRow& row = data->rows[size_t(index)];
    BWUIWidget* medal = cell->FindWidgetByName("IndexItem");
    if (!medal) {
        return;
    }
    // Indexes 0 to 2 get a medal picture and later ones a printed place, so index 3 shows "4".
    // Each marker is hidden first because a reused cell may still show the other kind.
    medal->setVisible(false);
    if (index <= 2) {
        const char* pictures[3] = { "rk_1st.png", "rk_2nd.png", "rk_3rd.png" };
        medal->SetSingleSpriteImage(pictures[index]);
        medal->setVisible(true);
    }
    auto* position = dynamic_cast<BWUIAtlasLabel*>(cell->FindWidgetByName("Index"));
    if (!position) {
        return;
    }
    position->setVisible(false);
    if (index >= 3) {
        position->SetText(U32ToString(uint32_t(index + 1)));
        position->setVisible(true);
    }
    BWUIWidget* avatar = cell->FindWidgetByName("Img");
    if (!avatar) {
        return;
    }
    // The texts of a row go by position: 0 is the avatar's picture file, 1 the name, 2 the score
    // and 3 the value for PassNum.
    avatar->SetSingleSpriteImage(row.texts[0].c_str());
    auto* name = dynamic_cast<BWUIRichLabel*>(cell->FindWidgetByName("Name"));
    auto* score = dynamic_cast<BWUIRichLabel*>(cell->FindWidgetByName("Score"));
    auto* passes = dynamic_cast<BWUIRichLabel*>(cell->FindWidgetByName("PassNum"));
    if (!name) {
        return;
    }
    name->SetText(row.texts[1].c_str());
    if (!score) {
        return;
    }
    score->SetText(row.texts[2].c_str());
    if (passes) {
        passes->SetText(row.texts[3].c_str());
    }
}
