/*
 * Turns the bytes of an HTML page into paragraphs of text runs, each run carrying its link address
 * or none. fromHTML asks charsetOf for the character set, has toUTF8 convert the bytes, then walks
 * the result once, tag by tag. Text goes through decodeEntities into a Builder, which collapses
 * white space and writes paragraphs into the caller's vector, while addresses of open links wait
 * on a stack after resolveLink has made them absolute. Nothing is kept between calls except
 * constant tables, so calls do not affect each other.
 */
#include "UIWebPageText.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

NS_EM_BEGIN

namespace {

const char* const kReplacement = "\xEF\xBF\xBD";

// The length stays the same, so a position found in the lowered copy also holds in the original;
// attribute and fromHTML count on that. The cast to unsigned char matters because tolower is
// undefined for negative values.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Encodes by range: 0x20AC falls below 0x10000 and becomes the three bytes E2 82 AC.
void appendCodePoint(std::string& out, uint32_t cp)
{
    // Zero, surrogate halves and values past the Unicode range become the replacement character,
    // so a reference such as &#0; or &#xD800; still leaves a visible mark.
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        out += kReplacement;
    } else if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Well-formed UTF-8 only: every broken sequence becomes U+FFFD.
std::string sanitizeUTF8(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length. Stray continuation bytes, C0 and C1 (which could only
        // start overlong forms) and anything above F4 give 0 and count as broken.
        size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >> 4) == 0xE ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
        bool ok = n > 0 && i + n <= s.size();
        uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; ok && k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            ok = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Correct bit patterns can still spell a forbidden value: overlong forms, surrogates or
        // values past 0x10FFFF. Two-byte forms need no check, since a lead of C2 or more gives at
        // least 0x80.
        if (ok && ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))) {
            ok = false;
        }
        if (!ok) {
            out += kReplacement;
            // Just one byte is skipped, so a good character after a broken lead survives: E2 41
            // gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.append(s, i, n);
        i += n;
    }
    return out;
}

struct Entity
{
    const char* name;
    uint32_t cp;
};

// Names are compared exactly, case included. A name that is not listed stays in the text as it was
// written.
const Entity kEntities[] = {
    { "amp", '&' },      { "lt", '<' },       { "gt", '>' },       { "quot", '"' },     { "apos", '\'' },
    { "nbsp", 0xA0 },    { "copy", 0xA9 },    { "reg", 0xAE },     { "trade", 0x2122 }, { "hellip", 0x2026 },
    { "mdash", 0x2014 }, { "ndash", 0x2013 }, { "lsquo", 0x2018 }, { "rsquo", 0x2019 }, { "ldquo", 0x201C },
    { "rdquo", 0x201D }, { "middot", 0xB7 },  { "bull", 0x2022 },  { "euro", 0x20AC },  { "laquo", 0xAB },
    { "raquo", 0xBB },   { "times", 0xD7 },   { "yen", 0xA5 },     { "deg", 0xB0 },
};

// Elements whose content is never shown.
const std::set<std::string>& hiddenElements()
{
    // Built once on first use; C++ makes that initialisation thread-safe, and the set is constant
    // afterwards.
    static const std::set<std::string> s = { "script", "style", "head", "title", "template", "noscript",
                                             "select", "textarea", "svg", "object", "iframe", "button" };
    return s;
}

// Elements that start and end a paragraph.
const std::set<std::string>& blockElements()
{
    // `br` is absent because it must break even an empty paragraph, which fromHTML handles apart.
    // Table cells are absent too, so the cells of one row share a paragraph.
    static const std::set<std::string> s = { "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "ul", "ol",
                                             "dl", "dt", "dd", "tr", "table", "hr", "blockquote", "pre",
                                             "section", "article", "header", "footer", "nav", "aside", "main",
                                             "form", "fieldset", "address", "figure", "figcaption", "center",
                                             "body", "html", "caption" };
    return s;
}

// Value of the attribute in a tag's text ("a href='x'"), entities decoded; empty when absent.
std::string attribute(const std::string& tag, const char* name)
{
    // The lowered copy serves the search; the value itself is cut from `tag`, so an address keeps
    // its case.
    std::string low = lower(tag);
    size_t n = std::strlen(name);
    size_t pos = 0;
    while ((pos = low.find(name, pos)) != std::string::npos) {
        // White space must come before the name, or "data-href" would pass for "href".
        bool startOk = pos > 0 && std::isspace(static_cast<unsigned char>(low[pos - 1]));
        size_t p = pos + n;
        while (p < low.size() && std::isspace(static_cast<unsigned char>(low[p]))) {
            ++p;
        }
        // An equals sign must follow the name. In `a hreflang="en" href="x"` the first match is
        // followed by "l", so the search moves on to the second.
        if (!startOk || p >= low.size() || low[p] != '=') {
            pos += n;
            continue;
        }
        ++p;
        while (p < low.size() && std::isspace(static_cast<unsigned char>(low[p]))) {
            ++p;
        }
        if (p >= tag.size()) {
            return std::string();
        }
        std::string value;
        if (tag[p] == '"' || tag[p] == '\'') {
            // With no closing quote, the value is the rest of the tag.
            size_t end = tag.find(tag[p], p + 1);
            value = tag.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1);
        } else {
            size_t end = p;
            while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') {
                ++end;
            }
            value = tag.substr(p, end - p);
        }
        return UIWebPageText::decodeEntities(value);
    }
    return std::string();
}

// Gathers characters into the current paragraph and hands it over at each break. The vector is
// held by reference and must outlive the builder, and finish() must follow the last text or an
// open paragraph is lost.
class Builder
{
public:
    explicit Builder(std::vector<UIWebParagraph>& out) : m_out(out) {}

    void text(const std::string& t, bool pre, const std::string& href)
    {
        for (char c : t) {
            // Checked before each byte, so the total can pass the limit by one when a held-back
            // space goes in with its character. Breaks are not stopped by the limit.
            if (m_bytes >= UIWebPageText::kMaxTextBytes) {
                return;
            }
            // A forced break keeps the blank lines of preformatted text as empty paragraphs.
            if (pre && c == '\n') {
                breakLine(true);
                continue;
            }
            bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
            if (space && !pre) {
                // White space is noted here and written when a visible character follows. Runs of
                // it thus shrink to one space, even across separate text() calls, and none remains
                // at the start or end of a paragraph.
                m_pendingSpace = true;
                continue;
            }
            if (m_pendingSpace && m_open) {
                // A space between a link and plain text belongs to neither.
                add(" ", m_spaceHref == href ? href : std::string());
            }
            m_pendingSpace = false;
            // In `pre`, tabs and other white space each become one plain space, without
            // collapsing.
            add(std::string(1, space ? ' ' : c), href);
            m_spaceHref = href;
        }
    }
    // A block edge: ends the paragraph when it has text. `always` (br) ends it even when empty.
    void breakLine(bool always)
    {
        m_pendingSpace = false;
        // Nested edges such as `<div><p>` add no empty paragraphs, because nothing is open at the
        // second one. After text, `<br><br>` ends the paragraph and then adds an empty one.
        if (m_open || always) {
            m_out.push_back(m_current);
            m_current = UIWebParagraph();
        }
        m_open = false;
    }
    void finish() { breakLine(false); }

private:
    void add(const std::string& s, const std::string& href)
    {
        // A new run starts just where the link changes, so tags such as `b` do not split the text.
        if (m_current.runs.empty() || m_current.runs.back().href != href) {
            m_current.runs.push_back({ std::string(), href });
        }
        m_current.runs.back().text += s;
        m_bytes += s.size();
        m_open = true;
    }

    std::vector<UIWebParagraph>& m_out;
    UIWebParagraph m_current;
    std::string m_spaceHref;
    // Counts over the whole page and is not reset between paragraphs.
    size_t m_bytes = 0;
    bool m_open = false;
    bool m_pendingSpace = false;
};

} // namespace

// One pass from left to right; decoded output is not read again, so "&amp;lt;" gives "&lt;" and
// not "<".
std::string UIWebPageText::decodeEntities(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        size_t semi = s.find(';', i + 1);
        // The semicolon must be at most 12 bytes on, so a bare "&" in a sentence is not paired
        // with a distant one.
        if (semi == std::string::npos || semi - i > 12) {
            out += '&';
            continue;
        }
        std::string name = s.substr(i + 1, semi - i - 1);
        bool done = false;
        if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string digits = name.substr(hex ? 2 : 1);
            // Eight digits at most keep the value within 32 bits in both bases. The digit test is
            // needed because strtoul would also take signs and leading spaces.
            bool ok = !digits.empty() && digits.size() <= 8 &&
                      std::all_of(digits.begin(), digits.end(), [hex](unsigned char c) {
                          return hex ? std::isxdigit(c) != 0 : std::isdigit(c) != 0;
                      });
            if (ok) {
                appendCodePoint(out, uint32_t(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10)));
                done = true;
            }
        } else {
            for (const Entity& e : kEntities) {
                if (name == e.name) {
                    appendCodePoint(out, e.cp);
                    done = true;
                    break;
                }
            }
        }
        if (done) {
            // The loop's own increment then steps past the semicolon.
            i = semi;
        } else {
            // Only the "&" is written; the rest of the name follows as ordinary text, leaving
            // "&foo;" unchanged.
            out += '&';
        }
    }
    return out;
}

// The Content-Type header wins over the page's own meta tags. The result is in lower case, and
// empty when neither names a charset.
std::string UIWebPageText::charsetOf(const std::string& contentType, const std::string& bytes)
{
    auto fromParam = [](const std::string& text) {
        std::string low = lower(text);
        size_t p = low.find("charset");
        if (p == std::string::npos) {
            return std::string();
        }
        p = low.find('=', p);
        if (p == std::string::npos) {
            return std::string();
        }
        ++p;
        // Opening quotes are skipped, so `charset="ISO-8859-1"` gives iso-8859-1; the closing
        // quote ends the name below.
        while (p < low.size() && (std::isspace(static_cast<unsigned char>(low[p])) || low[p] == '"' || low[p] == '\'')) {
            ++p;
        }
        size_t end = p;
        while (end < low.size() && (std::isalnum(static_cast<unsigned char>(low[end])) || low[end] == '-' ||
                                    low[end] == '_' || low[end] == ':' || low[end] == '.')) {
            ++end;
        }
        return low.substr(p, end - p);
    };
    std::string c = fromParam(contentType);
    if (!c.empty()) {
        return c;
    }
    // <meta charset="x"> or <meta http-equiv content="text/html; charset=x"> near the top.
    std::string head = lower(bytes.substr(0, 2048));
    size_t meta = 0;
    while ((meta = head.find("<meta", meta)) != std::string::npos) {
        size_t end = head.find('>', meta);
        std::string tag = head.substr(meta, end == std::string::npos ? std::string::npos : end - meta);
        c = fromParam(tag);
        if (!c.empty()) {
            return c;
        }
        // Steps over "<meta" itself, so the next search cannot find the same tag.
        meta += 5;
    }
    return std::string();
}

std::string UIWebPageText::toUTF8(const std::string& bytes, const std::string& charset)
{
    std::string cs = lower(charset);
    // ASCII is a subset of UTF-8, so these names need no conversion, just the check.
    if (cs.empty() || cs == "utf-8" || cs == "utf8" || cs == "us-ascii" || cs == "ascii") {
        return sanitizeUTF8(bytes);
    }
    iconv_t cd = iconv_open("UTF-8", cs.c_str());
    if (cd == iconv_t(-1)) {
        // An unknown charset: read as UTF-8, broken bytes replaced.
        return sanitizeUTF8(bytes);
    }
    std::string out;
    out.reserve(bytes.size() * 2);
    char buffer[4096];
    // iconv takes a non-const pointer but does not write to its input.
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof(buffer);
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        // Whatever was converted before an error is valid, so it is kept before the error is
        // looked at.
        out.append(buffer, size_t(o - buffer));
        if (r == size_t(-1)) {
            // The output buffer was full. iconv has already moved `in` forward, so the next round
            // goes on from there with an empty buffer.
            if (errno == E2BIG) {
                continue;
            }
            // A byte that does not convert (or a cut sequence at the end): one replacement, go on.
            out += kReplacement;
            // Skipping a byte guarantees progress; the iconv call with null arguments then puts a
            // stateful charset back into its initial state.
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return sanitizeUTF8(out);
}

bool UIWebPageText::isWebAddress(const std::string& url)
{
    std::string low = lower(url.substr(0, 8));
    // Tests the prefix alone, ignoring case; it does not ask for a host. Strings shorter than the
    // prefix compare unequal.
    return low.compare(0, 7, "http://") == 0 || low.compare(0, 8, "https://") == 0;
}

// Handles, in this order, fragments, addresses with a scheme, `//host`, `/path`, `?query` and
// plain relative paths. Dot segments such as "../" stay in the result as written.
std::string UIWebPageText::resolveLink(const std::string& base, const std::string& hrefIn)
{
    std::string href = hrefIn;
    // Surrounding white space is no part of an address.
    while (!href.empty() && std::isspace(static_cast<unsigned char>(href.front()))) {
        href.erase(href.begin());
    }
    while (!href.empty() && std::isspace(static_cast<unsigned char>(href.back()))) {
        href.pop_back();
    }
    // A jump within the page counts as no link.
    if (href.empty() || href[0] == '#') {
        return std::string();
    }
    size_t colon = href.find(':');
    size_t firstSep = href.find_first_of("/?#");
    // A colon marks a scheme only before the first "/", "?" or "#": "mailto:x" has one and is
    // refused, while "page?t=1:2" is relative.
    if (colon != std::string::npos && (firstSep == std::string::npos || colon < firstSep)) {
        // Absolute, with a scheme of its own: only the web's two.
        return isWebAddress(href) ? href : std::string();
    }
    if (!isWebAddress(base)) {
        return std::string();
    }
    // isWebAddress has just held for the base, so "://" is certain to be found.
    size_t schemeEnd = base.find("://") + 3;
    std::string scheme = base.substr(0, schemeEnd - 3);
    size_t pathStart = base.find_first_of("/?#", schemeEnd);
    std::string origin = base.substr(0, pathStart);
    // Must come before the single slash test, which would match this form as well.
    if (href.compare(0, 2, "//") == 0) {
        return scheme + ":" + href;
    }
    if (href[0] == '/') {
        return origin + href;
    }
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    // The query goes first, because a slash inside it would mislead the rfind below: with
    // "/a/b?x=/c" and "d" the result must be "/a/d".
    size_t cut = path.find_first_of("?#");
    if (cut != std::string::npos) {
        path = path.substr(0, cut);
    }
    // A base without a path, or with a query straight after the host, gets "/". From here on the
    // path starts with a slash, so rfind succeeds.
    if (path.empty() || path[0] != '/') {
        path = "/" + path;
    }
    if (href[0] == '?') {
        return origin + path + href;
    }
    return origin + path.substr(0, path.rfind('/') + 1) + href;
}

std::vector<UIWebParagraph> UIWebPageText::fromHTML(const std::string& bytes, const std::string& contentType,
                                                    const std::string& baseURL)
{
    const std::string html = toUTF8(bytes, charsetOf(contentType, bytes));
    std::vector<UIWebParagraph> out;
    Builder b(out);
    // Each opening `a` pushes an entry, even an empty one, so that its closing tag removes its own
    // and not that of an outer link.
    std::vector<std::string> links;
    int pre = 0;
    size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            size_t next = html.find('<', i);
            std::string chunk = html.substr(i, next == std::string::npos ? std::string::npos : next - i);
            // Decoded after the markup is split, so "&lt;b&gt;" shows as text and cannot become a
            // tag.
            b.text(decodeEntities(chunk), pre > 0, links.empty() ? std::string() : links.back());
            i = next == std::string::npos ? html.size() : next;
            continue;
        }
        if (html.compare(i, 4, "<!--") == 0) {
            size_t end = html.find("-->", i + 4);
            // A comment that is never closed hides the rest of the page.
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        // The tag's end, quotes respected.
        size_t j = i + 1;
        char quote = 0;
        // A ">" inside a quoted attribute value does not end the tag.
        while (j < html.size() && (quote || html[j] != '>')) {
            if (quote && html[j] == quote) {
                quote = 0;
            } else if (!quote && (html[j] == '"' || html[j] == '\'')) {
                quote = html[j];
            }
            ++j;
        }
        std::string tag = html.substr(i + 1, j - i - 1);
        i = j < html.size() ? j + 1 : html.size();
        bool closing = !tag.empty() && tag[0] == '/';
        size_t nameStart = closing ? 1 : 0;
        size_t nameEnd = nameStart;
        // Stops at the first character that is no letter or digit, so "br/" gives "br".
        while (nameEnd < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[nameEnd])))) {
            ++nameEnd;
        }
        std::string name = lower(tag.substr(nameStart, nameEnd - nameStart));
        if (name.empty()) {
            // "<!DOCTYPE ...>", "<?xml ...?>" or a lone "<" in text.
            if (tag.empty() || std::isspace(static_cast<unsigned char>(tag[0]))) {
                b.text("<" + tag + (j < html.size() ? ">" : ""), pre > 0, links.empty() ? std::string() : links.back());
            }
            continue;
        }
        if (!closing && hiddenElements().count(name)) {
            // A self-closing tag has no content to skip.
            if (tag.empty() || tag.back() != '/') {
                std::string low = lower(html.substr(i));
                // The content is skipped without parsing, so a "<" in a script is not taken for a
                // tag. `end` counts from i, not from the start of the page.
                size_t end = low.find("</" + name);
                if (end == std::string::npos) {
                    i = html.size();
                } else {
                    size_t close = html.find('>', i + end);
                    i = close == std::string::npos ? html.size() : close + 1;
                }
            }
            continue;
        }
        if (name == "br") {
            b.breakLine(true);
        } else if (blockElements().count(name)) {
            b.breakLine(false);
            if (name == "pre") {
                // A count, so nested `pre` elements work; a stray closing tag cannot take it below
                // zero.
                pre += closing ? (pre > 0 ? -1 : 0) : 1;
            }
        } else if (name == "a") {
            if (closing) {
                if (!links.empty()) {
                    links.pop_back();
                }
            } else {
                // A missing or refused address pushes an empty string, which makes the text plain.
                links.push_back(resolveLink(baseURL, attribute(tag, "href")));
            }
        }
    }
    b.finish();
    return out;
}

NS_EM_END
