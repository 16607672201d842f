/*
 * Puts a web view and a loading spinner over the GL view or inside a caller's view, and feeds the
 * web view from an address, an HTML file or a string. Both initWithRect forms end in attach, which
 * creates the views; without a web view the load calls do nothing. Load events return through the
 * delegate methods, which run the spinner and turn a tapped link into a new load in the same view.
 * The bridge holds its own reference to both views until its destructor, so they outlive removal
 * from the screen.
 */
#include "UIWebViewBridge.h"

#include "EAGLView.h"
#include "EMCommon.h"

#include <cstdio>

NS_EM_BEGIN

UIWebViewBridge::~UIWebViewBridge()
{
    if (m_pWebView) {
        // The delegate goes first: the web view keeps a plain pointer to this bridge, and another
        // owner may keep the view alive after the release below.
        m_pWebView->setDelegate(nullptr);
        m_pWebView->stopLoading();
        m_pWebView->removeFromSuperview();
        m_pWebView->release();
        m_pWebView = nullptr;
    }
    stopIndicatorAnimation();
    if (m_pIndicatorView) {
        m_pIndicatorView->removeFromSuperview();
        m_pIndicatorView->release();
        m_pIndicatorView = nullptr;
    }
}

bool UIWebViewBridge::init()
{
    return true;
}

bool UIWebViewBridge::initWithRect(int x, int pos_y, int width, int height)
{
    EAGLView* view = EAGLView::sharedEGLView();
    // Logged only when no web view can be made; a repeated call that already has one stays quiet.
    if (!view && !m_pWebView) {
        EMLog("UIWebViewBridge: no GL view for the web view");
    }
    return attach(x, pos_y, width, height, nullptr, view);
}

bool UIWebViewBridge::initWithRect(int x, int pos_y, int width, int height, UIView* superView)
{
    // Returns before attach, so a null superview leaves not even a spinner behind.
    if (!superView) {
        return false;
    }
    return attach(x, pos_y, width, height, superView, nullptr);
}

bool UIWebViewBridge::attach(int x, int pos_y, int width, int height, UIView* superView, EAGLView* glView)
{
    // A repeated call keeps the web view already made, with its frame and parent; the new
    // rectangle is then ignored.
    if (!m_pWebView && (superView || glView)) {
        m_pWebView = new UIWebView();
        m_pWebView->initWithFrame(EMBounds(float(x), float(pos_y), float(width), float(height)));
        m_pWebView->setDelegate(this);
        m_pWebView->setScalesPageToFit(true);
        if (superView) {
            superView->addSubview(m_pWebView);
        } else {
            glView->addSubview(m_pWebView);
        }
    }
    if (!m_pIndicatorView) {
        m_pIndicatorView = new UIIndicatorViewEx();
        m_pIndicatorView->init();
        if (m_pWebView) {
            m_pWebView->addSubview(m_pIndicatorView);
        }
    }
    // Runs on every attach, so a repeated init puts the opacity back to m_opaqueOnInit. A subclass
    // has to set that field before init.
    setOpaque(m_opaqueOnInit);
    return m_pWebView != nullptr;
}

void UIWebViewBridge::updateURL(const char* url)
{
    if (!m_pWebView || !url) {
        return;
    }
    // Set again before each fetch, because loadHTMLString leaves the view with a clear background.
    m_pWebView->setBackgroundColor(m_pageBackground);
    m_pWebView->loadRequest(url);
}

void UIWebViewBridge::loadHTMLString(const char* path)
{
    if (!m_pWebView || !path) {
        return;
    }
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        EMLog("UIWebViewBridge: cannot read %s", path);
        return;
    }
    std::string html;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) {
        // Checked before appending, so html never grows past the limit: a file of exactly 4194304
        // bytes loads, one byte more is refused and the current page stays.
        if (html.size() + n > kMaxFileBytes) {
            std::fclose(f);
            EMLog("UIWebViewBridge: %s is larger than %zu bytes", path, kMaxFileBytes);
            return;
        }
        html.append(buffer, n);
    }
    std::fclose(f);
    std::string folder = path;
    size_t slash = folder.find_last_of('/');
    // The slash is kept so that relative links append cleanly: "pages/help/index.html" gives
    // "pages/help/", while a bare "index.html" gives an empty folder.
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    // A file: base gives the page no web links of its own; absolute http(s) links still work.
    m_pWebView->loadHTMLString(html, "file://" + folder);
    m_pWebView->setBackgroundColor({ 0, 0, 0, 0 });
}

void UIWebViewBridge::loadHtmlScript(const char* html)
{
    if (m_pWebView && html) {
        m_pWebView->loadHTMLString(html, std::string());
    }
}

void UIWebViewBridge::playIndicatorAnimation()
{
    if (m_pIndicatorView) {
        m_pIndicatorView->playAnimation();
    }
}

void UIWebViewBridge::stopIndicatorAnimation()
{
    if (m_pIndicatorView) {
        m_pIndicatorView->stopAnimation();
    }
}

void UIWebViewBridge::detach()
{
    // The bridge keeps its own references: both views live on, off the screen.
    if (m_pWebView) {
        // The pointers stay set after this, so a later updateURL still reaches the web view.
        m_pWebView->stopLoading();
        m_pWebView->removeFromSuperview();
    }
    stopIndicatorAnimation();
    if (m_pIndicatorView) {
        m_pIndicatorView->removeFromSuperview();
    }
}

void UIWebViewBridge::setOpaque(bool on)
{
    if (m_pWebView) {
        m_pWebView->setOpaque(on);
    }
}

void UIWebViewBridge::setVisible(bool on)
{
    // Showing again unhides too: a widget shown after being hidden must show its page.
    if (m_pWebView) {
        m_pWebView->setHidden(!on);
    }
}

void UIWebViewBridge::setFrame(const EMBounds& rect)
{
    if (!m_pWebView) {
        return;
    }
    m_pWebView->setFrame(rect);
    if (m_pIndicatorView) {
        EMBounds f = m_pIndicatorView->frame();
        // The spinner is a subview of the web view, so only the size of rect counts, not its
        // origin: a 40 x 40 spinner in a 300 x 200 view lands at (130, 80).
        f.origin = EMCoord((rect.size.width - f.size.width) / 2, (rect.size.height - f.size.height) / 2);
        m_pIndicatorView->setFrame(f);
    }
}

bool UIWebViewBridge::webViewShouldStartLoadWithRequest(UIWebView* view, const std::string& url, int navigationType)
{
    // The loadRequest made below for a tapped link asks this method again with the type "other".
    // Answering true here lets that inner request through and ends the recursion.
    if (navigationType != kUIWebViewNavigationTypeLinkClicked) {
        return true;
    }
    // A tapped link loads afresh in this same view; the tap's own navigation is refused.
    if (m_pWebView) {
        m_pWebView->loadRequest(url);
    }
    return false;
}

void UIWebViewBridge::webViewDidStartLoad(UIWebView* view)
{
    playIndicatorAnimation();
}

void UIWebViewBridge::webViewDidFinishLoad(UIWebView* view)
{
    if (m_pWebView) {
        m_pWebView->setUserInteractionEnabled(true);
    }
    stopIndicatorAnimation();
}

void UIWebViewBridge::webViewDidFailLoadWithError(UIWebView* view, const std::string& error)
{
    stopIndicatorAnimation();
}

NS_EM_END
