// A cell of the map grid: column x and row y, never negative (any negative value is stored as 0).
// The map manager converts between cells and map points.
#pragma once

#include <cstdint>

struct MapCell
{
    MapCell() = default;
    MapCell(int32_t x, int32_t y) : x(Clamp(x)), y(Clamp(y)) {}
    MapCell(const MapCell& other) : x(Clamp(other.x)), y(Clamp(other.y)) {}
    MapCell& operator=(const MapCell& other)
    {
        x = Clamp(other.x);
        y = Clamp(other.y);
        return *this;
    }

    int32_t GetX() const { return x; }
    int32_t GetY() const { return y; }
    void SetX(int32_t value) { x = Clamp(value); }
    void SetY(int32_t value) { y = Clamp(value); }

    bool operator==(const MapCell& other) const { return x == other.x && y == other.y; }
    bool operator!=(const MapCell& other) const { return !(*this == other); }

    int32_t x = 0;
    int32_t y = 0;

private:
    static int32_t Clamp(int32_t value) { return value < 0 ? 0 : value; }
};
