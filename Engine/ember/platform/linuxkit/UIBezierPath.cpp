/*
 * Builds paths from straight pieces and turns them into polygons for the overlay painter. Arcs and
 * rounded corners become points as they are added, so filling and stroking see only point lists
 * with a closed flag. emFillPath() passes a sub-path on as one polygon, while emStrokePath() draws
 * a separate four-cornered bar for each piece. moveTo() starts a sub-path with its first point,
 * and lineTo() relies on that point being there.
 */
#include "UIBezierPath.h"

#include "UIView.h"

#include <algorithm>
#include <cmath>

NS_EM_BEGIN

void CGPath::moveTo(const EMCoord& p)
{
    SubPath s;
    s.points.push_back(p);
    subpaths.push_back(s);
}

void CGPath::lineTo(const EMCoord& p)
{
    // After a close the next line starts a new sub-path at the closed one's first point. On an
    // empty path p serves as both start and end, a zero-length piece that stroking drops.
    if (subpaths.empty() || subpaths.back().closed) {
        EMCoord start = subpaths.empty() ? p : subpaths.back().points.front();
        moveTo(start);
    }
    subpaths.back().points.push_back(p);
}

void CGPath::arc(const EMCoord& c, float radius, float start, float end, bool clockwise)
{
    const float twoPi = float(2 * M_PI);
    float sweep = end - start;
    // Brings the sweep to the sign of the wanted direction; with y down, growing angles run
    // clockwise. From 0 to pi/2 not clockwise, the sweep pi/2 becomes -3pi/2, the long way round.
    if (clockwise) {
        while (sweep < 0) {
            sweep += twoPi;
        }
    } else {
        while (sweep > 0) {
            sweep -= twoPi;
        }
    }
    // Tests the angles as given, because the loops above can reduce a full turn to nothing: 0 to
    // 2pi not clockwise would end with a sweep of 0. Larger spans are cut to one turn.
    if (std::fabs(end - start) >= twoPi) {
        sweep = clockwise ? twoPi : -twoPi;
    }
    // One piece for each pi/16 of sweep, at least 2: a full turn gives 32 pieces and a quarter
    // about 8. The loop adds one point more than that, so both ends are included.
    int steps = std::max(2, std::min(64, int(std::ceil(std::fabs(sweep) / float(M_PI / 16)))));
    for (int i = 0; i <= steps; ++i) {
        float a = start + sweep * float(i) / float(steps);
        EMCoord p(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
        // Without an open sub-path the arc starts its own at its first point. Going through
        // lineTo() after a close would instead draw a line from the closed sub-path's start.
        if (i == 0 && (subpaths.empty() || subpaths.back().closed)) {
            moveTo(p);
        } else {
            lineTo(p);
        }
    }
}

void CGPath::close()
{
    if (!subpaths.empty()) {
        subpaths.back().closed = true;
    }
}

void CGPath::addRect(const EMBounds& r)
{
    moveTo(EMCoord(r.getMinX(), r.getMinY()));
    lineTo(EMCoord(r.getMaxX(), r.getMinY()));
    lineTo(EMCoord(r.getMaxX(), r.getMaxY()));
    lineTo(EMCoord(r.getMinX(), r.getMaxY()));
    close();
}

void CGPath::addRoundedRect(const EMBounds& r, int corners, float radius)
{
    // Held between 0 and half the shorter side so that neighbouring corners cannot overlap: a 100
    // by 20 rectangle asked for radius 30 gets 10.
    radius = std::max(0.0f, std::min(radius, std::min(r.size.width, r.size.height) / 2));
    const float pi = float(M_PI);
    const float x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
    // Clockwise on screen from the top-left corner.
    bool started = false;
    // A rounded corner adds a quarter turn about (cx, cy) in 8 pieces beginning at angle `from`; a
    // square one adds just the point (px, py). Whichever comes first opens the sub-path.
    auto corner = [&](bool round, float cx, float cy, float px, float py, float from) {
        if (round && radius > 0) {
            float a0 = from, a1 = from + pi / 2;
            int steps = 8;
            for (int i = 0; i <= steps; ++i) {
                float a = a0 + (a1 - a0) * float(i) / float(steps);
                EMCoord p(cx + radius * std::cos(a), cy + radius * std::sin(a));
                if (!started) {
                    moveTo(p);
                    started = true;
                } else {
                    lineTo(p);
                }
            }
        } else if (!started) {
            moveTo(EMCoord(px, py));
            started = true;
        } else {
            lineTo(EMCoord(px, py));
        }
    };
    // The calls must stay in this order around the outline; it differs from the order of the
    // enum's bits. Angle pi points left and 1.5 pi up, so the first corner runs from the left edge
    // to the top edge.
    corner(corners & kUIRectCornerTopLeft, x0 + radius, y0 + radius, x0, y0, pi);
    corner(corners & kUIRectCornerTopRight, x1 - radius, y0 + radius, x1, y0, 1.5f * pi);
    corner(corners & kUIRectCornerBottomRight, x1 - radius, y1 - radius, x1, y1, 0);
    corner(corners & kUIRectCornerBottomLeft, x0 + radius, y1 - radius, x0, y1, 0.5f * pi);
    close();
}

CGPath CGPath::translated(float dx, float dy) const
{
    CGPath out = *this;
    for (SubPath& s : out.subpaths) {
        for (EMCoord& p : s.points) {
            p.x += dx;
            p.y += dy;
        }
    }
    return out;
}

UIBezierPath* UIBezierPath::bezierPath()
{
    UIBezierPath* p = new UIBezierPath();
    p->autorelease();
    return p;
}

UIBezierPath* UIBezierPath::bezierPathWithRect(const EMBounds& rect)
{
    UIBezierPath* p = bezierPath();
    p->m_path.addRect(rect);
    return p;
}

UIBezierPath* UIBezierPath::bezierPathWithRoundedRect(const EMBounds& rect, float cornerRadius)
{
    UIBezierPath* p = bezierPath();
    p->m_path.addRoundedRect(rect, kUIRectCornerAllCorners, cornerRadius);
    return p;
}

UIBezierPath* UIBezierPath::bezierPathWithRoundedRect(const EMBounds& rect, int corners, const EMExtent& radii)
{
    UIBezierPath* p = bezierPath();
    p->m_path.addRoundedRect(rect, corners, radii.width);
    return p;
}

void emFillPath(UIOverlayPainter& painter, const CGPath& path, const emRgbaF& colour)
{
    std::vector<float> v;
    for (const CGPath::SubPath& s : path.subpaths) {
        // Fewer than three points enclose no area. The closed flag is not looked at, so an open
        // sub-path fills as if it were closed.
        if (s.points.size() < 3) {
            continue;
        }
        v.clear();
        for (const EMCoord& p : s.points) {
            v.push_back(p.x);
            v.push_back(p.y);
        }
        painter.fillPolygon(v.data(), int(s.points.size()), colour);
    }
}

namespace {

float snapHairline(float c, float scale)
{
    // Moves a coordinate to the centre of its pixel: 10.3 at scale 2 is 20.6 pixels, floored to
    // 20, and 20.5 / 2 gives 10.25.
    return (std::floor(c * scale) + 0.5f) / scale;
}

void strokeSegment(UIOverlayPainter& painter, EMCoord a, EMCoord b, float width, const emRgbaF& colour)
{
    const float scale = painter.scale();
    const bool hair = width * scale <= 1.0f;
    if (hair) {
        width = 1.0f / scale;
        // Only exactly level or upright pieces are snapped; a slanted hairline keeps its position.
        if (a.y == b.y) {
            a.y = b.y = snapHairline(a.y, scale);
        } else if (a.x == b.x) {
            a.x = b.x = snapHairline(a.x, scale);
        }
    }
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    // A piece without length has no direction, and the division below would be by zero.
    if (len <= 0) {
        return;
    }
    float ux = dx / len, uy = dy / len;
    float h = width / 2;
    // Square ends close the corners of joined pieces; a hairline keeps its exact ends.
    float e = hair ? 0.0f : h;
    EMCoord s(a.x - ux * e, a.y - uy * e), t(b.x + ux * e, b.y + uy * e);
    // The direction turned a quarter and scaled to half the width. From (0,0) to (10,0) with width
    // 2 at scale 1, the ends move to x -1 and 11 and the bar spans y -1 to 1.
    float nx = -uy * h, ny = ux * h;
    const float v[8] = { s.x + nx, s.y + ny, t.x + nx, t.y + ny, t.x - nx, t.y - ny, s.x - nx, s.y - ny };
    painter.fillPolygon(v, 4, colour);
}

} // namespace

void emStrokePath(UIOverlayPainter& painter, const CGPath& path, float width, const emRgbaF& colour)
{
    // Width 0 passes on purpose and becomes a one-pixel line in strokeSegment().
    if (colour.a <= 0.0f || width < 0) {
        return;
    }
    for (const CGPath::SubPath& s : path.subpaths) {
        for (size_t i = 1; i < s.points.size(); ++i) {
            strokeSegment(painter, s.points[i - 1], s.points[i], width, colour);
        }
        // With only two points the closing piece would run back over the first one and blend a
        // translucent colour twice.
        if (s.closed && s.points.size() > 2) {
            strokeSegment(painter, s.points.back(), s.points.front(), width, colour);
        }
    }
}

NS_EM_END
