// What the player sees of the battle's arithmetic: numbers (and the life and mana changes they
// carry), life boxes with their trailing bars, kill icons, skill names, silver particles and the
// drops of beaten enemies.
#include "BattleLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "BWLog.h"
#include "BattleController.h"
#include "BattleHero.h"
#include "BattleHeroManager.h"
#include "BloodEffect.h"
#include "CharacterView.h"
#include "DynamicData.h"
#include "EMBezierBy.h"
#include "EMCallFunc.h"
#include "EMDirector.h"
#include "EMFadeTo.h"
#include "EMLabelTTF.h"
#include "EMMoveBy.h"
#include "EMParticleSystemQuad.h"
#include "EMProgressTimer.h"
#include "EMRepeat.h"
#include "EMRotateTo.h"
#include "EMScaleTo.h"
#include "EMScheduler.h"
#include "EMSequence.h"
#include "EMSpawn.h"
#include "EMActionInterval.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "MapScene.h"
#include "TouchSprite.h"

using ember::EMCoord;

namespace {

// Tags tell the parts of a life box apart. The box is looked up under tag 0 of a fighter's view,
// and the two bars under tags 1 and 2 of the box. CreateLifeBox also uses the bar tags as
// z-orders, so swapping their values would draw the trailing bar over the life bar.
constexpr int kLifeBoxTag = 0;
constexpr int kTrailingBarTag = 1;
constexpr int kLifeBarTag = 2;

// A maximum of 0 gives an empty bar instead of a division by zero. Otherwise the result is on the
// 0 to 100 scale of the progress timers: 50 of 200 gives 25.
float Percent(uint32_t value, uint32_t maximum)
{
    return maximum == 0 ? 0.0f : static_cast<float>(value) / static_cast<float>(maximum) * 100.0f;
}

// A null box, a missing child and a child of another type all end as null, so callers need a
// single check.
ember::EMProgressTimer* Bar(ember::EMNode* box, int tag)
{
    return box ? dynamic_cast<ember::EMProgressTimer*>(box->getChildByTag(tag)) : nullptr;
}

// Null stands for a missing config instance, a missing goods table or an unknown id alike; callers
// skip the item or its icon then.
const GoodsRow* GoodsOf(uint32_t objId)
{
    GoodsConfig* goods = GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<GoodsConfig>() : nullptr;
    return goods ? goods->GetGoods(objId) : nullptr;
}

// Rises by 50 in 0.5 s while fading out in 0.8 s, then leaves its parent.
void RiseAndVanish(BattleLayer* layer, ember::EMNode* node)
{
    node->runAction(ember::EMMoveBy::create(0.5f, EMCoord(0, 50)));
    node->runAction(ember::EMSequence::createPair(ember::EMFadeOut::create(0.8f),
                                                  ember::EMCallFuncN::create(layer, static_cast<ember::CallFuncSelectorN>(&BattleLayer::RemoveNode))));
}

// A dark plate under a floating text, a little larger than it, fading with it: the text then
// reads the same on every ground of the battle maps.
void AddBacking(ember::EMNode* text)
{
    constexpr float kMarginX = 4.0f;
    constexpr float kMarginY = 2.0f;
    ember::EMSprite* plate = ember::EMSprite::createFromFile("battle_text_backing.png");
    auto* rgba = dynamic_cast<ember::EMRGBAProtocol*>(text);
    const ember::EMExtent size = text->getContentSize();
    if (!plate || !rgba || size.width <= 0 || size.height <= 0) {
        return;
    }
    const ember::EMExtent own = plate->getContentSize();
    if (own.width <= 0 || own.height <= 0) {
        return;
    }
    plate->setAnchorPoint(EMCoord(0, 0));
    plate->setPosition(EMCoord(-kMarginX, -kMarginY));
    // The margin counts on both sides: a text 60 wide on a plate image 34 wide gives (60 + 8) / 34
    // = 2, so the plate covers 68 and starts 4 left of the text.
    plate->setScaleX((size.width + 2 * kMarginX) / own.width);
    plate->setScaleY((size.height + 2 * kMarginY) / own.height);
    // The negative z-order puts the plate behind the glyphs of its own parent.
    text->addChild(plate, -1);
    // Without cascading, a fade run on the text would leave the plate at full opacity until the
    // node is removed.
    rgba->setCascadeOpacityEnabled(true);
}

} // namespace

// Builds the box with both bars at the same percentage, so nothing trails until the first change
// of life. A bar whose image fails to load is left out and the box is still returned; the code
// that looks bars up therefore copes with null.
ember::EMSprite* BattleLayer::CreateLifeBox(uint32_t camp, uint32_t life, uint32_t maximum)
{
    ember::EMSprite* box = ember::EMSprite::createFromFile("hero_life_box.png");
    if (!box) {
        return nullptr;
    }
    box->setPosition(EMCoord(0, 170));
    box->setCascadeColorEnabled(true);
    char image[32];
    std::snprintf(image, sizeof(image), "hero_life_%u.png", camp);
    const struct { const char* file; int tag; } bars[] = { { "hero_life_cell.png", kTrailingBarTag }, { image, kLifeBarTag } };
    for (const auto& entry : bars) {
        ember::EMSprite* sprite = ember::EMSprite::createFromFile(entry.file);
        ember::EMProgressTimer* bar = sprite ? ember::EMProgressTimer::create(sprite) : nullptr;
        if (!bar) {
            continue;
        }
        bar->setAnchorPoint(EMCoord(0, 0));
        bar->setPosition(EMCoord(0, 0));
        bar->setType(ember::kEMProgressTimerTypeBar);
        // The midpoint is the end the bar shrinks towards: camp 1 gives x = 0, the left end, and
        // camp 2 gives x = 1, the right end, so the two sides empty in mirrored directions.
        bar->setMidpoint(EMCoord(static_cast<float>(camp) - 1.0f, 0));
        // Change along x alone: the bar gets shorter but keeps its height.
        bar->setBarChangeRate(EMCoord(1, 0));
        bar->setPercentage(Percent(life, maximum));
        // The tag doubles as the z-order, which keeps the life bar (2) above the trailing bar (1).
        box->addChild(bar, entry.tag, entry.tag);
    }
    return box;
}

// Applies a change of life together with its number: negative or zero is a blow, positive is
// healing. The struck fighter gains mana from a blow, a killing blow also rewards the attacker,
// and the bars are updated last from the stored life. Returns 1 when the change was applied and 0
// when the fighter or label is missing.
int BattleLayer::ShowHpNumber(BattleHero* hero, BloodEffect* label, EMCoord position, int32_t change,
                              uint64_t attackerId)
{
    if (!hero || !label) {
        return 0;
    }
    // The label needs a parent before AddFloatingText below, which ignores nodes without one. The
    // high z-order keeps numbers above the fighters and the particles, which sit at 9999.
    addChild(label, 100000);
    char text[32];
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    const bool replay = manager->IsReplay();
    // A change of 0 also takes this branch: it shows "0" and still brings the least mana gain. The
    // minus sign comes from the value itself, while the healing branch has to add its plus.
    if (change < 1) {
        std::snprintf(text, sizeof(text), "%d", change);
        label->SetNumber(text, 0);
        const HeroRow* row = hero->GetHeroConfig();
        if (!replay && row) {
            const uint32_t maxLife = hero->GetMaxLife();
            // A maximum life of 0 would divide by zero: such a fighter gains the least, 1.
            const float g = maxLife == 0 ? 0.0f
                                         : static_cast<float>(-change) / static_cast<float>(maxLife) *
                                               static_cast<float>(row->blow_mana) / 10000.0f;
            // The gain is the share of life lost times blow_mana / 10000, cut to a whole number
            // and never below 1. Losing 500 of 2000 with a blow_mana of 2000000 gives 0.25 * 200 =
            // 50.
            const uint32_t gain = g > 1.0f ? static_cast<uint32_t>(g) : 1u;
            const uint32_t mana = std::min(hero->GetMana() + gain, hero->GetMaxMana());
            hero->SetMana(mana);
            HeroReportEvent event;
            event.heroId = hero->GetDbId();
            event.time = m_battleTime;
            event.state = 8;
            // State 8 carries the resulting mana, after the cap, and not the gain.
            event.num = static_cast<int32_t>(mana);
            manager->RecordEvent(hero, event);
        }
    } else {
        std::snprintf(text, sizeof(text), "+%d", change);
        label->SetNumber(text, 1);
    }
    AddBacking(label);
    // Hiding the numbers affects the drawing alone; life, mana and report events are handled the
    // same way.
    label->setVisible(m_showNumbers);
    label->Play(position);
    AddFloatingText(hero, label, false);
    HeroReportEvent lifeEvent;
    lifeEvent.heroId = hero->GetDbId();
    lifeEvent.time = m_battleTime;
    // State 7 carries the signed change as it came in, before life is clamped, so a blow of -150
    // on 120 life is recorded as -150.
    lifeEvent.state = 7;
    lifeEvent.num = change;
    manager->RecordEvent(hero, lifeEvent);

    // Summed in 64 bits with a sign, because life is unsigned: 120 with a change of -150 must give
    // -30 and count as a death, not wrap to a huge value.
    const int64_t life = static_cast<int64_t>(hero->GetLife()) + change;
    if (life <= 0) {
        // A fighter struck down in the big skill pose gets both flags cleared and its base scale
        // back, so the body does not stay in the size of the pose.
        if (hero->IsBigSkillPose()) {
            hero->SetCasting(false);
            hero->SetBigSkillPose(false);
            if (CharacterView* view = hero->GetView()) {
                view->setScaleX(hero->GetBaseScaleX());
                view->setScaleY(hero->GetBaseScaleY());
            }
        }
        // Looks up the attacker by id among the fighters. One with no life left gets neither icon
        // nor mana, and an id that matches nobody simply leaves the kill unrewarded.
        for (BattleHero* killer : m_heroes) {
            if (killer->GetDbId() != attackerId || killer->GetLife() == 0) {
                continue;
            }
            if (CharacterView* view = killer->GetView()) {
                if (ember::EMSprite* icon = ember::EMSprite::createFromFile("battle_kill_blue.png")) {
                    icon->setScale(1.0f);
                    icon->setPosition(EMCoord(view->getPositionX(), view->getPositionY() + 80));
                    addChild(icon, view->getZOrder());
                    RiseAndVanish(this, icon);
                }
            }
            // A kill is worth 300 mana up to the maximum: 850 of 1000 becomes 1000. In a replay
            // the value is still put in the event, but the fighter's own mana is not set here.
            const uint32_t mana = std::min(killer->GetMaxMana(), killer->GetMana() + 300);
            if (!replay) {
                killer->SetMana(mana);
            }
            HeroReportEvent event;
            event.heroId = killer->GetDbId();
            event.time = m_battleTime;
            event.state = 8;
            event.num = static_cast<int32_t>(mana);
            manager->RecordEvent(killer, event);
            break;
        }
        hero->SetLife(0);
    } else {
        // Healing stops at the maximum life: 900 + 200 of 1000 stays at 1000.
        hero->SetLife(static_cast<uint32_t>(std::min<int64_t>(life, hero->GetMaxLife())));
    }
    CharacterView* view = hero->GetView();
    // The life bar jumps to the new value at once; the trailing bar is left where it was and
    // catches up in UpdateLifeBars.
    if (ember::EMProgressTimer* bar = Bar(view ? view->getChildByTag(kLifeBoxTag) : nullptr, kLifeBarTag)) {
        bar->setPercentage(Percent(hero->GetLife(), hero->GetMaxLife()));
    }
    hero->SetTrailingBar(true);
    // One updater serves all fighters. The direct call raises m_barUpdaterRunning and makes the
    // first step at once, so further hits while bars are moving do not schedule it again.
    if (!m_barUpdaterRunning) {
        UpdateLifeBars(0.0f);
        schedule(schedule_selector(BattleLayer::UpdateLifeBars));
    }
    return 1;
}

// Checks immunity before anything is applied: type 2 against magic immunity, type 1 against
// physical immunity. An immune fighter shows an icon, keeps its life and yields 0, and the label
// is not added to the layer, so it stays with the caller. Other damage types go straight to
// ShowHpNumber.
int BattleLayer::ShowHitNumber(BattleHero* hero, BloodEffect* label, EMCoord position, int32_t change,
                               uint64_t attackerId, int damageType)
{
    if (!hero) {
        return 0;
    }
    if (damageType == 2 && hero->GetMagicImmune()) {
        ShowIndicator(hero, "battle_mag_immunity.png");
        return 0;
    }
    if (damageType == 1 && hero->GetPhysicalImmune()) {
        ShowIndicator(hero, "battle_phy_immunity.png");
        return 0;
    }
    return ShowHpNumber(hero, label, position, change, attackerId);
}

void BattleLayer::ShowIndicator(BattleHero* hero, const char* image)
{
    CharacterView* view = hero->GetView();
    ember::EMSprite* icon = view ? ember::EMSprite::createFromFile(image) : nullptr;
    if (!icon) {
        return;
    }
    icon->setScale(1.0f);
    icon->setPosition(EMCoord(view->getPositionX(), view->getPositionY() + 80));
    addChild(icon, view->getZOrder());
    RiseAndVanish(this, icon);
}

// The mana counterpart of ShowHpNumber, with number style 2. The result is held between 0 and the
// maximum: 30 with a change of -50 gives 0, and 90 with +20 of 100 gives 100. The last parameter,
// the attacker's place in ShowHpNumber, is not used.
int BattleLayer::ShowMpNumber(BattleHero* hero, BloodEffect* label, EMCoord position, int32_t change, uint64_t)
{
    if (!hero || !label) {
        return 0;
    }
    addChild(label, 100000);
    char text[32];
    std::snprintf(text, sizeof(text), change < 1 ? "%d" : "+%d", change);
    label->SetNumber(text, 2);
    AddBacking(label);
    label->setVisible(m_showNumbers);
    label->Play(position);
    AddFloatingText(hero, label, false);
    const int64_t mana = static_cast<int64_t>(hero->GetMana()) + change;
    const uint32_t newMana =
        static_cast<uint32_t>(std::min<int64_t>(hero->GetMaxMana(), mana < 0 ? 0 : mana));
    hero->SetMana(newMana);
    // The report takes state 8 as the new mana, so the new mana is recorded rather than the change.
    HeroReportEvent event;
    event.heroId = hero->GetDbId();
    event.time = m_battleTime;
    event.state = 8;
    event.num = static_cast<int32_t>(newMana);
    BattleHeroManager::GetInstance()->RecordEvent(hero, event);
    return 1;
}

// Runs each frame while a trailing bar is flagged, and unschedules itself on the first pass that
// finds none. The flag it clears then is what lets ShowHpNumber start it again.
void BattleLayer::UpdateLifeBars(float dt)
{
    m_barUpdaterRunning = true;
    bool anyMoving = false;
    for (BattleHero* hero : m_heroes) {
        CharacterView* view = hero->GetView();
        if (!view || !hero->IsTrailingBar()) {
            continue;
        }
        anyMoving = true;
        ember::EMProgressTimer* trailing = Bar(view->getChildByTag(kLifeBoxTag), kTrailingBarTag);
        if (!trailing) {
            continue;
        }
        const float p = trailing->getPercentage();
        const float r = Percent(hero->GetLife(), hero->GetMaxLife());
        // The step is 0.9 points per call, not per second. From 100 down to 60 the bar needs 45
        // calls: after 44 it stands at 60.4, and the next step would pass 60, so it is set to
        // exactly 60.
        const float next = p - 0.9f;
        if (next <= r) {
            // Once level with the life bar, the fighter stays flagged until 1.5 s have added up.
            // Healing that lifts life above the trailing bar also lands here, so the bar is raised
            // at once instead of creeping up.
            hero->SetTrailingBarTime(hero->GetTrailingBarTime() + dt);
            if (hero->GetTrailingBarTime() >= 1.5f) {
                hero->SetTrailingBarTime(0.0f);
                hero->SetTrailingBar(false);
            }
            trailing->setPercentage(r);
        } else {
            trailing->setPercentage(next);
        }
    }
    if (!anyMoving) {
        m_barUpdaterRunning = false;
        unschedule(schedule_selector(BattleLayer::UpdateLifeBars));
    }
}

// The name lives 2.5 s: 0.5 s rising, 1.5 s standing, 0.5 s fading, then RemoveNode. The plate is
// added before the label is placed, but the label must be in the layer before AddFloatingText
// accepts it.
void BattleLayer::ShowSkillName(BattleHero* hero)
{
    CharacterView* view = hero ? hero->GetView() : nullptr;
    const SkillRow* skill = hero ? hero->GetCurrentSkill() : nullptr;
    if (!m_showSkillName || !view || !skill) {
        return;
    }
    ember::EMLabelTTF* label = ember::EMLabelTTF::create(skill->name.c_str(), "Arial", 20);
    if (!label) {
        return;
    }
    label->setColor(ember::emRgb8{ 255, 0, 0 });
    AddBacking(label);
    label->setPosition(EMCoord(view->getPositionX(), view->getPositionY() + 140));
    addChild(label, view->getZOrder() + 1);
    label->runAction(ember::EMSequence::create(
        ember::EMMoveBy::create(0.5f, EMCoord(0, 50)), ember::EMDelayTime::create(1.5f), ember::EMFadeOut::create(0.5f),
        ember::EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&BattleLayer::RemoveNode)), nullptr));
    AddFloatingText(hero, label, true);
}

// Registers a text under its fighter's id and makes sure the per-frame arranging runs. The
// scheduler is asked first, so a second text does not schedule the same selector again;
// ArrangeFloatingTexts stops itself when Arrange returns false.
void BattleLayer::AddFloatingText(BattleHero* hero, ember::EMNode* text, bool name)
{
    if (!hero || !text || !text->getParent()) {
        return;
    }
    m_floatingTexts.Add(hero->GetDbId(), text, name);
    // The new text may already meet another: apart before the frame is drawn.
    m_floatingTexts.Arrange(ScreenTop(), ShownLifeBars());
    ember::EMScheduler* scheduler = getScheduler();
    if (scheduler && !scheduler->isScheduled(schedule_selector(BattleLayer::ArrangeFloatingTexts), this)) {
        schedule(schedule_selector(BattleLayer::ArrangeFloatingTexts));
    }
}

// The limit is the visible top less kHudTopRow, converted into the layer's space. It is worked out
// anew on each call because the layer may have moved or been scaled since the last one.
float BattleLayer::ScreenTop()
{
    ember::EMDirector* director = ember::EMDirector::sharedDirector();
    const float top = director->getVisibleOrigin().y + director->getVisibleSize().height - kHudTopRow;
    return convertToNodeSpace(EMCoord(0, top)).y;
}

// Collects the boxes that texts should take into account, leaving out fighters without a view and
// bars that are hidden themselves or through their view.
std::vector<FloatingTexts::Box> BattleLayer::ShownLifeBars()
{
    std::vector<FloatingTexts::Box> bars;
    for (BattleHero* hero : m_heroes) {
        CharacterView* view = hero->GetView();
        ember::EMNode* box = view ? view->getChildByTag(kLifeBoxTag) : nullptr;
        if (!box || !view->isVisible() || !box->isVisible()) {
            continue;
        }
        // The box's corners in the layer's space: the view may be scaled or turned to face left.
        const ember::EMBounds own = box->boundingBox();
        const EMCoord a = convertToNodeSpace(view->convertToWorldSpace(own.origin));
        const EMCoord b = convertToNodeSpace(
            view->convertToWorldSpace(EMCoord(own.origin.x + own.size.width, own.origin.y + own.size.height)));
        // In a mirrored view the two corners change sides, so the smaller coordinate becomes the
        // origin and the size is taken as an absolute value: corners at x = 140 and x = 60 give an
        // origin of 60 and a width of 80.
        bars.push_back(FloatingTexts::Box{
            hero->GetDbId(), ember::EMBounds(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)) });
    }
    return bars;
}

void BattleLayer::ArrangeFloatingTexts(float)
{
    if (!m_floatingTexts.Arrange(ScreenTop(), ShownLifeBars())) {
        unschedule(schedule_selector(BattleLayer::ArrangeFloatingTexts));
    }
}

void BattleLayer::SpawnSilverParticle(const EMCoord& position)
{
    ember::EMParticleSystemQuad* particle = ember::EMParticleSystemQuad::create("battle_silver_particle.plist");
    if (!particle) {
        return;
    }
    particle->setBlendAdditive(false);
    particle->setPosition(EMCoord(position.x, position.y + 80));
    addChild(particle, 9999);
    m_particles.push_back(particle);
}

// Lays out what a beaten enemy leaves, starting at its view's position. Goods of type 6 become
// healing drops kept in m_healDrops; other goods become chests, one per count, kept in
// m_awardChests. Both lists are emptied by touch or by the collecting flights.
void BattleLayer::SpawnDrops(BattleHero* enemy, const BattleInfoData::RewardList& drops)
{
    CharacterView* view = enemy ? enemy->GetView() : nullptr;
    if (!view) {
        return;
    }
    const EMCoord start = view->getPosition();
    const float right = GetRightEdge();
    int j = 0;
    int r = 0;
    // Gives each drop a slot 60 further right, and starts a new row 50 lower when the next slot
    // would pass the right edge. With start.x = 500 and an edge of 800, the first three land at
    // +160, +220 and +280; the fourth would reach 840, so it lands at +100 in the second row, 75
    // below the start.
    auto jump = [&](ember::EMNode* node) {
        if (start.x + 100.0f + 60.0f * static_cast<float>(j + 1) > right) {
            r += 1;
            j = 0;
        } else {
            j += 1;
        }
        ember::emBezierPath path;
        path.controlPoint1 = EMCoord(0, 100);
        path.controlPoint2 = EMCoord(100.0f + 60.0f * static_cast<float>(j), 100);
        path.endPosition = EMCoord(100.0f + 60.0f * static_cast<float>(j), -50.0f * static_cast<float>(r) - 25.0f);
        node->runAction(ember::EMBezierBy::create(kDropJumpSeconds, path));
        node->setScale(0.5f);
    };
    for (const BattleRewardEntry& entry : drops) {
        const GoodsRow* row = GoodsOf(entry.goodsId);
        if (!row) {
            continue;
        }
        if (row->type == 6) {
            CTargetedTouchSprite* drop = CTargetedTouchSprite::create(row->tex.c_str());
            if (!drop) {
                continue;
            }
            drop->setAnchorPoint(EMCoord(0.5f, 0.5f));
            drop->setPosition(start);
            // The tag carries heroExp, which OnDropTouched and OnHealDropCollected later read as
            // the amount to heal.
            addChild(drop, view->getZOrder(), static_cast<int>(row->heroExp));
            drop->SetTouchEnabled(1, -3, true);
            TouchSpriteSelector selector;
            selector.target = &m_dropSelector;
            selector.onClick = static_cast<SpriteClickHandler>(&BattleEvent::OnCollectDrop);
            drop->SetSelector(selector);
            m_healDrops.push_back(drop);
            jump(drop);
            continue;
        }
        for (uint32_t n = 0; n < entry.count; ++n) {
            CTargetedTouchSprite* chest = CTargetedTouchSprite::create("battle_award_close.png");
            ember::EMSprite* light = ember::EMSprite::createFromFile("battle_award_light.png");
            ember::EMSprite* container = light ? ember::EMSprite::create() : nullptr;
            if (!chest || !container) {
                continue;
            }
            // The goods id travels in the chest's tag, so that OnDropTouched can find the icon to
            // show when the chest opens.
            chest->setTag(static_cast<int>(entry.goodsId));
            chest->SetTouchEnabled(1, -3, true);
            TouchSpriteSelector selector;
            selector.target = &m_dropSelector;
            selector.onClick = static_cast<SpriteClickHandler>(&BattleEvent::OnOpenDrop);
            chest->SetSelector(selector);
            // A full turn of the light takes 18 steps of 0.3 s, or 5.4 s.
            light->runAction(ember::EMRepeatForever::create(ember::EMRotateBy::create(0.3f, 20.0f)));
            const ember::EMExtent size = light->getContentSize();
            container->setContentSize(size);
            container->setAnchorPoint(EMCoord(0.5f, 0.5f));
            container->setPosition(start);
            for (ember::EMSprite* part : { static_cast<ember::EMSprite*>(light), static_cast<ember::EMSprite*>(chest) }) {
                part->setAnchorPoint(EMCoord(0.5f, 0.5f));
                part->setPosition(EMCoord(chest->getContentSize().width / 2, chest->getContentSize().height / 2));
            }
            container->addChild(light, 1);
            container->addChild(chest, 2);
            addChild(container, view->getZOrder());
            // The list holds the container, not the chest sprite that receives the touch;
            // OnDropTouched gets from one to the other through getParent.
            m_awardChests.push_back(container);
            jump(container);
        }
    }
}

// Picks the living fighter of the player's camp with the smallest share of life left, not the
// smallest life: 300 of 1000 comes before 200 of 400. Null means that there is no screen or nobody
// left to heal.
BattleHero* BattleLayer::ChooseHealTarget()
{
    BattleController* screen = Screen();
    if (!screen) {
        return nullptr;
    }
    BattleHero* choice = nullptr;
    float choiceRatio = 0.0f;
    for (BattleHero* hero : m_heroes) {
        if (static_cast<int>(hero->GetCamp()) != screen->GetPlayerCamp() || hero->GetLife() == 0) {
            continue;
        }
        const float ratio = hero->GetMaxLife() == 0 ? 0.0f
                                                    : static_cast<float>(hero->GetLife()) /
                                                          static_cast<float>(hero->GetMaxLife());
        // The comparison includes equality, so among equal shares the fighter later in the list
        // wins.
        if (!choice || ratio <= choiceRatio) {
            choice = hero;
            choiceRatio = ratio;
        }
    }
    if (!choice) {
        return nullptr;
    }
    for (BattleHero* hero : m_heroes) {
        if (hero->GetDbId() == choice->GetDbId() && hero->GetLife() != 0) {
            return hero;
        }
    }
    return nullptr;
}

// With nobody to heal, the amount is dropped silently and the caller still removes its sprite.
void BattleLayer::HealChosenFighter(int32_t amount)
{
    if (BattleHero* hero = ChooseHealTarget()) {
        BattleHeroManager::GetInstance()->ShowNumber(hero, 1, amount);
    }
}

// Kind 1 is a healing drop, used up at once; kind 0 is a chest, which changes its image and shows
// its goods before it is counted. Touch is switched off first in each case, so a second tap cannot
// use the same sprite twice.
void BattleLayer::OnDropTouched(CTargetedTouchSprite* sprite, int kind)
{
    if (!sprite) {
        return;
    }
    if (kind == 1) {
        sprite->SetTouchEnabled(0, 0, false);
        // The tag has to be read before the sprite is removed from its parent, which may release
        // it.
        HealChosenFighter(sprite->getTag());
        auto it = std::find(m_healDrops.begin(), m_healDrops.end(), sprite);
        if (it != m_healDrops.end()) {
            m_healDrops.erase(it);
        }
        sprite->removeFromParentAndCleanup(true);
        return;
    }
    if (kind != 0) {
        sprite->SetTouchEnabled(0, 0, false);
        return;
    }
    sprite->SetTouchEnabled(0, 0, false);
    if (!Screen()) {
        return;
    }
    sprite->initWithFile("battle_award_open.png");
    ember::EMNode* container = sprite->getParent();
    const GoodsRow* row = GoodsOf(static_cast<uint32_t>(sprite->getTag()));
    ember::EMSprite* icon = row && container ? ember::EMSprite::createFromFile(row->tex.c_str()) : nullptr;
    // Without an icon there is no animation to wait for, so the chest is counted immediately;
    // otherwise OnChestIconDone does it after 1 s (0.2 s rise, 0.8 s fade).
    if (!icon) {
        if (container) {
            OnChestOpened(container);
        }
        return;
    }
    icon->setAnchorPoint(EMCoord(0.5f, 0.5f));
    icon->setScale(2.0f);
    icon->setPosition(sprite->getPosition());
    container->addChild(icon, 3);
    icon->runAction(ember::EMSequence::create(
        ember::EMMoveBy::create(0.2f, EMCoord(0, 80)), ember::EMFadeOut::create(0.8f),
        ember::EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&BattleLayer::OnChestIconDone)), nullptr));
}

void BattleLayer::RemoveNode(ember::EMNode* node)
{
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
}

void BattleLayer::OnChestIconDone(ember::EMNode* icon)
{
    if (icon && icon->getParent()) {
        OnChestOpened(icon->getParent());
    }
}

// Takes the container off the list before removing it, so no pointer to a released node stays
// behind. Removal with cleanup also stops a flight still running on the container, so the chest is
// not counted again by OnChestCollected.
void BattleLayer::OnChestOpened(ember::EMNode* container)
{
    auto it = std::find(m_awardChests.begin(), m_awardChests.end(), container);
    if (it != m_awardChests.end()) {
        m_awardChests.erase(it);
    }
    container->removeFromParentAndCleanup(true);
    if (BattleController* screen = Screen()) {
        screen->AddAwardCount(1);
    }
}

// Works out where the award counter lies for nodes of this layer. Returns false and leaves the
// target untouched when the map scene or the screen is missing; callers then skip the flight.
bool BattleLayer::DropTarget(EMCoord* target) const
{
    MapScene* scene = BattleMapScene();
    BattleController* screen = Screen();
    if (!scene || !screen) {
        return false;
    }
    // A scale of 0 is taken as 1, since the next step divides by it.
    const float s = scene->GetMapScale() == 0.0f ? 1.0f : scene->GetMapScale();
    // Half the map's height plus half the screen's height, in map units: a map 800 high at scale 2
    // on a screen 640 high gives (800 + 320) / 2 = 560.
    const float top =
        (s * static_cast<float>(scene->GetMapHeight()) / 2 + ember::EMDirector::sharedDirector()->getVisibleSize().height / 2) / s;
    *target = EMCoord(GetLeftEdge() + screen->GetAwardIconPosition().x, top);
    return true;
}

// Chests leave 0.1 s apart, so with a delay of 0 the third starts after 0.2 s and arrives after
// 0.5 s. The loop just starts actions; m_awardChests shrinks later, when OnChestCollected runs at
// the end of each flight.
void BattleLayer::FlyChestsToCounter(const EMCoord& target, float delay)
{
    int i = 0;
    for (ember::EMNode* chest : m_awardChests) {
        chest->runAction(ember::EMSequence::create(
            ember::EMDelayTime::create(delay + 0.1f * static_cast<float>(i++)),
            ember::EMSpawn::createPair(ember::EMMoveTo::create(0.3f, target), ember::EMFadeOut::create(0.3f)),
            ember::EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&BattleLayer::OnChestCollected)), nullptr));
    }
}

void BattleLayer::CollectDrops()
{
    EMCoord target;
    if (DropTarget(&target)) {
        FlyChestsToCounter(target, 0.0f);
        int i = 0;
        // Healing drops fly like the chests but have their own count for the stagger, so the first
        // of each kind leaves together. The healing is applied on arrival, in OnHealDropCollected.
        for (ember::EMSprite* drop : m_healDrops) {
            drop->runAction(ember::EMSequence::create(
                ember::EMDelayTime::create(0.1f * static_cast<float>(i++)),
                ember::EMSpawn::createPair(ember::EMMoveTo::create(0.3f, target), ember::EMFadeOut::create(0.3f)),
                ember::EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&BattleLayer::OnHealDropCollected)), nullptr));
        }
    }
    // Scheduled even when there is no target or nothing to collect, so that the wait for the
    // heroes does not depend on drops.
    schedule(schedule_selector(BattleLayer::WaitHeroesLeave));
}

// Unlike CollectDrops, this sends off the chests alone: healing drops stay where they are and
// WaitHeroesLeave is not scheduled.
void BattleLayer::CollectChestsOfWin()
{
    // Once their jump from the fallen enemy has landed, so the flight starts from the ground; all
    // are in before the result is sent, two seconds after the win.
    EMCoord target;
    if (DropTarget(&target)) {
        FlyChestsToCounter(target, kDropJumpSeconds);
    }
}

// Goes through the fighters of camp 2 that have no life left and are not in state 6, lowers that
// camp's count for each and spawns the drops listed under its id. Replays return before the count
// is touched.
void BattleLayer::DropFallenEnemies()
{
    BattleInfoData* data = DynamicData::GetInstance()->GetData<BattleInfoData>();
    if (!data || BattleHeroManager::GetInstance()->IsReplay()) {
        return;
    }
    const BattleInfoData::EnemyDropMap& drops = data->GetEnemyDrops();
    for (BattleHero* hero : m_heroes) {
        // Index 1 of m_aliveCount belongs to camp 2; the check against 0 keeps the count from
        // dropping below zero.
        if (hero->GetCamp() != 2 || hero->GetLife() != 0 || hero->GetState() == 6 || m_aliveCount[1] == 0) {
            continue;
        }
        m_aliveCount[1] -= 1;
        auto found = drops.find(hero->GetDbId());
        if (found != drops.end()) {
            SpawnDrops(hero, found->second);
        }
    }
}

// A container no longer on the list has already been counted, so the end of its flight changes
// nothing. This keeps the award count at one per chest.
void BattleLayer::OnChestCollected(ember::EMNode* container)
{
    auto it = std::find(m_awardChests.begin(), m_awardChests.end(), container);
    if (it == m_awardChests.end()) {
        return;
    }
    m_awardChests.erase(it);
    container->removeFromParentAndCleanup(true);
    if (BattleController* screen = Screen()) {
        screen->AddAwardCount(1);
    }
}

// A drop that was touched in flight has left the list already and is ignored here, so it heals
// once. The tag is read while the drop still has its parent.
void BattleLayer::OnHealDropCollected(ember::EMNode* drop)
{
    auto it = std::find(m_healDrops.begin(), m_healDrops.end(), drop);
    if (it == m_healDrops.end()) {
        return;
    }
    HealChosenFighter(drop->getTag());
    m_healDrops.erase(it);
    drop->removeFromParentAndCleanup(true);
}
