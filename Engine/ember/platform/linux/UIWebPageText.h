// The web view's own HTML-to-text pass: the page's bytes in its character set (iconv to UTF-8),
// block elements and `br` breaking paragraphs, white space collapsed outside `pre`, entities
// decoded, `a href` runs kept as links resolved against the page address (http and https only).
// Scripts, styles, the head, images and form controls show nothing. Any thread.
#pragma once

#include "EMPlatformMacros.h"

#include <string>
#include <vector>

NS_EM_BEGIN

struct UIWebTextRun
{
    std::string text;
    // Absolute http(s) address of the link, empty for plain text.
    std::string href;
};

// One paragraph: its runs follow each other on wrapped lines; no runs is an empty line.
struct UIWebParagraph
{
    std::vector<UIWebTextRun> runs;
};

class UIWebPageText
{
public:
    // Text shown at most; the rest of a longer page is cut.
    static constexpr size_t kMaxTextBytes = 256 * 1024;

    // `contentType` is the answer's Content-Type (may carry the charset); `baseURL` resolves links.
    static std::vector<UIWebParagraph> fromHTML(const std::string& bytes, const std::string& contentType,
                                                const std::string& baseURL);
    // The bytes as UTF-8: from the named charset (empty: the page's meta charset, else UTF-8);
    // bytes that do not convert become U+FFFD.
    static std::string toUTF8(const std::string& bytes, const std::string& charset);
    static std::string charsetOf(const std::string& contentType, const std::string& bytes);
    static std::string decodeEntities(const std::string& text);
    // An absolute address for href on the page at base; empty unless the result is http or https.
    static std::string resolveLink(const std::string& base, const std::string& href);
    static bool isWebAddress(const std::string& url);
};

NS_EM_END
