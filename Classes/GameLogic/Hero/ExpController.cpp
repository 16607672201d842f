/*
 * Runs the window that spends experience items on one hero and shows the gain. Opening fills the
 * hero card, the bar and the item boxes; a tap on a box uses one item, and a held press repeats
 * the same use on a timer. UseOneItem only sends a request, so the screen changes when the success
 * notification comes back: the hero's new level and exp are copied into the m_shown fields, the
 * bar is animated, and the labels are written from those fields once the bar arrives. The copy
 * must therefore be made before the animation starts.
 */
#include "ExpController.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "BWBundle.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "BackPackMessageProcesser.h"
#include "BaseDataConfig.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMCallFunc.h"
#include "EMDirector.h"
#include "EMFadeToEx.h"
#include "EMMoveBy.h"
#include "EMProgressTimer.h"
#include "EMProgressTo.h"
#include "EMScheduler.h"
#include "EMSequence.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "Hero.h"
#include "GameText.h"
#include "LanguageConfig.h"
#include "LevelExpConfig.h"
#include "MessageProcesserManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

// Ends with a slash, so widget names are appended to it directly.
const std::string kBg = "ExpWnd/ExpFrame/bg/";
const char* const kLevelUpText = "<font color=\"FF00FF00\"> Lv Up!</font>";

template <class T>
T* At(const std::string& path)
{
    return FindWidgetAs<T>(path.c_str());
}

// Builds the path of a widget inside a numbered box: BoxPath(2, "exp") gives
// "ExpWnd/ExpFrame/bg/box_bg_2/exp".
std::string BoxPath(int n, const char* tail)
{
    return kBg + "box_bg_" + std::to_string(n) + "/" + tail;
}

CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

LevelExpConfig* Levels()
{
    return GameConfig::GetInstance()->GetConfig<LevelExpConfig>();
}

// Callback target for the last step of the level-up text's action. It is an object apart from the
// controller, so taking the label off the screen does not depend on the window that made it.
class LevelUpRemover : public ember::EMObject
{
public:
    void Remove(ember::EMNode* node)
    {
        if (node) {
            node->removeFromParentAndCleanup(true);
        }
    }
};

// One static instance serves every label; it keeps no state, so labels that float at the same time
// can share it.
LevelUpRemover& Remover()
{
    static LevelUpRemover remover;
    return remover;
}

} // namespace

// Percentage for the bar, kept within 0 to 100: 50 of 200 gives 25, and 250 of 200 gives 100. A
// need of 0 counts as a full bar, which also avoids the division by zero.
float ExpShare(unsigned int exp, unsigned int need)
{
    if (need == 0) {
        return 100.0f;
    }
    // The cast comes before the multiplication, so a large exp times 100 cannot wrap around in
    // unsigned arithmetic.
    const float share = static_cast<float>(exp) * 100.0f / static_cast<float>(need);
    return share < 0.0f ? 0.0f : (share > 100.0f ? 100.0f : share);
}

// Lower corner of the widget in the coordinates of the given space. The world position is that of
// the anchor point, so the anchor's share of the size is taken off: x 300 with anchor 0.5 and
// width 200 gives 200. A null argument gives (0, 0), which callers cannot tell from a real corner
// at the origin.
ember::EMCoord WidgetCornerIn(BWUIWidget* widget, BWUIWidget* space)
{
    if (!widget || !space) {
        return ember::EMCoord(0, 0);
    }
    const ember::EMCoord at = space->convertToNodeSpace(widget->GetWorldPosition());
    const ember::EMCoord& anchor = widget->getAnchorPoint();
    const ember::EMExtent& size = widget->GetSize();
    return ember::EMCoord(at.x - anchor.x * size.width, at.y - anchor.y * size.height);
}

void FloatLevelUpText(BWUIWidget* frame, const ember::EMCoord& at, float rise, bool passThrough)
{
    if (!frame) {
        return;
    }
    BWUIRichLabel* label = BWUIRichLabel::create();
    label->SetTextAlign(2, 2);
    label->SetFontSize(20);
    label->SetFontStyle(16);
    label->SetDimensions(ember::EMExtent(400, 0), ember::EMExtent(400, 0));
    label->SetText(kLevelUpText);
    label->setAnchorPoint(ember::EMCoord(0, 0));
    label->setPosition(at);
    label->setZOrder(100);
    if (passThrough) {
        label->SetAcceptEvent(false);
        label->SetThroughEvent(true);
        label->SetEnabled(false, true, true);
    }
    frame->AddWidget(label);
    label->runAction(ember::EMSequence::createPair(
        ember::EMMoveTo::create(0.6f, ember::EMCoord(at.x, at.y + rise)),
        ember::EMSequence::createPair(ember::EMFadeOutEx::create(0.2f),
                                      ember::EMCallFuncN::create(&Remover(), static_cast<ember::CallFuncSelectorN>(
                                                                                 &LevelUpRemover::Remove)))));
}

ExpController::ExpController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    AddObserver("on_exp_item_success");
    AddObserver("on_exp_item_fail");
}

// Stops the timer here as well as in _OnDestroy, because its callback points at this object.
ExpController::~ExpController()
{
    StopRepeat();
}

void ExpController::_FindWidgets()
{
    m_frame = At<BWUIWidget>("ExpWnd/ExpFrame");
    m_avatar = At<BWUIWidget>(kBg + "img_bg/img");
    m_cardBackground = At<BWUIWidget>(kBg + "img_bg/img_bg");
    m_cardFrame = At<BWUIWidget>(kBg + "img_bg/img_box1");
    m_name = At<BWUIRichLabel>(kBg + "name");
    m_level = At<BWUIRichLabel>(kBg + "lv");
    m_expLabel = At<BWUIRichLabel>(kBg + "Panel_Exp_Bg/Exp_Bar_Bg/LabelExp");
    m_bar = At<BWUIProgressView>(kBg + "Panel_Exp_Bg/Exp_Bar_Bg/ExpBar");
    // Boxes are numbered from 1 in the layout and from 0 in the arrays, hence i + 1.
    for (int i = 0; i < kBoxes; ++i) {
        m_boxExp[i] = At<BWUIRichLabel>(BoxPath(i + 1, "exp"));
        m_boxCount[i] = At<BWUIRichLabel>(BoxPath(i + 1, "box/num_bg/num"));
        m_boxPicture[i] = At<BWUIWidget>(BoxPath(i + 1, "box/img"));
        m_boxFrame[i] = At<BWUIWidget>(BoxPath(i + 1, "box/class_panel"));
        m_boxButton[i] = At<BWUIWidget>(BoxPath(i + 1, "box/btnBox"));
    }
}

void ExpController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = At<BWUIWidget>(kBg + "close")) {
        m_wedge.AddEventHandler(close, EventType::Click, &ExpController::OnCloseClicked);
    }
    // A tap reaches two handlers: the press picks the item and starts the timer, then the click
    // stops the timer and uses one item. A release inside or outside the button goes to the same
    // handler, so sliding off the box is handled like letting go on it.
    for (BWUIWidget* button : m_boxButton) {
        if (!button) {
            continue;
        }
        m_wedge.AddEventHandler(button, EventType::Click, &ExpController::OnBoxClicked);
        m_wedge.AddEventHandler(button, EventType::TouchBegan, &ExpController::OnBoxPressed);
        m_wedge.AddEventHandler(button, EventType::TouchEndedInside, &ExpController::OnBoxReleased);
        m_wedge.AddEventHandler(button, EventType::TouchEndedOutside, &ExpController::OnBoxReleased);
    }
}

void ExpController::EnableBoxes()
{
    for (BWUIWidget* button : m_boxButton) {
        if (button) {
            button->SetEnabled(true, true, true);
        }
    }
}

void ExpController::_OnOpenBegin()
{
    EnableBoxes();
    // A request whose reply never came leaves the processer not ready; this screen arms it again
    // so that it is not dead until the item screen is opened.
    if (BackPackMessageProcesser* backpack = MessageProcesserManager::GetInstance()->GetProcesser<BackPackMessageProcesser>()) {
        backpack->SetReady(true);
    }
}

// Read from the bundle at each call instead of being cached; 0 means that no hero was chosen, and
// the display code then leaves the window as it is.
uint64_t ExpController::HeroId()
{
    BWBundle* bundle = GetBundle();
    return bundle ? bundle->GetUInt64("sel_hero_db_id") : 0;
}

void ExpController::_OnOpened()
{
    const uint64_t heroId = HeroId();
    CharacterData* character = Characters();
    const Hero* hero = heroId != 0 && character ? character->GetHero(heroId) : nullptr;
    if (!hero) {
        return;
    }
    if (m_avatar) {
        m_avatar->SetSingleSpriteImage(hero->GetAvatar());
    }
    CharacterData::SetHeroCardBackground(m_cardBackground, hero->GetCfgId(), hero->GetClass());
    CharacterData::SetHeroCardFrame(m_cardFrame, hero->GetCfgId(), hero->GetClass());
    SetLabelText(m_name, hero->GetName());
    RefreshHeroInfo();
    for (int i = 0; i < kBoxes; ++i) {
        CharacterData::SetGoodsFrame(m_boxFrame[i], kFirstItem + static_cast<unsigned int>(i));
    }
    // RefreshHeroInfo wrote the labels straight from the hero. These copies give
    // RefreshLevelAndExp the same starting values, and each successful use replaces them.
    m_shownLevel = hero->GetHeroRecord().level;
    m_shownExp = hero->GetHeroRecord().exp;
    if (LevelExpConfig* levels = Levels()) {
        m_shownNeed = levels->GetHeroExp(m_shownLevel);
    }
}

void ExpController::RefreshHeroInfo()
{
    const uint64_t heroId = HeroId();
    CharacterData* character = Characters();
    const Hero* hero = heroId != 0 && character ? character->GetHero(heroId) : nullptr;
    if (!hero) {
        return;
    }
    SetLabelText(m_level, GameText(kLevelText, hero->GetLevel()));
    LevelExpConfig* levels = Levels();
    if (!levels) {
        return;
    }
    const unsigned int need = levels->GetHeroExp(hero->GetLevel());
    // Two ints of at most 11 characters, the slash and the terminator need 24 bytes, so 32 always
    // suffice.
    char text[32];
    std::snprintf(text, sizeof(text), "%d/%d", static_cast<int>(hero->GetHeroRecord().exp), static_cast<int>(need));
    SetLabelText(m_expLabel, text);
    if (m_bar) {
        m_bar->SetPercentage(ExpShare(hero->GetHeroRecord().exp, need), true);
    }
    RefreshItemBoxes();
}

// Writes the exp values and pictures first and the counts after them. A goods row that is not
// found ends the whole refresh, so the later boxes and all counts keep what they showed.
void ExpController::RefreshItemBoxes()
{
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    if (!backpack || !goods) {
        return;
    }
    for (int i = 0; i < kBoxes; ++i) {
        const GoodsRow* row = goods->GetGoods(kFirstItem + static_cast<unsigned int>(i));
        if (!row) {
            return;
        }
        SetLabelText(m_boxExp[i], GameText(kItemExpText, row->heroExp));
        if (m_boxPicture[i]) {
            m_boxPicture[i]->SetSingleSpriteImage(row->tex.c_str());
        }
    }
    for (int i = 0; i < kBoxes; ++i) {
        SetLabelText(m_boxCount[i], UIntToString(backpack->GetItemCount(kFirstItem + static_cast<unsigned int>(i))));
    }
}

// Writes the level, the exp text and the bar from the m_shown copies, not from the hero. The node
// parameter is there only to fit the action callback and is not used, which is why a direct call
// may pass nullptr.
void ExpController::RefreshLevelAndExp(ember::EMNode*)
{
    SetLabelText(m_level, GameText(kLevelText, m_shownLevel));
    char text[32];
    std::snprintf(text, sizeof(text), "%d/%d", static_cast<int>(m_shownExp), static_cast<int>(m_shownNeed));
    SetLabelText(m_expLabel, text);
    if (m_bar) {
        m_bar->SetPercentage(ExpShare(m_shownExp, m_shownNeed), true);
    }
}

// Sends a request for one piece of m_currentItem and returns true only if it was sent; the outcome
// arrives later as a notification. An empty stock or a hero at the level cap is reported to the
// player, while absent data just returns false. OnRepeatTick relies on false to end the repeat.
bool ExpController::UseOneItem()
{
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    if (!goods || !goods->GetGoods(m_currentItem) || !backpack) {
        return false;
    }
    if (backpack->GetItemCount(m_currentItem) == 0) {
        ShowErrorCode(kNoItemCode);
        return false;
    }
    const uint64_t heroId = HeroId();
    CharacterData* character = Characters();
    if (!character) {
        return false;
    }
    if (character->IsHeroLevelCapped(heroId)) {
        ShowToastById(kCappedText);
        return false;
    }
    // The request names the backpack entry, not the goods number, so the entry is looked up first.
    const uint64_t itemId = backpack->FindItemIdByGoods(m_currentItem);
    BackPackMessageProcesser* processer = MessageProcesserManager::GetInstance()->GetProcesser<BackPackMessageProcesser>();
    if (!processer) {
        return false;
    }
    processer->RequestUseExpItem(heroId, 1, itemId);
    return true;
}

// Clearing m_repeating lets a press that ends before the first tick still count as a click. The
// old timer is removed first, so that a new press starts its interval afresh.
void ExpController::StartRepeat()
{
    m_repeating = 0;
    ember::EMScheduler* scheduler = ember::EMDirector::sharedDirector()->getScheduler();
    scheduler->unscheduleSelector(schedule_selector(ExpController::OnRepeatTick), this);
    scheduler->scheduleSelector(schedule_selector(ExpController::OnRepeatTick), this, kRepeatInterval, false);
}

void ExpController::StopRepeat()
{
    // Does nothing when there is no director, since this is also called from the destructor.
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->getScheduler()->unscheduleSelector(schedule_selector(ExpController::OnRepeatTick), this);
    }
}

void ExpController::OnRepeatTick(float)
{
    // Set before the use is tried, so a hold that failed at its first tick still suppresses the
    // click that follows. StopRepeat leaves the flag alone; the next press clears it.
    m_repeating = 1;
    if (!UseOneItem()) {
        StopRepeat();
    }
}

// Number of the box whose button sent the event, from 1, or 0 if none did. Testing the sender for
// null keeps an absent sender from matching a button that was not found.
int ExpController::BoxOf(ember::brightwork::BWUIEvent* event) const
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    for (int i = 0; i < kBoxes; ++i) {
        if (sender && sender == m_boxButton[i]) {
            return i + 1;
        }
    }
    return 0;
}

void ExpController::OnBoxClicked(ember::brightwork::BWUIEvent* event)
{
    const int box = BoxOf(event);
    if (m_repeating || box == 0) {
        return;
    }
    // The press that came before this click started the timer; without this stop it would go on
    // using items after the tap.
    StopRepeat();
    m_currentItem = 22000 + static_cast<unsigned int>(box);
    UseOneItem();
}

void ExpController::OnBoxPressed(ember::brightwork::BWUIEvent* event)
{
    const int box = BoxOf(event);
    if (box == 0) {
        return;
    }
    // Box 1 selects item 22001, box 2 item 22002. Nothing is used yet: that is left to the click
    // or to the first tick.
    m_currentItem = 22000 + static_cast<unsigned int>(box);
    StartRepeat();
}

void ExpController::OnCloseClicked(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("ExpWnd", ember::brightwork::kBWEffectScale);
    // Posted at every close by this button, whether or not an item was used.
    PostNotification("on_hero_skill_up", nullptr);
}

void ExpController::_OnDestroy()
{
    StopRepeat();
    m_wedge.RemoveAllEventHandlers();
}

void ExpController::OnNotification(const char* name, ember::EMObject* data)
{
    // Results that arrive while the window is not open are dropped; the next opening reads the
    // hero afresh.
    if (!name || !IsOpened()) {
        return;
    }
    if (!std::strcmp(name, "on_exp_item_success")) {
        OnExpItemSuccess(data);
    } else if (!std::strcmp(name, "on_exp_item_fail")) {
        EnableBoxes();
    }
}

void ExpController::OnExpItemSuccess(ember::EMObject* data)
{
    EnableBoxes();
    BWBundle* result = dynamic_cast<BWBundle*>(data);
    // Without a bundle this is 0, so any hero level above 0 is then treated as a level-up.
    const unsigned int levelBefore = result ? result->GetUInt32("lv_before") : 0;
    CharacterData* character = Characters();
    const uint64_t heroId = HeroId();
    const Hero* hero = character && heroId != 0 ? character->GetHero(heroId) : nullptr;
    if (!hero) {
        return;
    }
    const unsigned int levelNow = hero->GetLevel();
    const unsigned int expNow = hero->GetHeroRecord().exp;
    if (levelNow > levelBefore) {
        BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
        PlayEffect(base ? base->GetString("DEFAULT_HERO_UPGRADE_EFFECT", "") : "", false);
    }
    LevelExpConfig* levels = Levels();
    if (!levels) {
        return;
    }
    const unsigned int need = levelNow < levelBefore ? 1 : levels->GetHeroExp(levelNow);
    if (levelNow > levelBefore && m_bar) {
        // The text starts 125 to the right of the bar's corner and a quarter of its height up,
        // then rises two heights. With the corner at (100, 300) and height 20 it goes from (225,
        // 305) to (225, 345).
        const ember::EMCoord at = WidgetCornerIn(m_bar, m_frame);
        const float height = m_bar->GetSize().height;
        FloatLevelUpText(m_frame, ember::EMCoord(at.x + 125.0f, at.y + 0.25f * height), 2.0f * height, false);
    }
    m_shownLevel = levelNow;
    m_shownExp = expNow;
    m_shownNeed = need;
    RefreshItemBoxes();
    // With no bar or timer to animate, the final values are written at once.
    if (!m_bar || !m_bar->GetProgressTimer()) {
        RefreshLevelAndExp(nullptr);
        return;
    }
    ember::EMProgressTimer* timer = m_bar->GetProgressTimer();
    // Drops an animation still running from an earlier item together with its closing callback;
    // the new one starts from where the bar stands.
    timer->stopAllActions();
    const float target = ExpShare(expNow, need);
    const float current = m_bar->GetPercentage();
    ember::EMCallFuncN* done =
        ember::EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&ExpController::RefreshLevelAndExp));
    // A higher share is reached in one move. Otherwise the bar fills up first: from 80 to 30 it
    // runs to 100 in 0.05 seconds and then to 30 in another 0.05. The choice compares percentages,
    // not levels, and both ways take 0.1 seconds before the labels change.
    if (target > current) {
        timer->runAction(ember::EMSequence::createPair(ember::EMProgressTo::create(0.1f, target), done));
    } else {
        timer->runAction(ember::EMSequence::createPair(
            ember::EMProgressTo::create(0.05f, 100.0f),
            ember::EMSequence::createPair(ember::EMProgressTo::create(0.05f, target), done)));
    }
}
