// Sprite sheets stored in a resource package, as the game ships them: the frame cache reads them
// through the resource manager on every road (by sheet alone, with a texture, with a texture name)
// and removes their frames the same way.
#include "../resource/ResourceFixture.h"

#include <string>
#include <vector>

#include "EMAutoreleasePool.h"
#include "EMSpriteFrame.h"
#include "EMSpriteFrameCache.h"
#include "EMTestTextures.h"
#include "EMTextureCache.h"

using namespace ember;

namespace {

std::vector<unsigned char> sheet(const std::vector<std::string>& names)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (const std::string& n : names) {
        s += "<key>" + n + "</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key>"
             "<string>{0,0}</string><key>sourceSize</key><string>{2,2}</string></dict>";
    }
    s += "</dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>\n";
    return std::vector<unsigned char>(s.begin(), s.end());
}

class FrameCachePackageTest : public restest::ResourceFixture
{
protected:
    void TearDown() override
    {
        EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        ResourceFixture::TearDown();
    }

    EMSpriteFrameCache* frames() { return EMSpriteFrameCache::sharedSpriteFrameCache(); }
};

TEST_F(FrameCachePackageTest, SheetsInsideAPackageRegisterTheirFrames)
{
    addFile("ui/icons.plist", sheet({ "icon_a", "icon_b" }));
    EMTexture2D* texture = test::EMTestSolidTexture(4, 4, 255, 255, 255, 255);
    EMTextureCache::sharedTextureCache()->addTextureForName(texture, "ui/icons.png");

    // The sheet alone: its texture is ui/icons.png.
    frames()->addFramesFromPlist("ui/icons.plist");
    ASSERT_NE(frames()->frameForName("icon_a"), nullptr);
    EXPECT_EQ(frames()->frameForName("icon_a")->getTexture(), texture);
    EXPECT_EQ(frames()->frameForName("icon_b")->getSheetName(), "ui/icons.plist");
    frames()->removeFramesFromPlist("ui/icons.plist");
    EXPECT_EQ(frames()->frameForName("icon_a"), nullptr);
    EXPECT_EQ(frames()->getFrameCount(), 0u);

    // With a texture, and with a texture name.
    frames()->addFramesFromPlist("ui/icons.plist", texture);
    EXPECT_EQ(frames()->getFrameCount(), 2u);
    frames()->removeFramesFromPlist("ui/icons.plist");
    EXPECT_EQ(frames()->getFrameCount(), 0u);
    frames()->addFramesFromPlist("ui/icons.plist", "ui/icons.png");
    EXPECT_EQ(frames()->getFrameCount(), 2u);

    // A name neither the catalogue nor the file system knows adds nothing.
    frames()->addFramesFromPlist("ui/missing.plist", texture);
    EXPECT_EQ(frames()->getFrameCount(), 2u);
}

} // namespace
