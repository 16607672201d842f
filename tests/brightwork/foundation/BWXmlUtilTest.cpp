/*
 * Checks the XML helpers over two parsers, RapidXML and tinyxml2, whose overloads are expected to
 * give the same answers for the same text. Typed getters run over one shared table, and further
 * cases cover names, element text, byte order marks, truncated input and the nesting bound. The
 * parsers differ in ownership: RapidXML's nodes point into the caller's buffer, while tinyxml2
 * keeps its own copy. Parse failures are checked both by the returned value and by the log lines
 * captured from standard output.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BWXmlUtil.h"

using namespace ember::brightwork;

namespace {

// The RapidXML flavour parses in place: every parse gets its own writable copy.
struct RapidDoc {
    // Declared before doc so that it is destroyed after it: the document's names and values point
    // into this buffer.
    std::vector<char> text;
    BWXmlUtil::Document doc;
    bool ok = false;
    explicit RapidDoc(const std::string& xml) : text(xml.begin(), xml.end())
    {
        // The range copied from the string leaves out its terminator, and RapidXML reads until a
        // zero character.
        text.push_back('\0');
        ok = BWXmlUtil::ParseXml(&doc, text.data());
    }
    const BWXmlUtil::Element* root() { return doc.first_node(); }
};

// One attribute text with the result expected from each getter. The defaults are all non-zero, so
// a default can't be mistaken for a 0 that came from unreadable text.
struct AttrCase {
    const char* xml;
    int asInt;          // default -1
    unsigned asUInt;    // default 9
    float asFloat;      // default -2
    unsigned long long asU64; // default 3
};

// Missing or empty gives the default; present but not a number gives 0; leading numbers are read.
const AttrCase kAttrCases[] = {
    {"<r/>", -1, 9, -2.0f, 3},
    {"<r v=\"\"/>", -1, 9, -2.0f, 3},
    {"<r v=\"yes\"/>", 0, 0, 0.0f, 0},
    {"<r v=\"7px\"/>", 7, 7, 7.0f, 7},
    {"<r v=\" 12\"/>", 12, 12, 12.0f, 12},
    {"<r v=\"0.5\"/>", 0, 0, 0.5f, 0},
    {"<r v=\"-1\"/>", -1, 4294967295u, -1.0f, 18446744073709551615ull},
    {"<r v=\"5000000000\"/>", 705032704, 705032704u, 5e9f, 5000000000ull},
    {"<r V=\"4\"/>", -1, 9, -2.0f, 3},
};

} // namespace

TEST(BWXmlUtil, RapidTypedAttributeGetters)
{
    for (const AttrCase& c : kAttrCases) {
        RapidDoc d(c.xml);
        ASSERT_TRUE(d.ok) << c.xml;
        // The integer getters wrap to their width: 5000000000 - 4294967296 = 705032704 in 32 bits,
        // while the 64-bit getter keeps the whole number. Likewise "-1" becomes the largest value
        // of either unsigned type.
        EXPECT_EQ(BWXmlUtil::GetAttributeInt(d.root(), "v", -1), c.asInt) << c.xml;
        EXPECT_EQ(BWXmlUtil::GetAttributeUInt(d.root(), "v", 9), c.asUInt) << c.xml;
        EXPECT_FLOAT_EQ(BWXmlUtil::GetAttributeFloat(d.root(), "v", -2.0f), c.asFloat) << c.xml;
        EXPECT_EQ(BWXmlUtil::GetAttributeUInt64(d.root(), "v", 3), c.asU64) << c.xml;
    }
}

// Runs the same table through tinyxml2, so a change in one overload that the other does not follow
// fails here.
TEST(BWXmlUtil, TinyTypedAttributeGetters)
{
    for (const AttrCase& c : kAttrCases) {
        tinyxml2::XMLDocument doc;
        ASSERT_TRUE(BWXmlUtil::ParseXml(&doc, c.xml)) << c.xml;
        const tinyxml2::XMLElement* r = doc.RootElement();
        EXPECT_EQ(BWXmlUtil::GetAttributeInt(r, "v", -1), c.asInt) << c.xml;
        EXPECT_EQ(BWXmlUtil::GetAttributeUInt(r, "v", 9), c.asUInt) << c.xml;
        EXPECT_FLOAT_EQ(BWXmlUtil::GetAttributeFloat(r, "v", -2.0f), c.asFloat) << c.xml;
        EXPECT_EQ(BWXmlUtil::GetAttributeUInt64(r, "v", 3), c.asU64) << c.xml;
    }
}

TEST(BWXmlUtil, RapidNamesValuesAndCase)
{
    RapidDoc d("<Window id=\"w1\" Name=\"n\"><Text><![CDATA[<b>hi</b>]]></Text><N> 42 </N><E/></Window>");
    ASSERT_TRUE(d.ok);
    const BWXmlUtil::Element* w = d.root();
    EXPECT_STREQ(BWXmlUtil::GetElementName(w), "Window");
    EXPECT_STREQ(BWXmlUtil::GetElementName(nullptr), "");
    EXPECT_STREQ(BWXmlUtil::GetAttribute(w, "id"), "w1");
    EXPECT_STREQ(BWXmlUtil::GetAttribute(w, "ID"), "");
    EXPECT_STREQ(BWXmlUtil::GetAttribute(w, ""), "");
    // The cast picks the RapidXML overload; a bare nullptr would fit the tinyxml2 one as well.
    EXPECT_STREQ(BWXmlUtil::GetAttribute(static_cast<const BWXmlUtil::Element*>(nullptr), "id"), "");
    // Inside CDATA the markup is plain characters, so the b tags come back as text and not as a
    // child element.
    EXPECT_STREQ(BWXmlUtil::GetElementValue(w->first_node("Text")), "<b>hi</b>");
    EXPECT_EQ(BWXmlUtil::GetElementInt(w->first_node("N"), -1), 42);
    EXPECT_EQ(BWXmlUtil::GetElementUInt(w->first_node("N"), 0), 42u);
    EXPECT_EQ(BWXmlUtil::GetElementInt(w->first_node("E"), -1), -1);
    EXPECT_EQ(BWXmlUtil::GetElementInt(static_cast<const BWXmlUtil::Element*>(nullptr), -5), -5);
    // 77 is a marker: type codes 6 and 0 and a null target are refused, and the check at the end
    // shows that no call wrote to it.
    int out = 77;
    EXPECT_FALSE(BWXmlUtil::GetAttributeValue(w, "id", 6, &out));
    EXPECT_FALSE(BWXmlUtil::GetAttributeValue(w, "id", 0, &out));
    EXPECT_FALSE(BWXmlUtil::GetAttributeValue(w, "id", BWXmlUtil::TYPE_INT32, nullptr));
    EXPECT_TRUE(BWXmlUtil::GetAttributeValue(w, "id", BWXmlUtil::TYPE_INT32, &out));
    EXPECT_EQ(out, 77); // no number: the scan leaves the value as it was
}

TEST(BWXmlUtil, RapidSkipsByteOrderMark)
{
    RapidDoc plain("<Root a=\"1\"/>");
    RapidDoc bom("\xEF\xBB\xBF<Root a=\"1\"/>");
    ASSERT_TRUE(plain.ok);
    ASSERT_TRUE(bom.ok);
    EXPECT_STREQ(BWXmlUtil::GetElementName(bom.root()), "Root");
    EXPECT_EQ(BWXmlUtil::GetAttributeInt(bom.root(), "a", 0), 1);
}

TEST(BWXmlUtil, TruncatedDocumentsAreLoggedErrors)
{
    const std::string full = "<!-- c --><Root a=\"1\" b='2'><Child x=\"&amp;\"><![CDATA[data]]></Child><?pi x?></Root>";
    // Every cut inside the root element (a leading comment alone is a complete, empty document).
    for (size_t len = full.find('<', 1) + 1; len < full.size(); ++len) {
        std::string part = full.substr(0, len);
        testing::internal::CaptureStdout();
        RapidDoc d(part);
        tinyxml2::XMLDocument tiny;
        bool tinyOk = BWXmlUtil::ParseXml(&tiny, part.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(d.ok) << part;
        EXPECT_FALSE(tinyOk) << part;
        EXPECT_NE(out.find("[ERROR] "), std::string::npos);
        EXPECT_NE(out.find(" -- XML Buffer Parse Error.! "), std::string::npos) << part;
        EXPECT_NE(out.find(" -- XML Buffer Parse Error. Description : "), std::string::npos) << part;
    }
    // The uncut text parses, so the failures above come from the cuts and not from the document.
    RapidDoc whole(full);
    EXPECT_TRUE(whole.ok);
}

TEST(BWXmlUtil, TinyErrorTextAndNullText)
{
    tinyxml2::XMLDocument doc;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(BWXmlUtil::ParseXml(&doc, ""));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("XML Buffer Parse Error. Description : XML_ERROR_EMPTY_DOCUMENT, "), std::string::npos) << out;
    EXPECT_NE(out.find("; Error ID : 13."), std::string::npos) << out;
    EXPECT_FALSE(BWXmlUtil::ParseXml(&doc, nullptr));
    BWXmlUtil::Document rdoc;
    EXPECT_FALSE(BWXmlUtil::ParseXml(&rdoc, nullptr));
}

TEST(BWXmlUtil, TinyCopiesTextAndReadsElementText)
{
    std::string text = "<r><n>-3</n><u>8</u><s>abc</s><e/></r>";
    tinyxml2::XMLDocument doc;
    ASSERT_TRUE(BWXmlUtil::ParseXml(&doc, text.c_str()));
    // Same length, so the string's storage is overwritten where it stands; a document still
    // pointing into it would now read x characters.
    text.assign(text.size(), 'x');
    const tinyxml2::XMLElement* r = doc.RootElement();
    EXPECT_EQ(BWXmlUtil::GetElementInt(r->FirstChildElement("n"), 1), -3);
    EXPECT_EQ(BWXmlUtil::GetElementUInt(r->FirstChildElement("u"), 1), 8u);
    // Text that is not a number gives 0, but the empty element below gives the default, 1.
    EXPECT_EQ(BWXmlUtil::GetElementInt(r->FirstChildElement("s"), 1), 0);
    EXPECT_EQ(BWXmlUtil::GetElementInt(r->FirstChildElement("e"), 1), 1);
    EXPECT_STREQ(BWXmlUtil::GetAttribute(r, "none"), "");
}

TEST(BWXmlUtil, SharedInstanceComesBack)
{
    BWXmlUtil* a = BWXmlUtil::GetInstance();
    EXPECT_EQ(a, BWXmlUtil::GetInstance());
    BWXmlUtil::DestroyInstance();
    // Checks only for non-null: the new object may land at the old address, so comparing it with
    // the first pointer would prove nothing.
    EXPECT_NE(BWXmlUtil::GetInstance(), nullptr);
    BWXmlUtil::DestroyInstance();
}

namespace {

// Builds depth panels inside one another around the given text: depth 2 with "x" gives two opening
// tags, x, then two closing tags.
std::string nestedPanels(int depth, const std::string& inside = "")
{
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<Panel name=\"p\">";
    xml += inside;
    for (int i = 0; i < depth; ++i)
        xml += "</Panel>";
    return xml;
}

} // namespace

TEST(BWXmlUtil, RapidDocumentsNestedDeeperThanTheBoundAreRefused)
{
    struct Case {
        const char* what;
        std::string xml;
        bool ok;
    };
    // Material that could mislead a level counter: tags within a comment and a CDATA section, and
    // a bracket or slash within quotes. The two leaves are siblings, so together they add one
    // level, which is why the last case uses kMaxDepth - 1 panels to land exactly on the bound.
    const std::string noise = "<!-- <a><b><c> --><![CDATA[<x><y>]]><leaf v=\"a>b\"/><leaf v='/'></leaf>";
    // An opening panel tag is 16 characters long. Cutting at 60000 * 15 = 900000 therefore leaves
    // 56250 opening tags and no closing one, and (kMaxDepth + 1) * 16 keeps exactly the opening
    // tags.
    const Case cases[] = {
        {"at the bound", nestedPanels(BWXmlUtil::kMaxDepth), true},
        {"past it", nestedPanels(BWXmlUtil::kMaxDepth + 1), false},
        {"sixty thousand panels", nestedPanels(60000), false},
        {"unclosed", nestedPanels(60000).substr(0, 60000 * 15), false},
        {"one tag past the bound, unclosed",
         nestedPanels(BWXmlUtil::kMaxDepth + 1).substr(0, (BWXmlUtil::kMaxDepth + 1) * 16), false},
        {"comments, sections and attributes count no levels",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ELEMENT r ANY>]>" + nestedPanels(BWXmlUtil::kMaxDepth - 1, noise),
         true},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        RapidDoc d(c.xml);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(d.ok, c.ok) << c.what;
        if (!c.ok) {
            // A refused document has no nodes, and the message names the depth even where the text
            // is also unclosed.
            EXPECT_EQ(d.root(), nullptr) << c.what;
            EXPECT_NE(out.find("XML Buffer Parse Error. Description : The document is nested deeper than 256 levels."),
                      std::string::npos)
                << c.what << out;
        }
    }
}

// The getters resume a search where the last one on the same element ended: in any order of
// names, with missing names, names sharing a length and a first letter, a name written twice (the
// first is the one found), two elements read in turn and a document parsed again into the same
// place, each lookup answers what RapidXML's own first_attribute finds.
TEST(BWXmlUtil, RapidAttributeLookupsInAnyOrderFindTheFirstOfTheName)
{
    // The name bb appears twice, so its answer must stay 2 and never 5, wherever the previous
    // search ended; ab, bb and ba share their length.
    const std::string xml = "<r><e a=\"1\" bb=\"2\" ab=\"3\" ccc=\"4\" bb=\"5\" d=\"6\" ba=\"7\"/>"
                            "<f ccc=\"8\" a=\"9\"/></r>";
    const std::vector<std::vector<const char*>> orders = {
        { "a", "bb", "ab", "ccc", "bb", "d", "ba" },
        { "ba", "d", "bb", "ccc", "ab", "bb", "a" },
        { "d", "zz", "a", "b", "bb", "x", "ccc", "ba", "ab", "aa", "bab" },
        { "ccc", "ccc", "a", "a", "ba", "bb", "bb" },
    };
    // The first document is destroyed at the end of its pass, so a remembered position must not
    // carry over into the second.
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass parses the same text into a document at the same address.
        RapidDoc d(xml);
        ASSERT_TRUE(d.ok);
        const BWXmlUtil::Element* e = d.root()->first_node("e");
        const BWXmlUtil::Element* f = d.root()->first_node("f");
        // Compares text and number with RapidXML's own search; a missing name must give an empty
        // string and -1.
        auto check = [](const BWXmlUtil::Element* element, const char* name) {
            const rapidxml::xml_attribute<char>* first = element->first_attribute(name);
            EXPECT_STREQ(first ? first->value() : "", BWXmlUtil::GetAttribute(element, name))
                << element->name() << " " << name;
            EXPECT_EQ(first ? std::atoi(first->value()) : -1, BWXmlUtil::GetAttributeInt(element, name, -1))
                << element->name() << " " << name;
        };
        for (const auto& order : orders) {
            // One element's names in a row, then the two elements in turn.
            for (const BWXmlUtil::Element* element : { e, f }) {
                for (const char* name : order) {
                    check(element, name);
                }
            }
            for (const char* name : order) {
                // Going back to e after f shows that a position is not used for the wrong element:
                // ccc must give 4, 8, then 4.
                for (const BWXmlUtil::Element* element : { e, f, e }) {
                    check(element, name);
                }
            }
        }
    }
}
