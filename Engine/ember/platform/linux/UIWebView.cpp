/*
 * Loads a web page through libcurl without blocking and shows it as wrapped text with links that
 * can be tapped. loadRequest and a tapped link both lead to startTransfer; step() then drives the
 * transfer until finishTransfer turns the body into paragraphs, while loadHTMLString does so
 * without the network. A new page or width only marks the layout stale, and drawing, hit tests and
 * height queries rebuild the lines when they next need them. Delegate calls are wrapped in retain
 * and release, so a delegate may let go of the view during one.
 */
#include "UIWebView.h"

#include "EAGLView.h"
#include "EMCommon.h"
#include "EMCurlPolicy.h"
#include "EMDirector.h"
#include "EMImage.h"
#include "EMScheduler.h"
#include "EMSystemFontLinux.h"
#include "EMTexture2D.h"
#include "EMUTF8.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

NS_EM_BEGIN

namespace {

const emRgbaF kTextColour = { 0.0f, 0.0f, 0.0f, 1.0f };
const emRgbaF kLinkColour = { 0.0f, 0.2f, 0.8f, 1.0f };

// Used where no painter is at hand. drawRect takes the painter's scale instead, and the lines are
// rebuilt if the two differ.
float viewScale()
{
    EAGLView* view = EAGLView::sharedEGLView();
    return view && view->isRetina() ? 2.0f : 1.0f;
}

bool curlReady()
{
    // The static runs libcurl's global setup once and keeps its result, so a failed start is not
    // tried again.
    static bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// The font the page's text bitmaps use (UIOverlayText's system font), for measuring.
const char* pageFont()
{
    static std::string path;
    // Kept apart from the path, because a failed search leaves the path empty and would otherwise
    // be repeated at each call. The returned pointer stays valid, as the string does not change
    // after the first call.
    static bool looked = false;
    if (!looked) {
        looked = true;
        long index = 0;
        if (!emLocateSystemCJKFont(path, index)) {
            path.clear();
        }
    }
    return path.c_str();
}

// The font works in pixels; dividing by the scale gives the view's own units, which the layout
// uses.
float measure(const std::string& text, int pixels, float scale)
{
    if (text.empty()) {
        return 0;
    }
    return emMeasureMultilineText(text.c_str(), pageFont(), pixels, 0, 0).width / scale;
}

// The character at `at` and where the next one starts; a malformed byte stands for itself.
uint32_t decodeAt(const std::string& text, size_t at, size_t* next)
{
    const unsigned char b = static_cast<unsigned char>(text[at]);
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // The mask drops the length bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. E4 B8 AD gives 4, then 0x138, then 0x4E2D.
    uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
    size_t i = at + 1;
    for (int k = 0; k < extra; ++k, ++i) {
        // Moving on by one byte even here means that callers always make progress.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            *next = at + 1;
            return b;
        }
        c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    *next = i;
    return c;
}

// Like rich text, which holds characters as 16-bit units (those past the basic plane keep their
// low 16 bits).
bool isWide(uint32_t c)
{
    return emIsWideCharacter(static_cast<uint16_t>(c));
}

// The end of the unbreakable piece that starts at `at` (not a space): one wide character, or the
// run of other characters up to a space or a wide one.
size_t breakAfter(const std::string& text, size_t at)
{
    // An empty piece tells layout that the run has spaces here, or has ended.
    if (at >= text.size() || text[at] == ' ') {
        return at;
    }
    size_t next = at;
    if (isWide(decodeAt(text, at, &next))) {
        return next;
    }
    size_t end = next;
    while (end < text.size() && text[end] != ' ') {
        // `next` has moved past the wide character by now but `end` has not, so the piece stops in
        // front of it.
        if (isWide(decodeAt(text, end, &next))) {
            break;
        }
        end = next;
    }
    return end;
}

} // namespace

UIWebView::~UIWebView()
{
    // libcurl holds a pointer to this view for its write callback and the scheduler holds it as a
    // target; both must be gone before the memory is.
    stopLoading();
}

void UIWebView::setLimits(int timeoutMs, size_t maxBytes)
{
    // Zero would mean no time limit to libcurl, hence the minimum of 1. The time applies from the
    // next transfer, the size from the next chunk received.
    m_timeoutMs = std::max(1, timeoutMs);
    m_maxBytes = std::max<size_t>(1, maxBytes);
}

void UIWebView::setFrame(const EMBounds& frame)
{
    // Compared before the base class stores the new frame. Height does not affect wrapping, and -1
    // matches no real width, so it forces a new layout.
    bool widthChanged = frame.size.width != this->frame().size.width;
    UIView::setFrame(frame);
    if (widthChanged) {
        m_layoutWidth = -1;
    }
}

// Without a delegate the load goes ahead.
void UIWebView::loadRequest(const std::string& url)
{
    retain();
    if (!m_delegate || m_delegate->webViewShouldStartLoadWithRequest(this, url, kUIWebViewNavigationTypeOther)) {
        startTransfer(url);
    }
    release();
}

void UIWebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    // A transfer still running would otherwise replace this page when it finished.
    stopLoading();
    retain();
    if (m_delegate) {
        m_delegate->webViewDidStartLoad(this);
    }
    m_paragraphs = UIWebPageText::fromHTML(html, "text/html; charset=utf-8", baseURL);
    m_pageURL = baseURL;
    m_scrollY = 0;
    m_layoutWidth = -1;
    if (m_delegate) {
        m_delegate->webViewDidFinishLoad(this);
    }
    release();
}

// Can be called at any time, also with nothing running, and tells the delegate nothing. The easy
// handle must leave the multi handle before either is cleaned up.
void UIWebView::stopLoading()
{
    if (m_easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(m_easy));
        curl_easy_cleanup(static_cast<CURL*>(m_easy));
        m_easy = nullptr;
    }
    if (m_multi) {
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
        m_multi = nullptr;
    }
    m_body.clear();
    // clear() alone would keep the memory of a large page.
    m_body.shrink_to_fit();
    if (m_scheduled) {
        m_scheduled = false;
        if (EMDirector* d = EMDirector::existingDirector()) {
            d->getScheduler()->unscheduleUpdateForTarget(this);
        }
    }
}

// Static because libcurl takes a plain function pointer; `self` is the view given as
// CURLOPT_WRITEDATA.
size_t UIWebView::onData(char* data, size_t size, size_t count, void* self)
{
    UIWebView* v = static_cast<UIWebView*>(self);
    size_t n = size * count;
    // A body of exactly m_maxBytes still passes; the chunk that would exceed it is not stored.
    if (v->m_body.size() + n > v->m_maxBytes) {
        // Returning less than given ends the transfer with a write error.
        v->m_tooLarge = true;
        return 0;
    }
    v->m_body.append(data, n);
    return n;
}

void UIWebView::startTransfer(const std::string& url)
{
    // One transfer at a time: the old one is dropped even when the new address is then refused.
    stopLoading();
    if (!UIWebPageText::isWebAddress(url)) {
        EMLog("UIWebView: only http and https pages load");
        fail("unsupported address");
        return;
    }
    if (!curlReady()) {
        EMLog("UIWebView: libcurl cannot start");
        fail("no HTTP client");
        return;
    }
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    // Either handle may have been created without the other, so each is freed on its own.
    if (!multi || !easy) {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        if (multi) {
            curl_multi_cleanup(multi);
        }
        EMLog("UIWebView: no transfer handle");
        fail("no transfer handle");
        return;
    }
    m_body.clear();
    m_tooLarge = false;
    m_requestURL = url;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    EMCurlApplyPolicy(easy);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(kMaxRedirects));
    // Covers the whole transfer, connecting included; the connect limit below can only be shorter.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(m_timeoutMs));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(m_timeoutMs, kDefaultConnectTimeoutMs)));
    // Keeps libcurl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &UIWebView::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_multi_add_handle(multi, easy);
    // Stored before the delegate hears of the start, so that it can already call stopLoading from
    // there. m_easy is then null and the first step is left out.
    m_multi = multi;
    m_easy = easy;
    if (EMDirector* d = EMDirector::existingDirector()) {
        d->getScheduler()->scheduleUpdateForTarget(this, 0, false);
        m_scheduled = true;
    }
    retain();
    if (m_delegate) {
        m_delegate->webViewDidStartLoad(this);
    }
    // The first step sends the request at once.
    if (m_easy) {
        step(0);
    }
    release();
}

void UIWebView::step(int waitMs)
{
    if (!m_multi) {
        return;
    }
    CURLM* multi = static_cast<CURLM*>(m_multi);
    // Zero returns without waiting; a positive value blocks until there is network activity or the
    // time is up.
    if (waitMs > 0) {
        curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_easy) {
            finishTransfer(int(msg->data.result));
            // finishTransfer has freed the multi handle and with it `msg`, so the loop must not go
            // round again.
            return;
        }
    }
}

void UIWebView::finishTransfer(int code)
{
    CURL* easy = static_cast<CURL*>(m_easy);
    long status = 0;
    char* type = nullptr;
    char* effective = nullptr;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    // libcurl owns both strings and frees them with the handle, so they are copied before
    // stopLoading. The body is swapped out for the same reason: stopLoading clears m_body.
    std::string contentType = type ? type : "";
    std::string url = effective ? effective : m_requestURL;
    std::string body;
    body.swap(m_body);
    bool tooLarge = m_tooLarge;
    stopLoading();
    if (code != CURLE_OK) {
        // An oversized page reaches libcurl as a mere write error, so the flag supplies the real
        // cause.
        std::string why = tooLarge ? "page too large" : curl_easy_strerror(CURLcode(code));
        EMLog("UIWebView: load failed: %s", why.c_str());
        // The page shown before stays in place, since m_paragraphs has not been touched.
        fail(why);
        return;
    }
    // By default libcurl counts any complete answer as a success, a 404 included.
    if (status < 200 || status >= 300) {
        EMLog("UIWebView: load failed: HTTP status %ld", status);
        fail("HTTP status " + std::to_string(status));
        return;
    }
    // The address after redirects is the base, so relative links resolve against where the page
    // really came from.
    m_paragraphs = UIWebPageText::fromHTML(body, contentType, url);
    m_pageURL = url;
    m_scrollY = 0;
    m_layoutWidth = -1;
    retain();
    if (m_delegate) {
        m_delegate->webViewDidFinishLoad(this);
    }
    release();
}

void UIWebView::fail(const std::string& error)
{
    retain();
    if (m_delegate) {
        m_delegate->webViewDidFailLoadWithError(this, error);
    }
    // This may be the last reference, so callers return after fail() without using the view.
    release();
}

// Each paragraph ends in a newline, the last one too; an empty one gives a blank line.
std::string UIWebView::pageText() const
{
    std::string out;
    for (const UIWebParagraph& p : m_paragraphs) {
        for (const UIWebTextRun& r : p.runs) {
            out += r.text;
        }
        out += '\n';
    }
    return out;
}

void UIWebView::layout(float scale)
{
    const float width = frame().size.width;
    // Lines depend on the width, scale, font size and paragraphs. Only the first two are compared
    // here, so a new page must set m_layoutWidth to -1.
    if (width == m_layoutWidth && scale == m_layoutScale) {
        return;
    }
    m_layoutWidth = width;
    m_layoutScale = scale;
    // The bitmaps go with their segments, so none of the old scale is left.
    m_lines.clear();
    const int pixels = std::max(1, int(std::lround(m_fontSize * scale)));
    m_lineHeight = std::max(m_fontSize * 1.25f, emMeasureMultilineText("Ag", pageFont(), pixels, 0, 0).height / scale);
    // The difference between two words gives the width of a space within text, without measuring a
    // space alone.
    const float space = std::max(0.0f, measure("a a", pixels, scale) - measure("aa", pixels, scale));
    float y = 0;
    for (const UIWebParagraph& p : m_paragraphs) {
        Line line;
        line.y = y;
        // Kept across the runs of a paragraph, so a link continues on the line of the text before
        // it.
        float x = 0;
        for (const UIWebTextRun& run : p.runs) {
            size_t i = 0;
            while (i < run.text.size()) {
                // One word, or one wide character, with the spaces after it: lines break at spaces
                // and before and after every wide character, as rich text breaks them.
                size_t wordEnd = breakAfter(run.text, i);
                size_t next = run.text.find_first_not_of(' ', wordEnd);
                if (next == std::string::npos) {
                    next = run.text.size();
                }
                std::string word = run.text.substr(i, wordEnd - i);
                float w = measure(word, pixels, scale) + space * float(next - wordEnd);
                i = next;
                // Trailing spaces may hang over the edge. With width 100, x at 60, a word of 40
                // and a space of 5, the word fits exactly and the next one wraps. A word wider
                // than the view gets a line to itself and is not split.
                if (x > 0 && x + w - space * float(next - wordEnd) > width) {
                    m_lines.push_back(std::move(line));
                    y += m_lineHeight;
                    line = Line();
                    line.y = y;
                    x = 0;
                }
                if (x == 0 && word.empty()) {
                    continue;  // spaces that start a line
                }
                std::string piece = word + std::string(next - wordEnd, ' ');
                // Neighbouring pieces of the same link become one segment, and so one bitmap.
                if (!line.segments.empty() && line.segments.back().href == run.href) {
                    line.segments.back().text += piece;
                    line.segments.back().width += w;
                } else {
                    Segment s;
                    s.text = piece;
                    s.href = run.href;
                    s.x = x;
                    s.width = w;
                    line.segments.push_back(std::move(s));
                }
                x += w;
            }
        }
        // Pushed even when it has no segments, which gives an empty paragraph its height.
        m_lines.push_back(std::move(line));
        y += m_lineHeight;
    }
}

float UIWebView::contentHeight()
{
    layout(viewScale());
    return m_lines.empty() ? 0 : m_lines.back().y + m_lineHeight;
}

std::string UIWebView::linkAt(const EMCoord& point)
{
    layout(viewScale());
    // Lines are placed from the top of the page, the point from the top of the view.
    const float y = point.y + m_scrollY;
    for (const Line& line : m_lines) {
        // The lower edge belongs to the next line, so no point lies on two lines.
        if (y < line.y || y >= line.y + m_lineHeight) {
            continue;
        }
        for (const Segment& s : line.segments) {
            if (!s.href.empty() && point.x >= s.x && point.x < s.x + s.width) {
                return s.href;
            }
        }
    }
    return std::string();
}

// For a link that wraps, this is its first segment. The place is relative to the view and can lie
// outside it when scrolled; an unknown link gives empty bounds.
EMBounds UIWebView::rectOfLink(const std::string& href)
{
    layout(viewScale());
    for (const Line& line : m_lines) {
        for (const Segment& s : line.segments) {
            if (s.href == href) {
                return EMBounds(s.x, line.y - m_scrollY, s.width, m_lineHeight);
            }
        }
    }
    return EMBounds();
}

bool UIWebView::touchBegan(const EMCoord& point)
{
    m_touching = true;
    m_dragging = false;
    m_touchStart = point;
    m_scrollAtTouch = m_scrollY;
    return true;
}

void UIWebView::touchMoved(const EMCoord& point)
{
    if (!m_touching) {
        return;
    }
    float dy = point.y - m_touchStart.y;
    // Movement below 4 units still counts as a tap. Once passed, the touch remains a drag, even if
    // the finger comes back.
    if (!m_dragging && std::fabs(dy) < 4.0f && std::fabs(point.x - m_touchStart.x) < 4.0f) {
        return;
    }
    m_dragging = true;
    float maxScroll = std::max(0.0f, contentHeight() - frame().size.height);
    // Measured from where the touch began, so clamping does not build up errors. With content 500
    // high in a frame of 300, a start at 150 and dy of -100 give 250, held to 200.
    m_scrollY = std::min(maxScroll, std::max(0.0f, m_scrollAtTouch - dy));
}

void UIWebView::touchEnded(const EMCoord& point)
{
    bool tap = m_touching && !m_dragging;
    // Cleared before the delegate is asked, so a call back into the view finds no touch in
    // progress.
    m_touching = false;
    if (!tap) {
        return;
    }
    // A copy, so it stays valid when loading replaces the lines. The point where the finger lifts
    // decides.
    std::string href = linkAt(point);
    if (href.empty()) {
        return;
    }
    retain();
    if (!m_delegate ||
        m_delegate->webViewShouldStartLoadWithRequest(this, href, kUIWebViewNavigationTypeLinkClicked)) {
        startTransfer(href);
    }
    release();
}

void UIWebView::drawRect(UIOverlayPainter& painter, const EMBounds& r)
{
    if (isOpaque()) {
        painter.fillRect(r, backgroundColor());
    }
    const float scale = painter.scale();
    layout(scale);
    const int pixels = std::max(1, int(std::lround(m_fontSize * scale)));
    const emRgbaF white = { 1, 1, 1, 1 };
    for (Line& line : m_lines) {
        float top = r.getMinY() + line.y - m_scrollY;
        if (top + m_lineHeight < r.getMinY() || top > r.getMaxY()) {
            continue;  // only the lines in sight get bitmaps
        }
        for (Segment& s : line.segments) {
            // Made when the line first comes into sight and kept until the next layout, so
            // scrolling back does not make it anew.
            if (!s.bitmap) {
                s.bitmap.reset(new UIOverlayText());
            }
            EMTexture2D* t = s.bitmap->texture(s.text, "", pixels, s.href.empty() ? kTextColour : kLinkColour, 0);
            if (!t) {
                continue;
            }
            float w = t->getContentSize().width / scale;
            float h = t->getContentSize().height / scale;
            // The bitmap is drawn at its own size, turned from pixels into view units, and centred
            // in the height of the line.
            painter.drawTexture(t, EMBounds(r.getMinX() + s.x, top + (m_lineHeight - h) / 2, w, h), white);
            if (!s.href.empty()) {
                // The underline ends at the narrower of bitmap and segment, whose width also
                // counts trailing spaces.
                painter.fillRect(EMBounds(r.getMinX() + s.x, top + m_lineHeight - 2.0f, std::min(w, s.width), 1.0f),
                                 kLinkColour);
            }
        }
    }
}

NS_EM_END
