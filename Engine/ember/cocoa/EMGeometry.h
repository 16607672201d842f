// The value types behind every position, size and rectangle: EMCoord (point), EMExtent (size) and
// EMBounds (rectangle), in points with y growing upwards, plus their parsers for the brace texts
// of property lists ({x,y}, {w,h}, {{x,y},{w,h}}). Plain values; any thread.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMExtent;

class EMCoord
{
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr EMCoord() {}
    constexpr EMCoord(float x_, float y_) : x(x_), y(y_) {}
    constexpr EMCoord(const EMCoord& other) = default;
    explicit EMCoord(const EMExtent& size);
    EMCoord& operator=(const EMCoord& other) = default;
    void setPoint(float x_, float y_) { x = x_; y = y_; }

    EMCoord operator+(const EMCoord& right) const { return EMCoord(x + right.x, y + right.y); }
    EMCoord operator-(const EMCoord& right) const { return EMCoord(x - right.x, y - right.y); }
    EMCoord operator-() const { return EMCoord(-x, -y); }
    EMCoord operator*(float a) const { return EMCoord(x * a, y * a); }
    EMCoord operator/(float a) const { return EMCoord(x / a, y / a); }

    // Every component within FLT_EPSILON (absolute, not relative).
    bool equals(const EMCoord& target) const;
    // Rotated about the pivot by the angle in radians.
    EMCoord rotateByAngle(const EMCoord& pivot, float angle) const;
};

class EMExtent
{
public:
    // May be negative; nothing clamps it.
    float width = 0.0f;
    float height = 0.0f;

    constexpr EMExtent() {}
    constexpr EMExtent(float width_, float height_) : width(width_), height(height_) {}
    constexpr EMExtent(const EMExtent& other) = default;
    EMExtent& operator=(const EMExtent& other) = default;
    void setSize(float width_, float height_) { width = width_; height = height_; }

    bool equals(const EMExtent& target) const;
};

class EMBounds
{
public:
    EMCoord origin;
    EMExtent size;

    constexpr EMBounds() {}
    constexpr EMBounds(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr EMBounds(const EMBounds& other) = default;
    EMBounds& operator=(const EMBounds& other) = default;
    void setRect(float x, float y, float width, float height);

    bool equals(const EMBounds& rect) const;
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    // Edges included.
    bool containsPoint(const EMCoord& point) const;
    // Touching edges intersect.
    bool intersectsRect(const EMBounds& rect) const;
};

// Internal linkage on purpose: each unit has its own copies, ready before any code runs.
constexpr EMCoord EMCoordZero(0.0f, 0.0f);
constexpr EMExtent EMExtentZero(0.0f, 0.0f);
constexpr EMBounds EMBoundsZero(0.0f, 0.0f, 0.0f, 0.0f);

// Malformed text gives the zero value.
EMCoord EMCoordFromString(const char* text);
EMExtent EMExtentFromString(const char* text);
EMBounds EMBoundsFromString(const char* text);

NS_EM_END
