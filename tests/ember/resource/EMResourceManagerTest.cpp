// The catalogue, languages, texts, file bytes and the texture road with its single fallback.
#include <gtest/gtest.h>

#include <cstring>
#include <zlib.h>

#include "../images/ImageFixtures.h"
#include "../textures/PVRWriter.h"
#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"
#include "ResourceFixture.h"

using namespace ember;

namespace {

EMResourceManager* manager() { return EMResourceManager::sharedResourceManager(); }

std::vector<unsigned char> png4x4() { return imgtest::encodePNG(imgtest::solid(4, 4, 9, 8, 7, 255), 4, 4, false); }

std::vector<unsigned char> pvr4x4()
{
    // Two mipmap levels of four-byte pixels: 4 * 4 * 4 = 64 bytes, then 2 * 2 * 4 = 16.
    return pvrtest::v3(pvrtest::v3Code("rgba", 8, 8, 8, 8), 4, 4, 2, std::vector<unsigned char>(64 + 16, 0x33));
}

// The window bits choose the wrapping: 15 writes a zlib header, 15 + 16 a gzip header. The 128
// spare bytes let the single deflate call finish even when the input does not shrink.
std::vector<unsigned char> deflated(const std::vector<unsigned char>& in, int windowBits)
{
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(in.size() + 128);
    z.next_in = const_cast<unsigned char*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

class EMResourceManagerTest : public restest::ResourceFixture
{
};

} // namespace

// Runs without the resource fixture on the shared manager itself, so it empties the catalogue and
// purges the manager at the end to leave nothing to later tests.
TEST(EMResourceManagerCatalogue, LanguagesAndEntries)
{
    EMResourceManager* m = manager();
    EXPECT_EQ(0, m->getLanguageIndex());
    EXPECT_STREQ("chs", m->getLanguageKey());
    m->setLanguage(27);
    // 27 is just past the last language, 26, and the key falls back to that of language 0.
    EXPECT_STREQ("chs", m->getLanguageKey());
    m->setLanguage(26);
    EXPECT_STREQ("heb", m->getLanguageKey());
    m->setLanguage(19);
    EXPECT_STREQ("ptg", m->getLanguageKey());
    m->setLanguage(0);

    // The hashes serve only as marks that tell which entry a lookup found.
    EMResourceInfo global, chs, eng;
    global.hash = "g";
    chs.hash = "c";
    eng.hash = "e";
    EXPECT_FALSE(m->addResource(nullptr, nullptr, global));
    EXPECT_FALSE(m->addResource("", nullptr, global));
    EXPECT_FALSE(m->addResource("a.png", "", global));
    // The Chinese entry goes in before the neutral one, so the neutral one wins below by rule and
    // not by order.
    EXPECT_TRUE(m->addResource("a.png", "chs", chs));
    EXPECT_TRUE(m->addResource("a.png", nullptr, global));
    EXPECT_FALSE(m->addResource("a.png", nullptr, eng)); // the first entry stays
    EXPECT_TRUE(m->addResource("b.png", "eng", eng));

    ASSERT_NE(nullptr, m->findResource("a.png"));
    EXPECT_EQ("g", m->findResource("a.png")->hash); // language-neutral wins
    EXPECT_EQ("c", m->findResource("a.png", "chs")->hash);
    EXPECT_EQ(nullptr, m->findResource("b.png")); // only "eng", language is "chs"
    m->setLanguage(2);
    EXPECT_EQ("e", m->findResource("b.png")->hash);
    // A language asked for by name is matched strictly: a.png has a neutral and a "chs" entry, and
    // neither stands in for "eng".
    EXPECT_EQ(nullptr, m->findResource("a.png", "eng"));
    EXPECT_EQ(nullptr, m->findResource("", nullptr));
    ASSERT_NE(nullptr, m->findLanguages("a.png"));
    // The neutral entry counts as a language of its own beside "chs"; the refused duplicate added
    // nothing.
    EXPECT_EQ(2u, m->findLanguages("a.png")->languages().size());
    EXPECT_EQ(nullptr, m->findLanguages("zzz"));
    m->removeAllResources();
    EXPECT_EQ(nullptr, m->findLanguages("a.png"));
    // The language was last set to 2, so index 0 shows that a new manager was made.
    EMResourceManager::purgeSharedManager();
    EXPECT_EQ(0, manager()->getLanguageIndex());
}

TEST(EMResourceManagerCatalogue, Texts)
{
    EMResourceManager* m = manager();
    EXPECT_TRUE(m->addString("k", ""));
    EXPECT_TRUE(m->addString("k", "later")); // the stored text is empty, so it answers true ...
    EXPECT_STREQ("", m->getString("k"));     // ... and keeps the first
    EXPECT_TRUE(m->addString("t", "text"));
    EXPECT_FALSE(m->addString("t", "other"));
    EXPECT_FALSE(m->addString("", "x"));
    EXPECT_FALSE(m->addString(nullptr, "x"));
    EXPECT_STREQ("text", m->getString("t"));
    // An unknown or null key gives an empty string, not null, so callers can use the result
    // directly.
    ASSERT_NE(nullptr, m->getString("absent"));
    EXPECT_STREQ("", m->getString(nullptr));
    m->removeAllStrings();
    EXPECT_STREQ("", m->getString("t"));
}

TEST_F(EMResourceManagerTest, FileDataIsTerminatedAndFailuresAreQuietUnlessKnown)
{
    addFile("data/table.xml", {'<', 'a', '/', '>'});
    unsigned char* buffer = nullptr;
    int size = 0;
    ASSERT_TRUE(manager()->getFileData("data/table.xml", buffer, size));
    EXPECT_EQ(4, size);
    // The size leaves out the zero byte placed after the data, so the buffer can also be read as a
    // C string.
    EXPECT_EQ(0, buffer[4]);
    EXPECT_EQ(0, std::memcmp(buffer, "<a/>", 4));

    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager()->getFileData("unknown.xml", buffer, size));
    EXPECT_EQ(nullptr, buffer);
    EXPECT_EQ(0, size);
    catalogue("gone.xml");
    EXPECT_FALSE(manager()->getFileData("gone.xml", buffer, size));
    // The whole output is compared: the name missing from the catalogue must print nothing, and
    // the catalogued one without a file exactly one line. In both cases the buffer is reset to
    // null and the size to 0.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("Ember: Resource File gone.xml Load Fail!\n", out);
    EXPECT_EQ(nullptr, buffer);
    // Releasing the null buffer of a failed read is allowed.
    manager()->releaseFileData(buffer);
}

TEST_F(EMResourceManagerTest, TextureIsReadOnceNamedAndCached)
{
    addFile("ui/a.png", png4x4());
    EMTexture2D* t = manager()->getTexture("ui/a.png");
    ASSERT_NE(nullptr, t);
    EXPECT_STREQ("ui/a.png", t->getResourceName());
    EXPECT_EQ(4u, t->getPixelsWide());
    // The cache is keyed by the resource name as asked for, the same name the texture carries.
    EXPECT_EQ(t, EMTextureCache::sharedTextureCache()->textureForName("ui/a.png"));
    // The second call is a cache hit: the file is no longer needed.
    removeFile("ui/a.png");
    EXPECT_EQ(t, manager()->getTexture("ui/a.png"));
    EXPECT_EQ(nullptr, manager()->getTexture(nullptr));
}

TEST_F(EMResourceManagerTest, FallbackIsTriedOnceForEveryKindOfFailure)
{
    addFile("missing_texture.png", png4x4());
    addFile("bad.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    addFile("pic.bmp", png4x4());
    catalogue("unreadable.png");
    // A fallback has to be in the catalogue when it is set. This one is not, so the name stays
    // empty and a failed load gives null.
    manager()->setFallbackTextureName("not-in-catalogue.png");
    EXPECT_STREQ("", manager()->getFallbackTextureName());
    EXPECT_EQ(nullptr, manager()->getTexture("bad.png"));

    manager()->setFallbackTextureName("missing_texture.png");
    EMTexture2D* fallback = manager()->getTexture("missing_texture.png");
    ASSERT_NE(nullptr, fallback);
    // One name for each way to fail: bytes that are no image, a suffix not accepted although the
    // bytes are a good PNG, a catalogued file that cannot be read, and a name not in the
    // catalogue.
    const char* names[] = {"bad.png", "pic.bmp", "unreadable.png", "not-in-catalogue.png"};
    for (const char* name : names) {
        EXPECT_EQ(fallback, manager()->getTexture(name)) << name;
        // The fallback is not cached under the name that failed, so that name is tried afresh next
        // time.
        EXPECT_EQ(nullptr, EMTextureCache::sharedTextureCache()->textureForName(name)) << name;
    }
    // The fallback that itself fails answers null after one attempt.
    addFile("broken_fallback.png", {'x'});
    // The fallback must not fall back to itself: the search would never end.
    manager()->setFallbackTextureName("broken_fallback.png");
    EXPECT_EQ(nullptr, manager()->getTexture("bad.png"));
}

TEST_F(EMResourceManagerTest, PVRTexturesPlainAndCompressed)
{
    std::vector<unsigned char> pvr = pvr4x4();
    addFile("t.pvr", pvr);
    addFile("z.pvr.gz", deflated(pvr, 15));      // zlib header
    addFile("g.pvr.gz", deflated(pvr, 15 + 16)); // gzip header
    addFile("raw.pvr.gz", pvr);                  // no header: parsed as it is
    addFile("e.pvr.emz", pvr);
    // This setting is shared by all PVR loads. It has to be on before the textures are read, and
    // the test turns it off again at the end.
    EMTexture2D::setPVRImagesHavePremultipliedAlpha(true);
    const char* names[] = {"t.pvr", "z.pvr.gz", "g.pvr.gz", "raw.pvr.gz", "e.pvr.emz"};
    for (const char* name : names) {
        EMTexture2D* t = manager()->getTexture(name);
        ASSERT_NE(nullptr, t) << name;
        EXPECT_EQ(4u, t->getPixelsWide()) << name;
        // The second level stored in the file is what makes the texture count as mipmapped.
        EXPECT_TRUE(t->hasMipmaps()) << name;
        EXPECT_TRUE(t->hasPremultipliedAlpha()) << name;
        EXPECT_EQ(1.0f, t->getMaxS()) << name;
        EXPECT_NE(0u, t->getName()) << name;
        EXPECT_STREQ(name, t->getResourceName());
    }
    std::vector<unsigned char> broken = deflated(pvr, 15);
    // Half a zlib stream still has its header, so it is not taken for raw PVR data like
    // raw.pvr.gz; it cannot be inflated to the end and the load fails.
    broken.resize(broken.size() / 2);
    addFile("broken.pvr.gz", broken);
    EXPECT_EQ(nullptr, manager()->getTexture("broken.pvr.gz"));
    EMTexture2D::setPVRImagesHavePremultipliedAlpha(false);
}

TEST_F(EMResourceManagerTest, CreateTextureFromDataChoosesBySuffix)
{
    std::vector<unsigned char> png = png4x4();
    EMResourceManager* m = manager();
    EXPECT_EQ(nullptr, m->createTextureFromData(nullptr, png.data(), unsigned(png.size())));
    EXPECT_EQ(nullptr, m->createTextureFromData("a.png", nullptr, 10));
    EXPECT_EQ(nullptr, m->createTextureFromData("a.png", png.data(), 0));
    // The same bytes load below under another name, so the suffix alone refuses them.
    EXPECT_EQ(nullptr, m->createTextureFromData("a.gif", png.data(), unsigned(png.size())));
    // PNG bytes under a .jpeg name still load: the suffix only admits the data as an image, and
    // its real format is found from the bytes.
    EMTexture2D* t = m->createTextureFromData("photo.jpeg", png.data(), unsigned(png.size()));
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(1u, t->retainCount());
    // The only reference is already pending in the pool, so a caller who keeps the texture must
    // retain it. Its resource name stays empty, unlike that of a texture from getTexture.
    EXPECT_EQ(1u, t->getAutoreleaseCount());
    EXPECT_STREQ("", t->getResourceName());
}
