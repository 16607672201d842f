/*
 * Drives the property-list reader and writer of EMFileUtils against real files in a fresh folder.
 * SetUp points two environment variables at that folder before the shared instance is purged and
 * fetched again, and opens an autorelease pool that TearDown pops. The tests feed text through
 * parse() or whole files through the reader and writer, then check what comes back key by key with
 * str() or as a whole with sameTree(). Containers returned by the createEM...With... calls belong
 * to the test, which releases them, while those from plain create() are left to the pool.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "EMArray.h"
#include "EMAutoreleasePool.h"
#include "EMDictionary.h"
#include "EMFileUtils.h"
#include "EMInteger.h"
#include "EMString.h"
#include "TempDir.h"

USING_NS_EM;

namespace {

class Plist : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both variables are set before the purge and the new fetch, so the instance used by the
        // test is obtained with this test's folder already in place.
        setenv("EM_BUNDLE_PATH", m_dir.path().c_str(), 1);
        setenv("EM_CACHES_PATH", (m_dir / "caches").c_str(), 1);
        EMFileUtils::purgeFileUtils();
        m_fu = EMFileUtils::sharedFileUtils();
        EMAutoreleasePoolStack::sharedPoolManager()->push();
    }
    void TearDown() override
    {
        // The pool goes first, so objects the test made with create() are let go before the shared
        // instance is purged.
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        EMFileUtils::purgeFileUtils();
    }

    // The length is passed explicitly, so an empty string arrives as a valid pointer with size 0,
    // a different case from the null pointer tested separately. The caller owns a non-null result.
    EMDictionary* parse(const std::string& text)
    {
        return m_fu->createEMDictionaryWithData(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }

    // GoogleTest builds a new fixture for each test, so each one gets its own folder, and the
    // folder outlives TearDown because members are destroyed after it.
    testfs::TempDir m_dir;
    EMFileUtils* m_fu = nullptr;
};

std::string doc(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Gives null both for a missing key and for a value that is not a string. Callers use the result
// at once, so ask only for keys that must be present. Numbers and booleans are read back as
// EMString too, which is why one helper serves them all.
EMString* str(EMDictionary* d, const char* key)
{
    return dynamic_cast<EMString*>(d->objectForKey(std::string(key)));
}

// Structural equality of EMDictionary / EMArray / EMString trees, order included.
bool sameTree(EMObject* a, EMObject* b)
{
    // The kind of a picks the branch and b must match it. A null or any other kind falls through
    // to the dictionary casts and gives false, so two nulls do not count as equal.
    if (auto* sa = dynamic_cast<EMString*>(a)) {
        auto* sb = dynamic_cast<EMString*>(b);
        return sb && sa->getString() == sb->getString();
    }
    if (auto* aa = dynamic_cast<EMArray*>(a)) {
        auto* ab = dynamic_cast<EMArray*>(b);
        if (!ab || aa->count() != ab->count()) {
            return false;
        }
        for (uint32_t i = 0; i < aa->count(); ++i) {
            if (!sameTree(aa->objectAtIndex(i), ab->objectAtIndex(i))) {
                return false;
            }
        }
        return true;
    }
    auto* da = dynamic_cast<EMDictionary*>(a);
    auto* db = dynamic_cast<EMDictionary*>(b);
    if (!da || !db || da->count() != db->count()) {
        return false;
    }
    // The counts already match, so y cannot run out before x. Keys are compared position by
    // position: a, b against b, a is unequal even with the same values.
    for (EMDictElement *x = da->getFirstElement(), *y = db->getFirstElement(); x; x = x->getNextElement(), y = y->getNextElement()) {
        if (std::string(x->getStrKey()) != y->getStrKey() || !sameTree(x->getObject(), y->getObject())) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST_F(Plist, ValuesReadBackAsEngineContainers)
{
    EMDictionary* d = parse(doc(R"(<dict>
  <key>name</key><string> a &amp; b  </string>
  <key>int</key><integer>12</integer>
  <key>neg</key><integer>-7</integer>
  <key>real</key><real>0.5</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2020-01-01T00:00:00Z</date>
  <key>blob</key><data>AAEC</data>
  <key>empty</key><string/>
  <key>list</key><array><string>x</string><integer>3</integer><date>2020-01-01T00:00:00Z</date><dict/></array>
  <key>frame</key><string>{{1,2},{3,4}}</string>
</dict>)"));
    ASSERT_NE(d, nullptr);
    // The test holds the only reference, so the single release at the end frees the dictionary.
    EXPECT_EQ(d->retainCount(), 1u);
    // The entity is decoded while the outer spaces, one before and two after, are kept.
    EXPECT_EQ(str(d, "name")->getString(), " a & b  ");
    EXPECT_EQ(str(d, "int")->intValue(), 12);
    EXPECT_EQ(str(d, "neg")->intValue(), -7);
    EXPECT_FLOAT_EQ(str(d, "real")->floatValue(), 0.5f);
    EXPECT_TRUE(str(d, "yes")->boolValue());
    EXPECT_FALSE(str(d, "no")->boolValue());
    // Date and data values are dropped together with their keys, and the pairs that follow them
    // still line up.
    EXPECT_EQ(d->objectForKey(std::string("when")), nullptr);
    EXPECT_EQ(d->objectForKey(std::string("blob")), nullptr);
    EXPECT_EQ(str(d, "empty")->getString(), "");
    auto* list = dynamic_cast<EMArray*>(d->objectForKey(std::string("list")));
    ASSERT_NE(list, nullptr);
    // Four elements are written but the date is dropped, so three remain and the empty dictionary
    // moves from index 3 to index 2.
    ASSERT_EQ(list->count(), 3u);
    EXPECT_EQ(static_cast<EMString*>(list->objectAtIndex(1))->intValue(), 3);
    EXPECT_NE(dynamic_cast<EMDictionary*>(list->objectAtIndex(2)), nullptr);
    EXPECT_EQ(list->retainCount(), 1u);
    // Eleven keys are written; without "when" and "blob" nine remain.
    EXPECT_EQ(d->count(), 9u);
    d->release();
}

TEST_F(Plist, MalformedOrWrongRootGivesNull)
{
    // Each text breaks one rule: unbalanced tags, a root that is not a dictionary, a key without a
    // value, a value without a key, a number with stray characters (12x is not read as 12), or an
    // unknown element. One bad entry rejects the whole document rather than being skipped as a
    // date is.
    const char* cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>x</string></plist>",
        "<plist><array><string>x</string></array></plist>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>x</string></dict></plist>",
        "<plist><dict><key>a</key><integer>12x</integer></dict></plist>",
        "<plist><dict><key>a</key><real>nope</real></dict></plist>",
        "<plist><dict><key>a</key><unknown/></dict></plist>",
        "<plist></plist>",
        // Only the five named entities and character references are defined.
        "<plist><dict><key>a</key><string>&bogus;</string></dict></plist>",
        "<plist><dict><key>&bogus;</key><string>x</string></dict></plist>",
        "<plist><dict><key>a</key><array><string>x &nbsp; y</string></array></dict></plist>",
        "<plist><dict><key>a</key><string>fish & chips</string></dict></plist>",
        "<plist><dict><key>a</key><string>&#xZZ;</string></dict></plist>",
        "<plist><dict><key>a</key><string>&#0;</string></dict></plist>",
        "<plist><dict><key>a</key><integer>&bogus;1</integer></dict></plist>",
    };
    for (const char* c : cases) {
        EXPECT_EQ(parse(c), nullptr) << c;
    }
    // A null pointer is refused whatever length comes with it.
    EXPECT_EQ(m_fu->createEMDictionaryWithData(nullptr, 10), nullptr);
    // Deep nesting is refused rather than followed.
    std::string deep;
    for (int i = 0; i < 300; ++i) {
        deep += "<array>";
    }
    for (int i = 0; i < 300; ++i) {
        deep += "</array>";
    }
    // The 300 arrays are properly closed, so depth is the only ground for refusal.
    EXPECT_EQ(parse(doc("<dict><key>a</key>" + deep + "</dict>")), nullptr);
    // Defined references read as their characters; a CDATA section keeps its text as it stands.
    EMDictionary* refs = parse(doc("<dict><key>k&lt;&gt;</key><string>&#65;&#x42;&quot;&apos;&amp;&#x4E2D;"
                                   "<![CDATA[&bogus;]]></string></dict>"));
    ASSERT_NE(refs, nullptr);
    // The decimal and hexadecimal references give A and B, and U+4E2D becomes the three UTF-8
    // bytes E4 B8 AD. The key is decoded as well, so it is looked up as k<>.
    EXPECT_EQ(str(refs, "k<>")->getString(), "AB\"'&\xE4\xB8\xAD&bogus;");
    refs->release();
    // A document without the wrapper element is still read.
    EMDictionary* bare = parse("<dict><key>k</key><string>v</string></dict>");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(str(bare, "k")->getString(), "v");
    bare->release();
}

TEST_F(Plist, WriteThenReadGivesTheSameTree)
{
    // This dictionary comes from create() and stays with the pool, so it is not released here,
    // unlike the ones read back.
    EMDictionary* root = EMDictionary::create();
    root->setObject(EMString::create("hello <world> & \"you\""), "greeting");
    root->setObject(EMString::create("  spaced  "), "spaces");
    root->setObject(EMString::create(""), "empty");
    EMArray* list = EMArray::create();
    list->addObject(EMString::create("1"));
    EMDictionary* inner = EMDictionary::create();
    inner->setObject(EMString::create("v"), "k");
    // The empty array here and the empty dictionary added below must come back as empty containers
    // of the same kind, not vanish.
    inner->setObject(EMArray::create(), "nothing");
    list->addObject(inner);
    list->addObject(EMDictionary::create());
    root->setObject(list, "list");
    root->setObject(EMString::create("unicode \xc3\xa9\xe2\x82\xac"), "u");

    const std::string path = m_dir / "out.plist";
    ASSERT_TRUE(m_fu->writeToFile(root, path));
    EMDictionary* back = m_fu->createEMDictionaryWithContentsOfFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(sameTree(root, back));
    back->release();

    // Other kinds are left out; the rest is written.
    root->setObject(EMInteger::create(5), "boxed");
    ASSERT_TRUE(m_fu->writeToFile(root, path));
    back = m_fu->createEMDictionaryWithContentsOfFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objectForKey(std::string("boxed")), nullptr);
    // The root now has six entries and five are read back, so only the boxed integer was lost.
    EXPECT_EQ(back->count(), root->count() - 1);
    back->release();
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The finished file must be readable by everyone, whereas a file made by mkstemp would start
    // as 0600.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(Plist, WritingGoesThroughATemporaryFileAndReportsFailure)
{
    EMDictionary* d = EMDictionary::create();
    d->setObject(EMString::create("new"), "v");
    const std::string path = m_dir / "keep.plist";
    testfs::writeFile(path, "old contents");
    ASSERT_TRUE(m_fu->writeToFile(d, path));
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(m_dir.path())) {
        names.push_back(e.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted before the comparison. The
    // test itself never creates "caches"; SetUp only names it.
    std::sort(names.begin(), names.end());
    // Nothing is left beside the target.
    EXPECT_EQ(names, (std::vector<std::string>{"caches", "keep.plist"}));
    EXPECT_NE(testfs::readAll(path).find("<string>new</string>"), std::string::npos);

    // Missing parent folders are not created by the writer; the call just fails.
    EXPECT_FALSE(m_fu->writeToFile(d, m_dir / "no/such/folder/x.plist"));
    std::filesystem::create_directories(m_dir / "locked");
    std::filesystem::permissions(m_dir / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A superuser may write despite the permission bits, so the failure is expected only where
    // access() confirms that writing is denied.
    if (access((m_dir / "locked").c_str(), W_OK) != 0) {
        EXPECT_FALSE(m_fu->writeToFile(d, m_dir / "locked/x.plist"));
    }
    // Owner rights are restored so that the cleanup can empty the folder.
    std::filesystem::permissions(m_dir / "locked", std::filesystem::perms::owner_all);
    // A path that is a folder cannot be replaced by the rename.
    std::filesystem::create_directories(m_dir / "dir.plist/sub");
    EXPECT_FALSE(m_fu->writeToFile(d, m_dir / "dir.plist"));
    EXPECT_FALSE(m_fu->writeToFile(d, ""));
    // A null dictionary writes an empty one.
    ASSERT_TRUE(m_fu->writeToFile(nullptr, path));
    EMDictionary* back = m_fu->createEMDictionaryWithContentsOfFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count(), 0u);
    back->release();
}

TEST_F(Plist, FileReadersResolveNamesAndTheArrayReaderNeverFails)
{
    testfs::writeFile(m_dir / "sheets/a.plist", doc("<dict><key>k</key><string>v</string></dict>"));
    testfs::writeFile(m_dir / "list.plist", doc("<array><string>a</string><real>1.25</real></array>"));
    // A relative name is found in the folder that EM_BUNDLE_PATH points to.
    EMDictionary* d = m_fu->createEMDictionaryWithContentsOfFile("sheets/a.plist");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(str(d, "k")->getString(), "v");
    d->release();
    // The file exists and is well formed, but its root is an array, so the dictionary reader
    // answers null just as for a missing file.
    EXPECT_EQ(m_fu->createEMDictionaryWithContentsOfFile("list.plist"), nullptr);
    EXPECT_EQ(m_fu->createEMDictionaryWithContentsOfFile("missing.plist"), nullptr);

    EMArray* a = m_fu->createEMArrayWithContentsOfFile("list.plist");
    ASSERT_EQ(a->count(), 2u);
    EXPECT_FLOAT_EQ(static_cast<EMString*>(a->objectAtIndex(1))->floatValue(), 1.25f);
    a->release();
    // A missing file and a dictionary root both give an empty array owned by the caller, which can
    // be released without a null check.
    for (const char* name : {"missing.plist", "sheets/a.plist"}) {
        a = m_fu->createEMArrayWithContentsOfFile(name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->count(), 0u);
        EXPECT_EQ(a->retainCount(), 1u);
        a->release();
    }
}
