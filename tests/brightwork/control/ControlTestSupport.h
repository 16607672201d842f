// Shared pieces of the control tests: the UI scene fixture, PNG fixtures made in memory and
// registered with the texture cache, and colour checks on read-back pixels.
#pragma once

#include <array>
#include <cstdint>

#include "../BWUITestScene.h"
#include "EMTestTextures.h"

namespace controltest {

inline bool near(const std::array<uint8_t, 4>& p, int r, int g, int b, int tol = 3)
{
    return ember::test::EMTestNear(p, r, g, b, tol);
}

// A 64 x 64 surface unless the test asks otherwise, the director on it, a scene to draw.
struct SceneFixture : uitest::UISceneFixture
{
    using UISceneFixture::UISceneFixture;
};

} // namespace controltest
