// The game's one random generator: every draw of the game (names, loading tips, the characters'
// relax motions, the map's cells, the battle) takes it, so a test can seed it and know what follows.
// Main thread only.
#pragma once

#include <cstdint>

class GameRandom
{
public:
    static void Seed(uint32_t seed);
    // 0 to 2147483646.
    static uint32_t Next();
};
