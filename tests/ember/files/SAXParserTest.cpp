#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EMSAXParser.h"

USING_NS_EM;

namespace {

// Records every event as one line of text.
class Recorder : public EMSAXDelegator
{
public:
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        std::string line = std::string("start ") + name;
        for (const char** a = atts; *a; a += 2) {
            line += std::string(" ") + a[0] + "=" + a[1];
        }
        events.push_back(line);
        contexts.push_back(ctx);
    }
    void endElement(void* ctx, const char* name) override { events.push_back(std::string("end ") + name); }
    void textHandler(void* ctx, const char* s, int32_t len) override
    {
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
    const std::vector<std::string> expected = {
        "start map a=1 b=x&y", "start tile", "end tile", "start name", "text [  two  spaces <here> ]",
        "end name",            "text [raw]", "end map",
    };
    EXPECT_EQ(r.events, expected);
    EXPECT_EQ(r.contexts.front(), &parser);
}

TEST(SAXParser, MalformedDocumentsFailWithoutEvents)
{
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
    EXPECT_TRUE(parser.parse(twice, 4));
}
