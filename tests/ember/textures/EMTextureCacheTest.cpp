// The texture cache: names as passed versus full paths, purging what only the cache holds, and
// textures made from in-memory images under a key.
#include <gtest/gtest.h>

#include <fstream>

#include "../images/ImageFixtures.h"
#include "../resource/ResourceFixture.h"
#include "EMFileUtils.h"
#include "EMImage.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

using namespace ember;

namespace {

// Exercises the shared texture cache through its two ways in: textures filed under a name as
// passed, and textures made from an image and filed under the key's full path. Retain counts show
// who owns what, since the cache holds a reference of its own beside the test's. Loose files
// written to the bundle make a name differ from its full path, which is what decides whether an
// entry is found, replaced or removed.
class EMTextureCacheTest : public restest::ResourceFixture
{
protected:
    // The image can go as soon as the texture is made, because the pixels are in GL by then. The
    // caller owns the one reference returned.
    EMTexture2D* makeTexture()
    {
        std::vector<unsigned char> px = imgtest::solid(2, 2, 1, 2, 3, 255);
        EMImage* image = new EMImage();
        image->initWithRawData(px.data(), 2, 2, 8);
        EMTexture2D* texture = new EMTexture2D();
        texture->initWithImage(image);
        image->release();
        return texture;
    }

    // A loose file in the bundle, so the name's full path differs from the name.
    std::string looseFile(const std::string& name)
    {
        std::string path = ember::EMPlatformFileUtilsLinux::getBundlePath() + name;
        // The content does not matter, since path lookup needs just an existing file. The
        // temporary stream closes at the end of the statement, so the file is on disk before
        // anyone looks for it.
        std::ofstream(path) << "x";
        return path;
    }

    EMTextureCache* cache() { return EMTextureCache::sharedTextureCache(); }
};

} // namespace

TEST_F(EMTextureCacheTest, FoundOnlyUnderTheFormItWasStoredBy)
{
    std::string full = looseFile("ui.png");
    ASSERT_EQ(full, EMFileUtils::sharedFileUtils()->fullPathForFilename("ui.png"));
    EMTexture2D* t = makeTexture();
    cache()->addTextureForName(t, "ui.png");
    // One reference is the test's, the other the cache's.
    EXPECT_EQ(2u, t->retainCount());
    EXPECT_EQ(t, cache()->textureForName("ui.png"));
    // The name was filed exactly as passed, so the full path, another letter case and a lookup by
    // path all miss it.
    EXPECT_EQ(nullptr, cache()->textureForName(full.c_str()));
    EXPECT_EQ(nullptr, cache()->textureForName("UI.png"));
    EXPECT_EQ(nullptr, cache()->textureForPath("ui.png"));
    EXPECT_EQ(nullptr, cache()->textureForName(nullptr));
    // Removal goes by full path, so the catalogue name stays.
    cache()->removeTextureForKey("ui.png");
    EXPECT_EQ(t, cache()->textureForName("ui.png"));
    cache()->removeTextureForKey(nullptr);

    // A null texture or a null name is ignored, so the count stays at 1.
    cache()->addTextureForName(nullptr, "x.png");
    cache()->addTextureForName(t, nullptr);
    EXPECT_EQ(1u, cache()->count());

    // A name whose full path already holds a texture is not stored again.
    EMTexture2D* keyed = cache()->addImageForKey(nullptr, "ui.png");
    EXPECT_EQ(keyed, cache()->textureForPath("ui.png"));
    EMTexture2D* u = makeTexture();
    // The entry under the full path makes this call do nothing; without one, a loose file's name
    // would be replaced, as the next test shows.
    cache()->addTextureForName(u, "ui.png");
    EXPECT_EQ(t, cache()->textureForName("ui.png"));
    u->release();
    t->release();
}

TEST_F(EMTextureCacheTest, ANameIsReplacedOnlyWhenItIsNotItsOwnFullPath)
{
    looseFile("loose.png");
    // The add checks for a texture under the name's full path. The loose file's full path differs
    // from its name, so the check misses and b replaces a. No file backs packaged.png, so its name
    // is its own full path and the check finds a.
    struct Case { const char* name; bool replaced; } cases[] = {{"loose.png", true}, {"packaged.png", false}};
    for (const Case& c : cases) {
        EMTexture2D* a = makeTexture();
        EMTexture2D* b = makeTexture();
        cache()->addTextureForName(a, c.name);
        cache()->addTextureForName(b, c.name);
        EXPECT_EQ(c.replaced ? b : a, cache()->textureForName(c.name)) << c.name;
        // A replaced texture has lost the cache's reference and keeps the test's; a kept one has
        // both.
        EXPECT_EQ(c.replaced ? 1u : 2u, a->retainCount()) << c.name;
        a->release();
        b->release();
    }
}

TEST_F(EMTextureCacheTest, RemoveUnusedFreesWhatOnlyTheCacheHolds)
{
    cache()->removeUnusedTextures(); // empty: nothing happens
    EMTexture2D* kept = makeTexture();
    EMTexture2D* dropped = makeTexture();
    cache()->addTextureForName(kept, "kept.png");
    cache()->addTextureForName(dropped, "dropped.png");
    dropped->release(); // the cache is its only owner now
    // Still valid after the release above, because the cache keeps the object alive; it has to be
    // read before the purge frees it.
    GLuint droppedName = dropped->getName();
    cache()->removeUnusedTextures();
    EXPECT_EQ(nullptr, cache()->textureForName("dropped.png"));
    EXPECT_FALSE(glIsTexture(droppedName));
    EXPECT_EQ(kept, cache()->textureForName("kept.png"));
    cache()->removeAllTextures();
    EXPECT_EQ(0u, cache()->count());
    // Unlike the purge of unused textures, removeAllTextures also lets go of entries held
    // elsewhere, leaving kept with the test's reference.
    EXPECT_EQ(1u, kept->retainCount());
    kept->release();
}

TEST_F(EMTextureCacheTest, ImagesUnderAKeyAreMadeOnce)
{
    std::vector<unsigned char> px = imgtest::solid(2, 2, 1, 2, 3, 255);
    EMImage* image = new EMImage();
    image->initWithRawData(px.data(), 2, 2, 8);
    EMTexture2D* first = cache()->addImageForKey(image, "stats");
    ASSERT_NE(nullptr, first);
    EXPECT_NE(0u, first->getName());
    // A texture stored under a key comes back already autoreleased, so the caller must not release
    // it.
    EXPECT_EQ(1u, first->getAutoreleaseCount());
    // The second call finds the stored entry and does not need the image, which may then be null.
    EXPECT_EQ(first, cache()->addImageForKey(nullptr, "stats"));
    EXPECT_EQ(first, cache()->textureForPath("stats"));
    // Without a key the caller owns the only reference.
    EMTexture2D* loose = cache()->addImageForKey(image, nullptr);
    EXPECT_EQ(1u, loose->retainCount());
    EXPECT_EQ(0u, loose->getAutoreleaseCount());
    EXPECT_EQ(1u, cache()->count());
    loose->release();
    // Works here because addImageForKey files under the full path, the same form that removal
    // looks up.
    cache()->removeTextureForKey("stats");
    EXPECT_EQ(0u, cache()->count());
    image->release();
}
