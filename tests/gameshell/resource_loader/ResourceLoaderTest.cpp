// The resource list into the resource manager and the private copy: per-language and neutral
// entries, a bad entry rejecting the whole list, lists without or with empty "Datas", the first of
// two entries winning in the copy, the update's list read into the copy only, and the start-up
// calls that create and load the tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../ShellFixture.h"
#include "EMTestPackage.h"

namespace {

// Puts resource lists on disk and reaches the two singletons they are read into: the resource
// manager and the loader with its private copy.
struct ResourceLoaderTest : shelltest::ShellFixture
{
    // Packs the JSON as a res_hash file under the resource root and replaces an earlier one. The
    // folder is joined as plain text, so it must end in a slash, as "temp/" does.
    void PutList(const std::string& json, const std::string& folder = "")
    {
        const std::string dir = ember::EMFileUtils::sharedFileUtils()->getResourceRootPath() + folder;
        std::filesystem::create_directories(dir);
        // The 3 ends up in the list's header, where the first test reads it back as words[0].
        const std::string bytes = testpkg::buildResHash(json, 3);
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and the loader can read it at once.
        std::ofstream(dir + "res_hash", std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    }

    // Builds one entry as JSON text without escaping anything: a backslash or control byte in a
    // field must arrive already escaped. The size is signed so that negative ones can be written.
    static std::string Entry(const char* hash, const char* src, const char* dst, int size)
    {
        return std::string("{\"Hash\":\"") + hash + "\",\"Src\":\"" + src + "\",\"Dst\":\"" + dst +
               "\",\"Size\":" + std::to_string(size) + "}";
    }

    static ember::EMResourceManager* Manager() { return ember::EMResourceManager::sharedResourceManager(); }
    static ResourceLoader* Loader() { return ResourceLoader::GetInstance(); }
};

const char* const kHash = "0123456789abcdef0123456789abcdef";

} // namespace

TEST_F(ResourceLoaderTest, LanguagesAndNeutralEntriesReachManagerAndCopy)
{
    // Both shapes of an entry: title.png holds one record for each language under "Langs",
    // missing_texture.png holds its record directly and so is neutral. The stray "Note" beside
    // "Langs" must not spoil the list.
    PutList(std::string("{\"Datas\":{\"title.png\":{\"Langs\":{\"chs\":") + Entry(kHash, "ui/chs/", "chs.pkg", 10) +
            ",\"eng\":" + Entry(kHash, "ui/eng/", "eng.pkg", 20) + "},\"Note\":1}," +
            "\"missing_texture.png\":" + Entry(kHash, "ui/", "base.pkg", 30) + "}}");
    Loader()->ReadResourceIndex();
    EXPECT_TRUE(Loader()->IsIndexRead());
    const ember::EMResourceInfo* chs = Manager()->findResource("title.png", "chs");
    const ember::EMResourceInfo* eng = Manager()->findResource("title.png", "eng");
    ASSERT_NE(chs, nullptr);
    ASSERT_NE(eng, nullptr);
    // The source path is "Src" followed by the resource's name: "ui/chs/" + "title.png". "Dst"
    // becomes the package.
    EXPECT_EQ(chs->sourcePath, "ui/chs/title.png");
    EXPECT_EQ(chs->package, "chs.pkg");
    EXPECT_EQ(eng->size, 20u);
    EXPECT_EQ(eng->hash, kHash);
    const ember::EMResourceInfo* neutral = Manager()->findResource("missing_texture.png");
    ASSERT_NE(neutral, nullptr);
    EXPECT_EQ(neutral->sourcePath, "ui/missing_texture.png");
    // The list names this texture, and that is what sets the manager's fallback name.
    EXPECT_STREQ(Manager()->getFallbackTextureName(), "missing_texture.png");

    const ResourceLoader::LanguageMap* copy = Loader()->FindLocal("title.png");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), 2u);
    EXPECT_EQ(copy->at("chs").package, "chs.pkg");
    EXPECT_EQ(copy->at("eng").package, "eng.pkg");
    ASSERT_NE(Loader()->FindLocal("missing_texture.png"), nullptr);
    // The copy has no separate place for neutral entries; it files them under the language
    // "global".
    EXPECT_EQ(Loader()->FindLocal("missing_texture.png")->count("global"), 1u);
    EXPECT_EQ(Loader()->FindLocal(""), nullptr);
    EXPECT_EQ(Loader()->FindLocal(nullptr), nullptr);
    // The magic is compared by an explicit length of four characters, so it needs no terminating
    // null.
    EXPECT_EQ(std::string(Loader()->GetListHeader().magic, 4), "XPKG");
    EXPECT_EQ(Loader()->GetListHeader().words[0], 3u);

    // Read once: a second read changes nothing.
    PutList("{\"Datas\":{}}");
    Loader()->ReadResourceIndex();
    // The file on disk is now an empty list, so finding the old entry proves that the second call
    // did not read it.
    EXPECT_NE(Manager()->findResource("title.png", "chs"), nullptr);
}

TEST_F(ResourceLoaderTest, OneBadEntryRejectsTheWholeList)
{
    struct Case { const char* what; std::string bad; };
    // Each entry breaks one rule. The language case writes -0, which is plain 0 for an int, so it
    // is the size 0 case again, one level deeper. The doubled escapes in the last two reach the
    // JSON text as escapes and are decoded only by its parser.
    const Case cases[] = {
        { "size 0", Entry(kHash, "a/", "a.pkg", 0) },
        { "no hash", "{\"Src\":\"a/\",\"Dst\":\"a.pkg\",\"Size\":4}" },
        { "empty src", Entry(kHash, "", "a.pkg", 4) },
        { "empty dst", Entry(kHash, "a/", "", 4) },
        { "bad language entry", std::string("{\"Langs\":{\"chs\":") + Entry(kHash, "a/", "a.pkg", -0) + "}}" },
        // The update writes "Dst" under the resource root and downloads until "Size" matches.
        { "negative size", Entry(kHash, "a/", "a.pkg", -4) },
        { "absolute dst", Entry(kHash, "a/", "/etc/a.pkg", 4) },
        { "dst climbing out", Entry(kHash, "a/", "pkg/../../a.pkg", 4) },
        { "dst with a dot segment", Entry(kHash, "a/", "pkg/./a.pkg", 4) },
        { "dst with an empty segment", Entry(kHash, "a/", "pkg//a.pkg", 4) },
        { "dst ending in a slash", Entry(kHash, "a/", "pkg/", 4) },
        { "dst with a backslash", Entry(kHash, "a/", "pkg\\\\a.pkg", 4) },
        { "dst with a control byte", Entry(kHash, "a/", "pkg\\u0001a.pkg", 4) },
    };
    for (const Case& c : cases) {
        // A fresh loader and an emptied manager for each case, so that nothing found below can
        // come from the case before.
        ResourceLoader::DestroyInstance();
        Manager()->removeAllResources();
        // The good entry stands before the bad one: a loader that stored entries as it went would
        // leave first.png behind.
        PutList(std::string("{\"Datas\":{\"first.png\":") + Entry(kHash, "a/", "a.pkg", 4) + ",\"last.png\":" +
                c.bad + "}}");
        // Holds back what the loader prints about the bad list, so that it does not clutter the
        // test's output.
        testing::internal::CaptureStdout();
        Loader()->ReadResourceIndex();
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(Loader()->IsIndexRead()) << c.what;
        EXPECT_EQ(Manager()->findResource("first.png"), nullptr) << c.what;
        // The private copy must be as empty as the manager: a list is taken whole or not at all.
        EXPECT_TRUE(Loader()->GetLocalIndex().empty()) << c.what;
    }
}

TEST_F(ResourceLoaderTest, ListsWithoutOrWithEmptyDatas)
{
    PutList("{\"Other\":{}}");
    Loader()->ReadResourceIndex();
    // A list without "Datas" does not count as read, which is why the same loader can read the
    // next one without being destroyed first.
    EXPECT_FALSE(Loader()->IsIndexRead());
    // An empty list is complete; the fallback name sticks only when the list names it.
    PutList("{\"Datas\":{}}");
    Loader()->ReadResourceIndex();
    EXPECT_TRUE(Loader()->IsIndexRead());
    EXPECT_STREQ(Manager()->getFallbackTextureName(), "");
    // Not JSON: logged, nothing read.
    ResourceLoader::DestroyInstance();
    // The loader before this one had completed its read and would not have looked at the file
    // again, hence the new instance. The text breaks off after the colon.
    PutList("{\"Datas\":");
    testing::internal::CaptureStdout();
    Loader()->ReadResourceIndex();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Loader()->IsIndexRead());
}

TEST_F(ResourceLoaderTest, TheCopyKeepsTheFirstEntryOfANameAndLanguage)
{
    // The same language key twice in one object: both records are well formed, so the list is
    // accepted and only the order decides which one the copy keeps.
    PutList(std::string("{\"Datas\":{\"a.png\":{\"Langs\":{\"chs\":") + Entry(kHash, "1/", "one.pkg", 1) +
            ",\"chs\":" + Entry(kHash, "2/", "two.pkg", 2) + "}}}}");
    Loader()->ReadResourceIndex();
    ASSERT_TRUE(Loader()->IsIndexRead());
    EXPECT_EQ(Loader()->FindLocal("a.png")->at("chs").package, "one.pkg");
    ember::EMResourceInfo other;
    other.package = "three.pkg";
    // Refused, since a.png already has a "chs" record. An empty language is filed under "global",
    // which is still free, so the next call succeeds.
    EXPECT_FALSE(Loader()->AddToLocalIndex("a.png", "chs", other));
    EXPECT_TRUE(Loader()->AddToLocalIndex("a.png", "", other));
    EXPECT_EQ(Loader()->FindLocal("a.png")->at("global").package, "three.pkg");
    // An entry needs a name, so the empty one is refused.
    EXPECT_FALSE(Loader()->AddToLocalIndex("", "chs", other));
}

TEST_F(ResourceLoaderTest, TheUpdatesListGoesIntoTheCopyOnly)
{
    PutList(std::string("{\"Datas\":{\"local.png\":") + Entry(kHash, "a/", "a.pkg", 4) + "}}");
    Loader()->ReadResourceIndex();
    PutList(std::string("{\"Datas\":{\"fetched.png\":") + Entry(kHash, "b/", "b.pkg", 8) + "}}", "temp/");
    EXPECT_TRUE(Loader()->LoadLocalIndexFrom("temp/"));
    // Loading replaces the copy instead of adding to it: the root list's entry is gone from the
    // copy, though the manager still has it.
    EXPECT_EQ(Loader()->FindLocal("local.png"), nullptr);
    ASSERT_NE(Loader()->FindLocal("fetched.png"), nullptr);
    EXPECT_EQ(Manager()->findResource("fetched.png"), nullptr);
    EXPECT_NE(Manager()->findResource("local.png"), nullptr);
    // A bad fetched list leaves the copy empty and the manager as it was.
    PutList(std::string("{\"Datas\":{\"x.png\":") + Entry(kHash, "b/", "b.pkg", 0) + "}}", "temp/");
    testing::internal::CaptureStdout();
    // Size 0 makes the entry bad. The entries of the previous load are not brought back, so a
    // caller that gets false has no copy to fall back on.
    EXPECT_FALSE(Loader()->LoadLocalIndexFrom("temp/"));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Loader()->GetLocalIndex().empty());
    // Only a complete read counts: no "Datas", not JSON, no list at all.
    for (const char* text : {"{\"Other\":{}}", "{\"Datas\":"}) {
        PutList(text, "temp/");
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Loader()->LoadLocalIndexFrom("temp/")) << text;
        testing::internal::GetCapturedStdout();
    }
    // No such folder was ever written, so there is no list to open.
    EXPECT_FALSE(Loader()->LoadLocalIndexFrom("missing/"));
    EXPECT_NE(Manager()->findResource("local.png"), nullptr);
    // Reloading reads the list into the manager afresh.
    Loader()->ReloadResourceIndex();
    // Reloading gets past the read-once rule. The root's own list still names local.png, since the
    // later ones all went to "temp/".
    EXPECT_TRUE(Loader()->IsIndexRead());
    EXPECT_NE(Manager()->findResource("local.png"), nullptr);
}

TEST_F(ResourceLoaderTest, InitializeCreatesTheTablesOnce)
{
    // Captured to be searched, not just silenced: the refusal of LoadResources shows only in the
    // log.
    testing::internal::CaptureStdout();
    // No start-up files: the tables cannot be created, and the next call tries again.
    EXPECT_FALSE(Loader()->Initialize());
    // The tables do not exist after the failed Initialize, so this call only logs that
    // initializing must come first.
    Loader()->LoadResources();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Initialize Resource First."), std::string::npos) << log;
    PutStartFiles();
    PutList(std::string("{\"Datas\":{\"other.png\":") + Entry(kHash, "ui/", "ui.pkg", 4) + "}}");
    // The configuration and the loader both start over, now with the start files and a list in
    // place.
    GameConfig::DestroyInstance();
    ResourceLoader::DestroyInstance();
    EXPECT_TRUE(Loader()->Initialize());
    EXPECT_TRUE(Loader()->IsIndexRead());
    EXPECT_TRUE(Loader()->IsConfigCreated());
    // A repeated call finds everything in place and still reports success.
    EXPECT_TRUE(Loader()->Initialize());

    // Records each report in order, to show that the loader passes the configuration's progress on
    // unchanged.
    struct Progress : ResourceLoaderDelegate
    {
        std::vector<std::pair<unsigned, unsigned>> seen;
        void OnLoadProgress(unsigned loaded, unsigned total) override { seen.push_back({ loaded, total }); }
    } progress;
    Loader()->SetDelegate(&progress);
    Loader()->OnConfigLoadProgress(1, 2);
    // 1 of 2 is not enough; the tables count as loaded only when the loaded number reaches the
    // total.
    EXPECT_FALSE(Loader()->IsConfigLoaded());
    Loader()->OnConfigLoadProgress(2, 2);
    EXPECT_TRUE(Loader()->IsConfigLoaded());
    EXPECT_EQ(progress.seen, (std::vector<std::pair<unsigned, unsigned>>{ { 1, 2 }, { 2, 2 } }));
    // The delegate lives on this test's stack and the loader is a singleton that can outlive it,
    // so the pointer must be cleared before the test returns.
    Loader()->SetDelegate(nullptr);
}
