// Mark-up parsing: the element tree, glyph units, attribute reading and the escapes for outside text.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "BWRichParser.h"

using namespace ember::brightwork;

namespace {

// Feeds short mark-up texts to the parser and compares the element trees that come back. The parse
// helper runs a parser, keeps the roots in a Parsed, which owns them, and uses this function to
// gather the glyphs in document order. Tests then check the gathered text, or reach single
// elements through child() to read their flags and attributes.
void collect(const BWRichElement* e, std::u16string& glyphs)
{
    if (e->IsGlyph()) {
        glyphs += static_cast<char16_t>(static_cast<const BWRichGlyph*>(e)->GetCharacter());
    }
    // An element without a child list returns null here, so the test is needed before walking it.
    if (e->GetChildren()) {
        for (const BWRichElement* child : *e->GetChildren()) {
            collect(child, glyphs);
        }
    }
}

// Owns the parsed trees: the destructor deletes the roots, and the children are left to them. It
// is passed by reference, since a copy would delete the same roots a second time.
struct Parsed
{
    bool ok = false;
    std::vector<BWRichElement*> roots;
    std::u16string glyphs;
    ~Parsed()
    {
        for (BWRichElement* root : roots) {
            delete root;
        }
    }
};

void parse(const char* text, Parsed& out)
{
    // The parser ends with this function while the tree is read afterwards, so elements must not
    // depend on the parser that made them.
    BWRichParser parser;
    out.ok = parser.Parse(text, out.roots);
    for (const BWRichElement* root : out.roots) {
        collect(root, out.glyphs);
    }
}

const BWRichElement* child(const Parsed& p, size_t i)
{
    // The first root must exist and have a child list. at() throws for a missing index, which
    // fails the test instead of reading past the end.
    return (*p.roots.at(0)->GetChildren()).at(i);
}

} // namespace

// Malformed mark-up such as "a<b" still parses with success, but gives the error message as its
// text. A blank between two elements is dropped, while one that follows text is kept. Glyphs are
// 16-bit units, so U+1F600 keeps only its low half, 0xF600.
TEST(BWRichParser, GlyphTable)
{
    struct Case
    {
        const char* text;
        std::u16string glyphs;
    } cases[] = {
        {"abc", u"abc"},
        {"a<b", u"String Format Error!"},
        {"a&amp;b", u"a&b"},
        {"<![CDATA[a<b]]>", u"a<b"},
        {"<b>x</b> <i>y</i>", u"xy"},
        {"a <b>x</b>", u"a x"},
        {"a\nb", u"a\nb"},
        {"\xF0\x9F\x98\x80", std::u16string(1, char16_t(0xF600))},
        {"\xE4\xB8\xAD" "a", u"\u4e2da"},
        {"<b>1</b><i>2</i><u>3</u><what x=\"1\">4</what>", u"1234"},
        {"a<br>b</br>c<br/>d", u"abcd"},
        {"&#65;&lt;", u"A<"},
    };
    for (const auto& c : cases) {
        Parsed p;
        parse(c.text, p);
        EXPECT_TRUE(p.ok) << c.text;
        ASSERT_EQ(p.roots.size(), 1u) << c.text;
        EXPECT_TRUE(p.roots[0]->IsRoot());
        EXPECT_EQ(p.glyphs, c.glyphs) << c.text;
    }
}

// Null and empty texts are the failing input: Parse returns false and adds no root, unlike
// malformed text, which yields a root holding the message.
TEST(BWRichParser, EmptyTextParsesNothing)
{
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        Parsed p;
        parse(text, p);
        EXPECT_FALSE(p.ok);
        EXPECT_TRUE(p.roots.empty());
    }
}

TEST(BWRichParser, ElementKindsAndFlags)
{
    Parsed p;
    parse("<font>a</font><img src=\"x\"/><ani/><br/><what>\xE4\xB8\xAD</what>b ", p);
    ASSERT_TRUE(p.ok);
    // The seven are font, img, ani, br, what, 'b' and the trailing space. The 'a' and the wide
    // character are children of their own elements and do not count here.
    ASSERT_EQ(p.roots[0]->GetChildren()->size(), 7u);
    EXPECT_TRUE(child(p, 0)->IsStyleScope());
    EXPECT_TRUE(child(p, 1)->HasPointMetrics());
    EXPECT_TRUE(child(p, 1)->IsDrawable());
    EXPECT_TRUE(child(p, 2)->IsBatched());
    EXPECT_TRUE(child(p, 3)->IsLineBreak());
    EXPECT_TRUE(child(p, 3)->IsDrawable());
    EXPECT_FALSE(child(p, 3)->IsBatched());
    // typeid asks for exactly this class; a dynamic_cast would accept a derived one too. The
    // unknown tag still keeps its content, read on the next line.
    EXPECT_EQ(typeid(*child(p, 4)), typeid(BWRichNotSupport));
    const BWRichGlyph* wide = static_cast<const BWRichGlyph*>((*child(p, 4)->GetChildren())[0]);
    EXPECT_TRUE(wide->IsWide());
    EXPECT_TRUE(wide->IsBreakable());
    const BWRichGlyph* space = static_cast<const BWRichGlyph*>(child(p, 6));
    EXPECT_TRUE(space->IsSpace());
    EXPECT_FALSE(space->IsBreakable());
    EXPECT_EQ(child(p, 0)->GetParent(), p.roots[0]);

    struct Wide
    {
        uint16_t c;
        // The values sit on the edges: 0x1100 begins a wide range, 0x9FA5 ends one and 0xFFEF ends
        // another. 0x4DBF is narrow although 0x3000 below it is wide, so the ranges have gaps.
        bool wide;
    } wides[] = {{0x10FF, false}, {0x1100, true}, {0x9FA5, true}, {0x9FA6, false}, {0xFFEF, true}, {0xFFF0, false},
                 {0x3000, true}, {0x4DBF, false}, {'a', false}};
    for (const auto& w : wides) {
        EXPECT_EQ(BWRichGlyph::IsWideCharacter(w.c), w.wide) << w.c;
    }
}

// The defaults depend on whether the tag has attributes at all. A bare font tag gives size 18 and
// opaque white. With an attribute present, a missing size reads as kBWRichNoSize and a missing
// colour as 0. A size that is present but empty or unreadable gives 18, and such a colour gives 0.
// Six colour digits leave the alpha at 0, and "-1" becomes the largest unsigned value.
TEST(BWRichParser, FontAttributes)
{
    struct Case
    {
        const char* text;
        std::string name;
        unsigned size;
        uint32_t color;
        std::string id;
    } cases[] = {
        {"<font>a</font>", "", 18, 0xFFFFFFFF, ""},
        {"<font name=\"f.ttf\" size=\"20\" color=\"FFFF0000\">a</font>", "f.ttf", 20, 0xFFFF0000, ""},
        {"<font color=\"ff00ff00\">a</font>", "", kBWRichNoSize, 0xFF00FF00, ""},
        {"<font color=\"00FF00\">a</font>", "", kBWRichNoSize, 0x0000FF00, ""},
        {"<font size=\"abc\" color=\"zz\">a</font>", "", 18, 0, ""},
        {"<font size=\"\" color=\"\" name=\"\">a</font>", "", 18, 0, ""},
        {"<font id=\"q\">a</font>", "", kBWRichNoSize, 0, "q"},
        {"<font size=\"-1\">a</font>", "", 4294967295u, 0, ""},
    };
    for (const auto& c : cases) {
        Parsed p;
        parse(c.text, p);
        ASSERT_TRUE(p.ok) << c.text;
        const BWRichFont* font = dynamic_cast<const BWRichFont*>(child(p, 0));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetFontName(), c.name) << c.text;
        EXPECT_EQ(font->GetSize(), c.size) << c.text;
        EXPECT_EQ(font->GetColor(), c.color) << c.text;
        EXPECT_EQ(font->GetId(), c.id) << c.text;
    }
}

TEST(BWRichParser, ImageAttributes)
{
    struct Case
    {
        const char* text;
        int32_t ox, oy, w, h;
        float scale;
    } cases[] = {
        {"<img src=\"v\" pos=\"0,-2\" scale=\"0.8\"/>", 0, -2, 0, 0, 0.8f},
        {"<img src=\"v\" pos=\"3\" size=\"10.9,20\"/>", 3, 3, 10, 20, 0.0f},
        {"<img src=\"v\" scale=\"1.5,4\" pos=\"-1.7,x\"/>", -1, 0, 0, 0, 1.5f},
        {"<img src=\"\" pos=\"\" size=\"\" scale=\"\"/>", 0, 0, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        Parsed p;
        parse(c.text, p);
        ASSERT_TRUE(p.ok) << c.text;
        const BWRichImage* image = dynamic_cast<const BWRichImage*>(child(p, 0));
        ASSERT_NE(image, nullptr);
        const BWRichMetrics& m = image->GetMetrics();
        EXPECT_EQ(m.offsetX, c.ox) << c.text;
        EXPECT_EQ(m.offsetY, c.oy) << c.text;
        EXPECT_EQ(m.width, c.w) << c.text;
        EXPECT_EQ(m.height, c.h) << c.text;
        EXPECT_FLOAT_EQ(image->GetScaleX(), c.scale) << c.text;
        EXPECT_FLOAT_EQ(image->GetScaleY(), c.scale) << c.text;
    }
}

TEST(BWRichParser, EscapedOutsideTextAddsNoTags)
{
    const std::string hostile[] = {"a<b>&c", "]]><font color=\"FF000000\">x", "x]]]>y]]>", "\"'<>&"};
    for (const std::string& name : hostile) {
        std::u16string expected;
        for (char c : name) {
            // One unit per byte is right because the names are plain ASCII.
            expected += static_cast<char16_t>(c);
        }
        for (int mode = 0; mode < 2; ++mode) {
            // The same name goes in by both routes: as escaped text, and inside a CDATA section,
            // where a "]]>" in the name would otherwise end the section early.
            std::string text = mode == 0 ? "<font size=\"20\">" + BWRichParser::EscapeText(name) + "</font>"
                                         : "<font size=\"20\"><![CDATA[" + BWRichParser::EscapeCData(name) +
                                               "]]></font>";
            Parsed p;
            parse(text.c_str(), p);
            ASSERT_TRUE(p.ok) << text;
            EXPECT_EQ(p.glyphs, expected) << text;
            // If part of a name were taken as a tag or closed the font element, the root would
            // have more than this one child or the glyphs above would differ.
            ASSERT_EQ(p.roots[0]->GetChildren()->size(), 1u) << text;
        }
    }
}
