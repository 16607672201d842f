// Sprite frames and the frame cache: the four sheet formats read from property-list files made in
// the test, the content scale factor, aliases, the loaded-sheet guard and sheet removal that takes
// only the sheet's own frames.
#include "SpriteFixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "EMDictionary.h"
#include "EMFileUtils.h"
#include "EMSprite.h"
#include "EMSpriteFrame.h"
#include "EMTextureCache.h"

using namespace ember;
using spritetest::Fixture;

namespace {

// Builds each sheet as text, so that a test spells out the exact keys of the format it checks.
// frameDict and str wrap names and values as XML, writeSheet joins them with the metadata and
// writes the file, and the frame cache then reads it through its public calls. The cache is one
// shared object, so frames and loaded marks carry over from call to call within a test. A sheet
// added without a texture looks one up by name, so the texture has to be registered before the
// sheet is added.
std::string frameDict(const std::string& name, const std::string& body)
{
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

// Values go in unescaped, so they must not hold '<' or '&'. Rects, points and sizes are written as
// text, such as {{2,4},{30,40}}.
std::string str(const std::string& k, const std::string& v)
{
    return "<key>" + k + "</key><string>" + v + "</string>";
}

// Every test gets a folder of its own, so sheet paths from two tests do not collide in the shared
// caches.
class FrameCacheTest : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // mkdtemp writes the folder's real name over the six X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char tmpl[] = "/tmp/em_sheets_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override
    {
        // The texture cache is shared by the whole process, so textures registered by one test are
        // dropped before the next one starts.
        EMTextureCache::sharedTextureCache()->removeAllTextures();
        std::string cmd = "rm -rf '" + m_dir + "'";
        (void)system(cmd.c_str());
        Fixture::TearDown();
    }

    // Writes a sheet and returns its absolute path.
    std::string writeSheet(const std::string& name, int format, const std::string& frames,
                           const std::string& textureFile = "")
    {
        // This number decides which keys the cache reads, so the frames passed in must use the
        // keys of the same format: x, y, width and height for 0, frame for 1 and 2, spriteSize and
        // textureRect for 3.
        std::string meta = "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) + "</integer>";
        // Without this key the cache derives the texture's name from the sheet's own path, so an
        // empty argument selects that road.
        if (!textureFile.empty()) {
            meta += str("textureFileName", textureFile);
        }
        meta += "</dict>";
        const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                 "<key>frames</key><dict>" + frames + "</dict>" + meta + "</dict></plist>\n";
        const std::string path = m_dir + "/" + name;
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
        return path;
    }

    // A texture the resource manager finds in the cache under the name.
    EMTexture2D* cachedTexture(const std::string& name)
    {
        EMTexture2D* t = solidTexture(64, 64, 255, 255, 255);
        // The name must be exactly the path the cache will ask for. No image file is written to
        // the folder, so a texture found under that path can only be this one.
        EMTextureCache::sharedTextureCache()->addTextureForName(t, name.c_str());
        return t;
    }

    EMSpriteFrameCache* cache() { return EMSpriteFrameCache::sharedSpriteFrameCache(); }

    // Absolute and without a trailing slash, so callers put "/" before a file name.
    std::string m_dir;
};

TEST_F(FrameCacheTest, FormatTwoAtContentScaleTwo)
{
    // At scale 2 the numbers in the sheet are pixels, and the values in points are half of them.
    spritetest::DirectorScale::set(2.0f);
    const std::string plist = writeSheet(
        "hd.plist", 2,
        frameDict("hero.png", str("frame", "{{2,4},{30,40}}") + str("offset", "{1,-1}") + "<key>rotated</key><true/>" +
                                  str("sourceSize", "{34,42}")));
    cachedTexture(m_dir + "/hd.png");
    cache()->addFramesFromPlist(plist.c_str());
    EMSpriteFrame* f = cache()->frameForName("hero.png");
    ASSERT_NE(f, nullptr);
    // The rect keeps its written width of 30 and height of 40 although the frame is rotated. In
    // points it is (1, 2, 15, 20), and the source size {34,42} becomes 17 x 21.
    EXPECT_TRUE(f->getRectInPixels().equals(EMBounds(2, 4, 30, 40)));
    EXPECT_TRUE(f->getRect().equals(EMBounds(1, 2, 15, 20)));
    EXPECT_TRUE(f->isRotated());
    EXPECT_TRUE(f->getOffset().equals(EMCoord(0.5f, -0.5f)));
    EXPECT_TRUE(f->getUntrimmedSize().equals(EMExtent(17, 21)));
}

TEST_F(FrameCacheTest, FormatsZeroOneAndThree)
{
    EMTexture2D* t = solidTexture(64, 64, 255, 255, 255);
    const std::string f0 = writeSheet(
        "f0.plist", 0,
        frameDict("zero", "<key>x</key><real>1</real><key>y</key><real>2</real><key>width</key><real>10</real>"
                          "<key>height</key><real>12</real><key>offsetX</key><real>0.5</real>"
                          "<key>offsetY</key><real>-1</real><key>originalWidth</key><integer>-34</integer>"
                          "<key>originalHeight</key><integer>20</integer>") +
            // Original sizes are magnitudes, to the int's bounds.
            frameDict("edge", "<key>width</key><real>4</real><key>height</key><real>4</real>"
                              "<key>originalWidth</key><integer>-2147483648</integer>"
                              "<key>originalHeight</key><integer>2147483647</integer>"));
    const std::string f1 = writeSheet(
        "f1.plist", 1, frameDict("one", str("frame", "{{3,4},{5,6}}") + str("offset", "{0,0}") + str("sourceSize", "{5,6}")));
    const std::string f3 = writeSheet(
        "f3.plist", 3,
        frameDict("three", str("spriteSize", "{7,8}") + str("spriteOffset", "{1,1}") + str("spriteSourceSize", "{9,10}") +
                               str("textureRect", "{{11,12},{99,99}}") + "<key>textureRotated</key><false/>" +
                               "<key>aliases</key><array><string>al1</string><string>al2</string></array>"));
    // The texture is handed over here, so none has to be registered under the sheets' names.
    cache()->addFramesFromPlist(f0.c_str(), t);
    cache()->addFramesFromPlist(f1.c_str(), t);
    cache()->addFramesFromPlist(f3.c_str(), t);

    EMSpriteFrame* zero = cache()->frameForName("zero");
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->getRect().equals(EMBounds(1, 2, 10, 12)));
    EXPECT_TRUE(zero->getOffset().equals(EMCoord(0.5f, -1)));
    // The sheet says -34 for the width; only the magnitude is kept.
    EXPECT_TRUE(zero->getUntrimmedSize().equals(EMExtent(34, 20)));
    ASSERT_NE(cache()->frameForName("edge"), nullptr);
    // The magnitude of -2147483648 is one more than a 32-bit int can hold, so it cannot be found
    // by negating an int. As floats both bounds round to 2147483648, so the two expected sides are
    // in fact equal.
    EXPECT_TRUE(cache()->frameForName("edge")->getUntrimmedSize().equals(EMExtent(2147483648.0f, 2147483647.0f)));
    ASSERT_NE(cache()->frameForName("one"), nullptr);
    EXPECT_TRUE(cache()->frameForName("one")->getRect().equals(EMBounds(3, 4, 5, 6)));

    EMSpriteFrame* three = cache()->frameForName("three");
    ASSERT_NE(three, nullptr);
    // Format 3 takes only the origin from textureRect; the size comes from spriteSize. The 99 x 99
    // in the sheet is there to show up if the wrong size is used.
    EXPECT_TRUE(three->getRect().equals(EMBounds(11, 12, 7, 8)));
    EXPECT_TRUE(three->getUntrimmedSize().equals(EMExtent(9, 10)));
    // An alias leads to the same frame object and not to a copy, so the pointers are compared.
    EXPECT_EQ(cache()->frameForName("al2"), three);
    EXPECT_EQ(cache()->frameForName("al1"), three);
    EXPECT_EQ(cache()->frameForName("nothing"), nullptr);
    EXPECT_EQ(EMSprite::createFromFrameName("nothing"), nullptr);
    ASSERT_NE(EMSprite::createFromFrameName("al1"), nullptr);

    // The sheet with texture argument is not recorded as loaded; removal forgets the aliased frame.
    EXPECT_FALSE(cache()->isSheetLoaded(f3.c_str()));
    // Removal does not depend on the loaded mark: this sheet never had one, and its frame still
    // goes. An alias whose frame is gone finds nothing.
    cache()->removeFramesFromPlist(f3.c_str());
    EXPECT_EQ(cache()->frameForName("al2"), nullptr);
}

TEST_F(FrameCacheTest, SheetWithoutTextureNameLoadsOnceUntilRemoved)
{
    const std::string plist = writeSheet("icons.plist", 1, frameDict("icon", str("frame", "{{0,0},{8,8}}")));
    // The sheet names no texture, so icons.plist asks for icons.png in the same folder.
    EMTexture2D* t = cachedTexture(m_dir + "/icons.png");
    cache()->addFramesFromPlist(plist.c_str());
    ASSERT_NE(cache()->frameForName("icon"), nullptr);
    EXPECT_EQ(cache()->frameForName("icon")->getTexture(), t);
    EXPECT_TRUE(cache()->isSheetLoaded(plist.c_str()));

    // A second call does nothing (a frame replaced in between stays replaced).
    cache()->removeFramesFromDictionary(nullptr);
    cache()->addFramesFromPlist(plist.c_str());
    // Still one frame: removing with a null dictionary takes nothing away, and loading again adds
    // nothing.
    EXPECT_EQ(cache()->getFrameCount(), 1u);

    // Removal has to clear the loaded mark along with the frames. If the mark stayed, the next add
    // would be skipped and "icon" would stay missing.
    cache()->removeFramesFromPlist(plist.c_str());
    EXPECT_EQ(cache()->frameForName("icon"), nullptr);
    EXPECT_FALSE(cache()->isSheetLoaded(plist.c_str()));
    cache()->addFramesFromPlist(plist.c_str());
    EXPECT_NE(cache()->frameForName("icon"), nullptr);

    // A sheet whose texture cannot be made adds nothing and is not recorded.
    const std::string orphan = writeSheet("orphan.plist", 1, frameDict("lost", str("frame", "{{0,0},{8,8}}")), "none.png");
    cache()->addFramesFromPlist(orphan.c_str());
    EXPECT_EQ(cache()->frameForName("lost"), nullptr);
    // Left unrecorded, the sheet is not held back by the loaded guard if it is added again later.
    EXPECT_FALSE(cache()->isSheetLoaded(orphan.c_str()));
    // A sheet file that cannot be read adds nothing.
    cache()->addFramesFromPlist((m_dir + "/missing.plist").c_str());
    // The one frame is "icon", loaded again above; neither failed sheet added to it.
    EXPECT_EQ(cache()->getFrameCount(), 1u);
}

// Two sheets define the same name: the first sheet's frame stays, and removing the second sheet
// leaves it (each frame remembers the sheet that registered it).
TEST_F(FrameCacheTest, RemovingASheetTakesOnlyItsOwnFrames)
{
    const std::string first = writeSheet("first.plist", 1,
                                         frameDict("shared", str("frame", "{{1,1},{4,4}}")) +
                                             frameDict("onlyFirst", str("frame", "{{0,0},{2,2}}")));
    const std::string second = writeSheet("second.plist", 1,
                                          frameDict("shared", str("frame", "{{9,9},{4,4}}")) +
                                              frameDict("onlySecond", str("frame", "{{0,0},{3,3}}")));
    cachedTexture(m_dir + "/first.png");
    cachedTexture(m_dir + "/second.png");
    cache()->addFramesFromPlist(first.c_str());
    cache()->addFramesFromPlist(second.c_str());
    ASSERT_NE(cache()->frameForName("shared"), nullptr);
    // The two rects differ in origin so that x tells them apart: 1 is the first sheet's frame, and
    // 9 would mean that the second had replaced it.
    EXPECT_EQ(cache()->frameForName("shared")->getRect().origin.x, 1);

    // The second sheet lists "shared" as well, so removing by name alone would also take the first
    // sheet's frame.
    cache()->removeFramesFromPlist(second.c_str());
    ASSERT_NE(cache()->frameForName("shared"), nullptr);
    EXPECT_EQ(cache()->frameForName("shared")->getRect().origin.x, 1);
    EXPECT_EQ(cache()->frameForName("onlySecond"), nullptr);
    EXPECT_NE(cache()->frameForName("onlyFirst"), nullptr);

    // Now the owner of "shared" goes, and the frame goes with it, which leaves the cache empty.
    cache()->removeFramesFromPlist(first.c_str());
    EXPECT_EQ(cache()->frameForName("shared"), nullptr);
    EXPECT_EQ(cache()->getFrameCount(), 0u);
}

// The texture loader hands sheets over without their name: such frames go by name on removal.
TEST_F(FrameCacheTest, FramesOfUnknownSheetAreRemovedByName)
{
    const std::string plist = writeSheet("async.plist", 1, frameDict("bg", str("frame", "{{0,0},{8,8}}")));
    EMDictionary* sheet = EMFileUtils::sharedFileUtils()->createEMDictionaryWithContentsOfFile(plist);
    ASSERT_NE(sheet, nullptr);
    cache()->addFramesFromDictionary(sheet, solidTexture(8, 8, 255, 255, 255));
    // The test owns the dictionary it was given and lets go of it before the lookup, so the frame
    // must not need the test's reference.
    sheet->release();
    ASSERT_NE(cache()->frameForName("bg"), nullptr);
    // The frame has no sheet recorded, so this path matches none. The names listed in the sheet
    // decide instead, and "bg" is one of them.
    cache()->removeFramesFromPlist(plist.c_str());
    EXPECT_EQ(cache()->frameForName("bg"), nullptr);
}

TEST_F(FrameCacheTest, SpriteKeepsItsFrameAfterRemoval)
{
    const std::string plist = writeSheet("keep.plist", 1, frameDict("k", str("frame", "{{0,0},{8,8}}")));
    EMTexture2D* t = cachedTexture(m_dir + "/keep.png");
    cache()->addFramesFromPlist(plist.c_str());
    EMSprite* s = EMSprite::createFromFrameName("k");
    ASSERT_NE(s, nullptr);
    cache()->removeFramesFromPlist(plist.c_str());
    // The sprite has its own hold on texture and rect, so removing the frame affects only later
    // lookups by name.
    EXPECT_EQ(s->getTexture(), t);
    EXPECT_EQ(s->getTextureRect().size.width, 8);

    // Sprites and batch nodes from a resource name go through the resource manager.
    EMSprite* byName = EMSprite::createFromFile((m_dir + "/keep.png").c_str());
    ASSERT_NE(byName, nullptr);
    // There is no keep.png on disk, so the sprite can only have got the texture registered under
    // that path, the same object as t.
    EXPECT_EQ(byName->getTexture(), t);
    EXPECT_EQ(EMSprite::createFromFile("no/such.png"), nullptr);
}

} // namespace
