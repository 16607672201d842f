/*
 * Supplies the comparisons, rotation, hit tests and text parsing of the point, size and rectangle
 * types. The text functions share readPair, which accepts one "{a,b}" pair; the rectangle parser
 * first cuts its text into two such pairs. Text that breaks the expected form gives the zero value
 * instead of an error.
 */
#include "EMGeometry.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

NS_EM_BEGIN

namespace {

bool nearlyEqual(float a, float b)
{
    // The tolerance is absolute. Distinct floats of 1 or more lie at least FLT_EPSILON apart, so
    // there only exact equality passes.
    return std::fabs(a - b) < FLT_EPSILON;
}

// "{a,b}": the first opening and first closing brace, nothing but exactly two non-empty
// comma-separated parts between them.
bool readPair(const std::string& text, float* first, float* second)
{
    if (text.empty()) {
        return false;
    }
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return false;
    }
    // For "{3,4}" the braces are at 0 and 4, so inner is the three characters "3,4". Text outside
    // the braces is ignored.
    const std::string inner = text.substr(open + 1, close - open - 1);
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos) {
        return false;
    }
    const size_t comma = inner.find(',');
    if (comma == std::string::npos || inner.find(',', comma + 1) != std::string::npos) {
        return false;
    }
    // The outputs are written only once both parts are known to be non-empty. atof gives 0 for
    // text that is no number, so "{a,4}" reads as (0, 4).
    const std::string a = inner.substr(0, comma);
    const std::string b = inner.substr(comma + 1);
    if (a.empty() || b.empty()) {
        return false;
    }
    *first = static_cast<float>(std::atof(a.c_str()));
    *second = static_cast<float>(std::atof(b.c_str()));
    return true;
}

}  // namespace

EMCoord::EMCoord(const EMExtent& size) : x(size.width), y(size.height)
{
}

bool EMCoord::equals(const EMCoord& target) const
{
    return nearlyEqual(x, target.x) && nearlyEqual(y, target.y);
}

EMCoord EMCoord::rotateByAngle(const EMCoord& pivot, float angle) const
{
    // The angle is in radians: a quarter turn about (0, 0) takes (1, 0) to about (0, 1).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    return EMCoord(pivot.x + (dx * c - dy * s), pivot.y + (dx * s + dy * c));
}

bool EMExtent::equals(const EMExtent& target) const
{
    return nearlyEqual(width, target.width) && nearlyEqual(height, target.height);
}

void EMBounds::setRect(float x, float y, float width, float height)
{
    origin.setPoint(x, y);
    size.setSize(width, height);
}

bool EMBounds::equals(const EMBounds& rect) const
{
    return origin.equals(rect.origin) && size.equals(rect.size);
}

bool EMBounds::containsPoint(const EMCoord& point) const
{
    // All four edges count as inside, so a point on a shared edge belongs to both rectangles.
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool EMBounds::intersectsRect(const EMBounds& rect) const
{
    // Two rectangles miss each other only if a strict gap separates them on some axis; touching
    // edges intersect.
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

EMCoord EMCoordFromString(const char* text)
{
    float x = 0.0f, y = 0.0f;
    // The null test must come first, because readPair's argument is a std::string built from text.
    if (!text || !readPair(text, &x, &y)) {
        return EMCoordZero;
    }
    return EMCoord(x, y);
}

EMExtent EMExtentFromString(const char* text)
{
    float w = 0.0f, h = 0.0f;
    if (!text || !readPair(text, &w, &h)) {
        return EMExtentZero;
    }
    return EMExtent(w, h);
}

EMBounds EMBoundsFromString(const char* text)
{
    if (!text || !*text) {
        return EMBoundsZero;
    }
    const std::string s(text);
    const size_t open = s.find('{');
    size_t close = std::string::npos;
    for (int i = 0; i < 3; ++i) {
        // The third closing brace is the outer one in "{{1,2},{3,4}}", after those of the origin
        // and the size.
        close = s.find('}', close == std::string::npos ? 0 : close + 1);
        if (close == std::string::npos) {
            return EMBoundsZero;
        }
    }
    if (open == std::string::npos || close < open) {
        return EMBoundsZero;
    }
    // "{x,y},{w,h}"
    const std::string content = s.substr(open + 1, close - open - 1);
    const size_t originEnd = content.find('}');
    if (originEnd == std::string::npos) {
        return EMBoundsZero;
    }
    // Searching from the origin's closing brace skips the comma inside it. For "{1,2},{3,4}" the
    // brace is at 4 and the separator at 5, leaving "{1,2}" and "{3,4}".
    const size_t comma = content.find(',', originEnd);
    if (comma == std::string::npos) {
        return EMBoundsZero;
    }
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    if (!readPair(content.substr(0, comma), &x, &y) || !readPair(content.substr(comma + 1), &w, &h)) {
        return EMBoundsZero;
    }
    return EMBounds(x, y, w, h);
}

NS_EM_END
