// The web view's HTML-to-text pass: paragraphs from blocks and breaks, white space, entities,
// hidden elements, links resolved and limited to http(s), and character sets through iconv.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIWebPageText.h"

using namespace ember;

namespace {

// Paragraphs as lines, links as [text](href).
std::string render(const std::string& html, const std::string& type = "text/html",
                   const std::string& base = "http://h.test/dir/page.html?q=1")
{
    // Each paragraph ends in a bar, even an empty one, so "a<br>b<br><br>c" comes out as "a|b||c|"
    // and a page without paragraphs gives an empty string. A run with no href is printed bare,
    // which is how a dropped link shows.
    std::string out;
    for (const UIWebParagraph& p : UIWebPageText::fromHTML(html, type, base)) {
        for (const UIWebTextRun& r : p.runs) {
            out += r.href.empty() ? r.text : "[" + r.text + "](" + r.href + ")";
        }
        out += "|";
    }
    return out;
}

} // namespace

TEST(WebPageText, BlocksBreaksSpacesAndHiddenElements)
{
    // Two neighbouring blocks make no empty paragraph between them, but the second of two breaks
    // does. Inside pre the double space stays and the newline starts a new paragraph. The "<p>" in
    // the script's string must not open a paragraph, and a "<" followed by a space is plain text.
    struct Case { const char* html; const char* want; };
    const Case cases[] = {
        { "<p>One</p><p>Two</p>", "One|Two|" },
        { "a<br>b<br><br>c", "a|b||c|" },
        { "<div>  lots \n of\t space  </div>", "lots of space|" },
        { "<pre>x  y\nz</pre>", "x  y|z|" },
        { "<html><head><title>T</title><style>p{}</style></head><body>Shown<script>var x = '<p>';</script></body></html>",
          "Shown|" },
        { "<!-- <p>no</p> -->yes", "yes|" },
        { "<form>Name <input name=n><select><option>A</option></select></form>", "Name|" },
        { "<ul><li>1</li><li>2</li></ul>", "1|2|" },
        { "<img src=x.png alt=pic>text", "text|" },
        { "a < b", "a < b|" },
        { "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render(c.html), c.want) << c.html;
    }
}

TEST(WebPageText, EntitiesAreDecodedAndBrokenOnesKept)
{
    // Numbers that are no valid character (zero, a surrogate, anything above 0x10FFFF) become
    // U+FFFD, while unknown names and a lone ampersand stay as typed. The literal before "b" is
    // split because b is a hex digit and would otherwise join the \xA0 escape.
    struct Case { const char* in; const char* want; };
    const Case cases[] = {
        { "&lt;b&gt; &amp; &quot;q&quot; &#39;", "<b> & \"q\" '" },
        { "&#x4E2D;&#25991;", "\xE4\xB8\xAD\xE6\x96\x87" },
        { "caf&eacute; &unknown; & alone", "caf&eacute; &unknown; & alone" },
        { "&#0; &#xD800; &#x110000;", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD" },
        { "a&nbsp;b", "a\xC2\xA0" "b" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIWebPageText::decodeEntities(c.in), c.want) << c.in;
    }
}

TEST(WebPageText, LinksResolveAgainstThePageAndOnlyTheWebsTwoSchemesCount)
{
    // The base carries a port, a query and a fragment so that the cases show which parts survive:
    // "next.html" replaces everything after the last slash, "?p=2" keeps the path, and
    // "//other.test/x" takes over only the scheme. An empty result means no link.
    const std::string base = "http://h.test:8080/dir/page.html?q=1#top";
    struct Case { const char* href; const char* want; };
    const Case cases[] = {
        { "next.html", "http://h.test:8080/dir/next.html" },
        { "/root", "http://h.test:8080/root" },
        { "//other.test/x", "http://other.test/x" },
        { "?p=2", "http://h.test:8080/dir/page.html?p=2" },
        { "https://s.test/a", "https://s.test/a" },
        { "  HTTP://up.test/  ", "HTTP://up.test/" },
        { "file:///etc/passwd", "" },
        { "javascript:alert(1)", "" },
        { "mailto:a@b", "" },
        { "#frag", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIWebPageText::resolveLink(base, c.href), c.want) << c.href;
    }
    // A page read from a file has no web base: its relative links are plain text.
    EXPECT_EQ(UIWebPageText::resolveLink("file:///res/", "a.html"), "");
    EXPECT_EQ(render("Go <a href=\"next.html\">on &amp; on</a> now"),
              "Go [on & on](http://h.test/dir/next.html) now|");
    // A refused link loses its address but keeps its words, so the text joins the paragraph
    // without brackets.
    EXPECT_EQ(render("<a href='file:///x'>local</a>"), "local|");
}

TEST(WebPageText, CharsetFromTheHeaderOrTheMetaTagThroughIconv)
{
    // "café" in Latin-1, "中文" in GB2312.
    EXPECT_EQ(render("caf\xE9", "text/html; charset=ISO-8859-1"), "caf\xC3\xA9|");
    EXPECT_EQ(render("<meta charset=\"gb2312\"><p>\xD6\xD0\xCE\xC4</p>", "text/html"),
              "\xE4\xB8\xAD\xE6\x96\x87|");
    // Bytes 0x93 and 0x94 are curly quotes in windows-1252 but control characters in ISO-8859-1,
    // so this case tells the two sets apart.
    EXPECT_EQ(render("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\x93q\x94"),
              "\xE2\x80\x9Cq\xE2\x80\x9D|");
    // No charset and broken UTF-8, or an unknown charset: the bad bytes become U+FFFD.
    EXPECT_EQ(render("a\xFF" "b"), "a\xEF\xBF\xBD" "b|");
    // Both bytes of the overlong pair C0 AF are replaced separately, hence two U+FFFD.
    EXPECT_EQ(render("a\xC0\xAF", "text/html; charset=no-such-set"), "a\xEF\xBF\xBD\xEF\xBF\xBD|");
}

TEST(WebPageText, VeryLongPagesAreCut)
{
    // One-byte letters make the cut exact: of kMaxTextBytes + 1000 letters the first kMaxTextBytes
    // remain, and the paragraph that follows is dropped altogether, which leaves one.
    std::string html = "<p>" + std::string(UIWebPageText::kMaxTextBytes + 1000, 'x') + "</p><p>after</p>";
    std::vector<UIWebParagraph> p = UIWebPageText::fromHTML(html, "text/html", "");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].runs[0].text.size(), UIWebPageText::kMaxTextBytes);
}
