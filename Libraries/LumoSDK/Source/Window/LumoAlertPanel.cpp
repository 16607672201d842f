/*
 * Lays out and paints a panel in the middle of a half-transparent cover that fills the superview.
 * The panel is not a view: layoutSubviews computes m_containerFrame, positions the title and
 * buttons against it and asks for a redraw, and drawRect paints the band, body and dividing line
 * from the same frame. A subclass calls buildPanel once before anything else, because layout uses
 * the title and buttons without null checks, and adds its own views through layoutOwnViews.
 */
#include "LumoAlertPanel.h"

#include "CGContext.h"
#include "LumoDeviceHandle.h"
#include "LumoFoundation.h"

#include <cmath>

USING_NS_EM;

bool LumoAlertPanel::buildPanel(float phoneRaise)
{
    // Kept for layoutSubviews, which subtracts it from the panel's top on phones only.
    m_phoneRaise = phoneRaise;
    initWithFrame(EMBounds(0, 0, 0, 0));
    setAutoresizingMask(kUIViewAutoresizingFlexibleWidth | kUIViewAutoresizingFlexibleHeight);
    setBackgroundColor(UIColor::blackColor().colorWithAlphaComponent(0.5f));
    const bool pad = LumoDeviceHandle::deviceType() == 2;
    m_lblTitle = UILabel::create(EMBounds(0, 0, 0, 0));
    m_lblTitle->retain();
    m_lblTitle->setFont(UIFont::systemFontOfSize(pad ? 30 : 17));
    m_lblTitle->setTextColor(UIColor::grayColor());
    m_lblTitle->setTextAlignment(kNSTextAlignmentCenter);
    m_lblTitle->setBackgroundColor(UIColor::clearColor());
    m_btnLeft = LumoClickButton::create(EMBounds(0, 0, 0, 0));
    m_btnLeft->retain();
    m_btnLeft->applyBluePreset();
    m_btnLeft->setFont(pad ? 25 : 16);
    m_btnRight = LumoClickButton::create(EMBounds(0, 0, 0, 0));
    m_btnRight->retain();
    m_btnRight->applyRedPreset();
    m_btnRight->setFont(pad ? 25 : 16);
    addSubview(m_lblTitle);
    addSubview(m_btnLeft);
    addSubview(m_btnRight);
    return true;
}

LumoAlertPanel::~LumoAlertPanel()
{
    for (UIView* v : { static_cast<UIView*>(m_lblTitle), static_cast<UIView*>(m_btnLeft),
                       static_cast<UIView*>(m_btnRight) })
        if (v)
            v->release();
}

void LumoAlertPanel::layoutSubviews()
{
    UIView::layoutSubviews();
    if (UIView* parent = superview())
        setFrame(parent->bounds());
    const int kind = LumoDeviceHandle::deviceType();
    // Device types other than 1 and 2 have no measurements here, so the panel frame and the
    // subviews stay as they were.
    if (kind != 1 && kind != 2)
        return;
    const bool pad = kind == 2;
    const float w = frame().size.width;
    const float h = frame().size.height;
    const EMExtent panel = pad ? EMExtent(660, 435) : EMExtent(290, 205);
    // Example for a 320 x 480 phone cover: x = (320 - 290) / 2 = 15 and y = (480 - 205) / 2 =
    // 137.5, or 117.5 with a raise of 20.
    m_containerFrame = EMBounds((w - panel.width) / 2, (h - panel.height) / 2 - (pad ? 0 : m_phoneRaise), panel.width,
                                panel.height);
    const EMBounds& c = m_containerFrame;
    m_lblTitle->setFrame(pad ? EMBounds(c.origin.x, c.origin.y + 30, c.size.width, 40)
                             : EMBounds(c.origin.x, c.origin.y + 8, c.size.width, 20));
    // Must come after the panel frame and the title are set, since the subclass reads both.
    layoutOwnViews(pad);
    const float b = pad ? 160 : 100;
    const float hb = pad ? 50 : 30;
    const float margin = pad ? 30 : 10;
    const float inset = pad ? 80 : 30;
    const float gap = pad ? 40 : 10;
    const float extra = pad ? 20 : 8;
    // Buttons are placed up from the panel's bottom edge: on a phone 205 - 30 - 10 puts them 165
    // below its top.
    const float y = c.origin.y + c.size.height - hb - margin;
    // A hidden right button leaves the left one centred alone. Whoever hides or shows it later
    // needs another layout pass for the arrangement to follow.
    if (m_btnRight->isHidden()) {
        m_btnLeft->setFrame(EMBounds(c.origin.x + (c.size.width - b) / 2, y, b, hb));
    } else {
        // Only the left title is measured, and the right button copies the left one's size in both
        // arrangements below.
        const float t = LumoFoundation::measureSinglelineStringWidth(m_btnLeft->title().c_str(),
                                                                     UIFont::systemFontOfSize(m_btnLeft->font()));
        if (t < b) {
            m_btnLeft->setFrame(EMBounds(c.origin.x + inset, y, b, hb));
            const EMBounds l = m_btnLeft->frame();
            // Mirrors the left button about the cover's midline, which is also the panel's because
            // the panel is centred. On a 320-point phone the left button spans 45 to 145 and the
            // right one 175 to 275.
            m_btnRight->setFrame(EMBounds(w - l.origin.x - l.size.width, l.origin.y, l.size.width, l.size.height));
        } else {
            // Titles too wide for the standard button widen both and centre the pair with a fixed
            // gap. On a phone a 120-point title gives 128-point buttons, 2 * 128 + 10 = 266 in
            // all, leaving 12 points on each side of the panel.
            m_btnLeft->setFrame(EMBounds(c.origin.x + (c.size.width - 2 * (t + extra) - gap) / 2, y, t + extra, hb));
            const EMBounds l = m_btnLeft->frame();
            m_btnRight->setFrame(EMBounds(l.origin.x + l.size.width + gap, l.origin.y, l.size.width, l.size.height));
        }
    }
    // The panel is painted rather than laid out, so without this it would stay at its old place
    // when the frame changes.
    setNeedsDisplay();
}

// Paints band and body as two closed paths that meet at cy + t, so only the panel's outer corners
// are round. With y growing downwards, -pi / 2 points to the top, 0 to the right and pi / 2 to the
// bottom.
void LumoAlertPanel::drawRect(CGContext* context, const EMBounds&)
{
    if (!context)
        return;
    const bool phone = LumoDeviceHandle::deviceType() == 1;
    const float r = phone ? 3 : 6;
    const float t = phone ? 35 : 100;
    const float cx = m_containerFrame.origin.x;
    const float cy = m_containerFrame.origin.y;
    const float cw = m_containerFrame.size.width;
    const float ch = m_containerFrame.size.height;
    const float pi = static_cast<float>(M_PI);
    // Title band.
    CGContextSetFillColorWithColor(context, UIColor::whiteColor());
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, cx + r, cy);
    // Adding an arc also draws a straight line from the current point to the arc's start, which
    // here makes the top edge.
    CGContextAddArc(context, cx + cw - r, cy + r, r, -pi / 2, 0, 0);
    CGContextAddLineToPoint(context, cx + cw, cy + t);
    CGContextAddLineToPoint(context, cx, cy + t);
    CGContextAddLineToPoint(context, cx, cy + r);
    CGContextAddArc(context, cx + r, cy + r, r, pi, 3 * pi / 2, 0);
    CGContextClosePath(context);
    CGContextFillPath(context);
    // Body.
    CGContextSetFillColorWithColor(context, UIColor::colorWithRGB255(238, 238, 238));
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, cx + cw, cy + t);
    CGContextAddLineToPoint(context, cx + cw, cy + ch - r);
    CGContextAddArc(context, cx + cw - r, cy + ch - r, r, 0, pi / 2, 0);
    CGContextAddLineToPoint(context, cx + r, cy + ch);
    CGContextAddArc(context, cx + r, cy + ch - r, r, pi / 2, pi, 0);
    CGContextAddLineToPoint(context, cx, cy + t);
    CGContextClosePath(context);
    CGContextFillPath(context);
    // The line between.
    CGContextSetStrokeColorWithColor(context, UIColor::colorWithRGB255(209, 209, 209));
    // Stroked after both fills, as either of them would otherwise cover half of the line's width.
    CGContextSetLineWidth(context, 1);
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, cx, cy + t);
    CGContextAddLineToPoint(context, cx + cw, cy + t);
    CGContextStrokePath(context);
}
