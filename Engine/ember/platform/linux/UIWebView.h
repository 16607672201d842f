// The web view of this platform. No browser engine draws into a GLES window, so this one is an
// honest text-only page view: it fetches a page over HTTP(S) with libcurl (a multi handle stepped
// once a frame by the scheduler, on the main thread), turns the HTML into paragraphs of text
// (UIWebPageText) and draws them wrapped, clipped and scrollable in the system font; links are
// underlined and a tap on one asks the delegate with navigation type 0. No scripts, styles, images
// or forms. Transfers follow redirects over http and https only, check certificates and host
// names, and are bounded in time and size; a failed load keeps the old page. Main thread only.
#pragma once

#include "UIView.h"
#include "UIWebPageText.h"

#include <memory>
#include <string>
#include <vector>

NS_EM_BEGIN

class UIWebView;

enum UIWebViewNavigationType { kUIWebViewNavigationTypeLinkClicked = 0, kUIWebViewNavigationTypeOther = 5 };

class UIWebViewDelegate
{
public:
    virtual ~UIWebViewDelegate() {}
    virtual bool webViewShouldStartLoadWithRequest(UIWebView* view, const std::string& url, int navigationType)
    {
        return true;
    }
    virtual void webViewDidStartLoad(UIWebView* view) {}
    virtual void webViewDidFinishLoad(UIWebView* view) {}
    virtual void webViewDidFailLoadWithError(UIWebView* view, const std::string& error) {}
};

class UIWebView : public UIView
{
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr int kDefaultConnectTimeoutMs = 10000;
    static constexpr size_t kDefaultMaxBytes = 4 * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;

    UIWebView() { setClipsToBounds(true); }
    ~UIWebView() override;

    UIWebViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(UIWebViewDelegate* d) { m_delegate = d; }
    void setScalesPageToFit(bool on) { m_scalesPageToFit = on; }
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    // Text size of the page in points.
    void setFontSize(float points) { m_fontSize = points; m_layoutWidth = -1; }
    // Bounds of one transfer (tests shorten them).
    void setLimits(int timeoutMs, size_t maxBytes);

    // Asks the delegate (type 5), then fetches the address; only http and https are fetched.
    void loadRequest(const std::string& url);
    // Shows the HTML at once; links resolve against baseURL (may be empty).
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void stopLoading();
    bool isLoading() const { return m_easy != nullptr; }
    // Advances the transfer; with waitMs > 0 waits at most that long for the socket first. The
    // scheduler calls update(dt) once a frame while a transfer runs.
    void step(int waitMs = 0);
    void update(float dt) override { step(0); }

    // The page: what was last loaded with success.
    const std::vector<UIWebParagraph>& paragraphs() const { return m_paragraphs; }
    std::string pageText() const;
    const std::string& pageURL() const { return m_pageURL; }
    float scrollOffset() const { return m_scrollY; }
    float contentHeight();
    // The link under a point of the view (points), empty when none.
    std::string linkAt(const EMCoord& point);
    // Where the first run with this link lies in the view (points), for taps; zero when none.
    EMBounds rectOfLink(const std::string& href);

    void setFrame(const EMBounds& frame) override;
    bool touchBegan(const EMCoord& point) override;
    void touchMoved(const EMCoord& point) override;
    void touchEnded(const EMCoord& point) override;
    void drawRect(UIOverlayPainter& painter, const EMBounds& rectInRoot) override;

private:
    struct Segment
    {
        std::string text;
        std::string href;
        float x = 0;
        float width = 0;
        std::unique_ptr<UIOverlayText> bitmap;
    };
    struct Line
    {
        float y = 0;
        std::vector<Segment> segments;
    };

    void startTransfer(const std::string& url);
    void finishTransfer(int curlCode);
    void fail(const std::string& error);
    void layout(float scale);
    static size_t onData(char* data, size_t size, size_t count, void* self);

    UIWebViewDelegate* m_delegate = nullptr;
    void* m_multi = nullptr;
    void* m_easy = nullptr;
    std::string m_requestURL;
    std::string m_body;
    bool m_tooLarge = false;
    bool m_scheduled = false;
    int m_timeoutMs = kDefaultTimeoutMs;
    size_t m_maxBytes = kDefaultMaxBytes;
    std::vector<UIWebParagraph> m_paragraphs;
    std::string m_pageURL;
    std::vector<Line> m_lines;
    float m_layoutWidth = -1;
    float m_layoutScale = 0;
    float m_lineHeight = 0;
    float m_fontSize = 16.0f;
    float m_scrollY = 0;
    EMCoord m_touchStart;
    float m_scrollAtTouch = 0;
    bool m_dragging = false;
    bool m_touching = false;
    bool m_scalesPageToFit = false;
};

NS_EM_END
