/*
 * Holds a single minstd_rand, built on first use, that Seed restarts and Next advances.
 */
#include "GameRandom.h"

#include <random>

namespace {

std::minstd_rand& Generator()
{
    static std::minstd_rand generator;
    return generator;
}

} // namespace

void GameRandom::Seed(uint32_t seed)
{
    Generator().seed(seed);
}

uint32_t GameRandom::Next()
{
    return static_cast<uint32_t>(Generator()());
}
