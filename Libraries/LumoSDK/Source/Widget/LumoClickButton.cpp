/*
 * Draws a two-tone button from two stacked layers: the button's own layer is the darker band, and
 * the sublayer m_shape is the face, which carries the title layer. The setters and presets only
 * store values; layoutSubviews turns them into colours, sizes and the resting point m_move_point,
 * so a change shows after the next layout pass. Pressing and releasing then move the face alone
 * between (0, 0) and that point, and the title travels with it as its sublayer.
 */
#include "LumoClickButton.h"

#include "CALayer.h"
#include "LumoFoundation.h"

USING_NS_EM;

LumoClickButton* LumoClickButton::create(const EMBounds& frame)
{
    auto* b = new LumoClickButton();
    if (!b->build(frame)) {
        b->release();
        return nullptr;
    }
    b->autorelease();
    return b;
}

// Takes its own retain on both layers, balanced in the destructor, so the raw pointers do not
// depend on the layer tree keeping them. A false return makes create() release the half-built
// button.
bool LumoClickButton::build(const EMBounds& frame)
{
    if (!initWithFrame(frame))
        return false;
    m_offtype = kNone;
    CALayer* own = layer();
    if (!own)
        return false;
    // The face may stand out of the button's bounds.
    own->setMasksToBounds(false);
    m_shape = CALayer::layer();
    m_shape->retain();
    m_textLayer = CATextLayer::layer();
    m_textLayer->retain();
    m_textLayer->setContentsScale(2.0f);
    m_textLayer->setForegroundColor(UIColor::whiteColor());
    m_shape->addSublayer(m_textLayer);
    own->addSublayer(m_shape);
    return true;
}

LumoClickButton::~LumoClickButton()
{
    // The layers are still null when build() gave up before making them.
    if (m_textLayer)
        m_textLayer->release();
    if (m_shape)
        m_shape->release();
}

void LumoClickButton::applyBluePreset()
{
    m_backgroundColor = UIColor::colorWithRGB255(42, 133, 210);
    m_shadowColor = UIColor::colorWithRGB255(29, 90, 144);
    m_offset = 3;
    m_offtype = kUp;
    m_cornerRadius = 4;
}

void LumoClickButton::applyRedPreset()
{
    m_backgroundColor = UIColor::colorWithRGB255(231, 76, 60);
    m_shadowColor = UIColor::colorWithRGB255(161, 35, 30);
    m_offset = 3;
    m_offtype = kUp;
    m_cornerRadius = 4;
}

// Example for the presets: kUp with offset 3 gives a resting point of (0, -3), so the face sits 3
// points high and the band shows as a 3-point strip along the bottom edge.
void LumoClickButton::layoutSubviews()
{
    UIButton::layoutSubviews();
    switch (m_offtype) {
    case kRight:
        m_move_point = EMCoord(m_offset, 0);
        break;
    case kLeft:
        m_move_point = EMCoord(-m_offset, 0);
        break;
    case kDown:
        m_move_point = EMCoord(0, m_offset);
        break;
    case kUp:
        m_move_point = EMCoord(0, -m_offset);
        break;
    default:
        break;
    }
    CALayer* own = layer();
    own->setBackgroundColor(m_shadowColor);
    own->setCornerRadius(m_cornerRadius);
    const EMExtent size = frame().size;
    m_shape->setCornerRadius(m_cornerRadius);
    m_shape->setAnchorPoint(EMCoord(0, 0));
    m_shape->setBackgroundColor(m_backgroundColor);
    m_shape->setBounds(EMBounds(0, 0, size.width, size.height));
    m_shape->setPosition(m_move_point);
    m_textLayer->setString(m_title);
    m_textLayer->setFontSize(m_font);
    const UIFont font = UIFont::systemFontOfSize(m_font);
    float w = LumoFoundation::measureSinglelineStringWidth(m_title.c_str(), font);
    // The height is measured at the title's own width, then both centre the text in the face: a
    // 60-point title on a 100-point button starts at x = 20.
    float h = LumoFoundation::measureMutilineStringHeight(m_title.c_str(), font, w);
    m_textLayer->setBounds(EMBounds(0, 0, w, h));
    m_textLayer->setAnchorPoint(EMCoord(0, 0));
    m_textLayer->setPosition(EMCoord((size.width - w) / 2, (size.height - h) / 2));
}

void LumoClickButton::touchesBegan(UITouch*, UIEvent*)
{
    // Pressed: the face covers the band. The platform button hears of the touch when it ends.
    m_shape->setPosition(EMCoord(0, 0));
}

void LumoClickButton::touchesEnded(UITouch* touch, UIEvent* event)
{
    m_shape->setPosition(m_move_point);
    // The platform button has not been told of this touch yet, because touchesBegan above does not
    // forward it, so the start must be replayed before the end.
    UIButton::touchesBegan(touch, event);
    UIButton::touchesEnded(touch, event);
}

void LumoClickButton::touchesMoved(UITouch* touch, UIEvent* event)
{
    UIButton::touchesMoved(touch, event);
}

void LumoClickButton::touchesCancelled(UITouch* touch, UIEvent* event)
{
    UIButton::touchesCancelled(touch, event);
}
