// Paths of the toolkit: sub-paths of straight pieces (arcs and rounded corners are flattened when
// added), filled as convex fans and stroked as bars. Main thread only.
#pragma once

#include "EMGeometry.h"
#include "EMObject.h"
#include "emColorTypes.h"

#include <vector>

NS_EM_BEGIN

enum UIRectCorner
{
    kUIRectCornerTopLeft = 1,
    kUIRectCornerTopRight = 2,
    kUIRectCornerBottomLeft = 4,
    kUIRectCornerBottomRight = 8,
    kUIRectCornerAllCorners = 15,
};

// The plain path data, a value (also the context's current path).
struct CGPath
{
    struct SubPath
    {
        std::vector<EMCoord> points;
        bool closed = false;
    };
    std::vector<SubPath> subpaths;

    bool isEmpty() const { return subpaths.empty(); }
    void moveTo(const EMCoord& p);
    void lineTo(const EMCoord& p);
    // An arc about the centre from startAngle to endAngle (radians, y down), clockwise or not as
    // the platform's y-down views see it; joins the current point with a line.
    void arc(const EMCoord& centre, float radius, float startAngle, float endAngle, bool clockwise);
    void close();
    void addRect(const EMBounds& r);
    void addRoundedRect(const EMBounds& r, int corners, float radius);
    // The same path moved by (dx, dy).
    CGPath translated(float dx, float dy) const;
};

class UIBezierPath : public EMObject
{
public:
    static UIBezierPath* bezierPath();
    static UIBezierPath* bezierPathWithRect(const EMBounds& rect);
    static UIBezierPath* bezierPathWithRoundedRect(const EMBounds& rect, float cornerRadius);
    // Only the corners in the set (kUIRectCorner bits) are rounded; radii.width is the radius.
    static UIBezierPath* bezierPathWithRoundedRect(const EMBounds& rect, int corners, const EMExtent& radii);

    void moveToPoint(const EMCoord& p) { m_path.moveTo(p); }
    void addLineToPoint(const EMCoord& p) { m_path.lineTo(p); }
    void addArcWithCenter(const EMCoord& c, float radius, float start, float end, bool clockwise)
    {
        m_path.arc(c, radius, start, end, clockwise);
    }
    void closePath() { m_path.close(); }
    float lineWidth() const { return m_lineWidth; }
    void setLineWidth(float w) { m_lineWidth = w; }
    const CGPath& CGPathValue() const { return m_path; }

private:
    CGPath m_path;
    float m_lineWidth = 1.0f;
};

NS_EM_END

NS_EM_BEGIN

class UIOverlayPainter;

// Each sub-path filled as a convex fan from its first point.
void emFillPath(UIOverlayPainter& painter, const CGPath& path, const emRgbaF& colour);
// Each piece as a bar of the width with square ends; a width under one pixel draws one pixel,
// laid on the pixel row or column the line crosses.
void emStrokePath(UIOverlayPainter& painter, const CGPath& path, float width, const emRgbaF& colour);

NS_EM_END
