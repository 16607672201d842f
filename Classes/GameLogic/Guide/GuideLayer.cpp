/*
 * Marks one control for the guide and decides, touch by touch, whether the game below may have it.
 * CreateMask builds the node tree once and has to succeed before ShowRect or ShowCircle does
 * anything. Those two record the hole in plain numbers, draw it into the stencil and move the
 * indicator to its centre. emTouchBegan works from the recorded numbers and the mode, not from the
 * stencil, so both must be kept in step. Clear, which also runs on leaving the scene, hides the
 * layer and drops the hole but keeps the tree.
 */
#include "GuideLayer.h"

#include <cmath>

#include "BWLog.h"
#include "BWUISystem.h"
#include "EMClippingNode.h"
#include "EMDrawNode.h"
#include "EMLayer.h"
#include "EMLayerColor.h"
#include "EMMoveBy.h"
#include "EMRepeat.h"
#include "EMScaleTo.h"
#include "EMSequence.h"
#include "EMSpawn.h"
#include "EMSprite.h"
#include "EMTouch.h"
#include "BWUIController.h"
#include "BWUIWindow.h"
#include "GameControllerManager.h"

using ember::EMCoord;
using ember::EMExtent;

namespace {

// Half of this side is 80, so the circle's position below is the middle of the indicator, the
// point that is put on the hole's centre. The hand's position is 25 to the right of that and 55
// lower.
constexpr float kIndicatorSide = 160.0f;
const char* const kCircleFile = "NG_Circle.png";
const char* const kHandFile = "NG_Hand.png";
const EMCoord kCirclePosition(80.0f, 80.0f);
const EMExtent kCircleSize(120.0f, 120.0f);
const EMCoord kHandPosition(105.0f, 25.0f);
const EMExtent kHandSize(101.0f, 115.0f);
constexpr int kCirclePoints = 200;
// One full turn divided by kCirclePoints: 200 * 0.03141593 is about 6.2832. The two change
// together, or the polygon stops short of closing or overlaps itself.
constexpr float kCircleStep = 0.03141593f;

// The pictures are drawn at their sizes (the art is made at exactly those): the scale carries the
// pulse, so it starts at 1.
void FitSprite(ember::EMSprite* sprite, const EMCoord& position, const EMExtent& size)
{
    // RestartIndicator comes here after stopping a pulse midway, so scale and position are put
    // back first; otherwise each restart would begin from where the last one broke off.
    sprite->setScale(1.0f);
    sprite->setPosition(position);
    // A picture of another size is reported but still used, at its own size.
    if (sprite->getContentSize().width != size.width || sprite->getContentSize().height != size.height) {
        BW_LOG_WARN("Guide Layer Picture Size %.0f x %.0f, Expected %.0f x %.0f", sprite->getContentSize().width,
                    sprite->getContentSize().height, size.width, size.height);
    }
}

} // namespace

GuideLayer* GuideLayer::create()
{
    GuideLayer* layer = new GuideLayer();
    if (layer->init()) {
        // The caller gets an autoreleased layer and has to add or retain it to keep it. A layer
        // whose init failed has not been autoreleased yet, hence the plain delete below.
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GuideLayer::~GuideLayer() = default;

bool GuideLayer::init()
{
    if (!BlockLayer::init()) {
        return false;
    }
    // The player sees the game through the layer: only the indicator draws.
    setOpacity(0);
    return true;
}

void GuideLayer::onExit()
{
    // The children and m_built survive, so a layer that enters a scene again starts hidden and can
    // show a hole without another CreateMask.
    Clear();
    BlockLayer::onExit();
}

bool GuideLayer::CreateMask()
{
    if (m_built) {
        return true;
    }
    if (!ember::brightwork::BWUISystem::HasInstance()) {
        BW_LOG_ERROR("Guide Layer Needs The UI System!");
        return false;
    }
    const EMExtent size = getContentSize();
    ember::EMLayerColor* mask = ember::EMLayerColor::create(ember::emc4(0, 0, 0, 0), size.width, size.height);
    ember::EMDrawNode* stencil = ember::EMDrawNode::create();
    ember::EMClippingNode* clipper = ember::EMClippingNode::create(stencil);
    ember::EMLayer* touchLayer = ember::EMLayer::create();
    ember::EMLayerColor* indicator =
        ember::EMLayerColor::create(ember::emc4(0, 0, 0, 0), kIndicatorSide, kIndicatorSide);
    // Nothing has been added to the layer or stored in a member yet, so a failure leaves it as it
    // was and a later call can try again.
    if (!mask || !stencil || !clipper || !touchLayer || !indicator) {
        BW_LOG_ERROR("Guide Layer Mask Creation Failure!");
        return false;
    }
    mask->setIgnoreAnchorPointForPosition(true);
    mask->setAnchorPoint(EMCoord(0, 0));
    mask->setPosition(EMCoord(0, 0));
    stencil->setContentSize(size);
    stencil->setPosition(EMCoord(0, 0));
    clipper->setInverted(true);
    clipper->setContentSize(size);
    clipper->setPosition(EMCoord(0, 0));
    clipper->addChild(mask);
    // The mask is see-through, so the holes cut in it change no pixel: the clip stays out of the
    // frame rather than clearing and drawing the stencil (on another framebuffer when headless).
    clipper->setVisible(false);
    addChild(clipper);

    touchLayer->setIgnoreAnchorPointForPosition(true);
    touchLayer->setPosition(EMCoord(0, 0));
    touchLayer->setContentSize(size);
    // Touches are judged by emTouchBegan of the outer layer; this child just carries the
    // indicator.
    touchLayer->setTouchEnabled(false);
    addChild(touchLayer);

    // With the anchor in the middle and respected, setPosition places the indicator's centre,
    // which is what ShowIndicatorAt passes.
    indicator->setIgnoreAnchorPointForPosition(false);
    indicator->setAnchorPoint(EMCoord(0.5f, 0.5f));
    touchLayer->addChild(indicator);
    // A missing picture leaves that part of the indicator out; the holes work without it.
    if (ember::EMSprite* circle = ember::EMSprite::createFromFile(kCircleFile)) {
        FitSprite(circle, kCirclePosition, kCircleSize);
        indicator->addChild(circle);
        m_circle = circle;
    } else {
        BW_LOG_ERROR("Guide Layer Picture %s Missing!", kCircleFile);
    }
    if (ember::EMSprite* hand = ember::EMSprite::createFromFile(kHandFile)) {
        FitSprite(hand, kHandPosition, kHandSize);
        indicator->addChild(hand);
        m_hand = hand;
    } else {
        BW_LOG_ERROR("Guide Layer Picture %s Missing!", kHandFile);
    }

    m_maskColor = mask;
    m_stencil = stencil;
    m_clipper = clipper;
    m_touchLayer = touchLayer;
    m_indicator = indicator;
    setVisible(false);
    // Set last: m_built stands for a stencil and an indicator that exist, and the Show methods use
    // both without testing them. The hand and the circle may still be null.
    m_built = 1;
    return true;
}

void GuideLayer::Clear()
{
    setVisible(false);
    m_mode = kModeNone;
    // Clear can run from onExit before CreateMask was called, when there is no stencil.
    if (m_stencil) {
        m_stencil->clear();
    }
}

void GuideLayer::ShowRect(const EMCoord& origin, const EMExtent& size)
{
    if (!m_built || size.width == 0 || size.height == 0) {
        return;
    }
    // The corners start at (0, 0) because the stencil node itself is moved to the origin. For an
    // origin of (100, 50) and a size of 80 x 40 the indicator goes to (140, 70).
    const EMCoord corners[4] = { EMCoord(0, 0), EMCoord(size.width, 0), EMCoord(size.width, size.height),
                                 EMCoord(0, size.height) };
    const ember::emRgbaF clear{ 0, 0, 0, 0 };
    m_stencil->clear();
    m_stencil->drawPolygon(corners, 4, clear, 0, clear);
    m_stencil->setPosition(origin);
    ShowIndicatorAt(EMCoord(origin.x + size.width / 2, origin.y + size.height / 2));
    // The other shape's numbers are zeroed so that the getters describe the current hole alone.
    m_circleOrigin = EMCoord(0, 0);
    m_circleRadius = 0;
    m_rectOrigin = origin;
    m_rectSize = size;
    m_mode = kModeRect;
}

void GuideLayer::ShowCircle(const EMCoord& boxOrigin, float radius)
{
    // Written as a negation so that a radius that is not a number is refused too.
    if (!m_built || !(radius > 0)) {
        return;
    }
    EMCoord points[kCirclePoints];
    for (int k = 0; k < kCirclePoints; ++k) {
        const float angle = k * kCircleStep;
        // The circle is shifted by its radius so that its bounding box starts at (0, 0), which
        // lets boxOrigin place it as a rectangle's origin would. With a radius of 50, k = 0 gives
        // (100, 50) and k = 50 about (50, 100).
        points[k] = EMCoord(radius + radius * std::cos(angle), radius + radius * std::sin(angle));
    }
    const ember::emRgbaF clear{ 0, 0, 0, 0 };
    m_stencil->clear();
    m_stencil->drawPolygon(points, kCirclePoints, clear, 0, clear);
    m_stencil->setPosition(boxOrigin);
    ShowIndicatorAt(EMCoord(boxOrigin.x + radius, boxOrigin.y + radius));
    m_circleOrigin = boxOrigin;
    m_circleRadius = radius;
    m_rectOrigin = EMCoord(0, 0);
    m_rectSize = EMExtent(0, 0);
    m_mode = kModeCircle;
}

void GuideLayer::SetIndicatorVisible(bool on)
{
    // Hides the picture while the hole goes on filtering touches; the next ShowRect or ShowCircle
    // turns it on again.
    if (m_indicator) {
        m_indicator->setVisible(on);
    }
}

void GuideLayer::ShowIndicatorAt(const EMCoord& centre)
{
    m_indicator->setPosition(centre);
    RestartIndicator();
    m_indicator->setVisible(true);
    setVisible(true);
}

void GuideLayer::RestartIndicator()
{
    if (m_hand) {
        // Without this a second endless action would run on top of the first at each new hole.
        m_hand->stopAllActions();
        FitSprite(m_hand, kHandPosition, kHandSize);
        // Shrinking to 0.9 and rising by 10 run together, then the reverse undoes both, so the
        // hand is back at its start after every cycle and does not drift.
        ember::EMFiniteTimeAction* press =
            ember::EMSpawn::createPair(ember::EMScaleBy::create(0.6f, 0.9f), ember::EMMoveBy::create(0.6f, EMCoord(0, 10)));
        m_hand->runAction(ember::EMRepeatForever::create(
            ember::EMSequence::createPair(press, press->reverse())));
    }
    if (m_circle) {
        m_circle->stopAllActions();
        FitSprite(m_circle, kCirclePosition, kCircleSize);
        ember::EMScaleBy* pulse = ember::EMScaleBy::create(0.9f, 0.9f);
        m_circle->runAction(ember::EMRepeatForever::create(
            ember::EMSequence::createPair(pulse, pulse->reverse())));
    }
}

bool GuideLayer::emTouchBegan(ember::EMTouch* touch, ember::EMEvent*)
{
    // False leaves the touch to what lies below, true claims it; a hidden layer or one without a
    // hole therefore blocks nothing.
    if (!isVisible() || !touch) {
        return false;
    }
    if (m_mode == kModeNone) {
        return false;
    }
    // A line that stops the screen (its mask takes touches) is over the hole: the touch is its own,
    // so its continue button closes it once its wait is over, wherever the player taps. A small
    // line leaves the hole to guide the touch.
    ember::brightwork::BWUIController* line = GameControllerManager::GetOpenedController("NGDlgWnd");
    ember::brightwork::BWUIWidget* window = line ? line->GetWindow() : nullptr;
    ember::brightwork::BWUIWidget* mask = window ? window->FindWidgetByName("WindowMask") : nullptr;
    if (window && window->isVisible() && mask && mask->IsAcceptEvent()) {
        return false;
    }
    // The hole was given in the layer's own space, so the touch is brought into that space before
    // comparing.
    const EMCoord p = convertToNodeSpace(touch->getLocation());
    const EMExtent& size = getContentSize();
    const bool inLayer = p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
    bool inHole = false;
    if (m_mode == kModeRect) {
        inHole = p.x >= m_rectOrigin.x && p.x <= m_rectOrigin.x + m_rectSize.width && p.y >= m_rectOrigin.y &&
                 p.y <= m_rectOrigin.y + m_rectSize.height;
    } else if (m_mode == kModeCircle) {
        // The stored origin is the corner of the circle's box, so the radius is added to reach the
        // centre. With a box at (100, 100) and a radius of 50, a touch at (180, 190) gives 30 and
        // 40, and 900 + 1600 equals 2500: the rim still counts as inside.
        const float dx = p.x - (m_circleOrigin.x + m_circleRadius);
        const float dy = p.y - (m_circleOrigin.y + m_circleRadius);
        inHole = dx * dx + dy * dy <= m_circleRadius * m_circleRadius;
    }
    // A touch beyond the layer's bounds is claimed as well, even where the hole reaches past them.
    return !(inLayer && inHole);
}
