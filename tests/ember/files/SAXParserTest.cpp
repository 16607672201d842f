/*
 * Checks EMSAXParser by attaching a Recorder that turns its callbacks into lines of text, so a
 * whole run is compared with one expected list. Documents come from memory in the first two tests,
 * and in the last by name through an entry added to the shared resource manager.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EMPlatformFileUtilsLinux.h"
#include "EMResourceInfo.h"
#include "EMResourceManager.h"
#include "EMSAXParser.h"
#include "PackageWriter.h"
#include "TempDir.h"

USING_NS_EM;

namespace {

// Records every event as one line of text.
class Recorder : public EMSAXDelegator
{
public:
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        std::string line = std::string("start ") + name;
        // Attributes arrive as name and value pointers in turn, ended by a null, hence the step of
        // two. The array itself must not be null, even for an element without attributes.
        for (const char** a = atts; *a; a += 2) {
            line += std::string(" ") + a[0] + "=" + a[1];
        }
        events.push_back(line);
        contexts.push_back(ctx);
    }
    void endElement(void* ctx, const char* name) override { events.push_back(std::string("end ") + name); }
    void textHandler(void* ctx, const char* s, int32_t len) override
    {
        // The text is taken by its length, so no terminator is relied on.
        events.push_back("text [" + std::string(s, size_t(len)) + "]");
    }

    std::vector<std::string> events;
    std::vector<void*> contexts;
};

} // namespace

TEST(SAXParser, ReportsElementsAttributesAndTextInOrder)
{
    const std::string xml = "<?xml version=\"1.0\"?><!-- note --><map a=\"1\" b=\"x&amp;y\"><tile/>"
                            "<name>  two  spaces &lt;here&gt; </name><![CDATA[raw]]></map>";
    Recorder r;
    EMSAXParser parser;
    ASSERT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&r);
    ASSERT_TRUE(parser.parse(xml.data(), unsigned(xml.size())));
    // The declaration and the comment produce no events, and the self-closing tile produces both a
    // start and an end.
    const std::vector<std::string> expected = {
        "start map a=1 b=x&y", "start tile", "end tile", "start name", "text [  two  spaces <here> ]",
        "end name",            "text [raw]", "end map",
    };
    EXPECT_EQ(r.events, expected);
    EXPECT_EQ(r.contexts.front(), &parser);
}

TEST(SAXParser, MalformedDocumentsFailWithoutEvents)
{
    // The last case goes wrong only after a complete root element, yet no event may be seen, so
    // events cannot be sent before the whole document is accepted.
    const char* cases[] = {"<a><b></a>", "<a", "", "<a></a><b></b>x"};
    for (const char* xml : cases) {
        Recorder r;
        EMSAXParser parser;
        parser.setDelegator(&r);
        EXPECT_FALSE(parser.parse(xml, unsigned(std::strlen(xml)))) << xml;
        EXPECT_TRUE(r.events.empty()) << xml;
    }
    EMSAXParser parser;
    EXPECT_FALSE(parser.parse(nullptr, 3));
    // Exactly the given length is parsed.
    const char* twice = "<a/><a/>";
    // The first four bytes are a complete document, while all eight would hold two roots. No
    // delegator is set, and the parse still succeeds.
    EXPECT_TRUE(parser.parse(twice, 4));
}

TEST(SAXParser, ParsesAResourceByName)
{
    testfs::TempDir caches;
    testfs::TempDir bundle;
    setenv("EM_CACHES_PATH", caches.path().c_str(), 1);
    setenv("EM_BUNDLE_PATH", bundle.path().c_str(), 1);
    EMPlatformFileUtils::purgeSharedInstance();
    testfs::writeFile(bundle / "Resource/maps.pkg", testpkg::buildPackage({{"m.tmx", "<map w=\"4\"/>", true, true}}));
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    EMResourceInfo info;
    info.name = "m.tmx";
    info.sourcePath = "m.tmx";
    info.package = "maps.pkg";
    ASSERT_TRUE(resources->addResource("m.tmx", nullptr, info));

    Recorder r;
    EMSAXParser parser;
    parser.setDelegator(&r);
    EXPECT_TRUE(parser.parse("m.tmx"));
    EXPECT_EQ(r.events, (std::vector<std::string>{"start map w=4", "end map"}));
    // Cleared so that the emptiness check below concerns the failed parse alone.
    r.events.clear();
    EXPECT_FALSE(parser.parse("unknown.tmx"));
    EXPECT_TRUE(r.events.empty());
    EMResourceManager::purgeSharedManager();
    EMPlatformFileUtils::purgeSharedInstance();
}
