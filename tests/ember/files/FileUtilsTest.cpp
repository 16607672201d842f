/*
 * Checks how a file name becomes a path and how the bytes behind it are read. A name first goes
 * through the lookup dictionary, then through search paths and resolution directories, and a hit
 * is cached under the requested name. The fixture points the environment at temporary folders and
 * makes a new shared instance for each test, so lists, cache and dictionary start from their
 * defaults. Later tests read whole files, zip entries and a packaged dictionary, then check the
 * writable, bundle and per-user folders.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <zip.h>

#include "EMAutoreleasePool.h"
#include "EMDictionary.h"
#include "EMFileUtils.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMResourceInfo.h"
#include "EMResourceManager.h"
#include "PackageWriter.h"
#include "EMString.h"
#include "TempDir.h"

USING_NS_EM;

namespace {

// A fresh shared instance over a temporary bundle folder; relative names resolve in it.
class FileUtils : public ::testing::Test
{
protected:
    // The variables are set before the old instance is dropped and the new one is made, so the new
    // one sees this test's folders whether it reads them at creation or on a later call.
    void SetUp() override
    {
        setenv("EM_BUNDLE_PATH", m_bundle.path().c_str(), 1);
        setenv("EM_CACHES_PATH", m_caches.path().c_str(), 1);
        setenv("EM_DOCUMENTS_PATH", (m_caches / "docs").c_str(), 1);
        EMFileUtils::purgeFileUtils();
        m_fu = EMFileUtils::sharedFileUtils();
    }
    // Runs before the temporary folders are destroyed with the fixture, so no instance with cached
    // paths into them is left for the next test.
    void TearDown() override { EMFileUtils::purgeFileUtils(); }

    // The file's content is its own name.
    void put(const std::string& name) { testfs::writeFile(m_bundle / name, name); }

    // The path of a temporary folder ends with a slash, which is why tests can append a name to it
    // directly.
    testfs::TempDir m_bundle;
    testfs::TempDir m_caches;
    EMFileUtils* m_fu = nullptr;
};

} // namespace

TEST_F(FileUtils, DefaultListsAndTheNormalisingSetters)
{
    EXPECT_EQ(m_fu->getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(m_fu->getSearchResolutionsOrder(), std::vector<std::string>{""});
    struct Case
    {
        std::vector<std::string> in;
        std::vector<std::string> paths;
    };
    // A non-empty entry gains a trailing slash if it has none, and the empty entry, meaning the
    // root itself, is appended when the list lacks it. Where the caller already placed it, it
    // keeps its position, as in the last row.
    const Case pathCases[] = {
        {{"res"}, {"res/", ""}},
        {{""}, {""}},
        {{}, {""}},
        {{"a/", "", "/abs"}, {"a/", "", "/abs/"}},
    };
    for (const Case& c : pathCases) {
        m_fu->setSearchPaths(c.in);
        EXPECT_EQ(m_fu->getSearchPaths(), c.paths);
    }
    const Case orderCases[] = {
        {{"hd"}, {"hd/", ""}},
        {{"", "hd/"}, {"", "hd/"}},
        {{}, {""}},
    };
    for (const Case& c : orderCases) {
        m_fu->setSearchResolutionsOrder(c.in);
        EXPECT_EQ(m_fu->getSearchResolutionsOrder(), c.paths);
    }
    // The last order case left only the empty entry. This adder stores its text as given, so "sd"
    // gets no slash, while addSearchPath below turns "more" into "more/".
    m_fu->addSearchResolutionsOrder("sd");
    EXPECT_EQ(m_fu->getSearchResolutionsOrder(), (std::vector<std::string>{"", "sd"}));
    m_fu->setSearchPaths({"res"});
    m_fu->removeSearchPath("nothere");
    EXPECT_EQ(m_fu->getSearchPaths(), (std::vector<std::string>{"res/", ""}));
    m_fu->addSearchPath("more");
    // The argument is matched in its normalised form, so "res" removes the stored "res/".
    m_fu->removeSearchPath("res");
    EXPECT_EQ(m_fu->getSearchPaths(), (std::vector<std::string>{"", "more/"}));
}

TEST_F(FileUtils, ResolutionAndTheCacheRules)
{
    put("a/b.png");
    put("b.png");
    const std::string bundle = m_bundle.path();
    // Found in the bundle and cached under the name as passed.
    EXPECT_EQ(m_fu->fullPathForFilename("a/b.png"), bundle + "a/b.png");
    EXPECT_EQ(m_fu->fullPathForFilename("b.png"), bundle + "b.png");
    // The name is appended as it stands; "./" is not folded away.
    EXPECT_EQ(m_fu->fullPathForFilename("./b.png"), bundle + "./b.png");
    // A miss comes back unchanged and is searched again after the file appears.
    EXPECT_EQ(m_fu->fullPathForFilename("c.png"), "c.png");
    put("c.png");
    EXPECT_EQ(m_fu->fullPathForFilename("c.png"), bundle + "c.png");
    EXPECT_EQ(m_fu->fullPathForFilename("/no/such/file"), "/no/such/file");

    // One change to the settings, and whether a path cached before it must still be returned after
    // it.
    struct Step
    {
        const char* what;
        void (*change)(EMFileUtils*);
        bool keepsCache;
    };
    const Step steps[] = {
        {"addSearchPath", [](EMFileUtils* fu) { fu->addSearchPath("hd"); }, true},
        {"removeSearchPath", [](EMFileUtils* fu) { fu->removeSearchPath("hd"); }, true},
        {"addSearchResolutionsOrder", [](EMFileUtils* fu) { fu->addSearchResolutionsOrder("sd/"); }, true},
        {"setSearchPaths", [](EMFileUtils* fu) { fu->setSearchPaths({"hd"}); }, false},
        {"setSearchResolutionsOrder", [](EMFileUtils* fu) { fu->setSearchResolutionsOrder({"sd"}); }, false},
        {"setFilenameLookupDictionary", [](EMFileUtils* fu) { fu->setFilenameLookupDictionary(nullptr); }, false},
        {"purgeCachedEntries", [](EMFileUtils* fu) { fu->purgeCachedEntries(); }, false},
    };
    // The cached path outlives its file exactly as long as the cache is kept.
    for (const Step& s : steps) {
        // Both setters empty the cache as well as resetting the lists, so each round starts clean
        // whatever the previous step changed.
        m_fu->setSearchPaths({});
        m_fu->setSearchResolutionsOrder({});
        put("b.png");
        EXPECT_EQ(m_fu->fullPathForFilename("b.png"), bundle + "b.png");
        // With the file gone from disk, only a cached entry can still give the full path; a new
        // search misses and returns the bare name.
        std::filesystem::remove(m_bundle / "b.png");
        s.change(m_fu);
        EXPECT_EQ(m_fu->fullPathForFilename("b.png"), s.keepsCache ? bundle + "b.png" : "b.png") << s.what;
    }
    // Search paths outermost, resolution directories innermost.
    put("hd/x/sd/y.png");
    put("x/y.png");
    // Both candidate files exist, so the result shows the order. The name is split into folder
    // "x/" and file "y.png", and the resolution directory goes between them: "hd/" + "x/" + "sd/"
    // + "y.png".
    m_fu->setSearchPaths({"hd"});
    m_fu->setSearchResolutionsOrder({"sd"});
    EXPECT_EQ(m_fu->fullPathForFilename("x/y.png"), bundle + "hd/x/sd/y.png");
    EXPECT_EQ(m_fu->getPathForFilename("x/y.png", "", ""), bundle + "x/y.png");
    // Unlike fullPathForFilename, which hands a missed name back, this call reports a miss as an
    // empty string.
    EXPECT_EQ(m_fu->getPathForFilename("x/z.png", "", ""), "");
}

TEST_F(FileUtils, RelativeNamesNeverResolveToTheWritableRoots)
{
    // This folder is the writable root, so the file exists and can be reached by absolute path,
    // yet a relative name must not find it.
    testfs::writeFile(m_caches / "Resource/only.png", "w");
    EXPECT_EQ(m_fu->fullPathForFilename("only.png"), "only.png");
    EXPECT_FALSE(m_fu->isFileExist(std::string("only.png")));
    EXPECT_TRUE(m_fu->isFileExist(m_caches / "Resource/only.png"));
    EXPECT_FALSE(m_fu->isFileExist(std::string()));
}

TEST_F(FileUtils, LookupDictionaryAndRelativeFiles)
{
    put("real.png");
    // Collects the autoreleased objects made below; the pop at the end frees them.
    EMAutoreleasePoolStack::sharedPoolManager()->push();
    EMDictionary* lookup = new EMDictionary();
    lookup->setObject(new EMString("real.png"), "alias.png");
    // The string was made with new, and the dictionary took its own reference. Releasing the first
    // one leaves the dictionary as sole owner.
    lookup->objectForKey(std::string("alias.png"))->release();
    // An empty string and a value that isn't a string both count as no entry, so the requested
    // name comes back.
    lookup->setObject(EMString::create(""), "empty.png");
    lookup->setObject(EMDictionary::create(), "odd.png");
    m_fu->setFilenameLookupDictionary(lookup);
    // The file utils hold their own reference by now, so the lookups below still work after this
    // release.
    lookup->release();
    EXPECT_EQ(m_fu->getLookupFilename("alias.png"), "real.png");
    EXPECT_EQ(m_fu->getLookupFilename("empty.png"), "empty.png");
    EXPECT_EQ(m_fu->getLookupFilename("odd.png"), "odd.png");
    EXPECT_EQ(m_fu->getLookupFilename("other.png"), "other.png");
    // Cached under the requested name, not the looked-up one.
    EXPECT_EQ(m_fu->fullPathForFilename("alias.png"), m_bundle / "real.png");
    // Takes the folder part of the second argument and adds the looked-up first name. Nothing is
    // searched, and x.png need not exist. A second argument without a slash adds no folder.
    EXPECT_STREQ(m_fu->fullPathFromRelativeFile("x.png", "fonts/a.fnt"), "fonts/x.png");
    EXPECT_STREQ(m_fu->fullPathFromRelativeFile("x.png", "a.fnt"), "x.png");
    EXPECT_STREQ(m_fu->fullPathFromRelativeFile("alias.png", "/abs/dir/a.fnt"), "/abs/dir/real.png");
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
}

TEST_F(FileUtils, LoadingTheLookupDictionaryNeedsVersionOne)
{
    // The %d takes the metadata version, so both files differ in that number alone.
    const char* body = "<plist version=\"1.0\"><dict><key>metadata</key><dict><key>version</key><integer>%d</integer>"
                       "</dict><key>filenames</key><dict><key>a.png</key><string>b.png</string></dict></dict></plist>";
    char text[512];
    std::snprintf(text, sizeof(text), body, 2);
    testfs::writeFile(m_bundle / "v2.plist", text);
    std::snprintf(text, sizeof(text), body, 1);
    testfs::writeFile(m_bundle / "v1.plist", text);
    m_fu->loadFilenameLookupDictionaryFromFile("missing.plist");
    // Neither the missing file nor version 2 installs anything, so a.png still maps to itself.
    m_fu->loadFilenameLookupDictionaryFromFile("v2.plist");
    EXPECT_EQ(m_fu->getLookupFilename("a.png"), "a.png");
    m_fu->loadFilenameLookupDictionaryFromFile("v1.plist");
    EXPECT_EQ(m_fu->getLookupFilename("a.png"), "b.png");
    // A later file of another version leaves the dictionary in force.
    m_fu->loadFilenameLookupDictionaryFromFile("v2.plist");
    EXPECT_EQ(m_fu->getLookupFilename("a.png"), "b.png");
}

TEST_F(FileUtils, ALookupDictionaryOnlyInAPackageIsReadThroughTheResourceManager)
{
    const std::string text = "<plist><dict><key>metadata</key><dict><key>version</key><integer>1</integer></dict>"
                             "<key>filenames</key><dict><key>a.png</key><string>c.png</string></dict></dict></plist>";
    // The package lies in the bundle's Resource folder, and no plain lookup.plist exists, so the
    // dictionary can only be found through the entry registered below.
    testfs::writeFile(m_bundle / "Resource/p.pkg", testpkg::buildPackage({{"lookup.plist", text, true, true}}));
    EMResourceInfo info;
    info.name = "lookup.plist";
    info.sourcePath = "lookup.plist";
    info.package = "p.pkg";
    ASSERT_TRUE(EMResourceManager::sharedResourceManager()->addResource("lookup.plist", nullptr, info));
    m_fu->loadFilenameLookupDictionaryFromFile("lookup.plist");
    EXPECT_EQ(m_fu->getLookupFilename("a.png"), "c.png");
    // The manager is shared and TearDown doesn't reset it, so the registration is dropped here.
    EMResourceManager::purgeSharedManager();
}

TEST_F(FileUtils, WholeFilesAreReadWithoutATerminator)
{
    testfs::writeFile(m_bundle / "five.bin", "12345");
    testfs::writeFile(m_bundle / "zero.bin", "");
    // Set to a wrong value first, to show that the call writes the size itself.
    unsigned long size = 99;
    unsigned char* data = m_fu->getFileData("five.bin", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5u);
    // The length is passed because no terminator follows the data. The caller owns the buffer and
    // frees it with delete[].
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "12345");
    delete[] data;
    // An empty file gives a non-null buffer of size 0, which tells it apart from a missing one,
    // where the pointer is null.
    data = m_fu->getFileData("zero.bin", "rb", &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;
    size = 7;
    EXPECT_EQ(m_fu->getFileData("missing.bin", "rb", &size), nullptr);
    EXPECT_EQ(size, 0u);
    // A folder can't be read as a file and counts as a miss.
    EXPECT_EQ(m_fu->getFileData(m_bundle.path().c_str(), "rb", &size), nullptr);
    // The protocol's read of the same bundle file adds the terminator.
    testfs::writeFile(m_bundle / "Resource/five.bin", "12345");
    // This overload looks in the Resource folder and returns the buffer through a reference. The
    // count leaves out the terminator, so it is 5 with the zero at index 5, and the buffer goes
    // back through releaseFileData.
    unsigned char* buf = nullptr;
    int n = 0;
    ASSERT_TRUE(m_fu->getFileData("five.bin", buf, n));
    EXPECT_EQ(n, 5);
    EXPECT_EQ(buf[5], 0);
    m_fu->releaseFileData(buf);
}

TEST_F(FileUtils, ZipEntries)
{
    const std::string zipPath = m_caches / "a.zip";
    zipFile z = zipOpen(zipPath.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    const std::string body(5000, 'z');
    zip_fileinfo info = {};
    zipOpenNewFileInZip(z, "dir/Entry.txt", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
    zipWriteInFileInZip(z, body.data(), unsigned(body.size()));
    zipCloseFileInZip(z);
    // Closing writes the central directory, without which the archive can't be opened for reading.
    zipClose(z, nullptr);

    unsigned long size = 0;
    unsigned char* data = m_fu->getFileDataFromZip(zipPath.c_str(), "dir/Entry.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), body);
    delete[] data;
    struct Case
    {
        const char* zip;
        const char* entry;
    };
    // Entry names must match in case and include their folder. A null or empty argument and a
    // missing archive fail in the same way: null, with the size set to 0.
    const Case misses[] = {
        {zipPath.c_str(), "dir/entry.txt"}, {zipPath.c_str(), "Entry.txt"}, {zipPath.c_str(), nullptr},
        {"", "dir/Entry.txt"},             {nullptr, "dir/Entry.txt"},    {"/no/such.zip", "dir/Entry.txt"},
    };
    for (const Case& c : misses) {
        size = 3;
        EXPECT_EQ(m_fu->getFileDataFromZip(c.zip, c.entry, &size), nullptr);
        EXPECT_EQ(size, 0u);
    }
    // A damaged entry (bytes flipped in the stored stream) is not handed out.
    std::string bytes = testfs::readAll(zipPath);
    // The first match is the name in the entry's local header. It is 13 characters long and, as no
    // extra field was written, the compressed data starts right after it; 2 more steps into the
    // stream. The headers stay intact, so the entry is still found but can't be unpacked to its
    // recorded content.
    size_t at = bytes.find("dir/Entry.txt") + 13 + 2;
    bytes[at] ^= 0x5A;
    bytes[at + 1] ^= 0x5A;
    testfs::writeFile(zipPath, bytes);
    EXPECT_EQ(m_fu->getFileDataFromZip(zipPath.c_str(), "dir/Entry.txt", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(FileUtils, WritablePathAndTheProtocolRoots)
{
    EXPECT_EQ(m_fu->getWritablePath(), m_caches / "docs/");
    // SetUp only names this folder, so it has been created by the file utils.
    EXPECT_TRUE(std::filesystem::is_directory(m_caches / "docs"));
    EXPECT_EQ(m_fu->getWritableRootPath(), m_caches / "Resource/");
    EXPECT_EQ(m_fu->getBundleRootPath(), m_bundle / "Resource/");
    EXPECT_TRUE(m_fu->isProtocolReady());
    // Only a leading slash makes a path absolute; a trailing one doesn't count.
    EXPECT_TRUE(m_fu->isAbsolutePath("/x"));
    EXPECT_FALSE(m_fu->isAbsolutePath("x/"));
    EXPECT_TRUE(m_fu->isPopupNotify());
    m_fu->setPopupNotify(false);
    EXPECT_FALSE(m_fu->isPopupNotify());
    m_fu->setPopupNotify(true);
    EXPECT_EQ(m_fu->getClassTypeInfo(), EMFileUtils::sharedFileUtils()->getClassTypeInfo());
    EXPECT_EQ(m_fu->getClassTypeInfo(), emHashTypeName("EMFileUtils"));
}

// The per-user folders follow one XDG rule: the variable when it is absolute, else the home's
// default; a relative value of either is ignored.
TEST_F(FileUtils, UserFoldersFollowOneXdgRule)
{
    // The explicit folders would take precedence over the XDG rule. SetUp sets them again for the
    // next test.
    unsetenv("EM_DOCUMENTS_PATH");
    unsetenv("EM_CACHES_PATH");
    const std::string home = m_caches / "home";
    const std::string data = m_caches / "data";
    struct Case
    {
        const char* xdg;
        const char* home;
        std::string folder;
    };
    // A null pointer stands for an unset variable. When neither the XDG value nor the home is
    // absolute there is no folder, and the path is empty.
    const Case cases[] = {
        {data.c_str(), home.c_str(), data + "/heroclient/"},
        {"relative/data", home.c_str(), home + "/.local/share/heroclient/"},
        {nullptr, home.c_str(), home + "/.local/share/heroclient/"},
        {"", home.c_str(), home + "/.local/share/heroclient/"},
        {nullptr, "relative/home", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        // Both variables get the same value, so one table covers the data and the cache folder.
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            c.xdg ? setenv(variable, c.xdg, 1) : unsetenv(variable);
        }
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(m_fu->getWritablePath(), c.folder);
        std::string caches = c.folder;
        // With an absolute XDG value both folders are the same. Otherwise the cache folder has its
        // own default: the second row gives .local/share under the home for data but .cache for
        // caches. An empty result stays empty.
        if (!caches.empty() && caches.rfind(data, 0) != 0) {
            caches = home + "/.cache/heroclient/";
        }
        EXPECT_EQ(EMPlatformFileUtilsLinux::getCachesPath(), caches);
    }
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
}
