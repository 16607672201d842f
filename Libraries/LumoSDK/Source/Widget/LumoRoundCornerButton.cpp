/*
 * Shapes a platform button with one rounded-rectangle path that is rebuilt from the current bounds
 * at each layout pass. The path serves twice: as the layer's mask, which cuts the corners off, and
 * as the grey outline drawn by m_subLayer. The corner flags and radius are set once by the
 * factory, after build() and before any layout can read them.
 */
#include "LumoRoundCornerButton.h"

#include "CALayer.h"
#include "UIBezierPath.h"

USING_NS_EM;

LumoRoundCornerButton* LumoRoundCornerButton::buttonWithRoundingCorners(unsigned corners, float radius)
{
    auto* b = new LumoRoundCornerButton();
    if (!b->build(EMBounds(0, 0, 0, 0))) {
        b->release();
        return nullptr;
    }
    b->m_cornerFlag = corners;
    b->m_radius = radius;
    b->autorelease();
    return b;
}

bool LumoRoundCornerButton::build(const EMBounds& frame)
{
    if (!initWithFrame(frame) || !layer())
        return false;
    m_subLayer = CAShapeLayer::layer();
    m_subLayer->retain();
    m_subLayer->setLineWidth(1);
    m_subLayer->setStrokeColor(UIColor::colorWithRGB255(171, 171, 171));
    m_subLayer->setFillColor(UIColor::clearColor());
    layer()->addSublayer(m_subLayer);
    setTitleColor(UIColor::blackColor(), kUIControlStateNormal);
    return true;
}

LumoRoundCornerButton::~LumoRoundCornerButton()
{
    if (m_subLayer)
        m_subLayer->release();
}

void LumoRoundCornerButton::layoutSubviews()
{
    UIButton::layoutSubviews();
    const EMBounds b = bounds();
    UIBezierPath* path =
        UIBezierPath::bezierPathWithRoundedRect(b, static_cast<int>(m_cornerFlag), EMExtent(m_radius, m_radius));
    // The outline's 1-point stroke straddles the path, so the mask removes its outer half.
    CAShapeLayer* mask = CAShapeLayer::layer();
    mask->setFrame(b);
    mask->setPath(path);
    layer()->setMask(mask);
    m_subLayer->setFrame(b);
    m_subLayer->setPath(path);
}
