// Screens opened and closed a thousand times through the controller manager on the sample set the
// build packs (its tables, layouts and pictures through the resource loader), on the headless
// surface, with each frame ended as the game's loop ends it: after a warm-up the live textures and the
// live heap stay where they were. A screen that kept something per opening would grow them.
#include "ShippedScreensFixture.h"

using namespace shippedtest;

namespace {

using ScreenMemoryTest = ShippedScreensFixture;

TEST_F(ScreenMemoryTest, AThousandVisitsLeaveTexturesAndHeapWhereTheWarmUpLeftThem)
{
    constexpr int kVisits = 1000;
    // Two visits of every screen fill what is filled once: the sheets' frames, the font's glyphs,
    // the tables' caches, the first-visit state of the data objects. The measure starts where the
    // last visit leaves the cycle of screens, so both ends see the same screens' leftovers.
    const int screens = int(kGameScreenCount);
    const int warmUp = kVisits - screens * ((kVisits - 2 * screens) / screens);
    ember::EMTextureCache* textures = ember::EMTextureCache::sharedTextureCache();
    unsigned int warmTextures = 0;
    size_t warmHeap = 0;
    std::vector<std::string> unopened;
    for (int visit = 0; visit < kVisits; ++visit) {
        if (visit == warmUp) {
            warmTextures = textures->count();
            warmHeap = LiveHeapBytes();
        }
        const char* window = kGameScreens[size_t(visit % screens)].windowName;
        if (!Visit(window) && visit < screens) {
            unopened.push_back(window);
        }
    }
    EXPECT_EQ(Network::GetInstance()->GetQueuedCount(), 0u);
    EXPECT_EQ(unopened, std::vector<std::string>{});
    EXPECT_EQ(textures->count(), warmTextures);
    // Under 36 bytes a visit on average (some 24 with the shipped set, caches that fill once and
    // then stay: the dialogs keep no record of their calls, the armature registry each name once):
    // a screen that kept even a short string per opening would go past it.
    EXPECT_LT(long(LiveHeapBytes()) - long(warmHeap), 32L * 1024) << "live heap after the warm-up " << warmHeap;
}

} // namespace
