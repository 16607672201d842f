// Core Graphics drawing into the overlay pass: a context over the painter, in the drawn view's
// bounds, with fill and stroke colours, a line width (0 is one pixel) and one current path of
// move, line, arc, close and rectangle pieces; fill, stroke or both consume the path. Contexts
// exist only while a view's drawRect: runs (UIGraphicsGetCurrentContext). Main thread only.
#pragma once

#include "UIBezierPath.h"
#include "UIKitBase.h"

NS_EM_BEGIN

class UIOverlayPainter;

enum CGPathDrawingMode { kCGPathFill = 0, kCGPathEOFill = 1, kCGPathStroke = 2, kCGPathFillStroke = 3 };

class CGContext
{
public:
    // Drawing at `origin` (root points) of the painter's pass.
    CGContext(UIOverlayPainter& painter, const EMCoord& origin);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    UIOverlayPainter& painter() { return m_painter; }
    const EMCoord& origin() const { return m_origin; }

    UIColor fill = UIColor::blackColor();
    UIColor stroke = UIColor::blackColor();
    float lineWidth = 1.0f;
    CGPath path;

    // The path in root points.
    CGPath placedPath() const { return path.translated(m_origin.x, m_origin.y); }
    static CGContext* current();

private:
    UIOverlayPainter& m_painter;
    EMCoord m_origin;
    CGContext* m_outer = nullptr;
};

typedef CGContext* CGContextRef;

CGContextRef UIGraphicsGetCurrentContext();
void CGContextSetFillColorWithColor(CGContextRef c, const UIColor& colour);
void CGContextSetStrokeColorWithColor(CGContextRef c, const UIColor& colour);
void CGContextSetRGBFillColor(CGContextRef c, float r, float g, float b, float a);
void CGContextSetRGBStrokeColor(CGContextRef c, float r, float g, float b, float a);
void CGContextSetLineWidth(CGContextRef c, float width);
void CGContextBeginPath(CGContextRef c);
void CGContextMoveToPoint(CGContextRef c, float x, float y);
void CGContextAddLineToPoint(CGContextRef c, float x, float y);
// Angles in radians; clockwise 1 turns the platform's way (counter-clockwise on a y-down screen
// is 1 there: the flag is kept as the callers give it).
void CGContextAddArc(CGContextRef c, float x, float y, float radius, float startAngle, float endAngle, int clockwise);
void CGContextClosePath(CGContextRef c);
void CGContextAddRect(CGContextRef c, const EMBounds& rect);
void CGContextAddPath(CGContextRef c, const CGPath& path);
void CGContextFillPath(CGContextRef c);
void CGContextStrokePath(CGContextRef c);
void CGContextDrawPath(CGContextRef c, CGPathDrawingMode mode);
void CGContextFillRect(CGContextRef c, const EMBounds& rect);
void CGContextStrokeRect(CGContextRef c, const EMBounds& rect);

NS_EM_END
