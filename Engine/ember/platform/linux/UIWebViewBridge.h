// What the UI framework's web view widget drives: the platform web view over the GL view and its
// loading spinner. The bridge is the web view's delegate: it shows the spinner while a page loads
// and keeps tapped links inside the same web view. Main thread only.
#pragma once

#include "UIIndicatorViewEx.h"
#include "UIWebView.h"

NS_EM_BEGIN

class UIWebViewBridge : public EMObject, public UIWebViewDelegate
{
public:
    UIWebViewBridge() {}
    ~UIWebViewBridge() override;

    bool init();
    bool initWithRect(int x, int pos_y, int width, int height);
    // The same inside a view of the caller's (nothing happens without one).
    bool initWithRect(int x, int pos_y, int width, int height, UIView* superView);
    void updateURL(const char* url);
    // Reads the HTML file (UTF-8) at the path; its folder is the base of its links.
    void loadHTMLString(const char* path);
    void loadHtmlScript(const char* html);
    void playIndicatorAnimation();
    void stopIndicatorAnimation();
    // Takes the web view and the spinner off the screen; a load in flight is cancelled.
    void detach();
    void setOpaque(bool on);
    void setVisible(bool on);
    void setEnable(bool on) {}
    void setFrame(const EMBounds& rect);

    bool webViewShouldStartLoadWithRequest(UIWebView* view, const std::string& url, int navigationType) override;
    void webViewDidStartLoad(UIWebView* view) override;
    void webViewDidFinishLoad(UIWebView* view) override;
    void webViewDidFailLoadWithError(UIWebView* view, const std::string& error) override;

    UIWebView* webView() const { return m_pWebView; }
    UIIndicatorViewEx* indicatorView() const { return m_pIndicatorView; }

    // Largest HTML file loadHTMLString reads.
    static constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

protected:
    // The look of a page: the widget's page lies clear over the scene; a full-screen page (the
    // shell's payment page) sets itself opaque on a white ground.
    bool m_opaqueOnInit = false;
    emRgbaF m_pageBackground = { 0, 0, 0, 0 };

private:
    bool attach(int x, int pos_y, int width, int height, UIView* superView, EAGLView* glView);

    UIWebView* m_pWebView = nullptr;
    UIIndicatorViewEx* m_pIndicatorView = nullptr;
};

NS_EM_END
