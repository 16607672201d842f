/*
 * Checks the Linux file layer and the protocol object in front of it against temporary folders.
 * The fixture points the environment at two such folders and then builds a fresh shared layer, so
 * a test sees three roots: writable, the resource root inside it, and the bundle. Reads try them
 * in that order, for loose files as well as for packages, and names that would leave a root are
 * refused. The helpers fileData and entryData turn a read into a string, with a marker for
 * failure, and check that failures leave a null buffer and size 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "EMPlatformFileProtocol.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMResourceInfo.h"
#include "PackageWriter.h"
#include "TempDir.h"

USING_NS_EM;

namespace {

// Points the caches and bundle folders at temporary folders and makes a fresh layer.
class PlatformFiles : public ::testing::Test
{
protected:
    // The order matters: the variables are set first, then the old shared instance is dropped, and
    // only then is a new one requested, which reads the new folders.
    void SetUp() override
    {
        setenv("EM_CACHES_PATH", m_caches.path().c_str(), 1);
        setenv("EM_BUNDLE_PATH", m_bundle.path().c_str(), 1);
        EMPlatformFileUtils::purgeSharedInstance();
        m_files = EMPlatformFileUtilsLinux::sharedPlatformFileUtils();
    }
    // Runs before the fixture's members are destroyed, so the layer is gone while its folders
    // still exist.
    void TearDown() override { EMPlatformFileUtils::purgeSharedInstance(); }

    std::string writable(const std::string& name) const { return m_caches / ("Resource/" + name); }
    // The resource root lies inside the writable root, so a name starting with Resources/ in the
    // writable root reaches the same files.
    std::string resource(const std::string& name) const { return m_caches / ("Resource/Resources/" + name); }
    std::string bundle(const std::string& name) const { return m_bundle / ("Resource/" + name); }

    // The size starts at -1 and the buffer at null, so the failure branch proves that the size was
    // really written. Releasing is done on both paths and must accept null.
    std::string fileData(const char* name)
    {
        unsigned char* buf = nullptr;
        int size = -1;
        std::string out = "<fail>";
        if (m_files->getFileData(name, buf, size)) {
            EXPECT_EQ(buf[size], 0);
            out.assign(reinterpret_cast<char*>(buf), size_t(size));
        } else {
            EXPECT_EQ(buf, nullptr);
            EXPECT_EQ(size, 0);
        }
        m_files->releaseFileData(buf);
        return out;
    }

    // Differs from fileData in one point: an entry that is found but empty reports success with a
    // null buffer, and that becomes an empty string instead of the failure marker.
    std::string entryData(const char* entry, const char* package)
    {
        unsigned char* buf = nullptr;
        int size = -1;
        std::string out = "<fail>";
        if (m_files->getPackageEntryData(entry, package, buf, size)) {
            out = buf ? std::string(reinterpret_cast<char*>(buf), size_t(size)) : std::string();
        } else {
            EXPECT_EQ(buf, nullptr);
            EXPECT_EQ(size, 0);
        }
        m_files->releaseFileData(buf);
        return out;
    }

    testfs::TempDir m_caches;
    testfs::TempDir m_bundle;
    EMPlatformFileUtils* m_files = nullptr;
};

} // namespace

TEST_F(PlatformFiles, FirstRunCreatesTheRootsAndSwitchesPackageModeOn)
{
    EXPECT_TRUE(m_files->isReady());
    EXPECT_TRUE(m_files->isPackageMode());
    EXPECT_EQ(m_files->getWritableRootPath(), m_caches / "Resource/");
    EXPECT_EQ(m_files->getResourceRootPath(), m_caches / "Resource/Resources/");
    EXPECT_EQ(m_files->getBundleRootPath(), m_bundle / "Resource/");
    bool isDir = false;
    EXPECT_TRUE(m_files->isFileExist(resource("").c_str(), &isDir));
    EXPECT_TRUE(isDir);
    // Asking for mode 0 does not switch package mode off; the next check expects it to be on
    // still.
    m_files->setPackageMode(0);
    EXPECT_TRUE(m_files->isPackageMode());
    EXPECT_EQ(m_files->getFileDirectory(3), "");
    EXPECT_EQ(m_files->getPackageDirectory(1), "");
}

TEST_F(PlatformFiles, LaterRunsLeaveAnExistingWritableRootAlone)
{
    EMPlatformFileUtils::purgeSharedInstance();
    // Only the resource folder is removed and the writable root around it stays. Since that root
    // exists, the new layer does not count as a first run and does not create the resource folder
    // again.
    std::filesystem::remove_all(resource(""));
    m_files = EMPlatformFileUtilsLinux::sharedPlatformFileUtils();
    EXPECT_TRUE(m_files->isReady());
    EXPECT_FALSE(m_files->isFileExist(resource("").c_str()));
}

TEST_F(PlatformFiles, LooseFilesAreReadWritableThenResourceThenBundle)
{
    testfs::writeFile(bundle("a.txt"), "bundle");
    EXPECT_EQ(fileData("a.txt"), "bundle");
    testfs::writeFile(resource("a.txt"), "resource");
    EXPECT_EQ(fileData("a.txt"), "resource");
    testfs::writeFile(writable("a.txt"), "writable");
    EXPECT_EQ(fileData("a.txt"), "writable");
    // An empty file in the writable root is no answer: the next root is tried.
    testfs::writeFile(writable("b.txt"), "");
    testfs::writeFile(bundle("b.txt"), "b");
    EXPECT_EQ(fileData("b.txt"), "b");
    EXPECT_EQ(fileData("missing.txt"), "<fail>");
    EXPECT_EQ(fileData(""), "<fail>");
    EXPECT_EQ(fileData(nullptr), "<fail>");
}

TEST_F(PlatformFiles, NamesThatLeaveTheirRootAreRefused)
{
    // The file really exists just outside the roots, so a failure below comes from the name and
    // not from a missing file. From the writable root ../secret.txt would reach it, and from the
    // resource root ../../secret.txt would.
    testfs::writeFile(m_caches / "secret.txt", "secret");
    testfs::writeFile(bundle("ok/../fine.txt"), "x");
    const std::string absolute = m_caches / "secret.txt";
    for (const char* name : {"../secret.txt", "../../secret.txt", "Resources/../../secret.txt", "..", absolute.c_str()}) {
        EXPECT_EQ(fileData(name), "<fail>") << name;
        EXPECT_EQ(entryData("a", name), "<fail>") << name;
    }
    testfs::writeFile(bundle("dots..txt"), "dots");
    EXPECT_EQ(fileData("dots..txt"), "dots");
    // Two dots are refused only as a whole path segment, so ..b is an ordinary name. a/../c is
    // refused although it would end inside the root, because the name is judged by its text
    // without resolving it.
    EXPECT_TRUE(EMPlatformFileUtils::isSafeRelativeName("a/..b/c"));
    EXPECT_FALSE(EMPlatformFileUtils::isSafeRelativeName("a/../c"));
    EXPECT_FALSE(EMPlatformFileUtils::isSafeRelativeName("a/.."));
}

TEST_F(PlatformFiles, ReadFileAddsATerminatorAndRefusesEmptyFiles)
{
    testfs::writeFile(m_caches / "x", "12345");
    // readFile replaces the buffer it is given, so that buffer has to come from new[] or be null.
    // The three bytes here are too few for the file and must not be reused.
    unsigned char* buf = new unsigned char[3];
    int size = 77;
    ASSERT_TRUE(m_files->readFile((m_caches / "x").c_str(), buf, size));
    EXPECT_EQ(size, 5);
    // Building the string without a length works only because readFile puts a zero behind the five
    // bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "12345");
    testfs::writeFile(m_caches / "empty", "");
    EXPECT_FALSE(m_files->readFile((m_caches / "empty").c_str(), buf, size));
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(size, 0);
    // A folder can be opened like a file on Linux, so it needs to be refused explicitly, in the
    // same way as a missing path.
    EXPECT_FALSE(m_files->readFile(m_caches.path().c_str(), buf, size));
    EXPECT_FALSE(m_files->readFile((m_caches / "none").c_str(), buf, size));
}

TEST_F(PlatformFiles, PackagesAreReadDownloadedFirstThenTheBundlesOwn)
{
    testfs::writeFile(bundle("p.pkg"), testpkg::buildPackage({{"a", "bundle a"}, {"b", "bundle b"}, {"e", ""}}));
    EXPECT_EQ(entryData("a", "p.pkg"), "bundle a");
    // The download holds a and z but not b, so the checks below can tell an entry that is
    // overridden from one that is missing there and one that exists nowhere else.
    testfs::writeFile(resource("p.pkg"), testpkg::buildPackage({{"a", "new a", true, true}, {"z", "new z"}}));
    EXPECT_EQ(entryData("a", "p.pkg"), "new a");
    // Missing from the download: the bundle's package of the same name.
    EXPECT_EQ(entryData("b", "p.pkg"), "bundle b");
    EXPECT_EQ(entryData("B", "p.pkg"), "<fail>");
    EXPECT_EQ(entryData("z", "p.pkg"), "new z");
    // An empty entry is found (no buffer), but as a resource it is no answer.
    EXPECT_EQ(entryData("e", "p.pkg"), "");
    unsigned char* buf = nullptr;
    int size = 0;
    EXPECT_FALSE(m_files->getResourceData("e", "e", "p.pkg", buf, size));
    // In package mode the second argument, the loose path, plays no part: the entry is found by
    // its name in the package even though no file called ignored exists.
    EXPECT_TRUE(m_files->getResourceData("b", "ignored", "p.pkg", buf, size));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "bundle b");
    m_files->releaseFileData(buf);
    EXPECT_EQ(entryData("a", "q.pkg"), "<fail>");
    EXPECT_EQ(entryData("a", ""), "<fail>");
    // A downloaded package that is damaged counts as absent.
    testfs::writeFile(resource("p.pkg"), "XPKG broken");
    EXPECT_EQ(entryData("a", "p.pkg"), "bundle a");
}

TEST_F(PlatformFiles, DirectoryOperations)
{
    const std::string deep = m_caches / "d1/d2/d3";
    // Without the recursive flag a missing parent is an error. With it the call also succeeds when
    // the folder already exists, while the plain form then reports false.
    EXPECT_FALSE(m_files->createDirectory(deep.c_str()));
    EXPECT_TRUE(m_files->createDirectory(deep.c_str(), true));
    EXPECT_TRUE(m_files->createDirectory(deep.c_str(), true));
    EXPECT_FALSE(m_files->createDirectory(deep.c_str()));
    EXPECT_FALSE(m_files->createDirectory(""));
    // The portable walk of the base class creates every missing parent.
    EXPECT_TRUE(m_files->EMPlatformFileUtils::createDirectory((m_caches / "w1/w2\\w3/").c_str(), false));
    // A backslash is an ordinary character in Linux file names, so this path is one folder named
    // w2\w3 inside w1.
    EXPECT_TRUE(std::filesystem::is_directory(m_caches / "w1/w2\\w3"));

    testfs::writeFile(deep + "/f.txt", "f");
    // The entry already in the vector shows that listDirectory appends and does not clear. A
    // missing or empty path adds nothing, so the count stays at 2.
    std::vector<std::string> names = {"kept"};
    m_files->listDirectory((m_caches / "d1/d2/d3").c_str(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "f.txt"}));
    m_files->listDirectory((m_caches / "none").c_str(), names);
    m_files->listDirectory("", names);
    EXPECT_EQ(names.size(), 2u);

    const std::string from = deep + "/f.txt";
    // renameFile returns 0 for success, unlike its neighbours, which return true. A refused rename
    // must leave the source where it was.
    EXPECT_NE(m_files->renameFile(from.c_str(), ""), 0);
    EXPECT_NE(m_files->renameFile(nullptr, from.c_str()), 0);
    EXPECT_TRUE(m_files->isFileExist(from.c_str()));
    EXPECT_EQ(m_files->renameFile(from.c_str(), (deep + "/g.txt").c_str()), 0);
    EXPECT_FALSE(m_files->isFileExist(from.c_str()));

    // The folder still holds d2/d3/g.txt, so removal has to be recursive. Removing it a second
    // time reports false because nothing is there.
    EXPECT_TRUE(m_files->removePath((m_caches / "d1").c_str()));
    EXPECT_FALSE(m_files->isPathExist((m_caches / "d1").c_str()));
    EXPECT_FALSE(m_files->removePath((m_caches / "d1").c_str()));
    EXPECT_FALSE(m_files->removePath(""));
    EXPECT_FALSE(m_files->isFileExist(""));
    EXPECT_FALSE(m_files->isFileExist(nullptr));
}

TEST_F(PlatformFiles, HasSuffix)
{
    struct Case
    {
        const char* text;
        const char* suffix;
        bool expected;
    };
    // The text must be longer than the suffix: .png alone does not have the suffix .png. Empty or
    // null arguments on either side give false.
    const Case cases[] = {
        {"a.png", ".png", true}, {".png", ".png", false}, {"a.pvr.emz", ".emz", true}, {"a.png", ".jpg", false},
        {"", ".png", false},     {"a.png", "", false},    {nullptr, ".png", false},    {"a.png", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_files->hasSuffix(c.text, c.suffix), c.expected) << (c.text ? c.text : "null");
    }
}

TEST_F(PlatformFiles, ResourceDataFollowsThePackageMode)
{
    testfs::writeFile(bundle("img/a.png"), "loose");
    testfs::writeFile(bundle("p.pkg"), testpkg::buildPackage({{"a.png", "packed"}}));
    unsigned char* buf = nullptr;
    int size = 0;
    ASSERT_TRUE(m_files->getResourceData("a.png", "img/a.png", "p.pkg", buf, size));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size_t(size)), "packed");
    m_files->releaseFileData(buf);
    // The loose file exists, yet a refused package name does not fall back to it.
    EXPECT_FALSE(m_files->getResourceData("a.png", "img/a.png", "../p.pkg", buf, size));
    EXPECT_EQ(buf, nullptr);

    EMResourceInfo info;
    info.name = "a.png";
    info.sourcePath = "img/a.png";
    info.package = "p.pkg";
    ASSERT_TRUE(m_files->getResourceData(info, buf, size));
    EXPECT_EQ(size, 6);
    // A package text with a NUL would be read as its prefix, another file.
    info.package = std::string("p.pkg\0.other", 12);
    // On entry buf still holds the bytes of the previous read, and the refusal has to leave it
    // null with size 0.
    EXPECT_FALSE(m_files->getResourceData(info, buf, size));
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(size, 0);
}

TEST(PlatformFileProtocol, ForwardsWhenReadyAndPurgesTheLayerWhenDestroyed)
{
    testfs::TempDir caches;
    testfs::TempDir bundle;
    setenv("EM_CACHES_PATH", caches.path().c_str(), 1);
    setenv("EM_BUNDLE_PATH", bundle.path().c_str(), 1);
    testfs::writeFile(bundle / "Resource/debug.xml", "<debug/>");
    {
        // The inner scope ends this object's life before the environment changes. Its destructor
        // drops the shared layer, so the second protocol below has to build a new one from the
        // changed variables.
        EMPlatformFileProtocol protocol;
        ASSERT_TRUE(protocol.isProtocolReady());
        EXPECT_EQ(protocol.getWritableRootPath(), caches / "Resource/");
        unsigned char* buf = nullptr;
        int size = 0;
        EXPECT_TRUE(protocol.getFileData("debug.xml", buf, size));
        EXPECT_EQ(size, 8);
        protocol.releaseFileData(buf);
        EXPECT_EQ(buf, nullptr);
        EXPECT_TRUE(protocol.isResourceExist((bundle / "Resource/debug.xml").c_str()));
    }
    // Without HOME or any override the layer has no writable root and is not ready.
    unsetenv("EM_CACHES_PATH");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("HOME");
    EMPlatformFileProtocol protocol;
    EXPECT_FALSE(protocol.isProtocolReady());
    EXPECT_EQ(protocol.getWritableRootPath(), "");
    // The bundle variable is still set, but a layer that is not ready gives out no root at all.
    EXPECT_EQ(protocol.getBundleRootPath(), "");
    EXPECT_FALSE(protocol.isFileExist((bundle / "Resource/debug.xml").c_str()));
    // The answer would be true for a ready layer; here even a pure text question gets the default
    // answer, because the protocol forwards nothing.
    EXPECT_FALSE(protocol.hasSuffix("a.png", ".png"));
    unsigned char* buf = nullptr;
    // A refused read must still reset the size, so that a caller who ignores the result does not
    // use the old 3.
    int size = 3;
    EXPECT_FALSE(protocol.getFileData("debug.xml", buf, size));
    EXPECT_EQ(size, 0);
}
